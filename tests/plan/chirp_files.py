#!/usr/bin/python3
"""Channel files written by CHIRP itself, for kelmor-plan's tests.

    chirp_files.py DIRECTORY

Builds a list of radio memories with CHIRP's own classes and saves it through
CHIRP's generic CSV driver (chirp.drivers.generic_csv) as DIRECTORY/chirp.csv.
Beside it, DIRECTORY/chirp.expected holds what a reader must take from each
channel, one line per channel in the file's order:

    LOCATION|NAME|FREQUENCY_HZ|DUPLEX|OFFSET_HZ

DUPLEX is none, +, -, split or off; OFFSET_HZ is 0 where Duplex does not use
it. Names may hold commas, quotes and line breaks; they are written as
Python's \\n escapes in the expected file.

Exit status 3 when CHIRP cannot be imported (the test skips on it).
"""

import os
import sys

try:
    from chirp import chirp_common
    from chirp.drivers import generic_csv
except ImportError as error:
    print("chirp_files.py: CHIRP is not installed: %s" % error, file=sys.stderr)
    sys.exit(3)

# number, name, frequency (Hz), duplex, offset (Hz), mode, comment
CHANNELS = [
    (1, "Simplex", 146520000, "", 0, "FM", ""),
    (2, "Rpt minus", 146940000, "-", 600000, "FM", "a repeater, with a comma"),
    (3, "PMR 1", 446006250, "", 0, "NFM", ""),
    (4, "70cm up", 438650000, "+", 7600000, "FM", 'says "hello"'),
    (5, "Odd split", 145500000, "split", 433500000, "FM", ""),
    (6, "WX receive", 162550000, "off", 0, "FM", ""),
    (7, 'Club "West", 2m', 145600000, "-", 600000, "FM", ""),
    (8, "", 28500000, "", 0, "USB", ""),
    (9, "two\nlines", 50100000, "", 0, "USB", "and\r\nthree\nlines"),
    (10, " padded ", 7100000, "", 0, "LSB", ""),
    (11, "Ünïcødé ✓", 144800000, "", 0, "FM", ""),
    (12, "12.5 kHz", 145912500, "+", 1000000, "NFM", ""),
    (13, "DV", 145375000, "-", 600000, "DV", ""),
    (20, "Gap before", 10000000000, "", 0, "FM", ""),
    (999, "Last", 1000, "", 0, "AM", ""),
]


def memory_of(number, name, frequency, duplex, offset, mode, comment):
    memory = chirp_common.DVMemory() if mode == "DV" else chirp_common.Memory()
    memory.number = number
    memory.name = name
    memory.freq = frequency
    memory.duplex = duplex
    memory.offset = offset
    memory.mode = mode
    memory.comment = comment
    memory.tmode = "Tone" if duplex in ("+", "-") else ""
    memory.rtone = 100.0
    if mode == "DV":
        memory.dv_urcall = "CQCQCQ"
        memory.dv_rpt1call = "W1AW   B"
        memory.dv_rpt2call = "W1AW   G"
    return memory


def main():
    if len(sys.argv) != 2:
        print("usage: chirp_files.py DIRECTORY", file=sys.stderr)
        return 2
    directory = sys.argv[1]
    radio = generic_csv.CSVRadio(None)
    radio.erase_memory(0)  # the driver starts with one channel of its own
    expected = []
    for channel in CHANNELS:
        number, name, frequency, duplex, offset, _, _ = channel
        radio.set_memory(memory_of(*channel))
        used = duplex in ("+", "-", "split")
        expected.append("%d|%s|%d|%s|%d" % (number, name.replace("\r", "\\r").replace("\n", "\\n"),
                                            frequency, duplex or "none", offset if used else 0))
    radio.save(os.path.join(directory, "chirp.csv"))
    with open(os.path.join(directory, "chirp.expected"), "w", encoding="utf-8") as out:
        out.write("".join(line + "\n" for line in expected))
    return 0


if __name__ == "__main__":
    sys.exit(main())

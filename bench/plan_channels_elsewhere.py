#!/usr/bin/env python3
"""A CHIRP channel file as other programs write them, for bench/plan.

    plan_channels_elsewhere.py COUNT FILE

Written apart from plan_channels.py, on purpose in another way: rows drawn
by a seeded random generator (the same file for the same COUNT), written by
Python's csv module as a spreadsheet or a converter would write them, with
CR LF line ends, a field quoted only where it needs it. It holds what those
files hold and the first generator's files lack:

- names in UTF-8 (accents, Greek, Cyrillic, Japanese), some with a comma and
  therefore quoted, some with quotes doubled;
- frequencies written with six decimals, with fewer (146.52), or with none
  (446), as the program that wrote them chose;
- duplex "", "+", "-", "split" (the Offset field then holds the transmit
  frequency itself) and "off";
- 3 % of the channels out of range: 70 cm, 23 cm and HF receive;
- 12.5 and 6.25 kHz channels beside 5 kHz ones, so that many settings are
  off the 5 kHz grid.
"""

import csv
import random
import sys

COLUMNS = ["Location", "Name", "Frequency", "Duplex", "Offset", "Tone", "rToneFreq", "cToneFreq",
           "DtcsCode", "DtcsPolarity", "Mode", "TStep", "Skip", "Comment", "URCALL", "RPT1CALL",
           "RPT2CALL", "DVCODE"]

PLACES = ["Zürich", "Kraków", "São Paulo", "Ñuñoa", "Αθήνα", "Москва", "東京", "Göteborg",
          "Besançon", "Łódź", "Reykjavík", "Køge", "Šibenik", "Århus", "İzmir", "Cañada"]
KINDS = ["Rpt", "Simplex", "Net", "APRS", "Club", "Marine", "Relais", "Репитер"]

# (lowest Hz, highest Hz, spacing Hz, repeater shift Hz, mode), in range.
BANDS = [
    (144000000, 148000000, 12500, 600000, "FM"),
    (145000000, 146000000, 5000, 600000, "FM"),
    (146000000, 174000000, 6250, 4600000, "NFM"),
    (50000000, 54000000, 10000, 500000, "FM"),
    (220000000, 225000000, 20000, 1600000, "FM"),
    (28000000, 29700000, 10000, 100000, "FM"),
]
# Out of range: 70 cm, 23 cm, HF receive.
OUTSIDE = [
    (430000000, 440000000, 12500, 7600000, "FM"),
    (1240000000, 1300000000, 25000, 6000000, "FM"),
    (7000000, 7300000, 1000, 0, "LSB"),
]


def mhz(hz, rng):
    """MHz as some program wrote it: six decimals, fewer, or none."""
    whole, rest = divmod(hz, 1000000)
    digits = "%06d" % rest
    style = rng.random()
    if style < 0.7:
        return "%d.%s" % (whole, digits)
    trimmed = digits.rstrip("0")
    if not trimmed:
        return str(whole) if style < 0.85 else "%d.0" % whole
    return "%d.%s" % (whole, trimmed)


def name(rng, i):
    place = rng.choice(PLACES)
    kind = rng.choice(KINDS)
    choice = rng.random()
    if choice < 0.15:
        return "%s, %s" % (place, kind)
    if choice < 0.2:
        return '%s "%d"' % (kind, i % 1000)
    if choice < 0.6:
        return "%s %s" % (kind, place)
    return place


def row(rng, i):
    low, high, spacing, shift, mode = rng.choice(OUTSIDE if rng.random() < 0.03 else BANDS)
    receive = low + rng.randrange((high - low) // spacing) * spacing
    duplex = rng.choice(["", "+", "-", "split", "off"]) if shift else ""
    if duplex in ("+", "-"):
        offset = shift
    elif duplex == "split":
        offset = receive - shift if receive - shift > 0 else receive + shift
    else:
        offset = 0
    tone = "Tone" if duplex in ("+", "-") else ""
    return [str(i), name(rng, i), mhz(receive, rng), duplex, mhz(offset, rng), tone, "88.5", "88.5",
            "023", "NN", mode, "5.00", "", "", "", "", "", ""]


def main():
    if len(sys.argv) != 3:
        print("usage: plan_channels_elsewhere.py COUNT FILE", file=sys.stderr)
        return 2
    count = int(sys.argv[1])
    rng = random.Random(20261224)
    with open(sys.argv[2], "w", newline="", encoding="utf-8") as out:
        writer = csv.writer(out, lineterminator="\r\n")
        writer.writerow(COLUMNS)
        for i in range(count):
            writer.writerow(row(rng, i))
    return 0


if __name__ == "__main__":
    sys.exit(main())

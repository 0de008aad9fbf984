#!/usr/bin/env python3
"""What a user would write instead of `kelmor-plan channels FILE -f csv`.

    plan_reference.py FILE > settings.csv 2> warnings.txt

The plain script: Python's csv module, frequencies as integers of Hz, the
same nine fields, the same rows in the same order (receive, then transmit
unless Duplex is "off"), and for each setting off the 5 kHz grid or out of
range the same warning, in English, on standard error, one line at a time as
a script prints them, and exit status 1 after a warning, as kelmor-plan. It
trusts its file: no checks of malformed rows, and names are neither cut to 40
characters nor cleaned of control characters in the warnings. bench/plan
runs it beside kelmor-plan on the same file and checks that both write the
same bytes, on both outputs, and end with the same status.
"""

import csv
import sys

RX_SHIFT_HZ = 21600000             # receive: the matrix value is the frequency less 21600 kHz
RANGES_HZ = {"tx": (5000, 327675000), "rx": (21605000, 306075000)}
RANGE_TEXTS = {"tx": "transmit frequencies run from 5 to 327675 kHz",
               "rx": "receive frequencies run from 21605 to 306075 kHz"}
FIELDS = ["channel", "name", "direction", "requested_khz", "reached_khz", "matrix_khz",
          "bits", "open", "status"]


def mhz_to_hz(text):
    """'146.520000' -> 146520000, exactly."""
    whole, _, fraction = text.strip().partition(".")
    return int(whole or "0") * 1000000 + int((fraction + "000000")[:6])


def khz_text(hz):
    """Exact kHz with no trailing zeros: 145925, 145912.5, -600."""
    sign = "-" if hz < 0 else ""
    whole, rest = divmod(abs(hz), 1000)
    if rest == 0:
        return "%s%d" % (sign, whole)
    return ("%s%d.%03d" % (sign, whole, rest)).rstrip("0")


warned = False


def warn(channel, name, text):
    global warned
    warned = True
    label = "%s (%s)" % (channel, name) if name else channel
    sys.stderr.write("kelmor-plan: channel %s: %s\n" % (label, text))


def setting(channel, name, direction, hz):
    low, high = RANGES_HZ[direction]
    requested = khz_text(hz)
    if not low <= hz <= high:
        warn(channel, name, "%s %s kHz is out of range (%s): nothing is set"
             % (direction, requested, RANGE_TEXTS[direction]))
        return [channel, name, direction, requested, "", "", "", "", "out-of-range"]
    reached_khz = hz // 5000 * 5
    matrix_khz = reached_khz - RX_SHIFT_HZ // 1000 if direction == "rx" else reached_khz
    steps = matrix_khz // 5
    bits = format(steps, "016b")
    open_diodes = " ".join(str(i) for i in range(16) if steps >> i & 1)
    if hz % 5000 == 0:
        status = "ok"
    else:
        status = "off-grid"
        warn(channel, name, "%s %s kHz is off-grid, not a multiple of 5 kHz: the matrix sets %d kHz"
             % (direction, requested, reached_khz))
    return [channel, name, direction, requested, reached_khz, matrix_khz, bits, open_diodes, status]


def main():
    with open(sys.argv[1], newline="", encoding="utf-8") as f:
        reader = csv.reader(f)
        header = next(reader)
        location, name, frequency, duplex, offset = (
            header.index(column) for column in ("Location", "Name", "Frequency", "Duplex", "Offset"))
        out = csv.writer(sys.stdout, lineterminator="\n")
        out.writerow(FIELDS)
        for row in reader:
            if not row:
                continue
            receive = mhz_to_hz(row[frequency])
            out.writerow(setting(row[location], row[name], "rx", receive))
            mode = row[duplex].strip()
            if mode == "off":
                continue
            if mode == "+":
                transmit = receive + mhz_to_hz(row[offset])
            elif mode == "-":
                transmit = receive - mhz_to_hz(row[offset])
            elif mode == "split":
                transmit = mhz_to_hz(row[offset])
            else:
                transmit = receive
            out.writerow(setting(row[location], row[name], "tx", transmit))
    return 1 if warned else 0


if __name__ == "__main__":
    sys.exit(main())

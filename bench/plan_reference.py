#!/usr/bin/env python3
"""What a user would write instead of `kelmor-plan channels FILE -f csv`.

    plan_reference.py FILE > settings.csv

The plain script: Python's csv module, frequencies as integers of Hz, the
same nine fields, the same rows in the same order (receive, then transmit
unless Duplex is "off"). It trusts its file: no checks of malformed rows.
bench/plan runs it beside kelmor-plan on the same file and checks that both
write the same bytes.
"""

import csv
import sys

RX_SHIFT_HZ = 21600000             # receive: the matrix value is the frequency less 21600 kHz
RANGES_HZ = {"tx": (5000, 327675000), "rx": (21605000, 306075000)}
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


def setting(channel, name, direction, hz):
    low, high = RANGES_HZ[direction]
    requested = khz_text(hz)
    if not low <= hz <= high:
        return [channel, name, direction, requested, "", "", "", "", "out-of-range"]
    reached_khz = hz // 5000 * 5
    matrix_khz = reached_khz - RX_SHIFT_HZ // 1000 if direction == "rx" else reached_khz
    steps = matrix_khz // 5
    bits = format(steps, "016b")
    open_diodes = " ".join(str(i) for i in range(16) if steps >> i & 1)
    status = "ok" if hz % 5000 == 0 else "off-grid"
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


if __name__ == "__main__":
    main()

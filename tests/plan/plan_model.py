#!/usr/bin/python3
"""The rows kelmor-plan must write for a CHIRP file, worked out on their own.

    plan_model.py CHIRP_FILE TOOL_CSV

Reads CHIRP_FILE with Python's csv module, works out every row of
`kelmor-plan channels -f csv` from the rules (integer Hz, the 16 weights
5 x 2^i kHz, the two ranges, CHIRP's Duplex), reads TOOL_CSV (what the tool
wrote) with the csv module too, and compares them field by field. Prints
the number of rows compared; exit status 1 at the first difference.
"""

import csv
import sys
from decimal import Decimal

FIELDS = ["channel", "name", "direction", "requested_khz", "reached_khz",
          "matrix_khz", "bits", "open", "status"]
RANGES = {"tx": (5_000, 327_675_000), "rx": (21_605_000, 306_075_000)}
RECEIVE_OFFSET = 21_600_000


def hertz(text):
    value = Decimal(text.strip()) * 1_000_000
    assert value == value.to_integral_value(), text
    return int(value)


def khz_text(h):
    sign = "-" if h < 0 else ""
    whole, part = divmod(abs(h), 1000)
    fraction = ("%03d" % part).rstrip("0")
    return sign + str(whole) + ("." + fraction if fraction else "")


def setting(location, name, direction, requested):
    low, high = RANGES[direction]
    if requested < low or requested > high:
        return [location, name, direction, khz_text(requested), "", "", "", "", "out-of-range"]
    code = requested - (RECEIVE_OFFSET if direction == "rx" else 0)
    steps = code // 5000            # the matrix value in units of diode 0
    open_diodes = [i for i in range(16) if steps & (1 << i)]
    matrix = sum(5 << i for i in open_diodes)
    assert matrix == steps * 5
    reached = matrix + (RECEIVE_OFFSET // 1000 if direction == "rx" else 0)
    return [location, name, direction, khz_text(requested), str(reached), str(matrix),
            format(steps, "016b"), " ".join(map(str, open_diodes)),
            "ok" if code % 5000 == 0 else "off-grid"]


def expected_rows(path):
    with open(path, newline="", encoding="utf-8-sig") as f:
        for channel in csv.DictReader(f):
            if not any(channel.values()):
                continue
            receive = hertz(channel["Frequency"])
            duplex = channel["Duplex"].strip()
            yield setting(channel["Location"], channel["Name"], "rx", receive)
            if duplex == "off":
                continue
            transmit = {"": receive,
                        "+": lambda: receive + hertz(channel["Offset"]),
                        "-": lambda: receive - hertz(channel["Offset"]),
                        "split": lambda: hertz(channel["Offset"])}[duplex]
            yield setting(channel["Location"], channel["Name"], "tx",
                          transmit if isinstance(transmit, int) else transmit())


def main():
    with open(sys.argv[2], newline="", encoding="utf-8") as f:
        written = list(csv.reader(f, strict=True))
    if written[0] != FIELDS:
        print("header: %r" % written[0])
        return 1
    count = 0
    rows = written[1:]
    for count, expected in enumerate(expected_rows(sys.argv[1]), 1):
        if count > len(rows) or rows[count - 1] != expected:
            got = rows[count - 1] if count <= len(rows) else None
            print("row %d: expected %r, written %r" % (count, expected, got))
            return 1
    if count != len(rows):
        print("%d rows expected, %d written" % (count, len(rows)))
        return 1
    print(count)
    return 0


if __name__ == "__main__":
    sys.exit(main())

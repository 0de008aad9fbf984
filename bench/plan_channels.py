#!/usr/bin/env python3
"""CHIRP channel files for bench/plan.

    plan_channels.py COUNT FILE              every channel on the grid
    plan_channels.py --realistic COUNT FILE  a plan as users have them

Both are written the way CHIRP's CSV driver writes (its 18 columns, CR LF,
MHz with six decimals, a field quoted only where it holds a comma or a
quote), always the same for the same COUNT.

The on-grid file has every channel on the 5 kHz grid and within range, so
that its runs measure the work, not the messages: receive in 28-30, 50-54,
144-148 or 220-225 MHz, with Duplex "", "+", "-", "split" and "off" in turn,
and names now and then with a comma or quotes.

The realistic file mixes the channel spacings of real plans: 12.5, 6.25 and
25 kHz channels among 5 kHz ones (so that more than a third of the settings
are off the 5 kHz grid), a few channels out of range (70 cm repeaters, PMR446,
HF receive), names of 1 to 16 characters, some of them quoted because they
hold a comma or a quote.
"""

import sys

HEADER = ("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
          "DtcsPolarity,Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE")
BANDS_KHZ = [(28000, 29700), (50000, 54000), (144000, 148000), (220000, 225000)]
DUPLEXES = ["", "+", "-", "split", "off"]

# The realistic plan's kinds of channel, in turn: (lowest Hz, highest Hz,
# spacing Hz, repeater offset Hz, Mode, TStep). The 70 cm, PMR446 and HF
# kinds are rare: they come up where the channel's number says so below.
PLAN_KINDS = [
    (144000000, 148000000, 12500, 600000, "FM", "12.50"),    # 2 m, 12.5 kHz
    (145000000, 146000000, 5000, 600000, "FM", "5.00"),      # 2 m, 5 kHz
    (150000000, 174000000, 6250, 5000000, "NFM", "6.25"),    # land mobile, narrow
    (156000000, 162025000, 25000, 4600000, "FM", "25.00"),   # marine VHF
    (145200000, 145600000, 12500, 600000, "NFM", "12.50"),   # 2 m repeaters, narrow
    (50000000, 54000000, 5000, 1000000, "FM", "5.00"),       # 6 m
    (136000000, 150000000, 6250, 4000000, "NFM", "6.25"),    # land mobile, low
    (220000000, 225000000, 12500, 1600000, "FM", "12.50"),   # 1.25 m
]
OUT_OF_RANGE_KINDS = [
    (430000000, 440000000, 12500, 7600000, "FM", "12.50"),   # 70 cm repeaters
    (446006250, 446193750, 12500, 0, "NFM", "6.25"),         # PMR446
    (14000000, 14350000, 5000, 0, "USB", "5.00"),            # HF: receive below range
]
WORDS = ["Rpt", "Simplex", "Club", "Marine", "Net", "APRS", "Calling", "Link",
         "Hill", "Ops", "Relay", "North", "Harbour", "Gate", "Base", "Mobile"]


def mhz(hz):
    return "%d.%06d" % (hz // 1000000, hz % 1000000)


def csv_field(text):
    """A field as CHIRP's CSV writer puts it: quoted where it must be."""
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def plan_name(i):
    """1 to 16 characters; now and then with a comma or quotes."""
    length = 1 + (i * 7 + i // 16) % 16
    word = WORDS[i % len(WORDS)]
    if i % 23 == 0:
        text = '%s "%d", W' % (word, i)
    elif i % 11 == 0:
        text = "%s %d, N" % (word, i)
    else:
        text = "%s %s %d" % (word, WORDS[i // 7 % len(WORDS)], i)
    return text[:length].rstrip() or word[0]


def write_on_grid(out, count):
    for i in range(count):
        low, high = BANDS_KHZ[i % len(BANDS_KHZ)]
        receive = low + (i * 5) % (high - low)
        duplex = DUPLEXES[i % len(DUPLEXES)]
        if duplex in ("+", "-"):
            offset = 600
        elif duplex == "split":
            offset = receive + 1000 if receive < 200000 else receive - 1600
        else:
            offset = 0
        if i % 97 == 0:
            name = '"Club ""%d"", west"' % i
        elif i % 89 == 0:
            name = '"Rpt %d, north"' % i
        else:
            name = "CH %d" % (i + 1)
        out.write("%d,%s,%s,%s,%s,,88.5,88.5,023,NN,FM,5.00,,,,,,\r\n"
                  % (i + 1, name, mhz(receive * 1000), duplex, mhz(offset * 1000)))


def write_realistic(out, count):
    for i in range(count):
        if i % 53 == 0:
            kind = OUT_OF_RANGE_KINDS[i // 53 % len(OUT_OF_RANGE_KINDS)]
        else:
            kind = PLAN_KINDS[i % len(PLAN_KINDS)]
        low, high, spacing, shift, mode, tstep = kind
        receive = low + (i // len(PLAN_KINDS) * spacing) % (high - low)
        duplex = DUPLEXES[i % len(DUPLEXES)] if shift else ""
        if duplex in ("+", "-"):
            offset = shift
        elif duplex == "split":
            offset = receive - shift
        else:
            offset = 0
        tone = "Tone" if duplex in ("+", "-") else ""
        out.write("%d,%s,%s,%s,%s,%s,88.5,88.5,023,NN,%s,%s,,,,,,\r\n"
                  % (i + 1, csv_field(plan_name(i)), mhz(receive), duplex, mhz(offset),
                     tone, mode, tstep))


def main():
    args = sys.argv[1:]
    realistic = bool(args) and args[0] == "--realistic"
    if realistic:
        args = args[1:]
    if len(args) != 2:
        print("usage: plan_channels.py [--realistic] COUNT FILE", file=sys.stderr)
        return 2
    count = int(args[0])
    with open(args[1], "w", newline="") as out:
        out.write(HEADER + "\r\n")
        (write_realistic if realistic else write_on_grid)(out, count)
    return 0


if __name__ == "__main__":
    sys.exit(main())

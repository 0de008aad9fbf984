#!/usr/bin/env python3
"""A CHIRP channel file of COUNT channels, for bench/plan.

    plan_channels.py COUNT FILE

Written the way CHIRP's CSV driver writes (its 18 columns, CR LF, MHz with
six decimals), always the same for the same COUNT. Every channel lies on the
5 kHz grid and within range, so that the runs measure the work, not the
messages: receive in 28-30, 50-54, 144-148 or 220-225 MHz, with Duplex "",
"+", "-", "split" and "off" in turn, and names now and then with a comma or
quotes.
"""

import sys

HEADER = ("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
          "DtcsPolarity,Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE")
BANDS_KHZ = [(28000, 29700), (50000, 54000), (144000, 148000), (220000, 225000)]
DUPLEXES = ["", "+", "-", "split", "off"]


def mhz(khz):
    return "%d.%06d" % (khz // 1000, khz % 1000 * 1000)


def main():
    count = int(sys.argv[1])
    with open(sys.argv[2], "w", newline="") as out:
        out.write(HEADER + "\r\n")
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
                      % (i + 1, name, mhz(receive), duplex, mhz(offset)))


if __name__ == "__main__":
    main()

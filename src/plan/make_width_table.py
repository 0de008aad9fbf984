#!/usr/bin/env python3
"""Writes src/plan/width_table.h, the columns a character takes on a screen,
from the Unicode Character Database (Debian's unicode-data package puts it in
/usr/share/unicode):

  0  combining marks (general category Mn, Me), format characters (Cf, but
     the soft hyphen, which terminals show), and the Hangul vowels and final
     consonants that join the syllable before them (U+1160-11FF, U+D7B0-D7FF);
  2  East Asian Wide and Fullwidth characters (East_Asian_Width W or F), the
     ideographs' blocks and planes whole, assigned or not;
  1  every other character.

This is the rule of the terminals' wcwidth. It is a table of the program's
own, not the C library's wcwidth, so that every build counts the same: the
static one, the page's module and a machine that has only the C locale.

    src/plan/make_width_table.py [UCD_FOLDER] > src/plan/width_table.h
    src/plan/make_width_table.py --check [UCD_FOLDER]   (the header is up to date)
"""
import os
import re
import sys


def ranges_of(points):
    ranges = []
    for p in sorted(points):
        if ranges and ranges[-1][1] == p - 1:
            ranges[-1][1] = p
        else:
            ranges.append([p, p])
    return ranges


def read_points(path, field, wanted):
    """The code points whose `field` (1 or 2 in UnicodeData.txt's sense, or
    the value after ';' in EastAsianWidth.txt) is in `wanted`."""
    points = set()
    with open(path, encoding="utf-8") as data:
        first = None
        for line in data:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = [part.strip() for part in line.split(";")]
            if field == "width":
                value = parts[1]
                span = parts[0].split("..")
                low = int(span[0], 16)
                high = int(span[-1], 16)
                if value in wanted:
                    points.update(range(low, high + 1))
                continue
            code = int(parts[0], 16)
            name = parts[1]
            category = parts[2]
            # UnicodeData.txt writes a large block as its first and last entry.
            if name.endswith(", First>"):
                first = code
                continue
            low = first if name.endswith(", Last>") else code
            first = None
            if category in wanted:
                points.update(range(low, code + 1))
    return points


def make_table(folder):
    zero = read_points(os.path.join(folder, "UnicodeData.txt"), "category", {"Mn", "Me", "Cf"})
    zero.discard(0x00AD)
    zero.update(range(0x1160, 0x1200))
    zero.update(range(0xD7B0, 0xD800))
    wide = read_points(os.path.join(folder, "EastAsianWidth.txt"), "width", {"W", "F"})
    for low, high in ((0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF), (0x20000, 0x2FFFD), (0x30000, 0x3FFFD)):
        wide.update(range(low, high + 1))
    wide -= zero

    def listing(name, points):
        lines = [f"inline constexpr character_range {name}[] = {{"]
        row = []
        for low, high in ranges_of(points):
            row.append(f"{{0x{low:X}, 0x{high:X}}},")
            if len(row) == 4:
                lines.append("    " + " ".join(row))
                row = []
        if row:
            lines.append("    " + " ".join(row))
        lines.append("};")
        return "\n".join(lines)

    version = "unknown"
    readme = os.path.join(folder, "ReadMe.txt")
    if os.path.exists(readme):
        with open(readme, encoding="utf-8") as text:
            found = re.search(r"Version (\d+\.\d+\.\d+) of the Unicode Standard", text.read())
            if found:
                version = "Unicode " + found.group(1)
    return "\n".join([
        "// The columns a character takes on a screen, as ranges of code points.",
        "// Made by src/plan/make_width_table.py from the Unicode Character Database",
        f"// ({version}); do not edit by hand.",
        "#pragma once",
        "",
        "struct character_range {",
        "    char32_t first;",
        "    char32_t last;",
        "};",
        "",
        "// No column: combining marks, format characters, joining Hangul jamo.",
        listing("zero_width_ranges", zero),
        "",
        "// Two columns: East Asian Wide and Fullwidth.",
        listing("double_width_ranges", wide),
        "",
    ])


def main(arguments):
    check = arguments[:1] == ["--check"]
    if check:
        arguments = arguments[1:]
    folder = arguments[0] if arguments else "/usr/share/unicode"
    table = make_table(folder)
    if not check:
        sys.stdout.write(table)
        return 0
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "width_table.h")
    with open(here, encoding="utf-8") as committed:
        if committed.read() != table:
            print("src/plan/width_table.h is not what make_width_table.py makes of " + folder, file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/python3
"""What a kelmor-plan sheet holds, read back with Python's own XML parser.

    svg_check.py sheet SHEET.svg
        prints the root's size, the legend's words, and for each element of
        class "setting" in document order: its place, the texts of its
        heading (one JSON string a line) and its marks;
    svg_check.py pixels IMAGE.png X Y [X Y ...]
        prints the size of the image and the grey level (0 black, 255 white)
        of each pixel asked for.

Lines are plain "word value..." so that the C++ test can compare them.
"""
import json
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"


def classes(element):
    return element.get("class", "").split()


def put(*words):
    sys.stdout.write(" ".join(str(w) for w in words) + "\n")


def sheet(path):
    root = ET.parse(path).getroot()  # raises on a document that is not well-formed
    put("root", root.tag, root.get("width"), root.get("height"), root.get("viewBox"))
    legend = [e for e in root.iter() if "legend" in classes(e)]
    for group in legend:
        for text in group.iter(SVG + "text"):
            put("legend", json.dumps("".join(text.itertext()), ensure_ascii=False))
    settings = [e for e in root.iter() if "setting" in classes(e)]
    inside = set()
    for setting in settings:
        match = re.fullmatch(r"translate\((-?\d+),(-?\d+)\)", setting.get("transform", ""))
        x, y = (int(match.group(1)), int(match.group(2))) if match else (None, None)
        frames = [e for e in setting.iter(SVG + "rect") if "frame" in classes(e)]
        right = x + max(int(f.get("x")) + int(f.get("width")) for f in frames) if frames and x is not None else None
        put("setting", x, y, "right", right)
        for text in setting.iter(SVG + "text"):
            put("text", json.dumps("".join(text.itertext()), ensure_ascii=False))
        marks = []
        for mark in setting.iter():
            if "diode" not in classes(mark):
                continue
            inside.add(mark)
            state = [c for c in classes(mark) if c in ("open", "closed")]
            marks.append("%s:%s@%s,%s" % (mark.get("data-diode"), "/".join(state) or "none",
                                          mark.get("cx"), mark.get("cy")))
        put("marks", *marks)
    strays = [e for e in root.iter() if "diode" in classes(e) and e not in inside]
    put("marks-outside-settings", len(strays))


def pixels(path, points):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG")
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    if depth != 8 or interlace != 0:
        raise SystemExit("only 8-bit non-interlaced images are read")
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for r in range(height):
        kind = raw[r * (stride + 1)]
        line = bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    put("image", width, height)
    for x, y in zip(points[0::2], points[1::2]):
        px = rows[y][x * channels:(x + 1) * channels]
        colour_part = px[:3] if channels >= 3 else px[:1]
        grey = sum(colour_part) // len(colour_part)
        if channels in (2, 4):  # over white, as the page is
            alpha = px[-1]
            grey = (grey * alpha + 255 * (255 - alpha)) // 255
        put("pixel", x, y, grey)


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "sheet":
        sheet(sys.argv[2])
    elif len(sys.argv) >= 3 and sys.argv[1] == "pixels":
        pixels(sys.argv[2], [int(v) for v in sys.argv[3:]])
    else:
        raise SystemExit(__doc__)

#!/usr/bin/python3
"""What a kelmor-plan sheet holds, read back with Python's own XML parser.

    svg_check.py sheet SHEET.svg
        prints the root's size, the legend's words, and for each element of
        class "setting" in document order: its place and right edge (the
        frame's line included), the texts of its heading (one JSON string a
        line), its marks, the digit beside each mark, and how many digits
        stand elsewhere than just right of their mark on its row;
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


def frame_stroke(root):
    """The width of the frames' line, from the document's style."""
    for style in root.iter(SVG + "style"):
        match = re.search(r"\.frame\s*\{[^}]*stroke-width:\s*(\d+)", style.text or "")
        if match:
            return int(match.group(1))
    return 1


def sheet(path):
    root = ET.parse(path).getroot()  # raises on a document that is not well-formed
    half_stroke = frame_stroke(root) / 2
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
        right = (x + max(int(f.get("x")) + int(f.get("width")) for f in frames) + half_stroke
                 if frames and x is not None else None)
        put("setting", x, y, "right", "%g" % right if right is not None else None)
        for text in setting.iter(SVG + "text"):
            if "digit" not in classes(text):
                put("text", json.dumps("".join(text.itertext()), ensure_ascii=False))
        marks, digits, misplaced, last = [], [], 0, None
        for element in setting.iter():
            if "diode" in classes(element):
                inside.add(element)
                state = [c for c in classes(element) if c in ("open", "closed")]
                marks.append("%s:%s@%s,%s" % (element.get("data-diode"), "/".join(state) or "none",
                                              element.get("cx"), element.get("cy")))
                last = element
            elif "digit" in classes(element):
                digits.append("".join(element.itertext()))
                # Beside the mark before it: on its row, clear of its circle.
                beside = (last is not None and
                          abs(int(element.get("y")) - 10 - int(last.get("cy"))) <= 2 and
                          int(element.get("x")) - int(last.get("cx")) >= 2 * int(last.get("r")))
                misplaced += not beside
                last = None
        put("marks", *marks)
        put("digits", *digits)
        put("digits-misplaced", misplaced)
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

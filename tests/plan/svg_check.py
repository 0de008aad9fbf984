#!/usr/bin/python3
"""What a kelmor-plan sheet holds, read back with Python's own XML parser.

    svg_check.py sheet SHEET.svg
        prints the root's size, the legend's words, and for each element of
        class "setting" in document order: its place and right edge (the
        frame's line included), the texts of its heading (one JSON string a
        line), its marks (each with the diode whose row it stands on, by the
        diode numbers of the labels), the digit beside each mark, and how
        many digits stand elsewhere than just right of their mark on its
        row. Elements drawn through <use> count where they are drawn, as a
        renderer draws them;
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
XLINK_HREF = "{http://www.w3.org/1999/xlink}href"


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


def drawn(element, ids, dx=0, dy=0, skip_defs=False):
    """The element and what it draws, in document order, as (element, dx,
    dy): each <use> followed by what it refers to, moved by its x and y."""
    if skip_defs and element.tag == SVG + "defs":
        return
    yield element, dx, dy
    if element.tag == SVG + "use":
        href = element.get("href") or element.get(XLINK_HREF) or ""
        target = ids.get(href[1:]) if href.startswith("#") else None
        if target is None:
            raise SystemExit("a <use> refers to nothing: %r" % href)
        yield from drawn(target, ids, dx + int(element.get("x", "0")), dy + int(element.get("y", "0")), skip_defs)
        return
    for child in element:
        yield from drawn(child, ids, dx, dy, skip_defs)


def diode_rows(root, ids):
    """The diode of each row, by the height of the centre of its marks:
    from the labels' diode numbers, whose baseline is 10 below it."""
    rows = {}
    for group in root.iter(SVG + "g"):
        if "labels" not in classes(group):
            continue
        for text, _, dy in drawn(group, ids):
            words = "".join(text.itertext()) if text.tag == SVG + "text" else ""
            if "strong" in classes(text) and text.get("x") == "30" and words.isdigit():
                rows[int(text.get("y")) + dy - 10] = words
        break
    return rows


def sheet(path):
    root = ET.parse(path).getroot()  # raises on a document that is not well-formed
    ids = {e.get("id"): e for e in root.iter() if e.get("id") is not None}
    rows = diode_rows(root, ids)
    half_stroke = frame_stroke(root) / 2
    put("root", root.tag, root.get("width"), root.get("height"), root.get("viewBox"))
    legend = [e for e in root.iter() if "legend" in classes(e)]
    for group in legend:
        for text in group.iter(SVG + "text"):
            put("legend", json.dumps("".join(text.itertext()), ensure_ascii=False))
    settings = [e for e in root.iter() if "setting" in classes(e)]
    inside = 0
    for setting in settings:
        match = re.fullmatch(r"translate\((-?\d+),(-?\d+)\)", setting.get("transform", ""))
        x, y = (int(match.group(1)), int(match.group(2))) if match else (None, None)
        elements = list(drawn(setting, ids))
        frames = [(e, dx) for e, dx, _ in elements if e.tag == SVG + "rect" and "frame" in classes(e)]
        right = (x + max(int(f.get("x")) + dx + int(f.get("width")) for f, dx in frames) + half_stroke
                 if frames and x is not None else None)
        put("setting", x, y, "right", "%g" % right if right is not None else None)
        for text, _, _ in elements:
            if text.tag == SVG + "text" and "digit" not in classes(text):
                put("text", json.dumps("".join(text.itertext()), ensure_ascii=False))
        marks, digits, misplaced, last = [], [], 0, None
        for element, dx, dy in elements:
            if "diode" in classes(element):
                inside += 1
                state = [c for c in classes(element) if c in ("open", "closed")]
                cx, cy = int(element.get("cx")) + dx, int(element.get("cy")) + dy
                marks.append("%s:%s@%s,%s" % (rows.get(cy, "none"), "/".join(state) or "none", cx, cy))
                last = (cx, cy, int(element.get("r")))
            elif "digit" in classes(element):
                digits.append("".join(element.itertext()))
                # Beside the mark before it: on its row, clear of its circle.
                beside = (last is not None and
                          abs(int(element.get("y")) + dy - 10 - last[1]) <= 2 and
                          int(element.get("x")) + dx - last[0] >= 2 * last[2])
                misplaced += not beside
                last = None
        put("marks", *marks)
        put("digits", *digits)
        put("digits-misplaced", misplaced)
    every = sum(1 for e, _, _ in drawn(root, ids, skip_defs=True) if "diode" in classes(e))
    put("marks-outside-settings", every - inside)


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

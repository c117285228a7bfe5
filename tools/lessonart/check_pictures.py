#!/usr/bin/env python3
"""Checks the program's drawn pictures against the striped placeholders of
tools/rc/make_bitmaps.py (standard library only):

    check_pictures.py PICTURES_DIR

- every bitmap a screen shows has been drawn over its placeholder, 8-bit
  with its own colour table, and the lesson pictures the screens lay out
  around at the placeholder's size;
- the Try It Out answer buttons suit the way their captions are drawn: the
  caption is black on the up face and white on the pressed face, so the up
  face must be light and the pressed face dark;
- the guide screens and the Try It Out question screens each have a picture
  of their own;
- every picture drawn at a fixed spot of a lesson view shows whole there:
  inside the view and above the pane below it;
- the blue banners over the lesson panes carry their titles, in the rows a
  pane leaves in sight.

The document templates' icons stay placeholders: the program draws no
resource icon (window captions show the platform's own small picture).
"""
import os
import struct
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "rc"))
import make_bitmaps  # noqa: E402

ANSWER_FACES = [(6004, 6005), (309, 6006), (244, 6000), (6007, 6008)]
# The banners and how many of their top rows show (the guide screens' lower
# page covers the stage banner's last rows).
BANNERS = {107: 18, 108: 21, 242: 21, 113: 21, 6009: 21, 111: 18, 112: 18, 314: 18, 421: 18}
# White pixels of a title: a short word has a few dozen.
TITLE_INK = 30
GUIDE_PICTURES = [259, 258, 260, 257, 240]
TRY_PICTURES = [306, 307, 310, 323, 322, 241, 311, 313, 312]
# The lesson pictures whose size the screens lay out around (a button is
# as large as its face; the panes stand beside the pictures).
LAID_OUT = set(GUIDE_PICTURES + TRY_PICTURES + [i for pair in ANSWER_FACES for i in pair])

# The client area of a lesson view inside the standard lesson frame (463 x
# 404 with its caption and frame, the view's own border inside it).
VIEW_WIDTH, VIEW_HEIGHT = 455, 378
# Pictures drawn at a fixed spot of a lesson view: (id, x, y, bottom limit)
# where the bottom limit is the top of a pane below the picture, or the
# view's bottom. Every one must show whole.
PLACED = [
    # Guide, audio and video-guide screens: background, banner, stage picture.
    (105, 12, 12, VIEW_HEIGHT), (236, 12, 12, VIEW_HEIGHT), (238, 12, 12, VIEW_HEIGHT),
    (239, 12, 12, VIEW_HEIGHT), (103, 12, 12, VIEW_HEIGHT), (107, 12, 229, VIEW_HEIGHT),
    (259, 163, 12, VIEW_HEIGHT), (258, 163, 12, VIEW_HEIGHT), (260, 239, 12, VIEW_HEIGHT),
    (257, 239, 12, VIEW_HEIGHT), (240, 239, 12, VIEW_HEIGHT),
    # Movie screens' frames.
    (101, 58, 25, VIEW_HEIGHT), (104, 79, 103, VIEW_HEIGHT), (315, 6, 12, VIEW_HEIGHT),
    # Try It Out question screens: pictures, headings and labels by layout.
    (306, 12, 12, VIEW_HEIGHT), (307, 12, 12, VIEW_HEIGHT), (310, 12, 12, VIEW_HEIGHT),
    (323, 12, 12, VIEW_HEIGHT), (322, 12, 12, VIEW_HEIGHT), (241, 12, 15, VIEW_HEIGHT),
    (311, 258, 190, VIEW_HEIGHT), (313, 244, 219, VIEW_HEIGHT), (312, 12, 15, VIEW_HEIGHT),
    (108, 304, 12, VIEW_HEIGHT), (108, 239, 12, VIEW_HEIGHT), (242, 163, 12, VIEW_HEIGHT),
    (113, 163, 12, VIEW_HEIGHT), (6009, 239, 12, VIEW_HEIGHT), (111, 12, 185, VIEW_HEIGHT),
    (112, 239, 185, VIEW_HEIGHT), (112, 236, 250, VIEW_HEIGHT), (314, 12, 87, VIEW_HEIGHT),
    (421, 239, 87, VIEW_HEIGHT),
    # Guidelines (the draft pane starts at y 104), tips and examples.
    (286, 362, 30, 104), (287, 362, 2, 104), (411, 312, 4, VIEW_HEIGHT), (412, 12, 12, VIEW_HEIGHT),
    (263, 12, 50, VIEW_HEIGHT), (262, 273, 50, VIEW_HEIGHT),
]


def read_bmp(path):
    """(width, height, bit count, colour count, pixels as rows of RGB)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise ValueError("%s: not a BMP file" % path)
    offset = struct.unpack_from("<I", data, 10)[0]
    size, width, height, _, bits, compression, _, _, _, used = struct.unpack_from("<IiiHHIIiiI", data, 14)
    if bits != 8 or compression != 0:
        return width, height, bits, used, None
    colours = used or 256
    table = [struct.unpack_from("BBB", data, 14 + size + 4 * i)[::-1] for i in range(colours)]
    stride = (width + 3) & ~3
    rows = []
    for y in range(abs(height)):
        start = offset + y * stride
        rows.append([table[i] for i in data[start:start + width]])
    if height > 0:
        rows.reverse()
    return width, abs(height), bits, colours, rows


def luminance(rows):
    total = count = 0
    for row in rows:
        for r, g, b in row:
            total += 0.299 * r + 0.587 * g + 0.114 * b
            count += 1
    return total / max(1, count)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: check_pictures.py PICTURES_DIR\n")
        return 2
    built = sys.argv[1]
    faults = []
    with tempfile.TemporaryDirectory() as placeholders:
        for ident, width, height, kind in make_bitmaps.BITMAPS:
            name = "b%d.bmp" % ident
            stub = os.path.join(placeholders, name)
            make_bitmaps.write_bmp(stub, ident, width, height, kind)
            path = os.path.join(built, name)
            if not os.path.exists(path):
                faults.append("%s: missing" % name)
                continue
            with open(stub, "rb") as a, open(path, "rb") as b:
                if a.read() == b.read():
                    faults.append("%s: still the striped placeholder" % name)
                    continue
            w, h, bits, colours, _ = read_bmp(path)
            if ident in LAID_OUT and (w, h) != (width, height):
                faults.append("%s: %d x %d, the screens lay out %d x %d" % (name, w, h, width, height))
            if bits != 8 or not colours:
                faults.append("%s: %d bits per pixel, %d colours; 8-bit with a colour table expected"
                              % (name, bits, colours))

    for ident, x, y, bottom in PLACED:
        path = os.path.join(built, "b%d.bmp" % ident)
        if not os.path.exists(path):
            continue
        w, h = read_bmp(path)[:2]
        if x + w > VIEW_WIDTH or y + h > bottom:
            faults.append("b%d.bmp: %d x %d drawn at %d, %d passes the view's edge (%d) or the pane below (%d)"
                          % (ident, w, h, x, y, VIEW_WIDTH, bottom))

    def pixels(ident):
        return read_bmp(os.path.join(built, "b%d.bmp" % ident))[4]

    for up, down in ANSWER_FACES:
        light, dark = luminance(pixels(up)), luminance(pixels(down))
        if light < 200:
            faults.append("b%d.bmp: the up face (luminance %.0f) is too dark for its black caption" % (up, light))
        if dark > 90:
            faults.append("b%d.bmp: the pressed face (luminance %.0f) is too light for its white caption"
                          % (down, dark))
    for ident, shows in BANNERS.items():
        rows = pixels(ident)
        # Inside the rounded ends, whose corners are white.
        white = sum(1 for row in rows[:shows] for r, g, b in row[6:-6] if min(r, g, b) >= 235)
        if white < TITLE_INK:
            faults.append("b%d.bmp: a banner without its title (%d white pixels in its top %d rows)"
                          % (ident, white, shows))
    for group in (GUIDE_PICTURES, TRY_PICTURES):
        seen = {}
        for ident in group:
            key = repr(pixels(ident))
            if key in seen:
                faults.append("b%d.bmp shows the same picture as b%d.bmp" % (ident, seen[key]))
            seen[key] = ident
    for fault in faults:
        sys.stderr.write(fault + "\n")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

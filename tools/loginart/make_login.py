#!/usr/bin/env python3
"""Draws bitmap 372, the login screen's picture: 406 by 395 pixels, an 8-bit
BMP with its own 256-colour palette. An evening sky over hills, a kestrel
hovering, an open book in the foreground and the program's name.

    make_login.py OUTDIR     (writes OUTDIR/b372.bmp)

Run after tools/rc/make_bitmaps.py, whose placeholder of the same name it
replaces. Standard library only: the scene is sampled four times per pixel
and reduced to 256 colours by median cut.
"""
import math
import os
import struct
import sys

WIDTH, HEIGHT = 406, 395

# A 5 by 7 letter for each character the titles use.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    " ": ["00000"] * 7,
}


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def text_cells(text, x0, y0, scale, gap=1):
    """The filled cells of a line of text as (x, y, size) squares."""
    cells = []
    x = x0
    for ch in text:
        rows = GLYPHS[ch]
        for r, row in enumerate(rows):
            for c, bit in enumerate(row):
                if bit == "1":
                    cells.append((x + c * scale, y0 + r * scale, scale))
        x += (5 + gap) * scale
    return cells


def text_width(text, scale, gap=1):
    return len(text) * (5 + gap) * scale - gap * scale


TITLE = "KESTRANE"
TITLE_SCALE = 7
TITLE_X = (WIDTH - text_width(TITLE, TITLE_SCALE)) / 2
TITLE_CELLS = text_cells(TITLE, TITLE_X, 22, TITLE_SCALE)
SUB = "A CLASSROOM FOR WRITERS"
SUB_SCALE = 2
SUB_X = (WIDTH - text_width(SUB, SUB_SCALE)) / 2
SUB_CELLS = text_cells(SUB, SUB_X, 84, SUB_SCALE)


def in_cells(cells, x, y, pad=0.0):
    for cx, cy, s in cells:
        if cx - pad <= x < cx + s + pad and cy - pad <= y < cy + s + pad:
            return True
    return False


def in_polygon(points, x, y):
    inside = False
    n = len(points)
    for i in range(n):
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def far_hill(x):
    return 268 + 14 * math.sin(x / 47.0 + 0.6) + 7 * math.sin(x / 19.0)


def near_hill(x):
    return 300 + 18 * math.sin(x / 71.0 + 2.1) + 5 * math.sin(x / 23.0 + 1.0)


# The kestrel, hovering: body, wings spread and a fanned tail.
BIRD_X, BIRD_Y = 118, 176
WING_L = [(BIRD_X - 4, BIRD_Y - 2), (BIRD_X - 30, BIRD_Y - 16), (BIRD_X - 58, BIRD_Y - 12),
          (BIRD_X - 36, BIRD_Y - 4), (BIRD_X - 6, BIRD_Y + 4)]
WING_R = [(2 * BIRD_X - px, py) for (px, py) in WING_L]
TAIL = [(BIRD_X - 4, BIRD_Y + 8), (BIRD_X - 9, BIRD_Y + 30), (BIRD_X + 9, BIRD_Y + 30), (BIRD_X + 4, BIRD_Y + 8)]

# The open book: two pages meeting at the spine.
BOOK_LEFT = [(70, 330), (200, 318), (203, 388), (64, 394)]
BOOK_RIGHT = [(206, 318), (336, 330), (342, 394), (203, 388)]
BOOK_COVER = [(58, 334), (203, 322), (348, 334), (352, 395), (54, 395)]

SKY_TOP = (24, 38, 92)
SKY_MID = (92, 96, 160)
SKY_LOW = (236, 168, 128)
SUN = (255, 226, 150)
FAR = (96, 88, 138)
NEAR = (58, 104, 74)
NEAR_DARK = (40, 78, 58)
BIRD = (70, 44, 30)
BIRD_BACK = (150, 92, 52)
PAGE = (250, 244, 226)
PAGE_SHADE = (214, 204, 180)
INK = (120, 116, 110)
COVER = (132, 46, 40)
TITLE_INK = (255, 248, 232)
SHADOW = (20, 26, 60)


def sample(x, y):
    # Titles with a soft shadow.
    if in_cells(TITLE_CELLS, x, y):
        return TITLE_INK
    if in_cells(SUB_CELLS, x, y):
        return (236, 230, 250)
    if in_cells(TITLE_CELLS, x - 3, y - 3):
        return SHADOW
    # The book.
    if in_polygon(BOOK_LEFT, x, y) or in_polygon(BOOK_RIGHT, x, y):
        left = x < 203
        u = (x - 64) / 139.0 if left else (342 - x) / 139.0
        colour = mix(PAGE_SHADE, PAGE, min(1.0, u * 3.0))
        # Lines of writing across each page.
        row = (y - 336) / 7.0
        if 0 <= row < 7 and abs(row - round(row)) < 0.12:
            margin = 84 if left else 222
            end = 186 if left else 324
            if round(row) == 6:
                end = margin + 50
            if margin <= x <= end:
                colour = mix(colour, INK, 0.8)
        return colour
    if in_polygon(BOOK_COVER, x, y):
        return mix(COVER, (90, 30, 28), (y - 322) / 73.0)
    # The kestrel.
    dx, dy = (x - BIRD_X) / 6.0, (y - (BIRD_Y + 2)) / 12.0
    if dx * dx + dy * dy <= 1.0:
        return BIRD_BACK if y < BIRD_Y else BIRD
    hx, hy = x - BIRD_X, y - (BIRD_Y - 11)
    if hx * hx + hy * hy <= 25:
        return BIRD
    if in_polygon(WING_L, x, y) or in_polygon(WING_R, x, y):
        tip = abs(x - BIRD_X) / 58.0
        return mix(BIRD_BACK, BIRD, tip)
    if in_polygon(TAIL, x, y):
        return mix(BIRD_BACK, BIRD, (y - BIRD_Y - 8) / 22.0)
    # Hills.
    if y >= near_hill(x):
        return mix(NEAR, NEAR_DARK, (y - 300) / 95.0)
    if y >= far_hill(x):
        return mix(FAR, NEAR, (y - 262) / 60.0)
    # Sun and sky.
    sd = math.hypot(x - 300, y - 236)
    if sd <= 30:
        return SUN
    if y < 150:
        sky = mix(SKY_TOP, SKY_MID, y / 150.0)
    else:
        sky = mix(SKY_MID, SKY_LOW, (y - 150) / 130.0)
    glow = max(0.0, 1.0 - (sd - 30) / 90.0)
    return mix(sky, SUN, glow * glow * 0.7)


def render():
    pixels = []
    offsets = ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75))
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            r = g = b = 0.0
            for ox, oy in offsets:
                c = sample(x + ox, y + oy)
                r += c[0]
                g += c[1]
                b += c[2]
            row.append((int(r / 4 + 0.5), int(g / 4 + 0.5), int(b / 4 + 0.5)))
        pixels.append(row)
    return pixels


def median_cut(colours, count):
    """colours: dict colour -> number of pixels. Answers up to count colours."""
    boxes = [list(colours.items())]
    while len(boxes) < count:
        # Split the box with the widest channel range, weighted by its pixels.
        best, best_score, best_channel = None, -1, 0
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            for ch in range(3):
                lo = min(c[0][ch] for c in box)
                hi = max(c[0][ch] for c in box)
                weight = sum(n for _, n in box)
                score = (hi - lo) * math.sqrt(weight)
                if score > best_score:
                    best, best_score, best_channel = i, score, ch
        if best is None or best_score <= 0:
            break
        box = sorted(boxes.pop(best), key=lambda c: c[0][best_channel])
        total = sum(n for _, n in box)
        acc, cut = 0, 1
        for j, (_, n) in enumerate(box):
            acc += n
            if acc >= total / 2:
                cut = max(1, min(len(box) - 1, j + 1))
                break
        boxes.append(box[:cut])
        boxes.append(box[cut:])
    palette = []
    for box in boxes:
        total = sum(n for _, n in box)
        palette.append(tuple(int(sum(c[ch] * n for c, n in box) / total + 0.5) for ch in range(3)))
    while len(palette) < count:
        palette.append((0, 0, 0))
    return palette


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_login.py OUTDIR\n")
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    pixels = render()
    counts = {}
    for row in pixels:
        for c in row:
            counts[c] = counts.get(c, 0) + 1
    palette = median_cut(counts, 256)
    nearest = {}

    def index_of(c):
        i = nearest.get(c)
        if i is None:
            i = min(range(len(palette)),
                    key=lambda k: (palette[k][0] - c[0]) ** 2 + (palette[k][1] - c[1]) ** 2 + (palette[k][2] - c[2]) ** 2)
            nearest[c] = i
        return i

    stride = (WIDTH + 3) & ~3
    bits = bytearray()
    for y in reversed(range(HEIGHT)):  # bottom row first
        bits += bytes(index_of(c) for c in pixels[y]) + bytes(stride - WIDTH)
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(bits), 2835, 2835, 256, 0)
    table = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in palette)
    body = header + table + bytes(bits)
    with open(os.path.join(out, "b372.bmp"), "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, 14 + 40 + 1024) + body)
    return 0


if __name__ == "__main__":
    sys.exit(main())

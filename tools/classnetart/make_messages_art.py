#!/usr/bin/env python3
"""Draws the pictures of the class's Messages and Conferencing windows as
8-bit BMP files with the program's shared colour table (a 6x6x6 colour cube
and greys, as tools/rc/make_bitmaps.py uses):

    make_messages_art.py OUTDIR   (writes OUTDIR/b397.bmp and OUTDIR/b398.bmp)

- 397, the messages list's picture, 118 by 44 pixels, drawn at the top
  right of the list beside its buttons: two letters in envelopes, one open
  with its written page showing.
- 398, the conference's picture, 76 by 40 pixels, drawn three times along
  the top of the conference: two speech bubbles, one answering the other.

Both stand on white, the window colour the forms paint behind them. Run
after make_bitmaps.py, whose placeholders of the same ids they replace.
Standard library only; each pixel is sampled 4 x 4 times.
"""
import os
import struct
import sys

WHITE = (255, 255, 255)
INK = (40, 52, 72)
PAPER = (250, 244, 222)
ENVELOPE = (236, 214, 160)
FLAP = (214, 186, 124)
STAMP = (60, 110, 190)
LINES = (150, 160, 180)
BUBBLE_A = (200, 226, 250)
BUBBLE_B = (255, 232, 170)
RED = (200, 60, 50)


def palette():
    colours = []
    for r in range(6):
        for g in range(6):
            for b in range(6):
                colours.append((r * 51, g * 51, b * 51))
    while len(colours) < 256:
        v = (len(colours) - 216) * 255 // 39
        colours.append((v, v, v))
    return colours


PALETTE = palette()


def nearest(colour):
    best, index = None, 0
    for i, (r, g, b) in enumerate(PALETTE):
        d = (r - colour[0]) ** 2 * 3 + (g - colour[1]) ** 2 * 4 + (b - colour[2]) ** 2 * 2
        if best is None or d < best:
            best, index = d, i
    return index


def inside_rect(x, y, l, t, r, b):
    return l <= x < r and t <= y < b


def inside_round_rect(x, y, l, t, r, b, radius):
    if not inside_rect(x, y, l, t, r, b):
        return False
    cx = min(max(x, l + radius), r - radius)
    cy = min(max(y, t + radius), b - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def on_segment(x, y, x0, y0, x1, y1, width):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    t = 0 if length2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
    px, py = x0 + t * dx, y0 + t * dy
    return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2


def in_triangle(x, y, a, b, c):
    def side(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])
    d1, d2, d3 = side((x, y), a, b), side((x, y), b, c), side((x, y), c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def envelope(x, y, l, t, r, b):
    """An envelope seen from the back: body, flap outline, edge."""
    if not inside_rect(x, y, l - 1, t - 1, r + 1, b + 1):
        return None
    mid = (l + r) / 2
    if not inside_rect(x, y, l, t, r, b):
        return INK
    if on_segment(x, y, l, t, mid, (t + b) / 2 + 2, 1.2) or on_segment(x, y, r, t, mid, (t + b) / 2 + 2, 1.2):
        return INK
    if in_triangle(x, y, (l, t), (r, t), (mid, (t + b) / 2 + 2)):
        return FLAP
    return ENVELOPE


def messages(x, y):
    # The back envelope, closed, with a stamp.
    colour = None
    back = envelope(x, y, 58, 6, 112, 38)
    if back is not None:
        colour = back
        if inside_rect(x, y, 100, 9, 108, 17):
            colour = STAMP if inside_rect(x, y, 101, 10, 107, 16) else WHITE
    # The front envelope, open, its letter standing out of it.
    if inside_rect(x, y, 12, 2, 52, 30):
        colour = INK if not inside_rect(x, y, 13, 3, 51, 29) else PAPER
        if inside_rect(x, y, 13, 3, 51, 29) and int(y) % 4 == 2 and 16 <= x < (48 if y < 12 else 40):
            colour = LINES
    front = None
    if inside_rect(x, y, 5, 17, 60, 42):
        front = INK if not inside_rect(x, y, 6, 18, 59, 41) else ENVELOPE
        if on_segment(x, y, 6, 41, 32.5, 27, 1.2) or on_segment(x, y, 59, 41, 32.5, 27, 1.2):
            front = INK
    if front is not None:
        colour = front
    if on_segment(x, y, 6, 18, 32.5, 8, 1.2) or on_segment(x, y, 59, 18, 32.5, 8, 1.2):
        if not inside_rect(x, y, 13, 3, 51, 18) or y < 6:
            colour = INK
    return colour or WHITE


def bubble(x, y, l, t, r, b, tail, fill):
    if inside_round_rect(x, y, l, t, r, b, 7) or in_triangle(x, y, *tail):
        inner = inside_round_rect(x, y, l + 1.3, t + 1.3, r - 1.3, b - 1.3, 6) or in_triangle(
            x, y, (tail[0][0], tail[0][1] - 1.5), (tail[1][0], tail[1][1] - 1.5), tail[2])
        return fill if inner else INK
    return None


def conference(x, y):
    colour = WHITE
    first = bubble(x, y, 2, 2, 46, 24, ((10, 22), (20, 22), (7, 33)), BUBBLE_A)
    if first is not None:
        colour = first
        for cx in (14, 24, 34):
            if (x - cx) ** 2 + (y - 13) ** 2 <= 5:
                colour = INK
    second = bubble(x, y, 30, 14, 74, 34, ((58, 32), (66, 32), (70, 39)), BUBBLE_B)
    if second is not None:
        colour = second
        if on_segment(x, y, 38, 21, 66, 21, 1.4) or on_segment(x, y, 38, 27, 58, 27, 1.4):
            colour = RED if x < 42 else LINES
    return colour


def render(width, height, scene):
    samples = 4
    rows = []
    cache = {}
    for y in range(height):
        row = bytearray()
        for x in range(width):
            total = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = scene(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples)
                    total[0] += c[0]
                    total[1] += c[1]
                    total[2] += c[2]
            n = samples * samples
            colour = (total[0] // n, total[1] // n, total[2] // n)
            if colour not in cache:
                cache[colour] = nearest(colour)
            row.append(cache[colour])
        rows.append(row)
    return rows


def write_bmp(path, width, height, rows):
    stride = (width + 3) & ~3
    bits = bytearray()
    for row in reversed(rows):
        bits += row + bytes(stride - width)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(bits), 2835, 2835, 256, 0)
    table = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    body = header + table + bytes(bits)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, 14 + 40 + 1024) + body)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_messages_art.py OUTDIR\n")
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "b397.bmp"), 118, 44, render(118, 44, messages))
    write_bmp(os.path.join(out, "b398.bmp"), 76, 40, render(76, 40, conference))
    return 0


if __name__ == "__main__":
    sys.exit(main())

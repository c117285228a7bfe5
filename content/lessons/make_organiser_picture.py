#!/usr/bin/env python3
"""Draws the firsthand biography's organiser picture (GO-FIRST.BMP): a light
page 463 pixels wide with a framed box under each of the six label areas,
where the organiser places its text boxes and draws its labels.

    make_organiser_picture.py OUT.BMP
"""
import os
import struct
import sys

WIDTH, HEIGHT = 463, 680
# Text boxes (x, y, width, height) and label areas (left, top, right, bottom).
FIELDS = [(136, 47, 185, 55), (68, 165, 319, 53), (68, 273, 319, 53), (68, 381, 319, 53), (68, 489, 319, 53),
          (68, 597, 319, 53)]
LABELS = [(110, 17, 218, 34), (22, 134, 172, 152), (22, 242, 172, 260), (22, 350, 172, 368), (22, 458, 172, 476),
          (22, 566, 172, 584)]
PALETTE = [(255, 255, 255), (250, 244, 226), (196, 164, 112), (120, 84, 40), (232, 214, 170)]
PAGE, CREAM, FRAME, INK, TAB = 0, 1, 2, 3, 4


def main():
    out = sys.argv[1]
    pixels = [[CREAM] * WIDTH for _ in range(HEIGHT)]

    def fill(x0, y0, x1, y1, c):
        for y in range(max(y0, 0), min(y1, HEIGHT)):
            row = pixels[y]
            for x in range(max(x0, 0), min(x1, WIDTH)):
                row[x] = c

    # A frame around the page and a band down the left edge.
    fill(0, 0, WIDTH, 4, FRAME)
    fill(0, HEIGHT - 4, WIDTH, HEIGHT, FRAME)
    fill(0, 0, 4, HEIGHT, FRAME)
    fill(WIDTH - 4, 0, WIDTH, HEIGHT, FRAME)
    for (l, t, r, b) in LABELS:
        fill(l - 4, t - 2, r + 4, b + 2, TAB)
    for (x, y, w, h) in FIELDS:
        fill(x - 4, y - 4, x + w + 4, y + h + 4, INK)
        fill(x - 2, y - 2, x + w + 2, y + h + 2, PAGE)
    # Connecting lines from the person box down the page.
    fill(228, 106, 232, 597, FRAME)

    row_bytes = (WIDTH + 3) & ~3
    bits = bytearray()
    for y in range(HEIGHT - 1, -1, -1):
        bits += bytes(pixels[y]) + b"\0" * (row_bytes - WIDTH)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    table += b"\0" * 4 * (256 - len(PALETTE))
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(bits), 2835, 2835, 256, 0)
    offset = 14 + len(header) + len(table)
    data = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset) + header + table + bits
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()

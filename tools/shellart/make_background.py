#!/usr/bin/env python3
"""Draws bitmap 176, the main window's background: a 321 by 161 pixel, 8-bit
BMP with its own 256-colour palette, which the main window tiles six times
(two across, three down). Every pattern in it repeats with the picture's
width and height, so the tiles meet without seams.

    make_background.py OUTDIR     (writes OUTDIR/b176.bmp)

Run after tools/rc/make_bitmaps.py, whose placeholder of the same name it
replaces. Standard library only.
"""
import math
import os
import struct
import sys

WIDTH, HEIGHT = 321, 161


def palette():
    # A ramp of quiet blues from deep to light, one entry per level.
    dark, light = (22, 46, 78), (92, 132, 170)
    return [tuple(int(d + (l - d) * i / 255) for d, l in zip(dark, light)) for i in range(256)]


def level(x, y):
    u, v = 2 * math.pi * x / WIDTH, 2 * math.pi * y / HEIGHT
    # Whole numbers of waves across and down: the pattern wraps exactly.
    t = 0.5
    t += 0.16 * math.sin(2 * u + v)
    t += 0.10 * math.sin(u - 3 * v + 1.3)
    t += 0.06 * math.cos(5 * u + 2 * v)
    # A faint paper grain, fixed per pixel.
    h = (x * 73856093 ^ y * 19349663) & 0xFFFF
    t += (h / 0xFFFF - 0.5) * 0.05
    return max(0, min(255, int(t * 255)))


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_background.py OUTDIR\n")
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    stride = (WIDTH + 3) & ~3
    bits = bytearray()
    for y in reversed(range(HEIGHT)):  # bottom row first
        row = bytes(level(x, y) for x in range(WIDTH))
        bits += row + bytes(stride - WIDTH)
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(bits), 2835, 2835, 256, 0)
    table = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in palette())
    body = header + table + bytes(bits)
    with open(os.path.join(out, "b176.bmp"), "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, 14 + 40 + 1024) + body)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Draws the pictures of the report's Try It Out exercise (1RI-TO01 ...
1RI-TO06.BMP): each shows one of the sources or notes a student meets while
researching a report, which the step's question asks about. 256-colour
bitmaps of 255 x 212 pixels, the room the exercise screen gives them.

    make_report_picture.py STEP OUT.BMP
"""
import math
import os
import struct
import sys

WIDTH, HEIGHT = 255, 212
PALETTE = [
    (255, 255, 255),  # 0 white
    (248, 244, 232),  # 1 paper
    (40, 40, 48),     # 2 ink
    (160, 160, 170),  # 3 grey text line
    (70, 110, 170),   # 4 blue
    (200, 80, 60),    # 5 red
    (90, 150, 80),    # 6 green
    (230, 190, 70),   # 7 yellow
    (150, 100, 60),   # 8 brown
    (220, 236, 248),  # 9 sky
    (236, 228, 208),  # 10 card
    (120, 120, 130),  # 11 dark grey
    (250, 220, 190),  # 12 skin
]


class Canvas:
    def __init__(self, background):
        self.px = [bytearray([background]) * WIDTH for _ in range(HEIGHT)]

    def rect(self, x0, y0, x1, y1, c):
        x0, x1 = max(x0, 0), min(x1, WIDTH)
        for y in range(max(y0, 0), min(y1, HEIGHT)):
            if x1 > x0:
                self.px[y][x0:x1] = bytes([c]) * (x1 - x0)

    def frame(self, x0, y0, x1, y1, c, t=1):
        self.rect(x0, y0, x1, y0 + t, c)
        self.rect(x0, y1 - t, x1, y1, c)
        self.rect(x0, y0, x0 + t, y1, c)
        self.rect(x1 - t, y0, x1, y1, c)

    def disc(self, cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            d = r * r - (y - cy) ** 2
            if d >= 0:
                w = int(math.sqrt(d))
                self.rect(cx - w, y, cx + w + 1, y + 1, c)

    def line(self, xa, ya, xb, yb, c, t=2):
        n = max(abs(xb - xa), abs(yb - ya), 1)
        for i in range(n + 1):
            x, y = xa + (xb - xa) * i // n, ya + (yb - ya) * i // n
            self.rect(x - t // 2, y - t // 2, x + (t + 1) // 2, y + (t + 1) // 2, c)

    def text_lines(self, x0, y0, x1, count, gap=9, c=3):
        for i in range(count):
            end = x1 - (i * 23 % 37 if i % 3 == 2 else 0)
            self.rect(x0, y0 + i * gap, end, y0 + i * gap + 3, c)


def encyclopedia(cv):
    # An open reference book: a heading, a small picture, columns of text.
    cv.rect(14, 20, 241, 196, 8)
    cv.rect(18, 24, 126, 190, 1)
    cv.rect(130, 24, 237, 190, 1)
    cv.rect(125, 22, 131, 194, 11)
    cv.rect(26, 32, 100, 38, 2)
    cv.text_lines(26, 48, 118, 15)
    cv.rect(138, 32, 229, 92, 9)
    cv.disc(184, 78, 20, 6)
    cv.rect(180, 80, 188, 92, 8)
    cv.text_lines(138, 102, 229, 10)


def note_cards(cv):
    # Three note cards, each with a heading and a source line.
    for k, (x, y) in enumerate([(20, 24), (70, 70), (120, 116)]):
        cv.rect(x + 3, y + 3, x + 118, y + 78, 11)
        cv.rect(x, y, x + 115, y + 75, 10)
        cv.frame(x, y, x + 115, y + 75, 8)
        cv.rect(x + 8, y + 8, x + 70, y + 13, 5)
        cv.rect(x, y + 18, x + 115, y + 19, 4)
        cv.text_lines(x + 8, y + 26, x + 105, 4)
        cv.rect(x + 8, y + 64, x + 50, y + 67, 4 + k)


def bar_chart(cv):
    # A chart of numbers from a survey.
    cv.rect(18, 18, 237, 194, 0)
    cv.frame(18, 18, 237, 194, 11)
    cv.rect(40, 30, 150, 36, 2)
    cv.line(40, 176, 222, 176, 2)
    cv.line(40, 50, 40, 176, 2)
    for i, (h, c) in enumerate([(60, 4), (100, 6), (80, 7), (120, 5), (40, 4)]):
        x = 52 + i * 34
        cv.rect(x, 176 - h, x + 22, 176, c)
    for y in range(56, 176, 24):
        cv.rect(36, y, 40, y + 1, 2)


def magazine(cv):
    # A magazine article with a large photograph and a headline.
    cv.rect(40, 10, 215, 202, 0)
    cv.frame(40, 10, 215, 202, 11)
    cv.rect(50, 20, 205, 32, 5)
    cv.rect(50, 40, 205, 120, 9)
    cv.rect(50, 100, 205, 120, 6)
    cv.disc(170, 62, 12, 7)
    for k in range(3):
        cv.line(70 + k * 30, 100, 85 + k * 30, 70, 8, 3)
        cv.line(85 + k * 30, 70, 100 + k * 30, 100, 8, 3)
    cv.rect(50, 128, 160, 134, 2)
    cv.text_lines(50, 142, 125, 6)
    cv.text_lines(132, 142, 205, 6)


def map_page(cv):
    # A map with a river, a road and a marked place.
    cv.rect(14, 14, 241, 198, 9)
    cv.frame(14, 14, 241, 198, 8, 3)
    cv.disc(70, 70, 36, 6)
    cv.disc(180, 150, 30, 6)
    for x in range(17, 239):
        y = int(106 + 30 * math.sin(x / 25.0))
        cv.rect(x, y, x + 1, y + 7, 4)
    cv.line(30, 180, 220, 40, 11, 4)
    cv.disc(150, 88, 7, 5)
    cv.rect(148, 95, 152, 112, 5)
    cv.rect(200, 26, 230, 30, 2)
    cv.line(215, 20, 215, 44, 2)


def interview(cv):
    # Two people talking at a table, one taking notes.
    cv.rect(0, 0, WIDTH, 140, 9)
    cv.rect(0, 140, WIDTH, HEIGHT, 10)
    cv.rect(30, 140, 225, 152, 8)
    cv.rect(40, 152, 48, 200, 8)
    cv.rect(207, 152, 215, 200, 8)
    for (cx, shirt) in [(70, 4), (185, 5)]:
        cv.rect(cx - 26, 94, cx + 27, 140, shirt)
        cv.disc(cx, 64, 21, 8)
        cv.disc(cx, 74, 17, 12)
        cv.rect(cx - 7, 70, cx - 4, 73, 2)
        cv.rect(cx + 4, 70, cx + 7, 73, 2)
        cv.rect(cx - 5, 82, cx + 6, 84, 5)
    cv.rect(110, 126, 150, 139, 0)
    cv.text_lines(114, 129, 146, 2, 5)
    cv.rect(92, 30, 162, 56, 0)
    cv.frame(92, 30, 162, 56, 2)
    cv.text_lines(98, 37, 156, 2, 8, 2)
    cv.line(100, 56, 90, 66, 2)


SCENES = [encyclopedia, note_cards, bar_chart, magazine, map_page, interview]
BACKGROUNDS = [1, 9, 1, 10, 1, 9]


def write_bmp(out, pixels):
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


def main():
    step, out = int(sys.argv[1]), sys.argv[2]
    cv = Canvas(BACKGROUNDS[step - 1])
    SCENES[step - 1](cv)
    cv.frame(0, 0, WIDTH, HEIGHT, 11)
    write_bmp(out, cv.px)


if __name__ == "__main__":
    main()

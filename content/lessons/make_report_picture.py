#!/usr/bin/env python3
"""Draws the pictures of the report's Try It Out exercise (1RI-TO01 ...
1RI-TO06.BMP): scenes of a honeybee colony, the report the exercise is
about, one for each question step. 256-colour
bitmaps of 255 x 212 pixels, the room the exercise screen gives them.

    make_report_picture.py STEP OUT.BMP
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_organiser_picture import write_bmp  # noqa: E402  (the packed 8-bit picture writer)

WIDTH, HEIGHT = 255, 212
PALETTE = [
    (255, 255, 255),  # 0 white
    (250, 244, 226),  # 1 paper
    (30, 26, 20),     # 2 ink
    (200, 206, 214),  # 3 wing
    (240, 190, 40),   # 4 bee yellow
    (200, 60, 50),    # 5 red
    (120, 180, 90),   # 6 green
    (60, 120, 60),    # 7 dark green
    (130, 84, 40),    # 8 brown
    (200, 228, 248),  # 9 sky
    (232, 196, 120),  # 10 wax
    (180, 140, 70),   # 11 wax edge
    (250, 220, 190),  # 12 skin
    (214, 140, 20),   # 13 honey
    (240, 150, 30),   # 14 orange (pollen, flower centre)
    (246, 246, 250),  # 15 petal
    (196, 150, 96),   # 16 wood
    (244, 244, 236),  # 17 beekeeper's suit
    (90, 90, 90),     # 18 veil
    (250, 250, 240),  # 19 egg
    (230, 220, 170),  # 20 glove
]
(WHITE, PAPER, INK, WING, YELLOW, RED, GREEN, DARK_GREEN, BROWN, SKY, WAX, WAX_EDGE, SKIN, HONEY, ORANGE, PETAL,
 WOOD, SUIT, VEIL, EGG, GLOVE) = range(21)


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


def ellipse(cv, cx, cy, rx, ry, c):
    for y in range(cy - ry, cy + ry + 1):
        d = 1.0 - ((y - cy) / float(ry)) ** 2
        if d >= 0:
            w = int(rx * math.sqrt(d))
            cv.rect(cx - w, y, cx + w + 1, y + 1, c)


def hexagon(cv, cx, cy, r, c):
    # A hexagon with flat top and bottom, r from the centre to a corner.
    h = int(r * 0.866)
    for y in range(cy - h, cy + h + 1):
        w = int(r - abs(y - cy) / 1.732)
        cv.rect(cx - w, y, cx + w + 1, y + 1, c)


def comb(cv, x0, y0, x1, y1, r, fill_of):
    # Wax cells in rows; fill_of(col, row) gives the inside colour.
    col = 0
    x = x0
    while x < x1 + r:
        row = 0
        y = y0 + (int(r * 0.866) if col % 2 else 0)
        while y < y1 + r:
            hexagon(cv, x, y, r, WAX_EDGE)
            hexagon(cv, x, y, r - 3, fill_of(col, row))
            y += int(r * 1.732)
            row += 1
        x += int(r * 1.5)
        col += 1


def bee(cv, cx, cy, size, pollen=False, long=False):
    # A bee seen from above, head to the right: wings, striped body, head.
    body = size * (3 if long else 2)
    ellipse(cv, cx - size // 2, cy - size, size, size // 2 + 1, WING)
    ellipse(cv, cx - size // 2, cy + size, size, size // 2 + 1, WING)
    ellipse(cv, cx - body // 2, cy, body, size, YELLOW)
    for k in range(1, 4 if long else 3):
        x = cx - body // 2 - body + k * (2 * body) // (5 if long else 4)
        cv.rect(x, cy - size, x + max(size // 3, 2), cy + size + 1, INK)
        ellipse(cv, cx - body // 2, cy - size - 1, body, 1, YELLOW)
    ellipse(cv, cx + body // 2 + size // 2, cy, size // 2 + 2, size // 2 + 2, INK)
    if pollen:
        cv.disc(cx - body // 4, cy + size + 2, max(size // 3, 2), ORANGE)
        cv.disc(cx + body // 4, cy + size + 2, max(size // 3, 2), ORANGE)


def bee_on_flower(cv):
    # Step 1: one honeybee on a flower, close up.
    cv.rect(0, 150, WIDTH, HEIGHT, GREEN)
    cv.rect(124, 120, 132, 212, DARK_GREEN)
    ellipse(cv, 100, 170, 26, 9, DARK_GREEN)
    for k in range(8):
        a = k * math.pi / 4
        cv.disc(int(128 + 46 * math.cos(a)), int(100 + 46 * math.sin(a)), 26, PETAL)
    cv.disc(128, 100, 30, ORANGE)
    for k in range(12):
        a = k * math.pi / 6
        cv.disc(int(128 + 18 * math.cos(a)), int(100 + 18 * math.sin(a)), 3, BROWN)
    bee(cv, 136, 92, 14)


def honeycomb(cv):
    # Step 2: a piece of honeycomb, six-sided wax cells, some full of honey.
    comb(cv, 10, 10, WIDTH - 10, HEIGHT - 10, 20,
         lambda col, row: HONEY if (col * 3 + row * 5) % 7 < 4 else WAX)


def hive_entrance(cv):
    # Step 3: workers at the hive's entrance, one guarding, others landing
    # with pollen on their legs.
    cv.rect(30, 40, 225, 200, WOOD)
    for y in range(60, 200, 30):
        cv.rect(30, y, 225, y + 2, BROWN)
    cv.rect(20, 28, 235, 42, BROWN)
    cv.rect(30, 168, 225, 182, INK)
    cv.rect(10, 182, 245, 190, BROWN)
    bee(cv, 120, 160, 7)
    for (x, y) in [(60, 60), (170, 40), (200, 110), (80, 120)]:
        bee(cv, x, y, 8, pollen=True)
    for (x, y) in [(60, 60), (170, 40), (200, 110), (80, 120)]:
        cv.line(x - 30, y - 14, x - 18, y - 6, WING, 1)


def queen(cv):
    # Step 4: the queen, longer than the workers, on the comb among workers,
    # eggs in the empty cells.
    comb(cv, 10, 10, WIDTH - 10, HEIGHT - 10, 16, lambda col, row: WAX)
    for x in range(10, WIDTH, 24):
        for y in range(20, HEIGHT, 28):
            if (x + y) % 3 == 0:
                cv.rect(x, y, x + 2, y + 5, EGG)
    for (x, y) in [(50, 40), (200, 50), (60, 170), (190, 170), (120, 40)]:
        bee(cv, x, y, 8)
    bee(cv, 118, 110, 12, long=True)


def waggle_dance(cv):
    # Step 5: a bee dancing on the comb, and the way from the hive to the
    # flowers the dance points to.
    comb(cv, 10, 10, 150, HEIGHT - 10, 14, lambda col, row: WAX)
    for k in range(40):
        t = k / 39.0
        x = int(76 + 40 * math.cos(t * 2 * math.pi))
        y = int(106 + 60 * math.sin(t * 2 * math.pi) * math.cos(t * 2 * math.pi))
        cv.rect(x - 1, y - 1, x + 2, y + 2, RED)
    bee(cv, 76, 106, 9)
    cv.rect(150, 0, WIDTH, HEIGHT, SKY)
    cv.rect(150, 160, WIDTH, HEIGHT, GREEN)
    cv.rect(160, 140, 186, 170, WOOD)
    cv.rect(160, 136, 190, 142, BROWN)
    for (x, y) in [(222, 44), (236, 56), (212, 60), (240, 36)]:
        cv.disc(x, y, 6, PETAL)
        cv.disc(x, y, 2, ORANGE)
    cv.line(180, 130, 220, 70, RED, 3)
    cv.line(220, 70, 206, 74, RED, 3)
    cv.line(220, 70, 218, 84, RED, 3)


def beekeeper(cv):
    # Step 6: a beekeeper in veil and gloves holding up a frame of bees.
    cv.rect(0, 0, WIDTH, HEIGHT, SKY)
    cv.rect(0, 170, WIDTH, HEIGHT, GREEN)
    cv.rect(70, 110, 150, 212, SUIT)
    ellipse(cv, 110, 52, 40, 8, SUIT)
    cv.rect(92, 24, 128, 48, SUIT)
    cv.disc(110, 72, 22, SKIN)
    for y in range(52, 100, 4):
        cv.rect(84, y, 137, y + 1, VEIL)
    for x in range(86, 136, 4):
        cv.rect(x, 52, x + 1, 100, VEIL)
    cv.rect(150, 60, 236, 150, WOOD)
    cv.rect(156, 66, 230, 144, WAX)
    for (x, y) in [(168, 80), (200, 76), (184, 100), (214, 110), (170, 126), (204, 132)]:
        bee(cv, x, y, 5)
    cv.line(140, 120, 156, 100, SUIT, 8)
    cv.disc(156, 100, 7, GLOVE)
    cv.line(140, 140, 156, 136, SUIT, 8)
    cv.disc(156, 136, 7, GLOVE)


SCENES = [bee_on_flower, honeycomb, hive_entrance, queen, waggle_dance, beekeeper]
BACKGROUNDS = [9, 1, 9, 1, 1, 9]


def main():
    step, out = int(sys.argv[1]), sys.argv[2]
    cv = Canvas(BACKGROUNDS[step - 1])
    SCENES[step - 1](cv)
    cv.frame(0, 0, WIDTH, HEIGHT, BROWN)
    write_bmp(out, WIDTH, HEIGHT, PALETTE, cv.px)


if __name__ == "__main__":
    main()

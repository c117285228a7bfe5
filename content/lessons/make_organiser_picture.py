#!/usr/bin/env python3
"""Draws an assignment's organiser picture: a light page with a framed white
box where each text box of the organiser sits and a soft tab under each
label area (the program draws the label texts on it), joined by lines that
show how the parts of the paper follow each other. 256-colour bitmap.

    make_organiser_picture.py ASSIGNMENT OUT.BMP

The boxes and label areas are those of the organiser's layout table
(text boxes x, y, width, height; labels left, top, right, bottom); the
content check compares every picture with the program's own table.
"""
import os
import struct
import sys

FIELDS = {
    1: [(136, 47, 185, 55), (68, 165, 319, 53), (68, 273, 319, 53), (68, 381, 319, 53), (68, 489, 319, 53),
        (68, 597, 319, 53)],
    2: [(142, 51, 175, 78), (62, 206, 333, 102), (40, 412, 151, 74), (267, 457, 151, 74), (139, 590, 177, 78)],
    3: [(142, 42, 170, 43), (74, 142, 307, 79), (74, 287, 307, 79), (74, 431, 307, 73), (74, 572, 307, 73)],
    4: [(59, 40, 328, 34), (59, 115, 328, 42), (59, 200, 328, 39), (59, 320, 328, 42), (59, 427, 328, 90),
        (59, 573, 328, 35), (59, 645, 328, 35)],
    5: [(130, 56, 192, 69), (30, 199, 165, 58), (260, 260, 165, 58), (30, 330, 165, 58), (260, 387, 165, 58),
        (32, 451, 165, 58), (128, 582, 184, 90)],
    6: [(70, 52, 315, 85), (61, 232, 334, 116), (36, 464, 149, 67), (265, 465, 149, 67), (36, 578, 149, 67),
        (265, 579, 149, 67)],
    7: [(59, 46, 339, 36), (59, 151, 341, 64), (59, 291, 341, 64), (59, 436, 341, 77), (59, 589, 341, 77)],
    8: [(58, 58, 342, 48), (58, 165, 342, 49), (58, 273, 342, 49), (144, 381, 172, 60), (144, 492, 172, 60),
        (144, 602, 172, 60)],
}
LABELS = {
    1: [(110, 17, 218, 34), (22, 134, 172, 152), (22, 242, 172, 260), (22, 350, 172, 368), (22, 458, 172, 476),
        (22, 566, 172, 584)],
    2: [(112, 17, 248, 36), (19, 164, 155, 186), (19, 374, 155, 391), (246, 420, 382, 437), (111, 557, 247, 574)],
    3: [(185, 15, 230, 40), (95, 109, 189, 129), (95, 255, 189, 289), (95, 402, 230, 435), (35, 543, 189, 565)],
    4: [(21, 14, 223, 32), (21, 88, 223, 106), (21, 172, 223, 190), (21, 289, 243, 307), (21, 379, 223, 397),
        (21, 547, 223, 565), (21, 621, 223, 639)],
    5: [(141, 17, 345, 37), (48, 162, 252, 181), (268, 226, 479, 242), (48, 293, 252, 309), (252, 352, 479, 368),
        (48, 416, 252, 432), (141, 544, 344, 560)],
    6: [(21, 18, 189, 43), (20, 186, 188, 218), (135, 423, 403, 445)],
    7: [(20, 18, 250, 37), (20, 117, 250, 135), (20, 255, 350, 280), (20, 397, 250, 413), (20, 548, 250, 564)],
    8: [(20, 24, 136, 42), (20, 131, 155, 149), (20, 240, 136, 258), (110, 353, 226, 371), (110, 464, 226, 482),
        (110, 575, 226, 593)],
}
# How the boxes are joined: pairs of box indexes (a line from the first to
# the second, an arrow head at the second when the paper's parts lead on).
LINKS = {
    1: [(0, i) for i in range(1, 6)],
    2: [(0, 1), (1, 2), (1, 3), (2, 4), (3, 4)],
    3: [(0, 1), (1, 2), (2, 3), (3, 4)],
    4: [(i, i + 1) for i in range(6)],
    5: [(0, 1), (1, 2), (2, 3), (3, 4), (4, 5), (5, 6)],
    6: [(0, 1), (1, 2), (1, 3), (2, 4), (3, 5)],
    7: [(0, 1), (1, 2), (2, 3), (3, 4)],
    8: [(0, 1), (1, 2), (2, 3), (3, 4), (4, 5)],
}
ARROWS = {3, 4, 5, 7, 8}
# The organiser's form shows this many columns of the picture beside its
# scroll bar (its frame is 463 pixels wide). A label's rectangle may reach
# further (the cause and effect paper's "Evidence" labels end at 479), but
# its tab is drawn only as far as the form shows, with a margin, so no tab
# runs under the pane's edge; the text the program draws in it is short.
VISIBLE_WIDTH = 437
TAB_MARGIN = 8
# Page, page edge, label tab, tab edge, box edge, link, box, shadow.
THEMES = {
    1: [(250, 244, 226), (196, 164, 112), (238, 222, 180), (196, 164, 112), (120, 84, 40), (176, 140, 90)],
    2: [(234, 246, 236), (110, 160, 120), (206, 232, 208), (110, 160, 120), (50, 100, 60), (120, 170, 130)],
    3: [(246, 238, 250), (150, 120, 180), (226, 212, 240), (150, 120, 180), (80, 56, 110), (160, 130, 190)],
    4: [(236, 242, 252), (100, 130, 190), (210, 222, 246), (100, 130, 190), (40, 60, 120), (120, 150, 210)],
    5: [(252, 240, 232), (200, 120, 90), (246, 214, 196), (200, 120, 90), (130, 60, 40), (210, 140, 110)],
    6: [(240, 248, 250), (90, 150, 170), (206, 230, 238), (90, 150, 170), (30, 90, 110), (110, 170, 190)],
    7: [(252, 250, 230), (180, 160, 60), (240, 232, 180), (180, 160, 60), (110, 96, 20), (190, 170, 80)],
    8: [(244, 244, 244), (130, 130, 150), (222, 222, 232), (130, 130, 150), (60, 60, 80), (150, 150, 170)],
}
PAGE, EDGE, TAB, TAB_EDGE, INK, LINK, WHITE, SHADOW = range(8)


def picture(assignment):
    fields, labels = FIELDS[assignment], LABELS[assignment]
    width = max([463] + [x + w + 16 for (x, y, w, h) in fields] + [r + 12 for (l, t, r, b) in labels])
    height = max([y + h + 28 for (x, y, w, h) in fields] + [b + 28 for (l, t, r, b) in labels])
    theme = THEMES[assignment]
    palette = theme + [(255, 255, 255), tuple(max(c - 40, 0) for c in theme[0])]
    pixels = [bytearray([PAGE]) * width for _ in range(height)]

    def fill(x0, y0, x1, y1, c):
        x0, x1 = max(x0, 0), min(x1, width)
        for y in range(max(y0, 0), min(y1, height)):
            pixels[y][x0:x1] = bytes([c]) * max(x1 - x0, 0)

    def rounded(x0, y0, x1, y1, r, c):
        for y in range(y0, y1):
            inset = 0
            if y - y0 < r:
                inset = r - int((r * r - (r - (y - y0)) ** 2) ** 0.5)
            elif y1 - 1 - y < r:
                inset = r - int((r * r - (r - (y1 - 1 - y)) ** 2) ** 0.5)
            fill(x0 + inset, y, x1 - inset, y + 1, c)

    def line(xa, ya, xb, yb, c, thick=2):
        steps = max(abs(xb - xa), abs(yb - ya), 1)
        for i in range(steps + 1):
            x = xa + (xb - xa) * i // steps
            y = ya + (yb - ya) * i // steps
            fill(x - thick // 2, y - thick // 2, x + (thick + 1) // 2, y + (thick + 1) // 2, c)

    def arrow_head(x, y, c, direction):
        # A small triangle whose point is at (x, y).
        for k in range(8):
            if direction == "down":
                fill(x - k, y - 8 + k, x + k + 1, y - 7 + k, c)
            elif direction == "right":
                fill(x - 8 + k, y - k, x - 7 + k, y + k + 1, c)
            else:
                fill(x + 7 - k, y - k, x + 8 - k, y + k + 1, c)

    def under_label(x, y):
        return any(l - 8 <= x <= r + 8 and t - 6 <= y <= b + 14 for (l, t, r, b) in labels)

    # The page with a frame and a quiet band of dots down each side.
    fill(0, 0, width, height, PAGE)
    for k in range(4):
        fill(k, k, width - k, k + 1, EDGE)
        fill(k, height - k - 1, width - k, height - k, EDGE)
        fill(k, k, k + 1, height - k, EDGE)
        fill(width - k - 1, k, width - k, height - k, EDGE)
    for y in range(16, height - 16, 24):
        fill(8, y, 11, y + 3, TAB)
        fill(width - 11, y, width - 8, y + 3, TAB)

    for (a, b) in LINKS[assignment]:
        (xa, ya, wa, ha), (xb, yb, wb, hb) = fields[a], fields[b]
        if xa < xb + wb and xb < xa + wa:
            # One box above the other: down from the middle of the first.
            x0, y0 = xa + wa // 2, ya + ha + 4
            x1, y1 = xb + wb // 2, yb - 4
            mid = (y0 + y1) // 2
            line(x0, y0, x0, mid, LINK, 3)
            line(x0, mid, x1, mid, LINK, 3)
            line(x1, mid, x1, y1, LINK, 3)
            if assignment in ARROWS and not under_label(x1, y1):
                arrow_head(x1, y1, LINK, "down")
        else:
            # Side by side: out of the first box's side, across to the
            # second one's side at its middle.
            right = xb > xa
            x0 = xa + wa + 4 if right else xa - 4
            x1 = xb - 4 if right else xb + wb + 4
            y0, y1 = ya + ha // 2, yb + hb // 2
            mid = (x0 + x1) // 2
            line(x0, y0, mid, y0, LINK, 3)
            line(mid, y0, mid, y1, LINK, 3)
            line(mid, y1, x1, y1, LINK, 3)
            if assignment in ARROWS:
                arrow_head(x1, y1, LINK, "right" if right else "left")
    for (l, t, r, b) in labels:
        if r > l:
            right = min(r + 6, VISIBLE_WIDTH - TAB_MARGIN)
            rounded(l - 6, t - 4, right, b + 4, 6, TAB_EDGE)
            rounded(l - 5, t - 3, right - 1, b + 3, 5, TAB)
    for (x, y, w, h) in fields:
        fill(x - 1, y + 2, x + w + 7, y + h + 7, SHADOW)
        fill(x - 4, y - 4, x + w + 4, y + h + 4, INK)
        fill(x - 2, y - 2, x + w + 2, y + h + 2, WHITE)
    return width, height, palette, pixels


def write_bmp(out, width, height, palette, pixels):
    row_bytes = (width + 3) & ~3
    bits = bytearray()
    for y in range(height - 1, -1, -1):
        bits += bytes(pixels[y]) + b"\0" * (row_bytes - width)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    table += b"\0" * 4 * (256 - len(palette))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(bits), 2835, 2835, 256, 0)
    offset = 14 + len(header) + len(table)
    data = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset) + header + table + bits
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, out)


def main():
    assignment, out = int(sys.argv[1]), sys.argv[2]
    write_bmp(out, *picture(assignment))


if __name__ == "__main__":
    main()

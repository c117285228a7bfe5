#!/usr/bin/env python3
"""Draws the pictures of the opening screen, the desk and the assignment
picker, and the picture buttons they share, over the placeholders of
tools/rc/make_bitmaps.py:

    make_screens.py OUTDIR      (writes OUTDIR/bNNN.bmp)

Each screen is drawn whole (640 by 420 pixels) and cut into its left part
(165 wide, drawn at x 0) and right part (475 wide, drawn at x 165). Every
object the screen makes a hot spot is drawn inside its rectangles, so a
person finds it unaided. All pictures and button faces share one
256-colour table, since a screen draws its faces with the palette of its
background. Labels are set in the Liberation fonts. Needs Pillow
(Debian: python3-pil).
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

W, H = 640, 420
LEFT = 165
FONTS = "/usr/share/fonts/truetype/liberation/"


def font(size, bold=False, serif=False, narrow=False):
    if serif:
        name = "LiberationSerif-Bold.ttf" if bold else "LiberationSerif-Regular.ttf"
    elif narrow:
        name = "LiberationSansNarrow-Bold.ttf" if bold else "LiberationSansNarrow-Regular.ttf"
    else:
        name = "LiberationSans-Bold.ttf" if bold else "LiberationSans-Regular.ttf"
    return ImageFont.truetype(FONTS + name, size)


def mix(a, b, t):
    return tuple(int(x + (y - x) * t) for x, y in zip(a, b))


def vgradient(d, box, top, bottom):
    x0, y0, x1, y1 = box
    for y in range(y0, y1):
        t = (y - y0) / max(1, y1 - y0 - 1)
        d.line([(x0, y), (x1 - 1, y)], fill=mix(top, bottom, t))


def centered(d, box, text, fnt, fill, spacing=2):
    x0, y0, x1, y1 = box
    l, t, r, b = d.multiline_textbbox((0, 0), text, font=fnt, align="center", spacing=spacing)
    x = x0 + (x1 - x0 - (r - l)) // 2 - l
    y = y0 + (y1 - y0 - (b - t)) // 2 - t
    d.multiline_text((x, y), text, font=fnt, fill=fill, align="center", spacing=spacing)


def bevel(d, box, light, dark, width=2):
    x0, y0, x1, y1 = box
    for i in range(width):
        d.line([(x0 + i, y1 - 1 - i), (x0 + i, y0 + i), (x1 - 1 - i, y0 + i)], fill=light)
        d.line([(x0 + i, y1 - 1 - i), (x1 - 1 - i, y1 - 1 - i), (x1 - 1 - i, y0 + i)], fill=dark)


def book(d, box, cover, title, fnt, text=(250, 240, 210)):
    x0, y0, x1, y1 = box
    d.rectangle([x0 + 3, y0 + 3, x1 + 2, y1 + 2], fill=(60, 40, 25))  # shadow
    d.rectangle([x0, y0, x1 - 1, y1 - 1], fill=cover, outline=mix(cover, (0, 0, 0), 0.5))
    d.rectangle([x0, y0, x0 + 7, y1 - 1], fill=mix(cover, (0, 0, 0), 0.3))  # spine
    d.line([(x1 - 4, y0 + 2), (x1 - 4, y1 - 3)], fill=(235, 230, 215))  # page edges
    centered(d, (x0 + 8, y0, x1, y1), title, fnt, text)


# ---- The left panel shared by the three screens --------------------------------------

def left_panel(d, subtitle):
    vgradient(d, (0, 0, LEFT, H), (28, 52, 92), (64, 104, 150))
    d.line([(LEFT - 1, 0), (LEFT - 1, H)], fill=(14, 26, 50))
    d.line([(LEFT - 2, 0), (LEFT - 2, H)], fill=(100, 140, 190))
    # The program's mark: a small bird over an open book.
    cx, cy = 82, 62
    d.polygon([(cx - 38, cy + 22), (cx, cy + 32), (cx + 38, cy + 22), (cx + 38, cy + 40), (cx, cy + 50),
               (cx - 38, cy + 40)], fill=(245, 240, 225), outline=(30, 40, 60))
    d.line([(cx, cy + 32), (cx, cy + 50)], fill=(30, 40, 60))
    d.polygon([(cx - 26, cy + 2), (cx - 4, cy + 12), (cx + 2, cy - 2), (cx + 30, cy - 14), (cx + 10, cy + 12),
               (cx + 2, cy + 22), (cx - 8, cy + 14)], fill=(220, 170, 60), outline=(120, 80, 20))
    d.ellipse([cx + 22, cy - 20, cx + 34, cy - 8], fill=(220, 170, 60), outline=(120, 80, 20))
    centered(d, (0, 118, LEFT, 150), "Kestrane", font(26, bold=True, serif=True), (255, 246, 220))
    centered(d, (6, 156, LEFT - 6, 240), subtitle, font(13), (225, 235, 250), spacing=4)


# ---- Opening screen: a room ------------------------------------------------------------

def room():
    im = Image.new("RGB", (W, H))
    d = ImageDraw.Draw(im)
    # Wall and floor.
    vgradient(d, (LEFT, 0, W, 300), (236, 222, 190), (222, 204, 168))
    vgradient(d, (LEFT, 300, W, H), (150, 104, 62), (112, 74, 42))
    for x in range(LEFT, W, 40):
        d.line([(x, 300), (x - 30, H)], fill=(128, 88, 50))
    d.line([(LEFT, 300), (W, 300)], fill=(90, 60, 35), width=3)
    # A window with sky at the upper left.
    d.rectangle([185, 30, 275, 130], fill=(150, 196, 235), outline=(120, 90, 60), width=4)
    d.line([(230, 30), (230, 130)], fill=(120, 90, 60), width=3)
    d.line([(185, 80), (275, 80)], fill=(120, 90, 60), width=3)
    d.ellipse([195, 40, 220, 55], fill=(250, 250, 250))
    # The owl on a perch (295..330, 70..140).
    d.rectangle([288, 136, 337, 141], fill=(110, 72, 40))
    d.ellipse([297, 86, 328, 138], fill=(150, 110, 70), outline=(80, 55, 30))
    d.ellipse([299, 70, 326, 98], fill=(165, 125, 80), outline=(80, 55, 30))
    d.polygon([(300, 74), (303, 64), (308, 74)], fill=(120, 85, 50))
    d.polygon([(317, 74), (322, 64), (325, 74)], fill=(120, 85, 50))
    for ex in (302, 313):
        d.ellipse([ex, 77, ex + 10, 87], fill=(255, 230, 120), outline=(60, 40, 20))
        d.ellipse([ex + 3, 80, ex + 7, 84], fill=(20, 20, 20))
    d.polygon([(310, 88), (315, 88), (312.5, 94)], fill=(230, 170, 40))
    d.ellipse([304, 100, 322, 130], fill=(205, 180, 140))
    # The "Welcome to Kestrane" sign on a stand (265..375, 160..250).
    d.rectangle([316, 226, 324, 252], fill=(100, 70, 40))
    d.rectangle([296, 248, 344, 254], fill=(90, 60, 35))
    d.rounded_rectangle([268, 160, 372, 230], radius=8, fill=(40, 96, 70), outline=(200, 170, 90), width=4)
    centered(d, (272, 164, 368, 226), "Welcome to\nKestrane", font(15, bold=True, serif=True), (255, 245, 210))
    # The telephone on a stool (220..270, 255..300).
    d.rectangle([228, 282, 262, 286], fill=(110, 72, 40))
    d.line([(233, 286), (228, 300)], fill=(110, 72, 40), width=3)
    d.line([(257, 286), (262, 300)], fill=(110, 72, 40), width=3)
    d.rounded_rectangle([226, 264, 264, 282], radius=4, fill=(180, 40, 40), outline=(90, 20, 20))
    d.rounded_rectangle([222, 256, 268, 264], radius=4, fill=(200, 50, 50), outline=(90, 20, 20))
    d.ellipse([238, 267, 252, 280], fill=(240, 230, 220), outline=(90, 20, 20))
    # The media shelf (420..515, 40..190; 420..505 to 250; 420..495 to 300).
    d.rectangle([420, 40, 514, 189], fill=(120, 80, 45), outline=(70, 45, 25), width=2)
    d.rectangle([420, 190, 504, 249], fill=(120, 80, 45), outline=(70, 45, 25), width=2)
    d.rectangle([420, 250, 494, 299], fill=(120, 80, 45), outline=(70, 45, 25), width=2)
    d.rectangle([428, 48, 506, 104], fill=(30, 34, 40), outline=(10, 10, 10))  # a screen
    d.rectangle([432, 52, 502, 100], fill=(70, 120, 170))
    d.polygon([(455, 64), (455, 90), (478, 77)], fill=(250, 250, 250))
    colors = [(190, 50, 50), (50, 110, 170), (230, 180, 50), (60, 140, 80), (150, 80, 160), (220, 120, 40)]
    for row, (y0, x1) in enumerate(((112, 506), (150, 506), (200, 496), (258, 486))):
        x = 428
        i = row
        while x + 9 < x1:
            d.rectangle([x, y0, x + 8, y0 + 30], fill=colors[i % len(colors)], outline=(40, 30, 20))
            x += 11
            i += 1
    d.rectangle([424, 186, 510, 188], fill=(80, 55, 30))
    d.rectangle([424, 246, 500, 248], fill=(80, 55, 30))
    centered(d, (420, 288, 494, 299), "MEDIA", font(9, bold=True), (250, 235, 200))
    # The message box: pigeonholes (520..640, 55..119).
    d.rectangle([522, 56, 638, 117], fill=(140, 95, 55), outline=(70, 45, 25), width=2)
    for i in range(3):
        for j in range(2):
            x, y = 528 + i * 36, 62 + j * 26
            d.rectangle([x, y, x + 30, y + 20], fill=(80, 52, 30))
            d.rectangle([x + 4, y + 6, x + 26, y + 20], fill=(248, 248, 240), outline=(150, 150, 150))
    d.line([(534, 68), (546, 78), (558, 68)], fill=(150, 150, 150))
    # The notice board (520..640, 121..180).
    d.rectangle([522, 122, 638, 179], fill=(190, 150, 100), outline=(100, 70, 40), width=3)
    for x, y, c in ((530, 128, (255, 255, 190)), (566, 132, (255, 220, 220)), (600, 127, (210, 235, 255)),
                    (546, 152, (220, 255, 220))):
        d.rectangle([x, y, x + 28, y + 20], fill=c, outline=(150, 140, 120))
        d.ellipse([x + 12, y - 2, x + 16, y + 2], fill=(200, 30, 30))
        for k in range(3):
            d.line([(x + 4, y + 7 + 4 * k), (x + 24, y + 7 + 4 * k)], fill=(120, 120, 140))
    # The turn-in tray (500..640, 200..260): an in-tray on a side table.
    d.rectangle([508, 238, 636, 258], fill=(110, 72, 40), outline=(70, 45, 25))
    d.polygon([(512, 214), (632, 214), (626, 238), (518, 238)], fill=(70, 110, 160), outline=(30, 50, 80))
    d.rectangle([528, 206, 616, 220], fill=(250, 250, 245), outline=(150, 150, 150))
    centered(d, (518, 222, 626, 236), "TURN IN", font(10, bold=True), (255, 255, 255))
    # The reading tray (485..640, 270..320).
    d.polygon([(497, 290), (636, 290), (628, 316), (503, 316)], fill=(60, 130, 90), outline=(25, 60, 40))
    d.rectangle([518, 276, 612, 292], fill=(250, 250, 245), outline=(150, 150, 150))
    for k in range(3):
        d.line([(524, 280 + 4 * k), (604, 280 + 4 * k)], fill=(130, 130, 150))
    centered(d, (503, 294, 628, 314), "READ", font(10, bold=True), (255, 255, 255))
    # The desk (420..640, 335..420).
    d.polygon([(436, 332), (640, 332), (640, 420), (420, 420)], fill=(150, 98, 52), outline=(80, 50, 25))
    d.rectangle([420, 350, 640, 358], fill=(120, 78, 40))
    d.rectangle([470, 337, 530, 347], fill=(250, 250, 245), outline=(150, 150, 150))
    d.rectangle([560, 338, 600, 348], fill=(60, 60, 70))
    centered(d, (430, 360, 640, 384), "My Desk", font(15, bold=True, serif=True), (255, 240, 210))
    left_panel(d, "Point to the things\nin the room to see\nwhat they do.\nClick one to use it.")
    return im


# ---- Desk screen: a desk top seen from above ------------------------------------------------

def desk():
    im = Image.new("RGB", (W, H))
    d = ImageDraw.Draw(im)
    left_panel(d, "Your desk. Point to\nthe things on it, and\nclick one to use it.")
    vgradient(d, (LEFT, 0, W, H), (176, 120, 70), (146, 96, 54))
    for y in range(6, H, 14):  # wood grain
        d.line([(LEFT, y), (W, y + 3)], fill=(160, 106, 60))
    # The program's sign (525..625, 30..55 with its top at 550..600, 10..30).
    d.rectangle([552, 12, 598, 30], fill=(200, 170, 90), outline=(110, 85, 40))
    d.ellipse([569, 15, 581, 27], fill=(220, 170, 60), outline=(120, 80, 20))
    d.rectangle([527, 30, 623, 54], fill=(40, 96, 70), outline=(200, 170, 90), width=2)
    centered(d, (527, 30, 623, 54), "Kestrane", font(15, bold=True, serif=True), (255, 245, 210))
    # Thesaurus (365..510, 0..50), dictionary (365..518, 55..95), handbook (380..515, 90..128).
    book(d, (366, 2, 508, 46), (40, 90, 150), "THESAURUS", font(14, bold=True))
    book(d, (366, 55, 516, 86), (150, 40, 40), "DICTIONARY", font(14, bold=True))
    book(d, (382, 92, 512, 126), (40, 120, 70), "HANDBOOK", font(14, bold=True))
    # The lamp (500..625, 75..200).
    d.ellipse([548, 150, 608, 196], fill=(60, 60, 70), outline=(20, 20, 25))
    d.line([(578, 172), (600, 118)], fill=(80, 80, 90), width=6)
    d.ellipse([522, 82, 618, 140], fill=(240, 200, 70), outline=(150, 110, 20), width=3)
    d.ellipse([552, 100, 588, 124], fill=(255, 250, 210))
    # The computer (165..395, 145..280 in three strips).
    d.polygon([(170, 212), (236, 178), (316, 150), (390, 150), (392, 206), (316, 242), (240, 276), (172, 276)],
              fill=(70, 70, 80))
    d.rectangle([250, 150, 388, 240], fill=(210, 210, 200), outline=(90, 90, 90), width=2)
    d.rectangle([260, 158, 378, 226], fill=(40, 70, 120))
    for k in range(5):
        d.line([(268, 168 + 11 * k), (360 - 10 * (k % 2), 168 + 11 * k)], fill=(220, 230, 250), width=2)
    d.rectangle([176, 232, 250, 274], fill=(215, 215, 205), outline=(90, 90, 90))
    for r in range(4):
        for c in range(7):
            d.rectangle([180 + c * 10, 236 + r * 9, 187 + c * 10, 242 + r * 9], fill=(245, 245, 240),
                        outline=(150, 150, 150))
    centered(d, (250, 226, 388, 240), "WORD PROCESSOR", font(9, bold=True), (60, 60, 60))
    # The card box of the Bibliography Maker (400..500, 140..250).
    d.rectangle([406, 170, 496, 244], fill=(170, 60, 50), outline=(90, 30, 25), width=2)
    for k in range(5):
        d.rectangle([412 + k * 3, 146 + k * 5, 490 - k * 3, 178 + k * 5], fill=(250, 248, 235),
                    outline=(160, 150, 130))
    d.line([(418, 156), (480, 156)], fill=(90, 120, 200))
    centered(d, (406, 196, 496, 240), "BIBLIO-\nGRAPHY", font(12, bold=True), (255, 240, 220))
    # The journal (165..205 to 475, 205..260 to 420, 165..225 from 310).
    d.polygon([(168, 314), (222, 314), (222, 356), (256, 356), (256, 418), (168, 418)], fill=(110, 60, 130),
              outline=(50, 25, 60))
    d.rectangle([172, 318, 180, 414], fill=(80, 40, 95))
    centered(d, (180, 358, 256, 400), "MY\nJOURNAL", font(13, bold=True), (250, 235, 255))
    # The writing-assignments folder (260..460, 290..420 with its tab at 350..460, 265..290).
    d.rectangle([352, 266, 458, 292], fill=(232, 190, 90), outline=(140, 100, 30))
    d.rectangle([262, 290, 458, 418], fill=(240, 200, 100), outline=(140, 100, 30), width=2)
    d.rectangle([272, 300, 448, 310], fill=(250, 250, 245))
    centered(d, (262, 316, 458, 396), "WRITING\nASSIGNMENTS", font(17, bold=True), (110, 70, 20))
    # The popcorn (540..640, 310..420).
    d.polygon([(556, 346), (628, 346), (616, 418), (568, 418)], fill=(250, 250, 245))
    for k in range(4):
        x = 562 + k * 18
        d.polygon([(x, 346), (x + 9, 346), (x + 7 - k, 418), (x + 3 - k, 418)], fill=(210, 40, 40))
    for x, y in ((560, 334), (574, 326), (590, 330), (606, 326), (620, 336), (568, 340), (584, 338), (600, 340),
                 (614, 342), (580, 318), (598, 318)):
        d.ellipse([x - 7, y - 7, x + 7, y + 7], fill=(255, 246, 200), outline=(220, 190, 120))
    return im


# ---- Assignment picker ---------------------------------------------------------------------

ASSIGNMENTS = {
    # id of the up face: (down face, name)
    272: (271, "Firsthand Biography"), 270: (269, "Observation"),
    264: (277, "Autobiographical Incident"), 266: (265, "Story"),
    276: (275, "Cause and Effect"), 279: (278, "Report"),
    274: (273, "Evaluation"), 268: (267, "Problem and Solution"),
}
PANELS = {  # id: (position, title, colour)
    292: ((187, 29), "Writing About Others", (60, 110, 170)),
    290: ((187, 170), "Writing About Yourself", (170, 90, 50)),
    291: ((415, 29), "Explaining", (60, 140, 90)),
    289: ((415, 170), "Taking a Stand", (140, 70, 130)),
}
PANEL_SIZE = (212, 102)
BUTTON_SIZE = (212, 32)


def picker():
    im = Image.new("RGB", (W, H))
    d = ImageDraw.Draw(im)
    left_panel(d, "Choose the writing\nassignment you want\nto work on.")
    vgradient(d, (LEFT, 0, W, H), (238, 232, 214), (214, 204, 180))
    centered(d, (LEFT, 290, W, 330), "Writing Assignments", font(26, bold=True, serif=True), (70, 60, 50))
    centered(d, (LEFT, 332, W, 356), "Click an assignment to begin.", font(14), (90, 80, 70))
    return im


def panel(title, colour):
    im = Image.new("RGB", PANEL_SIZE)
    d = ImageDraw.Draw(im)
    w, h = PANEL_SIZE
    d.rectangle([0, 0, w - 1, h - 1], fill=mix(colour, (255, 255, 255), 0.78), outline=mix(colour, (0, 0, 0), 0.4))
    d.rectangle([0, 0, w - 1, 26], fill=colour)
    centered(d, (0, 0, w, 27), title, font(14, bold=True), (255, 255, 255))
    return im


def assignment_face(name, colour, down):
    w, h = BUTTON_SIZE
    im = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(im)
    base = mix(colour, (255, 255, 255), 0.45)
    if down:
        d.rectangle([0, 0, w - 1, h - 1], fill=mix(base, (0, 0, 0), 0.25))
        bevel(d, (0, 0, w, h), mix(colour, (0, 0, 0), 0.6), (255, 255, 255))
        centered(d, (2, 2, w, h), name, font(14, bold=True), (255, 255, 255))
    else:
        d.rectangle([0, 0, w - 1, h - 1], fill=mix(base, (255, 255, 255), 0.3))
        bevel(d, (0, 0, w, h), (255, 255, 255), mix(colour, (0, 0, 0), 0.55))
        centered(d, (0, 0, w - 2, h - 2), name, font(14, bold=True), mix(colour, (0, 0, 0), 0.55))
    return im


# ---- Picture buttons ------------------------------------------------------------------------

def nav_face(size, symbol, word, down):
    w, h = size
    im = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(im)
    face = (236, 226, 196)
    if down:
        d.rectangle([0, 0, w - 1, h - 1], fill=(180, 168, 136))
        bevel(d, (0, 0, w, h), (70, 60, 40), (255, 255, 240))
    else:
        vgradient(d, (0, 0, w, h), (252, 246, 226), face)
        bevel(d, (0, 0, w, h), (255, 255, 250), (90, 76, 50))
    o = 2 if down else 0
    ink = (30, 60, 110)
    if symbol == "goass":
        # A folder with a pencil, then the words.
        d.rectangle([8 + o, 14 + o, 30 + o, 20 + o], fill=(220, 170, 60), outline=(120, 85, 20))
        d.rectangle([8 + o, 18 + o, 42 + o, 40 + o], fill=(240, 196, 90), outline=(120, 85, 20))
        d.line([(20 + o, 36 + o), (38 + o, 22 + o)], fill=(60, 60, 60), width=3)
        centered(d, (44 + o, o, w + o, h + o), word, font(14, bold=True), ink)
        return im
    cx, cy = w // 2 + o, 20 + o
    d.ellipse([cx - 15, cy - 15, cx + 15, cy + 15], fill=ink)
    if symbol == "help":
        centered(d, (cx - 15, cy - 16, cx + 15, cy + 14), "?", font(24, bold=True), (255, 255, 255))
    elif symbol == "next":
        d.polygon([(cx - 8, cy - 10), (cx + 10, cy), (cx - 8, cy + 10)], fill=(255, 255, 255))
    elif symbol == "prev":
        d.polygon([(cx + 8, cy - 10), (cx - 10, cy), (cx + 8, cy + 10)], fill=(255, 255, 255))
    centered(d, (o, 38 + o, w + o, h - 2 + o), word, font(12, bold=True, narrow=True), ink)
    return im


NAV = {  # up id: (down id, size, symbol, word)
    190: (191, (45, 58), "help", "Help"),
    187: (189, (45, 58), "next", "Next"),
    194: (193, (45, 58), "prev", "Previous"),
    196: (195, (147, 52), "goass", "Go to\nAssignments"),
}


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_screens.py OUTDIR\n")
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    pictures = {}
    for (left_id, right_id), screen in (((177, 173), room()), ((172, 174), desk()), ((179, 181), picker())):
        pictures[left_id] = screen.crop((0, 0, LEFT, H))
        pictures[right_id] = screen.crop((LEFT, 0, W, H))
    for pid, (_, title, colour) in PANELS.items():
        pictures[pid] = panel(title, colour)
    panel_of = {272: 292, 270: 292, 264: 290, 266: 290, 276: 291, 279: 291, 274: 289, 268: 289}
    for up, (down, name) in ASSIGNMENTS.items():
        colour = PANELS[panel_of[up]][2]
        pictures[up] = assignment_face(name, colour, False)
        pictures[down] = assignment_face(name, colour, True)
    for up, (down, size, symbol, word) in NAV.items():
        pictures[up] = nav_face(size, symbol, word, False)
        pictures[down] = nav_face(size, symbol, word, True)

    # One colour table for everything: made from all pictures side by side.
    ids = sorted(pictures)
    total_w = sum(pictures[i].width for i in ids)
    sheet = Image.new("RGB", (total_w, H))
    x = 0
    for i in ids:
        sheet.paste(pictures[i], (x, 0))
        x += pictures[i].width
    table = sheet.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    for i in ids:
        picture = pictures[i].quantize(palette=table, dither=Image.Dither.NONE)
        picture.save(os.path.join(out, "b%d.bmp" % i))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Draws the pictures of the example and tips screens over the placeholders
of tools/rc/make_bitmaps.py:

    make_lesson_bitmaps.py OUTDIR      (writes OUTDIR/bNNN.bmp)

  263   the label over the model paper, "Example" (59 x 18)
  262   the label over the statements, "Features" (66 x 18)
  411   the Word Processing Tips picture: a monitor with a page being
        revised, a pencil and a keyboard (drawn 152 x 104, shown at x 312
        of a view 455 wide, so scaled down to 140 x 96)
  412   the Word Processing Tips title (172 x 21)
  280, 282, 6010-6013, 6015, 6016, 281
        the statement buttons' faces: up and down of the normal (33), tall
        (48), short (17) and taller (63, for a statement the tall face cannot
        hold) heights, and the checked face (33); a pale card
        with a round marker left of the caption, which is drawn over the
        card from x 18
  253-256, 6003, 250
        Publishing: the picture of a class folder receiving papers
        (215 x 162), the title (83 x 18), the banner over the buttons
        (149 x 18), the label over the ideas (81 x 18) and the two faces of
        the turn-in buttons (161 x 16; the caption is drawn over them)

  286, 287
        the guidelines screens' pictures: a draft being revised with a
        pencil (104 x 84) and a page under a magnifying glass for
        proofreading (137 x 80), scaled down to show whole at x 362 of a
        view 455 wide (90 x 73 and 90 x 53)
  231, 232, 325, 324
        the explanation button of the question and revising screens
        (140 x 22) and the handbook button of proofreading (121 x 22), up
        and down
  105, 236, 238, 239, 103, 299, 5999, 101, 104, 315
        the lesson screens' backgrounds: soft ruled paper in the stage
        group's colour; those drawn at 12, 12 are 431 x 354, the lesson
        view (455 x 378) less 12 on every side
  107, 108, 242, 113, 6009, 111, 112, 314, 421
        the banners over the lesson panes and their titles: "What Next?" over
        the guide screens' lower page, which says what to do next (the
        banner's lower rows lie under that page, so the title stands in its
        top 18); over Try It Out's question, its heading ("Try It Out", and
        the cause-and-effect steps' "Finding Causes" and "Finding Evidence",
        the problem-and-solution question's "Choosing a Solution"); over its
        answer buttons "Choose an Answer" and over where the feedback opens
        "Feedback"; over the problem-and-solution notes "Your Notes" and "A
        Classmate's Notes"
  259, 258, 260, 257, 240
        the guide screens' pictures: the band above the upper page (its
        pane covers the rest), the page's left edge to the view's right
        edge, 28 high: Prewriting (a light bulb) and Proofreading (a
        magnifying glass) at x 163, 282 wide; Drafting (a pencil and a
        speaker: the screen talks), the Revising video guide (a line moved)
        and the Try It Out wrap-up (a star) at x 239, 206 wide
  306, 307, 310, 323, 322, 241, 311, 313, 312
        the Try It Out question screens' pictures, one for each kind of
        writing: a grandmother's portrait and an interview (biography,
        220 x 160), a garden under a magnifying glass (observation,
        280 x 200), two snapshots of a day (incident, 220 x 160), an open
        storybook with a castle or a cottage (story, 220 x 190 for its two
        steps), falling dominoes (cause and effect, 140 x 140), a rating
        card and a ribbon (evaluation, 190 x 180), a puzzle with its piece
        missing and finished (problem and solution, 200 x 150 and 220 x 140)
  6004/6005, 309/6006, 244/6000, 6007/6008
        the Try It Out answer buttons, up and down (104 x 30, 280 x 26,
        220 x 36, 220 x 50: each stays left of where its question's
        feedback window opens, the biography's second column at x 132 of
        the window at 239, the report's tall faces at x 9 of the one at
        235): the
        caption is drawn over the face from its top left in the
        window-text colour, and in the window colour while pressed, so the
        up face is a pale raised card and the down face a
        dark sunken one

Each is saved 8-bit with its own colour table, as the placeholders are.
Needs Pillow (Debian: python3-pil).
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONTS = "/usr/share/fonts/truetype/liberation/"


def font(size):
    return ImageFont.truetype(FONTS + "LiberationSans-Bold.ttf", size)


def mix(a, b, t):
    return tuple(int(x + (y - x) * t) for x, y in zip(a, b))


def label(w, h, text, top, bottom, ink, size):
    """A rounded tab with a vertical gradient and centred bold text."""
    img = Image.new("RGB", (w, h), (255, 255, 255))
    tab = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(tab)
    for y in range(h):
        d.line([(0, y), (w, y)], fill=mix(top, bottom, y / max(1, h - 1)))
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=min(6, h // 3), fill=255)
    img.paste(tab, (0, 0), mask)
    d = ImageDraw.Draw(img)
    f = font(size)
    left, t, r, b = d.textbbox((0, 0), text, font=f)
    d.text(((w - (r - left)) // 2 - left, (h - (b - t)) // 2 - t), text, font=f, fill=ink)
    return img


def tips_picture():
    w, h = 152, 104
    img = Image.new("RGB", (w, h), (255, 255, 255))
    d = ImageDraw.Draw(img)
    # A soft backdrop.
    d.ellipse([8, 4, 148, 100], fill=(232, 242, 252))
    # The monitor with its stand.
    d.rounded_rectangle([22, 8, 122, 74], radius=5, fill=(70, 78, 92))
    d.rectangle([28, 14, 116, 68], fill=(250, 250, 246))
    d.polygon([(62, 74), (82, 74), (88, 84), (56, 84)], fill=(95, 102, 116))
    # A page of text on the screen: lines, one struck out and one inserted
    # in blue, as revising looks.
    y = 20
    for i, length in enumerate((70, 62, 74, 50, 66, 58)):
        colour = (120, 120, 130)
        if i == 2:
            d.line([(34, y), (34 + length, y)], fill=colour, width=2)
            d.line([(34, y), (34 + length, y)], fill=(200, 50, 50), width=1)
        elif i == 3:
            d.line([(34, y), (34 + length, y)], fill=(40, 90, 210), width=2)
        else:
            d.line([(34, y), (34 + length, y)], fill=colour, width=2)
        y += 8
    # The caret.
    d.line([(86, 43), (86, 51)], fill=(20, 20, 20), width=1)
    # A keyboard.
    d.rounded_rectangle([30, 86, 114, 98], radius=3, fill=(200, 204, 212), outline=(120, 124, 134))
    for row in range(2):
        for col in range(10):
            x0 = 34 + col * 8
            y0 = 88 + row * 5
            d.rectangle([x0, y0, x0 + 5, y0 + 3], fill=(245, 245, 248))
    # A pencil leaning on the monitor.
    d.polygon([(128, 20), (136, 24), (112, 72), (104, 68)], fill=(245, 190, 50), outline=(150, 110, 20))
    d.polygon([(104, 68), (112, 72), (104, 80)], fill=(240, 215, 170))
    d.polygon([(106, 76), (104, 80), (108, 78)], fill=(40, 40, 40))
    d.polygon([(128, 20), (136, 24), (139, 18), (131, 14)], fill=(235, 130, 150))
    return img


def statement_face(h, kind):
    """kind: "up", "down" or "checked"."""
    w = 180
    # The caption is drawn on the window colour, so the cards stay white;
    # the checked one has a strong blue edge, the pressed one a grey edge.
    outline, width = {"up": ((150, 165, 195), 1), "down": ((90, 90, 100), 2), "checked": ((30, 80, 180), 2)}[kind]
    img = Image.new("RGB", (w, h), (255, 255, 255))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=4, fill=(255, 255, 255), outline=outline, width=width)
    cy = min(h // 2, 10)
    d.ellipse([4, cy - 5, 14, cy + 5], fill=(255, 255, 255), outline=(70, 90, 140))
    if kind != "up":
        d.ellipse([7, cy - 2, 11, cy + 2], fill=(30, 80, 180))
    return img


def turn_in_face(down):
    w, h = 161, 16
    img = Image.new("RGB", (w, h), (0, 0, 0) if down else (255, 255, 255))
    d = ImageDraw.Draw(img)
    if not down:
        d.line([(0, h - 1), (w - 1, h - 1)], fill=(40, 120, 80))
    return img


def publishing_picture():
    """Papers flying into an open class folder."""
    w, h = 215, 162
    img = Image.new("RGB", (w, h), (255, 255, 255))
    d = ImageDraw.Draw(img)
    d.ellipse([10, 12, 205, 158], fill=(236, 246, 238))
    # The folder: back, papers standing in it, front.
    d.polygon([(40, 70), (90, 70), (98, 60), (150, 60), (150, 140), (40, 140)], fill=(214, 160, 60))
    for i, x in enumerate((58, 76, 94)):
        d.rectangle([x, 52 - i * 4, x + 52, 120], fill=(255, 255, 252), outline=(150, 150, 160))
        for k in range(5):
            d.line([(x + 6, 60 - i * 4 + k * 9), (x + 44, 60 - i * 4 + k * 9)], fill=(160, 170, 190))
    d.polygon([(34, 86), (156, 86), (150, 140), (40, 140)], fill=(240, 190, 80), outline=(170, 120, 40))
    d.text((70, 104), "CLASS", font=font(14), fill=(120, 70, 10))
    # A paper on its way, with motion lines.
    d.polygon([(160, 22), (196, 30), (188, 66), (152, 58)], fill=(255, 255, 252), outline=(150, 150, 160))
    for k in range(3):
        d.line([(162 + k, 32 + k * 9), (186 + k, 38 + k * 9)], fill=(160, 170, 190))
    for k in range(3):
        d.line([(120 + k * 8, 30 + k * 10), (146 + k * 4, 36 + k * 8)], fill=(120, 180, 140), width=2)
    return img


def button(w, h, text, down):
    """A raised (or pressed) rounded button with its caption."""
    img = Image.new("RGB", (w, h), (255, 255, 255))
    d = ImageDraw.Draw(img)
    top, bottom = ((70, 130, 210), (30, 80, 170)) if not down else ((25, 65, 140), (45, 100, 190))
    face = Image.new("RGB", (w, h))
    fd = ImageDraw.Draw(face)
    for y in range(h):
        fd.line([(0, y), (w, y)], fill=mix(top, bottom, y / max(1, h - 1)))
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=6, fill=255)
    img.paste(face, (0, 0), mask)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=6, outline=(20, 45, 100))
    f = font(11)
    left, t, r, b = d.textbbox((0, 0), text, font=f)
    shift = 1 if down else 0
    d.text(((w - (r - left)) // 2 - left + shift, (h - (b - t)) // 2 - t + shift), text, font=f, fill=(255, 255, 255))
    return img


def revising_picture():
    """A draft with a line struck out, a word put in, and a pencil."""
    w, h = 104, 84
    img = Image.new("RGB", (w, h), (255, 255, 255))
    d = ImageDraw.Draw(img)
    d.ellipse([2, 2, 102, 82], fill=(236, 244, 232))
    d.polygon([(20, 10), (72, 6), (78, 74), (26, 78)], fill=(255, 255, 250), outline=(140, 140, 150))
    for k in range(7):
        y = 18 + k * 8
        x0, x1 = 27 + k // 3, 68 + k // 3 - (12 if k == 6 else 0)
        d.line([(x0, y), (x1, y - 2)], fill=(150, 155, 170), width=2)
    d.line([(30, 33), (64, 30)], fill=(210, 50, 50), width=2)
    d.line([(36, 48), (40, 42), (44, 48)], fill=(40, 90, 210), width=2)
    d.polygon([(88, 14), (96, 20), (66, 64), (58, 58)], fill=(245, 190, 50), outline=(150, 110, 20))
    d.polygon([(58, 58), (66, 64), (56, 70)], fill=(240, 215, 170))
    d.polygon([(57, 67), (56, 70), (59, 68)], fill=(40, 40, 40))
    d.polygon([(88, 14), (96, 20), (99, 15), (91, 9)], fill=(235, 130, 150))
    return img


def proofreading_picture():
    """A page with a magnifying glass over a corrected word."""
    w, h = 137, 80
    img = Image.new("RGB", (w, h), (255, 255, 255))
    d = ImageDraw.Draw(img)
    d.ellipse([6, 2, 131, 78], fill=(246, 238, 226))
    d.rectangle([24, 8, 92, 74], fill=(255, 255, 252), outline=(140, 140, 150))
    for k in range(7):
        y = 16 + k * 8
        d.line([(30, y), (86 - (14 if k == 6 else 0), y)], fill=(150, 155, 170), width=2)
    d.ellipse([62, 18, 104, 60], fill=(225, 240, 252), outline=(60, 70, 90), width=3)
    d.line([(72, 34), (94, 34)], fill=(150, 155, 170), width=2)
    d.line([(70, 44), (96, 44)], fill=(150, 155, 170), width=2)
    d.text((76, 24), "the", font=font(11), fill=(30, 90, 200))
    d.line([(98, 56), (120, 74)], fill=(90, 60, 30), width=6)
    return img


def paper(w, h, tint):
    """Ruled paper fading from the tint at the top to near white."""
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        d.line([(0, y), (w, y)], fill=mix(tint, (252, 251, 246), min(1.0, y / max(1, h * 0.6))))
    for y in range(28, h - 8, 22):
        d.line([(10, y), (w - 10, y)], fill=mix(tint, (214, 222, 236), 0.7))
    d.line([(34, 6), (34, h - 6)], fill=(236, 190, 190))
    d.rectangle([0, 0, w - 1, h - 1], outline=mix(tint, (120, 120, 130), 0.5))
    return img


def banner(w, h, text, top, bottom, shows=None):
    """A label's bar with its title in white, centred in the rows that show
    (a pane may stand over the bar's lower rows)."""
    img = label(w, h, "", top, bottom, (255, 255, 255), 11)
    shows = shows or h
    d = ImageDraw.Draw(img)
    f = font(12 if shows >= 18 else 11)
    left, t, r, b = d.textbbox((0, 0), text, font=f)
    d.text(((w - (r - left)) // 2 - left, (shows - (b - t)) // 2 - t), text, font=f, fill=(255, 255, 255))
    return img


# The pictures below are drawn three times larger and scaled down, so their
# edges are smooth.
SCALE = 3

INK = (70, 78, 100)
PAPER = (255, 255, 250)
RULE = (160, 170, 195)
RED = (210, 50, 50)
BLUE = (40, 90, 210)
GREEN = (40, 150, 80)
GOLD = (245, 190, 50)


class Pen:
    """Draws in the picture's own pixel units on a larger canvas."""

    def __init__(self, w, h, background=(255, 255, 255)):
        self.w, self.h = w, h
        self.img = Image.new("RGB", (w * SCALE, h * SCALE), background)
        self.d = ImageDraw.Draw(self.img)

    @staticmethod
    def _pts(points):
        return [(x * SCALE, y * SCALE) for x, y in points]

    @staticmethod
    def _box(box):
        return [v * SCALE for v in box]

    def poly(self, points, fill=None, outline=None, width=1):
        self.d.polygon(self._pts(points), fill=fill)
        if outline is not None:
            self.line(list(points) + [points[0]], outline, width)

    def line(self, points, fill, width=1):
        self.d.line(self._pts(points), fill=fill, width=max(1, round(width * SCALE)), joint="curve")

    def ellipse(self, box, fill=None, outline=None, width=1):
        self.d.ellipse(self._box(box), fill=fill, outline=outline, width=round(width * SCALE))

    def rect(self, box, fill=None, outline=None, width=1, radius=0):
        self.d.rounded_rectangle(self._box(box), radius=radius * SCALE, fill=fill, outline=outline,
                                 width=round(width * SCALE))

    def arc(self, box, start, end, fill, width=1):
        self.d.arc(self._box(box), start, end, fill=fill, width=round(width * SCALE))

    def text(self, xy, text, size, fill):
        self.d.text((xy[0] * SCALE, xy[1] * SCALE), text, font=font(size * SCALE), fill=fill)

    def done(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def backdrop(pen, tint):
    """The soft round spot every guide picture stands on."""
    w, h = pen.w, pen.h
    pen.ellipse([w * 0.04, h * 0.04, w * 0.96, h * 0.96], fill=mix(tint, (255, 255, 255), 0.55))


def page(pen, box, lines=6, short_last=True, fold=True):
    """A sheet of paper with ruled text lines."""
    x0, y0, x1, y1 = box
    f = min(12, (x1 - x0) / 4) if fold else 0
    pen.poly([(x0, y0), (x1 - f, y0), (x1, y0 + f), (x1, y1), (x0, y1)], fill=PAPER, outline=INK, width=1.2)
    if fold:
        pen.poly([(x1 - f, y0), (x1 - f, y0 + f), (x1, y0 + f)], fill=(225, 228, 236), outline=INK, width=1)
    step = (y1 - y0 - 12) / max(1, lines)
    rows = []
    for k in range(lines):
        y = y0 + 10 + k * step
        right = x1 - 7 - (f if k == 0 else 0) - ((x1 - x0) * 0.35 if short_last and k == lines - 1 else 0)
        pen.line([(x0 + 7, y), (right, y)], RULE, 2)
        rows.append((x0 + 7, right, y))
    return rows


def pencil(pen, tip, angle, length=60, thick=7):
    """A yellow pencil whose point is at tip, lying along angle (degrees,
    0 = the pencil runs to the right of its point)."""
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy * thick / 2, ux * thick / 2
    cone = thick * 1.6
    bx, by = tip[0] + ux * cone, tip[1] + uy * cone
    ex, ey = tip[0] + ux * length, tip[1] + uy * length
    rx, ry = ex + ux * thick * 1.2, ey + uy * thick * 1.2
    pen.poly([(bx + nx, by + ny), (ex + nx, ey + ny), (ex - nx, ey - ny), (bx - nx, by - ny)], fill=GOLD,
             outline=(150, 110, 20))
    pen.poly([(ex + nx, ey + ny), (rx + nx, ry + ny), (rx - nx, ry - ny), (ex - nx, ey - ny)], fill=(235, 130, 150),
             outline=(160, 80, 100))
    pen.poly([tip, (bx + nx, by + ny), (bx - nx, by - ny)], fill=(240, 215, 170), outline=(150, 110, 20))
    gx, gy = tip[0] + ux * cone * 0.4, tip[1] + uy * cone * 0.4
    pen.poly([tip, (gx + nx * 0.4, gy + ny * 0.4), (gx - nx * 0.4, gy - ny * 0.4)], fill=(40, 40, 40))


def magnifier(pen, centre, radius, angle=45):
    cx, cy = centre
    a = math.radians(angle)
    hx, hy = cx + math.cos(a) * radius, cy + math.sin(a) * radius
    pen.line([(hx, hy), (hx + math.cos(a) * radius * 0.9, hy + math.sin(a) * radius * 0.9)], (90, 60, 30),
             radius * 0.32)
    pen.ellipse([cx - radius, cy - radius, cx + radius, cy + radius], fill=(225, 240, 252), outline=(60, 70, 90),
                width=max(2, radius * 0.14))
    pen.arc([cx - radius * 0.7, cy - radius * 0.7, cx + radius * 0.7, cy + radius * 0.7], 200, 250,
            (255, 255, 255), max(1.5, radius * 0.1))


def bulb(pen, centre, r):
    """A lit light bulb with rays."""
    cx, cy = centre
    for k in range(8):
        a = math.radians(-90 + (k - 3.5) * 30)
        if abs(math.degrees(a) + 90) > 110:
            continue
        pen.line([(cx + math.cos(a) * r * 1.35, cy + math.sin(a) * r * 1.35),
                  (cx + math.cos(a) * r * 1.75, cy + math.sin(a) * r * 1.75)], (240, 170, 30), max(1.5, r * 0.14))
    pen.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(255, 232, 110), outline=(190, 140, 20), width=1.2)
    pen.poly([(cx - r * 0.5, cy + r * 0.8), (cx + r * 0.5, cy + r * 0.8), (cx + r * 0.4, cy + r * 1.25),
              (cx - r * 0.4, cy + r * 1.25)], fill=(255, 232, 110), outline=(190, 140, 20))
    pen.rect([cx - r * 0.42, cy + r * 1.25, cx + r * 0.42, cy + r * 1.7], fill=(160, 165, 175), outline=INK)
    pen.line([(cx - r * 0.42, cy + r * 1.48), (cx + r * 0.42, cy + r * 1.48)], INK, 1)
    pen.line([(cx - r * 0.3, cy + r * 0.2), (cx, cy - r * 0.25), (cx + r * 0.3, cy + r * 0.2)], (220, 120, 20), 1.2)


def star(pen, centre, r, fill, outline=(180, 120, 10)):
    cx, cy = centre
    points = []
    for k in range(10):
        a = math.radians(-90 + k * 36)
        rr = r if k % 2 == 0 else r * 0.45
        points.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    pen.poly(points, fill=fill, outline=outline)


def tick(pen, at, size, colour=GREEN, width=2.5):
    x, y = at
    pen.line([(x, y), (x + size * 0.35, y + size * 0.35), (x + size, y - size * 0.45)], colour, width)


def arrow(pen, points, colour, width=2.5):
    """A bent line with an arrowhead at its last point."""
    pen.line(points, colour, width)
    (x0, y0), (x1, y1) = points[-2], points[-1]
    a = math.atan2(y1 - y0, x1 - x0)
    s = width * 3
    pen.poly([(x1 + math.cos(a) * s * 0.6, y1 + math.sin(a) * s * 0.6),
              (x1 + math.cos(a + 2.4) * s, y1 + math.sin(a + 2.4) * s),
              (x1 + math.cos(a - 2.4) * s, y1 + math.sin(a - 2.4) * s)], fill=colour)


def biography_picture(tint):
    """First-hand biography: a portrait of a grandmother and an interview."""
    pen = Pen(220, 160)
    backdrop(pen, tint)
    # The framed portrait.
    pen.rect([26, 18, 112, 130], fill=(170, 120, 70), outline=(110, 70, 30), width=1.4, radius=3)
    pen.rect([34, 26, 104, 122], fill=(220, 236, 246))
    pen.poly([(42, 122), (46, 96), (69, 88), (92, 96), (96, 122)], fill=(120, 80, 160))
    pen.ellipse([53, 46, 85, 84], fill=(240, 200, 170), outline=(150, 100, 80))
    pen.ellipse([50, 38, 88, 60], fill=(215, 215, 220))
    pen.ellipse([56, 58, 66, 66], outline=INK, width=1.2)
    pen.ellipse([72, 58, 82, 66], outline=INK, width=1.2)
    pen.line([(66, 62), (72, 62)], INK, 1.2)
    pen.arc([61, 64, 77, 76], 20, 160, (170, 70, 70), 1.5)
    # Her words, and the student's notes.
    pen.rect([122, 20, 198, 58], fill=(255, 255, 255), outline=INK, width=1.3, radius=8)
    pen.poly([(132, 56), (140, 56), (118, 70)], fill=(255, 255, 255))
    pen.line([(132, 57), (118, 70), (142, 57)], INK, 1.3)
    for k in range(3):
        pen.line([(130, 30 + k * 9), (190 - (20 if k == 2 else 0), 30 + k * 9)], RULE, 2)
    page(pen, [128, 76, 196, 144], lines=5, fold=False)
    pencil(pen, (176, 130), -60, 46, 6)
    return pen.done()


def observation_picture(tint):
    """Observation: a garden looked at closely through a magnifying glass."""
    pen = Pen(280, 200)
    pen.ellipse([8, 6, 272, 194], fill=mix(tint, (255, 255, 255), 0.4))
    pen.ellipse([30, 120, 250, 210], fill=(150, 205, 120))
    pen.ellipse([210, 22, 244, 56], fill=(255, 214, 80))
    # A tree.
    pen.rect([62, 92, 76, 150], fill=(140, 95, 55))
    for x, y, r in ((50, 80, 22), (88, 80, 22), (69, 60, 26), (69, 90, 20)):
        pen.ellipse([x - r, y - r, x + r, y + r], fill=(70, 160, 80))
    # Flowers.
    for x, colour in ((120, (230, 90, 120)), (150, (250, 170, 40)), (200, (150, 110, 220))):
        pen.line([(x, 168), (x, 146)], (60, 140, 60), 2)
        for k in range(5):
            a = math.radians(k * 72)
            pen.ellipse([x + math.cos(a) * 6 - 4, 142 + math.sin(a) * 6 - 4, x + math.cos(a) * 6 + 4,
                         142 + math.sin(a) * 6 + 4], fill=colour)
        pen.ellipse([x - 3, 139, x + 3, 145], fill=(255, 230, 90))
    # The glass over a ladybird on a leaf.
    magnifier(pen, (170, 96), 40, 50)
    pen.ellipse([146, 84, 196, 112], fill=(110, 190, 90), outline=(50, 120, 50), width=1.5)
    pen.line([(150, 98), (192, 98)], (50, 120, 50), 1.5)
    pen.ellipse([160, 86, 180, 104], fill=(210, 40, 40), outline=(60, 20, 20))
    pen.line([(170, 86), (170, 104)], (60, 20, 20), 1.2)
    for x, y in ((165, 92), (175, 92), (166, 99), (174, 99)):
        pen.ellipse([x - 1.8, y - 1.8, x + 1.8, y + 1.8], fill=(30, 20, 20))
    pen.ellipse([165, 81, 175, 90], fill=(40, 30, 30))
    return pen.done()


def incident_picture(tint):
    """Autobiographical incident: two snapshots of a day remembered."""
    pen = Pen(220, 160)
    backdrop(pen, tint)

    def snapshot(box, angle_shift, draw):
        x0, y0, x1, y1 = box
        s = angle_shift
        pen.poly([(x0 + s, y0), (x1 + s, y0 + s), (x1 - s, y1 + s), (x0 - s, y1)], fill=(255, 255, 255),
                 outline=(150, 150, 160), width=1.2)
        draw(x0 + 7, y0 + 7, x1 - 7, y1 - 24)

    def beach(x0, y0, x1, y1):
        pen.rect([x0, y0, x1, y1], fill=(150, 205, 245))
        pen.rect([x0, y0 + (y1 - y0) * 0.55, x1, y1], fill=(60, 130, 200))
        pen.poly([(x0, y1), (x0, y1 - 10), (x1, y1 - 4), (x1, y1)], fill=(240, 215, 150))
        pen.ellipse([x1 - 22, y0 + 6, x1 - 8, y0 + 20], fill=(255, 214, 80))

    def bicycle(x0, y0, x1, y1):
        pen.rect([x0, y0, x1, y1], fill=(215, 235, 210))
        cy = y1 - 16
        for cx in (x0 + 18, x1 - 18):
            pen.ellipse([cx - 12, cy - 12, cx + 12, cy + 12], outline=INK, width=2)
        pen.line([(x0 + 18, cy), (x0 + 36, cy - 18), (x1 - 26, cy - 18), (x1 - 18, cy)], (220, 60, 60), 2.4)
        pen.line([(x0 + 36, cy - 18), (x0 + 44, cy), (x1 - 26, cy - 18)], (220, 60, 60), 2.4)
        pen.line([(x1 - 26, cy - 18), (x1 - 28, cy - 26), (x1 - 20, cy - 28)], INK, 2)

    snapshot([28, 24, 112, 128], -3, beach)
    snapshot([100, 34, 196, 146], 3, bicycle)
    star(pen, (40, 136), 9, (255, 210, 60))
    return pen.done()


def story_picture(tint, scene):
    """A story: an open book with its tale rising out of the pages."""
    w, h = 220, 190
    pen = Pen(w, h)
    backdrop(pen, tint)
    if scene == "castle":
        pen.ellipse([140, 22, 176, 58], fill=(255, 240, 170))
        pen.ellipse([152, 18, 184, 50], fill=mix(tint, (255, 255, 255), 0.55))
        for x, y in ((60, 40), (90, 24), (120, 44), (186, 74)):
            star(pen, (x, y), 5, (255, 220, 90), (200, 160, 40))
        pen.rect([70, 70, 150, 124], fill=(170, 160, 190), outline=INK, width=1.2)
        for x in (62, 136):
            pen.rect([x, 56, x + 22, 124], fill=(150, 140, 175), outline=INK, width=1.2)
            pen.poly([(x - 3, 56), (x + 11, 36), (x + 25, 56)], fill=(200, 70, 90), outline=INK)
        pen.rect([98, 98, 122, 124], fill=(90, 60, 40), radius=6)
        for x in (80, 130):
            pen.rect([x, 84, x + 8, 94], fill=(255, 230, 120))
    else:
        pen.ellipse([36, 20, 66, 50], fill=(255, 214, 80))
        pen.poly([(60, 124), (110, 84), (130, 84), (170, 124)], fill=(150, 205, 120))
        pen.rect([86, 78, 134, 118], fill=(240, 200, 140), outline=INK, width=1.2)
        pen.poly([(80, 80), (110, 52), (140, 80)], fill=(190, 80, 60), outline=INK)
        pen.rect([104, 96, 116, 118], fill=(120, 80, 50))
        pen.rect([92, 86, 100, 94], fill=(170, 215, 245))
        pen.rect([150, 96, 156, 124], fill=(140, 95, 55))
        pen.ellipse([138, 66, 168, 100], fill=(70, 160, 80))
        pen.poly([(104, 124), (116, 124), (130, 150), (90, 150)], fill=(230, 205, 150))
    # The open book.
    pen.poly([(24, 128), (108, 120), (110, 168), (28, 172)], fill=PAPER, outline=INK, width=1.4)
    pen.poly([(112, 120), (196, 128), (192, 172), (110, 168)], fill=PAPER, outline=INK, width=1.4)
    pen.poly([(24, 172), (110, 168), (196, 172), (196, 178), (110, 174), (24, 178)], fill=(90, 110, 170))
    for k in range(3):
        y = 134 + k * 10
        pen.line([(34, y + 2), (100, y - 3)], RULE, 2)
        pen.line([(120, y - 3), (186, y + 2)], RULE, 2)
    return pen.done()


def dominoes_picture(tint):
    """Cause and effect: a push that topples a row of dominoes."""
    pen = Pen(140, 140)
    backdrop(pen, tint)
    pen.line([(12, 112), (128, 112)], (150, 160, 180), 2)
    for k, angle in enumerate((58, 40, 22, 8, 0)):
        x = 26 + k * 21
        a = math.radians(angle)
        w_, h_ = 9, 40
        bx, by = x, 112
        dx, dy = math.sin(a), -math.cos(a)
        px, py = math.cos(a), math.sin(a)
        corners = [(bx, by), (bx + px * w_, by + py * w_), (bx + px * w_ + dx * h_, by + py * w_ + dy * h_),
                   (bx + dx * h_, by + dy * h_)]
        pen.poly(corners, fill=(50, 55, 70), outline=(20, 20, 30))
        mx, my = bx + px * w_ / 2 + dx * h_ * 0.28, by + py * w_ / 2 + dy * h_ * 0.28
        nx_, ny_ = bx + px * w_ / 2 + dx * h_ * 0.72, by + py * w_ / 2 + dy * h_ * 0.72
        for cx, cy in ((mx, my), (nx_, ny_)):
            pen.ellipse([cx - 1.8, cy - 1.8, cx + 1.8, cy + 1.8], fill=(255, 255, 255))
    # One push starts them all.
    arrow(pen, [(18 + 100 * t, 52 - 26 * math.sin(math.pi * t)) for t in [k / 12 for k in range(13)]],
          (220, 80, 40), 2.4)
    return pen.done()


def evaluation_picture(tint):
    """Evaluation: a rating card of stars and a prize ribbon."""
    pen = Pen(190, 180)
    backdrop(pen, tint)
    pen.rect([20, 30, 130, 150], fill=PAPER, outline=INK, width=1.3, radius=6)
    for k in range(3):
        y = 50 + k * 36
        for j in range(5):
            star(pen, (36 + j * 17, y), 7, (255, 200, 40) if j < 4 - k % 2 else (235, 235, 240), (170, 130, 40))
        pen.line([(30, y + 15), (116 - k * 12, y + 15)], RULE, 2)
    # The ribbon.
    pen.poly([(136, 96), (150, 96), (144, 154), (134, 144), (126, 150)], fill=(40, 90, 200), outline=(20, 50, 120))
    pen.poly([(150, 96), (164, 96), (172, 150), (164, 144), (156, 152)], fill=(40, 90, 200), outline=(20, 50, 120))
    pen.ellipse([124, 60, 176, 112], fill=(255, 205, 60), outline=(180, 130, 20), width=2)
    pen.ellipse([134, 70, 166, 102], outline=(210, 160, 30), width=1.5)
    star(pen, (150, 86), 10, (255, 240, 170))
    return pen.done()


def puzzle_picture(w, h, tint, solved):
    """Problem and solution: a puzzle with a piece missing, or finished."""
    pen = Pen(w, h)
    backdrop(pen, tint)
    size = min(h * 0.34, 46)
    x0, y0 = (w * 0.2 if solved else w * 0.12), (h - 2 * size) / 2
    colours = [(90, 150, 220), (240, 150, 60), (120, 190, 100), (220, 90, 120)]
    places = []
    for k in range(4):
        col, row = k % 2, k // 2
        x, y = x0 + col * size, y0 + row * size
        if k == 3 and not solved:
            x, y = x0 + 2 * size + 14, y0 + 1.2 * size
            pen.rect([x0 + size, y0 + size, x0 + 2 * size, y0 + 2 * size], fill=(255, 255, 255),
                     outline=(150, 150, 160), width=1.2)
        pen.rect([x, y, x + size, y + size], fill=colours[k], outline=INK, width=1.3)
        places.append((x, y, col, row))
    # The pieces' knobs, over their neighbours.
    r = size * 0.14
    for k, (x, y, col, row) in enumerate(places):
        if col == 0:
            pen.ellipse([x + size - r, y + size / 2 - r, x + size + r, y + size / 2 + r], fill=colours[k])
            pen.arc([x + size - r, y + size / 2 - r, x + size + r, y + size / 2 + r], -90, 90, INK, 1.3)
        if row == 0:
            pen.ellipse([x + size / 2 - r, y + size - r, x + size / 2 + r, y + size + r], fill=colours[k])
            pen.arc([x + size / 2 - r, y + size - r, x + size / 2 + r, y + size + r], 0, 180, INK, 1.3)
    if solved:
        tick(pen, (x0 + 2 * size + 16, y0 + size * 0.9), 34, GREEN, 5)
        bulb(pen, (x0 + 2 * size + 34, y0 + 16), 11)
    else:
        pen.text((x0 + 2 * size + 24, y0 - 6), "?", 30, (200, 60, 60))
    return pen.done()


def guide_strip(w, tint, icon):
    """A guide screen's picture: the band above its upper page (the page
    pane covers everything below y 28), fading from the stage's tint, with
    the stage's sign in a round badge at the left."""
    h = 28
    pen = Pen(w, h)
    deep = mix(tint, (90, 110, 150), 0.25)
    for x in range(w * SCALE):
        pen.d.line([(x, 0), (x, h * SCALE)], fill=mix(deep, (255, 255, 255), min(1.0, x / (w * SCALE * 0.9))))
    pen.line([(30, 25), (w - 2, 25)], mix(deep, INK, 0.35), 1)
    pen.ellipse([2, 1, 28, 27], fill=(255, 255, 255), outline=mix(deep, INK, 0.5), width=1.2)
    icon(pen)
    return pen.done()


def speaker(pen, x, y, s):
    pen.poly([(x, y - s * 0.3), (x + s * 0.4, y - s * 0.3), (x + s, y - s), (x + s, y + s), (x + s * 0.4, y + s * 0.3),
              (x, y + s * 0.3)], fill=(90, 100, 120))
    for r in (s * 0.8, s * 1.4):
        pen.arc([x + s - r, y - r, x + s + r, y + r], -45, 45, (40, 120, 200), 1.2)


GUIDE_SIGNS = {
    # Prewriting: an idea.
    259: lambda pen: bulb(pen, (15, 11), 6),
    # Proofreading: a close look.
    258: lambda pen: magnifier(pen, (13, 12), 6.5),
    # Drafting, spoken: a pencil and a speaker.
    260: lambda pen: (pencil(pen, (6, 22), -55, 13, 3), speaker(pen, 15, 10, 4.5)),
    # Revising: a line moved.
    257: lambda pen: (pen.line([(8, 9), (20, 9)], RULE, 2), pen.line([(8, 19), (20, 19)], RULE, 2),
                      arrow(pen, [(21, 9), (24, 12), (23, 16), (20, 18)], (40, 120, 200), 1.4)),
    # The end of Try It Out: well done.
    240: lambda pen: star(pen, (15, 14.5), 10, (255, 210, 60)),
}


def answer_face(w, h, down):
    """A Try It Out answer button. The caption is drawn over the face from
    its top left corner, in the window-text colour on the up face and in
    the window colour on the pressed one: so the up face is a pale raised
    card and the pressed face a dark sunken one."""
    pen = Pen(w, h)
    if down:
        top, bottom = (22, 46, 100), (44, 84, 160)
        light, dark = (70, 110, 180), (8, 20, 50)
    else:
        top, bottom = (255, 255, 255), (218, 230, 248)
        light, dark = (255, 255, 255), (120, 145, 190)
    face = Image.new("RGB", (w * SCALE, h * SCALE))
    fd = ImageDraw.Draw(face)
    for y in range(h * SCALE):
        fd.line([(0, y), (w * SCALE, y)], fill=mix(top, bottom, y / max(1, h * SCALE - 1)))
    mask = Image.new("L", (w * SCALE, h * SCALE), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w * SCALE - 1, h * SCALE - 1], radius=4 * SCALE, fill=255)
    pen.img.paste(face, (0, 0), mask)
    # The bevel: light above and left, dark below and right; the other way
    # round when pressed.
    hi, lo = (dark, light) if down else (light, dark)
    pen.line([(2, h - 1.5), (w - 1.5, h - 1.5), (w - 1.5, 2)], lo, 1.6)
    pen.line([(1.5, h - 3), (1.5, 1.5), (w - 3, 1.5)], hi, 1.6)
    pen.rect([0.3, 0.3, w - 0.3, h - 0.3], outline=(30, 50, 100) if down else (100, 125, 175), width=0.8,
             radius=4)
    return pen.done()


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_lesson_bitmaps.py OUTDIR")
    out = sys.argv[1]
    pictures = {
        263: label(59, 18, "Example", (120, 180, 240), (40, 100, 190), (255, 255, 255), 11),
        262: label(66, 18, "Features", (250, 200, 110), (225, 140, 40), (40, 25, 10), 11),
        411: tips_picture(),
        412: label(172, 21, "Word Processing Tips", (110, 190, 140), (30, 120, 80), (255, 255, 255), 13),
        280: statement_face(33, "up"), 282: statement_face(33, "down"), 281: statement_face(33, "checked"),
        6010: statement_face(48, "up"), 6011: statement_face(48, "down"),
        6012: statement_face(17, "up"), 6013: statement_face(17, "down"),
        6015: statement_face(63, "up"), 6016: statement_face(63, "down"),
        253: publishing_picture(),
        254: label(83, 18, "Publishing", (110, 190, 140), (30, 120, 80), (255, 255, 255), 11),
        255: label(149, 18, "Turn in your work", (120, 180, 240), (40, 100, 190), (255, 255, 255), 11),
        256: label(81, 18, "Share it", (250, 200, 110), (225, 140, 40), (40, 25, 10), 11),
        6003: turn_in_face(False), 250: turn_in_face(True),
        286: revising_picture(), 287: proofreading_picture(),
        231: button(140, 22, "Show Explanation", False), 232: button(140, 22, "Show Explanation", True),
        325: button(121, 22, "Open Handbook", False), 324: button(121, 22, "Open Handbook", True),
    }
    # The pictures drawn at a fixed spot near a lesson view's right edge are
    # made small enough to show whole there: the guidelines' pictures at
    # x 362 (y 30 above the draft pane at y 104, and y 2) and the tips
    # picture at x 312, in a view 455 wide.
    for ident, box in [(286, (90, 73)), (287, (90, 80)), (411, (140, 104))]:
        pictures[ident].thumbnail(box, Image.LANCZOS)
    blue, green, gold = (206, 222, 244), (214, 236, 214), (246, 232, 200)
    # The lesson views are 455 x 378 inside the standard lesson frame; the
    # backgrounds drawn at 12, 12 leave the same 12 pixels on every side.
    view_paper = (431, 354)
    for ident, (w, h), tint in [((105), view_paper, blue), ((236), view_paper, green), ((238), view_paper, gold),
                                ((239), view_paper, blue), ((103), view_paper, green), ((299), (618, 424), blue),
                                ((5999), (618, 424), gold), ((101), (360, 300), blue), ((104), (300, 240), green),
                                ((315), (250, 300), gold)]:
        pictures[ident] = paper(w, h, tint)
    # The Try It Out heading 108 stands over the question pane, at x 304 in
    # the observation's layout: it is no wider than that pane (455 - 3 - 304).
    for ident, (w, h), text, shows in [
            (107, (300, 24), "What Next?", 18), (108, (148, 21), "Try It Out", None),
            (242, (160, 21), "Finding Causes", None), (113, (160, 21), "Finding Evidence", None),
            (6009, (160, 21), "Choosing a Solution", None), (111, (200, 18), "Choose an Answer", None),
            (112, (200, 18), "Feedback", None), (314, (200, 18), "Your Notes", None),
            (421, (200, 18), "A Classmate's Notes", None)]:
        pictures[ident] = banner(w, h, text, (120, 180, 240), (40, 100, 190), shows)
    # The guide screens' pictures, each showing what its screen is about.
    pictures.update({
        259: guide_strip(282, blue, GUIDE_SIGNS[259]), 258: guide_strip(282, gold, GUIDE_SIGNS[258]),
        260: guide_strip(206, green, GUIDE_SIGNS[260]), 257: guide_strip(206, blue, GUIDE_SIGNS[257]),
        240: guide_strip(206, gold, GUIDE_SIGNS[240]),
        306: biography_picture(blue), 307: observation_picture(green), 310: incident_picture(gold),
        323: story_picture(blue, "castle"), 322: story_picture(green, "cottage"), 241: dominoes_picture(gold),
        311: evaluation_picture(blue), 313: puzzle_picture(200, 150, green, False),
        312: puzzle_picture(220, 140, gold, True),
    })
    # The Try It Out answer buttons, up and down.
    for up, down, (w, h) in [(6004, 6005, (104, 30)), (309, 6006, (280, 26)), (244, 6000, (220, 36)),
                             (6007, 6008, (220, 50))]:
        pictures[up] = answer_face(w, h, False)
        pictures[down] = answer_face(w, h, True)
    os.makedirs(out, exist_ok=True)
    for ident, picture in pictures.items():
        picture = picture.convert("P", palette=Image.ADAPTIVE, colors=256)
        picture.save(os.path.join(out, "b%d.bmp" % ident))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the pictures of the example and tips screens over the placeholders
of tools/rc/make_bitmaps.py:

    make_lesson_bitmaps.py OUTDIR      (writes OUTDIR/bNNN.bmp)

  263   the label over the model paper, "Example" (59 x 18)
  262   the label over the statements, "Features" (66 x 18)
  411   the Word Processing Tips picture: a monitor with a page being
        revised, a pencil and a keyboard (152 x 104)
  412   the Word Processing Tips title (172 x 21)
  280, 282, 6010-6013, 281
        the statement buttons' faces: up and down of the normal (33), tall
        (48) and short (17) heights, and the checked face (33); a pale card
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
        proofreading (137 x 80)
  231, 232, 325, 324
        the explanation button of the question and revising screens
        (140 x 22) and the handbook button of proofreading (121 x 22), up
        and down
  105, 236, 238, 239, 103, 299, 5999, 101, 104, 315
        the lesson screens' backgrounds: soft ruled paper in the stage
        group's colour
  107, 108, 242, 113, 6009, 111, 112, 314, 421
        the banners over the lesson panes (the titles are drawn over them)
  240, 257-260, 306, 307, 310, 322, 323, 241, 311, 312, 313
        the guide screens' pictures: an open notebook with a pencil

Each is saved 8-bit with its own colour table, as the placeholders are.
Needs Pillow (Debian: python3-pil).
"""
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


def banner(w, h, top, bottom):
    """A label's bar without a caption (the program draws the title)."""
    return label(w, h, "", top, bottom, (255, 255, 255), 11)


def notebook(w, h, tint):
    """An open notebook with a pencil on a soft round backdrop."""
    img = Image.new("RGB", (w, h), (255, 255, 255))
    d = ImageDraw.Draw(img)
    d.ellipse([w * 0.04, h * 0.04, w * 0.96, h * 0.96], fill=mix(tint, (255, 255, 255), 0.75))
    cx, cy = w / 2, h / 2
    pw, ph = w * 0.32, h * 0.52
    d.polygon([(cx - pw, cy - ph / 2 + 6), (cx, cy - ph / 2), (cx, cy + ph / 2), (cx - pw, cy + ph / 2 + 6)],
              fill=(255, 255, 250), outline=(140, 140, 150))
    d.polygon([(cx, cy - ph / 2), (cx + pw, cy - ph / 2 + 6), (cx + pw, cy + ph / 2 + 6), (cx, cy + ph / 2)],
              fill=(255, 255, 250), outline=(140, 140, 150))
    for k in range(1, 6):
        y = cy - ph / 2 + k * ph / 6
        d.line([(cx - pw + 6, y + 4), (cx - 6, y)], fill=(160, 170, 195), width=2)
        d.line([(cx + 6, y), (cx + pw - 6 - (pw / 3 if k == 5 else 0), y + 4)], fill=(160, 170, 195), width=2)
    px, py = cx + pw * 0.6, cy - ph * 0.55
    d.polygon([(px, py), (px + 8, py + 6), (px - pw * 0.5 + 8, py + ph * 0.8 + 6), (px - pw * 0.5, py + ph * 0.8)],
              fill=(245, 190, 50), outline=(150, 110, 20))
    tip = (px - pw * 0.5 - 4, py + ph * 0.8 + 12)
    d.polygon([(px - pw * 0.5, py + ph * 0.8), (px - pw * 0.5 + 8, py + ph * 0.8 + 6), tip], fill=(240, 215, 170))
    return img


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
        253: publishing_picture(),
        254: label(83, 18, "Publishing", (110, 190, 140), (30, 120, 80), (255, 255, 255), 11),
        255: label(149, 18, "Turn in your work", (120, 180, 240), (40, 100, 190), (255, 255, 255), 11),
        256: label(81, 18, "Share it", (250, 200, 110), (225, 140, 40), (40, 25, 10), 11),
        6003: turn_in_face(False), 250: turn_in_face(True),
        286: revising_picture(), 287: proofreading_picture(),
        231: button(140, 22, "Show Explanation", False), 232: button(140, 22, "Show Explanation", True),
        325: button(121, 22, "Open Handbook", False), 324: button(121, 22, "Open Handbook", True),
    }
    blue, green, gold = (206, 222, 244), (214, 236, 214), (246, 232, 200)
    for ident, (w, h), tint in [((105), (463, 380), blue), ((236), (463, 380), green), ((238), (463, 380), gold),
                                ((239), (463, 380), blue), ((103), (463, 380), green), ((299), (618, 424), blue),
                                ((5999), (618, 424), gold), ((101), (360, 300), blue), ((104), (300, 240), green),
                                ((315), (250, 300), gold)]:
        pictures[ident] = paper(w, h, tint)
    for ident, (w, h) in [(107, (300, 24)), (108, (160, 21)), (242, (160, 21)), (113, (160, 21)), (6009, (160, 21)),
                          (111, (200, 18)), (112, (200, 18)), (314, (200, 18)), (421, (200, 18))]:
        pictures[ident] = banner(w, h, (120, 180, 240), (40, 100, 190))
    for ident, (w, h), tint in [(240, (220, 160), blue), (257, (220, 160), green), (258, (220, 160), gold),
                                (259, (220, 160), blue), (260, (220, 160), green), (306, (220, 160), gold),
                                (307, (280, 200), blue), (310, (220, 160), green), (322, (220, 190), gold),
                                (323, (220, 190), blue), (241, (140, 140), green), (311, (190, 180), gold),
                                (312, (220, 140), blue), (313, (200, 150), green)]:
        pictures[ident] = notebook(w, h, tint)
    os.makedirs(out, exist_ok=True)
    for ident, picture in pictures.items():
        picture = picture.convert("P", palette=Image.ADAPTIVE, colors=256)
        picture.save(os.path.join(out, "b%d.bmp" % ident))


if __name__ == "__main__":
    main()

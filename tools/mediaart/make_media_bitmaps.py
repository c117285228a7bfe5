#!/usr/bin/env python3
"""Draws the media center's own bitmap resources over the placeholders of
tools/rc/make_bitmaps.py:

    make_media_bitmaps.py OUTDIR      (writes OUTDIR/bNNN.bmp)

  326   the left pane's background (156 x 136, 8-bit: its colour table is the
        palette every item button of the media center draws with)
  339   the banner's title on its own (103 x 14)
  379   the banner's label over the notepad in the stage (72 x 18)
  6014  the banner's label over the media in the stage (88 x 18)
  401   the face of every sound item (64 x 47)

Needs Pillow (Debian: python3-pil).
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONTS = "/usr/share/fonts/truetype/liberation/"


def font(size, bold=True):
    return ImageFont.truetype(FONTS + ("LiberationSans-Bold.ttf" if bold else "LiberationSans-Regular.ttf"), size)


def mix(a, b, t):
    return tuple(int(x + (y - x) * t) for x, y in zip(a, b))


def label(w, h, text, top, bottom, ink, size):
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        d.line([(0, y), (w, y)], fill=mix(top, bottom, y / max(1, h - 1)))
    f = font(size)
    l, t, r, b = d.textbbox((0, 0), text, font=f)
    d.text(((w - (r - l)) // 2 - l, (h - (b - t)) // 2 - t), text, font=f, fill=ink)
    return img


def left_background():
    """A shelf of the media: a film strip, a record, books and a speaker."""
    w, h = 156, 136
    img = Image.new("RGB", (w, h), (255, 255, 255))
    d = ImageDraw.Draw(img)
    for y in range(h):
        d.line([(0, y), (w, y)], fill=mix((255, 255, 255), (214, 228, 246), y / (h - 1)))
    d.rectangle([0, 118, w, 124], fill=(150, 105, 60))  # shelf
    d.rectangle([0, 124, w, h], fill=(120, 85, 50))
    # Books.
    x = 6
    for colour, bh in [((170, 40, 40), 44), ((40, 90, 160), 50), ((60, 130, 70), 40), ((200, 150, 40), 47)]:
        d.rectangle([x, 118 - bh, x + 9, 117], fill=colour, outline=(40, 30, 30))
        d.line([(x + 2, 118 - bh + 6), (x + 7, 118 - bh + 6)], fill=(240, 230, 200))
        x += 11
    # A record.
    d.ellipse([54, 76, 96, 118], fill=(30, 30, 30))
    d.ellipse([68, 90, 82, 104], fill=(220, 60, 60))
    d.ellipse([73, 95, 77, 99], fill=(250, 250, 250))
    # A film strip, rising.
    for i in range(5):
        fx, fy = 100 + i * 9, 100 - i * 14
        d.rectangle([fx, fy, fx + 16, fy + 14], fill=(50, 50, 60))
        d.rectangle([fx + 3, fy + 3, fx + 13, fy + 11], fill=mix((250, 220, 120), (130, 190, 240), i / 4))
    # A picture frame.
    d.rectangle([10, 20, 52, 56], fill=(180, 140, 80))
    d.rectangle([14, 24, 48, 52], fill=(150, 200, 240))
    d.polygon([(14, 52), (26, 36), (36, 46), (42, 40), (48, 52)], fill=(70, 140, 70))
    d.ellipse([38, 27, 45, 34], fill=(255, 230, 90))
    return img


def speaker_face():
    w, h = 64, 47
    img = Image.new("RGB", (w, h), (250, 248, 240))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, w - 1, h - 1], outline=(90, 90, 100))
    d.rectangle([12, 17, 22, 30], fill=(60, 60, 70))
    d.polygon([(22, 17), (34, 7), (34, 40), (22, 30)], fill=(80, 80, 95))
    for i, r in enumerate((8, 14, 20)):
        d.arc([34 - r + 4, 23 - r, 34 + r + 4, 23 + r], -45, 45, fill=(40, 110, 200), width=2)
    return img


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_media_bitmaps.py OUTDIR")
    out = sys.argv[1]
    pictures = {
        326: left_background(),
        339: label(103, 14, "MEDIA CENTER", (40, 90, 170), (20, 50, 120), (255, 255, 255), 10),
        379: label(72, 18, "Notepad", (250, 210, 120), (220, 150, 60), (30, 20, 10), 11),
        6014: label(88, 18, "Media Center", (140, 200, 250), (50, 120, 200), (255, 255, 255), 11),
        401: speaker_face(),
    }
    # Every picture is 8-bit with a full colour table, as the placeholders.
    for ident, picture in pictures.items():
        if picture.mode != "P":
            picture = picture.convert("P", palette=Image.ADAPTIVE, colors=256)
        picture.save(os.path.join(out, "b%d.bmp" % ident))


if __name__ == "__main__":
    main()

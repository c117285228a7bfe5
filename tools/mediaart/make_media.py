#!/usr/bin/env python3
"""Draws the media center's pictures into the course CD's media folder:

    make_media.py STRINGS_RC OUTDIR      (OUTDIR: ...\\RESOURCE\\MEDIAC)

  GRAPHICS/WIN/<stem>.BMP   104 full-size pictures (a simple scene and the
                            caption; sizes up to 450 by 350, some 8-bit with
                            a colour table, some 24-bit)
  GRAPHICS/WIN/<stem>.THP   their thumbnails, 78 by 50 (a .BMP by another name;
                            an item is 78 high, so two lines of caption fit
                            under its thumbnail)
  GRAPHICS/WIN/MC*.BMP      the eight kind-button faces of the media center
  GRAPHICS/WIN/CT*.BMP      ... and the eight of the Choosing A Topic stage
  TEXT/TEXT.BMP             the thumbnail of the writing examples (78 by 50)
  VIDEO/<name>.THP          the nine interview thumbnails, 78 by 50 (the movies are
                            made by make_media_av.sh from VIDEO/<name>.png)

Captions come from the program's string table. Everything is drawn here,
from shapes and the Liberation fonts. Needs Pillow (Debian: python3-pil).
"""
import hashlib
import os
import re
import sys

from PIL import Image, ImageDraw, ImageFont

FONTS = "/usr/share/fonts/truetype/liberation/"

SECTIONS = [
    ("FB", 1154, 1740, ["FB-LIB0%d" % i for i in range(1, 6)]),
    ("OB", 1163, 1755, ["OB-LIB0%d" % i for i in range(1, 9)]),
    ("AI", 1173, 1700, ["AI-LIB0%d" % i for i in range(1, 9)]),
    ("ST", 1183, 1790, ["ST-LIB0%d" % i for i in range(1, 7)]),
    ("CE", 1193, 1713, ["CE-LIB0%d" % i for i in range(1, 7)]),
    ("RI", 1203, 1775, ["RI-LIB0%d" % i for i in range(1, 10)]),
    ("EV", 1213, 1730, ["EV-LIB0%d" % i for i in range(2, 8)]),
    ("PS", 1223, 1765, ["PS-LIB0%d" % i for i in range(1, 7)]),
    ("RF", 1233, 1785, ["RF-LIB01", "RF-LIB02"]),
    ("IN", 1243, 1750, ["IN-LIB0%d" % i for i in range(1, 5)]),
    ("CI", 1253, 1720, ["CI-LIB0%d" % i for i in range(1, 7)]),
    ("general", 1263, 1620,
     "bookmob camping carousel castle closer clothes control cropdust friend meeting fleabath freight "
     "grandma skaters inspirat irrigat kinetic kite landfill logging magic music neptune report pollinat "
     "pollutio rehears rose shoes sledding spider sports study colosseu thinking trees quelby waiting".split()),
]

INTERVIEWS = [("1FB-LIB", 1800), ("1OB-LIB", 1804), ("1AI-LIB", 1801), ("1ST-LIB", 1807), ("1ST-LIB2", 1808),
              ("1CE-LIB", 1802), ("1RI-LIB", 1806), ("1EV-LIB", 1803), ("1PS-LIB", 1805)]

# The thumbnails of pictures and interviews: a media item is 88 by 78, its
# caption (10-point, 13 pixels a line) under the thumbnail and no wider, on
# two lines when it is longer. The second column of items starts at x 96 of
# a pane whose client area is 175 wide beside its scroll bar: a thumbnail
# 78 wide ends inside it.
THUMB_W, THUMB_H = 78, 50

KINDS = [("PIC", "PICT", "Pictures"), ("AUT", "AUTH", "Interviews"), ("WRI", "WRIT", "Examples"),
         ("SOU", "SOUN", "Sounds")]


def font(size, bold=False, serif=False):
    name = ("LiberationSerif-" if serif else "LiberationSans-") + ("Bold.ttf" if bold else "Regular.ttf")
    return ImageFont.truetype(FONTS + name, size)


def read_strings(path):
    """The string table as id -> text. Entries named by a symbol (most of the
    table) are resolved through resource.h beside the script, so a caption
    is never missed for being written by name."""
    symbols = {}
    header = os.path.join(os.path.dirname(path), "resource.h")
    if os.path.exists(header):
        with open(header, encoding="cp1252") as f:
            for line in f:
                m = re.match(r'\s*#define\s+(\w+)\s+(\d+)\s*$', line)
                if m:
                    symbols[m.group(1)] = int(m.group(2))
    strings = {}
    with open(path, encoding="cp1252") as f:
        for line in f:
            m = re.match(r'\s*(\w+)\s+"(.*)"\s*$', line)
            if not m:
                continue
            key = m.group(1)
            number = int(key) if key.isdigit() else symbols.get(key)
            if number is not None:
                strings[number] = m.group(2).replace('""', '"')
    return strings


def caption_of(strings, caption_id, what):
    # A picture or movie drawn with its file name for a caption would show
    # the student "1FB-LIB" where the course lists its title: stop instead.
    if caption_id not in strings:
        sys.exit("make_media.py: no caption %d in the string table for %s" % (caption_id, what))
    return strings[caption_id]


def seed_of(text):
    return int(hashlib.sha1(text.encode()).hexdigest()[:8], 16)


def mix(a, b, t):
    return tuple(int(x + (y - x) * t) for x, y in zip(a, b))


SKIES = [((120, 170, 230), (210, 230, 250)), ((250, 170, 110), (250, 230, 170)), ((40, 50, 110), (110, 90, 160)),
         ((150, 200, 220), (235, 245, 245)), ((200, 210, 220), (240, 240, 235))]
GROUNDS = [(90, 150, 70), (200, 180, 120), (70, 110, 60), (120, 120, 130), (60, 120, 170)]


def scene(w, h, key):
    """A small landscape with things in it, chosen by the key."""
    r = seed_of(key)
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    top, bottom = SKIES[r % len(SKIES)]
    horizon = int(h * (0.45 + (r >> 3) % 20 / 100))
    for y in range(horizon):
        d.line([(0, y), (w, y)], fill=mix(top, bottom, y / max(1, horizon - 1)))
    ground = GROUNDS[(r >> 5) % len(GROUNDS)]
    for y in range(horizon, h):
        d.line([(0, y), (w, y)], fill=mix(ground, (30, 40, 30), (y - horizon) / max(1, h - horizon) * 0.5))
    # Sun or moon.
    sx, sy, sr = int(w * (0.15 + (r >> 9) % 70 / 100)), int(horizon * 0.35), max(6, w // 14)
    d.ellipse([sx - sr, sy - sr, sx + sr, sy + sr], fill=(255, 240, 150) if top[2] < 200 or r % 2 else (255, 250, 230))
    # Hills.
    for i in range(3):
        hx = int(w * ((r >> (11 + i)) % 100 / 100))
        hw = int(w * (0.3 + i * 0.1))
        hh = int(h * (0.12 + ((r >> (13 + i)) % 10) / 100))
        d.ellipse([hx - hw, horizon - hh, hx + hw, horizon + hh], fill=mix(ground, (40, 60, 40), 0.2 + i * 0.15))
    # Things: houses, trees, figures, by the key.
    n = 2 + (r >> 17) % 4
    for i in range(n):
        kind = (r >> (19 + i * 2)) % 4
        x = int(w * (0.08 + i * (0.84 / n)))
        base = horizon + int((h - horizon) * (0.2 + ((r >> (21 + i)) % 5) / 10))
        s = max(8, int(h * 0.14))
        colour = ((r >> (i * 3)) % 200 + 40, (r >> (i * 5 + 1)) % 200 + 40, (r >> (i * 7 + 2)) % 200 + 40)
        if kind == 0:  # house
            d.rectangle([x, base - s, x + s, base], fill=colour, outline=(40, 30, 30))
            d.polygon([(x - 3, base - s), (x + s // 2, base - s - s // 2), (x + s + 3, base - s)], fill=(150, 50, 40))
            d.rectangle([x + s // 3, base - s // 2, x + 2 * s // 3, base], fill=(80, 60, 40))
        elif kind == 1:  # tree
            d.rectangle([x + s // 3, base - s // 2, x + s // 2, base], fill=(100, 70, 40))
            d.ellipse([x, base - s - s // 3, x + s, base - s // 3], fill=(40, 120 + (r >> i) % 80, 50))
        elif kind == 2:  # person
            d.ellipse([x + s // 4, base - s - s // 3, x + 3 * s // 4, base - s + s // 6], fill=(230, 190, 150))
            d.rectangle([x + s // 4, base - s + s // 6, x + 3 * s // 4, base - s // 3], fill=colour)
            d.line([(x + s // 3, base - s // 3), (x + s // 4, base)], fill=(40, 40, 60), width=2)
            d.line([(x + 2 * s // 3, base - s // 3), (x + 3 * s // 4, base)], fill=(40, 40, 60), width=2)
        else:  # ball or boulder
            d.ellipse([x, base - s // 2, x + s // 2 + s // 3, base], fill=colour, outline=(30, 30, 30))
    return img


def caption_band(img, text, size):
    d = ImageDraw.Draw(img)
    w, h = img.size
    f = font(size, bold=True)
    band = size + 8
    d.rectangle([0, h - band, w, h], fill=(250, 248, 235))
    d.line([(0, h - band), (w, h - band)], fill=(90, 80, 60))
    l, t, r, b = d.textbbox((0, 0), text, font=f)
    d.text(((w - (r - l)) // 2 - l, h - band + (band - (b - t)) // 2 - t), text, font=f, fill=(30, 30, 30))


def save_bmp(img, path, eight_bit):
    if eight_bit:
        img = img.convert("P", palette=Image.ADAPTIVE, colors=256)
    img.save(path, format="BMP")


def picture_size(key):
    r = seed_of(key + "size")
    return 260 + r % 191, 190 + (r >> 8) % 161  # up to 450 by 350


def make_pictures(strings, out):
    folder = os.path.join(out, "GRAPHICS", "WIN")
    os.makedirs(folder, exist_ok=True)
    count = 0
    for _, _, first_caption, stems in SECTIONS:
        for i, stem in enumerate(stems):
            caption = caption_of(strings, first_caption + i, stem)
            w, h = picture_size(stem)
            big = scene(w, h, stem)
            caption_band(big, caption, 18)
            eight = seed_of(stem) % 2 == 0
            save_bmp(big, os.path.join(folder, stem + ".BMP"), eight)
            thumb = scene(THUMB_W, THUMB_H, stem)
            d = ImageDraw.Draw(thumb)
            d.rectangle([0, 0, THUMB_W - 1, THUMB_H - 1], outline=(60, 60, 60))
            save_bmp(thumb, os.path.join(folder, stem + ".THP"), True)
            count += 1
    return count


def button_face(label, on, stage):
    w, h = 110, 22
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    if stage:
        top, bottom = ((250, 210, 120), (220, 150, 60)) if on else ((225, 225, 215), (180, 180, 170))
    else:
        top, bottom = ((140, 200, 250), (50, 120, 200)) if on else ((225, 225, 230), (175, 175, 190))
    for y in range(h):
        d.line([(0, y), (w, y)], fill=mix(top, bottom, y / (h - 1)))
    d.rectangle([0, 0, w - 1, h - 1], outline=(60, 60, 70))
    d.line([(1, 1), (w - 2, 1)], fill=(255, 255, 255))
    # A lamp on the left that is lit for the kind shown.
    d.ellipse([5, 6, 15, 16], fill=(255, 230, 60) if on else (120, 120, 120), outline=(50, 50, 50))
    f = font(12, bold=on)
    l, t, r, b = d.textbbox((0, 0), label, font=f)
    d.text((22 - l, (h - (b - t)) // 2 - t), label, font=f, fill=(255, 255, 255) if on and not stage else (20, 20, 30))
    return img


def make_faces(out):
    folder = os.path.join(out, "GRAPHICS", "WIN")
    for code, long_code, label in KINDS:
        save_bmp(button_face(label, False, False), os.path.join(folder, "MC%s-OF.BMP" % code), True)
        save_bmp(button_face(label, True, False), os.path.join(folder, "MC%sON.BMP" % long_code), True)
        save_bmp(button_face(label, False, True), os.path.join(folder, "CT%s-OF.BMP" % code), True)
        save_bmp(button_face(label, True, True), os.path.join(folder, "CT%s-ON.BMP" % code), True)


def make_text_thumb(out):
    folder = os.path.join(out, "TEXT")
    os.makedirs(folder, exist_ok=True)
    img = Image.new("RGB", (THUMB_W, THUMB_H), (245, 240, 225))
    d = ImageDraw.Draw(img)
    d.rectangle([19, 4, 59, 46], fill=(255, 255, 255), outline=(80, 80, 80))
    for y in range(9, 43, 5):
        d.line([(24, y), (54 - (y * 7) % 12, y)], fill=(70, 70, 110))
    d.rectangle([0, 0, THUMB_W - 1, THUMB_H - 1], outline=(60, 60, 60))
    save_bmp(img, os.path.join(folder, "TEXT.BMP"), True)


def speaker(w, h, key, caption):
    img = scene(w, h, key)
    d = ImageDraw.Draw(img)
    r = seed_of(key)
    cx, cy = w // 2, int(h * 0.42)
    s = h // 4
    shirt = ((r % 150) + 60, ((r >> 4) % 150) + 60, ((r >> 8) % 150) + 60)
    d.rectangle([cx - s, cy + s // 2, cx + s, h], fill=shirt)
    d.ellipse([cx - s // 2, cy - s // 2, cx + s // 2, cy + s // 2 + s // 4], fill=(225, 185, 150), outline=(90, 60, 40))
    d.ellipse([cx - s // 4, cy - s // 8, cx - s // 8, cy], fill=(40, 40, 40))
    d.ellipse([cx + s // 8, cy - s // 8, cx + s // 4, cy], fill=(40, 40, 40))
    d.arc([cx - s // 4, cy + s // 8, cx + s // 4, cy + s // 3], 0, 180, fill=(120, 40, 40), width=2)
    if caption:
        caption_band(img, caption, 14)
    return img


def make_interviews(strings, out):
    folder = os.path.join(out, "VIDEO")
    os.makedirs(folder, exist_ok=True)
    for name, caption_id in INTERVIEWS:
        caption = caption_of(strings, caption_id, name)
        thumb = speaker(THUMB_W, THUMB_H, name, "")
        ImageDraw.Draw(thumb).rectangle([0, 0, THUMB_W - 1, THUMB_H - 1], outline=(60, 60, 60))
        save_bmp(thumb, os.path.join(folder, name + ".THP"), True)
        # The movie's picture, which make_media_av.sh films.
        speaker(160, 120, name, caption).save(os.path.join(folder, name + ".png"))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_media.py STRINGS_RC OUTDIR")
    strings = read_strings(sys.argv[1])
    out = sys.argv[2]
    n = make_pictures(strings, out)
    assert n == 104, n
    make_faces(out)
    make_text_thumb(out)
    make_interviews(strings, out)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the program's bitmap and icon resources whose pictures are ours to
choose, as simple 8-bit BMP and ICO files (standard library only).

    make_bitmaps.py OUTDIR

The program's own icon is drawn pixel by pixel below (MAIN_ICON). The
template icons and the bitmaps are placeholders: each has the size the
program lays out around; the pixels are a flat colour chosen from the
resource id, a one-pixel frame and a diagonal band, with pressed ("down")
faces darker than their up faces, so screens and buttons are recognisable
in pictures of windows. All pictures share one 256-colour table (a 6x6x6
colour cube and greys), as the screens build their palettes from the
pictures' colour tables.
"""
import os
import struct
import sys

# (id, width, height, kind). kind: "bg" backgrounds and pictures, "up" and
# "down" button faces.
BITMAPS = [
    # Main window background tile.
    (176, 64, 64, "bg"),
    # Opening screen, desk and assignment picker: left 165 pixels and right part.
    (177, 165, 420, "bg"), (173, 480, 420, "bg"),
    (172, 165, 420, "bg"), (174, 480, 420, "bg"),
    (179, 645, 420, "bg"), (181, 200, 30, "bg"), (289, 200, 30, "bg"), (290, 200, 30, "bg"),
    (291, 200, 30, "bg"), (292, 200, 30, "bg"),
    # Navigator background and assignment titles.
    (183, 165, 420, "bg"),
    (213, 150, 60, "bg"), (214, 150, 60, "bg"), (215, 150, 60, "bg"), (216, 150, 60, "bg"),
    (217, 150, 60, "bg"), (218, 150, 60, "bg"), (219, 150, 60, "bg"), (220, 150, 60, "bg"),
    # Picture buttons: next, help, previous, go to assignments, desk, opening screen.
    (187, 40, 40, "up"), (189, 40, 40, "down"), (190, 40, 40, "up"), (191, 40, 40, "down"),
    (194, 40, 40, "up"), (193, 40, 40, "down"), (196, 120, 40, "up"), (195, 120, 40, "down"),
    (198, 64, 70, "up"), (197, 64, 70, "down"), (200, 64, 70, "up"), (199, 64, 70, "down"),
    # Stage-group buttons of the navigator.
    (210, 150, 26, "up"), (209, 150, 26, "down"), (208, 150, 26, "up"), (207, 150, 26, "down"),
    (212, 150, 26, "up"), (211, 150, 26, "down"), (202, 150, 26, "up"), (201, 150, 26, "down"),
    (206, 150, 26, "up"), (205, 150, 26, "down"), (204, 150, 26, "up"), (203, 150, 26, "down"),
    # Assignment buttons of the picker.
    (272, 200, 30, "up"), (271, 200, 30, "down"), (270, 200, 30, "up"), (269, 200, 30, "down"),
    (264, 200, 30, "up"), (277, 200, 30, "down"), (266, 200, 30, "up"), (265, 200, 30, "down"),
    (276, 200, 30, "up"), (275, 200, 30, "down"), (279, 200, 30, "up"), (278, 200, 30, "down"),
    (274, 200, 30, "up"), (273, 200, 30, "down"), (268, 200, 30, "up"), (267, 200, 30, "down"),
    # Lesson screens: backgrounds, banners and pictures.
    (105, 463, 380, "bg"), (236, 463, 380, "bg"), (238, 463, 380, "bg"), (239, 463, 380, "bg"),
    # The guide pictures are the band above a guide screen's upper page.
    (107, 300, 24, "bg"), (240, 206, 28, "bg"), (257, 206, 28, "bg"), (258, 282, 28, "bg"),
    (259, 282, 28, "bg"), (260, 206, 28, "bg"),
    (306, 220, 160, "bg"), (307, 280, 200, "bg"), (310, 220, 160, "bg"), (322, 220, 190, "bg"),
    (323, 220, 190, "bg"), (241, 140, 140, "bg"), (311, 190, 180, "bg"), (312, 220, 140, "bg"),
    (313, 200, 150, "bg"), (108, 160, 21, "bg"), (242, 160, 21, "bg"), (113, 160, 21, "bg"),
    (6009, 160, 21, "bg"), (111, 200, 18, "bg"), (112, 200, 18, "bg"), (314, 200, 18, "bg"),
    (421, 200, 18, "bg"),
    # Lesson screens: the Hello movie's background and the video guides' background.
    (101, 360, 300, "bg"), (103, 463, 380, "bg"),
    # Try It Out movie screens: the frame behind the movie.
    (104, 300, 240, "bg"), (315, 250, 300, "bg"),
    # Try It Out answer buttons.
    (6004, 104, 30, "up"), (6005, 104, 30, "down"), (309, 280, 26, "up"), (6006, 280, 26, "down"),
    (244, 220, 36, "up"), (6000, 220, 36, "down"), (6007, 220, 50, "up"), (6008, 220, 50, "down"),
    # Prompt screens and guidelines.
    (299, 618, 424, "bg"), (5999, 618, 424, "bg"), (231, 140, 22, "up"), (232, 140, 22, "down"),
    (286, 104, 84, "bg"), (287, 137, 80, "bg"), (325, 121, 22, "up"), (324, 121, 22, "down"),
    # Examples: statement buttons and pictures.
    (281, 180, 33, "down"), (280, 180, 33, "up"), (282, 180, 33, "down"),
    (6010, 180, 48, "up"), (6011, 180, 48, "down"), (6012, 180, 17, "up"), (6013, 180, 17, "down"),
    (6015, 180, 63, "up"), (6016, 180, 63, "down"),
    (263, 59, 18, "bg"), (262, 66, 18, "bg"),
    # Publishing.
    (253, 215, 162, "bg"), (254, 83, 18, "bg"), (255, 149, 18, "bg"), (256, 81, 18, "bg"),
    (6003, 161, 16, "up"), (250, 161, 16, "down"),
    # Word Processing Tips: picture and title.
    (411, 152, 104, "bg"), (412, 172, 21, "bg"),
    # Login, messages and conference.
    (372, 406, 395, "bg"), (397, 118, 44, "bg"), (398, 76, 40, "bg"),
    # Media center.
    (326, 156, 136, "bg"), (339, 103, 14, "bg"), (379, 72, 18, "bg"), (6014, 88, 18, "bg"),
    (401, 64, 47, "up"),
]

# Icons of the document templates (the resource id names each template's
# menu, icon and document string).
ICONS = [126, 127, 129, 132, 136, 228, 382, 417]


# The program's own icon (IDR_MAINFRAME): a kestrel perched on an open book,
# drawn pixel by pixel in the sixteen colours of a classic icon, once at 32 x
# 32 and once, simplified, at 16 x 16 (a picture scaled down would blur). One
# letter a pixel: "." is transparent, the others name a colour of ICON_COLOURS.
MAIN_ICON = 126
ICON_COLOURS = {
    "K": (0, 0, 0), "R": (128, 0, 0), "g": (0, 128, 0), "O": (128, 128, 0),
    "N": (0, 0, 128), "P": (128, 0, 128), "T": (0, 128, 128), "S": (192, 192, 192),
    "G": (128, 128, 128), "r": (255, 0, 0), "L": (0, 255, 0), "Y": (255, 255, 0),
    "B": (0, 0, 255), "M": (255, 0, 255), "C": (0, 255, 255), "W": (255, 255, 255),
}
KESTREL_32 = [
    "................................",
    ".........KKKK...................",
    ".......KKGGGGKK.................",
    "......KGGGGGGGGK................",
    ".....KGGKKGGGGGGK...............",
    "...KKYGYKKGGGGGGK...............",
    "..KGKWWWKWGGGGGGK...............",
    "..KKKWWWKWGGGGGGRK..............",
    "....KWWWKWWGGGRRRK..............",
    ".....KWWKWWWWRRRRRK.............",
    "......KWWWWKRRKRRRK.............",
    "......KWRWWKRRRRRKRK............",
    "......KWWWWWKRKRRRRK............",
    "......KWWWRWKRRRRKRRK...........",
    "......KWRWWWWKRKRRRRK...........",
    "......KWWWWRWKRRRRKRK...........",
    ".......KWRWWWWKRKRRRK...........",
    ".......KWWWWRWKKRRKRK...........",
    "........KWWWWWWWKRKKKK..........",
    ".........KWWWWWWKKGGGGK.........",
    "..........KYKYKK.KGGGGK.........",
    "..........KYKYK...KGGGGK........",
    ".KKKKKKKKKYYYYK...KGGGGKKKKKKK..",
    ".KWWWWWWWWKKKK.....KGGGGKWWWWK..",
    ".KWWWSSSSSSSSWKKKKWKKKKKKSSSSK..",
    "KKWWWWWWWWWWWWWWWWWWKWWWWKWWWKK.",
    "KKWWWSSSSSSSSWWWWWWWWKKKKKSSSKK.",
    "KKKKKKKKKKWWWWWWWWWWWKKKKKKKKKK.",
    "KNNNNNNNNNKKKWWWWWWKKKNNNNNNNNK.",
    "KKKKKKNNNNNNNKKKKKKNNNNNNNKKKKK.",
    "......KKKKKKKNNNNNNKKKKKKK......",
    ".............KKKKKK.............",
]
KESTREL_16 = [
    "....KKKK........",
    "...KGGGGK.......",
    ".KKYKGGGGK......",
    ".KKWWKGGRRK.....",
    "..KWWKWKRKRK....",
    "..KWWWWKRRRK....",
    "..KWWWWWKRKRK...",
    "...KWWWWKRRRK...",
    "...KWWWWKKRKK...",
    "....KKKKKKKGGK..",
    "....KYKYK.KGGK..",
    "KKKKYYYYKK.KGGKK",
    "KWWWWWWWWWKKKKWK",
    "KWSSSWWWWWSKWWKK",
    "KKKKKKWWWWKKKKKK",
    ".NNNNNKKKKNNNNN.",
]


def palette():
    colours = []
    for r in range(6):
        for g in range(6):
            for b in range(6):
                colours.append((r * 51, g * 51, b * 51))
    while len(colours) < 256:
        v = (len(colours) - 216) * 255 // 39
        colours.append((v, v, v))
    return colours


PALETTE = palette()


def cube(r, g, b):
    return r * 36 + g * 6 + b


def pixels(ident, width, height, kind):
    # Colour from the id: a mid-tone of the cube, darker for pressed faces.
    r, g, b = 1 + ident % 4, 1 + (ident // 4) % 4, 1 + (ident // 16) % 4
    if kind == "down":
        r, g, b = max(r - 1, 0), max(g - 1, 0), max(b - 1, 0)
    fill = cube(r, g, b)
    band = cube(min(r + 1, 5), min(g + 1, 5), min(b + 1, 5))
    frame = cube(0, 0, 0) if kind != "bg" else cube(5, 5, 5)
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            if x == 0 or y == 0 or x == width - 1 or y == height - 1:
                row.append(frame)
            elif (x + y) % 16 < 3:
                row.append(band)
            else:
                row.append(fill)
        rows.append(row)
    return rows


def dib(width, height, rows, mask_rows=0):
    """A packed 8-bit DIB (bottom-up). mask_rows > 0 adds an icon's AND mask
    (all zero: opaque) and doubles the header's height."""
    stride = (width + 3) & ~3
    bits = bytearray()
    for row in reversed(rows):
        bits += row + bytes(stride - width)
    mask = b""
    if mask_rows:
        mask_stride = ((width + 31) // 32) * 4
        mask = bytes(mask_stride * height)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * (2 if mask_rows else 1), 1, 8, 0,
                         len(bits) + len(mask), 2835, 2835, 256, 0)
    table = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    return header + table + bytes(bits) + mask


def write_bmp(path, ident, width, height, kind):
    body = dib(width, height, pixels(ident, width, height, kind))
    offset = 14 + 40 + 1024
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, offset) + body)


def write_ico(path, ident):
    size = 32
    image = dib(size, size, pixels(ident, size, size, "up"), mask_rows=1)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", size, size, 0, 0, 1, 8, len(image), 22))
        f.write(image)


def art_icon_image(rows, bits):
    """One image of an icon drawn as letter rows: a DIB of the given depth
    (4 or 8) with the sixteen-colour table, then the AND mask. Transparent
    pixels are black in the colour part and set in the mask."""
    names = list(ICON_COLOURS)
    height, width = len(rows), len(rows[0])
    if any(len(row) != width for row in rows):
        raise ValueError("icon rows differ in length")
    stride = ((width * bits + 31) // 32) * 4
    mask_stride = ((width + 31) // 32) * 4
    bits_out, mask_out = bytearray(), bytearray()
    for row in reversed(rows):
        indices = [0 if c == "." else names.index(c) for c in row]
        line = bytearray()
        if bits == 4:
            for x in range(0, width, 2):
                line.append(indices[x] << 4 | (indices[x + 1] if x + 1 < width else 0))
        else:
            line += bytes(indices)
        bits_out += line + bytes(stride - len(line))
        mask = bytearray(mask_stride)
        for x, c in enumerate(row):
            if c == ".":
                mask[x // 8] |= 0x80 >> (x % 8)
        mask_out += mask
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0,
                         len(bits_out) + len(mask_out), 0, 0, len(names), 0)
    table = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in ICON_COLOURS.values())
    return header + table + bytes(bits_out) + bytes(mask_out)


def write_art_ico(path, images):
    """An icon file of several (rows, bits) images, in the order given: the
    first 32-pixel image is the one the program draws."""
    datas = [(rows, bits, art_icon_image(rows, bits)) for rows, bits in images]
    offset = 6 + 16 * len(datas)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(datas)))
        for rows, bits, data in datas:
            f.write(struct.pack("<BBBBHHII", len(rows[0]), len(rows), 16 if bits == 4 else 0, 0, 1, bits,
                                len(data), offset))
            offset += len(data)
        for _, _, data in datas:
            f.write(data)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_bitmaps.py OUTDIR\n")
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    seen = set()
    for ident, width, height, kind in BITMAPS:
        if ident in seen:
            sys.stderr.write("bitmap %d listed twice\n" % ident)
            return 1
        seen.add(ident)
        write_bmp(os.path.join(out, "b%d.bmp" % ident), ident, width, height, kind)
    for ident in ICONS:
        if ident == MAIN_ICON:
            write_art_ico(os.path.join(out, "i%d.ico" % ident),
                          [(KESTREL_32, 4), (KESTREL_16, 4), (KESTREL_32, 8), (KESTREL_16, 8)])
        else:
            write_ico(os.path.join(out, "i%d.ico" % ident), ident)
    # The list the script's bitmap statements are generated from.
    with open(os.path.join(out, "bitmaps.rc2"), "w") as f:
        f.write("// Generated by make_bitmaps.py: the program's pictures.\n")
        for ident, _, _, _ in BITMAPS:
            f.write('%d BITMAP "b%d.bmp"\n' % (ident, ident))
        for ident in ICONS:
            f.write('%d ICON "i%d.ico"\n' % (ident, ident))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Pixels of a window dump (xwd) for the display tests, with the standard
library only.

  pixels.py stats DUMP X Y W H
      counts in the rectangle: "total=N white=N black=N"
  pixels.py rows DUMP X Y W H
      for each row of the rectangle, the number of pixels that are not black
  pixels.py compare DUMP PNG W H DX DY [SEARCH [EX EY EW EH]]
      compares the W x H picture at the PNG's top-left with the dump at
      (DX, DY); with SEARCH, also at offsets up to SEARCH pixels around it;
      the dump's rectangle EX EY EW EH (another window over it) is left out.
      Prints "differing=N at X Y" for the best offset.
  pixels.py png DUMP OUT
      writes the dump as a PNG picture (for people to look at)
  pixels.py crop PNG X Y W H OUT
      writes the W x H rectangle at (X, Y) of a PNG picture as a PNG
"""
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, 'rb').read()
    fields = struct.unpack('>25I', data[:100])
    header_size, version = fields[0], fields[1]
    if version != 7:
        raise SystemExit('not an xwd dump: ' + path)
    width, height = fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    ncolors = fields[19]
    offset = header_size + ncolors * 12
    size = bits_per_pixel // 8
    if size not in (3, 4) or bytes_per_line < width * size:
        raise SystemExit('only dumps of 24- or 32-bit pixels are read')

    def shift(mask):
        s = 0
        while mask and not (mask >> s) & 1:
            s += 1
        return s
    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    big = byte_order != 0
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * size]
        row = []
        for x in range(width):
            p = int.from_bytes(line[x * size:x * size + size], 'big' if big else 'little')
            row.append(((p & red_mask) >> rs, (p & green_mask) >> gs, (p & blue_mask) >> bs))
        rows.append(row)
    return width, height, rows


def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise SystemExit('not a PNG: ' + path)
    pos, idat, width, height, ctype, depth = 8, b'', 0, 0, 0, 0
    while pos < len(data):
        (length,) = struct.unpack('>I', data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, ctype, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or ctype not in (2, 6) or interlace:
                raise SystemExit('only 8-bit RGB or RGBA PNGs without interlacing are read')
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    bpp = 4 if ctype == 6 else 3
    stride = width * bpp
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        f = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def write_png(path, w, h, rows):
    raw = b''.join(b'\0' + bytes(c for p in r for c in p) for r in rows)

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
                  chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def main(argv):
    verb = argv[1]
    if verb in ('stats', 'rows'):
        _, _, rows = read_xwd(argv[2])
        x, y, w, h = map(int, argv[3:7])
        if verb == 'rows':
            print(' '.join(str(sum(1 for p in rows[y + j][x:x + w] if p != (0, 0, 0))) for j in range(h)))
            return
        area = [p for r in rows[y:y + h] for p in r[x:x + w]]
        print('total=%d white=%d black=%d' % (len(area), sum(1 for p in area if p == (255, 255, 255)),
                                               sum(1 for p in area if p == (0, 0, 0))))
    elif verb == 'png':
        w, h, rows = read_xwd(argv[2])
        write_png(argv[3], w, h, rows)
    elif verb == 'crop':
        pw, ph, pic = read_png(argv[2])
        x, y, w, h = map(int, argv[3:7])
        if x < 0 or y < 0 or x + w > pw or y + h > ph:
            raise SystemExit('the rectangle is not inside the picture')
        write_png(argv[7], w, h, [r[x:x + w] for r in pic[y:y + h]])
    elif verb == 'compare':
        dw, dh, dump = read_xwd(argv[2])
        pw, ph, pic = read_png(argv[3])
        w, h, dx, dy = map(int, argv[4:8])
        search = int(argv[8]) if len(argv) > 8 else 0
        ex, ey, ew, eh = map(int, argv[9:13]) if len(argv) > 12 else (0, 0, 0, 0)

        def hidden(x, y):
            return ex <= x < ex + ew and ey <= y < ey + eh
        w, h = min(w, pw), min(h, ph)
        best = None
        # The expected place first: a match there makes the others end early.
        offsets = sorted(((ox, oy) for oy in range(dy - search, dy + search + 1)
                          for ox in range(dx - search, dx + search + 1)),
                         key=lambda o: (o != (dx, dy), abs(o[0] - dx) + abs(o[1] - dy)))
        for ox, oy in offsets:
            if ox < 0 or oy < 0 or ox + w > dw or oy + h > dh:
                continue
            diff = 0
            for j in range(h):
                a, b = dump[oy + j], pic[j]
                diff += sum(1 for i in range(w) if a[ox + i] != b[i] and not hidden(ox + i, oy + j))
                if best is not None and diff >= best[0]:
                    break
            if best is None or diff < best[0]:
                best = (diff, ox, oy)
        if best is None:
            raise SystemExit('the picture does not fit in the dump')
        print('differing=%d at %d %d' % best)


if __name__ == '__main__':
    main(sys.argv)

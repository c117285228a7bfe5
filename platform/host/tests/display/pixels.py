#!/usr/bin/env python3
"""Pixels of a window dump (xwd) for the display tests: the standard
library and netpbm's converters (xwdtopnm, pngtopnm, pnmtopng), which do
the decoding and encoding, so that a comparison takes a fraction of a
second.

  pixels.py stats DUMP X Y W H
      counts in the rectangle: "total=N white=N black=N"
  pixels.py pixel DUMP X Y
      the colour of one pixel: "R G B"
  pixels.py rows DUMP X Y W H
      for each row of the rectangle, the number of pixels that are not black
  pixels.py count DUMP X Y W H R G B [R G B ...]
      for each colour, the number of pixels of exactly that colour in the
      rectangle (one number per colour)
  pixels.py compare DUMP PNG W H DX DY [SEARCH [EX EY EW EH]]
      compares the W x H picture at the PNG's top-left with the dump at
      (DX, DY); with SEARCH, also at offsets up to SEARCH pixels around it;
      the dump's rectangle EX EY EW EH (another window over it) is left out.
      Prints "differing=N at X Y" for the best offset.
  pixels.py png DUMP OUT [DUMP OUT ...]
      writes each dump as a PNG picture (for people to look at)
  pixels.py crop PNG X Y W H OUT
      writes the W x H rectangle at (X, Y) of a PNG picture as a PNG
  pixels.py paste DUMP X Y OVER OUT
      writes DUMP with the picture OVER laid on it at (X, Y) as a PNG (a
      screen picture with a window's own dump laid where it stands)
  pixels.py serve
      answers requests read from standard input, one a line, one line each,
      for a test that polls the screen often: a program started for every
      poll costs tens of milliseconds on a loaded machine, this one none.
        digest DUMP X Y W H     a digest of the rectangle's pixels (the part
                                of it inside the dump), "-" if unreadable
        count DUMP X Y W H R G B  the number of its pixels of that colour
        window-digest ID X Y W H  the same of a rectangle of X window ID,
        window-count ID R G B     of the whole window, read from the X
                                server ($DISPLAY) itself: no dump, no xwd
        popup CLASS             the top-most shown override-redirect window
                                (an open menu, a tooltip) of that WM_CLASS
      The pixels are read as stored (32- or 24-bit pixels of a true-colour
      screen), without a converter.

Pictures are held as one bytes object per row, three bytes (R, G, B) a
pixel, so rows that are the same compare in one step.
"""
import hashlib
import struct
import subprocess
import sys


def parse_ppm(data, path):
    # "P6 <width> <height> <maxval>" then the pixels; comments are not written
    # by the converters.
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    maxval = int(fields[3])
    if fields[0] not in (b'P6', b'P5') or maxval not in (255, 65535):
        raise SystemExit('not a PPM or PGM picture: ' + path)
    width, height = int(fields[1]), int(fields[2])
    gray = fields[0] == b'P5'  # a picture of grey pixels only may be stored as one
    wide = 2 if maxval == 65535 else 1  # two bytes a sample, the high one first
    stride = (width if gray else width * 3) * wide
    rows = [data[pos + y * stride:pos + (y + 1) * stride] for y in range(height)]
    if len(rows[-1]) != stride:
        raise SystemExit('a short picture: ' + path)
    if wide == 2:
        rows = [r[0::2] for r in rows]
    if gray:
        def rgb(row):
            out = bytearray(3 * width)
            out[0::3] = out[1::3] = out[2::3] = row
            return bytes(out)
        rows = [rgb(r) for r in rows]
    return width, height, rows


def read(path):
    """A dump (.xwd) or a PNG picture as (width, height, rows)."""
    tool = 'xwdtopnm' if path.endswith('.xwd') else 'pngtopnm'
    run = subprocess.run([tool, path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if run.returncode != 0:
        raise SystemExit('%s could not read %s' % (tool, path))
    return parse_ppm(run.stdout, path)


def write_png(path, w, h, rows):
    data = b'P6\n%d %d\n255\n' % (w, h) + b''.join(rows)
    with open(path, 'wb') as out:
        if subprocess.run(['pnmtopng'], input=data, stdout=out, stderr=subprocess.DEVNULL).returncode != 0:
            raise SystemExit('pnmtopng could not write ' + path)


def raw_rows(path, x, y, w, h):
    """The raw pixel bytes of a dump's rectangle, a row each, clipped to the
    dump, and how a colour is stored there (a function of R, G, B)."""
    with open(path, 'rb') as f:
        data = f.read()
    fields = struct.unpack('>25I', data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits, line = fields[7], fields[11], fields[12]
    masks, ncolors = fields[14:17], fields[19]
    if bits not in (24, 32):
        raise ValueError('%d-bit pixels' % bits)
    size = bits // 8
    start = header_size + 12 * ncolors
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(width, x + w), min(height, y + h)
    rows = [data[start + j * line + x0 * size:start + j * line + x1 * size] for j in range(y0, y1)]

    return rows, size, colour_matcher(masks, 'little' if byte_order == 0 else 'big')


class Display:
    """A connection to the X server, just enough to read windows' pixels
    (the core protocol's GetGeometry and GetImage)."""

    def __init__(self):
        import os
        import socket
        number = os.environ['DISPLAY'].split(':')[1].split('.')[0]
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect('/tmp/.X11-unix/X' + number)
        self.sock.sendall(struct.pack('<BxHHHHxx', ord('l'), 11, 0, 0, 0))
        head = self.receive(8)
        if head[0] != 1:
            raise OSError('the X server refused the connection')
        setup = self.receive(4 * struct.unpack('<H', head[6:8])[0])
        vendor_length, _, screens, formats, self.byte_order = struct.unpack('<HHBBB', setup[16:23])
        pos = 32 + (vendor_length + 3) // 4 * 4
        self.bits = {setup[pos + 8 * i]: setup[pos + 8 * i + 1] for i in range(formats)}
        pos += 8 * formats
        self.root = struct.unpack('<I', setup[pos:pos + 4])[0]
        # The first screen's true-colour visual of its root depth: its masks.
        root_depth, depths = setup[pos + 38], setup[pos + 39]
        pos += 40
        self.masks = (0xff0000, 0xff00, 0xff)
        for _ in range(depths):
            depth, visuals = setup[pos], struct.unpack('<H', setup[pos + 2:pos + 4])[0]
            for v in range(visuals):
                at = pos + 8 + 24 * v
                if depth == root_depth and setup[at + 4] == 4:
                    self.masks = struct.unpack('<III', setup[at + 8:at + 20])
            pos += 8 + 24 * visuals

    def receive(self, n):
        data = b''
        while len(data) < n:
            more = self.sock.recv(n - len(data))
            if not more:
                raise OSError('the X server closed the connection')
            data += more
        return data

    def reply(self):
        head = self.receive(32)
        if head[0] == 0:
            raise ValueError('X error %d' % head[1])
        return head, self.receive(4 * struct.unpack('<I', head[4:8])[0])

    def size(self, window):
        self.sock.sendall(struct.pack('<BxHI', 14, 2, window))
        head, _ = self.reply()
        return struct.unpack('<HH', head[16:20])

    def popup(self, wm_class):
        """The top-most viewable override-redirect child of the root of
        that class, or None."""
        self.sock.sendall(struct.pack('<BxHI', 15, 2, self.root))
        head, data = self.reply()
        children = struct.unpack('<%dI' % struct.unpack('<H', head[16:18])[0], data)
        for window in reversed(children):  # (bottom-most first as listed)
            self.sock.sendall(struct.pack('<BxHI', 3, 2, window))
            try:
                head, _ = self.reply()
            except ValueError:
                continue  # (gone meanwhile)
            if head[26] != 2 or not head[27]:
                continue
            # WM_CLASS (atom 67), instance and class, each ending in a zero.
            self.sock.sendall(struct.pack('<BBHIIIII', 20, 0, 6, window, 67, 0, 0, 64))
            try:
                head, data = self.reply()
            except ValueError:
                continue
            if wm_class.encode() in data[:struct.unpack('<I', head[16:20])[0]].split(b'\0'):
                return window
        return None

    def rows(self, window, x, y, w, h):
        """The rectangle's rows as stored, clipped to the window, and a
        matcher of colours as in raw_rows."""
        ww, wh = self.size(window)
        x0, y0, x1, y1 = max(0, x), max(0, y), min(ww, x + w), min(wh, y + h)
        if x1 <= x0 or y1 <= y0:
            raise ValueError('the rectangle is outside the window')
        self.sock.sendall(struct.pack('<BBHIhhHHI', 73, 2, 5, window, x0, y0, x1 - x0, y1 - y0, 0xffffffff))
        head, data = self.reply()
        size = self.bits.get(head[1], 32) // 8
        line = ((x1 - x0) * size + 3) // 4 * 4
        rows = [data[j * line:j * line + (x1 - x0) * size] for j in range(y1 - y0)]
        order = 'little' if self.byte_order == 0 else 'big'
        return rows, size, colour_matcher(self.masks, order)


def colour_matcher(masks, order):
    def matcher(r, g, b):
        # Whether a stored pixel is that colour (bits outside the masks,
        # a 32-bit pixel's padding, left out).
        value, used = 0, 0
        for mask, sample in zip(masks, (r, g, b)):
            shift = (mask & -mask).bit_length() - 1
            value |= (sample * (mask >> shift) // 255) << shift
            used |= mask
        return lambda pixel: int.from_bytes(pixel, order) & used == value
    return matcher


def serve():
    display = None
    for request in sys.stdin:
        words = request.split()
        try:
            if words[0] == 'popup':
                display = display or Display()
                window = display.popup(words[1])
                print('0x%x' % window if window else '-', flush=True)
                continue
            if words[0].startswith('window-'):
                display = display or Display()
                window = int(words[1], 0)
                if words[0] == 'window-count':
                    rows, size, matcher = display.rows(window, 0, 0, 1 << 15, 1 << 15)
                    words = words[:2] + ['0'] * 4 + words[2:]
                else:
                    rows, size, matcher = display.rows(window, *map(int, words[2:6]))
                words[0] = words[0][len('window-'):]
            else:
                rows, size, matcher = raw_rows(words[1], *map(int, words[2:6]))
            if words[0] == 'digest':
                answer = hashlib.md5(b'|'.join(rows)).hexdigest()[:16]
            else:
                match = matcher(*map(int, words[6:9]))
                answer = str(sum(1 for r in rows for i in range(0, len(r), size) if match(r[i:i + size])))
        except OSError:
            display, answer = None, '-'  # (connected again at the next request)
        except (ValueError, IndexError, TypeError, struct.error):
            answer = '-'
        print(answer, flush=True)


def pixels_of(row):
    return [row[i:i + 3] for i in range(0, len(row), 3)]


def main(argv):
    verb = argv[1]
    if verb == 'serve':
        serve()
        return
    if verb == 'pixel':
        w, h, rows = read(argv[2])
        x, y = int(argv[3]), int(argv[4])
        if not (0 <= x < w and 0 <= y < h):
            raise SystemExit('the pixel is not inside the picture')
        print('%d %d %d' % tuple(rows[y][3 * x:3 * x + 3]))
        return
    if verb in ('stats', 'rows'):
        _, _, rows = read(argv[2])
        x, y, w, h = map(int, argv[3:7])
        black = b'\0\0\0'
        if verb == 'rows':
            print(' '.join(str(sum(1 for p in pixels_of(rows[y + j][3 * x:3 * (x + w)]) if p != black))
                           for j in range(h)))
            return
        area = [p for r in rows[y:y + h] for p in pixels_of(r[3 * x:3 * (x + w)])]
        print('total=%d white=%d black=%d' % (len(area), sum(1 for p in area if p == b'\xff\xff\xff'),
                                               sum(1 for p in area if p == black)))
    elif verb == 'count':
        _, _, rows = read(argv[2])
        x, y, w, h = map(int, argv[3:7])
        area = [p for r in rows[y:y + h] for p in pixels_of(r[3 * x:3 * (x + w)])]
        values = list(map(int, argv[7:]))
        colours = [bytes(values[i:i + 3]) for i in range(0, len(values) - 2, 3)]
        print(' '.join(str(sum(1 for p in area if p == c)) for c in colours))
    elif verb == 'png':
        for dump, out in zip(argv[2::2], argv[3::2]):
            w, h, rows = read(dump)
            write_png(out, w, h, rows)
    elif verb == 'crop':
        pw, ph, pic = read(argv[2])
        x, y, w, h = map(int, argv[3:7])
        if x < 0 or y < 0 or x + w > pw or y + h > ph:
            raise SystemExit('the rectangle is not inside the picture')
        write_png(argv[7], w, h, [r[3 * x:3 * (x + w)] for r in pic[y:y + h]])
    elif verb == 'paste':
        w, h, rows = read(argv[2])
        x, y = int(argv[3]), int(argv[4])
        ow, oh, over = read(argv[5])
        rows = list(rows)
        for j in range(oh):
            if 0 <= y + j < h:
                left, right = max(0, x), min(w, x + ow)
                if left < right:
                    r = rows[y + j]
                    rows[y + j] = r[:3 * left] + over[j][3 * (left - x):3 * (right - x)] + r[3 * right:]
        write_png(argv[6], w, h, rows)
    elif verb == 'compare':
        dw, dh, dump = read(argv[2])
        pw, ph, pic = read(argv[3])
        w, h, dx, dy = map(int, argv[4:8])
        search = int(argv[8]) if len(argv) > 8 else 0
        ex, ey, ew, eh = map(int, argv[9:13]) if len(argv) > 12 else (0, 0, 0, 0)
        w, h = min(w, pw), min(h, ph)

        def differing(a, b, ox, y):
            # Pixels of two rows that differ, outside the left-out rectangle.
            if a == b:
                return 0
            hide = ey <= y < ey + eh
            return sum(1 for i in range(w)
                       if a[3 * i:3 * i + 3] != b[3 * i:3 * i + 3] and not (hide and ex <= ox + i < ex + ew))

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
                diff += differing(dump[oy + j][3 * ox:3 * (ox + w)], pic[j][:3 * w], ox, oy + j)
                if best is not None and diff >= best[0]:
                    break
            if best is None or diff < best[0]:
                best = (diff, ox, oy)
            if best[0] == 0:
                break
        if best is None:
            raise SystemExit('the picture does not fit in the dump')
        print('differing=%d at %d %d' % best)


if __name__ == '__main__':
    main(sys.argv)

#!/usr/bin/env python3
"""Sets the creation and modification times that the movie muxer stamps
into a QuickTime file's movie, track and media headers (mvhd, tkhd, mdhd)
to zero, so that a movie made twice from the same sources is the same file.

    clear_movie_times.py MOVIE.MOV...
"""
import struct
import sys

CONTAINERS = {b"moov", b"trak", b"mdia"}
STAMPED = {b"mvhd", b"tkhd", b"mdhd"}


def clear(data, start, end):
    pos = start
    while pos + 8 <= end:
        size, kind = struct.unpack(">I4s", data[pos:pos + 8])
        header = 8
        if size == 1:
            size = struct.unpack(">Q", data[pos + 8:pos + 16])[0]
            header = 16
        elif size == 0:
            size = end - pos
        if size < header or pos + size > end:
            raise ValueError("damaged box at %d" % pos)
        body = pos + header
        if kind in CONTAINERS:
            clear(data, body, pos + size)
        elif kind in STAMPED and size >= header + 4:
            width = 8 if data[body] == 1 else 4
            if body + 4 + 2 * width <= pos + size:
                data[body + 4:body + 4 + 2 * width] = bytes(2 * width)
        pos += size


def main():
    for path in sys.argv[1:]:
        with open(path, "rb") as f:
            data = bytearray(f.read())
        clear(data, 0, len(data))
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

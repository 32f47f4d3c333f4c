#!/usr/bin/env python3
"""Draws the storage plug-in's 32x32 icon (a drive with a usage gauge and an
activity light) and writes it as Storage.png. Run by hand when the picture
changes; the PNG is kept in the tree so a build needs no Python."""
import struct
import sys
import zlib

SIZE = 32
TRANSPARENT = (0, 0, 0, 0)
EDGE = (30, 34, 42, 255)
BODY = (120, 128, 140, 255)
FACE = (84, 92, 104, 255)
USED = (70, 140, 230, 255)
FREE = (210, 216, 224, 255)
LIGHT = (92, 220, 96, 255)
SCREW = (60, 66, 76, 255)


def draw():
    px = [[TRANSPARENT] * SIZE for _ in range(SIZE)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                px[y][x] = colour

    # The drive's case, seen from the front, with rounded-off corners.
    rect(2, 8, 30, 26, EDGE)
    rect(3, 9, 29, 25, BODY)
    for x, y in ((2, 8), (29, 8), (2, 25), (29, 25)):
        px[y][x] = TRANSPARENT
    # Face plate with the usage gauge: three fifths used.
    rect(5, 12, 27, 18, FACE)
    rect(6, 13, 26, 17, FREE)
    rect(6, 13, 18, 17, USED)
    # Activity light and two screws.
    rect(22, 20, 26, 23, LIGHT)
    rect(5, 21, 7, 23, SCREW)
    rect(9, 21, 11, 23, SCREW)
    return px


def png(pixels):
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "Storage.png"
    with open(out, "wb") as f:
        f.write(png(draw()))

#!/usr/bin/env python3
"""Draws the hardware plug-in's 32x32 icon (a thermometer beside a battery)
and writes it as Hardware.png. Run by hand when the picture changes; the PNG
is kept in the tree so a build needs no Python."""
import struct
import sys
import zlib

SIZE = 32
TRANSPARENT = (0, 0, 0, 0)
EDGE = (30, 34, 42, 255)
GLASS = (226, 232, 238, 255)
MERCURY = (226, 64, 56, 255)
SHELL = (92, 100, 112, 255)
CHARGE = (92, 200, 96, 255)
EMPTY = (46, 52, 62, 255)


def draw():
    px = [[TRANSPARENT] * SIZE for _ in range(SIZE)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                px[y][x] = colour

    def disc(cx, cy, r, colour):
        for y in range(SIZE):
            for x in range(SIZE):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r:
                    px[y][x] = colour

    # Thermometer: a tube on a bulb, filled two thirds.
    rect(5, 2, 12, 24, EDGE)
    disc(8, 25, 5, EDGE)
    rect(6, 3, 11, 24, GLASS)
    disc(8, 25, 4, MERCURY)
    rect(7, 10, 10, 25, MERCURY)
    for y in (6, 10, 14, 18):
        rect(11, y, 13, y + 1, EDGE)
    # Battery standing upright with its terminal on top, three of four cells charged.
    rect(21, 5, 26, 8, EDGE)
    rect(17, 7, 30, 30, EDGE)
    rect(18, 8, 29, 29, SHELL)
    for n in range(4):
        y = 24 - n * 5
        rect(19, y, 28, y + 4, CHARGE if n < 3 else EMPTY)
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
    out = sys.argv[1] if len(sys.argv) > 1 else "Hardware.png"
    with open(out, "wb") as f:
        f.write(png(draw()))

#!/usr/bin/env python3
"""Draws the CPU plug-in's 32x32 icon (a processor chip with load bars) and
writes it as CPUinfo.png. Run by hand when the picture changes; the PNG is
kept in the tree so a build needs no Python."""
import struct
import sys
import zlib

SIZE = 32
TRANSPARENT = (0, 0, 0, 0)
PIN = (176, 180, 186, 255)
BODY = (52, 58, 70, 255)
EDGE = (24, 28, 36, 255)
BAR_LOW = (92, 200, 96, 255)
BAR_HIGH = (236, 180, 52, 255)


def draw():
    px = [[TRANSPARENT] * SIZE for _ in range(SIZE)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                px[y][x] = colour

    # Pins on all four sides, every fourth pixel.
    for i in range(8, 25, 4):
        rect(i, 2, i + 2, 7, PIN)
        rect(i, 25, i + 2, 30, PIN)
        rect(2, i, 7, i + 2, PIN)
        rect(25, i, 30, i + 2, PIN)
    rect(6, 6, 26, 26, EDGE)
    rect(7, 7, 25, 25, BODY)
    # Four load bars of different heights.
    for n, height in enumerate((6, 11, 8, 14)):
        x = 9 + n * 4
        rect(x, 23 - height, x + 3, 23, BAR_HIGH if height > 10 else BAR_LOW)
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
    out = sys.argv[1] if len(sys.argv) > 1 else "CPUinfo.png"
    with open(out, "wb") as f:
        f.write(png(draw()))

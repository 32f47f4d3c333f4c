#!/usr/bin/env python3
"""Draws the Prometheus plug-in's 32x32 icon (two machines below a line of
samples climbing across a dark panel) and writes it as Prometheus.png. Run
by hand when the picture changes; the PNG is kept in the tree so a build
needs no Python."""
import struct
import sys
import zlib

SIZE = 32
TRANSPARENT = (0, 0, 0, 0)
PANEL = (38, 44, 56, 255)
EDGE = (20, 24, 32, 255)
GRID = (58, 66, 82, 255)
LINE = (240, 120, 40, 255)
DOT = (255, 200, 120, 255)
BOX = (150, 160, 176, 255)
LAMP = (92, 200, 96, 255)


def draw():
    px = [[TRANSPARENT] * SIZE for _ in range(SIZE)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(SIZE, y1)):
            for x in range(max(0, x0), min(SIZE, x1)):
                px[y][x] = colour

    def line(x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0))
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            rect(x, y, x + 1, y + 2, colour)

    rect(1, 1, 31, 23, EDGE)
    rect(2, 2, 30, 22, PANEL)
    for y in (7, 12, 17):
        rect(3, y, 29, y + 1, GRID)
    samples = [(3, 18), (8, 15), (12, 16), (17, 10), (21, 12), (26, 5), (28, 6)]
    for (x0, y0), (x1, y1) in zip(samples, samples[1:]):
        line(x0, y0, x1, y1, LINE)
    for x, y in samples[1:-1]:
        rect(x, y, x + 1, y + 1, DOT)
    # Two machines the values come from.
    for x in (4, 18):
        rect(x, 25, x + 10, 31, EDGE)
        rect(x + 1, 26, x + 9, 30, BOX)
        rect(x + 2, 27, x + 4, 29, LAMP)
        rect(x + 5, 28, x + 8, 29, EDGE)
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
    out = sys.argv[1] if len(sys.argv) > 1 else "Prometheus.png"
    with open(out, "wb") as f:
        f.write(png(draw()))

#!/usr/bin/env python3
"""Draws the 32x32 icons of the Text, Bar and Gauge plug-ins and writes them
as ../text/icon/Text.png, ../bar/icon/Bar.png and ../gauge/icon/Gauge.png.
Run by hand when a picture changes; the PNGs are kept in the tree so a build
needs no Python. Edges are smoothed by sampling each pixel 4 x 4 times."""
import math
import os
import struct
import zlib

SIZE = 32
SAMPLES = 4
TRANSPARENT = (0, 0, 0, 0)
PANEL = (46, 52, 64, 255)
EDGE = (22, 26, 34, 255)
GREEN = (96, 204, 104, 255)
YELLOW = (236, 190, 60, 255)
RED = (226, 84, 72, 255)
TRACK = (92, 100, 116, 255)
WHITE = (236, 240, 244, 255)

# Digits of a 3 x 5 pixel font, drawn at twice the size.
DIGITS = {
    "4": ["1.1", "1.1", "111", "..1", "..1"],
    "2": ["111", "..1", "111", "1..", "111"],
    "%": ["1.1", "..1", ".1.", "1..", "1.1"],
}


def blank():
    return [[TRANSPARENT] * SIZE for _ in range(SIZE)]


def cover(px, inside, colour):
    """Paints each pixel with colour by the share of its samples inside."""
    for y in range(SIZE):
        for x in range(SIZE):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    if inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES):
                        hits += 1
            if hits:
                px[y][x] = blend(px[y][x], colour, hits / (SAMPLES * SAMPLES))


def blend(below, colour, share):
    a = share * colour[3] / 255
    out_a = a + below[3] / 255 * (1 - a)
    if out_a == 0:
        return TRANSPARENT
    rgb = [
        round((colour[i] * a + below[i] * below[3] / 255 * (1 - a)) / out_a) for i in range(3)
    ]
    return (rgb[0], rgb[1], rgb[2], round(out_a * 255))


def rounded_panel(px, x0, y0, x1, y1, radius, colour):
    def inside(x, y):
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2

    cover(px, inside, colour)


def rect(px, x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            px[y][x] = colour


def text_icon():
    px = blank()
    rounded_panel(px, 1, 4, 31, 28, 4, EDGE)
    rounded_panel(px, 2, 5, 30, 27, 3, PANEL)
    x = 5
    for ch, colour in (("4", GREEN), ("2", GREEN), ("%", WHITE)):
        for row, line in enumerate(DIGITS[ch]):
            for col, bit in enumerate(line):
                if bit == "1":
                    rect(px, x + col * 2, 11 + row * 2, x + col * 2 + 2, 13 + row * 2, colour)
        x += 8
    return px


def bar_icon():
    px = blank()
    rounded_panel(px, 1, 9, 31, 23, 2, EDGE)
    rect(px, 3, 11, 29, 21, PANEL)
    # Six lit segments of eight, green into yellow and red.
    for i, colour in enumerate((GREEN, GREEN, GREEN, GREEN, YELLOW, RED)):
        x = 4 + i * 3
        rect(px, x, 12, x + 2, 20, colour)
    return px


def gauge_icon():
    px = blank()
    cx = cy = 16.0
    outer, inner = 14.5, 10.0
    start, sweep = 225.0, 270.0  # degrees clockwise from the top

    def angle_of(x, y):
        return math.degrees(math.atan2(x - cx, cy - y)) % 360

    def within(a, frm, span):
        return (a - frm) % 360 <= span

    def band(span, colour):
        def inside(x, y):
            r = math.hypot(x - cx, y - cy)
            return inner <= r <= outer and within(angle_of(x, y), start, span)

        cover(px, inside, colour)

    cover(px, lambda x, y: math.hypot(x - cx, y - cy) <= outer + 1, EDGE)
    band(sweep, TRACK)
    band(sweep * 0.7, GREEN)
    # The needle at 70 %, and its hub.
    needle = math.radians(start + sweep * 0.7)
    dx, dy = math.sin(needle), -math.cos(needle)

    def on_needle(x, y):
        t = (x - cx) * dx + (y - cy) * dy
        d = abs((x - cx) * dy - (y - cy) * dx)
        return -1 <= t <= 11 and d <= 1.1

    cover(px, on_needle, WHITE)
    cover(px, lambda x, y: math.hypot(x - cx, y - cy) <= 2.5, WHITE)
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
    here = os.path.dirname(os.path.abspath(__file__))
    for folder, name, draw in (("text", "Text", text_icon), ("bar", "Bar", bar_icon), ("gauge", "Gauge", gauge_icon)):
        out = os.path.join(here, "..", folder, "icon")
        os.makedirs(out, exist_ok=True)
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png(draw()))

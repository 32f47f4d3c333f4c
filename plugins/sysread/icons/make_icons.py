#!/usr/bin/env python3
"""Draws the 32x32 icons of the memory, network and clock plug-ins and writes
them into each plug-in's icon folder (plugins/<name>/icon/<Name>.png). Run by
hand when a picture changes; the PNGs are kept in the tree so a build needs
no Python. The PNG writer is the CPU plug-in's."""
import importlib.util
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
PLUGINS = os.path.dirname(os.path.dirname(HERE))

_spec = importlib.util.spec_from_file_location("cpu_icon", os.path.join(PLUGINS, "cpuinfo", "icon", "make_icon.py"))
_cpu_icon = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_cpu_icon)
png = _cpu_icon.png

SIZE = 32
CLEAR = (0, 0, 0, 0)


def canvas():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def rect(px, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(SIZE, y1)):
        for x in range(max(0, x0), min(SIZE, x1)):
            px[y][x] = colour


def memory():
    px = canvas()
    board, edge, chip, gold = (40, 132, 72, 255), (20, 80, 40, 255), (30, 30, 36, 255), (226, 184, 64, 255)
    rect(px, 1, 8, 31, 24, edge)
    rect(px, 2, 9, 30, 23, board)
    for x in range(4, 28, 6):  # four memory chips
        rect(px, x, 11, x + 4, 18, chip)
    for x in range(3, 29, 2):  # the contacts along the lower edge
        rect(px, x, 20, x + 1, 23, gold)
    rect(px, 15, 20, 17, 24, CLEAR)  # the key notch
    return px


def network():
    px = canvas()
    down, up = (72, 200, 96, 255), (70, 140, 236, 255)

    def arrow(cx, top, bottom, colour, pointing_down):
        rect(px, cx - 2, top, cx + 3, bottom, colour)
        tip_rows = range(7)
        for i in tip_rows:
            y = bottom + i if pointing_down else top - 1 - i
            half = 6 - i
            rect(px, cx - half, y, cx + half + 1, y + 1, colour)

    arrow(10, 3, 21, down, True)   # download: the shaft runs down to a tip at the bottom
    arrow(22, 11, 29, up, False)   # upload: the tip points up
    return px


def clock():
    px = canvas()
    rim, face, hand, tick = (52, 58, 70, 255), (244, 244, 236, 255), (24, 28, 36, 255), (200, 60, 50, 255)
    c = 15.5
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x - c, y - c)
            if d <= 15:
                px[y][x] = rim if d > 12.5 else face
    for h in range(12):  # hour marks
        a = h * math.pi / 6
        x, y = c + 10.5 * math.sin(a), c - 10.5 * math.cos(a)
        rect(px, int(round(x - 0.5)), int(round(y - 0.5)), int(round(x - 0.5)) + 1, int(round(y - 0.5)) + 1, tick)

    def line(angle, length, width):
        for i in range(int(length * 4)):
            r = i / 4
            x, y = c + r * math.sin(angle), c - r * math.cos(angle)
            rect(px, int(x - width / 2 + 0.5), int(y - width / 2 + 0.5),
                 int(x - width / 2 + 0.5) + width, int(y - width / 2 + 0.5) + width, hand)

    line(math.radians(300), 6.5, 2)  # hour hand at ten
    line(math.radians(60), 9.5, 1)   # minute hand at ten past
    rect(px, 15, 15, 17, 17, hand)
    return px


if __name__ == "__main__":
    for folder, name, draw in (("memory", "Memory", memory), ("network", "Network", network), ("clock", "Clock", clock)):
        target = os.path.join(PLUGINS, folder, "icon")
        os.makedirs(target, exist_ok=True)
        with open(os.path.join(target, name + ".png"), "wb") as f:
            f.write(png(draw()))

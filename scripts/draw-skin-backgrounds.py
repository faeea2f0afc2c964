#!/usr/bin/env python3
"""Draws the main window's background images offered by the skin picker.

Run by hand after changing a drawing; the PNGs are committed under
data/skin/common. Each background comes with a small picture for its button.
Dark and quiet on purpose: the pages' text sits on top of them.
"""
import importlib.util
import math
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
_icons_spec = importlib.util.spec_from_file_location("icons", HERE / "draw-skin-icons.py")
icons = importlib.util.module_from_spec(_icons_spec)
_icons_spec.loader.exec_module(icons)

SKIN = icons.SKIN
WIDTH, HEIGHT = 1000, 640
THUMB = (96, 60)
# Ordered dithering, so the slow gradients show no bands.
BAYER = [0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5]


def base(v):
    top, bottom = (21, 23, 30), (15, 17, 22)
    return [t + (b - t) * v for t, b in zip(top, bottom)]


def glow(colour, strength):
    return [c * strength for c in colour]


def add(a, b):
    return [x + y for x, y in zip(a, b)]


def radial(u, v, cu, cv, radius):
    d = math.hypot((u - cu) * 1.56, v - cv) / radius
    return max(0.0, 1.0 - d) ** 2


def default(u, v):
    return add(base(v), glow((12, 14, 20), radial(u, v, 0.15, 0.0, 1.1)))


def aurora(u, v):
    band = 0.36 + 0.07 * math.sin(u * 7.5 + 0.6) + 0.03 * math.sin(u * 17.0)
    strength = math.exp(-((v - band) / 0.075) ** 2) * (0.55 + 0.45 * math.sin(u * 3.1 + 1.2))
    second = math.exp(-((v - band - 0.16) / 0.12) ** 2) * 0.35 * (0.5 + 0.5 * math.sin(u * 2.3 + 4.0))
    colour = add(glow((26, 188, 156), 0.30 * strength), glow((47, 128, 237), 0.22 * second))
    return add(base(v), colour)


def ember(u, v):
    heat = radial(u, v, 1.0, 1.08, 0.95)
    core = radial(u, v, 0.96, 1.0, 0.45)
    return add(base(v), add(glow((233, 75, 60), 0.34 * heat), glow((242, 150, 60), 0.18 * core)))


def nebula(u, v):
    colour = add(glow((142, 68, 173), 0.30 * radial(u, v, 0.22, 0.28, 0.75)),
                 glow((47, 128, 237), 0.26 * radial(u, v, 0.82, 0.74, 0.7)))
    # A few faint stars at fixed places.
    cell_u, cell_v = int(u * 64), int(v * 40)
    seed = (cell_u * 73856093) ^ (cell_v * 19349663)
    if seed % 23 == 0:
        su = (cell_u + ((seed >> 5) % 100) / 100.0) / 64
        sv = (cell_v + ((seed >> 12) % 100) / 100.0) / 40
        d = math.hypot((u - su) * WIDTH, (v - sv) * HEIGHT)
        colour = add(colour, glow((200, 205, 225), 0.5 * max(0.0, 1.0 - d / 1.3)))
    return add(base(v), colour)


def carbon(u, v):
    x, y = u * WIDTH, v * HEIGHT
    cell = 8.0
    cx, cy = int(x // cell), int(y // cell)
    fx, fy = (x % cell) / cell, (y % cell) / cell
    along = fx if (cx + cy) % 2 == 0 else fy
    across = fy if (cx + cy) % 2 == 0 else fx
    sheen = 0.5 + 0.5 * math.cos((along - 0.5) * math.pi)
    edge = min(across, 1.0 - across) * 2
    level = 15 + 9 * sheen * min(1.0, edge * 3)
    light = 5 * radial(u, v, 0.3, 0.0, 1.2)
    return [level + light, level + light + 1, level + light + 4]


def circuit(u, v):
    x, y = u * WIDTH, v * HEIGHT
    colour = add([14, 20, 30], glow((47, 128, 237), 0.10 * radial(u, v, 0.5, 0.5, 1.2)))
    pitch = 40.0
    near_x, near_y = min(x % pitch, pitch - x % pitch), min(y % pitch, pitch - y % pitch)
    line = max(icons.coverage(near_x - 0.5), icons.coverage(near_y - 0.5))
    node = icons.coverage(math.hypot(near_x, near_y) - 2.2)
    gx, gy = int((x + pitch / 2) // pitch), int((y + pitch / 2) // pitch)
    lit = ((gx * 31 + gy * 17) % 7) == 0
    trace = (18, 48, 72)
    colour = add(colour, glow(trace, 0.35 * line))
    if lit:
        colour = add(colour, glow((47, 128, 237), 0.8 * node))
    return colour


BACKGROUNDS = {
    "background": default,
    "skin/aurora": aurora,
    "skin/ember": ember,
    "skin/nebula": nebula,
    "skin/carbon": carbon,
    "skin/circuit": circuit,
}


def pixels(drawing, width, height):
    def pixel(x, y):
        u, v = x / width, y / height
        threshold = BAYER[(int(x) & 3) + (int(y) & 3) * 4] / 16.0
        r, g, b = drawing(u, v)
        return tuple(max(0, min(255, int(c + threshold))) for c in (r, g, b)) + (255,)
    return pixel


def main():
    for name, drawing in BACKGROUNDS.items():
        icons.write_png(SKIN / "common" / f"{name}.png", WIDTH, HEIGHT, pixels(drawing, WIDTH, HEIGHT))
        icons.write_png(SKIN / "common" / f"{name}_thumb.png", *THUMB, pixels(drawing, *THUMB))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The book city's castle pictures: the packaged castles of the starting catalogue, the
placeholder shown while a castle picture downloads, and the borders around small and large
castles.

The frames go into the two sheets the book city preloads, "BookCity/csb/bookCity" (castles and
placeholder) and "BookCity/csb/buttons" (borders), together with the frames make_art.py has always
put there, so that running this after make_art.py keeps every frame.

Run:  python3 tools/art/castle.py [res-dir]
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import make_art  # noqa: E402
from make_art import (BLUE, BLUE_DARK, CREAM, EDGE, GREEN, GREEN_DARK, INK, ORANGE,  # noqa: E402
                      ORANGE_DARK, SKY, WHITE, YELLOW, Canvas, button, icon, sheet)

GREY = (150, 150, 150, 255)
GREY_DARK = (110, 110, 110, 255)
GRASS = (150, 210, 110, 255)

# Store id -> (size, wall, roof): store 1 is a small castle, the others large ones.
PACKAGED = {
    1: ((168, 176), ORANGE, ORANGE_DARK),
    2: ((280, 294), GREEN, GREEN_DARK),
    3: ((280, 294), BLUE, BLUE_DARK),
    4: ((280, 294), GREY, GREY_DARK),
}

SMALL_BORDER = (190, 244)
LARGE_BORDER = (312, 392)
BORDER_COLORS = [ORANGE, GREEN, BLUE, YELLOW]


def castle(width, height, wall, roof):
    """Sky, grass and a castle with three towers, pennants and a door."""
    c = Canvas(width, height, SKY)
    w, h = width, height
    c.rounded(0, h * 0.82, w, h, 0, GRASS)
    c.circle(w * 0.82, h * 0.14, w * 0.07, YELLOW)
    c.rounded(w * 0.18, h * 0.45, w * 0.82, h * 0.86, w * 0.02, wall)
    for left in (0.1, 0.41, 0.72):
        x0, x1 = w * left, w * (left + 0.18)
        c.rounded(x0, h * 0.3, x1, h * 0.86, w * 0.02, wall)
        c.polygon([(x0 - w * 0.02, h * 0.31), ((x0 + x1) / 2, h * 0.12),
                   (x1 + w * 0.02, h * 0.31)], roof)
        c.polygon([((x0 + x1) / 2, h * 0.04), ((x0 + x1) / 2 + w * 0.08, h * 0.07),
                   ((x0 + x1) / 2, h * 0.1)], WHITE)
        c.rounded((x0 + x1) / 2 - w * 0.03, h * 0.4, (x0 + x1) / 2 + w * 0.03, h * 0.5,
                  w * 0.02, INK)
    c.rounded(w * 0.42, h * 0.64, w * 0.58, h * 0.86, w * 0.08, INK)
    return c


def placeholder(width=168, height=176):
    """A pale card with three dots: the castle is on its way."""
    c = Canvas(width, height, (225, 225, 225, 255))
    c.rounded(width * 0.08, height * 0.08, width * 0.92, height * 0.92, 14, CREAM)
    for i in range(3):
        c.circle(width * (0.3 + 0.2 * i), height * 0.5, width * 0.06, GREY)
    return c


def frame(size, hole, color, plate):
    """A rounded frame of `size` whose `hole` (x0, y0, x1, y1, top-down) stays clear, with a name
    plate under it when `plate` is set."""
    width, height = size
    c = Canvas(width, height)
    x0, y0, x1, y1 = hole
    band = 10

    def ring(x, y):
        outer = x0 - band <= x <= x1 + band and y0 - band <= y <= y1 + band
        inner = x0 <= x <= x1 and y0 <= y <= y1
        return outer and not inner

    c.shape(ring, (x0 - band, y0 - band, x1 + band, y1 + band), color)
    c.shape(lambda x, y: ring(x, y) and (x - x0) % 24 < 12 and y < y0,
            (x0 - band, y0 - band, x1 + band, y0), WHITE)
    if plate:
        c.rounded(width * 0.1, y1 + band - 2, width * 0.9, height - 2, 12, EDGE)
        c.rounded(width * 0.1 + 4, y1 + band + 2, width * 0.9 - 4, height - 6, 9, CREAM)
    return c


def small_border(number):
    # The hole is the 168 x 176 button as the border sees it (centred 22 below the button's
    # middle, scaled 0.97).
    return frame(SMALL_BORDER, (8, 9, 182, 190), BORDER_COLORS[number - 1], True)


def large_border():
    # The 280 x 294 button inside the 312 x 392 border placed at (w/2 - 1, h/2 + 4).
    hole = (17, 53, 297, 347)
    c = frame(LARGE_BORDER, hole, EDGE, True)
    c.polygon([(100, 43), (156, 4), (212, 43)], ORANGE)
    return c


def castle_frames():
    frames = []
    for store_id, (size, wall, roof) in sorted(PACKAGED.items()):
        frames.append(("BookCity/res/bg_%d.png" % store_id, castle(size[0], size[1], wall, roof)))
    frames.append(("BookCity/res/jiazai.png", placeholder()))
    return frames


def border_frames():
    frames = [("BookCity/res/border%d.png" % n, small_border(n)) for n in range(1, 5)]
    frames.append(("BookCity/res/img_937.png", large_border()))
    return frames


def draw(root):
    sheet(root, "BookCity/csb/bookCity",
          [("city_castle.png", icon("castle", 64, make_art.BLUE))] + castle_frames())
    sheet(root, "BookCity/csb/buttons",
          [("city_button.png", button(120, 48, GREEN, False)),
           ("city_button_pressed.png", button(120, 48, GREEN, True))] + border_frames())


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "res")
    draw(root)


if __name__ == "__main__":
    main()

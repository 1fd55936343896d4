#!/usr/bin/env python3
"""Draws the pictures of the eye-protection rest reminder (RestRemind/res/ under res/).

A cream card with a sleeping moon, the parents' unlock button and the colour question: three round
colour buttons and a close button, each with its pressed look (darker, one step down), which the
reminder shows by hiding the face while a finger is on it.

Run again after changing it:  python3 tools/art/rest.py [res-dir]
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from make_art import (BLUE, BLUE_DARK, CREAM, EDGE, INK, ORANGE, ORANGE_DARK, RED, WHITE,  # noqa: E402
                      YELLOW, Canvas, panel, save)

RED_DARK = (185, 62, 55, 255)
YELLOW_DARK = (215, 165, 40, 255)
NIGHT = (70, 80, 150, 255)
MOON = (255, 226, 120, 255)

FOLDER = "RestRemind/res/"


def moon(width=220, height=150):
    """A crescent moon with closed, sleeping eyes and two stars."""
    c = Canvas(width, height)
    cx, cy, r = width * 0.42, height * 0.5, height * 0.44
    c.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r and
            (x - cx - r * 0.45) ** 2 + (y - cy + r * 0.25) ** 2 > (r * 0.8) ** 2,
            (cx - r, cy - r, cx + r, cy + r), MOON)
    # A closed eye: the lower half of a thin ring, and its lashes.
    ex, ey, er = cx - r * 0.45, cy + r * 0.05, r * 0.22
    c.shape(lambda x, y: y >= ey and (er - 4) ** 2 <= (x - ex) ** 2 + (y - ey) ** 2 <= er * er,
            (ex - er, ey, ex + er, ey + er), INK)
    for angle in (0.35, 0.5, 0.65):
        a = math.pi * angle
        x0, y0 = ex + er * math.cos(a), ey + er * math.sin(a)
        x1, y1 = ex + (er + 8) * math.cos(a), ey + (er + 8) * math.sin(a)
        bar(c, x0, y0, x1, y1, 3, INK)
    for sx, sy, sr in ((width * 0.78, height * 0.25, 14), (width * 0.88, height * 0.62, 9)):
        points = []
        for i in range(10):
            rr = sr if i % 2 == 0 else sr * 0.45
            a = -math.pi / 2 + i * math.pi / 5
            points.append((sx + rr * math.cos(a), sy + rr * math.sin(a)))
        c.polygon(points, MOON)
    return c


def lock(c, cx, cy, size, color):
    """A padlock drawn onto `c`, centred on (cx, cy)."""
    body = size * 0.55
    c.ring(cx, cy - size * 0.12, size * 0.28, size * 0.08, color)
    c.rounded(cx - body / 2, cy - size * 0.05, cx + body / 2, cy + size * 0.45, size * 0.08, color)


def unlock_button(pressed, width=240, height=84):
    # Drawn here rather than with make_art.button, whose rim is green for every face but orange.
    c = Canvas(width, height)
    c.rounded(0, 4, width, height, height / 2, BLUE_DARK)
    top = 6 if pressed else 0
    c.rounded(0, top, width, height - 4 + top * 0.5, height / 2, BLUE_DARK if pressed else BLUE)
    c.rounded(height * 0.3, top + 4, width - height * 0.3, top + height * 0.3, height * 0.12,
              (255, 255, 255, 70))
    lock(c, 46, 38 + top, 40, WHITE)
    return c


def colour_button(face, dark, pressed, size=130):
    c = Canvas(size, size)
    r = size / 2 - 2
    c.circle(size / 2, size / 2 + 4, r - 2, dark)
    top = 6 if pressed else 0
    c.circle(size / 2, size / 2 - 2 + top, r - 6, dark if pressed else face)
    c.circle(size * 0.38, size * 0.32 + top, size * 0.1, (255, 255, 255, 90))
    return c


def bar(c, x0, y0, x1, y1, thick, color):
    """A straight bar of the given thickness from (x0, y0) to (x1, y1)."""
    length = math.hypot(x1 - x0, y1 - y0)
    nx, ny = -(y1 - y0) / length * thick / 2, (x1 - x0) / length * thick / 2
    c.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)],
              color)


def close_button(pressed, size=64):
    c = Canvas(size, size)
    c.circle(size / 2, size / 2 + 2, size / 2 - 2, ORANGE_DARK)
    top = 3 if pressed else 0
    c.circle(size / 2, size / 2 - 1 + top, size / 2 - 5, ORANGE_DARK if pressed else ORANGE)
    half, cx, cy = size * 0.17, size / 2, size / 2 - 1 + top
    bar(c, cx - half, cy - half, cx + half, cy + half, size * 0.1, WHITE)
    bar(c, cx - half, cy + half, cx + half, cy - half, size * 0.1, WHITE)
    return c


def pictures(root):
    save(root, FOLDER + "rest_card.png", panel(120, 120, CREAM, EDGE, 30))
    save(root, FOLDER + "rest_question.png", panel(120, 120, WHITE, NIGHT, 30))
    save(root, FOLDER + "rest_moon.png", moon())
    save(root, FOLDER + "rest_unlock.png", unlock_button(False))
    save(root, FOLDER + "rest_unlock_pressed.png", unlock_button(True))
    for name, face, dark in (("blue", BLUE, BLUE_DARK), ("red", RED, RED_DARK),
                             ("yellow", YELLOW, YELLOW_DARK)):
        save(root, FOLDER + "rest_%s.png" % name, colour_button(face, dark, False))
        save(root, FOLDER + "rest_%s_pressed.png" % name, colour_button(face, dark, True))
    save(root, FOLDER + "rest_close.png", close_button(False))
    save(root, FOLDER + "rest_close_pressed.png", close_button(True))


if __name__ == "__main__":
    from make_art import run_alone
    run_alone(pictures)

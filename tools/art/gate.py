#!/usr/bin/env python3
"""Draws the parents' gate of the home scene: the box, its screen mask, the close button and the
three colour buttons with their tapped variants, under res/IndexScene/res/.

The colour buttons are loose pictures named as the home scene asks for its frames; the gate adds
them to the frame cache itself when no sheet carries them.

Run:  python3 tools/art/gate.py [res-dir]
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from make_art import (BLUE, BLUE_DARK, Canvas, CREAM, EDGE, ORANGE, ORANGE_DARK, RED,  # noqa: E402
                      WHITE, YELLOW, panel, save)

RED_DARK = (180, 60, 52, 255)
YELLOW_DARK = (205, 165, 40, 255)
FOLDER = "IndexScene/res/"


def colour_button(face, rim, selected, size=150):
    """A round sweet of one colour; the tapped one sinks, darkens and gets a white ring."""
    c = Canvas(size, size)
    s = size
    c.circle(s / 2, s / 2 + 5, s * 0.45, rim)
    top = 4 if selected else 0
    c.circle(s / 2, s / 2 + top, s * 0.43, rim if selected else face)
    if selected:
        c.ring(s / 2, s / 2 + top, s * 0.36, s * 0.05, WHITE)
    else:
        c.circle(s * 0.38, s * 0.34, s * 0.1, (255, 255, 255, 110))
    return c


def close_button(selected, size=64):
    c = Canvas(size, size)
    s = size
    c.circle(s / 2, s / 2, s * 0.46, ORANGE_DARK if selected else ORANGE)
    c.ring(s / 2, s / 2, s * 0.46, s * 0.06, WHITE)
    w = s * 0.07
    for sign in (1, -1):
        # One stroke of the cross, corner to corner, as a thin quadrilateral.
        a = (s * 0.32, s * (0.5 - sign * 0.18))
        b = (s * 0.68, s * (0.5 + sign * 0.18))
        c.polygon([(a[0] - w * 0.7, a[1] + sign * w * 0.7), (a[0] + w * 0.7, a[1] - sign * w * 0.7),
                   (b[0] + w * 0.7, b[1] - sign * w * 0.7), (b[0] - w * 0.7, b[1] + sign * w * 0.7)],
                  WHITE)
    return c


def pictures(root):
    save(root, FOLDER + "parentsVerification_mask.png", Canvas(8, 8, (0, 0, 0, 140)))
    save(root, FOLDER + "parentsVerification_box.png", panel(120, 120, CREAM, EDGE, 24))
    save(root, FOLDER + "parentsVerification_close.png", close_button(False))
    save(root, FOLDER + "parentsVerification_close_Selected.png", close_button(True))
    for name, face, rim in (("red", RED, RED_DARK), ("yellow", YELLOW, YELLOW_DARK),
                            ("blue", BLUE, BLUE_DARK)):
        save(root, FOLDER + "parentsVerification_button_%s_ipad@2x.png" % name,
             colour_button(face, rim, False))
        save(root, FOLDER + "parentsVerification_button_Selected_%s_ipad@2x.png" % name,
             colour_button(face, rim, True))


if __name__ == "__main__":
    from make_art import run_alone
    run_alone(pictures)

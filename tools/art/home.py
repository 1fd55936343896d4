#!/usr/bin/env python3
"""Draws the home scene: its three sheets (the sky and the drifting bands, the train's carriages,
and everything else that lives there), the banner, the carriage layouts with their looping
timelines, and the server notices and update layer with their pictures.

Large pictures are drawn with Pillow (python3-pil, Debian's /usr/bin/python3) at twice their size
and scaled down, in the palette of make_art.py. Every output is reproducible byte for byte.

Run:  /usr/bin/python3 tools/art/home.py [res-dir]
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from make_art import BLUE, GREEN, ORANGE_DARK, RED, YELLOW  # noqa: E402
from home_drawing import BROWN, BROWN_DARK, PINK, Pic, save_png  # noqa: E402
from home_index import index_sheet  # noqa: E402
from home_notices import notice_layouts, notice_pictures  # noqa: E402
from home_sky import background_sheet  # noqa: E402
from home_train import carriage_layouts, train_sheet  # noqa: E402


def banner():
    p = Pic(260, 180)
    p.line([(20, 6), (240, 6)], BROWN, 6)
    colors = [RED, YELLOW, GREEN, BLUE, PINK]
    for i in range(5):
        x = 24 + i * 44
        p.poly([(x, 8), (x + 40, 8), (x + 20, 48)], colors[i])
    p.rect(40, 60, 220, 170, BROWN_DARK, radius=22)
    p.rect(44, 56, 216, 164, (255, 236, 196, 255), radius=20)
    p.text(130, 100, "活动", 40, ORANGE_DARK)
    p.star(76, 136, 12, YELLOW)
    p.star(184, 136, 12, YELLOW)
    p.text(130, 140, "快来看", 22, BROWN)
    return p.done()


def draw(root):
    background_sheet(root)
    index_sheet(root)
    train_sheet(root)
    carriage_layouts(root)
    save_png(root, "other/banner.png", banner())
    notice_pictures(root)
    notice_layouts(root)


if __name__ == "__main__":
    from make_art import run_alone
    run_alone(draw)

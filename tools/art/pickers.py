#!/usr/bin/env python3
"""The date and region pickers (DropBox/): their panels, 800 x 602, drawn from just under the
confirm button to the top of the screen, with the columns' headings (年 月 日, 省份 城市) above the
lists and a soft band for the button below them; and the field a picker opens from, which stays
clear because the screens draw their own field behind it (it is stretched to any size).

Run:  /usr/bin/python3 tools/art/pickers.py [res-dir]
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_art import CREAM, EDGE, ORANGE_DARK, PANEL, WHITE  # noqa: E402
from paint import Painter, shade  # noqa: E402

SIZE = (800, 602)
# Where the lists stand in the panel, in its own points from the top: the lists' top is 528 and
# their bottom 96 above the panel's bottom.
LISTS_TOP = SIZE[1] - 528
LISTS_BOTTOM = SIZE[1] - 96


def panel(columns):
    """columns: (left, width, heading) of each list."""
    w, h = SIZE
    p = Painter(w, h)
    p.rounded(4, 8, w, h, 34, (120, 80, 30, 70))
    p.rounded(0, 0, w - 4, h - 8, 34, EDGE)
    p.rounded(6, 6, w - 10, h - 14, 30, CREAM)
    p.rounded(6, 6, w - 10, LISTS_TOP - 6, 30, PANEL)
    p.rect(6, 40, w - 10, LISTS_TOP - 6, PANEL)
    for left, width, heading in columns:
        x0, x1 = left + 3, left + width - 3
        p.rounded(x0, LISTS_TOP - 2, x1, LISTS_BOTTOM + 2, 18, shade(EDGE, 0.6))
        p.rounded(x0 + 2, LISTS_TOP, x1 - 2, LISTS_BOTTOM, 16, WHITE)
        p.text(left + width / 2, (LISTS_TOP - 6) / 2 + 3, heading, 34, ORANGE_DARK)
    return p


def draw(root):
    panel([(0, 266, "年"), (267, 266, "月"), (534, 266, "日")]).save(
        root, "DropBox/2000X1200X3.png")
    panel([(0, 400, "省份"), (400, 400, "城市")]).save(root, "DropBox/2000X1200X2.png")
    Painter(400, 40).save(root, "DropBox/1000X100.png")


if __name__ == "__main__":
    from make_art import run_alone
    run_alone(draw)

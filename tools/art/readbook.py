#!/usr/bin/env python3
"""Draws the reader's own page menu (other/ under res/) and its box (Book/csb/readbook.csb).

Three round buttons in the house's orange with white signs: the previous page, the next page and
the list that opens the box. The box is a cream card over a dimmed screen with its question, the
leave and share buttons and a close button in the corner.

Run again after changing it:  python3 tools/art/readbook.py [res-dir]
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_art import ORANGE, ORANGE_DARK, WHITE, Canvas, save  # noqa: E402
from purchases import (GREEN_BUTTON, bar, card, close, document, push_button, text,  # noqa: E402
                       write_layout)


def menu_button(kind, size=150):
    """A round orange button with a white sign: "previous", "next" or "list"."""
    c = Canvas(size, size)
    s = size
    c.circle(s / 2, s / 2 + 4, s / 2 - 3, ORANGE_DARK)
    c.circle(s / 2, s / 2 - 2, s / 2 - 9, ORANGE)
    c.circle(s * 0.36, s * 0.3, s * 0.09, (255, 255, 255, 80))
    cy = s / 2 - 2
    if kind in ("previous", "next"):
        sign = -1 if kind == "previous" else 1
        tip, back = s / 2 + sign * s * 0.2, s / 2 - sign * s * 0.16
        bar(c, back, cy, tip - sign * s * 0.06, cy, s * 0.1, WHITE)
        c.polygon([(tip, cy), (tip - sign * s * 0.2, cy - s * 0.19),
                   (tip - sign * s * 0.2, cy + s * 0.19)], WHITE)
    else:
        for row in (-1, 0, 1):
            y = cy + row * s * 0.15
            c.circle(s * 0.32, y, s * 0.045, WHITE)
            c.rounded(s * 0.41, y - s * 0.04, s * 0.7, y + s * 0.04, s * 0.04, WHITE)
    return c


def pictures(root):
    save(root, "other/shangyiye.png", menu_button("previous"))
    save(root, "other/xiayiye.png", menu_button("next"))
    save(root, "other/mulu.png", menu_button("list"))


def read_box():
    w, h = 620, 360
    box = card("readbook", (w, h), [
        text("title", (w / 2, h - 50), "暂停阅读", 38, "#CD7022"),
        text("ask", (w / 2, h / 2 + 20), "要离开这本书，还是分享给好朋友？", 26, "#6E6050"),
        push_button("Button_1", (w / 2 - 140, 70), "离开"),
        push_button("Button_2", (w / 2 + 140, 70), "分享", GREEN_BUTTON),
        close("Button_3", (w - 24, h - 24)),
    ])
    # The dimmed screen behind the card takes every tap meant for the page below.
    box["children"][0]["name"] = "bg_0"
    return document(box)


def draw(root):
    pictures(root)
    write_layout(root, "Book/csb/readbook.csb", read_box())


if __name__ == "__main__":
    from make_art import run_alone
    run_alone(draw)

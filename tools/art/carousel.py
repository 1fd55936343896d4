#!/usr/bin/env python3
"""The store carousel's pictures and layouts: the cover shown while a book's cover is missing, the
wheel that spins under each page, the badge of a new book, and the layouts of a slot, a page of
eight slots with three wheels, and the carousel of three pages one design width apart.

Run:  python3 tools/art/carousel.py [res-dir]
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from make_art import (BLUE, CREAM, EDGE, INK, ORANGE, ORANGE_DARK, RED, WHITE,  # noqa: E402
                      YELLOW, Canvas, save)

DESIGN_WIDTH = 1094
COVER = (160, 190)
SLOT_NAMES = ["FileNode_1", "FileNode_2", "FileNode_3", "FileNode_4",
              "FileNode_1_0", "FileNode_2_0", "FileNode_3_0", "FileNode_4_0"]


def book_cover(width=COVER[0], height=COVER[1]):
    """A plain book: a spine, a title plate and a star."""
    c = Canvas(width, height)
    c.rounded(0, 0, width, height, 10, EDGE)
    c.rounded(4, 4, width - 4, height - 4, 8, CREAM)
    c.rounded(4, 4, 22, height - 4, 6, ORANGE)
    c.rounded(36, 30, width - 16, 62, 8, BLUE)
    c.circle(width * 0.58, height * 0.65, width * 0.16, YELLOW)
    return c


def wheel(size=64):
    """A wooden wheel with six spokes, so that its turning shows."""
    c = Canvas(size, size)
    r = size / 2
    c.circle(r, r, r - 1, ORANGE_DARK)
    c.circle(r, r, r - 8, ORANGE)
    for k in range(6):
        a = k * math.pi / 3
        points = []
        for da, dr in ((-0.12, 0), (0.12, 0), (0.05, r - 9), (-0.05, r - 9)):
            rr = max(dr, 4)
            points.append((r + rr * math.cos(a + da), r + rr * math.sin(a + da)))
        c.polygon(points, ORANGE_DARK)
    c.circle(r, r, size * 0.12, INK)
    c.circle(r + (r - 14), r, size * 0.06, WHITE)
    return c


def new_badge(width=56, height=30):
    """A red ribbon for a new book."""
    c = Canvas(width, height)
    c.rounded(0, 0, width, height, height / 2, RED)
    c.rounded(6, 5, width - 6, 10, 3, (255, 255, 255, 90))
    return c


def node(kind, name, position, **extra):
    out = {"kind": kind, "name": name, "position": list(position)}
    out.update(extra)
    return out


def slot_layout():
    return {"version": 1, "root": {
        "kind": "node", "name": "book", "children": [
            node("imageView", "Image", (0, 20), size=list(COVER),
                 picture={"file": "other/Book_cover.png"}, touchEnabled=True),
            node("text", "Text_9", (0, -95), text="0.00", font="wryh.TTF", fontSize=22,
                 textColor="#000000"),
            node("imageView", "Tarnwick_new_736h_5", (62, 100),
                 picture={"file": "BookStoreScene/res/new.png"}),
        ]}}


def page_layout():
    children = []
    for i, name in enumerate(SLOT_NAMES):
        column, row = i % 4, i // 4
        children.append({"kind": "layout", "name": name,
                         "file": "BookStoreScene/csb/carouselBook.csb",
                         "position": [160 + 258 * column, 430 - 250 * row]})
    for k in range(3):
        children.append(node("imageView", "lun%d" % (k + 1), (290 + 257 * k, 58),
                             picture={"file": "BookStoreScene/res/lun.png"}))
    return {"version": 1, "root": {"kind": "node", "name": "page", "children": children}}


def carousel_layout():
    pages = [("FileNode_6", -DESIGN_WIDTH), ("FileNode_5", 0), ("FileNode_7", DESIGN_WIDTH)]
    return {"version": 1, "root": {"kind": "node", "name": "Node_1", "children": [
        {"kind": "layout", "name": name, "file": "BookStoreScene/csb/carouselPage.csb",
         "position": [x, 0]} for name, x in pages]}}


def write_layout(root, path, document):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        json.dump(document, out, indent=2)
        out.write("\n")


def draw(root):
    save(root, "other/Book_cover.png", book_cover())
    save(root, "BookStoreScene/res/lun.png", wheel())
    save(root, "BookStoreScene/res/new.png", new_badge())
    write_layout(root, "BookStoreScene/csb/carouselBook.csb", slot_layout())
    write_layout(root, "BookStoreScene/csb/carouselPage.csb", page_layout())
    write_layout(root, "BookStoreScene/csb/carousel.csb", carousel_layout())


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "res")
    draw(root)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The store pages: the scene's background (sky, hills and the rails the pages run on), the
night sky over it, the title sign, the carriage each page of eight books rides in, the wheels,
the new-book badge, the price tag, the cover shown while a book's cover is missing, the VIP
button, the back and bookshelf buttons, and the layouts:

- "BookStoreScene/csb/book.csb": one book slot (cover, price, badge);
- "BookStoreScene/csb/pager.csb": a carriage of eight slots (all from book.csb) and three wheels;
- "BookStoreScene/csb/carousel.csb": three carriages one design width apart ("Node_1");
- "BookStoreScene/csb/background.csb": the scene, with the carousel by reference.

Needs Pillow: run with /usr/bin/python3.

Run:  /usr/bin/python3 tools/art/store.py [res-dir]
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_art import (BLUE, CREAM, EDGE, GREEN, GREEN_DARK, INK, ORANGE,  # noqa: E402
                      ORANGE_DARK, RED, WHITE, YELLOW)
from paint import Painter, shade  # noqa: E402

import castle  # noqa: E402
from castle import node, write_layout  # noqa: E402

DESIGN = (1094, 614)
COVER = (128, 152)  # the local service draws its covers 240 x 285
SLOT_NAMES = ["FileNode_1", "FileNode_2", "FileNode_3", "FileNode_4",
              "FileNode_1_0", "FileNode_2_0", "FileNode_3_0", "FileNode_4_0"]
SLOT_X = [160, 418, 676, 934]
SLOT_Y = [394, 198]
WHEEL_X = [289, 547, 805]
WHEEL_Y = 58
CARRIAGE = (960, 466)  # placed with its bottom at y 66
WOOD = castle.WOOD
GRASS = castle.GRASS
GRASS_DARK = castle.GRASS_DARK


def background():
    """Sky, soft hills, and the gravel bed with the rails the carriages run on."""
    w, h = DESIGN
    p = Painter(w, h)
    p.vertical_gradient(0, 0, w, h, (150, 208, 250, 255), (255, 242, 220, 255))
    for cx, cy, s in ((140, 120, 0.9), (420, 80, 0.7), (780, 110, 1.0), (1000, 70, 0.6)):
        for dx, dy, r in ((-40, 8, 30), (0, -6, 40), (44, 8, 28)):
            p.circle(cx + dx * s, cy + dy * s, r * s, (255, 255, 255, 230))
    p.ellipse(-240, 330, 560, 760, (184, 220, 156, 255))
    p.ellipse(380, 300, 1200, 760, (172, 212, 146, 255))
    p.ellipse(820, 350, 1400, 760, (184, 220, 156, 255))
    # Gravel, sleepers and the two rails under the wheels (whose bottoms are at y 26).
    ground = h - 40
    p.rect(0, ground, w, h, (214, 190, 156, 255))
    p.rect(0, ground - 6, w, ground + 2, GRASS_DARK)
    for i in range(0, w // 28 + 1):
        x = i * 28
        p.rounded(x + 4, ground + 8, x + 22, ground + 20, 3, WOOD)
    p.rect(0, ground + 4, w, ground + 9, (150, 150, 160, 255))
    p.rect(0, ground + 4, w, ground + 6, (200, 200, 210, 255))
    return p


def night():
    """A dark blue veil with stars and a moon, shown over the background at night."""
    w, h = DESIGN
    p = Painter(w, h)
    p.rect(0, 0, w, h, (30, 40, 90, 110))
    p.circle(980, 90, 34, (255, 244, 200, 230))
    p.circle(994, 80, 30, (30, 40, 90, 0))
    for k in range(40):
        x = (k * 263) % w
        y = (k * 97) % 360 + 10
        p.circle(x, y, 1.5 + (k % 3) * 0.7, (255, 250, 220, 220))
    return p


def title_plate(width=340, height=58):
    p = Painter(width, height)
    p.rounded(0, 4, width, height, height / 2, ORANGE_DARK)
    p.rounded(0, 0, width, height - 4, height / 2, ORANGE)
    p.rounded(8, 6, width - 8, height - 10, (height - 16) / 2, (255, 250, 236, 255))
    for x in (22, width - 22):
        p.circle(x, height / 2 - 2, 5, YELLOW)
    return p


def carriage():
    """A bookshelf carriage: a red body with a wooden frame, two shelves and couplers at both
    ends that meet the neighbouring carriages one design width away."""
    w, h = CARRIAGE
    extra = 67
    p = Painter(w + 2 * extra, h)
    body = (extra, 0, extra + w, h)
    x0, y0, x1, y1 = body
    # Couplers.
    for xs in ((0, x0 + 10), (x1 - 10, x1 + extra)):
        p.rounded(xs[0], h - 70, xs[1], h - 52, 8, (90, 80, 80, 255))
    # Roof and body.
    p.rounded(x0 - 8, y0, x1 + 8, y0 + 34, 16, shade(RED, -0.25))
    p.rounded(x0, y0 + 20, x1, y1 - 10, 18, RED)
    p.rounded(x0, y1 - 34, x1, y1, 12, shade(RED, -0.3))
    p.rect(x0 + 10, y0 + 40, x1 - 10, y0 + 46, YELLOW)
    # The shelves' panel.
    p.rounded(x0 + 22, y0 + 54, x1 - 22, y1 - 42, 12, (255, 244, 222, 255))
    # A shelf board under the upper row of books (the lower row stands on the floor).
    for row_y in SLOT_Y[:1]:
        board = h - (row_y - 66) + 108
        p.rounded(x0 + 22, board - 10, x1 - 22, board + 4, 4, WOOD)
        p.rect(x0 + 22, board + 4, x1 - 22, board + 8, shade(WOOD, -0.3))
    # Window-like dividers between the columns.
    for k in range(1, 4):
        x = x0 + 22 + (w - 44) * k / 4
        p.rect(x - 3, y0 + 54, x + 3, y1 - 42, (240, 222, 196, 255))
    # Rivets.
    for i in range(16):
        p.circle(x0 + 30 + i * (w - 60) / 15, y1 - 22, 3, shade(RED, 0.3))
    return p


def wheel(size=64):
    """A wheel with six spokes, so that its turning shows."""
    p = Painter(size, size)
    r = size / 2
    p.circle(r, r, r - 1, (70, 60, 60, 255))
    p.circle(r, r, r - 6, ORANGE)
    p.circle(r, r, r - 12, YELLOW)
    for k in range(6):
        a = k * math.pi / 3
        p.line([(r, r), (r + (r - 8) * math.cos(a), r + (r - 8) * math.sin(a))], 5,
               ORANGE_DARK)
    p.circle(r, r, size * 0.14, INK)
    p.circle(r + (r - 9), r, size * 0.05, WHITE)
    return p


def new_badge(width=56, height=30):
    p = Painter(width, height)
    p.rounded(0, 0, width, height, height / 2, RED)
    p.rounded(6, 4, width - 6, 10, 3, (255, 255, 255, 80))
    p.text(width / 2, height / 2, "新", 19, WHITE)
    return p


def price_tag(width=118, height=30):
    p = Painter(width, height)
    p.rounded(0, 2, width, height, height / 2, EDGE)
    p.rounded(0, 0, width, height - 2, height / 2, (255, 236, 196, 255))
    p.circle(14, height / 2 - 1, 4, EDGE)
    return p


def book_cover(width=COVER[0], height=COVER[1]):
    """The cover shown until a book's own cover is there: a plain book, its title plate blank,
    a star low on the page."""
    p = Painter(width, height)
    p.rounded(0, 0, width, height, 8, EDGE)
    p.rounded(2, 2, width - 4, height - 4, 8, (250, 190, 120, 255))
    p.rounded(12, 6, width - 8, height - 10, 6, CREAM)
    p.rounded(0, 0, 12, height - 2, 5, EDGE)
    p.rounded(20, 14, width - 14, 40, 8, (240, 228, 206, 255))
    star = []
    cx, cy = width * 0.56, height * 0.76
    for i in range(10):
        r = width * (0.15 if i % 2 == 0 else 0.07)
        a = -math.pi / 2 + i * math.pi / 5
        star.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    p.polygon(star, YELLOW)
    return p


def vip_button(width=170, height=64):
    p = Painter(width, height)
    gold = (250, 196, 60, 255)
    p.rounded(0, 5, width, height, height / 2, shade(gold, -0.3))
    p.rounded(0, 0, width, height - 5, height / 2, gold)
    p.rounded(12, 5, width - 12, 16, 6, (255, 255, 255, 90))
    # A crown.
    p.polygon([(18, 42), (20, 18), (32, 30), (40, 12), (48, 30), (60, 18), (62, 42)], WHITE)
    p.text(112, (height - 5) / 2, "开通VIP", 22, (120, 60, 10, 255))
    return p


# Layouts ------------------------------------------------------------------------------------

def slot_layout():
    return {"version": 1, "root": {
        "kind": "node", "name": "book", "children": [
            node("imageView", "Image", (0, 0), size=list(COVER),
                 picture={"file": "other/Book_cover.png"}, touchEnabled=True),
            node("imageView", "priceTag", (0, -96),
                 picture={"file": "BookStoreScene/res/price_tag.png"}),
            node("text", "Text_9", (4, -96), text="0.00", font="wryh.TTF", fontSize=20,
                 textColor="#000000"),
            node("imageView", "Tarnwick_new_736h_5", (50, 80),
                 picture={"file": "BookStoreScene/res/new.png"}),
        ]}}


def page_layout():
    children = [node("imageView", "carriage", (DESIGN[0] / 2, 66 + CARRIAGE[1] / 2),
                     picture={"file": "BookStoreScene/res/Carriage_0003_Body.png"})]
    for i, name in enumerate(SLOT_NAMES):
        column, row = i % 4, i // 4
        children.append({"kind": "layout", "name": name, "file": "BookStoreScene/csb/book.csb",
                         "position": [SLOT_X[column], SLOT_Y[row]]})
    for k, x in enumerate(WHEEL_X):
        children.append(node("imageView", "lun%d" % (k + 1), (x, WHEEL_Y),
                             picture={"file": "BookStoreScene/res/lun.png"}))
    return {"version": 1, "root": {"kind": "node", "name": "page", "children": children}}


def carousel_layout():
    pages = [("FileNode_6", -DESIGN[0]), ("FileNode_5", 0), ("FileNode_7", DESIGN[0])]
    return {"version": 1, "root": {"kind": "node", "name": "Node_1", "children": [
        {"kind": "layout", "name": name, "file": "BookStoreScene/csb/pager.csb",
         "position": [x, 0]} for name, x in pages]}}


def background_layout():
    w, h = DESIGN
    return {"version": 1, "root": {
        "kind": "node", "name": "background", "size": [w, h], "children": [
            node("imageView", "backgroundImage", (w / 2, h / 2),
                 picture={"file": "BookStoreScene/res/Carriage_0006_background.png"}),
            node("imageView", "night", (w / 2, h / 2),
                 picture={"file": "BookStoreScene/res/night.png"}),
            {"kind": "layout", "name": "Node_1", "file": "BookStoreScene/csb/carousel.csb",
             "position": [0, 0]},
            node("imageView", "titlePlate", (w / 2, 578),
                 picture={"file": "BookStoreScene/res/title_plate.png"}),
            node("text", "name", (w / 2, 580), text="", font="wryh.TTF", fontSize=28,
                 textColor="#7A3E12"),
            node("button", "back", (54, 574), touchEnabled=True,
                 picture={"file": "BookCity/res/back.png"},
                 pressedPicture={"file": "BookCity/res/back_pressed.png"}),
            node("button", "Button_1", (1040, 574), touchEnabled=True,
                 picture={"file": "BookCity/res/bookshelf.png"},
                 pressedPicture={"file": "BookCity/res/bookshelf_pressed.png"}),
            node("imageView", "Image_1", (890, 578), visible=False,
                 picture={"file": "BookStoreScene/res/vip_button.png"}),
        ]}}


def draw(root):
    background().save(root, "BookStoreScene/res/Carriage_0006_background.png")
    night().save(root, "BookStoreScene/res/night.png")
    title_plate().save(root, "BookStoreScene/res/title_plate.png")
    carriage().save(root, "BookStoreScene/res/Carriage_0003_Body.png")
    wheel().save(root, "BookStoreScene/res/lun.png")
    new_badge().save(root, "BookStoreScene/res/new.png")
    price_tag().save(root, "BookStoreScene/res/price_tag.png")
    vip_button().save(root, "BookStoreScene/res/vip_button.png")
    book_cover().save(root, "other/Book_cover.png")
    write_layout(root, "BookStoreScene/csb/book.csb", slot_layout())
    write_layout(root, "BookStoreScene/csb/pager.csb", page_layout())
    write_layout(root, "BookStoreScene/csb/carousel.csb", carousel_layout())
    write_layout(root, "BookStoreScene/csb/background.csb", background_layout())


if __name__ == "__main__":
    from make_art import run_alone
    run_alone(draw)

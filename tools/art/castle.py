#!/usr/bin/env python3
"""The book city: its room (a sky wall with a town of castles on the hills, a cobbled road, two
stone columns), the packaged castles of the starting catalogue with their names, the placeholder
shown while a castle picture downloads, the borders round small and large castles, the back and
bookshelf buttons, and the layout "BookCity/csb/bookCityScene.csb".

The castle frames go into the two sheets the book city preloads, "BookCity/csb/bookCity" (castles
and placeholder) and "BookCity/csb/buttons" (borders), together with the frames make_art.py has
always put there. Needs Pillow: run with /usr/bin/python3.

Run:  /usr/bin/python3 tools/art/castle.py [res-dir]
"""

# Sections, in order: castles (flags, towers, battlements, ribbons, the placeholder); borders (the
# frame, small and large); the room (far castles, the back wall, the floor, the columns, the back
# and shelf buttons); the layouts (node helpers, the city, the columns); the sheets of castles and
# borders; draw.

import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_art import (BLUE, BLUE_DARK, CREAM, EDGE, GREEN, GREEN_DARK, INK, ORANGE,  # noqa: E402
                      ORANGE_DARK, PANEL, RED, SKY, WHITE, YELLOW, button, icon)
from paint import Painter, from_canvas, mix, shade, sheet  # noqa: E402

DESIGN = (1094, 614)
GRASS = (150, 205, 105, 255)
GRASS_DARK = (112, 170, 80, 255)
STONE = (236, 214, 178, 255)
STONE_DARK = (196, 160, 118, 255)
PURPLE = (170, 120, 220, 255)
PINK = (240, 140, 170, 255)
WOOD = (160, 98, 52, 255)
GLOW = (255, 224, 120, 255)

# Store id -> (kind, wall, roof, name). Kind "small" is 168 x 176, "large" 280 x 294. The names
# are those of the packaged castle files (res/city/store_<id>.json); a castle that the server
# adds later comes with its own picture.
PACKAGED = {
    1: ("small", PANEL, RED, "童话城堡"),
    2: ("large", (200, 232, 170, 255), GREEN_DARK, "游戏小屋"),
    3: ("large", (200, 224, 250, 255), BLUE_DARK, "免费书架"),
    4: ("large", (232, 222, 210, 255), PURPLE, "修书铺"),
}
SIZES = {"small": (168, 176), "large": (280, 294)}

SMALL_BORDER = (190, 244)
LARGE_BORDER = (312, 392)
BORDER_COLORS = [ORANGE, GREEN, BLUE, PINK]


# Castles ------------------------------------------------------------------------------------

def flag(p, x, y, size, color):
    p.rect(x - size * 0.04, y, x + size * 0.04, y + size, INK)
    p.polygon([(x, y), (x + size * 0.9, y + size * 0.22), (x, y + size * 0.45)], color)


def tower(p, cx, top, bottom, width, wall, roof, flag_color):
    x0, x1 = cx - width / 2, cx + width / 2
    p.rounded(x0, top, x1, bottom, width * 0.08, wall)
    p.rect(x1 - width * 0.22, top, x1, bottom, shade(wall, -0.08))
    roof_h = width * 1.05
    p.polygon([(x0 - width * 0.14, top + width * 0.05), (cx, top - roof_h),
               (x1 + width * 0.14, top + width * 0.05)], roof)
    p.polygon([(cx, top - roof_h), (x1 + width * 0.14, top + width * 0.05),
               (cx + width * 0.2, top + width * 0.05)], shade(roof, -0.15))
    flag(p, cx, top - roof_h - width * 0.55, width * 0.6, flag_color)
    # A lit window.
    wy = top + (bottom - top) * 0.28
    p.arch(cx - width * 0.16, wy, cx + width * 0.16, wy + width * 0.5, INK)
    p.arch(cx - width * 0.1, wy + width * 0.06, cx + width * 0.1, wy + width * 0.46, GLOW)


def battlements(p, x0, x1, top, height, color):
    count = max(3, int((x1 - x0) / (height * 1.6)))
    step = (x1 - x0) / count
    for i in range(count):
        if i % 2 == 0:
            p.rounded(x0 + i * step, top - height, x0 + (i + 1) * step, top + 2, height * 0.2,
                      color)


def castle(size, wall, roof, name):
    """Sky, a hill and a castle of three towers with a gate and flags; the name on a ribbon."""
    w, h = size
    p = Painter(w, h)
    p.vertical_gradient(0, 0, w, h, (150, 205, 248, 255), (228, 244, 255, 255))
    p.circle(w * 0.86, h * 0.13, w * 0.07, YELLOW)
    for cx, cy, r in ((0.16, 0.16, 0.07), (0.24, 0.13, 0.09), (0.32, 0.17, 0.06)):
        p.circle(w * cx, h * cy, w * r, WHITE)
    p.ellipse(-w * 0.3, h * 0.72, w * 1.3, h * 1.5, GRASS)
    p.ellipse(-w * 0.2, h * 0.8, w * 0.7, h * 1.4, GRASS_DARK)

    base_top, base_bottom = h * 0.5, h * 0.84
    # The keep between the towers.
    p.rounded(w * 0.2, base_top, w * 0.8, base_bottom, w * 0.02, wall)
    battlements(p, w * 0.2, w * 0.8, base_top, h * 0.05, wall)
    p.rect(w * 0.2, base_bottom - h * 0.05, w * 0.8, base_bottom, shade(wall, -0.1))
    tower(p, w * 0.17, h * 0.4, base_bottom, w * 0.2, wall, roof, YELLOW)
    tower(p, w * 0.83, h * 0.4, base_bottom, w * 0.2, wall, roof, YELLOW)
    tower(p, w * 0.5, h * 0.3, base_top + h * 0.02, w * 0.22, wall, roof, RED)
    # The gate.
    p.arch(w * 0.4, h * 0.6, w * 0.6, base_bottom, shade(wall, -0.35))
    p.arch(w * 0.425, h * 0.625, w * 0.575, base_bottom, WOOD)
    for k in range(1, 3):
        x = w * (0.425 + 0.05 * k)
        p.rect(x - 0.6, h * 0.64, x + 0.6, base_bottom, shade(WOOD, -0.25))
    p.circle(w * 0.545, h * 0.75, w * 0.012, YELLOW)
    # A bunting line between the side towers.
    for i in range(7):
        t = (i + 0.5) / 7
        x = w * (0.25 + 0.5 * t)
        y = h * 0.45 + math.sin(t * math.pi) * h * 0.03
        p.polygon([(x - w * 0.03, y), (x + w * 0.03, y), (x, y + h * 0.04)],
                  [RED, YELLOW, BLUE][i % 3])
    if name:
        ribbon(p, w / 2, h * 0.91, w * 0.84, h * 0.13, name)
    return p


def ribbon(p, cx, cy, width, height, text):
    x0, x1 = cx - width / 2, cx + width / 2
    y0, y1 = cy - height / 2, cy + height / 2
    tail = height * 0.55
    for side in (-1, 1):
        xe = x0 if side < 0 else x1
        p.polygon([(xe, y0 + height * 0.2), (xe + side * tail, y0 + height * 0.2),
                   (xe + side * tail * 0.6, cy + height * 0.1),
                   (xe + side * tail, y1 + height * 0.2), (xe, y1 + height * 0.2)], ORANGE_DARK)
    p.rounded(x0, y0, x1, y1, height * 0.3, ORANGE)
    p.rounded(x0 + 3, y0 + 3, x1 - 3, y0 + height * 0.35, height * 0.15, (255, 255, 255, 60))
    p.text(cx, cy + 1, text, height * 0.62, WHITE, ORANGE_DARK, max(1, height * 0.06))


def placeholder(width=168, height=176):
    """A pale castle outline with three dots: the castle is on its way."""
    p = Painter(width, height, (244, 236, 222, 255))
    p.rounded(width * 0.06, height * 0.06, width * 0.94, height * 0.94, 14, CREAM)
    ghost = (226, 214, 196, 255)
    p.rect(width * 0.24, height * 0.42, width * 0.76, height * 0.78, ghost)
    for x in (0.2, 0.5, 0.8):
        p.rect(width * (x - 0.08), height * 0.3, width * (x + 0.08), height * 0.78, ghost)
        p.polygon([(width * (x - 0.11), height * 0.31), (width * x, height * 0.16),
                   (width * (x + 0.11), height * 0.31)], ghost)
    for i in range(3):
        p.circle(width * (0.38 + 0.12 * i), height * 0.88, width * 0.03, STONE_DARK)
    return p


# Borders ------------------------------------------------------------------------------------

def frame(size, hole, color, pedestal):
    """A rounded frame of `size` whose `hole` (x0, y0, x1, y1, top-down) stays clear, standing on
    a grassy stone pedestal below the hole."""
    width, height = size
    p = Painter(width, height)
    x0, y0, x1, y1 = hole
    band = 9
    if pedestal:
        p.rounded(x0 - 4, y1 + band - 8, x1 + 4, height - 4, 16, STONE_DARK)
        p.rounded(x0 + 2, y1 + band - 8, x1 - 2, height - 12, 14, STONE)
        for i in range(5):
            cx = x0 + (x1 - x0) * (i + 0.5) / 5
            p.rounded(cx - 12, height - 30, cx + 12, height - 18, 5, shade(STONE, -0.06))
        p.rounded(x0 - 8, y1 + band - 12, x1 + 8, y1 + band + 4, 8, GRASS_DARK)
        for i in range(9):
            cx = x0 + (x1 - x0) * (i + 0.5) / 9
            p.circle(cx, y1 + band + 2, 4, [YELLOW, WHITE, PINK][i % 3])
    # The frame: a thick band round the hole, painted as four rounded bars.
    dark = shade(color, -0.2)
    for grow, tint in ((band, dark), (band - 3, color)):
        p.rounded(x0 - grow, y0 - grow, x1 + grow, y0, 6, tint)
        p.rounded(x0 - grow, y1, x1 + grow, y1 + grow, 6, tint)
        p.rounded(x0 - grow, y0 - grow, x0, y1 + grow, 6, tint)
        p.rounded(x1, y0 - grow, x1 + grow, y1 + grow, 6, tint)
    # Studs along the top bar.
    for i in range(6):
        cx = x0 + (x1 - x0) * (i + 0.5) / 6
        p.circle(cx, y0 - band / 2, 2.5, (255, 255, 255, 200))
    return p


def small_border(number):
    # The hole is the 168 x 176 button as the border sees it (centred 22 below the button's
    # middle, scaled 0.97).
    return frame(SMALL_BORDER, (8, 9, 182, 190), BORDER_COLORS[number - 1], True)


def large_border():
    # The 280 x 294 button inside the 312 x 392 border placed at (w/2 - 1, h/2 + 4).
    hole = (17, 53, 297, 347)
    p = frame(LARGE_BORDER, hole, ORANGE, True)
    # A crown on top.
    p.polygon([(110, 46), (118, 14), (136, 32), (156, 6), (176, 32), (194, 14), (202, 46)],
              YELLOW)
    p.rect(110, 38, 202, 46, ORANGE_DARK)
    for x in (118, 156, 194):
        p.circle(x, 14 if x != 156 else 7, 5, RED)
    return p


# The room -----------------------------------------------------------------------------------

def far_castle(p, cx, ground, size, color):
    for dx, th in ((-0.5, 1.0), (0, 1.4), (0.5, 1.0)):
        x = cx + dx * size
        top = ground - size * th
        p.rect(x - size * 0.16, top, x + size * 0.16, ground, color)
        p.polygon([(x - size * 0.22, top + 1), (x, top - size * 0.4), (x + size * 0.22, top + 1)],
                  shade(color, -0.12))
    p.rect(cx - size * 0.5, ground - size * 0.6, cx + size * 0.5, ground, color)


def back_wall():
    """The sky over a town of castles on the hills, with bunting along the top."""
    w, h = DESIGN[0], 520
    p = Painter(w, h)
    p.vertical_gradient(0, 0, w, h, (140, 200, 248, 255), (255, 240, 214, 255))
    p.circle(930, 120, 56, (255, 236, 150, 255))
    p.circle(930, 120, 42, YELLOW)
    for cx, cy, s in ((180, 150, 1.0), (560, 110, 0.8), (760, 190, 0.6), (1010, 260, 0.7)):
        for dx, dy, r in ((-40, 8, 30), (0, -6, 40), (44, 8, 28), (10, 16, 30)):
            p.circle(cx + dx * s, cy + dy * s, r * s, (255, 255, 255, 235))
    # Far hills with a town of small castles, nearer hills in front.
    p.ellipse(-200, 300, 520, 700, (176, 214, 150, 255))
    p.ellipse(300, 280, 1000, 720, (168, 208, 140, 255))
    p.ellipse(760, 310, 1400, 720, (176, 214, 150, 255))
    towns = ((120, 318, 22, (214, 190, 230, 255)), (420, 292, 30, (250, 206, 170, 255)),
             (650, 290, 26, (190, 214, 240, 255)), (930, 322, 24, (250, 196, 196, 255)))
    for cx, ground, size, color in towns:
        far_castle(p, cx, ground, size, color)
    p.ellipse(-300, 400, 700, 760, GRASS)
    p.ellipse(400, 410, 1500, 780, (160, 212, 112, 255))
    for x, y in ((90, 455), (300, 430), (520, 470), (760, 440), (980, 465)):
        p.circle(x, y, 14, GRASS_DARK)
        p.rect(x - 2, y + 8, x + 2, y + 22, WOOD)
    # Bunting across the top.
    for row, (sag, colors) in enumerate(((26, (RED, YELLOW, BLUE, GREEN)),
                                         (40, (ORANGE, PINK, SKY, YELLOW)))):
        span = w / 3
        for k in range(3):
            x0 = k * span
            points = [(x0 + span * t / 20, 8 + row * 6 + math.sin(math.pi * t / 20) * sag)
                      for t in range(21)]
            p.line(points, 2, (150, 110, 80, 255))
            for i in range(1, 20, 2):
                x, y = points[i]
                p.polygon([(x - 10, y), (x + 10, y), (x, y + 20)], colors[(i // 2) % 4])
    return p


def floor():
    """A cobbled road with a grass edge and flowers."""
    w, h = DESIGN[0], 128
    p = Painter(w, h, STONE_DARK)
    p.rect(0, 18, w, h, STONE)
    row_h = 26
    for row in range(5):
        y = 24 + row * row_h
        offset = (row % 2) * 30
        for i in range(-1, w // 60 + 2):
            x = i * 60 + offset
            tint = shade(STONE, -0.04 - 0.03 * ((i + row) % 3))
            p.rounded(x + 3, y + 3, x + 57, y + row_h - 2, 9, tint)
    p.rect(0, 0, w, 22, GRASS_DARK)
    p.rounded(0, 0, w, 16, 0, GRASS)
    for i in range(40):
        x = 14 + i * 27.4
        p.circle(x, 14 + (i % 3) * 2, 4, [YELLOW, WHITE, PINK, ORANGE][i % 4])
    return p


def column():
    """A stone column with a red banner, full height, for the left side (the right mirrors it)."""
    w, h = 80, DESIGN[1]
    p = Painter(w, h)
    p.rect(10, 40, 70, h - 30, STONE_DARK)
    p.rect(14, 40, 62, h - 30, STONE)
    for y in range(60, h - 40, 44):
        p.rect(14, y, 62, y + 3, shade(STONE, -0.1))
    p.rounded(0, 14, 80, 46, 8, STONE_DARK)
    p.rounded(4, 18, 76, 42, 6, (246, 228, 196, 255))
    p.rounded(0, h - 36, 80, h, 8, STONE_DARK)
    p.rounded(4, h - 32, 76, h - 4, 6, (246, 228, 196, 255))
    # The banner.
    p.polygon([(22, 60), (58, 60), (58, 250), (40, 228), (22, 250)], RED)
    p.rect(22, 60, 58, 70, shade(RED, -0.2))
    p.circle(40, 130, 11, YELLOW)
    p.polygon([(40, 160), (50, 185), (30, 185)], YELLOW)
    # Ivy.
    for k, y in enumerate(range(300, h - 60, 22)):
        x = 16 + (k % 2) * 44
        p.ellipse(x - 9, y - 6, x + 9, y + 6, GREEN if k % 3 else GREEN_DARK)
    return p


def back_button(size=66):
    p = Painter(size, size)
    p.circle(size / 2, size / 2 + 3, size / 2 - 2, ORANGE_DARK)
    p.circle(size / 2, size / 2, size / 2 - 2, ORANGE)
    p.circle(size / 2, size / 2, size / 2 - 9, WHITE)
    c = size / 2
    p.polygon([(c - 20, c), (c - 2, c - 18), (c - 2, c - 8), (c + 20, c - 8), (c + 20, c + 8),
               (c - 2, c + 8), (c - 2, c + 18)], ORANGE)
    return p


def shelf_button(size=200):
    """The bookshelf button, drawn large: the scenes show it at 0.4."""
    p = Painter(size, size)
    s = size
    p.circle(s / 2, s / 2 + 8, s / 2 - 4, GREEN_DARK)
    p.circle(s / 2, s / 2, s / 2 - 4, GREEN)
    p.circle(s / 2, s / 2, s / 2 - 22, WHITE)
    p.rounded(s * 0.27, s * 0.28, s * 0.73, s * 0.74, 8, WOOD)
    p.rect(s * 0.31, s * 0.32, s * 0.69, s * 0.7, (250, 232, 200, 255))
    p.rect(s * 0.27, s * 0.5, s * 0.73, s * 0.53, WOOD)
    for row, top in enumerate((0.34, 0.55)):
        colors = (RED, BLUE, YELLOW, ORANGE) if row == 0 else (GREEN, PINK, BLUE, RED)
        for i, color in enumerate(colors):
            x = s * (0.33 + 0.085 * i)
            p.rounded(x, s * top + (i % 2) * 4, x + s * 0.07, s * (top + 0.15), 3, color)
    return p


# Layout -------------------------------------------------------------------------------------

def node(kind, name, position, **extra):
    out = {"kind": kind, "name": name, "position": list(position)}
    out.update(extra)
    return out


def city_layout():
    return {"version": 1, "root": {
        "kind": "node", "name": "bookCityScene", "size": list(DESIGN), "children": [
            node("sprite", "backWall", (0, 94), anchor=[0, 0],
                 picture={"file": "BookCity/res/BookStore_background_t.png"}),
            node("sprite", "floor", (0, 0), anchor=[0, 0],
                 picture={"file": "BookCity/res/BookStore_background_b.png"}),
            node("sprite", "leftColumn", (0, 0), anchor=[0, 0], z=5,
                 picture={"file": "BookCity/res/column_left.png"}),
            node("sprite", "rightColumn", (DESIGN[0], 0), anchor=[1, 0], z=5,
                 picture={"file": "BookCity/res/column_right.png"}),
            node("button", "back", (54, 574), touchEnabled=True,
                 picture={"file": "BookCity/res/back.png"},
                 pressedPicture={"file": "BookCity/res/back_pressed.png"}),
            node("button", "Button_1", (1040, 574), touchEnabled=True,
                 picture={"file": "BookCity/res/bookshelf.png"},
                 pressedPicture={"file": "BookCity/res/bookshelf_pressed.png"}),
        ]}}


def column_layout(width, castles):
    """A column of the castle table as the table builds it: castle places named "cover0",
    "cover1" (top-left margins as in the table)."""
    children = []
    for name, (left, top), (w, h) in castles:
        children.append(node("imageView", name, (left + w / 2, 600 - top - h / 2), size=[w, h],
                             picture={"frame": "BookCity/res/jiazai.png",
                                      "sheet": "BookCity/csb/bookCity.plist"}))
    return {"version": 1, "root": {"kind": "node", "name": "column", "size": [width, 600],
                                   "children": children}}


def write_layout(root, path, document):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        json.dump(document, out, indent=2, ensure_ascii=False)
        out.write("\n")


def pressed(painter):
    """The pressed look of a button: a shade darker."""
    from PIL import ImageEnhance
    out = Painter(painter.width, painter.height)
    out.image = ImageEnhance.Brightness(painter.image).enhance(0.85)
    return out


def castle_frames():
    frames = []
    for store_id, (kind, wall, roof, name) in sorted(PACKAGED.items()):
        frames.append(("BookCity/res/bg_%d.png" % store_id, castle(SIZES[kind], wall, roof, name)))
    frames.append(("BookCity/res/jiazai.png", placeholder()))
    return frames


def border_frames():
    frames = [("BookCity/res/border%d.png" % n, small_border(n)) for n in range(1, 5)]
    frames.append(("BookCity/res/img_937.png", large_border()))
    return frames


def draw(root):
    sheet(root, "BookCity/csb/bookCity",
          [("city_castle.png", from_canvas(icon("castle", 64, BLUE)))] + castle_frames())
    sheet(root, "BookCity/csb/buttons",
          [("city_button.png", from_canvas(button(120, 48, GREEN, False))),
           ("city_button_pressed.png", from_canvas(button(120, 48, GREEN, True)))] +
          border_frames())
    back_wall().save(root, "BookCity/res/BookStore_background_t.png")
    floor().save(root, "BookCity/res/BookStore_background_b.png")
    left = column()
    left.save(root, "BookCity/res/column_left.png")
    left.mirrored().save(root, "BookCity/res/column_right.png")
    back = back_button()
    back.save(root, "BookCity/res/back.png")
    pressed(back).save(root, "BookCity/res/back_pressed.png")
    shelf = shelf_button()
    shelf.save(root, "BookCity/res/bookshelf.png")
    pressed(shelf).save(root, "BookCity/res/bookshelf_pressed.png")
    write_layout(root, "BookCity/csb/bookCityScene.csb", city_layout())
    write_layout(root, "BookCity/csb/doubleButtonLayer.csb",
                 column_layout(248, [("cover0", (40, 40), SIZES["small"]),
                                     ("cover1", (40, 250), SIZES["small"])]))
    write_layout(root, "BookCity/csb/bigButtonLayer.csb",
                 column_layout(320, [("cover0", (20, 100), SIZES["large"])]))


if __name__ == "__main__":
    from make_art import run_alone
    run_alone(draw)

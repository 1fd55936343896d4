#!/usr/bin/env python3
"""Draws the bookshelf: the room with its wooden bookcase, the shelf boards, the tab pictures, a
book slot's badge, lock, download symbol, progress pill and unpacked mark, the edit buttons, the
girl, the bear and the owl at the room's edges, and the help card; and writes the shelf's
layouts (the room, one book slot, the help pop-up).

Large pictures are drawn with Pillow (python3-pil, Debian's /usr/bin/python3) at twice their size
and scaled down, in the palette of make_art.py. Every output is reproducible byte for byte.

Run:  /usr/bin/python3 tools/art/shelf.py [res-dir]
"""

# Sections, in order: the room and its bookcase; a book slot (shadow, badge, lock, download symbol,
# progress pill, unpacked mark); buttons and tabs; the room's friends (the girl, the bear, the owl);
# the help card; the layouts and the sheet; draw.

import os
import random
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_art import (BLUE, BLUE_DARK, CREAM, GREEN, GREEN_DARK, INK, ORANGE,  # noqa: E402
                      ORANGE_DARK, RED, WHITE, YELLOW)
from home_drawing import Pic, mix, pack_sheet, save_png, with_alpha, write_layout  # noqa: E402

RES = "BookRoom/res/"
SHEET = "BookRoom/csb/bookRoom"
PLIST = SHEET + ".plist"
DESIGN_W, DESIGN_H = 1094, 614
ROOM_W = 1240

COVER_W, COVER_H = 150, 178
# Slot centres along a board, and the boards' heights (layout points, y up).
SLOT_X = (347, 547, 747)
ROW_Y = (300, 62)

WOOD = (196, 132, 78, 255)
WOOD_LIGHT = (222, 164, 104, 255)
WOOD_DARK = (140, 88, 50, 255)
WOOD_DEEP = (104, 62, 34, 255)
WALL_TOP = (255, 238, 214, 255)
WALL_BOTTOM = (255, 222, 190, 255)
PINK = (246, 150, 180, 255)
GOLD = (250, 196, 60, 255)
GOLD_DARK = (206, 150, 30, 255)
BEAR = (190, 128, 76, 255)
BEAR_DARK = (150, 94, 52, 255)


class Soft(Pic):
    """A Pic whose translucent shapes blend over what is drawn (Pillow's drawing on an RGBA
    picture replaces the pixels it covers, alpha and all)."""

    def _run(self, colors, fn, *args):
        if not any(c is not None and len(c) == 4 and c[3] < 255 for c in colors):
            fn(self, *args)
            return
        layer = Image.new("RGBA", self.img.size)
        keep, self.d = self.d, ImageDraw.Draw(layer)
        fn(self, *args)
        self.d = keep
        self.img.alpha_composite(layer)

    def ellipse(self, x0, y0, x1, y1, fill, outline=None, width=0):
        self._run((fill, outline), Pic.ellipse, x0, y0, x1, y1, fill, outline, width)

    def rect(self, x0, y0, x1, y1, fill, radius=0, outline=None, width=0):
        self._run((fill, outline), Pic.rect, x0, y0, x1, y1, fill, radius, outline, width)

    def poly(self, points, fill):
        self._run((fill,), Pic.poly, points, fill)

    def line(self, points, fill, width):
        self._run((fill,), Pic.line, points, fill, width)

    def arc(self, x0, y0, x1, y1, start, end, fill, width):
        self._run((fill,), Pic.arc, x0, y0, x1, y1, start, end, fill, width)

    def text(self, cx, cy, text, size, fill, stroke=None, stroke_width=0):
        self._run((fill, stroke), Pic.text, cx, cy, text, size, fill, stroke, stroke_width)


# The room ----------------------------------------------------------------------------------------

def room():
    """The wall, the floor and the bookcase behind the boards (the boards move with the books)."""
    w, h = ROOM_W, DESIGN_H
    img = Image.new("RGBA", (w * 2, h * 2))
    d = ImageDraw.Draw(img)
    for y in range(h * 2):
        d.line([(0, y), (w * 2, y)], fill=mix(WALL_TOP, WALL_BOTTOM, y / (h * 2 - 1)))
    # Wallpaper: rows of small hearts and dots, drawn whole on their own layer and laid on faintly.
    paper = Soft(w, h)
    rnd = random.Random(5)
    for row in range(12):
        for col in range(26):
            x = col * 50 + (25 if row % 2 else 0)
            y = 20 + row * 46
            if (row + col) % 3 == 0:
                paper.circle(x, y, 4, ORANGE)
            else:
                c = (PINK, YELLOW, BLUE)[rnd.randrange(3)]
                paper.circle(x - 3, y, 4, c)
                paper.circle(x + 3, y, 4, c)
                paper.poly([(x - 7, y + 1), (x + 7, y + 1), (x, y + 9)], c)
    faint = paper.img.getchannel("A").point(lambda a: a * 60 // 255)
    paper.img.putalpha(faint)
    img.alpha_composite(paper.img)
    p = Soft(w, h)
    p.img = img
    p.d = ImageDraw.Draw(p.img)
    # Floor boards.
    floor_top = h - 52
    p.rect(0, floor_top, w, h, WOOD)
    p.rect(0, floor_top, w, floor_top + 8, WOOD_DARK)
    for i in range(14):
        x = i * 96 + (30 if i % 2 else 0)
        p.line([(x, floor_top + 8), (x, h)], WOOD_DARK, 2)
    p.line([(0, floor_top + 30), (w, floor_top + 30)], WOOD_DARK, 2)
    # The bookcase: a frame of dark wood round a deeper back, so the boards and books stand out.
    cx = w / 2
    left, right = cx - 375, cx + 375
    top = 58
    p.rect(left + 12, top + 12, right + 12, floor_top + 6, (120, 70, 40, 80), radius=18)
    p.rect(left, top, right, floor_top + 2, WOOD_DARK, radius=16)
    p.rect(left + 24, top + 22, right - 24, floor_top - 6, (172, 110, 62, 255), radius=6)
    grain = random.Random(11)
    for i in range(24):
        y = top + 40 + i * 19 + grain.uniform(-4, 4)
        x0 = left + 30 + grain.uniform(0, 200)
        p.line([(x0, y), (x0 + grain.uniform(120, 360), y + grain.uniform(-2, 2))],
               (150, 94, 52, 255), 2)
    p.rect(left + 24, top + 22, right - 24, top + 42, (90, 50, 26, 70))
    p.rect(left + 24, top + 22, left + 40, floor_top - 6, (90, 50, 26, 60))
    p.rect(right - 40, top + 22, right - 24, floor_top - 6, (255, 255, 255, 30))
    # The crown of the case, with a row of painted stars.
    p.rect(left - 12, top - 20, right + 12, top + 10, WOOD_DEEP, radius=12)
    p.rect(left - 4, top - 16, right + 4, top - 10, (255, 220, 170, 90), radius=3)
    for i in range(7):
        p.star(cx - 180 + i * 60, top - 5, 9, YELLOW)
    # Feet.
    for x in (left + 30, right - 30):
        p.rect(x - 22, floor_top, x + 22, floor_top + 18, WOOD_DEEP, radius=6)
    return p.done()


def board():
    """One shelf board, seen a little from above: a top face and a front edge."""
    w, h = 680, 34
    p = Soft(w, h)
    p.rect(4, 8, w - 4, h, (90, 50, 26, 90), radius=8)
    p.rect(0, 0, w, 14, WOOD_LIGHT, radius=6)
    p.rect(0, 10, w, h - 4, WOOD, radius=6)
    p.rect(0, h - 10, w, h - 4, WOOD_DARK, radius=4)
    for i in range(9):
        x = 30 + i * 76
        p.line([(x, 14), (x + 20, 14)], with_alpha(WOOD_DARK, 120), 2)
    return p.done()


# A book slot -------------------------------------------------------------------------------------

def pages():
    """The paper block and back cover that peek out behind a cover, so a cover reads as a book."""
    w, h = COVER_W + 10, COVER_H + 8
    p = Soft(w, h)
    p.rect(8, 6, w, h, WOOD_DEEP, radius=8)
    p.rect(4, 3, w - 4, h - 3, (250, 246, 236, 255), radius=6)
    for i in range(4):
        p.line([(w - 8 - i * 2, 8), (w - 8 - i * 2, h - 8)], (220, 210, 196, 255), 1)
    return p.done()


def shadow():
    w, h = 190, 26
    p = Soft(w, h)
    p.ellipse(0, 0, w, h, (70, 40, 20, 90))
    p.ellipse(24, 5, w - 24, h - 5, (70, 40, 20, 70))
    return p.done()


def vip_badge():
    w, h = 70, 40
    p = Soft(w, h)
    p.rect(0, 4, w, h, GOLD_DARK, radius=14)
    p.rect(0, 0, w, h - 4, GOLD, radius=14)
    p.poly([(8, 10), (14, 4), (20, 10), (26, 2), (32, 10)], WHITE)
    p.text(44, 18, "VIP", 18, (140, 70, 10, 255))
    return p.done()


def lock():
    """A veil over the whole cover and a big padlock: at a glance, this book is not open yet."""
    w, h = COVER_W, COVER_H
    p = Soft(w, h)
    p.rect(0, 0, w, h, (60, 40, 30, 120), radius=8)
    cx, cy = w / 2, h / 2 + 8
    p.circle(cx, cy + 4, 44, (255, 255, 255, 70))
    p.arc(cx - 22, cy - 44, cx + 22, cy + 4, 180, 360, (240, 240, 246, 255), 9)
    p.line([(cx - 22, cy - 20), (cx - 22, cy - 4)], (240, 240, 246, 255), 9)
    p.line([(cx + 22, cy - 20), (cx + 22, cy - 4)], (240, 240, 246, 255), 9)
    p.rect(cx - 34, cy - 8, cx + 34, cy + 40, GOLD_DARK, radius=10)
    p.rect(cx - 34, cy - 10, cx + 34, cy + 36, GOLD, radius=10)
    p.circle(cx, cy + 8, 8, (120, 70, 20, 255))
    p.rect(cx - 3, cy + 10, cx + 3, cy + 26, (120, 70, 20, 255), radius=2)
    return p.done()


def download_symbol():
    s = 76
    p = Soft(s, s)
    p.circle(s / 2, s / 2 + 3, 34, BLUE_DARK)
    p.circle(s / 2, s / 2, 34, BLUE)
    p.circle(s / 2, s / 2, 28, with_alpha(WHITE, 40))
    p.rect(s / 2 - 6, 16, s / 2 + 6, 40, WHITE, radius=3)
    p.poly([(s / 2 - 18, 36), (s / 2 + 18, 36), (s / 2, 54)], WHITE)
    p.rect(20, 55, s - 20, 61, WHITE, radius=3)
    return p.done()


def progress_pill():
    w, h = 124, 50
    p = Soft(w, h)
    p.rect(0, 0, w, h, (50, 40, 60, 190), radius=25)
    p.rect(4, 4, w - 4, h - 4, None, radius=21, outline=with_alpha(WHITE, 160), width=2)
    return p.done()


def unpacked_mark():
    """A green ribbon with a tick on the cover's corner: this book is on the device."""
    s = 60
    p = Soft(s, s)
    p.circle(s / 2, s / 2 + 2, 26, GREEN_DARK)
    p.circle(s / 2, s / 2, 26, GREEN)
    p.circle(s / 2, s / 2, 21, None, outline=with_alpha(WHITE, 150), width=2)
    p.line([(17, 31), (26, 40), (43, 21)], WHITE, 6)
    return p.done()


# Buttons and tabs --------------------------------------------------------------------------------

TABS = [("yixiazai", "已下载", "down"), ("zuijinyuedu", "最近阅读", "clock"),
        ("yigoumai", "已购买", "bag")]


def tab(label, glyph, selected):
    w, h = 200, 66
    p = Soft(w, h)
    face, rim, ink = ((ORANGE, ORANGE_DARK, WHITE) if selected
                      else (CREAM, (214, 168, 120, 255), WOOD_DEEP))
    p.rect(0, 5, w, h, rim, radius=30)
    p.rect(0, 0, w, h - 5, face, radius=30)
    if selected:
        p.rect(24, 6, w - 24, 16, with_alpha(WHITE, 70), radius=5)
    gx, gy = 36, (h - 5) / 2
    p.circle(gx, gy, 17, with_alpha(WHITE, 230) if selected else with_alpha(ORANGE, 60))
    c = ORANGE_DARK if selected else WOOD_DARK
    if glyph == "down":
        p.rect(gx - 3, gy - 11, gx + 3, gy + 2, c, radius=2)
        p.poly([(gx - 9, gy), (gx + 9, gy), (gx, gy + 10)], c)
    elif glyph == "clock":
        p.circle(gx, gy, 11, None, outline=c, width=3)
        p.line([(gx, gy - 7), (gx, gy), (gx + 6, gy + 3)], c, 3)
    else:
        p.rect(gx - 10, gy - 4, gx + 10, gy + 11, c, radius=3)
        p.arc(gx - 6, gy - 12, gx + 6, gy + 2, 180, 360, c, 3)
    p.text(118, gy, label, 26, ink)
    return p.done()


def round_button(face, rim, glyph, s=84):
    p = Soft(s, s)
    p.circle(s / 2, s / 2 + 4, s / 2 - 3, rim)
    p.circle(s / 2, s / 2, s / 2 - 3, face)
    p.circle(s / 2 - s * 0.14, s / 2 - s * 0.16, s * 0.14, with_alpha(WHITE, 60))
    if glyph == "home":
        c = s / 2
        p.poly([(c - 22, c + 2), (c, c - 20), (c + 22, c + 2)], WHITE)
        p.rect(c - 15, c, c + 15, c + 20, WHITE, radius=3)
        p.rect(c - 5, c + 6, c + 5, c + 20, face, radius=2)
    elif glyph == "help":
        p.text(s / 2, s / 2, "?", s * 0.5, WHITE)
    elif glyph == "close":
        c = s / 2
        p.line([(c - 13, c - 13), (c + 13, c + 13)], WHITE, 7)
        p.line([(c + 13, c - 13), (c - 13, c + 13)], WHITE, 7)
    return p.done()


def pill_button(face, rim, label, glyph):
    w, h = 150, 60
    p = Soft(w, h)
    p.rect(0, 5, w, h, rim, radius=28)
    p.rect(0, 0, w, h - 5, face, radius=28)
    p.rect(22, 6, w - 22, 14, with_alpha(WHITE, 70), radius=4)
    gx, gy = 34, (h - 5) / 2
    if glyph == "bin":
        p.rect(gx - 10, gy - 6, gx + 10, gy + 13, WHITE, radius=3)
        p.rect(gx - 13, gy - 12, gx + 13, gy - 8, WHITE, radius=2)
        p.rect(gx - 4, gy - 15, gx + 4, gy - 11, WHITE, radius=1)
    else:
        p.rect(gx - 3, gy - 12, gx + 3, gy + 2, WHITE, radius=2)
        p.poly([(gx - 10, gy), (gx + 10, gy), (gx, gy + 11)], WHITE)
    p.text(92, gy, label, 26, WHITE)
    return p.done()


# The room's friends ------------------------------------------------------------------------------

def reading_girl():
    """A girl on a cushion reading a book (the room's left edge)."""
    w, h = 180, 250
    p = Soft(w, h)
    p.ellipse(10, 196, 170, 246, (246, 110, 130, 255))                 # cushion
    p.ellipse(22, 192, 158, 232, PINK)
    p.rect(46, 112, 134, 214, (110, 190, 200, 255), radius=34)         # dress
    p.rect(50, 198, 80, 230, (255, 220, 190, 255), radius=12)          # legs
    p.rect(100, 198, 130, 230, (255, 220, 190, 255), radius=12)
    p.ellipse(44, 222, 86, 240, RED)
    p.ellipse(94, 222, 136, 240, RED)
    p.circle(90, 78, 48, (90, 60, 40, 255))                            # hair
    p.circle(90, 84, 40, (255, 224, 196, 255))                         # face
    p.rect(48, 44, 132, 72, (90, 60, 40, 255), radius=18)
    p.circle(44, 90, 14, (90, 60, 40, 255))
    p.circle(136, 90, 14, (90, 60, 40, 255))
    p.circle(44, 76, 8, YELLOW)
    p.circle(136, 76, 8, YELLOW)
    for ex in (76, 104):
        p.arc(ex - 7, 82, ex + 7, 94, 200, 340, INK, 3)
    p.circle(66, 100, 7, (255, 160, 150, 200))
    p.circle(114, 100, 7, (255, 160, 150, 200))
    p.arc(82, 98, 98, 110, 20, 160, INK, 2.5)
    p.poly([(40, 150), (90, 136), (140, 150), (140, 190), (90, 178), (40, 190)], ORANGE)
    p.poly([(44, 154), (88, 142), (88, 174), (44, 186)], WHITE)
    p.poly([(92, 142), (136, 154), (136, 186), (92, 174)], WHITE)
    for i in range(3):
        p.line([(52, 160 + i * 8), (80, 152 + i * 8)], with_alpha(BLUE, 160), 2)
        p.line([(100, 152 + i * 8), (128, 160 + i * 8)], with_alpha(BLUE, 160), 2)
    return p.done()


def teddy():
    """A teddy bear sitting by the case (the room's right edge)."""
    w, h = 170, 200
    p = Soft(w, h)
    p.circle(40, 40, 22, BEAR_DARK)
    p.circle(130, 40, 22, BEAR_DARK)
    p.circle(40, 40, 12, (240, 190, 150, 255))
    p.circle(130, 40, 12, (240, 190, 150, 255))
    p.ellipse(30, 100, 140, 196, BEAR)
    p.ellipse(56, 124, 114, 186, (240, 190, 150, 255))
    p.circle(85, 72, 52, BEAR)
    p.ellipse(62, 80, 108, 116, (240, 190, 150, 255))
    p.ellipse(76, 82, 94, 96, INK)
    p.circle(66, 62, 6, INK)
    p.circle(104, 62, 6, INK)
    p.arc(76, 94, 94, 108, 20, 160, INK, 2.5)
    p.ellipse(10, 120, 50, 170, BEAR_DARK)
    p.ellipse(120, 120, 160, 170, BEAR_DARK)
    p.ellipse(24, 170, 76, 200, BEAR_DARK)
    p.ellipse(94, 170, 146, 200, BEAR_DARK)
    p.poly([(64, 118), (85, 128), (106, 118), (106, 138), (85, 128), (64, 138)], RED)
    return p.done()


def owl_perch():
    """A round owl on a little wall shelf (the room's right edge, higher up)."""
    w, h = 150, 150
    p = Soft(w, h)
    p.rect(10, 128, 140, 144, WOOD_DARK, radius=6)
    p.rect(30, 142, 44, 150, WOOD_DEEP)
    p.rect(106, 142, 120, 150, WOOD_DEEP)
    p.ellipse(34, 30, 116, 132, (150, 110, 190, 255))
    p.ellipse(50, 70, 100, 128, (210, 190, 236, 255))
    p.poly([(38, 40), (48, 14), (62, 34)], (150, 110, 190, 255))
    p.poly([(112, 40), (102, 14), (88, 34)], (150, 110, 190, 255))
    for ex in (58, 92):
        p.circle(ex, 60, 17, WHITE)
        p.circle(ex, 62, 8, INK)
        p.circle(ex + 3, 58, 3, WHITE)
    p.poly([(68, 74), (82, 74), (75, 88)], ORANGE)
    return p.done()


def owl_star():
    """The little star the owl holds up."""
    s = 44
    p = Soft(s, s)
    p.star(s / 2, s / 2 + 1, 20, GOLD_DARK)
    p.star(s / 2, s / 2, 19, YELLOW)
    p.circle(s / 2 - 4, s / 2 - 4, 3, with_alpha(WHITE, 200))
    return p.done()


# The help card -----------------------------------------------------------------------------------

def help_card():
    w, h = 640, 420
    p = Soft(w, h)
    p.rect(6, 10, w, h, (90, 50, 26, 80), radius=34)
    p.rect(0, 0, w - 6, h - 10, WOOD_DARK, radius=34)
    p.rect(14, 14, w - 20, h - 24, CREAM, radius=24)
    p.rect(150, -4, w - 156, 56, ORANGE, radius=26)
    p.rect(150, 40, w - 156, 56, ORANGE_DARK, radius=8)
    return p.done()


HELP_LINES = [
    ("swipe", "左右滑动，翻到下一页的书"),
    ("tap", "点一下封面：读书，或下载这本书"),
    ("pause", "下载中再点一下：暂停，再点继续"),
    ("hold", "按住封面不放：删除已下载的书"),
    ("lock", "带锁的书：购买或续费VIP后就能读"),
]


def help_icon(kind):
    s = 44
    p = Soft(s, s)
    face = {"swipe": BLUE, "tap": GREEN, "pause": ORANGE, "hold": RED, "lock": GOLD}[kind]
    p.circle(s / 2, s / 2, 20, face)
    c = WHITE
    if kind == "swipe":
        p.poly([(8, 22), (18, 13), (18, 31)], c)
        p.poly([(36, 22), (26, 13), (26, 31)], c)
    elif kind == "tap":
        p.circle(22, 22, 8, c)
    elif kind == "pause":
        p.rect(14, 13, 19, 31, c, radius=2)
        p.rect(25, 13, 30, 31, c, radius=2)
    elif kind == "hold":
        p.circle(22, 22, 11, None, outline=c, width=3)
        p.line([(22, 15), (22, 22), (27, 25)], c, 3)
    else:
        p.rect(14, 20, 30, 32, c, radius=3)
        p.arc(16, 11, 28, 25, 180, 360, c, 3)
    return p.done()


# Layouts -----------------------------------------------------------------------------------------

def frame(name):
    return {"frame": RES + name, "sheet": PLIST}


def node(kind, name, position, **extra):
    out = {"kind": kind, "name": name, "position": [round(position[0], 2), round(position[1], 2)]}
    out.update(extra)
    return out


def slot_layout():
    """One book on a board: the slot's origin is the middle of the book's foot."""
    cy = COVER_H / 2 + 4
    return {"version": 1, "root": {"kind": "node", "name": "book", "children": [
        node("sprite", "shadow", (6, 6), picture=frame("BookHome_shadow_736h.png")),
        node("sprite", "pages", (5, cy - 2), picture=frame("BookHome_pages_736h.png")),
        node("imageView", "Image", (0, cy), size=[COVER_W, COVER_H],
             picture={"file": "other/Book_cover.png"}, touchEnabled=True),
        node("sprite", "suo1", (0, cy), picture=frame("BookHome_suo_736h.png"), visible=False),
        node("sprite", "Sprite_1", (-COVER_W / 2 + 30, cy + COVER_H / 2 - 14),
             picture=frame("BookHome_vip_736h.png"), visible=False),
        node("sprite", "BookHome_yixiazaibiaoshi_736h_1",
             (COVER_W / 2 - 14, cy + COVER_H / 2 - 14),
             picture=frame("BookHome_yixiazaibiaoshi_736h.png"), visible=False),
        node("sprite", "Download", (COVER_W / 2 - 26, cy + COVER_H / 2 - 28),
             picture=frame("BookHome_download_736h.png"), scale=0.8, visible=False),
        node("sprite", "DownloadBackground", (0, cy - 40),
             picture=frame("BookHome_progress_736h.png"), visible=False),
        node("text", "Text", (0, cy - 40), text="0%", font="wryh.TTF", fontSize=26,
             textColor="#FFFFFF", visible=False),
    ]}}


def room_layout():
    children = [
        node("imageView", "background", (DESIGN_W / 2, DESIGN_H / 2),
             picture={"file": RES + "bookroom_bg.png"}),
        node("sprite", "BookHome_girl_0003_1", (0, 0), anchor=[0, 0],
             picture=frame("BookHome_girl_0003.png")),
        node("sprite", "BookHome_girl_0002_2", (DESIGN_W, 0), anchor=[1, 0],
             picture=frame("BookHome_girl_0002.png")),
        {"kind": "sprite", "name": "BookHome_girl_0001_3", "position": [DESIGN_W, 300],
         "anchor": [1, 0], "picture": frame("BookHome_girl_0001.png"), "children": [
             node("imageView", "star", (75, 132), tag=34,
                  picture=frame("BookHome_star_736h.png"))]},
    ]
    for r, (row, y) in enumerate((("Node_1", ROW_Y[0]), ("Node_2", ROW_Y[1]))):
        books = [node("sprite", "board", (DESIGN_W / 2, -12), picture=frame(
            "BookHome_board_736h.png"))]
        for i, x in enumerate(SLOT_X):
            books.append({"kind": "layout", "name": "book%d" % (r * 3 + i),
                          "file": "BookRoom/csb/bookNode.csb", "position": [x, 0]})
        children.append({"kind": "node", "name": row, "position": [0, y], "children": books})
    tab_y = DESIGN_H - 42
    children += [
        node("imageView", "Image_14_2", (DESIGN_W / 2 - 212, tab_y),
             picture=frame("BookHome_button_yixiazai_nor_736h.png")),
        node("imageView", "Image_14", (DESIGN_W / 2, tab_y),
             picture=frame("BookHome_button_yigoumai_pre_736h.png")),
        node("imageView", "Image_14_1", (DESIGN_W / 2 + 212, tab_y),
             picture=frame("BookHome_button_zuijinyuedu_nor_736h.png")),
        node("button", "home", (14, DESIGN_H - 14), anchor=[0, 1],
             picture=frame("BookHome_home_736h.png"),
             pressedPicture=frame("BookHome_home_pre_736h.png")),
        node("button", "Button_1", (DESIGN_W - 60, DESIGN_H - 52),
             picture=frame("BookHome_help_736h.png"),
             pressedPicture=frame("BookHome_help_pre_736h.png")),
        node("imageView", "Image_3", (DESIGN_W / 2, DESIGN_H / 2), size=[ROOM_W + 200, DESIGN_H],
             picture={"file": "WaitMessageBox/res/mask.png"}, visible=False),
        {"kind": "node", "name": "book0_0", "position": [-1550, 550], "visible": False,
         "children": [
             {"kind": "layout", "name": "FileNode_1", "file": "BookRoom/csb/bookNode.csb",
              "position": [0, 0]},
             node("button", "Button_1", (0, -36), picture=frame("BookHome_delete_736h.png"),
                  pressedPicture=frame("BookHome_delete_pre_736h.png")),
             node("button", "Button_2", (0, -36),
                  picture=frame("BookHome_downloadButton_736h.png"),
                  pressedPicture=frame("BookHome_downloadButton_pre_736h.png")),
         ]},
    ]
    return {"version": 1, "root": {"kind": "node", "name": "bookroom",
                                   "size": [DESIGN_W, DESIGN_H], "children": children}}


def help_layout():
    cx, cy = DESIGN_W / 2, DESIGN_H / 2
    children = [
        node("imageView", "Image_1", (cx, cy), size=[ROOM_W + 200, DESIGN_H],
             picture={"file": "WaitMessageBox/res/mask.png"}, touchEnabled=True),
        node("imageView", "card", (cx, cy - 4), picture={"file": RES + "help_card.png"}),
        node("text", "title", (cx, cy + 184), text="书架小帮手", font="wryh.TTF", fontSize=32,
             textColor="#FFFFFF"),
    ]
    for i, (kind, line) in enumerate(HELP_LINES):
        y = cy + 112 - i * 64
        children.append(node("sprite", "icon%d" % i, (cx - 240, y),
                             picture=frame("BookHome_help_%s_736h.png" % kind)))
        children.append(node("text", "line%d" % i, (cx - 212, y), anchor=[0, 0.5], text=line,
                             font="wryh.TTF", fontSize=26, textColor="#6E4426"))
    children.append(node("button", "Button_1", (cx + 296, cy + 178),
                         picture=frame("BookHome_close_736h.png"),
                         pressedPicture=frame("BookHome_close_pre_736h.png")))
    return {"version": 1, "root": {"kind": "node", "name": "help",
                                   "size": [DESIGN_W, DESIGN_H], "children": children}}


def sheet(root):
    frames = []
    for key, label, glyph in TABS:
        for state, selected in (("nor", False), ("pre", True)):
            frames.append((RES + "BookHome_button_%s_%s_736h.png" % (key, state),
                           tab(label, glyph, selected)))
    dim = {ORANGE: ORANGE_DARK, BLUE: BLUE_DARK, RED: (186, 62, 56, 255),
           GREEN: GREEN_DARK}
    frames += [
        (RES + "BookHome_board_736h.png", board()),
        (RES + "BookHome_pages_736h.png", pages()),
        (RES + "BookHome_shadow_736h.png", shadow()),
        (RES + "BookHome_vip_736h.png", vip_badge()),
        (RES + "BookHome_suo_736h.png", lock()),
        (RES + "BookHome_download_736h.png", download_symbol()),
        (RES + "BookHome_progress_736h.png", progress_pill()),
        (RES + "BookHome_yixiazaibiaoshi_736h.png", unpacked_mark()),
        (RES + "BookHome_home_736h.png", round_button(ORANGE, ORANGE_DARK, "home")),
        (RES + "BookHome_home_pre_736h.png", round_button(ORANGE_DARK, ORANGE_DARK, "home")),
        (RES + "BookHome_help_736h.png", round_button(BLUE, BLUE_DARK, "help", 76)),
        (RES + "BookHome_help_pre_736h.png", round_button(BLUE_DARK, BLUE_DARK, "help", 76)),
        (RES + "BookHome_close_736h.png", round_button(RED, dim[RED], "close", 64)),
        (RES + "BookHome_close_pre_736h.png", round_button(dim[RED], dim[RED], "close", 64)),
        (RES + "BookHome_delete_736h.png", pill_button(RED, dim[RED], "删除", "bin")),
        (RES + "BookHome_delete_pre_736h.png", pill_button(dim[RED], dim[RED], "删除", "bin")),
        (RES + "BookHome_downloadButton_736h.png", pill_button(GREEN, GREEN_DARK, "下载",
                                                               "down")),
        (RES + "BookHome_downloadButton_pre_736h.png", pill_button(GREEN_DARK, GREEN_DARK,
                                                                   "下载", "down")),
        (RES + "BookHome_girl_0001.png", owl_perch()),
        (RES + "BookHome_girl_0002.png", teddy()),
        (RES + "BookHome_girl_0003.png", reading_girl()),
        (RES + "BookHome_star_736h.png", owl_star()),
    ]
    for kind, _ in HELP_LINES:
        frames.append((RES + "BookHome_help_%s_736h.png" % kind, help_icon(kind)))
    pack_sheet(root, SHEET, frames, width=1024)


def draw(root):
    sheet(root)
    save_png(root, RES + "bookroom_bg.png", room())
    save_png(root, RES + "help_card.png", help_card())
    write_layout(root, "BookRoom/csb/bookNode.csb", slot_layout())
    write_layout(root, "BookRoom/csb/bookroom.csb", room_layout())
    write_layout(root, "BookRoom/csb/help.csb", help_layout())


if __name__ == "__main__":
    from make_art import run_alone
    run_alone(draw)

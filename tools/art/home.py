#!/usr/bin/env python3
"""Draws the home scene: its three sheets (the sky and the drifting bands, the train's carriages,
and everything else that lives there), the banner, the carriage layouts with their looping
timelines, and the server notices and update layer with their pictures.

Large pictures are drawn with Pillow (python3-pil, Debian's /usr/bin/python3) at twice their size
and scaled down, in the palette of make_art.py. Every output is reproducible byte for byte.

Run:  /usr/bin/python3 tools/art/home.py [res-dir]
"""

import json
import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from make_art import (BLUE, BLUE_DARK, CREAM, EDGE, GREEN, GREEN_DARK, INK, ORANGE,  # noqa: E402
                      ORANGE_DARK, PANEL, RED, SKY, WHITE, YELLOW)

SS = 2  # drawn at twice the size, then scaled down: smooth edges
RES = "IndexScene/res/"
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
DESIGN_W = 1094

PINK = (246, 150, 180, 255)
PINK_DARK = (214, 106, 142, 255)
PURPLE = (160, 120, 220, 255)
PURPLE_DARK = (118, 84, 178, 255)
TEAL = (70, 190, 180, 255)
TEAL_DARK = (40, 146, 138, 255)
GOLD = (250, 196, 60, 255)
GOLD_DARK = (206, 150, 30, 255)
BROWN = (150, 96, 60, 255)
BROWN_DARK = (110, 68, 40, 255)
BARK = (176, 116, 70, 255)
LEAF = (96, 178, 84, 255)
LEAF_LIGHT = (138, 206, 104, 255)
LEAF_DARK = (64, 138, 70, 255)
RED_DARK = (186, 62, 56, 255)
GREY = (150, 150, 160, 255)
STEEL = (90, 90, 110, 255)


def with_alpha(color, alpha):
    return (color[0], color[1], color[2], alpha)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def night(color, t=0.55):
    """The colour under the night sky: darker and bluer."""
    return mix(color, (30, 40, 90, color[3]), t)


class Pic:
    """A picture drawn at SS times its size; coordinates are in final pixels, y down."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), fill)
        self.d = ImageDraw.Draw(self.img)

    def _b(self, x0, y0, x1, y1):
        return [x0 * SS, y0 * SS, x1 * SS, y1 * SS]

    def ellipse(self, x0, y0, x1, y1, fill, outline=None, width=0):
        self.d.ellipse(self._b(x0, y0, x1, y1), fill=fill, outline=outline, width=int(width * SS))

    def circle(self, cx, cy, r, fill, outline=None, width=0):
        self.ellipse(cx - r, cy - r, cx + r, cy + r, fill, outline, width)

    def rect(self, x0, y0, x1, y1, fill, radius=0, outline=None, width=0):
        self.d.rounded_rectangle(self._b(x0, y0, x1, y1), radius=radius * SS, fill=fill,
                                 outline=outline, width=int(width * SS))

    def poly(self, points, fill):
        self.d.polygon([(x * SS, y * SS) for x, y in points], fill=fill)

    def line(self, points, fill, width):
        self.d.line([(x * SS, y * SS) for x, y in points], fill=fill, width=int(width * SS),
                    joint="curve")

    def arc(self, x0, y0, x1, y1, start, end, fill, width):
        self.d.arc(self._b(x0, y0, x1, y1), start, end, fill=fill, width=int(width * SS))

    def text(self, cx, cy, text, size, fill, stroke=None, stroke_width=0):
        font = ImageFont.truetype(FONT, int(size * SS))
        self.d.text((cx * SS, cy * SS), text, font=font, fill=fill, anchor="mm",
                    stroke_width=int(stroke_width * SS), stroke_fill=stroke)

    def star(self, cx, cy, r, fill, points=5, inner=0.45, turn=0.0):
        pts = []
        for i in range(points * 2):
            rr = r if i % 2 == 0 else r * inner
            a = -math.pi / 2 + turn + i * math.pi / points
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        self.poly(pts, fill)

    def paste(self, other, x, y):
        """Draws another picture (final size) with its top-left at (x, y)."""
        self.img.alpha_composite(other.img, (int(x * SS), int(y * SS)))

    def done(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def glow(size, color, falloff=2.0):
    """A soft round glow: full colour at the centre, clear at the edge."""
    img = Image.new("RGBA", (size, size))
    px = img.load()
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c) / (size / 2)
            a = max(0.0, 1 - d) ** falloff
            px[x, y] = (color[0], color[1], color[2], int(round(color[3] * a)))
    return img


def save_png(root, path, img):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    img.save(full, optimize=True)


# Sheets -------------------------------------------------------------------------------------------

PAD = 2  # transparent pixels between frames, so that filtering never bleeds a neighbour in


def _max_rects(sizes, width):
    """Places (w, h) boxes in a strip `width` wide, largest first, each at the free spot whose
    shorter leftover side is smallest (the MaxRects packer); returns their (x, y) and the strip's
    used height."""
    free = [(0, 0, width, 1 << 16)]
    places = {}
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][0] * sizes[i][1], i))
    for i in order:
        w, h = sizes[i]
        best = None
        for fx, fy, fw, fh in free:
            if w <= fw and h <= fh:
                score = (fy + h, min(fw - w, fh - h), fx)
                if best is None or score < best[0]:
                    best = (score, fx, fy)
        if best is None:
            return None, None
        x, y = best[1], best[2]
        places[i] = (x, y)
        split = []
        for fx, fy, fw, fh in free:
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                split.append((fx, fy, fw, fh))
                continue
            if x > fx:
                split.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                split.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                split.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                split.append((fx, y + h, fw, fy + fh - y - h))
        free = [a for a in split
                if not any(a != b and b[0] <= a[0] and b[1] <= a[1] and
                           a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3]
                           for b in split)]
        free = sorted(set(free))
    height = max(places[i][1] + sizes[i][1] for i in places)
    return places, height


def pack_sheet(root, base, frames, width=2048):
    """Packs (name, image) frames into <base>.png and <base>.plist, in the narrowest strip up to
    `width` wide that gives the smallest sheet."""
    sizes = [(img.width + PAD, img.height + PAD) for _, img in frames]
    widest = max(w for w, _ in sizes)
    best = None
    for strip in range(widest, width + PAD + 1, 32):
        places, height = _max_rects(sizes, strip)
        if places is None:
            continue
        used_w = max(places[i][0] + frames[i][1].width for i in places)
        used_h = max(places[i][1] + frames[i][1].height for i in places)
        if best is None or used_w * used_h < best[0]:
            best = (used_w * used_h, places, used_w, used_h)
    _, places, used_w, used_h = best
    sheet = Image.new("RGBA", (used_w, used_h))
    for i, (name, img) in enumerate(frames):
        sheet.paste(img, places[i])
    save_png(root, base + ".png", sheet)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<plist version="1.0"><dict>', "  <key>frames</key>", "  <dict>"]
    for i, (name, img) in enumerate(frames):
        left, top = places[i]
        lines += ["    <key>%s</key>" % name, "    <dict>",
                  "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>" % (
                      left, top, img.width, img.height),
                  "      <key>offset</key><string>{0,0}</string>",
                  "      <key>rotated</key><false/>",
                  "      <key>sourceSize</key><string>{%d,%d}</string>" % (img.width, img.height),
                  "    </dict>"]
    lines += ["  </dict>", "  <key>metadata</key>", "  <dict>",
              "    <key>format</key><integer>2</integer>",
              "    <key>textureFileName</key><string>%s</string>" % (
                  os.path.basename(base) + ".png"),
              "  </dict>", "</dict></plist>", ""]
    with open(os.path.join(root, base + ".plist"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines))


# The sky and the bands ----------------------------------------------------------------------------

SKY_W, SKY_H = 1240, 614


def sky(is_night):
    top, bottom = ((24, 32, 84), (76, 72, 146)) if is_night else ((104, 180, 244), (206, 236, 252))
    img = Image.new("RGBA", (SKY_W, SKY_H))
    d = ImageDraw.Draw(img)
    for y in range(SKY_H):
        t = y / (SKY_H - 1)
        d.line([(0, y), (SKY_W, y)], fill=tuple(int(top[i] + (bottom[i] - top[i]) * t)
                                                for i in range(3)) + (255,))
    p = Pic(SKY_W, SKY_H)
    p.img = img.resize((SKY_W * SS, SKY_H * SS))
    p.d = ImageDraw.Draw(p.img)
    rnd = random.Random(7 if is_night else 3)
    if is_night:
        # A smiling crescent moon and a sprinkle of small stars.
        p.img.alpha_composite(glow(260 * SS, (255, 240, 190, 90)).resize((260 * SS, 260 * SS)),
                              ((640 - 130) * SS, (92 - 130) * SS))
        moon = Pic(SKY_W, SKY_H)
        moon.circle(640, 92, 52, (255, 238, 170, 255))
        moon.d.ellipse([(666 - 46) * SS, (76 - 46) * SS, (666 + 46) * SS, (76 + 46) * SS],
                       fill=(0, 0, 0, 0))
        p.img.alpha_composite(moon.img)
        p.circle(612, 96, 4, (120, 96, 60, 255))
        p.arc(600, 104, 626, 124, 20, 160, (120, 96, 60, 255), 3)
        for _ in range(90):
            x, y = rnd.uniform(0, SKY_W), rnd.uniform(0, 420)
            r = rnd.choice((1.0, 1.4, 1.8, 2.4))
            p.circle(x, y, r, (255, 250, 220, rnd.randint(130, 240)))
    else:
        # A round friendly sun with soft rays.
        p.img.alpha_composite(glow(300 * SS, (255, 250, 200, 150)),
                              ((640 - 150) * SS, (96 - 150) * SS))
        for i in range(12):
            a = i * math.pi / 6
            p.line([(640 + 62 * math.cos(a), 96 + 62 * math.sin(a)),
                    (640 + 86 * math.cos(a), 96 + 86 * math.sin(a))], (255, 214, 90, 255), 9)
        p.circle(640, 96, 52, (255, 214, 80, 255))
        p.circle(640, 96, 44, (255, 228, 110, 255))
        for ex in (622, 658):
            p.circle(ex, 90, 5, INK)
        p.arc(620, 92, 660, 120, 20, 160, INK, 4)
        p.circle(612, 106, 7, (255, 170, 140, 200))
        p.circle(668, 106, 7, (255, 170, 140, 200))
    return p.done()


def tiled_circles(p, items, color):
    """Circles (x, y, r) drawn again one band-width either side, so the band tiles."""
    for x, y, r in items:
        for dx in (-DESIGN_W, 0, DESIGN_W):
            if -r < x + dx < p.w + r:
                p.circle(x + dx, y, r, color)


def cloud_band(is_night):
    w, h = DESIGN_W, 300
    p = Pic(w, h)
    rnd = random.Random(11)
    body = (238, 240, 255, 170) if is_night else (255, 255, 255, 235)
    shade = (200, 208, 240, 150) if is_night else (222, 236, 250, 255)
    for cx, cy, s in ((120, 150, 1.0), (420, 70, 0.75), (690, 160, 1.15), (960, 90, 0.8),
                      (1060, 210, 0.6)):
        puffs = [(cx + dx * s, cy + dy * s, r * s) for dx, dy, r in
                 ((-50, 12, 30), (-18, -10, 40), (26, -2, 34), (56, 14, 24))]
        tiled_circles(p, [(x, y + 8 * s, r) for x, y, r in puffs], shade)
        tiled_circles(p, puffs, body)
        for dx in (-DESIGN_W, 0, DESIGN_W):
            p.rect(cx - 78 * s + dx, cy + 4 * s, cx + 78 * s + dx, cy + 36 * s, body,
                   radius=16 * s)
        rnd.random()
    return p.done()


def hills(w, h, base, amplitude, waves, color, phase):
    """Rolling hills whose outline repeats over the band width."""
    pts = [(0, h)]
    for i in range(0, w + 1, 4):
        t = i / w * 2 * math.pi
        y = base - sum(a * math.sin(k * t + ph) for (a, k), ph in zip(zip(amplitude, waves),
                                                                      phase))
        pts.append((i, y))
    pts.append((w, h))
    return pts


def far_hills_band(is_night):
    w, h = DESIGN_W, 240
    p = Pic(w, h)
    back = (150, 206, 150, 255)
    front = (122, 192, 120, 255)
    if is_night:
        back, front = night(back, 0.62), night(front, 0.6)
    p.poly(hills(w, h, 120, (40, 22), (2, 5), back, (0.3, 1.1)), back)
    p.poly(hills(w, h, 160, (30, 16), (3, 7), front, (1.7, 0.4)), front)
    # A little windmill village on the far hills.
    for hx, hy, roof in ((200, 128, RED), (520, 150, ORANGE), (860, 120, BLUE)):
        wall = CREAM if not is_night else night(CREAM, 0.45)
        rf = roof if not is_night else night(roof, 0.45)
        p.rect(hx - 16, hy - 22, hx + 16, hy + 4, wall, radius=3)
        p.poly([(hx - 22, hy - 20), (hx, hy - 40), (hx + 22, hy - 20)], rf)
        win = (255, 226, 120, 255) if is_night else (150, 200, 240, 255)
        p.rect(hx - 6, hy - 14, hx + 6, hy - 4, win, radius=2)
    return p.done()


def near_hills_band(is_night):
    w, h = DESIGN_W, 170
    p = Pic(w, h)
    ground = (104, 182, 92, 255)
    tree_top = LEAF_DARK
    trunk = BROWN
    if is_night:
        ground, tree_top, trunk = night(ground, 0.6), night(tree_top, 0.6), night(trunk, 0.6)
    p.poly(hills(w, h, 92, (22, 10), (2, 6), ground, (2.2, 0.9)), ground)
    rnd = random.Random(5)
    for i in range(9):
        x = 60 + i * DESIGN_W / 9 + rnd.uniform(-20, 20)
        t = x / w * 2 * math.pi
        y = 92 - (22 * math.sin(2 * t + 2.2) + 10 * math.sin(6 * t + 0.9))
        s = rnd.uniform(0.8, 1.2)
        for dx in (-DESIGN_W, 0, DESIGN_W):
            p.rect(x - 4 * s + dx, y - 22 * s, x + 4 * s + dx, y + 6, trunk, radius=2)
            p.circle(x + dx, y - 34 * s, 20 * s, tree_top)
            p.circle(x - 7 * s + dx, y - 40 * s, 7 * s, with_alpha(LEAF_LIGHT, 120 if not
                                                               is_night else 50))
    return p.done()


def ground_band(is_night):
    """The grass strip with the rails the train stands on (rail top 94 points up)."""
    w, h = DESIGN_W, 130
    p = Pic(w, h)
    grass = (120, 200, 96, 255)
    grass_dark = (92, 172, 78, 255)
    gravel = (214, 190, 150, 255)
    tie = BROWN
    rail = (150, 150, 170, 255)
    if is_night:
        grass, grass_dark = night(grass, 0.6), night(grass_dark, 0.6)
        gravel, tie, rail = night(gravel, 0.55), night(tie, 0.55), night(rail, 0.4)
    rail_y = h - 94
    p.rect(0, rail_y - 4, w, h, grass)
    p.rect(0, rail_y + 2, w, rail_y + 20, gravel)
    sleepers = 28
    for i in range(sleepers):
        x = i * w / sleepers
        for dx in (-w, 0, w):
            p.rect(x + dx - 9, rail_y + 4, x + dx + 9, rail_y + 18, tie, radius=3)
    p.rect(0, rail_y - 3, w, rail_y + 5, rail)
    p.rect(0, rail_y - 3, w, rail_y, with_alpha(WHITE, 90))
    rnd = random.Random(9)
    for i in range(60):
        x = i * w / 60 + rnd.uniform(-6, 6)
        y = rnd.uniform(rail_y + 30, h - 6)
        for dx in (-w, 0, w):
            p.poly([(x + dx - 5, y + 6), (x + dx, y - 8), (x + dx + 5, y + 6)], grass_dark)
    petals = [PINK, YELLOW, WHITE, (180, 150, 240, 255)]
    for i in range(18):
        x = i * w / 18 + rnd.uniform(-20, 20)
        y = rnd.uniform(rail_y + 34, h - 10)
        c = petals[i % 4] if not is_night else night(petals[i % 4], 0.4)
        for dx in (-w, 0, w):
            for k in range(5):
                a = k * 2 * math.pi / 5
                p.circle(x + dx + 4 * math.cos(a), y + 4 * math.sin(a), 3, c)
            p.circle(x + dx, y, 2.4, GOLD)
    return p.done()


def background_sheet(root):
    # Day and night in sheets of their own: the scene shows one of them and loads only that.
    bands = ((1, cloud_band), (2, far_hills_band), (3, near_hills_band), (4, ground_band))
    day = [(RES + "index_background.png", sky(False))]
    day += [(RES + "index_background%02d.png" % n, maker(False)) for n, maker in bands]
    pack_sheet(root, "IndexScene/csb/background", day)
    dark = [(RES + "index_background_night_ipad.png", sky(True))]
    dark += [(RES + "index_background%02d_night_ipad.png" % n, maker(True)) for n, maker in bands]
    pack_sheet(root, "IndexScene/csb/background_night", dark)


# Birds, stars and flowers ------------------------------------------------------------------------

BIRDS = {"yellowbird": (YELLOW, GOLD_DARK), "bluebird": (BLUE, BLUE_DARK),
         "cyanbird": (TEAL, TEAL_DARK), "pinkbird": (PINK, PINK_DARK), "redbird": (RED, RED_DARK)}


def bird(body, wing, frame):
    """A round bird flying left; frame 0 to 3 lifts the wing."""
    p = Pic(60, 48)
    p.poly([(44, 26), (58, 18), (56, 34)], wing)          # tail
    p.circle(30, 28, 15, body)
    p.circle(18, 20, 10, body)
    p.circle(15, 18, 2.6, INK)
    p.circle(16.2, 17, 0.9, WHITE)
    p.poly([(9, 20), (1, 23), (9, 25)], ORANGE)           # beak
    p.circle(30, 33, 8, with_alpha(WHITE, 90))            # belly
    lift = (-14, -4, 8, -2)[frame]
    p.poly([(24, 26), (40, 26), (36 + lift * 0.2, 26 + lift)], wing)
    return p.done()


def light_glow():
    return glow(90, (255, 244, 190, 230), 1.6)


def star_frame(selected):
    p = Pic(40, 40) if selected else Pic(30, 30)
    if selected:
        p.star(20, 20, 18, (255, 240, 150, 255), points=4, inner=0.3)
        p.star(20, 20, 9, WHITE, points=4, inner=0.4, turn=math.pi / 4)
    else:
        p.star(15, 15, 13, (255, 232, 140, 255))
        p.circle(15, 16, 4, WHITE)
    return p.done()


def glowworm():
    img = glow(30, (255, 255, 220, 255), 1.2)
    p = Pic(30, 30)
    p.img.alpha_composite(img.resize((60, 60)))
    p.circle(15, 15, 4, WHITE)
    return p.done()


def meteor():
    """The shooting star's tail: the head sits at (0.18, 0.12) of the picture, measured from its
    bottom-left, and the tail reaches up and to the right."""
    w, h = 160, 120
    p = Pic(w, h)
    hx, hy = w * 0.18, h * (1 - 0.12)
    for i in range(40):
        t = i / 40
        x = hx + (w - 6 - hx) * t
        y = hy - (hy - 6) * t
        r = 6 * (1 - t) + 1
        p.circle(x, y, r, (255, 250, 210, int(200 * (1 - t))))
    return p.done()


FLOWERS = {"flower": (17, PINK, PINK_DARK), "flower2": (17, YELLOW, GOLD_DARK),
           "flower3": (21, (180, 150, 240, 255), PURPLE_DARK)}


def flower(kind, frame):
    """A flower on its stem; it opens wide and closes again over its frames, so the first and
    last frames are the resting bud the scene shows."""
    count, petal, heart = FLOWERS[kind]
    t = frame / (count - 1)
    open_ = math.sin(math.pi * t)
    w, h = 110, 140
    p = Pic(w, h)
    cx, base = w / 2, h - 2
    sway = 6 * math.sin(2 * math.pi * t)
    top = (cx + sway, 56 - 6 * open_)
    p.line([(cx, base), (cx + sway * 0.4, 100), top], GREEN_DARK, 5)
    for side in (-1, 1):
        p.poly([(cx, base - 30), (cx + side * 26, base - 50), (cx + side * 6, base - 24)],
               GREEN)
    petals = 6 if kind != "flower3" else 8
    r = 12 + 22 * open_
    spin = t * math.pi
    for k in range(petals):
        a = spin + k * 2 * math.pi / petals
        px, py = top[0] + r * 0.75 * math.cos(a), top[1] + r * 0.75 * math.sin(a)
        p.circle(px, py, 9 + 9 * open_, petal)
    p.circle(top[0], top[1], 9 + 5 * open_, heart)
    p.circle(top[0] - 3, top[1] - 2, 2 + open_, INK)
    p.circle(top[0] + 3, top[1] - 2, 2 + open_, INK)
    if open_ > 0.4:
        p.arc(top[0] - 5, top[1] - 2, top[0] + 5, top[1] + 6, 20, 160, INK, 1.5)
        for k in range(5):
            a = k * 2 * math.pi / 5 + t * 4
            d = 30 + 16 * open_
            p.star(top[0] + d * math.cos(a), top[1] + d * math.sin(a), 5 * open_, WHITE, 4,
                   0.35)
    return p.done()


# The left group: tree, door, lamp, music, girl -------------------------------------------------

def tree(w, h, trunk_x0, trunk_x1, canopy, branches, seed):
    """A big friendly tree; canopy = [(cx, cy, r)] in final pixels from the top-left."""
    p = Pic(w, h)
    p.poly([(trunk_x0 - 20, h), (trunk_x0 + 14, h * 0.45), (trunk_x1 - 14, h * 0.45),
            (trunk_x1 + 20, h)], BARK)
    for x0, y0, x1, y1, width in branches:
        p.line([(x0, y0), (x1, y1)], BARK, width)
    rnd = random.Random(seed)
    for i in range(14):
        y = h * 0.5 + rnd.uniform(0, h * 0.45)
        x = rnd.uniform(trunk_x0 + 10, trunk_x1 - 10)
        p.arc(x - 18, y - 6, x + 18, y + 6, 200, 340, BROWN, 3)
    for cx, cy, r in canopy:
        p.circle(cx, cy + 10, r, LEAF_DARK)
    for cx, cy, r in canopy:
        p.circle(cx, cy, r, LEAF)
    for cx, cy, r in canopy:
        p.circle(cx - r * 0.3, cy - r * 0.3, r * 0.45, with_alpha(LEAF_LIGHT, 200))
    for i in range(16):
        cx, cy, r = canopy[i % len(canopy)]
        a = rnd.uniform(0, 2 * math.pi)
        d = rnd.uniform(0, r * 0.8)
        p.circle(cx + d * math.cos(a), cy + d * math.sin(a), 7, (236, 90, 90, 255))
        p.circle(cx + d * math.cos(a) - 2, cy + d * math.sin(a) - 2, 2, with_alpha(WHITE, 180))
    return p


def left_tree():
    w, h = 480, 870
    canopy = [(120, 200, 150), (300, 150, 150), (420, 260, 110), (60, 340, 120),
              (240, 300, 130), (380, 110, 90)]
    branches = [(230, 600, 300, 560, 22), (250, 580, 380, 300, 26)]
    p = tree(w, h, 70, 330, canopy, branches, 21)
    # The lantern's branch over the door.
    p.line([(230, 560), (270, 580)], BARK, 14)
    # The door's frame: a round-topped dark hollow in the trunk.
    p.rect(164, h - 296, 290, h - 70, BROWN_DARK, radius=62)
    return p.done()


def right_tree():
    w, h = 520, 1020
    canopy = [(160, 150, 170), (340, 120, 160), (460, 260, 120), (90, 320, 120),
              (280, 320, 150)]
    branches = [(200, 560, 130, 280, 28), (250, 520, 380, 300, 24)]
    return tree(w, h, 150, 340, canopy, branches, 23).done()


def door(frame, opening):
    """The bookshelf's door. Flicker frames (0-3) make its round window glow; opening frames
    (0-6) swing it open on the warm room full of books."""
    w, h = 120, 220
    p = Pic(w, h)
    room = (255, 214, 140, 255)
    p.rect(2, 2, w - 2, h - 2, room, radius=56)
    for i, c in enumerate((RED, BLUE, GREEN, YELLOW, PURPLE, ORANGE)):
        p.rect(18 + i * 14, 90, 30 + i * 14, 140, c, radius=3)
        p.rect(18 + i * 14, 150, 30 + i * 14, 196, (RED, BLUE, GREEN)[i % 3], radius=3)
    p.rect(12, 140, w - 12, 148, BROWN)
    p.rect(12, 196, w - 12, 204, BROWN)
    open_ = frame / 6 if opening else 0
    panel_w = (w - 4) * (1 - open_ * 0.85)
    wood = (206, 140, 80, 255)
    p.rect(2, 2, 2 + panel_w, h - 2, wood, radius=min(56, panel_w / 2))
    if panel_w > 30:
        for k in range(3):
            x = 2 + panel_w * (k + 0.5) / 3
            p.line([(x, 60), (x, h - 12)], BROWN, 3)
        cx = 2 + panel_w / 2
        win = (255, 220, 110, 255)
        if not opening:
            win = mix((255, 190, 80, 255), (255, 246, 190, 255), (0, 0.5, 1, 0.5)[frame])
        p.circle(cx, 58, min(26, panel_w / 3), BROWN_DARK)
        p.circle(cx, 58, min(21, panel_w / 3 - 4), win)
        p.line([(cx - 20, 58), (cx + 20, 58)], BROWN_DARK, 3)
        p.line([(cx, 38), (cx, 78)], BROWN_DARK, 3)
        p.circle(2 + panel_w - 16, 130, 6, GOLD)
    p.rect(2, 2, w - 2, h - 2, None, radius=56, outline=BROWN_DARK, width=6)
    return p.done()


def lamp():
    w, h = 60, 110
    p = Pic(w, h)
    p.line([(30, 0), (30, 30)], STEEL, 3)
    p.img.alpha_composite(glow(120 * SS, (255, 230, 140, 120)).crop(
        (0, 0, w * SS, h * SS)), (0, int(10 * SS)))
    p.rect(14, 28, 46, 36, STEEL, radius=3)
    p.rect(16, 36, 44, 84, (255, 226, 120, 255), radius=8)
    p.rect(16, 36, 44, 84, None, radius=8, outline=STEEL, width=3)
    p.line([(30, 36), (30, 84)], STEEL, 2)
    p.poly([(12, 84), (48, 84), (40, 94), (20, 94)], STEEL)
    p.circle(30, 60, 6, WHITE)
    return p.done()


def girl():
    """The girl reading on her branch, drawn upright and turned a quarter left: the scene turns
    her a quarter right."""
    w, h = 130, 160
    p = Pic(w, h)
    p.rect(36, 88, 94, 150, (246, 110, 130, 255), radius=24)      # dress
    p.rect(40, 140, 54, 158, (255, 220, 190, 255), radius=6)      # legs
    p.rect(76, 140, 90, 158, (255, 220, 190, 255), radius=6)
    p.circle(65, 58, 36, (90, 60, 40, 255))                       # hair
    p.circle(65, 62, 30, (255, 224, 196, 255))                    # face
    p.rect(30, 40, 100, 60, (90, 60, 40, 255), radius=12)         # fringe
    p.circle(28, 70, 12, (90, 60, 40, 255))                       # bunches
    p.circle(102, 70, 12, (90, 60, 40, 255))
    p.circle(28, 56, 7, RED)
    p.circle(102, 56, 7, RED)
    for ex in (54, 76):
        p.arc(ex - 6, 62, ex + 6, 72, 200, 340, INK, 3)
    p.circle(48, 78, 6, (255, 160, 150, 200))
    p.circle(82, 78, 6, (255, 160, 150, 200))
    p.arc(58, 76, 72, 86, 20, 160, INK, 2.5)
    p.poly([(30, 104), (65, 96), (100, 104), (100, 130), (65, 122), (30, 130)], BLUE)
    p.poly([(33, 107), (63, 100), (63, 119), (33, 126)], WHITE)
    p.poly([(67, 100), (97, 107), (97, 126), (67, 119)], WHITE)
    return p.done().rotate(90, expand=True)


def music_button(on):
    p = Pic(96, 96)
    p.circle(48, 51, 44, GREEN_DARK if on else (130, 130, 140, 255))
    p.circle(48, 47, 44, GREEN if on else (186, 186, 196, 255))
    p.circle(36, 64, 10, WHITE)
    p.circle(62, 58, 10, WHITE)
    p.line([(45, 64), (45, 26), (71, 20), (71, 58)], WHITE, 6)
    if not on:
        p.line([(20, 20), (76, 76)], RED, 9)
    return p.done()


def edge(right):
    w, h = 420, 190
    p = Pic(w, h)
    rnd = random.Random(31 if right else 29)
    clumps = [(60, 150, 70), (150, 170, 60), (250, 180, 50), (330, 185, 40), (30, 110, 60),
              (120, 130, 45)]
    for cx, cy, r in clumps:
        p.circle(cx, cy + 8, r, GREEN_DARK)
    for cx, cy, r in clumps:
        p.circle(cx, cy, r, GREEN)
        p.circle(cx - r * 0.3, cy - r * 0.35, r * 0.35, with_alpha(LEAF_LIGHT, 220))
    for i in range(10):
        cx, cy, r = clumps[i % len(clumps)]
        x, y = cx + rnd.uniform(-r, r) * 0.7, cy + rnd.uniform(-r, r * 0.3) * 0.7
        c = (WHITE, YELLOW, PINK)[i % 3]
        for k in range(5):
            a = k * 2 * math.pi / 5
            p.circle(x + 5 * math.cos(a), y + 5 * math.sin(a), 4, c)
        p.circle(x, y, 3, GOLD)
    img = p.done()
    return img.transpose(Image.FLIP_LEFT_RIGHT) if right else img


# The right group: portrait and sign --------------------------------------------------------------

def portrait_default(guest):
    s = 180
    p = Pic(s, s)
    p.circle(90, 90, 88, (255, 226, 170, 255) if not guest else (200, 226, 250, 255))
    p.circle(90, 78, 34, (255, 224, 196, 255))
    p.ellipse(40, 112, 140, 200, (246, 150, 100, 255) if not guest else BLUE)
    p.rect(54, 46, 126, 70, (110, 72, 44, 255), radius=16)
    for ex in (78, 102):
        p.circle(ex, 80, 4, INK)
    p.arc(80, 86, 100, 100, 20, 160, INK, 3)
    if guest:
        p.text(90, 160, "游客", 24, WHITE)
    mask = Image.new("L", (s * SS, s * SS), 0)
    ImageDraw.Draw(mask).ellipse([0, 0, s * SS, s * SS], fill=255)
    p.img.putalpha(Image.composite(p.img.getchannel("A"), mask, mask))
    return p.done()


def portrait_ring():
    s = 210
    p = Pic(s, s)
    p.circle(105, 105, 103, (206, 140, 80, 255))
    p.circle(105, 105, 96, (236, 176, 104, 255))
    p.circle(105, 105, 88, (0, 0, 0, 0))
    img = p.img
    hole = Image.new("L", img.size, 255)
    ImageDraw.Draw(hole).ellipse([(105 - 88) * SS, (105 - 88) * SS, (105 + 88) * SS,
                                  (105 + 88) * SS], fill=0)
    img.putalpha(Image.composite(img.getchannel("A"), Image.new("L", img.size, 0), hole))
    p.img = img
    p.d = ImageDraw.Draw(p.img)
    for k in range(8):
        a = k * math.pi / 4
        p.circle(105 + 99 * math.cos(a), 105 + 99 * math.sin(a), 6, (255, 214, 120, 255))
    return p.done()


def portrait_top():
    """The rope and bow the portrait hangs by; its centre sits 14 px above the ring's."""
    w, h = 210, 238
    p = Pic(w, h)
    p.line([(105, 0), (105, 34)], BROWN, 5)
    p.poly([(105, 40), (70, 20), (72, 60)], RED)
    p.poly([(105, 40), (140, 20), (138, 60)], RED)
    p.circle(105, 40, 10, RED_DARK)
    return p.done()


def parents_sign():
    w, h = 170, 190
    p = Pic(w, h)
    p.line([(40, 0), (40, 70)], BROWN, 5)
    p.line([(130, 0), (130, 70)], BROWN, 5)
    p.rect(6, 64, w - 6, h - 8, BROWN_DARK, radius=20)
    p.rect(12, 60, w - 12, h - 16, (232, 172, 100, 255), radius=18)
    for y in (96, 128, 160):
        p.line([(24, y), (w - 24, y)], with_alpha(BROWN, 90), 2)
    p.circle(40, 72, 6, STEEL)
    p.circle(130, 72, 6, STEEL)
    p.text(85, 104, "家长", 40, WHITE, BROWN_DARK, 3)
    p.text(85, 146, "中心", 30, (255, 244, 214, 255), BROWN_DARK, 2)
    return p.done()


def mask_disc():
    # Drawn at half its size on the screen: the scene doubles it (a stencil needs no detail).
    s = 600
    img = Image.new("RGBA", (s, s))
    ImageDraw.Draw(img).ellipse([0, 0, s - 1, s - 1], fill=WHITE)
    return img


def index_sheet(root):
    frames = []
    for name, (body, wing) in BIRDS.items():
        for f in range(4):
            frames.append((RES + "%s_%05d.png" % (name, f), bird(body, wing, f)))
    frames += [(RES + "index_light02_568h.png", light_glow()),
               (RES + "index_star_normal_568h.png", star_frame(False)),
               (RES + "index_star_Selecyed_568h.png", star_frame(True)),
               (RES + "index_glowworm_568h.png", glowworm()),
               (RES + "index_meteor_568h.png", meteor())]
    for kind, (count, _, _) in FLOWERS.items():
        for f in range(count):
            frames.append((RES + "%s_%05d.png" % (kind, f), flower(kind, f)))
    for f in range(4):
        frames.append((RES + "door flicker_%05d.png" % f, door(f, False)))
    for f in range(7):
        frames.append((RES + "door_%05d.png" % f, door(f, True)))
    frames += [(RES + "index_tree_l_143_ipad@2x.png", left_tree()),
               (RES + "index_tree_r_185_ipad@2x.png", right_tree()),
               (RES + "index_light_ipad@2x.png", lamp()),
               (RES + "BookHome_girl_0000.png", girl()),
               (RES + "Music_ipad@2x.png", music_button(True)),
               (RES + "No_Music_ipad@2x.png", music_button(False)),
               (RES + "index_background05_l_ipad@2x.png", edge(False)),
               (RES + "index_background05_r_ipad@2x.png", edge(True)),
               (RES + "User_bg_ipad@2x.png", portrait_default(False)),
               (RES + "User_bg1_ipad@2x.png", portrait_default(True)),
               (RES + "User_m_ipad@2x.png", portrait_ring()),
               (RES + "User_up_ipad@2x.png", portrait_top()),
               (RES + "Parents_ipad@2x.png", parents_sign()),
               (RES + "index_clipping_bigc_ipad.png", mask_disc())]
    pack_sheet(root, "IndexScene/csb/Index", frames)


# The train ---------------------------------------------------------------------------------------

# Each carriage: layout file, width, body colour, rim colour, label, roof decoration.
CARRIAGES = [
    ("bookcity", 232, BLUE, BLUE_DARK, "书城", "castle"),
    ("vip", 212, PURPLE, PURPLE_DARK, "VIP", "crown"),
    ("huiben", 212, ORANGE, ORANGE_DARK, "绘本", "book"),
    ("kwentuijian", 212, GREEN, GREEN_DARK, "推荐", "heart"),
    ("xianshimianfei", 212, PINK, PINK_DARK, "限时免费", "gift"),
    ("wuxinghapping", 212, TEAL, TEAL_DARK, "五星好评", "stars"),
    ("kwenxinshu", 212, GOLD, GOLD_DARK, "新书", "balloon"),
    ("vodivovushudian", 212, RED, RED_DARK, "精选书店", "awning"),
]
PASSENGERS = ["bear", "rabbit", "cat", "panda"]


def passenger(p, kind, cx, cy):
    fur = {"bear": (196, 140, 90, 255), "rabbit": WHITE, "cat": (250, 180, 90, 255),
           "panda": WHITE}[kind]
    if kind == "rabbit":
        p.ellipse(cx - 12, cy - 34, cx - 4, cy - 6, fur)
        p.ellipse(cx + 4, cy - 34, cx + 12, cy - 6, fur)
    elif kind == "cat":
        p.poly([(cx - 15, cy - 6), (cx - 12, cy - 22), (cx - 3, cy - 12)], fur)
        p.poly([(cx + 15, cy - 6), (cx + 12, cy - 22), (cx + 3, cy - 12)], fur)
    else:
        ear = INK if kind == "panda" else fur
        p.circle(cx - 12, cy - 10, 7, ear)
        p.circle(cx + 12, cy - 10, 7, ear)
    p.circle(cx, cy, 16, fur)
    if kind == "panda":
        p.ellipse(cx - 11, cy - 6, cx - 2, cy + 4, INK)
        p.ellipse(cx + 2, cy - 6, cx + 11, cy + 4, INK)
        p.circle(cx - 6, cy - 1, 1.6, WHITE)
        p.circle(cx + 6, cy - 1, 1.6, WHITE)
    else:
        p.circle(cx - 6, cy - 2, 2.4, INK)
        p.circle(cx + 6, cy - 2, 2.4, INK)
    p.circle(cx, cy + 5, 2.6, (230, 120, 120, 255))
    p.circle(cx - 10, cy + 5, 3, (255, 160, 160, 180))
    p.circle(cx + 10, cy + 5, 3, (255, 160, 160, 180))


def carriage_body(width, face, rim, label, seat):
    """A carriage body, width x 170, with windows, passengers and its name plate."""
    w, h = width, 170
    p = Pic(w, h)
    p.rect(0, 112, 16, 122, STEEL, radius=3)                       # coupler to the left
    p.rect(8, 26, w - 4, h - 18, rim, radius=18)
    p.rect(8, 20, w - 4, h - 26, face, radius=18)
    p.rect(2, 14, w + 2 - 4, 34, rim, radius=10)                   # roof
    p.rect(14, 22, w - 10, 28, with_alpha(WHITE, 80), radius=3)
    n = 2 if w < 220 else 3
    span = (w - 40) / n
    for i in range(n):
        x0 = 24 + i * span
        p.rect(x0, 42, x0 + span - 14, 92, (206, 236, 252, 255), radius=12)
        passenger(p, PASSENGERS[(seat + i) % 4], x0 + (span - 14) / 2, 76)
        p.rect(x0, 42, x0 + span - 14, 92, None, radius=12, outline=WHITE, width=4)
    p.rect(22, 100, w - 18, 140, WHITE, radius=12)
    size = 30 if len(label) <= 2 else (24 if len(label) <= 3 else 22)
    if label == "VIP":
        size = 32
    p.text((w + 4) / 2, 120, label, size, rim)
    return p.done()


def locomotive():
    w, h = 272, 230
    p = Pic(w, h)
    p.poly([(0, h - 22), (22, h - 62), (30, h - 22)], STEEL)       # cow catcher
    p.rect(24, 92, 180, h - 30, RED_DARK, radius=40)               # boiler
    p.rect(24, 86, 180, h - 38, RED, radius=40)
    p.circle(30, 140, 20, GOLD)                                    # lamp
    p.circle(30, 140, 12, (255, 250, 200, 255))
    for x in (74, 122):
        p.rect(x, 86, x + 10, h - 38, GOLD, radius=3)
    p.rect(60, 40, 88, 92, STEEL, radius=6)                        # chimney
    p.rect(52, 34, 96, 48, STEEL, radius=8)
    p.rect(150, 30, w - 10, h - 30, BLUE_DARK, radius=16)          # cab
    p.rect(150, 24, w - 10, h - 36, BLUE, radius=16)
    p.rect(140, 14, w - 2, 34, RED_DARK, radius=10)
    p.rect(170, 48, w - 30, 110, (206, 236, 252, 255), radius=14)
    passenger(p, "bear", (170 + w - 30) / 2, 88)
    p.rect(168, 40, w - 28, 56, (60, 100, 200, 255), radius=6)    # driver's cap
    p.rect(170, 48, w - 30, 110, None, radius=14, outline=WHITE, width=4)
    p.rect(170, 124, w - 30, 180, WHITE, radius=12)
    p.text((170 + w - 30) / 2, 152, "开心号", 24, BLUE_DARK)
    return p.done()


def wheel(r):
    s = int(r * 2 + 4)
    p = Pic(s, s)
    c = s / 2
    p.circle(c, c, r, STEEL)
    p.circle(c, c, r - 5, (230, 230, 240, 255))
    for k in range(6):
        a = k * math.pi / 3
        p.line([(c, c), (c + (r - 6) * math.cos(a), c + (r - 6) * math.sin(a))], STEEL, 4)
    p.circle(c, c, r * 0.28, RED)
    return p.done()


def smoke():
    p = Pic(70, 56)
    for cx, cy, r in ((22, 32, 18), (40, 22, 20), (52, 36, 15)):
        p.circle(cx, cy, r, (255, 255, 255, 235))
    return p.done()


def decoration(kind):
    if kind == "castle":
        p = Pic(120, 90)
        p.rect(20, 40, 100, 90, (246, 236, 220, 255), radius=4)
        for x in (10, 50, 90):
            p.rect(x, 20, x + 20, 90, (236, 224, 204, 255), radius=3)
            p.poly([(x - 4, 22), (x + 10, 0), (x + 24, 22)], RED)
        p.rect(50, 58, 70, 90, BROWN, radius=10)
        return p.done()
    if kind == "flag":
        p = Pic(40, 50)
        p.line([(4, 0), (4, 50)], STEEL, 3)
        p.poly([(5, 2), (38, 10), (5, 20)], YELLOW)
        return p.done()
    if kind == "crown":
        p = Pic(100, 70)
        p.poly([(6, 66), (10, 16), (32, 40), (50, 6), (68, 40), (90, 16), (94, 66)], GOLD)
        p.rect(6, 54, 94, 68, GOLD_DARK, radius=4)
        for x, c in ((28, RED), (50, BLUE), (72, GREEN)):
            p.circle(x, 61, 5, c)
        return p.done()
    if kind == "sparkle":
        p = Pic(36, 36)
        p.star(18, 18, 17, WHITE, 4, 0.3)
        return p.done()
    if kind == "book":
        p = Pic(120, 70)
        p.poly([(60, 66), (4, 56), (8, 8), (60, 18)], WHITE)
        p.poly([(60, 66), (116, 56), (112, 8), (60, 18)], (255, 250, 236, 255))
        p.line([(60, 18), (60, 66)], ORANGE_DARK, 3)
        p.circle(30, 34, 10, GREEN)
        p.poly([(78, 46), (92, 22), (104, 46)], BLUE)
        p.circle(96, 24, 6, YELLOW)
        return p.done()
    if kind == "heart":
        p = Pic(60, 100)
        p.line([(30, 50), (30, 100)], STEEL, 2)
        p.circle(19, 20, 16, RED)
        p.circle(41, 20, 16, RED)
        p.poly([(4, 26), (30, 54), (56, 26)], RED)
        p.circle(16, 16, 5, with_alpha(WHITE, 160))
        return p.done()
    if kind == "gift":
        p = Pic(80, 76)
        p.rect(8, 28, 72, 76, PINK_DARK, radius=6)
        p.rect(4, 20, 76, 36, RED, radius=5)
        p.rect(34, 20, 46, 76, YELLOW)
        p.ellipse(18, 2, 40, 24, None, YELLOW, 5)
        p.ellipse(40, 2, 62, 24, None, YELLOW, 5)
        return p.done()
    if kind == "clock":
        p = Pic(56, 60)
        p.circle(12, 12, 9, GOLD_DARK)
        p.circle(44, 12, 9, GOLD_DARK)
        p.circle(28, 32, 24, GOLD_DARK)
        p.circle(28, 32, 19, WHITE)
        p.line([(28, 32), (28, 18)], INK, 3)
        p.line([(28, 32), (38, 36)], INK, 3)
        return p.done()
    if kind == "bigstar":
        p = Pic(44, 44)
        p.star(22, 22, 20, YELLOW)
        p.circle(17, 20, 2.4, INK)
        p.circle(27, 20, 2.4, INK)
        return p.done()
    if kind == "balloon":
        p = Pic(70, 130)
        p.line([(35, 66), (30, 130)], STEEL, 2)
        p.ellipse(5, 0, 65, 70, (120, 200, 250, 255))
        p.ellipse(14, 10, 28, 30, with_alpha(WHITE, 150))
        p.text(35, 34, "NEW", 18, WHITE)
        return p.done()
    if kind == "awning":
        p = Pic(200, 50)
        for i in range(8):
            c = WHITE if i % 2 else RED
            x = 4 + i * 24
            p.rect(x, 0, x + 24, 34, c)
            p.ellipse(x, 22, x + 24, 46, c)
        return p.done()
    raise ValueError(kind)


def train_sheet(root):
    frames = [(RES + "train_locomotive.png", locomotive()),
              (RES + "train_wheel_big.png", wheel(26)),
              (RES + "train_wheel.png", wheel(20)),
              (RES + "train_smoke.png", smoke())]
    for i, (name, width, face, rim, label, _) in enumerate(CARRIAGES):
        frames.append((RES + "train_%s.png" % name, carriage_body(width - 8, face, rim, label, i)))
    for kind in ("castle", "flag", "crown", "sparkle", "book", "heart", "gift", "clock",
                 "bigstar", "balloon", "awning"):
        frames.append((RES + "train_%s.png" % kind, decoration(kind)))
    pack_sheet(root, "IndexScene/csb/train", frames)


# The carriage layouts ----------------------------------------------------------------------------

SHEET = "IndexScene/csb/train.plist"


def sprite(name, frame, position, z=0, anchor=None, children=None):
    node = {"kind": "sprite", "name": name, "position": position,
            "picture": {"frame": RES + frame, "sheet": SHEET}}
    if anchor:
        node["anchor"] = anchor
    if z:
        node["z"] = z
    if children:
        node["children"] = children
    return node


def track(target, prop, frames):
    return {"target": target, "property": prop,
            "frames": [{"frame": f, "value": v} for f, v in frames]}


def bob(target, y, lift):
    return track(target, "position", [(0, y), (22, [y[0], y[1] + lift]),
                                      (45, y), (67, [y[0], y[1] + lift]), (90, y)])


def write_layout(root, path, doc):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        json.dump(doc, out, ensure_ascii=False, indent=1)
        out.write("\n")


def carriage_layouts(root):
    wheel_y = 22
    spin = lambda name: track(name, "rotation", [(0, 0), (90, 360)])  # noqa: E731
    # The locomotive: big wheels, a puffing chimney, a bobbing boiler.
    body = [136, 26 + 115]
    loco = {"kind": "node", "name": "Locomotive", "size": [272, 400], "children": [
        sprite("body", "train_locomotive.png", body, children=[
            sprite("smoke_1", "train_smoke.png", [74, 240]),
            sprite("smoke_2", "train_smoke.png", [74, 240])]),
        sprite("wheel_1", "train_wheel_big.png", [64, 28]),
        sprite("wheel_2", "train_wheel_big.png", [130, 28]),
        sprite("wheel_3", "train_wheel_big.png", [214, 28])]}
    tracks = [bob("body", body, 3)] + [spin("wheel_%d" % i) for i in (1, 2, 3)]
    # Two puffs, half a round apart, rise, grow and fade from the chimney.
    tracks += [track("body/smoke_1", "position", [(0, [74, 240]), (89, [50, 340])]),
               track("body/smoke_1", "opacity", [(0, 230), (89, 0)]),
               track("body/smoke_1", "scale", [(0, 0.6), (89, 1.6)]),
               track("body/smoke_2", "position", [(0, [62, 290]), (44, [50, 340]),
                                                  (45, [74, 240]), (90, [62, 290])]),
               track("body/smoke_2", "opacity", [(0, 115), (44, 0), (45, 230), (90, 115)]),
               track("body/smoke_2", "scale", [(0, 1.1), (44, 1.6), (45, 0.6), (90, 1.1)])]
    write_layout(root, "IndexScene/csb/Locomotive.csb",
                 {"version": 1, "root": loco,
                  "timeline": {"duration": 90, "tracks": tracks}})

    for name, width, face, rim, label, roof in CARRIAGES:
        bw = width - 8
        body = [4 + bw / 2, 20 + 85]
        deco = []
        extra = []
        top = 170  # the roof line in body coordinates
        if roof == "castle":
            deco = [sprite("castle", "train_castle.png", [bw / 2, top + 40], children=[
                sprite("flag", "train_flag.png", [64, 110], anchor=[0.1, 0.0])])]
            extra = [track("body/castle/flag", "rotation",
                           [(0, -8), (45, 8), (90, -8)])]
        elif roof == "crown":
            deco = [sprite("crown", "train_crown.png", [bw / 2, top + 30]),
                    sprite("sparkle", "train_sparkle.png", [bw / 2 + 40, top + 60])]
            extra = [track("body/sparkle", "scale", [(0, 0.3), (30, 1.2), (60, 0.3),
                                                     (90, 0.3)]),
                     track("body/crown", "rotation", [(0, -3), (45, 3), (90, -3)])]
        elif roof == "book":
            deco = [sprite("book", "train_book.png", [bw / 2, top + 30])]
            extra = [track("body/book", "scale", [(0, [1, 1]), (45, [0.85, 1.06]),
                                                  (90, [1, 1])])]
        elif roof == "heart":
            deco = [sprite("heart", "train_heart.png", [bw / 2 + 30, top + 46])]
            extra = [bob("body/heart", [bw / 2 + 30, top + 46], 10)]
        elif roof == "gift":
            deco = [sprite("gift", "train_gift.png", [bw / 2 - 30, top + 36]),
                    sprite("clock", "train_clock.png", [bw / 2 + 46, top + 30])]
            extra = [track("body/clock", "rotation", [(0, -10), (10, 10), (20, -10), (30, 10),
                                                      (40, 0), (90, 0)])]
        elif roof == "stars":
            deco = [sprite("star_%d" % i, "train_bigstar.png",
                           [bw / 2 + (i - 2) * 38, top + 22 + (14 if i in (1, 3) else
                                                               (24 if i == 2 else 0))])
                    for i in range(5)]
            extra = [track("body/star_%d" % i, "scale",
                           [(0, 1), (10 + i * 14, 1.25), (20 + i * 14, 1), (90, 1)])
                     for i in range(5)]
        elif roof == "balloon":
            deco = [sprite("balloon", "train_balloon.png", [bw / 2 + 20, top + 60])]
            extra = [bob("body/balloon", [bw / 2 + 20, top + 60], 12),
                     track("body/balloon", "rotation", [(0, -6), (45, 6), (90, -6)])]
        elif roof == "awning":
            deco = [sprite("awning", "train_awning.png", [bw / 2, top + 8])]
        node = {"kind": "node", "name": name, "size": [width, 400], "children": [
            sprite("body", "train_%s.png" % name, body, children=deco),
            sprite("wheel_1", "train_wheel.png", [4 + 44, wheel_y]),
            sprite("wheel_2", "train_wheel.png", [4 + bw - 40, wheel_y])]}
        tracks = [bob("body", body, 2), spin("wheel_1"), spin("wheel_2")] + extra
        write_layout(root, "IndexScene/csb/%s.csb" % name,
                     {"version": 1, "root": node,
                      "timeline": {"duration": 90, "tracks": tracks}})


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


# Server notices and the update layer -------------------------------------------------------------

NOTE = "Notification/res/"


def board(w, h):
    p = Pic(w, h)
    p.rect(0, 6, w, h, EDGE, radius=36)
    p.rect(0, 0, w, h - 6, CREAM, radius=36)
    p.rect(10, 10, w - 10, h - 16, None, radius=30, outline=with_alpha(EDGE, 140), width=4)
    for x, y in ((34, 34), (w - 34, 34), (34, h - 40), (w - 34, h - 40)):
        p.star(x, y, 10, with_alpha(ORANGE, 200))
    return p.done()


def round_button(face, rim, pressed, w=220, h=80):
    p = Pic(w, h)
    p.rect(0, 6, w, h, rim, radius=h / 2)
    top = 4 if pressed else 0
    p.rect(0, top, w, h - 6 + top * 0.5, rim if pressed else face, radius=h / 2)
    p.rect(h * 0.3, top + 6, w - h * 0.3, top + 18, with_alpha(WHITE, 80), radius=6)
    return p.done()


def close_button():
    p = Pic(72, 72)
    p.circle(36, 38, 33, ORANGE_DARK)
    p.circle(36, 35, 33, ORANGE)
    p.line([(24, 23), (48, 47)], WHITE, 7)
    p.line([(48, 23), (24, 47)], WHITE, 7)
    return p.done()


def tick_box(ticked):
    p = Pic(40, 40)
    if ticked:
        p.line([(8, 20), (17, 30), (33, 8)], GREEN_DARK, 6)
    else:
        p.rect(2, 2, 38, 38, WHITE, radius=8, outline=EDGE, width=3)
    return p.done()


def notice_picture():
    """What the picture notice shows until its picture is downloaded."""
    p = Pic(600, 360)
    p.rect(0, 0, 600, 360, (206, 236, 252, 255), radius=24)
    p.circle(480, 90, 46, (255, 214, 80, 255))
    p.poly(hills(600, 360, 270, (30, 14), (2, 5), None, (0.4, 1.2)), GREEN)
    p.text(300, 170, "精彩活动", 56, ORANGE_DARK, WHITE, 4)
    return p.done()


def bar(track_, w=440, h=34):
    p = Pic(w, h)
    if track_:
        p.rect(0, 0, w, h, (236, 214, 176, 255), radius=h / 2)
        p.rect(4, 4, w - 4, h - 4, (255, 246, 226, 255), radius=h / 2 - 4)
    else:
        p.rect(0, 0, w, h, GREEN, radius=h / 2)
        p.rect(8, 6, w - 8, 12, with_alpha(WHITE, 110), radius=3)
    return p.done()


def text_node(name, position, text, size, color, **extra):
    node = {"kind": "text", "name": name, "position": position, "text": text, "font": "hkhb.TTF",
            "fontSize": size, "textColor": color}
    node.update(extra)
    return node


def image(name, position, file, **extra):
    node = {"kind": "imageView", "name": name, "position": position,
            "picture": {"file": NOTE + file}}
    node.update(extra)
    return node


def button_node(name, position, file, title, **extra):
    node = {"kind": "button", "name": name, "position": position,
            "picture": {"file": NOTE + file},
            "pressedPicture": {"file": NOTE + file.replace(".png", "_pressed.png")},
            "text": title, "font": "hkhb.TTF", "fontSize": 30, "textColor": "#FFFFFF"}
    node.update(extra)
    return node


def notice_layouts(root):
    dim = image("bg_ImgView", [547, 307], "dim.png", size=[1600, 900], touchEnabled=True)
    activity = {"kind": "node", "name": "activity", "size": [1094, 614], "children": [
        dim,
        image("frame", [547, 330], "board.png", size=[680, 470], slice=[40, 40, 40, 40]),
        image("imgView", [547, 345], "notice_picture.png", size=[600, 360],
              touchEnabled=True),
        image("noSelected", [470, 130], "tick_box.png"),
        image("selected", [472, 134], "tick.png", visible=False),
        text_node("Text_1", [560, 130], "不再提示", 26, "#8C5A2E", touchEnabled=True),
        button_node("close_btn", [872, 548], "close.png", "")]}
    write_layout(root, "Notification/csb/activity.csb", {"version": 1, "root": activity})

    version = {"kind": "node", "name": "version", "size": [1094, 614], "children": [
        dim,
        image("frame", [547, 300], "board.png", size=[640, 480], slice=[40, 40, 40, 40]),
        text_node("title", [547, 492], "发现新版本", 36, "#D6944C"),
        text_node("text_info", [547, 320], "快来体验更多好玩的绘本吧！", 28, "#5CB75C"),
        text_node("Text_1", [330, 102], "", 24, "#8C5A2E"),
        image("noSelected", [290, 102], "tick_box.png"),
        image("selected", [292, 106], "tick.png", visible=False),
        text_node("isNextTip", [380, 102], "不再提示", 24, "#8C5A2E", touchEnabled=True),
        button_node("update_btn", [640, 102], "update.png", "立即更新"),
        button_node("button", [640, 102], "view.png", "去看看"),
        button_node("close_btn", [842, 516], "close.png", "")]}
    write_layout(root, "Notification/csb/version.csb", {"version": 1, "root": version})

    update = {"kind": "node", "name": "update", "size": [1094, 614], "children": [
        dim,
        image("frame", [547, 307], "board.png", size=[600, 300], slice=[40, 40, 40, 40]),
        text_node("title", [547, 400], "正在下载新版本", 32, "#D6944C"),
        image("track", [547, 320], "bar_track.png"),
        {"kind": "loadingBar", "name": "progressBar", "position": [547, 320],
         "picture": {"file": NOTE + "bar_fill.png"}, "percent": 0},
        text_node("hint", [547, 266], "下载完成后会自动安装", 22, "#8C5A2E"),
        button_node("button", [547, 200], "view.png", "后台下载")]}
    write_layout(root, "Notification/csb/update.csb", {"version": 1, "root": update})


def notice_pictures(root):
    save_png(root, NOTE + "dim.png", Image.new("RGBA", (8, 8), (0, 0, 0, 130)))
    save_png(root, NOTE + "board.png", board(200, 200))
    save_png(root, NOTE + "close.png", close_button())
    save_png(root, NOTE + "close_pressed.png", close_button().point(lambda v: int(v * 0.85)))
    save_png(root, NOTE + "tick_box.png", tick_box(False))
    save_png(root, NOTE + "tick.png", tick_box(True))
    save_png(root, NOTE + "update.png", round_button(GREEN, GREEN_DARK, False))
    save_png(root, NOTE + "update_pressed.png", round_button(GREEN, GREEN_DARK, True))
    save_png(root, NOTE + "view.png", round_button(ORANGE, ORANGE_DARK, False))
    save_png(root, NOTE + "view_pressed.png", round_button(ORANGE, ORANGE_DARK, True))
    save_png(root, NOTE + "notice_picture.png", notice_picture())
    save_png(root, NOTE + "bar_track.png", bar(True))
    save_png(root, NOTE + "bar_fill.png", bar(False, 432, 26))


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

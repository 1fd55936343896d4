"""The home scene's sky and drifting bands (clouds, far and near hills, the ground), by day and
by night, and the sheet that holds them.
"""

import math
import os
import random
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from make_art import BLUE, CREAM, INK, ORANGE, RED, WHITE, YELLOW  # noqa: E402
from home_drawing import (BROWN, DESIGN_W, GOLD, LEAF_DARK, LEAF_LIGHT, PINK, Pic,  # noqa: E402
                          RES, SS, glow, night, pack_sheet, with_alpha)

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

"""The home scene's own sheet: birds, stars and flowers, the left group (tree, door, lamp, music
button, girl) and the right group (portrait and parents' sign).
"""

import math
import os
import random
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from make_art import (BLUE, BLUE_DARK, GREEN, GREEN_DARK, INK, ORANGE, RED, WHITE,  # noqa: E402
                      YELLOW)
from home_drawing import (BARK, BROWN, BROWN_DARK, GOLD, GOLD_DARK, LEAF, LEAF_DARK,  # noqa: E402
                          LEAF_LIGHT, PINK, PINK_DARK, PURPLE, PURPLE_DARK, Pic, RED_DARK, RES, SS,
                          STEEL, TEAL, TEAL_DARK, glow, mix, pack_sheet, with_alpha)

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

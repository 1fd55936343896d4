"""The home scene's train: the carriages and their passengers, the locomotive, wheels, smoke and
roof decorations on one sheet, and the carriage layouts with their looping timelines.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from make_art import (BLUE, BLUE_DARK, GREEN, GREEN_DARK, INK, ORANGE, ORANGE_DARK,  # noqa: E402
                      RED, WHITE, YELLOW)
from home_drawing import (BROWN, GOLD, GOLD_DARK, PINK, PINK_DARK, PURPLE,  # noqa: E402
                          PURPLE_DARK, Pic, RED_DARK, RES, STEEL, TEAL, TEAL_DARK, pack_sheet,
                          with_alpha, write_layout)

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

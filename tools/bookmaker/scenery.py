"""Named pictures for the sample books, drawn with Debian's python3-pil in the app's look: soft
skies, round hills, a brown bear, warm rooms; everything drawn at twice its size and reduced so
edges are smooth. A book's media.json asks for one with {"size": [w, h], "art": name}; the
picture keeps the outline the page's touches rely on (a ball stays a disc, a star a star).
"""

import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from make_art import BLUE, CREAM, INK, ORANGE, RED, WHITE, YELLOW  # noqa: E402  (the palette)

SS = 2
BROWN = (170, 112, 64, 255)
BROWN_LIGHT = (222, 170, 110, 255)
BROWN_DARK = (120, 76, 40, 255)
GRASS = (150, 205, 105, 255)
GRASS_DARK = (112, 170, 80, 255)
CHEEK = (245, 160, 160, 255)

class Art:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    def _b(self, x0, y0, x1, y1):
        return [x0 * SS, y0 * SS, x1 * SS, y1 * SS]

    def oval(self, cx, cy, rx, ry, fill):
        self.d.ellipse(self._b(cx - rx, cy - ry, cx + rx, cy + ry), fill=fill)

    def rect(self, x0, y0, x1, y1, fill, radius=0):
        self.d.rounded_rectangle(self._b(x0, y0, x1, y1), radius=radius * SS, fill=fill)

    def poly(self, points, fill):
        self.d.polygon([(x * SS, y * SS) for x, y in points], fill=fill)

    def line(self, points, fill, width):
        self.d.line([(x * SS, y * SS) for x, y in points], fill=fill, width=int(width * SS),
                    joint="curve")

    def sky(self, top, bottom, height=None):
        height = height or self.h
        for y in range(int(height * SS)):
            t = y / (height * SS)
            self.d.line([(0, y), (self.w * SS, y)],
                        fill=tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) +
                        (255,))

    def done(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def _cloud(a, cx, cy, s, fill=(255, 255, 255, 235)):
    for dx, dy, r in ((-0.6, 0.1, 0.42), (0, -0.15, 0.55), (0.62, 0.1, 0.4)):
        a.oval(cx + dx * s, cy + dy * s, r * s, r * s, fill)
    a.rect(cx - 0.9 * s, cy, cx + 0.9 * s, cy + 0.45 * s, fill, 0.2 * s)


def _flowers(a, spots):
    for x, y, color in spots:
        for k in range(5):
            ang = k * math.pi * 2 / 5
            a.oval(x + 9 * math.cos(ang), y + 9 * math.sin(ang), 7, 7, color)
        a.oval(x, y, 6, 6, YELLOW)


def _tree(a, x, ground, s):
    a.rect(x - 0.12 * s, ground - 0.9 * s, x + 0.12 * s, ground, BROWN)
    for dx, dy, r in ((0, -1.3, 0.6), (-0.45, -0.95, 0.45), (0.45, -0.95, 0.45)):
        a.oval(x + dx * s, ground + dy * s, r * s, r * s, GRASS_DARK)


def bear(a, cx, ground, s, arms_up=False):
    """A brown bear standing on `ground`, `s` its height."""
    u = s / 10
    a.oval(cx, ground - 3 * u, 2.6 * u, 3 * u, BROWN)                 # body
    a.oval(cx, ground - 2.6 * u, 1.6 * u, 2 * u, BROWN_LIGHT)         # belly
    for side in (-1, 1):
        a.oval(cx + side * 1.4 * u, ground - 0.4 * u, 1.1 * u, 0.6 * u, BROWN_DARK)  # feet
        if arms_up:  # a big morning stretch
            a.line([(cx + side * 2 * u, ground - 4.4 * u), (cx + side * 3.2 * u, ground - 7.4 * u)],
                   BROWN, 1.3 * u)
            a.oval(cx + side * 3.3 * u, ground - 7.6 * u, 0.75 * u, 0.75 * u, BROWN)
        else:
            a.oval(cx + side * 2.5 * u, ground - 3.4 * u, 0.8 * u, 1.3 * u, BROWN)
    hy = ground - 7 * u
    for side in (-1, 1):
        a.oval(cx + side * 1.7 * u, hy - 1.6 * u, 0.8 * u, 0.8 * u, BROWN)
        a.oval(cx + side * 1.7 * u, hy - 1.6 * u, 0.45 * u, 0.45 * u, BROWN_LIGHT)
    a.oval(cx, hy, 2.4 * u, 2.2 * u, BROWN)                            # head
    a.oval(cx, hy + 0.8 * u, 1.1 * u, 0.8 * u, BROWN_LIGHT)            # muzzle
    a.oval(cx, hy + 0.45 * u, 0.4 * u, 0.3 * u, INK)
    for side in (-1, 1):
        a.oval(cx + side * 0.95 * u, hy - 0.4 * u, 0.25 * u, 0.3 * u, INK)
        a.oval(cx + side * 1.5 * u, hy + 0.6 * u, 0.4 * u, 0.25 * u, CHEEK)
    a.d.arc(a._b(cx - 0.5 * u, hy + 0.5 * u, cx + 0.5 * u, hy + 1.3 * u), 20, 160, fill=INK,
            width=int(0.15 * u * SS))


def morning(w, h):
    """Page one: a sunny morning on the hills; the bear has just come out of his round house."""
    a = Art(w, h)
    a.sky((135, 206, 235), (224, 247, 255))
    a.oval(w * 0.25, h * 0.95, w * 0.6, h * 0.38, GRASS_DARK)
    a.oval(w * 0.8, h * 1.0, w * 0.6, h * 0.42, GRASS)
    _tree(a, w * 0.14, h * 0.66, 110)
    _tree(a, w * 0.9, h * 0.7, 90)
    # The bear's round house with its red roof and open door.
    hx, ground = w * 0.66, h * 0.78
    a.rect(hx - 110, ground - 150, hx + 110, ground, CREAM, 20)
    a.poly([(hx - 140, ground - 140), (hx, ground - 250), (hx + 140, ground - 140)], RED)
    a.rect(hx - 40, ground - 100, hx + 40, ground, BROWN_DARK, 30)
    a.rect(hx + 55, ground - 120, hx + 95, ground - 80, (170, 215, 250, 255), 6)
    bear(a, w * 0.5, h * 0.8, 230, arms_up=True)
    _flowers(a, [(w * 0.22, h * 0.8, (250, 150, 180, 255)), (w * 0.34, h * 0.86, WHITE),
                 (w * 0.8, h * 0.86, (250, 150, 180, 255)), (w * 0.9, h * 0.8, WHITE)])
    return a.done()


def orchard(w, h):
    """Page two: an apple tree beside a fence in the garden."""
    a = Art(w, h)
    a.sky((184, 233, 148), (246, 255, 224), h * 0.7)
    a.rect(0, h * 0.62, w, h, GRASS)
    a.oval(w * 0.5, h * 1.05, w * 0.8, h * 0.3, GRASS_DARK)
    for x in range(0, w, 70):  # the fence
        a.rect(x + 10, h * 0.5, x + 46, h * 0.66, CREAM, 8)
    a.rect(0, h * 0.54, w, h * 0.57, CREAM)
    tx = w * 0.2
    a.rect(tx - 24, h * 0.3, tx + 24, h * 0.72, BROWN, 10)
    for dx, dy, r in ((0, 0.2, 0.2), (-0.1, 0.3, 0.14), (0.1, 0.3, 0.14)):
        a.oval(tx + dx * w, h * dy, r * w * 0.6, r * w * 0.5, GRASS_DARK)
    for dx, dy in ((-0.08, 0.2), (0.02, 0.12), (0.09, 0.28), (-0.02, 0.32)):
        a.oval(tx + dx * w, h * dy, 14, 14, RED)
    bear(a, w * 0.55, h * 0.86, 200)
    return a.done()


def evening_room(w, h):
    """Page three: the bear's room at dusk, a desk under the window waiting for its lamp."""
    a = Art(w, h)
    a.rect(0, 0, w, h, (96, 92, 160, 255))
    a.rect(0, h * 0.72, w, h, (150, 100, 70, 255))
    wx0, wx1, wy0, wy1 = w * 0.3, w * 0.7, h * 0.1, h * 0.5
    a.rect(wx0 - 14, wy0 - 14, wx1 + 14, wy1 + 14, CREAM, 16)
    a.rect(wx0, wy0, wx1, wy1, (60, 59, 110, 255), 10)
    a.oval(wx1 - 80, wy0 + 70, 36, 36, (255, 236, 160, 255))
    for sx, sy in ((0.36, 0.18), (0.45, 0.3), (0.56, 0.16), (0.4, 0.42)):
        a.oval(w * sx, h * sy, 4, 4, WHITE)
    a.rect((wx0 + wx1) / 2 - 6, wy0, (wx0 + wx1) / 2 + 6, wy1, CREAM)
    a.rect(w * 0.28, h * 0.62, w * 0.72, h * 0.67, BROWN_DARK, 6)      # the desk
    for x in (w * 0.31, w * 0.69):
        a.rect(x - 10, h * 0.66, x + 10, h * 0.86, BROWN_DARK, 4)
    a.rect(w * 0.08, h * 0.3, w * 0.2, h * 0.72, (200, 140, 90, 255), 8)  # a bookcase
    for k, color in enumerate((RED, BLUE, YELLOW, (110, 190, 90, 255))):
        a.rect(w * 0.095 + k * 36, h * 0.34, w * 0.095 + k * 36 + 28, h * 0.46, color, 4)
    bear(a, w * 0.85, h * 0.9, 200)
    return a.done()


def cosy_room(w, h):
    """Page four: a warm room with snow falling past the window."""
    a = Art(w, h)
    a.sky((255, 224, 178), (255, 248, 225))
    a.rect(0, h * 0.76, w, h, (214, 160, 104, 255))
    a.oval(w * 0.5, h * 0.9, w * 0.28, h * 0.07, (230, 110, 100, 255))  # the rug
    for x in (w * 0.08, w * 0.78):  # two snowy windows
        a.rect(x - 12, h * 0.12 - 12, x + w * 0.14 + 12, h * 0.5 + 12, CREAM, 14)
        a.rect(x, h * 0.12, x + w * 0.14, h * 0.5, (150, 180, 225, 255), 8)
        a.oval(x + w * 0.07, h * 0.52, w * 0.07, h * 0.03, WHITE)
    # The television the page's cartoon plays in: its screen is where the player shows the film.
    a.rect(462, 134, 1016, 553, (90, 70, 60, 255), 30)
    a.rect(484, 156, 994, 531, (30, 30, 40, 255), 12)
    a.rect(712, 553, 766, 592, (90, 70, 60, 255))
    a.rect(638, 588, 840, 606, (90, 70, 60, 255), 8)
    for dx in (-1, 1):
        a.line([(739, 134), (739 + dx * 70, 50)], (90, 70, 60, 255), 6)
    a.oval(1000, 542, 6, 6, RED)
    bear(a, w * 0.26, h * 0.9, 170)
    return a.done()


def night(w, h):
    """Page five: good night under the moon, the bear asleep in the grass."""
    a = Art(w, h)
    a.sky((11, 29, 81), (61, 90, 152))
    a.oval(w * 0.9, h * 0.12, 70, 70, (255, 236, 160, 255))
    a.oval(w * 0.92, h * 0.1, 62, 62, (16, 35, 88, 255))
    for k in range(30):
        x, y = (k * 397) % w, (k * 151) % int(h * 0.6)
        a.oval(x, y, 3, 3, (255, 255, 255, 200))
    a.oval(w * 0.3, h * 1.02, w * 0.6, h * 0.3, (60, 110, 80, 255))
    a.oval(w * 0.85, h * 1.05, w * 0.5, h * 0.3, (48, 92, 70, 255))
    # The bear lies asleep: eyes closed, a little "z".
    cx, cy, u = w * 0.22, h * 0.84, 18
    a.oval(cx, cy, 6 * u, 2.6 * u, BROWN)
    a.oval(cx - 6 * u, cy - 1.2 * u, 2.4 * u, 2.2 * u, BROWN)
    for side in (-1, 1):
        a.oval(cx - 6 * u + side * 1.7 * u, cy - 3 * u, 0.8 * u, 0.8 * u, BROWN)
    a.oval(cx - 6 * u, cy - 0.5 * u, 1.1 * u, 0.8 * u, BROWN_LIGHT)
    for side in (-1, 1):
        a.d.arc(a._b(cx - 6 * u + side * 0.95 * u - 0.35 * u, cy - 1.8 * u,
                     cx - 6 * u + side * 0.95 * u + 0.35 * u, cy - 1.2 * u), 0, 180, fill=INK,
                width=int(0.15 * u * SS))
    a.rect(cx - 2 * u, cy - 2.2 * u, cx + 5 * u, cy + 1.5 * u, (120, 170, 230, 255), u)  # quilt
    a.line([(cx - 3 * u, cy - 5 * u), (cx - 2 * u, cy - 5 * u), (cx - 3 * u, cy - 4 * u),
            (cx - 2 * u, cy - 4 * u)], WHITE, 4)
    return a.done()


def playroom(w, h):
    """The games' background: a soft pink playroom with bunting and toys along the floor."""
    a = Art(w, h)
    a.sky((253, 228, 236), (248, 200, 218))
    a.rect(0, h * 0.86, w, h, (236, 190, 150, 255))
    for i in range(18):
        x = i * w / 17
        a.poly([(x - 26, 20), (x + 26, 20), (x, 70)], (RED, YELLOW, BLUE)[i % 3])
    a.line([(0, 20), (w, 20)], (200, 150, 150, 255), 4)
    for x, color in ((w * 0.06, BLUE), (w * 0.94, ORANGE)):
        a.rect(x - 40, h * 0.86 - 80, x + 40, h * 0.86, color, 12)
        a.oval(x, h * 0.86 - 100, 22, 22, YELLOW)
    return a.done()


def sun(w, h):
    a = Art(w, h)
    s = min(w, h)
    for k in range(12):
        ang = k * math.pi / 6
        a.line([(w / 2 + math.cos(ang) * s * 0.3, h / 2 + math.sin(ang) * s * 0.3),
                (w / 2 + math.cos(ang) * s * 0.47, h / 2 + math.sin(ang) * s * 0.47)],
               ORANGE, s * 0.06)
    a.oval(w / 2, h / 2, s * 0.32, s * 0.32, YELLOW)
    for side in (-1, 1):
        a.oval(w / 2 + side * s * 0.1, h / 2 - s * 0.05, s * 0.03, s * 0.04, INK)
        a.oval(w / 2 + side * s * 0.18, h / 2 + s * 0.06, s * 0.05, s * 0.03, CHEEK)
    a.d.arc(a._b(w / 2 - s * 0.1, h / 2, w / 2 + s * 0.1, h / 2 + s * 0.14), 20, 160, fill=INK,
            width=int(s * 0.02 * SS))
    return a.done()


def ball(w, h):
    """A beach ball: a disc of coloured segments with a shine."""
    a = Art(w, h)
    r = min(w, h) / 2 - 1
    box = a._b(w / 2 - r, h / 2 - r, w / 2 + r, h / 2 + r)
    for k, color in enumerate((BLUE, WHITE, RED, WHITE, YELLOW, WHITE)):
        a.d.pieslice(box, k * 60 - 90, k * 60 - 30, fill=color)
    a.oval(w / 2, h / 2, r * 0.18, r * 0.18, BLUE)
    a.oval(w / 2 - r * 0.35, h / 2 - r * 0.4, r * 0.16, r * 0.1, (255, 255, 255, 180))
    return a.done()


def cloud(w, h):
    a = Art(w, h)
    _cloud(a, w / 2, h * 0.55, min(w / 2.1, (h * 0.55 - 3) / 0.7), WHITE)
    return a.done()


def apple(w, h):
    a = Art(w, h)
    r = min(w, h) / 2 - 1
    a.oval(w / 2, h / 2 + r * 0.06, r * 0.95, r * 0.9, RED)
    a.oval(w / 2 - r * 0.35, h / 2 - r * 0.2, r * 0.2, r * 0.28, (255, 255, 255, 110))
    a.line([(w / 2, h / 2 - r * 0.7), (w / 2 + r * 0.1, h / 2 - r * 0.98)], BROWN_DARK, r * 0.1)
    a.oval(w / 2 + r * 0.32, h / 2 - r * 0.82, r * 0.26, r * 0.12, (110, 190, 90, 255))
    return a.done()


def basket(w, h):
    a = Art(w, h)
    a.poly([(0, 30), (w, 30), (w - 30, h), (30, h)], (196, 130, 70, 255))
    for k in range(1, 6):
        y = 30 + k * (h - 30) / 6
        a.line([(k * 4, y), (w - k * 4, y)], BROWN_DARK, 3)
    for k in range(1, 8):
        x = k * w / 8
        a.line([(x, 34), (30 + (x - 30) * (w - 60) / (w - 60), h - 2)], (170, 104, 50, 255), 3)
    a.rect(0, 20, w, 40, BROWN_DARK, 10)
    return a.done()


NAMES = {"morning": morning, "orchard": orchard, "evening_room": evening_room,
         "cosy_room": cosy_room, "night": night, "playroom": playroom, "sun": sun, "ball": ball,
         "cloud": cloud, "apple": apple, "basket": basket}


def draw(path, name, width, height):
    NAMES[name](width, height).save(path, "PNG", optimize=True)


def movie_frame(k, count, w, h):
    """Frame k of the television's cartoon: the sun climbs over the hills and the bear waves."""
    a = Art(w, h)
    t = k / max(1, count - 1)
    a.sky((120, 190, 245), (230, 246, 255))
    sy = h * (0.7 - 0.45 * t)
    a.oval(w * 0.78, sy, h * 0.12, h * 0.12, YELLOW)
    _cloud(a, w * 0.25 + 30 * t, h * 0.2, h * 0.1)
    a.oval(w * 0.3, h * 1.0, w * 0.6, h * 0.32, GRASS_DARK)
    a.oval(w * 0.8, h * 1.05, w * 0.55, h * 0.34, GRASS)
    u = h * 0.05
    cx, ground = w * 0.45, h * 0.92
    bear(a, cx, ground, h * 0.5)
    # The waving paw swings to and fro over the bear's shoulder.
    ang = math.radians(-60 + 35 * math.sin(t * math.pi * 4))
    sx, shy = cx + 2.2 * u, ground - 4.6 * u
    ex, ey = sx + math.cos(ang) * 3.2 * u, shy + math.sin(ang) * 3.2 * u
    a.line([(sx, shy), (ex, ey)], BROWN, 1.3 * u)
    a.oval(ex, ey, 0.75 * u, 0.75 * u, BROWN)
    return a.done().convert("RGB")

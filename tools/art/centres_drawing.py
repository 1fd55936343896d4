"""The family side's drawing kit: its colours beside make_art.py's, `Pic` (a Pillow picture drawn at
twice its size and scaled down) and the buttons, icons, panels and backdrops its screens share.
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from make_art import BLUE, CREAM, EDGE, INK, ORANGE, ORANGE_DARK, RED, SKY, WHITE  # noqa: E402


SS = 2
FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
FONT = "hkhb.TTF"
DESIGN = (1094, 614)
GREY = (196, 188, 176, 255)
GREY_DARK = (150, 142, 130, 255)
PINK = (246, 150, 180, 255)
PINK_DARK = (214, 106, 142, 255)
HILL = (150, 206, 120, 255)
HILL_DARK = (112, 178, 96, 255)
WECHAT = (80, 190, 80, 255)
QQ = (60, 150, 230, 255)
WEIBO = (230, 80, 70, 255)


# Drawing -----------------------------------------------------------------------------------------

def font(points):
    return ImageFont.truetype(FONT_FILE, int(points * SS))


class Pic:
    """A picture drawn at SS times its size; coordinates are in final pixels, y down."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), fill)
        self.d = ImageDraw.Draw(self.img)

    def _b(self, x0, y0, x1, y1):
        return [x0 * SS, y0 * SS, x1 * SS, y1 * SS]

    def _blended(self, fill):
        """A drawing surface for `fill`: the picture itself for an opaque colour, else a clear
        layer that `_merge` lays over it (drawing writes pixels, it does not blend them)."""
        if fill is None or len(fill) < 4 or fill[3] == 255:
            return self.d, None
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        return ImageDraw.Draw(layer), layer

    def _merge(self, layer):
        if layer is not None:
            self.img.alpha_composite(layer)

    def rect(self, x0, y0, x1, y1, fill, radius=0, outline=None, width=0):
        draw, layer = self._blended(fill)
        draw.rounded_rectangle(self._b(x0, y0, x1, y1), radius=radius * SS, fill=fill,
                               outline=outline, width=int(width * SS))
        self._merge(layer)

    def circle(self, cx, cy, r, fill, outline=None, width=0):
        draw, layer = self._blended(fill)
        draw.ellipse(self._b(cx - r, cy - r, cx + r, cy + r), fill=fill, outline=outline,
                     width=int(width * SS))
        self._merge(layer)

    def polygon(self, points, fill):
        self.d.polygon([(x * SS, y * SS) for x, y in points], fill=fill)

    def line(self, points, fill, width):
        self.d.line([(x * SS, y * SS) for x, y in points], fill=fill, width=int(width * SS),
                    joint="curve")

    def words(self, cx, cy, text, points, fill):
        self.d.text((cx * SS, cy * SS), text, font=font(points), fill=fill, anchor="mm")

    def done(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def save(root, path, image):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    image.save(full, "PNG", optimize=True)


def pill(w, h, face, dark, pressed=False, words=None, points=26, ink=WHITE):
    """A rounded button face with its darker rim below; pressed sits one step down."""
    p = Pic(w, h)
    p.rect(0, 4, w, h, dark, h / 2)
    top = 4 if pressed else 0
    p.rect(0, top, w, h - 4 + top, dark if pressed else face, (h - 4) / 2)
    p.rect(h * 0.45, top + 5, w - h * 0.45, top + 5 + (h - 4) * 0.14, (255, 255, 255, 55),
           h * 0.07)
    if words:
        p.words(w / 2, (h - 4) / 2 + top, words, points, ink)
    return p.done()


def card(w, h, fill=CREAM, edge=EDGE, radius=28):
    p = Pic(w, h)
    p.rect(0, 0, w, h, edge, radius)
    p.rect(5, 5, w - 5, h - 5, fill, radius - 4)
    return p.done()


def backdrop(w=1094, h=614):
    """A soft sky fading to cream, two rows of hills and a few clouds."""
    p = Pic(w, h)
    for y in range(h):
        t = y / h
        color = tuple(int(SKY[i] + (CREAM[i] - SKY[i]) * t) for i in range(3)) + (255,)
        p.d.rectangle([0, y * SS, w * SS, (y + 1) * SS], fill=color)
    p.d.ellipse(p._b(-200, h - 120, 560, h + 260), fill=HILL)
    p.d.ellipse(p._b(420, h - 100, 1320, h + 300), fill=HILL_DARK)
    for cx, cy, s in ((150, 70, 1.0), (930, 50, 0.8), (620, 95, 0.6)):
        for dx, dy, r in ((-34, 6, 26), (0, -8, 34), (36, 6, 26)):
            p.circle(cx + dx * s, cy + dy * s, r * s, (255, 255, 255, 220))
        p.rect(cx - 56 * s, cy, cx + 56 * s, cy + 26 * s, (255, 255, 255, 220), 12 * s)
    return p.done()


def home_button(pressed, size=84):
    """The round back button: a little house."""
    p = Pic(size, size)
    p.circle(size / 2, size / 2 + 3, size / 2 - 2, ORANGE_DARK)
    top = 3 if pressed else 0
    p.circle(size / 2, size / 2 - 1 + top, size / 2 - 5, ORANGE_DARK if pressed else ORANGE)
    c, y = size / 2, size / 2 + top
    p.polygon([(c - 20, y - 2), (c, y - 20), (c + 20, y - 2)], WHITE)
    p.rect(c - 14, y - 4, c + 14, y + 16, WHITE, 3)
    p.rect(c - 5, y + 4, c + 5, y + 16, ORANGE_DARK if pressed else ORANGE, 2)
    return p.done()


def close_button(pressed, size=60):
    p = Pic(size, size)
    p.circle(size / 2, size / 2 + 2, size / 2 - 2, ORANGE_DARK)
    top = 2 if pressed else 0
    p.circle(size / 2, size / 2 - 1 + top, size / 2 - 5, ORANGE_DARK if pressed else ORANGE)
    c, y, k = size / 2, size / 2 - 1 + top, size * 0.16
    p.line([(c - k, y - k), (c + k, y + k)], WHITE, 5)
    p.line([(c - k, y + k), (c + k, y - k)], WHITE, 5)
    return p.done()


def tab(words, selected, w=210, h=78):
    """A tab of the parents' centre: cream when chosen, soft orange when not."""
    p = Pic(w, h)
    if selected:
        p.rect(0, 0, w, h + 20, EDGE, 26)
        p.rect(5, 5, w - 5, h + 20, CREAM, 22)
        p.words(w / 2, h / 2 + 4, words, 30, ORANGE_DARK)
    else:
        p.rect(0, 10, w, h + 20, ORANGE_DARK, 26)
        p.rect(4, 14, w - 4, h + 20, ORANGE, 22)
        p.words(w / 2, h / 2 + 8, words, 28, WHITE)
    return p.done()


def chip(words, chosen, w=130, h=60):
    """A choice chip (role, rest time): orange when chosen, white with a grey edge when not."""
    p = Pic(w, h)
    if chosen:
        p.rect(0, 0, w, h, ORANGE_DARK, h / 2)
        p.rect(3, 3, w - 3, h - 5, ORANGE, h / 2 - 3)
        p.words(w / 2, h / 2 - 1, words, 24, WHITE)
    else:
        p.rect(0, 0, w, h, GREY, h / 2)
        p.rect(3, 3, w - 3, h - 3, WHITE, h / 2 - 3)
        p.words(w / 2, h / 2, words, 24, GREY_DARK)
    return p.done()


def platform_icon(kind, bound, size=72):
    """WeChat, QQ and Weibo marks: in their colour when bound, grey when not."""
    color = {"wechat": WECHAT, "qq": QQ, "sina": WEIBO}[kind] if bound else GREY
    p = Pic(size, size)
    p.circle(size / 2, size / 2, size / 2 - 2, color)
    c = size / 2
    if kind == "wechat":
        p.circle(c - 7, c - 4, 15, WHITE)
        p.circle(c + 10, c + 8, 12, WHITE)
        for x, y in ((c - 12, c - 6), (c - 2, c - 6)):
            p.circle(x, y, 2.4, color)
        for x, y in ((c + 6, c + 7), (c + 14, c + 7)):
            p.circle(x, y, 2, color)
    elif kind == "qq":
        p.rect(c - 13, c - 20, c + 13, c + 14, WHITE, 13)
        p.rect(c - 17, c + 6, c + 17, c + 18, WHITE, 6)
        p.circle(c - 5, c - 8, 3, color)
        p.circle(c + 5, c - 8, 3, color)
        p.rect(c - 13, c, c + 13, c + 4, (250, 200, 70, 255), 2)
    else:
        p.circle(c - 2, c + 4, 16, WHITE)
        p.circle(c - 2, c + 6, 7, color)
        p.circle(c - 2, c + 6, 3, WHITE)
        p.line([(c + 12, c - 18), (c + 20, c - 12), (c + 20, c - 4)], WHITE, 3)
    return p.done()


def face(size, hair, skin=(255, 224, 196, 255), ring=EDGE):
    """A round child's face in a ring: the default portrait."""
    p = Pic(size, size)
    p.circle(size / 2, size / 2, size / 2 - 1, ring)
    p.circle(size / 2, size / 2, size / 2 - 6, SKY)
    c = size / 2
    p.circle(c, c + size * 0.06, size * 0.3, skin)
    p.d.chord(p._b(c - size * 0.32, c - size * 0.3, c + size * 0.32, c + size * 0.24), 180, 360,
              fill=hair)
    for dx in (-0.11, 0.11):
        p.circle(c + size * dx, c + size * 0.06, size * 0.03, INK)
        p.circle(c + size * dx * 1.5, c + size * 0.16, size * 0.04, (250, 170, 170, 200))
    p.d.arc(p._b(c - size * 0.08, c + size * 0.08, c + size * 0.08, c + size * 0.22), 20, 160,
            fill=INK, width=int(3 * SS))
    return p.done()


def ring(size, width):
    p = Pic(size, size)
    p.circle(size / 2, size / 2, size / 2 - 1, None, EDGE, width)
    return p.done()


def add_face(size):
    """An empty slot that offers to add a child: a dashed ring with a plus."""
    p = Pic(size, size)
    p.circle(size / 2, size / 2, size / 2 - 1, (255, 255, 255, 200))
    p.circle(size / 2, size / 2, size / 2 - 4, None, GREY_DARK, 4)
    c, k = size / 2, size * 0.2
    p.line([(c - k, c), (c + k, c)], ORANGE, 10)
    p.line([(c, c - k), (c, c + k)], ORANGE, 10)
    return p.done()


def delete_mark(size=52):
    p = Pic(size, size)
    p.circle(size / 2, size / 2, size / 2 - 1, (190, 60, 52, 255))
    p.circle(size / 2, size / 2 - 1, size / 2 - 4, RED)
    c, k = size / 2, size * 0.18
    p.line([(c - k, c - k), (c + k, c + k)], WHITE, 5)
    p.line([(c - k, c + k), (c + k, c - k)], WHITE, 5)
    return p.done()


def qr_picture(size=200):
    """A QR-like square of the service's contact code (only a picture here)."""
    p = Pic(size, size)
    p.rect(0, 0, size, size, WHITE, 12)
    cell = (size - 24) / 21
    seed = 7
    for row in range(21):
        for col in range(21):
            corner = (row < 7 and col < 7) or (row < 7 and col > 13) or (row > 13 and col < 7)
            if corner:
                r, c = row % 14 if row > 13 else row, col % 14 if col > 13 else col
                dark = r in (0, 6) or c in (0, 6) or (2 <= r <= 4 and 2 <= c <= 4)
            else:
                seed = (seed * 1103515245 + 12345) & 0x7fffffff
                dark = (seed >> 16) % 3 == 0
            if dark:
                x, y = 12 + col * cell, 12 + row * cell
                p.rect(x, y, x + cell + 0.5, y + cell + 0.5, INK)
    return p.done()


def check_box(ticked, size=48):
    p = Pic(size, size)
    p.rect(0, 0, size, size, ORANGE_DARK if ticked else GREY, 12)
    p.rect(3, 3, size - 3, size - 3, ORANGE if ticked else WHITE, 10)
    return p.done()


def tick(size=48):
    p = Pic(size, size)
    p.line([(size * 0.24, size * 0.52), (size * 0.43, size * 0.7), (size * 0.76, size * 0.32)],
           ORANGE_DARK, 6)
    return p.done()


def book_icon(size=64):
    p = Pic(size, size)
    p.rect(size * 0.1, size * 0.2, size * 0.9, size * 0.86, ORANGE, 6)
    p.rect(size * 0.17, size * 0.26, size * 0.48, size * 0.8, WHITE, 3)
    p.rect(size * 0.52, size * 0.26, size * 0.83, size * 0.8, WHITE, 3)
    return p.done()


def clock_icon(size=64):
    p = Pic(size, size)
    p.circle(size / 2, size / 2, size * 0.42, BLUE)
    p.circle(size / 2, size / 2, size * 0.34, WHITE)
    p.line([(size / 2, size / 2), (size / 2, size * 0.26)], INK, 4)
    p.line([(size / 2, size / 2), (size * 0.68, size * 0.58)], INK, 4)
    return p.done()

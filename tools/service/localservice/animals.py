"""The animals of the covers: each draws into a square area (x, y, side) of a cover's picture part
with a PIL draw, in make_art's palette, so that a title that names an animal shows that animal."""

import math

import make_art

INK = make_art.INK
WHITE = make_art.WHITE
CREAM = make_art.CREAM
CHEEK = (245, 160, 160, 255)
GREY = (170, 172, 180, 255)
GREY_DARK = (130, 132, 142, 255)
BROWN = (170, 112, 64, 255)
BROWN_DARK = (120, 76, 40, 255)
TAN = (222, 170, 110, 255)
FOX = (238, 128, 50, 255)
GOLD = (236, 184, 70, 255)
MANE = (196, 110, 40, 255)
GREEN = (110, 180, 90, 255)
GREEN_DARK = (70, 140, 60, 255)


def _oval(d, cx, cy, rx, ry, fill):
    d.ellipse([cx - rx, cy - ry, cx + rx, cy + ry], fill=fill)


def _face(d, cx, cy, r, fur, muzzle=CREAM, eyes=INK, cheeks=True, smile=True):
    """A round face with eyes, nose, smile and cheeks; the ears and marks are the animal's."""
    _oval(d, cx, cy, r, r * 0.92, fur)
    if muzzle is not None:
        _oval(d, cx, cy + r * 0.38, r * 0.46, r * 0.32, muzzle)
    for ex in (-0.38, 0.38):
        _oval(d, cx + r * ex, cy - r * 0.1, r * 0.1, r * 0.12, eyes)
        _oval(d, cx + r * ex + r * 0.03, cy - r * 0.14, r * 0.03, r * 0.03, WHITE)
    _oval(d, cx, cy + r * 0.24, r * 0.12, r * 0.08, INK)
    if smile:
        d.arc([cx - r * 0.18, cy + r * 0.24, cx + r * 0.18, cy + r * 0.52], 20, 160, fill=INK,
              width=max(2, int(r * 0.05)))
    if cheeks:
        for ex in (-0.62, 0.62):
            _oval(d, cx + r * ex, cy + r * 0.26, r * 0.13, r * 0.08, CHEEK)


def fox(d, x, y, s, color):
    cx, cy, r = x + s / 2, y + s * 0.58, s * 0.3
    for side in (-1, 1):
        d.polygon([(cx + side * r * 0.95, cy - r * 0.1), (cx + side * r * 0.8, cy - r * 1.35),
                   (cx + side * r * 0.2, cy - r * 0.7)], fill=FOX)
        d.polygon([(cx + side * r * 0.78, cy - r * 0.45), (cx + side * r * 0.8, cy - r * 1.35),
                   (cx + side * r * 0.55, cy - r * 0.95)], fill=BROWN_DARK)
    _face(d, cx, cy, r, FOX, muzzle=None, cheeks=False)
    # The white cheeks of a fox run down to a pointed chin.
    d.polygon([(cx - r * 1.0, cy + r * 0.05), (cx, cy + r * 0.95), (cx + r * 1.0, cy + r * 0.05),
               (cx + r * 0.4, cy + r * 0.2), (cx, cy + r * 0.1), (cx - r * 0.4, cy + r * 0.2)],
              fill=WHITE)
    _oval(d, cx, cy + r * 0.3, r * 0.12, r * 0.09, INK)


def dog(d, x, y, s, color):
    cx, cy, r = x + s / 2, y + s * 0.56, s * 0.3
    _face(d, cx, cy, r, TAN)
    _oval(d, cx + r * 0.38, cy - r * 0.12, r * 0.24, r * 0.26, (190, 130, 80, 255))
    _oval(d, cx + r * 0.38, cy - r * 0.1, r * 0.1, r * 0.12, INK)
    for side in (-1, 1):  # long soft ears hanging down
        _oval(d, cx + side * r * 0.95, cy + r * 0.05, r * 0.28, r * 0.6, BROWN)
    d.rounded_rectangle([cx - r * 0.1, cy + r * 0.45, cx + r * 0.1, cy + r * 0.7],
                        radius=r * 0.1, fill=(236, 110, 120, 255))


def panda(d, x, y, s, color):
    cx, cy, r = x + s / 2, y + s * 0.58, s * 0.3
    for side in (-1, 1):
        _oval(d, cx + side * r * 0.72, cy - r * 0.75, r * 0.32, r * 0.32, INK)
    _oval(d, cx, cy, r, r * 0.92, WHITE)
    for side in (-1, 1):
        d.ellipse([cx + side * r * 0.38 - r * 0.24, cy - r * 0.36, cx + side * r * 0.38 + r * 0.24,
                   cy + r * 0.12], fill=INK)
        _oval(d, cx + side * r * 0.38, cy - r * 0.12, r * 0.08, r * 0.09, WHITE)
    _oval(d, cx, cy + r * 0.26, r * 0.13, r * 0.08, INK)
    d.arc([cx - r * 0.18, cy + r * 0.26, cx + r * 0.18, cy + r * 0.52], 20, 160, fill=INK,
          width=max(2, int(r * 0.05)))
    d.rectangle([cx + r * 0.8, cy - r * 0.4, cx + r * 0.92, cy + r * 1.1], fill=GREEN)
    _oval(d, cx + r * 1.05, cy - r * 0.3, r * 0.18, r * 0.07, GREEN_DARK)


def lion(d, x, y, s, color):
    cx, cy, r = x + s / 2, y + s * 0.56, s * 0.26
    for k in range(12):
        a = k * math.pi / 6
        _oval(d, cx + math.cos(a) * r * 1.05, cy + math.sin(a) * r * 1.05, r * 0.42, r * 0.42,
              MANE)
    for side in (-1, 1):
        _oval(d, cx + side * r * 0.7, cy - r * 0.72, r * 0.22, r * 0.22, GOLD)
    _face(d, cx, cy, r, GOLD)


def elephant(d, x, y, s, color):
    cx, cy, r = x + s / 2, y + s * 0.5, s * 0.26
    for side in (-1, 1):
        _oval(d, cx + side * r * 1.05, cy, r * 0.62, r * 0.78, GREY_DARK)
        _oval(d, cx + side * r * 1.05, cy, r * 0.45, r * 0.6, (236, 180, 190, 255))
    _face(d, cx, cy, r, GREY, muzzle=None)
    d.line([(cx, cy + r * 0.2), (cx, cy + r * 1.0), (cx + r * 0.3, cy + r * 1.25)], fill=GREY,
           width=int(r * 0.34), joint="curve")
    _oval(d, cx, cy + r * 0.25, r * 0.17, r * 0.14, GREY)


def monkey(d, x, y, s, color):
    cx, cy, r = x + s / 2, y + s * 0.56, s * 0.3
    for side in (-1, 1):
        _oval(d, cx + side * r * 1.0, cy - r * 0.05, r * 0.28, r * 0.28, BROWN)
        _oval(d, cx + side * r * 1.0, cy - r * 0.05, r * 0.16, r * 0.16, TAN)
    _oval(d, cx, cy, r, r * 0.92, BROWN)
    _oval(d, cx - r * 0.3, cy - r * 0.15, r * 0.4, r * 0.38, TAN)
    _oval(d, cx + r * 0.3, cy - r * 0.15, r * 0.4, r * 0.38, TAN)
    _oval(d, cx, cy + r * 0.35, r * 0.62, r * 0.42, TAN)
    for ex in (-0.3, 0.3):
        _oval(d, cx + r * ex, cy - r * 0.12, r * 0.1, r * 0.12, INK)
    _oval(d, cx, cy + r * 0.22, r * 0.1, r * 0.06, BROWN_DARK)
    d.arc([cx - r * 0.25, cy + r * 0.2, cx + r * 0.25, cy + r * 0.6], 20, 160, fill=INK,
          width=max(2, int(r * 0.05)))
    # The moon it reaches for.
    _oval(d, x + s * 0.84, y + s * 0.16, s * 0.08, s * 0.08, make_art.YELLOW)


def giraffe(d, x, y, s, color):
    cx, cy, r = x + s * 0.5, y + s * 0.32, s * 0.18
    d.rectangle([cx - r * 0.45, cy, cx + r * 0.45, y + s * 1.05], fill=GOLD)
    for sy in (0.62, 0.82):
        _oval(d, cx - r * 0.1, y + s * sy, r * 0.18, r * 0.14, BROWN)
    for side in (-1, 1):
        d.line([(cx + side * r * 0.35, cy - r * 0.6), (cx + side * r * 0.45, cy - r * 1.3)],
               fill=BROWN, width=int(r * 0.14))
        _oval(d, cx + side * r * 0.45, cy - r * 1.3, r * 0.14, r * 0.14, BROWN_DARK)
        _oval(d, cx + side * r * 1.0, cy - r * 0.45, r * 0.32, r * 0.16, GOLD)
    _face(d, cx, cy, r, GOLD, muzzle=(240, 210, 150, 255))
    _oval(d, cx - r * 0.6, cy - r * 0.55, r * 0.16, r * 0.12, BROWN)


def zebra(d, x, y, s, color):
    cx, cy, r = x + s / 2, y + s * 0.56, s * 0.28
    for side in (-1, 1):
        d.polygon([(cx + side * r * 0.8, cy - r * 0.3), (cx + side * r * 0.7, cy - r * 1.3),
                   (cx + side * r * 0.3, cy - r * 0.75)], fill=WHITE)
    _face(d, cx, cy, r, WHITE, muzzle=GREY)
    for k, (dx, w) in enumerate(((-0.7, 0.12), (-0.35, 0.1), (0.35, 0.1), (0.7, 0.12))):
        d.line([(cx + r * dx, cy - r * 0.85), (cx + r * dx * 1.1, cy - r * 0.25)], fill=INK,
               width=int(r * w))
    d.line([(cx, cy - r * 0.9), (cx, cy - r * 0.45)], fill=INK, width=int(r * 0.12))


def penguin(d, x, y, s, color):
    cx = x + s / 2
    _oval(d, cx, y + s * 0.56, s * 0.24, s * 0.32, INK)
    _oval(d, cx, y + s * 0.62, s * 0.17, s * 0.24, WHITE)
    for ex in (-0.06, 0.06):
        _oval(d, cx + s * ex, y + s * 0.38, s * 0.022, s * 0.026, WHITE)
        _oval(d, cx + s * ex, y + s * 0.385, s * 0.012, s * 0.014, INK)
    d.polygon([(cx - s * 0.04, y + s * 0.43), (cx + s * 0.04, y + s * 0.43),
               (cx, y + s * 0.49)], fill=make_art.ORANGE)
    for ex in (-0.08, 0.08):
        _oval(d, cx + s * ex, y + s * 0.88, s * 0.06, s * 0.025, make_art.ORANGE)
    d.rounded_rectangle([cx - s * 0.24, y + s * 0.26, cx + s * 0.24, y + s * 0.32],
                        radius=s * 0.03, fill=make_art.RED)  # a scarf for the winter


def turtle(d, x, y, s, color):
    cx, cy = x + s / 2, y + s * 0.62
    for lx in (-0.22, 0.22):
        _oval(d, cx + s * lx, cy + s * 0.12, s * 0.07, s * 0.06, GREEN)
    _oval(d, cx + s * 0.34, cy - s * 0.02, s * 0.1, s * 0.08, GREEN)
    _oval(d, cx + s * 0.37, cy - s * 0.04, s * 0.015, s * 0.015, INK)
    d.pieslice([cx - s * 0.3, cy - s * 0.28, cx + s * 0.3, cy + s * 0.2], 180, 360,
               fill=GREEN_DARK)
    for k in (-0.15, 0, 0.15):
        _oval(d, cx + s * k, cy - s * 0.1, s * 0.055, s * 0.05, GREEN)
    d.rectangle([cx - s * 0.3, cy - s * 0.05, cx + s * 0.3, cy + s * 0.0], fill=GOLD)


def snail(d, x, y, s, color):
    cx, cy = x + s * 0.48, y + s * 0.58
    d.rounded_rectangle([x + s * 0.18, cy + s * 0.1, x + s * 0.86, cy + s * 0.22],
                        radius=s * 0.06, fill=(240, 210, 160, 255))
    _oval(d, x + s * 0.8, cy + s * 0.06, s * 0.08, s * 0.09, (240, 210, 160, 255))
    for ex in (0.76, 0.84):
        d.line([(x + s * ex, cy), (x + s * (ex + 0.02), cy - s * 0.14)], fill=BROWN_DARK,
               width=max(2, int(s * 0.015)))
        _oval(d, x + s * (ex + 0.02), cy - s * 0.14, s * 0.018, s * 0.018, INK)
    for k, shade in enumerate((make_art.ORANGE, GOLD, make_art.ORANGE, GOLD)):
        r = s * (0.24 - k * 0.055)
        _oval(d, cx - k * s * 0.01, cy - k * s * 0.008, r, r, shade)


def hedgehog(d, x, y, s, color):
    cx, cy, r = x + s / 2, y + s * 0.6, s * 0.3
    for k in range(13):
        a = math.pi + k * math.pi / 12
        d.polygon([(cx + math.cos(a - 0.14) * r * 0.8, cy + math.sin(a - 0.14) * r * 0.8),
                   (cx + math.cos(a) * r * 1.3, cy + math.sin(a) * r * 1.3),
                   (cx + math.cos(a + 0.14) * r * 0.8, cy + math.sin(a + 0.14) * r * 0.8)],
                  fill=BROWN_DARK)
    d.pieslice([cx - r, cy - r, cx + r, cy + r], 180, 360, fill=BROWN)
    d.rectangle([cx - r, cy - 1, cx + r, cy + r * 0.3], fill=BROWN)
    _face(d, cx + r * 0.05, cy + r * 0.05, r * 0.55, TAN)


def squirrel(d, x, y, s, color):
    cx, cy = x + s * 0.42, y + s * 0.6
    _oval(d, cx + s * 0.22, cy - s * 0.12, s * 0.17, s * 0.3, FOX)      # the tail
    _oval(d, cx + s * 0.24, cy - s * 0.2, s * 0.09, s * 0.16, GOLD)
    _oval(d, cx, cy + s * 0.1, s * 0.15, s * 0.18, FOX)                 # the body
    _oval(d, cx, cy + s * 0.14, s * 0.08, s * 0.11, CREAM)
    _face(d, cx, cy - s * 0.14, s * 0.13, FOX)
    for side in (-1, 1):
        d.polygon([(cx + side * s * 0.1, cy - s * 0.22), (cx + side * s * 0.08, cy - s * 0.34),
                   (cx + side * s * 0.02, cy - s * 0.25)], fill=FOX)
    _oval(d, cx - s * 0.02, cy + s * 0.05, s * 0.05, s * 0.045, BROWN_DARK)  # an acorn


def kangaroo(d, x, y, s, color):
    cx, cy = x + s * 0.5, y + s * 0.5
    _oval(d, cx, cy + s * 0.2, s * 0.2, s * 0.26, TAN)
    _oval(d, cx, cy + s * 0.3, s * 0.13, s * 0.12, (240, 200, 150, 255))   # the pouch
    _face(d, cx, cy + s * 0.23, s * 0.06, TAN, muzzle=None, cheeks=False, smile=False)
    for side in (-1, 1):
        _oval(d, cx + side * s * 0.08, cy - s * 0.28, s * 0.04, s * 0.12, TAN)
    _face(d, cx, cy - s * 0.12, s * 0.15, TAN)


def firefly(d, x, y, s, color):
    cx, cy = x + s / 2, y + s * 0.5
    _oval(d, cx + s * 0.12, cy + s * 0.05, s * 0.2, s * 0.2, (255, 240, 150, 120))
    _oval(d, cx + s * 0.12, cy + s * 0.05, s * 0.1, s * 0.09, make_art.YELLOW)
    _oval(d, cx - s * 0.04, cy, s * 0.12, s * 0.08, BROWN_DARK)
    for side in (-1, 1):
        _oval(d, cx - s * 0.04, cy - s * 0.08 * side - s * 0.02, s * 0.1, s * 0.04,
              (220, 235, 250, 255))
    _face(d, cx - s * 0.18, cy - s * 0.02, s * 0.07, (70, 70, 90, 255), muzzle=None,
          eyes=WHITE, cheeks=False, smile=False)


def frog(d, x, y, s, color):
    cx, cy, r = x + s * 0.42, y + s * 0.6, s * 0.24
    _face(d, cx, cy, r, GREEN, muzzle=None, eyes=GREEN)
    for side in (-1, 1):  # the eyes sit on top of the head
        _oval(d, cx + side * r * 0.5, cy - r * 0.72, r * 0.32, r * 0.32, GREEN)
        _oval(d, cx + side * r * 0.5, cy - r * 0.72, r * 0.2, r * 0.2, WHITE)
        _oval(d, cx + side * r * 0.5, cy - r * 0.68, r * 0.1, r * 0.1, INK)
    for k, (tx, ty) in enumerate(((0.8, 0.75), (0.88, 0.6), (0.74, 0.9))):
        _oval(d, x + s * tx, y + s * ty, s * 0.035, s * 0.03, INK)
        d.line([(x + s * tx + s * 0.03, y + s * ty), (x + s * tx + s * 0.09, y + s * ty - 0.01)],
               fill=INK, width=max(2, int(s * 0.012)))


MOTIFS = {"fox": fox, "dog": dog, "panda": panda, "lion": lion, "elephant": elephant,
          "monkey": monkey, "giraffe": giraffe, "zebra": zebra, "penguin": penguin,
          "turtle": turtle, "snail": snail, "hedgehog": hedgehog, "squirrel": squirrel,
          "kangaroo": kangaroo, "firefly": firefly, "frog": frog}

# Words of a title that name these animals; they go before the shorter words of the older motifs
# ("熊猫" before "熊", "萤火虫" before nothing else).
WORDS = [("熊猫", "panda"), ("狐", "fox"), ("狗", "dog"), ("狮", "lion"), ("大象", "elephant"),
         ("猴", "monkey"), ("长颈鹿", "giraffe"), ("斑马", "zebra"), ("企鹅", "penguin"),
         ("乌龟", "turtle"), ("蜗牛", "snail"), ("刺猬", "hedgehog"), ("松鼠", "squirrel"),
         ("袋鼠", "kangaroo"), ("萤火虫", "firefly"), ("蝌蚪", "frog"), ("青蛙", "frog")]

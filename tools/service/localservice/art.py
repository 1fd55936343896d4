"""Pictures the service hands out: book covers with their titles, castle pictures, avatars and
the notice picture. They are drawn on first request (covers and avatars with Debian's
python3-pil, castles in the shapes of the packaged ones) and kept in memory; nothing is written
to disk.

Covers use the palette of tools/make_art.py: a sky that fades into the book's colour, a motif
picked from the title, hills, and the title on a cream band in the CJK font the engine uses.
"""

import io
import math
import os
import sys
import threading

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "art"))
import make_art  # noqa: E402
import castle as castle_art  # noqa: E402

from . import animals  # noqa: E402

FONT_PATHS = ("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",)
COVER_SIZE = (240, 285)  # the store shows covers at 160 x 190 points
SCALE = 3  # drawn larger, then reduced: smooth edges

_lock = threading.Lock()
_cache = {}


def _cached(key, draw):
    with _lock:
        data = _cache.get(key)
    if data is None:
        data = draw()
        with _lock:
            data = _cache.setdefault(key, data)
    return data


def _png(image):
    out = io.BytesIO()
    image.save(out, "PNG", optimize=True)
    return out.getvalue()


def _font(size):
    for path in FONT_PATHS:
        if os.path.isfile(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def _mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3)) + (255,)


def _darker(color, t=0.25):
    return _mix(color, (0, 0, 0), t)


def _lighter(color, t=0.6):
    return _mix(color, (255, 255, 255), t)


def _gradient(size, top, bottom):
    image = Image.new("RGBA", size)
    draw = ImageDraw.Draw(image)
    for y in range(size[1]):
        draw.line([(0, y), (size[0], y)], fill=_mix(top, bottom, y / max(1, size[1] - 1)))
    return image


def _star(draw, cx, cy, outer, color):
    points = []
    for k in range(10):
        r = outer if k % 2 == 0 else outer * 0.45
        a = math.pi / 2 + k * math.pi / 5
        points.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    draw.polygon(points, fill=color)


# Motifs: each draws into a square area (x, y, side) of the cover's picture part.

def _sun(d, x, y, s, color):
    cx, cy, r = x + s / 2, y + s / 2, s * 0.22
    for k in range(12):
        a = k * math.pi / 6
        d.line([(cx + math.cos(a) * r * 1.3, cy + math.sin(a) * r * 1.3),
                (cx + math.cos(a) * r * 1.75, cy + math.sin(a) * r * 1.75)],
               fill=make_art.YELLOW, width=max(2, int(s * 0.035)))
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=make_art.YELLOW)


def _moon(d, x, y, s, color):
    cx, cy, r = x + s * 0.45, y + s * 0.45, s * 0.26
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=make_art.YELLOW)
    shade = _darker(color, 0.1)
    d.ellipse([cx - r * 0.35, cy - r * 1.1, cx + r * 1.45, cy + r * 0.7], fill=shade)
    for (sx, sy, sr) in ((0.8, 0.2, 0.06), (0.15, 0.75, 0.05), (0.85, 0.7, 0.045)):
        _star(d, x + s * sx, y + s * sy, s * sr, make_art.WHITE)


def _house(d, x, y, s, color):
    wall = make_art.CREAM
    d.rectangle([x + s * 0.22, y + s * 0.45, x + s * 0.78, y + s * 0.9], fill=wall)
    d.polygon([(x + s * 0.14, y + s * 0.48), (x + s * 0.5, y + s * 0.14),
               (x + s * 0.86, y + s * 0.48)], fill=make_art.RED)
    d.rectangle([x + s * 0.43, y + s * 0.64, x + s * 0.57, y + s * 0.9], fill=make_art.INK)
    d.rectangle([x + s * 0.28, y + s * 0.54, x + s * 0.38, y + s * 0.64], fill=make_art.SKY)
    d.rectangle([x + s * 0.62, y + s * 0.54, x + s * 0.72, y + s * 0.64], fill=make_art.SKY)


def _tree(d, x, y, s, color):
    d.rectangle([x + s * 0.45, y + s * 0.55, x + s * 0.55, y + s * 0.92],
                fill=(150, 100, 60, 255))
    for (cx, cy, r) in ((0.5, 0.35, 0.26), (0.32, 0.5, 0.18), (0.68, 0.5, 0.18)):
        d.ellipse([x + s * (cx - r), y + s * (cy - r), x + s * (cx + r), y + s * (cy + r)],
                  fill=make_art.GREEN)
    for (cx, cy) in ((0.4, 0.3), (0.6, 0.42), (0.5, 0.55)):
        d.ellipse([x + s * (cx - 0.035), y + s * (cy - 0.035), x + s * (cx + 0.035),
                   y + s * (cy + 0.035)], fill=make_art.RED)


def _rainbow(d, x, y, s, color):
    bands = [make_art.RED, make_art.ORANGE, make_art.YELLOW, make_art.GREEN, make_art.BLUE,
             (170, 120, 220, 255)]
    width = s * 0.06
    for i, band in enumerate(bands):
        r = s * 0.45 - i * width
        d.pieslice([x + s / 2 - r, y + s * 0.8 - r, x + s / 2 + r, y + s * 0.8 + r], 180, 360,
                   fill=band)
    r = s * 0.45 - len(bands) * width
    d.pieslice([x + s / 2 - r, y + s * 0.8 - r, x + s / 2 + r, y + s * 0.8 + r], 180, 360,
               fill=_lighter(color, 0.5))


def _animal(d, x, y, s, color, ears="round"):
    """A friendly face: bear (round ears), rabbit (long ears), cat (pointed ears)."""
    fur = _lighter(color, 0.35) if ears != "round" else (190, 140, 95, 255)
    cx, cy, r = x + s / 2, y + s * 0.58, s * 0.3
    if ears == "round":
        for ex in (-0.72, 0.72):
            d.ellipse([cx + r * ex - r * 0.35, cy - r * 1.05, cx + r * ex + r * 0.35,
                       cy - r * 0.35], fill=fur)
    elif ears == "long":
        for ex in (-0.4, 0.4):
            d.ellipse([cx + r * ex - r * 0.22, cy - r * 2.0, cx + r * ex + r * 0.22,
                       cy - r * 0.5], fill=fur)
            d.ellipse([cx + r * ex - r * 0.1, cy - r * 1.8, cx + r * ex + r * 0.1,
                       cy - r * 0.7], fill=(250, 190, 200, 255))
    else:
        for ex in (-1, 1):
            d.polygon([(cx + r * 0.9 * ex, cy - r * 0.3), (cx + r * 0.75 * ex, cy - r * 1.25),
                       (cx + r * 0.2 * ex, cy - r * 0.8)], fill=fur)
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=fur)
    d.ellipse([cx - r * 0.45, cy + r * 0.05, cx + r * 0.45, cy + r * 0.7],
              fill=make_art.CREAM)
    for ex in (-0.38, 0.38):
        d.ellipse([cx + r * ex - r * 0.1, cy - r * 0.35, cx + r * ex + r * 0.1, cy - r * 0.12],
                  fill=make_art.INK)
    d.ellipse([cx - r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.3], fill=make_art.INK)
    d.arc([cx - r * 0.2, cy + r * 0.2, cx + r * 0.2, cy + r * 0.52], 20, 160,
          fill=make_art.INK, width=max(2, int(s * 0.015)))
    for ex in (-0.62, 0.62):
        d.ellipse([cx + r * ex - r * 0.13, cy + r * 0.1, cx + r * ex + r * 0.13,
                   cy + r * 0.32], fill=(245, 160, 160, 255))


def _bear(d, x, y, s, color):
    _animal(d, x, y, s, color, "round")


def _rabbit(d, x, y, s, color):
    _animal(d, x, y, s, color, "long")


def _cat(d, x, y, s, color):
    _animal(d, x, y, s, color, "pointed")


def _fish(d, x, y, s, color):
    body = make_art.ORANGE
    d.ellipse([x + s * 0.18, y + s * 0.35, x + s * 0.72, y + s * 0.7], fill=body)
    d.polygon([(x + s * 0.68, y + s * 0.52), (x + s * 0.9, y + s * 0.34),
               (x + s * 0.9, y + s * 0.7)], fill=body)
    d.ellipse([x + s * 0.28, y + s * 0.44, x + s * 0.36, y + s * 0.52], fill=make_art.INK)
    for (bx, by, br) in ((0.2, 0.2, 0.04), (0.3, 0.12, 0.03), (0.12, 0.28, 0.025)):
        d.ellipse([x + s * (bx - br), y + s * (by - br), x + s * (bx + br), y + s * (by + br)],
                  outline=make_art.WHITE, width=max(2, int(s * 0.012)))


def _boat(d, x, y, s, color):
    d.polygon([(x + s * 0.15, y + s * 0.62), (x + s * 0.85, y + s * 0.62),
               (x + s * 0.72, y + s * 0.8), (x + s * 0.28, y + s * 0.8)], fill=make_art.RED)
    d.rectangle([x + s * 0.48, y + s * 0.18, x + s * 0.52, y + s * 0.62], fill=make_art.INK)
    d.polygon([(x + s * 0.53, y + s * 0.2), (x + s * 0.82, y + s * 0.55),
               (x + s * 0.53, y + s * 0.55)], fill=make_art.WHITE)
    d.polygon([(x + s * 0.47, y + s * 0.28), (x + s * 0.24, y + s * 0.55),
               (x + s * 0.47, y + s * 0.55)], fill=make_art.CREAM)


def _flower(d, x, y, s, color):
    d.rectangle([x + s * 0.48, y + s * 0.5, x + s * 0.52, y + s * 0.92], fill=make_art.GREEN)
    d.ellipse([x + s * 0.52, y + s * 0.66, x + s * 0.72, y + s * 0.76], fill=make_art.GREEN)
    cx, cy, r = x + s / 2, y + s * 0.38, s * 0.12
    for k in range(6):
        a = k * math.pi / 3
        px, py = cx + math.cos(a) * r * 1.3, cy + math.sin(a) * r * 1.3
        d.ellipse([px - r, py - r, px + r, py + r], fill=(250, 150, 180, 255))
    d.ellipse([cx - r * 0.9, cy - r * 0.9, cx + r * 0.9, cy + r * 0.9], fill=make_art.YELLOW)


def _bird(d, x, y, s, color):
    body = make_art.BLUE
    d.ellipse([x + s * 0.25, y + s * 0.35, x + s * 0.7, y + s * 0.75], fill=body)
    d.ellipse([x + s * 0.52, y + s * 0.25, x + s * 0.78, y + s * 0.5], fill=body)
    d.polygon([(x + s * 0.77, y + s * 0.36), (x + s * 0.9, y + s * 0.4),
               (x + s * 0.77, y + s * 0.44)], fill=make_art.ORANGE)
    d.ellipse([x + s * 0.64, y + s * 0.33, x + s * 0.7, y + s * 0.39], fill=make_art.INK)
    d.pieslice([x + s * 0.22, y + s * 0.4, x + s * 0.55, y + s * 0.7], 200, 340,
               fill=_darker(body, 0.2))


def _castle_motif(d, x, y, s, color):
    wall, roof = make_art.CREAM, make_art.RED
    d.rectangle([x + s * 0.25, y + s * 0.45, x + s * 0.75, y + s * 0.9], fill=wall)
    for left in (0.15, 0.65):
        d.rectangle([x + s * left, y + s * 0.35, x + s * (left + 0.2), y + s * 0.9], fill=wall)
        d.polygon([(x + s * (left - 0.03), y + s * 0.36), (x + s * (left + 0.1), y + s * 0.12),
                   (x + s * (left + 0.23), y + s * 0.36)], fill=roof)
    d.pieslice([x + s * 0.42, y + s * 0.62, x + s * 0.58, y + s * 0.95], 180, 360,
               fill=make_art.INK)
    d.rectangle([x + s * 0.42, y + s * 0.78, x + s * 0.58, y + s * 0.9], fill=make_art.INK)


def _puzzle(d, x, y, s, color):
    colors = [make_art.RED, make_art.YELLOW, make_art.GREEN, make_art.BLUE]
    half = s * 0.3
    for i, c in enumerate(colors):
        px = x + s * 0.2 + (i % 2) * half
        py = y + s * 0.2 + (i // 2) * half
        d.rounded_rectangle([px + 2, py + 2, px + half - 2, py + half - 2], radius=s * 0.04,
                            fill=c)
    d.ellipse([x + s * 0.44, y + s * 0.3, x + s * 0.56, y + s * 0.42], fill=make_art.YELLOW)
    d.ellipse([x + s * 0.3, y + s * 0.44, x + s * 0.42, y + s * 0.56], fill=make_art.YELLOW)


MOTIFS = {
    "sun": _sun, "moon": _moon, "house": _house, "tree": _tree, "rainbow": _rainbow,
    "bear": _bear, "rabbit": _rabbit, "cat": _cat, "fish": _fish, "boat": _boat,
    "flower": _flower, "bird": _bird, "castle": _castle_motif, "puzzle": _puzzle,
}
MOTIFS.update(animals.MOTIFS)

# Words of a title that pick its motif; the first that matches wins.
_WORDS = animals.WORDS + [
          ("熊", "bear"), ("兔", "rabbit"), ("猫", "cat"),
          ("鱼", "fish"), ("贝", "fish"), ("鸟", "bird"), ("鸭", "bird"),
          ("船", "boat"), ("河", "boat"), ("海", "boat"), ("月", "moon"), ("星", "moon"),
          ("夜", "moon"), ("睡", "moon"), ("晚安", "moon"), ("梦", "moon"), ("摇篮", "moon"),
          ("羊", "moon"), ("枕", "moon"), ("房子", "house"), ("家", "house"), ("城堡", "castle"),
          ("马车", "castle"), ("彩虹", "rainbow"), ("雨", "rainbow"), ("树", "tree"),
          ("森林", "tree"), ("松鼠", "tree"), ("种子", "flower"), ("花", "flower"),
          ("蒲公英", "flower"), ("拼图", "puzzle"), ("连", "puzzle"), ("迷宫", "puzzle"),
          ("找", "puzzle"), ("卡片", "puzzle"), ("颜色", "rainbow")]


_SCENES = ["boat", "castle", "flower", "house", "moon", "rainbow", "sun", "tree"]


def motif_of(title, seed):
    for word, motif in _WORDS:
        if word in title:
            return motif
    # A title that names no animal gets a scene, never an animal it does not name.
    return _SCENES[seed % len(_SCENES)]


def _fit_text(draw, text, width, start):
    size = start
    while size > 10:
        font = _font(size)
        box = draw.textbbox((0, 0), text, font=font)
        if box[2] - box[0] <= width:
            return font, box
        size -= 2
    font = _font(size)
    return font, draw.textbbox((0, 0), text, font=font)


def draw_cover(title, color, seed):
    """A cover of COVER_SIZE: PNG bytes."""
    w, h = COVER_SIZE[0] * SCALE, COVER_SIZE[1] * SCALE
    color = tuple(color[:3]) + (255,)
    image = _gradient((w, h), _lighter(color, 0.75), _lighter(color, 0.15))
    d = ImageDraw.Draw(image)
    # Hills behind the motif.
    d.ellipse([-w * 0.3, h * 0.52, w * 0.7, h * 0.95], fill=_mix(make_art.GREEN, color, 0.25))
    d.ellipse([w * 0.35, h * 0.56, w * 1.3, h * 0.98], fill=_mix(make_art.GREEN_DARK, color, 0.2))
    side = w * 0.62
    MOTIFS[motif_of(title, seed)](d, (w - side) / 2, h * 0.1, side, color)
    # The title band.
    band = (w * 0.06, h * 0.72, w * 0.94, h * 0.94)
    d.rounded_rectangle(band, radius=w * 0.05, fill=make_art.CREAM,
                        outline=_darker(color, 0.2), width=SCALE * 2)
    font, box = _fit_text(d, title, band[2] - band[0] - w * 0.08, int(h * 0.085))
    tx = (band[0] + band[2]) / 2 - (box[2] + box[0]) / 2
    ty = (band[1] + band[3]) / 2 - (box[3] + box[1]) / 2
    d.text((tx, ty), title, font=font, fill=make_art.INK)
    # The frame.
    d.rounded_rectangle([SCALE, SCALE, w - SCALE, h - SCALE], radius=w * 0.05,
                        outline=_darker(color, 0.3), width=SCALE * 4)
    return _png(image.resize(COVER_SIZE, Image.LANCZOS))


def cover(book):
    return _cached(("cover", book.book_id),
                   lambda: draw_cover(book.name, book.color, book.book_id))


def draw_castle(width, height, wall, roof, name):
    """A castle of three towers on a hill with its name on a ribbon: the art generator's own
    packaged castles (tools/art/castle.py), so that the service's castles stand among them in the
    same look."""
    painter = castle_art.castle((width, height), wall, roof, name)
    return _png(painter.result())


def castle(castle):
    """The castle picture of a store (the large castle's size) in the store's colours."""
    color = tuple(castle.color[:3]) + (255,)
    return _cached(("castle", castle.castle_id),
                   lambda: draw_castle(280, 294, _lighter(color, 0.62), _darker(color, 0.12),
                                       castle.name))


_HAIR = [(90, 60, 40, 255), (40, 30, 25, 255), (170, 110, 60, 255), (230, 180, 90, 255)]
_BACK = [make_art.SKY, (250, 220, 200, 255), (210, 235, 190, 255), (240, 215, 245, 255)]


def draw_avatar(seed, size=160):
    s = size * SCALE
    image = Image.new("RGBA", (s, s), _BACK[seed % len(_BACK)])
    d = ImageDraw.Draw(image)
    hair = _HAIR[(seed // 2) % len(_HAIR)]
    skin = (250, 215, 180, 255)
    d.ellipse([s * 0.14, s * 0.14, s * 0.86, s * 0.86], fill=hair)
    d.ellipse([s * 0.22, s * 0.28, s * 0.78, s * 0.9], fill=skin)
    d.chord([s * 0.18, s * 0.1, s * 0.82, s * 0.62], 180, 360, fill=hair)
    for ex in (0.38, 0.62):
        d.ellipse([s * (ex - 0.04), s * 0.52, s * (ex + 0.04), s * 0.6], fill=make_art.INK)
        d.ellipse([s * (ex - 0.08), s * 0.64, s * (ex + 0.02) if ex < 0.5 else s * (ex + 0.08),
                   s * 0.7], fill=(245, 165, 160, 255))
    d.arc([s * 0.42, s * 0.62, s * 0.58, s * 0.76], 20, 160, fill=make_art.INK,
          width=SCALE * 3)
    if seed % 2 == 0:  # a bow
        d.polygon([(s * 0.62, s * 0.2), (s * 0.78, s * 0.12), (s * 0.78, s * 0.3)],
                  fill=make_art.RED)
        d.polygon([(s * 0.62, s * 0.2), (s * 0.5, s * 0.1), (s * 0.5, s * 0.3)],
                  fill=make_art.RED)
    return _png(image.resize((size, size), Image.LANCZOS))


def avatar(seed):
    return _cached(("avatar", seed % 16), lambda: draw_avatar(seed % 16))


def draw_notice(title, text, size=(600, 360)):
    w, h = size[0] * SCALE, size[1] * SCALE
    image = _gradient((w, h), make_art.SKY, _lighter(make_art.ORANGE, 0.5))
    d = ImageDraw.Draw(image)
    d.ellipse([-w * 0.2, h * 0.7, w * 0.6, h * 1.3], fill=make_art.GREEN)
    d.ellipse([w * 0.4, h * 0.75, w * 1.2, h * 1.35], fill=make_art.GREEN_DARK)
    for (sx, sy, sr) in ((0.1, 0.15, 0.05), (0.88, 0.2, 0.06), (0.78, 0.08, 0.03),
                         (0.06, 0.5, 0.03)):
        _star(d, w * sx, h * sy, h * sr, make_art.YELLOW)
    for i, (bx, tint) in enumerate(((0.22, make_art.RED), (0.34, make_art.BLUE),
                                    (0.46, make_art.GREEN))):
        d.rounded_rectangle([w * bx, h * 0.5, w * (bx + 0.1), h * 0.85], radius=w * 0.01,
                            fill=tint, outline=_darker(tint), width=SCALE * 2)
        d.rectangle([w * (bx + 0.02), h * 0.56, w * (bx + 0.08), h * 0.6], fill=make_art.CREAM)
    _bear(d, w * 0.6, h * 0.42, h * 0.5, make_art.ORANGE)
    font, box = _fit_text(d, title, w * 0.8, int(h * 0.16))
    d.text((w / 2 - (box[2] + box[0]) / 2, h * 0.06), title, font=font, fill=make_art.INK)
    small, box = _fit_text(d, text, w * 0.8, int(h * 0.07))
    d.text((w / 2 - (box[2] + box[0]) / 2, h * 0.3), text, font=small, fill=make_art.INK)
    return _png(image.resize(size, Image.LANCZOS))


def notice(title="新书上架", text="童话城堡和动物王国来了新书"):
    return _cached(("notice", title, text), lambda: draw_notice(title, text))

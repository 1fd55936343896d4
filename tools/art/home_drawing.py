"""The home scene's drawing kit: its colours beside make_art.py's, `Pic` (a Pillow picture drawn
at twice its size and scaled down), glows, and writing pictures, packed sheets and layouts.
"""

import json
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import make_art  # noqa: E402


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
    make_art.write_frame_list(root, base, [(name, places[i][0], places[i][1], img.width, img.height)
                                           for i, (name, img) in enumerate(frames)])


def write_layout(root, path, doc):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        json.dump(doc, out, ensure_ascii=False, indent=1)
        out.write("\n")

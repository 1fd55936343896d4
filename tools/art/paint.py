#!/usr/bin/env python3
"""Large pictures in the house look, drawn with Pillow (Debian's python3-pil, run by
/usr/bin/python3): the same palette and flat, rounded shapes as make_art.Canvas, drawn four
times larger and scaled down so that edges are smooth, plus text in the CJK font.

A Painter works in the picture's own points, top-down, like Canvas.
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import make_art  # noqa: E402

SCALE = 4
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def shade(color, amount):
    """The colour made darker (amount < 0) or lighter (amount > 0), alpha kept."""
    r, g, b, a = color
    if amount < 0:
        k = 1 + amount
        return (int(r * k), int(g * k), int(b * k), a)
    return (int(r + (255 - r) * amount), int(g + (255 - g) * amount),
            int(b + (255 - b) * amount), a)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


class Painter:
    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.image = Image.new("RGBA", (width * SCALE, height * SCALE), fill)

    def _layer(self, color=None):
        # An opaque shape is drawn straight onto the picture; a see-through one on a layer of
        # its own that is then blended over it.
        if color is not None and len(color) == 4 and color[3] == 255:
            return None, ImageDraw.Draw(self.image)
        layer = Image.new("RGBA", self.image.size, (0, 0, 0, 0))
        return layer, ImageDraw.Draw(layer)

    def _merge(self, layer):
        if layer is not None:
            self.image = Image.alpha_composite(self.image, layer)

    @staticmethod
    def _box(x0, y0, x1, y1):
        return [x0 * SCALE, y0 * SCALE, x1 * SCALE - 1, y1 * SCALE - 1]

    def rounded(self, x0, y0, x1, y1, radius, color):
        layer, draw = self._layer(color)
        draw.rounded_rectangle(self._box(x0, y0, x1, y1), radius=max(0, radius * SCALE),
                               fill=color)
        self._merge(layer)

    def rect(self, x0, y0, x1, y1, color):
        self.rounded(x0, y0, x1, y1, 0, color)

    def ellipse(self, x0, y0, x1, y1, color):
        layer, draw = self._layer(color)
        draw.ellipse(self._box(x0, y0, x1, y1), fill=color)
        self._merge(layer)

    def circle(self, cx, cy, r, color):
        self.ellipse(cx - r, cy - r, cx + r, cy + r, color)

    def polygon(self, points, color):
        layer, draw = self._layer(color)
        draw.polygon([(x * SCALE, y * SCALE) for x, y in points], fill=color)
        self._merge(layer)

    def line(self, points, width, color):
        layer, draw = self._layer(color)
        draw.line([(x * SCALE, y * SCALE) for x, y in points], fill=color,
                  width=int(width * SCALE), joint="curve")
        for x, y in (points[0], points[-1]):
            r = width * SCALE / 2
            draw.ellipse([x * SCALE - r, y * SCALE - r, x * SCALE + r, y * SCALE + r],
                         fill=color)
        self._merge(layer)

    def arch(self, x0, y0, x1, y1, color):
        """A door shape: a rectangle with a half-round top."""
        r = (x1 - x0) / 2
        self.ellipse(x0, y0, x1, y0 + 2 * r, color)
        self.rect(x0, y0 + r, x1, y1, color)

    def text(self, cx, cy, text, size, color, outline=None, outline_width=0):
        """Text centred on (cx, cy)."""
        layer, draw = self._layer(color if outline is None or outline[3] == 255 else None)
        font = ImageFont.truetype(FONT, int(size * SCALE))
        kwargs = {}
        if outline is not None:
            kwargs = {"stroke_width": int(outline_width * SCALE), "stroke_fill": outline}
        draw.text((cx * SCALE, cy * SCALE), text, font=font, fill=color, anchor="mm", **kwargs)
        self._merge(layer)

    def vertical_gradient(self, x0, y0, x1, y1, top, bottom):
        opaque = top[3] == 255 and bottom[3] == 255
        layer, draw = self._layer(top if opaque else None)
        h = (y1 - y0) * SCALE
        for i in range(int(h)):
            draw.line([(x0 * SCALE, y0 * SCALE + i), (x1 * SCALE, y0 * SCALE + i)],
                      fill=mix(top, bottom, i / max(1, h - 1)))
        self._merge(layer)

    def paste(self, other, left, top):
        self._merge_at(other.image, left, top)

    def _merge_at(self, picture, left, top):
        layer = Image.new("RGBA", self.image.size, (0, 0, 0, 0))
        layer.paste(picture, (int(left * SCALE), int(top * SCALE)))
        self._merge(layer)

    def mirrored(self):
        out = Painter(self.width, self.height)
        out.image = self.image.transpose(Image.FLIP_LEFT_RIGHT)
        return out

    def result(self):
        return self.image.resize((self.width, self.height), Image.LANCZOS)

    def save(self, root, path):
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        self.result().save(full, optimize=True)


def sheet(root, base, frames):
    """Packs (name, Painter) frames in one row into <base>.png with its <base>.plist."""
    width = sum(p.width for _, p in frames) + 2 * (len(frames) - 1)
    height = max(p.height for _, p in frames)
    picture = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    entries = []
    x = 0
    for name, painter in frames:
        picture.paste(painter.result(), (x, 0))
        entries.append((name, x, painter.width, painter.height))
        x += painter.width + 2
    full = os.path.join(root, base + ".png")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    picture.save(full, optimize=True)
    make_art.write_plist(root, base, entries)


def from_canvas(canvas):
    """A Painter holding a make_art.Canvas picture (for frames drawn the old way)."""
    p = Painter(canvas.width, canvas.height)
    flat = Image.frombytes("RGBA", (canvas.width, canvas.height),
                           bytes(v for px in canvas.pixels for v in px))
    p.image = flat.resize((canvas.width * SCALE, canvas.height * SCALE), Image.NEAREST)
    return p

"""Pictures drawn in code for the sample books and the player's own buttons.

Every picture is a list of shapes painted over a transparent canvas and written as an RGBA PNG
with the standard library (zlib + struct). Words ("text" shapes, the subtitles) are set in the
font the engine uses for Chinese through Debian's python3-pil, which only such pictures need.
"""

import math
import os
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, pixels):
    """pixels: bytearray of width*height*4 straight-alpha RGBA, top row first."""
    rows = bytearray()
    stride = width * 4
    for y in range(height):
        rows.append(0)
        rows += pixels[y * stride:(y + 1) * stride]
    png = b"\x89PNG\r\n\x1a\n"
    png += _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += _chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += _chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def _color(value):
    if isinstance(value, str):
        value = value.lstrip("#")
        parts = [int(value[i:i + 2], 16) for i in range(0, len(value), 2)]
        if len(parts) == 3:
            parts.append(255)
        return parts
    value = list(value)
    return value + [255] if len(value) == 3 else value


def _blend(pixels, width, x, y, rgba):
    i = (y * width + x) * 4
    a = rgba[3] / 255.0
    da = pixels[i + 3] / 255.0
    oa = a + da * (1 - a)
    if oa <= 0:
        return
    for c in range(3):
        pixels[i + c] = int(round((rgba[c] * a + pixels[i + c] * da * (1 - a)) / oa))
    pixels[i + 3] = int(round(oa * 255))


def _inside(shape, x, y):
    kind = shape["kind"]
    if kind == "rect":
        x0, y0, x1, y1 = shape["box"]
        return x0 <= x < x1 and y0 <= y < y1
    if kind == "circle":
        cx, cy, r = shape["circle"]
        return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r
    if kind == "ring":
        cx, cy, r, w = shape["ring"]
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        return r - w <= d <= r
    if kind == "polygon":
        pts = shape["points"]
        px, py = x + 0.5, y + 0.5
        inside = False
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi + 1e-12) + xi:
                inside = not inside
            j = i
        return inside
    return False


# The font the engine sets Chinese in (fonts-wqy-microhei), so a book's words look like the app's.
_CJK_FONTS = ("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
              "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
              "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc")


def _text_coverage(width, height, shape):
    """Coverage (0-255) of the shape's words, centred in the picture or in its "box"."""
    from PIL import Image, ImageDraw, ImageFont  # Debian's python3-pil

    font_path = next((p for p in _CJK_FONTS if os.path.exists(p)), None)
    if font_path is None:
        raise SystemExit("no CJK font: run scripts/setup (fonts-wqy-microhei)")
    size = shape.get("size", 28)
    x0, y0, x1, y1 = shape.get("box", [0, 0, width, height])
    font = ImageFont.truetype(font_path, size)
    mask = Image.new("L", (width, height), 0)
    draw = ImageDraw.Draw(mask)
    text = shape["text"]
    # Shrink a line that does not fit its box rather than cut it.
    while size > 8 and draw.textlength(text, font=font) > (x1 - x0) - 8:
        size -= 1
        font = ImageFont.truetype(font_path, size)
    draw.text(((x0 + x1) / 2, (y0 + y1) / 2), text, font=font, fill=255, anchor="mm")
    return mask.tobytes()


def star_points(cx, cy, outer, inner, spikes=5):
    pts = []
    for k in range(spikes * 2):
        r = outer if k % 2 == 0 else inner
        a = math.pi / 2 + k * math.pi / spikes
        pts.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return pts


def render(width, height, shapes):
    pixels = bytearray(width * height * 4)
    for shape in shapes:
        if shape["kind"] == "gradient":
            # A gradient is always the first, opaque layer of a picture: rows are set whole.
            top, bottom = _color(shape["top"]), _color(shape["bottom"])
            for y in range(height):
                t = y / max(1, height - 1)
                rgba = bytes(int(top[c] + (bottom[c] - top[c]) * t) for c in range(4))
                pixels[y * width * 4:(y + 1) * width * 4] = rgba * width
            continue
        rgba = _color(shape["color"])
        if shape["kind"] == "text":
            coverage = _text_coverage(width, height, shape)
            for i, c in enumerate(coverage):
                if c:
                    _blend(pixels, width, i % width, i // width,
                           rgba[:3] + [rgba[3] * c // 255])
            continue
        for y in range(height):
            for x in range(width):
                if _inside(shape, x, y):
                    _blend(pixels, width, x, y, rgba)
    return pixels


def draw(path, spec):
    """spec: {"size": [w, h], "shapes": [...]} with shapes as in _inside, or a shorthand."""
    width, height = spec["size"]
    if "art" in spec:  # a named picture of scenery.py
        import scenery
        scenery.draw(path, spec["art"], width, height)
        return
    shapes = []
    for s in spec["shapes"]:
        s = dict(s)
        if s["kind"] == "disc":  # a circle filling the picture
            s = {"kind": "circle", "circle": [width / 2, height / 2, min(width, height) / 2 - 1],
                 "color": s["color"]}
        elif s["kind"] == "fill":
            s = {"kind": "rect", "box": [0, 0, width, height], "color": s["color"]}
        elif s["kind"] == "star":
            s = {"kind": "polygon", "color": s["color"],
                 "points": star_points(width / 2, height / 2, min(width, height) / 2 - 1,
                                       min(width, height) / 5)}
        shapes.append(s)
    write_png(path, width, height, render(width, height, shapes))

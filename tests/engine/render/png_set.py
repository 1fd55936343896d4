"""Writes a small set of PNGs, one per colour type, bit depth and gamma tagging, and for each the
8-bit RGBA an sRGB screen should show, as the picture decoder's test compares them.

The PNGs are encoded here by hand (every colour type and depth, Adam7 interlacing, tRNS, gAMA and
sRGB chunks). What each should show is read back with Pillow, a decoder of its own, for the
pictures that need no gamma conversion (untagged, which browsers take as sRGB, or tagged sRGB);
for the pictures with a gAMA chunk Pillow must read back the samples that were written, and the
expected colours are those samples taken to linear light by the file's gamma and encoded as sRGB.

Usage: /usr/bin/python3 png_set.py OUT_DIR
Writes OUT_DIR/<name>.png, OUT_DIR/<name>.rgba (width * height * 4 bytes) and OUT_DIR/list.txt
with one "<name> <width> <height> <tolerance>" line per picture.
"""

import os
import struct
import sys
import zlib

from PIL import Image

WIDTH, HEIGHT = 13, 11  # odd sizes leave every Adam7 pass uneven
SCREEN_GAMMA = 2.2  # the exponent sRGB stands for in a gAMA chunk

# colour type: (channels, allowed depths)
GREY, RGB, PALETTE, GREY_ALPHA, RGBA = 0, 2, 3, 4, 6
CHANNELS = {GREY: 1, RGB: 3, PALETTE: 1, GREY_ALPHA: 2, RGBA: 4}

ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]


class Random:
    """A fixed sequence, so that the set is the same on every run."""

    def __init__(self, seed):
        self.state = seed

    def next(self, bound):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 8) % bound


def samples_for(colour, depth, seed, palette_size=0):
    """Rows of sample tuples. Many are dark: the dark greys are where a wrong gamma shows most."""
    rnd = Random(seed)
    top = (1 << depth) - 1
    rows = []
    for _ in range(HEIGHT):
        row = []
        for _ in range(WIDTH):
            if colour == PALETTE:
                row.append((rnd.next(palette_size),))
                continue
            pixel = []
            for c in range(CHANNELS[colour]):
                if rnd.next(3) == 0:
                    value = rnd.next(top + 1)
                else:  # dark: the lowest sixteenth of the range
                    value = rnd.next(max(top // 16, 1) + 1)
                pixel.append(value)
            row.append(tuple(pixel))
        rows.append(row)
    return rows


def pack_row(row, depth):
    if depth == 16:
        return b"".join(struct.pack(">" + "H" * len(p), *p) for p in row)
    if depth == 8:
        return bytes(v for p in row for v in p)
    bits, out, used = 0, bytearray(), 0
    for p in row:
        for v in p:
            bits = (bits << depth) | v
            used += depth
            if used == 8:
                out.append(bits)
                bits, used = 0, 0
    if used:
        out.append(bits << (8 - used))
    return bytes(out)


def raw_image(rows, depth, interlaced):
    """Filtered scanlines (filter "none" and "sub" in turn) for IDAT."""
    def lines(sub_rows):
        out = bytearray()
        for i, row in enumerate(sub_rows):
            data = pack_row(row, depth)
            if i % 2 == 0:
                out += b"\0" + data
            else:  # the sub filter, so that the decoder's unfiltering is exercised too
                step = max(1, len(row[0]) * depth // 8)
                filtered = bytes((data[k] - (data[k - step] if k >= step else 0)) & 0xFF
                                 for k in range(len(data)))
                out += b"\1" + filtered
        return out

    if not interlaced:
        return lines(rows)
    out = bytearray()
    for x0, y0, dx, dy in ADAM7:
        sub = [[rows[y][x] for x in range(x0, WIDTH, dx)] for y in range(y0, HEIGHT, dy)]
        sub = [r for r in sub if r]
        out += lines(sub)
    return out


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode(colour, depth, rows, interlaced=False, gamma=None, srgb=False, palette=None,
           trns=None):
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, depth, colour, 0, 0,
                                       1 if interlaced else 0))
    if srgb:
        png += chunk(b"sRGB", b"\0")
    if gamma is not None:
        png += chunk(b"gAMA", struct.pack(">I", round(gamma * 100000)))
    if palette is not None:
        png += chunk(b"PLTE", bytes(v for entry in palette for v in entry))
    if trns is not None:
        png += chunk(b"tRNS", trns)
    png += chunk(b"IDAT", zlib.compress(bytes(raw_image(rows, depth, interlaced)), 9))
    png += chunk(b"IEND", b"")
    return png


def to_rgba(colour, depth, pixel, palette=None, alphas=None, key=None):
    """The pixel as straight RGBA fractions of full scale, before any gamma conversion."""
    top = float((1 << depth) - 1)
    if colour == PALETTE:
        index = pixel[0]
        r, g, b = palette[index]
        a = alphas[index] if alphas is not None and index < len(alphas) else 255
        return r / 255, g / 255, b / 255, a / 255
    if colour in (GREY, GREY_ALPHA):
        v = pixel[0] / top
        a = pixel[1] / top if colour == GREY_ALPHA else 1.0
        if key is not None and pixel == key:
            a = 0.0
        return v, v, v, a
    r, g, b = (c / top for c in pixel[:3])
    a = pixel[3] / top if colour == RGBA else 1.0
    if key is not None and pixel == key:
        a = 0.0
    return r, g, b, a


def tagged(gamma):
    """Whether a gAMA value asks for a conversion: sRGB's own (1/2.2) needs none."""
    return gamma is not None and abs(gamma * SCREEN_GAMMA - 1) >= 0.01


def srgb_encoded(linear):
    return 12.92 * linear if linear <= 0.0031308 else 1.055 * linear ** (1 / 2.4) - 0.055


def shown(fraction, gamma):
    """A colour sample as an sRGB screen shows it, from a file of gamma `gamma`
    (sample = linear ** gamma)."""
    if not tagged(gamma):
        return round(255 * fraction)
    return round(255 * srgb_encoded(fraction ** (1 / gamma)))


def pillow_rgba(path, colour, depth):
    """8-bit RGBA as Pillow reads the file (Pillow applies no gamma)."""
    image = Image.open(path)
    image.load()
    if image.mode in ("I", "I;16", "I;16B"):  # 16-bit grey keeps every bit in Pillow
        key = image.info.get("transparency")
        out = bytearray()
        for v in image.getdata():
            g = round(v * 255 / 65535)
            out += bytes((g, g, g, 0 if key is not None and v == key else 255))
        return bytes(out)
    return image.convert("RGBA").tobytes()


def cases():
    """(name, colour, depth, options) for every colour type and depth, and the gamma taggings."""
    out = []
    for depth in (1, 2, 4, 8, 16):
        out.append(("grey%d" % depth, GREY, depth, {}))
    for depth in (8, 16):
        out.append(("rgb%d" % depth, RGB, depth, {}))
        out.append(("greyalpha%d" % depth, GREY_ALPHA, depth, {}))
        out.append(("rgba%d" % depth, RGBA, depth, {}))
    for depth in (1, 2, 4, 8):
        out.append(("palette%d-trns" % depth, PALETTE, depth, {"trns": True}))
    out.append(("palette8", PALETTE, 8, {}))
    out.append(("grey8-trns", GREY, 8, {"key": True}))
    out.append(("rgb8-trns", RGB, 8, {"key": True}))
    out.append(("grey16-trns", GREY, 16, {"key": True}))
    out.append(("rgb16-trns", RGB, 16, {"key": True}))
    for name, colour, depth in (("rgb8", RGB, 8), ("rgba16", RGBA, 16), ("grey4", GREY, 4),
                                ("palette4-trns", PALETTE, 4), ("greyalpha16", GREY_ALPHA, 16)):
        options = {"interlaced": True}
        if colour == PALETTE:
            options["trns"] = True
        out.append((name + "-interlaced", colour, depth, options))
    out.append(("rgb16-srgb", RGB, 16, {"srgb": True}))
    out.append(("rgb16-srgb-gama", RGB, 16, {"srgb": True, "gamma": 0.45455}))
    out.append(("grey16-gama045", GREY, 16, {"gamma": 0.45455}))
    out.append(("rgb16-gama1", RGB, 16, {"gamma": 1.0}))
    out.append(("greyalpha16-gama1", GREY_ALPHA, 16, {"gamma": 1.0}))
    out.append(("rgb8-gama1", RGB, 8, {"gamma": 1.0}))
    out.append(("rgba8-gama055", RGBA, 8, {"gamma": 0.55556}))
    out.append(("palette8-gama1", PALETTE, 8, {"gamma": 1.0, "trns": True}))
    return out


def make(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    listing = []
    for seed, (name, colour, depth, options) in enumerate(cases(), start=7):
        palette = alphas = key = trns = None
        palette_size = min(1 << depth, 40) if colour == PALETTE else 0
        rows = samples_for(colour, depth, seed, palette_size)
        if colour == PALETTE:
            rnd = Random(seed * 31)
            palette = [(rnd.next(256), rnd.next(64), rnd.next(256)) for _ in range(palette_size)]
            if options.get("trns"):
                alphas = [rnd.next(256) for _ in range(max(1, palette_size // 2))]
                alphas[0] = 0
                trns = bytes(alphas)
        if options.get("key"):
            key = rows[0][0]  # a colour that occurs, made transparent
            rows[HEIGHT // 2][WIDTH // 2] = key
            trns = b"".join(struct.pack(">H", v) for v in key)
        gamma = options.get("gamma")
        png = encode(colour, depth, rows, options.get("interlaced", False), gamma,
                     options.get("srgb", False), palette, trns)
        path = os.path.join(out_dir, name + ".png")
        with open(path, "wb") as f:
            f.write(png)

        truth = bytearray()
        for row in rows:
            for pixel in row:
                r, g, b, a = to_rgba(colour, depth, pixel, palette, alphas, key)
                truth += bytes((shown(r, gamma), shown(g, gamma), shown(b, gamma),
                                round(255 * a)))
        untouched = bytearray()
        for row in rows:
            for pixel in row:
                untouched += bytes(round(255 * v) for v in
                                   to_rgba(colour, depth, pixel, palette, alphas, key))
        pillow = pillow_rgba(path, colour, depth)
        # Pillow does not apply a 16-bit colour key: its alpha is left out of the check then.
        keyed16 = key is not None and colour == RGB and depth == 16
        checked = [i for i in range(len(pillow)) if not (keyed16 and i % 4 == 3)]
        # Pillow keeps only the high byte of 16-bit colour samples: one step off at most.
        worst = max(abs(pillow[i] - untouched[i]) for i in checked)
        if worst > 1:
            sys.exit("png_set: Pillow reads %s %d off what was written" % (name, worst))
        expected = truth if tagged(gamma) or keyed16 else pillow
        with open(os.path.join(out_dir, name + ".rgba"), "wb") as f:
            f.write(bytes(expected))
        listing.append("%s %d %d %d" % (name, WIDTH, HEIGHT, 1))
    with open(os.path.join(out_dir, "list.txt"), "w") as f:
        f.write("\n".join(listing) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    make(sys.argv[1])

#!/usr/bin/env python3
"""Draws the app's packaged pictures, picture sheets and sounds under res/.

Everything is flat shapes in one palette: rounded panels, buttons with a pressed variant (darker,
one shade down), simple icons. Pictures are PNG (written with zlib), sheets are a PNG with an XML
property list naming each frame's rectangle, sounds are short generated tones (WAV data, turned
into MP3 by ffmpeg when it is installed).

The output is committed; run this again after changing it:
    /usr/bin/python3 tools/make_art.py [res-dir]
This file uses only the standard library; the larger scene pictures of tools/art/ (castle.py,
store.py) use Pillow (python3-pil) through tools/art/paint.py.
"""

import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

# The palette: warm, friendly colours for a children's app.
CREAM = (255, 248, 231, 255)
PANEL = (255, 236, 196, 255)
EDGE = (214, 148, 76, 255)
ORANGE = (245, 150, 60, 255)
ORANGE_DARK = (205, 112, 34, 255)
GREEN = (110, 190, 90, 255)
GREEN_DARK = (76, 150, 60, 255)
BLUE = (90, 160, 230, 255)
BLUE_DARK = (60, 120, 190, 255)
SKY = (170, 215, 250, 255)
WHITE = (255, 255, 255, 255)
INK = (60, 50, 40, 255)
SHADOW = (0, 0, 0, 150)
RED = (230, 90, 80, 255)
YELLOW = (250, 210, 70, 255)
CLEAR = (0, 0, 0, 0)


class Canvas:
    """An RGBA picture drawn with anti-aliased flat shapes (4 x 4 samples per pixel)."""

    def __init__(self, width, height, fill=CLEAR):
        self.width = width
        self.height = height
        self.pixels = [list(fill) for _ in range(width * height)]

    def blend(self, x, y, color, coverage):
        if coverage <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        alpha = color[3] / 255.0 * coverage
        dst = self.pixels[y * self.width + x]
        out_a = alpha + dst[3] / 255.0 * (1 - alpha)
        if out_a <= 0:
            return
        for i in range(3):
            src_c = color[i] * alpha
            dst_c = dst[i] * dst[3] / 255.0 * (1 - alpha)
            dst[i] = int(round((src_c + dst_c) / out_a))
        dst[3] = int(round(out_a * 255))

    def shape(self, inside, box, color):
        """Fills the points for which inside(x, y) holds, within box = (x0, y0, x1, y1)."""
        x0, y0, x1, y1 = (int(math.floor(box[0])), int(math.floor(box[1])),
                          int(math.ceil(box[2])), int(math.ceil(box[3])))
        steps = [(i + 0.5) / 4 for i in range(4)]
        for y in range(max(0, y0), min(self.height, y1 + 1)):
            for x in range(max(0, x0), min(self.width, x1 + 1)):
                hits = sum(1 for sy in steps for sx in steps if inside(x + sx, y + sy))
                self.blend(x, y, color, hits / 16.0)

    def rounded(self, x0, y0, x1, y1, radius, color):
        radius = min(radius, (x1 - x0) / 2, (y1 - y0) / 2)

        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2

        self.shape(inside, (x0, y0, x1, y1), color)

    def circle(self, cx, cy, r, color):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r,
                   (cx - r, cy - r, cx + r, cy + r), color)

    def ring(self, cx, cy, r, width, color):
        self.shape(lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r,
                   (cx - r, cy - r, cx + r, cy + r), color)

    def polygon(self, points, color):
        def inside(x, y):
            hit = False
            j = len(points) - 1
            for i, (xi, yi) in enumerate(points):
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit

        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.shape(inside, (min(xs), min(ys), max(xs), max(ys)), color)

    def paste(self, other, left, top):
        for y in range(other.height):
            row = (top + y) * self.width
            for x in range(other.width):
                self.pixels[row + left + x] = list(other.pixels[y * other.width + x])

    def png(self):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for x in range(self.width):
                raw.extend(bytes(self.pixels[y * self.width + x]))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def save(root, path, canvas):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as out:
        out.write(canvas.png())


# Pictures ----------------------------------------------------------------------------------------

def panel(width, height, fill=PANEL, edge=EDGE, radius=18):
    c = Canvas(width, height)
    c.rounded(0, 0, width, height, radius, edge)
    c.rounded(4, 4, width - 4, height - 4, radius - 3, fill)
    return c


def button(width, height, face, pressed):
    c = Canvas(width, height)
    c.rounded(0, 4, width, height, height / 2, ORANGE_DARK if face == ORANGE else GREEN_DARK)
    top = 6 if pressed else 0
    shade = {ORANGE: ORANGE_DARK, GREEN: GREEN_DARK, BLUE: BLUE_DARK}[face] if pressed else face
    c.rounded(0, top, width, height - 4 + top * 0.5, height / 2, shade)
    c.rounded(height * 0.3, top + 4, width - height * 0.3, top + height * 0.3, height * 0.12,
              (255, 255, 255, 70))
    return c


def icon(kind, size=64, color=ORANGE):
    c = Canvas(size, size)
    s = size
    if kind == "dot":
        c.circle(s / 2, s / 2, s * 0.42, color)
    elif kind == "star":
        points = []
        for i in range(10):
            r = s * (0.46 if i % 2 == 0 else 0.2)
            a = -math.pi / 2 + i * math.pi / 5
            points.append((s / 2 + r * math.cos(a), s / 2 + r * math.sin(a)))
        c.polygon(points, color)
    elif kind == "book":
        c.rounded(s * 0.12, s * 0.18, s * 0.88, s * 0.86, s * 0.08, color)
        c.rounded(s * 0.2, s * 0.26, s * 0.48, s * 0.8, s * 0.04, WHITE)
        c.rounded(s * 0.52, s * 0.26, s * 0.8, s * 0.8, s * 0.04, WHITE)
    elif kind == "house":
        c.polygon([(s * 0.1, s * 0.5), (s * 0.5, s * 0.12), (s * 0.9, s * 0.5)], color)
        c.rounded(s * 0.2, s * 0.48, s * 0.8, s * 0.9, s * 0.04, color)
        c.rounded(s * 0.42, s * 0.62, s * 0.58, s * 0.9, s * 0.03, WHITE)
    elif kind == "castle":
        c.rounded(s * 0.15, s * 0.4, s * 0.85, s * 0.92, s * 0.03, color)
        for x in (0.15, 0.42, 0.69):
            c.rounded(s * x, s * 0.25, s * (x + 0.16), s * 0.45, s * 0.02, color)
        c.rounded(s * 0.42, s * 0.66, s * 0.58, s * 0.92, s * 0.08, WHITE)
    elif kind == "person":
        c.circle(s / 2, s * 0.32, s * 0.18, color)
        c.rounded(s * 0.2, s * 0.55, s * 0.8, s * 0.95, s * 0.2, color)
    elif kind == "cloud":
        for cx, cy, r in ((0.3, 0.6, 0.2), (0.5, 0.45, 0.26), (0.72, 0.6, 0.2)):
            c.circle(s * cx, s * cy, s * r, WHITE)
        c.rounded(s * 0.1, s * 0.55, s * 0.9, s * 0.8, s * 0.12, WHITE)
    elif kind == "coin":
        c.circle(s / 2, s / 2, s * 0.42, YELLOW)
        c.ring(s / 2, s / 2, s * 0.32, s * 0.05, ORANGE_DARK)
    elif kind == "note":
        c.circle(s * 0.35, s * 0.72, s * 0.14, color)
        c.rounded(s * 0.44, s * 0.15, s * 0.52, s * 0.72, 1, color)
        c.polygon([(s * 0.48, s * 0.15), (s * 0.8, s * 0.28), (s * 0.48, s * 0.4)], color)
    return c


def bird(frame, size=48):
    """Four wing positions of a flat round bird."""
    c = Canvas(size, size)
    s = size
    c.circle(s * 0.5, s * 0.55, s * 0.24, BLUE)
    c.circle(s * 0.68, s * 0.42, s * 0.12, BLUE)
    c.circle(s * 0.71, s * 0.4, s * 0.03, INK)
    c.polygon([(s * 0.78, s * 0.42), (s * 0.92, s * 0.46), (s * 0.78, s * 0.5)], YELLOW)
    lift = [0.1, 0.3, 0.5, 0.7][frame]
    c.polygon([(s * 0.35, s * 0.5), (s * 0.55, s * 0.5), (s * 0.3, s * (0.55 - lift * 0.5))],
              BLUE_DARK)
    return c


def spinner(frame, size=96):
    """The wait overlay's turning dots; frame 0 to 7."""
    c = Canvas(size, size)
    for i in range(8):
        a = (i - frame) * math.pi / 4
        shade = 255 - ((i + 8) % 8) * 26
        c.circle(size / 2 + size * 0.34 * math.cos(a), size / 2 + size * 0.34 * math.sin(a),
                 size * 0.08, (ORANGE[0], ORANGE[1], ORANGE[2], shade))
    return c


def avatar(size=140):
    c = Canvas(size, size)
    c.circle(size / 2, size / 2, size / 2, SKY)
    c.circle(size / 2, size * 0.4, size * 0.2, WHITE)
    c.shape(lambda x, y: (x - size / 2) ** 2 + (y - size) ** 2 <= (size * 0.36) ** 2 and
            (x - size / 2) ** 2 + (y - size / 2) ** 2 <= (size / 2) ** 2,
            (0, size * 0.6, size, size), WHITE)
    return c


# Sheets ------------------------------------------------------------------------------------------

def sheet(root, base, frames):
    """Packs (name, canvas) frames in one row into <base>.png and writes <base>.plist."""
    width = sum(canvas.width for _, canvas in frames) + 2 * (len(frames) - 1)
    height = max(canvas.height for _, canvas in frames)
    picture = Canvas(width, height)
    entries = []
    x = 0
    for name, canvas in frames:
        picture.paste(canvas, x, 0)
        entries.append((name, x, canvas.width, canvas.height))
        x += canvas.width + 2
    save(root, base + ".png", picture)
    write_plist(root, base, entries)


def write_plist(root, base, entries):
    """Writes <base>.plist naming each (name, left, width, height) frame of a one-row sheet."""
    write_frame_list(root, base, [(name, left, 0, w, h) for name, left, w, h in entries])


def write_frame_list(root, base, entries):
    """Writes <base>.plist naming each frame's rectangle: entries of (name, left, top, w, h)."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<plist version="1.0"><dict>', "  <key>frames</key>", "  <dict>"]
    for name, left, top, w, h in entries:
        lines += ["    <key>%s</key>" % name, "    <dict>",
                  "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>" % (left, top, w, h),
                  "      <key>offset</key><string>{0,0}</string>",
                  "      <key>rotated</key><false/>",
                  "      <key>sourceSize</key><string>{%d,%d}</string>" % (w, h),
                  "    </dict>"]
    lines += ["  </dict>", "  <key>metadata</key>", "  <dict>",
              "    <key>format</key><integer>2</integer>",
              "    <key>textureFileName</key><string>%s</string>" % (
                  os.path.basename(base) + ".png"),
              "  </dict>", "</dict></plist>", ""]
    with open(os.path.join(root, base + ".plist"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines))


# Sounds ------------------------------------------------------------------------------------------

def tone(notes, seconds_per_note, volume=0.4, rate=22050):
    """16-bit mono samples of the notes (Hz; 0 for a rest), each with a soft attack and decay."""
    samples = []
    for frequency in notes:
        count = int(rate * seconds_per_note)
        for i in range(count):
            envelope = min(1.0, i / (rate * 0.01)) * (1 - i / count) ** 1.5
            value = 0.0
            if frequency > 0:
                t = i / rate
                value = math.sin(2 * math.pi * frequency * t) + 0.3 * math.sin(
                    4 * math.pi * frequency * t)
            samples.append(int(max(-1.0, min(1.0, value * volume * envelope / 1.3)) * 32767))
    return samples, rate


def write_sound(root, path, notes, seconds_per_note, volume=0.4):
    samples, rate = tone(notes, seconds_per_note, volume)
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        wav = os.path.join(work, "tone.wav")
        with wave.open(wav, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(rate)
            out.writeframes(struct.pack("<%dh" % len(samples), *samples))
        ffmpeg = shutil.which("ffmpeg")
        if ffmpeg and subprocess.run(
                [ffmpeg, "-loglevel", "error", "-y", "-i", wav, "-codec:a", "libmp3lame", "-b:a",
                 "48k", "-f", "mp3", full]).returncode == 0:
            return
        # Without an encoder the WAV data goes under the asked name; the decoder reads it too.
        shutil.copyfile(wav, full)


C4, D4, E4, F4, G4, A4, B4, C5, D5, E5, G5 = (262, 294, 330, 349, 392, 440, 494, 523, 587, 659,
                                               784)


def sounds(root):
    write_sound(root, "Sound/button.mp3", [C5], 0.12)
    write_sound(root, "Sound/opendoor.mp3", [G4, C5, E5], 0.1)
    write_sound(root, "Sound/flowers.mp3", [E5, G5, E5, G5], 0.08)
    write_sound(root, "Sound/trainwhistle.mp3", [A4, A4], 0.3)
    write_sound(root, "Sound/birds.mp3", [G5, E5, G5], 0.07)
    write_sound(root, "Sound/castlenextpage.mp3", [C5, G4], 0.1)
    day = [C4, E4, G4, E4, F4, A4, G4, 0, E4, G4, C5, G4, F4, D4, C4, 0]
    night = [A4, E4, C4, E4, G4, D4, B4 // 2, 0, A4, F4, C4, F4, E4, C4, A4 // 2, 0]
    write_sound(root, "Sound/backMusic_day.mp3", day, 0.3, 0.25)
    write_sound(root, "Sound/backMusic_day_night.mp3", night, 0.36, 0.2)


# The set -----------------------------------------------------------------------------------------

def pictures(root):
    save(root, "MessageBox/res/toast_bg.png", panel(120, 60, (60, 50, 40, 210), (60, 50, 40, 230),
                                                    24))
    save(root, "MessageBox/res/messagebox_bg.png", panel(120, 120))
    for face, name in ((ORANGE, "button_orange"), (GREEN, "button_green")):
        save(root, "MessageBox/res/%s.png" % name, button(220, 84, face, False))
        save(root, "MessageBox/res/%s_pressed.png" % name, button(220, 84, face, True))
    save(root, "WaitMessageBox/res/mask.png", Canvas(8, 8, (0, 0, 0, 120)))
    save(root, "other/bianji.png", button(260, 96, ORANGE, False))
    save(root, "other/bianji2.png", button(260, 96, ORANGE, True))
    save(root, "other/avatar_default.png", avatar())
    save(root, "editBox.png", panel(60, 40, WHITE, EDGE, 10))


def sheets(root):
    sheet(root, "WaitMessageBox/csb/wait", [("wait_%d.png" % i, spinner(i)) for i in range(8)])
    sheet(root, "BookCity/csb/bookCity", [("city_castle.png", icon("castle", 64, BLUE))])
    sheet(root, "BookCity/csb/buttons", [("city_button.png", button(120, 48, GREEN, False)),
                                         ("city_button_pressed.png", button(120, 48, GREEN, True))])
    sheet(root, "BookStoreScene/csb/bookstore", [("store_book.png", icon("book", 64, RED)),
                                                 ("store_coin.png", icon("coin"))])


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "res")
    pictures(root)
    sheets(root)
    sounds(root)
    # The scenes' own pictures, one module each under tools/art/; the castles rewrite the book
    # city's sheets with their frames added, so they come after sheets().
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "art"))
    import bookover, boxes, castle, centres, detail, gate, home, pickers, purchases, readbook, rest, shelf, store  # noqa: E401,E402,E501
    gate.pictures(root)
    rest.pictures(root)
    castle.draw(root)
    purchases.draw(root)
    home.draw(root)
    readbook.draw(root)
    store.draw(root)
    shelf.draw(root)
    detail.draw(root)
    centres.draw(root)
    bookover.draw(root)
    boxes.draw(root)
    pickers.draw(root)


def run_alone(draw):
    """Runs one art module by itself: `draw` paints into the res folder given on the command line,
    or into the repository's."""
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "res")
    draw(root)


if __name__ == "__main__":
    main()

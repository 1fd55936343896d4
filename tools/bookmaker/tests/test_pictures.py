"""The book maker's pictures: words are set in the engine's CJK font, and the sample book's
subtitles carry the words its narration speaks."""

import json
import os
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import pictures  # noqa: E402

SAMPLES = os.path.join(HERE, "..", "..", "..", "samples", "books")


def read_png(path):
    """Width, height and straight RGBA rows of a picture written by pictures.write_png."""
    with open(path, "rb") as f:
        data = f.read()
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[:4], "big"), int.from_bytes(body[4:8], "big")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows = [raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)] for y in range(height)]
    return width, height, b"".join(rows)


class TextPictures(unittest.TestCase):
    def test_words_are_set_in_the_cjk_font(self):
        from PIL import Image, ImageDraw, ImageFont
        spec = {"size": [240, 60], "shapes": [
            {"kind": "fill", "color": "#ffffff"},
            {"kind": "text", "text": "小熊醒来", "size": 36, "color": "#000000"}]}
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "words.png")
            pictures.draw(path, spec)
            width, height, rgba = read_png(path)
        ink = {i for i in range(width * height) if rgba[i * 4] < 128}
        font = next(p for p in pictures._CJK_FONTS if os.path.exists(p))
        mask = Image.new("L", (width, height), 0)
        ImageDraw.Draw(mask).text((width / 2, height / 2), "小熊醒来",
                                  font=ImageFont.truetype(font, 36), fill=255, anchor="mm")
        expected = {i for i, c in enumerate(mask.tobytes()) if c >= 128}
        self.assertGreater(len(expected), 300)
        overlap = len(ink & expected) / len(ink | expected)
        self.assertGreater(overlap, 0.95)

    def test_a_line_too_long_for_its_box_is_shrunk_not_cut(self):
        spec = {"size": [120, 40], "shapes": [
            {"kind": "text", "text": "碰一碰太阳和小球吧。", "size": 40, "color": "#1565c0"}]}
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "long.png")
            pictures.draw(path, spec)
            width, height, rgba = read_png(path)
        columns = {i % width for i in range(width * height) if rgba[i * 4 + 3] > 0}
        self.assertGreater(len(columns), width // 2)
        self.assertNotIn(0, columns)
        self.assertNotIn(width - 1, columns)


class SampleSubtitles(unittest.TestCase):
    def test_each_subtitle_shows_the_words_its_narration_speaks(self):
        book = os.path.join(SAMPLES, "feature")
        with open(os.path.join(book, "json.txt"), encoding="utf-8") as f:
            description = json.load(f)
        with open(os.path.join(book, "media.json"), encoding="utf-8") as f:
            media = json.load(f)
        checked = 0
        for element in description["book"]:
            page = element["page"]
            subtitles = [s["subtitle"] for s in page.get("subtitleset", [])]
            if not subtitles:
                continue
            spoken = media["sounds"][page.get("subtitlesound") or page["sound"]]["say"]
            subtitles.sort(key=lambda s: float(s["starttime"]))
            words = ""
            for subtitle in subtitles:
                shapes = media["images"][subtitle["image"]]["shapes"]
                texts = [s["text"] for s in shapes if s["kind"] == "text"]
                self.assertEqual(len(texts), 1, subtitle["image"])
                words += texts[0]
            self.assertEqual(words, spoken)
            checked += 1
        self.assertGreater(checked, 0)


if __name__ == "__main__":
    unittest.main()

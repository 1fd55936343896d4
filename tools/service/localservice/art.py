"""Pictures the service hands out (covers, castle pictures, avatars, the notice picture),
drawn on first request with the art generator's canvas and kept in memory."""

import os
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
import make_art  # noqa: E402

_lock = threading.Lock()
_cache = {}


def _cached(key, draw):
    with _lock:
        data = _cache.get(key)
    if data is None:
        data = draw().png()
        with _lock:
            _cache.setdefault(key, data)
    return data


def _framed(width, height, color, kind, icon_size):
    canvas = make_art.Canvas(width, height, color)
    inner = make_art.Canvas(width - 12, height - 12, make_art.CREAM)
    canvas.paste(inner, 6, 6)
    icon = make_art.icon(kind, icon_size, color)
    left, top = (width - icon_size) // 2, (height - icon_size) // 2
    for y in range(icon.height):
        for x in range(icon.width):
            canvas.blend(left + x, top + y, icon.pixels[y * icon.width + x], 1.0)
    return canvas


def cover(book):
    return _cached(("cover", book.book_id), lambda: _framed(120, 160, book.color, "book", 64))


def castle(castle):
    return _cached(("castle", castle.castle_id),
                   lambda: _framed(160, 120, castle.color, "castle", 64))


def avatar(seed):
    color = make_art.BLUE if seed % 2 else make_art.GREEN
    return _cached(("avatar", seed % 2), lambda: _framed(64, 64, color, "person", 48))


def notice():
    return _cached(("notice",), lambda: _framed(200, 120, make_art.ORANGE, "star", 64))

#!/usr/bin/env python3
"""Checks a launcher screenshot of the home scene by day or by night.

Usage: check_home_screen.py day|night PNG. The sky at the top middle is a bright blue by day and a
deep blue by night, and the train's carriages bring colour along the bottom half, so the picture is
neither the white start scene nor an empty frame. Prints what it found; exits 1 on a mismatch.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_start_screen import read_png  # noqa: E402


def check_sky(mode, path):
    """(True, what it found) when the picture is the home scene by `mode` ("day" or "night")."""
    width, height, channels, rows = read_png(path)

    def pixel(x, y):
        return tuple(rows[y][x * channels:x * channels + 3])

    r, g, b = pixel(width // 2 - 200, 20)[:3]
    if mode == "day":
        sky = b > 200 and r < 200 and b > r + 40
    else:
        sky = b < 140 and r < 90 and b > r
    colours = {tuple(c // 32 for c in pixel(x, y)[:3])
               for x in range(0, width, 16) for y in range(height // 2, height, 16)}
    ok = sky and len(colours) >= 12
    return ok, "%shome scene by %s: sky (%d, %d, %d), %d colours below" % (
        "" if ok else "not the ", mode, r, g, b, len(colours))


def main():
    ok, line = check_sky(sys.argv[1], sys.argv[2])
    print(line)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

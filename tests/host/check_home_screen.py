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


def main():
    mode, path = sys.argv[1], sys.argv[2]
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
    lively = len(colours) >= 12
    if sky and lively:
        print("home scene by %s: sky (%d, %d, %d), %d colours below" % (mode, r, g, b,
                                                                       len(colours)))
        return 0
    print("not the home scene by %s: sky (%d, %d, %d), %d colours below" % (mode, r, g, b,
                                                                            len(colours)))
    return 1


if __name__ == "__main__":
    sys.exit(main())

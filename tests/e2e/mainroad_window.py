#!/usr/bin/python3
"""The main job's window mode starts: tools/walk/mainroad.py --window under Xvfb (no display is
needed) with the local service and the app through the launcher, for a bounded number of frames,
and its last frame shows the home scene's pictures rather than an empty window. Then the walk
runs in the window up to the bookshelf: a book is bought, read and left, the host brings the
app back to the book's detail page, and going back from there leads on through the store.

  mainroad_window.py --build BUILD --out DIR

Exit code 77 (skipped) where xvfb-run is missing."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    if shutil.which("xvfb-run") is None:
        print("xvfb-run is missing: the window mode is not tried")
        return 77
    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    with tempfile.TemporaryDirectory(prefix="mainroad-window-") as state:
        books = os.path.join(state, "books")
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools/bookmaker/bookmaker.py"),
                        "--out", books, "feature", "games"], check=True,
                       stdout=subprocess.DEVNULL)
        failures = start_window(args, out, books, state)
        failures += walk_a_book(args, out, books, state)
    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("the window mode drew the home scene, and a book was read and left in the window")
    return 1 if failures else 0


def window_run(args, out, books, state, extra, timeout):
    command = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", "/usr/bin/python3",
               os.path.join(ROOT, "tools/walk/mainroad.py"), "--window", "--fresh",
               "--build", os.path.abspath(args.build), "--books", books,
               "--db", os.path.join(state, "service.sqlite"),
               "--app-data", os.path.join(state, "app"), "--out", out] + extra
    print("$ " + " ".join(command), flush=True)
    try:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, errors="replace", timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, "", "the window run did not end within %d s" % timeout
    print(done.stdout, flush=True)
    log = open(os.path.join(out, "app.log"), encoding="utf-8", errors="replace").read()
    return done, log, None


def start_window(args, out, books, state):
    screenshot = os.path.join(out, "window.png")
    done, log, timed_out = window_run(args, out, books, state,
                                      ["--frames", "180", "--screenshot", screenshot], 240)
    if timed_out:
        return [timed_out]
    failures = []
    if done.returncode != 0:
        failures.append("the window run ended with %d" % done.returncode)
    if "engine: drawing into a window" not in log:
        failures.append("the app did not draw into a window")
    if not os.path.exists(screenshot):
        failures.append("no last frame was written")
    else:
        colours = Image.open(screenshot).convert("RGB").getcolors(1 << 20)
        if colours is None or len(colours) < 100:
            failures.append("the last frame is nearly one colour: no scene was drawn")
    return failures


def walk_a_book(args, out, books, state):
    walk_out = os.path.join(out, "walk")
    done, log, timed_out = window_run(args, walk_out, books, state,
                                      ["--walk", "--until", "bookshelf"], 400)
    if timed_out:
        return [timed_out]
    failures = []
    if "engine: drawing into a window" not in log:
        failures.append("the walk did not draw into a window")
    if not re.search(r"walk: (\d+) of \1 steps passed", log):
        failures.append("the walk in the window did not pass every step up to the bookshelf")
    if "reading screen ended: back to the detail page of book" not in log:
        failures.append("the host did not bring the app back to the detail page after the book")
    if done.returncode != 0:
        failures.append("the walk in the window ended with %d" % done.returncode)
    return failures


if __name__ == "__main__":
    sys.exit(main())

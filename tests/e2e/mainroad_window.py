#!/usr/bin/python3
"""The main job's window mode starts: tools/walk/mainroad.py --window under Xvfb (no display is
needed) with the local service and the app through the launcher, for a bounded number of frames,
and its last frame shows the home scene's pictures rather than an empty window.

  mainroad_window.py --build BUILD --out DIR

Exit code 77 (skipped) where xvfb-run is missing."""

import argparse
import os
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
    screenshot = os.path.join(out, "window.png")
    with tempfile.TemporaryDirectory(prefix="mainroad-window-") as state:
        books = os.path.join(state, "books")
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools/bookmaker/bookmaker.py"),
                        "--out", books, "feature"], check=True, stdout=subprocess.DEVNULL)
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", "/usr/bin/python3",
                   os.path.join(ROOT, "tools/walk/mainroad.py"), "--window", "--fresh",
                   "--build", os.path.abspath(args.build), "--books", books,
                   "--db", os.path.join(state, "service.sqlite"),
                   "--app-data", os.path.join(state, "app"), "--out", out,
                   "--frames", "180", "--screenshot", screenshot]
        print("$ " + " ".join(command), flush=True)
        try:
            done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  text=True, errors="replace", timeout=240)
        except subprocess.TimeoutExpired:
            print("FAILED: the window run did not end within 240 s")
            return 1
        print(done.stdout, flush=True)
    log = open(os.path.join(out, "app.log"), encoding="utf-8", errors="replace").read()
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
    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("the window mode started and drew the home scene (%s)" % screenshot)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

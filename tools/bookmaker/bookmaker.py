"""Builds picture-book packages from the sources under samples/books/.

A source folder holds json.txt (the description, kept as the package holds it) and media.json,
which says how to make every picture, sound and video it names:

    {"images": {"name.png": {"size": [w, h], "shapes": [...]}  (a shape may be
                {"kind": "text", "text": "...", "size": px, "color": "#rrggbb"})
                | {"size": [w, h], "art": name}},  (a named picture of scenery.py)
     "sounds": {"name.mp3": {"say": "text", "voice": "cmn"} | {"tone": hz, "seconds": s}},
     "movies": {"name.mp4": {"seconds": 2, "size": "320x240", "art": "cartoon"}}}

Each book becomes <out>/<name>/Iphone1334/ (json.txt, image/, sound/, movie/) and <out>/<name>.zip
whose one top folder is Iphone1334/, as the app unpacks it. Narration is spoken by espeak-ng and encoded to mp3 by ffmpeg;
videos are the cartoon of scenery.py painted frame by frame (ffmpeg's test pattern without
"art"); a picture's words (subtitles) are set through python3-pil, so it
runs with Debian's interpreter. Usage: /usr/bin/python3 bookmaker.py --out DIR [--samples DIR]
[book ...]
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import draw  # noqa: E402


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def make_sound(path, spec, work):
    if "say" in spec:
        wav = os.path.join(work, "say.wav")
        run(["espeak-ng", "-v", spec.get("voice", "cmn"), "-s", str(spec.get("speed", 150)),
             "-w", wav, spec["say"]])
        run(["ffmpeg", "-loglevel", "error", "-y", "-i", wav, "-ac", "1", "-ar", "22050",
             "-b:a", "48k", path])
    else:
        seconds = spec.get("seconds", 0.4)
        run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             "sine=frequency=%s:duration=%s" % (spec.get("tone", 660), seconds),
             "-af", "afade=t=out:st=%s:d=%s" % (seconds * 0.5, seconds * 0.5),
             "-ac", "1", "-ar", "22050", "-b:a", "32k", path])


def make_movie(path, spec):
    seconds, rate = spec.get("seconds", 2), spec.get("rate", 15)
    size = spec.get("size", "320x240")
    if "art" not in spec:
        run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             "testsrc=duration=%s:size=%s:rate=%s" % (seconds, size, rate),
             "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", path])
        return
    # A drawn cartoon: its frames are painted one by one and handed to the encoder as PNGs.
    import io
    import scenery
    width, height = (int(v) for v in size.split("x"))
    count = int(seconds * rate)
    encoder = subprocess.Popen(
        ["ffmpeg", "-loglevel", "error", "-y", "-f", "image2pipe", "-framerate", str(rate),
         "-i", "-", "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", path],
        stdin=subprocess.PIPE)
    for k in range(count):
        frame = io.BytesIO()
        scenery.movie_frame(k, count, width, height).save(frame, "PNG")
        encoder.stdin.write(frame.getvalue())
    encoder.stdin.close()
    if encoder.wait() != 0:
        raise SystemExit("ffmpeg could not encode " + path)


def build_book(source, out):
    name = os.path.basename(source.rstrip("/"))
    with open(os.path.join(source, "media.json"), encoding="utf-8") as f:
        media = json.load(f)
    with open(os.path.join(source, "json.txt"), encoding="utf-8") as f:
        description = f.read()
    if not media.get("malformed", False):
        json.loads(description)  # a sample that should read must at least be JSON
    folder = os.path.join(out, name, "Iphone1334")
    shutil.rmtree(os.path.join(out, name), ignore_errors=True)
    for sub in ("image", "sound", "movie"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    with open(os.path.join(folder, "json.txt"), "w", encoding="utf-8") as f:
        f.write(description)
    with tempfile.TemporaryDirectory() as work:
        for file, spec in media.get("images", {}).items():
            draw(os.path.join(folder, "image", file), spec)
        for file, spec in media.get("sounds", {}).items():
            make_sound(os.path.join(folder, "sound", file), spec, work)
        for file, spec in media.get("movies", {}).items():
            make_movie(os.path.join(folder, "movie", file), spec)
    archive = os.path.join(out, name + ".zip")
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        for root, _, files in os.walk(folder):
            for file in sorted(files):
                full = os.path.join(root, file)
                z.write(full, os.path.relpath(full, os.path.dirname(folder)))
    return folder, archive


class UsageError(Exception):
    """A command line that cannot be run: the message says what is wrong and what to do."""


class _Parser(argparse.ArgumentParser):
    def error(self, message):
        raise UsageError(message)


def _sample_names(samples):
    if not os.path.isdir(samples):
        raise UsageError("no sample folder at %s: give the folder of the book sources with "
                         "--samples" % samples)
    return sorted(d for d in os.listdir(samples)
                  if os.path.isfile(os.path.join(samples, d, "media.json")))


def _run(argv):
    parser = _Parser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="folder for the books and their .zip")
    parser.add_argument("--samples", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "samples", "books"),
        help="folder of the book sources (default samples/books)")
    parser.add_argument("books", nargs="*", help="the sample books to make (default: all)")
    args = parser.parse_args(argv)
    known = _sample_names(args.samples)
    unknown = [name for name in args.books if name not in known]
    if unknown:
        raise UsageError("no sample book %s in %s: the books are %s" % (
            ", ".join('"%s"' % name for name in unknown), os.path.normpath(args.samples),
            ", ".join(known)))
    try:
        os.makedirs(args.out, exist_ok=True)
    except OSError as error:
        raise UsageError("the folder %s cannot be made (%s): give a writable folder with --out"
                         % (args.out, error.strerror or error))
    for name in args.books or known:
        folder, archive = build_book(os.path.join(args.samples, name), args.out)
        print("book %s: %s (%s)" % (name, folder, archive))
    return 0


def main(argv=None):
    try:
        return _run(argv)
    except UsageError as error:
        print("bookmaker: %s; see bookmaker.py --help" % error, file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())

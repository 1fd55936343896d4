#!/usr/bin/python3
"""The main road end to end: tools/walk/mainroad.py with the local service and the app through
the stand-in host's launcher, each a real process, on fresh state of their own; then a second
run on the same service state and a new device, walked up to the purchase, which must find the
book bought already (the service kept it).

  mainroad_walk.py --build BUILD --out DIR

Fails on any failed step, on a walk that does not end, and on a second run that does not see
the purchase. The walks' PNGs and logs stay in DIR (first/, second/)."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WALK = os.path.join(ROOT, "tools/walk/mainroad.py")
STEPS = ["home", "book-city", "store", "detail", "log-in", "buy", "download", "read",
         "leave-book", "bookshelf", "back-home", "parents-centre", "child-centre"]
# Bounded, and generous for a loaded machine: the walk itself takes under two minutes.
WALK_TIMEOUT = 600


def walk(build, books, state, out, *extra):
    command = ["/usr/bin/python3", WALK, "--headless", "--build", build, "--books", books,
               "--db", os.path.join(state, "service.sqlite"), "--out", out] + list(extra)
    print("$ " + " ".join(command), flush=True)
    try:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, errors="replace", timeout=WALK_TIMEOUT)
    except subprocess.TimeoutExpired as expired:
        print(expired.stdout or "", flush=True)
        sys.exit("the walk did not end within %d s" % WALK_TIMEOUT)
    print(done.stdout, flush=True)
    return done.returncode, done.stdout


def passed_steps(output):
    return re.findall(r"^step +\d+ (\S+) +ok ", output, re.MULTILINE)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    failures = []
    with tempfile.TemporaryDirectory(prefix="mainroad-") as state:
        books = os.path.join(state, "books")
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools/bookmaker/bookmaker.py"),
                        "--out", books, "games"], check=True, stdout=subprocess.DEVNULL)

        code, output = walk(build, books, state, os.path.join(out, "first"), "--fresh",
                            "--app-data", os.path.join(state, "app-first"))
        if code != 0 or passed_steps(output) != STEPS:
            failures.append("the first walk passed %s of %s (exit code %d)" %
                            (passed_steps(output), STEPS, code))
        elif "%d of %d steps passed" % (len(STEPS), len(STEPS)) not in output:
            failures.append("the first walk printed no summary of all its steps")

        # The same service state, a new device: the member signs in again and finds the book.
        code, output = walk(build, books, state, os.path.join(out, "second"), "--until", "buy",
                            "--app-data", os.path.join(state, "app-second"))
        if code != 0 or passed_steps(output) != STEPS[:STEPS.index("buy") + 1]:
            failures.append("the second walk failed (exit code %d)" % code)
        if "kept state" not in open(os.path.join(out, "second", "service.log"),
                                    encoding="utf-8", errors="replace").read():
            failures.append("the second service run did not keep its state")
        if "the service kept the purchase" not in output:
            failures.append("the second walk did not find the book bought")
    for failure in failures:
        print("FAILED: " + failure, flush=True)
    if not failures:
        print("the main road passed end to end; the purchase was kept", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

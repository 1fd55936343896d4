#!/usr/bin/python3
"""The tools a newcomer runs answer --help with their usage (exit 0) and bad usage with one line
that says what is wrong and what to do (exit 2), never with a stack trace; the book player finds
a book folder given by its absolute path.

  tools_usage.py --build BUILD"""

import argparse
import os
import socket
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PYTHON = "/usr/bin/python3"


def cases(build, busy_port, scratch):
    launch = [os.path.join(build, "zandu-launch")]
    player = [os.path.join(build, "tools", "book_player")]
    maker = [PYTHON, os.path.join(ROOT, "tools/bookmaker/bookmaker.py")]
    service = [PYTHON, os.path.join(ROOT, "tools/service/service.py"), "--books", scratch]
    run = ["bash", os.path.join(ROOT, "scripts/run")]
    # (what, command, exit code, a part of the one line it prints)
    return [
        ("launcher help", launch + ["--help"], 0, "usage: zandu-launch"),
        ("launcher frames not a number", launch + ["--frames", "abc"], 2,
         "--frames needs a whole number"),
        ("launcher negative frames", launch + ["--frames", "-5"], 2,
         "--frames needs a whole number"),
        ("launcher frames without a value", launch + ["--frames"], 2, "--frames needs"),
        ("launcher command not JSON", launch + ["--command", "notjson"], 2,
         "--command needs a JSON object"),
        ("launcher unknown option", launch + ["--colour"], 2, "unknown option \"--colour\""),
        ("launcher setting without a value", launch + ["--set", "zandu.account"], 2,
         "--set needs NAME=VALUE"),
        ("player help", player + ["--help"], 0, "usage: book_player"),
        ("player unknown option", player + ["--fast"], 2, "unknown option \"--fast\""),
        ("player missing book", player + [os.path.join(scratch, "no-book")], 2, "no book at"),
        ("player two books", player + ["feature", "games"], 2, "one book at a time"),
        # A book folder given by its absolute path, the one holding Iphone1334/, is found there
        # (and this sample cannot be read: the parser's refusal, exit 1).
        ("player book by absolute path", player + ["--out", os.path.join(scratch, "run"),
                                                  os.path.join(scratch, "books", "malformed")],
         1, "cannot open the book in %s" % os.path.join(scratch, "books", "malformed",
                                                        "Iphone1334")),
        ("book maker help", maker + ["--help"], 0, "usage: bookmaker.py"),
        ("book maker unknown book", maker + ["--out", scratch, "no-such-book"], 2,
         "no sample book \"no-such-book\""),
        ("book maker without --out", maker, 2, "--out"),
        ("service help", service + ["--help"], 0, "usage: service.py"),
        ("service negative balance", service + ["--balance", "-5"], 2,
         "balance in fen must be 0 or more"),
        ("service port in use", service + ["--port", str(busy_port), "--db", ":memory:"], 2,
         "is in use"),
        ("service unwritable database",
         service + ["--db", os.path.join(scratch, "a-file", "service.sqlite")], 2,
         "cannot be opened for writing"),
        ("run help", run + ["--help"], 0, "bash scripts/run book"),
    ]


def check(what, command, code, part):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          errors="replace", timeout=60, cwd=ROOT)
    said = done.stderr if code == 2 else done.stdout
    problems = []
    if done.returncode != code:
        problems.append("exit %d, expected %d" % (done.returncode, code))
    if part not in said:
        problems.append("it does not say %r" % part)
    if code == 2 and len(said.strip().splitlines()) != 1:
        problems.append("%d lines instead of one" % len(said.strip().splitlines()))
    for trace in ("Traceback", "Exception in thread", "\tat "):
        if trace in done.stdout + done.stderr:
            problems.append("a stack trace")
    if problems:
        print("FAILED %s: %s\n  $ %s\n%s%s" % (what, "; ".join(problems), " ".join(command),
                                              done.stdout, done.stderr))
    else:
        print("ok %s" % what)
    return not problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    busy = socket.socket()
    busy.bind(("127.0.0.1", 0))
    busy.listen()
    with tempfile.TemporaryDirectory(prefix="tools-usage-") as scratch:
        open(os.path.join(scratch, "a-file"), "w").close()
        subprocess.run([PYTHON, os.path.join(ROOT, "tools/bookmaker/bookmaker.py"), "--out",
                        os.path.join(scratch, "books"), "malformed"], check=True,
                       stdout=subprocess.DEVNULL)
        results = [check(*case) for case in cases(os.path.abspath(args.build),
                                                  busy.getsockname()[1], scratch)]
    busy.close()
    print("%d passed, %d failed" % (results.count(True), results.count(False)))
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())

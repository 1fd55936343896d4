#!/usr/bin/python3
"""Runs the app's main job: the local service with the sample catalogue and member, then the app
through the stand-in host's launcher, as a phone would.

With --window (or a display and no --headless) the app opens in a window against the service for
a person to walk (mouse taps, Escape is the back key). Headless, the app walks its main road by
itself (tools/walk/MainRoad.cpp): a line per step with its time, a PNG of each step and a
contact sheet in the output folder.

  mainroad.py [--build build/default] [--out DIR] [--window|--headless] [--fresh] [--db FILE]
              [--app-data DIR] [--books DIR] [--until STEP]
              [--frames N] [--screenshot PNG] [--walk]

With --window --walk the walk itself runs in the window (what a person would see, drawn into a
real window: the window mode's own test reads a book and comes back that way).

The service keeps its state in <build>/service.sqlite across runs (a purchase is still there
the next time) and the app its own in <build>/app-data; --fresh starts both anew. Exit code:
the launcher's (0 when every step of the walk passed).
"""

import argparse
import os
import re
import secrets
import shutil
import subprocess
import sys
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ACCOUNT = "13800000000"


def start_service(books, db, fresh, log_path, env):
    command = ["/usr/bin/python3", os.path.join(ROOT, "tools/service/service.py"), "--port", "0",
               "--books", books, "--db", db]
    if fresh:
        command.append("--fresh")
    log = open(log_path, "w", encoding="utf-8")
    service = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=log, env=env, text=True)
    first = service.stdout.readline().strip()
    if not first.startswith("listening "):
        service.kill()
        service.wait()
        log.close()
        sys.exit("the local service did not start (see %s): %r" % (log_path, first))
    # Keep reading its stdout so it never blocks on a full pipe.
    threading.Thread(target=service.stdout.read, daemon=True).start()
    return service, first.split(" ", 1)[1], log


# The walk's last line: "walk: 13 of 13 steps passed in 48.7 s; ...".
SUMMARY = re.compile(r"walk: (\d+) of (\d+) steps passed")


def end_after(app, seconds):
    """Ends the app if it has not ended `seconds` after its walk finished."""
    try:
        app.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        app.kill()


def stop(service):
    service.terminate()
    try:
        service.wait(timeout=10)
    except subprocess.TimeoutExpired:
        service.kill()
        service.wait()


def arguments():
    """The command line's options."""
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build/default"))
    parser.add_argument("--out", help="folder of the walk's PNGs (default <build>/walk)")
    parser.add_argument("--window", action="store_true", help="open a window for a person")
    parser.add_argument("--headless", action="store_true", help="walk by itself, no window")
    parser.add_argument("--fresh", action="store_true", help="start the service and app anew")
    parser.add_argument("--books", help="the book maker's packages (default <build>/books)")
    parser.add_argument("--db", help="the service's SQLite file (default <build>/service.sqlite)")
    parser.add_argument("--app-data", help="the app's writable folder (default <build>/app-data)")
    parser.add_argument("--frames", type=int,
                        help="window: end after this many frames (default: when closed)")
    parser.add_argument("--screenshot", help="window: the last frame as PNG")
    parser.add_argument("--until", help="the last step of the walk to take (default: all)")
    parser.add_argument("--walk", action="store_true",
                        help="window: the walk runs in the window instead of a person")
    parser.add_argument("--exit-wait", type=int, default=10,
                        help="seconds the app may take to end after its walk")
    return parser.parse_args()


def main():
    args = arguments()

    build = os.path.abspath(args.build)
    out = os.path.abspath(args.out or os.path.join(build, "walk"))
    db = os.path.abspath(args.db or os.path.join(build, "service.sqlite"))
    app_data = os.path.abspath(args.app_data or os.path.join(build, "app-data"))
    window = args.window or (not args.headless and bool(os.environ.get("DISPLAY")))

    if os.path.isdir(out):
        for name in os.listdir(out):
            if name.endswith(".png"):
                os.remove(os.path.join(out, name))
    os.makedirs(out, exist_ok=True)
    host_dir = app_data.rstrip("/") + "-host"
    if args.fresh:
        for folder in (app_data, host_dir):
            if os.path.isdir(folder):
                shutil.rmtree(folder)
    os.makedirs(app_data, exist_ok=True)

    env = dict(os.environ)
    env.setdefault("ZANDU_ACCOUNT", ACCOUNT)
    # The seeded member's password is set again at every start of the service; a made-up one
    # for this run keeps no secret in the repository.
    env.setdefault("ZANDU_PASSWORD", "run-" + secrets.token_hex(8))
    books = os.path.abspath(args.books or os.path.join(build, "books"))
    service, url, service_log = start_service(books, db, args.fresh,
                                              os.path.join(out, "service.log"), env)
    print("local service at %s (state in %s; its log in %s)" %
          (url, db, os.path.join(out, "service.log")), flush=True)

    env.update({
        "ZANDU_SERVICE_URL": url,
        "ZANDU_PAY_ROUTE": "/tarnwick-server/pay/settle.do",
        "ENGINE_RES_DIR": ROOT,
        "ENGINE_WRITABLE_PATH": app_data,
        "ZANDU_WALK_OUT": out,
    })
    if args.until:
        env["ZANDU_WALK_UNTIL"] = args.until
    launch = [os.path.join(build, "zandu-launch"), "--home",
              "--set", "zandu.host.dir=" + host_dir]
    walk_driver = ["--driver", os.path.join(build, "tools/libzandu_walk.so")]
    if window and args.walk:
        env["ENGINE_AUDIO_OUTPUT"] = "null"
        launch += ["--window"] + walk_driver
        print("walking the main road in a window; PNGs in %s" % out, flush=True)
    elif window:
        launch.append("--window")
        if args.frames:
            launch += ["--frames", str(args.frames)]
        if args.screenshot:
            launch += ["--screenshot", os.path.abspath(args.screenshot)]
        print("the app opens in a window: tap with the mouse, Escape is the back key", flush=True)
    else:
        env["ENGINE_AUDIO_OUTPUT"] = "null"
        launch += ["--headless"] + walk_driver
        print("walking the main road headless; PNGs in %s" % out, flush=True)

    app_log_path = os.path.join(out, "app.log")
    walked = None
    with open(app_log_path, "w", encoding="utf-8", errors="replace") as app_log:
        app = subprocess.Popen(launch, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                               text=True, errors="replace", cwd=ROOT)
        try:
            for line in app.stdout:
                app_log.write(line)
                if line.startswith("walk: "):
                    print(line[len("walk: "):], end="", flush=True)
                    summary = SUMMARY.match(line)
                    if summary:
                        walked = summary.group(1) == summary.group(2)
                        threading.Thread(target=end_after, args=(app, args.exit_wait),
                                         daemon=True).start()
            status = app.wait()
        finally:
            if app.poll() is None:
                app.kill()
                app.wait()
            stop(service)
    service_log.close()
    print("the app's log: %s" % app_log_path, flush=True)
    if walked is not None:
        # The walk's own verdict; an app that had to be ended after it is only reported.
        if status != 0 and walked:
            print("the app did not end by itself within %d s of the walk; it was ended" %
                  args.exit_wait, flush=True)
        return 0 if walked else 1
    return status


if __name__ == "__main__":
    sys.exit(main())

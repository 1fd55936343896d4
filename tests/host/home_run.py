#!/usr/bin/python3
"""A newcomer's headless run from the launcher to the home scene, by day or by night.

Usage: home_run.py day|night BUILD OUT. Starts the local service (its app version newer than the
host's, so the new-version notice shows beside the picture notice), then the launcher with
`--home` and the home-run driver (tools/walk/HomeRun.cpp) at 10:00 or 21:00 of the app's clock.
The driver writes OUT/01-notices.png (the new-version and picture notices over the home scene),
02-update.png (the update layer), 03-picture-notice.png and 04-home.png; the sky of the last is
checked for the time of day. Prints
"home scene by day|night" when every step passed; exits 1 otherwise.
"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "walk"))
sys.path.insert(0, HERE)
from check_home_screen import check_sky  # noqa: E402
from mainroad import start_service  # noqa: E402

# Generous for a loaded machine: the run itself takes a few seconds.
RUN_TIMEOUT_S = 240


def main():
    mode, build, out = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    env = dict(os.environ)
    env["ZANDU_SERVICE_APP_VERSION"] = "1.1.0"
    service, url, service_log = start_service(build, os.path.join(out, "service.sqlite"), True,
                                              os.path.join(out, "service.log"), env)
    try:
        env.update({
            "ZANDU_SERVICE_URL": url,
            "ENGINE_RES_DIR": ROOT,
            "ENGINE_WRITABLE_PATH": os.path.join(out, "app-data"),
            "ENGINE_AUDIO_OUTPUT": "null",
            "ZANDU_WALK_OUT": out,
            "ZANDU_CLOCK": "10:00" if mode == "day" else "21:00",
        })
        launch = [os.path.join(build, "zandu-launch"), "--headless", "--home",
                  "--driver", os.path.join(build, "tools", "libzandu_home_run.so"),
                  "--set", "zandu.host.dir=" + os.path.join(out, "host"),
                  "--set", "zandu.version=1.0.0"]
        with open(os.path.join(out, "app.log"), "w", encoding="utf-8",
                  errors="replace") as app_log:
            try:
                status = subprocess.run(launch, stdout=app_log, stderr=subprocess.STDOUT,
                                        env=env, cwd=ROOT, timeout=RUN_TIMEOUT_S).returncode
            except subprocess.TimeoutExpired:
                print("the launcher did not end within %d s (see %s)" %
                      (RUN_TIMEOUT_S, app_log.name))
                return 1
    finally:
        service.terminate()
        try:
            service.wait(timeout=30)
        except subprocess.TimeoutExpired:
            service.kill()
            service.wait()
        service_log.close()
    with open(os.path.join(out, "app.log"), encoding="utf-8", errors="replace") as app_log:
        walk = [line.rstrip() for line in app_log if line.startswith("walk: ")]
    print("\n".join(walk))
    if status != 0:
        print("not the home scene by %s: the launcher ended with %d (see %s)" %
              (mode, status, os.path.join(out, "app.log")))
        return 1
    ok, line = check_sky(mode, os.path.join(out, "04-home.png"))
    print(line)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

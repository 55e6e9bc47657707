#!/usr/bin/env python3
"""Start-up figures of the game in a window, against the floor of an empty GL window.

Each run launches the game along its whole start-up path (intro, loader, home) and reads the marks it
logs: milliseconds since its static initialisation, plus the wall-clock time of that moment, which this
script lines up with its own clock taken just before the exec. A run is stopped (SIGTERM, which ends it
after the frame under way) once the home screen's first frame is drawn.

  bench/startup/startup.py [--build build] [--runs 5] [--game-args ...]

Warm: the sound and shader caches made by a first run are kept for the measured runs. Cold: every run
gets fresh, empty caches. Preferences live in a temporary folder, so the player's own are never read.
SDL_VIDEODRIVER defaults to offscreen and SDL_AUDIODRIVER to dummy (this machine has no sound device;
ALSA's search for one adds about 100 ms).
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MARKS = re.compile(r"start-up marks \(ms; began at ([0-9.]+)\): (.*)$")
WORST = re.compile(r"worst loader frame ([0-9.]+) ms; the switch to \S+ took ([0-9.]+) ms")


def parse_marks(text):
    out = {}
    for part in text.split(","):
        name, _, value = part.strip().rpartition(" ")
        out[name] = float(value)
    return out


def launch(cmd, env, stop_on, timeout):
    """Runs cmd; returns (exec time in epoch ms, stderr lines). Stops it once a line matches stop_on."""
    lines = []
    t0 = time.time() * 1000.0
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    deadline = time.monotonic() + timeout
    stopped = False
    for line in proc.stderr:
        lines.append(line.rstrip("\n"))
        if stop_on and not stopped and stop_on(lines):
            proc.send_signal(signal.SIGTERM)
            stopped = True
        if time.monotonic() > deadline:
            proc.kill()
            raise RuntimeError("the run took longer than %d s: %s" % (timeout, " ".join(cmd)))
    rc = proc.wait()
    if rc not in (0, 128 + signal.SIGTERM, -signal.SIGTERM):
        sys.stderr.write("\n".join(lines[-20:]) + "\n")
        raise RuntimeError("exit status %d: %s" % (rc, " ".join(cmd)))
    return t0, lines


def game_run(game, args, env):
    def home_reached(lines):
        return any("worst loader frame" in l for l in lines) and any(
            "Main frame" in l and "start-up marks" in l for l in lines)

    t0, lines = launch([game, "--startup"] + args, env, home_reached, 120)
    began, marks, worst, switch = None, {}, None, None
    for l in lines:
        m = MARKS.search(l)
        if m:
            began = float(m.group(1))
            marks = parse_marks(m.group(2))
        w = WORST.search(l)
        if w:
            worst, switch = float(w.group(1)), float(w.group(2))
    if began is None or "Loader frame" not in marks or "Main frame" not in marks:
        raise RuntimeError("the run logged no start-up marks up to the home screen")
    exec_ms = began - t0
    first = min(v for k, v in marks.items() if k.endswith(" frame"))
    return {
        "exec": exec_ms,
        "first frame": exec_ms + first,
        "loader frame": exec_ms + marks["Loader frame"],
        "worst loader frame": worst,
        "switch frame": switch,
        "home frame": exec_ms + marks["Main frame"],
        "marks": marks,
    }


def floor_run(floor, env):
    t0, lines = launch([floor], env, None, 60)
    for l in lines:
        m = MARKS.search(l)
        if m:
            marks = parse_marks(m.group(2))
            exec_ms = float(m.group(1)) - t0
            return {"exec": exec_ms, "first frame": exec_ms + marks["first frame"],
                    "window": marks["window"] - marks["sdl video"], "context": marks["gl context"] - marks["window"]}
    raise RuntimeError("the empty window logged no marks")


def summary(name, runs, keys):
    print(name)
    for k in keys:
        vals = [r[k] for r in runs if r.get(k) is not None]
        if vals:
            print("  %-20s median %7.1f ms   (runs: %s)" % (k, statistics.median(vals), " ".join("%.0f" % v for v in vals)))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--game-args", nargs=argparse.REMAINDER, default=[])
    a = ap.parse_args()
    game = os.path.join(a.build, "app", "florimo")
    floor = os.path.join(a.build, "bench", "startup", "empty_gl_window")
    for exe in (game, floor):
        if not os.access(exe, os.X_OK):
            sys.exit("startup.py: no %s; build it first (cmake --build %s)" % (exe, a.build))
    base = dict(os.environ)
    base.setdefault("SDL_VIDEODRIVER", "offscreen")
    base.setdefault("SDL_AUDIODRIVER", "dummy")
    root = tempfile.mkdtemp(prefix="florimo-startup-")
    try:
        def env_with(cache):
            e = dict(base)
            e["XDG_CONFIG_HOME"] = os.path.join(root, "config")
            e["XDG_CACHE_HOME"] = cache
            return e

        floors = [floor_run(floor, env_with(os.path.join(root, "floor-cache"))) for _ in range(a.runs)]
        summary("empty GL window (the floor: platform and driver only)", floors, ["exec", "window", "context", "first frame"])

        warm_cache = os.path.join(root, "warm")
        game_run(game, a.game_args, env_with(warm_cache))  # fills the caches
        warm = [game_run(game, a.game_args, env_with(warm_cache)) for _ in range(a.runs)]
        keys = ["exec", "first frame", "loader frame", "worst loader frame", "switch frame", "home frame"]
        summary("game, warm caches", warm, keys)
        print("  marks of the last run: " + ", ".join("%s %.0f" % kv for kv in warm[-1]["marks"].items()))

        cold = []
        for i in range(a.runs):
            cache = os.path.join(root, "cold-%d" % i)
            cold.append(game_run(game, a.game_args, env_with(cache)))
            shutil.rmtree(cache, ignore_errors=True)
        summary("game, cold caches", cold, keys)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()

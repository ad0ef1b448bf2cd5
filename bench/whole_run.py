#!/usr/bin/env python3
"""Process-level figures of `kivo-game play`, each from fresh processes on one core:

  cold start   wall time from the launch to the first level-start line (goal: at most 20 ms), as
               bench/cold_start.py measures it
  full order   simulated game time over wall time of a run through the whole order, with the local
               backend (the default) and with --offline, run in turn and shown side by side with their
               ratio (goals: offline at least 3,000x on a quiet core, default at least 0.8 of offline)
  peak memory  the largest resident set of those runs (goal: at most 100 MB)

Usage: bench/whole_run.py [BUILD_DIR] [--core N] [--runs N]   (defaults: build, core 0, 3 runs)
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

from cold_start import first_level_start, pin

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def order_levels():
    with open(os.path.join(ROOT, "assets/resources/settings/LevelsOrder/LevelsOrder.json")) as f:
        names = json.load(f)["fields"]["levelsOrder"]["scenesName"]
    return len(names) - 1  # element 0 repeats element 1


def full_order(game, levels, extra):
    """(simulated seconds, wall seconds, peak MB) of one run through the order."""
    with tempfile.TemporaryDirectory() as data:
        start = time.monotonic()
        proc = subprocess.Popen([game, "play", "--levels", str(levels), "--data-dir", data, *extra],
                                stdout=subprocess.PIPE, text=True)
        road = proc.stdout.read()
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.monotonic() - start
        if status != 0:
            sys.exit("the run through the order failed:\n" + road[-2000:])
        stamps = [float(l[1:l.index("s]")]) for l in road.splitlines() if l.startswith("[") and "s]" in l]
        return max(stamps), wall, usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--core", type=int, default=0, help="the core every timed process runs on")
    parser.add_argument("--runs", type=int, default=3, help="runs of each full order (median shown)")
    args = parser.parse_args()
    game = os.path.join(args.build, "app", "kivo-game")
    pin(args.core)

    starts = []
    for _ in range(7):
        with tempfile.TemporaryDirectory() as data:
            starts.append(first_level_start(game, data, []))
    print(f"cold start: median {statistics.median(starts) * 1000:.1f} ms, best {min(starts) * 1000:.1f} ms "
          f"(goal: at most 20 ms; core {args.core})")

    levels = order_levels()
    modes = {"default": [], "offline": ["--offline"]}
    speeds = {name: [] for name in modes}
    peaks = {name: [] for name in modes}
    simulated = {name: 0.0 for name in modes}
    for _ in range(args.runs):  # in turn, so that both see the machine alike
        for name, extra in modes.items():
            sim, wall, peak = full_order(game, levels, extra)
            speeds[name].append(sim / wall)
            peaks[name].append(peak)
            simulated[name] = sim
    default, offline = statistics.median(speeds["default"]), statistics.median(speeds["offline"])
    print(f"full order ({levels} levels, median of {args.runs} runs each):")
    print(f"  {'':8} {'simulated':>10} {'x real time':>12} {'peak MB':>8}")
    for name in modes:
        print(f"  {name:8} {simulated[name]:9.0f}s {statistics.median(speeds[name]):11,.0f}x "
              f"{max(peaks[name]):8.1f}")
    print(f"  default / offline: {default / offline:.2f} (goals: at least 0.8; offline at least 3,000x on a "
          "quiet core)")
    print(f"peak memory of the runs: {max(max(p) for p in peaks.values()):.1f} MB (goal: at most 100 MB)")


if __name__ == "__main__":
    main()

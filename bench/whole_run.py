#!/usr/bin/env python3
"""Process-level figures of `kivo-game play`, each from fresh processes on one core:

  cold start   wall time from the launch to the first level-start line (goal: at most 25 ms), as
               bench/cold_start.py measures it
  full order   simulated game time over wall time of a run through the whole order (goal: at least 1,000x)
  peak memory  the largest resident set of that run (goal: at most 100 MB)

Usage: bench/whole_run.py [BUILD_DIR] (default: build)
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

from cold_start import first_level_start

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
GAME = os.path.join(BUILD, "app", "kivo-game")
ONE_CORE = ["taskset", "-c", "0"]


def order_levels():
    with open(os.path.join(ROOT, "assets/resources/settings/LevelsOrder/LevelsOrder.json")) as f:
        names = json.load(f)["fields"]["levelsOrder"]["scenesName"]
    return len(names) - 1  # element 0 repeats element 1


def full_order(levels):
    with tempfile.TemporaryDirectory() as data:
        start = time.monotonic()
        proc = subprocess.Popen(ONE_CORE + [GAME, "play", "--levels", str(levels), "--data-dir", data],
                                stdout=subprocess.PIPE, text=True)
        road = proc.stdout.read()
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.monotonic() - start
        if status != 0:
            sys.exit("the run through the order failed:\n" + road[-2000:])
        stamps = [float(l[1:l.index("s]")]) for l in road.splitlines() if l.startswith("[") and "s]" in l]
        return max(stamps), wall, usage.ru_maxrss / 1024.0


def main():
    starts = []
    for _ in range(7):
        with tempfile.TemporaryDirectory() as data:
            starts.append(first_level_start(GAME, data, []))
    print(f"cold start: median {statistics.median(starts) * 1000:.1f} ms, best {min(starts) * 1000:.1f} ms "
          "(goal: at most 25 ms)")
    levels = order_levels()
    simulated, wall, peak = full_order(levels)
    print(f"full order ({levels} levels): {simulated:.0f} s simulated in {wall:.2f} s wall, "
          f"{simulated / wall:,.0f}x real time (goal: at least 1,000x)")
    print(f"peak memory of the run: {peak:.1f} MB (goal: at most 100 MB)")


if __name__ == "__main__":
    main()

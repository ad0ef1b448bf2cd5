#!/usr/bin/env python3
"""Wall time from spawning kivo-game to its first "level-start" road line, cold and warm.

Cold: a fresh data folder per run. Warm: a second run on the same folder (it resumes the saved scene).
Every process runs on the one core given by --core, so that runs compare on the same footing.
Run by hand:  bench/cold_start.py [--game build/app/kivo-game] [--runs 20] [--core 0] [-- kivo-game options]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def pin(core):
    """Keeps this process, and every process and thread it starts from now on, on one core.

    Pinning here rather than through taskset keeps taskset's own start-up (its loader and locale files,
    about 2 ms) out of what is timed, and the spawn itself runs on the same core as the game."""
    if core is not None:
        os.sched_setaffinity(0, {core})


def first_level_start(game, data_dir, extra):
    """Seconds from spawn to the first level-start line; the run is stopped after one level."""
    start = time.perf_counter()
    proc = subprocess.Popen([game, "play", "--levels", "1", "--data-dir", data_dir, *extra],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
    seen = None
    buffered = b""
    while seen is None:
        chunk = os.read(proc.stdout.fileno(), 65536)
        if not chunk:
            break
        buffered += chunk
        if b"level-start" in buffered:
            seen = time.perf_counter() - start
    # The rest of the level plays out; its end is not timed.
    proc.stdout.read()
    proc.wait()
    if seen is None:
        sys.exit(f"no level-start line (status {proc.returncode})")
    return seen


def median_ms(samples):
    return statistics.median(samples) * 1000.0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(here, "..", "build", "app", "kivo-game"))
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--core", type=int, default=0, help="the core every timed process runs on")
    parser.add_argument("extra", nargs="*", help="further kivo-game options (after --)")
    args = parser.parse_args()
    pin(args.core)

    cold, warm = [], []
    for _ in range(args.runs):
        with tempfile.TemporaryDirectory(prefix="kivo-cold-") as data:
            cold.append(first_level_start(args.game, data, args.extra))
            warm.append(first_level_start(args.game, data, args.extra))
    for name, samples in (("cold", cold), ("warm", warm)):
        print(f"{name}: median {median_ms(samples):6.1f} ms  min {min(samples) * 1000:6.1f}  "
              f"max {max(samples) * 1000:6.1f}  ({len(samples)} runs on core {args.core})")
    print(f"warm / cold: {statistics.median(warm) / statistics.median(cold):.2f} (goal: warm <= cold <= 20 ms)")


if __name__ == "__main__":
    main()

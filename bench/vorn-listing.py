#!/usr/bin/env python3
"""Whole-program listings of the debugger's own binary.

  bench/vorn-listing.py BUILD_DIR [--runs N] [--program PATH]

Runs, N times each, "rocvorn -nx --batch PROGRAM -ex CMD" for "file" alone
(the base line: reading the index), "info functions xyz" (a search that
expands nothing), "info functions ." and "info types ." (every unit
expanded and every symbol sorted and printed), and prints for each the
median wall time, the median processor time (user and system, all
threads: steadier than the wall time on a loaded machine), the peak
resident memory and its ratio to the base line's.  Goals: both listings
within 5 s, memory within 2x of "file".
The program defaults to the built rocvorn itself.

This is a measurement, not a test: it never fails on numbers.
"""

import argparse
import os
import statistics
import sys
import time

COMMANDS = (None, "info functions xyz", "info functions .", "info types .")


def measure(argv):
    """Wall seconds, processor seconds and peak resident kilobytes of one
    run of ARGV."""
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        try:
            devnull = os.open(os.devnull, os.O_WRONLY)
            os.dup2(devnull, 1)
            os.execv(argv[0], argv)
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.monotonic() - start
    if status != 0:
        sys.exit(f"{argv[0]} failed with status {status}")
    return elapsed, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--program", default=None)
    args = parser.parse_args()

    rocvorn = os.path.join(args.build, "vorn", "rocvorn")
    program = args.program or rocvorn
    base_kb = None
    print(f"{'command':24} {'median s':>9} {'cpu s':>7} {'peak MB':>9} "
          f"{'x file':>7}")
    for command in COMMANDS:
        argv = [rocvorn, "-nx", "--batch", program]
        if command is not None:
            argv += ["-ex", command]
        runs = [measure(argv) for _ in range(args.runs)]
        seconds = statistics.median(r[0] for r in runs)
        cpu = statistics.median(r[1] for r in runs)
        peak_kb = max(r[2] for r in runs)
        if base_kb is None:
            base_kb = peak_kb
        name = command or "file"
        print(f"{name:24} {seconds:9.2f} {cpu:7.2f} {peak_kb / 1024:9.1f} "
              f"{peak_kb / base_kb:7.2f}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Starting the debugger on a program through the index cache, against
indexing it.

  bench/vorn-index-cache.py BUILD_DIR [--runs N] [--program PATH]

Runs "rocvorn -nx --batch -ex 'set index-cache enabled on' -ex 'file BIN'
-ex 'info functions ^no_such_function$'" (BIN: the build's own rocvorn
unless --program names another) under a fresh XDG_CACHE_HOME: first with
an empty cache (the program is indexed and its index stored), then again
with the stored index (a cache hit), N times each, and prints the median
wall time and peak resident memory of both and the ratio of the times
(goal: the second start at least 5x faster).  A start from a .vorn_index
section (the stored index put into a copy of the program with objcopy)
is measured beside them.

This is a measurement, not a test: it never fails on numbers.
"""

import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def measure(argv, env):
    """Wall seconds and peak resident kilobytes of one run of ARGV."""
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        try:
            devnull = os.open(os.devnull, os.O_WRONLY)
            os.dup2(devnull, 1)
            os.execve(argv[0], argv, env)
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.monotonic() - start
    if status != 0:
        sys.exit(f"{argv[0]} failed with status {status}")
    return elapsed, usage.ru_maxrss


def report(label, runs):
    times = [t for t, _ in runs]
    mem = max(m for _, m in runs)
    print(f"{label:<28} {statistics.median(times):8.3f} s {mem / 1024:8.1f} MB")
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--program", default=None)
    args = parser.parse_args()

    rocvorn = os.path.abspath(os.path.join(args.build, "vorn", "rocvorn"))
    program = os.path.abspath(args.program or rocvorn)

    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, XDG_CACHE_HOME=os.path.join(tmp, "xdg"))
        cache = os.path.join(tmp, "xdg", "vorn")
        argv = [rocvorn, "-nx", "--batch",
                "-ex", "set index-cache enabled on",
                "-ex", "file " + program,
                "-ex", "info functions ^no_such_function$"]

        first, second = [], []
        for _ in range(args.runs):
            shutil.rmtree(cache, ignore_errors=True)
            first.append(measure(argv, env))
            second.append(measure(argv, env))

        stored = glob.glob(os.path.join(cache, "*.vorn-index"))
        if len(stored) != 1:
            sys.exit(f"expected one cache file, found {stored}")

        copy = os.path.join(tmp, "with-index")
        subprocess.run(["objcopy", "--add-section",
                        ".vorn_index=" + stored[0], program, copy],
                       check=True)
        section_argv = [rocvorn, "-nx", "--batch", "-ex", "file " + copy,
                        "-ex", "info functions ^no_such_function$"]
        section = [measure(section_argv, env) for _ in range(args.runs)]

        print(f"program: {program} "
              f"(index {os.path.getsize(stored[0]) / 1024:.0f} KB)")
        t_first = report("first start (indexed)", first)
        t_second = report("second start (cache hit)", second)
        report("from a .vorn_index section", section)
        print(f"first / second: {t_first / t_second:.1f}x (goal: >= 5x)")


if __name__ == "__main__":
    main()

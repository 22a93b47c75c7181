#!/usr/bin/env python3
"""Loading the minimal symbols of a large shared library, against nm.

  bench/vorn-symbols.py BUILD_DIR [--runs N] [--library PATH]

Runs, N times each and alternating, "rocvorn -nx --batch -ex 'file LIB'
-ex 'info symbol ADDR'" (ADDR: the address of a function of the library's
dynamic table) and "nm -D --defined-only LIB", and prints the median wall
time and the peak resident memory of both and their ratios (goals: time
within 1.5x of nm, memory within 2x of nm's peak).  The minimal symbols
are demangled and hashed on the debugger's worker threads; "--threads 0"
passes "maint set worker-threads 0" first, for comparison.

This is a measurement, not a test: it never fails on numbers.
"""

import argparse
import os
import resource
import statistics
import subprocess
import sys
import time

DEFAULT_LIBRARY = "/usr/lib/x86_64-linux-gnu/libLLVM-14.so.1"


def measure(argv):
    """Wall seconds and peak resident kilobytes of one run of ARGV."""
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
    return elapsed, usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--library", default=DEFAULT_LIBRARY)
    parser.add_argument("--threads", type=int, default=None)
    args = parser.parse_args()

    rocvorn = os.path.join(args.build, "vorn", "rocvorn")
    nm = "/usr/bin/nm"

    # A defined function of the dynamic table to look up.
    out = subprocess.run([nm, "-D", "--defined-only", args.library],
                         capture_output=True, text=True, check=True).stdout
    addr = None
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] == "T":
            addr = "0x" + fields[0]
            break
    if addr is None:
        sys.exit("no defined function in " + args.library)

    vorn_argv = [rocvorn, "-nx", "--batch"]
    if args.threads is not None:
        vorn_argv += ["-ex", f"maint set worker-threads {args.threads}"]
    vorn_argv += ["-ex", "file " + args.library,
                  "-ex", "maint translate-address " + addr]
    nm_argv = [nm, "-D", "--defined-only", args.library]

    vorn_runs, nm_runs = [], []
    for _ in range(args.runs):
        vorn_runs.append(measure(vorn_argv))
        nm_runs.append(measure(nm_argv))

    def summary(runs):
        return (statistics.median(r[0] for r in runs),
                max(r[1] for r in runs))

    vt, vm = summary(vorn_runs)
    nt, nmem = summary(nm_runs)
    print(f"library: {args.library}")
    print(f"rocvorn: {vt:.3f} s median, {vm / 1024:.1f} MiB peak")
    print(f"nm -D:   {nt:.3f} s median, {nmem / 1024:.1f} MiB peak")
    print(f"ratios:  time {vt / nt:.2f}x (goal 1.5x), "
          f"memory {vm / nmem:.2f}x (goal 2x)")


if __name__ == "__main__":
    main()

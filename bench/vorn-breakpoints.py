#!/usr/bin/env python3
"""Breakpoint costs of rocvorn on generated C++ programs.

  bench/vorn-breakpoints.py BUILD_DIR [--names N] [--hits H] [--runs R]

Three measurements, each the median of R runs (default 3):

- "break" on a name with N (default 1,000) template instances: the time
  the command takes to resolve and create every location (goal: under
  50 ms);
- the re-set of N breakpoints when a library is loaded: "sharedlibrary"
  after "nosharedlibrary" with N breakpoints, less the same without
  them (goal: under 100 ms);
- a conditional breakpoint whose condition is never true, hit H
  (default 20,000) times by a loop: hits per second, next to a bare
  ptrace loop (bench/vorn-bp-bare-loop.c) that plants, steps over and
  re-plants the same breakpoint (goal: at least 40% of its rate).

This is a measurement, not a test: it never fails on numbers.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

PIE_BASE = 0x555555554000


def program_source(names, hits):
    lines = ["#include <dlfcn.h>",
             "template<int N> struct tag {};",
             "template<int N> int over (tag<N>) { return N; }",
             "volatile int sink;",
             "__attribute__ ((noinline)) void tick (int i) { sink = i; }"]
    for i in range(names):
        lines.append("__attribute__ ((noinline)) int f%d () { return %d; }"
                     % (i, i))
    lines.append("int main () {")
    lines.append("  int s = 0;")
    for i in range(names):
        lines.append("  s += over (tag<%d> ()) + f%d ();" % (i, i))
    lines.append("  for (int i = 0; i < %d; i++) tick (i);" % hits)
    lines.append("  return s == 0;")
    lines.append("}")
    return "\n".join(lines) + "\n"


def timed_commands(rocvorn, program, setup, measured):
    """Seconds the command MEASURED takes after the SETUP commands."""
    script = ("import time, vorn\n"
              "t = time.perf_counter ()\n"
              "vorn.execute (%r, to_string=True)\n"
              "print ('elapsed %%.6f' %% (time.perf_counter () - t))\n"
              % measured)
    with tempfile.NamedTemporaryFile("w", suffix=".py", delete=False) as f:
        f.write(script)
        path = f.name
    args = [rocvorn, "--batch", "-nx"]
    for command in setup + ["source " + path]:
        args += ["-ex", command]
    try:
        out = subprocess.run(args + [program], capture_output=True,
                             text=True, timeout=600).stdout
    finally:
        os.unlink(path)
    m = re.search(r"elapsed ([0-9.]+)", out)
    if m is None:
        sys.exit("no timing in the output of %s:\n%s" % (measured, out))
    return float(m.group(1))


def median(runs, f):
    return statistics.median(f() for _ in range(runs))


def symbol_address(program, name):
    out = subprocess.run(["nm", program], capture_output=True, text=True,
                         check=True).stdout
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[2] == name:
            return int(fields[0], 16)
    sys.exit("no symbol %s in %s" % (name, program))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--names", type=int, default=1000)
    parser.add_argument("--hits", type=int, default=20000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()

    rocvorn = os.path.join(args.build_dir, "vorn", "rocvorn")
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "many.cc")
        program = os.path.join(tmp, "many")
        with open(source, "w") as f:
            f.write(program_source(args.names, args.hits))
        subprocess.run(["g++", "-g", "-O0", source, "-o", program],
                       check=True)
        bare = os.path.join(tmp, "bare-loop")
        subprocess.run(["gcc", "-O2", os.path.join(here, "vorn-bp-bare-loop.c"),
                        "-o", bare], check=True)

        t = median(args.runs, lambda: timed_commands(
            rocvorn, program, [], "break over"))
        print("break over (%d instances): %.1f ms (goal < 50 ms)"
              % (args.names, t * 1000))

        stopped = ["break main", "run"]
        many = stopped + ["break f%d" % i for i in range(args.names)]
        with_bps = median(args.runs, lambda: timed_commands(
            rocvorn, program, many + ["nosharedlibrary"], "sharedlibrary"))
        without = median(args.runs, lambda: timed_commands(
            rocvorn, program, stopped + ["nosharedlibrary"],
            "sharedlibrary"))
        print("re-set of %d breakpoints on a library load: %.1f ms "
              "(goal < 100 ms; %.1f ms with them, %.1f ms without)"
              % (args.names, (with_bps - without) * 1000, with_bps * 1000,
                 without * 1000))

        run = median(args.runs, lambda: timed_commands(
            rocvorn, program, ["break tick if i < 0"], "run"))
        tick = symbol_address(program, "_Z4ticki")

        def bare_run():
            out = subprocess.run([bare, program, hex(tick), hex(PIE_BASE)],
                                 capture_output=True, text=True,
                                 timeout=600).stdout.split()
            return float(out[1])
        bare_time = median(args.runs, bare_run)
        rate, bare_rate = args.hits / run, args.hits / bare_time
        print("conditional breakpoint: %.0f hits/s, bare ptrace loop "
              "%.0f hits/s: %.0f%% (goal >= 40%%)"
              % (rate, bare_rate, 100 * rate / bare_rate))


if __name__ == "__main__":
    main()

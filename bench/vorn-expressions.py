#!/usr/bin/env python3
"""Expressions per second and memory of rocvorn's expression evaluation.

  bench/vorn-expressions.py BUILD_DIR [--lines N] [--runs R] [--command C]

Writes a script of N (default 100,000) "output" lines of small C
expressions (arithmetic, casts, comparisons, convenience variables), runs
it in batch mode R times (default 3) and prints the median number of
expressions per second (goal: at least 100,000) and the peak resident
memory.  A run of a tenth of the lines is measured too: memory must not
grow with the number of expressions, since no value outlives its command
except in the history, which "output" does not use.

--command names the command each line runs ("output" by default; "set
$r =" measures parsing and evaluation without the printing).

This is a measurement, not a test: it never fails on numbers.
"""

import argparse
import importlib.util
import os
import statistics
import subprocess
import tempfile

# Small expressions of every kind; "$i" is set at the start of the script.
EXPRESSIONS = [
    "1 + 2 * 3",
    "(char) 65 + 1",
    "10 / 3.0",
    "-5 % 3",
    "$i * 2 + 1",
    "$i < 10 && $i != 3",
    "(unsigned char) 300",
    "sizeof (long) * 3",
    "1.5f * 2",
    "(0x7fffffff + 1u) >> 4",
    "'A' == 65 ? 1 : 0",
    "(long) $i << 3",
]

# The launcher that measures a run, shared with the start-up benchmark.
_startup = importlib.util.spec_from_file_location(
    "vorn_startup", os.path.join(os.path.dirname(__file__), "vorn-startup.py"))
startup = importlib.util.module_from_spec(_startup)
_startup.loader.exec_module(startup)


def build_launcher(tmp):
    """The small C launcher, so that the measured peak is rocvorn's own."""
    startup.LAUNCHER = os.path.join(tmp, "launch")
    with open(startup.LAUNCHER + ".c", "w") as f:
        f.write(startup.LAUNCHER_C)
    subprocess.run(["cc", "-O2", "-o", startup.LAUNCHER,
                    startup.LAUNCHER + ".c"], check=True)


def write_script(path, lines, command):
    with open(path, "w") as f:
        f.write("set $i = 7\n")
        for n in range(lines):
            f.write("%s %s\n" % (command, EXPRESSIONS[n % len(EXPRESSIONS)]))
        f.write("echo \\n\n")


def run(rocvorn, script, tmp):
    """Seconds and peak kilobytes of one batch run of SCRIPT."""
    env = {"HOME": tmp, "XDG_CONFIG_HOME": os.path.join(tmp, ".config"),
           "TERM": "dumb", "PATH": os.environ.get("PATH", "/usr/bin")}
    return startup.run_once([rocvorn, "-nx", "--batch", "-x", script], env,
                            tmp)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--lines", type=int, default=100000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--command", default="output")
    args = parser.parse_args()

    rocvorn = os.path.join(os.path.abspath(args.build_dir), "vorn", "rocvorn")
    with tempfile.TemporaryDirectory() as tmp:
        build_launcher(tmp)
        results = {}
        for lines in (args.lines // 10, args.lines):
            script = os.path.join(tmp, "exprs-%d.vorn" % lines)
            write_script(script, lines, args.command)
            runs = [run(rocvorn, script, tmp)
                    for _ in range(args.runs)]
            seconds = statistics.median(r[0] for r in runs)
            peak = max(r[1] for r in runs)
            results[lines] = (seconds, peak)
            print("%7d expressions: %.3f s, %.0f expressions/s, peak %d KB"
                  % (lines, seconds, lines / seconds, peak))
        small, large = results[args.lines // 10], results[args.lines]
        print("goal: >= 100000 expressions/s: %s"
              % ("met" if args.lines / large[0] >= 100000 else "not met"))
        print("memory growth from %d to %d expressions: %+d KB"
              % (args.lines // 10, args.lines, large[1] - small[1]))


if __name__ == "__main__":
    main()

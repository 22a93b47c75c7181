#!/usr/bin/env python3
"""Python scripting speed and memory of rocvorn.

  bench/vorn-python.py BUILD_DIR [--lines N] [--runs R]

Two measurements, each a batch run repeated R times (default 3), median
time and peak resident memory reported:

- printing g_big of tests/programs/py-printers, a linked list of 10,000
  elements, through its Python pretty-printer (auto-loaded beside the
  program), at a stop of the running program, against the same run that
  prints nothing, so that start-up and the run are taken out; the cost
  per pretty-printed element (goal: at most 20 us);
- N (default 10,000) "python" one-liners, in lines per second, against a
  script of N/10 lines, so that start-up is taken out.

This is a measurement, not a test: it never fails on numbers.
"""

import argparse
import importlib.util
import os
import statistics
import tempfile

# The launcher that measures a run, shared with the other benchmarks.
_expressions = importlib.util.spec_from_file_location(
    "vorn_expressions",
    os.path.join(os.path.dirname(__file__), "vorn-expressions.py"))
expressions = importlib.util.module_from_spec(_expressions)
_expressions.loader.exec_module(expressions)
startup = expressions.startup

ELEMENTS = 10000


def measure(rocvorn, args, tmp, runs):
    """Median seconds and peak kilobytes of RUNS batch runs."""
    env = {"HOME": tmp, "XDG_CONFIG_HOME": os.path.join(tmp, ".config"),
           "TERM": "dumb", "PATH": os.environ.get("PATH", "/usr/bin")}
    results = [startup.run_once([rocvorn, "-nx", "--batch"] + args, env, tmp)
               for _ in range(runs)]
    return (statistics.median(r[0] for r in results),
            max(r[1] for r in results))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--lines", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()

    build = os.path.abspath(args.build_dir)
    rocvorn = os.path.join(build, "vorn", "rocvorn")
    program = os.path.join(build, "tests", "programs", "py-printers")
    with tempfile.TemporaryDirectory() as tmp:
        expressions.build_launcher(tmp)

        # The list is filled when the program runs: print it at a stop.
        common = ["-iex", "set auto-load safe-path /",
                  "-iex", "set print elements unlimited", program,
                  "-ex", "break sum_list", "-ex", "run"]
        base = measure(rocvorn, common + ["-ex", "print 1"], tmp, args.runs)
        full = measure(rocvorn, common + ["-ex", "print g_big"], tmp,
                       args.runs)
        per_element = (full[0] - base[0]) / ELEMENTS * 1e6
        print("print of %d elements through a Python printer: %.3f s "
              "(%.3f s without it), %.1f us per element, peak %d KB"
              % (ELEMENTS, full[0], base[0], per_element, full[1]))
        print("goal: <= 20 us per pretty-printed element: %s"
              % ("met" if per_element <= 20 else "not met"))

        timings = {}
        for lines in (args.lines // 10, args.lines):
            script = os.path.join(tmp, "py-%d.vorn" % lines)
            with open(script, "w") as f:
                for n in range(lines):
                    f.write("python x = %d * 2 + len(vorn.VERSION)\n" % n)
            timings[lines] = measure(rocvorn, ["-x", script], tmp, args.runs)
        small, large = timings[args.lines // 10], timings[args.lines]
        rate = (args.lines - args.lines // 10) / (large[0] - small[0])
        print("%d python one-liners: %.3f s, %.0f lines/s, peak %d KB"
              % (args.lines, large[0], rate, large[1]))
        print("memory growth from %d to %d lines: %+d KB"
              % (args.lines // 10, args.lines, large[1] - small[1]))


if __name__ == "__main__":
    main()

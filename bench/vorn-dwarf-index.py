#!/usr/bin/env python3
"""Indexing a program's DWARF with the worker pool and without it, against
llvm-dwarfdump-14 reading the same file.

  bench/vorn-dwarf-index.py BUILD_DIR [--runs N] [--program PATH]

Runs "rocvorn -nx --batch -ex 'maint set worker-threads W' -ex 'file BIN'
-ex 'info functions ^no_such_function$'" (BIN: the build's own rocvorn
unless --program names another) with W = 8 and W = 0, N times each (default
3), and "llvm-dwarfdump-14 --statistics BIN" beside them, and prints the
median wall times, the peak resident memory and what `file` added to it
over a run without a program.  Goals: with 8 workers at most 1/8 of
llvm-dwarfdump's time, at least 4x faster than with 0 workers, and the
memory `file` adds within 3x the size of the file's debug sections.

This is a measurement, not a test: it never fails on numbers.
"""

import argparse
import importlib.util
import os
import shutil
import statistics
import subprocess

# The measuring launcher, shared with the index-cache benchmark.
_cache_bench = importlib.util.spec_from_file_location(
    "vorn_index_cache", os.path.join(os.path.dirname(__file__),
                                     "vorn-index-cache.py"))
cache_bench = importlib.util.module_from_spec(_cache_bench)
_cache_bench.loader.exec_module(cache_bench)


def debug_section_bytes(program):
    """The total size of the file's .debug_* sections."""
    out = subprocess.run(["readelf", "-S", "-W", program], check=True,
                         capture_output=True, text=True).stdout
    total = 0
    for line in out.splitlines():
        fields = line.replace("[ ", "[").split()
        # [Nr] Name Type Address Off Size ...
        if len(fields) > 5 and fields[1].startswith(".debug_"):
            total += int(fields[5], 16)
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--program", default=None)
    args = parser.parse_args()

    rocvorn = os.path.abspath(os.path.join(args.build, "vorn", "rocvorn"))
    program = os.path.abspath(args.program or rocvorn)
    env = dict(os.environ)

    def session(workers, with_file=True):
        argv = [rocvorn, "-nx", "--batch",
                "-ex", f"maint set worker-threads {workers}"]
        if with_file:
            argv += ["-ex", "file " + program,
                     "-ex", "info functions ^no_such_function$"]
        return argv

    empty = [cache_bench.measure(session(8, False), env)
             for _ in range(args.runs)]
    eight = [cache_bench.measure(session(8), env) for _ in range(args.runs)]
    zero = [cache_bench.measure(session(0), env) for _ in range(args.runs)]
    dwarfdump = shutil.which("llvm-dwarfdump-14")
    dump = [cache_bench.measure([dwarfdump, "--statistics",
                                 program], env)
            for _ in range(args.runs)]

    debug = debug_section_bytes(program)
    print(f"program: {program} (debug sections {debug / 2**20:.1f} MB)")
    t_eight = cache_bench.report("rocvorn, 8 workers", eight)
    t_zero = cache_bench.report("rocvorn, 0 workers", zero)
    t_dump = cache_bench.report("llvm-dwarfdump-14 --statistics", dump)
    base = max(m for _, m in empty)
    grown = max(m for _, m in eight) - base
    print(f"8 workers / llvm-dwarfdump: 1/{t_dump / t_eight:.1f} "
          f"(goal: 1/8 or less)")
    print(f"0 workers / 8 workers: {t_zero / t_eight:.1f}x (goal: >= 4x)")
    print(f"memory added by file: {grown / 1024:.1f} MB, "
          f"{grown * 1024 / debug:.2f}x the debug sections (goal: <= 3x)")
    print(f"(median of {args.runs}; the run without a program: "
          f"{statistics.median(t for t, _ in empty):.3f} s)")


if __name__ == "__main__":
    main()

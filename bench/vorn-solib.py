#!/usr/bin/env python3
"""The library work of a program with 50 shared libraries.

  bench/vorn-solib.py BUILD_DIR [--runs N] [--libraries N]

Builds, in a temporary directory, N small shared libraries (default 50)
and a position-independent program linked with all of them that aborts
in main, and takes its kernel core.  Then runs, N times each and
alternating:

  - the library path: "rocvorn -nx --batch -ex 'file PROG'
    -ex 'core-file CORE'", which walks the dynamic linker's link maps in
    the process image, maps and relocates every library and reads its
    symbols, as a stop at main of a live process does;
  - the reference: the same files read without a process, "file PROG"
    and one "add-symbol-file LIB" per library the core lists (the C
    library and the dynamic linker too).

  - the live path: build/tests/vorn/vorn_solib_run_bench PROG, one run
    of the program under the debugger to its breakpoint on main, when
    that program is built.

It prints the median wall times and the ratios to the reference (goal:
the stop at main within 2x).
"--threads 0" passes "maint set worker-threads 0" first, for comparison.

This is a measurement, not a test: it never fails on numbers.
"""

import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def measure(argv):
    start = time.monotonic()
    result = subprocess.run(argv, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, timeout=300,
                            start_new_session=True)
    elapsed = time.monotonic() - start
    if result.returncode != 0:
        sys.exit(f"{argv[0]} failed with status {result.returncode}")
    return elapsed


def build_program(workdir, count):
    libs = []
    for i in range(count):
        src = os.path.join(workdir, f"lib{i}.c")
        with open(src, "w") as f:
            for j in range(20):
                f.write(f"int lib{i}_f{j} (int x) {{ return x * {j} + {i}; }}\n")
            f.write(f"int lib{i}_data[64] = {{ {i} }};\n")
        lib = os.path.join(workdir, f"libbench{i}.so")
        subprocess.run(["gcc", "-g", "-shared", "-fPIC", "-o", lib, src],
                       check=True)
        libs.append(lib)

    main_src = os.path.join(workdir, "main.c")
    with open(main_src, "w") as f:
        f.write("#include <stdlib.h>\n")
        for i in range(count):
            f.write(f"int lib{i}_f0 (int);\n")
        f.write("int main (void) {\n  int s = 0;\n")
        for i in range(count):
            f.write(f"  s += lib{i}_f0 ({i});\n")
        f.write("  if (s >= 0) abort ();\n  return s;\n}\n")
    prog = os.path.join(workdir, "prog")
    subprocess.run(["gcc", "-g", "-o", prog, main_src, f"-L{workdir}",
                    f"-Wl,-rpath,{workdir}"]
                   + [f"-lbench{i}" for i in range(count)], check=True)
    return prog, libs


def take_core(workdir, prog):
    def limits():
        resource.setrlimit(resource.RLIMIT_CORE,
                           (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
    proc = subprocess.run([prog], cwd=workdir, preexec_fn=limits,
                          start_new_session=True, timeout=60)
    for name in ("core", f"core.{proc.returncode}"):
        path = os.path.join(workdir, name)
        if os.path.exists(path):
            return path
    for name in os.listdir(workdir):
        if name.startswith("core"):
            return os.path.join(workdir, name)
    sys.exit("the system wrote no core file into " + workdir)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--libraries", type=int, default=50)
    parser.add_argument("--threads", type=int, default=None)
    args = parser.parse_args()

    rocvorn = os.path.join(args.build, "vorn", "rocvorn")
    workdir = tempfile.mkdtemp(prefix="vorn-solib-bench-")
    try:
        prog, libs = build_program(workdir, args.libraries)
        core = take_core(workdir, prog)

        base = [rocvorn, "-nx", "--batch"]
        if args.threads is not None:
            base += ["-ex", f"maint set worker-threads {args.threads}"]
        library_path = base + ["-ex", "file " + prog,
                               "-ex", "core-file " + core]
        # The same files: every library the process had, the C library
        # and the dynamic linker included.
        listing = subprocess.run(library_path
                                 + ["-ex", "info sharedlibrary"],
                                 capture_output=True, text=True,
                                 timeout=300,
                                 start_new_session=True).stdout
        listed = [line.split()[-1] for line in listing.splitlines()
                  if line.startswith("0x") and line.split()[-1].startswith("/")]
        if len(listed) < len(libs):
            sys.exit("the core lists %d libraries, not %d"
                     % (len(listed), len(libs)))
        reference = base + ["-ex", "file " + prog]
        for lib in listed:
            reference += ["-ex", "add-symbol-file " + lib]

        run_bench = os.path.join(args.build, "tests", "vorn",
                                 "vorn_solib_run_bench")
        live = [run_bench, prog] if os.path.exists(run_bench) else None

        path_runs, ref_runs, live_runs = [], [], []
        for _ in range(args.runs):
            path_runs.append(measure(library_path))
            ref_runs.append(measure(reference))
            if live is not None:
                live_runs.append(measure(live))

        p = statistics.median(path_runs)
        r = statistics.median(ref_runs)
        print(f"libraries:             {args.libraries}")
        print(f"file + symbol files:   {r * 1000:8.1f} ms")
        print(f"core with libraries:   {p * 1000:8.1f} ms  "
              f"ratio {p / r:5.2f}")
        if live_runs:
            l = statistics.median(live_runs)
            print(f"run to main:           {l * 1000:8.1f} ms  "
                  f"ratio {l / r:5.2f} (goal: 2.00 or less)")
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()

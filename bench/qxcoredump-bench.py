#!/usr/bin/env python3
"""qxcoredump on a large generated core file.

  bench/qxcoredump-bench.py BUILD_DIR [--size BYTES] [--queues Q] [--waves W]

Writes a core file of SIZE bytes (default 1 GiB; the padding is a hole) with
one agent, Q AQL queues (default 64) whose context save areas hold W waves
in all (default 4096, 16 VGPRs per lane), each with a 64-slot ring, then runs
the BUILD_DIR's qxcoredump on it without a disassembler and prints the wall
time and the peak resident memory of the run (goal: under 2 s, and memory
far below the file size: the file is mapped, not read).

This is a measurement, not a test: it never fails on numbers.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--size", type=int, default=1 << 30)
    parser.add_argument("--queues", type=int, default=64)
    parser.add_argument("--waves", type=int, default=4096)
    args = parser.parse_args()
    writer = os.path.join(args.build, "tests/qxcoredump/qxcoredump_bench_core")
    reader = os.path.join(args.build, "qxcoredump/qxcoredump")
    work = tempfile.mkdtemp(prefix="qxcdbench.")
    try:
        core = os.path.join(work, "core")
        subprocess.run([writer, core, str(args.queues), str(args.waves), str(args.size)],
                       check=True)
        out = os.path.join(work, "out")
        start = time.monotonic()
        proc = subprocess.Popen([reader, "-i", core, "-o", out, "-r", work + "/no-vede",
                                 "-m", work + "/no-mems"])
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.monotonic() - start
        waves = sum(1 for q in range(args.queues)
                    if os.path.exists(os.path.join(out, "queues", str(q), "waves")))
        print(f"core file: {os.path.getsize(core) / 2**20:.0f} MiB, {args.queues} queues, "
              f"{args.waves} waves ({waves} queues reported)")
        print(f"exit status: {os.waitstatus_to_exitcode(status)}")
        print(f"wall time: {wall:.3f} s (goal < 2 s)")
        print(f"peak memory: {usage.ru_maxrss / 1024:.1f} MiB (goal: far below the file size)")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

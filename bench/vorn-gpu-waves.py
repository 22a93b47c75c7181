#!/usr/bin/env python3
"""Many GPU waves stopping at one breakpoint, under rocvorn.

  bench/vorn-gpu-waves.py BUILD_DIR [--waves N] [--stops S] [--runs R]

Dispatches N waves (default 1,024, 64 lanes each) of the generated
kernel (tests/programs/kern.co) from gpu-host, with a breakpoint where
every wave stops.  It measures, per run:

  * the time from the dispatch to the first stop plus "info threads" listing
    every wave (goal: 200 ms for 1,024 waves), measured by the debugger's
    Python;
  * "continue" over S further stops (default 100), and the debugger's
    peak resident memory with S and with S/10 stops: memory must stay
    flat, since no wave's state outlives its stop.

The median of R runs (default 3) is printed.  This is a measurement, not
a test: it never fails on numbers.
"""

import argparse
import os
import re
import resource
import statistics
import subprocess
import time


def session(build, waves, stops):
    programs = os.path.join(build, "tests", "programs")
    args = [os.path.join(build, "vorn", "rocvorn"), "-nx", "--batch",
            "-ex", "break rt_dispatch", "-ex", "run",
            "-ex", "break kern.zs:3",
            "-ex", "python import time; vorn_bench_t0 = time.monotonic()",
            "-ex", "continue", "-ex", "info threads",
            "-ex", "python print('elapsed %.6f' % (time.monotonic() - vorn_bench_t0))"]
    for _ in range(stops):
        args += ["-ex", "continue"]
    args += ["-ex", "kill",
             "--args", os.path.join(programs, "gpu-host"),
             "-g", str(waves * 64), "-w", "64",
             os.path.join(programs, "kern.co")]
    env = dict(os.environ, RT_WAIT_SECONDS="600")
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    start = time.monotonic()
    out = subprocess.run(args, capture_output=True, text=True, env=env,
                         timeout=1800, start_new_session=True)
    wall = time.monotonic() - start
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    text = out.stdout + out.stderr
    elapsed = re.search(r"^elapsed ([\d.]+)$", text, re.M)
    listed = len(re.findall(r"QXZMU Wave", text))
    hits = len(re.findall(r"hit Breakpoint \d+, with lanes", text))
    # From the dispatch to the end of the listing, measured inside the
    # debugger.
    first_stop = float(elapsed.group(1)) if elapsed else float("nan")
    return first_stop, wall, max(peak, before), listed, hits


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--waves", type=int, default=1024)
    p.add_argument("--stops", type=int, default=100)
    p.add_argument("--runs", type=int, default=3)
    args = p.parse_args()

    firsts, walls = [], []
    for _ in range(args.runs):
        first, wall, _, listed, hits = session(args.build, args.waves,
                                               args.stops)
        firsts.append(first)
        walls.append(wall)
    print("waves: %d, listed by info threads: %d, stops reported: %d"
          % (args.waves, listed, hits))
    print("first stop and info threads: %.0f ms (goal 200 ms)"
          % (statistics.median(firsts) * 1000))
    print("whole session with %d stops: %.2f s"
          % (args.stops, statistics.median(walls)))

    # Peak memory with a tenth of the stops and with all of them; each
    # measurement in a fresh child so that the peaks do not mix.
    def peak(stops):
        r, w = os.pipe()
        pid = os.fork()
        if pid == 0:
            os.close(r)
            _, _, mem, _, _ = session(args.build, args.waves, stops)
            os.write(w, str(mem).encode())
            os._exit(0)
        os.close(w)
        data = os.read(r, 64)
        os.waitpid(pid, 0)
        return int(data or 0)

    small, large = peak(max(1, args.stops // 10)), peak(args.stops)
    print("peak memory: %d KB with %d stops, %d KB with %d stops"
          % (small, max(1, args.stops // 10), large, args.stops))


if __name__ == "__main__":
    main()

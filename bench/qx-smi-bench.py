#!/usr/bin/env python3
"""qx-smi on a simulated machine of eight devices.

  bench/qx-smi-bench.py BUILD_DIR [--gpus N] [--runs R]

Writes a simulation root with `qxsim init --gpus N` (default 8), then runs
the BUILD_DIR's qx-smi R times (default 20) for the default view and for
`-a --json`, and prints the median and the worst wall time and the peak
resident memory of each. The floor is `cat` of the sysfs and fixture files
the reports read. Goals: the default view under 20 ms, the full report
under 50 ms. The CPU time (user and system) shows how much of the wall
time is the program's own work on a loaded machine.

This is a measurement, not a test: it never fails on numbers.
"""

import argparse
import glob
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def measure(argv, env, runs):
    walls, cpus = [], []
    for _ in range(runs):
        start = time.monotonic()
        proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        walls.append(time.monotonic() - start)
        cpus.append(usage.ru_utime + usage.ru_stime)
        code = os.waitstatus_to_exitcode(status)
    return statistics.median(walls), max(walls), statistics.median(cpus), peak_rss(argv, env), code


def peak_rss(argv, env):
    """KiB, from GNU time: a child forked from this interpreter would count
    the interpreter's own pages."""
    if shutil.which("time", path="/usr/bin") is None:
        return float("nan")
    r = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True)
    return float(r.stderr.strip().splitlines()[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--gpus", type=int, default=8)
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()
    qxsim = os.path.join(args.build, "platform/qxsim")
    smi = os.path.join(args.build, "qx-smi/qx-smi")
    root = tempfile.mkdtemp(prefix="qxsmibench.")
    try:
        subprocess.run([qxsim, "init", root, "--gpus", str(args.gpus)], check=True, capture_output=True)
        for rel, text in (("/proc/self/cgroup", "0::/init.scope\n"), ("/proc/2/comm", "kworker/0:1\n"),
                          ("/.bin/lsmod", "#!/bin/sh\necho 'qxzmu 4096 0'\n")):
            os.makedirs(os.path.dirname(root + rel), exist_ok=True)
            with open(root + rel, "w") as f:
                f.write(text)
        os.chmod(root + "/.bin/lsmod", 0o755)
        env = {"PATH": root + "/.bin:/usr/bin:/bin", "QXSIM_ROOT": root,
               "QXSIM_SOCKET_NAME": "qxsmi-bench-%d" % os.getpid(), "HOME": root}
        files = [f for f in glob.glob(root + "/sys/**", recursive=True) if os.path.isfile(f)]
        files += [root + "/sim/rsmi.json"]
        print(f"{args.gpus} simulated devices, {args.runs} runs each, {len(files)} fixture files")
        rows = [("cat of the fixture files (floor)", ["cat"] + files, None),
                ("qx-smi (default view)", [smi], 0.020),
                ("qx-smi -a --json (full report)", [smi, "-a", "--json"], 0.050)]
        for name, argv, goal in rows:
            median, worst, cpu, peak, code = measure(argv, env, args.runs)
            target = f" (goal < {goal * 1000:.0f} ms)" if goal else ""
            print(f"{name:34s} wall median {median * 1000:6.1f} ms, worst {worst * 1000:6.1f} ms, "
                  f"CPU median {cpu * 1000:6.1f} ms, peak RSS {peak / 1024:5.1f} MiB, exit {code}{target}")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Start-up time and memory of rocvorn, and memory per command.

  bench/vorn-startup.py BUILD_DIR [--runs N]

1. Runs "rocvorn -nx --batch -ex quit" N times and, for comparison, a C
   program that links the same libraries (the C++ run-time included) and
   exits at once; prints the
   median wall time and peak resident memory of both and their ratio
   (goal: rocvorn's median within 2x of the baseline).
2. Sources scripts of 1,000 and 10,000 "echo" commands and compares the
   peak memory of the two runs (goal: no growth with the number of
   commands).
3. Reads a script of one 2 MB line (a comment) and prints the time it
   adds to start-up (goal: under 20 ms).
4. Sources a script of 100,000 "echo" commands and prints the lines read
   and run per second.

This is a measurement, not a test: it never fails on numbers.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile

BASELINE_C = r"""
#include <stdlib.h>
/* References that keep every library linked in and loaded.  */
extern char *readline (const char *);
extern unsigned int bfd_init (void);
extern char *xstrdup (const char *);
extern int tgetent (char *, const char *);
extern void *backtrace_create_state (const char *, int, void *, void *);
extern void *_Znwm (unsigned long);  /* the C++ library's operator new */
extern void *volatile keep[];
void *volatile keep[] = { (void *) readline, (void *) bfd_init,
			  (void *) xstrdup, (void *) tgetent,
			  (void *) backtrace_create_state, (void *) _Znwm };
int main (void) { return keep[0] == 0; }
"""

# A small launcher: a fork of this Python process would carry its own
# resident size into the child's peak.
LAUNCHER_C = r"""
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
int main (int argc, char **argv)
{
  struct timespec a, b;
  clock_gettime (CLOCK_MONOTONIC, &a);
  pid_t pid = fork ();
  if (pid == 0)
    {
      execv (argv[1], argv + 1);
      _exit (127);
    }
  int status;
  struct rusage ru;
  wait4 (pid, &status, 0, &ru);
  clock_gettime (CLOCK_MONOTONIC, &b);
  printf ("%ld %ld %d\n",
	  (long) ((b.tv_sec - a.tv_sec) * 1000000000L + (b.tv_nsec - a.tv_nsec)),
	  ru.ru_maxrss, WIFEXITED (status) ? WEXITSTATUS (status) : -1);
  return 0;
}
"""

LIBS = ["-lreadline", "-lbfd", "-ltinfo",
        "/usr/lib/x86_64-linux-gnu/libiberty.a",
        "/usr/lib/gcc/x86_64-linux-gnu/12/libbacktrace.a", "-lz", "-ldl",
        "-lstdc++", "-lm", "-lgcc_s"]


LAUNCHER = None


def run_once(argv, env, cwd):
    """Wall seconds and peak resident kilobytes of one run."""
    out = subprocess.run([LAUNCHER] + argv, stdin=subprocess.DEVNULL,
                         capture_output=True, env=env, cwd=cwd,
                         check=True).stdout.decode()
    nanos, peak, status = (int(x) for x in out.split()[-3:])
    if status != 0:
        print(f"warning: {argv[0]} exited with {status}", file=sys.stderr)
    return nanos / 1e9, peak


def measure(argv, env, cwd, runs):
    walls, peaks = [], []
    for _ in range(runs):
        wall, peak = run_once(argv, env, cwd)
        walls.append(wall)
        peaks.append(peak)
    return statistics.median(walls), statistics.median(peaks)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build_dir")
    ap.add_argument("--runs", type=int, default=30)
    opts = ap.parse_args()

    rocvorn = os.path.join(os.path.abspath(opts.build_dir), "vorn", "rocvorn")
    if not os.access(rocvorn, os.X_OK):
        sys.exit(f"no {rocvorn}; build the rocvorn target first")

    with tempfile.TemporaryDirectory(prefix="vorn-bench-") as tmp:
        env = {"HOME": tmp, "XDG_CONFIG_HOME": os.path.join(tmp, ".config"),
               "TERM": "dumb", "PATH": os.environ.get("PATH", "/usr/bin")}

        global LAUNCHER
        LAUNCHER = os.path.join(tmp, "launch")
        with open(LAUNCHER + ".c", "w") as f:
            f.write(LAUNCHER_C)
        subprocess.run(["cc", "-O2", "-o", LAUNCHER, LAUNCHER + ".c"],
                       check=True)

        src = os.path.join(tmp, "baseline.c")
        exe = os.path.join(tmp, "baseline")
        with open(src, "w") as f:
            f.write(BASELINE_C)
        subprocess.run(["cc", "-O2", "-o", exe, src, "-Wl,--no-as-needed"]
                       + LIBS, check=True)

        # Warm the page cache before timing anything.
        run_once([rocvorn, "-nx", "--batch", "-ex", "quit"], env, tmp)
        run_once([exe], env, tmp)

        # Alternate the two, so that drift of the machine hits both alike.
        v, b = [], []
        for _ in range(opts.runs):
            v.append(run_once([rocvorn, "-nx", "--batch", "-ex", "quit"],
                              env, tmp))
            b.append(run_once([exe], env, tmp))
        v_wall = statistics.median(x[0] for x in v)
        v_peak = statistics.median(x[1] for x in v)
        b_wall = statistics.median(x[0] for x in b)
        b_peak = statistics.median(x[1] for x in b)
        ratio = v_wall / b_wall if b_wall > 0 else float("inf")
        print(f"start-up over {opts.runs} runs (median):")
        print(f"  rocvorn -nx --batch -ex quit  {v_wall * 1000:8.2f} ms  "
              f"{v_peak:8.0f} KiB peak")
        print(f"  baseline (same libraries)     {b_wall * 1000:8.2f} ms  "
              f"{b_peak:8.0f} KiB peak")
        print(f"  ratio {ratio:.2f}x  (goal: within 2x)  "
              f"{'met' if ratio <= 2.0 else 'NOT met'}")

        peaks = {}
        for count in (1000, 10000):
            script = os.path.join(tmp, f"echo-{count}.vorn")
            with open(script, "w") as f:
                f.write("echo x\\n\n" * count)
            _, peak = measure([rocvorn, "-nx", "--batch", "-x", script],
                              env, tmp, 3)
            peaks[count] = peak
        growth = peaks[10000] - peaks[1000]
        per_command = growth * 1024 / 9000
        print("memory per command (echo from a script, median of 3):")
        print(f"  1,000 commands  {peaks[1000]:8.0f} KiB peak")
        print(f"  10,000 commands {peaks[10000]:8.0f} KiB peak")
        print(f"  growth {growth:.0f} KiB, {per_command:.1f} bytes per command "
              f"(goal: no growth)")

        long_line = os.path.join(tmp, "long-line.vorn")
        with open(long_line, "w") as f:
            f.write("# " + "x" * (2 * 1024 * 1024) + "\n")
        wall, _ = measure([rocvorn, "-nx", "--batch", "-x", long_line],
                          env, tmp, 11)
        extra = (wall - v_wall) * 1000
        print("a script of one 2 MB line (median of 11, less start-up):")
        print(f"  {extra:8.2f} ms  (goal: under 20 ms)  "
              f"{'met' if extra < 20 else 'NOT met'}")

        lines = 100000
        script = os.path.join(tmp, f"echo-{lines}.vorn")
        with open(script, "w") as f:
            f.write("echo x\\n\n" * lines)
        wall, _ = measure([rocvorn, "-nx", "--batch", "-x", script],
                          env, tmp, 3)
        run = max(wall - v_wall, 1e-9)
        print(f"a script of {lines:,} echo commands (median of 3):")
        print(f"  {wall:8.3f} s  {lines / run:12,.0f} lines per second")


if __name__ == "__main__":
    main()

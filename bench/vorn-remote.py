#!/usr/bin/env python3
"""Remote-protocol throughput of rocvorn against the test stub.

  bench/vorn-remote.py BUILD_DIR [--mib M] [--steps S] [--runs R]
                       [--packet-size HEX]

Two measurements, each the median of R runs (default 3), over a TCP
connection on loopback to the test stub (tests/support/rsp_stub.py) and,
for comparison, through the native target on the same program:

- reading M MiB (default 16) of the program's memory in one request:
  bytes per second, with the largest packet the stub offers (its
  PacketSize, HEX bytes, default 100000; goal: at least 200 MiB/s on
  loopback);
- "stepi S" (default 10,000): steps per second.

The stub is a Python program, so the figures bound the client from below:
they include the stub's own cost per packet.  This is a measurement, not
a test: it never fails on numbers.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

PROGRAM = r"""
#include <string.h>
static char buf[%d];
__attribute__ ((noinline)) void ready (void) { __asm__ volatile ("" ::: "memory"); }
int main (void)
{
  memset (buf, 0x5a, sizeof buf);
  ready ();
  volatile unsigned long n = 0;
  for (;;)
    n++;
  return 0;
}
"""

TIMING = """\
import time, vorn
inf = vorn.selected_inferior ()
addr = int (vorn.parse_and_eval ("&buf").cast (vorn.lookup_type ("long")))
t = time.perf_counter ()
data = inf.read_memory (addr, %d)
print ("read %%.6f %%d" %% (time.perf_counter () - t, len (bytes (data))))
t = time.perf_counter ()
vorn.execute ("stepi %d", to_string=True)
print ("stepi %%.6f" %% (time.perf_counter () - t))
"""


def measure(rocvorn, program, connect, size, steps, tmp):
    """(read seconds, stepi seconds, packet-size text) of one session."""
    script = os.path.join(tmp, "timing.py")
    with open(script, "w") as f:
        f.write(TIMING % (size, steps))
    args = [rocvorn, "--batch", "-nx", "-ex", "set sysroot",
            "-ex", "set confirm off"]
    for command in connect + ["break ready", "continue" if connect else "run",
                              "finish", "show remote memory-read-packet-size",
                              "source " + script, "kill"]:
        args += ["-ex", command]
    out = subprocess.run(args + [program], capture_output=True, text=True,
                         cwd=tmp, timeout=900, start_new_session=True).stdout
    read = re.search(r"^read ([0-9.]+) (\d+)$", out, re.M)
    stepi = re.search(r"^stepi ([0-9.]+)$", out, re.M)
    if read is None or stepi is None or int(read.group(2)) != size:
        sys.exit("no timing in the session's output:\n" + out)
    limit = re.search(r"Packets are limited to (\d+) bytes", out)
    return (float(read.group(1)), float(stepi.group(1)),
            limit.group(1) if limit else "?")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--mib", type=int, default=16)
    parser.add_argument("--steps", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--packet-size", default="100000")
    args = parser.parse_args()

    rocvorn = os.path.abspath(os.path.join(args.build_dir, "vorn", "rocvorn"))
    here = os.path.dirname(os.path.abspath(__file__))
    stub = os.path.join(here, "..", "tests", "support", "rsp_stub.py")
    size = args.mib << 20
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "remote-bench.c")
        program = os.path.join(tmp, "remote-bench")
        with open(source, "w") as f:
            f.write(PROGRAM % size)
        subprocess.run(["gcc", "-g", "-O0", source, "-o", program],
                       check=True)

        # The stub goes to the background once it listens and ends with
        # the connection (or after its own time-out).
        remote = ["shell %s --timeout 900 --packet-size %s"
                  " --tcp-script conn.vorn %s"
                  % (stub, args.packet_size, program), "source conn.vorn"]
        for name, connect in (("native", []), ("remote (tcp)", remote)):
            runs = [measure(rocvorn, program, connect, size, args.steps, tmp)
                    for _ in range(args.runs)]
            read = statistics.median(r[0] for r in runs)
            stepi = statistics.median(r[1] for r in runs)
            print("%s: read %d MiB at %.1f MiB/s (packets up to %s bytes);"
                  " stepi %d at %.0f steps/s"
                  % (name, args.mib, args.mib / read, runs[0][2], args.steps,
                     args.steps / stepi))
        print("goal: remote reads at least 200 MiB/s")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""QxLog records per second from 1, 4 and 16 threads against fprintf.

  bench/qxlog-bench.py BUILD_DIR [--records N] [--runs R]

Runs BUILD_DIR's qxlog_bench R times (default 3) for each thread count: N
records per thread (default 1,000,000) through a QxLog call site with the
consumer draining into a file until every record is written, then the same
messages through fprintf into a file.  Prints every run (both rates, the
processor time per record of each, their ratio, and whether the decoded
output held every record), then the best rate of each over the runs and
their ratio (goal: QxLog at least 10 times fprintf), and the median of the
runs' own ratios.  A loaded machine slows single runs, so the best of
several is the fairer figure; the median shows how far runs spread.

This is a measurement, not a test: it never fails on numbers, only on lost
records.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--records", type=int, default=1000000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    tool = os.path.join(args.build, "tests/qxlog/qxlog_bench")
    status = 0
    rate = re.compile(r"qxlog (\d+) records/s.*fprintf (\d+) records/s")
    with tempfile.TemporaryDirectory(prefix="qxlogbench.") as work:
        for threads in (1, 4, 16):
            best_qx = best_pf = 0
            ratios = []
            for _ in range(args.runs):
                run = subprocess.run([tool, str(threads), str(args.records), work],
                                     stdout=subprocess.PIPE, text=True)
                sys.stdout.write(run.stdout)
                status |= run.returncode
                m = rate.search(run.stdout)
                if m:
                    best_qx = max(best_qx, int(m.group(1)))
                    best_pf = max(best_pf, int(m.group(2)))
                    ratios.append(int(m.group(1)) / int(m.group(2)))
            if best_pf:
                print("threads %d best: qxlog %d records/s, fprintf %d records/s, ratio %.1f; median ratio %.1f"
                      % (threads, best_qx, best_pf, best_qx / best_pf, statistics.median(ratios)))
    return status


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""QxLog records per second from 1, 4 and 16 threads against fprintf.

  bench/qxlog-bench.py BUILD_DIR [--records N]

Runs BUILD_DIR's qxlog_bench for each thread count: N records per thread
(default 1,000,000) through a QxLog call site with the consumer draining
into a file, then the same messages through fprintf into a file.  Prints
both rates and their ratio (goal: QxLog at least 10 times fprintf) and
whether the decoded output held every record.

This is a measurement, not a test: it never fails on numbers, only on lost
records.
"""

import argparse
import os
import subprocess
import sys
import tempfile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--records", type=int, default=1000000)
    args = parser.parse_args()
    tool = os.path.join(args.build, "tests/qxlog/qxlog_bench")
    status = 0
    with tempfile.TemporaryDirectory(prefix="qxlogbench.") as work:
        for threads in (1, 4, 16):
            run = subprocess.run([tool, str(threads), str(args.records), work])
            status |= run.returncode
    return status


if __name__ == "__main__":
    sys.exit(main())

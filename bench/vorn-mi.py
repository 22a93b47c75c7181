#!/usr/bin/env python3
"""Replies per second and memory of the machine interface.

  bench/vorn-mi.py BUILD_DIR [--count N] [--varobjs V] [--exprs E,...]

Starts rocvorn with -i=mi on the test program mi-vars, stops it at a
breakpoint, creates V (default 100) variable objects, then sends N
(default 10,000) -data-evaluate-expression commands and N -var-update
--all-values commands, each batch written at once without waiting for the
replies.  Prints the replies per second of each batch (goal: 20,000) and
the peak resident memory after each, which must stay flat: a reply leaves
nothing behind.

The objects take the expressions E in turn; by default some read the
stack and some global memory or memory through a pointer, which an update
must read again each time (another process or a device may write it while
the program is stopped).  "--exprs p.x,s.sides,p" keeps to the stack.

This is a measurement, not a test: it never fails on numbers.
"""

import argparse
import os
import select
import subprocess
import threading
import time


def read_until(proc, marker_count, marker):
    """Read stdout until MARKER was seen MARKER_COUNT times."""
    seen = 0
    # The end of the previous read, shorter than the marker: a marker may
    # arrive split over two reads.
    tail = b""
    fd = proc.stdout.fileno()
    while seen < marker_count:
        if not select.select([fd], [], [], 120)[0]:
            raise SystemExit("rocvorn stopped answering")
        data = os.read(fd, 1 << 16)
        if not data:
            raise SystemExit("rocvorn ended early")
        text = tail + data
        seen += text.count(marker)
        tail = text[-(len(marker) - 1):]
    return seen


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


def batch(proc, lines, marker):
    """Send LINES at once and wait for one MARKER reply per line."""
    data = "".join(lines).encode()
    writer = threading.Thread(target=lambda: (proc.stdin.write(data),
                                              proc.stdin.flush()))
    start = time.monotonic()
    writer.start()
    read_until(proc, len(lines), marker)
    writer.join()
    return len(lines) / (time.monotonic() - start)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--count", type=int, default=10000)
    ap.add_argument("--varobjs", type=int, default=100)
    ap.add_argument("--exprs", default="p.x,numbers[1],pp->y,s.sides,numbers")
    args = ap.parse_args()

    rocvorn = os.path.join(args.build, "vorn", "rocvorn")
    program = os.path.join(args.build, "tests", "programs", "mi-vars")
    proc = subprocess.Popen([rocvorn, "-i=mi", "-nx", "-q"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        setup = [f"-file-exec-and-symbols {program}\n",
                 "-break-insert 41\n", "-exec-run\n"]
        proc.stdin.write("".join(setup).encode())
        proc.stdin.flush()
        read_until(proc, 1, b"*stopped")

        exprs = args.exprs.split(",")
        creates = [f"-var-create v{i} * {exprs[i % len(exprs)]}\n"
                   for i in range(args.varobjs)]
        batch(proc, creates, b"^done")

        rate = batch(proc, [f"{i}-data-evaluate-expression p.x+{i}\n"
                            for i in range(args.count)], b"^done")
        print(f"-data-evaluate-expression: {rate:,.0f} replies/s, "
              f"peak {peak_kib(proc.pid):,} KiB")

        rate = batch(proc, ["-var-update --all-values *\n"] * args.count,
                     b"^done")
        print(f"-var-update over {args.varobjs} objects: {rate:,.0f} "
              f"replies/s, peak {peak_kib(proc.pid):,} KiB")

        rate = batch(proc, [f"{i}-data-evaluate-expression p.x+{i}\n"
                            for i in range(args.count)], b"^done")
        print(f"-data-evaluate-expression again: {rate:,.0f} replies/s, "
              f"peak {peak_kib(proc.pid):,} KiB")

        proc.stdin.write(b"-vorn-exit\n")
        proc.stdin.flush()
        proc.wait(timeout=60)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


if __name__ == "__main__":
    main()

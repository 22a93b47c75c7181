#!/usr/bin/env python3
"""qxflash writing a whole firmware image over the simulated SPI-NOR flash.

  bench/qxflash-bench.py BUILD_DIR [--runs N]

Builds a simulated machine with one Orvik board, writes a generated image
with `qxflash --index 0 --update` (erase with its check, program, read-back
check) and prints, from the simulated board's counters: ROM controller
transfers and SMN accesses per programmed page, pages programmed more than
once, and the simulated bus time (flash busy time, the tool's pauses and
1 us per SMN access) against the tool's own wall time.  Goals: every page
programmed once and read back only by the erase check and the write check
that the flow asks for; the tool's time under 10% of the simulated bus time.

This is a measurement, not a test: it never fails on numbers.
"""

import argparse
import os
import shutil
import struct
import subprocess
import tempfile
import time

ZMU_VENDOR_ID = 0x7A5C
SMN_ACCESS_US = 1


def make_root(root):
    bus = "0000:10:00.0"
    fn = os.path.join(root, "sys/bus/pci/devices", bus)
    os.makedirs(fn)
    config = bytearray(256)
    struct.pack_into("<HH", config, 0, ZMU_VENDOR_ID, 0x51B7)
    config[0x0B] = 3
    with open(os.path.join(fn, "config"), "wb") as f:
        f.write(config)
    with open(os.path.join(fn, "resource"), "w") as f:
        f.write("0x0 0x0 0x0\n" * 5 + "0xfc000000 0xfc07ffff 0x40200\n")
    board = os.path.join(root, "sim/gpu", bus)
    os.makedirs(board)
    with open(os.path.join(board, "board.conf"), "w") as f:
        f.write("smn 0x5D6D0 0x81800000\nsmn 0x3B10024 1\nsmn 0x38101C0 0x80000\n")
    return board


def last_run(stats):
    runs = [l for l in open(stats).read().splitlines() if l.startswith("run ")]
    return {k: int(v) for k, v in (w.split("=") for w in runs[-1].split()[1:])}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    tool = os.path.join(args.build, "qxflash/qxflash")
    seeds = os.path.join(args.build, "tests/qxflash/qxflash_seed_writer")
    for run in range(args.runs):
        root = tempfile.mkdtemp(prefix="qxflashbench.")
        try:
            board = make_root(root)
            subprocess.run([seeds, root], check=True)
            env = dict(os.environ, QXSIM_ROOT=root, TMPDIR=root)
            start = time.monotonic()
            out = subprocess.run([tool, "--index", "0", "--update", "orvik"], cwd=root, env=env,
                                 capture_output=True, text=True)
            wall = time.monotonic() - start
            s = last_run(os.path.join(board, "stats"))
            pages = s["programs"]
            bus_us = s["device_us"] + s["delay_us"] + s["smn"] * SMN_ACCESS_US
            print(f"run {run + 1}: exit {out.returncode}, {pages} pages programmed "
                  f"({pages * 256 // 1024} KiB), reprogrammed {s['reprogrammed']}, "
                  f"page reads {s['reads']} ({s['reads'] / max(pages, 1):.2f} per page)")
            print(f"  ROM transfers {s['rom']} ({s['rom'] / max(pages, 1):.1f} per page), "
                  f"SMN accesses {s['smn']} ({s['smn'] / max(pages, 1):.1f} per page), "
                  f"erases {s['erases']}")
            print(f"  simulated bus time {bus_us / 1e6:.3f} s, tool wall time {wall:.3f} s "
                  f"({100 * wall * 1e6 / bus_us:.1f}% of the bus time; goal < 10%)")
        finally:
            shutil.rmtree(root)


if __name__ == "__main__":
    main()

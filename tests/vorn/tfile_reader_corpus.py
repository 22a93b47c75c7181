#!/usr/bin/env python3
"""Writes the seed trace files of the tfile reader's fuzz target into the
directory given: a whole file with frames of every block kind, and cut or
damaged copies of it."""

import os
import struct
import sys


def frame(tpnum, blocks):
    return struct.pack("<HI", tpnum, len(blocks)) + blocks


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    regs = bytes(range(1, 0xa9))
    defs = (b"\x7fTRACE0\n"
            b"R a8\n"
            b"status 0;tstop:6f6b:0;tframes:2;tcreated:2;tfree:ff0;"
            b"tsize:1000\n"
            b"tsv 1:fffffffffffffffd:0:636f756e74\n"
            b"tp T1:1000:E:0:4\n"
            b"tp A1:1000:M1000,8\n"
            b"tp Z1:1000:at:0:4:6d61696e\n"
            b"tp V1:1000:2:40\n"
            b"\n")
    frames = (frame(1, b"M" + struct.pack("<QH", 0x1000, 8) + bytes(8)
                    + b"V" + struct.pack("<iq", 1, 7))
              + frame(1, b"R" + regs + b"M" + struct.pack("<QH", 0xff8, 16)
                      + bytes(range(16))))
    whole = defs + frames + bytes(4)
    seeds = {
        "whole": whole,
        "cut-in-frames": whole[:len(defs) + 9],
        "cut-in-definitions": whole[:40],
        "unknown-block": defs + frame(1, b"Q1234") + bytes(4),
        "huge-register-block": whole.replace(b"R a8\n", b"R 7fffffff\n"),
        "oversized-frame": defs + struct.pack("<HI", 1, 0xffffffff) + b"M",
        # A register block the frame claims room for but the file has not.
        "register-block-past-the-file": (
            defs.replace(b"R a8\n", b"R 6f000000\n")
            + struct.pack("<HI", 1, 0x70000000) + b"R" + regs),
        # A static tracepoint, whose marker is looked for as it is made.
        "static-tracepoint": whole.replace(
            b"tp T1:1000:E:0:4\n", b"tp T1:1000:E:0:4:S\n").replace(
                b"tp Z1:1000:at:0:4:6d61696e\n", b""),
        # A tracepoint whose location no longer parses ("*(").
        "refused-location": whole.replace(b"at:0:4:6d61696e",
                                          b"at:0:2:2a28"),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

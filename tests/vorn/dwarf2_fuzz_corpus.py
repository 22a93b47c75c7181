#!/usr/bin/env python3
"""Write the DWARF reader's fuzz corpus: one input per fixture program,
holding its .debug_abbrev, .debug_info and .debug_line sections (each after
a 4-byte little-endian length) and its .debug_str section.

Usage: dwarf2_fuzz_corpus.py OBJCOPY OUTPUT-DIR PROGRAM..."""

import os
import struct
import subprocess
import sys
import tempfile


def section(objcopy, program, name):
    """The contents of section NAME of PROGRAM (empty when it has none)."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "section")
        subprocess.run([objcopy, "--dump-section", name + "=" + out, program,
                        os.path.join(tmp, "copy")],
                       stderr=subprocess.DEVNULL)
        if not os.path.exists(out):
            return b""
        with open(out, "rb") as f:
            return f.read()


def main():
    objcopy, outdir, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(outdir, exist_ok=True)
    for program in programs:
        data = b""
        for name in (".debug_abbrev", ".debug_info", ".debug_line"):
            contents = section(objcopy, program, name)
            data += struct.pack("<I", len(contents)) + contents
        data += section(objcopy, program, ".debug_str")
        with open(os.path.join(outdir, os.path.basename(program)), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

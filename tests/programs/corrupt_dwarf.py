#!/usr/bin/env python3
"""Build a program whose DWARF is corrupted in one known place.

The source is compiled to annotated assembly (-dA), the first one-byte
DW_AT_upper_bound is raised to 0x40, and the result is linked.  A bound
that is not found fails the build, so a compiler that writes the bound
differently cannot quietly give an uncorrupted fixture.

Usage: corrupt_dwarf.py CC SOURCE OUTPUT"""

import re
import subprocess
import sys


def main():
    cc, source, output = sys.argv[1:4]
    asm = subprocess.run([cc, "-g", "-gdwarf-5", "-O0", "-dA", "-S", "-o", "-",
                          source], check=True, capture_output=True,
                         text=True).stdout
    bad, count = re.subn(r"^(\s*\.byte\s+)0x1(\s*# DW_AT_upper_bound)$",
                         r"\g<1>0x40\g<2>", asm, count=1, flags=re.M)
    if count != 1:
        sys.exit("corrupt_dwarf.py: no one-byte DW_AT_upper_bound in "
                 + source)
    subprocess.run([cc, "-x", "assembler", "-o", output, "-"], input=bad,
                   check=True, text=True)


if __name__ == "__main__":
    main()

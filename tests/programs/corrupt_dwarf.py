#!/usr/bin/env python3
"""Build a program whose DWARF is corrupted in one known place.

The source is compiled to annotated assembly (-dA), one value is changed
according to KIND, and the result is linked:

  bound       the first one-byte DW_AT_upper_bound is raised to 0x40, so a
              member array runs past its structure;
  subprogram  the abbreviation of DW_TAG_subprogram becomes one of
              DW_TAG_lexical_block, so the function's locals (at
              DW_OP_fbreg) lie in a block of no function.

A value that is not found fails the build, so a compiler that writes it
differently cannot quietly give an uncorrupted fixture.

Usage: corrupt_dwarf.py KIND CC SOURCE OUTPUT"""

import re
import subprocess
import sys

EDITS = {
    "bound": (r"^(\s*\.byte\s+)0x1(\s*# DW_AT_upper_bound)$",
              r"\g<1>0x40\g<2>"),
    "subprogram": (r"^(\s*\.uleb128\s+)0x2e(\s*# \(TAG: DW_TAG_subprogram\))$",
                   r"\g<1>0xb\g<2>"),
}


def main():
    kind, cc, source, output = sys.argv[1:5]
    pattern, replacement = EDITS[kind]
    asm = subprocess.run([cc, "-g", "-gdwarf-5", "-O0", "-dA", "-S", "-o", "-",
                          source], check=True, capture_output=True,
                         text=True).stdout
    bad, count = re.subn(pattern, replacement, asm, count=1, flags=re.M)
    if count != 1:
        sys.exit("corrupt_dwarf.py: nothing to corrupt (%s) in %s"
                 % (kind, source))
    subprocess.run([cc, "-x", "assembler", "-o", output, "-"], input=bad,
                   check=True, text=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the contents of a .debug_vorn_scripts section for the copies of
hello that carry one: entries are a kind byte and a NUL-terminated string
(1 Python file, 3 Guile file, 4 Python text, 6 Guile text).

  scripts_section.py VARIANT OUTPUT"""

import sys

VARIANTS = {
    # Script files named by the object file.
    "files": b"\x01first.py\0\x01second.py\0\x03third.scm\0",
    # An empty file entry is skipped; the entries after it are read.
    "empty": b"\x01\0\x01after.py\0",
    # A kind byte of no known kind ends the section.
    "badkind": b"\x02junk\0\x01never.py\0",
    "highkind": b"\x81junk\0",
    # The last entry runs into the end of the section.
    "nonul": b"\x01ok.py\0\x01cut.py",
    # Script texts: a name line, then the script.
    "texts": b"\x04has blank\nx\0\x04nonewline\0\x04\nnameless\0\x04good\nbody\0",
}

with open(sys.argv[2], "wb") as f:
    f.write(VARIANTS[sys.argv[1]])

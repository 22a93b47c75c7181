#!/usr/bin/env python3
"""A copy of a program with names in its debug information replaced by
others of the same length, so that every offset stays valid: broken
compiler encodings for the readers' tests of bad input.

Each OLD=NEW pair replaces every occurrence of the text OLD; an OLD that
is not found fails the build, so a compiler that names things otherwise
cannot quietly give an unbroken fixture.

Usage: rename_names.py INPUT OUTPUT OLD=NEW..."""

import os
import sys


def main():
    source, output = sys.argv[1:3]
    with open(source, "rb") as f:
        data = f.read()
    for pair in sys.argv[3:]:
        old, _, new = pair.partition("=")
        if len(old) != len(new):
            sys.exit("%s and %s differ in length" % (old, new))
        if old.encode() not in data:
            sys.exit("%s not found in %s" % (old, source))
        data = data.replace(old.encode(), new.encode())
    with open(output, "wb") as f:
        f.write(data)
    os.chmod(output, os.stat(source).st_mode)


if __name__ == "__main__":
    main()

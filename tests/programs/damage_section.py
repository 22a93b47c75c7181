#!/usr/bin/env python3
"""A damaged copy of a section's contents, for the readers' tests of bad
input.

Usage: damage_section.py MODE INPUT OUTPUT
  truncate:N   the first N bytes
  junk:N       N bytes that are no debug information of any kind
  patch:OFFSET:HEX  the contents with the bytes HEX written at OFFSET"""

import sys


def main():
    mode, source, output = sys.argv[1:4]
    with open(source, "rb") as f:
        data = bytearray(f.read())
    kind, _, arg = mode.partition(":")
    if kind == "truncate":
        data = data[:int(arg)]
    elif kind == "junk":
        data = bytearray((i * 37 + 11) & 0xFF for i in range(int(arg)))
    elif kind == "patch":
        offset, _, text = arg.partition(":")
        patch = bytes.fromhex(text)
        start = int(offset, 0)
        data[start:start + len(patch)] = patch
    else:
        sys.exit("unknown mode %s" % mode)
    with open(output, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()

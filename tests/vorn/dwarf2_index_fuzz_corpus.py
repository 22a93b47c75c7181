#!/usr/bin/env python3
"""Write the seed corpus of the .vorn_index fuzz target into the directory
given: small indexes of each version the reader takes, with and without
type units, shared CU vectors and qualified names."""

import os
import struct
import sys


def probe(slots, name, used):
    """The slot NAME takes in a table of SLOTS slots (case-folded hash)."""
    h = 0
    for c in name.encode():
        c = c + 32 if 65 <= c <= 90 else c
        h = (h * 67 + c - 113) & 0xffffffff
    at = h & (slots - 1)
    step = ((h * 17) & (slots - 1)) | 1
    while at in used:
        at = (at + step) & (slots - 1)
    return at


def index(version, symbols, units=1, type_units=0, slots=1024):
    """A .vorn_index of SYMBOLS: name to a list of CU-vector entries."""
    cu_list = b"".join(struct.pack("<QQ", 0x40 * i, 0x40) for i in range(units))
    tu_list = b"".join(struct.pack("<QQQ", 0x1000 + 0x30 * i, 0x17, 0xabc + i)
                       for i in range(type_units))
    addresses = struct.pack("<QQI", 0x1000, 0x1100, 0)
    table = {}
    pool = b""
    vectors = {}
    for name, entries in symbols.items():
        key = tuple(entries)
        if key not in vectors:
            vectors[key] = len(pool)
            pool += struct.pack("<I", len(entries))
            pool += b"".join(struct.pack("<I", e) for e in entries)
        table[probe(slots, name, table)] = (name, vectors[key])
    names = {}
    for slot in sorted(table):
        name = table[slot][0]
        if name not in names:
            names[name] = len(pool)
            pool += name.encode() + b"\0"
    symtab = b""
    for slot in range(slots if symbols else 0):
        if slot in table:
            symtab += struct.pack("<II", names[table[slot][0]], table[slot][1])
        else:
            symtab += struct.pack("<II", 0, 0)
    offsets = [24]
    for part in (cu_list, tu_list, addresses, symtab):
        offsets.append(offsets[-1] + len(part))
    header = struct.pack("<IIIIII", version, *offsets)
    return header + cu_list + tu_list + addresses + symtab + pool


FUNCTION, VARIABLE, TYPE = 3 << 28, 2 << 28, 1 << 28
STATIC = 1 << 31

SEEDS = {
    "v8": index(8, {"main": [FUNCTION], "ns::var": [VARIABLE | STATIC],
                    "ns": [TYPE], "ns::Point": [TYPE, TYPE | 1]}, units=2),
    "v8_types": index(8, {"S": [TYPE | 2], "f": [FUNCTION | 1]}, units=2,
                      type_units=1),
    "v7_shared": index(7, {"a": [FUNCTION], "b": [FUNCTION],
                           "Pkg__sub": [FUNCTION]}),
    "v6": index(6, {"main": [0], "x::y::z": [0]}),
    "v5": index(5, {"Main": [FUNCTION]}),
    "no_symbols": index(8, {}),
}

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)

#!/usr/bin/env python3
"""Write the seed corpus of the DWARF expression fuzz target into the
directory given: one file per expression, the first byte choosing the
address size, the result kind and the architecture."""

import os
import sys

SEEDS = {
    "arith": "02 31 32 1c 33 1e 34 1b 35 1d",
    "stack": "02 31 32 33 17 16 12 14 15 01 13",
    "branch": "02 33 31 1c 12 28 fa ff 13",
    "loop": "02 2f fd ff",
    "breg": "06 76 10 06",
    "regs": "06 50 93 04 93 04 51 93 04",
    "implicit": "06 9e 04 01 02 03 04",
    "stack_value": "06 35 9f",
    "pieces": "06 0c 00 10 00 00 eb 20 04",
    "select": "06 0c 00 10 00 00 0c 00 20 00 00 35 ec 20 04",
    "aspace": "0e 40 35 e1",
    "aspace_bregx": "0e 35 e8 01 08",
    "lane": "0a e2",
    "offsets": "06 50 e4 04 31 e3 32 e5",
    "entry_reg": "06 e6 03",
    "types": "06 a4 30 04 01 00 00 00 a8 00",
    "uninit": "06 50 f0",
    "bitpiece": "06 51 9d 03 05 9d 05 00",
    "piece_end": "06 50 93 04 ea",
    "deref": "02 0c 00 10 00 00 06",
    "addr4": "01 0c 00 10 00 00 31 22",
    "addr2": "00 0a 00 10 31 22",
    # A register location offset past the register file.
    "register_past_file": "e4 59 e4 5d",
    # A register location at a negative offset.
    "register_before_file": "e4 59 5d e4 ff ff ff ff ff ff ff ff 52",
    # Copies of copies of a composite: each copy holds the pieces copied.
    "extend_of_extends": "65 68 eb 5f 66 eb 20 ca 51 eb 20 ca 51",
    # Extensions whose pieces together pass the stack limit.
    "extends_together": "02 30 eb 08 e0 d4 03 30 eb 08 e0 d4 03",
}

def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, text in SEEDS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(bytes(int(b, 16) for b in text.split()))

if __name__ == "__main__":
    main()

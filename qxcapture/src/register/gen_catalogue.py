#!/usr/bin/env python3
"""Turns reg_catalogue.txt into the C++ field tables and the register table.

  gen_catalogue.py INPUT OUTPUT
"""
import sys


def main():
    src, dst = sys.argv[1], sys.argv[2]
    registers, tables, current = [], {}, None
    order = []
    with open(src) as f:
        for number, line in enumerate(f, 1):
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "register" and len(words) == 4:
                registers.append((words[1], int(words[2], 0), words[3]))
            elif words[0] == "table" and len(words) == 2:
                current = words[1]
                tables[current] = []
                order.append(current)
            elif words[0] == "field" and len(words) == 5 and current:
                tables[current].append((words[1], int(words[2]), int(words[3]), int(words[4], 0)))
            else:
                sys.exit(f"{src}:{number}: cannot read '{line.strip()}'")
    for name, _, table in registers:
        if table != "-" and table not in tables:
            sys.exit(f"{src}: register {name} names the unknown table {table}")
    out = ["// Generated from reg_catalogue.txt by gen_catalogue.py; do not edit.", ""]
    for table in order:
        out.append(f"const RegBitfield {table}[] = {{")
        for name, start, stop, value in tables[table]:
            out.append(f'    {{"{name}", {start}, {stop}, 0x{value:X}}},')
        out.append("    {nullptr, 0, 0, 0},")
        out.append("};")
    out.append("")
    out.append("const Register s_registers[] = {")
    for name, addr, table in registers:
        bits = "nullptr" if table == "-" else table
        out.append(f'    {{0x{addr:X}, "{name}", {bits}}},')
    out.append("    {0, nullptr, nullptr},")
    out.append("};")
    with open(dst, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()

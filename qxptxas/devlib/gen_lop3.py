#!/usr/bin/env python3
"""Writes the device library with its 256 lop3 helpers appended.

__qxd_lop3_b32_<t> computes the three-input function whose truth table is
t: bit k of t is the result for the input bits a = k>>2, b = k>>1 & 1,
c = k & 1, so t = F(0xF0, 0xCC, 0xAA).

Usage: gen_lop3.py <library.ll> <output.ll>
"""
import sys


def helper(table):
    lines = [f"define i32 @__qxd_lop3_b32_{table}(i32 %a, i32 %b, i32 %c, i32 %t) {{"]
    if table == 0:
        lines.append("  ret i32 0")
    else:
        lines += ["  %na = xor i32 %a, -1", "  %nb = xor i32 %b, -1", "  %nc = xor i32 %c, -1"]
        terms = []
        for k in range(8):
            if not (table >> k) & 1:
                continue
            x = "%a" if k & 4 else "%na"
            y = "%b" if k & 2 else "%nb"
            z = "%c" if k & 1 else "%nc"
            lines.append(f"  %m{k}xy = and i32 {x}, {y}")
            lines.append(f"  %m{k} = and i32 %m{k}xy, {z}")
            terms.append(f"%m{k}")
        result = terms[0]
        for n, term in enumerate(terms[1:]):
            lines.append(f"  %s{n} = or i32 {result}, {term}")
            result = f"%s{n}"
        lines.append(f"  ret i32 {result}")
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    source, output = sys.argv[1:3]
    with open(source) as f:
        text = f.read()
    text += "\n" + "\n".join(helper(t) for t in range(256))
    with open(output, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()

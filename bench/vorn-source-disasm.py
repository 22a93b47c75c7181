#!/usr/bin/env python3
"""Source listing and disassembly speed of rocvorn.

  bench/vorn-source-disasm.py BUILD_DIR [--runs R]

Listing: a program whose source file has 100,000 lines; the session time
of one "list" near the end of the file, less that of a session that lists
nothing, is the first listing (goal: under 20 ms); twenty more listings
of other lines show what the cache saves per listing.

Disassembly: a function of 1 MB of x86-64 code, disassembled by
"disassemble" to /dev/null against "objdump -d" of the same range (goal:
at least half objdump's speed, that is at most twice its time).

This is a measurement, not a test: it never fails on numbers.
"""

import argparse
import os
import random
import statistics
import subprocess
import tempfile
import time


def timed(argv, runs):
    walls = []
    for _ in range(runs):
        start = time.monotonic()
        subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       stdin=subprocess.DEVNULL, check=False, timeout=600)
        walls.append(time.monotonic() - start)
    return statistics.median(walls)


def listing(rocvorn, work, runs):
    src = os.path.join(work, "big.c")
    with open(src, "w") as f:
        f.write("int main (void)\n{\n  int x = 0;\n")
        for i in range(100000 - 5):
            f.write("  x += %d; /* line of a long file */\n" % (i % 7))
        f.write("  return x;\n}\n")
    prog = os.path.join(work, "big")
    subprocess.run(["gcc", "-g", "-O0", "-o", prog, src], check=True)
    base = [rocvorn, "--batch", "-nx", prog]
    none = timed(base + ["-ex", "info line 3"], runs)
    one = timed(base + ["-ex", "list 99990,99999"], runs)
    many = base + ["-ex", "list 99990,99999"]
    for i in range(20):
        many += ["-ex", "list %d,%d" % (1000 + i * 4000, 1009 + i * 4000)]
    twenty_one = timed(many, runs)
    print("list, 100,000-line file: first %.1f ms, each later %.2f ms"
          % ((one - none) * 1000, (twenty_one - one) * 1000 / 20))


def disassembly(rocvorn, objdump, work, runs):
    random.seed(1)
    asm = os.path.join(work, "code.S")
    insns = ["add %eax, %ebx", "mov 8(%rsp), %rcx", "lea 0x10(%rip), %rdx",
             "imul $7, %esi, %edi", "xor %r8, %r9", "movzbl (%rax,%rbx,4), %ecx",
             "cmp $0x1234, %r10d", "vpaddd %xmm1, %xmm2, %xmm3", "nop"]
    with open(asm, "w") as f:
        f.write("\t.text\n\t.globl main\n\t.type main, @function\nmain:\n")
        size = 0
        while size < 1 << 20:
            f.write("\t%s\n" % random.choice(insns))
            size += 4
        f.write("\tret\n\t.size main, .-main\n")
        f.write('\t.section .note.GNU-stack,"",@progbits\n')
    prog = os.path.join(work, "code")
    subprocess.run(["gcc", "-o", prog, asm], check=True)
    nm = subprocess.run(["nm", prog], capture_output=True, text=True).stdout
    start = int([l for l in nm.splitlines() if l.endswith(" main")][0].split()[0], 16)
    end_cmd = [rocvorn, "--batch", "-nx", prog, "-ex", "print &main"]
    ours = timed([rocvorn, "--batch", "-nx", prog, "-ex", "disassemble main"], runs)
    base = timed(end_cmd, runs)
    theirs = timed([objdump, "-d", "--start-address=0x%x" % start, prog], runs)
    print("disassemble 1 MB: %.0f ms (session %.0f ms), objdump %.0f ms: %.2f of its speed"
          % ((ours - base) * 1000, ours * 1000, theirs * 1000,
             theirs / max(ours - base, 1e-6)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    rocvorn = os.path.join(args.build, "vorn", "rocvorn")
    with tempfile.TemporaryDirectory() as work:
        listing(rocvorn, work, args.runs)
        disassembly(rocvorn, "objdump", work, args.runs)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The instruction text of "disassemble" equals what objdump prints for the
same bytes, in both syntaxes, over whole functions of a fixture.  The
symbolic forms of addresses differ by design ("0x1139 <foo>" against
"1139 <foo>", decimal against hex offsets), so an address with its
"<...>" is compared as the bare number.

Usage: disasm_objdump_test.py ROCVORN OBJDUMP PROGRAM FUNCTION..."""

import re
import subprocess
import sys

TIMEOUT = 60


def run(cmd):
    # A session of its own, killed with everything in it on a timeout.
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            stdin=subprocess.DEVNULL, start_new_session=True,
                            text=True)
    try:
        out, err = proc.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        import os
        import signal
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        sys.exit("timed out: %s" % " ".join(cmd))
    if proc.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(cmd), err))
    return out


SYMBOLIC = re.compile(r"(?:0x)?([0-9a-f]+) <[^>]*>")
COMMENT_ADDRESS = re.compile(r"# 0x([0-9a-f]+)")


def normalise(text):
    return COMMENT_ADDRESS.sub(r"# \1", SYMBOLIC.sub(r"\1", text.strip()))


def ours(rocvorn, program, function, flavor):
    out = run([rocvorn, "--batch", "-nx", "-ex",
               "set disassembly-flavor " + flavor, "-ex",
               "disassemble " + function, program])
    insns = {}
    for line in out.splitlines():
        m = re.match(r"\s+0x([0-9a-f]+) <\+\d+>:\t(.*)$", line)
        if m:
            insns[int(m.group(1), 16)] = normalise(m.group(2))
    return insns


def theirs(objdump, program, flavor):
    out = run([objdump, "-d", "--no-show-raw-insn", "-M", flavor, program])
    insns = {}
    for line in out.splitlines():
        m = re.match(r"\s+([0-9a-f]+):\t(.*)$", line)
        if m:
            insns[int(m.group(1), 16)] = normalise(m.group(2))
    return insns


def main():
    rocvorn, objdump, program = sys.argv[1:4]
    functions = sys.argv[4:]
    failures = 0
    for flavor in ("att", "intel"):
        reference = theirs(objdump, program, flavor)
        for function in functions:
            got = ours(rocvorn, program, function, flavor)
            if not got:
                print("no instructions for %s (%s)" % (function, flavor))
                failures += 1
            for addr, text in sorted(got.items()):
                if reference.get(addr) != text:
                    print("%s %s 0x%x: %r != %r" % (flavor, function, addr,
                                                    text, reference.get(addr)))
                    failures += 1
    if failures:
        sys.exit(1)


if __name__ == "__main__":
    main()

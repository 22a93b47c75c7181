#!/usr/bin/env python3
"""A program's symbols read from an older debug format show as they do
from its DWARF build: every command of the list prints the same text for
both files.  The commands cover the types, globals and functions both
formats carry.

Usage: symformats_compare_test.py ROCVORN DWARF_PROGRAM FORMAT PROGRAM"""

import os
import re
import signal
import subprocess
import sys

TIMEOUT = 60

SEPARATOR = "@@@ "

# What every format describes: types by tag and by name, initialised
# globals of each kind, and function types.
COMMON = [
    "ptype struct point", "ptype point_t", "ptype union num",
    "ptype enum color", "ptype binop", "ptype struct bits",
    "ptype struct node", "whatis origin", "whatis corner",
    "print origin", "print corner", "print number", "print hue",
    "print label", "print table", "print ratio", "ptype vbuf",
    "whatis op", "print flags", "print uc", "print head",
    "print *head.next", "print big", "print sizeof (struct bits)",
    "print RED + BLUE", "print/d GREEN", "ptype scale", "whatis scale",
    "print table[2] * origin.y", "print &corner.y - &corner.x",
    "info symbol &origin",
]

# Stabs carry neither the qualifiers of array elements nor the parameter
# types of function pointers; they add line numbers, functions and their
# locals.
STABS = [c for c in COMMON
         if c not in ("ptype binop", "whatis op", "ptype vbuf")] + [
    "info line scale", "info line symformats.c:44", "list scale",
    "list add", "info address scale",
    "info functions scale", "info functions ^add", "info variables big",
    "info variables ^uc", "info types point_t",
]

COMMANDS = {"ctf": COMMON, "stabs": STABS}

# Stabs give no declaration lines: the listings of symbols show none.
DECL_LINE = re.compile(r"^[0-9]+:\t")
NORMALISE = {"stabs": lambda line: DECL_LINE.sub("\t", line)}


def run(cmd):
    # A session of its own, killed with everything in it on a timeout.
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT,
                            stdin=subprocess.DEVNULL, start_new_session=True,
                            text=True)
    try:
        out, _ = proc.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        sys.exit("timed out: %s" % " ".join(cmd))
    return out


def outputs(rocvorn, program, commands):
    """The text of each command, by command."""
    args = [rocvorn, "--batch", "-nx"]
    for command in commands:
        args += ["-ex", "echo %s%s\\n" % (SEPARATOR, command), "-ex", command]
    args.append(program)
    result = {}
    current = None
    for line in run(args).splitlines():
        if line.startswith(SEPARATOR):
            current = line[len(SEPARATOR):]
            result[current] = []
        elif current is not None:
            result[current].append(line)
    return result


def main():
    rocvorn, dwarf, kind, program = sys.argv[1:5]
    commands = COMMANDS[kind]
    want = outputs(rocvorn, dwarf, commands)
    got = outputs(rocvorn, program, commands)
    failures = 0
    for command in commands:
        # The file names in listings differ only by the program's name.
        normalise = NORMALISE.get(kind, lambda line: line)
        expected = [normalise(l.replace(os.path.basename(dwarf),
                                        os.path.basename(program)))
                    for l in want.get(command, [])]
        actual = got.get(command, [])
        if actual != expected:
            failures += 1
            print("%s: %r\n  %s:\n    %s\n  DWARF:\n    %s"
                  % (kind, command, kind, "\n    ".join(actual),
                     "\n    ".join(expected)))
    if failures:
        sys.exit("%d of %d commands differ" % (failures, len(commands)))


if __name__ == "__main__":
    main()

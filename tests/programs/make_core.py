#!/usr/bin/env python3
"""Write small x86-64 ELF core files for the core-file target's tests.

Usage: make_core.py VARIANT OUTPUT

Variants:
  threads   process 4242 with threads 101, 102 and 103 (102 listed first,
            so it is the one the object-file library calls ".reg"), signal
            11, two loadable segments (one with contents, one without),
            an auxiliary vector and a "LINUX" note.
  fakepid   no process id and one thread with lwp 0, signal 6.
  nothreads no register notes at all.
  ntfile-*  one thread and a file-mapping note: "good" (two mappings),
            "hugecount" (a count whose size overflows 64 bits),
            "fewnames" (count 2, one name), "morenames" (count 2, three
            names), "noterm" (names not ending in a NUL), "short" (shorter
            than its header).
"""

import struct
import sys

EM_X86_64 = 62
ET_CORE = 4
PT_LOAD = 1
PT_NOTE = 4
NT_PRSTATUS = 1
NT_PRPSINFO = 3
NT_AUXV = 6
NT_X86_XSTATE = 0x202
NT_FILE = 0x46494C45

# The kernel's general-register record: 27 eight-byte slots.
GREG_NAMES = [
    "r15", "r14", "r13", "r12", "rbp", "rbx", "r11", "r10", "r9", "r8",
    "rax", "rcx", "rdx", "rsi", "rdi", "orig_rax", "rip", "cs", "eflags",
    "rsp", "ss", "fs_base", "gs_base", "ds", "es", "fs", "gs",
]

DATA_ADDR = 0x10000
DATA_BYTES = b"core-fixture-data\0" + bytes(range(46))
BSS_ADDR = 0x20000
BSS_SIZE = 0x1000


def note(name, ntype, desc):
    name_bytes = name.encode() + b"\0"
    out = struct.pack("<III", len(name_bytes), len(desc), ntype)
    out += name_bytes + b"\0" * (-len(name_bytes) % 4)
    out += desc + b"\0" * (-len(desc) % 4)
    return out


def prstatus(lwp, signo, regs):
    # si_signo, si_code, si_errno, pr_cursig (+2 pad), sigpend, sighold,
    # pid, ppid, pgrp, sid, four timevals, the registers, fpvalid.
    head = struct.pack("<iiih2xQQiiii", signo, 0, 0, signo, 0, 0,
                       lwp, 1, lwp, lwp)
    head += b"\0" * (16 * 4)
    assert len(head) == 112
    values = [regs.get(name, 0) for name in GREG_NAMES]
    body = struct.pack("<27Q", *values)
    return head + body + struct.pack("<i4x", 0)


def prpsinfo(pid, fname, psargs):
    out = struct.pack("<bbbb4xQIIiiii", 0, ord("R"), 0, 0, 0, 0, 0,
                      pid, 1, pid, pid)
    out += fname.encode()[:15].ljust(16, b"\0")
    out += psargs.encode()[:79].ljust(80, b"\0")
    assert len(out) == 136
    return out


def file_note(count, triples, names, page_size=1):
    desc = struct.pack("<QQ", count, page_size)
    for start, end, offset in triples:
        desc += struct.pack("<QQQ", start, end, offset)
    desc += b"".join(n.encode() + b"\0" for n in names)
    return desc


NTFILE_TRIPLES = [(0x400000, 0x401000, 0), (0x7f0000000000, 0x7f0000002000, 3)]
NTFILE_VARIANTS = {
    "good": file_note(2, NTFILE_TRIPLES, ["/usr/bin/prog", "/lib/libx.so"],
                      page_size=0x1000),
    "hugecount": file_note(0x5555555555555556, NTFILE_TRIPLES,
                           ["/usr/bin/prog", "/lib/libx.so"]),
    "fewnames": file_note(2, NTFILE_TRIPLES, ["/usr/bin/prog"]),
    "morenames": file_note(2, NTFILE_TRIPLES,
                           ["/usr/bin/prog", "/lib/libx.so", "/extra"]),
    "noterm": file_note(2, NTFILE_TRIPLES, ["/usr/bin/prog", "/lib/libx.so"])
              + b"x",
    "short": struct.pack("<Q", 1),
}


def variant(name):
    if name == "threads":
        notes = b""
        for lwp in (102, 101, 103):
            regs = {"rip": 0x401000 + lwp, "rsp": 0x7ff000 + lwp * 0x100,
                    "rax": lwp}
            notes += note("CORE", NT_PRSTATUS, prstatus(lwp, 11, regs))
        notes += note("CORE", NT_PRPSINFO,
                      prpsinfo(4242, "fixture", "fixture --threads"))
        notes += note("CORE", NT_AUXV,
                      struct.pack("<8Q", 6, 4096, 9, 0x401000, 0, 0, 0, 0))
        notes += note("LINUX", NT_X86_XSTATE, b"\0" * 576)
        return notes, True
    if name == "fakepid":
        notes = note("CORE", NT_PRSTATUS,
                     prstatus(0, 6, {"rip": 0x401234, "rsp": 0x7ff000}))
        notes += note("CORE", NT_PRPSINFO, prpsinfo(0, "fixture", "fixture"))
        notes += note("LINUX", NT_X86_XSTATE, b"\0" * 576)
        return notes, True
    if name.startswith("ntfile-"):
        notes = note("CORE", NT_PRSTATUS,
                     prstatus(55, 11, {"rip": 0x401000, "rsp": 0x7ff000}))
        notes += note("CORE", NT_FILE, NTFILE_VARIANTS[name[len("ntfile-"):]])
        return notes, True
    if name == "nothreads":
        notes = note("CORE", NT_PRPSINFO, prpsinfo(77, "fixture", "fixture"))
        notes += note("LINUX", NT_X86_XSTATE, b"\0" * 576)
        return notes, False
    raise SystemExit("unknown variant %s" % name)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    notes, _ = variant(sys.argv[1])

    phnum = 3
    ehsize, phentsize = 64, 56
    notes_off = ehsize + phnum * phentsize
    data_off = notes_off + len(notes)
    data_off += -data_off % 16

    ident = b"\x7fELF" + bytes([2, 1, 1, 0]) + b"\0" * 8
    ehdr = ident + struct.pack("<HHIQQQIHHHHHH", ET_CORE, EM_X86_64, 1, 0,
                               ehsize, 0, 0, ehsize, phentsize, phnum, 0, 0,
                               0)
    phdrs = struct.pack("<IIQQQQQQ", PT_NOTE, 0, notes_off, 0, 0, len(notes),
                        0, 1)
    phdrs += struct.pack("<IIQQQQQQ", PT_LOAD, 6, data_off, DATA_ADDR, 0,
                         len(DATA_BYTES), len(DATA_BYTES), 0x1000)
    phdrs += struct.pack("<IIQQQQQQ", PT_LOAD, 6, data_off + len(DATA_BYTES),
                         BSS_ADDR, 0, 0, BSS_SIZE, 0x1000)

    image = ehdr + phdrs + notes
    image += b"\0" * (data_off - len(image)) + DATA_BYTES
    with open(sys.argv[2], "wb") as f:
        f.write(image)


if __name__ == "__main__":
    main()

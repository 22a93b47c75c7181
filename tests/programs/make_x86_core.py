#!/usr/bin/env python3
"""Write x86-64 ELF core files with known register contents, for the x86
register tests: XSAVE images in the two layouts processors use, and
register notes that are short, oversized or carry an impossible feature
mask.

Usage: make_x86_core.py VARIANT OUTPUT

Every core has one thread, lwp 777, stopped by signal 5, with rax
0x1122334455667788, rbx 0x1234, rip 0x401000, rsp 0x7ffe0000 and an
FXSAVE note with xmm0 holding the bytes 0..15 and st0 = 1.0.

Variants:
  compact    XSAVE of 2440 bytes, mask 0x207: ymm0's upper half holds the
             bytes 16..31 at 576, PKRU 0x55555554 at 2432 (the layout of
             makers without room for MPX).
  fixed      the same in the 2696-byte layout, PKRU at 2688.
  short      an XSAVE note of 700 bytes whose mask claims AVX and PKRU.
  truncated  an XSAVE note of 1000 bytes with mask 0x207: too small for
             the PKRU component of either layout.
  badmask    XSAVE of 2696 bytes whose mask has impossible bits (AVX
             without SSE, AVX-512 in part, unknown bits).
  shortreg   a general-register note 100 bytes short.
  longreg    a general-register note 64 bytes too long.
"""

import struct
import sys

EM_X86_64 = 62
ET_CORE = 4
PT_NOTE = 4
NT_PRSTATUS = 1
NT_FPREGSET = 2
NT_X86_XSTATE = 0x202

GREG_NAMES = [
    "r15", "r14", "r13", "r12", "rbp", "rbx", "r11", "r10", "r9", "r8",
    "rax", "rcx", "rdx", "rsi", "rdi", "orig_rax", "rip", "cs", "eflags",
    "rsp", "ss", "fs_base", "gs_base", "ds", "es", "fs", "gs",
]

REGS = {
    "rax": 0x1122334455667788, "rbx": 0x1234, "rip": 0x401000,
    "rsp": 0x7ffe0000, "rbp": 0x7ffe0010, "cs": 0x33, "ss": 0x2b,
    "eflags": 0x246, "orig_rax": 0xffffffffffffffff,
}


def note(name, ntype, desc):
    name_bytes = name.encode() + b"\0"
    out = struct.pack("<III", len(name_bytes), len(desc), ntype)
    out += name_bytes + b"\0" * (-len(name_bytes) % 4)
    out += desc + b"\0" * (-len(desc) % 4)
    return out


def prstatus(lwp, signo, extra=0):
    head = struct.pack("<iiih2xQQiiii", signo, 0, 0, signo, 0, 0,
                       lwp, 1, lwp, lwp)
    head += b"\0" * (16 * 4)
    body = struct.pack("<27Q", *[REGS.get(n, 0) for n in GREG_NAMES])
    out = head + body + struct.pack("<i4x", 0)
    if extra < 0:
        return out[:len(out) + extra]
    return out + b"\0" * extra


def legacy_region():
    """The FXSAVE image: fctrl 0x37f, TOP 7 with st0 = 1.0 valid, mxcsr
    0x1f80, xmm0 = bytes 0..15."""
    fx = bytearray(512)
    struct.pack_into("<HHB", fx, 0, 0x37f, 7 << 11, 0x80)
    struct.pack_into("<I", fx, 24, 0x1f80)
    fx[32 + 7] = 0x80
    fx[32 + 8] = 0xff
    fx[32 + 9] = 0x3f
    fx[160:176] = bytes(range(16))
    return fx


def xsave(size, mask, xstate_bv, pkru_offset):
    image = bytearray(size)
    image[0:512] = legacy_region()
    if size >= 472:
        struct.pack_into("<Q", image, 464, mask)
    if size >= 520:
        struct.pack_into("<Q", image, 512, xstate_bv)
    if size >= 576 + 16:
        image[576:592] = bytes(range(16, 32))
    if pkru_offset and pkru_offset + 4 <= size:
        struct.pack_into("<I", image, pkru_offset, 0x55555554)
    return bytes(image)


def core(notes):
    ehsize, phentsize = 64, 56
    phoff = ehsize
    note_off = phoff + phentsize
    ident = b"\x7fELF" + bytes([2, 1, 1, 0]) + b"\0" * 8
    header = ident + struct.pack("<HHIQQQIHHHHHH", ET_CORE, EM_X86_64, 1, 0,
                                 phoff, 0, 0, ehsize, phentsize, 1, 64, 0, 0)
    phdr = struct.pack("<IIQQQQQQ", PT_NOTE, 0, note_off, 0, 0, len(notes),
                       0, 1)
    return header + phdr + notes


def main():
    variant, output = sys.argv[1], sys.argv[2]
    reg_extra = {"shortreg": -100, "longreg": 64}.get(variant, 0)
    notes = note("CORE", NT_PRSTATUS, prstatus(777, 5, reg_extra))
    notes += note("CORE", NT_FPREGSET, bytes(legacy_region()))
    if variant in ("compact", "shortreg", "longreg"):
        notes += note("LINUX", NT_X86_XSTATE, xsave(2440, 0x207, 0x207, 2432))
    elif variant == "fixed":
        notes += note("LINUX", NT_X86_XSTATE, xsave(2696, 0x207, 0x207, 2688))
    elif variant == "short":
        notes += note("LINUX", NT_X86_XSTATE, xsave(700, 0x207, 0x207, 0))
    elif variant == "truncated":
        notes += note("LINUX", NT_X86_XSTATE, xsave(1000, 0x207, 0x207, 0))
    elif variant == "badmask":
        notes += note("LINUX", NT_X86_XSTATE,
                      xsave(2696, 0x60065, 0xffff, 2688))
    else:
        sys.exit("unknown variant " + variant)
    with open(output, "wb") as f:
        f.write(core(notes))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""COFF object files with classic debugging entries (no compiler here makes
them any more), for the COFF reader's tests.

Usage: coff_fixture.py KIND OUTPUT

Kinds:
  program      two source files: functions with .bf/.ef and a lexical
               block, arguments and locals, a structure, an enumeration
               with a negative member, typedefs (one of a pointer to a
               structure the first file leaves empty and the second
               defines), a two-dimensional array, line numbers, globals
               after the last file, and names the reader must not record
  program-i386 the same for the 32-bit target, whose names carry a
               leading underscore
  truncated    the program cut inside its symbol table
  hostile      bad string-table offsets, a tag index beyond the symbol
               table, a file name of 9000 characters, line-number
               pointers outside the table and unmatched scope entries
  stray-ef     the same with a function end outside any function"""

import struct
import sys

C_AUTO, C_EXT, C_STAT, C_MOS, C_ARG = 1, 2, 3, 8, 9
C_STRTAG, C_TPDEF, C_ENTAG, C_MOE = 10, 13, 15, 16
C_BLOCK, C_FCN, C_EOS, C_FILE = 100, 101, 102, 103
T_INT, T_STRUCT, T_ENUM = 4, 8, 10
DT_PTR, DT_FCN, DT_ARY = 1, 2, 3


def derived(base, *levels):
    """A type word: LEVELS from the outermost in."""
    t = base
    for i, level in enumerate(levels):
        t |= level << (4 + 2 * i)
    return t


class Coff:
    def __init__(self, machine, leading):
        self.machine = machine
        self.leading = leading
        self.syms = []          # (name, value, secnum, type, sclass, auxes)
        self.strings = bytearray(4)
        self.lines = []         # (addr_or_symidx, lnno)

    def string(self, text):
        off = len(self.strings)
        self.strings += text.encode() + b"\0"
        return off

    def name_field(self, name, mangle=True):
        if mangle and self.leading and not name.startswith("."):
            name = self.leading + name
        raw = name.encode()
        if len(raw) <= 8:
            return raw.ljust(8, b"\0")
        return struct.pack("<II", 0, self.string(name))

    def add(self, name, value=0, secnum=0, type_=0, sclass=C_EXT, auxes=(),
            raw_name=None, mangle=True):
        index = self.index()
        field = raw_name if raw_name is not None else \
            self.name_field(name, mangle)
        self.syms.append((field, value, secnum, type_, sclass, list(auxes)))
        return index

    def index(self):
        return sum(1 + len(s[5]) for s in self.syms)

    def patch_aux(self, symindex, aux_no, aux):
        at = 0
        for i, s in enumerate(self.syms):
            if at == symindex:
                s[5][aux_no] = aux
                return
            at += 1 + len(s[5])
        raise KeyError(symindex)

    def patch_value(self, symindex, value):
        at = 0
        for i, s in enumerate(self.syms):
            if at == symindex:
                self.syms[i] = (s[0], value) + s[2:]
                return
            at += 1 + len(s[5])
        raise KeyError(symindex)

    def build(self, text=b"", data=b"", line_ptr_override=None):
        sections = [(b".text", text, 0x60000020),
                    (b".data", data, 0xC0000040)]
        header_size = 20 + 40 * len(sections)
        raw_at = header_size
        body = bytearray()
        placed = []
        for name, contents, flags in sections:
            placed.append(raw_at + len(body) if contents else 0)
            body += contents
        lines_at = header_size + len(body)
        line_bytes = b"".join(struct.pack("<IH", a, l) for a, l in self.lines)
        body += line_bytes
        sym_at = header_size + len(body)
        syms = bytearray()
        count = 0
        for field, value, secnum, type_, sclass, auxes in self.syms:
            syms += field + struct.pack("<IhHBB", value & 0xFFFFFFFF, secnum,
                                        type_, sclass, len(auxes))
            for aux in auxes:
                syms += aux.ljust(18, b"\0")[:18]
            count += 1 + len(auxes)
        struct.pack_into("<I", self.strings, 0, len(self.strings))
        out = bytearray(struct.pack("<HHIIIHH", self.machine, len(sections),
                                    0, sym_at, count, 0, 0))
        for i, (name, contents, flags) in enumerate(sections):
            nlines = len(self.lines) if i == 0 else 0
            out += struct.pack("<8sIIIIIIHHI", name, 0, 0, len(contents),
                               placed[i], 0,
                               lines_at if nlines else 0, 0, nlines, flags)
        out += body + syms + self.strings
        return bytes(out), sym_at, lines_at


def aux_fcn(tagndx=0, fsize=0, lnnoptr=0, endndx=0):
    return struct.pack("<IIII", tagndx, fsize, lnnoptr, endndx)


def aux_lnno(lnno, size=0):
    return struct.pack("<IHH", 0, lnno, size)


def aux_tag(tagndx=0, size=0, endndx=0):
    return struct.pack("<IHHII", tagndx, 0, size, 0, endndx)


def aux_array(size, dims, tagndx=0):
    return struct.pack("<IHH4H", tagndx, 0, size, *dims)


def aux_file(coff, name):
    raw = name.encode()
    if len(raw) <= 14:
        return raw.ljust(18, b"\0")
    return struct.pack("<II", 0, coff.string(name))


def aux_section(length):
    return struct.pack("<I", length)


def program(machine, leading):
    c = Coff(machine, leading)
    # First file: its structure "hidden" is empty.
    f1 = c.add(".file", sclass=C_FILE, secnum=-2,
               auxes=[aux_file(c, "first.c")], mangle=False)
    hidden1 = c.add("hidden", type_=T_STRUCT, sclass=C_STRTAG,
                    auxes=[aux_tag(size=0, endndx=0)])
    c.patch_aux(hidden1, 0, aux_tag(size=0, endndx=c.index()))
    c.add("hidden_p", type_=derived(T_STRUCT, DT_PTR), sclass=C_TPDEF,
          auxes=[aux_tag(tagndx=hidden1)])
    c.add(".text", sclass=C_STAT, secnum=1, auxes=[aux_section(16)],
          mangle=False)
    first = c.add("first", value=0, secnum=1, type_=derived(T_INT, DT_FCN),
                  auxes=[aux_fcn(fsize=16)])
    c.add(".bf", value=0, secnum=1, sclass=C_FCN, auxes=[aux_lnno(3)],
          mangle=False)
    c.add(".ef", value=15, secnum=1, sclass=C_FCN, auxes=[aux_lnno(1)],
          mangle=False)

    # Second file: the structures, the function with lines and a block.
    f2 = c.add(".file", sclass=C_FILE, secnum=-2,
               auxes=[aux_file(c, "second.c")], mangle=False)
    c.patch_value(f1, f2)
    point = c.add("point", type_=T_STRUCT, sclass=C_STRTAG,
                  auxes=[aux_tag(size=8)])
    c.add("x", value=0, type_=T_INT, sclass=C_MOS)
    c.add("y", value=4, type_=T_INT, sclass=C_MOS)
    c.add(".eos", value=8, sclass=C_EOS, auxes=[aux_tag(tagndx=point,
                                                        size=8)],
          mangle=False)
    c.patch_aux(point, 0, aux_tag(size=8, endndx=c.index()))
    color = c.add("color", type_=T_ENUM, sclass=C_ENTAG, auxes=[aux_tag()])
    c.add("RED", value=0, sclass=C_MOE)
    c.add("GREEN", value=5, sclass=C_MOE)
    c.add("DARK", value=0xFFFFFFFF, sclass=C_MOE)
    c.add(".eos", value=4, sclass=C_EOS, auxes=[aux_tag(tagndx=color)],
          mangle=False)
    c.patch_aux(color, 0, aux_tag(size=0, endndx=c.index()))
    c.add("point_t", type_=T_STRUCT, sclass=C_TPDEF,
          auxes=[aux_tag(tagndx=point)])
    hidden2 = c.add("hidden", type_=T_STRUCT, sclass=C_STRTAG,
                    auxes=[aux_tag(size=4)])
    c.add("secret", value=0, type_=T_INT, sclass=C_MOS)
    c.add(".eos", value=4, sclass=C_EOS, auxes=[aux_tag(tagndx=hidden2,
                                                        size=4)],
          mangle=False)
    c.patch_aux(hidden2, 0, aux_tag(size=4, endndx=c.index()))
    c.add("hidden_p", type_=derived(T_STRUCT, DT_PTR), sclass=C_TPDEF,
          auxes=[aux_tag(tagndx=hidden2)])
    c.add(".text", value=16, sclass=C_STAT, secnum=1,
          auxes=[aux_section(48)], mangle=False)

    scale = c.add("scale", value=16, secnum=1,
                  type_=derived(T_INT, DT_FCN), auxes=[aux_fcn(fsize=32)])
    c.lines.append((scale, 0))
    for off, line in ((4, 2), (12, 3), (24, 4)):
        c.lines.append((16 + off, line))
    c.patch_aux(scale, 0, aux_fcn(fsize=32, lnnoptr=0))
    c.add(".bf", value=16, secnum=1, sclass=C_FCN, auxes=[aux_lnno(20)],
          mangle=False)
    c.add("v", value=16, type_=T_INT, sclass=C_ARG)
    c.add(".bb", value=20, secnum=1, sclass=C_BLOCK, auxes=[aux_lnno(21)],
          mangle=False)
    c.add("r", value=-4, type_=T_INT, sclass=C_AUTO)
    c.add(".eb", value=40, secnum=1, sclass=C_BLOCK, auxes=[aux_lnno(2)],
          mangle=False)
    c.add(".ef", value=47, secnum=1, sclass=C_FCN, auxes=[aux_lnno(4)],
          mangle=False)

    c.add("origin", value=0, secnum=2, type_=T_STRUCT,
          auxes=[aux_tag(tagndx=point, size=8)])
    c.add("grid", value=8, secnum=2, type_=derived(T_INT, DT_ARY, DT_ARY),
          auxes=[aux_array(24, (2, 3, 0, 0))])
    c.add("hue", value=32, secnum=2, type_=T_ENUM,
          auxes=[aux_tag(tagndx=color, size=4)])

    # After the last file's symbols.
    after = c.add("after_all", value=36, secnum=2, type_=T_INT)
    c.patch_value(f2, after)
    c.add("@feat.00", value=1, secnum=-1, sclass=C_STAT, mangle=False)
    c.add("__fu12__foo", value=8, secnum=1)
    c.add("long_global_name_in_table", value=40, secnum=2, type_=T_INT)

    text = bytes([0xC3] * 64)
    data = struct.pack("<ii6iii", 1, 2, 1, 2, 3, 4, 5, 6, 5, 77) + b"\0" * 4
    out, sym_at, lines_at = c.build(text, data)
    # The line-number pointer of "scale" is the file position of its
    # entries, known only now.
    out = bytearray(out)
    scale_at = sym_at + 18 * scale + 18
    struct.pack_into("<I", out, scale_at + 8, lines_at)
    return bytes(out), sym_at


def hostile(stray_ef=False):
    c = Coff(0x8664, "")
    c.add(".file", sclass=C_FILE, secnum=-2,
          auxes=[aux_file(c, "d" * 9000 + ".c")], mangle=False)
    # Names whose string-table offsets lie past the table.
    c.add("", value=0, secnum=2, type_=T_INT,
          raw_name=struct.pack("<II", 0, 0x7FFFFFF0))
    c.add("badtag", value=4, secnum=2, type_=T_STRUCT,
          auxes=[aux_tag(tagndx=0x7FFFFFF0, size=4)])
    fn = c.add("lonely", value=0, secnum=1, type_=derived(T_INT, DT_FCN),
               auxes=[aux_fcn(fsize=8, lnnoptr=0x7FFFFFF0)])
    c.add(".bf", value=0, secnum=1, sclass=C_FCN, auxes=[aux_lnno(5)],
          mangle=False)
    c.add(".eb", value=4, secnum=1, sclass=C_BLOCK, mangle=False)
    c.add(".ef", value=7, secnum=1, sclass=C_FCN, auxes=[aux_lnno(3)],
          mangle=False)
    # A function whose line-number pointer lies before the table.
    c.add("lowptr", value=8, secnum=1, type_=derived(T_INT, DT_FCN),
          auxes=[aux_fcn(fsize=8, lnnoptr=4)])
    c.add(".bf", value=8, secnum=1, sclass=C_FCN, auxes=[aux_lnno(9)],
          mangle=False)
    c.add(".ef", value=15, secnum=1, sclass=C_FCN, auxes=[aux_lnno(2)],
          mangle=False)
    if stray_ef:
        c.add(".ef", value=7, secnum=1, sclass=C_FCN, mangle=False)
    c.add("survivor", value=8, secnum=2, type_=T_INT)
    c.lines.append((fn, 0))
    c.lines.append((2, 1))
    out, _, _ = c.build(bytes([0xC3] * 16), b"\0" * 16)
    return out


def main():
    kind, output = sys.argv[1:3]
    if kind == "program":
        out, _ = program(0x8664, "")
    elif kind == "program-i386":
        out, _ = program(0x14C, "_")
    elif kind == "truncated":
        out, sym_at = program(0x8664, "")
        out = out[:sym_at + 18 * 20 + 7]
    elif kind == "hostile":
        out = hostile()
    elif kind == "stray-ef":
        out = hostile(stray_ef=True)
    else:
        sys.exit("unknown kind %s" % kind)
    with open(output, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Seeds of the mdebug reader's fuzz target: the tables of small
debug-information areas in the 32-bit little-endian layout, framed as the
target reads them (see mdebug_fuzz.cc).

Usage: mdebug_fuzz_corpus.py OUTPUT_DIR"""

import os
import struct
import sys

ST = dict(nil=0, glob=1, static=2, param=3, local=4, label=5, proc=6,
          block=7, end=8, member=9, typedef=10, file=11, struct=26)
SC = dict(nil=0, text=1, data=2, abs=5, info=11)
INDEX_NIL = 0xFFFFF


class Writer:
    def __init__(self):
        self.syms = bytearray()
        self.exts = bytearray()
        self.aux = bytearray()
        self.fdrs = bytearray()
        self.pdrs = bytearray()
        self.lines = bytearray()
        self.ss = bytearray(b"\0")
        self.ssext = bytearray(b"\0")
        self.nsyms = self.naux = 0

    def string(self, table, text):
        at = len(table)
        table += text.encode() + b"\0"
        return at

    @staticmethod
    def symr(iss, value, st, sc, index):
        return struct.pack("<iiBBBB", iss, value, st | ((sc << 6) & 0xC0),
                           ((sc >> 2) & 7) | ((index & 0xF) << 4),
                           (index >> 4) & 0xFF, (index >> 12) & 0xFF)

    def sym(self, name, value, st, sc, index):
        iss = self.string(self.ss, name) if name else 0
        self.syms += self.symr(iss, value, ST[st], SC[sc], index)
        self.nsyms += 1
        return self.nsyms - 1

    def ext(self, name, ifd, value, st, sc, index):
        self.exts += struct.pack("<BBh", 0, 0, ifd)
        self.exts += self.symr(self.string(self.ssext, name), value, ST[st],
                               SC[sc], index)

    def tir(self, bt):
        self.aux += bytes([bt << 2, 0, 0, 0])
        self.naux += 1
        return self.naux - 1

    def word(self, x):
        self.aux += struct.pack("<I", x)
        self.naux += 1
        return self.naux - 1

    def rndx(self, rfd, index):
        self.aux += bytes([rfd & 0xFF, ((rfd >> 8) & 0xF) | ((index & 0xF) << 4),
                           (index >> 4) & 0xFF, (index >> 12) & 0xFF])
        self.naux += 1

    def pdr(self, adr, isym, lnlow, lnhigh):
        self.pdrs += struct.pack("<Iii6ihhiii", adr, isym, 0, 0, 0, 0, 0, 0,
                                 0, 29, 31, lnlow, lnhigh, 0)

    def fdr(self, adr, rss, csym, cline, cpd, lang, cbline):
        self.fdrs += struct.pack("<IiiiiiiiiiHHiiiiBBBBii", adr, rss, 0,
                                 len(self.ss), 0, csym, 0, cline, 0, 0, 0,
                                 cpd, 0, self.naux, 0, 0, lang, 0, 0, 0, 0,
                                 cbline)

    def frame(self, nfdrs, nexts, npdrs):
        header = struct.pack("<HH23i", 0x7009, 0, 0, len(self.lines), 0, 0, 0,
                             npdrs, 0, self.nsyms, 0, 0, 0, self.naux, 0,
                             len(self.ss), 0, len(self.ssext), 0, nfdrs, 0,
                             0, 0, nexts, 0)
        out = bytearray()
        for part in (header, self.lines, self.pdrs, self.syms, self.aux,
                     self.ss, self.ssext, self.fdrs, b"", self.exts):
            out += struct.pack("<I", len(part)) + bytes(part)
        return bytes(out)


def program():
    w = Writer()
    a_int = w.tir(6)
    a_end = w.word(14)
    w.tir(6)
    a_point = w.tir(12)
    w.rndx(0, 1)
    w.sym("t.c", 0, "file", "text", 15)
    w.sym("point", 8, "struct", "info", 5)
    w.sym("x", 0, "member", "info", a_int)
    w.sym("y", 32, "member", "info", a_int)
    w.sym("point", 0, "end", "info", 1)
    w.sym("color", 4, "block", "info", 10)
    w.sym("RED", 0, "member", "info", INDEX_NIL)
    w.sym("GREEN", 5, "member", "info", INDEX_NIL)
    w.sym("DARK", -1, "member", "info", INDEX_NIL)
    w.sym("color", 0, "end", "info", 5)
    w.sym("scale", 0x100, "proc", "text", a_end)
    w.sym("v", 16, "param", "abs", a_int)
    w.sym("r", -4, "local", "abs", a_int)
    w.sym("scale", 0x20, "end", "text", 10)
    w.sym("t.c", 0, "end", "text", 0)
    w.lines += bytes([0x01, 0x12, 0x20, 0x80, 0x01, 0x00])
    w.pdr(0x100, 10, 30, 289)
    w.fdr(0x100, w.string(w.ss, "t.c"), w.nsyms, 10, 1, 1, len(w.lines))
    w.ext("scale", 0, 0x100, "proc", "text", a_end)
    w.ext("origin", 0, 0x2000, "glob", "data", a_point)
    return w.frame(1, 2, 1)


def stabs():
    w = Writer()

    def stab(text, code, value):
        w.sym(text, value, "label", "info", 0x8F300 + code)

    w.sym("s.c", 0, "file", "text", 0)
    w.sym("@stabs", 0, "nil", "info", 0)
    stab("s.c", 0x64, 0x200)
    stab("int:t1=r1;-2147483648;2147483647;", 0x80, 0)
    stab("pair:T2=s12a:1,0,32;\\", 0x80, 0)
    stab("b:1,32,32;\\", 0x80, 0)
    stab("c:1,64,32;;", 0x80, 0)
    stab("count:G1", 0x20, 0)
    stab("f:F1", 0x24, 0x200)
    w.sym("", 7, "label", "text", 12)
    stab("", 0x24, 0x10)
    stab("", 0x64, 0x210)
    w.fdr(0x200, w.string(w.ss, "s.c"), w.nsyms, 4, 0, 1, 0)
    w.ext("count", 0, 0x3000, "glob", "data", INDEX_NIL)
    return w.frame(1, 1, 0)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in (("program", program()), ("stabs", stabs())):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

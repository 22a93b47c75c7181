#!/usr/bin/env python3
"""Write the assembler source of the DTrace probe fixture: a program with
DOF sections, one well formed (little-endian), the same big-endian, one
that is an enabling, and one broken in each field the reader checks.

Usage: dof_fixture.py OUTPUT.S"""

import struct
import sys

SHT_SUNW_DOF = 0x6ffffff4

# Section types of DOF.
STRTAB, PROVIDER, PROBES, PRARGS, PROFFS, PRENOFFS, ECBDESC = 8, 15, 16, 17, 18, 26, 3


def dof(endian="<", provider="prov", mutate=None, ecbdesc=False):
    """The bytes of one DOF blob and the relocations it needs: a list of
    (offset, symbol) where the address of SYMBOL goes."""
    e = endian
    strtab = b"\0"
    offsets = {}

    def add_str(s):
        nonlocal strtab
        offsets[s] = len(strtab)
        strtab += s.encode() + b"\0"

    for s in (provider, "hit", "plain", "main", "int", "char *", "struct nosuch"):
        add_str(s)

    m = dict(mutate or {})
    # Probe entries: "hit" with two offsets, one enabler and arguments int,
    # char *, struct nosuch (a long); "plain" with one offset and nothing
    # else.
    entries = [
        dict(name=offsets["hit"], nargv=offsets["int"], nargc=3, offidx=0,
             noffs=2, enoffidx=0, nenoffs=1),
        dict(name=offsets["plain"], nargv=0, nargc=0, offidx=m.get("plain_offidx", 2),
             noffs=1, enoffidx=0, nenoffs=0),
    ]
    entries[0]["name"] = m.get("hit_name", entries[0]["name"])
    probes = b""
    for ent in entries:
        base = 0x1000 if endian == ">" else 0
        probes += struct.pack(e + "QIIIIIIBBHIHHI", base, offsets["main"],
                              ent["name"], ent["nargv"], 0, 0, ent["offidx"],
                              ent["nargc"], 0, ent["noffs"], ent["enoffidx"],
                              ent["nenoffs"], 0, 0)
    proffs = struct.pack(e + "III", 4, 8, 16)
    prenoffs = struct.pack(e + "I", 12)
    prargs = b"\0\1\2"

    sections = []  # (type, entsize, data)
    if ecbdesc:
        sections.append((ECBDESC, 0, b"\0" * 8))
    else:
        sections.append((STRTAB, 0, strtab))
        sections.append((PROBES, m.get("probe_entsize", 48), probes))
        sections.append((PRARGS, 1, prargs))
        sections.append((PROFFS, 4, proffs))
        sections.append((PRENOFFS, 4, prenoffs))
        provider_rec = struct.pack(e + "IIIIIIIIIII",
                                   m.get("strtab_index", 0), 1, 2, 3,
                                   offsets[provider], 0, 0, 0, 0, 0, 4)
        sections.append((PROVIDER, 0, provider_rec))

    secsize = m.get("secsize", 32)
    secnum = m.get("secnum", len(sections))
    hdr_size = 64
    data_off = hdr_size + 32 * len(sections)
    body = b""
    headers = b""
    relocs = []
    for typ, entsize, data in sections:
        while (data_off + len(body)) % 8:
            body += b"\0"
        off = data_off + len(body)
        if typ == PROBES and endian == "<":
            # dofpr_addr of each entry is main's address; the big-endian
            # blob keeps the constant base 0x1000 the assembler cannot
            # byte-swap a symbol into.
            for i in range(len(entries)):
                relocs.append((off + i * 48, "main"))
        headers += struct.pack(e + "IIIIQQ", typ, 8, 0, entsize, off, len(data))
        body += data
    total = data_off + len(body)
    encoding = 2 if endian == ">" else 1
    magic = m.get("magic", b"\x7fDOF")
    ident = magic + bytes([2, encoding, 2, 2, 8, 8]) + b"\0" * 6
    header = ident + struct.pack(e + "IIIIQQQQ", 0, hdr_size, secsize,
                                 secnum, 64, total, total, 0)
    return header + headers + body, relocs, endian


VARIANTS = [
    ("", dict()),
    ("_big", dict(endian=">", provider="bigprov")),
    ("_enabling", dict(ecbdesc=True)),
    ("_magic", dict(mutate=dict(magic=b"\x7fDOX"))),
    ("_secsize", dict(mutate=dict(secsize=8))),
    ("_secnum", dict(mutate=dict(secnum=0xffffffff))),
    ("_strtab", dict(mutate=dict(strtab_index=99))),
    ("_name", dict(mutate=dict(hit_name=0x7fffffff))),
    ("_offidx", dict(mutate=dict(plain_offidx=1000))),
    ("_entsize", dict(mutate=dict(probe_entsize=0))),
]


def main():
    out = []
    out.append("\t.text\n\t.globl main\n\t.type main, @function\nmain:\n")
    out.append("\t" + "nop\n\t" * 24 + "xorl %eax, %eax\n\tret\n")
    out.append("\t.size main, .-main\n")
    for suffix, kw in VARIANTS:
        blob, relocs, endian = dof(**kw)
        out.append('\t.section .SUNW_dof%s,"a",@0x%x\n\t.p2align 3\n' % (suffix, SHT_SUNW_DOF))
        rel = dict(relocs)
        i = 0
        while i < len(blob):
            if i in rel:
                out.append("\t.quad %s\n" % rel[i])
                i += 8
                continue
            out.append("\t.byte %d\n" % blob[i])
            i += 1
    out.append('\t.section .note.GNU-stack,"",@progbits\n')
    with open(sys.argv[1], "w") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()

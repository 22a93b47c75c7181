#!/usr/bin/env python3
"""Builds a GPU code object from a kernel source of the simulated device.

The source has one instruction per line (the line table maps each line
to its instruction), labels ("name:"), and directives:

  .kernel NAME            starts a kernel function
  .var NAME TYPE SPACE N  a variable of the kernel at segment address N of
                          address space SPACE (global, generic, local,
                          private_lane, private_wave); TYPE int or uint
  ; text                  a comment

The instructions are encoded as the device's decoder reads them
(platform/dbgapi/isa.h), written with the host assembler as bytes with
".loc" lines and hand-made DWARF, linked as a shared object, and the ELF
header is then marked as a GPU code object of MACHINE.  Options make
damaged variants for the tests of bad input.

usage: gpu_code_object.py SOURCE OUTPUT [--machine N] [--osabi N]
       [--abiversion N] [--damage header|note|dwarf|truncate]
"""

import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile

OPS = {
    "s_endpgm": 0xB0, "s_brkpt": 0xAF, "s_mov_b64": 0xB1, "v_mov_b32": 0xB2,
    "v_add_u32": 0xB4, "v_lshl_b32": 0xA4, "v_cmp_lt_u32": 0xB6,
    "s_load_b64": 0xA3, "global_load_dword": 0xB9, "global_store_dword": 0xBA,
    "scratch_load_dword": 0xBB, "scratch_store_dword": 0xBC,
    "ds_read_b32": 0xBD, "ds_write_b32": 0xAD, "s_trap": 0xBE,
    "s_branch": 0xBF, "s_cbranch_execz": 0xA1,
}

SPACES = {"global": 0, "generic": 1, "local": 3, "private_lane": 5,
          "private_wave": 6}


def reg(text):
    text = text.strip()
    if text == "lane_id":
        return 0x30
    m = re.fullmatch(r"([sv])(\d+)", text)
    if not m:
        raise ValueError("bad register " + text)
    n = int(m.group(2))
    if m.group(1) == "s" and n < 16:
        return n
    if m.group(1) == "v" and n < 8:
        return 0x20 + n
    raise ValueError("bad register " + text)


def is_imm(text):
    return re.fullmatch(r"-?(0x[0-9a-fA-F]+|\d+)", text.strip()) is not None


def imm(text):
    return int(text.strip(), 0) & 0xFFFFFFFF


def word(op, d=0, a=0, b=0):
    return struct.pack("<I", (op << 24) | (d << 16) | (a << 8) | b)


def encode(mnemonic, operands, address, labels):
    """The bytes of one instruction at ADDRESS (offset in the text)."""
    o = operands
    if mnemonic in ("s_endpgm", "s_brkpt"):
        return word(OPS[mnemonic])
    if mnemonic == "v_illegal":
        return struct.pack("<I", 0)
    if mnemonic == "s_trap":
        return struct.pack("<I", (0xBE << 24) | (imm(o[0]) & 0xFFFF))
    if mnemonic in ("s_branch", "s_cbranch_execz"):
        target = labels[o[0].strip()]
        offset = (target - (address + 4)) // 4
        return struct.pack("<I", (OPS[mnemonic] << 24) | (offset & 0xFFFF))
    if mnemonic == "s_mov_b64":
        if o[1].strip() == "exec":
            return word(0xB7, reg(o[0]))
        if o[0].strip() == "exec":
            return word(0xB8, 0, reg(o[1]))
        return word(0xB1, reg(o[0])) + struct.pack("<I", imm(o[1]))
    if mnemonic == "v_mov_b32":
        if is_imm(o[1]):
            return word(0xB2, reg(o[0])) + struct.pack("<I", imm(o[1]))
        return word(0xB3, reg(o[0]), reg(o[1]))
    if mnemonic == "v_add_u32":
        if is_imm(o[2]):
            return word(0xB5, reg(o[0]), reg(o[1])) + struct.pack("<I", imm(o[2]))
        return word(0xB4, reg(o[0]), reg(o[1]), reg(o[2]))
    if mnemonic == "v_lshl_b32":
        return word(0xA4, reg(o[0]), reg(o[1])) + struct.pack("<I", imm(o[2]))
    if mnemonic == "v_cmp_lt_u32":
        return word(0xB6, 0, reg(o[1])) + struct.pack("<I", imm(o[2]))
    if mnemonic == "s_load_b64":
        return word(0xA3, reg(o[0]), reg(o[1])) + struct.pack("<I", imm(o[2]))
    if mnemonic == "global_load_dword":
        return word(0xB9, reg(o[0]), reg(o[2]), reg(o[1]))
    if mnemonic == "global_store_dword":
        return word(0xBA, reg(o[1]), reg(o[2]), reg(o[0]))
    if mnemonic in ("scratch_load_dword", "scratch_store_dword"):
        off = o[2].strip()
        off = imm(off[4:] if off.startswith("off:") else off)
        if mnemonic == "scratch_load_dword":
            return word(0xBB, reg(o[0]), 0, reg(o[1])) + struct.pack("<I", off)
        return word(0xBC, reg(o[1]), 0, reg(o[0])) + struct.pack("<I", off)
    if mnemonic == "ds_read_b32":
        return word(0xBD, reg(o[0]), 0, reg(o[1]))
    if mnemonic == "ds_write_b32":
        return word(0xAD, reg(o[1]), 0, reg(o[0]))
    raise ValueError("unknown instruction " + mnemonic)


def size_of(mnemonic, operands):
    return len(encode(mnemonic, operands, 0, DummyLabels()))


class DummyLabels(dict):
    def __getitem__(self, key):
        return 0


def parse(source):
    """Kernels: [(name, [(line, mnemonic, operands)], [vars])]."""
    kernels = []
    for number, raw in enumerate(source.splitlines(), 1):
        text = raw.split(";", 1)[0].strip()
        if not text:
            continue
        if text.startswith(".kernel"):
            kernels.append({"name": text.split()[1], "body": [], "vars": [],
                            "line": number})
            continue
        if not kernels:
            raise ValueError("line %d: code before .kernel" % number)
        k = kernels[-1]
        if text.startswith(".var"):
            _, name, typ, space, addr = text.split()
            k["vars"].append((name, typ, SPACES[space], int(addr, 0), number))
            continue
        if text.endswith(":"):
            k["body"].append((number, "label", [text[:-1]]))
            continue
        parts = text.split(None, 1)
        operands = [p for p in parts[1].split(",")] if len(parts) > 1 else []
        k["body"].append((number, parts[0], operands))
    return kernels


def uleb(n):
    out = bytearray()
    while True:
        b = n & 0x7F
        n >>= 7
        if n:
            out.append(b | 0x80)
        else:
            out.append(b)
            return bytes(out)


def bytes_directive(data):
    return "\t.byte " + ", ".join("0x%02x" % b for b in data) + "\n"


def assembly(kernels, source_name, comp_dir):
    asm = ["\t.text\n"]
    # Addresses of every label, per kernel, as text offsets.
    offset = 0
    layout = []
    for k in kernels:
        start = offset
        labels = {}
        for line, mnemonic, operands in k["body"]:
            if mnemonic == "label":
                labels[operands[0]] = offset
            else:
                offset += size_of(mnemonic, operands)
        layout.append((start, offset, labels))
        # Kernels start 16-byte aligned.
        offset = (offset + 15) & ~15

    for k, (start, end, labels) in zip(kernels, layout):
        asm.append("\t.balign 16\n\t.globl %s\n\t.type %s, @function\n%s:\n"
                   % (k["name"], k["name"], k["name"]))
        at = start
        rows = []
        for line, mnemonic, operands in k["body"]:
            if mnemonic == "label":
                continue
            data = encode(mnemonic, operands, at, labels)
            rows.append((line, len(data)))
            asm.append(bytes_directive(data))
            at += len(data)
        asm.append("\t.size %s, .-%s\n" % (k["name"], k["name"]))
        k["rows"] = rows

    # Kernel descriptors.
    asm.append("\t.section .rodata\n")
    for k in kernels:
        asm.append("\t.balign 64\n\t.globl %s.kd\n\t.type %s.kd, @object\n"
                   "%s.kd:\n\t.zero 64\n\t.size %s.kd, 64\n"
                   % ((k["name"],) * 4))

    # The metadata note the code objects carry.
    asm.append('\t.section .note,"a",@note\n\t.balign 4\n'
               "\t.long 7\n\t.long 4\n\t.long 32\n"
               '\t.asciz "AMDGPU"\n\t.balign 4\n\t.long 0\n')

    # DWARF: abbreviations, then one unit with the kernels and variables.
    asm.append("\t.section .debug_abbrev,\"\",@progbits\n.Labbrev:\n")
    # 1: compile unit; 2: subprogram; 3: variable; 4: base type.
    abbrevs = [
        (1, 0x11, 1, [(0x25, 0x08), (0x13, 0x0b), (0x03, 0x08), (0x1b, 0x08),
                      (0x11, 0x01), (0x12, 0x01), (0x10, 0x17)]),
        (2, 0x2e, 1, [(0x03, 0x08), (0x11, 0x01), (0x12, 0x01), (0x3a, 0x0b),
                      (0x3b, 0x0b), (0x3f, 0x19)]),
        (3, 0x34, 0, [(0x03, 0x08), (0x3a, 0x0b), (0x3b, 0x0b), (0x49, 0x13),
                      (0x02, 0x18)]),
        (4, 0x24, 0, [(0x03, 0x08), (0x0b, 0x0b), (0x3e, 0x0b)]),
    ]
    for code, tag, children, attrs in abbrevs:
        data = uleb(code) + uleb(tag) + bytes([children])
        for at, form in attrs:
            data += uleb(at) + uleb(form)
        data += b"\0\0"
        asm.append(bytes_directive(data))
    asm.append("\t.byte 0\n")

    asm.append("\t.section .debug_info,\"\",@progbits\n")
    asm.append("\t.long .Linfo_end - .Linfo_start\n.Linfo_start:\n")
    asm.append("\t.short 4\n\t.long .Labbrev\n\t.byte 8\n")
    asm.append("\t.uleb128 1\n")
    asm.append('\t.asciz "vorn-zs-assembler"\n\t.byte 0x0c\n')
    asm.append('\t.asciz "%s"\n\t.asciz "%s"\n' % (source_name, comp_dir))
    asm.append("\t.quad %s\n\t.quad .Ltext_end\n\t.long .Lline\n"
               % kernels[0]["name"])
    asm.append(".Lint:\n\t.uleb128 4\n\t.asciz \"int\"\n\t.byte 4\n\t.byte 5\n")
    asm.append(".Luint:\n\t.uleb128 4\n\t.asciz \"unsigned int\"\n\t.byte 4\n"
               "\t.byte 7\n")
    for k in kernels:
        asm.append("\t.uleb128 2\n\t.asciz \"%s\"\n\t.quad %s\n"
                   "\t.quad %s + %d\n\t.byte 1\n\t.byte %d\n"
                   % (k["name"], k["name"], k["name"],
                      layout[kernels.index(k)][1] - layout[kernels.index(k)][0],
                      k["line"]))
        for name, typ, space, addr, line in k["vars"]:
            expr = (bytes([0x10]) + uleb(addr) + bytes([0x10]) + uleb(space)
                    + bytes([0xe1]))
            asm.append("\t.uleb128 3\n\t.asciz \"%s\"\n\t.byte 1\n\t.byte %d\n"
                       "\t.long .L%s - .Linfo_base\n\t.uleb128 %d\n"
                       % (name, line, "int" if typ == "int" else "uint",
                          len(expr)))
            asm.append(bytes_directive(expr))
        asm.append("\t.byte 0\n")
    asm.append("\t.byte 0\n.Linfo_end:\n")
    asm.append(line_program(kernels, source_name, comp_dir))
    asm.append("\t.text\n.Ltext_end:\n")
    return "".join(asm)


def sleb(n):
    out = bytearray()
    while True:
        b = n & 0x7F
        n >>= 7
        if (n == 0 and not b & 0x40) or (n == -1 and b & 0x40):
            out.append(b)
            return bytes(out)
        out.append(b | 0x80)


def line_program(kernels, source_name, comp_dir):
    """A DWARF 4 line table: one row per instruction, at its line."""
    asm = ["\t.section .debug_line,\"\",@progbits\n.Lline:\n",
           "\t.long .Lline_end - .Lline_version\n.Lline_version:\n",
           "\t.short 4\n\t.long .Lline_program - .Lline_header\n",
           ".Lline_header:\n"]
    header = bytes([1, 1, 1, (-5) & 0xff, 14, 13,
                    0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1])
    header += comp_dir.encode() + b"\0\0"
    header += source_name.encode() + b"\0" + uleb(1) + uleb(0) + uleb(0)
    header += b"\0"
    asm.append(bytes_directive(header))
    asm.append(".Lline_program:\n")
    for k in kernels:
        asm.append("\t.byte 0, 9, 2\n\t.quad %s\n" % k["name"])
        line = 1
        for row_line, size in k["rows"]:
            asm.append(bytes_directive(bytes([3]) + sleb(row_line - line)
                                       + bytes([1, 2]) + uleb(size)))
            line = row_line
        asm.append("\t.byte 0, 1, 1\n")
    asm.append(".Lline_end:\n")
    return "".join(asm)


def patch(path, machine, osabi, abiversion):
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        data[7] = osabi
        data[8] = abiversion
        struct.pack_into("<H", data, 18, 224)
        struct.pack_into("<I", data, 48, machine)
        f.seek(0)
        f.write(data)


def sections(data):
    """name -> (offset, size) of the ELF file's sections."""
    shoff, = struct.unpack_from("<Q", data, 40)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 58)
    heads = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize)
             for i in range(shnum)]
    strtab = heads[shstrndx][4]
    result = {}
    for h in heads:
        name = data[strtab + h[0]:data.index(b"\0", strtab + h[0])].decode()
        result[name] = (h[4], h[5])
    return result


def damage(path, kind):
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        if kind == "header":
            # A section header table far beyond the file; the program
            # headers stay, so that the code object still loads.
            struct.pack_into("<Q", data, 40, 0x7fffffff00)
        elif kind == "note":
            offset, size = sections(data)[".note"]
            struct.pack_into("<I", data, offset, 0xfffffff0)
        elif kind == "dwarf":
            offset, size = sections(data)[".debug_info"]
            # A unit longer than its section, and an unknown abbreviation.
            struct.pack_into("<I", data, offset, 0x7ffffff0)
            data[offset + 11] = 0x7f
        elif kind == "truncate":
            data = data[:len(data) // 3]
        f.seek(0)
        f.truncate()
        f.write(data)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("source")
    p.add_argument("output")
    p.add_argument("--machine", type=lambda s: int(s, 0), default=0x2f)
    p.add_argument("--osabi", type=int, default=64)
    p.add_argument("--abiversion", type=int, default=2)
    p.add_argument("--damage", choices=["header", "note", "dwarf", "truncate"])
    p.add_argument("--as", dest="as_program", default="as")
    p.add_argument("--ld", dest="ld_program", default="ld")
    args = p.parse_args()

    with open(args.source) as f:
        kernels = parse(f.read())
    source_name = os.path.basename(args.source)
    comp_dir = os.path.dirname(os.path.abspath(args.source))
    text = assembly(kernels, source_name, comp_dir)
    text = text.replace(".Linfo_base", "(.Linfo_start - 4)")

    with tempfile.TemporaryDirectory() as tmp:
        asm = os.path.join(tmp, "code.s")
        obj = os.path.join(tmp, "code.o")
        with open(asm, "w") as f:
            f.write(text)
        subprocess.run([args.as_program, "--64", "-o", obj, asm], check=True)
        subprocess.run([args.ld_program, "-shared", "-o", args.output, obj,
                        "--build-id=none", "-z", "noexecstack"], check=True)
    patch(args.output, args.machine, args.osabi, args.abiversion)
    if args.damage:
        damage(args.output, args.damage)


if __name__ == "__main__":
    sys.exit(main())

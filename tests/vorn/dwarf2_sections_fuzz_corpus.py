#!/usr/bin/env python3
"""Write the seed corpus of one of the DWARF section fuzz targets: one
input per fixture program made of its sections, and hand-made inputs of
what the compilers here do not write.

  frame:       flags byte, .eh_frame address (8 bytes), .eh_frame and
               .debug_frame (each after a 4-byte length), then up to four
               8-byte addresses inside the FDEs
  line:        flags byte, .debug_line and .debug_line_str (each after a
               4-byte length), then .debug_str
  debug_names: .debug_names, .debug_info, .debug_abbrev and
               .debug_aranges (each after a 4-byte length), then
               .debug_str

Lengths and addresses are little endian.

Usage: dwarf2_sections_fuzz_corpus.py KIND OBJCOPY READELF OUTPUT-DIR
       PROGRAM..."""

import os
import re
import struct
import subprocess
import sys

from dwarf2_fuzz_corpus import section, uleb


def sized(*parts):
    """PARTS each after its 4-byte length."""
    return b"".join(struct.pack("<I", len(p)) + p for p in parts)


def sleb(v):
    out = b""
    while True:
        byte = v & 0x7F
        v >>= 7
        if (v == 0 and not byte & 0x40) or (v == -1 and byte & 0x40):
            return out + bytes([byte])
        out += bytes([byte | 0x80])


# Call-frame information.

def section_address(readelf, program, name):
    """The address of section NAME of PROGRAM, or 0."""
    out = subprocess.run([readelf, "-W", "-S", program], capture_output=True,
                         text=True).stdout
    for line in out.splitlines():
        words = line.replace("[ ", "[").split()
        if len(words) > 3 and words[1] == name:
            return int(words[3], 16)
    return 0


def fde_ranges(readelf, program):
    """The [start, end) of each FDE of PROGRAM's frame sections."""
    out = subprocess.run([readelf, "--debug-dump=frames", program],
                         capture_output=True, text=True).stdout
    return [(int(a, 16), int(b, 16))
            for a, b in re.findall(r"pc=([0-9a-f]+)\.\.([0-9a-f]+)", out)]


def addresses(ranges, part, count=4):
    """The PART-th COUNT of 2 * COUNT addresses spread over RANGES:
    starts, middles and ends."""
    step = max(1, len(ranges) // (2 * count))
    spread = ranges[::step][part * count:(part + 1) * count]
    picked = [(start, (start + end) // 2, end - 1)[i % 3]
              for i, (start, end) in enumerate(spread, part)]
    return b"".join(struct.pack("<Q", a) for a in picked)


def frame_entry(body, cie_pointer, dwarf64=False):
    """An entry of BODY after its length and CIE pointer, padded to 8."""
    pad = (-(len(body) + (12 if dwarf64 else 4) + (8 if dwarf64 else 4))) % 8
    body += b"\0" * pad
    if dwarf64:
        return (struct.pack("<IQ", 0xffffffff, 8 + len(body))
                + struct.pack("<Q", cie_pointer) + body)
    return struct.pack("<II", 4 + len(body), cie_pointer) + body


# A program of every rule kind, remembered rows and expressions.
RULES = (bytes([0x41, 0x0e, 0x10, 0x86, 0x02])      # advance, def_cfa_offset, offset
         + bytes([0x42, 0x0d, 0x06])                # def_cfa_register
         + bytes([0x0a, 0x83, 0x03, 0x44])          # remember, offset rbx
         + bytes([0xc3, 0x0b, 0x41])                # restore rbx, restore_state
         + bytes([0x09, 0x0c, 0x0d, 0x08, 0x0e, 0x07, 0x05])  # register, same, undefined
         + bytes([0x14, 0x0f, 0x02, 0x15, 0x0c, 0x7e])  # val_offset(_sf)
         + bytes([0x10, 0x0c, 0x02, 0x77, 0x08])    # expression
         + bytes([0x16, 0x0d, 0x02, 0x77, 0x10])    # val_expression
         + bytes([0x2f, 0x03, 0x02, 0x11, 0x03, 0x7c])  # negative, offset_sf
         + bytes([0x05, 0x03, 0x01, 0x06, 0x03])    # offset_ext, restore_ext
         + bytes([0x02, 0x04, 0x03, 0x04, 0x00, 0x04, 0x04, 0x00, 0x00, 0x00])
         + bytes([0x12, 0x07, 0x7e, 0x13, 0x7d])    # def_cfa_sf, offset_sf
         + bytes([0x2e, 0x08, 0x41])                # args_size
         + bytes([0x30, 0x07, 0x10, 0x05, 0x41])    # def_aspace_cfa
         + bytes([0x0f, 0x03, 0x77, 0x08, 0x06, 0x41])  # def_cfa_expression
         + bytes([0x0c, 0x07, 0x08, 0x00]))         # def_cfa, nop

INITIAL = bytes([0x0c, 0x07, 0x08, 0x90, 0x01])     # def_cfa rsp+8, ra at cfa-8


def eh_frame(augmentation, aug_data, fde_aug, encoding_size=4, version=1,
             program=RULES):
    """An .eh_frame of one CIE and an FDE of PROGRAM at 0x1000,
    pc-relative at address 0."""
    cie = (bytes([version]) + augmentation + b"\0" + uleb(1) + sleb(-8)
           + (bytes([16]) if version == 1 else uleb(16)))
    if augmentation.startswith(b"z"):
        cie += uleb(len(aug_data)) + aug_data
    cie += INITIAL
    cie_entry = frame_entry(cie, 0)
    fde_at = len(cie_entry)
    start = 0x1000 - (fde_at + 8)
    if encoding_size == 8:
        pc = struct.pack("<qQ", start, 0x100)
    else:
        pc = struct.pack("<iI", start, 0x100)
    fde = pc + (uleb(len(fde_aug)) + fde_aug
                if augmentation.startswith(b"z") else b"") + program
    return cie_entry + frame_entry(fde, fde_at + 4)


def debug_frame(version, dwarf64=False):
    """A .debug_frame of one CIE of VERSION and an FDE of RULES at
    0x2000."""
    cie = bytes([version]) + b"\0"
    if version >= 4:
        cie += bytes([8, 0])
    cie += uleb(1) + sleb(-8) + (bytes([16]) if version == 1 else uleb(16))
    cie += INITIAL
    cie_id = 0xffffffffffffffff if dwarf64 else 0xffffffff
    cie_entry = frame_entry(cie, cie_id, dwarf64)
    fde = struct.pack("<QQ", 0x2000, 0x100) + RULES
    return cie_entry + frame_entry(fde, 0, dwarf64)


def frame_input(flags, eh_frame_address, eh, debug, pcs):
    return (bytes([flags]) + struct.pack("<Q", eh_frame_address)
            + sized(eh, debug)
            + b"".join(struct.pack("<Q", pc) for pc in pcs))


HERE_PCS = [0x1002, 0x2001, 0x1009, 0x2040]

FRAME_SEEDS = {
    "eh_zR": frame_input(0, 0, eh_frame(b"zR", bytes([0x1b]), b""),
                         b"", HERE_PCS),
    "eh_zPLR": frame_input(0, 0, eh_frame(
        b"zPLR", bytes([0x00]) + struct.pack("<Q", 0x4000) + bytes([0x1b, 0x1b]),
        struct.pack("<i", 0)), b"", HERE_PCS),
    "eh_zRS_gpu": frame_input(1, 0, eh_frame(b"zRS", bytes([0x1b]), b""), b"", HERE_PCS),
    "eh_sdata8_v3": frame_input(0, 0, eh_frame(b"zR", bytes([0x1c]), b"",
                                               encoding_size=8, version=3),
                                b"", HERE_PCS),
    "debug_v1": frame_input(0, 0, b"", debug_frame(1), HERE_PCS),
    "debug_v3_gpu": frame_input(1, 0, b"", debug_frame(3), HERE_PCS),
    "debug_v4_64": frame_input(0, 0, b"", debug_frame(4, True), HERE_PCS),
    # CFA expressions of a register location and of the CFA itself.
    "eh_cfa_register": frame_input(0, 0, eh_frame(
        b"zR", bytes([0x1b]), b"", program=bytes([0x0f, 0x01, 0x57])),
        b"", HERE_PCS),
    "eh_cfa_of_cfa": frame_input(0, 0, eh_frame(
        b"zR", bytes([0x1b]), b"", program=bytes([0x0f, 0x01, 0x9c])),
        b"", HERE_PCS),
    # r12 saved a negative number of bits into the word at sp.
    "eh_negative_bit_offset": frame_input(0, 0, eh_frame(
        b"zR", bytes([0x1b]), b"",
        program=bytes([0x10, 0x0c, 0x05, 0x77, 0x00, 0x11, 0x7c, 0xe5])),
        b"", HERE_PCS),
    # The return address in the fake architecture's 4-byte register.
    "eh_narrow_ra": frame_input(0, 0, eh_frame(
        b"zR", bytes([0x1b]), b"", program=bytes([0x09, 0x10, 0x11])),
        b"", HERE_PCS),
    # The return address in the location of rbx.
    "eh_ra_in_register": frame_input(0, 0, eh_frame(
        b"zR", bytes([0x1b]), b"", program=bytes([0x10, 0x10, 0x01, 0x53])),
        b"", HERE_PCS),
    "both": frame_input(0, 0, eh_frame(b"zR", bytes([0x1b]), b""),
                        debug_frame(4), HERE_PCS),
}


def frame_corpus(objcopy, readelf, programs):
    seeds = dict(FRAME_SEEDS)
    for program in programs:
        eh = section(objcopy, program, ".eh_frame")
        debug = section(objcopy, program, ".debug_frame")
        if not eh and not debug:
            continue
        ranges = fde_ranges(readelf, program)
        head = (bytes([0])
                + struct.pack("<Q", section_address(readelf, program,
                                                    ".eh_frame"))
                + sized(eh, debug))
        for part, suffix in enumerate(("", "-2")):
            seeds[os.path.basename(program) + suffix] = (
                head + addresses(ranges, part))
    return seeds


# Line programs.

def line_program(version, dwarf64=False, min_insn=1, max_ops=1,
                 opcode_base=13):
    """A line program of VERSION with two files and rows made by every
    standard and extended opcode."""
    offset = 8 if dwarf64 else 4
    header = bytes([min_insn]) + (bytes([max_ops]) if version >= 4 else b"")
    header += bytes([1, (-5) & 0xff, 14, opcode_base])
    header += bytes([0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1][:opcode_base - 1])
    header += b"\0" * max(0, opcode_base - 13)
    if version >= 5:
        # Directories: a path as a string; files: a path as a line_strp,
        # a directory index as udata, an MD5 as data16 and a size.
        header += bytes([1]) + uleb(1) + uleb(0x08)
        header += uleb(2) + b"/src\0" + b"inc\0"
        header += bytes([4]) + uleb(1) + uleb(0x1f) + uleb(2) + uleb(0x0b)
        header += uleb(5) + uleb(0x1e) + uleb(4) + uleb(0x0f)
        header += uleb(2)
        for name_offset, d in ((0, 0), (7, 1)):
            header += struct.pack("<Q" if dwarf64 else "<I", name_offset)
            header += bytes([d]) + bytes(16) + uleb(100)
    else:
        header += b"inc\0\0" + b"main.c\0" + bytes([0, 0, 0])
        header += b"inc.h\0" + bytes([1, 0, 0]) + b"\0"
    program = (bytes([0, 9, 2]) + struct.pack("<Q", 0x401000)
               + bytes([0x05, 0x02, 0x01])          # set_column, copy
               + bytes([0x21, 0x02, 0x04, 0x03, 0x7f])  # special, advance pc/line
               + bytes([0x04, 0x02, 0x06, 0x07, 0x0a, 0x0b, 0x0c, 0x01])
               + bytes([0x08, 0x09, 0x10, 0x00, 0x31])  # const_add_pc, fixed
               + bytes([0, 2, 4, 3])                # set_discriminator
               + bytes([0, 8, 3]) + b"x.c\0" + bytes([1, 0, 0])  # define_file
               + bytes([0, 2, 0x80, 0])             # user extended op
               + bytes([0x04, 0x03, 0x21])
               + bytes([0, 1, 1]))                  # end_sequence
    # A second sequence at a discarded function's address 0.
    program += bytes([0, 9, 2]) + bytes(8) + bytes([0x13, 0x02, 0x10, 0, 1, 1])
    version_part = struct.pack("<H", version)
    if version >= 5:
        version_part += bytes([8, 0])
    length_part = struct.pack("<Q" if dwarf64 else "<I", len(header))
    unit = version_part + length_part + header + program
    if dwarf64:
        return struct.pack("<IQ", 0xffffffff, len(unit)) + unit
    return struct.pack("<I", len(unit)) + unit


LINE_STR = b"main.c\0inc.h\0"

# Where the directory table of a DWARF 5 program of line_program starts:
# its format count, a content type and a form.
DIRECTORY_FORMATS = 30


def patched_v5(replace, length=1):
    """The DWARF 5 program with LENGTH bytes of its directory formats
    replaced by REPLACE, its unit length mended."""
    unit = line_program(5)
    unit = (unit[:DIRECTORY_FORMATS] + replace
            + unit[DIRECTORY_FORMATS + length:])
    return struct.pack("<I", len(unit) - 4) + unit[4:]

LINE_SEEDS = {
    "v2": bytes([0]) + sized(line_program(2), b""),
    "v3_addr4": bytes([1]) + sized(line_program(3), b""),
    "v4_vliw": bytes([0]) + sized(line_program(4, min_insn=4, max_ops=3),
                                 b""),
    "v4_base10": bytes([0]) + sized(line_program(4, opcode_base=10), b""),
    "v5": bytes([0]) + sized(line_program(5), LINE_STR),
    "v5_64": bytes([2]) + sized(line_program(5, dwarf64=True), LINE_STR),
    "two_units": bytes([0]) + sized(line_program(4) + line_program(5),
                                    LINE_STR),
    # Directory tables that cannot be read: no format for a trillion
    # entries, and a form of unknown size.
    "v5_no_format": bytes([0]) + sized(
        patched_v5(bytes([0]) + uleb(1 << 40), 2), LINE_STR),
    "v5_unknown_form": bytes([0]) + sized(
        patched_v5(bytes([1, 1, 0x7f]), 3), LINE_STR),
}


def line_corpus(objcopy, readelf, programs):
    seeds = dict(LINE_SEEDS)
    for program in programs:
        seeds[os.path.basename(program)] = (
            bytes([0]) + sized(section(objcopy, program, ".debug_line"),
                               section(objcopy, program, ".debug_line_str"))
            + section(objcopy, program, ".debug_str"))
    return seeds


# .debug_names.

def names_corpus(objcopy, readelf, programs):
    seeds = {}
    for program in programs:
        names = section(objcopy, program, ".debug_names")
        if not names:
            continue
        info = section(objcopy, program, ".debug_info")
        abbrev = section(objcopy, program, ".debug_abbrev")
        aranges = section(objcopy, program, ".debug_aranges")
        strings = section(objcopy, program, ".debug_str")
        # The section itself, then with its abbreviation table one byte
        # short of its end, and with a truncated .debug_aranges.
        cut = bytearray(names)
        struct.pack_into("<I", cut, 28,
                         struct.unpack_from("<I", names, 28)[0] - 1)
        name = os.path.basename(program)
        seeds[name] = sized(names, info, abbrev, aranges) + strings
        seeds[name + "-abbrev-cut"] = (
            sized(bytes(cut), info, abbrev, aranges) + strings)
        seeds[name + "-aranges-cut"] = (
            sized(names, info, abbrev, b"\x24\x3f\x07") + strings)
    return seeds


def main():
    kind, objcopy, readelf, outdir = sys.argv[1:5]
    programs = sys.argv[5:]
    corpus = {"frame": frame_corpus, "line": line_corpus,
              "debug_names": names_corpus}[kind]
    os.makedirs(outdir, exist_ok=True)
    for name, data in corpus(objcopy, readelf, programs).items():
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

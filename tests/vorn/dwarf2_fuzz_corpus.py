#!/usr/bin/env python3
"""Write the DWARF reader's fuzz template and corpus.

The template is the first program with its DWARF sections replaced by
one-byte placeholders: the fuzz entry fills them from each input, so that
nothing of the compiler that built the fixtures decides what an input
means.  Each input of the corpus holds the DWARF sections of one program,
in the order of SECTIONS, each after a 4-byte little-endian length; the
inputs of UNITS are small hand-made units that once made the reader fail,
and a copy of each program with range lists has its first entry damaged.

Usage: dwarf2_fuzz_corpus.py OBJCOPY TEMPLATE OUTPUT-DIR PROGRAM..."""

import os
import struct
import subprocess
import sys
import tempfile

# The order of the fuzz entry's table of sections.
SECTIONS = (".debug_abbrev", ".debug_info", ".debug_line", ".debug_str",
            ".debug_line_str", ".debug_str_offsets", ".debug_addr",
            ".debug_ranges", ".debug_rnglists", ".debug_loc",
            ".debug_loclists", ".debug_macro", ".debug_macinfo",
            ".debug_types")


def uleb(value):
    out = b""
    while True:
        byte = value & 0x7f
        value >>= 7
        if value:
            out += bytes([byte | 0x80])
        else:
            return out + bytes([byte])


def abbrev(code, tag, children, attributes):
    """An abbreviation: ATTRIBUTES is a list of (attribute, form)."""
    out = uleb(code) + uleb(tag) + bytes([1 if children else 0])
    for attribute, form in attributes:
        out += uleb(attribute) + uleb(form)
    return out + b"\0\0"


def unit(dies):
    """A version 4 unit of 8-byte addresses holding DIES, whose references
    count from the unit's start: its header takes 11 bytes."""
    return struct.pack("<IHIB", 7 + len(dies), 4, 0, 8) + dies


DW_TAG_base_type, DW_TAG_compile_unit, DW_TAG_subrange_type = 0x24, 0x11, 0x21
DW_TAG_subprogram, DW_TAG_variable, DW_TAG_lexical_block = 0x2e, 0x34, 0x0b
DW_AT_name, DW_AT_byte_size, DW_AT_encoding = 0x03, 0x0b, 0x3e
DW_AT_language, DW_AT_type, DW_AT_upper_bound = 0x13, 0x49, 0x2f
DW_AT_low_pc, DW_AT_high_pc, DW_AT_specification = 0x11, 0x12, 0x47
DW_FORM_string, DW_FORM_data1, DW_FORM_ref4 = 0x08, 0x0b, 0x13
DW_FORM_addr, DW_FORM_data4, DW_FORM_ref_addr = 0x01, 0x06, 0x10
DW_TAG_structure_type, DW_AT_containing_type = 0x13, 0x1d
DW_TAG_pointer_type = 0x0f
DW_TAG_namelist, DW_TAG_namelist_item, DW_AT_namelist_item = 0x2b, 0x2c, 0x44
DW_AT_declaration, DW_FORM_flag_present = 0x3c, 0x19
DW_AT_addr_base, DW_FORM_rnglistx = 0x73, 0x23
DW_LANG_C99, DW_LANG_C_plus_plus, DW_ATE_signed = 0x0c, 0x04, 0x05
DW_FORM_data8 = 0x07

ABBREVS = (abbrev(1, DW_TAG_compile_unit, True,
                  [(DW_AT_name, DW_FORM_string),
                   (DW_AT_language, DW_FORM_data1)])
           + abbrev(2, DW_TAG_base_type, False,
                    [(DW_AT_name, DW_FORM_string),
                     (DW_AT_byte_size, DW_FORM_data1),
                     (DW_AT_encoding, DW_FORM_data1)])
           + abbrev(3, DW_TAG_subrange_type, False,
                    [(DW_AT_type, DW_FORM_ref4),
                     (DW_AT_upper_bound, DW_FORM_data1)])
           + abbrev(4, DW_TAG_compile_unit, False,
                    [(DW_AT_name, DW_FORM_string)])
           + abbrev(5, DW_TAG_subprogram, True,
                    [(DW_AT_name, DW_FORM_string),
                     (DW_AT_low_pc, DW_FORM_addr),
                     (DW_AT_high_pc, DW_FORM_data4)])
           + abbrev(6, DW_TAG_variable, False,
                    [(DW_AT_name, DW_FORM_string),
                     (DW_AT_type, DW_FORM_ref4)])
           + abbrev(7, DW_TAG_lexical_block, True,
                    [(DW_AT_low_pc, DW_FORM_addr),
                     (DW_AT_high_pc, DW_FORM_data4)])
           + abbrev(8, DW_TAG_variable, False,
                    [(DW_AT_specification, DW_FORM_ref4)])
           + abbrev(9, DW_TAG_compile_unit, False,
                    [(DW_AT_specification, DW_FORM_ref_addr)])
           + abbrev(10, DW_TAG_structure_type, True,
                    [(DW_AT_name, DW_FORM_string),
                     (DW_AT_byte_size, DW_FORM_data1),
                     (DW_AT_containing_type, DW_FORM_ref4)])
           + abbrev(11, DW_TAG_subprogram, False,
                    [(DW_AT_name, DW_FORM_string)])
           + abbrev(12, DW_TAG_compile_unit, False,
                    [(DW_AT_addr_base, DW_FORM_rnglistx)])
           + abbrev(13, DW_TAG_variable, False,
                    [(DW_AT_specification, DW_FORM_ref_addr)])
           + abbrev(14, DW_TAG_pointer_type, False,
                    [(DW_AT_type, DW_FORM_ref4)])
           + abbrev(15, DW_TAG_namelist, True,
                    [(DW_AT_name, DW_FORM_string)])
           + abbrev(16, DW_TAG_namelist_item, False,
                    [(DW_AT_namelist_item, DW_FORM_ref4),
                     (DW_AT_declaration, DW_FORM_flag_present)])
           + abbrev(17, DW_TAG_base_type, False,
                    [(DW_AT_name, DW_FORM_string),
                     (DW_AT_byte_size, DW_FORM_data8),
                     (DW_AT_encoding, DW_FORM_data1)])
           + b"\0")

CU = b"\1u.c\0" + bytes([DW_LANG_C99])
CXX_CU = b"\1u.cc\0" + bytes([DW_LANG_C_plus_plus])

UNITS = {
    # A subrange whose index type has no size.
    "subrange_index_without_size":
        unit(CU + b"\2e\0\0" + bytes([DW_ATE_signed])
             + b"\3" + struct.pack("<I", 11 + len(CU)) + b"\3" + b"\0"),
    # A unit DIE among the children of another.
    "nested_unit": unit(CU + b"\4inner\0" + b"\0"),
    # An error in a block of a function that has a local variable: the
    # function's symbols wait in the block's scope.
    "error_in_inner_scope":
        unit(CU + b"\2int\0\4" + bytes([DW_ATE_signed])
             + b"\5f\0" + struct.pack("<QI", 0x1050, 16)
             + b"\6v\0" + struct.pack("<I", 11 + len(CU))
             + b"\7" + struct.pack("<QI", 0x1050, 8)
             + b"\x08" + struct.pack("<I", 11 + len(CU) + 7 + 15 + 7 + 13)
             + b"\0\0\0"),
    # A C++ name that says what it is keyed to and then names nothing.
    "keyed_to_nothing":
        unit(CXX_CU
             + b"\2int\0\4" + bytes([DW_ATE_signed])
             + b"\6global destructors keyed to /x\0"
             + struct.pack("<I", 11 + len(CXX_CU)) + b"\0"),
    # A class whose vtable pointer's class is an int.
    "containing_type_not_a_class":
        unit(CXX_CU
             + b"\2int\0\4" + bytes([DW_ATE_signed])
             + b"\x0aS\0\x08" + struct.pack("<I", 11 + len(CXX_CU))
             + b"\x0bf\0" + b"\0\0"),
    # A complex type of 3 bytes, whose halves are no whole bytes.
    "complex_of_odd_size":
        unit(CU + b"\2c\0\3\3" + b"\0"),
    # Two units whose first DIEs are no unit DIEs and name each other as
    # their specification.
    "first_dies_naming_each_other":
        unit(b"\x0d" + struct.pack("<I", 16 + 11))
        + unit(b"\x0d" + struct.pack("<I", 11)),
    # A unit whose first abbreviation number is 0 in two bytes.
    "long_zero_abbrev": unit(b"\x80\0"),
    # A variable whose type is one of two pointer types that point at
    # each other.
    "pointer_loop":
        unit(CU + b"\x0e" + struct.pack("<I", 11 + len(CU) + 5)
             + b"\x0e" + struct.pack("<I", 11 + len(CU))
             + b"\6p\0" + struct.pack("<I", 11 + len(CU)) + b"\0"),
    # A namelist whose item is marked a declaration.
    "namelist_item_declaration":
        unit(CU + b"\2int\0\4" + bytes([DW_ATE_signed])
             + b"\6v\0" + struct.pack("<I", 11 + len(CU))
             + b"\x0fn\0" + b"\x10" + struct.pack("<I", 11 + len(CU) + 7)
             + b"\0\0"),
    # An address base in a form that is itself an index.
    "index_form_base": unit(b"\x0c\0"),
    # Two units whose unit DIEs name each other as their specification.
    "units_naming_each_other":
        unit(b"\x09" + struct.pack("<I", 16 + 11))
        + unit(b"\x09" + struct.pack("<I", 11)),
    # A subrange whose signed index type is wider than any bound.
    "subrange_index_of_16_bytes":
        unit(CU + b"\2e\0\x10" + bytes([DW_ATE_signed])
             + b"\3" + struct.pack("<I", 11 + len(CU)) + b"\3" + b"\0"),
    # A variable of a base type whose size in bits overflows.
    "base_type_of_huge_size":
        unit(CU + b"\x11e\0" + struct.pack("<Q", 1 << 60)
             + bytes([DW_ATE_signed])
             + b"\6v\0" + struct.pack("<I", 11 + len(CU)) + b"\0"),
}


def damage_rnglists(contents):
    """CONTENTS of a .debug_rnglists section (32-bit format) with the kind
    of its first entry made one that no version defines; None when it has
    no entry."""
    if len(contents) < 12 or contents[:4] == b"\xff\xff\xff\xff":
        return None
    first = 12 + 4 * struct.unpack_from("<I", contents, 8)[0]
    if first >= len(contents):
        return None
    return contents[:first] + b"\x68" + contents[first + 1:]


def section(objcopy, program, name):
    """The contents of section NAME of PROGRAM (empty when it has none)."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "section")
        subprocess.run([objcopy, "--dump-section", name + "=" + out, program,
                        os.path.join(tmp, "copy")],
                       stderr=subprocess.DEVNULL)
        if not os.path.exists(out):
            return b""
        with open(out, "rb") as f:
            return f.read()


def write_template(objcopy, program, template):
    with tempfile.TemporaryDirectory() as tmp:
        placeholder = os.path.join(tmp, "placeholder")
        with open(placeholder, "wb") as f:
            f.write(b"\0")
        args = [objcopy, "--remove-section=.debug_*"]
        for name in SECTIONS:
            args += ["--add-section", name + "=" + placeholder,
                     "--set-section-flags",
                     name + "=contents,readonly,debug"]
        subprocess.run(args + [program, template], check=True)


def main():
    objcopy, template, outdir, programs = (sys.argv[1], sys.argv[2],
                                           sys.argv[3], sys.argv[4:])
    write_template(objcopy, programs[0], template)
    os.makedirs(outdir, exist_ok=True)
    for program in programs:
        sections = {name: section(objcopy, program, name) for name in SECTIONS}
        write_input(os.path.join(outdir, os.path.basename(program)), sections)
        # Each program's range lists once more, with a damaged entry.
        damaged = damage_rnglists(sections[".debug_rnglists"])
        if damaged is not None:
            sections[".debug_rnglists"] = damaged
            write_input(os.path.join(outdir, os.path.basename(program)
                                     + "-rnglist-kind"), sections)
    for name, info in UNITS.items():
        write_input(os.path.join(outdir, name),
                    {".debug_abbrev": ABBREVS, ".debug_info": info})


def write_input(path, sections):
    """Write the SECTIONS (by name; a missing one is empty) as one input."""
    with open(path, "wb") as f:
        for name in SECTIONS:
            contents = sections.get(name, b"")
            f.write(struct.pack("<I", len(contents)) + contents)


if __name__ == "__main__":
    main()

// The DWARF constants the reader and the evaluator use: the named lists
// come from dwarf2-constants.def, the small sets are spelled here.
#pragma once

// Gives names to the DWARF numbers that the reader and evaluator compare against. The long lists
// are made by one scheme: a macro is defined to turn an entry into an enumerator, the .def file is
// included, and the macro is undefined again; the short lists are written out in place. Lists with
// an explicit underlying type can hold numbers that have no name here, so a code read from a file
// can be cast first and rejected later, in a switch's default case.
enum dwarf_tag : unsigned
{
// An entry DW_TAG (X, 5) becomes "X = 5,". The macro has to be undefined after the include, or the
// next include of the same list would declare the tags a second time.
#define DW_TAG(name, value) name = value,
#include "vorn/dwarf2/dwarf2-constants.def"
#undef DW_TAG
  // Bounds of the vendor range, for comparisons; they follow the included entries, whose expansion
  // ends in a comma.
  DW_TAG_lo_user = 0x4080,
  DW_TAG_hi_user = 0xffff,
};

enum dwarf_attribute : unsigned
{
// Only this macro is defined here, so the include yields attributes and no tags.
#define DW_AT(name, value) name = value,
#include "vorn/dwarf2/dwarf2-constants.def"
#undef DW_AT
  DW_AT_lo_user = 0x2000,
  DW_AT_hi_user = 0x3fff,
};

enum dwarf_form : unsigned
{
#define DW_FORM(name, value) name = value,
#include "vorn/dwarf2/dwarf2-constants.def"
#undef DW_FORM
};

// The evaluator casts each opcode byte to this type. The fixed underlying type makes a byte
// without a name a valid value, which then reaches the evaluator's default case.
enum dwarf_location_atom : unsigned
{
#define DW_OP(name, value) name = value,
#include "vorn/dwarf2/dwarf2-constants.def"
#undef DW_OP
  DW_OP_lo_user = 0xe0,
  DW_OP_hi_user = 0xff,
};

enum dwarf_type : unsigned
{
#define DW_ATE(name, value) name = value,
#include "vorn/dwarf2/dwarf2-constants.def"
#undef DW_ATE
  DW_ATE_lo_user = 0x80,
  DW_ATE_hi_user = 0xff,
};

// One byte wide, so a byte cast to it is a value of the type whether or not it is named.
enum dwarf_unit_type : unsigned char
{
#define DW_UT(name, value) name = value,
#include "vorn/dwarf2/dwarf2-constants.def"
#undef DW_UT
  DW_UT_lo_user = 0x80,
  DW_UT_hi_user = 0xff,
};

enum dwarf_source_language : unsigned
{
#define DW_LANG(name, value) name = value,
#include "vorn/dwarf2/dwarf2-constants.def"
#undef DW_LANG
};

/* Children flag of an abbreviation.  */
enum { DW_CHILDREN_no = 0, DW_CHILDREN_yes = 1 };

// The numbers start at 1, so 0 is none of these and can stand for an absent attribute.
enum dwarf_access_attribute
{
  DW_ACCESS_public = 1,
  DW_ACCESS_protected = 2,
  DW_ACCESS_private = 3,
};

enum dwarf_visibility_attribute
{
  DW_VIS_local = 1,
  DW_VIS_exported = 2,
  DW_VIS_qualified = 3,
};

enum dwarf_virtuality_attribute
{
  DW_VIRTUALITY_none = 0,
  DW_VIRTUALITY_virtual = 1,
  DW_VIRTUALITY_pure_virtual = 2,
};

enum dwarf_calling_convention
{
  DW_CC_normal = 0x1,
  DW_CC_program = 0x2,
  DW_CC_nocall = 0x3,
  DW_CC_pass_by_reference = 0x4,
  DW_CC_pass_by_value = 0x5,
  // Shares 0x40 with DW_CC_lo_user, so one switch cannot have a case for both.
  DW_CC_GNU_renesas_sh = 0x40,
  DW_CC_GNU_borland_fastcall_i386 = 0x41,
  DW_CC_lo_user = 0x40,
  DW_CC_hi_user = 0xff,
};

// The values combine two bits: 1 for inlined and 2 for declared inline. So 3 is declared and
// inlined, and 2 is declared but not inlined.
enum dwarf_inline_attribute
{
  DW_INL_not_inlined = 0,
  DW_INL_inlined = 1,
  DW_INL_declared_not_inlined = 2,
  DW_INL_declared_inlined = 3,
};

enum dwarf_array_dim_ordering
{
  DW_ORD_row_major = 0,
  DW_ORD_col_major = 1,
};

enum dwarf_endianity_encoding
{
  DW_END_default = 0,
  DW_END_big = 1,
  DW_END_little = 2,
};

enum dwarf_decimal_sign_encoding
{
  DW_DS_unsigned = 1,
  DW_DS_leading_overpunch = 2,
  DW_DS_trailing_overpunch = 3,
  DW_DS_leading_separate = 4,
  DW_DS_trailing_separate = 5,
};

enum dwarf_discriminant_list
{
  DW_DSC_label = 0,
  DW_DSC_range = 1,
};

/* Line-number program.  The kinds of entries read from single bytes hold
   every byte value, so that an unknown one read from a file is still a
   value of its type.  */
enum dwarf_line_number_ops : unsigned char
{
  // A zero byte in the line program introduces an extended operation: a length follows, then one
  // of the DW_LNE codes.
  DW_LNS_extended_op = 0,
  DW_LNS_copy = 1,
  DW_LNS_advance_pc = 2,
  DW_LNS_advance_line = 3,
  DW_LNS_set_file = 4,
  DW_LNS_set_column = 5,
  DW_LNS_negate_stmt = 6,
  DW_LNS_set_basic_block = 7,
  DW_LNS_const_add_pc = 8,
  DW_LNS_fixed_advance_pc = 9,
  DW_LNS_set_prologue_end = 10,
  DW_LNS_set_epilogue_begin = 11,
  DW_LNS_set_isa = 12,
};

enum dwarf_line_number_x_ops : unsigned char
{
  DW_LNE_end_sequence = 1,
  DW_LNE_set_address = 2,
  DW_LNE_define_file = 3,
  DW_LNE_set_discriminator = 4,
  DW_LNE_lo_user = 0x80,
  DW_LNE_hi_user = 0xff,
};

// The vendor range starts at 0x2000, which does not fit in a byte, so this list has no one-byte
// type.
enum dwarf_line_number_content_type
{
  DW_LNCT_path = 0x1,
  DW_LNCT_directory_index = 0x2,
  DW_LNCT_timestamp = 0x3,
  DW_LNCT_size = 0x4,
  DW_LNCT_MD5 = 0x5,
  DW_LNCT_lo_user = 0x2000,
  DW_LNCT_hi_user = 0x3fff,
};

/* Range-list and location-list entries (DWARF 5).  */
enum dwarf_range_list_entry : unsigned char
{
  DW_RLE_end_of_list = 0x00,
  DW_RLE_base_addressx = 0x01,
  DW_RLE_startx_endx = 0x02,
  DW_RLE_startx_length = 0x03,
  DW_RLE_offset_pair = 0x04,
  DW_RLE_base_address = 0x05,
  DW_RLE_start_end = 0x06,
  DW_RLE_start_length = 0x07,
};

// Not interchangeable with the range-list codes: the two agree up to 4, but
// DW_LLE_default_location takes 5 here and moves the later ones up. DW_RLE_base_address is 5 while
// DW_LLE_base_address is 6.
enum dwarf_location_list_entry_type : unsigned char
{
  DW_LLE_end_of_list = 0x00,
  DW_LLE_base_addressx = 0x01,
  DW_LLE_startx_endx = 0x02,
  DW_LLE_startx_length = 0x03,
  DW_LLE_offset_pair = 0x04,
  DW_LLE_default_location = 0x05,
  DW_LLE_base_address = 0x06,
  DW_LLE_start_end = 0x07,
  DW_LLE_start_length = 0x08,
  DW_LLE_GNU_view_pair = 0x09,
};

/* Call-frame instructions.  */
enum dwarf_call_frame_info
{
  // These three use the top two bits of the byte and keep an operand in the low six, so the byte
  // must be masked with 0xc0 before comparing. For example, 0x43 is DW_CFA_advance_loc with
  // operand 3.
  DW_CFA_advance_loc = 0x40,
  DW_CFA_offset = 0x80,
  DW_CFA_restore = 0xc0,
  DW_CFA_nop = 0x00,
  DW_CFA_set_loc = 0x01,
  DW_CFA_advance_loc1 = 0x02,
  DW_CFA_advance_loc2 = 0x03,
  DW_CFA_advance_loc4 = 0x04,
  DW_CFA_offset_extended = 0x05,
  DW_CFA_restore_extended = 0x06,
  DW_CFA_undefined = 0x07,
  DW_CFA_same_value = 0x08,
  DW_CFA_register = 0x09,
  DW_CFA_remember_state = 0x0a,
  DW_CFA_restore_state = 0x0b,
  DW_CFA_def_cfa = 0x0c,
  DW_CFA_def_cfa_register = 0x0d,
  DW_CFA_def_cfa_offset = 0x0e,
  DW_CFA_def_cfa_expression = 0x0f,
  DW_CFA_expression = 0x10,
  DW_CFA_offset_extended_sf = 0x11,
  DW_CFA_def_cfa_sf = 0x12,
  DW_CFA_def_cfa_offset_sf = 0x13,
  DW_CFA_val_offset = 0x14,
  DW_CFA_val_offset_sf = 0x15,
  DW_CFA_val_expression = 0x16,
  DW_CFA_lo_user = 0x1c,
  DW_CFA_MIPS_advance_loc8 = 0x1d,
  DW_CFA_GNU_window_save = 0x2d,
  DW_CFA_GNU_args_size = 0x2e,
  DW_CFA_GNU_negative_offset_extended = 0x2f,
  DW_CFA_LLVM_def_aspace_cfa = 0x30,
  DW_CFA_LLVM_def_aspace_cfa_sf = 0x31,
  // The largest code with the top two bits clear; a larger byte belongs to one of the three packed
  // instructions.
  DW_CFA_hi_user = 0x3f,
};

/* Macro information.  */
enum dwarf_macinfo_record_type
{
  DW_MACINFO_define = 1,
  DW_MACINFO_undef = 2,
  DW_MACINFO_start_file = 3,
  DW_MACINFO_end_file = 4,
  DW_MACINFO_vendor_ext = 255,
};

// The first four agree with the DW_MACINFO codes; the lists part from 5 on.
enum dwarf_macro_record_type
{
  DW_MACRO_define = 0x01,
  DW_MACRO_undef = 0x02,
  DW_MACRO_start_file = 0x03,
  DW_MACRO_end_file = 0x04,
  DW_MACRO_define_strp = 0x05,
  DW_MACRO_undef_strp = 0x06,
  DW_MACRO_import = 0x07,
  DW_MACRO_define_sup = 0x08,
  DW_MACRO_undef_sup = 0x09,
  DW_MACRO_import_sup = 0x0a,
  DW_MACRO_define_strx = 0x0b,
  DW_MACRO_undef_strx = 0x0c,
  DW_MACRO_lo_user = 0xe0,
  DW_MACRO_hi_user = 0xff,
};

/* Pointer encodings of .eh_frame.  */
enum
{
  // An encoding joins a format in the low four bits, a base in the next three and the indirect
  // flag: 0x1b is DW_EH_PE_pcrel with DW_EH_PE_sdata4.
  DW_EH_PE_absptr = 0x00,
  // Has every bit set, so test for it before splitting an encoding into its parts.
  DW_EH_PE_omit = 0xff,
  DW_EH_PE_uleb128 = 0x01,
  DW_EH_PE_udata2 = 0x02,
  DW_EH_PE_udata4 = 0x03,
  DW_EH_PE_udata8 = 0x04,
  DW_EH_PE_sleb128 = 0x09,
  DW_EH_PE_sdata2 = 0x0a,
  DW_EH_PE_sdata4 = 0x0b,
  DW_EH_PE_sdata8 = 0x0c,
  // The bit that tells signed formats from unsigned ones: DW_EH_PE_udata4 (3) with it is
  // DW_EH_PE_sdata4 (0x0b).
  DW_EH_PE_signed = 0x08,
  DW_EH_PE_pcrel = 0x10,
  DW_EH_PE_textrel = 0x20,
  DW_EH_PE_datarel = 0x30,
  DW_EH_PE_funcrel = 0x40,
  DW_EH_PE_aligned = 0x50,
  DW_EH_PE_indirect = 0x80,
};

/* .debug_names index attributes.  */
enum dwarf_name_index_attribute
{
  DW_IDX_compile_unit = 1,
  DW_IDX_type_unit = 2,
  DW_IDX_die_offset = 3,
  DW_IDX_parent = 4,
  DW_IDX_type_hash = 5,
  DW_IDX_lo_user = 0x2000,
  DW_IDX_hi_user = 0x3fff,
  // The same number as DW_IDX_lo_user: the first vendor attribute sits on the bound itself.
  DW_IDX_GNU_internal = 0x2000,
  DW_IDX_GNU_external = 0x2001,
};

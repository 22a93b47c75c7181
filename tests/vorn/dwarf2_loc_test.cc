// DWARF locations as the debugger uses them: evaluating location
// descriptions into values, register numbers, and describing locations in
// words and operation by operation.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/complaints.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/loc.h"
#include "vorn/dwarf2/read.h"
#include "vorn/symtab.h"
#include "tests/vorn/dwarf2_fakes.h"
#include "tests/vorn/test_errors.h"
#include "tests/vorn/value_fixture.h"

using namespace dwarf2_fakes;

namespace {

typedef std::vector<vorn_byte> bytes;

class DwarfLocTest : public value_test_base
{
protected:
  void SetUp () override
  {
    value_test_base::SetUp ();
    m_arch = host_arch ();
    m_per_objfile = get_dwarf2_per_objfile (self_objfile (m_arch, 0));
    m_symbol.set_linkage_name ("var");
  }

  void TearDown () override
  {
    dwarf_always_disassemble = false;
    value_test_base::TearDown ();
  }

  std::string describe (const bytes &expr)
  {
    string_file out;
    locexpr_describe_location_1 (&m_symbol, 0, &out, expr.data (),
				 expr.size (), 8, 4, nullptr, m_per_objfile);
    return out.release ();
  }

  std::string listing (const bytes &expr)
  {
    string_file out;
    disassemble_dwarf_expression (&out, m_arch, 8, 4, expr.data (),
				  expr.data (), expr.data () + expr.size (),
				  0, true, nullptr, m_per_objfile);
    return out.release ();
  }

  vornarch *m_arch = nullptr;
  dwarf2_per_objfile *m_per_objfile = nullptr;
  symbol m_symbol;
};

TEST_F (DwarfLocTest, DescribedInWords)
{
  struct Case
  {
    bytes expr;
    const char *expected;
  };
  const Case cases[] = {
    { { DW_OP_reg0 }, "a variable in $r0" },
    { { DW_OP_regx, 5 }, "a variable in $r5" },
    { { DW_OP_breg7, 8 }, "a variable at offset 8 from base reg $sp" },
    { { DW_OP_breg7, 8, DW_OP_piece, 8 },
      "a variable at offset 8 from base reg $sp [8-byte piece]" },
    { { DW_OP_reg3, DW_OP_piece, 4, DW_OP_reg4, DW_OP_piece, 4 },
      "a variable in $r3 [4-byte piece], and a variable in $r4 "
      "[4-byte piece]" },
    { { DW_OP_piece, 4, DW_OP_reg1, DW_OP_piece, 4 },
      "an empty 4-byte piece, and a variable in $r1 [4-byte piece]" },
    { { DW_OP_reg1, DW_OP_bit_piece, 3, 5 },
      "a variable in $r1 [3-bit piece, offset 5 bits]" },
    { { DW_OP_lit3, DW_OP_stack_value }, "the constant 3" },
    { { DW_OP_lit3 }, "a complex DWARF expression:\n     0: DW_OP_lit3\n" },
    { { DW_OP_reg31, DW_OP_nop },
      "a complex DWARF expression:\n"
      "     0: DW_OP_reg31 [$bad_register_number]\n"
      "     1: DW_OP_nop\n" },
    { { DW_OP_const1u, 4, DW_OP_entry_value, 1, DW_OP_reg5 },
      "a complex DWARF expression:\n"
      "     0: DW_OP_const1u 4\n"
      "     2: DW_OP_entry_value\n"
      "       4: DW_OP_reg5 [$r5]\n" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (describe (c.expr), c.expected);

  /* A thread-local offset names the object file.  */
  bytes tls = { DW_OP_const8u, 0x10, 0, 0, 0, 0, 0, 0, 0,
		DW_OP_GNU_push_tls_address };
  EXPECT_EQ (describe (tls),
	     std::string ("a thread-local variable at offset 0x10 in the "
			  "thread-local storage for `")
	     + objfile_name (m_per_objfile->objfile) + "'");

  dwarf_always_disassemble = true;
  EXPECT_EQ (describe ({ DW_OP_reg0 }),
	     "a complex DWARF expression:\n     0: DW_OP_reg0 [$r0]\n");
}

TEST_F (DwarfLocTest, Listing)
{
  struct Case
  {
    bytes expr;
    const char *expected;
  };
  const Case cases[] = {
    { { DW_OP_breg6, 0x70 }, "     0: DW_OP_breg6 -16 [$r6]\n" },
    { { DW_OP_bregx, 7, 8 }, "     0: DW_OP_bregx register 7 [$sp] offset 8\n" },
    { { DW_OP_const2s, 0xfe, 0xff }, "     0: DW_OP_const2s -2\n" },
    { { DW_OP_const4u, 1, 0, 0, 0 }, "     0: DW_OP_const4u 1\n" },
    { { DW_OP_addr, 0x34, 0x12, 0, 0, 0, 0, 0, 0 },
      "     0: DW_OP_addr 0x1234\n" },
    { { DW_OP_lit0, DW_OP_bra, 1, 0, DW_OP_nop, DW_OP_skip, 0xfb, 0xff },
      "     0: DW_OP_lit0\n     1: DW_OP_bra 5\n     4: DW_OP_nop\n"
      "     5: DW_OP_skip to 3\n" },
    { { DW_OP_piece, 4, DW_OP_bit_piece, 3, 1 },
      "     0: DW_OP_piece 4 (bytes)\n"
      "     2: DW_OP_bit_piece size 3 offset 1 (bits)\n" },
    { { DW_OP_LLVM_extend, 32, 4 },
      "     0: DW_OP_LLVM_extend piece size 32 (bits) pieces count 4\n" },
    { { DW_OP_call2, 0x34, 0x12 }, "     0: DW_OP_call2 offset 1234\n" },
    { { DW_OP_implicit_value, 2, 9, 9, DW_OP_stack_value },
      "     0: DW_OP_implicit_value 2\n     4: DW_OP_stack_value\n" },
    { { DW_OP_convert, 0 }, "     0: DW_OP_convert<0>\n" },
    { { DW_OP_LLVM_call_frame_entry_reg, 3 },
      "     0: DW_OP_LLVM_call_frame_entry_reg register 3 [$r3]\n" },
    { { DW_OP_GNU_implicit_pointer, 0x20, 0, 0, 0, 4 },
      "     0: DW_OP_GNU_implicit_pointer DIE 20 offset 4\n" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (listing (c.expr), c.expected);

  EXPECT_EQ (error_of ([&] { listing ({ DW_OP_lit1, 0x01 }); }),
	     "Unrecognized DWARF opcode 0x01 at 1");
  EXPECT_EQ (error_of ([&] { listing ({ DW_OP_constu, 0x80 }); }),
	     "DWARF expression error: ran off end of buffer reading uleb128 "
	     "value");
}

TEST_F (DwarfLocTest, RegisterNumbers)
{
  scoped_restore complaints = make_scoped_restore (&stop_whining, 10);
  EXPECT_EQ (dwarf_reg_to_regnum_or_error (m_arch, 7), 7);
  EXPECT_EQ (error_of ([&] { dwarf_reg_to_regnum_or_error (m_arch, 40); }),
	     "Unable to access DWARF register number 40");
  EXPECT_NE (warnings ().find ("bad DWARF register number 40"),
	     std::string::npos);
  /* Past int there is no complaint.  */
  EXPECT_EQ (error_of ([&] { dwarf_reg_to_regnum_or_error (m_arch,
							  1ULL << 31); }),
	     "Unable to access DWARF register number 2147483648");
  EXPECT_EQ (warnings (), "");
  EXPECT_STREQ (locexpr_regname (m_arch, 99), "bad_register_number");
}

TEST_F (DwarfLocTest, LocationDescriptions)
{
  fake_frames frames (m_arch, { reg_map { { 1, { le_bytes (42) } } },
				reg_map () });
  fake_thread thread;
  fake_unit per_cu;
  const struct builtin_type *bt = builtin_type (m_arch);

  /* No expression: optimized out.  */
  struct value *v = dwarf2_evaluate_loc_desc (bt->builtin_int64,
					      frames.frame (), nullptr, 0,
					      &per_cu, m_per_objfile);
  EXPECT_TRUE (value_entirely_optimized_out (v));

  /* Unavailable contents give an unavailable value, not an error.  */
  bytes unavailable = { DW_OP_breg9, 0 };
  v = dwarf2_evaluate_loc_desc (bt->builtin_int64, frames.frame (),
				unavailable.data (), unavailable.size (),
				&per_cu, m_per_objfile);
  EXPECT_TRUE (value_entirely_unavailable (v));

  /* Entry values that cannot be resolved are optimized out.  */
  bytes entry = { DW_OP_entry_value, 1, DW_OP_reg1, DW_OP_stack_value };
  v = dwarf2_evaluate_loc_desc (bt->builtin_int64, frames.frame (),
				entry.data (), entry.size (), &per_cu,
				m_per_objfile);
  EXPECT_TRUE (value_entirely_optimized_out (v));

  /* Other errors propagate; the result survives the evaluation.  */
  bytes reg1 = { DW_OP_reg1 };
  v = dwarf2_evaluate_loc_desc (bt->builtin_int64, frames.frame (),
				reg1.data (), reg1.size (), &per_cu,
				m_per_objfile);
  EXPECT_EQ (value_as_long (v), 42);
  EXPECT_EQ (error_of ([&] { dwarf2_evaluate_loc_desc_full
      (bt->builtin_int64, frames.frame (), reg1.data (), reg1.size (),
       &per_cu, m_per_objfile, bt->builtin_int32, -1); }),
	     "access outside bounds of object referenced via synthetic "
	     "pointer");
  bytes bad = { 0x18 };
  EXPECT_EQ (error_of ([&] { dwarf2_evaluate_loc_desc
      (bt->builtin_int64, frames.frame (), bad.data (), bad.size (),
       &per_cu, m_per_objfile); }),
	     "Unhandled dwarf expression opcode 0x18");
}

TEST_F (DwarfLocTest, DynamicProperties)
{
  const struct builtin_type *bt = builtin_type (m_arch);
  fake_unit unit4 (4), unit8 (8);
  struct Case
  {
    const char *what;
    bytes expr;
    fake_unit *unit;
    struct type *type;
    bool is_reference;
    CORE_ADDR expected;
  };
  const Case cases[] = {
    { "a computed number", { DW_OP_lit5, DW_OP_stack_value }, &unit8,
      bt->builtin_int64, false, 5 },
    { "signed from 4-byte addresses",
      { DW_OP_const4u, 0xff, 0xff, 0xff, 0xff, DW_OP_stack_value }, &unit4,
      bt->builtin_int32, false, ~(CORE_ADDR) 0 },
    { "unsigned from 4-byte addresses",
      { DW_OP_const4u, 0xff, 0xff, 0xff, 0xff, DW_OP_stack_value }, &unit4,
      bt->builtin_uint32, false, 0xffffffff },
    /* Not an lvalue: the number itself, whatever the baton says.  */
    { "a reference that is a number", { DW_OP_lit7, DW_OP_stack_value },
      &unit8, bt->builtin_int64, true, 7 },
  };
  for (const Case &c : cases)
    {
      dwarf2_property_baton baton;
      baton.property_type = c.type;
      baton.locexpr = { c.expr.data (), c.expr.size (), c.is_reference,
			m_per_objfile, c.unit };
      dynamic_prop prop;
      prop.set_locexpr (&baton);
      CORE_ADDR value = 0;
      EXPECT_TRUE (dwarf2_evaluate_property (&prop, nullptr, nullptr,
					     &value)) << c.what;
      EXPECT_EQ (value, c.expected) << c.what;
    }

  /* An empty expression, and a list without a frame, give nothing.  */
  dwarf2_property_baton empty;
  empty.property_type = bt->builtin_int64;
  empty.locexpr = { nullptr, 0, false, m_per_objfile, &unit8 };
  dynamic_prop prop;
  prop.set_locexpr (&empty);
  CORE_ADDR value;
  EXPECT_FALSE (dwarf2_evaluate_property (&prop, nullptr, nullptr, &value));
  prop.set_loclist (&empty);
  EXPECT_FALSE (dwarf2_evaluate_property (&prop, nullptr, nullptr, &value));

  /* An offset property reads the object's known contents.  */
  vorn_byte contents[16] = { 0 };
  contents[8] = 0x34;
  contents[9] = 0x12;
  struct type *obj = bt->builtin_int64;
  property_addr_info info { obj, { contents, 16 }, 0x9000, nullptr };
  dwarf2_property_baton offset;
  offset.property_type = obj;
  offset.offset_info = { 8, bt->builtin_uint16 };
  prop.set_addr_offset (&offset);
  EXPECT_TRUE (dwarf2_evaluate_property (&prop, nullptr, &info, &value));
  EXPECT_EQ (value, 0x1234u);
  EXPECT_EQ (error_of ([&] { dwarf2_evaluate_property (&prop, nullptr,
						       nullptr, &value); }),
	     "cannot find reference address for offset property");
}

} // namespace

// DWARF locations as the debugger uses them: evaluating location
// descriptions into values, register numbers, describing locations in
// words and operation by operation, compiling them to agent bytecode,
// values at function entry and the chains of tail calls between a caller
// and a callee.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/ax-vorn.h"
#include "vorn/ax.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/complaints.h"
#include "vorn/dwarf2/call-site.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/loc.h"
#include "vorn/dwarf2/read.h"
#include "vorn/symtab.h"
#include "vorn/utils.h"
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
  /* Frame 0 runs at a PC, so that its function is known.  */
  fake_frames frames (m_arch, { reg_map { { 1, { le_bytes (42) } },
					  { PC_REGNUM,
					    { le_bytes (0x2000) } } },
				reg_map { { PC_REGNUM,
					    { le_bytes (0x1000) } } } });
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

  /* Entry values that cannot be resolved (no call returns to the
     caller's PC) are optimized out.  */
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

namespace {

/* Entry values, tail-call chains and compiled frame bases over a program
   optimised so that the compiler describes its calls
   (tests/programs/tail-calls.c), with frames whose registers are maps:
   the innermost one in a callee, the next one at a return address of its
   caller.  */
class OptimisedProgramTest : public value_test_base
{
protected:
  void SetUp () override
  {
    value_test_base::SetUp ();
    m_objf = program_objfile ("tail-calls");
    m_arch = m_objf->arch ();
    /* The fake frames, not the program's call-frame information,
       describe these frames.  */
    static bool fake_first;
    if (!fake_first)
      frame_unwind_prepend_unwinder (m_arch, &fake_frames::unwinder);
    fake_first = true;
  }

  void TearDown () override
  {
    entry_values_debug = 0;
    value_test_base::TearDown ();
  }

  /* The return address of the call site in CALLER that calls CALLEE.  */
  CORE_ADDR return_address (const char *caller, const char *callee)
  {
    CORE_ADDR pc = call_return_address (m_objf, caller, callee);
    EXPECT_NE (pc, 0u) << "no call of " << callee << " in " << caller;
    return pc;
  }

  /* Frames of the function of CALLEE_PC called by the call returning to
     CALLER_PC.  */
  std::vector<reg_map> frames_at (CORE_ADDR callee_pc, CORE_ADDR caller_pc)
  {
    std::vector<reg_map> levels (2);
    levels[0][PC_REGNUM].bytes = le_bytes (callee_pc);
    levels[0][SP_REGNUM].bytes = le_bytes (0x7ff000);
    levels[1][PC_REGNUM].bytes = le_bytes (caller_pc);
    levels[1][SP_REGNUM].bytes = le_bytes (0x7ff008);
    return levels;
  }

  /* The parameter NAME of FUNCTION.  */
  struct symbol *parameter (const char *function, const char *name)
  {
    struct symbol *func = find_pc_function (msym_address (function));
    EXPECT_NE (func, nullptr);
    block_iterator it;
    struct symbol *sym;
    ALL_BLOCK_SYMBOLS (func->value_block (), it, sym)
      if (strcmp (sym->linkage_name (), name) == 0)
	return sym;
    ADD_FAILURE () << "no parameter " << name << " of " << function;
    return nullptr;
  }

  /* Read the value at entry of the parameter NAME of FUNCTION in
     FRAME.  */
  struct value *at_entry (const char *function, const char *name,
			  frame_info_ptr frame)
  {
    struct symbol *sym = parameter (function, name);
    return sym->impl ().ops_computed->read_variable_at_entry (sym, &frame);
  }

  /* "NAME at ADDRESS" as the messages print a function.  */
  std::string at (const char *name)
  {
    return (std::string (name) + " at "
	    + paddress (m_arch, msym_address (name)));
  }

  objfile *m_objf = nullptr;
  vornarch *m_arch = nullptr;
};

/* The value a parameter had at entry comes from the caller's call site;
   a call site that says nothing of it, a caller that calls another
   function, a function that can tail-call itself and a missing caller or
   call site are errors of their own, and an expression that needs such a
   value reads as optimized out.  */
TEST_F (OptimisedProgramTest, ParametersAtEntry)
{
  fake_thread thread;
  CORE_ADDR two = msym_address ("tc_two");
  CORE_ADDR ret_two = return_address ("main", "tc_two");

  {
    fake_frames frames (m_arch, frames_at (two, ret_two));
    struct value *x = at_entry ("tc_two", "x", frames.frame ());
    EXPECT_EQ (value_as_long (x), 7);

    /* DW_OP_entry_value evaluates the caller's expression on the
       stack.  */
    auto *baton = (struct dwarf2_locexpr_baton *)
      parameter ("tc_two", "x")->aux_value;
    bytes entry = { DW_OP_entry_value, 1, DW_OP_reg5, DW_OP_lit1,
		    DW_OP_plus, DW_OP_stack_value };
    struct value *v
      = dwarf2_evaluate_loc_desc (parameter ("tc_two", "x")->type (),
				  frames.frame (), entry.data (),
				  entry.size (), baton->per_cu,
				  baton->per_objfile);
    EXPECT_EQ (value_as_long (v), 8);

    /* The call site tells RDI only.  */
    EXPECT_EQ (error_of ([&] { at_entry ("tc_two", "y", frames.frame ()); }),
	       "Cannot find matching parameter at DW_TAG_call_site "
	       + std::string (paddress (m_arch, ret_two)) + " at main");

    /* Unresolvable, an entry value is optimized out; the reason is
       printed with the entry-values debugging on.  */
    bytes entry_rsi = { DW_OP_entry_value, 1, DW_OP_reg4, DW_OP_stack_value };
    string_file out;
    scoped_restore restore_stdout
      = make_scoped_restore (current_ui_vorn_stdout_ptr (),
			     (ui_file *) &out);
    entry_values_debug = 1;
    v = dwarf2_evaluate_loc_desc (parameter ("tc_two", "y")->type (),
				  frames.frame (), entry_rsi.data (),
				  entry_rsi.size (), baton->per_cu,
				  baton->per_objfile);
    EXPECT_TRUE (value_entirely_optimized_out (v));
    EXPECT_NE (out.string ().find ("Cannot find matching parameter"),
	       std::string::npos) << out.string ();
  }

  struct Case
  {
    const char *callee;
    std::string caller_pc_of;
    std::string expected;
  };
  CORE_ADDR ret_f = return_address ("main", "tc_f");
  CORE_ADDR ret_self = return_address ("main", "tc_self");
  CORE_ADDR self = msym_address ("tc_self");
  CORE_ADDR main_pc = msym_address ("main");

  /* tc_two as if called from the call of tc_f.  */
  fake_frames wrong (m_arch, frames_at (two, ret_f));
  EXPECT_EQ (error_of ([&] { at_entry ("tc_two", "x", wrong.frame ()); }),
	     "DW_OP_entry_value resolving expects callee " + at ("tc_f")
	     + " but the called frame is for " + at ("tc_two"));

  fake_frames selfcall (m_arch, frames_at (self, ret_self));
  EXPECT_EQ (error_of ([&] { at_entry ("tc_self", "x", selfcall.frame ()); }),
	     "DW_OP_entry_value resolving has found function \"tc_self\" at "
	     + std::string (paddress (m_arch, self))
	     + " can call itself via tail calls");

  /* A caller PC where no call returns.  */
  fake_frames nosite (m_arch, frames_at (two, main_pc));
  EXPECT_EQ (error_of ([&] { at_entry ("tc_two", "x", nosite.frame ()); }),
	     "DW_OP_entry_value resolving cannot find DW_TAG_call_site "
	     + std::string (paddress (m_arch, main_pc)) + " in main");

  std::vector<reg_map> alone = frames_at (two, ret_two);
  alone.pop_back ();
  fake_frames nocaller (m_arch, alone);
  EXPECT_EQ (error_of ([&] { at_entry ("tc_two", "x", nocaller.frame ()); }),
	     "DW_OP_entry_value resolving requires caller of "
	     + std::string (paddress (m_arch, two)) + " (tc_two)");
}

/* The tail calls between a caller and a callee: a certain chain, one
   whose paths share only their ends, paths with nothing in common, a
   direct call, and a callee outside any function.  */
TEST_F (OptimisedProgramTest, TailCallChains)
{
  struct Case
  {
    const char *caller;
    const char *first;
    const char *callee;
    /* The functions of the chain's call sites, caller side first; empty
       for a direct call.  */
    std::vector<const char *> sites;
    int callers, callees;
    bool found;
  };
  const Case cases[] = {
    { "main", "tc_f", "tc_h", { "tc_f", "tc_g" }, 2, 2, true },
    { "main", "tc_a", "tc_h", { "tc_a", "", "", "tc_r" }, 1, 1, true },
    { "main", "tc_b", "tc_h", {}, 0, 0, false },
    { "main", "tc_two", "tc_two", {}, 0, 0, true },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.first);
      CORE_ADDR caller_pc = return_address (c.caller, c.first);
      CORE_ADDR callee_pc = msym_address (c.callee) + 1;
      string_file out;
      scoped_restore restore_stdout
	= make_scoped_restore (current_ui_vorn_stdout_ptr (),
			       (ui_file *) &out);
      call_site_chain_up chain = call_site_find_chain (m_arch, caller_pc,
						       callee_pc);
      EXPECT_EQ (out.string (), "");
      ASSERT_EQ (chain != nullptr, c.found);
      if (chain == nullptr)
	continue;
      EXPECT_EQ (chain->length, (int) c.sites.size ());
      EXPECT_EQ (chain->callers, c.callers);
      EXPECT_EQ (chain->callees, c.callees);
      for (int i = 0; i < chain->length && i < (int) c.sites.size (); i++)
	if (c.sites[i][0] != '\0')
	  {
	    CORE_ADDR start;
	    ASSERT_TRUE (find_pc_partial_function (chain->call_site[i]->pc ()
						   - 1, nullptr, &start,
						   nullptr));
	    EXPECT_EQ (start, msym_address (c.sites[i])) << i;
	  }
    }

  /* Without a certain chain the reason is printed only when debugging,
     with the search's own trace in the debug log.  */
  CORE_ADDR caller_pc = return_address ("main", "tc_b");
  CORE_ADDR callee_pc = msym_address ("tc_h");
  string_file out, log;
  scoped_restore restore_stdout
    = make_scoped_restore (current_ui_vorn_stdout_ptr (), (ui_file *) &out);
  scoped_restore restore_stdlog
    = make_scoped_restore (current_ui_vorn_stdlog_ptr (), (ui_file *) &log);
  entry_values_debug = 1;
  EXPECT_EQ (call_site_find_chain (m_arch, caller_pc, callee_pc), nullptr);
  EXPECT_EQ (out.string (),
	     "There are no unambiguously determinable intermediate callers "
	     "or callees between caller function \"main\" at "
	     + std::string (paddress (m_arch, caller_pc))
	     + " and callee function \"tc_h\" at "
	     + std::string (paddress (m_arch, callee_pc)) + "\n");
  EXPECT_EQ (log.string ().rfind ("tailcall: initial: ", 0), 0u)
    << log.string ();
  EXPECT_NE (log.string ().find ("\ntailcall: compare: "), std::string::npos);
  EXPECT_NE (log.string ().find ("\ntailcall: reduced: |\n"),
	     std::string::npos) << log.string ();

  /* A callee PC in no function.  */
  out.clear ();
  EXPECT_EQ (call_site_find_chain (m_arch, caller_pc, 0x10), nullptr);
  EXPECT_EQ (out.string (), "Unable to find function for PC 0x10\n");
}

} // namespace

namespace {

/* Compiling locations to agent bytecode, over the host-like fake
   architecture (DWARF register N is register N, little-endian, 8-byte
   addresses).  */
TEST_F (DwarfLocTest, CompiledToAgentBytecode)
{
  struct Case
  {
    bytes expr;
    bytes code;
    enum axs_lvalue_kind kind;
    const char *error = "";
    bool tracing = false;
  };
  const Case cases[] = {
    /* Base register plus offset: the register, the offset, an add.  */
    { { DW_OP_breg6, 0x6c }, { aop_reg, 0, 6, aop_const8, 0xec, aop_ext, 8,
			       aop_add }, axs_lvalue_memory },
    { { DW_OP_breg6, 0 }, { aop_reg, 0, 6 }, axs_lvalue_memory },
    { { DW_OP_reg3 }, {}, axs_lvalue_register },
    { {}, {}, axs_lvalue_memory },
    { { DW_OP_lit5, DW_OP_stack_value }, { aop_const8, 5 }, axs_rvalue },
    { { DW_OP_implicit_value, 2, 0x34, 0x12 }, { aop_const16, 0x12, 0x34 },
      axs_rvalue },
    /* A loop back to the DW_OP_dup at offset 1.  */
    { { DW_OP_lit1, DW_OP_dup, DW_OP_bra, 0xfc, 0xff },
      { aop_const8, 1, aop_dup, aop_zero_ext, 64, aop_if_goto, 0, 2 },
      axs_lvalue_memory },
    /* A register's byte in bits 0-7, a memory word in bits 8-39.  */
    { { DW_OP_reg3, DW_OP_piece, 1, DW_OP_breg7, 0, DW_OP_piece, 4 },
      { aop_reg, 0, 3, aop_reg, 0, 7, aop_ref32, aop_const8, 8, aop_lsh,
	aop_bit_or }, axs_rvalue },
    /* Sign-extended comparison; dereferences recorded when tracing.  */
    { { DW_OP_lit1, DW_OP_lit2, DW_OP_lt },
      { aop_const8, 1, aop_const8, 2, aop_ext, 64, aop_swap, aop_ext, 64,
	aop_swap, aop_less_signed }, axs_lvalue_memory },
    { { DW_OP_lit1, DW_OP_lit2, DW_OP_ge },
      { aop_const8, 1, aop_const8, 2, aop_ext, 64, aop_swap, aop_ext, 64,
	aop_swap, aop_less_signed, aop_log_not }, axs_lvalue_memory },
    { { DW_OP_breg1, 0, DW_OP_deref },
      { aop_reg, 0, 1, aop_trace_quick, 8, aop_ref64 }, axs_lvalue_memory,
      "", true },

    { { DW_OP_reg3, DW_OP_plus_uconst, 1 }, {}, axs_lvalue_memory,
      "DWARF-2 expression error: `DW_OP_regx' operations must be used "
      "either alone or in conjunction with DW_OP_piece or DW_OP_bit_piece." },
    { { DW_OP_lit0, DW_OP_deref_size, 3 }, {}, axs_lvalue_memory,
      "Unsupported size 3 in DW_OP_deref_size" },
    /* A skip into the operand of DW_OP_const1u.  */
    { { DW_OP_skip, 1, 0, DW_OP_const1u, 5 }, {}, axs_lvalue_memory,
      "invalid label" },
    { { DW_OP_reg1, DW_OP_piece, 8, DW_OP_reg2, DW_OP_piece, 1 }, {},
      axs_lvalue_memory, "Expression pieces exceed word size" },
    { { DW_OP_piece, 4 }, {}, axs_lvalue_memory,
      "Cannot translate empty pieces to agent expressions" },
    { { DW_OP_implicit_value, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, {},
      axs_lvalue_memory, "Cannot translate DW_OP_implicit_value of 9 bytes" },
    { { DW_OP_entry_value, 1, DW_OP_reg5 }, {}, axs_lvalue_memory,
      "DWARF operator DW_OP_entry_value cannot be translated to an agent "
      "expression" },
    { { 0x01 }, {}, axs_lvalue_memory,
      "Unknown DWARF operator 0x01 cannot be translated to an agent "
      "expression" },
    { { DW_OP_const2u, 1 }, {}, axs_lvalue_memory,
      "Ill-formed DWARF expression" },
  };

  fake_unit per_cu;
  for (const Case &c : cases)
    {
      SCOPED_TRACE (::testing::PrintToString (c.expr));
      agent_expr ax (m_arch, 0);
      ax.tracing = c.tracing;
      axs_value value {};
      std::string err = error_of ([&] {
	dwarf2_compile_expr_to_ax (&ax, &value, 8, c.expr.data (),
				   c.expr.data () + c.expr.size (), &per_cu,
				   m_per_objfile);
      });
      EXPECT_EQ (err, c.error);
      if (*c.error != '\0')
	continue;
      EXPECT_EQ (bytes (ax.buf, ax.buf + ax.len), c.code);
      EXPECT_EQ (value.kind, c.kind);
      if (c.kind == axs_lvalue_register)
	{
	  EXPECT_EQ (value.u.reg, 3);
	}
    }

  /* An address is relocated, unless a thread-local operation follows
     (which is refused).  */
  m_per_objfile = get_dwarf2_per_objfile (self_objfile (m_arch, 0x1000));
  bytes addr = { DW_OP_addr, 0x10, 0, 0, 0, 0, 0, 0, 0 };
  agent_expr ax (m_arch, 0);
  axs_value value {};
  dwarf2_compile_expr_to_ax (&ax, &value, 8, addr.data (),
			     addr.data () + addr.size (), &per_cu,
			     m_per_objfile);
  EXPECT_EQ (bytes (ax.buf, ax.buf + ax.len),
	     (bytes { aop_const16, 0x10, 0x10 }));
  addr.push_back (DW_OP_GNU_push_tls_address);
  agent_expr tls (m_arch, 0);
  EXPECT_EQ (error_of ([&] {
	       dwarf2_compile_expr_to_ax (&tls, &value, 8, addr.data (),
					  addr.data () + addr.size (),
					  &per_cu, m_per_objfile);
	     }),
	     "DWARF operator DW_OP_GNU_push_tls_address cannot be translated "
	     "to an agent expression");
  EXPECT_EQ (bytes (tls.buf, tls.buf + tls.len),
	     (bytes { aop_const8, 0x10 }));
  self_objfile (m_arch, 0);
}

/* A stack slot compiles through the function's frame base, the CFA,
   which the program's CFI gives as the stack pointer plus 8 at the
   function's entry.  */
TEST_F (OptimisedProgramTest, FrameBaseCompiledFromTheCfi)
{
  struct symbol *x = parameter ("tc_two", "x");
  auto *baton = (struct dwarf2_locexpr_baton *) x->aux_value;
  bytes slot = { DW_OP_fbreg, 0x70 };
  agent_expr ax (m_arch, msym_address ("tc_two"));
  axs_value value {};
  dwarf2_compile_expr_to_ax (&ax, &value, 8, slot.data (),
			     slot.data () + slot.size (), baton->per_cu,
			     baton->per_objfile);
  EXPECT_EQ (bytes (ax.buf, ax.buf + ax.len),
	     (bytes { aop_reg, 0, 7, aop_const8, 8, aop_add, aop_const8, 0xf0,
		      aop_ext, 8, aop_add }));
  EXPECT_EQ (value.kind, axs_lvalue_memory);

  agent_expr nowhere (m_arch, 0x10);
  EXPECT_EQ (error_of ([&] {
	       dwarf2_compile_expr_to_ax (&nowhere, &value, 8, slot.data (),
					  slot.data () + slot.size (),
					  baton->per_cu, baton->per_objfile);
	     }),
	     "No block found for address");
}

/* Callees the caller's call site names otherwise: two addresses that are
   not the callee (the last one is named, with a note of the others), and
   no callee at all.  The sites are hand-made
   (tests/programs/dwarf-call-sites.S), in a program relocated away from
   the other.  */
TEST_F (OptimisedProgramTest, CallSiteTargets)
{
  /* The file is read first: reading it saves and restores the selected
     thread, and the fake thread is no member of the thread list.  */
  objfile *objf = program_objfile ("dwarf-call-sites", 0x1000000);
  fake_thread thread;
  CORE_ADDR caller = msym_address ("cs_caller");
  CORE_ADDR other = msym_address ("cs_other");
  dwarf2_per_cu_data *per_cu = nullptr;
  for (compunit_symtab *cust : objf->compunits ())
    if (struct call_site *cs = cust->find_call_site (caller + 1))
      per_cu = cs->per_cu;
  ASSERT_NE (per_cu, nullptr);

  struct Case
  {
    CORE_ADDR caller_pc;
    std::string expected;
  };
  const Case cases[] = {
    { caller + 1,
      "DW_OP_entry_value resolving expects callee " + at ("cs_callee_b")
      + " (but note there are multiple addresses not listed) but the called "
	"frame is for " + at ("cs_other") },
    /* The call site is named by the global symbol at cs_caller.  */
    { caller + 2,
      "DW_AT_call_target is not specified at "
      + std::string (paddress (m_arch, caller + 2)) + " in cs_code" },
  };
  bytes entry = { DW_OP_entry_value, 1, DW_OP_reg5, DW_OP_stack_value };
  for (const Case &c : cases)
    {
      fake_frames frames (m_arch, frames_at (other, c.caller_pc));
      string_file out;
      scoped_restore restore_stdout
	= make_scoped_restore (current_ui_vorn_stdout_ptr (),
			       (ui_file *) &out);
      entry_values_debug = 1;
      struct value *v
	= dwarf2_evaluate_loc_desc (builtin_type (m_arch)->builtin_int64,
				    frames.frame (), entry.data (),
				    entry.size (), per_cu,
				    get_dwarf2_per_objfile (objf));
      EXPECT_TRUE (value_entirely_optimized_out (v));
      EXPECT_EQ (out.string (), c.expected + "\n");
    }
}

/* A reference parameter at entry refers to the value the caller's call
   site gives for its target (tests/programs/entry-values.cc), not to what
   its address holds now.  */
TEST_F (OptimisedProgramTest, ReferenceAtEntry)
{
  /* The file is read first: reading it saves and restores the selected
     thread, and the fake thread is no member of the thread list.  */
  objfile *objf = program_objfile ("entry-values", 0x2000000);
  fake_thread thread;
  CORE_ADDR take = msym_address ("_Z7ev_takeRKi", objf);
  CORE_ADDR ret = call_return_address (objf, "main", "_Z7ev_takeRKi");
  ASSERT_NE (ret, 0u);
  fake_frames frames (m_arch, frames_at (take, ret));

  struct symbol *func = find_pc_function (take);
  ASSERT_NE (func, nullptr);
  struct symbol *r = nullptr;
  block_iterator it;
  struct symbol *sym;
  ALL_BLOCK_SYMBOLS (func->value_block (), it, sym)
    if (strcmp (sym->linkage_name (), "r") == 0)
      r = sym;
  ASSERT_NE (r, nullptr);
  ASSERT_TRUE (TYPE_IS_REFERENCE (check_typedef (r->type ())));

  frame_info_ptr frame = frames.frame ();
  struct value *ref = r->impl ().ops_computed->read_variable_at_entry
    (r, &frame);
  ASSERT_EQ (VALUE_LVAL (ref), lval_computed);
  struct value *target = coerce_ref (ref);
  EXPECT_EQ (value_as_long (target), 5);

  /* Copies share the referenced value.  */
  struct value *copy = value_copy (ref);
  EXPECT_EQ (value_as_long (coerce_ref (copy)), 5);
}

} // namespace

// The agent-expression emitters: the shortest constants, with the sign
// extension the zero-extending constant instructions need, and the limits
// of jump targets; the checker's flaws and stack heights, and the
// listing.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/ax.h"
#include "vorn/ui-file.h"
#include "tests/vorn/test_errors.h"

namespace {

// Checks agent-expression bytecode at the level of single bytes. Some tests call the emitters and
// compare the buffer they fill with the expected bytes. The others build code from raw bytes
// through expr_of, then run the checker or the lister over it, which lets a table row hold code no
// emitter would produce. Multi-byte operands are big-endian throughout, and jump targets are byte
// offsets from the start of the expression.
typedef std::vector<vorn_byte> bytes;

// The width is picked by the signed range of the value, not by its unsigned size: 200 would fit
// one byte but takes const16, and 1 << 31 skips const32 for const64. The constant instructions
// zero-extend, so a negative value needs a following ext of the same width. INT64_MIN needs none,
// as const64 already fills the whole stack slot.
TEST (AxGeneralTest, ShortestConstants)
{
  struct Case
  {
    LONGEST value;
    bytes code;
  };
  const Case cases[] = {
    { 127, { aop_const8, 0x7f } },
    { 128, { aop_const16, 0x00, 0x80 } },
    { -1, { aop_const8, 0xff, aop_ext, 8 } },
    { -128, { aop_const8, 0x80, aop_ext, 8 } },
    { -129, { aop_const16, 0xff, 0x7f, aop_ext, 16 } },
    { 200, { aop_const16, 0x00, 0xc8 } },
    { (LONGEST) 1 << 31,
      { aop_const64, 0, 0, 0, 0, 0x80, 0, 0, 0 } },
    { INT64_MIN, { aop_const64, 0x80, 0, 0, 0, 0, 0, 0, 0 } },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.value);
      agent_expr ax (get_current_arch (), 0);
      ax_const_l (&ax, c.value);
      EXPECT_EQ (bytes (ax.buf, ax.buf + ax.len), c.code);
    }
}

// A jump is emitted with a two-byte operand to be filled in later. ax_goto returns the offset of
// that operand, here 1, just after the opcode, and ax_label writes the target there.
TEST (AxGeneralTest, JumpTargets)
{
  agent_expr ax (get_current_arch (), 0);
  int patch = ax_goto (&ax, aop_if_goto);
  EXPECT_EQ (patch, 1);
  // 65534 is 0xfffe, the highest target accepted. The next value, 65535, is refused although it
  // would still fit in 16 bits.
  ax_label (&ax, patch, 65534);
  EXPECT_EQ (bytes (ax.buf, ax.buf + ax.len),
	     (bytes { aop_if_goto, 0xff, 0xfe }));
  EXPECT_EQ (error_of ([&] { ax_label (&ax, patch, 65535); }),
	     "VORN bug: ax-general (ax_label): label target out of range");
  // The depth operand of pick is a single byte, so 256 is the first depth that cannot be encoded.
  EXPECT_EQ (error_of ([&] { ax_pick (&ax, 256); }),
	     "VORN bug: ax-general (ax_pick): stack depth out of range");
}

/* An expression holding CODE.  */
agent_expr_up
expr_of (const bytes &code)
{
  agent_expr_up ax (new agent_expr (get_current_arch (), 0));
  // The bytes go in one at a time with no check of their meaning, so bad opcodes and cut operands
  // reach the code under test unchanged.
  for (vorn_byte b : code)
    ax_raw_byte (ax.get (), b);
  return ax;
}

// ax_reqs follows the stack height through the code and stores its findings in the expression
// itself. Running below the starting height is no flaw: a lone pop gives a minimum and final
// height of -1 with agent_flaw_none.
TEST (AxGeneralTest, RequirementsAndFlaws)
{
  struct Case
  {
    const char *what;
    bytes code;
    enum agent_flaws flaw;
    int min_height, max_height, final_height;
  };
  // In "two heights at one target" the first if_goto reaches offset 13 with height 0. The
  // fall-through path pushes two values and its if_goto pops one, so it reaches 13 with height 1.
  // In "unreached code" the goto at 0 jumps to 4, leaving the pop at 3 as the hole.
  const Case cases[] = {
    { "empty", {}, agent_flaw_none, 0, 0, 0 },
    { "trace pops both", { aop_const8, 1, aop_const8, 4, aop_trace, aop_end },
      agent_flaw_none, 0, 2, 0 },
    { "underflow", { aop_pop, aop_end }, agent_flaw_none, -1, 0, -1 },
    /* A goto at the end needs nothing after it.  */
    { "last goto", { aop_const8, 1, aop_pop, aop_goto, 0, 0 },
      agent_flaw_none, 0, 1, 0 },
    { "if_goto joins", { aop_const8, 1, aop_if_goto, 0, 8, aop_const8, 2,
			 aop_pop, aop_end },
      agent_flaw_none, 0, 1, 0 },
    { "opcode 0", { 0 }, agent_flaw_bad_instruction, 0, 0, 0 },
    { "opcode 53", { aop_const8, 1, 53 }, agent_flaw_bad_instruction, 0, 1,
      0 },
    { "cut immediate", { aop_const16, 1 }, agent_flaw_incomplete_instruction,
      0, 0, 0 },
    { "jump past the end", { aop_const8, 1, aop_if_goto, 0, 6, aop_end },
      agent_flaw_bad_jump, 0, 1, 0 },
    { "jump into an immediate", { aop_const8, 1, aop_if_goto, 0, 1,
				  aop_end },
      agent_flaw_bad_jump, 0, 1, 0 },
    { "unreached code", { aop_goto, 0, 4, aop_pop, aop_end }, agent_flaw_hole,
      0, 0, 0 },
    { "two heights at one target",
      { aop_const8, 1, aop_if_goto, 0, 13, aop_const8, 2, aop_const8, 3,
	aop_if_goto, 0, 13, aop_end, aop_end },
      agent_flaw_height_mismatch, 0, 2, 0 },
    { "backward jump at another height",
      { aop_const8, 1, aop_goto, 0, 0 }, agent_flaw_height_mismatch, 0, 1,
      0 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      agent_expr_up ax = expr_of (c.code);
      ax_reqs (ax.get ());
      EXPECT_EQ (ax->flaw, c.flaw);
      EXPECT_EQ (ax->min_height, c.min_height);
      EXPECT_EQ (ax->max_height, c.max_height);
      // The final height is compared for sound code alone; the 0 in the flawed rows is just a
      // filler.
      if (c.flaw == agent_flaw_none)
	{
	  EXPECT_EQ (ax->final_height, c.final_height);
	}
    }

  /* The registers the code pushes are found by the check.  */
  agent_expr_up ax = expr_of ({ aop_reg, 0, 20, aop_end });
  // Register 20 is bit 4 of byte 2, as 20 = 2 * 8 + 4, so the mask grows to three bytes and the
  // last one is 0x10.
  ax_reqs (ax.get ());
  ASSERT_EQ (ax->reg_mask_len, 3);
  EXPECT_EQ (bytes (ax->reg_mask, ax->reg_mask + 3), (bytes { 0, 0, 0x10 }));
  EXPECT_EQ (ax->max_data_size, 0);
  ax = expr_of ({ aop_const8, 0, aop_ref32, aop_end });
  ax_reqs (ax.get ());
  // The size is counted in bits: ref32 gives 32, while the register push above leaves it at 0.
  EXPECT_EQ (ax->max_data_size, 32);
}

TEST (AxGeneralTest, Listing)
{
  struct Case
  {
    const char *what;
    bytes code;
    const char *listing;
  };
  // The number before each instruction is its byte offset, so it grows by the operand size. The
  // full printf row takes 1 opcode byte, 1 for the argument count, 2 for the length and 4 for the
  // text with its NUL, which puts end at 8.
  const Case cases[] = {
    { "x + 1",
      { aop_const32, 0, 0x60, 0x10, 0x40, aop_ref32, aop_ext, 32, aop_const8,
	1, aop_add, aop_ext, 32, aop_end },
      "  0  const32 6295616\n  5  ref32\n  6  ext 32\n  8  const8 1\n"
      " 10  add\n 11  ext 32\n 13  end\n" },
    { "immediates print signed",
      { aop_const64, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff },
      "  0  const64 -1\n" },
    /* The listing goes on after a bad byte, and stops at a cut one.  */
    { "bad and cut opcodes", { 0, 0x99, aop_pop, aop_const16, 1 },
      "  0  <bad opcode 00>\n  1  <bad opcode 99>\n  2  pop\n"
      "  3  <incomplete opcode const16>\n" },
    { "printf", { aop_printf, 2, 0, 4, 'a', '%', 'd', 0, aop_end },
      "  0  printf \"a%d\", 2 args\n  8  end\n" },
    /* A tail longer than the buffer is shown as far as it goes.  */
    { "cut printf", { aop_printf, 1, 0, 40, 'a', 'b' },
      "  0  printf \"ab\", 1 args\n" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      agent_expr_up ax = expr_of (c.code);
      string_file out;
      // The lister runs without ax_reqs before it, so it has to cope with malformed code on its
      // own.
      ax_print (&out, ax.get ());
      EXPECT_EQ (out.string (),
		 std::string ("Scope: 0x0\nReg mask: 00\n") + c.listing);
    }
}

// Both operands are 16 bits wide: variable 258 becomes 1, 2, and the length of "hi" is stored as 3
// because it counts the NUL added after the text.
TEST (AxGeneralTest, VariablesAndStrings)
{
  agent_expr ax (get_current_arch (), 0);
  ax_tsv (&ax, aop_getv, 258);
  ax_string (&ax, "hi", 2);
  EXPECT_EQ (bytes (ax.buf, ax.buf + ax.len),
	     (bytes { aop_getv, 1, 2, 0, 3, 'h', 'i', 0 }));
  // An oversized variable number is raised as an internal error, so it needs a different catcher
  // than the plain errors in the other checks.
  EXPECT_EQ (internal_error_of ([&] { ax_tsv (&ax, aop_setv, 65536); }),
	     "ax-general (ax_tsv): variable number is 65536, out of range");
  EXPECT_EQ (error_of ([&] { ax_const_d (&ax, 0); }),
	     "VORN bug: ax-general (ax_const_d): floating point not "
	     "supported yet");
}

} // namespace

// DWARF location expressions translated into C for injected code, on
// hand-assembled expressions over the x86-64 Linux architecture: the exact
// text of each family of operators, the stack-depth analysis and the
// errors of expressions that cannot be translated.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/vorn/test_errors.h"
#include "tests/vorn/x86_arch_fixture.h"
#include "vorn/compile/compile-internal.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/ui-file.h"

namespace {

// Feeds short byte vectors of DWARF operators to the compile module and compares the C text it
// writes into a string stream. The tests reach it mainly through translate, which picks the value
// or the bounds entry point, supplies a register set when the caller has none, and masks the label
// numbers. The label test also calls the translator directly, because masking would hide the
// numbers it compares. Failures come back as message strings through error_of, which gives an
// empty string when the translation succeeded. Register names and load widths in the expected
// texts belong to the architecture that amd64 returns.
typedef std::vector<vorn_byte> bytes;

// The expected texts depend on this architecture's register names and numbering, and the tests
// size their register sets from its register count.
vornarch *
amd64 ()
{
  return x86_fixture::amd64_linux (0x207);
}

/* The label numbers are unique over the run; the tests compare them as
   one placeholder.  */
std::string
normalise_labels (const std::string &text)
{
  // Only the run number is masked. The offset of the branch target after it stays, so __label_12_6
  // becomes __label_N_6 and a jump to a wrong offset still fails the comparison.
  return std::regex_replace (text, std::regex ("__label_[0-9]+_"),
			     "__label_N_");
}

/* The translation of EXPR into "res", with the registers it reads.  */
std::string
translate (const bytes &expr, std::vector<bool> *used = nullptr,
	   bool bounds = false)
{
  vornarch *arch = amd64 ();
  // One flag per register, since the translator marks registers by index. A set that is too short
  // makes it report an error instead, as the row with a used_size of 0 in the error table shows.
  std::vector<bool> local_used (vornarch_num_regs (arch));
  // A caller that passes its own set finds the marks in it afterwards; otherwise they go to the
  // local set and are forgotten.
  if (used == nullptr)
    used = &local_used;
  string_file out;
  // Both calls pass 8 as the address size, so a DW_OP_deref without a size of its own becomes a
  // load through __vorn_int_DI.
  if (bounds)
    compile_dwarf_bounds_to_c (&out, "res", nullptr, nullptr, 0, arch, *used,
			       8, expr.data (), expr.data () + expr.size (),
			       nullptr, nullptr);
  else
    compile_dwarf_expr_to_c (&out, "res", nullptr, 0, arch, *used, 8,
			     expr.data (), expr.data () + expr.size (),
			     nullptr, nullptr);
  return normalise_labels (out.string ());
}

// The array size and the scratch variable are declared ahead of the statements, so the translator
// must know the deepest point and the operators used before it writes the first one.
TEST (CompileLoc2c, StackOperatorsGetAStackOfTheirDepthAndTheScratchVariable)
{
  /* Two entries at most, plus one; swap needs the scratch variable.  */
  EXPECT_EQ (translate ({ DW_OP_lit1, DW_OP_lit2, DW_OP_swap }),
	     "  __attribute__ ((unused)) __vorn_uintptr res;\n"
	     "  {\n"
	     "    __vorn_uintptr __vorn_stack[3];\n"
	     "    __vorn_uintptr __vorn_tmp;\n"
	     "    int __vorn_tos = -1;\n"
	     "  /* DW_OP_lit1 */\n"
	     "    __vorn_stack[++__vorn_tos] = (__vorn_uintptr) 0x1;\n"
	     "  /* DW_OP_lit2 */\n"
	     "    __vorn_stack[++__vorn_tos] = (__vorn_uintptr) 0x2;\n"
	     "  /* DW_OP_swap */\n"
	     "    __vorn_tmp = __vorn_stack[__vorn_tos - 1];\n"
	     "    __vorn_stack[__vorn_tos - 1] = __vorn_stack[__vorn_tos];\n"
	     "    __vorn_stack[__vorn_tos] = __vorn_tmp;\n"
	     "    res = __vorn_stack[__vorn_tos];\n"
	     "  }\n");

  // The stack, bottom first, goes 1 2 3, then 3 1 2 after rot, 3 1 2 3 after pick 2 and 3 1 2 3 2
  // after over; drop and dup leave 3 1 2 3 3. The deepest point is five entries, which with the
  // spare one gives the array size 6.
  EXPECT_EQ (translate ({ DW_OP_lit1, DW_OP_lit2, DW_OP_lit3, DW_OP_rot,
			  DW_OP_pick, 2, DW_OP_over, DW_OP_drop, DW_OP_dup }),
	     "  __attribute__ ((unused)) __vorn_uintptr res;\n"
	     "  {\n"
	     "    __vorn_uintptr __vorn_stack[6];\n"
	     "    __vorn_uintptr __vorn_tmp;\n"
	     "    int __vorn_tos = -1;\n"
	     "  /* DW_OP_lit1 */\n"
	     "    __vorn_stack[++__vorn_tos] = (__vorn_uintptr) 0x1;\n"
	     "  /* DW_OP_lit2 */\n"
	     "    __vorn_stack[++__vorn_tos] = (__vorn_uintptr) 0x2;\n"
	     "  /* DW_OP_lit3 */\n"
	     "    __vorn_stack[++__vorn_tos] = (__vorn_uintptr) 0x3;\n"
	     "  /* DW_OP_rot */\n"
	     "    __vorn_tmp = __vorn_stack[__vorn_tos];\n"
	     "    __vorn_stack[__vorn_tos] = __vorn_stack[__vorn_tos - 1];\n"
	     "    __vorn_stack[__vorn_tos - 1] = __vorn_stack[__vorn_tos -2];\n"
	     "    __vorn_stack[__vorn_tos - 2] = __vorn_tmp;\n"
	     "  /* DW_OP_pick */\n"
	     "    __vorn_stack[__vorn_tos + 1] = __vorn_stack[__vorn_tos - 2];\n"
	     "    ++__vorn_tos;\n"
	     "  /* DW_OP_over */\n"
	     "    __vorn_stack[__vorn_tos + 1] = __vorn_stack[__vorn_tos - 1];\n"
	     "    ++__vorn_tos;\n"
	     "  /* DW_OP_drop */\n"
	     "    --__vorn_tos;\n"
	     "  /* DW_OP_dup */\n"
	     "    __vorn_stack[__vorn_tos + 1] = __vorn_stack[__vorn_tos];\n"
	     "    ++__vorn_tos;\n"
	     "    res = __vorn_stack[__vorn_tos];\n"
	     "  }\n");
}

/* The statement one operator becomes, on a stack the case prepares.  */
struct op_case
{
  // Goes into the failure trace, so that a mismatch in the loop names its row.
  const char *what;
  // The operator under test comes last. Literals before it supply the entries it pops, so that the
  // depth analysis does not report an underflow.
  bytes expr;
  /* The lines of the last operator, after its comment line.  */
  const char *last;
};

TEST (CompileLoc2c, EachOperatorBecomesItsStatement)
{
  // Operands are in DWARF's own encodings. The bytes 0x34 0x12 are little-endian 0x1234. In
  // LEB128, 0x80 0x01 is 0 plus 1 shifted left by 7, or 0x80. In the signed form bit 6 is the
  // sign, so 0x7f is -1 and 0x70 is 112 - 128 = -16, printed as 0xfffffffffffffff0. Registers
  // follow the DWARF numbering, where 3 is rbx, 6 is rbp and 7 is rsp.
  const op_case cases[] = {
    { "const1s sign-extends", { DW_OP_const1s, 0xff },
      "    __vorn_stack[++__vorn_tos] = (__vorn_uintptr) 0xffffffffffffffff;\n" },
    { "const2u", { DW_OP_const2u, 0x34, 0x12 },
      "    __vorn_stack[++__vorn_tos] = (__vorn_uintptr) 0x1234;\n" },
    { "constu", { DW_OP_constu, 0x80, 0x01 },
      "    __vorn_stack[++__vorn_tos] = (__vorn_uintptr) 0x80;\n" },
    { "consts", { DW_OP_consts, 0x7f },
      "    __vorn_stack[++__vorn_tos] = (__vorn_uintptr) 0xffffffffffffffff;\n" },
    { "deref of the address size", { DW_OP_lit0, DW_OP_deref },
      "    __vorn_stack[__vorn_tos] = *((__vorn_int_DI *) __vorn_stack[__vorn_tos]);\n" },
    { "deref_size 2", { DW_OP_lit0, DW_OP_deref_size, 2 },
      "    __vorn_stack[__vorn_tos] = *((__vorn_int_HI *) __vorn_stack[__vorn_tos]);\n" },
    { "abs", { DW_OP_lit0, DW_OP_abs },
      "    __vorn_stack[__vorn_tos] = ((__vorn_intptr) __vorn_stack[__vorn_tos]) < 0 ? -__vorn_stack[__vorn_tos] : __vorn_stack[__vorn_tos];\n" },
    { "neg", { DW_OP_lit0, DW_OP_neg },
      "    __vorn_stack[__vorn_tos] = -__vorn_stack[__vorn_tos];\n" },
    { "not", { DW_OP_lit0, DW_OP_not },
      "    __vorn_stack[__vorn_tos] = ~__vorn_stack[__vorn_tos];\n" },
    { "plus_uconst", { DW_OP_lit0, DW_OP_plus_uconst, 0x10 },
      "    __vorn_stack[__vorn_tos] = __vorn_stack[__vorn_tos] + 0x10;\n" },
    { "div is signed", { DW_OP_lit0, DW_OP_lit1, DW_OP_div },
      "    __vorn_stack[__vorn_tos - 1] = ((__vorn_intptr) __vorn_stack[__vorn_tos-1]) / ((__vorn_intptr) __vorn_stack[__vorn_tos]);\n"
      "    --__vorn_tos;\n" },
    { "shra is signed", { DW_OP_lit0, DW_OP_lit1, DW_OP_shra },
      "    __vorn_stack[__vorn_tos - 1] = ((__vorn_intptr) __vorn_stack[__vorn_tos-1]) >> __vorn_stack[__vorn_tos];\n"
      "    --__vorn_tos;\n" },
    { "minus", { DW_OP_lit0, DW_OP_lit1, DW_OP_minus },
      "    __vorn_stack[__vorn_tos - 1] = __vorn_stack[__vorn_tos-1] - __vorn_stack[__vorn_tos];\n"
      "    --__vorn_tos;\n" },
    { "mod is unsigned", { DW_OP_lit0, DW_OP_lit1, DW_OP_mod },
      "    __vorn_stack[__vorn_tos - 1] = __vorn_stack[__vorn_tos-1] % __vorn_stack[__vorn_tos];\n"
      "    --__vorn_tos;\n" },
    { "or", { DW_OP_lit0, DW_OP_lit1, DW_OP_or },
      "    __vorn_stack[__vorn_tos - 1] = __vorn_stack[__vorn_tos-1] | __vorn_stack[__vorn_tos];\n"
      "    --__vorn_tos;\n" },
    { "shr is logical", { DW_OP_lit0, DW_OP_lit1, DW_OP_shr },
      "    __vorn_stack[__vorn_tos - 1] = __vorn_stack[__vorn_tos-1] >> __vorn_stack[__vorn_tos];\n"
      "    --__vorn_tos;\n" },
    { "lt compares signed", { DW_OP_lit0, DW_OP_lit1, DW_OP_lt },
      "    __vorn_stack[__vorn_tos - 1] = (((__vorn_intptr) __vorn_stack[__vorn_tos-1]) < ((__vorn_intptr) __vorn_stack[__vorn_tos]));\n"
      "    --__vorn_tos;\n" },
    { "ne compares signed", { DW_OP_lit0, DW_OP_lit1, DW_OP_ne },
      "    __vorn_stack[__vorn_tos - 1] = (((__vorn_intptr) __vorn_stack[__vorn_tos-1]) != ((__vorn_intptr) __vorn_stack[__vorn_tos]));\n"
      "    --__vorn_tos;\n" },
    { "breg with an offset reads the register field", { DW_OP_breg6, 0x70 },
      "    __vorn_stack[__vorn_tos + 1] = __regs->__rbp + (__vorn_uintptr) 0xfffffffffffffff0;\n"
      "    ++__vorn_tos;\n" },
    { "breg without offset", { DW_OP_breg7, 0 },
      "    __vorn_stack[__vorn_tos + 1] = __regs->__rsp;\n"
      "    ++__vorn_tos;\n" },
    { "bregx", { DW_OP_bregx, 3, 8 },
      "    __vorn_stack[__vorn_tos + 1] = __regs->__rbx + (__vorn_uintptr) 0x8;\n"
      "    ++__vorn_tos;\n" },
    { "a register location is the field's address", { DW_OP_reg3 },
      "    __vorn_stack[__vorn_tos + 1] = (__vorn_uintptr) &__regs->__rbx;\n"
      "    ++__vorn_tos;\n" },
    { "a register may be followed by a piece", { DW_OP_regx, 0, DW_OP_piece, 8 },
      nullptr },
  };

  for (const op_case &c : cases)
    {
      SCOPED_TRACE (c.what);
      std::string text;
      // The lambda stores the text by reference, so it stays empty when the translation throws and
      // only the message is left to check.
      std::string err = error_of ([&] () { text = translate (c.expr); });
      // A null text marks a row that is expected to fail. It must be handled first, because there
      // is no output to cut a statement from.
      if (c.last == nullptr)
	{
	  /* Translated up to the piece, which no injected code can use.  */
	  EXPECT_EQ (err, "unhandled DWARF op: DW_OP_piece");
	  continue;
	}
      // Stops the test on an unexpected error, since the searches below need a complete
      // translation.
      ASSERT_EQ (err, "");
      // Searching backwards finds the comment of the last operator, which skips the statements of
      // the literals that prepared the stack.
      size_t comment = text.rfind ("/* ");
      ASSERT_NE (comment, std::string::npos);
      size_t body = text.find ('\n', comment) + 1;
      // The assignment to the result follows the last operator, so its position ends the
      // statement. For neg this leaves one line, for div the division and the decrement of
      // __vorn_tos.
      size_t end = text.find ("    res = ");
      EXPECT_EQ (text.substr (body, end - body), c.last);
    }
}

TEST (CompileLoc2c, RegistersTheCodeReadsAreNoted)
{
  vornarch *arch = amd64 ();
  std::vector<bool> used (vornarch_num_regs (arch));
  // The text is not looked at here. The translation is run for its effect on the set, and the plus
  // leaves one entry as the result.
  translate ({ DW_OP_breg6, 0, DW_OP_breg3, 0, DW_OP_plus }, &used);

  std::vector<int> noted;
  // Walking the set by index yields the numbers in ascending order, so rbx, DWARF register 3, is
  // listed as 1 ahead of rbp, which is 6 in both numberings.
  for (size_t i = 0; i < used.size (); i++)
    if (used[i])
      noted.push_back (i);
  /* rbx and rbp in the debugger's numbering.  */
  EXPECT_EQ (noted, (std::vector<int> { 1, 6 }));
}

TEST (CompileLoc2c, BranchesJumpToLabelsOfTheirOwnTranslation)
{
  /* lit0 lit1 bra(+1) nop lit7: the branch skips the nop.  */
  std::string text
    = translate ({ DW_OP_lit0, DW_OP_lit1, DW_OP_bra, 1, 0, DW_OP_nop,
		   DW_OP_lit7, DW_OP_skip, 0, 0, DW_OP_plus });
  // The number at the end of a label is the byte offset of its target. The bra at offset 2 ends at
  // 5, and 5 + 1 is 6, where lit7 starts; the skip at 7 ends at 10, and adding 0 gives the plus.
  // Both ways to offset 6 arrive with one entry, because bra pops its condition. At most two
  // entries are live, hence the size 3, and no scratch variable is declared as no operator needs
  // one.
  EXPECT_EQ (text,
	     "  __attribute__ ((unused)) __vorn_uintptr res;\n"
	     "  {\n"
	     "    __vorn_uintptr __vorn_stack[3];\n"
	     "    int __vorn_tos = -1;\n"
	     "  /* DW_OP_lit0 */\n"
	     "    __vorn_stack[++__vorn_tos] = (__vorn_uintptr) 0x0;\n"
	     "  /* DW_OP_lit1 */\n"
	     "    __vorn_stack[++__vorn_tos] = (__vorn_uintptr) 0x1;\n"
	     "  /* DW_OP_bra */\n"
	     "    if ((( __vorn_intptr) __vorn_stack[__vorn_tos--]) != 0) goto __label_N_6;\n"
	     "  /* DW_OP_nop */\n"
	     "  __label_N_6:;/* DW_OP_lit7 */\n"
	     "    __vorn_stack[++__vorn_tos] = (__vorn_uintptr) 0x7;\n"
	     "  /* DW_OP_skip */\n"
	     "    goto __label_N_10;\n"
	     "  __label_N_10:;/* DW_OP_plus */\n"
	     "    __vorn_stack[__vorn_tos - 1] = __vorn_stack[__vorn_tos-1] + __vorn_stack[__vorn_tos];\n"
	     "    --__vorn_tos;\n"
	     "    res = __vorn_stack[__vorn_tos];\n"
	     "  }\n");

  /* Each translation numbers its labels anew.  */
  vornarch *arch = amd64 ();
  std::vector<bool> used (vornarch_num_regs (arch));
  // The skip at offset 1 ends at 4 and has distance 0, so its label ends in _4 in both
  // translations and only the run number can differ.
  bytes expr = { DW_OP_lit0, DW_OP_skip, 0, 0, DW_OP_lit1 };
  string_file first, second;
  // Called directly rather than through translate, which would mask the number. C wants labels
  // unique within a function, so two translations placed in the same one must not share a label.
  compile_dwarf_expr_to_c (&first, "a", nullptr, 0, arch, used, 8,
			   expr.data (), expr.data () + expr.size (), nullptr,
			   nullptr);
  compile_dwarf_expr_to_c (&second, "b", nullptr, 0, arch, used, 8,
			   expr.data (), expr.data () + expr.size (), nullptr,
			   nullptr);
  std::smatch m1, m2;
  std::string s1 = first.string (), s2 = second.string ();
  // Asserted, because the match objects are read below and hold nothing when the search fails.
  ASSERT_TRUE (std::regex_search (s1, m1, std::regex ("__label_[0-9]+_4")));
  ASSERT_TRUE (std::regex_search (s2, m2, std::regex ("__label_[0-9]+_4")));
  EXPECT_NE (m1.str (), m2.str ());
}

TEST (CompileLoc2c, BoundsAreDeclaredUnsignedLong)
{
  // The third argument selects the bounds entry point. Only the declaration line is compared,
  // including the two blanks that stand before the name.
  std::string text = translate ({ DW_OP_lit3 }, nullptr, true);
  EXPECT_EQ (text.substr (0, text.find ('\n') + 1),
	     "  __attribute__ ((unused)) unsigned long  res;\n");
}

TEST (CompileLoc2c, ExpressionsThatCannotBeTranslatedAreErrors)
{
  struct
  {
    const char *what;
    bytes expr;
    // The length of the register set handed to the translator. The value 0 leaves no room for any
    // register, which brings about the error for DW_OP_breg0; 100 asks for more than that row
    // needs.
    size_t used_size;
    // The whole message, compared for equality. In the first row the branch at offset 1 ends at 4
    // and jumps to 5: it arrives there with no entries, while the path through lit1 arrives with
    // one. In the pick row index 1 means the second entry from the top, but only one was pushed.
    const char *error;
  } cases[] = {
    { "a branch to where the stack is deeper",
      { DW_OP_lit0, DW_OP_bra, 1, 0, DW_OP_lit1, DW_OP_nop }, 100,
      "inconsistent stack depths" },
    { "a load of three bytes", { DW_OP_lit0, DW_OP_deref_size, 3 }, 100,
      "Unsupported size 3 in DW_OP_deref_size" },
    { "a register followed by more than a piece", { DW_OP_reg0, DW_OP_lit1 },
      100,
      "DWARF-2 expression error: `DW_OP_regx' operations must be used either "
      "alone or in conjunction with DW_OP_piece or DW_OP_bit_piece." },
    { "a register the register block does not hold", { DW_OP_breg0, 0 }, 0,
      "Expression uses \"cooked\" register and cannot be compiled." },
    { "an operator with no C form", { DW_OP_lit0, DW_OP_stack_value }, 100,
      "unhandled DWARF op: DW_OP_stack_value" },
    { "an operator with too few operands", { DW_OP_lit1, DW_OP_plus }, 100,
      "DWARF expression stack underflow" },
    { "a pick below the stack", { DW_OP_lit1, DW_OP_pick, 1 }, 100,
      "DWARF expression stack underflow" },
    { "a drop of the only entry leaves no result", { DW_OP_lit1, DW_OP_drop },
      100, "DWARF expression stack underflow" },
    { "an empty expression has no result", {}, 100,
      "DWARF expression stack underflow" },
  };

  vornarch *arch = amd64 ();
  for (auto &c : cases)
    {
      SCOPED_TRACE (c.what);
      // The set is cut to the architecture's register count where 100 would exceed it. It is built
      // anew for each row, so marks from one expression do not reach the next.
      std::vector<bool> used (std::min<size_t> (c.used_size,
						vornarch_num_regs (arch)));
      // An expression that was translated after all would give an empty message and so fail
      // against the expected one.
      EXPECT_EQ (error_of ([&] () { translate (c.expr, &used); }), c.error);
    }
}

} // namespace

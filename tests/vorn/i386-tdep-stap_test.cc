// x86 operands of static probe arguments: the single-operand test, the
// two memory forms read by the architecture (what they consume, the tree
// they build, the unknown-register error) and the widening of 16-bit
// register names.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/vorn/x86_arch_fixture.h"
#include "vorn/arch/x86-features.h"
#include "vorn/expression.h"
#include "vorn/i386-tdep.h"
#include "vorn/i386-tdep-internal.h"
#include "vorn/language.h"
#include "vorn/stap-probe.h"
#include "vorn/ui-file.h"
#include "vorn/user-regs.h"
#include "vorn/vorntypes.h"

namespace {

using x86_fixture::amd64_linux;
using x86_fixture::i386_linux;

TEST (I386TdepStapTest, SingleOperand)
{
  vornarch *arch = amd64_linux (X86_XSTATE_SSE_MASK);
  ASSERT_NE (arch, nullptr);

  static const struct
  {
    const char *text;
    bool single;
  } cases[] = {
    { "$5", true },
    { "8(%ebp)", true },
    { "(%esp)", true },
    { "%eax", true },
    { "-4(%ebp)", false },
    { "%1", false },
    { "16(%rbp)", false },
    { "", false },
  };

  for (const auto &c : cases)
    EXPECT_EQ (i386_stap_is_single_operand (arch, c.text) != 0, c.single)
      << c.text;
}

/* Parse TEXT as a special token of ARCH for an argument of TYPE: what is
   left of the text, and the tree's dump (empty for none).  */
struct parsed
{
  std::string rest;
  std::string tree;
};

parsed
parse_special (vornarch *arch, const char *text, struct type *type)
{
  stap_parse_info p (text, type, language_def (language_c), arch);
  expr::operation_up op = i386_stap_parse_special_token (arch, &p);
  parsed result;
  result.rest = p.arg;
  if (op != nullptr)
    {
      string_file out;
      op->dump (&out, 0);
      result.tree = out.string ();
    }
  return result;
}

TEST (I386TdepStapTest, SpecialTokens)
{
  vornarch *arch = amd64_linux (X86_XSTATE_SSE_MASK);
  ASSERT_NE (arch, nullptr);
  struct type *int_type = builtin_type (arch)->builtin_int;

  static const struct
  {
    const char *text;
    /* What is left after the form, or null when it is no special
       form (and nothing is consumed).  */
    const char *rest;
    /* Words the tree's dump holds, in order; constants show as 64-bit
       hexadecimal numbers.  */
    std::vector<const char *> words;
  } cases[] = {
    /* Three displacements: ebp - 8 + 3 + 1.  */
    { "-8+3+1(%ebp) x", " x",
      { "UNOP_IND", "UNOP_CAST", "BINOP_ADD", "UNOP_CAST", "OP_REGISTER",
	"ebp", "0xfffffffffffffffc" } },
    /* Base and index, with and without a scale and an offset.  */
    { "(%rcx,%rax,8)", "",
      { "UNOP_IND", "UNOP_CAST", "BINOP_ADD", "OP_REGISTER", "rcx",
	"BINOP_MUL", "OP_REGISTER", "rax", "0x0000000000000008" } },
    { "16(%eax,%ebx)", "",
      { "UNOP_IND", "BINOP_ADD", "BINOP_ADD", "eax", "0x0000000000000010",
	"ebx" } },
    { "-16(%eax,%ebx,-4)", "",
      { "BINOP_ADD", "eax", "0xfffffffffffffff0", "BINOP_MUL", "ebx",
	"0xfffffffffffffffc" } },
    /* Not special forms: left to the generic grammar.  */
    { "-(%eax,%ebx)", nullptr, {} },
    { "8(%eax)", nullptr, {} },
    { "-8+3(%ebp)", nullptr, {} },
    { "%eax", nullptr, {} },
    { "(%eax,%ebx", nullptr, {} },
  };

  for (const auto &c : cases)
    {
      parsed r = parse_special (arch, c.text, int_type);
      if (c.rest == nullptr)
	{
	  EXPECT_EQ (r.tree, "") << c.text;
	  EXPECT_EQ (r.rest, c.text) << c.text;
	  continue;
	}
      EXPECT_EQ (r.rest, c.rest) << c.text;
      size_t at = 0;
      for (const char *word : c.words)
	{
	  size_t found = r.tree.find (word, at);
	  EXPECT_NE (found, std::string::npos)
	    << c.text << ": no " << word << " after " << at << " in\n"
	    << r.tree;
	  if (found != std::string::npos)
	    at = found + 1;
	}
    }
}

TEST (I386TdepStapTest, UnknownRegisterInSpecialForm)
{
  vornarch *arch = amd64_linux (X86_XSTATE_SSE_MASK);
  ASSERT_NE (arch, nullptr);
  struct type *int_type = builtin_type (arch)->builtin_int;

  static const struct
  {
    const char *text;
    const char *message;
  } cases[] = {
    { "8(%rcx,%nope,2)",
      "Invalid register name `nope' on expression `8(%rcx,%nope,2)'." },
    { "(%nope,%rax)",
      "Invalid register name `nope' on expression `(%nope,%rax)'." },
    { "1+2+3(%nope)",
      "Invalid register name `nope' on expression `1+2+3(%nope)'." },
  };

  for (const auto &c : cases)
    {
      try
	{
	  parse_special (arch, c.text, int_type);
	  ADD_FAILURE () << c.text << " parsed";
	}
      catch (const vorn_exception_error &e)
	{
	  EXPECT_STREQ (e.what (), c.message);
	}
    }
}

TEST (I386TdepStapTest, AdjustRegister)
{
  vornarch *arch = i386_linux (X86_XSTATE_SSE_MASK);
  ASSERT_NE (arch, nullptr);
  struct type *int_type = builtin_type (arch)->builtin_int;
  struct type *short_type = builtin_type (arch)->builtin_short;

  static const struct
  {
    const char *reg;
    bool four_bytes;
    const char *result;
  } cases[] = {
    { "ax", true, "eax" },
    { "si", true, "esi" },
    { "ax", false, "ax" },
    { "al", true, "al" },
    { "eax", true, "eax" },
  };

  for (const auto &c : cases)
    {
      stap_parse_info p ("", c.four_bytes ? int_type : short_type,
			 language_def (language_c), arch);
      int regnum = user_reg_map_name_to_regnum (arch, c.reg, -1);
      ASSERT_GE (regnum, 0) << c.reg;
      EXPECT_EQ (i386_stap_adjust_register (arch, &p, c.reg, regnum),
		 c.result) << c.reg;
    }
}

} /* namespace */

// The agent-expression compiler on a real program's variables: the
// listings of "maint agent" and "maint agent-eval" for globals, locals on
// the stack and in a register, structure members, bitfields and arrays,
// the compiler's refusals with their texts, and the encoded actions of a
// tracepoint.

#include "vorn/defs.h"
#include "vorn/ax-vorn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vorn/block.h"
#include "vorn/breakpoint.h"
#include "vorn/parse.h"
#include "vorn/top.h"
#include "vorn/tracepoint-encode.h"
#include "vorn/ui-file.h"
#include "vorn/value.h"
#include "vornsupport/print-utils.h"
#include "tests/vorn/command_output.h"
#include "tests/vorn/startup_env.h"

namespace {

class AgentCompileTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    std::string program = std::string (getenv ("VORN_TEST_PROGRAMS"))
			  + "/agent-vars";
    execute_command (("file " + program).c_str (), 0);
  }

  /* TEXT with each "{&NAME}" replaced by the decimal address of the
     variable NAME, and each "{x&NAME}" by its eight hex digits.  */
  static std::string expand (const std::string &text)
  {
    std::string out;
    size_t pos = 0;
    while (true)
      {
	size_t open = text.find ('{', pos);
	if (open == std::string::npos)
	  break;
	size_t close = text.find ('}', open);
	std::string word = text.substr (open + 1, close - open - 1);
	bool hex = word[0] == 'x';
	std::string name = word.substr (hex ? 2 : 1);
	CORE_ADDR addr = value_as_address
	  (parse_and_eval (("&" + name).c_str ()));
	out += text.substr (pos, open - pos);
	out += hex ? string_printf ("%08lx", (unsigned long) addr)
		   : std::to_string (addr);
	pos = close + 1;
      }
    return out + text.substr (pos);
  }

  /* The listing COMMAND prints, without its first line (the scope's
     address), which must be there.  */
  static std::string listing (const char *command)
  {
    std::string out = command_output (command);
    if (out.compare (0, 9, "Scope: 0x") != 0)
      return out;
    return out.substr (out.find ('\n') + 1);
  }
};

struct Case
{
  const char *command;
  const char *expected;
};

/* The frame base of compute: the CFA, %rbp + 16 after the prologue.  */
#define FRAME_BASE "  0  reg 6\n  3  const8 16\n  5  add\n"

TEST_F (AgentCompileTest, VariablesOfEveryKind)
{
  const Case cases[] = {
    /* A signed int is fetched, sign-extended and recorded whole.  */
    { "maint agent-eval -at compute, global_int + 1",
      "Reg mask: 00\n"
      "  0  const32 {&global_int}\n  5  ref32\n  6  ext 32\n"
      "  8  const8 1\n 10  add\n 11  ext 32\n 13  end\n" },
    { "maint agent -at compute, global_int",
      "Reg mask: 00\n"
      "  0  const32 {&global_int}\n  5  const8 4\n  7  trace\n  8  end\n" },
    /* Unsigned values are zero-extended; the other operand follows.  */
    { "maint agent-eval -at compute, global_uint + global_int",
      "Reg mask: 00\n"
      "  0  const32 {&global_uint}\n  5  ref32\n"
      "  6  const32 {&global_int}\n 11  ref32\n 12  ext 32\n"
      " 14  zero_ext 32\n 16  add\n 17  zero_ext 32\n 19  end\n" },
    { "maint agent-eval -at compute, global_int + global_uint",
      "Reg mask: 00\n"
      "  0  const32 {&global_int}\n  5  ref32\n  6  ext 32\n"
      "  8  const32 {&global_uint}\n 13  ref32\n"
      " 14  swap\n 15  zero_ext 32\n 17  swap\n"
      " 18  add\n 19  zero_ext 32\n 21  end\n" },
    { "maint agent-eval -at compute, global_short",
      "Reg mask: 00\n"
      "  0  const32 {&global_short}\n  5  ref16\n  6  ext 16\n  8  end\n" },
    /* A stack local is found from the frame base.  */
    { "maint agent-eval -at compute, on_stack",
      "Reg mask: 40\n" FRAME_BASE
      "  6  const8 228\n  8  ext 8\n 10  add\n 11  ref32\n 12  ext 32\n"
      " 14  end\n" },
    { "maint agent -at compute, on_stack",
      "Reg mask: 40\n" FRAME_BASE
      "  6  const8 228\n  8  ext 8\n 10  add\n 11  const8 4\n 13  trace\n"
      " 14  end\n" },
    /* A register local is only marked when recorded, pushed when
       computed with.  */
    { "maint agent -at compute, in_reg", "Reg mask: 02\n  0  end\n" },
    { "maint agent-eval -at compute, in_reg * 2",
      "Reg mask: 02\n"
      "  0  reg 1\n  3  ext 64\n  5  const8 2\n  7  mul\n  8  ext 64\n"
      " 10  end\n" },
    { "maint agent-eval -at compute, n",
      "Reg mask: 40\n" FRAME_BASE
      "  6  const8 212\n  8  ext 8\n 10  add\n 11  ref32\n 12  ext 32\n"
      " 14  end\n" },
    /* Members: an offset from the structure; through a pointer, its
       value first.  */
    { "maint agent-eval -at compute, global_point.y",
      "Reg mask: 00\n"
      "  0  const32 {&global_point}\n  5  const8 4\n  7  add\n  8  ref32\n"
      "  9  ext 32\n 11  end\n" },
    { "maint agent-eval -at compute, global_ptr->y",
      "Reg mask: 00\n"
      "  0  const32 {&global_ptr}\n  5  ref64\n  6  const8 4\n  8  add\n"
      "  9  ref32\n 10  ext 32\n 12  end\n" },
    { "maint agent -at compute, local_point.x",
      "Reg mask: 40\n" FRAME_BASE
      "  6  const8 220\n  8  ext 8\n 10  add\n 11  const8 4\n 13  trace\n"
      " 14  end\n" },
    /* Elements: the index scaled by the element size.  */
    { "maint agent-eval -at compute, global_array[2]",
      "Reg mask: 00\n"
      "  0  const32 {&global_array}\n  5  const8 2\n  7  const8 4\n"
      "  9  mul\n 10  add\n 11  zero_ext 64\n 13  ref32\n 14  ext 32\n"
      " 16  end\n" },
    { "maint agent -at compute, global_array",
      "Reg mask: 00\n"
      "  0  const32 {&global_array}\n  5  const8 16\n  7  trace\n"
      "  8  end\n" },
    /* Bitfields: the bytes around them, shifted and cut.  */
    { "maint agent-eval -at compute, global_flags.mid",
      "Reg mask: 00\n"
      "  0  const32 {&global_flags}\n  5  ref8\n  6  const8 3\n"
      "  8  rsh_unsigned\n  9  ext 5\n 11  end\n" },
    { "maint agent-eval -at compute, global_flags.wide",
      "Reg mask: 00\n"
      "  0  const32 {&global_flags}\n  5  dup\n  6  const8 1\n  8  add\n"
      "  9  ref16\n 10  swap\n 11  const8 3\n 13  add\n 14  ref8\n"
      " 15  const8 16\n 17  lsh\n 18  bit_or\n 19  zero_ext 24\n"
      " 21  end\n" },
    /* A structure is recorded whole, then its static member.  */
    { "maint agent -at compute, global_counted",
      "Reg mask: 00\n"
      "  0  const32 {&global_counted}\n  5  const8 4\n  7  trace\n"
      "  8  const32 {&counted::instances}\n 13  const8 4\n 15  trace\n"
      " 16  end\n" },
    /* Only the size of the operand counts.  */
    { "maint agent-eval -at compute, sizeof (global_array[n])",
      "Reg mask: 00\n  0  const8 4\n  2  end\n" },
    { "maint agent-eval -at compute, (char) global_int",
      "Reg mask: 00\n"
      "  0  const32 {&global_int}\n  5  ref32\n  6  ext 32\n  8  ext 8\n"
      " 10  end\n" },
    { "maint agent-eval -at compute, global_int < global_uint",
      "Reg mask: 00\n"
      "  0  const32 {&global_int}\n  5  ref32\n  6  ext 32\n"
      "  8  const32 {&global_uint}\n 13  ref32\n 14  swap\n"
      " 15  zero_ext 32\n 17  swap\n 18  less_unsigned\n 19  end\n" },
    { "maint agent-eval -at compute, global_ptr < global_ptr + 1",
      "Reg mask: 00\n"
      "  0  const32 {&global_ptr}\n  5  ref64\n"
      "  6  const32 {&global_ptr}\n 11  ref64\n 12  const8 1\n"
      " 14  const8 8\n 16  mul\n 17  add\n 18  zero_ext 64\n"
      " 20  less_unsigned\n 21  end\n" },
    { "maint agent-eval -at compute, n && global_int",
      "Reg mask: 40\n" FRAME_BASE
      "  6  const8 212\n  8  ext 8\n 10  add\n 11  ref32\n 12  ext 32\n"
      " 14  if_goto 20\n 17  goto 39\n 20  const32 {&global_int}\n"
      " 25  ref32\n 26  ext 32\n 28  if_goto 34\n 31  goto 39\n"
      " 34  const8 1\n 36  goto 41\n 39  const8 0\n"
      " 41  end\n" },
    /* An artificial array is recorded whole.  */
    { "maint agent -at compute, global_int@2",
      "Reg mask: 00\n"
      "  0  const32 {&global_int}\n  5  const8 8\n  7  trace\n  8  end\n" },
    { "maint agent -at compute, $_ret",
      "Reg mask: 40\n"
      "  0  reg 6\n  3  const8 8\n  5  add\n  6  const8 8\n  8  trace\n"
      "  9  end\n" },
    { "maint agent-eval -at compute, $rip",
      "Reg mask: 00 00 01\n  0  reg 16\n  3  zero_ext 64\n  5  end\n" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.command);
      EXPECT_EQ (listing (c.command), expand (c.expected));
    }
}

TEST_F (AgentCompileTest, Refusals)
{
  const Case cases[] = {
    { "maint agent-eval -at compute, (n + 1)@2",
      "Left operand of `@' must be an object in memory." },
    { "maint agent-eval -at compute, global_array@2",
      "Value not scalar: cannot be an rvalue." },
    { "maint agent-eval -at compute, global_int@0",
      "Right operand of `@' must be positive." },
    { "maint agent-eval -at compute, global_int@-1",
      "Right operand of `@' must be positive." },
    { "maint agent-eval -at compute, global_int@n",
      "Right operand of `@' must be a constant, in agent expressions." },
    { "maint agent-eval -at compute, &in_reg",
      "Operand of `&' is in a register, and has no address." },
    { "maint agent-eval -at compute, &(n + 1)",
      "Operand of `&' is an rvalue, which has no address." },
    { "maint agent-eval -at compute, *global_int",
      "Argument of unary `*' is not a pointer." },
    { "maint agent-eval -at compute, global_point",
      "Value not scalar: cannot be an rvalue." },
    { "maint agent-eval -at compute, global_point.z",
      "Couldn't find member named `z' in struct/union/class `point'" },
    { "maint agent-eval -at compute, global_int.x",
      "The left operand of `.' is not a structure or union." },
    { "maint agent-eval -at compute, global_int->x",
      "The left operand of `->' is not a pointer to a structure or union." },
    { "maint agent-eval -at compute, global_int[1]",
      "cannot subscript something of type `int'" },
    { "maint agent-eval -at compute, global_ptr - global_str",
      "First argument of `-' is a pointer, but second argument is "
      "neither\nan integer nor a pointer of the same type." },
    { "maint agent-eval -at compute, compute (1)",
      "Cannot translate to agent expression" },
    /* A floating-point constant has no instruction of its own.  */
    { "maint agent-eval -at compute, global_point.x + 1.5",
      "Invalid combination of types in addition." },
    { "maint agent-eval -at compute, $nosuchvar",
      "$nosuchvar is not a trace state variable; VORN agent expressions "
      "cannot use convenience variables." },
    { "maint agent-eval -at compute, $nosuchvar = 1",
      "$nosuchvar is not a trace state variable, may not assign to it" },
    { "maint agent-eval -at compute, global_int = 1",
      "May only assign to trace state variables" },
    { "maint agent-eval -at compute, (point) global_int",
      "Invalid type cast: intended type must be scalar." },
    /* Four fetches of different widths cover at most 120 bits.  */
    { "maint agent-eval -at compute, global_wide.big",
      "Bitfield spans more than 120 bits; cannot fetch it in an agent "
      "expression." },
    { "maint agent-eval -at compute, ~global_ptr",
      "Invalid type of operand to `~'." },
    { "maint agent-eval -at compute, global_ptr * 2",
      "Invalid combination of types in multiplication." },
    { "maint agent", "Argument required (expression to translate)." },
    /* The scope of a printf is the current frame's.  */
    { "maint agent-printf \"%d\", n", "No registers." },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.command);
      EXPECT_EQ (command_output (c.command),
		 std::string ("error: ") + c.expected);
    }
}

TEST_F (AgentCompileTest, StringsAreRecordedToTheLimit)
{
  CORE_ADDR pc = value_as_address (parse_and_eval ("&compute"));
  const char *text = "global_str";
  expression_up exp = parse_exp_1 (&text, pc, block_for_pc (pc), 0);
  agent_expr_up ax = gen_trace_for_expr (pc, exp.get (), 10);
  ax_reqs (ax.get ());
  string_file out;
  ax_print (&out, ax.get ());
  std::string text_out = out.string ();
  EXPECT_EQ (text_out.substr (text_out.find ('\n') + 1),
	     expand ("Reg mask: 00\n"
		     "  0  const32 {&global_str}\n  5  trace_quick 8\n"
		     "  7  ref64\n  8  const8 10\n 10  tracenz\n 11  end\n"));
}

TEST_F (AgentCompileTest, TraceStateVariables)
{
  command_output ("tvariable $hits = 0");
  const Case cases[] = {
    { "maint agent-eval -at compute, $hits = $hits + global_int",
      "Reg mask: 00\n"
      "  0  getv 1\n  3  const32 {&global_int}\n  8  ref32\n  9  ext 32\n"
      " 11  add\n 12  ext 64\n 14  setv 1\n 17  end\n" },
    { "maint agent -at compute, $hits += 2",
      "Reg mask: 00\n"
      "  0  getv 1\n  3  tracev 1\n  6  const8 2\n  8  add\n  9  ext 64\n"
      " 11  setv 1\n 14  tracev 1\n 17  pop\n 18  end\n" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.command);
      EXPECT_EQ (listing (c.command), expand (c.expected));
    }
  command_output ("delete tvariable $hits");
}

/* The actions of a tracepoint on compute, entered as a script would.  */

class TracepointActionsTest : public AgentCompileTest
{
protected:
  void SetUp () override
  {
    command_output ("delete");
  }

  void TearDown () override
  {
    command_output ("delete");
  }

  /* Make a tracepoint on compute with the action lines ACTIONS; its
     location.  */
  static bp_location *trace_with (const char *actions)
  {
    char name[] = "/tmp/ax-vorn-test-XXXXXX";
    int fd = mkstemp (name);
    FILE *f = fdopen (fd, "w");
    fprintf (f, "trace compute\nactions\n%send\n", actions);
    fclose (f);
    std::string out = command_output ((std::string ("source ") + name)
				      .c_str ());
    remove (name);
    EXPECT_EQ (out.find ("error"), std::string::npos) << out;
    std::vector<tracepoint *> all = all_tracepoints ();
    return all.empty () ? nullptr : all.back ()->loc;
  }
};

TEST_F (TracepointActionsTest, EncodedLists)
{
  struct ActionCase
  {
    const char *actions;
    std::vector<std::string> main, stepping;
  };
  const ActionCase cases[] = {
    /* The compiled forms of a stack local (%rbp, the frame base, is
       read) and of a register local (only its mask bit).  */
    { "collect on_stack, in_reg\n", {
	"R42",
	"X0000000F,26000622100222e416080222040c27X00000001,27" }, {} },
    /* A register by name, and the return address above the saved
       %rbp.  */
    { "collect $rip, $_ret\n", {
	"R010040", "X0000000A,26000622080222080c27" }, {} },
    /* The arguments, found from the function's start.  */
    { "collect $args\n", {
	"R40", "X0000000F,26000622100222d416080222040c27" }, {} },
    /* A memory read through a type is one absolute range.  */
    { "collect {int} 0x700004, {short} 0x700000\n", {
	"M-1,700000,2M-1,700004,4" }, {} },
    /* teval code is kept, and its registers are not collected.  */
    { "teval n\n", {
	"X0000000F,26000622100222d416080219162027" }, {} },
    { "while-stepping 2\ncollect in_reg\nend\n", {},
      { "R02", "X00000001,27" } },
  };
  for (const ActionCase &c : cases)
    {
      SCOPED_TRACE (c.actions);
      bp_location *loc = trace_with (c.actions);
      ASSERT_NE (loc, nullptr);
      std::vector<std::string> main, stepping;
      encode_actions_rsp (loc, &main, &stepping);
      EXPECT_EQ (main, c.main);
      EXPECT_EQ (stepping, c.stepping);
      command_output ("delete");
    }
}

TEST_F (TracepointActionsTest, CollectingEverything)
{
  /* Every raw register that has a remote number, and the ranges of two
     overlapping reads merged into one.  */
  bp_location *loc
    = trace_with ("collect $regs, {long} 0x700000, {int} 0x700004\n");
  ASSERT_NE (loc, nullptr);
  std::vector<std::string> main, stepping;
  encode_actions_rsp (loc, &main, &stepping);
  ASSERT_EQ (main.size (), 2u);
  EXPECT_EQ (main[0].substr (0, 1), "R");
  EXPECT_EQ (main[1], "M-1,700000,8");
  EXPECT_TRUE (stepping.empty ());
}

} // namespace

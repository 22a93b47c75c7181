// Reading MI input: tokens, command names, global options, quoted
// arguments with their escapes, handler options and print-values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/mi/mi-cmds.h"
#include "vorn/mi/mi-getopt.h"
#include "vorn/mi/mi-parse.h"

extern void _initialize_mi_cmds ();

namespace {

class MiParseTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    // The command table is global and may have been filled by another test in the same program, so
    // a command known to come from the initializer is looked up before running it.
    if (mi_cmd_lookup ("data-evaluate-expression") == nullptr)
      _initialize_mi_cmds ();
    /* The names the cases use, whichever the table has already.  */
    for (const char *name : { "exec-next", "exec-continue",
			      "stack-info-frame" })
      insert_mi_cmd_entry (mi_command_up (new mi_command_mi (name, ignore,
							     nullptr)));
  }

  // A handler that does nothing: the parser needs the names to be in the table, but these tests
  // never run a command.
  static void ignore (const char *, const char *const *, int)
  {
  }
};

/* The message of the error LINE raises, or "" when it parses.  */
std::string
parse_error (const char *line, std::string *token = nullptr)
{
  // A local token, since the caller may pass none. It is copied out on both paths because the
  // parser sets it before it raises: "33-foo" fails, yet its token is "33".
  std::string tok;
  try
    {
      mi_parse_line (line, &tok);
    }
  catch (const vorn_exception &e)
    {
      if (token != nullptr)
	*token = tok;
      return e.what ();
    }
  if (token != nullptr)
    *token = tok;
  return "";
}

TEST_F (MiParseTest, Lines)
{
  struct Case
  {
    const char *line;
    mi_command_type op;
    const char *token;
    const char *command;
    const char *args;
    // Apart from ALL, -1 means the option was not given. A thread group is held as the number
    // after its "i", so "i2" gives 2.
    int all, thread_group, thread, lane, frame;
  };
  // A dash right after the token makes an MI command. With a blank between them, as in "12
  // -exec-next", the rest of the line is a CLI command, kept whole in COMMAND with ARGS empty. An
  // option must match as a full word: "--allx" sets nothing and stays in ARGS.
  const Case cases[] = {
    { "12-exec-next", MI_COMMAND, "12", "exec-next", "", 0, -1, -1, -1, -1 },
    { "12 -exec-next", CLI_COMMAND, "12", "-exec-next", "", 0, -1, -1, -1,
      -1 },
    { "", CLI_COMMAND, "", "", "", 0, -1, -1, -1, -1 },
    { "  print 1", CLI_COMMAND, "", "print 1", "", 0, -1, -1, -1, -1 },
    { "-exec-continue --all", MI_COMMAND, "", "exec-continue", "", 1, -1, -1,
      -1, -1 },
    { "-exec-continue --allx", MI_COMMAND, "", "exec-continue", "--allx", 0,
      -1, -1, -1, -1 },
    { "-exec-continue --all --all", MI_COMMAND, "", "exec-continue", "", 1,
      -1, -1, -1, -1 },
    { "-exec-next --thread-group i2 1", MI_COMMAND, "", "exec-next", "1", 0,
      2, -1, -1, -1 },
    { "7-stack-info-frame --thread 3 --frame 1 --lane 5 x", MI_COMMAND, "7",
      "stack-info-frame", "x", 0, -1, 3, 5, 1 },
    { "-stack-info-frame --frame 2 --thread 1", MI_COMMAND, "",
      "stack-info-frame", "", 0, -1, 1, -1, 2 },
    { "-data-evaluate-expression --thread  4 \"a b\"", MI_COMMAND, "",
      "data-evaluate-expression", "\"a b\"", 0, -1, 4, -1, -1 },
  };
  for (const Case &c : cases)
    {
      std::string token;
      std::unique_ptr<mi_parse> p = mi_parse_line (c.line, &token);
      EXPECT_EQ (p->op, c.op) << c.line;
      EXPECT_EQ (token, c.token) << c.line;
      EXPECT_EQ (p->command, c.command) << c.line;
      EXPECT_EQ (p->args, c.args) << c.line;
      EXPECT_EQ (p->all, c.all) << c.line;
      EXPECT_EQ (p->thread_group, c.thread_group) << c.line;
      EXPECT_EQ (p->thread, c.thread) << c.line;
      EXPECT_EQ (p->lane, c.lane) << c.line;
      EXPECT_EQ (p->frame, c.frame) << c.line;
      // CMD is the table entry that was found, so it is null for CLI lines and for no others. This
      // is why the set-up has to register the names.
      EXPECT_EQ (p->cmd == nullptr, c.op == CLI_COMMAND) << c.line;
    }
}

TEST_F (MiParseTest, Language)
{
  std::string token;
  std::unique_ptr<mi_parse> p
    = mi_parse_line ("-data-evaluate-expression --language c 1", &token);
  EXPECT_EQ (p->language, language_c);
  EXPECT_EQ (p->args, "1");

  // Unlike --thread or --frame, a repeated --language is no error: the last one wins.
  p = mi_parse_line ("-data-evaluate-expression --language c "
		     "--language c++ 1", &token);
  EXPECT_EQ (p->language, language_cplus);
}

TEST_F (MiParseTest, Errors)
{
  struct Case
  {
    const char *line;
    const char *token;
    const char *message;
  };
  // Numbers must be used up to the end, so "3x" and "1," are refused. A thread group without its
  // "i" gets a message of its own, different from the one for trailing characters as in "i2x".
  const Case cases[] = {
    { "33-foo", "33", "Undefined MI command: foo" },
    { "-", "", "Undefined MI command: " },
    { "-exec-next --thread 1 --thread 2", "",
      "Duplicate '--thread' option" },
    { "-exec-next --thread-group i1 --thread-group i2", "",
      "Duplicate '--thread-group' option" },
    { "-exec-next --lane 1 --lane 2", "", "Duplicate '--lane' option" },
    { "-exec-next --frame 1 --frame 2", "", "Duplicate '--frame' option" },
    { "-exec-next --thread 3x", "",
      "Invalid value for the '--thread' option" },
    { "-exec-next --frame 1,", "", "Invalid value for the '--frame' option" },
    { "-exec-next --thread-group 2", "", "Invalid thread group id" },
    { "-exec-next --thread-group i2x", "",
      "Invalid value for the '--thread-group' option" },
    { "-exec-next --language auto", "", "Invalid --language argument: auto" },
    { "-exec-next --language klingon", "",
      "Invalid --language argument: klingon" },
  };
  for (const Case &c : cases)
    {
      std::string token;
      EXPECT_EQ (parse_error (c.line, &token), c.message) << c.line;
      EXPECT_EQ (token, c.token) << c.line;
    }

  // The error code is checked apart from the text, as it lets a caller tell an unknown command
  // from other failures without comparing messages.
  try
    {
      std::string token;
      mi_parse_line ("-foo", &token);
      FAIL ();
    }
  catch (const vorn_exception &e)
    {
      EXPECT_EQ (e.error, UNDEFINED_COMMAND_ERROR);
    }
}

/* ARGS split, or {"<rejected>"}.  */
std::vector<std::string>
split (const char *args)
{
  mi_parse p;
  mi_parse_argv (args, &p);
  // Rejection shows as a null ARGV, so this must come before the entries are read. An empty line
  // is not a rejection: it gives an array with no arguments.
  if (p.argv == nullptr)
    return { "<rejected>" };
  std::vector<std::string> out;
  for (int i = 0; i < p.argc; i++)
    out.push_back (p.argv[i]);
  // The array has one entry more than ARGC, a null that ends it, even when there are no arguments.
  EXPECT_EQ (p.argv[p.argc], nullptr);
  return out;
}

TEST (MiParseArgvTest, Split)
{
  struct Case
  {
    const char *args;
    std::vector<std::string> expected;
  };
  // An octal escape takes at most three digits: \1018 is \101, or 65, which is "A", followed by a
  // plain "8". Outside quotes a backslash, or a quote inside a word, is ordinary text. Inside
  // them, a closing quote must be followed by a blank or the end, and an escape that yields a zero
  // byte is rejected.
  const Case cases[] = {
    { "", {} },
    { "   ", {} },
    { "a \"b c\" \"d\\\"e\"", { "a", "b c", "d\"e" } },
    { "\"\\101\"", { "A" } },
    { "\"\\1018\"", { "A8" } },
    { "\"\\t\\n\\a\\b\\f\\r\\v\\\\\"", { "\t\n\a\b\f\r\v\\" } },
    /* The escape records write for ESC reads back as ESC.  */
    { "\"\\e[0m\"", { "\033[0m" } },
    { "\"\"", { "" } },
    { "a\\b c\"d", { "a\\b", "c\"d" } },
    { "\"x\"y", { "<rejected>" } },
    { "\"unterminated", { "<rejected>" } },
    { "\"ends in \\", { "<rejected>" } },
    { "\"\\0\"", { "<rejected>" } },
    { "\"\\000\"", { "<rejected>" } },
    { "\"a\\\nb\"", { "<rejected>" } },
    { "\"\\\xe9\"", { "<rejected>" } },
    { "\"\xe9\"", { "\xe9" } },
    { "-f x -- -g", { "-f", "x", "--", "-g" } },
  };
  for (const Case &c : cases)
    EXPECT_EQ (split (c.args), c.expected) << c.args;
}

TEST (MiGetoptTest, Options)
{
  enum { F_OPT, G_OPT, LONG_OPT };
  // Names are stored without their first dash, so "-long" matches "--long". The last number tells
  // whether the option takes an argument, and the entry with a null name ends the table.
  static const mi_opt opts[] = {
    { "f", F_OPT, 1 },
    { "g", G_OPT, 0 },
    { "-long", LONG_OPT, 0 },
    { nullptr, 0, 0 },
  };

  struct Case
  {
    std::vector<const char *> argv;
    /* The options returned, as "index=value".  */
    std::vector<std::string> seen;
    // The index of the first argument left for the command. A "--" is stepped over, so "-f x --
    // -g" ends at 3, while "rest" stops the scan and is not consumed, even with another option
    // behind it.
    int end_index;
  };
  const Case cases[] = {
    { { "-f", "x", "--", "-g" }, { "0=x" }, 3 },
    { { "-g", "--long", "rest", "-g" }, { "1=", "2=" }, 2 },
    { { "rest" }, {}, 0 },
    { {}, {}, 0 },
    { { "--" }, {}, 1 },
  };
  for (const Case &c : cases)
    {
      // Carries the position from call to call, so it must start at 0 and be left alone inside the
      // loop.
      int ind = 0;
      const char *arg;
      std::vector<std::string> seen;
      int argc = c.argv.size ();
      while (1)
	{
	  int opt = mi_getopt ("-cmd", argc, c.argv.data (), opts, &ind, &arg);
	  if (opt < 0)
	    break;
	  // ARG is null for an option that takes no argument, which is recorded as "1=" with nothing
	  // after the sign.
	  seen.push_back (std::to_string (opt) + "="
			  + (arg != nullptr ? arg : ""));
	}
      EXPECT_EQ (seen, c.seen);
      EXPECT_EQ (ind, c.end_index);
    }
}

TEST (MiGetoptTest, Errors)
{
  static const mi_opt opts[] = {
    { "f", 0, 1 },
    { nullptr, 0, 0 },
  };
  struct Case
  {
    std::vector<const char *> argv;
    const char *message;
  };
  // The unknown option is quoted without its first dash, so "--skip" is reported as "-skip".
  const Case cases[] = {
    { { "-f" }, "-cmd: Option -f requires an argument" },
    { { "-x" }, "-cmd: Unknown option ``x''" },
    { { "--skip" }, "-cmd: Unknown option ``-skip''" },
  };
  for (const Case &c : cases)
    {
      int ind = 0;
      const char *arg;
      try
	{
	  mi_getopt ("-cmd", c.argv.size (), c.argv.data (), opts, &ind,
		     &arg);
	  ADD_FAILURE () << c.message;
	}
      catch (const vorn_exception &e)
	{
	  EXPECT_STREQ (e.what (), c.message);
	}
    }

  /* Unknown options end the options when allowed.  */
  const char *argv[] = { "-x", "y" };
  int ind = 0;
  // A marker value: together with the index still at 0 it shows that the call consumed nothing, so
  // the caller can handle argv[0] itself.
  const char *arg = "unchanged";
  EXPECT_EQ (mi_getopt_allow_unknown ("-cmd", 2, argv, opts, &ind, &arg), -1);
  EXPECT_EQ (ind, 0);
  EXPECT_STREQ (arg, "unchanged");

  // With a count of 0 the array is not looked at. The same array is refused below with a count of
  // 2, because of its "-x".
  EXPECT_EQ (mi_valid_noargs ("-cmd", 0, argv), 1);
  // After "--" the "-x" no longer counts as an option, so the list passes.
  const char *plain[] = { "--", "-x" };
  EXPECT_EQ (mi_valid_noargs ("-cmd", 2, plain), 1);
  EXPECT_THROW (mi_valid_noargs ("-cmd", 2, argv), vorn_exception);
}

TEST (MiPrintValuesTest, Levels)
{
  struct Case
  {
    const char *text;
    print_values expected;
  };
  const Case cases[] = {
    { "0", PRINT_NO_VALUES },
    { "--no-values", PRINT_NO_VALUES },
    { "1", PRINT_ALL_VALUES },
    { "--all-values", PRINT_ALL_VALUES },
    { "2", PRINT_SIMPLE_VALUES },
    { "--simple-values", PRINT_SIMPLE_VALUES },
  };
  for (const Case &c : cases)
    EXPECT_EQ (mi_parse_print_values (c.text), c.expected) << c.text;

  // The text must match in full: "10" starts with a valid level and "-all-values" lacks just one
  // dash. The message does not repeat the bad text, so a missing error is reported with it.
  for (const char *bad : { "all", "3", "", "-all-values", "10" })
    {
      try
	{
	  mi_parse_print_values (bad);
	  ADD_FAILURE () << bad;
	}
      catch (const vorn_exception &e)
	{
	  EXPECT_STREQ (e.what (),
			"Unknown value for PRINT_VALUES: must be: 0 or "
			"\"--no-values\", 1 or \"--all-values\", 2 or "
			"\"--simple-values\"");
	}
    }
}

} // namespace

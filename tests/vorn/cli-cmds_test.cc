// Built-in commands that need a console to test: the exit status
// variables of shell escapes and the restoring of settings by "with".

#include "vorn/cli/cli-cmds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "vorn/cli/cli-decode.h"
#include "vorn/interps.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/value.h"
#include "vornsupport/common-exceptions.h"
#include "tests/vorn/test_console.h"

// Checks three areas of the command code by the traces they leave: convenience variables, text in
// temporary files, returned strings and thrown errors. The fixture registers its commands and a
// boolean setting once for the suite, and gives each test a console over fresh temporary files.
// The setting's callback and the two commands share file-level flags with the tests, so a test
// arms a refusal or clears the counter before it calls with_command_1. The shell and modifier
// tests run without the console.
void _initialize_cli_interp ();

namespace {

/* The whole contents of the temporary file F.  */
std::string
contents_of (FILE *f)
{
  // The stream was last written, so it has to be flushed and repositioned before it may be read.
  // Reading starts at the beginning, so callers get earlier output too.
  fflush (f);
  rewind (f);
  std::string text;
  char buf[256];
  size_t n;
  while ((n = fread (buf, 1, sizeof buf, f)) > 0)
    text.append (buf, n);
  return text;
}

/* Warnings start on a new line until the console is fully set up.  */
std::string
without_leading_newline (const std::string &text)
{
  return !text.empty () && text[0] == '\n' ? text.substr (1) : text;
}

bool tst_flag;
bool refuse_next_set;
cmd_list_element *tst_set_list, *tst_show_list;

void
set_tst_flag (const char *, int, cmd_list_element *)
{
  if (refuse_next_set)
    {
      // Cleared before error throws, so one arming refuses exactly one set.
      refuse_next_set = false;
      error ("refused");
    }
}

/* Fails after making the next set of the flag fail.  */
void
tst_break_command (const char *, int)
{
  // Armed before the throw, so the set that gets refused is the one that restores the old value
  // while this error is pending.
  refuse_next_set = true;
  error ("nested failed");
}

int nothing_calls;

void
tst_nothing_command (const char *, int)
{
  nothing_calls++;
}

class CliCmdsTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    _initialize_cli_interp ();
    add_com ("tst-break", class_support, tst_break_command, "Break.");
    add_com ("tst-nothing", class_support, tst_nothing_command, "Nothing.");
    add_setshow_boolean_cmd ("flag", no_class, &tst_flag, "Set flag.",
			     "Show flag.", nullptr, set_tst_flag, nullptr,
			     &tst_set_list, &tst_show_list);
  }

  void SetUp () override
  {
    m_in = tmpfile ();
    m_out = tmpfile ();
    m_err = tmpfile ();
    m_ui = install_test_console (m_in, m_out, m_err);
    save_command_line ("");
    tst_flag = false;
    refuse_next_set = false;
  }

  void TearDown () override
  {
    // The globals let go of the console before the streams under it are closed.
    current_ui = main_ui = nullptr;
    fclose (m_in);
    fclose (m_out);
    fclose (m_err);
  }

  FILE *m_in, *m_out, *m_err;
  struct ui *m_ui;
};

TEST_F (CliCmdsTest, ExitStatusVariables)
{
  struct Case
  {
    int status;
    bool has_code;
    LONGEST code;
    bool has_signal;
    LONGEST signal;
    const char *warning;
  };
  // Wait statuses as Linux encodes them: the exit code sits in the second byte, so 3 << 8 gives 3.
  // A signal sits in the low seven bits, so the 0x80 core dump bit leaves 15 as 15.
  const Case cases[] = {
    { 0, true, 0, false, 0, "" },
    { 3 << 8, true, 3, false, 0, "" },
    { 255 << 8, true, 255, false, 0, "" },
    { 9, false, 0, true, 9, "" },
    { 15 | 0x80, false, 0, true, 15, "" },
    /* A stopped child: neither, and a warning with the whole status.  */
    { (19 << 8) | 0x7f, false, 0, false, 0,
      "warning: unexpected shell command exit status 4991\n" },
  };

  internalvar *code = lookup_internalvar ("_shell_exitcode");
  internalvar *sig = lookup_internalvar ("_shell_exitsignal");
  for (const Case &c : cases)
    {
      /* Both hold something before, so clearing shows.  */
      set_internalvar_integer (code, 77);
      set_internalvar_integer (sig, 77);
      // Marks the end of the earlier warnings, so that the substr below sees just this case's
      // text.
      long before = ftell (m_err);

      exit_status_set_internal_vars (c.status);

      LONGEST v = -1;
      EXPECT_EQ (get_internalvar_integer (code, &v), c.has_code) << c.status;
      if (c.has_code)
	{
	  EXPECT_EQ (v, c.code);
	}
      EXPECT_EQ (get_internalvar_integer (sig, &v), c.has_signal) << c.status;
      if (c.has_signal)
	{
	  EXPECT_EQ (v, c.signal);
	}
      EXPECT_EQ (without_leading_newline (contents_of (m_err).substr (before)),
		 c.warning);
      // contents_of has moved the position by reading, so writing must resume from the end.
      fseek (m_err, 0, SEEK_END);
    }
}

TEST_F (CliCmdsTest, WithRestoresBeforeTheNestedErrorPasses)
{
  /* The restore itself fails: a warning, and the command's own error.  */
  std::string message;
  try
    {
      // Turning the flag on succeeds, tst-break then arms the refusal and throws, and the restore
      // is what fails.
      with_command_1 ("tst ", tst_set_list, "flag on -- tst-break", 0);
    }
  catch (const vorn_exception_error &ex)
    {
      message = ex.what ();
    }
  EXPECT_EQ (message, "nested failed");
  EXPECT_EQ (without_leading_newline (contents_of (m_err)),
	     "warning: Couldn't restore setting: refused\n");

  /* A value the setting refuses runs nothing.  */
  nothing_calls = 0;
  // Here the first set is refused, so the command after "--" is never reached and the counter
  // stays 0.
  refuse_next_set = true;
  EXPECT_THROW (with_command_1 ("tst ", tst_set_list, "flag on -- tst-nothing",
				0),
		vorn_exception_error);
  EXPECT_EQ (nothing_calls, 0);

  /* A successful command: the value was set for it and restored.  */
  tst_flag = false;
  with_command_1 ("tst ", tst_set_list, "flag on -- tst-nothing", 0);
  EXPECT_EQ (nothing_calls, 1);
  EXPECT_FALSE (tst_flag);
}

TEST (EditShellCommand, FileNameIsOneLiteralWord)
{
  struct Case
  {
    const char *fullname;
    const char *command;
  };
  // Single quotes keep blanks, $( ), backquotes and * literal. A quote in the name closes the
  // word, adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
  const Case cases[] = {
    { "/src/main.c", "ed +12 '/src/main.c'" },
    { "/src/a b.c", "ed +12 '/src/a b.c'" },
    { "/src/it's.c", "ed +12 '/src/it'\\''s.c'" },
    { "/src/$(touch x);`y`*.c", "ed +12 '/src/$(touch x);`y`*.c'" },
  };
  for (const Case &c : cases)
    {
      std::string cmd = edit_shell_command ("ed", 12, c.fullname);
      EXPECT_EQ (cmd, c.command);

      /* The shell hands the name over unchanged.  */
      std::string shown = edit_shell_command ("printf '%s|%s'", 12,
					      c.fullname);
      // printf stands in for the editor and prints its two arguments with a bar between them,
      // which shows how the shell split the line.
      FILE *p = popen (shown.c_str (), "r");
      ASSERT_NE (p, nullptr);
      char buf[256] = "";
      size_t n = fread (buf, 1, sizeof buf - 1, p);
      buf[n] = '\0';
      EXPECT_EQ (pclose (p), 0);
      EXPECT_EQ (std::string (buf), std::string ("+12|") + c.fullname);
    }
}

TEST (DisassembleModifiers, FlagsAndErrors)
{
  struct Case
  {
    const char *arg;
    int flags;
    const char *rest;
    const char *error;
  };
  // Letters add up as bits: /rb gives 2 | 128, which is 130. Blanks after the modifiers are
  // skipped, and a slash with no letter behind it is an error.
  const Case cases[] = {
    { "main", 0, "main", nullptr },
    { "/r main", 2, "main", nullptr },
    { "/rb 0x10,0x20", 2 | 128, "0x10,0x20", nullptr },
    { "/m", 1, "", nullptr },
    { "/s  x", 32, "x", nullptr },
    { "/", 0, nullptr, "Missing modifier." },
    { "/ x", 0, nullptr, "Missing modifier." },
    { "/q", 0, nullptr, "Invalid disassembly modifier." },
    { "/ms", 0, nullptr, "Cannot specify both /m and /s." },
  };
  for (const Case &c : cases)
    {
      const char *p = c.arg;
      try
	{
	  int flags = parse_disassemble_modifiers (&p);
	  // Getting here means nothing was thrown, so a case that expects an error fails at this
	  // check.
	  EXPECT_EQ (c.error, nullptr) << c.arg;
	  EXPECT_EQ (flags, c.flags) << c.arg;
	  EXPECT_STREQ (p, c.rest) << c.arg;
	}
      catch (const vorn_exception_error &ex)
	{
	  ASSERT_NE (c.error, nullptr) << c.arg;
	  EXPECT_STREQ (ex.what (), c.error) << c.arg;
	}
    }
}

} /* namespace */

// Smaller services of the console: serial events, extension-language
// look-up, interpreters and their logging, and queries without a terminal.

#include <gtest/gtest.h>

#include <cstdio>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "vorn/cli/cli-interp.h"
#include "vorn/completer.h"
#include "vorn/extension.h"
#include "vorn/interps.h"
#include "vorn/ser-event.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "tests/vorn/test_console.h"

// Exercises console services with no terminal behind them: pollable events, look-up of a language
// by file name, interpreters, logging and queries. The fixture puts a console on three temporary
// files; a test acts through current_ui and the vorn_std* streams, then reads back with contents
// what reached each file. The initializer declared here runs once for the suite, before the first
// SetUp makes a console. Log redirection and the confirm flag are global state, so a test that
// changes them puts them back before it ends.
void _initialize_cli_interp ();

namespace {

// The zero timeout makes poll return at once, so an idle descriptor gives false and the test
// cannot hang. An error from poll, -1, also counts as not readable.
bool
readable (int fd)
{
  struct pollfd p = { fd, POLLIN, 0 };
  return poll (&p, 1, 0) == 1;
}

TEST (SerialEventTest, SetAndClear)
{
  serial_event *ev = make_serial_event ();
  int fd = serial_event_fd (ev);
  EXPECT_FALSE (readable (fd));
  serial_event_set (ev);
  // Set twice but cleared once below: settings do not add up, so a single clear must leave the
  // descriptor idle.
  serial_event_set (ev);
  EXPECT_TRUE (readable (fd));
  serial_event_clear (ev);
  EXPECT_FALSE (readable (fd));
  /* Clearing a clear event neither blocks nor fails.  */
  serial_event_clear (ev);
  EXPECT_FALSE (readable (fd));
  delete_serial_event (ev);
}

TEST (ExtensionTest, LanguageOfFile)
{
  struct Case
  {
    const char *file;
    const char *language;
  };
  // Only the last suffix counts, so "x.vorn.txt" has no language, and a name that is nothing but a
  // suffix, such as ".py", has none either.
  const Case cases[] = {
    { "x.vorn", "vorn" },
    { "dir/x.py", "python" },
    { "x.scm", "guile" },
    { ".vorn", nullptr },
    { ".py", nullptr },
    { "x.vorn.txt", nullptr },
    { "plain", nullptr },
  };
  for (const Case &c : cases)
    {
      const extension_language_defn *lang = get_ext_lang_of_file (c.file);
      if (c.language == nullptr)
	EXPECT_EQ (lang, nullptr) << c.file;
      else
	{
	  // Fatal, because the next line hands lang to ext_lang_name.
	  ASSERT_NE (lang, nullptr) << c.file;
	  EXPECT_STREQ (ext_lang_name (lang), c.language) << c.file;
	}
    }

  /* The command language and Python are built in; Guile is not.  */
  EXPECT_TRUE (ext_lang_present_p (get_ext_lang_of_file ("a.vorn")));
  EXPECT_TRUE (ext_lang_present_p (get_ext_lang_of_file ("a.py")));
  // The look-up finds a definition for ".scm" although the language is absent, so a non-null
  // result does not mean that scripts can run; presence has to be asked for separately.
  EXPECT_FALSE (ext_lang_present_p (get_ext_lang_of_file ("a.scm")));
  EXPECT_FALSE (ext_lang_initialized_p (get_ext_lang_of_file ("a.scm")));
  try
    {
      throw_ext_lang_unsupported (get_ext_lang_of_file ("a.scm"));
      // Reached only when the call above returns instead of throwing.
      FAIL ();
    }
  catch (const vorn_exception_error &ex)
    {
      // The message uses the capitalized "Guile", not the "guile" that ext_lang_name gives.
      EXPECT_STREQ (ex.what (), "Scripting in the \"Guile\" language is not "
				"supported in this copy of VORN.");
    }
}

/* A console on files, with the console interpreter at its top level.  */

class ConsoleTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite () { _initialize_cli_interp (); }

  // tmpfile opens its files for both writing and reading, which is what lets contents read back
  // the console's output; each file is removed when it is closed.
  void SetUp () override
  {
    m_in = tmpfile ();
    m_out = tmpfile ();
    m_err = tmpfile ();
    m_ui = install_test_console (m_in, m_out, m_err);
    /* An unlimited screen, as start-up sets up for output to files.  */
    set_screen_width_and_height (0, 0);
  }

  void TearDown () override
  {
    // Cleared before the files are closed, so that neither pointer leads to a console on closed
    // streams.
    current_ui = main_ui = nullptr;
    fclose (m_in);
    fclose (m_out);
    fclose (m_err);
  }

  // Returns all of F from its start. Text can wait in the vorn streams as well as in the stdio
  // buffer, so the streams are flushed first and F after them. Reading stops at the end of the
  // file, so later output is appended and a second call returns the earlier text again.
  std::string contents (FILE *f)
  {
    vorn_stdout->flush ();
    vorn_stderr->flush ();
    fflush (f);
    rewind (f);
    std::string result;
    char buf[4096];
    size_t n;
    while ((n = fread (buf, 1, sizeof buf, f)) > 0)
      result.append (buf, n);
    return result;
  }

  FILE *m_in, *m_out, *m_err;
  struct ui *m_ui;
};

TEST_F (ConsoleTest, InterpretersAreMadeOncePerConsole)
{
  interp *console = interp_lookup (current_ui, "console");
  ASSERT_NE (console, nullptr);
  EXPECT_EQ (interp_lookup (current_ui, "console"), console);
  EXPECT_EQ (top_level_interpreter (), console);
  EXPECT_EQ (current_interpreter (), console);
  EXPECT_EQ (command_interp (), console);
  EXPECT_TRUE (current_interp_named_p ("console"));
  EXPECT_FALSE (current_interp_named_p ("mi"));
  // An unknown or empty name gives null here, while set_top_level_interpreter below turns the same
  // miss into an exception.
  EXPECT_EQ (interp_lookup (current_ui, "nosuch"), nullptr);
  EXPECT_EQ (interp_lookup (current_ui, ""), nullptr);

  try
    {
      set_top_level_interpreter ("nosuch");
      FAIL ();
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (), "Interpreter `nosuch' unrecognized");
    }
}

TEST_F (ConsoleTest, InterpreterCompletion)
{
  completion_tracker tracker;
  interpreter_completer (nullptr, tracker, "con", "con");
  EXPECT_TRUE (tracker.have_completions ());
  // A tracker collects matches, so the prefix that must fail needs a fresh one.
  completion_tracker none;
  interpreter_completer (nullptr, none, "zz", "zz");
  EXPECT_FALSE (none.have_completions ());
}

TEST_F (ConsoleTest, ExecPrintsAndReturnsTheError)
{
  interp *console = top_level_interpreter ();
  vorn_exception ok = interp_exec (console, "");
  EXPECT_EQ (ok.reason, 0);
  // The error comes back as a value instead of being thrown, and its message has been printed by
  // then.
  vorn_exception bad = interp_exec (console, "tst-no-such-command");
  EXPECT_EQ (bad.reason, RETURN_ERROR);
  EXPECT_EQ (contents (m_err),
	     "Undefined command: \"tst-no-such-command\".  Try \"help\".\n");
}

TEST_F (ConsoleTest, LoggingRestoresExactlyTheStreams)
{
  // Kept as pointers, because equal output alone would not show that the very same stream objects
  // are back.
  ui_file *out = vorn_stdout, *err = vorn_stderr, *log = vorn_stdlog;
  ui_file *targ = vorn_stdtarg, *targerr = vorn_stdtargerr;

  // Ownership passes to the logging code through ui_file_up; the raw pointer serves only to read
  // the text while logging is on.
  auto *logfile = new string_file ();
  current_interp_set_logging (ui_file_up (logfile), false, false);
  vorn_puts ("both\n");
  vorn_puts ("err\n", vorn_stderr);
  EXPECT_EQ (logfile->string (), "both\nerr\n");
  current_interp_set_logging (nullptr, false, false);

  EXPECT_EQ (vorn_stdout, out);
  EXPECT_EQ (vorn_stderr, err);
  EXPECT_EQ (vorn_stdlog, log);
  EXPECT_EQ (vorn_stdtarg, targ);
  EXPECT_EQ (vorn_stdtargerr, targerr);
  EXPECT_EQ (contents (m_out), "both\n");
  EXPECT_EQ (contents (m_err), "err\n");

  /* Redirected: only the file.  */
  auto *only = new string_file ();
  current_interp_set_logging (ui_file_up (only), true, false);
  vorn_puts ("only\n");
  /* The log file is freed when logging stops.  */
  EXPECT_EQ (only->string (), "only\n");
  current_interp_set_logging (nullptr, false, false);
  // Still just the text from the first half of the test: "only\n" did not reach the console's
  // file.
  EXPECT_EQ (contents (m_out), "both\n");
}

TEST_F (ConsoleTest, QueriesWithoutATerminalTakeTheDefault)
{
  // query prefers no answer, as its "(y or n)" shows, yet it yields 1 without a terminal; the
  // other two take the answer in brackets.
  EXPECT_EQ (query ("Go %s? ", "on"), 1);
  EXPECT_EQ (nquery ("Stop? "), 0);
  EXPECT_EQ (yquery ("Keep? "), 1);
  EXPECT_EQ (contents (m_out),
	     "Go on? (y or n) [answered Y; input not from terminal]\n"
	     "Stop? (y or [n]) [answered N; input not from terminal]\n"
	     "Keep? ([y] or n) [answered Y; input not from terminal]\n");

  /* With confirm off nothing is printed.  */
  confirm = false;
  EXPECT_EQ (nquery ("Silent? "), 0);
  // Back on before quit_confirm, so that its 1 comes from having nothing to lose and not from
  // confirm being off.
  confirm = true;
  EXPECT_EQ (contents (m_out).find ("Silent"), std::string::npos);

  /* Nothing would be lost by quitting: no question at all.  */
  EXPECT_EQ (quit_confirm (), 1);
}

} // namespace

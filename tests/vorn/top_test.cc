// Running command lines: argument handling, repetition, continuation and
// "server " lines, output capture, script reading, and the interruptible
// wait of console input.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/select.h>
#include <unistd.h>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/command.h"
#include "vorn/event-top.h"
#include "vorn/extension.h"
#include "vorn/interps.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "tests/vorn/test_console.h"

void _initialize_cli_interp ();
void _initialize_printcmd ();

namespace {

/* The arguments the test commands received.  */
std::string last_args;
int calls;

void
record_command (const char *args, int from_tty)
{
  last_args = args == nullptr ? "<null>" : args;
  calls++;
}

void
record_and_repeat_plus_command (const char *args, int from_tty)
{
  record_command (args, from_tty);
  set_repeat_arguments ("+");
}

void
say_command (const char *args, int from_tty)
{
  vorn_printf ("said %s\n", args != nullptr ? args : "");
}

void
set_test_string (const char *, int, cmd_list_element *)
{
}

std::string test_string_setting;
cmd_list_element *test_set_list, *test_show_list;

class TopTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    _initialize_cli_interp ();
    _initialize_printcmd ();
    add_com ("tst-record", class_support, record_command, "Record.");
    add_com ("tst-plus", class_support, record_and_repeat_plus_command,
	     "Record; repeat with +.");
    add_com ("tst-say", class_support, say_command, "Say.");
    cmd_list_element *alias
      = add_com_alias ("tst-alias", lookup_cmd_exact ("tst-record", cmdlist),
		       class_support, 0);
    alias->default_args = "dflt";
    add_setshow_prefix_cmd ("tst", no_class, "Set tst.", "Show tst.",
			    &test_set_list, &test_show_list,
			    &setlist, &showlist);
    add_setshow_string_noescape_cmd ("str", no_class, &test_string_setting,
				     "Set str.", "Show str.", nullptr,
				     set_test_string, nullptr,
				     &test_set_list, &test_show_list);
  }

  void SetUp () override
  {
    m_in = tmpfile ();
    m_out = tmpfile ();
    m_err = tmpfile ();
    m_ui = install_test_console (m_in, m_out, m_err);
    save_command_line ("");
    calls = 0;
    last_args.clear ();
  }

  void TearDown () override
  {
    current_ui = main_ui = nullptr;
    fclose (m_in);
    fclose (m_out);
    fclose (m_err);
  }

  FILE *m_in, *m_out, *m_err;
  struct ui *m_ui;
};

TEST_F (TopTest, ArgumentsOfCommands)
{
  struct Case
  {
    const char *line;
    const char *expected;
  };
  const Case cases[] = {
    { "tst-record", "<null>" },
    { "tst-record   ", "<null>" },
    { "  tst-record a b  \t", "a b" },
    { "tst-alias", "dflt" },
    { "tst-alias x ", "dflt x" },
  };
  for (const Case &c : cases)
    {
      execute_command (c.line, 0);
      EXPECT_EQ (last_args, c.expected) << c.line;
    }

  /* A set command keeps the blanks at the end of its value.  */
  execute_command ("set tst str ab  ", 0);
  EXPECT_EQ (test_string_setting, "ab  ");
}

TEST_F (TopTest, BlankLinesRunNothing)
{
  execute_command ("", 0);
  execute_command (" \t ", 0);
  execute_command (nullptr, 0);
  EXPECT_EQ (calls, 0);
}

TEST_F (TopTest, UnknownCommandsAndHelpTopics)
{
  try
    {
      execute_command ("tst-nosuch", 0);
      FAIL ();
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (),
		    "Undefined command: \"tst-nosuch\".  Try \"help\".");
    }
  /* A word that names a prefix's unknown subcommand reports the rest of
     the line.  */
  try
    {
      execute_command ("set tst nosuch more", 0);
      FAIL ();
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (), "Undefined set tst command: \"nosuch more\"."
			      "  Try \"help set tst\".");
    }
}

TEST_F (TopTest, RepeatArgumentsRewriteTheSavedLine)
{
  save_command_line ("tst-plus 10");
  execute_command (get_saved_command_line (), 1);
  EXPECT_EQ (last_args, "10");
  EXPECT_STREQ (get_saved_command_line (), "tst-plus +");
  execute_command (get_saved_command_line (), 1);
  EXPECT_EQ (last_args, "+");
}

TEST_F (TopTest, RepeatPreviousAndDontRepeat)
{
  save_command_line ("tst-record one");
  save_command_line ("tst-record two");
  EXPECT_STREQ (repeat_previous (), "tst-record one");

  save_command_line ("tst-record three");
  dont_repeat ();
  EXPECT_STREQ (get_saved_command_line (), "");

  /* While a prevention scope lives, dont_repeat does nothing.  */
  save_command_line ("tst-record four");
  {
    scoped_prevent_dont_repeat prevent;
    dont_repeat ();
  }
  EXPECT_STREQ (get_saved_command_line (), "tst-record four");

  save_command_line ("");
  save_command_line ("   ");
  try
    {
      repeat_previous ();
      FAIL ();
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (), "No previous command to relaunch");
    }
}

TEST_F (TopTest, LineAssembly)
{
  std::string buffer;
  EXPECT_EQ (handle_line_of_input (buffer, nullptr, 1, "prompt"),
	     end_of_input_marker);

  /* A continuation line waits for the rest.  */
  EXPECT_EQ (handle_line_of_input (buffer, "tst-record ab\\", 1, "prompt"),
	     nullptr);
  EXPECT_STREQ (handle_line_of_input (buffer, "cd", 1, "prompt"),
		"tst-record abcd");
  EXPECT_STREQ (get_saved_command_line (), "tst-record abcd");

  /* An empty line repeats the saved command.  */
  buffer.clear ();
  EXPECT_STREQ (handle_line_of_input (buffer, "  ", 1, "prompt"),
		"tst-record abcd");

  /* A "server " line is neither saved nor repeated.  */
  buffer.clear ();
  EXPECT_STREQ (handle_line_of_input (buffer, "server tst-record x", 1,
				      "prompt"),
		"tst-record x");
  EXPECT_TRUE (server_command);
  EXPECT_STREQ (get_saved_command_line (), "tst-record abcd");
  buffer.clear ();
  handle_line_of_input (buffer, "tst-record y", 1, "prompt");
  EXPECT_FALSE (server_command);
}

TEST_F (TopTest, OutputCapture)
{
  std::string res;
  execute_command_to_string (res, "tst-say hello", 0, false);
  EXPECT_EQ (res, "said hello\n");

  /* The text is kept also when the command fails.  */
  try
    {
      execute_fn_to_string (res, [] ()
	{
	  vorn_printf ("partial");
	  error ("failed");
	}, false);
      FAIL ();
    }
  catch (const vorn_exception_error &)
    {
    }
  EXPECT_EQ (res, "partial");

  /* The streams are back afterwards.  */
  EXPECT_EQ (vorn_stdout, m_ui->m_vorn_stdout);
}

TEST_F (TopTest, ReadCommandFileWithCrLfAndNoFinalNewline)
{
  FILE *script = tmpfile ();
  fputs ("tst-record one\r\n# comment\ntst-record last", script);
  rewind (script);
  read_command_file (script);
  fclose (script);
  EXPECT_EQ (calls, 2);
  EXPECT_EQ (last_args, "last");
  /* The console's own stream is current again.  */
  EXPECT_EQ (m_ui->instream, m_ui->stdin_stream);
}

/* Script files are read on descriptors of any number: a stream beyond
   FD_SETSIZE (many open files, deeply nested scripts) is waited for
   without an fd_set.  */

TEST_F (TopTest, ReadCommandFileOnADescriptorBeyondFdSetSize)
{
  struct rlimit saved;
  ASSERT_EQ (getrlimit (RLIMIT_NOFILE, &saved), 0);
  rlim_t want = FD_SETSIZE + 64;
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < want)
    GTEST_SKIP () << "the descriptor limit is below FD_SETSIZE";
  struct rlimit raised = saved;
  if (raised.rlim_cur == RLIM_INFINITY || raised.rlim_cur < want)
    raised.rlim_cur = want;
  ASSERT_EQ (setrlimit (RLIMIT_NOFILE, &raised), 0);

  FILE *script = tmpfile ();
  fputs ("tst-record high\n", script);
  rewind (script);
  int high = fcntl (fileno (script), F_DUPFD, FD_SETSIZE + 10);
  ASSERT_GE (high, FD_SETSIZE);
  FILE *high_stream = fdopen (high, "r");
  ASSERT_NE (high_stream, nullptr);

  read_command_file (high_stream);
  EXPECT_EQ (calls, 1);
  EXPECT_EQ (last_args, "high");

  /* The interruptible wait takes it too.  */
  ASSERT_EQ (fseek (high_stream, 0, SEEK_SET), 0);
  EXPECT_EQ (interruptible_poll_in (high), 1);
  fclose (high_stream);
  fclose (script);

  /* select-style sets cannot name it: refused, not overflowed.  */
  fd_set readfds;
  FD_ZERO (&readfds);
  errno = 0;
  EXPECT_EQ (interruptible_select (FD_SETSIZE + 1, &readfds, nullptr,
				   nullptr, nullptr), -1);
  EXPECT_EQ (errno, EINVAL);

  setrlimit (RLIMIT_NOFILE, &saved);
}

TEST_F (TopTest, InterruptibleSelect)
{
  static bool signals_ready;
  if (!signals_ready)
    {
      vorn_init_signals ();
      signals_ready = true;
    }

  int fds[2];
  ASSERT_EQ (pipe (fds), 0);

  /* Only the quit wake-up is ready: reported as an interruption.  */
  set_quit_flag ();
  fd_set readfds;
  FD_ZERO (&readfds);
  FD_SET (fds[0], &readfds);
  struct timeval zero = { 0, 0 };
  errno = 0;
  EXPECT_EQ (interruptible_select (fds[0] + 1, &readfds, nullptr, nullptr,
				   &zero), -1);
  EXPECT_EQ (errno, EINTR);

  /* With another descriptor ready as well, both are counted.  */
  ASSERT_EQ (write (fds[1], "x", 1), 1);
  FD_ZERO (&readfds);
  FD_SET (fds[0], &readfds);
  zero = { 0, 0 };
  EXPECT_EQ (interruptible_select (fds[0] + 1, &readfds, nullptr, nullptr,
				   &zero), 2);

  /* Consuming the quit clears the wake-up.  */
  EXPECT_TRUE (check_quit_flag ());
  FD_ZERO (&readfds);
  FD_SET (fds[0], &readfds);
  zero = { 0, 0 };
  EXPECT_EQ (interruptible_select (fds[0] + 1, &readfds, nullptr, nullptr,
				   &zero), 1);
  close (fds[0]);
  close (fds[1]);
}

} // namespace

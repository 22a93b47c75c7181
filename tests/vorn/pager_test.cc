// The pager: line breaking at marked points, the continuation prompt and
// its answers, on a console whose input and output are files.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "vorn/interps.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "tests/vorn/test_console.h"

// Runs the pager on a console fed from a pipe and writing to temporary files, so that the exact
// text shown can be compared. A test sets the screen size, resets the pager's counts, queues its
// answers with type, prints, and reads everything back with output. Answers have to be queued
// before the printing that needs them, since the prompt reads them in the same thread.
void _initialize_cli_interp ();

namespace {

class PagerTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite () { _initialize_cli_interp (); }

  void SetUp () override
  {
    ASSERT_EQ (pipe (m_input), 0);
    // The stream takes over the read end, so TearDown closes it with fclose and calls close on the
    // write end alone.
    m_in = fdopen (m_input[0], "r");
    m_out = tmpfile ();
    m_err = tmpfile ();
    m_ui = install_test_console (m_in, m_out, m_err);
  }

  void TearDown () override
  {
    // The console is dropped before its streams are closed, so the global pointers do not lead to
    // closed files.
    current_ui = main_ui = nullptr;
    close (m_input[1]);
    fclose (m_in);
    fclose (m_out);
    fclose (m_err);
  }

  /* What the user types at the next prompts.  */
  void type (const char *text)
  {
    ASSERT_EQ (write (m_input[1], text, strlen (text)),
	       (ssize_t) strlen (text));
  }

  std::string output ()
  {
    // Text passes through two buffers, the pager's own and that of stdio; both are emptied before
    // the file is read from its start.
    vorn_stdout->flush ();
    fflush (m_out);
    rewind (m_out);
    std::string result;
    char buf[4096];
    size_t n;
    while ((n = fread (buf, 1, sizeof buf, m_out)) > 0)
      result.append (buf, n);
    return result;
  }

  int m_input[2];
  FILE *m_in, *m_out, *m_err;
  struct ui *m_ui;
};

// Answers come through the pipe and are not echoed, so in the expected texts the next line follows
// the prompt directly.
const char prompt[]
  = "--Type <RET> for more, q to quit, c to continue without paging--";

TEST_F (PagerTest, BreaksAtTheMarkedPoint)
{
  // A height of 0 means no limit, which keeps prompts out of the tests of line breaking.
  set_screen_width_and_height (80, 0);
  reinitialize_more_filter ();
  vorn_puts (std::string (60, 'a').c_str ());
  vorn_stdout->wrap_here (4);
  vorn_puts (std::string (30, 'b').c_str ());
  /* The column is 4 + 30 now: 46 more fit on the line.  */
  vorn_puts (std::string (46, 'c').c_str ());
  // The break used up the mark. At column 80 (4 + 30 + 46) none is pending, so no newline is put
  // before the "d".
  vorn_puts ("d\n");
  EXPECT_EQ (output (),
	     std::string (60, 'a') + "\n    " + std::string (30, 'b')
	     + std::string (46, 'c') + "d\n");
}

TEST_F (PagerTest, EscapesDoNotCountTowardsTheWidth)
{
  set_screen_width_and_height (10, 0);
  reinitialize_more_filter ();
  vorn_puts ("12345");
  vorn_stdout->wrap_here (0);
  vorn_puts ("\033[31m67890\033[m");
  vorn_puts ("\n");
  /* Ten columns exactly: the held text reaches the width, which breaks
     the line before it.  */
  EXPECT_EQ (output (), "12345\n\033[31m67890\033[m\n");
}

TEST_F (PagerTest, ContinuePromptAfterAScreenful)
{
  // The prompt takes a line of the screen itself: a height of 3 shows two lines before it.
  set_screen_width_and_height (80, 3);
  reinitialize_more_filter ();
  type ("\n");
  vorn_puts ("1\n2\n3\n");
  EXPECT_EQ (output (), std::string ("1\n2\n") + prompt + "3\n");
}

TEST_F (PagerTest, HeightOnePromptsAfterEveryLine)
{
  set_screen_width_and_height (80, 1);
  reinitialize_more_filter ();
  // Two answers do for three lines, because the prompt waits until more text follows a full
  // screen.
  type ("\n\n");
  vorn_puts ("1\n2\n3\n");
  EXPECT_EQ (output (),
	     std::string ("1\n") + prompt + "2\n" + prompt + "3\n");
}

TEST_F (PagerTest, AnswerCStopsPagingForTheCommand)
{
  set_screen_width_and_height (80, 2);
  reinitialize_more_filter ();
  type ("c\n");
  vorn_puts ("1\n2\n3\n4\n");
  EXPECT_EQ (output (), std::string ("1\n") + prompt + "2\n3\n4\n");
}

TEST_F (PagerTest, AnswerQQuits)
{
  set_screen_width_and_height (80, 2);
  reinitialize_more_filter ();
  // The blank before the letter is skipped.
  type (" q\n");
  try
    {
      vorn_puts ("1\n2\n3\n");
      FAIL () << "no quit";
    }
  catch (const vorn_exception_quit &ex)
    {
      EXPECT_STREQ (ex.what (), "Quit");
    }
  // Quitting unwinds out of vorn_puts, so the lines after the prompt are lost.
  EXPECT_EQ (output (), std::string ("1\n") + prompt);
}

TEST_F (PagerTest, UnlimitedScreenNeverPrompts)
{
  set_screen_width_and_height (0, 0);
  EXPECT_EQ (lines_per_page, UINT_MAX);
  EXPECT_EQ (chars_per_line, UINT_MAX);
  reinitialize_more_filter ();
  std::string many;
  for (int i = 0; i < 100; i++)
    many += std::to_string (i) + "\n";
  vorn_puts (many.c_str ());
  EXPECT_EQ (output (), many);
}

} // namespace

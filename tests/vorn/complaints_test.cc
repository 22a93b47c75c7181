// Complaints: the per-format limit, the collector of parallel symbol
// reading, and complaints from worker threads.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "vorn/complaints.h"
#include "vorn/interps.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/event-loop.h"
#include "vornsupport/run-on-main-thread.h"
#include "tests/vorn/test_console.h"

void _initialize_cli_interp ();

namespace {

class ComplaintsTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    _initialize_cli_interp ();
    _initialize_run_on_main_thread ();
  }

  void SetUp () override
  {
    m_in = tmpfile ();
    m_out = tmpfile ();
    m_err = tmpfile ();
    m_ui = install_test_console (m_in, m_out, m_err);
    m_saved_pre_print = warning_pre_print;
    warning_pre_print = "warning: ";
    clear_complaints ();
  }

  void TearDown () override
  {
    stop_whining = 0;
    warning_pre_print = m_saved_pre_print;
    current_ui = main_ui = nullptr;
    fclose (m_in);
    fclose (m_out);
    fclose (m_err);
  }

  std::string take_stderr ()
  {
    vorn_stderr->flush ();
    return take_stream (m_err);
  }

  FILE *m_in, *m_out, *m_err;
  struct ui *m_ui;
  const char *m_saved_pre_print;
};

/* The complaint formats are told apart by their address.  */
const char bad_die[] = "bad DIE at %d";
const char bad_line[] = "bad line %s";

TEST_F (ComplaintsTest, LimitPerFormat)
{
  /* At 0 nothing is shown, and nothing is counted either.  */
  for (int i = 0; i < 3; i++)
    complaint (bad_die, i);
  EXPECT_EQ (take_stderr (), "");

  stop_whining = 2;
  for (int i = 0; i < 5; i++)
    complaint (bad_die, i);
  complaint (bad_line, "x");
  EXPECT_EQ (take_stderr (),
	     "During symbol reading: bad DIE at 0\n"
	     "During symbol reading: bad DIE at 1\n"
	     "During symbol reading: bad line x\n");

  /* Once the counts are forgotten each may be shown again.  */
  complaint (bad_die, 7);
  EXPECT_EQ (take_stderr (), "");
  clear_complaints ();
  complaint (bad_die, 8);
  EXPECT_EQ (take_stderr (), "During symbol reading: bad DIE at 8\n");
}

TEST_F (ComplaintsTest, CollectorShowsEachTextOnce)
{
  stop_whining = 100;
  {
    complaint_interceptor collect;
    EXPECT_TRUE (complaint_interceptor_active ());
    auto work = [] ()
      {
	for (int i = 0; i < 10; i++)
	  complaint (bad_line, "same");
	warning ("a warning %d", 1);
      };
    std::thread one (work), two (work);
    one.join ();
    two.join ();
    EXPECT_EQ (take_stderr (), "");
  }
  EXPECT_FALSE (complaint_interceptor_active ());

  /* Each distinct text once, in the set's order.  */
  std::string shown = take_stderr ();
  EXPECT_EQ (shown.size (), strlen ("During symbol reading: bad line same\n"
				    "During symbol reading: a warning 1\n"));
  EXPECT_NE (shown.find ("During symbol reading: bad line same\n"), std::string::npos);
  EXPECT_NE (shown.find ("During symbol reading: a warning 1\n"),
	     std::string::npos);

  /* Warnings go back to the error stream.  */
  warning ("after");
  EXPECT_EQ (take_stderr (), "warning: after\n");
}

TEST_F (ComplaintsTest, WorkerComplaintsReachTheMainThread)
{
  stop_whining = 1;
  std::thread worker ([] () { complaint (bad_die, 42); });
  worker.join ();

  /* Not written by the worker itself ...  */
  EXPECT_EQ (take_stderr (), "");

  /* ... but by the main thread's event loop.  */
  std::string shown;
  for (int i = 0; i < 100 && shown.empty (); i++)
    {
      vorn_do_one_event (0);
      shown = take_stderr ();
    }
  EXPECT_EQ (shown, "During symbol reading: bad DIE at 42\n");
}

} // namespace

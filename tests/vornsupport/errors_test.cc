// Warnings, system-error texts, quits and internal problems.

#include "vornsupport/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "tests/vornsupport/hooks-fixture.h"
#include "vornsupport/event-loop.h"
#include "vornsupport/run-on-main-thread.h"
#include "vornsupport/vorn_assert.h"

namespace {

class errors_test : public hooks_fixture
{
protected:
  void SetUp () override
  {
    hooks_fixture::SetUp ();
    log.clear ();
  }

  void TearDown () override
  {
    with_terminal_ours_for_output_hook = nullptr;
    target_supports_terminal_ours_hook = nullptr;
    quit_force_hook = nullptr;
    clear_object_file_error_hook = nullptr;
    quit_handler = nullptr;
    sync_quit_force_run = 0;
    job_control = 0;
    hooks_fixture::TearDown ();
  }

  static inline std::string log;
};

TEST_F (errors_test, warnings_are_written_with_the_prefix)
{
  struct Case
  {
    const char *pre_print;
    const char *expected;
  };
  static const Case cases[] = {
    { "\nwarning: ", "\nwarning: disk 3 full\n" },
    { "warning: ", "warning: disk 3 full\n" },
    { nullptr, "disk 3 full\n" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.expected);
      stderr_text.clear ();
      warning_pre_print = c.pre_print;
      warning ("disk %d %s", 3, "full");
      EXPECT_EQ (stderr_text, c.expected);
    }
}

TEST_F (errors_test, warning_hook_replaces_the_stream)
{
  deprecated_warning_hook = [] (const char *fmt, va_list args) {
    log += string_vprintf (fmt, args);
  };
  warning ("hooked %d", 7);
  EXPECT_EQ (log, "hooked 7");
  EXPECT_EQ (stderr_text, "");
}

TEST_F (errors_test, a_worker_warning_is_printed_by_the_main_thread)
{
  _initialize_run_on_main_thread ();
  warning_pre_print = "warning: ";
  static bool printed_on_main;
  printed_on_main = false;
  vorn_stderr_vprintf_hook = [] (const char *fmt, va_list args) {
    printed_on_main = is_main_thread ();
    record_stderr (fmt, args);
  };

  std::thread worker ([] { warning ("disk %d %s", 3, "full"); });
  worker.join ();
  EXPECT_EQ (stderr_text, "");

  while (vorn_do_one_event (0) > 0)
    ;
  EXPECT_EQ (stderr_text, "warning: disk 3 full\n");
  EXPECT_TRUE (printed_on_main);

  /* A hook, such as the complaint collector's, takes the warning on the
     worker itself.  */
  deprecated_warning_hook = [] (const char *fmt, va_list args) {
    log += string_vprintf (fmt, args);
  };
  std::thread hooked ([] { warning ("hooked %d", 7); });
  hooked.join ();
  EXPECT_EQ (log, "hooked 7");
  EXPECT_EQ (vorn_do_one_event (0), 0);
}

TEST_F (errors_test, warning_is_written_with_the_terminal_ours)
{
  with_terminal_ours_for_output_hook = [] (void (*fn) (void *), void *data) {
    log += "[ours]";
    try
      {
	fn (data);
      }
    catch (...)
      {
	log += "[restored]";
	throw;
      }
    log += "[restored]";
  };
  vorn_stderr_vprintf_hook = [] (const char *fmt, va_list args) {
    log += string_vprintf (fmt, args);
  };
  warning_pre_print = "warning: ";
  warning ("w");
  EXPECT_EQ (log, "[ours]warning: w\n[restored]");

  // A failing write still restores the terminal.
  log.clear ();
  vorn_stderr_vprintf_hook = [] (const char *, va_list) {
    error ("stream broken");
  };
  EXPECT_THROW (warning ("w"), vorn_exception_error);
  EXPECT_EQ (log, "[ours][restored]");
}

TEST_F (errors_test, system_error_texts)
{
  clear_object_file_error_hook = [] { log += "[bfd cleared]"; };

  errno = ENOENT;
  try
    {
      perror_with_name ("/no/such");
      ADD_FAILURE () << "nothing thrown";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_EQ (ex.error, GENERIC_ERROR);
      EXPECT_STREQ (ex.what (), "/no/such: No such file or directory.");
    }
  EXPECT_EQ (errno, 0);
  EXPECT_EQ (log, "[bfd cleared]");

  try
    {
      throw_perror_with_name (NOT_SUPPORTED_ERROR, "op", EACCES);
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_EQ (ex.error, NOT_SUPPORTED_ERROR);
      EXPECT_STREQ (ex.what (), "op: Permission denied.");
    }

  warning_pre_print = "warning: ";
  errno = EBADF;
  perror_warning_with_name ("fd");
  print_sys_errmsg ("sys", EACCES);
  EXPECT_EQ (stderr_text, "warning: fd: Bad file descriptor\n"
			  "sys: Permission denied.\n");
}

TEST_F (errors_test, safe_strerror_of_unknown_number)
{
  EXPECT_STREQ (safe_strerror (ENOENT), "No such file or directory");
  EXPECT_STREQ (safe_strerror (987654), "(undocumented errno 987654)");
}

TEST_F (errors_test, quit_text_depends_on_job_control_and_terminal)
{
  struct Case
  {
    int job_control;
    bool terminal_ours;
    const char *expected;
  };
  static const Case cases[] = {
    { 0, false, "Quit" },
    { 1, false, "Quit" },
    { 1, true, "Quit" },
    { 0, true, "Quit (expect signal SIGINT when the program is resumed)" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (testing::Message () << c.job_control << c.terminal_ours);
      job_control = c.job_control;
      target_supports_terminal_ours_hook
	= c.terminal_ours ? +[] { return true; } : +[] { return false; };
      try
	{
	  quit ();
	}
      catch (const vorn_exception_quit &ex)
	{
	  EXPECT_EQ (ex.error, VORN_NO_ERROR);
	  EXPECT_STREQ (ex.what (), c.expected);
	}
    }
}

// quit_force never returns; the test's version leaves by throwing this.
struct forced_quit
{
  int flag_seen;
};

TEST_F (errors_test, pending_forced_quit_ends_the_debugger)
{
  quit_force_hook = [] { throw forced_quit { sync_quit_force_run }; };

  for (auto check : { +[] { quit (); }, +[] { maybe_quit (); } })
    {
      sync_quit_force_run = 1;
      try
	{
	  check ();
	  ADD_FAILURE () << "returned";
	}
      catch (const forced_quit &q)
	{
	  // The flag is cleared before the debugger is ended.
	  EXPECT_EQ (q.flag_seen, 0);
	}
      catch (const vorn_exception &)
	{
	  ADD_FAILURE () << "threw a quit instead";
	}
    }
}

TEST_F (errors_test, maybe_quit_runs_the_quit_handler_on_the_main_thread)
{
  quit_handler = [] { log += "[handler]"; };
  maybe_quit ();
  EXPECT_EQ (log, "[handler]");

  // Off the main thread nothing happens, not even a forced quit.
  sync_quit_force_run = 1;
  quit_force_hook = [] { log += "[forced]"; };
  std::thread worker ([] { maybe_quit (); });
  worker.join ();
  EXPECT_EQ (log, "[handler]");
  EXPECT_EQ (sync_quit_force_run, 1);
}

TEST_F (errors_test, internal_problems_reach_the_report_hook)
{
  EXPECT_EQ (internal_error_message ([] { internal_error ("bad %d", 42); }),
	     "bad 42");
  ASSERT_EQ (problems.size (), 1u);
  EXPECT_EQ (problems[0],
	     "internal-error|tests/vornsupport/errors_test.cc|bad 42");

  problems.clear ();
  internal_warning ("odd %s", "state");
  demangler_warning (__FILE__, __LINE__, "mangled %s", "_Zx");
  ASSERT_EQ (problems.size (), 2u);
  EXPECT_EQ (problems[0],
	     "internal-warning|tests/vornsupport/errors_test.cc|odd state");
  EXPECT_EQ (problems[1],
	     "demangler-warning|tests/vornsupport/errors_test.cc|mangled _Zx");
}

TEST_F (errors_test, assertions_name_function_and_expression)
{
  int value = 3;
  EXPECT_EQ (internal_error_message ([&] { vorn_assert (value == 4); }),
	     "operator(): Assertion `value == 4' failed.");
  EXPECT_EQ (internal_error_message ([&] { vorn_assert (value == 3); }),
	     "<no internal error>");
}

TEST_F (errors_test, exhausted_memory_messages)
{
  struct Case
  {
    long size;
    const char *expected;
  };
  static const Case cases[] = {
    { 100, "virtual memory exhausted: can't allocate 100 bytes." },
    { 1, "virtual memory exhausted: can't allocate 1 bytes." },
    { 0, "virtual memory exhausted." },
    { -5, "virtual memory exhausted." },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.size);
      EXPECT_EQ (internal_error_message ([&] { malloc_failure (c.size); }),
		 c.expected);
    }

  EXPECT_EQ (internal_error_message ([] { xmalloc_failed (7); }),
	     "virtual memory exhausted: can't allocate 7 bytes.");
}

} // namespace

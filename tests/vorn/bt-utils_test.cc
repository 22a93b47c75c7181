// The signal state inherited at start-up and given back to child
// programs, job control's process groups, and the final cleanups.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "vorn/bt-utils.h"

namespace {

void
usr1_handler (int)
{
}

/* Run BODY with the process's standard error going to a file; what was
   written.  */
template<typename F>
std::string
capture_stderr (F &&body)
{
  fflush (stderr);
  FILE *tmp = tmpfile ();
  int saved = dup (2);
  dup2 (fileno (tmp), 2);
  body ();
  fflush (stderr);
  dup2 (saved, 2);
  close (saved);
  rewind (tmp);
  std::string text;
  char buf[1024];
  size_t n;
  while ((n = fread (buf, 1, sizeof buf, tmp)) > 0)
    text.append (buf, n);
  fclose (tmp);
  return text;
}

TEST (BtUtilsTest, InheritedHandlersAreReportedAndRestored)
{
  struct sigaction sa = {};
  sa.sa_handler = usr1_handler;
  ASSERT_EQ (sigaction (SIGUSR1, &sa, nullptr), 0);
  sigset_t mask;
  sigemptyset (&mask);
  sigaddset (&mask, SIGUSR2);
  ASSERT_EQ (sigprocmask (SIG_BLOCK, &mask, nullptr), 0);

  std::string warning = capture_stderr ([] {
    save_original_signals_state (false);
  });
  /* One line per handler (a sanitizer may have installed others), then
     the note.  */
  std::string line = (std::string ("warning: Found custom handler for signal ")
		       + std::to_string (SIGUSR1) + " (" + strsignal (SIGUSR1)
		       + ") preinstalled.\n");
  EXPECT_NE (warning.find (line), std::string::npos) << warning;
  const std::string note
    = "Some signal dispositions inherited from the environment "
      "(SIG_DFL/SIG_IGN)\nwon't be propagated to spawned programs.\n";
  ASSERT_GE (warning.size (), note.size ());
  EXPECT_EQ (warning.substr (warning.size () - note.size ()), note);
  EXPECT_EQ (capture_stderr ([] { save_original_signals_state (true); }),
	     "");

  /* The debugger changes them; a child gets the original ones back.  */
  signal (SIGUSR1, SIG_IGN);
  sigprocmask (SIG_UNBLOCK, &mask, nullptr);
  restore_original_signals_state ();

  struct sigaction now;
  ASSERT_EQ (sigaction (SIGUSR1, nullptr, &now), 0);
  EXPECT_EQ (now.sa_handler, usr1_handler);
  sigset_t blocked;
  ASSERT_EQ (sigprocmask (SIG_SETMASK, nullptr, &blocked), 0);
  EXPECT_TRUE (sigismember (&blocked, SIGUSR2));

  signal (SIGUSR1, SIG_DFL);
  sigprocmask (SIG_UNBLOCK, &mask, nullptr);
}

TEST (BtUtilsTest, ProcessGroupOnlyWithJobControl)
{
  pid_t group = getpgrp ();
  job_control = 0;
  EXPECT_EQ (vorn_setpgid (), 0);
  EXPECT_EQ (getpgrp (), group);
}

std::vector<std::string> ran;

TEST (BtUtilsTest, FinalCleanupsRunNewestFirst)
{
  ran.clear ();
  static const char a[] = "A", b[] = "B", c[] = "C";
  auto record = [] (void *arg) { ran.push_back ((const char *) arg); };
  make_final_cleanup (record, (void *) a);
  /* A cleanup registered while they run is run too.  */
  make_final_cleanup ([] (void *arg)
    {
      ran.push_back ((const char *) arg);
      make_final_cleanup ([] (void *x)
	{
	  ran.push_back ((const char *) x);
	}, (void *) c);
    }, (void *) b);
  do_final_cleanups ();
  EXPECT_EQ (ran, (std::vector<std::string> { "B", "C", "A" }));

  /* The chain is empty afterwards.  */
  ran.clear ();
  do_final_cleanups ();
  EXPECT_TRUE (ran.empty ());
}

} // namespace

// Thread-library debugging on a real threaded program: the system's
// libthread_db is loaded for it, its threads get their pthread names, the
// thread-stratum target leaves with the process, and the settings keep
// their defaults.

#include <gtest/gtest.h>

#include <string>

#include "tests/vorn/command_output.h"
#include "tests/vorn/inferior_harness.h"
#include "tests/vorn/startup_env.h"
#include "vorn/inferior.h"
#include "vorn/linux-thread-db.h"
#include "vorn/nat/fork-inferior.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"

namespace {

using inferior_harness::program_path;

// Runs a threaded program under the native target, resuming and waiting by hand until it exits,
// and checks the names the thread layer gives to the extra threads. The fixture kills a process
// still there when a test stops early, then lets the base fixture clean up. The settings test
// starts no program: it runs commands and compares their output or error text.
class LinuxThreadDbTest : public inferior_harness::InferiorTest
{
protected:
  void TearDown () override
  {
    if (current_inferior ()->pid != 0)
      {
	// A failed kill is swallowed so that the base TearDown below still runs.
	try
	  {
	    target_kill ();
	  }
	catch (const vorn_exception &)
	  {
	  }
      }
    InferiorTest::TearDown ();
  }
};

TEST_F (LinuxThreadDbTest, ThreadsGetTheirPthreadNames)
{
  std::string prog = program_path ("nat-modes-static");
  execute_command (("file " + prog).c_str (), 0);

  startup_with_shell = false;
  get_native_target ()->create_inferior (prog.c_str (), "threads-raise",
					 environ, 0);
  int pid = current_inferior ()->pid;
  ASSERT_GT (pid, 0);

  /* What the start of a program tells the layers above the target.  */
  vorn::observers::inferior_created.notify (current_inferior ());
  ASSERT_EQ (current_inferior ()->target_at (thread_stratum)->shortname (),
	     std::string ("multi-thread"));

  // Set where a name is checked; without it the test would pass even if no second thread was ever
  // seen.
  bool named = false;
  // The bound ends the test even if stops keep coming. The pid check after the loop then fails,
  // since the exit branch is where the process is mourned.
  for (int i = 0; i < 10000; i++)
    {
      target_resume (ptid_t (pid), 0, VORN_SIGNAL_0);
      target_waitstatus ws;
      ptid_t event = target_wait (ptid_t (pid), &ws, 0);
      if (ws.kind () == TARGET_WAITKIND_EXITED)
	{
	  EXPECT_EQ (ws.exit_status (), 0);
	  target_mourn_inferior (ptid_t (pid));
	  break;
	}
      ASSERT_EQ (ws.kind (), TARGET_WAITKIND_STOPPED);
      process_stratum_target *target = current_inferior ()->process_target ();
      switch_to_thread (target, event);
      set_executing (target, event, false);

      // Any other stop goes back to the resume, which passes VORN_SIGNAL_0 and not the signal just
      // reported.
      if (ws.sig () != VORN_SIGNAL_USR2)
	continue;
      for (thread_info *thr : current_inferior ()->non_exited_threads ())
	if (thr->ptid.lwp () != pid)
	  {
	    std::string name = target_pid_to_str (thr->ptid);
	    // Searching backwards from position 0 can match at the start alone, so 0 means the prefix
	    // is there.
	    EXPECT_EQ (name.rfind ("Thread 0x", 0), 0u) << name;
	    EXPECT_NE (name.find ("(LWP " + std::to_string (thr->ptid.lwp ())
				  + ")"), std::string::npos) << name;
	    named = true;
	  }
    }

  EXPECT_TRUE (named);
  EXPECT_EQ (current_inferior ()->pid, 0);
  /* The layer left with the process.  */
  EXPECT_EQ (current_inferior ()->target_at (thread_stratum), nullptr);
}

TEST (LinuxThreadDbSettings, DefaultsAndErrors)
{
  execute_command ("set libthread-db-search-path", 0);
  EXPECT_EQ (command_output ("show libthread-db-search-path"),
	     "The current search path or libthread_db is \"$sdir:$pdir\".\n");

  // 22 has a text of its own; 99 has none and gets a general text holding the number.
  EXPECT_STREQ (thread_db_err_str (22),
		"versions of libpthread and libthread_db do not match");
  EXPECT_STREQ (thread_db_err_str (99), "unknown thread_db error '99'");

  EXPECT_EQ (command_output ("info auto-load libthread-db foo"),
	     "error: 'info auto-load libthread-db' does not accept any "
	     "parameters");
  EXPECT_EQ (command_output ("info auto-load libthread-db"),
	     "No auto-loaded libthread-db.\n");
  EXPECT_EQ (command_output ("maintenance check libthread-db"),
	     "error: No inferior running");
}

} // namespace

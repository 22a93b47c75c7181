// The terminal of a started program: a program given a terminal of its
// own ("set inferior-tty") has it as its standard streams and its
// controlling terminal, does not share the debugger's, and is told apart
// from the debugger's terminal.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "tests/vorn/inferior_harness.h"
#include "tests/vorn/startup_env.h"
#include "vorn/inferior.h"
#include "vorn/inflow.h"
#include "vorn/nat/fork-inferior.h"
#include "vorn/target.h"
#include "vorn/thread.h"

namespace {

class InflowTest : public inferior_harness::InferiorTest
{
protected:
  void TearDown () override
  {
    if (current_inferior ()->pid != 0)
      {
	try
	  {
	    target_kill ();
	  }
	catch (const vorn_exception &)
	  {
	  }
      }
    current_inferior ()->set_tty ("");
    InferiorTest::TearDown ();
  }
};

/* Everything MASTER gives within a second, until TEXT was seen.  */

std::string
read_until (int master, const std::string &text)
{
  std::string got;
  for (int i = 0; i < 100 && got.find (text) == std::string::npos; i++)
    {
      struct pollfd p = { master, POLLIN, 0 };
      if (poll (&p, 1, 10) <= 0)
	continue;
      char buf[256];
      ssize_t n = read (master, buf, sizeof buf);
      if (n <= 0)
	break;
      got.append (buf, n);
    }
  return got;
}

TEST_F (InflowTest, ProgramOnATerminalOfItsOwn)
{
  int master = posix_openpt (O_RDWR | O_NOCTTY);
  ASSERT_GE (master, 0);
  ASSERT_EQ (grantpt (master), 0);
  ASSERT_EQ (unlockpt (master), 0);
  std::string slave = ptsname (master);

  current_inferior ()->set_tty (slave);
  startup_with_shell = true;
  get_native_target ()->create_inferior ("/bin/sh", "-c 'echo on-its-own; "
					 "tty; exit 4'", environ, 0);
  int pid = current_inferior ()->pid;
  ASSERT_GT (pid, 0);

  /* Its standard input is not ours.  */
  EXPECT_FALSE (sharing_input_terminal (current_inferior ()));
  EXPECT_EQ (is_vorn_terminal (slave.c_str ()), tribool::FALSE_VALUE);

  /* The shell forks "tty": its children are let go.  */
  target_waitstatus ws;
  enum vorn_signal sig = VORN_SIGNAL_0;
  for (int i = 0; i < 100; i++)
    {
      target_resume (ptid_t (pid), 0, sig);
      ptid_t event = target_wait (ptid_t (pid), &ws, 0);
      sig = VORN_SIGNAL_0;
      if (ws.kind () == TARGET_WAITKIND_STOPPED)
	sig = ws.sig ();
      else if (ws.kind () == TARGET_WAITKIND_FORKED
	  || ws.kind () == TARGET_WAITKIND_VFORKED)
	{
	  switch_to_thread (current_inferior ()->process_target (), event);
	  target_follow_fork (nullptr, ws.child_ptid (), ws.kind (), false,
			      true);
	}
      else if (ws.kind () != TARGET_WAITKIND_VFORK_DONE
	       && ws.kind () != TARGET_WAITKIND_EXECD)
	break;
    }
  ASSERT_EQ (ws.kind (), TARGET_WAITKIND_EXITED);
  EXPECT_EQ (ws.exit_status (), 4);
  target_mourn_inferior (ptid_t (pid));

  std::string out = read_until (master, slave);
  EXPECT_NE (out.find ("on-its-own"), std::string::npos) << out;
  /* "tty" names its standard input: the terminal it was given.  */
  EXPECT_NE (out.find (slave), std::string::npos) << out;
  close (master);
}

TEST_F (InflowTest, MissingTerminalEndsTheChild)
{
  current_inferior ()->set_tty ("/dev/pts/nonexistent-terminal");
  startup_with_shell = false;
  try
    {
      get_native_target ()->create_inferior ("/bin/true", "", environ, 0);
      ADD_FAILURE () << "started";
    }
  catch (const vorn_exception_error &e)
    {
      EXPECT_STREQ (e.what (), "During startup program exited with code 1.");
    }
  EXPECT_EQ (current_inferior ()->pid, 0);
}

} // namespace

// The harness of tests that start programs: it finds every process a test
// left behind, orphans included, and kills them with their process
// groups.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/vorn/inferior_harness.h"

namespace {

TEST (InferiorHarness, KillsDescendantsAndOrphans)
{
  prctl (PR_SET_CHILD_SUBREAPER, 1);

  /* A child in a group of its own whose child outlives it: the orphan
     stays a descendant of the test process.  */
  int ready[2];
  ASSERT_EQ (pipe (ready), 0);
  pid_t child = fork ();
  if (child == 0)
    {
      setpgid (0, 0);
      pid_t grandchild = fork ();
      if (grandchild == 0)
	{
	  close (ready[0]);
	  close (ready[1]);
	  pause ();
	  _exit (0);
	}
      if (write (ready[1], &grandchild, sizeof grandchild)
	  != sizeof grandchild)
	_exit (1);
      _exit (0);
    }
  pid_t grandchild;
  ASSERT_EQ (read (ready[0], &grandchild, sizeof grandchild),
	     (ssize_t) sizeof grandchild);
  close (ready[0]);
  close (ready[1]);
  waitpid (child, nullptr, 0);

  bool found = false;
  for (const inferior_harness::proc_entry &e : inferior_harness::descendants ())
    if (e.pid == grandchild)
      found = true;
  EXPECT_TRUE (found);

  std::vector<std::string> alive = inferior_harness::kill_descendants ();
  ASSERT_EQ (alive.size (), 1u);
  EXPECT_EQ (alive[0].substr (0, alive[0].find (' ')),
	     std::to_string (grandchild));
  EXPECT_TRUE (inferior_harness::descendants ().empty ());
  EXPECT_NE (kill (grandchild, 0), 0);
}

TEST (InferiorHarness, SpawnUsesItsOwnGroup)
{
  pid_t pid = inferior_harness::spawn ({ "/bin/sleep", "30" });
  ASSERT_GT (pid, 0);
  EXPECT_EQ (getpgid (pid), pid);
  inferior_harness::kill_descendants ();
  EXPECT_NE (kill (pid, 0), 0);

  /* A program that cannot be run ends with 127.  */
  pid = inferior_harness::spawn ({ "/nonexistent/program" });
  int status;
  ASSERT_EQ (waitpid (pid, &status, 0), pid);
  EXPECT_TRUE (WIFEXITED (status));
  EXPECT_EQ (WEXITSTATUS (status), 127);
}

} // namespace

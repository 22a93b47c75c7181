// Writing the core of a real process and reading it back: the default
// name, the registers, the stack's memory, the frames through a shared
// library, the library list and the file mappings of the core agree with
// what the live process showed.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/vorn/native_session.h"
#include "vorn/thread.h"
#include "vorn/thread-iter.h"

namespace {

// Runs a real process to a stop, records what commands print about it, writes a core with gcore,
// kills the process, and expects the same commands to give the same text from the core. One test
// covers a stop inside a shared library and the core's default name, the other a process with
// several threads. The order matters: live answers must be collected before the kill, and the core
// is closed before its file is removed. The function itself is a plain substring test that both
// share.
bool
contains (const std::string &text, const std::string &part)
{
  return text.find (part) != std::string::npos;
}

class GcoreNativeTest : public NativeSessionTest
{
};

TEST_F (GcoreNativeTest, CoreOfAStoppedProcessReadsBackTheSame)
{
  // mkdtemp replaces the X characters in place, so this has to be a writable array.
  char tmpl[] = "/tmp/gcore-native-XXXXXX";
  ASSERT_NE (mkdtemp (tmpl), nullptr);
  std::string dir = tmpl;
  // The test changes directory to get the default core name, so the starting directory is kept and
  // restored at the end.
  char cwd[4096];
  ASSERT_NE (getcwd (cwd, sizeof cwd), nullptr);

  int pid = start ("solib-main", "");
  ASSERT_GT (pid, 0);
  command_output ("break solib_function");
  continue_to_stop ();
  take_output ();

  // Registers, stack bytes and a variable of the library are printed by the same commands before
  // and after, so the texts can be compared directly.
  const char *checks[] = {
    "output/x $pc", "output/x $sp", "output/x $rbp", "output/x $rdi",
    "x/16xb $sp", "output solib_data",
  };
  std::vector<std::string> live;
  for (const char *c : checks)
    live.push_back (command_output (c));
  std::string live_bt = command_output ("bt");
  EXPECT_TRUE (contains (live_bt, "#0  solib_function (x=1) at "))
    << live_bt;

  /* Without a name the core is core.PID in the current directory.  */
  command_output (("cd " + dir).c_str ());
  std::string core = dir + "/core." + std::to_string (pid);
  EXPECT_EQ (command_output ("gcore"), "Saved corefile core."
				       + std::to_string (pid) + "\n");
  struct stat st;
  ASSERT_EQ (stat (core.c_str (), &st), 0);
  // A core holds the memory of the process, so only its owner may read or write the file.
  EXPECT_EQ (st.st_mode & 0777, 0600u);

  // With the process gone, the answers below cannot come from it.
  target_kill ();
  take_output ();

  std::string open = command_output (("core-file " + core).c_str ());
  EXPECT_TRUE (contains (open, "Program terminated with signal SIGTRAP")
	       || contains (open, "#0  solib_function (x=1) at ")) << open;
  for (size_t i = 0; i < ARRAY_SIZE (checks); i++)
    EXPECT_EQ (command_output (checks[i]), live[i]) << checks[i];

  std::string bt = command_output ("bt");
  EXPECT_TRUE (contains (bt, "#0  solib_function (x=1) at ")) << bt;
  // Reaching main means that unwinding crosses from the library into the executable using the
  // core's memory.
  EXPECT_TRUE (contains (bt, " in main (")) << bt;

  std::string libs = command_output ("info sharedlibrary");
  EXPECT_TRUE (contains (libs, "/libsolib-1.so\n")) << libs;
  std::string maps
    = command_output ("maintenance print core-file-backed-mappings");
  EXPECT_TRUE (contains (maps, "/libsolib-1.so\n")) << maps;
  EXPECT_TRUE (contains (maps, "/solib-main\n")) << maps;

  command_output ("core-file");
  command_output ((std::string ("cd ") + cwd).c_str ());
  unlink (core.c_str ());
  rmdir (dir.c_str ());
}

TEST_F (GcoreNativeTest, EveryThreadOfAProcessIsInItsCore)
{
  char tmpl[] = "/tmp/gcore-threads-XXXXXX";
  ASSERT_NE (mkdtemp (tmpl), nullptr);
  std::string dir = tmpl;
  std::string core = dir + "/threads.core";

  /* Stopped by its own signal while three more threads sleep.  */
  int pid = start ("nat-modes", "threads-raise");
  ASSERT_GT (pid, 0);
  continue_to_stop ();
  std::string out = take_output ();
  ASSERT_TRUE (contains (out, "SIGUSR2")) << out;

  const char *checks[] = {
    "thread apply all -q output/x $pc",
    "thread apply all -q output/x $sp",
    "thread apply all -q output/x $fs_base",
  };
  std::vector<std::string> live;
  for (const char *c : checks)
    live.push_back (command_output (c));
  std::string live_lwps;
  for (thread_info *tp : all_non_exited_threads ())
    live_lwps += std::to_string (tp->ptid.lwp ()) + " ";
  // One space is added for each thread: the one that raised the signal and three sleepers make 4.
  EXPECT_EQ (std::count (live_lwps.begin (), live_lwps.end (), ' '), 4)
    << live_lwps;

  EXPECT_EQ (command_output (("gcore " + core).c_str ()),
	     "Saved corefile " + core + "\n");
  target_kill ();
  take_output ();

  std::string open = command_output (("core-file " + core).c_str ());
  EXPECT_TRUE (contains (open, "Program terminated with signal SIGUSR2"))
    << open;
  std::string core_lwps;
  for (thread_info *tp : all_non_exited_threads ())
    core_lwps += std::to_string (tp->ptid.lwp ()) + " ";
  // Compares the order of the threads as well as their ids.
  EXPECT_EQ (core_lwps, live_lwps);
  for (size_t i = 0; i < ARRAY_SIZE (checks); i++)
    EXPECT_EQ (command_output (checks[i]), live[i]) << checks[i];

  // Without an argument the command closes the core, which must happen before the file is deleted.
  command_output ("core-file");
  unlink (core.c_str ());
  rmdir (dir.c_str ());
}

} // namespace

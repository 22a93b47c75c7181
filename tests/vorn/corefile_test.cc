// The services between the target stack and the object files: "set
// tolvtarget" and its completion, the hooks told of a new executable, and
// the warnings of a core file that does not belong to the executable.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/vorn/command_output.h"
#include "tests/vorn/startup_env.h"
#include "vorn/corefile.h"
#include "vorn/exec.h"
#include "vorn/target.h"

namespace {

// Checks, mostly through the text that commands print, the BFD target setting, the hooks run when
// an executable is attached, and the warnings given when a core file is loaded. The programs and
// the core lie in the directory that VORN_TEST_PROGRAMS names, or in the current one when it is
// unset; test_program joins that directory and a file name. The target, the hooks and the attached
// files belong to the whole process, so the tests return the target to auto and end with no
// executable attached.
std::string
test_program (const char *name)
{
  const char *dir = getenv ("VORN_TEST_PROGRAMS");
  return std::string (dir != nullptr ? dir : ".") + "/" + name;
}

/* A private directory, removed with its files at the end of the scope.  */
struct temp_dir
{
  temp_dir ()
  {
    // mkdtemp writes the final name over the X's, so the template has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/corefile-test-XXXXXX";
    path = mkdtemp (tmpl);
  }
  ~temp_dir ()
  {
    std::string cmd = "rm -rf '" + path + "'";
    // gtest's fatal assertions cannot be used in a destructor, hence EXPECT.
    EXPECT_EQ (system (cmd.c_str ()), 0);
  }

  /* A copy of FROM named NAME, modified at MTIME.  */
  std::string copy (const std::string &from, const char *name, time_t mtime)
  {
    std::string to = path + "/" + name;
    std::ifstream in (from, std::ios::binary);
    std::ofstream out (to, std::ios::binary);
    out << in.rdbuf ();
    // Closed before utimes, since buffered data written out later would set the modification time
    // to the present again.
    out.close ();
    // The access time comes first, then the modification time, both in whole seconds.
    struct timeval times[2] = { { mtime, 0 }, { mtime, 0 } };
    EXPECT_EQ (utimes (to.c_str (), times), 0);
    return to;
  }

  std::string path;
};

TEST (CorefileTest, TolvtargetSetting)
{
  struct Case
  {
    const char *command;
    // Null stands for "auto", which is kept as a null tolvtarget although "show" prints the word.
    const char *expected_target;
    const char *show;
  };
  const Case cases[] = {
    { "set tolvtarget elf64-x86-64", "elf64-x86-64",
      "The current BFD target is \"elf64-x86-64\".\n" },
    /* Trailing blanks are not part of the name.  */
    { "set tolvtarget binary   ", "binary",
      "The current BFD target is \"binary\".\n" },
    { "set tolvtarget auto ", nullptr,
      "The current BFD target is \"auto\".\n" },
    /* The one-letter alias.  */
    { "set t elf64-little", "elf64-little",
      "The current BFD target is \"elf64-little\".\n" },
    { "set tolvtarget auto", nullptr,
      "The current BFD target is \"auto\".\n" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.command);
      EXPECT_EQ (command_output (c.command), "");
      if (c.expected_target == nullptr)
	EXPECT_EQ (tolvtarget, nullptr);
      else
	EXPECT_STREQ (tolvtarget, c.expected_target);
      EXPECT_EQ (command_output ("show tolvtarget"), c.show);
    }

  // Called directly, without the command in between, the setter still strips trailing white space,
  // here a tab.
  set_tolvtarget ("binary\t");
  EXPECT_STREQ (tolvtarget, "binary");
  // Leaves the setting at auto for the tests that follow.
  set_tolvtarget ("auto");
  EXPECT_EQ (tolvtarget, nullptr);
}

TEST (CorefileTest, TolvtargetCompletesTheLibrarysNames)
{
  EXPECT_EQ (command_output ("complete set tolvtarget au"),
	     "set tolvtarget auto\n");
  // Searches for one line instead of comparing everything, so that other names with this prefix,
  // if the library has them, do not matter.
  std::string elf = command_output ("complete set tolvtarget elf64-x86-6");
  EXPECT_NE (elf.find ("set tolvtarget elf64-x86-64\n"), std::string::npos)
    << elf;
}

// Global because the hooks are plain functions that receive only the file name. Nothing here
// removes a hook, so a later test that attaches an executable adds entries too; clear the list
// before relying on what it holds.
std::vector<std::string> hook_calls;

void
first_hook (const char *filename)
{
  hook_calls.push_back (std::string ("first ") + filename);
}

void
second_hook (const char *filename)
{
  hook_calls.push_back (std::string ("second ") + filename);
}

void
third_hook (const char *filename)
{
  hook_calls.push_back (std::string ("third ") + filename);
}

TEST (CorefileTest, ExecFileHooksRunInInstallationOrder)
{
  std::string prog = test_program ("hello");

  specify_exec_file_hook (first_hook);
  exec_file_attach (prog.c_str (), 0);
  EXPECT_EQ (hook_calls, std::vector<std::string> { "first " + prog });

  hook_calls.clear ();
  // Installing more hooks keeps the one already there, so the next attachment yields three
  // entries, the oldest hook's first.
  specify_exec_file_hook (second_hook);
  specify_exec_file_hook (third_hook);
  exec_file_attach (prog.c_str (), 0);
  EXPECT_EQ (hook_calls, (std::vector<std::string> {
	       "first " + prog, "second " + prog, "third " + prog }));

  /* No executable: nothing to tell.  */
  hook_calls.clear ();
  exec_file_attach (nullptr, 0);
  EXPECT_TRUE (hook_calls.empty ());
}

TEST (CorefileTest, CoreAgainstExecutableWarnings)
{
  temp_dir dir;
  std::string core = test_program ("core-fakepid.core");
  struct stat st;
  // The core's own time is the base for each case, so the outcome does not depend on when the test
  // files were made.
  ASSERT_EQ (stat (core.c_str (), &st), 0);

  struct Case
  {
    /* The executable's name; the core names "fixture".  */
    const char *name;
    /* Its modification time relative to the core's.  */
    int mtime_delta;
    const char *warning;
  };
  // Each of the first two cases breaks one condition only: "other" is 100 seconds older than the
  // core, so just the name is wrong, and the first "fixture" has the right name but is 100 seconds
  // too new. The last case meets both conditions.
  const Case cases[] = {
    { "other", -100,
      "warning: core file may not match specified executable file.\n" },
    { "fixture", 100, "warning: exec file is newer than core file.\n" },
    { "fixture", -100, nullptr },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.name);
      // The executables are copies of one program, so that only name and time differ. "fixture" is
      // made twice; the second copy overwrites the first and moves its time from 100 seconds after
      // the core's to 100 before.
      std::string exec = dir.copy (test_program ("hello"), c.name,
				   st.st_mtime + c.mtime_delta);
      exec_file_attach (exec.c_str (), 0);
      std::string out = command_output (("core-file " + core).c_str ());
      // Looks for the start of either warning, so the case that expects none fails on both kinds,
      // while the command's other output is ignored.
      bool warned = out.find ("warning: core file") != std::string::npos
		    || out.find ("warning: exec file") != std::string::npos;
      if (c.warning == nullptr)
	EXPECT_FALSE (warned) << out;
      else
	EXPECT_NE (out.find (c.warning), std::string::npos) << out;
      // Ends the case with neither core nor executable, so that the next one is judged by its own
      // files alone.
      command_output ("core-file");
      exec_file_attach (nullptr, 0);
    }
}

} // namespace

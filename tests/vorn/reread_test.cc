// Rereading symbol files: unchanged files are left alone, changed ones are
// read again with one notice each, and a file that vanished keeps its
// symbols.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "vorn/exec.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vornsupport/temp-dir.h"

namespace {

// Copies test programs into a temporary directory, shifts their modification times or deletes
// them, and calls reread_symbols after each step to see what it did. The fixture counts the
// notices of two observers, and the test compares those counts and the console text with what the
// step should cause. The steps build on one another: the counts are reset just before each reread,
// and output left by one step is taken off before it can show up in the comparison of the next.
std::string
copy_program (temp_dir &dir, const char *name)
{
  std::ifstream in (test_program (name), std::ios::binary);
  std::string bytes ((std::istreambuf_iterator<char> (in)),
		     std::istreambuf_iterator<char> ());
  return dir.file (name, bytes);
}

/* Move PATH's modification time SECONDS ahead.  */
void
touch_later (const std::string &path, int seconds)
{
  struct stat st;
  ASSERT_EQ (stat (path.c_str (), &st), 0);
  // utimensat sets both times at once, so the access time read by stat goes back in unchanged and
  // only the modification time moves.
  struct timespec times[2] = { st.st_atim, st.st_mtim };
  times[1].tv_sec += seconds;
  ASSERT_EQ (utimensat (AT_FDCWD, path.c_str (), times, 0), 0);
}

class RereadTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    console = &symbol_test_env ();
    vorn::observers::new_objfile.attach
      ([this] (objfile *objf) { new_objfiles += objf != nullptr; }, token,
       "reread-test");
    vorn::observers::executable_changed.attach
      ([this] () { executable_changes++; }, token, "reread-test");
  }

  // The observers are detached first: clearing the symbols and the executable could otherwise
  // still call lambdas that hold this fixture, which is about to be destroyed.
  void TearDown () override
  {
    vorn::observers::new_objfile.detach (token);
    vorn::observers::executable_changed.detach (token);
    symbol_file_clear (0);
    exec_file_attach (nullptr, 0);
    console->take_stdout ();
    console->take_stderr ();
  }

  void reset_counts () { new_objfiles = executable_changes = 0; }

  vorn::observers::token token;
  int new_objfiles = 0;
  int executable_changes = 0;
  symbol_test_console *console;
};

TEST_F (RereadTest, ChangedUnchangedAndVanishedFiles)
{
  temp_dir dir;
  std::string main_file = copy_program (dir, "syms");
  std::string added_file = copy_program (dir, "syms-nopie");
  symbol_file_add_main (main_file.c_str (), 0);
  symbol_file_add (added_file.c_str (), 0, nullptr, 0);
  console->take_stdout ();
  console->take_stderr ();

  /* Nothing changed: nothing happens.  */
  reset_counts ();
  reread_symbols (0);
  EXPECT_EQ (new_objfiles, 0);
  EXPECT_EQ (executable_changes, 0);
  EXPECT_EQ (console->take_stdout (), "");

  /* Both changed: each is read again, the executable changes once.  */
  touch_later (main_file, 10);
  touch_later (added_file, 10);
  reset_counts ();
  reread_symbols (0);
  EXPECT_EQ (new_objfiles, 2);
  EXPECT_EQ (executable_changes, 1);
  EXPECT_EQ (console->take_stdout (),
	     "`" + main_file + "' has changed; re-reading symbols.\n"
	     "`" + added_file + "' has changed; re-reading symbols.\n");
  EXPECT_NE (lookup_minimal_symbol ("main", nullptr,
				    current_program_space
				      ->symfile_object_file).minsym,
	     nullptr);
  int objfiles = 0;
  for (objfile *objf ATTRIBUTE_UNUSED : current_program_space->objfiles ())
    objfiles++;
  EXPECT_EQ (objfiles, 2);

  /* The executable on a changed file is opened again, which is one more
     change of the executable.  */
  exec_file_attach (main_file.c_str (), 0);
  // Kept only to compare addresses after the reread. It must not be used as a file from then on,
  // since the executable will have been opened anew.
  bfd *old_exec = current_program_space->exec_bfd ();
  // The shift counts from the file's present time, so after the earlier 10 seconds this puts it 30
  // seconds past the original.
  touch_later (main_file, 20);
  reset_counts ();
  reread_symbols (0);
  EXPECT_EQ (new_objfiles, 1);
  EXPECT_EQ (executable_changes, 2);
  ASSERT_NE (current_program_space->exec_bfd (), nullptr);
  EXPECT_NE (current_program_space->exec_bfd (), old_exec);
  console->take_stdout ();

  /* One vanished: it keeps its symbols.  */
  ASSERT_EQ (unlink (added_file.c_str ()), 0);
  reset_counts ();
  reread_symbols (0);
  EXPECT_EQ (new_objfiles, 0);
  EXPECT_EQ (console->take_stdout (),
	     "`" + added_file + "' has disappeared; keeping its symbols.\n");
  // Stays false both when the objfile is gone and when it has no minimal symbols left, so one
  // check covers both losses.
  bool found = false;
  for (objfile *objf : current_program_space->objfiles ())
    if (objfile_name (objf) == added_file)
      found = objf->per_bfd->minimal_symbol_count > 0;
  EXPECT_TRUE (found);
}

} // namespace

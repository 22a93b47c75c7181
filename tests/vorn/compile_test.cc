// The driver of the compile commands: the options taken from the program's
// producer string and the allow-list they pass, and the removal of the
// temporary tree.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/vorn/test_errors.h"
#include "vorn/compile/compile-internal.h"

namespace {

// Checks the compile driver in two steps and its cleanup. compile_producer_options splits a
// producer string into words, and compile_filter_producer_args then sorts such words into those it
// returns and those it stores in a second list. The two are tested apart, so an option may pass
// the first and be dropped by the second, as -g is. The cleanup tests build real directories under
// /tmp and look at what is left after compile_remove_tempdir.
typedef std::vector<std::string> strings;

TEST (Compile, ProducerOptionsStartAtTheFirstSwitch)
{
  struct
  {
    // Only a string that starts as GNU's does yields options: the clang row has a switch and still
    // gives none. Quotes group words, so "-DNAME=a b" comes out as one option without its quotes.
    const char *producer;
    strings expected;
  } cases[] = {
    { "GNU C17 12.2.0 -mtune=generic -march=x86-64 -g -O0",
      { "-mtune=generic", "-march=x86-64", "-g", "-O0" } },
    { "GNU C++17 12.2.0 -O2  \"-DNAME=a b\"", { "-O2", "-DNAME=a b" } },
    { "GNU C17 12.2.0", {} },
    { "clang version 15 -O2", {} },
    { "GNU", {} },
    { nullptr, {} },
  };
  for (auto &c : cases)
    {
      // The null row needs a text of its own here, since the trace message cannot be built from a
      // null pointer.
      SCOPED_TRACE (c.producer == nullptr ? "(null)" : c.producer);
      EXPECT_EQ (compile_producer_options (c.producer), c.expected);
    }
}

TEST (Compile, ProducerOptionsPassAnAllowList)
{
  struct
  {
    const char *what;
    strings args;
    // Kept and dropped words each stay in their input order. A lone -D followed by -O1 does not
    // take the switch as its macro name, so -D is dropped and -O1 is judged by itself.
    strings kept;
    strings dropped;
  } cases[] = {
    { "machine, optimisation, standard and feature switches pass",
      { "-m64", "-O2", "-std=gnu11", "-fPIE", "-fno-omit-frame-pointer" },
      { "-m64", "-O2", "-std=gnu11", "-fPIE", "-fno-omit-frame-pointer" },
      {} },
    { "macros pass, joined or as two words",
      { "-DX=1", "-U", "Y", "-D", "Z" },
      { "-DX=1", "-U", "Y", "-D", "Z" }, {} },
    { "a macro switch without its name is dropped",
      { "-D", "-O1" }, { "-O1" }, { "-D" } },
    { "options that load or run other code are dropped",
      { "-fplugin=/tmp/evil.so", "-fplugin-arg-x-y", "-B/tmp", "-wrapper",
	"sh,-c", "-specs=/tmp/s", "@/tmp/opts", "-iplugindir=/tmp" },
      {},
      { "-fplugin=/tmp/evil.so", "-fplugin-arg-x-y", "-B/tmp", "-wrapper",
	"sh,-c", "-specs=/tmp/s", "@/tmp/opts", "-iplugindir=/tmp" } },
    { "dump and profile options that write files are dropped",
      { "-fdump-tree-all", "-fprofile-generate=/tmp/p", "-fno-profile-use",
	"-fauto-profile", "-fprofile-arcs" },
      {},
      { "-fdump-tree-all", "-fprofile-generate=/tmp/p", "-fno-profile-use",
	"-fauto-profile", "-fprofile-arcs" } },
    { "the preprocessed-input switch is always dropped",
      { "-fpreprocessed", "-O0" }, { "-O0" }, { "-fpreprocessed" } },
    { "other switches and words are dropped",
      { "-g", "-I/usr/include", "-o", "/tmp/out", "-x", "c" },
      {}, { "-g", "-I/usr/include", "-o", "/tmp/out", "-x", "c" } },
  };
  for (auto &c : cases)
    {
      SCOPED_TRACE (c.what);
      strings dropped;
      // This call fills dropped, so it has to come before the comparison of that list.
      EXPECT_EQ (compile_filter_producer_args (c.args, &dropped), c.kept);
      EXPECT_EQ (dropped, c.dropped);
    }
}

/* A temporary tree of the compile commands, with a link out of it.  */
TEST (Compile, TheTemporaryTreeIsRemovedWithoutFollowingLinks)
{
  // A writable array, because mkdtemp replaces the six X characters in place.
  char outside[] = "/tmp/compile-test-outside-XXXXXX";
  ASSERT_NE (mkdtemp (outside), nullptr);
  std::string kept = std::string (outside) + "/kept";
  std::ofstream (kept) << "data\n";

  char dir[] = "/tmp/vornobj-XXXXXX";
  ASSERT_NE (mkdtemp (dir), nullptr);
  struct stat st;
  ASSERT_EQ (stat (dir, &st), 0);
  // Only the owner may enter the directory; the mode comes from mkdtemp.
  EXPECT_EQ (st.st_mode & 0777, 0700u);

  std::string sub = std::string (dir) + "/sub";
  ASSERT_EQ (mkdir (sub.c_str (), 0700), 0);
  std::ofstream (sub + "/out1.c") << "int x;\n";
  /* A name a shell would expand or split.  */
  std::ofstream (std::string (dir) + "/$(touch pwned); *") << "\n";
  // The link leads to the directory outside. Removal has to delete the link itself, or the file
  // behind it would be lost.
  ASSERT_EQ (symlink (outside, (std::string (dir) + "/link").c_str ()), 0);

  compile_remove_tempdir (dir);

  EXPECT_NE (access (dir, F_OK), 0);
  EXPECT_EQ (access (kept.c_str (), F_OK), 0);
  // The path is relative, so this looks in the working directory, where the touch would have left
  // its file had a shell expanded the name.
  EXPECT_NE (access ("pwned", F_OK), 0);

  // The file goes first, since rmdir removes only an empty directory.
  unlink (kept.c_str ());
  rmdir (outside);
}

TEST (Compile, OnlyOurTemporaryTreesAreRemoved)
{
  // A path that is not one of the module's own trees raises an internal error, whose non-empty
  // text is what is checked.
  EXPECT_NE (internal_error_of ([] () { compile_remove_tempdir ("/tmp"); }),
	     "");
}

} // namespace

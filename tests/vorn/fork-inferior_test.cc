// The argument vector of a new inferior: through the shell, with the
// program always quoted so that no character of its name reaches the
// shell unquoted, and without the shell; and the single argument string
// built from an argument vector.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/vorn/inferior_harness.h"
#include "vorn/nat/fork-inferior.h"
#include "vornsupport/common-inferior.h"

namespace {

// A null shell selects plain splitting. Quotes are ordinary characters here, so 'not quoted'
// becomes two words with a quote left on each, and runs of blanks, tabs and newlines yield no
// empty words.
TEST (ExecvArgv, NoShellSplitsAtBlanksOnly)
{
  struct Case
  {
    const char *allargs;
    std::vector<std::string> words;
  } cases[] = {
    { "", { "/p" } },
    { "a", { "/p", "a" } },
    { "two  words", { "/p", "two", "words" } },
    { "  lead and trail \t\n", { "/p", "lead", "and", "trail" } },
    { "'not quoted' \"either\"", { "/p", "'not", "quoted'", "\"either\"" } },
    { "a\tb\nc", { "/p", "a", "b", "c" } },
  };

  for (const Case &c : cases)
    {
      execv_argv argv ("/p", c.allargs, nullptr);
      EXPECT_EQ (argv.words (), c.words) << c.allargs;
      /* The vector ends in a null pointer.  */
      EXPECT_EQ (argv.argv ()[c.words.size ()], nullptr);
    }
}

// With a shell the vector is always three words: the shell, -c and one command string. The
// arguments are pasted in as they are, for the shell to split, and only the program is quoted. A
// single quote in it closes the quoting, adds an escaped quote and reopens it, so /it's becomes
// '/it'\''s'. For csh and tcsh a "!" also needs a backslash, because their history expansion works
// even inside single quotes.
TEST (ExecvArgv, ShellQuotesTheProgramAlways)
{
  struct Case
  {
    const char *exec_file;
    const char *shell;
    const char *command;
  } cases[] = {
    { "/bin/prog", "/bin/sh", "exec '/bin/prog' a b" },
    { "/dir with space/prog", "/bin/sh", "exec '/dir with space/prog' a b" },
    { "/it's", "/bin/sh", "exec '/it'\\''s' a b" },
    { "/back\\slash", "/bin/sh", "exec '/back\\slash' a b" },
    { "/bang!", "/bin/sh", "exec '/bang!' a b" },
    { "/bang!", "/bin/csh", "exec '/bang\\!' a b" },
    { "/bang!", "/usr/bin/tcsh", "exec '/bang\\!' a b" },
    { "/x`id`$(id)|;&", "/bin/bash", "exec '/x`id`$(id)|;&' a b" },
  };

  for (const Case &c : cases)
    {
      execv_argv argv (c.exec_file, "a b", c.shell);
      std::vector<std::string> expected = { c.shell, "-c", c.command };
      EXPECT_EQ (argv.words (), expected) << c.exec_file;
    }
}

/* Run a program whose name holds NAME_PART through /bin/sh -c as the
   fork of an inferior would: the program records its arguments, and no
   command hidden in its name runs.  */

class ShellQuotingTest : public inferior_harness::InferiorTest
{
};

TEST_F (ShellQuotingTest, EveryMetacharacterInTheProgramName)
{
  // mkdtemp replaces the X characters in place, so this must be a writable array.
  char tmpl[] = "/tmp/fork-inferior-test-XXXXXX";
  ASSERT_NE (mkdtemp (tmpl), nullptr);
  std::string dir = tmpl;
  std::string out = dir + "/out";
  // Exists only if a command or redirection hidden in a program name took effect.
  std::string pwned = dir + "/pwned";

  // No part may contain a slash, which would turn the name into a path through another directory.
  // That is why the hidden commands use the relative name "pwned".
  const char *const parts[] = {
    "plain", "sp ace", "ta\tb", "new\nline", "semi;touch pwned;x",
    "amp&touch pwned&x", "pipe|touch pwned", "back`touch pwned`tick",
    "dollar$(touch pwned)x", "var$HOME", "quote'touch pwned'x",
    "dquote\"x", "paren(x)", "less<x", "greater>pwned", "bang!x",
    "star*", "question?", "bracket[a]", "brace{a,b}", "hash#x", "~tilde",
    "caret^x", "back\\slash",
  };

  int index = 0;
  for (const char *part : parts)
    {
      std::string prog = dir + "/" + std::to_string (index++) + part;
      {
	// The inner scope closes the script before the fork: its text must be flushed, and executing a
	// file still open for writing can fail.
	std::ofstream script (prog);
	script << "#!/bin/sh\necho \"$#:$1:$2\" > '" << out << "'\n";
      }
      ASSERT_EQ (chmod (prog.c_str (), 0755), 0);
      // Removes the previous round's output, so that a program that never ran cannot pass on a
      // stale result.
      unlink (out.c_str ());

      // The quotes around the second argument are for the shell to remove, so the program must see
      // two arguments, "first" and "sec ond", and record "2:first:sec ond".
      execv_argv argv (prog.c_str (), "first 'sec ond'", "/bin/sh");
      pid_t pid = fork ();
      if (pid == 0)
	{
	  // Makes a relative "touch pwned" land where the parent looks for it.
	  chdir (dir.c_str ());
	  execv (argv.argv ()[0], argv.argv ());
	  // Reached only if execv fails. _exit skips the exit handlers and stdio buffers inherited
	  // from the test process, and the status 127 fails the parent's check.
	  _exit (127);
	}
      int status;
      ASSERT_EQ (waitpid (pid, &status, 0), pid);
      EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0)
	<< "program name part: " << part;

      std::ifstream result (out);
      std::string line;
      std::getline (result, line);
      EXPECT_EQ (line, "2:first:sec ond") << "program name part: " << part;
      EXPECT_NE (access (pwned.c_str (), F_OK), 0)
	<< "a command in the name ran: " << part;
      // The directory must be empty for the final rmdir to succeed.
      unlink (prog.c_str ());
    }

  unlink (out.c_str ());
  rmdir (dir.c_str ());
}

TEST (ConstructInferiorArguments, WithTheShell)
{
  // Special characters get a backslash each, with two exceptions. An empty argument becomes '' so
  // that it does not vanish, and a newline goes inside single quotes, since the shell drops a
  // backslash followed by a newline.
  struct Case
  {
    std::vector<std::string> argv;
    std::string expected;
  } cases[] = {
    { {}, "" },
    { { "a b", "", "x\ny" }, "a\\ b '' x'\n'y" },
    { { "plain", "two" }, "plain two" },
    { { "\"!#$&*()\\|[]{}<>?'`~^; \t" },
      "\\\"\\!\\#\\$\\&\\*\\(\\)\\\\\\|\\[\\]\\{\\}\\<\\>\\?\\'\\`\\~\\^\\;\\ "
      "\\\t" },
    { { "a=b", "-x", "%", "@" }, "a=b -x % @" },
  };

  for (const Case &c : cases)
    {
      // The pointers borrow the strings of the case, which outlive the call.
      std::vector<char *> argv;
      for (const std::string &a : c.argv)
	argv.push_back (const_cast<char *> (a.c_str ()));
      EXPECT_EQ (construct_inferior_arguments (argv, true), c.expected);
    }
}

// Without a shell nothing is escaped, so quotes and "$" pass through unchanged. An argument
// containing a blank, tab or newline is refused, because joined with spaces it could not be told
// apart from two arguments.
TEST (ConstructInferiorArguments, WithoutTheShell)
{
  std::vector<std::string> ok = { "a", "'b'", "$c" };
  std::vector<char *> argv;
  for (const std::string &a : ok)
    argv.push_back (const_cast<char *> (a.c_str ()));
  EXPECT_EQ (construct_inferior_arguments (argv, false), "a 'b' $c");

  for (const char *bad : { "a b", "a\tb", "a\nb" })
    {
      char *one[] = { const_cast<char *> (bad) };
      try
	{
	  construct_inferior_arguments (one, false);
	  // Reached only when the call above returned without throwing.
	  ADD_FAILURE () << "no error for " << bad;
	}
      catch (const vorn_exception_error &e)
	{
	  EXPECT_STREQ (e.what (), "can't handle command-line argument "
				   "containing whitespace");
	}
    }
}

} // namespace

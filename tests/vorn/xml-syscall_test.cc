// System-call tables: lookups by number, name, alias and group over small
// tables in a temporary data directory, the warnings of missing and empty
// tables, reloading after the data directory changed, and the tables
// generated from this machine's kernel headers.

#include "vorn/xml-syscall.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "vorn/main.h"
#include "vorn/utils.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vorn/test_arch.h"

namespace {

// Small XML tables are written into a fresh directory, vorn_datadir is pointed at it, and an
// architecture naming one of the tables is queried; the last test uses the build's own data
// directory instead. Taking the console's text empties it, so a check against "" covers what was
// printed since the previous take. vorn_datadir is global, so SetUp saves it and TearDown puts it
// back. A table has to be written before its architecture's first query, because what is read then
// is kept while the directory stays the same.
class XmlSyscallTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    console = &symbol_test_env ();
    // Drops text the console already holds, so that the tests see only their own warnings.
    console->take_stderr ();
    // Saved before the directory is made: a failed assertion below ends SetUp, but TearDown still
    // runs and needs the old value.
    saved_datadir = vorn_datadir;
    // mkdtemp replaces the X's in place, so the template has to be a writable array and not a
    // string literal.
    char tmpl[] = "/tmp/vorn-syscalls-XXXXXX";
    ASSERT_NE (mkdtemp (tmpl), nullptr);
    dir = tmpl;
    vorn_datadir = dir;
  }

  void TearDown () override
  {
    vorn_datadir = saved_datadir;
    std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ (system (cmd.c_str ()), 0);
  }

  void write (const std::string &dirname, const char *name,
	      const char *text)
  {
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before a lookup can open it.
    std::ofstream (dirname + "/" + name) << text;
  }

  /* A new architecture reading FILE (none when null).  */
  vornarch *arch (const char *file)
  {
    return test_arch::make ([=] (vornarch *a)
      {
	if (file != nullptr)
	  set_xml_syscall_file_name (a, file);
      });
  }

  // Starts from an empty vector on each call, so the result holds the matches of NAME alone; the
  // lookup's own verdict goes to FOUND.
  std::vector<int> by_name (vornarch *a, const char *name, bool *found)
  {
    std::vector<int> numbers;
    *found = get_syscalls_by_name (a, name, &numbers);
    return numbers;
  }

  symbol_test_console *console;
  std::string saved_datadir;
  std::string dir;
};

TEST_F (XmlSyscallTest, LookupsByNumberNameAliasAndGroup)
{
  // Number 0 appears twice, one number is hexadecimal, and the first group list has empty pieces
  // around and between its commas.
  write (dir, "t.xml",
	 "<syscalls_info>\n"
	 "  <syscall name=\"read\" number=\"0\" groups=\",descriptor,,io,\"/>\n"
	 "  <syscall name=\"pread\" number=\"17\" alias=\"read\"/>\n"
	 "  <syscall name=\"reread\" number=\"0\" groups=\"io\"/>\n"
	 "  <syscall name=\"big\" number=\"0x40000000\"/>\n"
	 "  <other name=\"ignored\"/>\n"
	 "</syscalls_info>\n");
  vornarch *a = arch ("t.xml");

  struct Number
  {
    int number;
    const char *name;
  };
  // Number 0 gives "read" and not "reread", so the first entry in the file wins. An unknown number
  // is still stored in the result, with a null name.
  static const Number numbers[] = {
    { 0, "read" }, { 17, "pread" }, { 0x40000000, "big" },
    { 5, nullptr }, { -1, nullptr },
  };
  for (const Number &n : numbers)
    {
      struct syscall s;
      get_syscall_by_number (a, n.number, &s);
      EXPECT_EQ (s.number, n.number);
      if (n.name == nullptr)
	EXPECT_EQ (s.name, nullptr) << n.number;
      else
	EXPECT_STREQ (s.name, n.name) << n.number;
    }

  struct Name
  {
    const char *name;
    bool found;
    std::vector<int> numbers;
  };
  // "rea" is a prefix of "read" and must not match: names are compared whole.
  const Name names[] = {
    /* A name that is another entry's alias finds both, in file order.  */
    { "read", true, { 0, 17 } },
    { "pread", true, { 17 } },
    { "rea", false, {} },
  };
  for (const Name &n : names)
    {
      bool found;
      EXPECT_EQ (by_name (a, n.name, &found), n.numbers) << n.name;
      EXPECT_EQ (found, n.found) << n.name;
    }
  EXPECT_FALSE (get_syscalls_by_name (a, nullptr, nullptr));

  // Both "read" and "reread" are in "io" with number 0, and the result keeps the duplicate.
  std::vector<int> group;
  EXPECT_TRUE (get_syscalls_by_group (a, "io", &group));
  EXPECT_EQ (group, (std::vector<int> { 0, 0 }));
  group.clear ();
  // The empty pieces of ",descriptor,,io," do not create a group with an empty name.
  EXPECT_FALSE (get_syscalls_by_group (a, "", &group));
  EXPECT_FALSE (get_syscalls_by_group (a, "network", &group));

  const char **groups = get_syscall_group_names (a);
  // These two assert, so that a shorter list ends the test before groups[2] is read beyond its
  // null terminator.
  ASSERT_STREQ (groups[0], "descriptor");
  ASSERT_STREQ (groups[1], "io");
  EXPECT_EQ (groups[2], nullptr);
  free (groups);

  const char **all = get_syscall_names (a);
  std::vector<std::string> list;
  // The names are copied into strings before the array is freed. Only the array is freed here, not
  // the names it points to.
  for (const char **p = all; *p != nullptr; p++)
    list.push_back (*p);
  free (all);
  EXPECT_EQ (list, (std::vector<std::string> { "read", "pread", "reread",
					       "big" }));
  EXPECT_EQ (console->take_stderr (), "");
}

TEST_F (XmlSyscallTest, MissingAndEmptyTablesWarnOnce)
{
  // The first document is well formed but has the wrong root; the second lacks both the number
  // attribute and the closing root tag.
  write (dir, "bad-root.xml", "<syscalls><syscall name=\"x\" number=\"1\"/>"
	 "</syscalls>");
  write (dir, "broken.xml", "<syscalls_info><syscall name=\"x\"/>");

  const char *general
    = "warning: VORN will not be able to display syscall names nor to "
      "verify if\nany provided syscall numbers are valid.\n";
  struct Case
  {
    const char *file;
    std::string first_warning;
  };
  // Each first warning is followed by the general one, and the two are compared as a single text,
  // so their order counts too.
  const Case cases[] = {
    { nullptr, "warning: There is no XML file to open.\n" },
    { "missing.xml", "warning: Could not load the syscall XML file `" + dir
		     + "/missing.xml'.\n" },
  };
  for (const Case &c : cases)
    {
      vornarch *a = arch (c.file);
      struct syscall s;
      get_syscall_by_number (a, 1, &s);
      EXPECT_EQ (s.name, nullptr);
      EXPECT_EQ (console->take_stderr (), c.first_warning + general);

      /* The empty table stays: no second warning.  */
      get_syscall_by_number (a, 1, &s);
      EXPECT_EQ (console->take_stderr (), "");
    }

  /* A document that does not parse leaves an empty table too.  */
  for (const char *file : { "bad-root.xml", "broken.xml" })
    {
      vornarch *a = arch (file);
      const char **names = get_syscall_names (a);
      EXPECT_EQ (names[0], nullptr) << file;
      free (names);
      std::string err = console->take_stderr ();
      // Only the part naming the file is searched for, which leaves room for other messages about
      // the same document.
      EXPECT_NE (err.find (std::string ("Could not load the syscall XML "
					"file `") + dir + "/" + file),
		 std::string::npos) << err;
    }
}

TEST_F (XmlSyscallTest, ADifferentDataDirectoryReloadsTheTable)
{
  std::string other = dir + "/other";
  // Made inside the test's directory, so TearDown removes it as well.
  ASSERT_EQ (mkdir (other.c_str (), 0700), 0);
  write (dir, "t.xml", "<syscalls_info><syscall name=\"one\" number=\"1\"/>"
	 "</syscalls_info>");
  write (other, "t.xml", "<syscalls_info><syscall name=\"uno\" number=\"1\"/>"
	 "</syscalls_info>");
  // One architecture serves the whole test. Number 1 has a different name in each version of the
  // table, which tells which version was read.
  vornarch *a = arch ("t.xml");

  struct syscall s;
  get_syscall_by_number (a, 1, &s);
  EXPECT_STREQ (s.name, "one");

  /* The same directory never rereads the file.  */
  write (dir, "t.xml", "<syscalls_info><syscall name=\"eins\" number=\"1\"/>"
	 "</syscalls_info>");
  get_syscall_by_number (a, 1, &s);
  EXPECT_STREQ (s.name, "one");

  // Nothing but the variable changes; the next lookup has to notice that by itself.
  vorn_datadir = other;
  get_syscall_by_number (a, 1, &s);
  EXPECT_STREQ (s.name, "uno");
  EXPECT_EQ (console->take_stderr (), "");
}

TEST_F (XmlSyscallTest, TheGeneratedTablesNameTheHostsSystemCalls)
{
  vorn_datadir = VORN_BUILD_DATADIR;
  struct Case
  {
    const char *file;
    const char *name;
    int number;
    const char *group;
  };
  static const Case cases[] = {
    { "syscalls/amd64-linux.xml", "read", 0, "descriptor" },
    { "syscalls/amd64-linux.xml", "socket", 41, "network" },
    { "syscalls/amd64-linux.xml", "exit_group", 231, "process" },
    { "syscalls/i386-linux.xml", "exit", 1, "process" },
    { "syscalls/i386-linux.xml", "mmap2", 192, "memory" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.name);
      vornarch *a = arch (c.file);
      bool found;
      // Exactly one number is expected, so an alias equal to one of these names elsewhere in the
      // table would fail here.
      EXPECT_EQ (by_name (a, c.name, &found),
		 (std::vector<int> { c.number }));
      struct syscall s;
      get_syscall_by_number (a, c.number, &s);
      EXPECT_STREQ (s.name, c.name);
      std::vector<int> group;
      ASSERT_TRUE (get_syscalls_by_group (a, c.group, &group));
      EXPECT_NE (std::find (group.begin (), group.end (), c.number),
		 group.end ());
    }
  EXPECT_EQ (console->take_stderr (), "");
}

} // namespace

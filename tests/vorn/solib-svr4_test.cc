// The SVR4 link-map walk over a fake process's memory (sound chains, the
// broken ones a damaged program leaves: loops, bad back links, unreadable
// entries and names), the target's XML lists, the file search of libraries
// (directories, FIFOs, files that are not ELF), and the identity
// services.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tests/vorn/startup_env.h"
#include "tests/vorn/command_output.h"
#include "tests/vorn/linux_process_target.h"
#include "vorn/arch-utils.h"
#include "vorn/bfd-elfcore.h"
#include "vorn/breakpoint.h"
#include "vorn/infrun.h"
#include "vorn/minsyms.h"
#include "vorn/observable.h"
#include "vorn/probe.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/solib-svr4.h"
#include "vorn/solib-target.h"
#include "vorn/solib.h"
#include "vorn/solist.h"
#include "vorn/vorn_bfd.h"
#include "vornsupport/print-utils.h"

namespace {

// The test programs are looked up in the directory that VORN_TEST_PROGRAMS names, or in the
// current directory when it is unset. The string is returned by value, so a c_str () taken from
// the call lasts until the end of that full expression.
std::string
test_program (const char *name)
{
  const char *dir = getenv ("VORN_TEST_PROGRAMS");
  return std::string (dir != nullptr ? dir : ".") + "/" + name;
}

bool
contains (const std::string &text, const std::string &part)
{
  return text.find (part) != std::string::npos;
}

/* Where the fake process keeps the dynamic linker's records.  */
constexpr CORE_ADDR phdr_addr = 0x1000;
// The records that SetUp writes sit below 0x4000, and the tests place link maps and names from
// 0x4000 up. ChainsOfEveryShape relies on that split when it erases memory between its cases.
constexpr CORE_ADDR dynamic_addr = 0x2000;
constexpr CORE_ADDR r_debug_addr = 0x3000;

/* One link_map of the fake process.  */
struct fake_lm
{
  // The address the entry itself is written at. The other members are its contents, and a chain
  // holds together when l_next and l_prev name the addr of its neighbours.
  CORE_ADDR addr;
  CORE_ADDR l_addr;
  CORE_ADDR l_name;
  CORE_ADDR l_next;
  CORE_ADDR l_prev;
  /* The process address of the object's dynamic section.  */
  CORE_ADDR l_ld = 0;
};

// Fixture that builds the path a debugger follows to the library list: auxiliary vector, program
// headers, dynamic section, r_debug, link maps. SetUp writes the fixed part; a test adds an
// r_debug, link maps and name strings, then calls listed () or runs a command to have them read.
class SolibSvr4Test : public LinuxProcessTest
{
protected:
  void SetUp () override
  {
    LinuxProcessTest::SetUp ();

    /* The program headers say where the dynamic section is; it names
       r_debug.  */
    target.set_auxv ({ { 3, phdr_addr }, { 4, 56 }, { 5, 2 }, { 0, 0 } });
    // The first header describes the header table itself, so its size is two entries of 56 bytes,
    // agreeing with the 56 and the 2 in the vector. The second covers the dynamic section, whose
    // 32 bytes are two entries of two words: the one naming r_debug and the zero pair that ends
    // the table.
    put_phdr (0, 6, phdr_addr, 2 * 56);
    put_phdr (1, 2, dynamic_addr, 32);
    target.put_word (dynamic_addr, 21);
    target.put_word (dynamic_addr + 8, r_debug_addr);
    target.put_word (dynamic_addr + 16, 0);
    target.put_word (dynamic_addr + 24, 0);
  }

  void TearDown () override
  {
    // The library list is dropped before the base class takes down the process it was read from.
    no_shared_libraries (nullptr, 0);
    LinuxProcessTest::TearDown ();
  }

  // Writes one 64-bit program header. Entries are 56 bytes apart, so index 1 starts at 0x1038.
  void put_phdr (int index, uint32_t type, CORE_ADDR vaddr, ULONGEST size)
  {
    CORE_ADDR at = phdr_addr + index * 56;
    target.put_word (at, type, 4);
    target.put_word (at + 4, 0, 4);
    // The six words after the type and flags are cleared first, and the address at offset 16 and
    // the memory size at offset 40 are then written over the zeros. The other way round, this loop
    // would wipe both.
    for (int off = 8; off < 56; off += 8)
      target.put_word (at + off, 0);
    target.put_word (at + 16, vaddr);
    target.put_word (at + 40, size);
  }

  /* An r_debug at ADDR of VERSION heading R_MAP, with the next namespace's
     at R_NEXT.  */
  void put_r_debug (CORE_ADDR addr, int version, CORE_ADDR r_map,
		    CORE_ADDR r_next = 0)
  {
    target.put_word (addr, version, 4);
    target.put_word (addr + 4, 0, 4);
    target.put_word (addr + 8, r_map);
    // The r_brk word stays zero here. ProbeInterfaceTest::start fills it in after calling this
    // function, since a later call would clear it again.
    target.put_word (addr + 16, 0);
    target.put_word (addr + 24, 0);
    target.put_word (addr + 32, 0);
    target.put_word (addr + 40, r_next);
  }

  // The order in memory differs from the order of the members: l_ld comes third in the process but
  // last in fake_lm, where its default of 0 lets a test leave it out when the library file does
  // not exist.
  void put_lm (const fake_lm &lm)
  {
    target.put_word (lm.addr, lm.l_addr);
    target.put_word (lm.addr + 8, lm.l_name);
    target.put_word (lm.addr + 16, lm.l_ld);
    target.put_word (lm.addr + 24, lm.l_next);
    target.put_word (lm.addr + 32, lm.l_prev);
  }

  /* Where the test libraries have their dynamic section.  */
  static CORE_ADDR dynamic_vma ()
  {
    // The result is the address in the file, before loading, so a caller adds the load address to
    // get l_ld. It is 0 when the file cannot be opened, is not an object or has no .dynamic
    // section.
    vorn_bfd_ref_ptr abfd
      = vorn_bfd_open (test_program ("libsolib-2.so").c_str (), nullptr);
    if (abfd == nullptr || !bfd_check_format (abfd.get (), bfd_object))
      return 0;
    asection *dynamic = bfd_get_section_by_name (abfd.get (), ".dynamic");
    return dynamic != nullptr ? bfd_section_vma (dynamic) : 0;
  }

  /* The names the list holds, in order.  */
  std::vector<std::string> listed ()
  {
    // The list is read again from the process on each call, so a test sees the memory as it stands
    // now. Complaints about a damaged chain arise here, which is why the tests call warnings ()
    // after listed ().
    update_solib_list (0);
    std::vector<std::string> names;
    for (so_list *so = current_program_space->so_list; so != nullptr;
	 so = so->next)
      names.push_back (so->so_original_name);
    return names;
  }
};

// Lays out one chain per case, compares the names that survive the walk, and looks for the
// complaint that explains why it stopped or dropped an entry.
TEST_F (SolibSvr4Test, ChainsOfEveryShape)
{
  using names = std::vector<std::string>;
  struct Case
  {
    const char *what;
    std::vector<fake_lm> lms;
    std::vector<std::pair<CORE_ADDR, std::string>> strings;
    names expected;
    // Matched as a part of the warnings, because other messages, such as those for library files
    // that do not exist, may stand beside it.
    const char *warning;
  };
  // The entry at 0x4000 stands for the program and is not among the expected names. In the loop
  // case 0x4200 leads back to 0x4100, whose back link is 0x4000 rather than 0x4200, yet the
  // message expected is the one about a repeated entry, so repetition has to be noticed before the
  // back link is compared. In the back link case the walk reaches 0x4200 from 0x4100 but finds
  // 0x9999 there, so libb.so is lost while liba.so, read before it, is kept.
  const Case cases[] = {
    { "a sound chain: the program, then two libraries",
      { { 0x4000, 0, 0x5000, 0x4100, 0 },
	{ 0x4100, 0x10000, 0x5100, 0x4200, 0x4000 },
	{ 0x4200, 0x20000, 0x5200, 0, 0x4100 } },
      { { 0x5000, "" }, { 0x5100, "/nonexistent/liba.so" },
	{ 0x5200, "/nonexistent/libb.so" } },
      { "/nonexistent/liba.so", "/nonexistent/libb.so" },
      "Could not load shared library symbols for 2 libraries, "
      "e.g. /nonexistent/liba.so." },
    { "a loop back to the first library ends where an entry comes again",
      { { 0x4000, 0, 0x5000, 0x4100, 0 },
	{ 0x4100, 0x10000, 0x5100, 0x4200, 0x4000 },
	{ 0x4200, 0x20000, 0x5200, 0x4100, 0x4100 } },
      { { 0x5000, "" }, { 0x5100, "/nonexistent/liba.so" },
	{ 0x5200, "/nonexistent/libb.so" } },
      { "/nonexistent/liba.so", "/nonexistent/libb.so" },
      "Corrupted shared library list: the entry at 0x4100 is listed twice" },
    { "a back link to elsewhere ends the chain",
      { { 0x4000, 0, 0x5000, 0x4100, 0 },
	{ 0x4100, 0x10000, 0x5100, 0x4200, 0x4000 },
	{ 0x4200, 0x20000, 0x5200, 0, 0x9999 } },
      { { 0x5000, "" }, { 0x5100, "/nonexistent/liba.so" },
	{ 0x5200, "/nonexistent/libb.so" } },
      { "/nonexistent/liba.so" },
      "Corrupted shared library list: 0x4100 != 0x9999" },
    { "an entry in unmapped memory ends the chain",
      { { 0x4000, 0, 0x5000, 0x4100, 0 },
	{ 0x4100, 0x10000, 0x5100, 0x9990000, 0x4000 } },
      { { 0x5000, "" }, { 0x5100, "/nonexistent/liba.so" } },
      { "/nonexistent/liba.so" },
      "Error reading shared library list entry at 0x9990000" },
    { "a name in unmapped memory drops its entry",
      { { 0x4000, 0, 0x5000, 0x4100, 0 },
	{ 0x4100, 0x10000, 0x8880000, 0x4200, 0x4000 },
	{ 0x4200, 0x20000, 0x5200, 0, 0x4100 } },
      { { 0x5000, "" }, { 0x5200, "/nonexistent/libb.so" } },
      { "/nonexistent/libb.so" },
      "Can't read pathname for load map." },
    { "an entry sharing the program's name is the vDSO, dropped silently",
      { { 0x4000, 0, 0x8880000, 0x4100, 0 },
	{ 0x4100, 0x10000, 0x8880000, 0x4200, 0x4000 },
	{ 0x4200, 0x20000, 0x5200, 0, 0x4100 } },
      { { 0x5200, "/nonexistent/libb.so" } },
      { "/nonexistent/libb.so" },
      "Could not load shared library symbols for /nonexistent/libb.so." },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      put_r_debug (r_debug_addr, 1, 0x4000);
      for (const fake_lm &lm : c.lms)
	put_lm (lm);
      for (auto &s : c.strings)
	target.put_cstring (s.first, s.second);

      EXPECT_EQ (listed (), c.expected);
      std::string w = warnings ();
      EXPECT_TRUE (contains (w, c.warning)) << w;

      no_shared_libraries (nullptr, 0);
      // Removes the link maps and strings of this case but keeps the headers, the dynamic section
      // and r_debug below 0x4000. Without it a later case could read an entry or a name left over
      // from an earlier one.
      target.memory.erase (target.memory.lower_bound (0x4000),
			   target.memory.end ());
      warnings ();
    }
}

// The walk goes from the table at 0x3000 to the one at 0x3800 and back to 0x3000, where it has to
// stop. The head of the second namespace, at 0x4400, is a library and is expected in the list,
// unlike the head of the first, which is the program.
TEST_F (SolibSvr4Test, NamespaceChainThatLoopsIsReadOnce)
{
  /* Two namespaces, the second pointing back at the first.  */
  put_r_debug (r_debug_addr, 2, 0x4000, 0x3800);
  put_r_debug (0x3800, 2, 0x4400, r_debug_addr);
  put_lm ({ 0x4000, 0, 0x5000, 0x4100, 0 });
  put_lm ({ 0x4100, 0x10000, 0x5100, 0, 0x4000 });
  put_lm ({ 0x4400, 0x30000, 0x5400, 0, 0 });
  target.put_cstring (0x5000, "");
  target.put_cstring (0x5100, "/nonexistent/liba.so");
  target.put_cstring (0x5400, "/nonexistent/libns.so");

  EXPECT_EQ (listed (), (std::vector<std::string> { "/nonexistent/liba.so",
						    "/nonexistent/libns.so" }));
  std::string w = warnings ();
  EXPECT_TRUE (contains (w, "Corrupted shared library list: the namespace at "
			 "0x3000 is listed twice")) << w;
}

TEST_F (SolibSvr4Test, UnterminatedNameIsCutAtTheEntrySize)
{
  put_r_debug (r_debug_addr, 1, 0x4000);
  put_lm ({ 0x4000, 0, 0x5000, 0x4100, 0 });
  put_lm ({ 0x4100, 0x10000, 0x6000, 0, 0x4000 });
  target.put_cstring (0x5000, "");
  // Puts 701 bytes without a terminating zero, more than an entry can hold, so the reader has to
  // stop by its own limit.
  target.put (0x6000, "/" + std::string (700, 'x'));

  std::vector<std::string> names = listed ();
  ASSERT_EQ (names.size (), 1u);
  // One byte of the name buffer is kept for the terminating zero.
  EXPECT_EQ (names[0].size (), (size_t) SO_NAME_MAX_PATH_SIZE - 1);
}

// Uses a library file that exists, so the addresses shown can be checked against its sections, and
// follows it from listed, through symbols read, to gone.
TEST_F (SolibSvr4Test, RealLibraryIsRelocatedAndReadOnRequest)
{
  std::string lib = test_program ("libsolib-1.so");
  put_r_debug (r_debug_addr, 1, 0x4000);
  put_lm ({ 0x4000, 0, 0x5000, 0x4100, 0 });
  vorn_bfd_ref_ptr abfd = vorn_bfd_open (lib.c_str (), nullptr);
  ASSERT_NE (abfd, nullptr);
  ASSERT_TRUE (bfd_check_format (abfd.get (), bfd_object));
  asection *dynamic = bfd_get_section_by_name (abfd.get (), ".dynamic");
  ASSERT_NE (dynamic, nullptr);

  // The l_ld given is the load address plus the file's own .dynamic address, so the entry's two
  // addresses agree on how far the library was moved.
  put_lm ({ 0x4100, 0x7f0000000000, 0x5100, 0, 0x4000,
	    0x7f0000000000 + bfd_section_vma (dynamic) });
  target.put_cstring (0x5000, "");
  target.put_cstring (0x5100, lib);
  asection *text = bfd_get_section_by_name (abfd.get (), ".text");
  ASSERT_NE (text, nullptr);
  // The range expected in the table is that of the .text section, moved by the load address, and
  // not that of the whole file.
  CORE_ADDR low = 0x7f0000000000 + bfd_section_vma (text);
  CORE_ADDR high = low + bfd_section_size (text);

  std::string row = string_printf ("%-19s %-19s %-11s %s\n",
				   hex_string_custom (low, 16),
				   hex_string_custom (high, 16), "No",
				   lib.c_str ());
  // Nothing has read the list before this point, so the command itself must fetch it. The row says
  // "No" because listing a library does not read its symbols.
  EXPECT_EQ (command_output ("info sharedlibrary"),
	     "From                To                  Syms Read   "
	     "Shared Object Library\n" + row);
  EXPECT_EQ (warnings (), "");

  /* Said only to the user at the terminal.  */
  EXPECT_EQ (command_output ("sharedlibrary nothing-like-it"), "");
  // The argument is a pattern that need match just part of the path, here "solib-1" within
  // "libsolib-1.so".
  command_output ("sharedlibrary solib-1");
  std::string after = command_output ("info sharedlibrary");
  // The trailing space lets the check accept a plain "Yes" column as well as "Yes (*)".
  EXPECT_TRUE (contains (after, "Yes ")) << after;
  EXPECT_EQ (solib_name_from_address (current_program_space, low),
	     std::string (lib));
  // 0x4000 is where the program's link map lies, which is outside the library's sections, so no
  // name may come back.
  EXPECT_EQ (solib_name_from_address (current_program_space, 0x4000),
	     nullptr);

  EXPECT_EQ (command_output ("info sharedlibrary nomatch"),
	     "No shared libraries matched.\n");
  EXPECT_EQ (command_output ("info sharedlibrary \\("),
	     "error: Invalid regexp: Unmatched ( or \\(");

  /* The library goes when the process no longer lists it.  */
  put_r_debug (r_debug_addr, 1, 0);
  // With a zero r_map the chain is empty, and the entry loaded before has to be removed rather
  // than kept from the earlier read.
  EXPECT_EQ (command_output ("info sharedlibrary"),
	     "No shared libraries loaded at this time.\n");
}

TEST_F (SolibSvr4Test, TargetListsComeFirstAndBadOnesFallBack)
{
  // A sound chain in memory stands ready in both cases. The first case must ignore it in favour of
  // the target's document; the second must fall back to it.
  put_r_debug (r_debug_addr, 1, 0x4000);
  put_lm ({ 0x4000, 0, 0x5000, 0x4100, 0 });
  put_lm ({ 0x4100, 0x10000, 0x5100, 0, 0x4000 });
  target.put_cstring (0x5000, "");
  target.put_cstring (0x5100, "/nonexistent/from-memory.so");

  struct Case
  {
    const char *what;
    const char *document;
    std::vector<std::string> expected;
    const char *warning;
  };
  // In the first document ns1.so comes first but carries an lmid, while plain.so has none. The
  // expected order is reversed, so libraries without a namespace id go ahead of those with one.
  const Case cases[] = {
    { "a list with namespaces and without",
      "<library-list-svr4 version=\"1.0\" main-lm=\"0x4000\">"
      "<library name=\"/nonexistent/ns1.so\" lm=\"0x6000\" l_addr=\"0x1000\""
      " l_ld=\"0\" lmid=\"0x1\"/>"
      "<library name=\"/nonexistent/plain.so\" lm=\"0x6100\" l_addr=\"0\""
      " l_ld=\"0\"/>"
      "</library-list-svr4>",
      { "/nonexistent/plain.so", "/nonexistent/ns1.so" }, nullptr },
    { "another version is refused",
      "<library-list-svr4 version=\"2.0\"></library-list-svr4>",
      { "/nonexistent/from-memory.so" },
      "SVR4 Library list has unsupported version \"2.0\"" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      target.svr4_libraries = c.document;
      EXPECT_EQ (listed (), c.expected);
      // Taken in every case, even where no warning is expected, so that text from one case is not
      // counted in the next.
      std::string w = warnings ();
      // A null warning means that the messages are not checked, not that there must be none: the
      // listed files do not exist and may be complained about.
      if (c.warning != nullptr)
        {
  	EXPECT_TRUE (contains (w, c.warning)) << w;
        }
      no_shared_libraries (nullptr, 0);
    }
}

TEST_F (SolibSvr4Test, TargetSuppliedLibraryLists)
{
  struct Case
  {
    const char *what;
    std::string document;
    std::vector<std::string> names;
    const char *warning;
  };
  // A faulty document is expected to give no libraries at all, even though it names /a.so. In the
  // last case a slash and 599 letters make 600 characters, of which 511 are kept: the slash and
  // 510 letters.
  const Case cases[] = {
    { "no version is accepted",
      "<library-list><library name=\"/a.so\"><segment address=\"0x1000\"/>"
      "</library></library-list>",
      { "/a.so" }, nullptr },
    { "another version fails",
      "<library-list version=\"2.0\"><library name=\"/a.so\">"
      "<segment address=\"0x1000\"/></library></library-list>",
      {}, "Library list has unsupported version \"2.0\"" },
    { "segments and sections together fail",
      "<library-list><library name=\"/a.so\"><segment address=\"0x1000\"/>"
      "<section address=\"0x2000\"/></library></library-list>",
      {}, "Library list with both segments and sections" },
    { "neither fails",
      "<library-list><library name=\"/a.so\"></library></library-list>",
      {}, "No segment or section bases defined" },
    { "a long name is cut to the entry's size",
      "<library-list><library name=\"/" + std::string (599, 'n')
      + "\"><section address=\"0x1000\"/></library></library-list>",
      { "/" + std::string (510, 'n') }, nullptr },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      target.libraries = c.document;
      // The hook is called directly, past update_solib_list, so the list it returns belongs to
      // this test and has to be freed entry by entry.
      so_list *list = solib_target_so_ops.current_sos ();
      std::vector<std::string> names;
      while (list != nullptr)
	{
	  // The link is saved first, because the entry that holds it is freed before the loop moves
	  // on.
	  so_list *next = list->next;
	  names.push_back (list->so_original_name);
	  // No file has been searched for yet, so the name in use still equals the one the target
	  // gave.
	  EXPECT_STREQ (list->so_name, list->so_original_name);
	  solib_target_so_ops.free_so (list);
	  xfree (list);
	  list = next;
	}
      EXPECT_EQ (names, c.names);
      std::string w = warnings ();
      if (c.warning != nullptr)
        {
  	EXPECT_TRUE (contains (w, c.warning)) << w;
        }
    }
}

TEST_F (SolibSvr4Test, LibraryPathsThatAreNotLibraries)
{
  // A writable array and not a string literal, because mkdtemp replaces the X characters in place.
  char tmpl[] = "/tmp/solib-test-XXXXXX";
  ASSERT_NE (mkdtemp (tmpl), nullptr);
  std::string dir = tmpl;
  std::string fifo = dir + "/fifo.so";
  std::string text = dir + "/text.so";
  // A blocking read-only open of a FIFO with no writer waits for one, so an open without care for
  // this would hang the test instead of failing it.
  ASSERT_EQ (mkfifo (fifo.c_str (), 0600), 0);
  FILE *f = fopen (text.c_str (), "w");
  ASSERT_NE (f, nullptr);
  fputs ("not an object file\n", f);
  fclose (f);

  // A null error stands for the quiet outcome: a missing file gives a null result and no
  // exception, while a path that exists but is no library throws.
  struct Case { std::string path; const char *error; };
  const Case cases[] = {
    { dir, "as an executable file" },
    { fifo, "not in executable format" },
    { text, "not in executable format" },
    { dir + "/missing.so", nullptr },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.path);
      std::string error;
      vorn_bfd_ref_ptr abfd;
      try
	{
	  abfd = solib_bfd_open (c.path.c_str ());
	}
      catch (const vorn_exception_error &ex)
	{
	  error = ex.what ();
	}
      // Holds on both ways out: when solib_bfd_open throws, the assignment never happens and abfd
      // keeps its initial null.
      EXPECT_EQ (abfd, nullptr);
      if (c.error != nullptr)
        {
  	EXPECT_TRUE (contains (error, c.error)) << error;
        }
      else
        {
  	EXPECT_EQ (error, "");
        }
    }

  /* As a library of the process, each is reported and the rest of the
     list still loads.  */
  put_r_debug (r_debug_addr, 1, 0x4000);
  put_lm ({ 0x4000, 0, 0x5000, 0x4100, 0 });
  put_lm ({ 0x4100, 0x10000, 0x5100, 0x4200, 0x4000 });
  // The sound library is put after the FIFO on purpose, so it is reached only if the failure
  // before it does not end the loading.
  put_lm ({ 0x4200, 0x20000, 0x5200, 0, 0x4100, 0x20000 + dynamic_vma () });
  target.put_cstring (0x5000, "");
  target.put_cstring (0x5100, fifo);
  target.put_cstring (0x5200, test_program ("libsolib-2.so"));
  /* What a command warns goes into its output.  */
  std::string w = command_output ("sharedlibrary") + warnings ();
  std::string list = command_output ("info sharedlibrary");
  EXPECT_TRUE (contains (w, "Error while mapping shared library sections:"))
    << w << list;
  EXPECT_TRUE (contains (w, "not in executable format")) << w;
  // One "Yes" row is enough, because the FIFO has no symbols to read: the row can come only from
  // the library behind it.
  std::string info = command_output ("info sharedlibrary");
  EXPECT_TRUE (contains (info, "Yes (*)") || contains (info, "Yes "))
    << info;

  no_shared_libraries (nullptr, 0);
  // Both files go before the directory, since rmdir removes only an empty one.
  unlink (fifo.c_str ());
  unlink (text.c_str ());
  rmdir (dir.c_str ());
}

TEST (SolibIdentity, ThreadLibraryNames)
{
  struct Case { const char *name; bool thread_library; };
  // The last two rows mark the limits of the match: a bare "libc.so.6" without a directory is
  // refused, and "libcrypt" does not count although it begins with "libc".
  const Case cases[] = {
    { "/usr/lib64/libc.so.6", true },
    { "/lib/libpthread.so.0", true },
    { "libc.so.6", false },
    { "/lib/libcrypt.so.1", false },
  };
  for (const Case &c : cases)
    {
      EXPECT_EQ (libpthread_name_p (c.name), c.thread_library) << c.name;
    }
}

TEST (SolibIdentity, SonamesAndBuildIds)
{
  vorn::unique_xmalloc_ptr<char> soname
    = vorn_bfd_read_elf_soname (test_program ("libsolib-1.so").c_str ());
  ASSERT_NE (soname, nullptr);
  EXPECT_STREQ (soname.get (), "libsolib-1.so");
  // The program carries no soname, which has to come back as null and not as an empty string.
  EXPECT_EQ (vorn_bfd_read_elf_soname (test_program ("solib-main").c_str ()),
	     nullptr);

  vorn_bfd_ref_ptr abfd = vorn_bfd_open (test_program ("solib-main").c_str (),
					 nullptr);
  ASSERT_NE (abfd, nullptr);
  const vorn_byte one[] = { 0x01, 0xab };
  const vorn_byte two[] = { 0xff, 0x00, 0x10 };
  // The id's bytes lie in the data array at the end of the structure, so the block is enlarged by
  // their number.
  bfd_build_id *a = (bfd_build_id *) xmalloc (sizeof (bfd_build_id) + 2);
  a->size = 2;
  memcpy (a->data, one, 2);
  bfd_build_id *b = (bfd_build_id *) xmalloc (sizeof (bfd_build_id) + 3);
  b->size = 3;
  memcpy (b->data, two, 3);

  set_cbfd_soname_build_id (abfd, "libx.so.1", a);
  // The name was stored bare but is asked for with a directory, so the lookup goes by the last
  // part of the path. The bytes 0x01 and 0xab become "01ab", with the leading zero kept.
  EXPECT_STREQ (get_cbfd_soname_build_id (abfd, "/some/dir/libx.so.1").get (),
		"01ab");
  // Storing under the same soname replaces the earlier id. The new one contains a zero byte, which
  // shows that the length comes from size and not from a terminator.
  set_cbfd_soname_build_id (abfd, "libx.so.1", b);
  EXPECT_STREQ (get_cbfd_soname_build_id (abfd, "libx.so.1").get (),
		"ff0010");
  EXPECT_EQ (get_cbfd_soname_build_id (abfd, "liby.so"), nullptr);
  EXPECT_EQ (get_cbfd_soname_build_id (vorn_bfd_ref_ptr (), "libx.so.1"),
	     nullptr);
  xfree (a);
  xfree (b);
}

} // namespace

namespace {

/* A position-independent program started at DISPLACEMENT: its program
   headers where the kernel put them, and the vector that says so.  */
class PieStartTest : public SolibSvr4Test
{
protected:
  void TearDown () override
  {
    // The event breakpoints are removed while the libraries and the program they refer to are
    // still loaded; unloading those comes after.
    remove_solib_event_breakpoints ();
    command_output ("file");
    SolibSvr4Test::TearDown ();
  }

  /* Load the program and lay out the process; CHANGE edits the process's
     copy of the headers.  */
  void start (CORE_ADDR displacement,
	      std::function<void (std::vector<elf_phdr> &)> change = nullptr)
  {
    program = test_program ("solib-main");
    command_output (("file " + program).c_str ());
    bfd *abfd = current_program_space->exec_bfd ();
    ASSERT_NE (abfd, nullptr);

    int arch_size;
    vorn::byte_vector bytes = read_elf_program_header_bytes (abfd,
							     &arch_size);
    ASSERT_EQ (arch_size, 64);
    std::vector<elf_phdr> phdrs
      = decode_elf_program_headers (bytes, 64, BFD_ENDIAN_LITTLE);
    CORE_ADDR phdr_vaddr = 0;
    for (elf_phdr &h : phdrs)
      {
	// The table's own address is taken before the displacement is added to the header. It is added
	// once more below to find where the process has the table, so taking it afterwards would count
	// it twice.
	if (h.p_type == 6)
	  phdr_vaddr = h.p_vaddr;
	h.p_vaddr += displacement;
	h.p_paddr += displacement;
      }
    // CHANGE sees headers that are already moved, so what it edits is what the process will show.
    // The file keeps its own values.
    if (change)
      change (phdrs);

    /* The headers in the process, in the file's layout.  */
    CORE_ADDR at = phdr_vaddr + displacement;
    // Each entry takes 56 bytes, with the flags straight after the type, the same layout that
    // put_phdr writes.
    for (size_t i = 0; i < phdrs.size (); i++)
      {
	const elf_phdr &h = phdrs[i];
	CORE_ADDR p = at + i * 56;
	target.put_word (p, h.p_type, 4);
	target.put_word (p + 4, h.p_flags, 4);
	target.put_word (p + 8, h.p_offset);
	target.put_word (p + 16, h.p_vaddr);
	target.put_word (p + 24, h.p_paddr);
	target.put_word (p + 32, h.p_filesz);
	target.put_word (p + 40, h.p_memsz);
	target.put_word (p + 48, h.p_align);
      }

    // Replaces the vector from SetUp. The table address, the entry point and the header addresses
    // are all moved by the same DISPLACEMENT, so they bear each other out unless CHANGE alters a
    // header.
    target.set_auxv ({ { 3, at }, { 4, 56 }, { 5, phdrs.size () },
		       { 7, interp_base },
		       { 9, bfd_get_start_address (abfd) + displacement },
		       { 0, 0 } });
    vorn::observers::executable_changed.notify ();

    /* Loading the program ran the start-up hook over the earlier vector:
       start afresh, as a new process does.  */
    remove_solib_event_breakpoints ();
    no_shared_libraries (nullptr, 0);
    warnings ();
  }

  // Gives the address of main as the symbol table has it now, so calling it before and after the
  // start-up hook shows whether the program was moved. It is 0 when there is no such symbol.
  CORE_ADDR main_address ()
  {
    bound_minimal_symbol msym = lookup_minimal_symbol ("main", nullptr,
						       nullptr);
    return msym.minsym != nullptr ? msym.value_address () : 0;
  }

  // Far from the displacements the tests use for the program, so an address in the linker cannot
  // be confused with one in the program.
  static constexpr CORE_ADDR interp_base = 0x7f0000000000;
  std::string program;
};

TEST_F (PieStartTest, MovedByTheKernelAndTheLinkerListedFromTheVector)
{
  const CORE_ADDR displacement = 0x555555554000;
  start (displacement);
  // Has to be read before the hook runs, since the hook is what moves the symbols.
  CORE_ADDR linked_main = main_address ();

  solib_create_inferior_hook (0);

  EXPECT_EQ (main_address (), linked_main + displacement);

  /* The dynamic linker has not run: the list shows it from the
     vector.  */
  std::string list = command_output ("info sharedlibrary");
  EXPECT_TRUE (contains (list, "/lib64/ld-linux-x86-64.so.2")) << list;
  // Only the upper half is compared: addresses are printed with 16 digits, so one near interp_base
  // begins with 0x00007f00 wherever the linker's code starts within it.
  EXPECT_TRUE (contains (list, "0x00007f00")) << list;

  /* The event breakpoint sits in the linker's code.  */
  int events = 0;
  for (const auto &b : all_breakpoints ())
    if (b->type == bp_shlib_event)
      {
	events++;
	ASSERT_NE (b->loc, nullptr);
	CORE_ADDR at = b->loc->address;
	EXPECT_TRUE (at > interp_base && at < interp_base + 0x100000)
	  << hex_string (at);
	EXPECT_STREQ (solib_name_from_address (current_program_space, at),
		      "/lib64/ld-linux-x86-64.so.2");
	/* The linker's code is resolver code; the program's is not.  */
	EXPECT_TRUE (in_solib_dynsym_resolve_code (at));
	EXPECT_FALSE (in_solib_dynsym_resolve_code (main_address ()));
      }
  // The checks in the loop would pass unnoticed if there were no event breakpoint, so the count is
  // tested as well.
  EXPECT_EQ (events, 1);
}

TEST_F (PieStartTest, DisplacementsThatDoNotFitStayUnapplied)
{
  struct Case
  {
    const char *what;
    CORE_ADDR displacement;
    std::function<void (std::vector<elf_phdr> &)> change;
  };
  // 0x555555554010 is 0x10 past a page boundary, which no loader would choose. The second
  // displacement is a whole number of pages, so there the altered header alone has to cause the
  // refusal.
  const Case cases[] = {
    { "not a whole number of pages", 0x555555554010, nullptr },
    { "a segment the file does not have",
      0x555555554000,
      [] (std::vector<elf_phdr> &phdrs)
	{
	  // Lengthens just the first segment of type 1 by 0x10 bytes, so the process's headers no
	  // longer agree with the file's.
	  for (elf_phdr &h : phdrs)
	    if (h.p_type == 1)
	      {
		h.p_memsz += 0x10;
		break;
	      }
	} },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      start (c.displacement, c.change);
      CORE_ADDR linked_main = main_address ();
      solib_create_inferior_hook (0);
      EXPECT_EQ (main_address (), linked_main);
      // TearDown runs once, after the last case, so each round undoes its own breakpoints,
      // libraries and program before start () loads the program again.
      remove_solib_event_breakpoints ();
      no_shared_libraries (nullptr, 0);
      command_output ("file");
      warnings ();
    }
}

} // namespace

namespace {

/* A process whose dynamic linker (a stand-in library) has library-event
   probes, found through r_brk once the linker has run.  */
class ProbeInterfaceTest : public SolibSvr4Test
{
protected:
  void TearDown () override
  {
    remove_solib_event_breakpoints ();
    // This setting is global. Resetting it here keeps it from reaching later tests when an
    // assertion ends this one between setting and clearing it.
    stop_on_solib_events = 0;
    SolibSvr4Test::TearDown ();
  }

  void start (const char *linker)
  {
    std::string lib = test_program (linker);
    vorn_bfd_ref_ptr abfd = vorn_bfd_open (lib.c_str (), nullptr);
    ASSERT_NE (abfd, nullptr);
    ASSERT_TRUE (bfd_check_format (abfd.get (), bfd_object));
    asection *dynamic = bfd_get_section_by_name (abfd.get (), ".dynamic");
    ASSERT_NE (dynamic, nullptr);

    // A function cannot be defined inside another, so a static member of a local structure serves
    // as the callback. It reports a match when strcmp returns 0.
    struct name_matches
    {
      static int match (const asymbol *sym, const void *name)
      {
	return strcmp (sym->name, (const char *) name) == 0;
      }
    };
    CORE_ADDR notify = vorn_bfd_lookup_symbol (abfd.get (),
					       name_matches::match,
					       "_dl_debug_state");
    ASSERT_NE (notify, 0u);

    put_r_debug (r_debug_addr, 1, 0x4000);
    // Written after put_r_debug, which clears this word. The address from the file is moved by the
    // load base, so r_brk points into the linker as it is loaded.
    target.put_word (r_debug_addr + 16, base + notify);
    put_lm ({ 0x4000, 0, 0x5000, 0x4100, 0 });
    put_lm ({ 0x4100, base, 0x5100, 0, 0x4000,
	      base + bfd_section_vma (dynamic) });
    target.put_cstring (0x5000, "");
    target.put_cstring (0x5100, lib);

    // Comes last, because the hook reads the records written above to find the linker and choose
    // its breakpoints.
    solib_create_inferior_hook (0);
  }

  /* The library-event breakpoints: how many, and how many enabled.  */
  std::pair<int, int> event_breakpoints ()
  {
    int all = 0, enabled = 0;
    for (breakpoint *b : all_breakpoints ())
      if (b->type == bp_shlib_event)
	{
	  all++;
	  if (b->enable_state == bp_enabled)
	    enabled++;
	}
    return { all, enabled };
  }

  static constexpr CORE_ADDR base = 0x7f0000000000;
};

TEST_F (ProbeInterfaceTest, LinkersWithAndWithoutTheirProbes)
{
  struct Case
  {
    const char *linker;
    /* Breakpoints, and how many stay enabled while the user does not
       stop on library events.  */
    int breakpoints, enabled;
  };
  // With every probe present there are 7 breakpoints and 4 of them sleep, leaving 3. Without the
  // map-failed probe one sleeper is gone, so 6 remain and still 3 are enabled. The last linker
  // lacks a probe that cannot be spared, so one breakpoint takes the place of them all.
  const Case cases[] = {
    /* Every probe gets one; the four that ask for nothing sleep.  */
    { "rtld-probes-full.so", 7, 3 },
    /* A missing probe that asks for nothing is no loss.  */
    { "rtld-probes-nomapfailed.so", 6, 3 },
    /* Without the end of start-up the classic breakpoint is used.  */
    { "rtld-probes-noinit.so", 1, 1 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.linker);
      start (c.linker);

      /* The probes are read by the SystemTap probe kind, and their
	 arguments evaluated by the architecture's operand parser, when
	 there are both.  */
      bool probes_usable = false;
      // Searches the libraries whose symbols are loaded for a single probe name, and takes one
      // probe with readable arguments as proof that the probe interface can be used.
      for (so_list *so = current_program_space->so_list; so != nullptr;
	   so = so->next)
	if (so->objfile != nullptr)
	  for (probe *p : find_probes_in_objfile (so->objfile, "rtld",
						  "init_start"))
	    if (p->can_evaluate_arguments ())
	      probes_usable = true;
      if (!probes_usable)
	{
	  /* Then the classic breakpoint is the only one.  */
	  EXPECT_EQ (event_breakpoints (), std::make_pair (1, 1));
	  // Skipping leaves the whole test and not just this case, so the remaining linkers are not
	  // tried; TearDown still cleans up.
	  GTEST_SKIP () << "the probes' arguments cannot be evaluated yet";
	}

      EXPECT_EQ (event_breakpoints (), std::make_pair (c.breakpoints,
						       c.enabled));

      /* Stopping on library events wakes them all.  */
      stop_on_solib_events = 1;
      // Changing the setting does not touch breakpoints that exist already; this call applies it
      // to them.
      update_solib_breakpoints ();
      EXPECT_EQ (event_breakpoints (), std::make_pair (c.breakpoints,
						       c.breakpoints));
      stop_on_solib_events = 0;
      update_solib_breakpoints ();
      EXPECT_EQ (event_breakpoints (), std::make_pair (c.breakpoints,
						       c.enabled));

      /* A hit somewhere else (another table's event) changes nothing.  */
      size_t before = current_program_space->so_list != nullptr;
      // The process is not stopped at one of the probes here. Whether there is a library list is
      // compared before and after, not what it holds.
      handle_solib_event ();
      EXPECT_EQ (current_program_space->so_list != nullptr, before);

      // The next linker is loaded at the same base, so this one's breakpoints and libraries have
      // to be gone first.
      remove_solib_event_breakpoints ();
      no_shared_libraries (nullptr, 0);
      warnings ();
    }
}

} // namespace

namespace {

// Here the vDSO has a readable name of its own, so the test of sharing the program's name cannot
// catch it. It has to be recognised by its address.
TEST_F (SolibSvr4Test, VdsoWithANameIsLeftOut)
{
  /* The kernel's page of code, named, at the address the vector gives
     and the maps show.  */
  target.set_auxv ({ { 3, phdr_addr }, { 4, 56 }, { 5, 2 },
		     { 33, 0x7fff0000 }, { 0, 0 } });
  vorn::observers::inferior_appeared.notify (inf);
  // The mapping covers 0x7fff0000 up to 0x7fff2000, so both the l_addr of 0x7fff0000 and the l_ld
  // of 0x7fff0400 given below fall inside it.
  target.files["/proc/4711/task/4711/maps"]
    = "7fff0000-7fff2000 r-xp 00000000 00:00 0 [vdso]\n";

  put_r_debug (r_debug_addr, 1, 0x4000);
  put_lm ({ 0x4000, 0, 0x5000, 0x4100, 0 });
  put_lm ({ 0x4100, 0x7fff0000, 0x5100, 0x4200, 0x4000, 0x7fff0400 });
  // Its back link names the vDSO's entry at 0x4100, so the walk must still count that entry as the
  // previous one although it is left out of the list.
  put_lm ({ 0x4200, 0x10000, 0x5200, 0, 0x4100 });
  target.put_cstring (0x5000, "");
  target.put_cstring (0x5100, "linux-vdso.so.1");
  target.put_cstring (0x5200, "/nonexistent/liba.so");

  EXPECT_EQ (listed (), (std::vector<std::string> { "/nonexistent/liba.so" }));
}

} // namespace

// Memory without a process: the exec target reads initialised data from
// the executable's sections; a target that loads by writing memory runs
// "load"; indirect functions resolve through their GOT slots; the
// system-supplied DSO of this very process is read as a symbol file from
// memory; the executable is reopened when it changed on disk.

#include <gtest/gtest.h>

#include <sys/auxv.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "vorn/elfread.h"
#include "vorn/exec.h"
#include "vorn/inferior.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symfile-mem.h"
#include "vorn/symfile.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "tests/vorn/memory_target.h"
#include "tests/vorn/symbol_test_env.h"

namespace {

class ExecTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    console = &symbol_test_env ();
    console->take_stdout ();
    console->take_stderr ();
  }

  void TearDown () override
  {
    symbol_file_clear (0);
    exec_file_attach (nullptr, 0);
  }

  symbol_test_console *console;
};

TEST_F (ExecTest, ReadsInitialisedDataFromTheFile)
{
  std::string prog = test_program ("syms");
  exec_file_attach (prog.c_str (), 0);
  symbol_file_add_main (prog.c_str (), 0);
  EXPECT_TRUE (current_inferior ()->target_is_pushed (&exec_ops));

  struct Case { const char *name; std::vector<vorn_byte> bytes; };
  const Case cases[] = {
    { "counter", { 42, 0, 0, 0 } },
    { "table", { 0xde, 0xad, 0xbe, 0xef } },
    { "g_initialised", { 7, 0, 0, 0 } },
  };
  for (const Case &c : cases)
    {
      bound_minimal_symbol m = lookup_minimal_symbol (c.name, nullptr,
						      nullptr);
      ASSERT_NE (m.minsym, nullptr) << c.name;
      std::vector<vorn_byte> buf (c.bytes.size ());
      ASSERT_EQ (target_read_memory (m.value_address (), buf.data (),
				     buf.size ()), 0) << c.name;
      EXPECT_EQ (buf, c.bytes) << c.name;
    }

  /* A read that runs past the end of the last section stops there.  */
  asection *data = bfd_get_section_by_name (current_program_space->exec_bfd (),
					    ".data");
  CORE_ADDR end = bfd_section_vma (data) + bfd_section_size (data);
  vorn_byte buf[8];
  ULONGEST xfered = 0;
  EXPECT_EQ (section_table_xfer_memory_partial
	       (buf, nullptr, end - 4, 8, &xfered,
		current_program_space->target_sections ()),
	     TARGET_XFER_OK);
  EXPECT_EQ (xfered, 4u);

  /* The read-only fallback serves read-only sections only.  */
  asection *rodata = bfd_get_section_by_name
    (current_program_space->exec_bfd (), ".rodata");
  EXPECT_EQ (exec_read_partial_read_only (buf, bfd_section_vma (rodata), 4,
					  &xfered), TARGET_XFER_OK);
  EXPECT_EQ (exec_read_partial_read_only (buf, bfd_section_vma (data), 4,
					  &xfered), TARGET_XFER_E_IO);

  /* Without the executable nothing is mapped.  */
  exec_file_attach (nullptr, 0);
  EXPECT_FALSE (current_inferior ()->target_is_pushed (&exec_ops));
  bound_minimal_symbol counter = lookup_minimal_symbol ("counter", nullptr,
							nullptr);
  EXPECT_NE (target_read_memory (counter.value_address (), buf, 4), 0);
}

/* The memory map of a program that is not running: its object files'
   allocated sections, with their permissions.  */
TEST_F (ExecTest, MemoryRegionsAreTheObjectFilesSections)
{
  std::string prog = test_program ("syms");
  exec_file_attach (prog.c_str (), 0);
  symbol_file_add_main (prog.c_str (), 0);

  struct region { CORE_ADDR start; unsigned long size; int r, w, x, m; };
  std::vector<region> regions;
  auto collect = [] (CORE_ADDR start, unsigned long size, int r, int w,
		     int x, int m, bool tagged, void *data)
    {
      EXPECT_FALSE (tagged);
      static_cast<std::vector<region> *> (data)->push_back
	({ start, size, r, w, x, m });
      return 0;
    };
  ASSERT_EQ (current_inferior ()->top_target ()->find_memory_regions
	       (collect, &regions), 0);

  struct Case { const char *section; int w, x; };
  const Case cases[] = {
    { ".text", 0, 1 }, { ".rodata", 0, 0 }, { ".data", 1, 0 },
    { ".bss", 1, 0 },
  };
  objfile *objf = current_program_space->symfile_object_file;
  ASSERT_NE (objf, nullptr);
  for (const Case &c : cases)
    {
      const obj_section *osect = nullptr;
      for (const obj_section &s : objf->sections)
	if (s.the_bfd_section != nullptr
	    && strcmp (bfd_section_name (s.the_bfd_section), c.section) == 0)
	  osect = &s;
      ASSERT_NE (osect, nullptr) << c.section;
      auto it = std::find_if (regions.begin (), regions.end (),
			      [&] (const region &r)
			      { return r.start == osect->addr (); });
      ASSERT_NE (it, regions.end ()) << c.section;
      EXPECT_EQ (it->size, bfd_section_size (osect->the_bfd_section))
	<< c.section;
      EXPECT_EQ (it->r, 1) << c.section;
      EXPECT_EQ (it->w, c.w) << c.section;
      EXPECT_EQ (it->x, c.x) << c.section;
      EXPECT_EQ (it->m, 1) << c.section;
    }

  /* A section that is neither allocated nor loaded is no region.  */
  for (const obj_section &s : objf->sections)
    if (s.the_bfd_section != nullptr
	&& strcmp (bfd_section_name (s.the_bfd_section), ".comment") == 0)
      {
	EXPECT_EQ (std::count_if (regions.begin (), regions.end (),
				[&] (const region &r)
				{ return r.start == s.addr ()
					 && r.size == bfd_section_size
					      (s.the_bfd_section); }),
		   0);
      }

  /* The first non-zero answer of the callback ends the walk.  */
  int calls = 0;
  auto stop = [] (CORE_ADDR, unsigned long, int, int, int, int, bool,
		  void *data)
    {
      return ++*static_cast<int *> (data) == 2 ? 7 : 0;
    };
  EXPECT_EQ (current_inferior ()->top_target ()->find_memory_regions
	       (stop, &calls), 7);
  EXPECT_EQ (calls, 2);

  /* The executable holds no process state to write a core from.  */
  try
    {
      int size = 0;
      exec_ops.make_corefile_notes (nullptr, &size);
      ADD_FAILURE () << "notes made";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (), "Can't create a corefile");
    }
}

TEST_F (ExecTest, LoadWritesTheLoadableSections)
{
  memory_target target;
  current_inferior ()->push_target (&target);
  SCOPE_EXIT { current_inferior ()->unpush_target (&target); };

  std::string prog = test_program ("syms-nopie");
  /* Without a thread the program counter cannot be set: the sections
     are written first.  */
  try
    {
      execute_command (("load " + prog + " 0x10").c_str (), 0);
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (), "No registers.");
    }
  std::string out = console->take_stdout ();
  EXPECT_NE (out.find ("Loading section .text, size 0x"), std::string::npos)
    << out;
  EXPECT_NE (out.find ("Start address 0x"), std::string::npos) << out;

  /* counter (42) is written at its load address plus the offset.  */
  vorn_bfd_ref_ptr abfd = vorn_bfd_open (prog.c_str (), nullptr);
  ASSERT_TRUE (bfd_check_format (abfd.get (), bfd_object));
  asection *data = bfd_get_section_by_name (abfd.get (), ".data");
  std::vector<vorn_byte> contents;
  ASSERT_TRUE (vorn_bfd_get_full_section_contents (abfd.get (), data,
						   &contents));
  for (size_t i = 0; i < contents.size (); i++)
    ASSERT_EQ (target.bytes[bfd_section_lma (data) + 0x10 + i],
	       contents[i]) << i;

  struct Case { const char *command; const char *error; };
  const Case cases[] = {
    { "load nosuch", "nosuch: No such file or directory." },
    { "load x 0x10 more", "Too many parameters." },
    { "load x y", "Invalid download offset:y." },
  };
  for (const Case &c : cases)
    {
      try
	{
	  execute_command (c.command, 0);
	  ADD_FAILURE () << c.command;
	}
      catch (const vorn_exception_error &ex)
	{
	  EXPECT_STREQ (ex.what (), c.error) << c.command;
	}
    }
}

TEST_F (ExecTest, TransferRateReports)
{
  using std::chrono::milliseconds;
  struct Case
  {
    unsigned long bytes, writes;
    milliseconds time;
    const char *report;
  };
  const Case cases[] = {
    { 100, 0, milliseconds (0), "Transfer rate: 800 bits in <1 sec.\n" },
    { 5000, 0, milliseconds (2), "Transfer rate: 2441 KB/sec.\n" },
    { 1000, 0, milliseconds (1000), "Transfer rate: 1000 bytes/sec.\n" },
    { 1000, 4, milliseconds (1000),
      "Transfer rate: 1000 bytes/sec, 250 bytes/write.\n" },
  };
  for (const Case &c : cases)
    {
      print_transfer_performance (vorn_stdout, c.bytes, c.writes, c.time);
      EXPECT_EQ (console->take_stdout (), c.report) << c.bytes;
    }
}

TEST_F (ExecTest, IndirectFunctionsResolveThroughTheirGotSlot)
{
  std::string prog = test_program ("syms");
  exec_file_attach (prog.c_str (), 0);
  symbol_file_add_main (prog.c_str (), 0);
  objfile *objf = current_program_space->symfile_object_file;

  /* In the file the slot still points back into its PLT stub: no target
     is known from it.  */
  CORE_ADDR addr = 0;
  EXPECT_FALSE (gnu_ifunc_resolve_name ("puts", &addr));

  /* Once the slot holds a function's address, that function is the
     target, and it stays known without the process.  */
  bound_minimal_symbol slot = lookup_minimal_symbol ("puts@got.plt", nullptr,
						     objf);
  bound_minimal_symbol foo = lookup_minimal_symbol ("foo", nullptr, objf);
  ASSERT_NE (slot.minsym, nullptr);
  ASSERT_NE (foo.minsym, nullptr);
  {
    memory_target target;
    target.put (slot.value_address (), foo.value_address (), 8);
    current_inferior ()->push_target (&target);
    SCOPE_EXIT { current_inferior ()->unpush_target (&target); };
    EXPECT_TRUE (gnu_ifunc_resolve_name ("puts", &addr));
    EXPECT_EQ (addr, foo.value_address ());
  }
  addr = 0;
  EXPECT_TRUE (gnu_ifunc_resolve_name ("puts", &addr));
  EXPECT_EQ (addr, foo.value_address ());

  /* The program's own indirect function has no slot: its resolver must
     run, which needs a process.  */
  bound_minimal_symbol pick = lookup_minimal_symbol ("pick", nullptr, objf);
  ASSERT_NE (pick.minsym, nullptr);
  EXPECT_FALSE (gnu_ifunc_resolve_name ("pick", &addr));
  try
    {
      gnu_ifunc_resolve_addr (objf->arch (), pick.value_address ());
      ADD_FAILURE () << "resolved without a process";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (),
		    "You can't do that without a process to debug.");
    }
}

TEST_F (ExecTest, SystemSuppliedDsoFromMemory)
{
  CORE_ADDR vdso = getauxval (AT_SYSINFO_EHDR);
  if (vdso == 0)
    GTEST_SKIP () << "no system-supplied DSO";

  memory_target target;
  target.own_memory = true;
  current_inferior ()->push_target (&target);
  SCOPE_EXIT { current_inferior ()->unpush_target (&target); };

  vorn_bfd_ref_ptr templ = vorn_bfd_open (test_program ("syms").c_str (),
					  nullptr);
  ASSERT_TRUE (bfd_check_format (templ.get (), bfd_object));
  objfile *objf = symbol_file_add_from_memory (templ.get (), vdso, 0,
					       "system-supplied DSO", 0);
  ASSERT_NE (objf, nullptr);
  EXPECT_EQ (objf->flags & (OBJF_SHARED | OBJF_NOT_FILENAME | OBJF_USERLOADED),
	     (unsigned) (OBJF_SHARED | OBJF_NOT_FILENAME));

  /* Its functions are found where this process has them mapped, and
     its code reads as the process's own.  */
  bound_minimal_symbol m = lookup_minimal_symbol ("__vdso_clock_gettime",
						  nullptr, objf);
  ASSERT_NE (m.minsym, nullptr);
  CORE_ADDR addr = m.value_address ();
  EXPECT_GE (addr, vdso);
  EXPECT_LT (addr, vdso + 0x10000);
  EXPECT_EQ (lookup_minimal_symbol_by_pc (addr).value_address (), addr);
  objf->unlink ();
}

} // namespace

/* The executable is attached again only when the file under its name
   changed: a rebuilt program is a new file, which the open handle of the
   old one would not show.  */
TEST_F (ExecTest, ReopensTheExecutableWhenItChangedOnDisk)
{
  char tmpl[] = "/tmp/exec-test-XXXXXX";
  ASSERT_NE (mkdtemp (tmpl), nullptr);
  std::string dir = tmpl;
  std::string prog = dir + "/prog";
  auto install = [&] (const char *from, time_t mtime)
    {
      std::string tmp = prog + ".new";
      std::string cmd = "cp '" + test_program (from) + "' '" + tmp + "'";
      ASSERT_EQ (system (cmd.c_str ()), 0);
      struct timeval times[2] = { { mtime, 0 }, { mtime, 0 } };
      ASSERT_EQ (utimes (tmp.c_str (), times), 0);
      ASSERT_EQ (rename (tmp.c_str (), prog.c_str ()), 0);
    };

  install ("syms", 1000000000);
  exec_file_attach (prog.c_str (), 0);
  bfd *first = current_program_space->exec_bfd ();
  ASSERT_NE (first, nullptr);
  EXPECT_EQ (current_program_space->ebfd_mtime, 1000000000);

  /* Unchanged: the same file stays.  */
  reopen_exec_file ();
  EXPECT_EQ (current_program_space->exec_bfd (), first);

  /* Replaced by another program.  */
  install ("hello", 1000000100);
  reopen_exec_file ();
  ASSERT_NE (current_program_space->exec_bfd (), nullptr);
  EXPECT_EQ (current_program_space->ebfd_mtime, 1000000100);
  EXPECT_NE (bfd_get_section_by_name (current_program_space->exec_bfd (),
				      ".text"), nullptr);
  EXPECT_EQ (bfd_get_size (current_program_space->exec_bfd ()),
	     bfd_get_size (vorn_bfd_open (test_program ("hello").c_str (),
					  nullptr).get ()));

  /* Gone: nothing is reattached and the old file stays.  */
  bfd *current = current_program_space->exec_bfd ();
  unlink (prog.c_str ());
  reopen_exec_file ();
  EXPECT_EQ (current_program_space->exec_bfd (), current);

  exec_file_attach (nullptr, 0);
  rmdir (dir.c_str ());
}

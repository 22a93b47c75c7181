// The JIT interface: its records as the debugger reads them from the
// inferior (layouts of several architectures, the walk of the entry list,
// which a broken list cannot send into a loop); registration of real
// object-file images and of images a reader plug-in describes, from
// events and at start-up, over a fake process; the reader commands; and
// the unwinder that asks the reader, over a synthetic stack.

#include "vorn/defs.h"
#include "vorn/jit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "vorn/block.h"
#include "vorn/breakpoint.h"
#include "vorn/frame-unwind.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/top.h"
#include "vorn/value.h"
#include "tests/vorn/frame_fixture.h"
#include "tests/vorn/sparse_memory_target.h"
#include "tests/vorn/startup_env.h"
#include "tests/vornsupport/temp-dir.h"

namespace {

/* A fake inferior memory: bytes at addresses, everything else
   unreadable.  */
struct fake_memory
{
  void put (CORE_ADDR addr, ULONGEST value, int len, bool big_endian)
  {
    for (int i = 0; i < len; ++i)
      {
	int shift = big_endian ? (len - 1 - i) * 8 : i * 8;
	bytes[addr + i] = (value >> shift) & 0xff;
      }
  }

  bool read (CORE_ADDR addr, vorn_byte *buf, size_t len) const
  {
    for (size_t i = 0; i < len; ++i)
      {
	auto it = bytes.find (addr + i);
	if (it == bytes.end ())
	  return false;
	buf[i] = it->second;
      }
    return true;
  }

  /* A code entry at ADDR in LAYOUT.  */
  void put_entry (const jit_layout &layout, CORE_ADDR addr, CORE_ADDR next,
		  CORE_ADDR prev, CORE_ADDR symfile, ULONGEST size)
  {
    /* Padding between the pointers and the size reads as zero.  */
    for (int i = 0; i < layout.code_entry_size (); ++i)
      bytes[addr + i] = 0;
    put (addr, next, layout.ptr_size, layout.big_endian);
    put (addr + layout.ptr_size, prev, layout.ptr_size, layout.big_endian);
    put (addr + 2 * layout.ptr_size, symfile, layout.ptr_size,
	 layout.big_endian);
    put (addr + layout.size_offset, size, 8, layout.big_endian);
  }

  std::map<CORE_ADDR, vorn_byte> bytes;
};

/* The output of running FN, errors included as "error: " and their
   message.  */
std::string
output_of (std::function<void ()> fn)
{
  std::string out;
  try
    {
      execute_fn_to_string (out, fn, false);
    }
  catch (const vorn_exception_error &ex)
    {
      out += std::string ("error: ") + ex.what ();
    }
  return out;
}

TEST (JitRecords, LayoutsOfArchitectures)
{
  struct Case
  {
    jit_layout layout;
    int descriptor_size, entry_size;
  } cases[] = {
    /* x86-64.  */
    { { 8, 24, false }, 24, 32 },
    /* 32-bit, 64-bit integers aligned to 4 bytes.  */
    { { 4, 12, false }, 16, 20 },
    /* 32-bit, 64-bit integers aligned to 8 bytes.  */
    { { 4, 16, false }, 16, 24 },
    { { 8, 24, true }, 24, 32 },
  };
  for (const Case &c : cases)
    {
      const jit_layout &l = c.layout;
      EXPECT_EQ (l.descriptor_size (), c.descriptor_size);
      EXPECT_EQ (l.code_entry_size (), c.entry_size);

      fake_memory mem;
      mem.put (0x100, 1, 4, l.big_endian);
      mem.put (0x104, JIT_REGISTER, 4, l.big_endian);
      mem.put (0x108, 0x2000, l.ptr_size, l.big_endian);
      mem.put (0x108 + l.ptr_size, 0x3000, l.ptr_size, l.big_endian);
      mem.put_entry (l, 0x3000, 0, 0, 0x4000, 0x123456789ULL);

      auto reader = [&] (CORE_ADDR a, vorn_byte *b, size_t n)
	{ return mem.read (a, b, n); };
      jit_descriptor d;
      ASSERT_TRUE (jit_read_descriptor_from (reader, l, 0x100, &d));
      EXPECT_EQ (d.version, 1u);
      EXPECT_EQ (d.action_flag, (uint32_t) JIT_REGISTER);
      EXPECT_EQ (d.relevant_entry, 0x2000u);
      EXPECT_EQ (d.first_entry, 0x3000u);

      jit_code_entry e;
      jit_read_code_entry_from (reader, l, 0x3000, &e);
      EXPECT_EQ (e.next_entry, 0u);
      EXPECT_EQ (e.symfile_addr, 0x4000u);
      EXPECT_EQ (e.symfile_size, 0x123456789ULL);

      /* One byte short of a descriptor or an entry cannot be read.  */
      mem.bytes.erase (0x100 + l.descriptor_size () - 1);
      EXPECT_FALSE (jit_read_descriptor_from (reader, l, 0x100, &d));
      mem.bytes.erase (0x3000 + l.code_entry_size () - 1);
      EXPECT_THROW (jit_read_code_entry_from (reader, l, 0x3000, &e),
		    vorn_exception_error);
    }
}

TEST (JitRecords, WalkStopsAtTheEndACycleOrTheCap)
{
  const jit_layout l = { 8, 24, false };
  fake_memory mem;
  auto reader = [&] (CORE_ADDR a, vorn_byte *b, size_t n)
    { return mem.read (a, b, n); };

  /* 0x1000 -> 0x2000 -> 0x3000 -> back to 0x2000.  */
  mem.put_entry (l, 0x1000, 0x2000, 0, 0xa000, 1);
  mem.put_entry (l, 0x2000, 0x3000, 0x1000, 0xb000, 2);
  mem.put_entry (l, 0x3000, 0x2000, 0x2000, 0xc000, 3);
  std::vector<CORE_ADDR> visited;
  auto collect = [&] (CORE_ADDR addr, const jit_code_entry &)
    { visited.push_back (addr); };
  std::string warnings = output_of ([&]
    { jit_walk_code_entries (reader, l, 0x1000, collect); });
  EXPECT_EQ (visited, (std::vector<CORE_ADDR> { 0x1000, 0x2000, 0x3000 }));
  EXPECT_NE (warnings.find ("comes back to 0x2000"), std::string::npos)
    << warnings;

  /* A proper end.  */
  mem.put_entry (l, 0x3000, 0, 0x2000, 0xc000, 3);
  visited.clear ();
  jit_walk_code_entries (reader, l, 0x1000, collect);
  EXPECT_EQ (visited.size (), 3u);
  visited.clear ();
  jit_walk_code_entries (reader, l, 0, collect);
  EXPECT_TRUE (visited.empty ());

  /* An endless list of distinct entries stops at the cap.  */
  fake_memory endless;
  auto endless_reader = [&] (CORE_ADDR a, vorn_byte *b, size_t n)
    {
      /* Every entry points at the next one, 32 bytes on.  */
      memset (b, 0, n);
      ULONGEST next = a + 32;
      for (int i = 0; i < 8 && (size_t) i < n; ++i)
	b[i] = (next >> (i * 8)) & 0xff;
      return true;
    };
  size_t count = 0;
  warnings = output_of ([&]
    {
      jit_walk_code_entries (endless_reader, l, 0x10000,
			     [&] (CORE_ADDR, const jit_code_entry &)
			       { ++count; });
    });
  EXPECT_EQ (count, (size_t) JIT_MAX_CODE_ENTRIES);
  EXPECT_NE (warnings.find ("longer than 100000 entries"), std::string::npos);

  /* An entry that cannot be read ends the walk with the error.  */
  visited.clear ();
  EXPECT_THROW (jit_walk_code_entries (reader, l, 0x5000, collect),
		vorn_exception_error);
}

/* The directory of the built test programs, plug-ins and images.  */

std::string
programs_dir ()
{
  const char *dir = getenv ("VORN_TEST_PROGRAMS");
  return dir != nullptr ? dir : ".";
}

std::vector<vorn_byte>
file_bytes (const std::string &name)
{
  std::ifstream in (name, std::ios::binary);
  return std::vector<vorn_byte> (std::istreambuf_iterator<char> (in),
				 std::istreambuf_iterator<char> ());
}

std::string
command (const char *cmd)
{
  return output_of ([=] { execute_command (cmd, 0); });
}

/* Where the tests put the records in the fake process.  */
constexpr CORE_ADDR entry_a = 0x20000;
constexpr CORE_ADDR entry_b = 0x20100;
constexpr CORE_ADDR image_a = 0x100000;
constexpr CORE_ADDR image_b = 0x200000;

/* A process that runs jit-host: the host's symbols are loaded, its JIT
   breakpoint planted, and the test writes the descriptor, the code
   entries and the images into the process's memory.  */
class JitRegistrationTest : public SparseMemoryTest
{
protected:
  void SetUp () override
  {
    SparseMemoryTest::SetUp ();
    std::string host = programs_dir () + "/jit-host";
    host_objfile = symbol_file_add (host.c_str (), 0, nullptr, 0);
    ASSERT_NE (host_objfile, nullptr);
    breakpoint_re_set ();
    register_code
      = lookup_minimal_symbol ("__jit_debug_register_code", nullptr,
			       host_objfile).value_address ();
    descriptor
      = lookup_minimal_symbol ("__jit_debug_descriptor", nullptr,
			       host_objfile).value_address ();
    image = file_bytes (programs_dir () + "/jit-image.o");
    ASSERT_GT (image.size (), 64u);
    /* An empty list.  */
    put_descriptor (1, JIT_NOACTION, 0, 0);
  }

  void TearDown () override
  {
    command ("jit-reader-unload");
    for (objfile *o : current_program_space->objfiles_safe ())
      o->unlink ();
    SparseMemoryTest::TearDown ();
  }

  void put (CORE_ADDR addr, ULONGEST value, int len)
  {
    for (int i = 0; i < len; ++i)
      target.bytes[addr + i] = (value >> (8 * i)) & 0xff;
  }

  void put_bytes (CORE_ADDR addr, const void *data, size_t len)
  {
    for (size_t i = 0; i < len; ++i)
      target.bytes[addr + i] = ((const vorn_byte *) data)[i];
  }

  void put_descriptor (uint32_t version, uint32_t action, CORE_ADDR relevant,
		       CORE_ADDR first)
  {
    put (descriptor, version, 4);
    put (descriptor + 4, action, 4);
    put (descriptor + 8, relevant, 8);
    put (descriptor + 16, first, 8);
  }

  void put_entry (CORE_ADDR addr, CORE_ADDR next, CORE_ADDR prev,
		  CORE_ADDR symfile, ULONGEST size)
  {
    put (addr, next, 8);
    put (addr + 8, prev, 8);
    put (addr + 16, symfile, 8);
    put (addr + 24, size, 8);
  }

  /* A code entry at ENTRY for the object-file image at IMAGE_ADDR.  */
  void put_image_entry (CORE_ADDR entry, CORE_ADDR next, CORE_ADDR image_addr)
  {
    put_bytes (image_addr, image.data (), image.size ());
    put_entry (entry, next, 0, image_addr, image.size ());
  }

  /* The registration function called with ACTION on ENTRY.  */
  std::string event (uint32_t action, CORE_ADDR entry, uint32_t version = 1)
  {
    put_descriptor (version, action, entry, entry);
    return output_of ([&] { handle_jit_event (register_code); });
  }

  /* The inferior was created, with the list starting at FIRST.  */
  std::string start (CORE_ADDR first, uint32_t version = 1)
  {
    put_descriptor (version, JIT_NOACTION, 0, first);
    return output_of ([&]
      { vorn::observers::inferior_created.notify (current_inferior ()); });
  }

  /* The JIT breakpoints of the program.  */
  std::vector<breakpoint *> jit_breakpoints ()
  {
    std::vector<breakpoint *> result;
    for (breakpoint *b : all_breakpoints ())
      if (b->type == bp_jit_event)
	result.push_back (b);
    return result;
  }

  /* The object files made from code entries.  */
  std::vector<objfile *> jited ()
  {
    std::vector<objfile *> result;
    for (objfile *o : current_program_space->objfiles ())
      if (o->jited_data != nullptr)
	result.push_back (o);
    return result;
  }

  objfile *host_objfile = nullptr;
  CORE_ADDR register_code = 0;
  CORE_ADDR descriptor = 0;
  std::vector<vorn_byte> image;
};

TEST_F (JitRegistrationTest, TheBreakpointFollowsTheRegistrationFunction)
{
  std::vector<breakpoint *> bps = jit_breakpoints ();
  ASSERT_EQ (bps.size (), 1u);
  ASSERT_NE (bps[0]->loc, nullptr);
  EXPECT_EQ (bps[0]->loc->next, nullptr);
  EXPECT_EQ (bps[0]->loc->address, register_code);
  EXPECT_LE (bps[0]->number, 0);
  ASSERT_NE (host_objfile->jiter_data, nullptr);
  EXPECT_EQ (host_objfile->jiter_data->jit_breakpoint, bps[0]);

  /* An unchanged address keeps its breakpoint.  */
  breakpoint_re_set ();
  EXPECT_EQ (jit_breakpoints (), bps);

  /* Deleted by someone else, it is planted again at the next re-set.  */
  delete_breakpoint (bps[0]);
  EXPECT_TRUE (jit_breakpoints ().empty ());
  EXPECT_EQ (host_objfile->jiter_data->cached_code_address, 0u);
  breakpoint_re_set ();
  bps = jit_breakpoints ();
  ASSERT_EQ (bps.size (), 1u);
  EXPECT_EQ (bps[0]->loc->address, register_code);

  /* The breakpoint goes with its object file; a file without the
     interface, or with only its function, is never searched again.  */
  host_objfile->unlink ();
  EXPECT_TRUE (jit_breakpoints ().empty ());
  temp_dir dir;
  std::string half = dir.file ("half.c", "void __jit_debug_register_code "
				       "(void) {}\n");
  std::string compile = "gcc -g -c -o " + dir.path + "/half.o " + half;
  ASSERT_EQ (system (compile.c_str ()), 0) << compile;
  std::string image_path = programs_dir () + "/jit-image.o";
  for (std::string path : { image_path, dir.path + "/half.o" })
    {
      SCOPED_TRACE (path);
      objfile *o = symbol_file_add (path.c_str (), 0, nullptr, 0);
      breakpoint_re_set ();
      EXPECT_TRUE (o->skip_jit_symbol_lookup);
      EXPECT_EQ (o->jiter_data, nullptr);
      EXPECT_TRUE (jit_breakpoints ().empty ());
    }
}

TEST_F (JitRegistrationTest, RegisterAndUnregisterAnObjectFile)
{
  EXPECT_EQ (command ("maintenance info jit"), "");

  put_image_entry (entry_a, 0, image_a);
  EXPECT_EQ (event (JIT_REGISTER, entry_a), "");
  std::vector<objfile *> made = jited ();
  ASSERT_EQ (made.size (), 1u);
  objfile *o = made[0];
  EXPECT_EQ (o->jited_data->addr, entry_a);
  EXPECT_EQ (o->jited_data->symfile_addr, image_a);
  EXPECT_EQ (o->jited_data->symfile_size, image.size ());
  EXPECT_TRUE (o->flags & OBJF_SHARED);
  EXPECT_NE (lookup_minimal_symbol ("jit_function", nullptr, o).minsym,
	     nullptr);
  EXPECT_NE (command ("info functions jit_").find ("int jit_function(int);"),
	     std::string::npos);

  std::string listing = command ("maintenance info jit");
  EXPECT_EQ (listing,
	     "jit_code_entry address symfile address    symfile size         \n"
	     + string_printf ("%-22s %-18s %-20zu \n", "0x0000000000020000",
			      "0x0000000000100000", image.size ()))
    << listing;

  /* A second entry, then the first goes.  */
  put_image_entry (entry_b, 0, image_b);
  EXPECT_EQ (event (JIT_REGISTER, entry_b), "");
  EXPECT_EQ (jited ().size (), 2u);
  EXPECT_EQ (event (JIT_NOACTION, entry_b), "");
  EXPECT_EQ (jited ().size (), 2u);
  EXPECT_EQ (event (JIT_UNREGISTER, entry_a), "");
  made = jited ();
  ASSERT_EQ (made.size (), 1u);
  EXPECT_EQ (made[0]->jited_data->addr, entry_b);

  /* An entry never registered changes nothing.  */
  EXPECT_EQ (event (JIT_UNREGISTER, entry_a),
	     "Unable to find JITed code entry at address: 0x20000\n");
  EXPECT_EQ (jited ().size (), 1u);

  /* The inferior's exit takes the rest.  */
  vorn::observers::inferior_exit.notify (current_inferior ());
  EXPECT_TRUE (jited ().empty ());
  EXPECT_EQ (command ("maintenance info jit"), "");
}

TEST_F (JitRegistrationTest, BadDescriptorsEntriesAndImages)
{
  const char garbage[] = "not an object file at all, just text";
  struct Case
  {
    const char *what;
    std::function<void ()> setup;
    uint32_t action;
    uint32_t version;
    const char *output;
  } cases[] = {
    { "unreadable descriptor",
      [this] { target.bytes.erase (descriptor + 23); },
      JIT_REGISTER, 1,
      "Unable to read JIT descriptor from remote memory\n" },
    { "another protocol version", nullptr, JIT_REGISTER, 2,
      "Unsupported JIT protocol version 2 in descriptor (expected 1)\n" },
    { "unknown action", nullptr, 3, 1,
      "error: Unknown action_flag value in JIT descriptor!" },
    { "short code entry",
      [this] { target.bytes.erase (entry_a + 31); },
      JIT_REGISTER, 1,
      "error: Unable to read JIT code entry from remote memory!" },
    { "image that is no object file",
      [&]
	{
	  put_bytes (image_a, garbage, sizeof garbage);
	  put_entry (entry_a, 0, 0, image_a, sizeof garbage);
	},
      JIT_REGISTER, 1,
      "JITed symbol file is not an object file, ignoring it.\n" },
    { "image past the end of memory",
      [this] { put_entry (entry_a, 0, 0, image_a + 0x1000000, 4096); },
      JIT_REGISTER, 1,
      "JITed symbol file is not an object file, ignoring it.\n" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      target.bytes.clear ();
      put_image_entry (entry_a, 0, image_a);
      put_descriptor (c.version, c.action, entry_a, entry_a);
      if (c.setup)
	c.setup ();
      std::string out
	= output_of ([&] { handle_jit_event (register_code); });
      EXPECT_EQ (out, c.output);
      EXPECT_TRUE (jited ().empty ());
      /* The debugger stays usable.  */
      EXPECT_EQ (command ("maintenance info jit"), "");
    }
}

TEST_F (JitRegistrationTest, EntriesAlreadyListedAtStart)
{
  put_image_entry (entry_a, entry_b, image_a);
  put_image_entry (entry_b, 0, image_b);

  /* Another protocol version registers nothing.  */
  EXPECT_EQ (start (entry_a, 2),
	     "Unsupported JIT protocol version 2 in descriptor (expected 1)\n");
  EXPECT_TRUE (jited ().empty ());

  EXPECT_EQ (start (entry_a), "");
  EXPECT_EQ (jited ().size (), 2u);
  /* Entries registered before are not registered twice.  */
  EXPECT_EQ (start (entry_a), "");
  EXPECT_EQ (jited ().size (), 2u);

  /* A list that comes back on itself is walked once.  */
  vorn::observers::inferior_exit.notify (current_inferior ());
  put_entry (entry_b, entry_a, entry_a, image_b, image.size ());
  std::string out = start (entry_a);
  EXPECT_NE (out.find ("JIT code entry list comes back to 0x20000"),
	     std::string::npos) << out;
  EXPECT_EQ (jited ().size (), 2u);

  /* "set debug jit" traces the steps.  */
  EXPECT_EQ (command ("show debug jit"), "JIT debugging is off.\n");
  command ("set debug jit on");
  vorn::observers::inferior_exit.notify (current_inferior ());
  put_entry (entry_b, 0, entry_a, image_b, image.size ());
  out = start (entry_a);
  command ("set debug jit off");
  for (const char *line : { "[jit] jit_inferior_init: called",
			    "[jit] jit_breakpoint_re_set_internal: "
			    "breakpoint_addr = ",
			    "[jit] jit_read_descriptor: descriptor_addr = ",
			    "[jit] jit_register_code: symfile_addr = 0x100000, "
			    "symfile_size = ",
			    "[jit] jit_bfd_try_read_symtab: symfile_addr = "
			    "0x200000" })
    EXPECT_NE (out.find (line), std::string::npos) << line << "\n" << out;
}

TEST_F (JitRegistrationTest, ReaderCommands)
{
  std::string dir = programs_dir ();
  std::string saved_dir = jit_reader_dir;
  jit_reader_dir = dir;
  std::string missing = dir + "/no-such-reader.so";
  struct Case
  {
    std::string command;
    std::string output;
  } cases[] = {
    { "jit-reader-load", "error: No reader name provided." },
    { "jit-reader-unload", "error: No JIT reader loaded." },
    { "jit-reader-load " + missing,
      "error: Could not load " + missing + ": " + missing
      + ": cannot open shared object file: No such file or directory" },
    { "jit-reader-load jit-reader-noinit.so",
      "error: Could not locate initialization function: vorn_init_reader." },
    { "jit-reader-load jit-reader-badversion.so",
      "error: Reader version does not match VORN version." },
    { "jit-reader-unload", "error: No JIT reader loaded." },
    /* A relative name is taken in the reader directory.  */
    { "jit-reader-load jit-reader-test.so", "" },
    { "jit-reader-load " + dir + "/jit-reader-test.so",
      "error: JIT reader already loaded.  Run jit-reader-unload first." },
    { "jit-reader-unload", "" },
    { "jit-reader-unload", "error: No JIT reader loaded." },
    /* An absolute name is used as it stands.  */
    { "jit-reader-load " + dir + "/jit-reader-test.so", "" },
    { "jit-reader-unload", "" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (command (c.command.c_str ()), c.output) << c.command;

  /* A leading "~" is the home directory.  */
  const char *home = getenv ("HOME");
  std::string saved_home = home != nullptr ? home : "";
  setenv ("HOME", dir.c_str (), 1);
  jit_reader_dir = "/nonexistent";
  EXPECT_EQ (command ("jit-reader-load ~/jit-reader-test.so"), "");
  EXPECT_EQ (command ("jit-reader-unload"), "");
  if (home != nullptr)
    setenv ("HOME", saved_home.c_str (), 1);
  else
    unsetenv ("HOME");
  jit_reader_dir = saved_dir;
}

/* The reader's text for a symbol-file image: two files, the second
   with a function nested in another.  */
const char reader_image[] =
  "JITREADER\n"
  "symtab a.jit\n"
  "block 0x3000 0x3100 lone\n"
  "lines 5:0x3000\n"
  "close\n"
  "symtab b.jit\n"
  "block 0x1000 0x1100 inner\n"
  "block 0x1000 0x1200 outer\n"
  "block 0x1180 0x11c0 nested 1\n"
  "lines 10:0x1000 11:0x1050 12:0x1180\n"
  "lines\n"
  "close\n";

TEST_F (JitRegistrationTest, AReaderDescribesTheCode)
{
  std::string load = "jit-reader-load " + programs_dir ()
		     + "/jit-reader-test.so";
  ASSERT_EQ (command (load.c_str ()), "");

  put_bytes (image_a, reader_image, sizeof reader_image - 1);
  put_entry (entry_a, 0, 0, image_a, sizeof reader_image - 1);
  EXPECT_EQ (event (JIT_REGISTER, entry_a), "");
  std::vector<objfile *> made = jited ();
  ASSERT_EQ (made.size (), 1u);
  objfile *o = made[0];
  EXPECT_EQ (o->original_name, "<< JIT compiled code at 0x100000 >>");
  EXPECT_EQ (o->obfd, nullptr);

  /* Files opened a, b are units read a, b.  */
  std::vector<std::string> units;
  for (compunit_symtab *cu : o->compunits ())
    units.push_back (cu->name);
  EXPECT_EQ (units, (std::vector<std::string> { "a.jit", "b.jit" }));

  /* The larger of two blocks that start together comes first, and the
     innermost block holds a PC.  */
  compunit_symtab *b_unit = nullptr;
  for (compunit_symtab *cu : o->compunits ())
    if (std::string (cu->name) == "b.jit")
      b_unit = cu;
  ASSERT_NE (b_unit, nullptr);
  const blockvector *bv = b_unit->blockvector ();
  ASSERT_EQ (bv->num_blocks (), 5);
  EXPECT_STREQ (bv->block (2)->function ()->linkage_name (), "outer");
  EXPECT_STREQ (bv->block (3)->function ()->linkage_name (), "inner");
  EXPECT_STREQ (bv->block (4)->function ()->linkage_name (), "nested");
  EXPECT_EQ (bv->global_block ()->start (), 0x1000u);
  EXPECT_EQ (bv->global_block ()->end (), 0x1200u);
  EXPECT_EQ (bv->block (2)->superblock (), bv->static_block ());
  EXPECT_EQ (bv->block (3)->superblock (), bv->static_block ());
  EXPECT_EQ (bv->block (4)->superblock (), bv->block (2));
  EXPECT_EQ (bv->static_block ()->superblock (), bv->global_block ());

  struct Pc
  {
    CORE_ADDR pc;
    const char *function;
    int line;
  } pcs[] = {
    { 0x1050, "inner", 11 },
    { 0x1150, "outer", 11 },
    { 0x1190, "nested", 12 },
    { 0x3010, "lone", 5 },
  };
  for (const Pc &p : pcs)
    {
      SCOPED_TRACE (p.function);
      const block *blk = block_for_pc (p.pc);
      ASSERT_NE (blk, nullptr);
      EXPECT_STREQ (block_linkage_function (blk)->linkage_name (), p.function);
      /* An empty mapping left the table of three lines in place.  */
      EXPECT_EQ (find_pc_line (p.pc, 0).line, p.line);
    }

  /* An image the reader declines goes to the object-file library.  */
  put_image_entry (entry_b, 0, image_b);
  EXPECT_EQ (event (JIT_REGISTER, entry_b), "");
  made = jited ();
  ASSERT_EQ (made.size (), 2u);
  EXPECT_NE (made[1]->obfd, nullptr);

  /* Unloading the reader takes every JIT object file.  */
  EXPECT_EQ (command ("jit-reader-unload"), "");
  EXPECT_TRUE (jited ().empty ());
}

/* The DWARF numbers the test reader uses for the stack pointer and the
   PC.  */
int
jit_stack_dwarf_reg (vornarch *, int dwarf_reg)
{
  switch (dwarf_reg)
    {
    case 7:
      return frame_fixture::SP;
    case 16:
      return frame_fixture::IP;
    default:
      return -1;
    }
}

/* The synthetic stack of the frame tests, on an architecture that maps
   the reader's DWARF registers.  */
class JitUnwinderTest : public frame_fixture::frames_test
{
protected:
  void SetUp () override
  {
    static vornarch *arch = []
      {
	vornarch *a = frame_fixture::make_arch ([] (vornarch *v)
	  { set_vornarch_dwarf2_reg_to_regnum (v, jit_stack_dwarf_reg); });
	frame_unwind_append_unwinder (a, &frame_fixture::fp_unwinder);
	return a;
      } ();
    target.frame_arch = arch;
    frames_test::SetUp ();
    saved_arch = inf->vornarch;
    inf->vornarch = arch;
  }

  void TearDown () override
  {
    command ("jit-reader-unload");
    inf->vornarch = saved_arch;
    frames_test::TearDown ();
  }

  vornarch *saved_arch = nullptr;
};

TEST_F (JitUnwinderTest, TheReaderUnwindsItsFrames)
{
  using namespace frame_fixture;

  /* Without a reader, or with one that cannot unwind a frame, the frame
     pointers unwind the stack as before.  */
  vorn::observers::inferior_created.notify (inf);
  build_stack (3);
  EXPECT_EQ (depth (), 3);
  std::string load = "jit-reader-load " + programs_dir ()
		     + "/jit-reader-test.so";
  ASSERT_EQ (command (load.c_str ()), "");
  std::vector<std::string> names;
  for (const frame_unwind *u : frame_unwinders (target.frame_arch))
    names.push_back (u->name);
  auto jit_pos = std::find (names.begin (), names.end (), "jit");
  EXPECT_LT (jit_pos, std::find (names.begin (), names.end (), "fp"));
  build_stack (3);
  EXPECT_EQ (depth (), 3);
  EXPECT_EQ (get_frame_pc (frame (1)), pc_of (1));

  /* The reader finds the caller's PC and stack pointer at the stack
     pointer; everything else of the caller is unknown.  */
  CORE_ADDR sp0 = target.regs[SP];
  target.put (sp0, 0x5000);
  target.put (sp0 + 8, 0x800000);
  target.put (0x800000, 0x5100);
  target.put (0x800008, 0x800100);
  target.put (0x800100, 0x5200);
  target.put (0x800108, 0x800200);
  registers_changed ();
  reinit_frame_cache ();

  frame_info_ptr f0 = get_current_frame ();
  EXPECT_EQ (get_frame_id (f0), frame_id_build (sp0, pc_of (0)));
  frame_info_ptr f1;
  command ("set debug jit on");
  std::string trace = output_of ([&] { f1 = get_prev_frame_always (f0); });
  command ("set debug jit off");
  /* The register the reader set under a number the architecture does
     not know is ignored.  */
  for (const char *line : { "[jit] jit_frame_sniffer: Successfully unwound "
			    "frame using JIT reader.",
			    "[jit] jit_unwind_reg_set_impl: Could not "
			    "recognize DWARF regnum 999" })
    EXPECT_NE (trace.find (line), std::string::npos) << line << "\n" << trace;
  ASSERT_NE (f1, nullptr);
  EXPECT_EQ (get_frame_pc (f1), 0x5000u);
  EXPECT_EQ (get_frame_sp (f1), 0x800000u);
  EXPECT_EQ (get_frame_id (f1), frame_id_build (0x800000, 0x5000));
  for (int reg : { (int) BP, (int) R3, (int) E3 })
    EXPECT_TRUE (value_optimized_out (get_frame_register_value (f1, reg)))
      << reg;
  frame_info_ptr f2 = get_prev_frame_always (f1);
  ASSERT_NE (f2, nullptr);
  EXPECT_EQ (get_frame_pc (f2), 0x5100u);

  /* Unloading the reader gives the frames back to the frame pointers.  */
  EXPECT_EQ (command ("jit-reader-unload"), "");
  EXPECT_EQ (get_frame_pc (get_prev_frame_always (get_current_frame ())),
	     pc_of (1));
}

} /* anonymous namespace */

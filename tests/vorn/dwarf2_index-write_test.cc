// The index writers over programs compiled with gcc and clang: a
// .vorn_index or .debug_names written by "save vorn-index" and put into a
// copy of the program answers every lookup as the cooked index does, the
// .debug_names is what llvm-dwarfdump reads, the .vorn_index places each
// name where its probe sequence finds it, and the command's errors leave
// no file behind.

#include <gtest/gtest.h>

#include <cstring>

#include "vorn/dwarf2/index-common.h"
#include "tests/vorn/dwarf2_index_fixture.h"
#include "tests/vorn/file_size_limit.h"

namespace {

class Dwarf2IndexWriteTest : public Dwarf2IndexFixture
{
public:
  /* Save both kinds of index of PROGRAM into the test's directory and
     make the copies that carry them: NAME-vorn and NAME-names.  */
  void save_indexes (const std::string &program, const std::string &name,
		     std::string *vorn_copy, std::string *names_copy)
  {
    EXPECT_EQ (load (program), "");
    std::string err;
    EXPECT_EQ (output_of ("save vorn-index " + dir.path, &err), "");
    EXPECT_EQ (err, "");
    EXPECT_EQ (output_of ("save vorn-index -dwarf-5 " + dir.path, &err), "");
    EXPECT_EQ (err, "");
    symbol_file_clear (0);

    std::string base = dir.path + "/" + lbasename (program.c_str ());
    *vorn_copy = with_sections (program, name + "-vorn",
				{ { ".vorn_index", base + ".vorn-index" } });
    *names_copy = with_sections (program, name + "-names",
				 { { ".debug_names", base + ".debug_names" } },
				 base + ".debug_str");
  }
};

TEST_F (Dwarf2IndexWriteTest, IndexesAnswerLookupsAsTheCookedIndex)
{
  struct Case
  {
    const char *name;
    /* Flags of the three-unit program, or null for a built fixture.  */
    const char *flags;
  };
  const Case cases[] = {
    { "multi4", "-gdwarf-4" },
    { "multi5", "-gdwarf-5" },
    { "multi4-types", "-gdwarf-4 -fdebug-types-section" },
    { "dwarf-c-gcc4", nullptr },
    { "dwarf-c-gcc5", nullptr },
    { "dwarf-cxx-gcc5", nullptr },
    { "dwarf-cxx-gcc5-types", nullptr },
    { "dwarf-cxx-clang5", nullptr },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.name);
      std::string program = (c.flags != nullptr
			     ? build_multi_unit (c.name, c.flags)
			     : test_program (c.name));

      EXPECT_EQ (load (program), "");
      std::set<std::string> names = cooked_names ();
      ASSERT_GT (names.size (), 10u);
      symbol_file_clear (0);

      std::string vorn_copy, names_copy;
      save_indexes (program, c.name, &vorn_copy, &names_copy);

      /* Each copy is read through the index it carries.  */
      EXPECT_EQ (load (vorn_copy), "");
      auto *vorn = dynamic_cast<mapped_index *> (index_table ());
      ASSERT_NE (vorn, nullptr);
      EXPECT_EQ (vorn->version, 8);
      symbol_file_clear (0);
      EXPECT_EQ (load (names_copy), "");
      auto *debug_names = dynamic_cast<mapped_debug_names *> (index_table ());
      ASSERT_NE (debug_names, nullptr);
      EXPECT_TRUE (debug_names->augmentation_is_vorn);
      symbol_file_clear (0);

      /* What the cooked index finds, an index finds too.  Where the
	 cooked index expands no unit (the C++ name of a typedef'd
	 anonymous struct), an index may find the symbol that every unit
	 expanded holds.  */
      for (const std::string &name : names)
	for (domain_enum domain : { VAR_DOMAIN, STRUCT_DOMAIN })
	  {
	    SCOPED_TRACE (name + (domain == VAR_DOMAIN ? " (var)"
				  : " (struct)"));
	    std::string cooked = lookup_fresh (program, name, domain);
	    for (const std::string &copy : { vorn_copy, names_copy })
	      {
		std::string found = lookup_fresh (copy, name, domain);
		if (found != cooked && cooked == "(none)")
		  EXPECT_EQ (found, lookup_fresh (program, name, domain, true))
		    << copy;
		else
		  EXPECT_EQ (found, cooked) << copy;
	      }
	  }

      /* A search by expression goes through the same units; a
	 .vorn_index names one unit of a type defined in several.  */
      for (const char *search : { "info functions scale",
				  "info variables count",
				  "info types Point" })
	{
	  load (program);
	  std::string cooked = output_of (search);
	  symbol_file_clear (0);
	  for (const std::string &copy : { vorn_copy, names_copy })
	    {
	      load (copy);
	      std::string found = output_of (search);
	      if (copy == vorn_copy && strstr (search, "types") != nullptr)
		EXPECT_EQ (found, cooked.substr (0, found.size ()));
	      else
		EXPECT_EQ (found, cooked) << search << " " << copy;
	      symbol_file_clear (0);
	    }
	}
    }
}

/* The slots of a written .vorn_index: every name sits on its own probe
   sequence, and its CU vector names the units the cooked index has it
   in.  */
TEST_F (Dwarf2IndexWriteTest, SymbolTableFollowsTheProbeSequence)
{
  std::string program = build_multi_unit ("probe", "-gdwarf-5");
  EXPECT_EQ (load (program), "");
  output_of ("save vorn-index " + dir.path);
  const size_t n_units = per_objfile ()->per_bfd->all_units.size ();
  std::set<std::string> names = cooked_names ();
  symbol_file_clear (0);

  std::string bytes = read_file (dir.path + "/probe.vorn-index");
  ASSERT_GE (bytes.size (), vorn_index_header_size);
  auto u32 = [&] (size_t at)
    {
      uint32_t v;
      memcpy (&v, bytes.data () + at, 4);
      return v;
    };
  EXPECT_EQ (u32 (0), 8u);
  EXPECT_EQ (u32 (4), 24u);
  for (int i = 1; i < 5; ++i)
    EXPECT_LE (u32 (4 * i), u32 (4 * i + 4));
  /* Three compilation units, no type units.  */
  EXPECT_EQ (u32 (8) - u32 (4), 3 * 16u);
  EXPECT_EQ (u32 (12), u32 (8));

  const size_t symtab = u32 (16), pool = u32 (20);
  const uint32_t slots = (pool - symtab) / 8;
  ASSERT_GE (slots, 1024u);
  EXPECT_EQ (slots & (slots - 1), 0u);
  std::set<std::string> found;
  for (uint32_t slot = 0; slot < slots; ++slot)
    {
      uint32_t name_off = u32 (symtab + slot * 8);
      uint32_t vec_off = u32 (symtab + slot * 8 + 4);
      if (name_off == 0 && vec_off == 0)
	continue;
      const char *name = bytes.data () + pool + name_off;
      found.insert (name);

      offset_type hash = mapped_index_string_hash (8, name);
      offset_type at = vorn_index_first_slot (hash, slots);
      offset_type step = vorn_index_probe_step (hash, slots);
      while (at != slot)
	{
	  /* Only other names lie before the name's own slot.  */
	  ASSERT_FALSE (u32 (symtab + at * 8) == 0
			&& u32 (symtab + at * 8 + 4) == 0) << name;
	  ASSERT_STRNE (bytes.data () + pool + u32 (symtab + at * 8), name);
	  at = (at + step) & (slots - 1);
	}

      uint32_t count = u32 (pool + vec_off);
      ASSERT_GT (count, 0u) << name;
      for (uint32_t i = 0; i < count; ++i)
	{
	  offset_type entry = u32 (pool + vec_off + 4 + 4 * i);
	  EXPECT_LT (vorn_index_entry_unit (entry), n_units) << name;
	  EXPECT_NE (vorn_index_entry_kind (entry),
		     VORN_INDEX_SYMBOL_KIND_NONE) << name;
	}
    }
  EXPECT_EQ (found, names);
}

/* llvm-dwarfdump reads the written .debug_names: the same names with the
   same hashes, and no complaint but the two the format implies (its
   entries name units, not DIEs, and say whether a name is static in an
   attribute of its own).  */
TEST_F (Dwarf2IndexWriteTest, DebugNamesAreReadByDwarfdump)
{
  for (const char *flags : { "-gdwarf-4", "-gdwarf-5" })
    {
      SCOPED_TRACE (flags);
      std::string name = std::string ("dump") + (flags + 7);
      std::string program = build_multi_unit (name, flags);
      std::string vorn_copy, names_copy;
      save_indexes (program, name, &vorn_copy, &names_copy);

      load (names_copy);
      auto *index = dynamic_cast<mapped_debug_names *> (index_table ());
      ASSERT_NE (index, nullptr);
      std::map<std::string, uint32_t> ours;
      for (uint32_t i = 0; i < index->name_count; ++i)
	{
	  const char *n = index->namei_to_name (i, per_objfile ());
	  ours[n] = dwarf5_djb_hash (n);
	}
      symbol_file_clear (0);

      std::map<std::string, uint32_t> theirs;
      unsigned long long hash = 0;
      for (const std::string &line
	   : command_lines ("llvm-dwarfdump-14 --debug-names " + names_copy))
	{
	  char text[512];
	  unsigned long long h;
	  if (sscanf (line.c_str (), " Hash: 0x%llx", &h) == 1)
	    hash = h;
	  else if (sscanf (line.c_str (), " String: 0x%*x \"%511[^\"]\"",
			   text) == 1)
	    theirs[text] = hash;
	}
      EXPECT_EQ (theirs, ours);

      for (const std::string &line
	   : command_lines ("llvm-dwarfdump-14 --verify " + names_copy
			    + " 2>&1"))
	if (line.find ("error:") != std::string::npos
	    || line.find ("warning:") != std::string::npos)
	  {
	    EXPECT_TRUE (line.find ("has no DW_IDX_die_offset attribute")
		       != std::string::npos
		       || line.find ("unknown index attribute: "
				     "DW_IDX_unknown_200")
			  != std::string::npos) << line;
	  }
    }
}

TEST_F (Dwarf2IndexWriteTest, SaveCommandErrorsLeaveNoFiles)
{
  std::string program = test_program ("dwarf-c-gcc5");
  std::string vorn_copy, names_copy;
  save_indexes (program, "prog", &vorn_copy, &names_copy);
  const std::set<std::string> before = files_in (dir.path);

  struct Case
  {
    const char *what;
    std::string load;
    std::string command;
    /* Expected on the error stream, or in the error thrown.  */
    std::string expected;
  };
  const Case cases[] = {
    { "no directory", program, "save vorn-index",
      "error: usage: save vorn-index [-dwarf-5] DIRECTORY\n" },
    { "only blanks", program, "save vorn-index    ",
      "error: usage: save vorn-index [-dwarf-5] DIRECTORY\n" },
    /* The option needs a blank after it: here it is the directory.  */
    { "an option alone", program, "save vorn-index -dwarf-5",
      "Error while writing index for `" + program
      + "': mkstemp: No such file or directory.\n" },
    { "a missing directory", program,
      "save vorn-index " + dir.path + "/missing",
      "Error while writing index for `" + program
      + "': mkstemp: No such file or directory.\n" },
    { "an index read from a section", vorn_copy,
      "save vorn-index " + dir.path,
      "Error while writing index for `" + vorn_copy
      + "': Cannot use an index to create the index\n" },
    { "an index read from .debug_names", names_copy,
      "save vorn-index -dwarf-5 " + dir.path,
      "Error while writing index for `" + names_copy
      + "': Cannot use an index to create the index\n" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      load (c.load);
      std::string err;
      std::string out = output_of (c.command, &err);
      EXPECT_EQ (out + err, c.expected);
      symbol_file_clear (0);
      EXPECT_EQ (files_in (dir.path), before);
    }
}

/* A write that fails half-way (here: past the file-size limit) leaves
   neither the final file nor the temporary one.  */
TEST_F (Dwarf2IndexWriteTest, FailedWritesLeaveNoFiles)
{
  std::string program = test_program ("dwarf-cxx-gcc5");
  std::string out_dir = dir.path + "/out";
  std::filesystem::create_directory (out_dir);
  load (program);
  console->take_stdout ();

  std::string err_vorn, err_names;
  {
    file_size_limit limit (1024);
    err_vorn = output_of ("save vorn-index " + out_dir, &err_vorn) + err_vorn;
    err_names = (output_of ("save vorn-index -dwarf-5 " + out_dir,
			    &err_names)
		 + err_names);
  }

  for (const std::string &err : { err_vorn, err_names })
    EXPECT_EQ (err, "Error while writing index for `" + program
		    + "': couldn't data write to file\n");
  EXPECT_EQ (files_in (out_dir), std::set<std::string> {});
}

/* A program whose shared DWARF was moved into a dwz file: its index and
   the dwz file's, the latter only a header and the dwz file's units.  */
TEST_F (Dwarf2IndexWriteTest, DwzFilesGetAnIndexOfTheirOwn)
{
  std::string program = test_program ("dwarf-cxx-dwz5");
  EXPECT_EQ (load (program), "");
  std::set<std::string> names = cooked_names ();
  size_t dwz_units = 0;
  for (const auto &per_cu : per_objfile ()->per_bfd->all_units)
    dwz_units += per_cu->is_dwz;
  ASSERT_GT (dwz_units, 0u);
  output_of ("save vorn-index " + dir.path);
  std::string err;
  std::string out = output_of ("save vorn-index -dwarf-5 " + dir.path, &err);
  EXPECT_EQ (out + err, "Error while writing index for `" + program
		  + "': Cannot make a .debug_names index when the file has"
		    " a dwz file\n");
  symbol_file_clear (0);

  std::string common = "dwarf-cxx-dwz5-common.debug";
  std::string dwz_index = read_file (dir.path + "/" + common + ".vorn-index");
  ASSERT_EQ (dwz_index.size (), vorn_index_header_size + 16 * dwz_units);
  for (int i = 2; i <= 5; ++i)
    {
      uint32_t off;
      memcpy (&off, dwz_index.data () + 4 * i, 4);
      EXPECT_EQ (off, dwz_index.size ());
    }

  /* Both files with their indexes, side by side as the link names them.  */
  std::string dwz_dir = dir.path + "/dwz";
  std::filesystem::create_directory (dwz_dir);
  run_tool ("objcopy --add-section .vorn_index=" + dir.path
	    + "/dwarf-cxx-dwz5.vorn-index " + program + " " + dwz_dir
	    + "/dwarf-cxx-dwz5");
  run_tool ("objcopy --add-section .vorn_index=" + dir.path + "/" + common
	    + ".vorn-index " + test_program (common.c_str ()) + " " + dwz_dir
	    + "/" + common);
  std::string copy = dwz_dir + "/dwarf-cxx-dwz5";
  EXPECT_EQ (load (copy), "");
  ASSERT_NE (dynamic_cast<mapped_index *> (index_table ()), nullptr);
  symbol_file_clear (0);
  for (const std::string &name : names)
    {
      SCOPED_TRACE (name);
      EXPECT_EQ (lookup_fresh (copy, name, VAR_DOMAIN),
		 lookup_fresh (program, name, VAR_DOMAIN));
    }
}

} // namespace

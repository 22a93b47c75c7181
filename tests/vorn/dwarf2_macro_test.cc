// The macro information of DWARF units: what gcc and clang write with
// -g3 (.debug_macro of DWARF 5 and 4, .debug_macinfo) read into each
// compunit's macro table with its included files, and hand-made faulty
// tables (tests/programs/dwarf-macros.S) read as far as they can be, with
// a complaint for each fault.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/complaints.h"
#include "vorn/macrotab.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/top.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vornsupport/temp-dir.h"

namespace {

/* Load the program at PATH with every unit expanded; the complaints
   printed go to *COMPLAINTS.  */
objfile *
load_path (const std::string &path, std::string *complaints)
{
  symbol_test_console &console = dwarf_test_env ();
  scoped_restore restore_complaints = make_scoped_restore (&stop_whining, 100);
  std::string cmd = "file " + path;
  execute_command (cmd.c_str (), 0);
  objfile *objf = current_program_space->symfile_object_file;
  if (objf != nullptr)
    objf->expand_all_symtabs ();
  console.take_stdout ();
  *complaints = console.take_stderr ();
  return objf;
}

/* Load the built test program PROGRAM as load_path does.  */
objfile *
load (const char *program, std::string *complaints)
{
  return load_path (test_program (program), complaints);
}

void
unload ()
{
  symbol_file_clear (0);
  dwarf_test_env ().take_stdout ();
  dwarf_test_env ().take_stderr ();
}

/* The main source file of the macro table of the unit named UNIT (a
   suffix of its file name), or null.  */
macro_source_file *
main_file_of (objfile *objf, const char *unit)
{
  for (compunit_symtab *cust : objf->compunits ())
    {
      std::string name = cust->primary_filetab ()->filename;
      if (name.size () >= strlen (unit)
	  && name.compare (name.size () - strlen (unit), std::string::npos,
			   unit) == 0
	  && cust->macro_table () != nullptr)
	return macro_main (cust->macro_table ());
    }
  return nullptr;
}

/* The file included by FILE whose name ends in SUFFIX, or null.  */
macro_source_file *
included_file (macro_source_file *file, const char *suffix)
{
  for (macro_source_file *child = file->includes; child != nullptr;
       child = child->next_included)
    {
      std::string name = child->filename;
      if (name.size () >= strlen (suffix)
	  && name.compare (name.size () - strlen (suffix), std::string::npos,
			   suffix) == 0)
	return child;
    }
  return nullptr;
}

/* A macro as a test expects it: absent (NAME only), object-like or
   function-like with its parameters.  */
struct expected_macro
{
  const char *name;
  bool defined;
  const char *replacement;
  std::vector<std::string> params = {};
  bool function = false;
};

void
expect_macros (macro_source_file *file, int line,
	       const std::vector<expected_macro> &macros)
{
  for (const expected_macro &m : macros)
    {
      SCOPED_TRACE (m.name);
      const macro_definition *d = macro_lookup_definition (file, line,
							   m.name);
      ASSERT_EQ (d != nullptr, m.defined);
      if (d == nullptr)
	continue;
      EXPECT_STREQ (d->replacement, m.replacement);
      ASSERT_EQ (d->kind == macro_function_like, m.function);
      if (!m.function)
	continue;
      std::vector<std::string> params (d->argv, d->argv + d->argc);
      EXPECT_EQ (params, m.params);
    }
}

class MacroProgramTest : public ::testing::TestWithParam<const char *>
{
};

/* The macros of macros.c as every compiler writes them: object-like and
   function-like macros of the main file and of the included header, one
   undefined again and one from the command line, in force at main's
   line.  */
void
expect_fixture_macros (objfile *objf, const std::string &complaints)
{
  ASSERT_NE (objf, nullptr);
  macro_source_file *main = main_file_of (objf, "macros.c");
  ASSERT_NE (main, nullptr) << complaints;
  EXPECT_NE (strstr (main->filename, "macros.c"), nullptr) << main->filename;

  macro_source_file *header = included_file (main, "/macros.h");
  ASSERT_NE (header, nullptr);
  EXPECT_EQ (header->included_by, main);
  EXPECT_EQ (header->included_at_line, 9);

  expect_macros (main, 13,
		 { { "MAC_ONE", true, "1" },
		   { "MAC_ADD", true, "((a) + (b))", { "a", "b" }, true },
		   { "MAC_GONE", false, nullptr },
		   { "MAC_HEADER", true, "17" },
		   { "MAC_TWICE", true, "((x) * 2)", { "x" }, true },
		   { "MAC_CLI", true, "42" } });
  /* Before its definition a macro is not in force.  */
  expect_macros (main, 4, { { "MAC_ONE", false, nullptr } });
}

TEST_P (MacroProgramTest, MacrosOfTheCompilers)
{
  std::string complaints;
  objfile *objf = load (GetParam (), &complaints);
  expect_fixture_macros (objf, complaints);
  unload ();
}

/* Split units keep their macros and the macros' strings in their DWO
   files, or in the package made of them: .debug_macinfo.dwo of gcc and
   clang, and clang's .debug_macro.dwo of DWARF 5 with indexed strings,
   compiled here.  */
TEST (MacroSplitTest, SplitUnitsReadTheirDwoFiles)
{
  struct Case
  {
    const char *compile;
    /* The packager, or null to read the DWO file.  */
    const char *package;
  } cases[] = {
    { "gcc -g3 -gdwarf-4 -gstrict-dwarf", nullptr },
    { "clang-14 -g3 -fdebug-macro -gdwarf-4", nullptr },
    { "clang-14 -g3 -fdebug-macro -gdwarf-5", nullptr },
    { "clang-14 -g3 -fdebug-macro -gdwarf-5", "llvm-dwp-14" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (std::string (c.compile) + " " + (c.package ?: "DWO"));
      temp_dir dir;
      run_tool ("cd " + dir.path + " && " + c.compile
		+ " -gsplit-dwarf -O0 -DMAC_CLI=42 -o prog "
		VORN_TEST_SOURCE_DIR "/../programs/macros.c");
      if (c.package != nullptr)
	run_tool ("cd " + dir.path + " && " + c.package
		  + " -e prog -o prog.dwp && rm *.dwo");
      std::string complaints;
      objfile *objf = load_path (dir.path + "/prog", &complaints);
      expect_fixture_macros (objf, complaints);
      unload ();
    }

  /* gcc's .debug_macro.dwo imports groups of definitions from sections
     of the same name that a DWO file cannot tell apart: the unit's own
     entries are read, and each import, which would read them again, is
     refused.  */
  temp_dir dir;
  run_tool ("cd " + dir.path + " && gcc -g3 -gdwarf-5 -gsplit-dwarf -O0 "
	    "-DMAC_CLI=42 -o prog " VORN_TEST_SOURCE_DIR "/../programs/macros.c");
  std::string complaints;
  objfile *objf = load_path (dir.path + "/prog", &complaints);
  ASSERT_NE (objf, nullptr);
  macro_source_file *main = main_file_of (objf, "macros.c");
  ASSERT_NE (main, nullptr) << complaints;
  macro_source_file *header = included_file (main, "/macros.h");
  ASSERT_NE (header, nullptr);
  EXPECT_EQ (header->included_at_line, 9);
  expect_macros (main, 13, { { "MAC_GONE", false, nullptr } });
  EXPECT_NE (complaints.find ("recursive DW_MACRO_import in .debug_macro "
			      "section"), std::string::npos) << complaints;
  unload ();
}

INSTANTIATE_TEST_SUITE_P (Programs, MacroProgramTest,
			  ::testing::Values ("macros-gcc5", "macros-gcc4",
					     "macros-gcc4-strict",
					     "macros-clang5", "macros-clang4"));

/* Faulty macro tables are read as far as they can be: each fault is one
   complaint, and the entries it does not spoil are recorded.  */
TEST (MacroFaultTest, FaultsAreComplaintsAndTheRestIsKept)
{
  std::string complaints;
  objfile *objf = load ("dwarf-macros", &complaints);
  ASSERT_NE (objf, nullptr);
  std::string module = objfile_name (objf);

  for (const std::string &expected : std::vector<std::string>
	 { "debug info gives command-line macro definition with non-zero "
	   "line 3: CLI_LINE 2",
	   "debug info gives in-file macro definition with zero line 0: "
	   "FILE_ZERO 3",
	   "macro debug info contains a malformed macro definition:\n"
	   "`OBJ_BARE'",
	   "macro definition contains spaces in formal argument list:\n"
	   "`FN_SPACES(a, b) a+b'",
	   "macro debug info contains a malformed macro definition:\n"
	   "`FN_EMPTY(x)'",
	   "macro debug info contains a malformed macro definition:\n"
	   "`FN_OPEN(x'",
	   "debug info gives in-file invalid macro definition without body "
	   "(corrupted?) at line 9 on file /src/main.c",
	   "bad file number in macro information (9)",
	   "recursive DW_MACRO_import in .debug_macro section",
	   "use of DW_MACRO_define_strx with unknown string offsets base "
	   "[in module " + module + "]",
	   "invalid form 0x19 in `.debug_macro'",
	   "no terminating 0-type entry for macros in `.debug_macinfo' "
	   "section",
	   "unrecognized version `3' in .debug_macro section",
	   "DW_MACRO_import nested more than 64 deep in .debug_macro "
	   "section" })
    EXPECT_NE (complaints.find (expected), std::string::npos)
      << expected << "\n" << complaints;
  /* The spaces are told once; both imports of the cycle are refused.  */
  size_t spaces = 0, recursive = 0;
  for (size_t at = 0;
       (at = complaints.find ("spaces in formal", at)) != std::string::npos;
       at++)
    spaces++;
  for (size_t at = 0;
       (at = complaints.find ("recursive DW_MACRO", at)) != std::string::npos;
       at++)
    recursive++;
  EXPECT_EQ (spaces, 1u);
  EXPECT_EQ (recursive, 2u);

  macro_source_file *main = main_file_of (objf, "macro_bad.c");
  ASSERT_NE (main, nullptr) << complaints;
  EXPECT_STREQ (main->filename, "/src/main.c");
  expect_macros (main, 100,
		 { { "CLI_OK", true, "1" },
		   { "CLI_LINE", true, "2" },
		   { "FILE_ZERO", true, "3" },
		   { "OBJ_BARE", false, nullptr },
		   { "FN_SPACES", true, "a+b", { "a", "b" }, true },
		   { "FN_EMPTY", true, "", { "x" }, true },
		   { "FN_OPEN", false, nullptr },
		   { "FROM_STRP", true, "6" },
		   { "FROM_M1", true, "1" },
		   { "FROM_M2", true, "1" },
		   { "AFTER_STOP", false, nullptr } });
  /* Undefined at line 13, after its malformed definition at line 5.  */
  expect_macros (main, 12, { { "OBJ_BARE", true, "" } });

  macro_source_file *bad = macro_lookup_inclusion (main,
						   "<bad macro file number 9>");
  ASSERT_NE (bad, nullptr);
  EXPECT_EQ (bad->included_at_line, 11);
  expect_macros (bad, 2, { { "IN_BAD_FILE", true, "4" } });

  macro_source_file *macinfo = main_file_of (objf, "macinfo.c");
  ASSERT_NE (macinfo, nullptr);
  macro_source_file *header = macro_lookup_inclusion (macinfo, "/src/inc.h");
  ASSERT_NE (header, nullptr);
  EXPECT_STREQ (header->filename, "/src/inc.h");
  expect_macros (header, 2, { { "MI_IN_H", true, "2" } });
  expect_macros (macinfo, 100, { { "MI_ONE", true, "1" },
				 { "MI_IN_H", true, "2" },
				 { "MI_LOST", false, nullptr } });

  EXPECT_EQ (main_file_of (objf, "version3.c"), nullptr);

  /* The chain of imports is cut where it gets too deep.  */
  macro_source_file *deep = main_file_of (objf, "deep.c");
  ASSERT_NE (deep, nullptr);
  expect_macros (deep, 100, { { "DEEPEST", false, nullptr } });
  unload ();
}

} // namespace

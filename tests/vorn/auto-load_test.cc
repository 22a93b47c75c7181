// Object-file scripts over real object files: what is recorded per program
// space and forgotten when its symbols are discarded.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "vorn/auto-load.h"
#include "vorn/extension.h"
#include "vorn/interps.h"
#include "vorn/objfiles.h"
#include "vorn/inferior.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "tests/vorn/test_console.h"

void _initialize_cli_interp ();
void _initialize_auto_load ();
void _initialize_elfread ();
void _initialize_symtab ();

namespace {

class AutoLoadTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    _initialize_cli_interp ();
    _initialize_auto_load ();
    _initialize_elfread ();
    /* Its observers flush the symbol cache when object files go, which
       the lookups of a new file's main rely on.  */
    _initialize_symtab ();
    if (current_inferior () == nullptr)
      {
	initialize_progspace ();
	initialize_inferiors ();
      }
  }

  void SetUp () override
  {
    const char *programs = getenv ("VORN_TEST_PROGRAMS");
    if (programs == nullptr)
      GTEST_SKIP () << "VORN_TEST_PROGRAMS is not set";
    m_programs = programs;

    m_in = tmpfile ();
    m_out = tmpfile ();
    m_err = tmpfile ();
    m_ui = install_test_console (m_in, m_out, m_err);
    /* As after start-up.  */
    m_saved_pre_print = warning_pre_print;
    warning_pre_print = "warning: ";
  }

  void TearDown () override
  {
    if (m_ui == nullptr)
      return;
    warning_pre_print = m_saved_pre_print;
    symbol_file_clear (0);
    current_ui = main_ui = nullptr;
    fclose (m_in);
    fclose (m_out);
    fclose (m_err);
  }

  /* The error stream's text since the last call.  */
  std::string take_stderr ()
  {
    vorn_stderr->flush ();
    return take_stream (m_err);
  }

  std::string m_programs;
  FILE *m_in = nullptr, *m_out = nullptr, *m_err = nullptr;
  struct ui *m_ui = nullptr;
  const char *m_saved_pre_print = nullptr;
};

TEST_F (AutoLoadTest, WarningsOncePerProgramSpaceUntilSymbolsAreDiscarded)
{
  std::string prog = m_programs + "/hello-scripts-files";
  const std::string warning_text
    = "warning: Missing auto-load script at offset 0 in section "
      ".debug_vorn_scripts\nof file " + prog + ".\n"
      "Use `info auto-load python-scripts [REGEXP]' to list them.\n"
      "warning: Unsupported auto-load script at offset 21 in section "
      ".debug_vorn_scripts\nof file " + prog + ".\n"
      "Use `info auto-load guile-scripts [REGEXP]' to list them.\n";

  symbol_file_add_main (prog.c_str (), 0);
  ASSERT_EQ (current_program_space->objfiles ().size (), 1u);
  objfile *objf = current_program_space->objfiles_safe ()[0];
  EXPECT_EQ (objf->original_name, prog);
  EXPECT_STREQ (objfile_name (objf), prog.c_str ());
  EXPECT_EQ (take_stderr (), warning_text);

  /* Loading the same file's scripts again in the same program space says
     nothing more.  */
  load_auto_scripts_for_objfile (objf);
  EXPECT_EQ (take_stderr (), "");

  /* Discarding the symbols forgets what was found: the next load warns
     again.  */
  symbol_file_clear (0);
  EXPECT_TRUE (current_program_space->objfiles ().empty ());
  symbol_file_add_main (prog.c_str (), 0);
  EXPECT_EQ (take_stderr (), warning_text);
}

TEST_F (AutoLoadTest, NothingLoadsForFilesThatAreNoFileNames)
{
  std::string prog = m_programs + "/hello-scripts-badkind";
  vorn_bfd_ref_ptr abfd = vorn_bfd_openr (prog.c_str (), nullptr);
  ASSERT_NE (abfd, nullptr);
  ASSERT_TRUE (bfd_check_format (abfd.get (), bfd_object));

  struct Case
  {
    const char *name;
    objfile_flags flags;
    bool read;
  };
  const Case cases[] = {
    { prog.c_str (), 0, true },
    { "target:/remote/prog", 0, false },
    { "in-memory", OBJF_NOT_FILENAME, false },
  };
  for (const Case &c : cases)
    {
      objfile *objf = objfile::make (abfd, c.name, c.flags);
      load_auto_scripts_for_objfile (objf);
      EXPECT_EQ (take_stderr (),
		 c.read ? "warning: Invalid entry in .debug_vorn_scripts "
			  "section\n" : "")
	<< c.name;
      objf->unlink ();
    }

  /* The global switch off: nothing at all.  */
  global_auto_load = false;
  objfile *objf = objfile::make (abfd, prog.c_str (), 0);
  load_auto_scripts_for_objfile (objf);
  global_auto_load = true;
  EXPECT_EQ (take_stderr (), "");
}

TEST_F (AutoLoadTest, ObjectFileSections)
{
  std::string prog = m_programs + "/hello";
  vorn_bfd_ref_ptr abfd = vorn_bfd_openr (prog.c_str (), nullptr);
  ASSERT_NE (abfd, nullptr);
  ASSERT_TRUE (bfd_check_format (abfd.get (), bfd_object));

  objfile *objf = objfile::make (abfd, prog.c_str (), 0);
  ASSERT_EQ ((int) objf->sections.size (),
	     vorn_bfd_count_sections (abfd.get ()));
  asection *text = bfd_get_section_by_name (abfd.get (), ".text");
  ASSERT_NE (text, nullptr);
  obj_section &osect = objf->sections[vorn_bfd_section_index (abfd.get (),
							     text)];
  EXPECT_EQ (osect.the_bfd_section, text);
  EXPECT_EQ (osect.objfile, objf);
  EXPECT_EQ (osect.addr (), bfd_section_vma (text));
  EXPECT_EQ (osect.endaddr (), bfd_section_vma (text) + bfd_section_size (text));

  /* Sections that do not load have empty slots.  */
  asection *comment = bfd_get_section_by_name (abfd.get (), ".comment");
  ASSERT_NE (comment, nullptr);
  EXPECT_EQ (objf->sections[vorn_bfd_section_index (abfd.get (), comment)]
	       .the_bfd_section, nullptr);
  EXPECT_EQ (vorn_bfd_section_index (abfd.get (), bfd_abs_section_ptr),
	     bfd_count_sections (abfd.get ()) + 2);
}

} // namespace

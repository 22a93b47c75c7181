// The process-wide current builder: its life between start and end, the
// guard that frees it, the statement flag of every line, and the misuses
// that are internal errors.

#include <gtest/gtest.h>

#include <functional>

#include "vorn/buildsym-legacy.h"
#include "vorn/objfiles.h"
#include "vorn/symfile.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vorn/test_errors.h"

namespace {

class BuildsymLegacyTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    symbol_test_env ();
    vorn_bfd_ref_ptr abfd = vorn_bfd_open (test_program ("syms").c_str (),
					   nullptr);
    ASSERT_TRUE (bfd_check_format (abfd.get (), bfd_object));
    objf = objfile::make (abfd, test_program ("syms").c_str (), 0);
  }

  void TearDown () override { objf->unlink (); }

  objfile *objf;
};

TEST_F (BuildsymLegacyTest, NoBuilderBetweenUnits)
{
  EXPECT_EQ (get_buildsym_compunit (), nullptr);
  EXPECT_EQ (get_last_source_file (), nullptr);
  /* A null name without a builder is accepted and does nothing.  */
  set_last_source_file (nullptr);

  {
    scoped_free_pendings guard;
    start_compunit_symtab (objf, "a.c", nullptr, 0x1000, language_c);
    ASSERT_NE (get_buildsym_compunit (), nullptr);
    EXPECT_STREQ (get_last_source_file (), "a.c");
    EXPECT_EQ (get_last_source_start_addr (), 0x1000u);

    /* A unit with nothing in it yields no symtab, and still ends.  */
    EXPECT_EQ (end_compunit_symtab (0x1100, 0), nullptr);
    EXPECT_EQ (get_buildsym_compunit (), nullptr);
    EXPECT_EQ (get_last_source_file (), nullptr);
  }
  /* The guard found nothing left to free.  */
  EXPECT_EQ (get_buildsym_compunit (), nullptr);

  /* A pass ended by an error leaves no builder behind.  */
  try
    {
      scoped_free_pendings guard;
      start_compunit_symtab (objf, "b.c", nullptr, 0, language_c);
      error ("reading stopped");
    }
  catch (const vorn_exception_error &)
    {
    }
  EXPECT_EQ (get_buildsym_compunit (), nullptr);
}

TEST_F (BuildsymLegacyTest, LinesAreStatements)
{
  scoped_free_pendings guard;
  start_compunit_symtab (objf, "a.c", nullptr, 0x1000, language_c);
  record_line (get_current_subfile (), 3, 0x1000);
  record_line (get_current_subfile (), 4, 0x1008);
  for (const linetable_entry &e
       : get_current_subfile ()->line_vector_entries)
    {
      EXPECT_TRUE (e.is_stmt);
      EXPECT_FALSE (e.prologue_end);
    }
  EXPECT_EQ (get_current_subfile ()->line_vector_entries.size (), 2u);
  compunit_symtab *cu = end_compunit_symtab (0x1010, 0);
  ASSERT_NE (cu, nullptr);
  EXPECT_EQ (get_buildsym_compunit (), nullptr);
}

TEST_F (BuildsymLegacyTest, MisusesAreInternalErrors)
{
  struct Case
  {
    std::function<void (objfile *)> misuse;
    const char *condition;
  };
  const Case cases[] = {
    { [] (objfile *) { start_subfile ("x.h"); },
      "buildsym_compunit != nullptr" },
    { [] (objfile *) { push_context (0, 0); },
      "buildsym_compunit != nullptr" },
    { [] (objfile *) { set_last_source_start_addr (0); },
      "buildsym_compunit != nullptr" },
    { [] (objfile *) { set_last_source_file ("x.c"); },
      "buildsym_compunit != nullptr || name == nullptr" },
    { [] (objfile *o)
      {
	scoped_free_pendings guard;
	start_compunit_symtab (o, "a.c", nullptr, 0, language_c);
	start_compunit_symtab (o, "b.c", nullptr, 0, language_c);
      },
      "buildsym_compunit == nullptr" },
  };
  for (const Case &c : cases)
    {
      std::string problem = internal_error_of ([&] { c.misuse (objf); });
      EXPECT_NE (problem.find (std::string ("Assertion `") + c.condition
			       + "' failed."),
		 std::string::npos)
	<< c.condition << ": " << problem;
    }
  EXPECT_EQ (get_buildsym_compunit (), nullptr);
}

} // namespace

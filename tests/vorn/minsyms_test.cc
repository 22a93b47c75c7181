// Minimal symbols recorded by hand into an objfile of a relocatable
// object: merging of duplicates, what counts as a function entry, and
// the lookup by PC between sized symbols and labels.

#include <gtest/gtest.h>

#include <string>

#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "tests/vorn/symbol_test_env.h"

namespace {

class MinsymsTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    symbol_test_env ();
    /* A relocatable object has storage of its own: nothing else installs
       its minimal symbols.  */
    std::string path = test_program ("syms.o");
    vorn_bfd_ref_ptr abfd = vorn_bfd_open (path.c_str (), nullptr);
    ASSERT_TRUE (bfd_check_format (abfd.get (), bfd_object));
    objf = objfile::make (abfd, path.c_str (), 0);
    objf->section_offsets.assign (vorn_bfd_count_sections (abfd.get ()), 0);
    asection *text_section = bfd_get_section_by_name (abfd.get (), ".text");
    ASSERT_NE (text_section, nullptr);
    text = objf->sect_index_text = text_section->index;
  }

  void TearDown () override
  {
    current_program_space->free_all_objfiles ();
  }

  /* The installed minimal symbols named NAME.  */
  std::vector<minimal_symbol *> named (const char *name)
  {
    std::vector<minimal_symbol *> result;
    for (minimal_symbol &m : objf->msymbols ())
      if (strcmp (m.linkage_name (), name) == 0)
	result.push_back (&m);
    return result;
  }

  objfile *objf = nullptr;
  int text = -1;
};

TEST_F (MinsymsTest, DuplicatesMergeAndKeepTheKnownKind)
{
  {
    minimal_symbol_reader reader (objf);
    reader.record_full ("dup", true, 0x10, mst_unknown, text);
    reader.record_full ("dup", true, 0x10, mst_file_text, text);
    /* Another address is another symbol.  */
    reader.record_full ("dup", true, 0x20, mst_file_text, text);
    reader.install ();
  }
  std::vector<minimal_symbol *> dups = named ("dup");
  ASSERT_EQ (dups.size (), 2u);
  EXPECT_EQ (dups[0]->value_raw_address (), 0x10u);
  EXPECT_EQ (dups[0]->type (), mst_file_text);
  EXPECT_EQ (dups[1]->value_raw_address (), 0x20u);

  /* Once the loader marks them read, recording reuses one slot and
     installs nothing.  */
  objf->per_bfd->minsyms_read = true;
  {
    minimal_symbol_reader reader (objf);
    minimal_symbol *first
      = reader.record_full ("late", true, 0x30, mst_text, text);
    EXPECT_EQ (reader.record_full ("later", true, 0x40, mst_text, text),
	       first);
    reader.install ();
  }
  EXPECT_TRUE (named ("late").empty ());
  EXPECT_TRUE (named ("later").empty ());
  EXPECT_EQ (named ("dup").size (), 2u);
}

TEST_F (MinsymsTest, ColdPartsAreNoFunctionEntries)
{
  struct Case { const char *name; minimal_symbol_type type; bool entry; };
  const Case cases[] = {
    { "split [clone .cold]", mst_file_text, false },
    { "split [clone .cold.12]", mst_file_text, false },
    { "split [clone .cold.x]", mst_file_text, true },
    { "split [clone .cold.]", mst_file_text, true },
    { "split [clone .cold] tail", mst_file_text, true },
    /* Only file-local code is split that way.  */
    { "global [clone .cold]", mst_text, true },
    { "plain", mst_file_text, true },
    /* Data is an entry only through a function descriptor, which no
       architecture here has.  */
    { "datum", mst_data, false },
  };
  {
    minimal_symbol_reader reader (objf);
    CORE_ADDR addr = 0x10;
    for (const Case &c : cases)
      reader.record_full (c.name, true, addr++, c.type, text);
    reader.install ();
  }
  for (const Case &c : cases)
    {
      std::vector<minimal_symbol *> m = named (c.name);
      ASSERT_EQ (m.size (), 1u) << c.name;
      CORE_ADDR func = 0;
      EXPECT_EQ (msymbol_is_function (objf, m[0], &func), c.entry) << c.name;
      if (c.entry)
	{
	  EXPECT_EQ (func, m[0]->value_address (objf)) << c.name;
	}
    }
}

TEST_F (MinsymsTest, PcAfterASizedSymbolFindsOnlyALabel)
{
  struct Case { bool with_label; const char *found; };
  const Case cases[] = { { true, "label" }, { false, nullptr } };
  for (const Case &c : cases)
    {
      current_program_space->free_all_objfiles ();
      SetUp ();
      {
	minimal_symbol_reader reader (objf);
	minimal_symbol *sized
	  = reader.record_full ("sized", true, 0x40, mst_text, text);
	sized->set_size (0x10);
	if (c.with_label)
	  reader.record_full ("label", true, 0x60, mst_text, text);
	reader.install ();
      }
      bound_minimal_symbol previous;
      bound_minimal_symbol found = lookup_minimal_symbol_by_pc_section
	(0x68, nullptr, lookup_msym_prefer::TEXT, &previous);
      if (c.found == nullptr)
	{
	  EXPECT_EQ (found.minsym, nullptr);
	  ASSERT_NE (previous.minsym, nullptr);
	  EXPECT_STREQ (previous.minsym->linkage_name (), "sized");
	}
      else
	{
	  ASSERT_NE (found.minsym, nullptr);
	  EXPECT_STREQ (found.minsym->linkage_name (), c.found);
	}
      /* Inside the sized symbol it is found itself.  */
      found = lookup_minimal_symbol_by_pc_section (0x48, nullptr);
      ASSERT_NE (found.minsym, nullptr);
      EXPECT_STREQ (found.minsym->linkage_name (), "sized");
    }
}

} // namespace

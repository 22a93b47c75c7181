// The standard overlay refresh over a fake target that holds the overlay
// manager's table, and the overlay address conversions.

#include <gtest/gtest.h>

#include <cstring>

#include "vorn/inferior.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/overlay.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/target.h"
#include "tests/vorn/memory_target.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vornsupport/temp-dir.h"

namespace {

// Loads a copy of an overlay program whose .ovly0 section has a load address away from its run
// address, then follows that section through three states: overlay debugging off, on but unmapped,
// and mapped by a refresh. The refresh reads _novlys and _ovly_table through a memory target, so
// the test fills those words before calling simple_overlay_update and changes them to drive the
// next step. The overlay mode, the symbol file and the target stack are shared state, put back by
// the scope exits.
TEST (OverlayTest, RefreshFromTheManagersTable)
{
  symbol_test_console &console = symbol_test_env ();
  temp_dir dir;
  std::string prog = dir.path + "/ovly";
  run_tool ("objcopy --change-section-lma .ovly0+0x100000 "
	    + test_program ("ovly") + " " + prog);
  symbol_file_add_main (prog.c_str (), 0);
  // Scope exits run in reverse order, so the target pushed further down is removed before the
  // symbols are cleared.
  SCOPE_EXIT { symbol_file_clear (0); overlay_debugging = ovly_off; };

  objfile *objf = current_program_space->symfile_object_file;
  obj_section *ovly = nullptr;
  // A section may have no BFD section behind it, so the pointer is tested before the name is read.
  for (obj_section &s : objf->sections)
    if (s.the_bfd_section != nullptr
	&& strcmp (bfd_section_name (s.the_bfd_section), ".ovly0") == 0)
      ovly = &s;
  ASSERT_NE (ovly, nullptr);
  asection *bsect = ovly->the_bfd_section;

  /* With overlay debugging off nothing is an overlay.  */
  EXPECT_FALSE (section_is_overlay (ovly));
  // While the mode is off, the conversion returns its argument unchanged, even though the two
  // addresses differ.
  EXPECT_EQ (overlay_unmapped_address (ovly->addr (), ovly), ovly->addr ());
  EXPECT_EQ (find_pc_overlay (ovly->addr ()), nullptr);

  overlay_debugging = ovly_on;
  EXPECT_TRUE (section_is_overlay (ovly));
  EXPECT_FALSE (section_is_mapped (ovly));
  CORE_ADDR vma = bfd_section_vma (bsect), lma = bfd_section_lma (bsect);
  EXPECT_EQ (lma, vma + 0x100000);
  EXPECT_EQ (overlay_unmapped_address (vma, ovly), lma);
  EXPECT_EQ (overlay_mapped_address (lma, ovly), vma);
  /* An unmapped section is found at its load address, but is not the
     mapped one.  */
  EXPECT_EQ (find_pc_overlay (lma), ovly);
  EXPECT_EQ (find_pc_mapped_section (vma), nullptr);

  memory_target target;
  bound_minimal_symbol novlys = lookup_minimal_symbol ("_novlys", nullptr,
						       nullptr);
  bound_minimal_symbol table = lookup_minimal_symbol ("_ovly_table", nullptr,
						      nullptr);
  ASSERT_NE (novlys.minsym, nullptr);
  ASSERT_NE (table.minsym, nullptr);
  target.put (novlys.value_address (), 1, 4);
  // An entry is four 8-byte words: run address at 0, size at 8, load address at 16 and the mapped
  // flag at 24.
  CORE_ADDR entry = table.value_address ();
  target.put (entry, vma, 8);
  target.put (entry + 8, bfd_section_size (bsect), 8);
  target.put (entry + 16, lma, 8);
  target.put (entry + 24, 1, 8);
  current_inferior ()->push_target (&target);
  SCOPE_EXIT { current_inferior ()->unpush_target (&target); };

  // A null section refreshes the whole table; passing a section, as below, refreshes that one.
  simple_overlay_update (nullptr);
  EXPECT_TRUE (section_is_mapped (ovly));
  EXPECT_EQ (find_pc_mapped_section (vma), ovly);

  /* A later refresh of the one section rereads its entry.  */
  target.put (entry + 24, 0, 8);
  simple_overlay_update (ovly);
  EXPECT_FALSE (section_is_mapped (ovly));

  /* An implausible count is refused.  */
  target.put (novlys.value_address (), 0x7fffffff, 4);
  try
    {
      simple_overlay_update (nullptr);
      ADD_FAILURE () << "no error";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (),
		    "Error reading inferior's overlay table: `_novlys' is "
		    "2147483647.");
    }
  console.take_stderr ();
}

} // namespace

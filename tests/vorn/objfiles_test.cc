// Program spaces and object files over the test programs: numbering and
// order, names, per-BFD storage, separate debug files, relocation and the
// section map.

#include <gtest/gtest.h>

#include <string>

#include "vorn/arch-utils.h"
#include "vorn/complaints.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/top.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vornsupport/temp-dir.h"

namespace {

class ObjfilesTest : public ::testing::Test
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
    current_program_space->free_all_objfiles ();
    stop_whining = 0;
  }

  /* A new objfile over the file PATH, without reading symbols.  */
  static objfile *make_objfile (const std::string &path,
				objfile_flags flags = 0,
				objfile *parent = nullptr)
  {
    vorn_bfd_ref_ptr abfd = vorn_bfd_open (path.c_str (), nullptr);
    EXPECT_TRUE (bfd_check_format (abfd.get (), bfd_object)) << path;
    objfile *result = objfile::make (abfd, path.c_str (), flags, parent);
    result->section_offsets.assign
      (vorn_bfd_count_sections (abfd.get ()), 0);
    return result;
  }

  static obj_section *section_named (objfile *objf, const char *name)
  {
    for (obj_section &s : objf->sections)
      if (s.the_bfd_section != nullptr
	  && strcmp (bfd_section_name (s.the_bfd_section), name) == 0)
	return &s;
    return nullptr;
  }

  symbol_test_console *console;
};

TEST_F (ObjfilesTest, ProgramSpacesAreNumberedOnce)
{
  EXPECT_EQ (current_program_space->num, 1);
  EXPECT_EQ (current_program_space->aspace->num (), 1);

  program_space *second = new program_space (maybe_new_address_space ());
  int second_num = second->num;
  EXPECT_EQ (second_num, 2);
  delete second;
  program_space *third = new program_space (maybe_new_address_space ());
  EXPECT_EQ (third->num, second_num + 1);
  delete third;

  try
    {
      execute_command ("maintenance info program-spaces 7", 0);
      ADD_FAILURE () << "no error";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (), "program space ID 7 not known.");
    }
}

TEST_F (ObjfilesTest, AddressSpacesFollowTheArchitecture)
{
  std::string path = test_program ("syms");
  symbol_file_add_main (path.c_str (), 0);
  SCOPE_EXIT { symbol_file_clear (0); };
  vornarch *arch = target_vornarch ();
  ASSERT_NE (arch, nullptr);

  program_space *second = new program_space (maybe_new_address_space ());
  EXPECT_NE (second->aspace, current_program_space->aspace);

  /* An architecture whose program spaces share one address space gives
     them all the same new one, and new program spaces join it.  */
  set_vornarch_has_shared_address_space (arch, [] (vornarch *) { return 1; });
  update_address_spaces ();
  EXPECT_EQ (second->aspace, current_program_space->aspace);
  EXPECT_EQ (current_program_space->aspace->num (), 1);
  EXPECT_EQ (maybe_new_address_space (), current_program_space->aspace);
  delete second;

  /* Back to one each, numbered afresh.  */
  set_vornarch_has_shared_address_space (arch,
					 default_has_shared_address_space);
  update_address_spaces ();
  EXPECT_EQ (current_program_space->aspace->num (), 1);
  EXPECT_EQ (current_inferior ()->aspace, current_program_space->aspace);
}

TEST_F (ObjfilesTest, NamesOrderAndSharedStorage)
{
  std::string path = test_program ("syms");
  objfile *a = make_objfile (path);
  objfile *b = make_objfile (path);
  /* One BFD that needs no relocations: one storage.  */
  EXPECT_EQ (a->per_bfd, b->per_bfd);
  EXPECT_EQ (a->original_name, path);

  /* Inserted before its parent, a separate debug objfile comes first.  */
  objfile *child = make_objfile (path, 0, b);
  std::vector<objfile *> order = current_program_space->objfiles_safe ();
  ASSERT_EQ (order.size (), 3u);
  EXPECT_EQ (order[0], a);
  EXPECT_EQ (order[1], child);
  EXPECT_EQ (order[2], b);
  EXPECT_EQ (b->separate_debug_objfiles (),
	     (std::vector<objfile *> { b, child }));

  /* Destroying the parent takes its debug objfile along.  */
  b->unlink ();
  EXPECT_EQ (current_program_space->objfiles_safe (),
	     (std::vector<objfile *> { a }));

  objfile *anon = objfile::make (nullptr, nullptr, OBJF_NOT_FILENAME);
  EXPECT_EQ (anon->original_name, "<<anonymous objfile>>");
  objfile *target_named = objfile::make (nullptr, "target:/bin/x",
					 OBJF_NOT_FILENAME);
  EXPECT_EQ (target_named->original_name, "target:/bin/x");

  /* A relocatable object keeps its storage private.  */
  objfile *o1 = make_objfile (test_program ("syms.o"));
  objfile *o2 = make_objfile (test_program ("syms.o"));
  EXPECT_NE (o1->per_bfd, o2->per_bfd);
}

TEST_F (ObjfilesTest, IntegerTypesBySize)
{
  objfile *objf = make_objfile (test_program ("syms"));
  struct Case { int size; bool is_unsigned; const char *name; };
  const Case cases[] = {
    { 1, false, "char" }, { 1, true, "unsigned char" },
    { 2, false, "short" }, { 2, true, "unsigned short" },
    { 4, false, "int" }, { 4, true, "unsigned int" },
    { 8, false, "long" }, { 8, true, "unsigned long" },
  };
  for (const Case &c : cases)
    {
      type *t = objfile_int_type (objf, c.size, c.is_unsigned);
      EXPECT_STREQ (t->name (), c.name) << c.size;
      EXPECT_EQ (t->length (), (ULONGEST) c.size);
    }
}

TEST_F (ObjfilesTest, RelocationAndRebase)
{
  objfile *objf = make_objfile (test_program ("syms"));
  obj_section *text = section_named (objf, ".text");
  ASSERT_NE (text, nullptr);
  CORE_ADDR vma = bfd_section_vma (text->the_bfd_section);
  EXPECT_EQ (find_pc_section (vma), text);

  objfile_rebase (objf, 0x1000);
  for (CORE_ADDR offset : objf->section_offsets)
    EXPECT_EQ (offset, 0x1000u);
  EXPECT_EQ (text->addr (), vma + 0x1000);
  /* The map was marked dirty and follows.  */
  EXPECT_EQ (find_pc_section (vma + 0x1000), text);
  EXPECT_EQ (pc_in_section (vma + 0x1000, ".text"), true);
  EXPECT_EQ (pc_in_section (vma + 0x1000, ".plt"), false);

  /* A rebase by the same slide again sets each offset to the slide.  */
  objfile_rebase (objf, 0x1000);
  EXPECT_EQ (text->addr (), vma + 0x1000);
}

TEST_F (ObjfilesTest, SectionMap)
{
  EXPECT_EQ (find_pc_section (0x1000), nullptr);

  temp_dir dir;
  std::string debug = dir.path + "/syms.debug";
  run_tool ("objcopy --only-keep-debug " + test_program ("syms") + " "
	    + debug);

  objfile *main_objf = make_objfile (test_program ("syms"));
  objfile *debug_objf = make_objfile (debug, 0, main_objf);
  obj_section *text = section_named (main_objf, ".text");
  ASSERT_NE (text, nullptr);
  ASSERT_NE (section_named (debug_objf, ".text"), nullptr);

  /* The main file's section wins over its debug file's twin.  */
  CORE_ADDR start = text->addr ();
  EXPECT_EQ (find_pc_section (start), text);
  EXPECT_EQ (find_pc_section (text->endaddr () - 1), text);
  EXPECT_NE (find_pc_section (text->endaddr ()), text);

  /* While updates are inhibited a new objfile is not in the map.  */
  stop_whining = 10;
  clear_complaints ();
  {
    auto inhibit = inhibit_section_map_updates (current_program_space);
    make_objfile (test_program ("syms-nopie"));
    obj_section *found = find_pc_section (0x401000);
    EXPECT_EQ (found, nullptr);
  }
  obj_section *found = find_pc_section (0x401000);
  ASSERT_NE (found, nullptr);
  EXPECT_STREQ (objfile_name (found->objfile),
		test_program ("syms-nopie").c_str ());

  /* A second copy of the same file overlaps every section: each is
     dropped with a complaint.  */
  console->take_stderr ();
  objfile *copy = make_objfile (test_program ("syms"));
  EXPECT_EQ (find_pc_section (start), text);
  (void) copy;
  std::string err = console->take_stderr ();
  EXPECT_NE (err.find ("During symbol reading: unexpected overlap between:\n"
		       " (A) section `.interp' from `"),
	     std::string::npos) << err;
  EXPECT_NE (err.find ("Will ignore section B"), std::string::npos);
}

} // namespace

// The target over one BFD's sections: memory from the file's sections,
// every other object refused, its identity, and its section table.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "vorn/bfd-target.h"
#include "vorn/target.h"
#include "vorn/vorn_bfd.h"

namespace {

TEST (BfdTargetTest, ServesMemoryFromTheSections)
{
  const char *dir = getenv ("VORN_TEST_PROGRAMS");
  std::string prog = std::string (dir != nullptr ? dir : ".") + "/core-crash";
  vorn_bfd_ref_ptr abfd = vorn_bfd_open (prog.c_str (), nullptr);
  ASSERT_NE (abfd, nullptr);
  ASSERT_TRUE (bfd_check_format (abfd.get (), bfd_object));

  target_ops *t = target_bfd_reopen (abfd);
  EXPECT_STREQ (t->shortname (), "bfd");
  EXPECT_STREQ (t->longname (), "BFD backed target");
  EXPECT_STREQ (t->info ().doc, "You should never see this");
  EXPECT_EQ (t->stratum (), file_stratum);

  const target_section_table *table = t->get_section_table ();
  ASSERT_NE (table, nullptr);
  EXPECT_FALSE (table->empty ());

  /* The bytes of .data as the file holds them.  */
  asection *data = bfd_get_section_by_name (abfd.get (), ".data");
  ASSERT_NE (data, nullptr);
  vorn::byte_vector expected (bfd_section_size (data));
  ASSERT_TRUE (bfd_get_section_contents (abfd.get (), data, expected.data (),
					 0, expected.size ()));
  vorn::byte_vector buf (expected.size ());
  ULONGEST xfered = 0;
  EXPECT_EQ (t->xfer_partial (TARGET_OBJECT_MEMORY, nullptr, buf.data (),
			      nullptr, bfd_section_vma (data), buf.size (),
			      &xfered), TARGET_XFER_OK);
  EXPECT_EQ (xfered, buf.size ());
  EXPECT_EQ (buf, expected);

  /* Nothing but memory.  */
  for (target_object object : { TARGET_OBJECT_AUXV, TARGET_OBJECT_LIBRARIES,
				TARGET_OBJECT_RAW_MEMORY,
				TARGET_OBJECT_AVAILABLE_FEATURES })
    {
      xfered = 0;
      EXPECT_EQ (t->xfer_partial (object, nullptr, buf.data (), nullptr, 0,
				  buf.size (), &xfered), TARGET_XFER_E_IO)
	<< object;
    }

  /* The target deletes itself; the BFD outlives it through our
     reference.  */
  t->close ();
  EXPECT_STREQ (bfd_get_filename (abfd.get ()), prog.c_str ());
}

} // namespace

// The lookup of the memory-tag section of an address in a core file: the
// sections by the name "memtag" in order, empty ones passed over with a
// warning.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "vorn/memtag.h"
#include "vorn/vorn_bfd.h"

namespace {

std::vector<std::string> warnings;

void
record_warning (const char *fmt, va_list args)
{
  char buf[256];
  vsnprintf (buf, sizeof buf, fmt, args);
  warnings.push_back (buf);
}

TEST (MemtagTest, FindsTheSectionOfAnAddress)
{
  char path[] = "/tmp/memtag-test-XXXXXX";
  int fd = mkstemp (path);
  ASSERT_GE (fd, 0);
  close (fd);
  vorn_bfd_ref_ptr abfd = vorn_bfd_openw (path, "elf64-x86-64");
  ASSERT_NE (abfd, nullptr);
  ASSERT_TRUE (bfd_set_format (abfd.get (), bfd_core));

  /* (address, range length, tag dump size): the first is empty.  */
  struct section { CORE_ADDR vma; size_t range; size_t tags; };
  const section sections[] = {
    { 0x1000, 0, 16 }, { 0x1000, 0x1000, 128 }, { 0x4000, 0x2000, 256 },
  };
  std::vector<asection *> made;
  for (const section &s : sections)
    {
      asection *sec = bfd_make_section_anyway (abfd.get (), "memtag");
      ASSERT_NE (sec, nullptr);
      bfd_set_section_vma (sec, s.vma);
      bfd_set_section_size (sec, s.tags);
      sec->rawsize = s.range;
      made.push_back (sec);
    }
  /* Another name is never a memory-tag section.  */
  asection *other = bfd_make_section_anyway (abfd.get (), "memtags");
  bfd_set_section_vma (other, 0x8000);
  bfd_set_section_size (other, 16);
  other->rawsize = 0x1000;

  auto saved_hook = deprecated_warning_hook;
  deprecated_warning_hook = record_warning;

  struct Case
  {
    CORE_ADDR address;
    asection *start;
    asection *expected;
    CORE_ADDR start_address, end_address;
    size_t warnings;
  };
  const Case cases[] = {
    { 0x1000, nullptr, made[1], 0x1000, 0x2000, 1 },
    { 0x1fff, nullptr, made[1], 0x1000, 0x2000, 1 },
    { 0x5fff, nullptr, made[2], 0x4000, 0x6000, 1 },
    /* The walk starts at the section given, past the empty one.  */
    { 0x1800, made[1], made[1], 0x1000, 0x2000, 0 },
    { 0x4000, made[2], made[2], 0x4000, 0x6000, 0 },
    { 0x2000, nullptr, nullptr, 0, 0, 1 },
    { 0x8000, nullptr, nullptr, 0, 0, 1 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.address);
      warnings.clear ();
      memtag_section_info info = { 0, 0, nullptr };
      bool found = get_next_core_memtag_section (abfd.get (), c.start,
						 c.address, info);
      EXPECT_EQ (found, c.expected != nullptr);
      if (found)
	{
	  EXPECT_EQ (info.memtag_section, c.expected);
	  EXPECT_EQ (info.start_address, c.start_address);
	  EXPECT_EQ (info.end_address, c.end_address);
	}
      ASSERT_EQ (warnings.size (), c.warnings);
      for (const std::string &w : warnings)
	EXPECT_EQ (w, "Found memtag section with empty memory range or "
		   "empty tag dump");
    }

  deprecated_warning_hook = saved_hook;
  unlink (path);
}

} // namespace

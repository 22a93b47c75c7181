// Memory-tag sections of core files: which section holds the tags of an
// address.
#pragma once

#include "vorn/defs.h"
#include "vorn/vorn_bfd.h"

/* One memory-tag section and the memory range [START_ADDRESS,
   END_ADDRESS) whose tags it dumps.  */
struct memtag_section_info
{
  CORE_ADDR start_address;
  CORE_ADDR end_address;
  asection *memtag_section;
};

/* Find the next "memtag" section of ABFD, from SECTION on (from the first
   when SECTION is null), whose range holds ADDRESS, and describe it in
   INFO.  Sections with an empty range or tag dump are passed over with a
   warning.  */
extern bool get_next_core_memtag_section (bfd *abfd, asection *section,
					  CORE_ADDR address,
					  memtag_section_info &info);

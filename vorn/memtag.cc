// Memory-tag sections of core files.  Each "memtag" section dumps the tags
// of one memory range: its size is the size of the dump, its raw size the
// length of the range, its address the start of the range.

#include "vorn/defs.h"
#include "vorn/memtag.h"

bool
get_next_core_memtag_section (bfd *abfd, asection *section,
			      CORE_ADDR address, memtag_section_info &info)
{
  if (section == nullptr)
    section = bfd_get_section_by_name (abfd, "memtag");

  for (; section != nullptr;
       section = bfd_get_next_section_by_name (abfd, section))
    {
      size_t memtag_range_size = section->rawsize;
      size_t tags_size = bfd_section_size (section);

      if (memtag_range_size == 0 || tags_size == 0)
	{
	  warning (_("Found memtag section with empty memory "
		     "range or empty tag dump"));
	  continue;
	}

      CORE_ADDR start_address = bfd_section_vma (section);
      CORE_ADDR end_address = start_address + memtag_range_size;
      if (address >= start_address && address < end_address)
	{
	  info.start_address = start_address;
	  info.end_address = end_address;
	  info.memtag_section = section;
	  return true;
	}
    }
  return false;
}

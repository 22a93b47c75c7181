// File-backed address ranges: where a section of an object file appears
// in the program's memory, and the tables of them that memory reads use.
#pragma once

#include <vector>

#include "vorn/defs.h"

struct target_section
{
  target_section (CORE_ADDR addr_, CORE_ADDR endaddr_,
		  struct bfd_section *sect_, void *owner_ = nullptr)
    : addr (addr_), endaddr (endaddr_), the_bfd_section (sect_),
      owner (owner_)
  {
  }

  CORE_ADDR addr;
  /* One past the end.  */
  CORE_ADDR endaddr;
  struct bfd_section *the_bfd_section;
  /* The key of whoever added the entry; entries are removed by it.  */
  void *owner;
};

typedef std::vector<target_section> target_section_table;

// Memory regions: what the transfer code may do at an address, from the
// target's memory map or the user's "mem" commands.
#pragma once

#include <vector>

#include "vorn/defs.h"

enum mem_access_mode
{
  MEM_NONE,
  MEM_RW,
  MEM_RO,
  MEM_WO,
  /* Written only through flash operations.  */
  MEM_FLASH,
};

enum mem_access_width
{
  MEM_WIDTH_UNSPECIFIED,
  MEM_WIDTH_8,
  MEM_WIDTH_16,
  MEM_WIDTH_32,
  MEM_WIDTH_64,
};

struct mem_attrib
{
  /* The attributes of memory outside every region when unknown memory is
     inaccessible.  */
  static mem_attrib unknown ()
  {
    mem_attrib attrib;
    attrib.mode = MEM_NONE;
    return attrib;
  }

  enum mem_access_mode mode = MEM_RW;
  enum mem_access_width width = MEM_WIDTH_UNSPECIFIED;
  /* Hardware breakpoints are required.  */
  int hwbreak = 0;
  /* Reads may go through the data cache.  */
  int cache = 0;
  int verify = 0;
  /* The flash erase block size in bytes, -1 when unset.  */
  int blocksize = -1;
};

struct mem_region
{
  mem_region (CORE_ADDR lo_, CORE_ADDR hi_,
	      const mem_attrib &attrib_ = mem_attrib ())
    : lo (lo_), hi (hi_), attrib (attrib_)
  {
  }

  bool operator< (const mem_region &other) const { return lo < other.lo; }

  CORE_ADDR lo;
  /* One past the last address; 0 is the top of the address space.  */
  CORE_ADDR hi;
  int number = 0;
  bool enabled_p = true;
  mem_attrib attrib;
};

/* The region holding ADDR: a region of the list in use, or the gap
   between them with the default rule's attributes.  The result is valid
   until the next lookup or change of the lists.  */
extern mem_region *lookup_mem_region (CORE_ADDR addr);

/* Forget the target's memory map; the next lookup fetches it again.  */
extern void invalidate_target_mem_regions ();

/* The top target's memory map, sorted and numbered; empty when its
   regions overlap.  */
extern std::vector<mem_region> target_memory_map ();

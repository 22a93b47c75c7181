// Address ranges: overlap tests and the merging of a list of ranges.
#pragma once

#include <vector>

#include "vorn/defs.h"

struct mem_range
{
  mem_range () = default;
  mem_range (CORE_ADDR start_, int length_)
    : start (start_), length (length_)
  {
  }

  bool operator< (const mem_range &other) const
  {
    return start < other.start;
  }
  bool operator== (const mem_range &other) const
  {
    return start == other.start && length == other.length;
  }

  CORE_ADDR start = 0;
  int length = 0;
};

/* Whether [START1, START1 + LEN1) and [START2, START2 + LEN2) share an
   address.  */
extern int mem_ranges_overlap (CORE_ADDR start1, int len1,
			       CORE_ADDR start2, int len2);

/* Whether ADDRESS lies in R.  */
extern int address_in_mem_range (CORE_ADDR address, const mem_range *r);

/* Sort RANGES and merge those that touch or overlap.  */
extern void normalize_mem_ranges (std::vector<mem_range> *ranges);

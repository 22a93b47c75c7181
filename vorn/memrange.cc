// Address ranges: overlap tests and the merging of a list of ranges.

#include "vorn/memrange.h"

#include <algorithm>

int
mem_ranges_overlap (CORE_ADDR start1, int len1, CORE_ADDR start2, int len2)
{
  ULONGEST h = std::max (start1, start2);
  ULONGEST l = std::min (start1 + len1, start2 + len2);
  return h < l;
}

int
address_in_mem_range (CORE_ADDR address, const mem_range *r)
{
  return r->start <= address && (address - r->start) < (ULONGEST) r->length;
}

void
normalize_mem_ranges (std::vector<mem_range> *ranges)
{
  if (ranges->empty ())
    return;

  std::sort (ranges->begin (), ranges->end ());

  std::vector<mem_range> &m = *ranges;
  size_t a = 0;
  for (size_t b = 1; b < m.size (); b++)
    {
      if (m[b].start <= m[a].start + m[a].length)
	{
	  /* B touches or overlaps A: A grows to cover both.  */
	  ULONGEST end = std::max (m[a].start + m[a].length,
				   m[b].start + m[b].length);
	  m[a].length = end - m[a].start;
	}
      else
	{
	  a++;
	  if (a != b)
	    m[a] = m[b];
	}
    }
  m.resize (a + 1);
}

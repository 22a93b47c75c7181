// The hashes and sizes both index formats rest on.

#include "vorn/defs.h"

#include "vorn/dwarf2/index-common.h"

/* C's tolower for ASCII, whatever the locale: an index hashes the same in
   every process.  */

static unsigned char
ascii_tolower (unsigned char c)
{
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

offset_type
mapped_index_string_hash (int version, const char *name)
{
  offset_type r = 0;
  for (const unsigned char *p = (const unsigned char *) name; *p != '\0'; ++p)
    {
      unsigned char c = version > 4 ? ascii_tolower (*p) : *p;
      r = r * 67 + c - 113;
    }
  return r;
}

uint32_t
dwarf5_djb_hash (const char *name, size_t len)
{
  uint32_t hash = 5381;
  for (size_t i = 0; i < len; ++i)
    hash = hash * 33 + ascii_tolower ((unsigned char) name[i]);
  return hash;
}

uint32_t
dwarf5_djb_hash (const char *name)
{
  return dwarf5_djb_hash (name, strlen (name));
}

uint32_t
debug_names_bucket_count (uint32_t name_count)
{
  if (name_count == 0)
    return 0;
  /* 2 ^ ceil (log2 (floor (4N / 3))).  */
  uint64_t target = (uint64_t) name_count * 4 / 3;
  uint32_t count = 1;
  while (count < target)
    count <<= 1;
  return count;
}

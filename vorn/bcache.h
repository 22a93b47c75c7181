// A deduplicating byte cache: equal byte strings are stored once, on an
// obstack, and handed out as one shared, stable copy.
#pragma once

#include "vorn/defs.h"
#include "vornsupport/vorn_obstack.h"

namespace vorn
{

struct bstring;

struct bcache
{
  bcache () = default;
  virtual ~bcache ();
  DISABLE_COPY_AND_ASSIGN (bcache);

  /* The cached copy of the LENGTH bytes at ADDR.  When ADDED is given it
     says whether a new entry was stored.  */
  const void *insert (const void *addr, int length, bool *added = nullptr);

  /* Cached copy of a NUL-terminated STRING, NUL included.  */
  const char *insert (const char *string)
  {
    return (const char *) insert (string, strlen (string) + 1);
  }

  /* Bytes the obstack holds; 0 before the first insertion.  */
  int memory_used ();

  /* The statistics report, headed by TYPE, on standard output.  */
  void print_statistics (const char *type);

protected:
  /* Strings equal under compare must hash alike.  */
  virtual unsigned long hash (const void *addr, int length);
  /* Non-zero when the LENGTH bytes at LEFT and RIGHT are equal.  */
  virtual int compare (const void *left, const void *right, int length);

private:
  void expand_hash_table ();

  struct obstack m_cache;
  uint32_t m_num_buckets = 0;
  bstring **m_bucket = nullptr;
  uint64_t m_unique_count = 0;
  int64_t m_total_count = 0;
  int64_t m_unique_size = 0;
  int64_t m_total_size = 0;
  int64_t m_structure_size = 0;
  uint64_t m_expand_count = 0;
  uint64_t m_expand_hash_count = 0;
  uint64_t m_half_hash_miss_count = 0;
};

} /* namespace vorn */

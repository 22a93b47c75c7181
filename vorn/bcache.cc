// The deduplicating byte cache: chained hash buckets of entries on one
// obstack, grown when chains average five entries, with a statistics
// report.

#include "vorn/defs.h"
#include "vorn/bcache.h"

#include <algorithm>
#include <vector>

#include "vorn/utils.h"
#include <hashtab.h>

namespace vorn
{

/* One stored entry.  The header is 16 bytes and D is aligned like a
   double, so the copy handed out is too.  */
struct bstring
{
  struct bstring *next;
  unsigned short length;
  unsigned short half_hash;
  union
  {
    char data[1];
    double dummy;
  } d;
};

/* Bytes an entry of N data bytes takes, header included.  */
#define BSTRING_SIZE(n) (offsetof (struct bstring, d.data) + (n))

static_assert (offsetof (struct bstring, d) == 16,
	       "an entry's header is 16 bytes");

/* The bucket counts, in the order the table grows through them.  */
static const uint32_t bucket_counts[] =
{
  1021, 2053, 4099, 8191, 16381, 32771, 65537, 131071, 262144, 524287,
  1048573, 2097143, 4194301, 8388617, 16777213, 33554467, 67108859,
  134217757, 268435459, 536870923, 1073741827, 2147483659U,
};

bcache::~bcache ()
{
  if (m_total_count > 0)
    obstack_free (&m_cache, nullptr);
  xfree (m_bucket);
}

unsigned long
bcache::hash (const void *addr, int length)
{
  return iterative_hash (addr, length, 0);
}

int
bcache::compare (const void *left, const void *right, int length)
{
  return memcmp (left, right, length) == 0;
}

void
bcache::expand_hash_table ()
{
  m_expand_count++;
  m_expand_hash_count += m_unique_count;

  uint32_t new_num_buckets = 0;
  for (uint32_t count : bucket_counts)
    if (count > m_num_buckets)
      {
	new_num_buckets = count;
	break;
      }
  if (new_num_buckets == 0)
    new_num_buckets = m_num_buckets * 2;

  bstring **new_buckets
    = (bstring **) xcalloc (new_num_buckets, sizeof (bstring *));
  m_structure_size += ((int64_t) new_num_buckets - m_num_buckets)
		      * (int64_t) sizeof (bstring *);

  for (uint32_t i = 0; i < m_num_buckets; i++)
    {
      bstring *next;
      for (bstring *s = m_bucket[i]; s != nullptr; s = next)
	{
	  next = s->next;
	  uint32_t h = (uint32_t) hash (&s->d.data, s->length);
	  bstring **new_bucket = &new_buckets[h % new_num_buckets];
	  s->next = *new_bucket;
	  *new_bucket = s;
	}
    }

  xfree (m_bucket);
  m_bucket = new_buckets;
  m_num_buckets = new_num_buckets;
}

const void *
bcache::insert (const void *addr, int length, bool *added)
{
  if (added != nullptr)
    *added = false;

  if (m_total_count == 0)
    obstack_init (&m_cache);

  /* Checked before counting the new string, so the first insertion makes
     the table.  */
  if (m_unique_count >= 5 * (uint64_t) m_num_buckets)
    expand_hash_table ();

  m_total_count++;
  m_total_size += length;

  uint32_t full_hash = (uint32_t) hash (addr, length);
  unsigned short half_hash = (full_hash >> 16) & 0xffff;
  int hash_index = full_hash % m_num_buckets;

  for (bstring *s = m_bucket[hash_index]; s != nullptr; s = s->next)
    if (s->half_hash == half_hash)
      {
	if (s->length == length && compare (&s->d.data, addr, length))
	  return &s->d.data;
	m_half_hash_miss_count++;
      }

  bstring *newobj
    = (bstring *) obstack_alloc (&m_cache, BSTRING_SIZE (length));
  memcpy (&newobj->d.data, addr, length);
  newobj->length = length;
  newobj->next = m_bucket[hash_index];
  newobj->half_hash = half_hash;
  m_bucket[hash_index] = newobj;

  m_unique_count++;
  m_unique_size += length;
  m_structure_size += BSTRING_SIZE (length);

  if (added != nullptr)
    *added = true;
  return &newobj->d.data;
}

int
bcache::memory_used ()
{
  if (m_total_count == 0)
    return 0;
  return obstack_memory_used (&m_cache);
}

/* "(not applicable)" without a total, else PORTION as a percentage of
   TOTAL; both come truncated to 32 bits.  */

static void
print_percentage (int portion, int total)
{
  if (total == 0)
    vorn_printf (_("(not applicable)\n"));
  else
    vorn_printf ("%3d%%\n", (int) (portion * 100.0 / total));
}

void
bcache::print_statistics (const char *type)
{
  std::vector<int> chain_length (m_num_buckets);
  std::vector<int> entry_size (m_unique_count);
  int occupied_buckets = 0;
  uint64_t stringi = 0;

  for (uint32_t b = 0; b < m_num_buckets; b++)
    {
      bstring *s = m_bucket[b];
      chain_length[b] = 0;
      if (s != nullptr)
	occupied_buckets++;
      for (; s != nullptr; s = s->next)
	{
	  vorn_assert (stringi < m_unique_count);
	  entry_size[stringi++] = s->length;
	  chain_length[b]++;
	}
    }

  std::sort (chain_length.begin (), chain_length.end ());
  std::sort (entry_size.begin (), entry_size.end ());

  int median_chain_length = 0, max_chain_length = 0;
  if (m_num_buckets > 0)
    {
      median_chain_length = chain_length[m_num_buckets / 2];
      max_chain_length = chain_length[m_num_buckets - 1];
    }
  int median_entry_size = 0, max_entry_size = 0;
  if (m_unique_count > 0)
    {
      median_entry_size = entry_size[m_unique_count / 2];
      max_entry_size = entry_size[m_unique_count - 1];
    }

  vorn_printf (_("  M_Cached '%s' statistics:\n"), type);
  vorn_printf (_("    Total object count:  %ld\n"), (long) m_total_count);
  vorn_printf (_("    Unique object count: %lu\n"),
	       (unsigned long) m_unique_count);
  vorn_printf (_("    Percentage of duplicates, by count: "));
  print_percentage ((int) (m_total_count - m_unique_count),
		    (int) m_total_count);
  vorn_printf ("\n");

  vorn_printf (_("    Total object size:   %ld\n"), (long) m_total_size);
  vorn_printf (_("    Unique object size:  %ld\n"), (long) m_unique_size);
  vorn_printf (_("    Percentage of duplicates, by size:  "));
  print_percentage ((int) (m_total_size - m_unique_size),
		    (int) m_total_size);
  vorn_printf ("\n");

  vorn_printf (_("    Max entry size:     %d\n"), max_entry_size);
  vorn_printf (_("    Average entry size: "));
  if (m_unique_count > 0)
    vorn_printf ("%ld\n", (long) (m_unique_size / (int64_t) m_unique_count));
  else
    vorn_printf (_("(not applicable)\n"));
  vorn_printf (_("    Median entry size:  %d\n"), median_entry_size);
  vorn_printf ("\n");

  vorn_printf (_("    Total memory used by bcache, including overhead: %ld\n"),
	       (long) m_structure_size);
  vorn_printf (_("    Percentage memory overhead: "));
  print_percentage ((int) (m_structure_size - m_unique_size),
		    (int) m_unique_size);
  vorn_printf (_("    Net memory savings:         "));
  print_percentage ((int) (m_total_size - m_structure_size),
		    (int) m_total_size);
  vorn_printf ("\n");

  vorn_printf (_("    Hash table size:           %3d\n"), (int) m_num_buckets);
  vorn_printf (_("    Hash table expands:        %lu\n"),
	       (unsigned long) m_expand_count);
  vorn_printf (_("    Hash table hashes:         %lu\n"),
	       (unsigned long) (m_total_count + m_expand_hash_count));
  vorn_printf (_("    Half hash misses:          %lu\n"),
	       (unsigned long) m_half_hash_miss_count);
  vorn_printf (_("    Hash table population:     "));
  print_percentage (occupied_buckets, (int) m_num_buckets);
  vorn_printf (_("    Median hash chain length:  %3d\n"), median_chain_length);
  vorn_printf (_("    Average hash chain length: "));
  if (m_num_buckets > 0)
    vorn_printf ("%3lu\n", (unsigned long) (m_unique_count / m_num_buckets));
  else
    vorn_printf (_("(not applicable)\n"));
  vorn_printf (_("    Maximum hash chain length: %3d\n"), max_chain_length);
  vorn_printf ("\n");
}

} /* namespace vorn */

// The seen-file-name cache: a hash table of the callers' own name
// pointers, under the host's file-name rules.

#include "vorn/defs.h"
#include "vorn/filename-seen-cache.h"

#include "vornsupport/filenames.h"

/* Initial number of slots.  */
#define INITIAL_FILENAME_SEEN_CACHE_SIZE 100

filename_seen_cache::filename_seen_cache ()
  : m_tab (htab_create_alloc (INITIAL_FILENAME_SEEN_CACHE_SIZE,
			      filename_hash, filename_eq,
			      nullptr, xcalloc, xfree))
{
}

bool
filename_seen_cache::seen (const char *file)
{
  void **slot = htab_find_slot (m_tab.get (), file, INSERT);
  if (*slot != nullptr)
    return true;
  *slot = (void *) file;
  return false;
}

void
filename_seen_cache::traverse
  (vorn::function_view<void (const char *)> callback)
{
  htab_traverse_noresize (m_tab.get (),
			  [] (void **slot, void *info) -> int
    {
      auto *cb = (vorn::function_view<void (const char *)> *) info;
      (*cb) ((const char *) *slot);
      return 1;
    }, &callback);
}

// Remembers which file names a listing or completion has produced, so
// that each is reported once.
#pragma once

#include "vorn/defs.h"
#include "vornsupport/function-view.h"
#include "vornsupport/hashtab.h"

class filename_seen_cache
{
public:
  filename_seen_cache ();
  DISABLE_COPY_AND_ASSIGN (filename_seen_cache);

  /* True when FILE was seen; otherwise remembers it (the pointer, not a
     copy: it must outlive the cache's use).  */
  bool seen (const char *file);

  void clear () { htab_empty (m_tab.get ()); }

  void traverse (vorn::function_view<void (const char *)> callback);

private:
  htab_up m_tab;
};

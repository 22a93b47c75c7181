// The data cache of the current program space's address space, and the
// settings that say which memory objects go through it.
#pragma once

#include "vorn/dcache.h"

/* Whether the current address space has a cache; the cache or null; the
   cache, made on first use.  */
extern bool target_dcache_init_p ();
extern DCACHE *target_dcache_get ();
extern DCACHE *target_dcache_get_or_init ();

/* "set stack-cache" and "set code-cache".  */
extern bool stack_cache_enabled_p ();
extern bool code_cache_enabled_p ();

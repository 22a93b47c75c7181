// The sentinel frame below the innermost frame: its unwinder hands out
// the registers of a thread's register cache.
#pragma once

#include "vorn/frame-unwind.h"

class regcache;

/* A prologue cache for the sentinel frame over REGCACHE, on the frame
   obstack.  */
extern void *sentinel_frame_cache (regcache *regcache);

extern const struct frame_unwind sentinel_frame_unwind;

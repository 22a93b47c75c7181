// The sentinel frame: the registers of the innermost frame are those of
// the thread's register cache, read as values that remember they belong
// to the innermost frame.

#include "vorn/defs.h"
#include "vorn/sentinel-frame.h"

#include "vorn/frame.h"
#include "vorn/regcache.h"
#include "vorn/value.h"

struct frame_unwind_cache
{
  class regcache *regcache;
};

void *
sentinel_frame_cache (regcache *regcache)
{
  frame_unwind_cache *cache = FRAME_OBSTACK_ZALLOC<frame_unwind_cache> ();
  cache->regcache = regcache;
  return cache;
}

static struct value *
sentinel_frame_prev_register (frame_info_ptr this_frame, void **this_cache,
			      int regnum)
{
  frame_unwind_cache *cache = static_cast<frame_unwind_cache *> (*this_cache);
  struct value *value = cache->regcache->cooked_read_value (regnum);
  value_context (value).next_frame_id = sentinel_frame_id;
  return value;
}

static void
sentinel_frame_this_id (frame_info_ptr this_frame, void **this_cache,
			struct frame_id *this_id)
{
  /* The sentinel's id is set when it is made.  */
  internal_error (_("sentinel_frame_this_id called"));
}

static struct vornarch *
sentinel_frame_prev_arch (frame_info_ptr this_frame, void **this_prologue_cache)
{
  frame_unwind_cache *cache
    = static_cast<frame_unwind_cache *> (*this_prologue_cache);
  return cache->regcache->arch ();
}

const struct frame_unwind sentinel_frame_unwind = {
  "sentinel",
  SENTINEL_FRAME,
  default_frame_unwind_stop_reason,
  sentinel_frame_this_id,
  sentinel_frame_prev_register,
  nullptr,
  nullptr,
  nullptr,
  sentinel_frame_prev_arch,
};

// Tail-call frames: the functions a chain of tail calls left, found from
// the call sites between a frame unwound through CFI and its real caller,
// shown as artificial frames that share that frame's stack address.

#include "vorn/defs.h"
#include "vorn/dwarf2/frame-tailcall.h"

#include <hashtab.h>
#include "vorn/dwarf2/call-site.h"
#include "vorn/dwarf2/frame.h"
#include "vorn/dwarf2/loc.h"
#include "vorn/frame-unwind.h"
#include "vorn/ui-file.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"

/* The tail calls above one real frame (the bottom frame), shared by the
   artificial frames shown for them.  */
struct tailcall_cache
{
  /* The real frame whose unwinding found the chain; the table's key.  */
  frame_info *next_bottom_frame;

  /* One reference from the bottom frame's CFI cache and one from each
     artificial frame.  */
  int refc;

  /* The tail-call sites between the real caller and the bottom frame.  */
  struct call_site_chain *chain;

  /* The number of artificial frames shown; always positive.  */
  int chain_levels;

  /* The real caller's PC and, when PREV_SP_P, its stack pointer, as
     unwound from the bottom frame.  */
  CORE_ADDR prev_pc;
  unsigned prev_sp_p : 1;
  CORE_ADDR prev_sp;

  /* CFA minus stack pointer at the entry of the bottom frame's
     function.  */
  LONGEST entry_cfa_sp_offset;
};

/* Every live cache, by its bottom frame; made on first use.  */
static htab_t cache_htab;

static hashval_t cache_hash (const void *arg);
static int cache_eq (const void *arg1, const void *arg2);

static htab_t
caches ()
{
  if (cache_htab == nullptr)
    cache_htab = htab_create_alloc (50, cache_hash, cache_eq, nullptr,
				    xcalloc, xfree);
  return cache_htab;
}

static hashval_t
cache_hash (const void *arg)
{
  auto *cache = (const struct tailcall_cache *) arg;
  return htab_hash_pointer (cache->next_bottom_frame);
}

static int
cache_eq (const void *arg1, const void *arg2)
{
  auto *cache1 = (const struct tailcall_cache *) arg1;
  auto *cache2 = (const struct tailcall_cache *) arg2;
  return cache1->next_bottom_frame == cache2->next_bottom_frame;
}

/* A cache for BOTTOM_FRAME with one reference, entered in the table.  */

static struct tailcall_cache *
cache_new_ref1 (frame_info_ptr bottom_frame)
{
  auto *cache = XCNEW (struct tailcall_cache);
  cache->next_bottom_frame = bottom_frame.get ();
  cache->refc = 1;

  void **slot = htab_find_slot (caches (), cache, INSERT);
  vorn_assert (*slot == nullptr);
  *slot = cache;
  return cache;
}

static void
cache_ref (struct tailcall_cache *cache)
{
  vorn_assert (cache->refc > 0);
  cache->refc++;
}

/* Drop a reference; the last one removes the cache from the table and
   frees it with its chain.  */

static void
cache_unref (struct tailcall_cache *cache)
{
  vorn_assert (cache->refc > 0);
  if (--cache->refc > 0)
    return;

  vorn_assert (htab_find_slot (caches (), cache, NO_INSERT) != nullptr);
  htab_remove_elt (caches (), cache);
  xfree (cache->chain);
  xfree (cache);
}

/* The cache of the bottom frame below THIS_FRAME and the artificial
   frames between them, or null.  */

static struct tailcall_cache *
cache_find (frame_info_ptr this_frame)
{
  while (frame_unwinder_is (this_frame, &dwarf2_tailcall_frame_unwind))
    {
      this_frame = get_next_frame (this_frame);
      vorn_assert (this_frame != nullptr);
    }

  dwarf2_frame_find_tailcalls (this_frame);

  struct tailcall_cache search;
  search.next_bottom_frame = this_frame.get ();
  return (struct tailcall_cache *) htab_find (caches (), &search);
}

/* How many artificial frames stand between THIS_FRAME and the bottom
   frame of CACHE: -1 for the bottom frame itself.  */

static int
existing_next_levels (frame_info_ptr this_frame,
		      struct tailcall_cache *cache)
{
  int retval = (frame_relative_level (this_frame)
		- frame_relative_level (frame_info_ptr
					  (cache->next_bottom_frame))
		- 1);
  vorn_assert (retval >= -1);
  return retval;
}

/* The artificial frames CHAIN gives: all of its sites when the chain is
   certain, else only the certain ends.  */

static int
pretended_chain_levels (struct call_site_chain *chain)
{
  vorn_assert (chain != nullptr);
  if (chain->callers == chain->length && chain->callees == chain->length)
    return chain->length;

  int chain_levels = chain->callers + chain->callees;
  vorn_assert (chain_levels <= chain->length);
  return chain_levels;
}

/* The PC the caller of THIS_FRAME (the bottom frame or an artificial one)
   appears to have.  */

static CORE_ADDR
pretend_pc (frame_info_ptr this_frame, struct tailcall_cache *cache)
{
  int next_levels = existing_next_levels (this_frame, cache);
  struct call_site_chain *chain = cache->chain;

  vorn_assert (chain != nullptr);

  next_levels++;
  vorn_assert (next_levels >= 0);

  if (next_levels < chain->callees)
    return chain->call_site[chain->length - next_levels - 1]->pc ();
  next_levels -= chain->callees;

  /* A certain chain shows only its callee side.  */
  if (chain->callees != chain->length)
    {
      if (next_levels < chain->callers)
	return chain->call_site[chain->callers - next_levels - 1]->pc ();
      next_levels -= chain->callers;
    }

  vorn_assert (next_levels == 0);
  return cache->prev_pc;
}

struct value *
dwarf2_tailcall_prev_register_first (frame_info_ptr this_frame,
				     void **tailcall_cachep, int regnum)
{
  struct vornarch *this_arch = get_frame_arch (this_frame);
  auto *cache = (struct tailcall_cache *) *tailcall_cachep;
  CORE_ADDR addr;

  if (regnum == vornarch_pc_regnum (this_arch))
    addr = pretend_pc (this_frame, cache);
  else if (cache->prev_sp_p && regnum == vornarch_sp_regnum (this_arch))
    {
      int next_levels = existing_next_levels (this_frame, cache);
      if (next_levels == cache->chain_levels - 1)
	addr = cache->prev_sp;
      else
	addr = dwarf2_frame_cfa (this_frame) - cache->entry_cfa_sp_offset;
    }
  else
    return nullptr;

  return frame_unwind_got_address (this_frame, regnum, addr);
}

void
dwarf2_tailcall_sniffer_first (frame_info_ptr this_frame,
			       void **tailcall_cachep,
			       const LONGEST *entry_cfa_sp_offsetp)
{
  vorn_assert (*tailcall_cachep == nullptr);

  CORE_ADDR this_pc = get_frame_address_in_block (this_frame);
  CORE_ADDR prev_pc = 0, prev_sp = 0;
  bool prev_sp_p = false;
  call_site_chain_up chain;

  try
    {
      struct vornarch *prev_arch = frame_unwind_arch (this_frame);
      prev_pc = vornarch_unwind_pc (prev_arch, this_frame);
      chain = call_site_find_chain (prev_arch, prev_pc, this_pc);

      if (entry_cfa_sp_offsetp != nullptr)
	{
	  int sp_regnum = vornarch_sp_regnum (prev_arch);
	  if (sp_regnum != -1)
	    {
	      prev_sp = frame_unwind_register_unsigned (this_frame,
							sp_regnum);
	      prev_sp_p = true;
	    }
	}
    }
  catch (const vorn_exception_error &except)
    {
      if (entry_values_debug)
	exception_print (vorn_stdout, except);

      switch (except.error)
	{
	case NO_ENTRY_VALUE_ERROR:
	case MEMORY_ERROR:
	case OPTIMIZED_OUT_ERROR:
	case NOT_AVAILABLE_ERROR:
	  return;
	default:
	  throw;
	}
    }

  /* No chain, or a direct call: no artificial frames.  */
  if (chain == nullptr || chain->length == 0)
    return;

  struct tailcall_cache *cache = cache_new_ref1 (this_frame);
  *tailcall_cachep = cache;
  cache->chain = chain.release ();
  cache->prev_pc = prev_pc;
  cache->chain_levels = pretended_chain_levels (cache->chain);
  cache->prev_sp_p = prev_sp_p;
  if (cache->prev_sp_p)
    {
      cache->prev_sp = prev_sp;
      cache->entry_cfa_sp_offset = *entry_cfa_sp_offsetp;
    }
  vorn_assert (cache->chain_levels > 0);
}

static int
tailcall_frame_sniffer (const struct frame_unwind *self,
			frame_info_ptr this_frame, void **this_cache)
{
  if (!dwarf2_frame_unwinders_enabled_p)
    return 0;

  frame_info_ptr next_frame = get_next_frame (this_frame);
  if (next_frame == nullptr)
    return 0;

  struct tailcall_cache *cache = cache_find (next_frame);
  if (cache == nullptr)
    return 0;

  cache_ref (cache);

  int next_levels = existing_next_levels (this_frame, cache);

  /* The frame above the last artificial one is the real caller.  */
  vorn_assert (next_levels >= 0);
  vorn_assert (next_levels <= cache->chain_levels);
  if (next_levels == cache->chain_levels)
    {
      cache_unref (cache);
      return 0;
    }

  *this_cache = cache;
  return 1;
}

static void
tailcall_frame_this_id (frame_info_ptr this_frame, void **this_cache,
			struct frame_id *this_id)
{
  auto *cache = (struct tailcall_cache *) *this_cache;

  frame_info_ptr next_frame = get_next_frame (this_frame);
  vorn_assert (next_frame != nullptr);

  *this_id = get_frame_id (next_frame);
  this_id->code_addr = get_frame_pc (this_frame);
  this_id->code_addr_p = true;
  this_id->artificial_depth = (cache->chain_levels
			       - existing_next_levels (this_frame, cache));
  vorn_assert (this_id->artificial_depth > 0);
}

static struct value *
tailcall_frame_prev_register (frame_info_ptr this_frame, void **this_cache,
			      int regnum)
{
  auto *cache = (struct tailcall_cache *) *this_cache;

  vorn_assert (this_frame.get () != cache->next_bottom_frame);

  struct value *val
    = dwarf2_tailcall_prev_register_first (this_frame, this_cache, regnum);
  if (val != nullptr)
    return val;

  /* The frames of tail calls pass every other register through.  */
  return frame_unwind_got_register (this_frame, regnum, regnum);
}

static void
tailcall_frame_dealloc_cache (frame_info *self, void *this_cache)
{
  if (this_cache == nullptr)
    return;
  cache_unref ((struct tailcall_cache *) this_cache);
}

static struct vornarch *
tailcall_frame_prev_arch (frame_info_ptr this_frame, void **this_prologue_cache)
{
  auto *cache = (struct tailcall_cache *) *this_prologue_cache;
  return get_frame_arch (frame_info_ptr (cache->next_bottom_frame));
}

const struct frame_unwind dwarf2_tailcall_frame_unwind = {
  "dwarf2 tailcall",
  TAILCALL_FRAME,
  default_frame_unwind_stop_reason,
  tailcall_frame_this_id,
  tailcall_frame_prev_register,
  nullptr,
  tailcall_frame_sniffer,
  tailcall_frame_dealloc_cache,
  tailcall_frame_prev_arch,
};

void _initialize_tailcall_frame ();
void
_initialize_tailcall_frame ()
{
  caches ();
}

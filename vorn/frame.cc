// The frame chain: frame records built lazily outward from a sentinel
// frame over the current thread's registers, their identities and the
// stash that finds them again, the user's backtrace limits, register
// access in frames, per-frame queries, the selected frame, and the
// settings and debug output of the frame layer.

#include "vorn/defs.h"
#include "vorn/frame.h"

#include <libiberty/hashtab.h>

#include "vorn/annotate.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-option.h"
#include "vorn/command.h"
#include "vorn/dummy-frame.h"
#include "vorn/findvar.h"
#include "vorn/frame-base.h"
#include "vorn/frame-unwind.h"
#include "vorn/inferior.h"
#include "vorn/inline-frame.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/sentinel-frame.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/ui-out.h"
#include "vorn/user-regs.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_obstack.h"

/* Whether a cached fact of a frame is known.  */
enum cached_copy_status
{
  CC_UNKNOWN,
  CC_VALUE,
  CC_NOT_SAVED,
  CC_UNAVAILABLE,
};

enum class frame_id_status
{
  NOT_COMPUTED = 0,
  COMPUTING,
  COMPUTED,
};

/* One frame of the chain.  The caches describing a frame's caller (its
   PC, function and architecture) live in the frame itself, so a frame's
   own PC is found in its next frame.  */
struct frame_info
{
  int level;
  struct program_space *pspace;
  const struct address_space *aspace;
  void *prologue_cache;
  const struct frame_unwind *unwind;
  struct
  {
    bool p;
    struct vornarch *arch;
  } prev_arch;
  struct
  {
    enum cached_copy_status status;
    bool masked;
    CORE_ADDR value;
  } prev_pc;
  struct
  {
    CORE_ADDR addr;
    enum cached_copy_status status;
  } prev_func;
  struct
  {
    frame_id_status p;
    struct frame_id value;
  } this_id;
  const struct frame_base *base;
  void *base_cache;
  struct frame_info *next;
  bool prev_p;
  struct frame_info *prev;
  enum unwind_stop_reason stop_reason;
  const char *stop_string;
  frame_symtab_memo symtab_memo;
};

/* Identities.  */

const struct frame_id null_frame_id = {};

static frame_id
special_only_id (frame_id_stack_status status)
{
  frame_id id;
  id.stack_status = status;
  id.special_addr_p = 1;
  return id;
}

const struct frame_id sentinel_frame_id
  = special_only_id (FID_STACK_SENTINEL);
const struct frame_id outer_frame_id = special_only_id (FID_STACK_OUTER);

bool frame_debug = false;
set_backtrace_options user_set_backtrace_options;

static frame_id
build_id (frame_id_stack_status status, CORE_ADDR stack_addr, bool code_p,
	  CORE_ADDR code_addr, bool special_p, CORE_ADDR special_addr)
{
  frame_id id;
  id.stack_status = status;
  id.stack_addr = stack_addr;
  id.code_addr_p = code_p;
  id.code_addr = code_addr;
  id.special_addr_p = special_p;
  id.special_addr = special_addr;
  return id;
}

frame_id
frame_id_build (CORE_ADDR stack_addr, CORE_ADDR code_addr)
{
  return build_id (FID_STACK_VALID, stack_addr, true, code_addr, false, 0);
}

frame_id
frame_id_build_special (CORE_ADDR stack_addr, CORE_ADDR code_addr,
			CORE_ADDR special_addr)
{
  return build_id (FID_STACK_VALID, stack_addr, true, code_addr, true,
		   special_addr);
}

frame_id
frame_id_build_unavailable_stack (CORE_ADDR code_addr)
{
  return build_id (FID_STACK_UNAVAILABLE, 0, true, code_addr, false, 0);
}

frame_id
frame_id_build_unavailable_stack_special (CORE_ADDR code_addr,
					  CORE_ADDR special_addr)
{
  return build_id (FID_STACK_UNAVAILABLE, 0, true, code_addr, true,
		   special_addr);
}

frame_id
frame_id_build_wild (CORE_ADDR stack_addr)
{
  return build_id (FID_STACK_VALID, stack_addr, false, 0, false, 0);
}

std::string
frame_id::to_string () const
{
  std::string res = "{";
  switch (stack_status)
    {
    case FID_STACK_INVALID:
      res += "!stack";
      break;
    case FID_STACK_UNAVAILABLE:
      res += "stack=<unavailable>";
      break;
    case FID_STACK_SENTINEL:
      res += "stack=<sentinel>";
      break;
    case FID_STACK_OUTER:
      res += "stack=<outer>";
      break;
    default:
      res += std::string ("stack=") + hex_string (stack_addr);
      break;
    }
  auto part = [&] (const char *name, bool p, CORE_ADDR addr)
    {
      res += ",";
      if (p)
	res += std::string (name) + "=" + core_addr_to_string (addr);
      else
	res += std::string ("!") + name;
    };
  part ("code", code_addr_p, code_addr);
  part ("special", special_addr_p, special_addr);
  if (artificial_depth != 0)
    res += string_printf (",artificial=%d", artificial_depth);
  return res + "}";
}

bool
frame_id_p (frame_id l)
{
  bool p = l.stack_status != FID_STACK_INVALID;
  frame_debug_printf ("l=%s -> %d", l.to_string ().c_str (), p);
  return p;
}

bool
frame_id_artificial_p (frame_id l)
{
  return frame_id_p (l) && l.artificial_depth != 0;
}

bool
frame_id::operator== (const frame_id &r) const
{
  bool eq;
  if (stack_status == FID_STACK_INVALID || r.stack_status == FID_STACK_INVALID)
    eq = false;
  else if (stack_status != r.stack_status || stack_addr != r.stack_addr)
    eq = false;
  else if (code_addr_p && r.code_addr_p && code_addr != r.code_addr)
    eq = false;
  else if (special_addr_p && r.special_addr_p
	   && special_addr != r.special_addr)
    eq = false;
  else
    eq = artificial_depth == r.artificial_depth;
  frame_debug_printf ("l=%s, r=%s -> %d", to_string ().c_str (),
		      r.to_string ().c_str (), eq);
  return eq;
}

bool
frame_id_inner (struct vornarch *arch, frame_id l, frame_id r)
{
  bool inner;
  if (l.stack_status != FID_STACK_VALID || r.stack_status != FID_STACK_VALID)
    inner = false;
  else if (l.artificial_depth > r.artificial_depth
	   && l.stack_addr == r.stack_addr
	   && l.code_addr_p == r.code_addr_p
	   && l.special_addr_p == r.special_addr_p
	   && l.special_addr == r.special_addr)
    {
      /* An inlined body and the frame it was inlined into.  */
      vorn_assert (l.code_addr_p && r.code_addr_p);
      const struct block *lb = block_for_pc (l.code_addr);
      const struct block *rb = block_for_pc (r.code_addr);
      inner = (lb != nullptr && rb != nullptr
	       && contained_in (lb, rb, false));
    }
  else
    inner = vornarch_inner_than (arch, l.stack_addr, r.stack_addr);
  frame_debug_printf ("is l=%s inner than r=%s? %d", l.to_string ().c_str (),
		      r.to_string ().c_str (), inner);
  return inner;
}

/* Handles.  */

/* Every live handle; a plain pointer, so that handles with static
   storage may link themselves during start-up.  */
static frame_info_ptr *frame_list_head;

/* A handle with automatic storage is on the list only while it lives: its
   destructor unlinks it.  Inlined into a caller that makes a temporary
   handle, the store below looks to the compiler like a local's address
   escaping.  */
#ifndef __clang__
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
void
frame_info_ptr::link ()
{
  m_prev = nullptr;
  m_next = frame_list_head;
  if (frame_list_head != nullptr)
    frame_list_head->m_prev = this;
  frame_list_head = this;
}
#ifndef __clang__
#pragma GCC diagnostic pop
#endif

void
frame_info_ptr::unlink ()
{
  if (m_prev != nullptr)
    m_prev->m_next = m_next;
  else
    frame_list_head = m_next;
  if (m_next != nullptr)
    m_next->m_prev = m_prev;
  m_next = m_prev = nullptr;
}

void
frame_info_ptr::invalidate_all ()
{
  for (frame_info_ptr *p = frame_list_head; p != nullptr; p = p->m_next)
    p->invalidate ();
}

void
frame_info_ptr::prepare_reinflate ()
{
  m_cached_level = frame_relative_level (*this);
  if (m_cached_level != 0)
    m_cached_id = get_frame_id (*this);
}

void
frame_info_ptr::reinflate ()
{
  vorn_assert (m_cached_level >= -1);
  if (m_ptr != nullptr)
    return;
  if (m_cached_level == 0)
    m_ptr = get_current_frame ().get ();
  else
    {
      vorn_assert (frame_id_p (m_cached_id));
      /* The sentinel exists once the current frame does.  */
      if (m_cached_id == sentinel_frame_id)
	get_current_frame ();
      m_ptr = frame_find_by_id (m_cached_id).get ();
    }
  vorn_assert (m_ptr != nullptr);
}

/* The frame cache.  */

static frame_info *sentinel_frame;
static unsigned int frame_cache_generation;
static auto_obstack frame_cache_obstack;
/* Something was allocated on the obstack (so stashed too) since it was
   last emptied.  */
static bool frame_cache_obstack_used;
static htab_t frame_stash_table;

static hashval_t frame_addr_hash (const void *ap);
static int frame_addr_hash_eq (const void *a, const void *b);

/* The stash, made on first use: programs that skip the start-up (unit
   tests) have frames too.  */

static htab_t
frame_stash ()
{
  if (frame_stash_table == nullptr)
    frame_stash_table = htab_create (100, frame_addr_hash,
				     frame_addr_hash_eq, nullptr);
  return frame_stash_table;
}

/* Where the innermost registers come from when not from the current
   thread (tests of unwinders over recorded registers).  */
static struct vornarch *chain_arch;
static const frame_unwind *chain_sentinel_unwind;
static void *chain_sentinel_cache;

void *
frame_obstack_zalloc (unsigned long size)
{
  frame_cache_obstack_used = true;
  void *data = obstack_alloc (&frame_cache_obstack, size);
  memset (data, 0, size);
  return data;
}

unsigned int
get_frame_cache_generation ()
{
  return frame_cache_generation;
}

void **
frame_prologue_cache (frame_info_ptr frame)
{
  return &frame->prologue_cache;
}

frame_symtab_memo *
frame_symtab_memo_of (frame_info_ptr frame)
{
  return &frame->symtab_memo;
}

const struct frame_unwind *
frame_unwinder_of (frame_info_ptr frame)
{
  return frame->unwind;
}

static hashval_t
frame_addr_hash (const void *ap)
{
  const frame_info *frame = static_cast<const frame_info *> (ap);
  const frame_id f_id = frame->this_id.value;
  vorn_assert (f_id.stack_status != FID_STACK_INVALID || f_id.code_addr_p
	       || f_id.special_addr_p);
  hashval_t hash = 0;
  if (f_id.stack_status == FID_STACK_VALID)
    hash = iterative_hash (&f_id.stack_addr, sizeof (f_id.stack_addr), hash);
  if (f_id.code_addr_p)
    hash = iterative_hash (&f_id.code_addr, sizeof (f_id.code_addr), hash);
  if (f_id.special_addr_p)
    hash = iterative_hash (&f_id.special_addr, sizeof (f_id.special_addr),
			   hash);
  return hash;
}

static int
frame_addr_hash_eq (const void *a, const void *b)
{
  return (static_cast<const frame_info *> (a)->this_id.value
	  == static_cast<const frame_info *> (b)->this_id.value);
}

static bool
frame_stash_add (frame_info *frame)
{
  vorn_assert (frame->level >= 0);
  void **slot = htab_find_slot (frame_stash (), frame, INSERT);
  if (*slot != nullptr)
    return false;
  *slot = frame;
  return true;
}

static frame_info_ptr
frame_stash_find (frame_id id)
{
  frame_info dummy {};
  dummy.this_id.value = id;
  return frame_info_ptr (static_cast<frame_info *>
			 (htab_find (frame_stash (), &dummy)));
}

static void
frame_stash_invalidate ()
{
  htab_empty (frame_stash ());
}

void
reinit_frame_cache ()
{
  ++frame_cache_generation;

  for (frame_info *fi = sentinel_frame; fi != nullptr; fi = fi->prev)
    {
      if (fi->prologue_cache != nullptr && fi->unwind != nullptr
	  && fi->unwind->dealloc_cache != nullptr)
	fi->unwind->dealloc_cache (fi, fi->prologue_cache);
      if (fi->base_cache != nullptr && fi->base != nullptr
	  && fi->base->unwind != nullptr
	  && fi->base->unwind->dealloc_cache != nullptr)
	fi->base->unwind->dealloc_cache (fi, fi->base_cache);
    }

  /* Every switch of thread discards the cache, several times a stop:
     one that holds nothing keeps its chunk and its empty stash.  */
  bool used = frame_cache_obstack_used;
  if (used)
    {
      obstack_free (&frame_cache_obstack, nullptr);
      obstack_init (&frame_cache_obstack);
      frame_cache_obstack_used = false;
    }

  if (sentinel_frame != nullptr)
    annotate_frames_invalid ();

  sentinel_frame = nullptr;
  invalidate_selected_frame ();
  if (used)
    frame_stash_invalidate ();
  frame_info_ptr::invalidate_all ();

  frame_debug_printf ("generation=%d", frame_cache_generation);
}

void
set_frame_chain_source (struct vornarch *arch,
			const struct frame_unwind *sentinel_unwind,
			void *sentinel_cache)
{
  reinit_frame_cache ();
  chain_arch = arch;
  chain_sentinel_unwind = sentinel_unwind;
  chain_sentinel_cache = sentinel_cache;
}

static const char *
frame_type_name (frame_info *fi)
{
  return fi->unwind == nullptr ? "<unknown>" : frame_type_str (fi->unwind->type);
}

const char *
frame_type_str (enum frame_type type)
{
  switch (type)
    {
    case NORMAL_FRAME:
      return "NORMAL_FRAME";
    case DUMMY_FRAME:
      return "DUMMY_FRAME";
    case INLINE_FRAME:
      return "INLINE_FRAME";
    case TAILCALL_FRAME:
      return "TAILCALL_FRAME";
    case SIGTRAMP_FRAME:
      return "SIGTRAMP_FRAME";
    case ARCH_FRAME:
      return "ARCH_FRAME";
    case SENTINEL_FRAME:
      return "SENTINEL_FRAME";
    default:
      return "<unknown type>";
    }
}

std::string
frame_info_to_string (frame_info_ptr frame)
{
  frame_info *fi = frame.get ();
  std::string res = string_printf ("{level=%d,", fi->level);
  res += std::string ("type=") + frame_type_name (fi) + ",";
  if (fi->unwind != nullptr)
    res += string_printf ("unwinder=\"%s\",",
			  fi->unwind->name != nullptr ? fi->unwind->name
						      : "tramp");
  else
    res += "unwinder=<unknown>,";

  if (fi->next == nullptr || fi->next->prev_pc.status == CC_UNKNOWN)
    res += "pc=<unknown>,";
  else if (fi->next->prev_pc.status == CC_VALUE)
    res += string_printf ("pc=%s%s,", hex_string (fi->next->prev_pc.value),
			  fi->next->prev_pc.masked ? "[PAC]" : "");
  else if (fi->next->prev_pc.status == CC_NOT_SAVED)
    res += "pc=<not saved>,";
  else
    res += "pc=<unavailable>,";

  if (fi->this_id.p == frame_id_status::NOT_COMPUTED)
    res += "id=<not computed>,";
  else if (fi->this_id.p == frame_id_status::COMPUTING)
    res += "id=<computing>,";
  else
    res += "id=" + fi->this_id.value.to_string () + ",";

  if (fi->next != nullptr && fi->next->prev_func.status == CC_VALUE)
    res += string_printf ("func=%s", hex_string (fi->next->prev_func.addr));
  else
    res += "func=<unknown>";
  return res + "}";
}

/* The unwinder of FI, chosen on first need.  */

static const struct frame_unwind *
frame_unwinder (frame_info *fi)
{
  if (fi->unwind == nullptr)
    frame_unwind_find_by_frame (frame_info_ptr (fi), &fi->prologue_cache);
  return fi->unwind;
}

void
frame_prepare_for_sniffer (frame_info_ptr frame,
			   const struct frame_unwind *unwind)
{
  vorn_assert (frame->unwind == nullptr);
  frame->unwind = unwind;
}

void
frame_cleanup_after_sniffer (frame_info_ptr frame)
{
  vorn_assert (frame->prologue_cache == nullptr);
  vorn_assert (!frame->prev_p);
  vorn_assert (frame->this_id.p != frame_id_status::COMPUTED);
  frame->prev_func.status = CC_UNKNOWN;
  frame->prev_func.addr = 0;
  frame->unwind = nullptr;
}

static void
compute_frame_id (frame_info *fi)
{
  FRAME_SCOPED_DEBUG_ENTER_EXIT;
  vorn_assert (fi->this_id.p == frame_id_status::NOT_COMPUTED);

  unsigned int entry_generation = get_frame_cache_generation ();
  try
    {
      fi->this_id.p = frame_id_status::COMPUTING;
      frame_debug_printf ("fi=%d", fi->level);
      const frame_unwind *unwind = frame_unwinder (fi);
      fi->this_id.value = outer_frame_id;
      unwind->this_id (frame_info_ptr (fi), &fi->prologue_cache,
		       &fi->this_id.value);
      vorn_assert (frame_id_p (fi->this_id.value));
      fi->this_id.p = frame_id_status::COMPUTED;
      frame_debug_printf ("  -> %s", fi->this_id.value.to_string ().c_str ());
    }
  catch (const vorn_exception &ex)
    {
      if (get_frame_cache_generation () == entry_generation)
	fi->this_id.p = frame_id_status::NOT_COMPUTED;
      throw;
    }
}

frame_id
get_frame_id (frame_info_ptr frame)
{
  if (frame == nullptr)
    return null_frame_id;
  frame_info *fi = frame.get ();
  vorn_assert (fi->this_id.p != frame_id_status::COMPUTING);
  if (fi->this_id.p == frame_id_status::NOT_COMPUTED)
    {
      /* Every other frame got its id when it was created.  */
      vorn_assert (fi->level == 0);
      compute_frame_id (fi);
      bool stashed = frame_stash_add (fi);
      vorn_assert (stashed);
    }
  return fi->this_id.value;
}

frame_id
get_stack_frame_id (frame_info_ptr next_frame)
{
  return get_frame_id (skip_artificial_frames (next_frame));
}

frame_id
frame_unwind_caller_id (frame_info_ptr next_frame)
{
  next_frame = skip_artificial_frames (next_frame);
  if (next_frame == nullptr)
    return null_frame_id;
  frame_info_ptr this_frame = get_prev_frame_always (next_frame);
  if (this_frame == nullptr)
    return null_frame_id;
  return get_frame_id (skip_artificial_frames (this_frame));
}

/* Creating the sentinel and the current frame.  */

static frame_info *
create_sentinel_frame (struct program_space *pspace, regcache *regcache)
{
  frame_info *frame = FRAME_OBSTACK_ZALLOC<frame_info> ();
  frame->level = -1;
  frame->pspace = pspace;
  if (regcache != nullptr)
    {
      frame->aspace = regcache->aspace ();
      frame->prologue_cache = sentinel_frame_cache (regcache);
      frame->unwind = &sentinel_frame_unwind;
    }
  else
    {
      frame->prologue_cache = chain_sentinel_cache;
      frame->unwind = chain_sentinel_unwind;
    }
  frame->next = frame;
  frame->this_id.p = frame_id_status::COMPUTED;
  frame->this_id.value = sentinel_frame_id;
  frame_debug_printf ("  -> %s",
		      frame_info_to_string (frame_info_ptr (frame)).c_str ());
  return frame;
}

static frame_info_ptr get_prev_frame_always_1 (frame_info_ptr this_frame);

bool
has_stack_frames ()
{
  if (chain_sentinel_unwind != nullptr)
    return true;
  if (!target_has_registers () || !target_has_stack ()
      || !target_has_memory ())
    return false;
  if (inferior_ptid == null_ptid)
    return false;
  thread_info *tp = inferior_thread ();
  if (tp->state == THREAD_EXITED)
    return false;
  if (tp->executing ())
    return false;
  return true;
}

frame_info_ptr
get_current_frame ()
{
  if (chain_sentinel_unwind == nullptr)
    {
      if (!target_has_registers ())
	error (_("No registers."));
      if (!target_has_stack ())
	error (_("No stack."));
      if (!target_has_memory ())
	error (_("No memory."));
      validate_registers_access ();
    }

  if (sentinel_frame == nullptr)
    sentinel_frame = create_sentinel_frame
      (current_program_space,
       chain_sentinel_unwind == nullptr ? get_current_regcache () : nullptr);

  frame_info_ptr current_frame
    = get_prev_frame_always_1 (frame_info_ptr (sentinel_frame));
  vorn_assert (current_frame != nullptr);
  return current_frame;
}

frame_info_ptr
create_new_frame (CORE_ADDR addr, CORE_ADDR pc)
{
  frame_debug_printf ("addr=%s, pc=%s", hex_string (addr), hex_string (pc));

  frame_info *fi = FRAME_OBSTACK_ZALLOC<frame_info> ();
  fi->next = create_sentinel_frame
    (current_program_space,
     chain_sentinel_unwind == nullptr ? get_current_regcache () : nullptr);

  /* Sniffers see the PC the user named.  */
  fi->next->prev_pc.value = pc;
  fi->next->prev_pc.status = CC_VALUE;

  fi->pspace = fi->next->pspace;
  fi->aspace = fi->next->aspace;
  frame_unwinder (fi);

  fi->this_id.p = frame_id_status::COMPUTED;
  fi->this_id.value = frame_id_build (addr, pc);
  frame_debug_printf ("  -> %s",
		      frame_info_to_string (frame_info_ptr (fi)).c_str ());
  return frame_info_ptr (fi);
}

frame_info_ptr
get_next_frame (frame_info_ptr this_frame)
{
  if (this_frame->level > 0)
    return frame_info_ptr (this_frame->next);
  return nullptr;
}

frame_info_ptr
get_next_frame_sentinel_okay (frame_info_ptr this_frame)
{
  vorn_assert (this_frame != nullptr);
  /* The sentinel's next is itself: asking for it is a mistake.  */
  vorn_assert (this_frame.get () != sentinel_frame
	       || this_frame->level >= 0);
  return frame_info_ptr (this_frame->next);
}

int
frame_relative_level (frame_info_ptr fi)
{
  return fi == nullptr ? -1 : fi->level;
}

enum frame_type
get_frame_type (frame_info_ptr frame)
{
  /* A sentinel over recorded registers has its source's unwinder.  */
  if (frame->level < 0)
    return SENTINEL_FRAME;
  return frame_unwinder (frame.get ())->type;
}

bool
frame_unwinder_is (frame_info_ptr fi, const struct frame_unwind *unwinder)
{
  return frame_unwinder (fi.get ()) == unwinder;
}

/* Unwinding to the caller.  */

static frame_info_ptr
get_prev_frame_raw (frame_info_ptr this_frame)
{
  frame_info *prev = FRAME_OBSTACK_ZALLOC<frame_info> ();
  prev->level = this_frame->level + 1;
  prev->pspace = this_frame->pspace;
  prev->aspace = this_frame->aspace;
  this_frame->prev = prev;
  prev->next = this_frame.get ();
  if (frame_debug)
    debug_prefixed_printf ("frame", "get_prev_frame_raw", "  -> %s",
			   frame_info_to_string (frame_info_ptr (prev))
			     .c_str ());
  return frame_info_ptr (prev);
}

static frame_info_ptr
get_prev_frame_maybe_check_cycle (frame_info_ptr this_frame)
{
  frame_info_ptr prev_frame = get_prev_frame_raw (this_frame);

  /* The innermost frame gets its id on first demand.  */
  if (prev_frame->level == 0)
    return prev_frame;

  unsigned int entry_generation = get_frame_cache_generation ();
  try
    {
      compute_frame_id (prev_frame.get ());

      bool cycle_detection_p = get_frame_type (this_frame) != INLINE_FRAME;
      vorn_assert (cycle_detection_p
		   || (this_frame->level > 0
		       && (this_frame->this_id.p
			   == frame_id_status::COMPUTING))
		   || (this_frame->level == 0
		       && (this_frame->this_id.p
			   != frame_id_status::COMPUTED)));

      if (!frame_stash_add (prev_frame.get ()) && cycle_detection_p)
	{
	  frame_debug_printf ("  -> nullptr // this frame has same ID");
	  this_frame->stop_reason = UNWIND_SAME_ID;
	  prev_frame->next = nullptr;
	  this_frame->prev = nullptr;
	  prev_frame = nullptr;
	}
    }
  catch (const vorn_exception &ex)
    {
      if (get_frame_cache_generation () == entry_generation)
	{
	  prev_frame->next = nullptr;
	  this_frame->prev = nullptr;
	}
      throw;
    }
  return prev_frame;
}

static frame_info_ptr
get_prev_frame_always_1 (frame_info_ptr this_frame)
{
  FRAME_SCOPED_DEBUG_ENTER_EXIT;
  vorn_assert (this_frame != nullptr);
  frame_debug_printf ("this_frame=%d", this_frame->level);

  struct vornarch *arch = get_frame_arch (this_frame);

  if (this_frame->prev_p)
    {
      if (this_frame->prev == nullptr)
	frame_debug_printf ("  -> nullptr // %s // cached",
			    frame_stop_reason_symbol_string
			      (this_frame->stop_reason));
      else
	frame_debug_printf ("  -> %s // cached",
			    frame_info_to_string
			      (frame_info_ptr (this_frame->prev)).c_str ());
      return frame_info_ptr (this_frame->prev);
    }

  frame_unwinder (this_frame.get ());
  this_frame->prev_p = true;
  this_frame->stop_reason = UNWIND_NO_REASON;

  /* An inline frame's id is derived from its caller's.  */
  if (get_frame_type (this_frame) == INLINE_FRAME)
    return get_prev_frame_maybe_check_cycle (this_frame);

  /* The cycle check needs the innermost frame in the stash.  */
  if (this_frame->level == 0)
    get_frame_id (this_frame);

  this_frame->stop_reason
    = this_frame->unwind->stop_reason (this_frame,
				       &this_frame->prologue_cache);
  if (this_frame->stop_reason != UNWIND_NO_REASON)
    {
      frame_debug_printf ("  -> nullptr // %s",
			  frame_stop_reason_symbol_string
			    (this_frame->stop_reason));
      return nullptr;
    }

  /* An unwind must not go backwards, except into the split-stack
     helper, which runs on a different stack.  */
  if (get_frame_type (this_frame) == NORMAL_FRAME
      && this_frame->next->unwind->type == NORMAL_FRAME
      && frame_id_inner (get_frame_arch (frame_info_ptr (this_frame->next)),
			 get_frame_id (this_frame),
			 get_frame_id (frame_info_ptr (this_frame->next))))
    {
      CORE_ADDR morestack_pc = get_frame_address_in_block (this_frame);
      bound_minimal_symbol morestack_msym
	= lookup_minimal_symbol_by_pc (morestack_pc);
      const char *name = (morestack_msym.minsym != nullptr
			  ? morestack_msym.minsym->linkage_name () : nullptr);
      if (name == nullptr || strcmp (name, "__morestack") != 0)
	{
	  frame_debug_printf ("  -> nullptr // this frame ID is inner");
	  this_frame->stop_reason = UNWIND_INNER_ID;
	  return nullptr;
	}
    }

  /* Two frames whose PCs share a save slot would make the chain loop.  */
  if (this_frame->level > 0
      && vornarch_pc_regnum (arch) >= 0
      && get_frame_type (this_frame) == NORMAL_FRAME
      && (get_frame_type (frame_info_ptr (this_frame->next)) == NORMAL_FRAME
	  || (get_frame_type (frame_info_ptr (this_frame->next))
	      == INLINE_FRAME)))
    {
      int optimized, realnum, nrealnum;
      int lval, nlval;
      CORE_ADDR addr, naddr;

      frame_register_unwind_location (this_frame, vornarch_pc_regnum (arch),
				      &optimized, &lval, &addr, &realnum);
      frame_register_unwind_location (get_next_frame (this_frame),
				      vornarch_pc_regnum (arch), &optimized,
				      &nlval, &naddr, &nrealnum);
      if ((lval == lval_memory && lval == nlval && addr == naddr)
	  || (lval == lval_register && lval == nlval
	      && realnum == nrealnum))
	{
	  frame_debug_printf ("  -> nullptr // no saved PC");
	  this_frame->stop_reason = UNWIND_NO_SAVED_PC;
	  this_frame->prev = nullptr;
	  return nullptr;
	}
    }

  return get_prev_frame_maybe_check_cycle (this_frame);
}

/* Record EX, a memory error, as the reason THIS_FRAME has no caller.  */

static void
set_unwind_memory_error (frame_info_ptr this_frame,
			 const vorn_exception_error &ex)
{
  this_frame->stop_reason = UNWIND_MEMORY_ERROR;
  if (ex.message != nullptr)
    this_frame->stop_string
      = obstack_strdup (&frame_cache_obstack, ex.what ());
}

frame_info_ptr
get_prev_frame_always (frame_info_ptr this_frame)
{
  try
    {
      return get_prev_frame_always_1 (this_frame);
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error != MEMORY_ERROR)
	throw;
      set_unwind_memory_error (this_frame, ex);
      return nullptr;
    }
}

bool
frame_unwind_unavailable_p (frame_info_ptr frame)
{
  if (frame->prev_p)
    return frame->stop_reason == UNWIND_UNAVAILABLE;

  /* Only the frame's own unwinder reports it: the checks of the caller
     that unwinding goes on to give other reasons.  */
  frame_unwinder (frame.get ());
  if (get_frame_type (frame) == INLINE_FRAME)
    return false;
  try
    {
      return (frame->unwind->stop_reason (frame, &frame->prologue_cache)
	      == UNWIND_UNAVAILABLE);
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error != MEMORY_ERROR)
	throw;
      /* As unwinding the caller would have left it.  */
      frame->prev_p = true;
      frame->prev = nullptr;
      set_unwind_memory_error (frame, ex);
      return false;
    }
}

/* Whether FRAME runs the program's main function.  */

static bool
inside_main_func (frame_info_ptr this_frame)
{
  if (current_program_space->symfile_object_file == nullptr)
    return false;

  const char *name = main_name ();
  bound_minimal_symbol msymbol
    = lookup_minimal_symbol (name, nullptr,
			     current_program_space->symfile_object_file);
  CORE_ADDR sym_addr;
  if (msymbol.minsym == nullptr)
    {
      block_symbol bs;
      {
	scoped_restore_selected_frame restore_frame;
	select_frame (this_frame);
	bs = lookup_symbol (name, nullptr, VAR_DOMAIN, nullptr);
      }
      if (bs.symbol == nullptr || bs.symbol->aclass () != LOC_BLOCK)
	return false;
      const struct block *block = bs.symbol->value_block ();
      vorn_assert (block != nullptr);
      sym_addr = block->start ();
    }
  else
    sym_addr = msymbol.value_address ();

  sym_addr = vornarch_convert_from_func_ptr_addr
    (get_frame_arch (this_frame), sym_addr,
     current_inferior ()->top_target ());
  return sym_addr == get_frame_func (this_frame);
}

static bool
inside_entry_func (frame_info_ptr this_frame)
{
  CORE_ADDR entry_point;
  if (!entry_point_address_query (&entry_point))
    return false;
  return get_frame_func (this_frame) == entry_point;
}

static void
frame_debug_got_null_frame (frame_info_ptr this_frame, const char *reason)
{
  if (!frame_debug)
    return;
  if (this_frame != nullptr)
    debug_prefixed_printf ("frame", __func__, "this_frame=%d -> %s",
			   this_frame->level, reason);
  else
    debug_prefixed_printf ("frame", __func__, "this_frame=nullptr -> %s",
			   reason);
}

frame_info_ptr
get_prev_frame (frame_info_ptr this_frame)
{
  FRAME_SCOPED_DEBUG_ENTER_EXIT;
  vorn_assert (this_frame != nullptr);

  CORE_ADDR frame_pc;
  bool frame_pc_p = get_frame_pc_if_available (this_frame, &frame_pc);

  if (this_frame->level >= 0
      && get_frame_type (this_frame) == NORMAL_FRAME
      && !user_set_backtrace_options.backtrace_past_main
      && frame_pc_p
      && inside_main_func (this_frame))
    {
      frame_debug_got_null_frame (this_frame, "inside main func");
      return nullptr;
    }

  /* One for the limit counting from 1, one for the caller's level.  */
  if ((unsigned int) (this_frame->level + 2)
      > user_set_backtrace_options.backtrace_limit)
    {
      frame_debug_got_null_frame (this_frame, "backtrace limit exceeded");
      return nullptr;
    }

  if (this_frame->level >= 0
      && get_frame_type (this_frame) == NORMAL_FRAME
      && !user_set_backtrace_options.backtrace_past_entry
      && frame_pc_p
      && inside_entry_func (this_frame))
    {
      frame_debug_got_null_frame (this_frame, "inside entry func");
      return nullptr;
    }

  if (this_frame->level > 0
      && (get_frame_type (this_frame) == NORMAL_FRAME
	  || get_frame_type (this_frame) == INLINE_FRAME)
      && get_frame_type (get_next_frame (this_frame)) == NORMAL_FRAME
      && frame_pc_p && frame_pc == 0)
    {
      frame_debug_got_null_frame (this_frame, "zero PC");
      return nullptr;
    }

  return get_prev_frame_always (this_frame);
}

enum unwind_stop_reason
get_frame_unwind_stop_reason (frame_info_ptr frame)
{
  get_prev_frame_always (frame);
  vorn_assert (frame->prev_p);
  return frame->stop_reason;
}

const char *
unwind_stop_reason_to_string (enum unwind_stop_reason reason)
{
  switch (reason)
    {
    case UNWIND_NO_REASON:
      return _("no reason");
    case UNWIND_NULL_ID:
      return _("unwinder did not report frame ID");
    case UNWIND_OUTERMOST:
      return _("outermost");
    case UNWIND_UNAVAILABLE:
      return _("not enough registers or memory available to unwind further");
    case UNWIND_INNER_ID:
      return _("previous frame inner to this frame (corrupt stack?)");
    case UNWIND_SAME_ID:
      return _("previous frame identical to this frame (corrupt stack?)");
    case UNWIND_NO_SAVED_PC:
      return _("frame did not save the PC");
    case UNWIND_MEMORY_ERROR:
      return _("memory error while unwinding");
    default:
      internal_error ("Invalid frame stop reason");
    }
}

const char *
frame_stop_reason_symbol_string (enum unwind_stop_reason reason)
{
  switch (reason)
    {
    case UNWIND_NO_REASON:
      return "UNWIND_NO_REASON";
    case UNWIND_NULL_ID:
      return "UNWIND_NULL_ID";
    case UNWIND_OUTERMOST:
      return "UNWIND_OUTERMOST";
    case UNWIND_UNAVAILABLE:
      return "UNWIND_UNAVAILABLE";
    case UNWIND_INNER_ID:
      return "UNWIND_INNER_ID";
    case UNWIND_SAME_ID:
      return "UNWIND_SAME_ID";
    case UNWIND_NO_SAVED_PC:
      return "UNWIND_NO_SAVED_PC";
    case UNWIND_MEMORY_ERROR:
      return "UNWIND_MEMORY_ERROR";
    default:
      internal_error ("Invalid frame stop reason");
    }
}

const char *
frame_stop_reason_string (frame_info_ptr fi)
{
  vorn_assert (fi->prev_p);
  vorn_assert (fi->prev == nullptr);
  if (fi->stop_string != nullptr)
    return fi->stop_string;
  return unwind_stop_reason_to_string (fi->stop_reason);
}

frame_info_ptr
frame_find_by_id (frame_id id)
{
  if (!frame_id_p (id))
    return nullptr;

  if (id == sentinel_frame_id)
    return frame_info_ptr (sentinel_frame);

  frame_info_ptr frame = frame_stash_find (id);
  if (frame != nullptr)
    return frame;

  frame_info_ptr prev_frame;
  for (frame = get_current_frame (); ; frame = prev_frame)
    {
      frame_id self = get_frame_id (frame);
      if (id == self)
	return frame;

      prev_frame = get_prev_frame (frame);
      if (prev_frame == nullptr)
	return nullptr;

      /* The wanted frame would lie between two adjacent frames: it is
	 not on the stack.  */
      if (get_frame_type (frame) == NORMAL_FRAME
	  && !frame_id_inner (get_frame_arch (frame), id, self)
	  && frame_id_inner (get_frame_arch (prev_frame), id,
			     get_frame_id (prev_frame)))
	return nullptr;
    }
}

/* Register access.  */

struct value *
frame_unwind_register_value (frame_info_ptr next_frame, int regnum)
{
  FRAME_SCOPED_DEBUG_ENTER_EXIT;
  vorn_assert (next_frame != nullptr);
  struct vornarch *arch = frame_unwind_arch (next_frame);
  frame_debug_printf ("frame=%d, regnum=%d(%s)", next_frame->level, regnum,
		      user_reg_map_regnum_to_name (arch, regnum));

  const frame_unwind *unwind = frame_unwinder (next_frame.get ());
  struct value *value
    = unwind->prev_register (next_frame, &next_frame->prologue_cache, regnum);

  if (frame_debug)
    {
      string_file debug_file;
      debug_file.printf ("  ->");
      if (value_optimized_out (value))
	{
	  debug_file.printf (" ");
	  val_print_not_saved (&debug_file);
	}
      else
	{
	  if (VALUE_LVAL (value) == lval_register)
	    debug_file.printf (" register=%d", VALUE_REGNUM (value));
	  else if (VALUE_LVAL (value) == lval_memory)
	    debug_file.printf (" address=%s",
			       paspace_and_addr (arch, value_address (value))
				 .c_str ());
	  else
	    debug_file.printf (" computed");

	  if (value_lazy (value))
	    debug_file.printf (" lazy");
	  else
	    {
	      vorn::array_view<const vorn_byte> buf = value_contents (value);
	      debug_file.printf (" bytes=");
	      debug_file.printf ("[");
	      for (int i = 0; i < register_size (arch, regnum); i++)
		debug_file.printf ("%02x", buf[i]);
	      debug_file.printf ("]");
	    }
	}
      frame_debug_printf ("%s", debug_file.c_str ());
    }
  return value;
}

struct value *
get_frame_register_value (frame_info_ptr frame, int regnum)
{
  return frame_unwind_register_value (frame_info_ptr (frame->next), regnum);
}

void
frame_register_unwind (frame_info_ptr next_frame, int regnum,
		       int *optimizedp, int *unavailablep, int *lvalp,
		       CORE_ADDR *addrp, int *realnump, vorn_byte *bufferp)
{
  vorn_assert (optimizedp != nullptr);
  vorn_assert (lvalp != nullptr);
  vorn_assert (addrp != nullptr);
  vorn_assert (realnump != nullptr);

  struct value *value = frame_unwind_register_value (next_frame, regnum);
  vorn_assert (value != nullptr);

  *optimizedp = value_optimized_out (value);
  *unavailablep = !value_entirely_available (value);
  *lvalp = VALUE_LVAL (value);
  *addrp = VALUE_LVAL (value) == lval_memory ? value_address (value) : 0;
  *realnump = VALUE_LVAL (value) == lval_register ? VALUE_REGNUM (value) : -1;

  if (bufferp != nullptr)
    {
      size_t len = value_type (value)->length ();
      if (!*optimizedp && !*unavailablep)
	memcpy (bufferp, value_contents_all (value).data (), len);
      else
	memset (bufferp, 0, len);
    }

  release_value (value);
}

void
frame_register (frame_info_ptr frame, int regnum, int *optimizedp,
		int *unavailablep, int *lvalp, CORE_ADDR *addrp,
		int *realnump, vorn_byte *bufferp)
{
  vorn_assert (optimizedp != nullptr);
  vorn_assert (lvalp != nullptr);
  vorn_assert (addrp != nullptr);
  vorn_assert (realnump != nullptr);
  vorn_assert (frame != nullptr && frame->next != nullptr);
  frame_register_unwind (frame_info_ptr (frame->next), regnum, optimizedp,
			 unavailablep, lvalp, addrp, realnump, bufferp);
}

void
frame_unwind_register (frame_info_ptr next_frame, int regnum, vorn_byte *buf)
{
  int optimized, unavailable, lval, realnum;
  CORE_ADDR addr;
  frame_register_unwind (next_frame, regnum, &optimized, &unavailable, &lval,
			 &addr, &realnum, buf);
  if (optimized)
    throw_error (OPTIMIZED_OUT_ERROR, _("Register %d was not saved"), regnum);
  if (unavailable)
    throw_error (NOT_AVAILABLE_ERROR, _("Register %d is not available"),
		 regnum);
}

void
get_frame_register (frame_info_ptr frame, int regnum, vorn_byte *buf)
{
  frame_unwind_register (frame_info_ptr (frame->next), regnum, buf);
}

/* The value of REGNUM unwound from NEXT_FRAME, which must be readable.  */

static struct value *
unwound_register_checked (frame_info_ptr next_frame, int regnum)
{
  struct value *value = frame_unwind_register_value (next_frame, regnum);
  vorn_assert (value != nullptr);
  if (value_optimized_out (value))
    throw_error (OPTIMIZED_OUT_ERROR, _("Register %d was not saved"), regnum);
  if (!value_entirely_available (value))
    throw_error (NOT_AVAILABLE_ERROR, _("Register %d is not available"),
		 regnum);
  return value;
}

LONGEST
frame_unwind_register_signed (frame_info_ptr next_frame, int regnum)
{
  struct vornarch *arch = frame_unwind_arch (next_frame);
  value_ref_ptr value
    = release_value (unwound_register_checked (next_frame, regnum));
  return extract_signed_integer (value_contents_all (value.get ()),
				 vornarch_byte_order (arch));
}

LONGEST
get_frame_register_signed (frame_info_ptr frame, int regnum)
{
  return frame_unwind_register_signed (frame_info_ptr (frame->next), regnum);
}

ULONGEST
frame_unwind_register_unsigned (frame_info_ptr next_frame, int regnum)
{
  struct vornarch *arch = frame_unwind_arch (next_frame);
  int size = register_size (arch, regnum);
  value_ref_ptr value
    = release_value (unwound_register_checked (next_frame, regnum));
  return extract_unsigned_integer (value_contents_all (value.get ()).data (),
				   size, vornarch_byte_order (arch));
}

ULONGEST
get_frame_register_unsigned (frame_info_ptr frame, int regnum)
{
  return frame_unwind_register_unsigned (frame_info_ptr (frame->next),
					 regnum);
}

bool
read_frame_register_unsigned (frame_info_ptr frame, int regnum, ULONGEST *val)
{
  struct value *regval = get_frame_register_value (frame, regnum);
  if (!value_optimized_out (regval) && value_entirely_available (regval))
    {
      struct vornarch *arch = get_frame_arch (frame);
      int size = register_size (arch, VALUE_REGNUM (regval));
      *val = extract_unsigned_integer (value_contents (regval).data (), size,
				       vornarch_byte_order (arch));
      return true;
    }
  return false;
}

bool
deprecated_frame_register_read (frame_info_ptr frame, int regnum,
				vorn_byte *myaddr)
{
  int optimized, unavailable, lval, realnum;
  CORE_ADDR addr;
  frame_register (frame, regnum, &optimized, &unavailable, &lval, &addr,
		  &realnum, myaddr);
  return !optimized && !unavailable;
}

void
frame_register_unwind_location (frame_info_ptr this_frame, int regnum,
				int *optimizedp, int *lvalp,
				CORE_ADDR *addrp, int *realnump)
{
  vorn_assert (this_frame == nullptr || this_frame->level >= 0);
  while (this_frame != nullptr)
    {
      int unavailable;
      frame_register_unwind (this_frame, regnum, optimizedp, &unavailable,
			     lvalp, addrp, realnump, nullptr);
      if (*optimizedp || *lvalp != lval_register)
	break;
      regnum = *realnump;
      this_frame = get_next_frame (this_frame);
    }
}

void
check_register_span (struct vornarch *arch, int regnum, LONGEST offset,
		     LONGEST len)
{
  /* Only bad debug information asks for more than the register file.
     The sizes only add up: once they hold LEN, the rest cannot change
     the answer, and a read of one register stops at the first.  */
  LONGEST maxsize = -offset;
  int numregs = vornarch_num_cooked_regs (arch);
  for (int i = regnum; i < numregs && maxsize < len; i++)
    {
      int thissize = register_size (arch, i);
      if (thissize == 0)
	break;
      maxsize += thissize;
    }
  if (offset < 0 || len > maxsize)
    error (_("Bad debug information detected: "
	     "Attempt to read %d bytes from registers."), (int) len);
}

bool
get_frame_register_bytes (frame_info_ptr frame, int regnum, CORE_ADDR offset,
			  vorn::array_view<vorn_byte> buffer, int *optimizedp,
			  int *unavailablep)
{
  struct vornarch *arch = get_frame_arch (frame);

  /* Skip registers wholly inside of OFFSET.  */
  int numregs = vornarch_num_cooked_regs (arch);
  while (regnum < numregs && offset >= (CORE_ADDR) register_size (arch, regnum))
    {
      offset -= register_size (arch, regnum);
      regnum++;
    }

  int len = buffer.size ();
  check_register_span (arch, regnum, offset, len);

  vorn_byte *myaddr = buffer.data ();
  while (len > 0)
    {
      int curr_len = std::min<int> (register_size (arch, regnum) - offset,
				    len);
      if (curr_len == register_size (arch, regnum))
	{
	  int lval, realnum;
	  CORE_ADDR addr;
	  frame_register (frame, regnum, optimizedp, unavailablep, &lval,
			  &addr, &realnum, myaddr);
	  if (*optimizedp || *unavailablep)
	    return false;
	}
      else
	{
	  struct value *value
	    = frame_unwind_register_value (frame_info_ptr (frame->next),
					   regnum);
	  vorn_assert (value != nullptr);
	  *optimizedp = value_optimized_out (value);
	  *unavailablep = !value_entirely_available (value);
	  if (*optimizedp || *unavailablep)
	    {
	      release_value (value);
	      return false;
	    }
	  memcpy (myaddr, value_contents_all (value).data () + offset,
		  curr_len);
	  release_value (value);
	}
      myaddr += curr_len;
      len -= curr_len;
      offset = 0;
      regnum++;
    }

  *optimizedp = 0;
  *unavailablep = 0;
  return true;
}

void
put_frame_register (frame_info_ptr frame, int regnum, const vorn_byte *buf,
		    int offset)
{
  struct vornarch *arch = get_frame_arch (frame);
  int realnum, optim, unavail, lval;
  CORE_ADDR addr;
  int size = register_size (arch, regnum);

  frame_register (frame, regnum, &optim, &unavail, &lval, &addr, &realnum,
		  nullptr);
  if (optim)
    error (_("Attempt to assign to a register that was not saved."));
  switch (lval)
    {
    case lval_memory:
      write_memory (addr + offset, buf, size);
      break;
    case lval_register:
      {
	/* The register is a slice of real register REALNUM of the
	   thread.  */
	struct regcache *regcache = get_current_regcache ();
	int real_size = register_size (regcache->arch (), realnum);
	vorn_assert (offset + size <= real_size);
	std::vector<vorn_byte> whole (real_size);
	regcache->cooked_read (realnum, whole.data ());
	memcpy (whole.data () + offset, buf, size);
	regcache->cooked_write (realnum, whole.data ());
      }
      break;
    case lval_computed:
      {
	/* A register a test or an unwinder assembled itself.  */
	struct value *v
	  = frame_unwind_register_value (frame_info_ptr (frame->next), regnum);
	const lval_funcs *funcs = value_computed_funcs (v);
	if (funcs->write == nullptr)
	  error (_("Attempt to assign to an unmodifiable value."));
	struct value *from = allocate_value (register_type (arch, regnum));
	memcpy (value_contents_raw (from).data (), buf, size);
	funcs->write (v, from);
      }
      break;
    default:
      error (_("Attempt to assign to an unmodifiable value."));
    }
}

void
put_frame_register_bytes (frame_info_ptr frame, int regnum, CORE_ADDR offset,
			  vorn::array_view<const vorn_byte> buffer)
{
  struct vornarch *arch = get_frame_arch (frame);

  while (offset >= (CORE_ADDR) register_size (arch, regnum))
    {
      offset -= register_size (arch, regnum);
      regnum++;
    }

  int len = buffer.size ();
  const vorn_byte *myaddr = buffer.data ();
  while (len > 0)
    {
      int curr_len = std::min<int> (register_size (arch, regnum) - offset,
				    len);
      struct value *value
	= frame_unwind_register_value (frame_info_ptr (frame->next), regnum);
      if (value == nullptr)
	{
	  vorn_assert (curr_len == register_size (arch, regnum));
	  put_frame_register (frame, regnum, myaddr, 0);
	}
      else if (VALUE_LVAL (value) == lval_computed)
	{
	  const lval_funcs *funcs = value_computed_funcs (value);
	  if (funcs->write == nullptr)
	    error (_("Attempt to assign to an unmodifiable value."));
	  /* The piece goes at OFFSET of a value of the whole register's
	     type; bytes beyond it keep the register's current ones, and
	     nothing past the caller's buffer is read.  */
	  struct type *reg_type = register_type (arch, regnum);
	  struct value *from = allocate_value (reg_type);
	  size_t reg_len = reg_type->length ();
	  size_t from_len = std::min<size_t> (reg_len - offset, curr_len);
	  if (!value_optimized_out (value)
	      && value_entirely_available (value))
	    memcpy (value_contents_raw (from).data (),
		    value_contents_all (value).data () + offset,
		    reg_len - offset);
	  memcpy (value_contents_raw (from).data (), myaddr, from_len);
	  set_value_offset (value, value_offset (value) + offset);
	  funcs->write (value, from);
	  release_value (from);
	}
      else if (curr_len == register_size (arch, regnum))
	put_frame_register (frame, regnum, myaddr, value_offset (value));
      else
	{
	  memcpy (value_contents_writeable (value).data () + offset, myaddr,
		  curr_len);
	  put_frame_register (frame, regnum,
			      value_contents_raw (value).data (),
			      value_offset (value));
	}
      if (value != nullptr)
	release_value (value);
      myaddr += curr_len;
      len -= curr_len;
      offset = 0;
      regnum++;
    }
}

std::unique_ptr<readonly_detached_regcache>
frame_save_as_regcache (frame_info_ptr this_frame)
{
  auto cooked_read = [this_frame] (int regnum, vorn_byte *buf)
    {
      if (!deprecated_frame_register_read (this_frame, regnum, buf))
	return REG_UNAVAILABLE;
      return REG_VALID;
    };
  return std::make_unique<readonly_detached_regcache>
    (get_frame_arch (this_frame), cooked_read);
}

void
frame_pop (frame_info_ptr this_frame)
{
  if (get_frame_type (this_frame) == DUMMY_FRAME)
    {
      /* The dummy-frame service restores the whole saved state.  */
      dummy_frame_pop (get_frame_id (this_frame), inferior_thread ());
      return;
    }

  frame_info_ptr prev_frame = get_prev_frame_always (this_frame);
  if (prev_frame == nullptr)
    error (_("Cannot pop the initial frame."));
  prev_frame = skip_tailcall_frames (prev_frame);
  if (prev_frame == nullptr)
    error (_("Cannot find the caller frame."));

  /* Read every register of the caller before anything is written.  */
  std::unique_ptr<readonly_detached_regcache> scratch
    = frame_save_as_regcache (prev_frame);
  get_current_regcache ()->restore (scratch.get ());
  scratch.reset ();
  reinit_frame_cache ();
}

/* Queries.  */

struct vornarch *
frame_unwind_arch (frame_info_ptr next_frame)
{
  if (!next_frame->prev_arch.p)
    {
      const frame_unwind *unwind = frame_unwinder (next_frame.get ());
      struct vornarch *arch;
      if (unwind->prev_arch != nullptr)
	arch = unwind->prev_arch (next_frame, &next_frame->prologue_cache);
      else if (next_frame->level < 0)
	/* A sentinel over recorded registers.  */
	arch = chain_arch;
      else
	arch = get_frame_arch (next_frame);
      next_frame->prev_arch.arch = arch;
      next_frame->prev_arch.p = true;
      frame_debug_printf ("next_frame=%d -> %s", next_frame->level,
			  vornarch_bfd_arch_info (arch)->printable_name);
    }
  return next_frame->prev_arch.arch;
}

struct vornarch *
get_frame_arch (frame_info_ptr this_frame)
{
  return frame_unwind_arch (frame_info_ptr (this_frame->next));
}

struct vornarch *
frame_unwind_caller_arch (frame_info_ptr next_frame)
{
  next_frame = skip_artificial_frames (next_frame);
  vorn_assert (next_frame != nullptr);
  return frame_unwind_arch (next_frame);
}

/* The PC of THIS_FRAME's caller, cached in THIS_FRAME.  */

static CORE_ADDR
frame_unwind_pc (frame_info_ptr this_frame)
{
  if (this_frame->prev_pc.status == CC_UNKNOWN)
    {
      struct vornarch *prev_arch = frame_unwind_arch (this_frame);
      try
	{
	  CORE_ADDR pc = vornarch_unwind_pc (prev_arch, this_frame);
	  this_frame->prev_pc.value = pc;
	  this_frame->prev_pc.status = CC_VALUE;
	  frame_debug_printf ("this_frame=%d -> %s", this_frame->level,
			      hex_string (pc));
	}
      catch (const vorn_exception_error &ex)
	{
	  if (ex.error == NOT_AVAILABLE_ERROR)
	    {
	      this_frame->prev_pc.status = CC_UNAVAILABLE;
	      frame_debug_printf ("this_frame=%d -> <unavailable>",
				  this_frame->level);
	    }
	  else if (ex.error == OPTIMIZED_OUT_ERROR)
	    {
	      this_frame->prev_pc.status = CC_NOT_SAVED;
	      frame_debug_printf ("this_frame=%d -> <not saved>",
				  this_frame->level);
	    }
	  else
	    throw;
	}
    }

  switch (this_frame->prev_pc.status)
    {
    case CC_VALUE:
      return this_frame->prev_pc.value;
    case CC_NOT_SAVED:
      throw_error (OPTIMIZED_OUT_ERROR, _("PC not saved"));
    case CC_UNAVAILABLE:
      throw_error (NOT_AVAILABLE_ERROR, _("PC not available"));
    default:
      internal_error ("unexpected prev_pc status: %d",
		      (int) this_frame->prev_pc.status);
    }
}

CORE_ADDR
get_frame_pc (frame_info_ptr frame)
{
  vorn_assert (frame->next != nullptr);
  return frame_unwind_pc (frame_info_ptr (frame->next));
}

bool
get_frame_pc_if_available (frame_info_ptr frame, CORE_ADDR *pc)
{
  vorn_assert (frame->next != nullptr);
  try
    {
      *pc = frame_unwind_pc (frame_info_ptr (frame->next));
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error == NOT_AVAILABLE_ERROR)
	return false;
      throw;
    }
  return true;
}

CORE_ADDR
frame_unwind_caller_pc (frame_info_ptr this_frame)
{
  this_frame = skip_artificial_frames (this_frame);
  vorn_assert (this_frame != nullptr);
  return frame_unwind_pc (this_frame);
}

bool
get_frame_pc_masked (frame_info_ptr frame)
{
  vorn_assert (frame->next != nullptr);
  vorn_assert (frame->next->prev_pc.status == CC_VALUE);
  return frame->next->prev_pc.masked;
}

void
set_frame_previous_pc_masked (frame_info_ptr frame)
{
  frame->prev_pc.masked = true;
}

CORE_ADDR
get_frame_address_in_block (frame_info_ptr this_frame)
{
  CORE_ADDR pc = get_frame_pc (this_frame);

  /* The real callee, past the inline frames in it.  */
  frame_info *next_frame = this_frame->next;
  while (get_frame_type (frame_info_ptr (next_frame)) == INLINE_FRAME)
    next_frame = next_frame->next;

  /* A caller's PC is the return address, which may be the first address
     of the next function; the call is just before it.  */
  enum frame_type next_type = get_frame_type (frame_info_ptr (next_frame));
  enum frame_type this_type = get_frame_type (this_frame);
  if ((next_type == NORMAL_FRAME || next_type == TAILCALL_FRAME)
      && (this_type == NORMAL_FRAME || this_type == TAILCALL_FRAME
	  || this_type == INLINE_FRAME))
    return pc - 1;
  return pc;
}

bool
get_frame_address_in_block_if_available (frame_info_ptr this_frame,
					 CORE_ADDR *pc)
{
  try
    {
      *pc = get_frame_address_in_block (this_frame);
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error == NOT_AVAILABLE_ERROR)
	return false;
      throw;
    }
  return true;
}

bool
get_frame_func_if_available (frame_info_ptr this_frame, CORE_ADDR *pc)
{
  frame_info *next_frame = this_frame->next;
  if (next_frame->prev_func.status == CC_UNKNOWN)
    {
      CORE_ADDR addr_in_block;
      if (!get_frame_address_in_block_if_available (this_frame,
						    &addr_in_block))
	{
	  next_frame->prev_func.status = CC_UNAVAILABLE;
	  frame_debug_printf ("this_frame=%d -> unavailable",
			      this_frame->level);
	}
      else
	{
	  next_frame->prev_func.status = CC_VALUE;
	  next_frame->prev_func.addr = get_pc_function_start (addr_in_block);
	  frame_debug_printf ("this_frame=%d -> %s", this_frame->level,
			      hex_string (next_frame->prev_func.addr));
	}
    }

  if (next_frame->prev_func.status == CC_UNAVAILABLE)
    {
      *pc = -1;
      return false;
    }
  vorn_assert (next_frame->prev_func.status == CC_VALUE);
  *pc = next_frame->prev_func.addr;
  return true;
}

CORE_ADDR
get_frame_func (frame_info_ptr this_frame)
{
  CORE_ADDR addr;
  if (!get_frame_func_if_available (this_frame, &addr))
    throw_error (NOT_AVAILABLE_ERROR, _("PC not available"));
  return addr;
}

symtab_and_line
find_frame_sal (frame_info_ptr frame)
{
  if (frame_inlined_callees (frame) > 0)
    {
      /* The position of the call of the inlined function.  */
      struct symbol *sym;
      frame_info_ptr next_frame = get_next_frame (frame);
      if (next_frame != nullptr)
	sym = get_frame_function (next_frame);
      else
	sym = inline_skipped_symbol (inferior_thread ());
      vorn_assert (sym != nullptr);

      symtab_and_line sal;
      if (sym->line () != 0)
	{
	  sal.symtab = sym->symtab ();
	  sal.line = sym->line ();
	}
      else
	sal.pc = get_frame_pc (frame);
      sal.pspace = get_frame_program_space (frame);
      return sal;
    }

  CORE_ADDR pc;
  if (!get_frame_pc_if_available (frame, &pc))
    return {};

  int notcurrent = pc != get_frame_address_in_block (frame);
  return find_pc_line (pc, notcurrent);
}

enum language
get_frame_language (frame_info_ptr frame)
{
  vorn_assert (frame != nullptr);
  CORE_ADDR pc = 0;
  bool pc_p = false;
  try
    {
      pc = get_frame_address_in_block (frame);
      pc_p = true;
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error != NOT_AVAILABLE_ERROR)
	throw;
    }
  if (pc_p)
    {
      struct compunit_symtab *cust = find_pc_compunit_symtab (pc);
      if (cust != nullptr)
	return cust->language ();
    }
  return language_unknown;
}

CORE_ADDR
get_frame_sp (frame_info_ptr this_frame)
{
  struct vornarch *arch = get_frame_arch (this_frame);
  return vornarch_unwind_sp (arch, frame_info_ptr (this_frame->next));
}

CORE_ADDR
get_frame_base (frame_info_ptr fi)
{
  return get_frame_id (fi).stack_addr;
}

/* The answer of FI's frame-base method FN (its base, locals or
   arguments address); 0 for frames that are not normal ones.  */

static CORE_ADDR
frame_base_answer (frame_info_ptr fi, frame_this_base_ftype *frame_base::*fn)
{
  if (get_frame_type (fi) != NORMAL_FRAME)
    return 0;
  if (fi->base == nullptr)
    fi->base = frame_base_find_by_frame (fi);
  /* A method of the frame's own unwinder shares its prologue cache.  */
  void **cache = (fi->base->unwind == frame_unwinder (fi.get ())
		  ? &fi->prologue_cache : &fi->base_cache);
  return (fi->base->*fn) (fi, cache);
}

CORE_ADDR
get_frame_base_address (frame_info_ptr fi)
{
  return frame_base_answer (fi, &frame_base::this_base);
}

CORE_ADDR
get_frame_locals_address (frame_info_ptr fi)
{
  return frame_base_answer (fi, &frame_base::this_locals);
}

CORE_ADDR
get_frame_args_address (frame_info_ptr fi)
{
  return frame_base_answer (fi, &frame_base::this_args);
}

struct program_space *
get_frame_program_space (frame_info_ptr frame)
{
  return frame->pspace;
}

struct program_space *
frame_unwind_program_space (frame_info_ptr this_frame)
{
  vorn_assert (this_frame != nullptr);
  /* A chain never crosses program spaces.  */
  return this_frame->pspace;
}

const struct address_space *
get_frame_address_space (frame_info_ptr frame)
{
  return frame->aspace;
}

void
get_frame_memory (frame_info_ptr this_frame, CORE_ADDR addr,
		  vorn::array_view<vorn_byte> buffer)
{
  read_memory (addr, buffer.data (), buffer.size ());
}

LONGEST
get_frame_memory_signed (frame_info_ptr this_frame, CORE_ADDR addr, int len)
{
  std::vector<vorn_byte> buf (len);
  read_memory (addr, buf.data (), len);
  return extract_signed_integer (buf.data (), len,
				 vornarch_byte_order (get_frame_arch
							(this_frame)));
}

ULONGEST
get_frame_memory_unsigned (frame_info_ptr this_frame, CORE_ADDR addr,
			   int len)
{
  std::vector<vorn_byte> buf (len);
  read_memory (addr, buf.data (), len);
  return extract_unsigned_integer (buf.data (), len,
				   vornarch_byte_order (get_frame_arch
							  (this_frame)));
}

bool
safe_frame_unwind_memory (frame_info_ptr this_frame, CORE_ADDR addr,
			  vorn::array_view<vorn_byte> buffer)
{
  return target_read_memory (addr, buffer.data (), buffer.size ()) == 0;
}

frame_info_ptr
skip_artificial_frames (frame_info_ptr frame)
{
  while (get_frame_type (frame) == INLINE_FRAME
	 || get_frame_type (frame) == TAILCALL_FRAME)
    {
      frame = get_prev_frame_always (frame);
      if (frame == nullptr)
	break;
    }
  return frame;
}

frame_info_ptr
skip_tailcall_frames (frame_info_ptr frame)
{
  while (get_frame_type (frame) == TAILCALL_FRAME)
    {
      frame = get_prev_frame (frame);
      if (frame == nullptr)
	break;
    }
  return frame;
}

frame_info_ptr
skip_unwritable_frames (frame_info_ptr frame)
{
  while (vornarch_code_of_frame_writable (get_frame_arch (frame), frame) == 0)
    {
      frame = get_prev_frame (frame);
      if (frame == nullptr)
	break;
    }
  return frame;
}

/* The selected frame.  */

static frame_info_ptr selected_frame;
static frame_id selected_frame_id = null_frame_id;
static int selected_frame_level = -1;

void
save_selected_frame (frame_id *frame_id, int *frame_level)
{
  *frame_id = selected_frame_id;
  *frame_level = selected_frame_level;
}

void
restore_selected_frame (frame_id frame_id, int frame_level)
{
  vorn_assert (frame_level != 0);
  vorn_assert ((frame_level == -1 && !frame_id_p (frame_id))
	       || (frame_level != -1 && frame_id_p (frame_id)));

  /* The frame still selected is the one a lookup would find again: keep
     it, so that restoring an unchanged selection costs nothing.  */
  if (selected_frame != nullptr && frame_level == selected_frame_level
      && (frame_level == -1 || frame_id == selected_frame_id))
    return;

  selected_frame_id = frame_id;
  selected_frame_level = frame_level;
  selected_frame = nullptr;
}

void
invalidate_selected_frame ()
{
  selected_frame = nullptr;
  selected_frame_level = -1;
  selected_frame_id = null_frame_id;
}

void
lookup_selected_frame (frame_id a_frame_id, int frame_level)
{
  if (frame_level == -1)
    {
      select_frame (get_current_frame ());
      return;
    }
  vorn_assert (frame_level > 0);

  /* By level first: the stack usually did not change.  */
  int count = frame_level;
  frame_info_ptr frame = find_relative_frame (get_current_frame (), &count);
  if (count == 0 && frame != nullptr && get_frame_id (frame) == a_frame_id)
    {
      select_frame (frame);
      return;
    }

  frame = frame_find_by_id (a_frame_id);
  if (frame != nullptr)
    {
      select_frame (frame);
      return;
    }

  select_frame (get_current_frame ());
  if (!current_uiout->is_mi_like_p ())
    {
      warning (_("Couldn't restore frame #%d in "
		 "current thread.  Bottom (innermost) frame selected:"),
	       frame_level);
      print_stack_frame (get_selected_frame (), 1, SRC_AND_LOC);
    }
}

frame_info_ptr
get_selected_frame (const char *message)
{
  if (selected_frame == nullptr)
    {
      if (message != nullptr && !has_stack_frames ())
	error (("%s"), message);
      lookup_selected_frame (selected_frame_id, selected_frame_level);
    }
  vorn_assert (selected_frame != nullptr);
  return selected_frame;
}

frame_info_ptr
deprecated_safe_get_selected_frame ()
{
  if (!has_stack_frames ())
    return nullptr;
  return get_selected_frame (nullptr);
}

void
select_frame (frame_info_ptr fi)
{
  vorn_assert (fi != nullptr);
  selected_frame = fi;
  selected_frame_level = frame_relative_level (fi);
  if (selected_frame_level == 0)
    {
      /* The innermost frame is found again even when its id changed.  */
      selected_frame_level = -1;
      selected_frame_id = null_frame_id;
    }
  else
    selected_frame_id = get_frame_id (fi);

  /* The language follows the frame when it is chosen automatically.
     Updates of variable objects select a frame per object: the lookup is
     kept with the frame.  */
  frame_symtab_memo *memo = frame_symtab_memo_of (fi);
  unsigned int generation = pc_function_cache_generation ();
  if (memo->cust_generation != generation)
    {
      CORE_ADDR pc;
      memo->cust = (get_frame_address_in_block_if_available (fi, &pc)
		    ? find_pc_compunit_symtab (pc) : nullptr);
      memo->cust_generation = generation;
    }

  struct compunit_symtab *cust = memo->cust;
  if (cust != nullptr && cust->language () != current_language->la_language
      && cust->language () != language_unknown
      && language_mode == language_mode_auto)
    set_language (cust->language ());
}

scoped_restore_selected_frame::scoped_restore_selected_frame ()
{
  m_lang = current_language->la_language;
  save_selected_frame (&m_fid, &m_level);
}

scoped_restore_selected_frame::~scoped_restore_selected_frame ()
{
  restore_selected_frame (m_fid, m_level);
  set_language (m_lang);
}

/* Settings and the maintenance command.  */

static void
show_backtrace_limit (struct ui_file *file, int from_tty,
		      struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("An upper bound on the number "
		 "of backtrace levels is %s.\n"),
	       value);
}

static void
show_backtrace_past_main (struct ui_file *file, int from_tty,
			  struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Whether backtraces should "
		 "continue past \"main\" is %s.\n"),
	       value);
}

static void
show_backtrace_past_entry (struct ui_file *file, int from_tty,
			   struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Whether backtraces should continue past the "
		       "entry point of a program is %s.\n"),
	       value);
}

static void
show_frame_debug (struct ui_file *file, int from_tty,
		  struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Frame debugging is %s.\n"), value);
}

using boolean_option_def
  = vorn::option::boolean_option_def<set_backtrace_options>;

const vorn::option::option_def set_backtrace_option_defs[] = {
  boolean_option_def {
    "past-main",
    [] (set_backtrace_options *opt) { return &opt->backtrace_past_main; },
    show_backtrace_past_main,
    N_("Set whether backtraces should continue past \"main\"."),
    N_("Show whether backtraces should continue past \"main\"."),
    N_("Normally the caller of \"main\" is not of interest, so VORN will "
       "terminate\n"
       "the backtrace at \"main\".  Set this if you need to see the rest\n"
       "of the stack trace."),
  },
  boolean_option_def {
    "past-entry",
    [] (set_backtrace_options *opt) { return &opt->backtrace_past_entry; },
    show_backtrace_past_entry,
    N_("Set whether backtraces should continue past the "
       "entry point of a program."),
    N_("Show whether backtraces should continue past the "
       "entry point of a program."),
    N_("Normally there are no callers beyond the entry point of a program, "
       "so VORN\n"
       "will terminate the backtrace there.  Set this if you need to see\n"
       "the rest of the stack trace."),
  },
};

static void
maintenance_print_frame_id (const char *args, int from_tty)
{
  frame_info_ptr frame;
  if (args == nullptr)
    frame = get_selected_frame (_("No frame selected"));
  else
    {
      int level = value_as_long (parse_and_eval (args));
      frame = find_relative_frame (get_current_frame (), &level);
    }
  vorn_assert (frame != nullptr);
  vorn_printf ("frame-id for frame #%d: %s\n", frame_relative_level (frame),
	       get_frame_id (frame).to_string ().c_str ());
}

/* Whatever changed the target may have changed every frame.  */

static void
frame_observer_target_changed (struct target_ops *target)
{
  reinit_frame_cache ();
}

static cmd_list_element *set_backtrace_cmdlist;
static cmd_list_element *show_backtrace_cmdlist;

void _initialize_frame ();
void
_initialize_frame ()
{
  /* The obstack is ready from the program's start.  */
  frame_stash ();

  vorn::observers::target_changed.attach (frame_observer_target_changed,
					  "frame");

  add_setshow_prefix_cmd ("backtrace", class_maintenance,
			  _("\
Set backtrace specific variables.\n\
Configure backtrace variables such as the backtrace limit"),
			  _("\
Show backtrace specific variables.\n\
Show backtrace variables such as the backtrace limit."),
			  &set_backtrace_cmdlist, &show_backtrace_cmdlist,
			  &setlist, &showlist);

  add_setshow_uinteger_cmd ("limit", class_obscure,
			    &user_set_backtrace_options.backtrace_limit, _("\
Set an upper bound on the number of backtrace levels."), _("\
Show the upper bound on the number of backtrace levels."), _("\
No more than the specified number of frames can be displayed or examined.\n\
Literal \"unlimited\" or zero means no limit."),
			    nullptr, show_backtrace_limit,
			    &set_backtrace_cmdlist, &show_backtrace_cmdlist);

  vorn::option::add_setshow_cmds_for_options
    (class_stack, &user_set_backtrace_options, set_backtrace_option_defs,
     &set_backtrace_cmdlist, &show_backtrace_cmdlist);

  add_setshow_boolean_cmd ("frame", class_maintenance, &frame_debug,
			   _("Set frame debugging."),
			   _("Show frame debugging."),
			   _("When non-zero, frame specific internal debugging "
			     "is enabled."),
			   nullptr, show_frame_debug,
			   &setdebuglist, &showdebuglist);

  add_cmd ("frame-id", class_maintenance, maintenance_print_frame_id,
	   _("Print the current frame-id."), &maintenanceprintlist);
}

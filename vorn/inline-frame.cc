// Inline frames: an artificial frame for each inlined function active at
// a frame's PC, sharing the stack address of the real frame it sits in,
// and the per-thread state that hides the inline frames a stop landed at
// the start of, so the stop shows at the call site.

#include "vorn/defs.h"
#include "vorn/inline-frame.h"

#include <vector>

#include "vorn/addrmap.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/frame-unwind.h"
#include "vorn/inferior.h"
#include "vorn/regcache.h"
#include "vorn/symtab.h"
#include "vorn/thread.h"
#include "vorn/value.h"

struct inline_state
{
  thread_info *thread;
  int skipped_frames;
  CORE_ADDR saved_pc;
  std::vector<struct symbol *> skipped_symbols;
};

static std::vector<inline_state> inline_states;

static void
remove_state (size_t i)
{
  inline_states[i] = std::move (inline_states.back ());
  inline_states.pop_back ();
}

/* THREAD's state, dropped when the thread's PC moved since.  */

static inline_state *
find_inline_frame_state (thread_info *thread)
{
  for (size_t i = 0; i < inline_states.size (); i++)
    if (inline_states[i].thread == thread)
      {
	CORE_ADDR current_pc = regcache_read_pc (get_thread_regcache (thread));
	if (current_pc != inline_states[i].saved_pc)
	  {
	    remove_state (i);
	    return nullptr;
	  }
	return &inline_states[i];
      }
  return nullptr;
}

void
clear_inline_frame_state (thread_info *thread)
{
  for (size_t i = 0; i < inline_states.size (); i++)
    if (inline_states[i].thread == thread)
      {
	remove_state (i);
	return;
      }
}

void
clear_inline_frame_state (process_stratum_target *target, ptid_t filter)
{
  vorn_assert (target != nullptr);
  auto matches = [&] (const inline_state &state, bool exact)
    {
      thread_info *t = state.thread;
      if (t->inf->process_target () != target)
	return false;
      return exact ? t->ptid == filter : t->ptid.matches (filter);
    };

  if (filter == minus_one_ptid || filter.is_pid ())
    {
      for (size_t i = 0; i < inline_states.size ();)
	if (matches (inline_states[i], false))
	  remove_state (i);
	else
	  i++;
      return;
    }
  for (size_t i = 0; i < inline_states.size (); i++)
    if (matches (inline_states[i], true))
      {
	remove_state (i);
	return;
      }
}

/* How many inlined blocks enclose PC's block, up to the first function
   that is not inlined.  */

static int
inlined_depth_at (const struct block *block)
{
  int depth = 0;
  for (; block != nullptr && block->superblock () != nullptr;
       block = block->superblock ())
    if (block_inlined_p (block))
      depth++;
    else if (block->function () != nullptr)
      break;
  return depth;
}

static int
inline_frame_sniffer (const struct frame_unwind *self,
		      frame_info_ptr this_frame, void **this_cache)
{
  inline_state *state = (inferior_ptid != null_ptid
			 ? find_inline_frame_state (inferior_thread ())
			 : nullptr);

  CORE_ADDR this_pc = get_frame_address_in_block (this_frame);
  const struct block *frame_block = block_for_pc (this_pc);
  if (frame_block == nullptr)
    return 0;

  int depth = inlined_depth_at (frame_block);

  /* Each newer inline frame accounts for one of the inlined blocks.  */
  frame_info_ptr next_frame = get_next_frame (this_frame);
  while (next_frame != nullptr && get_frame_type (next_frame) == INLINE_FRAME)
    {
      vorn_assert (depth > 0);
      depth--;
      next_frame = get_next_frame (next_frame);
    }

  /* The innermost ones may be hidden.  */
  if (next_frame == nullptr && state != nullptr && state->skipped_frames > 0)
    {
      vorn_assert (depth >= state->skipped_frames);
      depth -= state->skipped_frames;
    }

  return depth > 0;
}

static void
inline_frame_this_id (frame_info_ptr this_frame, void **this_cache,
		      struct frame_id *this_id)
{
  frame_info_ptr prev_frame = get_prev_frame_always (this_frame);
  if (prev_frame == nullptr)
    error (_("failed to find previous frame when computing inline frame id"));
  *this_id = get_frame_id (prev_frame);
  vorn_assert (frame_id_p (*this_id));

  struct symbol *func = get_frame_function (this_frame);
  vorn_assert (func != nullptr);
  this_id->code_addr = func->value_block ()->entry_pc ();
  this_id->artificial_depth++;
}

static struct value *
inline_frame_prev_register (frame_info_ptr this_frame, void **this_cache,
			    int regnum)
{
  /* The caller of an inline frame has the inline frame's registers; the
     frame's own id must not be computed here, it derives from the
     caller's.  */
  return get_frame_register_value (this_frame, regnum);
}

const struct frame_unwind inline_frame_unwind = {
  "inline",
  INLINE_FRAME,
  default_frame_unwind_stop_reason,
  inline_frame_this_id,
  inline_frame_prev_register,
  nullptr,
  inline_frame_sniffer,
  nullptr,
  nullptr,
};

/* Whether PC starts the code of BLOCK: the address before it lies
   outside BLOCK and the blocks inside it.  */

static bool
block_starting_point_at (CORE_ADDR pc, const struct block *block)
{
  const struct blockvector *bv = blockvector_for_pc (pc, nullptr);
  if (bv == nullptr || bv->map () == nullptr)
    return false;
  const struct block *new_block
    = static_cast<const struct block *> (bv->map ()->find (pc - 1));
  if (new_block == nullptr)
    return true;
  return new_block != block && !contained_in (new_block, block);
}

/* Whether STOP_CHAIN holds a user breakpoint at the inlined function of
   FRAME_BLOCK.  Stop chains carry no breakpoint records yet, so no stop
   is explained by one.  */

static bool
stopped_by_user_bp_inline_frame (const struct block *frame_block,
				 bpstat *stop_chain)
{
  return false;
}

void
skip_inline_frames (thread_info *thread, bpstat *stop_chain)
{
  std::vector<struct symbol *> skipped_syms;
  int skip_count = 0;

  CORE_ADDR this_pc = get_frame_pc (get_current_frame ());
  const struct block *frame_block = block_for_pc (this_pc);

  if (frame_block != nullptr)
    {
      const struct block *cur_block = frame_block;
      while (cur_block->superblock () != nullptr)
	{
	  if (block_inlined_p (cur_block))
	    {
	      if (cur_block->entry_pc () == this_pc
		  || block_starting_point_at (this_pc, cur_block))
		{
		  if (stopped_by_user_bp_inline_frame (cur_block, stop_chain))
		    break;
		  skip_count++;
		  skipped_syms.push_back (cur_block->function ());
		}
	      else
		break;
	    }
	  else if (cur_block->function () != nullptr)
	    break;
	  cur_block = cur_block->superblock ();
	}
    }

  vorn_assert (find_inline_frame_state (thread) == nullptr);
  inline_states.push_back ({ thread, skip_count, this_pc,
			     std::move (skipped_syms) });

  if (skip_count != 0)
    reinit_frame_cache ();
}

void
step_into_inline_frame (thread_info *thread)
{
  inline_state *state = find_inline_frame_state (thread);
  vorn_assert (state != nullptr && state->skipped_frames > 0);
  state->skipped_frames--;
  reinit_frame_cache ();
}

int
inline_skipped_frames (thread_info *thread)
{
  inline_state *state = find_inline_frame_state (thread);
  return state == nullptr ? 0 : state->skipped_frames;
}

struct symbol *
inline_skipped_symbol (thread_info *thread)
{
  inline_state *state = find_inline_frame_state (thread);
  vorn_assert (state != nullptr);
  vorn_assert (state->skipped_frames > 0);
  vorn_assert ((size_t) state->skipped_frames
	       <= state->skipped_symbols.size ());
  return state->skipped_symbols[state->skipped_frames - 1];
}

int
frame_inlined_callees (frame_info_ptr this_frame)
{
  int inline_count = 0;
  frame_info_ptr next_frame;
  for (next_frame = get_next_frame (this_frame);
       next_frame != nullptr && get_frame_type (next_frame) == INLINE_FRAME;
       next_frame = get_next_frame (next_frame))
    inline_count++;

  /* Hidden frames count too.  */
  if (next_frame == nullptr && inferior_ptid != null_ptid)
    inline_count += inline_skipped_frames (inferior_thread ());
  return inline_count;
}

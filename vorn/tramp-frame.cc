// Trampoline frames: a description of a fixed instruction sequence turned
// into an unwinder whose frames keep a saved-register table that the
// description's own callback fills.

#include "vorn/defs.h"
#include "vorn/tramp-frame.h"

#include "vorn/findvar.h"
#include "vorn/frame-unwind.h"
#include "vorn/trad-frame.h"
#include "vorn/vornarch.h"
#include "vornsupport/vorn_obstack.h"

// Recognises a frame by comparing the instructions around its PC with a description, then unwinds
// it through a saved-register table. Registration wraps the description in an unwinder on the
// architecture's obstack. The shared sniffer gets the description back through this record and, on
// a match, leaves a cache holding the start address. The id and register callbacks rely on that
// cache, and the first of them to run has the description's init callback fill the table.
struct frame_data
{
  const struct tramp_frame *tramp_frame;
};

struct tramp_frame_cache
{
  CORE_ADDR func;
  const struct tramp_frame *tramp_frame;
  // Null until the first id or register request; the zeroed allocation in the sniffer provides
  // that.
  struct trad_frame_cache *trad_cache;
};

/* The saved-register table of a trampoline frame, made once.  */

static struct trad_frame_cache *
tramp_frame_trad_cache (frame_info_ptr this_frame, void **this_cache)
{
  tramp_frame_cache *tramp_cache
    = static_cast<tramp_frame_cache *> (*this_cache);
  if (tramp_cache->trad_cache == nullptr)
    {
      tramp_cache->trad_cache = trad_frame_cache_zalloc (this_frame);
      tramp_cache->tramp_frame->init (tramp_cache->tramp_frame, this_frame,
				      tramp_cache->trad_cache,
				      tramp_cache->func);
    }
  return tramp_cache->trad_cache;
}

static void
tramp_frame_this_id (frame_info_ptr this_frame, void **this_cache,
		     struct frame_id *this_id)
{
  trad_frame_get_id (tramp_frame_trad_cache (this_frame, this_cache), this_id);
}

static struct value *
tramp_frame_prev_register (frame_info_ptr this_frame, void **this_cache,
			   int prev_regnum)
{
  return trad_frame_get_register (tramp_frame_trad_cache (this_frame, this_cache),
				  this_frame, prev_regnum);
}

/* The start of the sequence of TRAMP that PC lies in, or 0.  */

static CORE_ADDR
tramp_frame_start (const struct tramp_frame *tramp, frame_info_ptr this_frame,
		   CORE_ADDR pc)
{
  enum bfd_endian byte_order = vornarch_byte_order (get_frame_arch
						      (this_frame));
  for (int ti = 0; tramp->insn[ti].bytes != (ULONGEST) TRAMP_SENTINEL_INSN;
       ti++)
    {
      // PC may be at any instruction of the sequence, so each position is tried in turn. With
      // 4-byte instructions and PC 0x1008, the candidate starts are 0x1008, 0x1004, 0x1000 and so
      // on.
      CORE_ADDR func = pc - tramp->insn_size * ti;
      int i;
      for (i = 0; 1; i++)
	{
	  // Reaching the sentinel means every instruction before it matched.
	  if (tramp->insn[i].bytes == (ULONGEST) TRAMP_SENTINEL_INSN)
	    return func;
	  vorn_byte buf[sizeof (tramp->insn[0].bytes)];
	  // Unreadable memory rules out this candidate only; the next start is still tried.
	  if (!safe_frame_unwind_memory (this_frame,
					 func + i * tramp->insn_size,
					 { buf, (size_t) tramp->insn_size }))
	    break;
	  ULONGEST insn = extract_unsigned_integer (buf, tramp->insn_size,
						    byte_order);
	  if (tramp->insn[i].bytes != (insn & tramp->insn[i].mask))
	    break;
	}
    }
  return 0;
}

static int
tramp_frame_sniffer (const struct frame_unwind *self,
		     frame_info_ptr this_frame, void **this_cache)
{
  const struct tramp_frame *tramp = self->unwind_data->tramp_frame;
  CORE_ADDR pc = get_frame_pc (this_frame);

  // This runs before the match because the callback may change PC, and the search uses the changed
  // value.
  if (tramp->validate != nullptr && !tramp->validate (tramp, this_frame, &pc))
    return 0;

  CORE_ADDR func = tramp_frame_start (tramp, this_frame, pc);
  if (func == 0)
    return 0;
  // Allocated only after a match, so a rejected frame leaves *THIS_CACHE untouched.
  tramp_frame_cache *tramp_cache = FRAME_OBSTACK_ZALLOC<tramp_frame_cache> ();
  tramp_cache->func = func;
  tramp_cache->tramp_frame = tramp;
  *this_cache = tramp_cache;
  return 1;
}

void
tramp_frame_prepend_unwinder (struct vornarch *vornarch,
			      const struct tramp_frame *tramp_frame)
{
  int i;
  for (i = 0; i < (int) ARRAY_SIZE (tramp_frame->insn); i++)
    if (tramp_frame->insn[i].bytes == (ULONGEST) TRAMP_SENTINEL_INSN)
      break;
  // The searches stop only at the sentinel, so a list without one would be read past its end.
  vorn_assert (i < (int) ARRAY_SIZE (tramp_frame->insn));
  vorn_assert (tramp_frame->insn_size
	       <= (int) sizeof (tramp_frame->insn[0].bytes));

  struct obstack *obstack = vornarch_obstack (vornarch);
  frame_data *data = static_cast<frame_data *>
    (obstack_alloc (obstack, sizeof (frame_data)));
  // The description is not copied, so it must live as long as the architecture.
  data->tramp_frame = tramp_frame;
  frame_unwind *unwinder = static_cast<frame_unwind *>
    (obstack_alloc (obstack, sizeof (frame_unwind)));
  // Obstack memory is not cleared, so fields not set below would hold garbage.
  memset (unwinder, 0, sizeof (*unwinder));
  unwinder->type = tramp_frame->frame_type;
  unwinder->unwind_data = data;
  unwinder->sniffer = tramp_frame_sniffer;
  unwinder->stop_reason = default_frame_unwind_stop_reason;
  unwinder->this_id = tramp_frame_this_id;
  unwinder->prev_register = tramp_frame_prev_register;
  frame_unwind_prepend_unwinder (vornarch, unwinder);
}

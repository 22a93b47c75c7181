// Tail-call frames.  The chains of tail calls come from the call sites of
// the callers, which are not read yet: no frame has tail calls above it.

#include "vorn/defs.h"
#include "vorn/dwarf2/frame-tailcall.h"

#include "vorn/frame-unwind.h"

void
dwarf2_tailcall_sniffer_first (frame_info_ptr this_frame,
			       void **tailcall_cachep,
			       const LONGEST *entry_cfa_sp_offsetp)
{
  vorn_assert (*tailcall_cachep == nullptr);
}

struct value *
dwarf2_tailcall_prev_register_first (frame_info_ptr this_frame,
				     void **tailcall_cachep, int regnum)
{
  return nullptr;
}

static int
tailcall_frame_sniffer (const struct frame_unwind *self,
			frame_info_ptr this_frame, void **this_cache)
{
  return 0;
}

static void
tailcall_frame_this_id (frame_info_ptr this_frame, void **this_cache,
			struct frame_id *this_id)
{
  *this_id = null_frame_id;
}

static struct value *
tailcall_frame_prev_register (frame_info_ptr this_frame, void **this_cache,
			      int regnum)
{
  internal_error (_("a tail-call frame without a tail-call cache"));
}

static void
tailcall_frame_dealloc_cache (frame_info *self, void *this_cache)
{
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
  nullptr,
};

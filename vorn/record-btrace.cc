// Branch-trace replay.  No trace is recorded yet, so its unwinders accept
// no frame.

#include "vorn/defs.h"
#include "vorn/record-btrace.h"

#include "vorn/frame-unwind.h"

static int
record_btrace_frame_sniffer (const struct frame_unwind *self,
			     frame_info_ptr this_frame, void **this_cache)
{
  return 0;
}

static void
record_btrace_frame_this_id (frame_info_ptr this_frame, void **this_cache,
			     struct frame_id *this_id)
{
  *this_id = null_frame_id;
}

static struct value *
record_btrace_frame_prev_register (frame_info_ptr this_frame,
				   void **this_cache, int regnum)
{
  error (_("No branch trace is being replayed."));
}

const struct frame_unwind record_btrace_frame_unwind = {
  "record-btrace",
  NORMAL_FRAME,
  default_frame_unwind_stop_reason,
  record_btrace_frame_this_id,
  record_btrace_frame_prev_register,
  nullptr,
  record_btrace_frame_sniffer,
  nullptr,
  nullptr,
};

const struct frame_unwind record_btrace_tailcall_frame_unwind = {
  "record-btrace tailcall",
  TAILCALL_FRAME,
  default_frame_unwind_stop_reason,
  record_btrace_frame_this_id,
  record_btrace_frame_prev_register,
  nullptr,
  record_btrace_frame_sniffer,
  nullptr,
  nullptr,
};

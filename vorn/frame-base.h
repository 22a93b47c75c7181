// Frame bases: where a frame's locals and arguments are addressed from,
// and the per-architecture choice of the method that says so.
#pragma once

#include "vorn/defs.h"
#include "vorn/frame.h"

struct frame_unwind;

typedef CORE_ADDR (frame_this_base_ftype) (frame_info_ptr this_frame,
					   void **this_base_cache);
typedef CORE_ADDR (frame_this_locals_ftype) (frame_info_ptr this_frame,
					     void **this_base_cache);
typedef CORE_ADDR (frame_this_args_ftype) (frame_info_ptr this_frame,
					   void **this_base_cache);

/* The frame base of the frames one unwinder unwinds; a method whose
   unwinder is the frame's own shares the unwinder's prologue cache.  */
struct frame_base
{
  const struct frame_unwind *unwind;
  frame_this_base_ftype *this_base;
  frame_this_locals_ftype *this_locals;
  frame_this_args_ftype *this_args;
};

/* The method a sniffer offers for THIS_FRAME, or null.  */
typedef const struct frame_base *(frame_base_sniffer_ftype)
  (frame_info_ptr this_frame);

extern void frame_base_append_sniffer (struct vornarch *vornarch,
				       frame_base_sniffer_ftype *sniffer);
extern void frame_base_set_default (struct vornarch *vornarch,
				    const struct frame_base *def);

/* The first method a sniffer of THIS_FRAME's architecture offers, else
   the architecture's default; never null.  */
extern const struct frame_base *frame_base_find_by_frame
  (frame_info_ptr this_frame);

/* All three addresses are the stack address of the frame's id.  */
extern const struct frame_base default_frame_base;

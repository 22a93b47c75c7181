// Frame bases: where a frame's locals and arguments are addressed from.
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

/* The frame base of the frames one unwinder unwinds.  */
struct frame_base
{
  const struct frame_unwind *unwind;
  frame_this_base_ftype *this_base;
  frame_this_locals_ftype *this_locals;
  frame_this_args_ftype *this_args;
};

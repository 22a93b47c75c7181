// Frames elided by tail calls, shown as artificial frames between a frame
// unwound through CFI and its real caller.
#pragma once

#include "vorn/defs.h"
#include "vorn/frame.h"

struct frame_unwind;
struct value;

/* Look for the tail calls between THIS_FRAME and its caller; *TAILCALL_CACHEP
   (null on entry) gets their cache when there are any.
   ENTRY_CFA_SP_OFFSETP is the CFA's offset from the stack pointer at the
   function's entry, or null when unknown.  */
extern void dwarf2_tailcall_sniffer_first (frame_info_ptr this_frame,
					   void **tailcall_cachep,
					   const LONGEST *entry_cfa_sp_offsetp);

/* Look for the tail calls above FRAME, if it is a frame unwound through
   CFI whose search is still to be made: the cache of the tail calls
   above a frame is found only after this.  */
extern void dwarf2_frame_find_tailcalls (frame_info_ptr frame);

/* The caller's register REGNUM as the tail calls above THIS_FRAME leave
   it, or null when they say nothing about it.  */
extern struct value *dwarf2_tailcall_prev_register_first
  (frame_info_ptr this_frame, void **tailcall_cachep, int regnum);

extern const struct frame_unwind dwarf2_tailcall_frame_unwind;

// Inline frames: the unwinder that shows a frame for every inlined
// function active at a PC, and the per-thread decision to hide the
// inline frames whose bodies start where a thread stopped.
#pragma once

#include "vorn/defs.h"
#include "vorn/frame.h"
#include "vorn/ptid.h"

struct bpstat;
struct symbol;
struct thread_info;
class process_stratum_target;

/* Decide which inline frames to hide for THREAD, which has just stopped;
   STOP_CHAIN explains the stop (may be null).  */
extern void skip_inline_frames (thread_info *thread, bpstat *stop_chain);

/* Show the outermost hidden inline frame.  */
extern void step_into_inline_frame (thread_info *thread);

extern int inline_skipped_frames (thread_info *thread);

/* The function of the outermost hidden frame: the one a step enters.  */
extern struct symbol *inline_skipped_symbol (thread_info *thread);

extern void clear_inline_frame_state (thread_info *thread);
extern void clear_inline_frame_state (process_stratum_target *target,
				      ptid_t filter);

extern const struct frame_unwind inline_frame_unwind;

// Branch-trace replay as other modules see it: the unwinders of the
// frames it replays.
#pragma once

struct frame_unwind;

/* Frames of a branch trace being replayed, and the tail calls in it.  */
extern const struct frame_unwind record_btrace_frame_unwind;
extern const struct frame_unwind record_btrace_tailcall_frame_unwind;

/* Push the branch-trace record target on the current inferior, whose
   threads are traced already.  */
extern void record_btrace_push_target ();

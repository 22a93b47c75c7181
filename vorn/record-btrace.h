// Branch-trace replay as other modules see it: the unwinders of the
// frames it replays, and the processor it decodes for.
#pragma once

struct btrace_cpu;
struct frame_unwind;

/* Frames of a branch trace being replayed, and the tail calls in it.  */
extern const struct frame_unwind record_btrace_frame_unwind;
extern const struct frame_unwind record_btrace_tailcall_frame_unwind;

/* Push the branch-trace record target on the current inferior, whose
   threads are traced already.  */
extern void record_btrace_push_target ();

/* The processor "set record btrace cpu" names for decoding, or null for
   the one the trace was recorded on.  */
extern const struct btrace_cpu *record_btrace_get_cpu ();

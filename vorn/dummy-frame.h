// Dummy frames of inferior calls: the stack of calls in progress, the
// unwinder that shows each call's return location as a frame whose caller
// has the registers saved before the call, and the architecture vector's
// default identity of a dummy frame.
#pragma once

#include "vorn/defs.h"
#include "vorn/frame.h"

struct infcall_suspend_state;
struct thread_info;

/* A clean-up of a dummy frame; ENTRY_POPPED is 1 when the frame is
   popped and its saved state restored, 0 when it is discarded.  */
typedef void (dummy_frame_dtor_ftype) (void *data, int entry_popped);

/* Push a call of THREAD whose dummy frame is DUMMY_ID; the entry owns
   CALLER_STATE.  */
extern void dummy_frame_push (infcall_suspend_state *caller_state,
			      const frame_id *dummy_id, thread_info *thread);

/* Pop the entry (DUMMY_ID, THREAD), restoring the state saved at the
   call.  */
extern void dummy_frame_pop (frame_id dummy_id, thread_info *thread);

/* Drop the entry (DUMMY_ID, THREAD), if any, without restoring.  */
extern void dummy_frame_discard (frame_id dummy_id, thread_info *thread);

extern void register_dummy_frame_dtor (frame_id dummy_id,
				       thread_info *thread,
				       dummy_frame_dtor_ftype *dtor,
				       void *dtor_data);
extern int find_dummy_frame_dtor (dummy_frame_dtor_ftype *dtor,
				  void *dtor_data);

extern struct frame_id default_dummy_id (struct vornarch *vornarch,
					 frame_info_ptr this_frame);

extern const struct frame_unwind dummy_frame_unwind;

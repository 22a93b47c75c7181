// The per-thread state of the x86 Linux native layer: whether a thread's
// debug registers must be rewritten before it next runs.
#pragma once

struct lwp_info;
struct arch_lwp_info;

/* Mark LWP's debug registers as (not) needing the mirror.  */
extern void lwp_set_debug_registers_changed (struct lwp_info *lwp,
					     int value);
extern int lwp_debug_registers_changed (struct lwp_info *lwp);

/* The native target's hooks of new and deleted threads and of a thread
   about to be resumed.  */
extern void x86_linux_new_thread (struct lwp_info *lwp);
extern void x86_linux_delete_thread (struct arch_lwp_info *arch_lwp);
extern void x86_linux_prepare_to_resume (struct lwp_info *lwp);

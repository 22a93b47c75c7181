// The debugger's own backtrace, the signal state inherited from the
// environment, job control, and the final cleanups run at exit.
#pragma once

#include "vorn/defs.h"

struct cmd_list_element;

/* Write the debugger's backtrace to vorn_stderr with async-signal-safe
   writes only.  */
extern void vorn_internal_backtrace ();

/* The set hook of the "backtrace" settings of internal problems.  */
extern void vorn_internal_backtrace_set_cmd (const char *args, int from_tty,
					     cmd_list_element *c);

/* Record the signal mask and dispositions inherited at start-up; unless
   QUIET, warn about handlers installed before the debugger started.  */
extern void save_original_signals_state (bool quiet);

/* Re-install them (in a new child before it runs the program).  */
extern void restore_original_signals_state ();

extern void have_job_control ();
extern int vorn_setpgid ();

extern void make_final_cleanup (void (*function) (void *), void *arg);
extern void do_final_cleanups ();

/* The names of the HIP test mode.  */
extern const char *const hip_test_mode_host_name;
extern const char *const hip_test_mode_device_name;

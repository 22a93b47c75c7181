// What /proc tells about a process: fields and state of its status file,
// its signal sets, thread names, the executable, and the walk that
// attaches to every thread of a thread group.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include "vorn/ptid.h"
#include "vornsupport/function-view.h"

/* The state letter of /proc/PID/status, as far as the native target
   cares.  */
enum proc_state
{
  PROC_STATE_UNKNOWN,
  PROC_STATE_STOPPED,
  PROC_STATE_TRACING_STOP,
  PROC_STATE_DEAD,
  PROC_STATE_ZOMBIE,
};

/* The "Tgid" field of LWPID (warning when the file cannot be opened), the
   "TracerPid" field silently; -1 when unavailable.  */
extern pid_t linux_proc_get_tgid (pid_t lwpid);
extern pid_t linux_proc_get_tracerpid_nowarn (pid_t lwpid);

/* The "State:" line of PID: 1 found (in *STATE), 0 no such line, -1 the
   file cannot be read (a warning when WARN).  */
extern int linux_proc_pid_get_state (pid_t pid, int warn,
				     enum proc_state *state);

/* Parse the state text after "State:" and its blanks, "T (stopped)\n" and
   the like.  */
extern enum proc_state linux_proc_parse_state (const char *text);

extern bool linux_proc_pid_is_stopped (pid_t pid);
extern bool linux_proc_pid_is_trace_stopped_nowarn (pid_t pid);
extern bool linux_proc_pid_is_zombie (pid_t pid);
extern bool linux_proc_pid_is_zombie_nowarn (pid_t pid);
/* True when the status file cannot be read or shows a dead or zombie
   process.  */
extern bool linux_proc_pid_is_gone (pid_t pid);

/* The name of PTID's thread, valid until the next call, or null.  */
extern const char *linux_proc_tid_get_name (ptid_t ptid);

/* Call ATTACH_LWP for every thread of the group PID leads, until two
   passes in a row find no new thread (ATTACH_LWP returns non-zero for a
   new one).  */
extern void linux_proc_attach_tgid_threads
  (pid_t pid, vorn::function_view<int (ptid_t)> attach_lwp);

extern bool linux_proc_task_list_dir_exists (pid_t pid);

/* The executable of PID, valid until the next call; "/proc/PID/exe" when
   the link cannot be read.  */
extern const char *linux_proc_pid_to_exec_file (int pid);

/* Once per run: warn when /proc is not there.  */
extern void linux_proc_init_warnings ();

/* The pending (thread and process), blocked and ignored signals of PID;
   an error when the status file cannot be read or parsed.  */
extern void linux_proc_pending_signals (int pid, sigset_t *pending,
					sigset_t *blocked, sigset_t *ignored);

/* Add the signals of a "SigPnd:\t..." line's mask to SET; an error when
   the mask is not lower-case hexadecimal ending in a newline.  */
extern void add_line_to_sigset (const char *line, sigset_t *set);

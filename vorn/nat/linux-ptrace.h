// The ptrace interface of Linux as the native target uses it: which
// options the kernel supports and their enabling on a tracee, why an
// attach failed, the decoding of extended wait statuses, and the one-time
// check that inferior calls can return into a non-executable page.
#pragma once

#include <string>

#include "vorn/ptid.h"

/* Options this file knows by value, so that old C library headers do not
   matter.  */
#define VORN_PTRACE_O_TRACESYSGOOD 0x00000001
#define VORN_PTRACE_O_TRACEFORK 0x00000002
#define VORN_PTRACE_O_TRACEVFORK 0x00000004
#define VORN_PTRACE_O_TRACECLONE 0x00000008
#define VORN_PTRACE_O_TRACEEXEC 0x00000010
#define VORN_PTRACE_O_TRACEVFORKDONE 0x00000020
#define VORN_PTRACE_O_EXITKILL 0x00100000

/* The extended events of a stop status (bits 16 and up).  */
#define VORN_PTRACE_EVENT_FORK 1
#define VORN_PTRACE_EVENT_VFORK 2
#define VORN_PTRACE_EVENT_CLONE 3
#define VORN_PTRACE_EVENT_EXEC 4
#define VORN_PTRACE_EVENT_VFORK_DONE 5

/* The options the kernel accepts: -1 until probed.  */
extern int supported_ptrace_options;

/* Probe the kernel's options: the basic six are assumed, the exit-kill
   option is tried on a traced child.  */
extern void linux_check_ptrace_features ();

/* Set OPTIONS and the clone option on PID, dropping what the kernel does
   not support; the result of the request is not checked.  */
extern void linux_enable_event_reporting (int pid, int options);
extern void linux_disable_event_reporting (int pid);

/* Why PID cannot be attached to, from /proc: empty, or the explanations
   one after the other.  */
extern std::string linux_ptrace_attach_fail_reason (pid_t pid);

/* "ERROR-TEXT (ERR)", with ", REASON" when PTID's LWP has one.  */
extern std::string linux_ptrace_attach_fail_reason_string (ptid_t ptid,
							   int err);

/* Once per run: warn when inferior calls cannot return into a
   non-executable page.  */
extern void linux_ptrace_init_warnings ();

/* The extended event of a wait status, and whether it has one.  */
static inline int
linux_ptrace_get_extended_event (int wstat)
{
  return wstat >> 16;
}

static inline bool
linux_is_extended_waitstatus (int wstat)
{
  return linux_ptrace_get_extended_event (wstat) != 0;
}

/* Whether WSTAT is a stop by a signal a breakpoint may raise.  */
extern bool linux_wstatus_maybe_breakpoint (int wstat);

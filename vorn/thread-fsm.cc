// The base of the command state machines and the stop-record names of the
// reasons a command ends with.

#include "vorn/defs.h"
#include "vorn/thread-fsm.h"

enum async_reply_reason
thread_fsm::do_async_reply_reason ()
{
  internal_error (_("%s: should not call async_reply_reason here"),
		  "do_async_reply_reason");
}

/* In the order of enum async_reply_reason.  */
static const char *const async_reason_string_lookup[] =
{
  "breakpoint-hit",
  "watchpoint-trigger",
  "read-watchpoint-trigger",
  "access-watchpoint-trigger",
  "function-finished",
  "location-reached",
  "watchpoint-scope",
  "end-stepping-range",
  "exited-signalled",
  "exited",
  "exited-normally",
  "signal-received",
  "solib-event",
  "fork",
  "vfork",
  "syscall-entry",
  "syscall-return",
  "exec",
};

static_assert (ARRAY_SIZE (async_reason_string_lookup) == EXEC_ASYNC_LAST,
	       "one text per reason");

const char *
async_reason_lookup (enum async_reply_reason reason)
{
  vorn_assert (reason >= 0 && reason < EXEC_ASYNC_LAST);
  return async_reason_string_lookup[reason];
}

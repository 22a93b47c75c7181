// Without a target that traces there is no trace state to leave.

#include "vorn/defs.h"
#include "vorn/tracepoint.h"

void
disconnect_tracing ()
{
}

void
query_if_trace_running (int from_tty)
{
}

int
get_traceframe_number ()
{
  /* No trace frame can be selected without trace data.  */
  return -1;
}

struct trace_state_variable *
find_trace_state_variable (const char *name)
{
  /* Trace state variables come with the trace commands.  */
  return nullptr;
}

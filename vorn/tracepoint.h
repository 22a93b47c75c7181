// Tracing as seen by the command frame; no trace experiment can run yet.
#pragma once

extern void disconnect_tracing ();
extern void query_if_trace_running (int from_tty);

/* The selected trace frame, or -1 when none is.  */
extern int get_traceframe_number ();

#include <string>

#include "vorn/defs.h"

/* How tfind selects a trace frame.  */
enum trace_find_type : int
{
  tfind_number,
  tfind_pc,
  tfind_tp,
  tfind_range,
  tfind_outside,
};

/* A static tracepoint marker the target knows.  */
struct static_tracepoint_marker
{
  CORE_ADDR address = 0;
  std::string str_id;
  std::string extra;
};

/* What a trace frame holds.  */
struct traceframe_info
{
};

/* A trace state variable: a variable of the target's tracing agent.  */
struct trace_state_variable
{
  /* The name, without the "$".  */
  std::string name;
  int number = 0;
  LONGEST initial_value = 0;
  /* The last value read from the target, when it was known.  */
  int value_known = 0;
  LONGEST value = 0;
};

/* The trace state variable NAME (without "$"), or null.  */
extern struct trace_state_variable *find_trace_state_variable
  (const char *name);

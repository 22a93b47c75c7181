// What the tracing modules share among themselves: the commands and the
// variable that tracepoint-scope.cc implements and _initialize_tracepoint
// registers.
#pragma once

#include "vorn/value.h"

extern void info_scope_command (const char *args, int from_tty);
extern void info_static_tracepoint_markers_command (const char *args,
						    int from_tty);

/* $_sdata: the static trace data of the current trace frame.  */
extern const struct internalvar_funcs sdata_funcs;

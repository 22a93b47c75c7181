// Tracing as seen by the command frame; no trace experiment can run yet.
#pragma once

extern void disconnect_tracing ();
extern void query_if_trace_running (int from_tty);

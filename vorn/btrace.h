// Branch tracing as seen by the target stack: how a trace is read and what
// reading it can fail with.  No branch-trace target exists yet.
#pragma once

enum btrace_read_type : int
{
  BTRACE_READ_ALL,
  BTRACE_READ_NEW,
  BTRACE_READ_DELTA,
};

enum btrace_error : int
{
  BTRACE_ERR_NONE,
  BTRACE_ERR_NOT_SUPPORTED,
  BTRACE_ERR_OVERFLOW,
};

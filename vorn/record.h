// Recording as seen by the target stack: the recording methods and the
// flags of the call-history listing.  No recording target exists yet.
#pragma once

enum record_method : int
{
  RECORD_METHOD_NONE,
  RECORD_METHOD_FULL,
  RECORD_METHOD_BTRACE,
};

enum record_print_flag
{
  RECORD_PRINT_SRC_LINE = (1 << 0),
  RECORD_PRINT_INSN_RANGE = (1 << 1),
  RECORD_PRINT_INDENT_CALLS = (1 << 2),
};
typedef unsigned record_print_flags;

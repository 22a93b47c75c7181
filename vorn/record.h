// Recording as seen by the target stack: the recording methods and the
// flags of the call-history listing.  No recording target exists yet.
#pragma once

#include "vorn/defs.h"

struct vornarch;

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

/* "set debug record": 0 off, 1 the main lines, above 1 every entry.  */
extern unsigned int record_debug;

/* target_read_memory for a recorder; 0 on success.  */
extern int record_read_memory (struct vornarch *arch, CORE_ADDR memaddr,
			       vorn_byte *myaddr, ssize_t len);

// Software breakpoints in target memory.  Without a live program no
// breakpoint is ever inserted.

#include "vorn/defs.h"
#include "vorn/mem-break.h"

int
default_memory_insert_breakpoint (struct vornarch *vornarch,
				  struct bp_target_info *bp_tgt)
{
  error (_("Cannot insert breakpoints without a running program."));
}

int
default_memory_remove_breakpoint (struct vornarch *vornarch,
				  struct bp_target_info *bp_tgt)
{
  error (_("Cannot remove breakpoints without a running program."));
}

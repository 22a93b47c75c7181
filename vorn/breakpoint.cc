// The breakpoint services that command execution calls; without
// breakpoints every stop chain is empty.

#include "vorn/defs.h"
#include "vorn/breakpoint.h"

struct bpstat_what
bpstat_what (bpstat *bs)
{
  struct bpstat_what retval;
  retval.main_action = BPSTAT_WHAT_KEEP_CHECKING;
  return retval;
}

void
bpstat_do_actions ()
{
}

void
bpstat_clear_actions ()
{
}

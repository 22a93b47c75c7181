// System-call catchpoints: "catch syscall" and the questions run control
// asks about them.

#include "vorn/defs.h"
#include "vorn/breakpoint.h"

/* No system-call catchpoint can be made yet, so none is enabled.  */

int
catch_syscall_enabled ()
{
  return 0;
}

bool
catching_syscall_number (int syscall_number)
{
  return false;
}

// C++ exception catchpoints: "catch throw", "catch rethrow" and "catch
// catch", planted on the C++ runtime's exception probes or functions.

#include "vorn/defs.h"
#include "vorn/breakpoint.h"

bool
is_exception_catchpoint (breakpoint *bp)
{
  return false;
}

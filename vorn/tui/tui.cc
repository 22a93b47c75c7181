// The full-screen text interface is not built; it is never active.

#include "vorn/defs.h"
#include "vorn/tui/tui.h"

bool tui_active = false;

void
tui_disable ()
{
}

bool
tui_get_command_dimension (unsigned int *width, unsigned int *height)
{
  return false;
}

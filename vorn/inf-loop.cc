// The inferior event handler: targets report events through it, and a
// finished execution command completes through it.

#include "vorn/defs.h"
#include "vorn/inf-loop.h"

#include "vorn/infrun.h"
#include "vorn/utils.h"

void
inferior_event_handler (enum inferior_event_type event_type)
{
  switch (event_type)
    {
    case INF_REG_EVENT:
      fetch_inferior_event ();
      break;

    case INF_EXEC_COMPLETE:
      break;

    default:
      vorn_printf (vorn_stderr, _("Event type not recognized.\n"));
      break;
    }
}

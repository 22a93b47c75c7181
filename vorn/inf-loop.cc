// The event loop's side of run control.  Until the run-control engine
// handles target events, an event a target reports is left for the next
// synchronous wait.

#include "vorn/defs.h"
#include "vorn/inf-loop.h"

void
inferior_event_handler (enum inferior_event_type event_type)
{
}

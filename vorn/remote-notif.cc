// Notifications of the remote protocol: events the stub reports without
// being asked, framed with "%" and acknowledged with "vStopped".

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/utils.h"

#include <string.h>

bool notif_debug = false;

void
remote_target::handle_notification (const char *buf)
{
  /* This client runs in all-stop mode only, where a stub sends no
     notifications; one that does anyway is ignored.  */
  if (startswith (buf, "Stop:") && notif_debug)
    debug_printf ("notif: ignoring notification in all-stop mode\n");
}

void _initialize_notif ();
void
_initialize_notif ()
{
  add_setshow_boolean_cmd ("notification", no_class, &notif_debug, _("\
Set debugging of async remote notification."), _("\
Show debugging of async remote notification."), _("\
When non-zero, debugging output about async remote notifications is enabled."),
			   NULL,
			   NULL,
			   &setdebuglist, &showdebuglist);
}

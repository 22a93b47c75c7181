// File-I/O requests of the program on the stub ("F" packets): system
// calls that the debugger performs on the host for the program.

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vornsupport/fileio.h"

#include <string>

void
remote_fileio_reset ()
{
}

void
remote_fileio_request (remote_target *remote, char *buf,
		       int is_ctrlc_pending)
{
  /* No host call is performed for the program yet: every request fails
     with "not implemented", which the program sees as ENOSYS.  */
  std::string reply = string_printf ("F-1,%x", FILEIO_ENOSYS);
  if (is_ctrlc_pending)
    reply += ",C";
  remote->putpkt (reply.c_str ());
}

// The "local" transport: a Unix-domain stream socket named by a path.

#include "vorn/defs.h"

#include "vorn/ser-base.h"
#include "vorn/ser-tcp.h"
#include "vorn/utils.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/print-utils.h"

#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#ifndef UNIX_PATH_MAX
// The operand of sizeof is not evaluated, so the null pointer is never dereferenced; with a
// 108-byte sun_path the longest accepted name is 107 bytes.
#define UNIX_PATH_MAX sizeof (((struct sockaddr_un *) nullptr)->sun_path)
#endif

static int
uds_open (serial *scb, const char *name)
{
  struct sockaddr_un addr;

  /* The path must leave room for its terminating NUL.  */
  if (strlen (name) > UNIX_PATH_MAX - 1)
    {
      warning (_("The socket name is too long.  It may be no longer "
		 "than %s bytes."),
	       pulongest (UNIX_PATH_MAX - 1L));
      return -1;
    }

  // Zeroing supplies the terminating NUL: the strncpy below never writes the last byte of
  // sun_path.
  memset (&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  strncpy (addr.sun_path, name, UNIX_PATH_MAX - 1);

  int sock = vorn_socket_cloexec (AF_UNIX, SOCK_STREAM, 0);
  if (sock < 0)
    return -1;

  if (connect (sock, (struct sockaddr *) &addr,
	       sizeof (struct sockaddr_un)) < 0)
    {
      // When open fails, serial_open_ops_1 deletes SCB without calling the close operation, so the
      // descriptor must be released here.
      close (sock);
      scb->fd = -1;
      return -1;
    }

  scb->fd = sock;
  return 0;
}

static void
uds_close (serial *scb)
{
  // The -1 left by an earlier close keeps a repeated call from closing a descriptor number since
  // reused.
  if (scb->fd == -1)
    return;
  close (scb->fd);
  scb->fd = -1;
}

// Entries are positional and must follow the member order of serial_ops. serial_open looks up
// "local" when stat reports a socket.
static const serial_ops uds_ops =
{
  "local",
  uds_open,
  uds_close,
  nullptr,
  ser_base_readchar,
  ser_base_write,
  ser_base_flush_output,
  ser_base_flush_input,
  ser_base_send_break,
  ser_base_raw,
  ser_base_get_tty_state,
  ser_base_copy_tty_state,
  ser_base_set_tty_state,
  ser_base_print_tty_state,
  ser_base_setbaudrate,
  ser_base_setstopbits,
  ser_base_setparity,
  ser_base_drain_output,
  ser_base_async,
  net_read_prim,
  net_write_prim,
  nullptr,
};

void _initialize_ser_socket ();
void
_initialize_ser_socket ()
{
  // The registry stores this pointer, not a copy, so the table needs static storage.
  serial_add_interface (&uds_ops);
}

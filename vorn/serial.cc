// Serial devices over descriptors: enough to drain a console's output
// before an error is printed.

#include "vorn/defs.h"
#include "vorn/serial.h"

#include <termios.h>
#include <unistd.h>

int baud_rate = -1;

struct serial
{
  int fd;
  bool is_tty;
};

struct serial *
serial_fdopen (int fd)
{
  if (fd < 0)
    return nullptr;
  return new serial { fd, isatty (fd) != 0 };
}

int
serial_drain_output (struct serial *scb)
{
  /* Only terminals buffer output below the C library.  */
  if (scb->is_tty)
    return tcdrain (scb->fd);
  return 0;
}

void
serial_un_fdopen (struct serial *scb)
{
  delete scb;
}

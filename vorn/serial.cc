// Serial devices over descriptors: enough to drain a console's output
// before an error is printed.

#include "vorn/defs.h"
#include "vorn/serial.h"

#include "vorn/utils.h"

#include <errno.h>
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

serial_ttystate
serial_get_tty_state (struct serial *scb)
{
  if (!scb->is_tty)
    return nullptr;

  auto *state = new struct termios;
  if (tcgetattr (scb->fd, state) != 0)
    {
      delete state;
      return nullptr;
    }
  return state;
}

serial_ttystate
serial_copy_tty_state (struct serial *scb, serial_ttystate state)
{
  if (state == nullptr)
    return nullptr;
  return new struct termios (*static_cast<struct termios *> (state));
}

int
serial_set_tty_state (struct serial *scb, serial_ttystate state)
{
  if (state == nullptr)
    return 0;

  int result;
  do
    result = tcsetattr (scb->fd, TCSANOW,
			static_cast<struct termios *> (state));
  while (result < 0 && errno == EINTR);
  return result;
}

void
serial_print_tty_state (struct serial *scb, serial_ttystate ttystate,
			ui_file *stream)
{
  if (ttystate == nullptr)
    return;

  auto *state = static_cast<struct termios *> (ttystate);
  vorn_printf (stream, "c_iflag = 0x%x, c_oflag = 0x%x,\n",
	       (int) state->c_iflag, (int) state->c_oflag);
  vorn_printf (stream, "c_cflag = 0x%x, c_lflag = 0x%x\n",
	       (int) state->c_cflag, (int) state->c_lflag);
  vorn_printf (stream, "c_cc: ");
  for (int i = 0; i < NCCS; i += 1)
    vorn_printf (stream, "0x%x ", state->c_cc[i]);
  vorn_printf (stream, "\n");
}

void
serial_free_tty_state (serial_ttystate state)
{
  delete static_cast<struct termios *> (state);
}

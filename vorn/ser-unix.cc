// The "hardwire" transport: a terminal device driven through termios,
// with the line speed, stop bits, parity and raw mode the remote line
// needs.

#include "vorn/defs.h"
#include "vorn/ser-base.h"

#include "vorn/command.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/filestuff.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

/* "set remoteflow": RTS/CTS on the remote line.  */
static bool serial_hwflow;

struct hardwire_ttystate
{
  struct termios termios;
};

static int
hardwire_open (serial *scb, const char *name)
{
  /* A line to the remote side never becomes the debugger's controlling
     terminal, so that its hang-up does not end the debugger.  */
  scb->fd = vorn_open_cloexec (name, O_RDWR | O_NOCTTY, 0).release ();
  if (scb->fd < 0)
    return -1;
  return 0;
}

static void
hardwire_close (serial *scb)
{
  if (scb->fd < 0)
    return;
  close (scb->fd);
  scb->fd = -1;
}

static int
get_tty_state (serial *scb, hardwire_ttystate *state)
{
  if (tcgetattr (scb->fd, &state->termios) < 0)
    return -1;
  return 0;
}

static int
set_tty_state (serial *scb, hardwire_ttystate *state)
{
  if (tcsetattr (scb->fd, TCSANOW, &state->termios) < 0)
    return -1;
  return 0;
}

static serial_ttystate
hardwire_get_tty_state (serial *scb)
{
  auto *state = static_cast<hardwire_ttystate *>
    (xmalloc (sizeof (hardwire_ttystate)));

  if (get_tty_state (scb, state))
    {
      xfree (state);
      return nullptr;
    }
  return state;
}

static serial_ttystate
hardwire_copy_tty_state (serial *scb, serial_ttystate ttystate)
{
  /* An inferior that never had the terminal has no saved state.  */
  if (ttystate == nullptr)
    return nullptr;
  auto *state = static_cast<hardwire_ttystate *>
    (xmalloc (sizeof (hardwire_ttystate)));

  *state = *static_cast<hardwire_ttystate *> (ttystate);
  return state;
}

static int
hardwire_set_tty_state (serial *scb, serial_ttystate ttystate)
{
  return set_tty_state (scb, static_cast<hardwire_ttystate *> (ttystate));
}

static void
hardwire_print_tty_state (serial *scb, serial_ttystate ttystate,
			  ui_file *stream)
{
  auto *state = static_cast<hardwire_ttystate *> (ttystate);

  vorn_printf (stream, "c_iflag = 0x%x, c_oflag = 0x%x,\n",
	       (int) state->termios.c_iflag, (int) state->termios.c_oflag);
  vorn_printf (stream, "c_cflag = 0x%x, c_lflag = 0x%x\n",
	       (int) state->termios.c_cflag, (int) state->termios.c_lflag);
  vorn_printf (stream, "c_cc: ");
  for (int i = 0; i < NCCS; i += 1)
    vorn_printf (stream, "0x%x ", state->termios.c_cc[i]);
  vorn_printf (stream, "\n");
}

static int
hardwire_drain_output (serial *scb)
{
  /* A background debugger would be stopped by SIGTTOU while the line
     drains.  */
  struct sigaction ignore, saved;
  memset (&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigaction (SIGTTOU, &ignore, &saved);
  int result = tcdrain (scb->fd);
  sigaction (SIGTTOU, &saved, nullptr);
  return result;
}

static int
hardwire_flush_output (serial *scb)
{
  return tcflush (scb->fd, TCOFLUSH);
}

static int
hardwire_flush_input (serial *scb)
{
  ser_base_flush_input (scb);
  return tcflush (scb->fd, TCIFLUSH);
}

static int
hardwire_send_break (serial *scb)
{
  return tcsendbreak (scb->fd, 0);
}

static void
hardwire_raw (serial *scb)
{
  hardwire_ttystate state;

  if (get_tty_state (scb, &state))
    vorn_printf (vorn_stderr, "get_tty_state failed: %s\n",
		 safe_strerror (errno));

  state.termios.c_iflag = 0;
  state.termios.c_oflag = 0;
  state.termios.c_lflag = 0;
  state.termios.c_cflag &= ~CSIZE;
  state.termios.c_cflag |= CLOCAL | CS8;
  if (serial_hwflow)
    state.termios.c_cflag |= CRTSCTS;
  else
    state.termios.c_cflag &= ~CRTSCTS;
  state.termios.c_cc[VMIN] = 0;
  state.termios.c_cc[VTIME] = 0;

  if (set_tty_state (scb, &state))
    vorn_printf (vorn_stderr, "set_tty_state failed: %s\n",
		 safe_strerror (errno));
}

struct baud_entry
{
  int rate;
  speed_t code;
};

static const baud_entry baudtab[] =
{
  { 50, B50 }, { 75, B75 }, { 110, B110 }, { 134, B134 }, { 150, B150 },
  { 200, B200 }, { 300, B300 }, { 600, B600 }, { 1200, B1200 },
  { 1800, B1800 }, { 2400, B2400 }, { 4800, B4800 }, { 9600, B9600 },
  { 19200, B19200 }, { 38400, B38400 }, { 57600, B57600 },
  { 115200, B115200 }, { 230400, B230400 }, { 460800, B460800 },
};

/* The termios code of RATE, or -1 after a warning naming the nearest
   rates.  */

static int
rate_to_code (int rate)
{
  const int n = sizeof baudtab / sizeof baudtab[0];

  for (int i = 0; i < n; i++)
    {
      if (rate == baudtab[i].rate)
	return baudtab[i].code;

      if (rate < baudtab[i].rate)
	{
	  if (i == 0)
	    warning (_("Invalid baud rate %d.  "
		       "Minimum value is %d."),
		     rate, baudtab[0].rate);
	  else
	    warning (_("Invalid baud rate %d.  "
		       "Closest values are %d and %d."),
		     rate, baudtab[i - 1].rate, baudtab[i].rate);
	  return -1;
	}
    }

  warning (_("Invalid baud rate %d.  Maximum value is %d."),
	   rate, baudtab[n - 1].rate);
  return -1;
}

static int
hardwire_setbaudrate (serial *scb, int rate)
{
  int baud_code = rate_to_code (rate);

  if (baud_code < 0)
    {
      errno = EINVAL;
      return -1;
    }

  hardwire_ttystate state;
  if (get_tty_state (scb, &state))
    return -1;

  cfsetospeed (&state.termios, baud_code);
  cfsetispeed (&state.termios, baud_code);
  return set_tty_state (scb, &state);
}

static int
hardwire_setstopbits (serial *scb, int num)
{
  hardwire_ttystate state;
  int newbit;

  if (get_tty_state (scb, &state))
    return -1;

  switch (num)
    {
    case SERIAL_1_STOPBITS:
      newbit = 0;
      break;
    case SERIAL_1_AND_A_HALF_STOPBITS:
    case SERIAL_2_STOPBITS:
      newbit = 1;
      break;
    default:
      return 1;
    }

  if (!newbit)
    state.termios.c_cflag &= ~CSTOPB;
  else
    state.termios.c_cflag |= CSTOPB;
  return set_tty_state (scb, &state);
}

static int
hardwire_setparity (serial *scb, int parity)
{
  hardwire_ttystate state;

  if (get_tty_state (scb, &state))
    return -1;

  state.termios.c_cflag &= ~(PARENB | PARODD);
  if (parity == VORNPARITY_ODD)
    state.termios.c_cflag |= (PARENB | PARODD);
  else if (parity == VORNPARITY_EVEN)
    state.termios.c_cflag |= PARENB;
  else if (parity != VORNPARITY_NONE)
    {
      internal_warning (_("Incorrect parity value: %d"), parity);
      return -1;
    }

  return set_tty_state (scb, &state);
}

static const serial_ops hardwire_ops =
{
  "hardwire",
  hardwire_open,
  hardwire_close,
  nullptr,
  ser_base_readchar,
  ser_base_write,
  hardwire_flush_output,
  hardwire_flush_input,
  hardwire_send_break,
  hardwire_raw,
  hardwire_get_tty_state,
  hardwire_copy_tty_state,
  hardwire_set_tty_state,
  hardwire_print_tty_state,
  hardwire_setbaudrate,
  hardwire_setstopbits,
  hardwire_setparity,
  hardwire_drain_output,
  ser_base_async,
  ser_unix_read_prim,
  ser_unix_write_prim,
  nullptr,
};

static void
show_serial_hwflow (ui_file *file, int from_tty, cmd_list_element *c,
		    const char *value)
{
  vorn_printf (file, _("Hardware flow control is %s.\n"), value);
}

void _initialize_ser_hardwire ();
void
_initialize_ser_hardwire ()
{
  serial_add_interface (&hardwire_ops);

  add_setshow_boolean_cmd ("remoteflow", no_class, &serial_hwflow, _("\
Set use of hardware flow control for remote serial I/O."), _("\
Show use of hardware flow control for remote serial I/O."), _("\
Enable or disable hardware flow control (RTS/CTS) on the serial port\n\
when debugging using remote targets."),
			   nullptr, show_serial_hwflow,
			   &setlist, &showlist);
}

// Buffered descriptor I/O for the serial transports: block reads served
// byte by byte, one-second waits that notice a quit, the peer's error
// output, and exactly one event source per asynchronous serial.

#include "vorn/defs.h"
#include "vorn/ser-base.h"

#include "vorn/event-top.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/event-loop.h"

#include <errno.h>
#include <string.h>
#include <sys/select.h>
#include <unistd.h>

#include <string>

static timer_handler_func push_event;
static handler_func fd_event;

/* Register the one event source that SCB's buffer state calls for.  */

static void
reschedule (serial *scb)
{
  if (!serial_is_async_p (scb))
    return;

  int next_state;

  switch (scb->async_state)
    {
    case FD_SCHEDULED:
      if (scb->bufcnt == 0)
	next_state = FD_SCHEDULED;
      else
	{
	  delete_file_handler (scb->fd);
	  next_state = create_timer (0, push_event, scb);
	}
      break;
    case NOTHING_SCHEDULED:
      if (scb->bufcnt == 0)
	{
	  add_file_handler (scb->fd, fd_event, scb, "serial");
	  next_state = FD_SCHEDULED;
	}
      else
	next_state = create_timer (0, push_event, scb);
      break;
    default:
      if (scb->bufcnt == 0)
	{
	  delete_timer (scb->async_state);
	  add_file_handler (scb->fd, fd_event, scb, "serial");
	  next_state = FD_SCHEDULED;
	}
      else
	next_state = scb->async_state;
      break;
    }

  if (serial_debug_p (scb))
    {
      if (next_state == FD_SCHEDULED && scb->async_state != FD_SCHEDULED)
	debug_printf ("[fd%d->fd-scheduled]\n", scb->fd);
      else if (next_state >= 0 && scb->async_state == FD_SCHEDULED)
	debug_printf ("[fd%d->timer-scheduled]\n", scb->fd);
    }
  scb->async_state = next_state;
}

/* Copy what the peer wrote to its error stream to ours, line by line.
   CLOSE_FD allows closing the stream at its end.  */

static void
handle_error_fd (serial *scb, bool close_fd)
{
  while (scb->error_fd >= 0)
    {
      char buf[81];
      int to_read = 80;

      if (scb->ops->avail != nullptr)
	{
	  int avail = scb->ops->avail (scb, scb->error_fd);
	  if (avail != -1 && avail < to_read)
	    to_read = avail;
	}
      if (to_read == 0)
	break;

      ssize_t s = read (scb->error_fd, buf, to_read);
      if (s == -1 || (s == 0 && !close_fd))
	break;

      if (s == 0)
	{
	  if (serial_is_async_p (scb))
	    delete_file_handler (scb->error_fd);
	  close (scb->error_fd);
	  scb->error_fd = -1;
	  break;
	}

      std::string text (buf, s);
      size_t start = 0;
      for (size_t nl; (nl = text.find ('\n', start)) != std::string::npos;
	   start = nl + 1)
	{
	  vorn_stderr->puts (text.substr (start, nl - start).c_str ());
	  vorn_stderr->puts ("\n");
	}
      vorn_stderr->puts (text.substr (start).c_str ());
    }
}

static void
handle_error_fd_event (int error, vorn_client_data client_data)
{
  handle_error_fd (static_cast<serial *> (client_data), false);
}

/* Run SCB's handler; it may close SCB, which the reference survives.  */

static void
run_async_handler_and_reschedule (serial *scb)
{
  serial_ref (scb);
  scb->async_handler (scb, scb->async_context);
  bool is_open = serial_is_open (scb);
  serial_unref (scb);
  if (is_open)
    reschedule (scb);
}

static void
fd_event (int error, vorn_client_data context)
{
  serial *scb = static_cast<serial *> (context);

  if (error != 0)
    scb->bufcnt = SERIAL_ERROR;
  else if (scb->bufcnt == 0)
    {
      ssize_t nr;
      do
	nr = scb->ops->read_prim (scb, SERIAL_BUFSIZ);
      while (nr < 0 && errno == EINTR);

      if (nr == 0)
	scb->bufcnt = SERIAL_EOF;
      else if (nr > 0)
	{
	  scb->bufcnt = nr;
	  scb->bufp = scb->buf;
	}
      else
	scb->bufcnt = SERIAL_ERROR;
    }
  run_async_handler_and_reschedule (scb);
}

static void
push_event (vorn_client_data context)
{
  serial *scb = static_cast<serial *> (context);

  /* The timer is spent.  */
  scb->async_state = NOTHING_SCHEDULED;
  run_async_handler_and_reschedule (scb);
}

/* Wait up to TIMEOUT seconds for SCB's descriptor: 0 when readable,
   SERIAL_TIMEOUT or SERIAL_ERROR.  */

static int
ser_base_wait_for (serial *scb, int timeout)
{
  for (;;)
    {
      fd_set readfds, exceptfds;
      struct timeval tv;

      QUIT;

      tv.tv_sec = timeout;
      tv.tv_usec = 0;
      FD_ZERO (&readfds);
      FD_ZERO (&exceptfds);
      FD_SET (scb->fd, &readfds);
      FD_SET (scb->fd, &exceptfds);

      int numfds = interruptible_select (scb->fd + 1, &readfds, nullptr,
					 &exceptfds, &tv);
      if (numfds > 0)
	return 0;
      if (numfds == 0)
	return SERIAL_TIMEOUT;
      if (errno != EINTR)
	return SERIAL_ERROR;
    }
}

static int
do_ser_base_readchar (serial *scb, int timeout)
{
  int status;
  int delta = timeout == 0 ? 0 : 1;

  for (;;)
    {
      status = ser_base_wait_for (scb, delta);
      if (timeout > 0)
	timeout -= delta;

      if (status != SERIAL_TIMEOUT)
	break;

      if (timeout == 0)
	return SERIAL_TIMEOUT;

      handle_error_fd (scb, false);
    }

  if (status < 0)
    return status;

  ssize_t nr;
  do
    nr = scb->ops->read_prim (scb, SERIAL_BUFSIZ);
  while (nr < 0 && errno == EINTR);

  if (nr == 0)
    return SERIAL_EOF;
  if (nr < 0)
    return SERIAL_ERROR;

  scb->bufcnt = nr - 1;
  scb->bufp = scb->buf + 1;
  return scb->buf[0];
}

int
generic_readchar (serial *scb, int timeout,
		  int (*do_readchar) (serial *scb, int timeout))
{
  int ch;

  if (scb->bufcnt > 0)
    {
      ch = *scb->bufp;
      scb->bufcnt--;
      scb->bufp++;
    }
  else if (scb->bufcnt < 0)
    ch = scb->bufcnt;
  else
    {
      ch = do_readchar (scb, timeout);
      if (ch == SERIAL_EOF || ch == SERIAL_ERROR)
	scb->bufcnt = ch;
    }

  if (scb->error_fd >= 0)
    handle_error_fd (scb, true);

  reschedule (scb);
  return ch;
}

int
ser_base_readchar (serial *scb, int timeout)
{
  return generic_readchar (scb, timeout, do_ser_base_readchar);
}

void
ser_base_take_buffered (serial *scb, size_t count)
{
  vorn_assert (count <= (size_t) scb->bufcnt);
  scb->bufcnt -= count;
  scb->bufp += count;

  /* The scheduling state only depends on whether bytes are left, so
     one update stands for the per-byte ones.  */
  if (scb->error_fd >= 0)
    handle_error_fd (scb, true);
  reschedule (scb);
}

int
ser_base_write (serial *scb, const void *buf, size_t count)
{
  const char *str = static_cast<const char *> (buf);

  while (count > 0)
    {
      QUIT;

      ssize_t cc = scb->ops->write_prim (scb, str, count);
      if (cc < 0)
	{
	  if (errno == EINTR)
	    continue;
	  return 1;
	}
      count -= cc;
      str += cc;
    }
  return 0;
}

int
ser_base_flush_output (serial *scb)
{
  return 0;
}

int
ser_base_flush_input (serial *scb)
{
  if (scb->bufcnt >= 0)
    {
      scb->bufcnt = 0;
      scb->bufp = scb->buf;
      return 0;
    }
  return SERIAL_ERROR;
}

int
ser_base_send_break (serial *scb)
{
  return 0;
}

int
ser_base_drain_output (serial *scb)
{
  return 0;
}

void
ser_base_raw (serial *scb)
{
}

serial_ttystate
ser_base_get_tty_state (serial *scb)
{
  /* A non-null state that the generic free releases.  */
  return xzalloc (sizeof (int));
}

serial_ttystate
ser_base_copy_tty_state (serial *scb, serial_ttystate ttystate)
{
  return xzalloc (sizeof (int));
}

int
ser_base_set_tty_state (serial *scb, serial_ttystate ttystate)
{
  return 0;
}

void
ser_base_print_tty_state (serial *scb, serial_ttystate ttystate,
			  ui_file *stream)
{
}

int
ser_base_setbaudrate (serial *scb, int rate)
{
  return 0;
}

int
ser_base_setstopbits (serial *scb, int num)
{
  return 0;
}

int
ser_base_setparity (serial *scb, int parity)
{
  return 0;
}

void
ser_base_async (serial *scb, int async_p)
{
  if (async_p)
    {
      scb->async_state = NOTHING_SCHEDULED;
      if (serial_debug_p (scb))
	debug_printf ("[fd%d->asynchronous]\n", scb->fd);
      reschedule (scb);

      if (scb->error_fd != -1)
	add_file_handler (scb->error_fd, handle_error_fd_event, scb,
			  "serial-error");
    }
  else
    {
      if (serial_debug_p (scb))
	debug_printf ("[fd%d->synchronous]\n", scb->fd);
      switch (scb->async_state)
	{
	case FD_SCHEDULED:
	  delete_file_handler (scb->fd);
	  break;
	case NOTHING_SCHEDULED:
	  break;
	default:
	  delete_timer (scb->async_state);
	  break;
	}

      if (scb->error_fd != -1)
	delete_file_handler (scb->error_fd);
    }
}

ssize_t
ser_unix_read_prim (serial *scb, size_t count)
{
  return read (scb->fd, scb->buf, count);
}

ssize_t
ser_unix_write_prim (serial *scb, const void *buf, size_t len)
{
  return write (scb->fd, buf, len);
}

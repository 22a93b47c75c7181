// The "event" transport: a self-pipe that any thread or signal handler
// sets with one byte and the event loop waits on through its read end.

#include "vorn/defs.h"
#include "vorn/ser-event.h"

#include "vorn/serial.h"
#include "vornsupport/filestuff.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

/* A serial event is a serial of this transport.  */
struct serial_event
{
  struct serial base;
};

struct serial_event_state
{
  int write_fd;
};

static int
serial_event_open (serial *scb, const char *name)
{
  int fds[2];

  if (vorn_pipe_cloexec (fds) == -1)
    internal_error ("creating serial event pipe failed.");

  fcntl (fds[0], F_SETFL, O_NONBLOCK);
  fcntl (fds[1], F_SETFL, O_NONBLOCK);

  scb->fd = fds[0];
  scb->state = new serial_event_state { fds[1] };
  return 0;
}

static void
serial_event_close (serial *scb)
{
  auto *state = static_cast<serial_event_state *> (scb->state);

  close (scb->fd);
  close (state->write_fd);
  scb->fd = -1;
  delete state;
  scb->state = nullptr;
}

static const serial_ops serial_event_ops =
{
  "event",
  serial_event_open,
  serial_event_close,
  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
  nullptr, nullptr, nullptr, nullptr, nullptr,
};

serial_event *
make_serial_event ()
{
  return reinterpret_cast<serial_event *> (serial_open_ops (&serial_event_ops));
}

void
delete_serial_event (serial_event *event)
{
  if (event != nullptr)
    serial_close (&event->base);
}

int
serial_event_fd (serial_event *event)
{
  return event->base.fd;
}

void
serial_event_set (serial_event *event)
{
  auto *state = static_cast<serial_event_state *> (event->base.state);
  const char c = '+';
  int saved_errno = errno;
  int r;

  /* A full pipe already reads as set.  */
  do
    r = write (state->write_fd, &c, 1);
  while (r < 0 && errno == EINTR);

  /* Signal handlers call this; leave the interrupted code's errno alone.  */
  errno = saved_errno;
}

void
serial_event_clear (serial_event *event)
{
  int r;

  do
    {
      char c;
      r = read (event->base.fd, &c, 1);
    }
  while (r > 0 || (r < 0 && errno == EINTR));
}

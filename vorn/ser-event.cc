// Serial events over a non-blocking pipe: setting writes one byte, clearing
// drains the pipe, and the read end is what the event loop waits on.

#include "vorn/defs.h"
#include "vorn/ser-event.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

struct serial_event
{
  int read_fd = -1;
  int write_fd = -1;
};

serial_event *
make_serial_event ()
{
  int fds[2];

  if (pipe2 (fds, O_CLOEXEC | O_NONBLOCK) != 0)
    perror_with_name (_("creating serial event pipe"));

  serial_event *event = new serial_event;
  event->read_fd = fds[0];
  event->write_fd = fds[1];
  return event;
}

void
delete_serial_event (serial_event *event)
{
  if (event == nullptr)
    return;
  close (event->read_fd);
  close (event->write_fd);
  delete event;
}

int
serial_event_fd (serial_event *event)
{
  return event->read_fd;
}

void
serial_event_set (serial_event *event)
{
  const char c = '+';
  int saved_errno = errno;
  int r;

  /* A full pipe already reads as set, so EAGAIN is success too.  */
  do
    r = write (event->write_fd, &c, 1);
  while (r < 0 && errno == EINTR);

  /* Signal handlers call this; leave the interrupted code's errno alone.  */
  errno = saved_errno;
}

void
serial_event_clear (serial_event *event)
{
  char buf[64];

  for (;;)
    {
      ssize_t r = read (event->read_fd, buf, sizeof buf);
      if (r > 0)
	continue;
      if (r < 0 && errno == EINTR)
	continue;
      break;
    }
}

/* A self-pipe that wakes an event loop.  */

#include "vornsupport/event-pipe.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

event_pipe::~event_pipe ()
{
  if (is_open ())
    close_pipe ();
}

bool
event_pipe::open_pipe ()
{
  if (is_open ())
    return false;

  if (pipe2 (m_fds, O_CLOEXEC | O_NONBLOCK) == -1)
    {
      m_fds[0] = m_fds[1] = -1;
      return false;
    }

  m_marked = 0;
  return true;
}

void
event_pipe::close_pipe ()
{
  if (m_fds[0] != -1)
    close (m_fds[0]);
  if (m_fds[1] != -1)
    close (m_fds[1]);
  m_fds[0] = m_fds[1] = -1;
  m_marked = 0;
}

void
event_pipe::flush ()
{
  if (!m_marked)
    return;

  int ret;
  char buf[64];
  int saved_errno = errno;

  /* The mark is cleared before the pipe is drained: a signal handler that
     marks the pipe from here on writes its own byte.  Only a few bytes
     are ever in the pipe, so a read that does not fill the buffer has
     emptied it.  */
  m_marked = 0;
  do
    ret = read (m_fds[0], buf, sizeof buf);
  while (ret == (int) sizeof buf || (ret == -1 && errno == EINTR));

  /* A handler's byte may have gone with the drain while its mark stays;
     the pipe must then be readable again, or no later mark would write
     and its event would never wake the loop.  */
  if (m_marked)
    do
      ret = write (m_fds[1], "+", 1);
    while (ret == -1 && errno == EINTR);
  errno = saved_errno;
}

void
event_pipe::mark ()
{
  /* A signal handler that comes between the test and the write marks the
     pipe itself; the second byte is harmless.  */
  if (m_marked)
    return;
  m_marked = 1;

  int ret;
  int saved_errno = errno;

  do
    ret = write (m_fds[1], "+", 1);
  while (ret == -1 && errno == EINTR);

  /* Other failures are ignored: the pipe being full still means the read
     end is readable.  */
  errno = saved_errno;
}

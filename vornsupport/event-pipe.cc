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
}

void
event_pipe::flush ()
{
  int ret;
  char buf;
  int saved_errno = errno;

  /* Stop at the first failure other than EINTR (EAGAIN once empty); end
     of file cannot happen while the write end is ours, but would stop it
     too.  */
  do
    ret = read (m_fds[0], &buf, 1);
  while (ret > 0 || (ret == -1 && errno == EINTR));
  errno = saved_errno;
}

void
event_pipe::mark ()
{
  int ret;
  int saved_errno = errno;

  /* Only one byte is ever left in the pipe.  */
  flush ();

  do
    ret = write (m_fds[1], "+", 1);
  while (ret == -1 && errno == EINTR);

  /* Other failures are ignored: the pipe being full still means the read
     end is readable.  */
  errno = saved_errno;
}

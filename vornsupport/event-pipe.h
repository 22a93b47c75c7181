/* A self-pipe that wakes an event loop: marking it makes its read end
   readable until it is flushed.  */

#ifndef VORNSUPPORT_EVENT_PIPE_H
#define VORNSUPPORT_EVENT_PIPE_H

#include <csignal>

class event_pipe
{
public:
  event_pipe () = default;
  ~event_pipe ();

  event_pipe (const event_pipe &) = delete;
  event_pipe &operator= (const event_pipe &) = delete;

  /* Create the pipe, non-blocking and close-on-exec.  False when it is
     already open or cannot be created.  */
  bool open_pipe ();

  /* Close both ends.  */
  void close_pipe ();

  /* Drain everything written so far.  A mark made by a signal handler
     while this runs may be absorbed: callers look for the events
     themselves right after flushing.  */
  void flush ();

  /* Make the read end readable.  Async-signal-safe.  */
  void mark ();

  bool is_open () const
  {
    return m_fds[0] != -1;
  }

  /* The descriptor to wait on.  */
  int event_fd () const
  {
    return m_fds[0];
  }

private:
  int m_fds[2] = { -1, -1 };

  /* Set before a byte is written and cleared once the pipe is drained,
     so that a pipe that is already readable costs no system call to mark
     again, and one that is empty none to flush.  Only the thread that
     owns the pipe and its signal handlers touch it.  */
  volatile sig_atomic_t m_marked = 0;
};

#endif /* VORNSUPPORT_EVENT_PIPE_H */

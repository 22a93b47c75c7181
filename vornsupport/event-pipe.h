/* A self-pipe that wakes an event loop: marking it makes its read end
   readable until it is flushed.  */

#ifndef VORNSUPPORT_EVENT_PIPE_H
#define VORNSUPPORT_EVENT_PIPE_H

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

  /* Drain everything written so far.  */
  void flush ();

  /* Leave exactly one byte in the pipe.  Async-signal-safe.  */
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
};

#endif /* VORNSUPPORT_EVENT_PIPE_H */

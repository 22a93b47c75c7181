/* An owned file descriptor, closed when destroyed.  */

#ifndef VORNSUPPORT_SCOPED_FD_H
#define VORNSUPPORT_SCOPED_FD_H

#include <cstdio>
#include <unistd.h>

#include "vornsupport/vorn_file.h"

class scoped_fd
{
public:
  explicit scoped_fd (int fd = -1) noexcept
    : m_fd (fd)
  {
  }

  scoped_fd (scoped_fd &&other) noexcept
    : m_fd (other.m_fd)
  {
    other.m_fd = -1;
  }

  ~scoped_fd ()
  {
    if (m_fd >= 0)
      close (m_fd);
  }

  scoped_fd &operator= (scoped_fd &&other)
  {
    if (m_fd != other.m_fd)
      {
	if (m_fd >= 0)
	  close (m_fd);
	m_fd = other.m_fd;
	other.m_fd = -1;
      }
    return *this;
  }

  scoped_fd (const scoped_fd &) = delete;
  scoped_fd &operator= (const scoped_fd &) = delete;

  /* Give up ownership.  */
  [[nodiscard]] int release () noexcept
  {
    int fd = m_fd;
    m_fd = -1;
    return fd;
  }

  /* A stream that owns the descriptor; on failure the descriptor stays
     here and the result is empty.  */
  vorn_file_up to_file (const char *mode) noexcept
  {
    vorn_file_up result (fdopen (m_fd, mode));
    if (result != nullptr)
      m_fd = -1;
    return result;
  }

  int get () const noexcept
  {
    return m_fd;
  }

private:
  int m_fd;
};

#endif /* VORNSUPPORT_SCOPED_FD_H */

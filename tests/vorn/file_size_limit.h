// Writes made to fail: while one of these lives, a write past the limit
// fails with EFBIG instead of raising SIGXFSZ.
#pragma once

#include <csignal>
#include <sys/resource.h>

class file_size_limit
{
public:
  explicit file_size_limit (rlim_t bytes)
  {
    getrlimit (RLIMIT_FSIZE, &m_saved);
    m_saved_handler = signal (SIGXFSZ, SIG_IGN);
    struct rlimit small = m_saved;
    small.rlim_cur = bytes;
    setrlimit (RLIMIT_FSIZE, &small);
  }

  ~file_size_limit ()
  {
    setrlimit (RLIMIT_FSIZE, &m_saved);
    signal (SIGXFSZ, m_saved_handler);
  }

  file_size_limit (const file_size_limit &) = delete;
  file_size_limit &operator= (const file_size_limit &) = delete;

private:
  struct rlimit m_saved;
  sighandler_t m_saved_handler;
};

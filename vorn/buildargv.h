// An argument vector split from a string with shell-like quoting
// (libiberty's buildargv), owned and freed as a whole.
#pragma once

#include <libiberty.h>

class vorn_argv
{
public:
  vorn_argv () : m_argv (nullptr) {}

  /* Split STR; a null STR gives an empty vector.  */
  explicit vorn_argv (const char *str) : m_argv (nullptr) { reset (str); }

  ~vorn_argv () { freeargv (m_argv); }

  vorn_argv (const vorn_argv &) = delete;
  vorn_argv &operator= (const vorn_argv &) = delete;

  void reset (const char *str)
  {
    char **argv = nullptr;
    if (str != nullptr)
      {
	argv = buildargv (str);
	if (argv == nullptr)
	  malloc_failure (0);
      }
    freeargv (m_argv);
    m_argv = argv;
  }

  char **get () { return m_argv; }

  int count () const { return countargv (m_argv); }

  char *operator[] (int arg)
  {
    vorn_assert (m_argv != NULL);
    return m_argv[arg];
  }

private:
  char **m_argv;
};

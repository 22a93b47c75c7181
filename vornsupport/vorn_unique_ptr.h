/* unique_ptr flavours for memory of the x-allocation functions.  */

#ifndef VORNSUPPORT_VORN_UNIQUE_PTR_H
#define VORNSUPPORT_VORN_UNIQUE_PTR_H

#include <cstring>
#include <memory>

#include "vornsupport/errors.h"

namespace vorn
{

/* Releases with xfree.  */
template<typename T>
struct xfree_deleter
{
  void operator() (T *ptr) const
  {
    xfree (ptr);
  }
};

template<typename T>
struct xfree_deleter<T[]>
{
  void operator() (T *ptr) const
  {
    xfree (ptr);
  }
};

template<typename T>
using unique_xmalloc_ptr = std::unique_ptr<T, xfree_deleter<T>>;

} /* namespace vorn */

/* An xmalloc'ed copy of STR, owned by the result.  */

static inline vorn::unique_xmalloc_ptr<char>
make_unique_xstrdup (const char *str)
{
  size_t len = strlen (str) + 1;
  char *copy = (char *) xmalloc (len);
  memcpy (copy, str, len);
  return vorn::unique_xmalloc_ptr<char> (copy);
}

/* An xmalloc'ed copy of the first N bytes of STR, NUL-terminated.  */

static inline vorn::unique_xmalloc_ptr<char>
make_unique_xstrndup (const char *str, size_t n)
{
  char *copy = (char *) xmalloc (n + 1);
  memcpy (copy, str, n);
  copy[n] = '\0';
  return vorn::unique_xmalloc_ptr<char> (copy);
}

#endif /* VORNSUPPORT_VORN_UNIQUE_PTR_H */

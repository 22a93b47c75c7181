/* Global allocation operators and the x-allocation functions: exhausted
   memory is reported as an internal error and surfaces as a quit.  */

#include <cstdlib>
#include <new>

#include "vornsupport/errors.h"

void *
operator new (std::size_t sz)
{
  /* A zero-sized request still gives a distinct block.  */
  if (sz == 0)
    sz = 1;

  void *p = malloc (sz);
  if (p == nullptr)
    {
      /* malloc_failure ends in a quit when the user chooses to go on;
	 rethrow it as something std::bad_alloc handlers see too.  */
      try
	{
	  malloc_failure (sz);
	}
      catch (vorn_exception &ex)
	{
	  throw vorn_quit_bad_alloc (std::move (ex));
	}
    }
  return p;
}

void *
operator new (std::size_t sz, const std::nothrow_t &) noexcept
{
  return malloc (sz == 0 ? 1 : sz);
}

void *
operator new[] (std::size_t sz)
{
  return ::operator new (sz);
}

void *
operator new[] (std::size_t sz, const std::nothrow_t &) noexcept
{
  return malloc (sz == 0 ? 1 : sz);
}

void
operator delete (void *ptr) noexcept
{
  free (ptr);
}

void
operator delete (void *ptr, const std::nothrow_t &) noexcept
{
  free (ptr);
}

void
operator delete[] (void *ptr) noexcept
{
  free (ptr);
}

void
operator delete[] (void *ptr, const std::nothrow_t &) noexcept
{
  free (ptr);
}

void
operator delete (void *ptr, std::size_t) noexcept
{
  free (ptr);
}

void
operator delete[] (void *ptr, std::size_t) noexcept
{
  free (ptr);
}

extern "C" {

void *
xmalloc (size_t size)
{
  if (size == 0)
    size = 1;

  void *val = malloc (size);
  if (val == nullptr)
    malloc_failure (size);
  return val;
}

void *
xrealloc (void *ptr, size_t size)
{
  if (size == 0)
    size = 1;

  void *val = ptr != nullptr ? realloc (ptr, size) : malloc (size);
  if (val == nullptr)
    malloc_failure (size);
  return val;
}

void *
xcalloc (size_t number, size_t size)
{
  if (number == 0 || size == 0)
    {
      number = 1;
      size = 1;
    }

  void *mem = calloc (number, size);
  if (mem == nullptr)
    malloc_failure (number * size);
  return mem;
}

/* libiberty's allocation-failure hook.  */

void
xmalloc_failed (size_t size)
{
  malloc_failure (size);
}

}

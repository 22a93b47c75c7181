/* Obstacks allocating through the x-functions, string concatenation onto
   them, and obstack allocation for libiberty hash tables.  */

#ifndef VORNSUPPORT_VORN_OBSTACK_H
#define VORNSUPPORT_VORN_OBSTACK_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <obstack.h>

/* The C library aligns a new object by offsetting a null pointer, which is
   undefined behaviour that clang's sanitizer stops on; the same absolute
   alignment computed on the address as an integer is defined.  */
#undef __PTR_ALIGN
#define __PTR_ALIGN(B, P, A) \
  ((char *) (((uintptr_t) (P) + (A)) & ~(uintptr_t) (A)))

#include "vornsupport/errors.h"

#define obstack_chunk_alloc xmalloc
#define obstack_chunk_free xfree

/* Grow by the characters of STRING, without its NUL.  */
#define obstack_grow_str(OBSTACK, STRING) \
  obstack_grow (OBSTACK, STRING, strlen (STRING))

/* Append the strings, up to a null pointer, and a NUL to OBSTACK's
   growing object; finish and return it.  */
extern char *obconcat (struct obstack *obstackp, ...);

/* A copy of STRING (or of its first N bytes) with a NUL, on OBSTACK.  */
static inline char *
obstack_strndup (struct obstack *obstackp, const char *string, size_t n)
{
  char *result = (char *) obstack_alloc (obstackp, n + 1);
  memcpy (result, string, n);
  result[n] = '\0';
  return result;
}

static inline char *
obstack_strdup (struct obstack *obstackp, const char *string)
{
  return obstack_strndup (obstackp, string, strlen (string));
}

/* A T constructed with ARGS on OBSTACK; its memory goes with the obstack
   (T's destructor is never run).  */
template<typename T, typename... Args>
static inline T *
obstack_new (struct obstack *obstack, Args &&...args)
{
  return new (obstack_alloc (obstack, sizeof (T)))
    T (std::forward<Args> (args)...);
}

/* SIZE x COUNT zero-filled bytes on the obstack DATA, for hash tables
   created with allocation data; dummy_obstack_deallocate is its free.  */
extern void *hashtab_obstack_allocate (void *data, size_t size, size_t count);
extern void dummy_obstack_deallocate (void *object, void *data);

/* An obstack initialised and freed with its scope.  */

struct auto_obstack : obstack
{
  auto_obstack ()
  {
    obstack_init (this);
  }

  ~auto_obstack ()
  {
    obstack_free (this, NULL);
  }

  auto_obstack (const auto_obstack &) = delete;
  auto_obstack &operator= (const auto_obstack &) = delete;
};

#endif /* VORNSUPPORT_VORN_OBSTACK_H */

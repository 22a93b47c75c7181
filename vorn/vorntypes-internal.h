// What the parts of the type system share: zeroed allocation on a
// type's obstack.
#pragma once

#include "vorn/defs.h"
#include "vornsupport/vorn_obstack.h"

/* COUNT zeroed T on OBSTACK.  */
template<typename T>
static inline T *
obstack_zalloc (struct obstack *obstack, size_t count = 1)
{
  void *mem = obstack_alloc (obstack, sizeof (T) * count);
  memset (mem, 0, sizeof (T) * count);
  return (T *) mem;
}


/* String concatenation onto obstacks and obstack allocation for hash
   tables.  */

#include "vornsupport/vorn_obstack.h"

#include <cstdarg>
#include <cstring>

char *
obconcat (struct obstack *obstackp, ...)
{
  va_list ap;

  va_start (ap, obstackp);
  for (;;)
    {
      const char *s = va_arg (ap, const char *);

      if (s == NULL)
	break;

      obstack_grow_str (obstackp, s);
    }
  va_end (ap);
  obstack_1grow (obstackp, 0);

  return (char *) obstack_finish (obstackp);
}

void *
hashtab_obstack_allocate (void *data, size_t size, size_t count)
{
  size_t total = size * count;
  void *ptr = obstack_alloc ((struct obstack *) data, total);

  memset (ptr, 0, total);
  return ptr;
}

void
dummy_obstack_deallocate (void *object, void *data)
{
  /* The obstack frees everything at once.  */
}

/* Calls abort () two frames down, for the core of a position-independent
   program: its frames are found only once the program and the C library
   are moved to where the core has them.  */

#include <stdlib.h>

#ifdef NO_TEST_LIBRARY
static int
solib_function (int x)
{
  return x + 1;
}
#else
/* From a test library, mapped at the path its link map names.  */
extern int solib_function (int x);
#endif

static int
inner (int n)
{
  if (n > 0)
    abort ();
  return n;
}

static int
outer (int n)
{
  return inner (solib_function (n)) + 1;
}

int
main (void)
{
  return outer (1);
}

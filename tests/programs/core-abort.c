/* Calls abort () two frames down, for the core of a position-independent
   program: its frames are found only once the program and the C library
   are moved to where the core has them.  */

#include <stdlib.h>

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
  return inner (n + 1) + 1;
}

int
main (void)
{
  return outer (1);
}

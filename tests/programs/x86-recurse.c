/* Recurses to the depth given by its argument (default 10000) and traps
   at the bottom, so that the debugger unwinds a deep real stack.  */

#include <stdlib.h>

static int
down (int n)
{
  if (n == 0)
    {
      __asm__ volatile ("int3");
      return 0;
    }
  return down (n - 1) + 1;
}

int
main (int argc, char **argv)
{
  return down (argc > 1 ? atoi (argv[1]) : 10000) == 0;
}

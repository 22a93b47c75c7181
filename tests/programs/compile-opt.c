/* Variables as an optimising compiler places them, for code compiled and
   run inside the program: parameters and a local kept in registers, and a
   parameter that later lives only as its value on entry.  */

#include <stdio.h>

int g_out;

__attribute__ ((noinline)) int
mix (int a, int b)
{
  int sum = a + b;
  asm volatile ("" : "+r" (sum));
  g_out = sum * a;
  asm volatile ("" ::: "memory");
  return sum + b;
}

int
main (void)
{
  int r = mix (5, 6);
  printf ("r = %d g_out = %d\n", r, g_out);
  return 0;
}

/* A tail call for branch tracing, built with optimization: middle jumps
   to leaf instead of calling it, so leaf returns straight to main.  */

__attribute__ ((noinline)) int
leaf (int x)
{
  __asm__ volatile ("" ::: "memory");
  return x + 1;
}

__attribute__ ((noinline)) int
middle (int x)
{
  return leaf (x * 2);
}

int
main (void)
{
  volatile int r = middle (3);
  return r != 7;
}

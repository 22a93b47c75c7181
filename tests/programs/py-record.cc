// A few steps worth recording from Python: a loop that calls a function.

#include <cstdio>

static int
square (int x)
{
  return x * x;
}

int
main ()
{
  int total = 0;
  for (int i = 0; i < 3; i++)
    total += square (i);
  std::printf ("total = %d\n", total);
  return 0;
}

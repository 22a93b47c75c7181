/* The execution commands' test program: its exit code is its first
   argument, a loop calls a function, and functions return a number, a
   small structure and nothing.  */
#include <stdio.h>
#include <stdlib.h>

struct pair
{
  int a;
  int b;
};

static int
square (int v)
{
  return v * v;
}

static struct pair
make_pair (int a, int b)
{
  struct pair p = { a, b };
  return p;
}

static void
say (const char *text)
{
  puts (text);
}

int
main (int argc, char **argv)
{
  int code = argc > 1 ? atoi (argv[1]) : 0;
  int sum = 0;
  for (int i = 0; i < 4; i++)
    sum += square (i);
  struct pair p = make_pair (sum, code);
  say ("done");
  printf ("sum %d pair %d %d args %d\n", sum, p.a, p.b, argc - 1);
  return code;
}

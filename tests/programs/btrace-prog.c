/* A program to trace branches of: a loop of calls and a recursion, with
   no library call in between, so that every branch is the program's.  */

int result;

static int
square (int x)
{
  return x * x;
}

static int
fib (int n)
{
  if (n < 2)
    return n;
  return fib (n - 1) + fib (n - 2);
}

static int
sum_squares (int n)
{
  int total = 0;
  for (int i = 0; i < n; i++)
    total += square (i);
  return total;
}

int
main (void)
{
  result = sum_squares (3);
  result += fib (3);
  return result == 0;
}

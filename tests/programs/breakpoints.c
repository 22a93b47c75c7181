/* Stops for the breakpoint tests: functions called in a loop, a global
   that changes and a local that goes out of scope.  */

int counter;

static int
square (int n)
{
  int result = n * n;
  return result;
}

int
accumulate (int limit)
{
  int sum = 0;
  for (int i = 0; i < limit; i++)
    {
      sum += square (i);
      counter++;
    }
  return sum;
}

int
main (void)
{
  int total = accumulate (5);
  return total == 30 ? 0 : 1;
}

// Recorded and stepped backward: a loop whose for line runs in two
// pieces, and a chain of calls to leave backward from a frame above
// the innermost.
int total;

static int
inner (int x)
{
  int y = x * 2;
  return y + 1;
}

static int
outer (int x)
{
  int before = x + 1;
  int r = inner (before);
  return r + before;
}

int
main ()
{
  int i;
  total = 1;
  for (i = 0; i < 3; i++)
    total += i;
  total += outer (total);
  return total == 0;
}

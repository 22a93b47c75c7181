// Stops in C++: a class's methods, overloads, a template's instances in a
// namespace, and exceptions of two types thrown and caught.

#include <cstdio>

namespace ns
{
template <typename T>
T
twice (T value)
{
  return value + value;
}
}

class Counter
{
public:
  explicit Counter (int start) : count (start) {}

  int
  bump (int by)
  {
    count += by;
    return count;
  }

  int
  bump ()
  {
    return bump (1);
  }

private:
  int count;
};

static void
toss (int kind)
{
  if (kind == 0)
    throw 7;
  throw 9L;
}

int
main ()
{
  Counter c (10);
  c.bump (2);
  c.bump ();
  int i = ns::twice<int> (3);
  double d = ns::twice<double> (1.5);
  int caught = 0;
  for (int kind = 0; kind < 2; kind++)
    {
      try
	{
	  toss (kind);
	}
      catch (int e)
	{
	  caught += e;
	}
      catch (long e)
	{
	  caught += (int) e;
	}
    }
  std::printf ("%d %g %d\n", i, d, caught);
  return 0;
}

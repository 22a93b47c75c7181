// C++ names for the symbol searches: namespaces, overloads and an
// operator.

namespace ns
{
  int
  twice (int x)
  {
    return 2 * x;
  }

  double
  twice (double x)
  {
    return 2 * x;
  }

  struct vec
  {
    int x, y;
  };

  vec
  operator+ (vec a, vec b)
  {
    return { a.x + b.x, a.y + b.y };
  }
}

int g_cxx_counter = 1;

int
main ()
{
  ns::vec v = ns::vec { 1, 2 } + ns::vec { 3, 4 };
  return ns::twice (v.x) + (int) ns::twice (1.5) + g_cxx_counter - 20;
}

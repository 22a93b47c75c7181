// C++ names for the demangling tests: namespaces, overloads, a class with
// a method and a template.
#include <cstdio>

namespace outer {
namespace inner {

int value = 3;

int add (int a, int b) { return a + b; }
double add (double a, double b) { return a + b; }

} // namespace inner

struct widget
{
  int size;
  int grow (int by) { size += by; return size; }
};

template<typename T> T twice (T v) { return v + v; }

} // namespace outer

int
main ()
{
  outer::widget w { 1 };
  int r = outer::inner::add (1, 2) + (int) outer::inner::add (1.5, 2.5)
	  + w.grow (outer::inner::value) + outer::twice (4);
  std::printf ("%d\n", r);
  return r == 0;
}

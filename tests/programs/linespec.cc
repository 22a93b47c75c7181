// Names for the location tests: overloads, a template with two instances,
// namespaces, a method inherited from a base class, a label, a static
// function whose name the second file uses too, and an operator.
#include <cstdio>

namespace ns {

int
func (int x)
{
  return x + 1;
}

int
func (double d)
{
  return (int) d + 2;
}

template<typename T> T
twice (T v)
{
  return v + v;
}

} // namespace ns

struct base
{
  int m_v = 3;
  int inherited () { return m_v * 2; }
};

struct derived : base
{
  int own () { return inherited () + 1; }
  bool operator< (const derived &o) const { return m_v < o.m_v; }
};

static int
helper (int n)
{
  int total = 0;
  for (int i = 0; i < n; i++)
    total += i;
  if (total > 100)
    goto done;
  total++;
 done:
  return total;
}

extern int other_file (int);

int
main ()
{
  derived d;
  derived e;
  int r = ns::func (1) + ns::func (2.5) + ns::twice (3)
	  + (int) ns::twice (1.5) + d.own () + helper (4)
	  + other_file (2) + (d < e);
  std::printf ("%d\n", r);
  return r == 0;
}

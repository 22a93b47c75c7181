// Objects passed by value to functions the debugger calls: their copy
// constructor and destructor count the copies the calls make.
#include <cstdio>

static int copies, destroyed;

struct counted
{
  int v;
  counted (int x) : v (x) {}
  counted (const counted &o) : v (o.v + 100) { copies++; }
  ~counted () { destroyed++; }
};

int
take (counted o)
{
  return o.v;
}

int
take2 (counted a, counted b)
{
  return a.v * 1000 + b.v;
}

int
main ()
{
  counted a (1), b (2);
  int r = take (a) + take2 (a, b);
  std::printf ("%d %d %d\n", r, copies, destroyed);
  return 0;
}

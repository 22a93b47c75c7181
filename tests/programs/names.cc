// Names of C++ types, functions and variables as the debugger shows them:
// nested namespaces and classes, a function template, a virtual
// destructor and a static function.
#include <cstdint>

namespace outer {
namespace inner {
struct Leaf { int depth; static int count; int get () const { return depth; } };
int Leaf::count = 2;
int value = 41;
namespace deepest { int level = 3; }
}
class Box {
public:
  struct Part { long width; };
  static int made;
  static int make (int n) { return n + made; }
};
int Box::made = 1;
}

typedef int myint;
typedef myint myint2;
myint2 g_m = 7;
std::int8_t g_i8 = -5;

template<typename Iter> int first (Iter p) { return *p; }
int gx = 5;

struct Base { virtual ~Base () {} int b = 1; };
struct Derived : Base { ~Derived () override {} };

static int use_static (int v) { return v + 1; }
static long count_parts (outer::Box::Part *p) { return p->width; }

outer::inner::Leaf g_leaf = { 9 };
outer::Box::Part g_part = { 12 };

int main ()
{
  Derived d;
  return first (&gx) + use_static (g_m) + g_leaf.get () + outer::Box::make (1)
	 + outer::inner::value + outer::inner::deepest::level + d.b + g_i8
	 + (int) count_parts (&g_part) - 90;
}

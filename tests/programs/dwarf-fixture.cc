// The DWARF reader's C++ fixture: namespaces, templates, an anonymous
// namespace, inline functions, bit-fields, enums, unions and static
// members.  It prints the sizes and offsets its types have, which the
// tests compare with what the debugger reads.
#include <cstddef>
#include <cstdio>

namespace outer
{
namespace inner
{
struct Widget
{
  int a;
  double b;
  static int count;
  int get () const { return a; }
};

int Widget::count = 3;

int
helper (int x)
{
  return x * 2;
}
} // namespace inner

template <typename T, int N> struct Box
{
  T items[N];
  int size () const { return N; }
};

enum class Mode : unsigned char { Off, On = 4 };
} // namespace outer

namespace
{
int hidden_counter = 11;

int
hidden_fn (int v)
{
  return v + hidden_counter;
}
} // namespace

struct Bits
{
  unsigned a : 3;
  unsigned b : 5;
  int c : 7;
  unsigned long d;
};

union Number
{
  int i;
  float f;
  char bytes[4];
};

enum Plain { P_ZERO, P_ONE, P_TEN = 10 };

typedef outer::Box<int, 3> IntBox;

static inline int
twice (int x)
{
  return 2 * x;
}

outer::inner::Widget g_widget = { 5, 2.5 };
IntBox g_box = { { 1, 2, 3 } };
Bits g_bits = { 5, 17, -3, 99 };
Number g_number = { 0x41424344 };
Plain g_plain = P_TEN;
outer::Mode g_mode = outer::Mode::On;
const char *g_name = "fixture";
int g_table[4] = { 10, 20, 30, 40 };

int
main ()
{
  std::printf ("Widget %zu %zu %zu\n", sizeof (outer::inner::Widget),
	       offsetof (outer::inner::Widget, a),
	       offsetof (outer::inner::Widget, b));
  std::printf ("Bits %zu %zu\n", sizeof (Bits), offsetof (Bits, d));
  std::printf ("Number %zu\n", sizeof (Number));
  std::printf ("IntBox %zu\n", sizeof (IntBox));
  return (outer::inner::helper (g_widget.get ())
	  + hidden_fn (twice (g_box.size ())) + g_widget.count) & 0;
}

// A using declaration of a variable: an imported declaration without a
// name of its own.  It comes last, so that the lines above stay where the
// tests expect them.
namespace imported
{
int g_imported = 7;
} // namespace imported

using imported::g_imported;

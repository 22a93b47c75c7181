// Classes whose methods and operators Python stands in for: a base with
// a method of its own, a class derived from it, and a template.

struct base
{
  int value;
  int twice () const { return 2 * value; }
};

struct derived : base
{
  int extra;
};

base g_base = { 21 };
derived g_derived;
derived *g_derived_ptr = &g_derived;

template <typename T, typename P>
struct holder
{
  T value;
  P pointer;
};

holder<int, base *> g_holder = { 3, &g_base };

int
main ()
{
  g_derived.value = 5;
  g_derived.extra = 7;
  return g_base.twice () + g_derived_ptr->twice () == 52 ? 0 : 1;
}

// Classes whose methods and operators Python stands in for: a base with
// a method of its own, and a class derived from it.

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

int
main ()
{
  g_derived.value = 5;
  g_derived.extra = 7;
  return g_base.twice () + g_derived_ptr->twice () == 52 ? 0 : 1;
}

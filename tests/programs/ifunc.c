/* A function chosen at load time by its resolver (an ifunc): a
   breakpoint on it first sits on the resolver, then moves to the choice.  */

static int
impl_twice (int x)
{
  return x * 2;
}

static int (*resolve_twice (void)) (int)
{
  return impl_twice;
}

int twice (int) __attribute__ ((ifunc ("resolve_twice")));

int
main (void)
{
  return twice (21) - 42;
}

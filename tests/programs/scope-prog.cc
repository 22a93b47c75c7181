// Scopes to describe: arguments, locals of nested blocks, a static, local
// types, enumerators and a label; and a function with nothing local.

static int calls;

int
no_locals ()
{
  return calls;
}

int
scoped (int n, const char *name)
{
  typedef long counter_t;
  enum colour { red, green = 5 };
  static int seen;
  counter_t total = n + red;
  for (int i = 0; i < n; i++)
    {
      int twice = i * 2;
      total += twice + green;
    }
  if (name == nullptr)
    goto done;
  seen++;
 done:
  return (int) total + seen;
}

int
main ()
{
  calls++;
  return scoped (3, "x") + no_locals () > 0 ? 0 : 1;
}

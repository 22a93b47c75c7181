/* Globals, statics and functions whose names the symbol searches
   match.  */

int g_counter = 3;
int g_table[4] = { 1, 2, 3, 4 };
static int s_hidden = 5;
int other_var;

static int
bar (int x)
{
  return x + s_hidden;
}

int
foo (int x)
{
  return bar (x) * 2;
}

int
foobar (void)
{
  return foo (g_counter) + g_table[1] + other_var;
}

int
main (void)
{
  return foobar () == 0;
}

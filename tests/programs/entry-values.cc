// A reference argument whose referenced value the caller knows, built
// with -O2 so that the compiler describes it at the call.

volatile int sink;

__attribute__ ((noipa)) int
ev_take (const int &r)
{
  return r + 1;
}

int
main ()
{
  int v = 5;
  sink = ev_take (v);
  return 0;
}

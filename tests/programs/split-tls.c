/* A thread-local variable in a split unit: gcc's DWARF 5 describes its
   place with DW_OP_constx, an index into .debug_addr.  */

__thread int g_tls = 7;
int g_plain = 3;

int
main (void)
{
  return g_tls + g_plain - 10;
}

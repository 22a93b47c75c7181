/* A library whose exports are read from its export directory when it is
   built without a symbol table.  */

int counter = 5;

__declspec (dllexport) int
bar (int x)
{
  return x + counter;
}

__declspec (dllexport) int
baz (void)
{
  return 1;
}

__declspec (dllexport) int shared_data = 7;

/* A structure whose member array, once the build has corrupted its
   bound from 1 to 0x40, runs far past the structure's end: the printers
   must report the member and go on.  */

struct over
{
  int n;
  int a[2];
  int z;
};

struct over g_over = { 1, { 2, 3 }, 4 };

int
main (void)
{
  return g_over.n - 1;
}

/* More watched data than the four x86 debug registers cover: five
   separate ints, and one array of 64 bytes.  */

int a, b, c, d, e;
long big[8];

int
main (void)
{
  for (int i = 0; i < 3; i++)
    {
      a++;
      b++;
      c++;
      d++;
      e++;
      big[i]++;
    }
  return 0;
}

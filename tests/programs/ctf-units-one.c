/* One of two units that define struct shared differently, so that the
   linked CTF keeps each in a dictionary of its unit.  */
struct shared { int a; };
struct shared one = { 1 };

int
first (void)
{
  return one.a;
}

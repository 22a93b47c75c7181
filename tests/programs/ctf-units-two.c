/* The other definition of struct shared (see ctf-units-one.c).  */
struct shared { double b; char c[3]; };
struct shared two = { 2.0, "x" };

int first (void);

int
main (void)
{
  return first () + (int) two.b;
}

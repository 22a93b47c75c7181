// A split unit whose type units live in the .dwo; the build removes the
// .dwo's line table, so those type units have no line table to read.

struct point
{
  int x;
  int y;
};

point g_p = {1, 2};

int
main ()
{
  return g_p.x - 1;
}

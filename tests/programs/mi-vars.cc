/* Values for the machine-interface tests: a structure, an array, a
   pointer and a class, changed one statement at a time.  */

struct point
{
  int x;
  int y;
};

class shape
{
public:
  shape (int s) : sides (s), area (0.5), name ("tri") {}
  int get () const { return sides; }
  int sides;

protected:
  double area;

private:
  const char *name;
};

int numbers[3] = { 1, 2, 3 };

static int
scale (int v, int by)
{
  int r = v * by;
  return r;
}

int
main ()
{
  struct point p = { 1, 2 };
  struct point *pp = &p;
  shape s (3);
  p.x = scale (p.x, 10);
  numbers[1] = 20;
  pp->y = 5;
  return s.get () + p.x + numbers[0] - 14;
}

// C++ names for code compiled and run inside the program: a namespace, a
// class with a method, a template and its instance, overloads, an enum
// and a reference.

#include <cstdio>

namespace shapes
{
  int created = 0;

  class Rect
  {
  public:
    Rect (int w, int h) : width (w), height (h) { ++created; }
    int area () const { return width * height; }
    int width;
    int height;
  };
}

template<typename T>
struct Box
{
  T value;
  T get () const { return value; }
};

enum colour { red, green = 5, blue };

int scale (int x) { return x * 10; }
int scale (int x, int y) { return x * y; }

Box<int> g_box = { 7 };
colour g_colour = green;
int g_total = 0;

int
use (shapes::Rect &r, int bonus)
{
  int &ref = g_total;
  ref = r.area () + bonus;	/* stop */
  return ref + g_box.get ();
}

int
main ()
{
  shapes::Rect r (3, 4);
  int result = use (r, 2);
  std::printf ("g_total = %d\n", g_total);
  std::printf ("result = %d\n", result);
  return 0;
}

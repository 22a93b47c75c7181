// A second module, imported whole under an alias and by one name.
module shapes.util;

__gshared int depth = 7;
__gshared int counter = 100;

int twice(int v) { return 2 * v; }

struct Box
{
  int w;
  int h;
  static __gshared int made = 3;
}

/* The DWARF reader's C fixture: structures with bit-fields, a union, an
   enumeration, typedefs, arrays, a static function and file-local and
   external variables.  */
#include <stddef.h>
#include <stdio.h>

struct point
{
  int x;
  int y;
  char tag;
};

struct flags
{
  unsigned ready : 1;
  unsigned mode : 3;
  int level : 4;
};

union value
{
  int i;
  double d;
};

enum color { RED, GREEN = 5, BLUE };

typedef struct point point_t;

int g_int = 42;
point_t g_point = { 1, 2, 'a' };
int g_table[4] = { 10, 20, 30, 40 };
enum color g_color = GREEN;
struct flags g_flags = { 1, 5, -2 };
union value g_value = { 7 };
static int s_counter = 7;

static int
bump (int by)
{
  s_counter += by;
  return s_counter;
}

int
add (int a, int b)
{
  int sum = a + b;
  return sum + bump (1);
}

int
main (void)
{
  printf ("point %zu %zu\n", sizeof (struct point),
	  offsetof (struct point, tag));
  return add (g_int, g_point.x) & 0;
}

/* Variables of every kind for code compiled and run inside the program:
   globals, a file-static one, locals hiding them, a register variable,
   a structure pointing at itself, an array and a function to call.  */

#include <stdio.h>

int g_counter = 1;
int shadowed = 100;
static int file_static = 7;
int g_array[4] = { 10, 20, 30, 40 };

struct node
{
  int value;
  struct node *next;
};

struct node g_node = { 5, &g_node };

int
twice (int x)
{
  return 2 * x;
}

int
compute (int arg)
{
  int local = arg * 3;
  register int in_reg = arg + 1;
  int result = 0;
  {
    int shadowed = 1;
    result = local + in_reg + shadowed;	/* inner */
  }
  return result + file_static;	/* after */
}

int
main (void)
{
  int r = compute (4);
  printf ("g_counter = %d\n", g_counter);
  printf ("r = %d\n", r);
  return 0;
}

/* Types and initialised globals of every kind the readers of the older
   debug formats describe; built with CTF, with stabs and with DWARF.  */

struct point { int x; int y; };
union num { int i; float f; };
enum color { RED, GREEN = 5, BLUE };
typedef struct point point_t;
typedef int (*binop) (int, int);
struct bits { unsigned a : 3; unsigned b : 5; int c; };
struct node { int value; struct node *next; };

struct point origin = { 1, 2 };
point_t corner = { 3, 4 };
union num number = { 7 };
enum color hue = GREEN;
const char *label = "formats";
int table[4] = { 1, 2, 3, 4 };
double ratio = 2.5;
volatile int vbuf[3];
binop op;
struct bits flags = { 5, 17, -3 };
unsigned char uc = 200;
struct node tail = { 2, 0 };
struct node head = { 1, &tail };
long big = -1234567890123L;

static int
add (int a, int b)
{
  return a + b;
}

int
scale (int v)
{
  int r = v * 3;
  return r;
}

int
main (void)
{
  op = add;
  return scale (origin.x) + op (1, 2) + hue + vbuf[0];
}

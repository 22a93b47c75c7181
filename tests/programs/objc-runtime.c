/* A message run time of either kind, written in C, for the message sends
   the debugger evaluates: built with LOOKUP_KIND it answers each message's
   implementation through objc_msg_lookup; without, objc_msgSend and
   objc_msgSend_stret call the implementation themselves.  */

#include <stddef.h>
#include <string.h>

struct shape
{
  long side;
};

/* Large enough to be returned in memory.  */
struct box
{
  long x, y, z;
};

enum
{
  SEL_RESPONDS = 1,
  SEL_METHOD_FOR,
  SEL_AREA,
  SEL_SCALED,
  SEL_CORNER,
  SEL_SILENT,
  SEL_DEAF,
  SEL_COUNT
};

static const char *const selector_names[SEL_COUNT] = {
  "", "respondsToSelector:", "methodForSelector:", "area", "scaled:",
  "corner", "silent:", "deaf"
};

long
sel_get_any_uid (const char *name)
{
  for (long i = 1; i < SEL_COUNT; ++i)
    if (strcmp (name, selector_names[i]) == 0)
      return i;
  return 0;
}

long
shape_area (struct shape *self, long sel)
{
  return self->side * self->side;
}

long
shape_scaled (struct shape *self, long sel, long factor)
{
  return self->side * factor;
}

struct box
shape_corner (struct shape *self, long sel)
{
  struct box b = { self->side, 2 * self->side, 3 * self->side };
  return b;
}

/* A method whose address the run time does not tell.  */
long
shape_silent (struct shape *self, long sel, long n)
{
  return self->side + n;
}

long shape_responds (struct shape *self, long sel, long asked);
long shape_method_for (struct shape *self, long sel, long asked);

static void *
implementation (long sel)
{
  switch (sel)
    {
    case SEL_RESPONDS: return (void *) shape_responds;
    case SEL_METHOD_FOR: return (void *) shape_method_for;
    case SEL_AREA: return (void *) shape_area;
    case SEL_SCALED: return (void *) shape_scaled;
    case SEL_CORNER: return (void *) shape_corner;
    case SEL_SILENT: return (void *) shape_silent;
    default: return NULL;
    }
}

long
shape_responds (struct shape *self, long sel, long asked)
{
  return implementation (asked) != NULL;
}

long
shape_method_for (struct shape *self, long sel, long asked)
{
  return asked == SEL_SILENT ? 0 : (long) implementation (asked);
}

#ifdef LOOKUP_KIND
void *
objc_msg_lookup (void *self, long sel)
{
  return implementation (sel);
}
#else
long
objc_msgSend (void *self, long sel, long arg)
{
  long (*imp) (void *, long, long) = implementation (sel);
  return imp (self, sel, arg);
}

struct box
objc_msgSend_stret (void *self, long sel)
{
  return shape_corner (self, sel);
}
#endif

struct shape square = { 3 };
struct shape *g_sq = &square;
struct shape *g_nil;

int
main (void)
{
  return (int) shape_area (g_sq, SEL_AREA) - 9;
}

/* Methods under the names a compiler of message-passing C gives them,
   in both the linker form (_i_Class__sel) and the shown form
   (-[Class sel]), and a dispatcher that searches a class's method lists
   as the run time does.  Every field of the records is pointer-sized.  */

#include <stddef.h>

struct method
{
  /* The dispatcher compares this pointer, not the characters, so an equal string at another
     address does not match. */
  const char *name;
  const char *types;
  void *imp;
};

struct method_list
{
  void *obsolete;
  /* Bounds the search: only the first count entries of methods are looked at. */
  long count;
  struct method methods[2];
};

struct class_rec
{
  struct class_rec *isa;
  /* NULL in a root class, which ends the dispatcher's climb. */
  struct class_rec *super_class;
  const char *name;
  long version;
  long info;
  long instance_size;
  void *ivars;
  /* A NULL-terminated array of lists. The dispatcher reads its first element unchecked, so even a
     class without methods needs an array holding just NULL. */
  struct method_list **methods;
  void *cache;
  void *protocols;
};

struct object
{
  struct class_rec *isa;
  long side;
};

typedef long (*imp_t) (struct object *, const char *);

/* Each selector is one array, used by both the method tables and the senders, since its address is
   its identity. */
static const char sel_area[] = "area";
static const char sel_perimeter[] = "perimeter";
static const char sel_radius[] = "radius";
static const char sel_missing[] = "missing";

/* The label must come before the definition to rename the symbol. The inner quotes let the
   assembler accept the brackets and the space. */
long shape_area (struct object *self, const char *sel)
  __asm__ ("\"-[Shape area]\"");
long shape_perimeter (struct object *self, const char *sel)
  __asm__ ("\"-[Shape perimeter]\"");
long shape_factory (struct object *self, const char *sel, long sides,
		    long color)
  __asm__ ("\"+[Shape(Factory) shapeWithSides:color:]\"");
long circle_radius (struct object *self, const char *sel)
  __asm__ ("_i_Circle__radius");
long circle_area (struct object *self, const char *sel)
  __asm__ ("\"-[Circle area]\"");

long
shape_area (struct object *self, const char *sel)
{
  return self->side * self->side;
}

long
shape_perimeter (struct object *self, const char *sel)
{
  return 4 * self->side;
}

/* Takes two arguments more than imp_t passes, so it cannot be reached through objc_msgSend and
   stands in no method list. */
long
shape_factory (struct object *self, const char *sel, long sides, long color)
{
  return sides + color;
}

long
circle_radius (struct object *self, const char *sel)
{
  return self->side;
}

long
circle_area (struct object *self, const char *sel)
{
  return 3 * self->side * self->side;
}

/* A plain function of a selector's name.  */
long
area (long side)
{
  return side * side;
}

static struct method_list shape_methods
  = { NULL, 2, { { sel_area, "l@:", (void *) shape_area },
		 { sel_perimeter, "l@:", (void *) shape_perimeter } } };
static struct method_list *shape_lists[] = { &shape_methods, NULL };
static struct class_rec shape_class
  = { NULL, NULL, "Shape", 0, 0, sizeof (struct object), NULL, shape_lists,
      NULL, NULL };

static struct method_list circle_methods
  = { NULL, 1, { { sel_radius, "l@:", (void *) circle_radius } } };
static struct method_list *circle_lists[] = { &circle_methods, NULL };
static struct class_rec circle_class
  = { NULL, &shape_class, "Circle", 0, 0, sizeof (struct object), NULL,
      circle_lists, NULL, NULL };

struct object g_circle = { &circle_class, 2 };
struct object g_blank = { &circle_class, 0 };

/* What an object says of itself when the debugger asks it.  */
const char *
_NSPrintForDebugger (struct object *self)
{
  if (self->side == 0)
    return "";
  /* Only an exact class match counts: an object of any other class is called a Shape. */
  return self->isa == &circle_class ? "a Circle" : "a Shape";
}

long
objc_msgSend (struct object *self, const char *sel)
{
  /* A message to NULL answers 0 before isa is read. */
  if (self == NULL)
    return 0;
  /* Subclass first, so its methods override inherited ones. For g_circle and sel_perimeter, the
     Circle list has no match, the climb reaches Shape, and its second entry returns 4 * 2 = 8. */
  for (struct class_rec *c = self->isa; c != NULL; c = c->super_class)
    for (struct method_list **l = c->methods; *l != NULL; l++)
      for (long i = 0; i < (*l)->count; i++)
	if ((*l)->methods[i].name == sel)
	  return ((imp_t) (*l)->methods[i].imp) (self, sel);
  return -1;
}

int
main (void)
{
  long r = objc_msgSend (&g_circle, sel_radius);
  long a = objc_msgSend (&g_circle, sel_area);
  long p = objc_msgSend (&g_circle, sel_perimeter);
  long m = objc_msgSend (&g_circle, sel_missing);
  return (int) (r + a + p + m + area (0) - 21
		+ (_NSPrintForDebugger (&g_blank)[0] != 0));
}

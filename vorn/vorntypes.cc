// Resolving typedefs, and whether a type can be dereferenced.

#include "defs.h"
#include "vorntypes.h"

struct type *
check_typedef (struct type *type)
{
  while (type != nullptr && type->code () == TYPE_CODE_TYPEDEF
	 && type->target_type () != nullptr)
    type = type->target_type ();
  return type;
}

bool
can_dereference (struct type *t)
{
  if (t == nullptr)
    return false;
  t = check_typedef (t);
  return (t != nullptr
	  && t->code () == TYPE_CODE_PTR
	  && t->target_type () != nullptr
	  && check_typedef (t->target_type ())->code () != TYPE_CODE_VOID);
}

// The built-in C types, array types, resolving typedefs and the type
// predicates.

#include "vorn/defs.h"
#include "vorn/vorntypes.h"

#include <map>
#include <memory>
#include <tuple>

const struct builtin_type *
builtin_type (struct vornarch *arch)
{
  /* Every architecture of this system has the same C widths: 8-bit char,
     32-bit int and 64-bit long.  */
  static struct type void_type (TYPE_CODE_VOID, nullptr, "void", 1);
  static struct type char_type (TYPE_CODE_INT, nullptr, "char", 1);
  static struct type int_type (TYPE_CODE_INT, nullptr, "int", 4);
  static struct type unsigned_int_type (TYPE_CODE_INT, nullptr,
					"unsigned int", 4, true);
  static struct type long_type (TYPE_CODE_INT, nullptr, "long", 8);
  static struct type unsigned_long_type (TYPE_CODE_INT, nullptr,
					 "unsigned long", 8, true);
  static struct type internal_fn_type (TYPE_CODE_INTERNAL_FUNCTION, nullptr,
				       "<internal function>", 0);
  static const struct builtin_type types = {
    &void_type, &char_type, &int_type, &unsigned_int_type, &long_type,
    &unsigned_long_type, &internal_fn_type,
  };

  return &types;
}

struct type *
lookup_array_range_type (struct type *element_type, LONGEST low_bound,
			 LONGEST high_bound)
{
  /* Array types live as long as the program, so one is made per distinct
     element type and bounds.  */
  static std::map<std::tuple<struct type *, LONGEST, LONGEST>,
		  std::unique_ptr<struct type>> array_types;

  auto &slot = array_types[std::make_tuple (element_type, low_bound,
					    high_bound)];
  if (slot == nullptr)
    {
      ULONGEST count = (high_bound < low_bound
			? 0 : (ULONGEST) (high_bound - low_bound) + 1);
      ULONGEST length = count * check_typedef (element_type)->length ();
      slot.reset (new struct type (TYPE_CODE_ARRAY, element_type, nullptr,
				   length));
      slot->set_bounds ({low_bound, high_bound});
    }
  return slot.get ();
}

struct type *
check_typedef (struct type *type)
{
  while (type != nullptr && type->code () == TYPE_CODE_TYPEDEF
	 && type->target_type () != nullptr)
    type = type->target_type ();
  return type;
}

bool
is_integral_type (struct type *type)
{
  type = check_typedef (type);
  switch (type->code ())
    {
    case TYPE_CODE_INT:
    case TYPE_CODE_CHAR:
    case TYPE_CODE_ENUM:
    case TYPE_CODE_FLAGS:
    case TYPE_CODE_BOOL:
    case TYPE_CODE_RANGE:
      return true;
    default:
      return false;
    }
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

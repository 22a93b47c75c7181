// The Fortran language.  Its own parser and printers are not written
// yet: until they are, its expressions parse and print as C's do.

#include "vorn/defs.h"
#include "vorn/f-lang.h"

#include "vorn/arch-utils.h"
#include "vorn/c-lang.h"
#include "vorn/vorntypes.h"

static c_syntax_language fortran_language_defn
  (language_fortran, "fortran", "Fortran",
   {
    ".f", ".F", ".for", ".FOR", ".ftn", ".FTN", ".fpp", ".FPP", ".f90",
    ".F90", ".f95", ".F95", ".f03", ".F03", ".f08", ".F08"
  }, case_sensitive_off);

CORE_ADDR
fortran_adjust_dynamic_array_base_address_hack (struct type *type,
						CORE_ADDR address)
{
  vorn_assert (type->code () == TYPE_CODE_ARRAY);

  /* An array that is not there has no elements to find.  */
  if (type_not_allocated (type) || type_not_associated (type))
    return address;

  int ndimensions = 1;
  for (struct type *t = check_typedef (type->target_type ());
       t->code () == TYPE_CODE_ARRAY;
       t = check_typedef (t->target_type ()))
    ++ndimensions;

  struct type *tmp_type = type;
  int unit_size = vornarch_addressable_memory_unit_size (type->arch ());
  for (int i = 0; i < ndimensions; ++i)
    {
      struct type *range_type = check_typedef (tmp_type->index_type ());
      LONGEST lowerbound, upperbound;
      if (!get_discrete_bounds (range_type, &lowerbound, &upperbound))
	error ("failed to get range bounds");

      /* A negative stride walks the dimension downwards from its first
	 element.  */
      if (!range_type->bounds ()->stride.is_constant ())
	{
	  tmp_type = check_typedef (tmp_type->target_type ());
	  continue;
	}
      LONGEST stride = range_type->bounds ()->stride.const_val ();
      if (range_type->bounds ()->flag_is_byte_stride)
	stride *= 8;
      stride /= unit_size * 8;
      if (stride < 0)
	address += (upperbound - lowerbound) * stride;

      tmp_type = check_typedef (tmp_type->target_type ());
    }

  return address;
}

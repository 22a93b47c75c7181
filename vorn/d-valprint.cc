// The D value printer: a dynamic array, which the compiler describes as
// a record of its length and a pointer to its first element, prints as
// the array of its elements.

#include "vorn/defs.h"
#include "vorn/d-lang.h"

#include <cstring>

#include "vorn/c-lang.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

/* Whether the record TYPE is the shape of a dynamic array and the bits
   of VAL that hold it are all known.  */

static bool
d_is_dynamic_array (struct type *type, struct value *val)
{
  if (type->num_fields () != 2)
    return false;

  const char *length_name = type->field (0).name ();
  const char *ptr_name = type->field (1).name ();
  if (length_name == nullptr || strcmp (length_name, "length") != 0
      || check_typedef (type->field (0).type ())->code () != TYPE_CODE_INT
      || ptr_name == nullptr || strcmp (ptr_name, "ptr") != 0)
    return false;

  return !value_bits_any_optimized_out (val,
					TARGET_CHAR_BIT
					* value_embedded_offset (val),
					TARGET_CHAR_BIT * type->length ());
}

void
d_value_print_inner (struct value *val, ui_file *stream, int recurse,
		     const value_print_options *options)
{
  struct type *type = check_typedef (value_type (val));

  if (type->code () == TYPE_CODE_STRUCT && d_is_dynamic_array (type, val))
    {
      const vorn_byte *valaddr
	= value_contents_for_printing (val).data ()
	  + value_embedded_offset (val);

      /* The length is a machine word; the count printed is the low half
	 of it, read as signed, so that garbage prints as an empty
	 array.  */
      int length = (int) unpack_field_as_long (type, valaddr, 0);

      struct type *ptr_type = type->field (1).type ();
      struct type *elttype = check_typedef (ptr_type->target_type ());
      CORE_ADDR addr
	= unpack_pointer (ptr_type,
			  valaddr + type->field (1).loc_bitpos () / 8);

      /* C would show an array of no elements as its address.  */
      if (length <= 0)
	{
	  vorn_puts ("{}", stream);
	  return;
	}

      struct type *array_type
	= lookup_array_range_type (elttype, 0, (LONGEST) length - 1);
      d_value_print_inner (value_at (array_type, addr), stream, recurse + 1,
			   options);
      return;
    }

  c_value_print_inner (val, stream, recurse, options);
}

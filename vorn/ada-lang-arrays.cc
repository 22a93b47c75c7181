// The shapes GNAT gives Ada arrays (simple arrays, thick and thin
// pointers with their bounds records, packed arrays) and the simple
// array values and types the generic value code can index and print.

#include "vorn/defs.h"

#include <stdarg.h>
#include <string.h>

#include "vorn/ada-lang.h"
#include "vorn/target.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"

/* Warnings that could repeat once per element are limited per parse.  */

static int warnings_issued = 0;

// After a reset, two calls to lim_warning print and later ones stay silent. The allowance is
// shared by all messages, not kept for each one.
static const int warning_limit = 2;

// Counts the call before testing the limit, so silent calls raise the count too. With a limit of
// 2, calls one and two print and call three does not.
void
lim_warning (const char *format, ...)
{
  va_list args;

  va_start (args, format);
  warnings_issued += 1;
  if (warnings_issued <= warning_limit)
    vwarning (format, args);

  va_end (args);
}

// Without this reset before a new parse, warnings used up by one expression would silence those of
// the next.
void
ada_reset_lim_warnings ()
{
  warnings_issued = 0;
}

// Resolves typedefs, and replaces a stub enumeration by the complete type of the same name when
// one is found; otherwise the stub itself comes back. The result can still have code
// TYPE_CODE_TYPEDEF when it stands for an access to an unconstrained array, so code that needs the
// record underneath goes through ada_desc_base_type or strip_typedefs.
struct type *
ada_check_typedef (struct type *type)
{
  if (type == nullptr)
    return nullptr;

  /* The typedef layer is all that tells an access to an unconstrained
     array from the array itself.  */
  if (ada_is_access_to_unconstrained_array (type))
    return type;

  type = check_typedef (type);
  if (type == nullptr || type->code () != TYPE_CODE_ENUM
      || !type->is_stub ()
      || type->name () == nullptr)
    return type;
  else
    {
      const char *name = type->name ();
      struct type *type1 = ada_find_any_type (name);

      if (type1 == nullptr)
	return type;

      /* The complete type may itself sit behind a typedef.  */
      if (type1->code () == TYPE_CODE_TYPEDEF)
	return ada_check_typedef (type1);
      return type1;
    }
}

// Gives VAL's bits a new type without converting them. The location, bit position and bit size are
// carried over, so the result still refers to the same place as VAL.
struct value *
coerce_unspec_val_to_type (struct value *val, struct type *type)
{
  type = ada_check_typedef (type);
  if (value_type (val) == type)
    return val;
  else
    {
      struct value *result;

      // The order of the tests matters. An optimized-out value has no contents to copy, and a lazy
      // one should not be fetched just to be relabelled. A type longer than VAL needs bytes that
      // VAL does not hold, so the result is made lazy and reads them from the location: a 4-byte
      // value seen as a 12-byte type, for example.
      if (value_optimized_out (val))
	result = allocate_optimized_out_value (type);
      else if (value_lazy (val)
	       /* Be careful not to make a lazy not_lval value.  */
	       || (VALUE_LVAL (val) != not_lval
		   && type->length () > value_type (val)->length ()))
	result = allocate_value_lazy (type);
      else
	{
	  result = allocate_value (type);
	  value_contents_copy (result, 0, val, 0, type->length ());
	}
      set_value_component_location (result, val);
      set_value_bitsize (result, value_bitsize (val));
      set_value_bitpos (result, value_bitpos (val));
      if (VALUE_LVAL (result) == lval_memory)
	set_value_address (result, value_address (val));
      value_context (result) = value_context (val);
      return result;
    }
}

/* Descriptors.  */

static int
is_thin_pntr (struct type *type)
{
  // The test rests on the type's name. Since ada_desc_base_type looks through one pointer or
  // reference, both the thin pointer and the record it points to pass.
  return
    is_suffix (ada_type_name (ada_desc_base_type (type)), "___XUT")
    || is_suffix (ada_type_name (ada_desc_base_type (type)), "___XUT___XVE");
}

int
ada_is_thin_pntr (struct type *type)
{
  return is_thin_pntr (type);
}

// The record that describes the layout behind a thin pointer: the base type itself if its name
// ends in ___XVE, else its parallel ___XVE type, else the base type as it stands. The result is
// null just when there is no base type.
static struct type *
thin_descriptor_type (struct type *type)
{
  struct type *base_type = ada_desc_base_type (type);

  if (base_type == nullptr)
    return nullptr;
  if (is_suffix (ada_type_name (base_type), "___XVE"))
    return base_type;
  else
    {
      struct type *alt_type = ada_find_parallel_type (base_type, "___XVE");

      if (alt_type == nullptr)
	return base_type;
      else
	return alt_type;
    }
}

// A thick pointer is recognized by structure, not by name: a record with a P_BOUNDS member. A
// pointer or reference to such a record passes too, because ada_desc_base_type removes that layer
// first.
static int
is_thick_pntr (struct type *type)
{
  type = ada_desc_base_type (type);
  return (type != nullptr && type->code () == TYPE_CODE_STRUCT
	  && ada_lookup_struct_elt_type (type, "P_BOUNDS", 0, 1) != nullptr);
}

/* TYPE with every typedef layer stripped.  */

static struct type *
strip_typedefs (struct type *type)
{
  while (type != nullptr && type->code () == TYPE_CODE_TYPEDEF)
    type = type->target_type ();
  return type;
}

// Removes typedefs and then at most one pointer or reference layer. strip_typedefs is needed after
// ada_check_typedef because the latter deliberately keeps the typedef over a thick pointer. The
// target of a pointer goes through ada_check_typedef alone, so a pointer to an access to an
// unconstrained array yields a type that still has its typedef.
struct type *
ada_desc_base_type (struct type *type)
{
  if (type == nullptr)
    return nullptr;
  type = strip_typedefs (ada_check_typedef (type));
  if (type != nullptr
      && (type->code () == TYPE_CODE_PTR
	  || type->code () == TYPE_CODE_REF))
    return ada_check_typedef (type->target_type ());
  else
    return type;
}

int
ada_is_access_to_unconstrained_array (struct type *type)
{
  // is_thick_pntr must get the stripped type. It reaches ada_check_typedef through
  // ada_desc_base_type, and ada_check_typedef calls this function, so with the typedef left on
  // they would call each other without end.
  return (type != nullptr
	  && type->code () == TYPE_CODE_TYPEDEF
	  && is_thick_pntr (strip_typedefs (type)));
}

// The type of the bounds record itself, never of a pointer to it. Null means that TYPE is no
// descriptor or that the member is not there.
struct type *
ada_desc_bounds_type (struct type *type)
{
  struct type *r;

  type = ada_desc_base_type (type);

  if (type == nullptr)
    return nullptr;
  else if (is_thin_pntr (type))
    {
      type = thin_descriptor_type (type);
      if (type == nullptr)
	return nullptr;
      // A thin descriptor embeds its bounds, so the type of BOUNDS is the record already. In a
      // thick pointer P_BOUNDS is a pointer, which takes one more step to its target.
      r = ada_lookup_struct_elt_type (type, "BOUNDS", 1, 1);
      if (r != nullptr)
	return ada_check_typedef (r);
    }
  else if (type->code () == TYPE_CODE_STRUCT)
    {
      r = ada_lookup_struct_elt_type (type, "P_BOUNDS", 1, 1);
      if (r != nullptr)
	return ada_check_typedef (ada_check_typedef (r)->target_type ());
    }
  return nullptr;
}

// Returns a pointer to the bounds record for both kinds of descriptor, and null for a value that
// is neither. A thick pointer may hold a null bounds pointer, which ada_type_of_array tests for.
struct value *
ada_desc_bounds (struct value *arr)
{
  struct type *type = ada_check_typedef (value_type (arr));

  if (is_thin_pntr (type))
    {
      struct type *bounds_type = ada_desc_bounds_type (thin_descriptor_type
						       (type));
      LONGEST addr;

      if (bounds_type == nullptr)
	error (_("Bad GNAT array descriptor"));

      /* The bounds record lies just before the data.  */
      if (type->code () == TYPE_CODE_PTR)
	addr = value_as_long (arr);
      else
	addr = value_address (arr);

      // With an 8-byte bounds record and data at 0x1008, the result points to 0x1000.
      return
	value_from_longest (lookup_pointer_type (bounds_type),
			    addr - bounds_type->length ());
    }

  else if (is_thick_pntr (type))
    {
      struct value *p_bounds = value_struct_elt (&arr, {}, "P_BOUNDS",
						 nullptr,
						 _("Bad GNAT array descriptor"));
      struct type *p_bounds_type = value_type (p_bounds);

      if (p_bounds_type
	  && p_bounds_type->code () == TYPE_CODE_PTR)
	{
	  struct type *target_type = p_bounds_type->target_type ();

	  // A stub target has no members to look up, so the pointer is cast to the complete type;
	  // desc_one_bound could not find the bounds by name otherwise.
	  if (target_type->is_stub ())
	    p_bounds = value_cast (lookup_pointer_type
				   (ada_check_typedef (target_type)),
				   p_bounds);
	}
      else
	error (_("Bad GNAT array descriptor"));

      return p_bounds;
    }
  else
    return nullptr;
}

int
ada_desc_bound_bitpos (struct type *type, int i, int which)
{
  return ada_desc_base_type (type)->field (2 * i + which - 2).loc_bitpos ();
}

int
ada_desc_bound_bitsize (struct type *type, int i, int which)
{
  type = ada_desc_base_type (type);

  // A bit size of 0 marks a member that is not a bit field. Its size then comes from its type, so
  // a 4-byte bound gives 32.
  if (type->field (2 * i + which - 2).bitsize () > 0)
    return type->field (2 * i + which - 2).bitsize ();
  else
    return 8 * ada_check_typedef (type->field (2 * i + which - 2).type ())
		 ->length ();
}

// The type of the data array that a descriptor leads to, or null when TYPE is no descriptor. The
// predicates and the coercions below build on this.
struct type *
ada_desc_data_target_type (struct type *type)
{
  type = ada_desc_base_type (type);

  if (is_thin_pntr (type))
    {
      struct type *desc = thin_descriptor_type (type);
      // The data is the second field of the descriptor record, after the bounds, so a record with
      // fewer than two fields cannot be used.
      if (desc == nullptr || desc->num_fields () < 2)
	return nullptr;
      return ada_desc_base_type (desc->field (1).type ());
    }
  else if (is_thick_pntr (type))
    {
      struct type *data_type = ada_lookup_struct_elt_type (type, "P_ARRAY",
							  1, 1);

      data_type = ada_check_typedef (data_type);
      if (data_type != nullptr
	  && data_type->code () == TYPE_CODE_PTR)
	return ada_check_typedef (data_type->target_type ());
    }

  return nullptr;
}

// Returns a pointer to the array data, without the bounds, or null when ARR is no descriptor.
struct value *
ada_desc_data (struct value *arr)
{
  struct type *type = value_type (arr);

  if (is_thin_pntr (type))
    {
      struct type *data_type
	= ada_desc_data_target_type (thin_descriptor_type (type));
      if (data_type == nullptr)
	error (_("Bad GNAT array descriptor"));
      // A thin pointer holds the address of the data, so a cast is enough. When ARR is the object
      // rather than a pointer to it, the object's own address serves instead.
      if (ada_check_typedef (type)->code () == TYPE_CODE_PTR)
	return value_cast (lookup_pointer_type (data_type), value_copy (arr));
      return value_from_longest (lookup_pointer_type (data_type),
				 value_address (arr));
    }
  else if (is_thick_pntr (type))
    return value_struct_elt (&arr, {}, "P_ARRAY", nullptr,
			     _("Bad GNAT array descriptor"));
  else
    return nullptr;
}

/* The lower (WHICH 0) or upper (WHICH 1) bound member of dimension I of
   the bounds record BOUNDS.  */

static struct value *
desc_one_bound (struct value *bounds, int i, int which)
{
  char bound_name[20];
  xsnprintf (bound_name, sizeof (bound_name), "%cB%d",
	     which ? 'U' : 'L', i - 1);
  return value_struct_elt (&bounds, {}, bound_name, nullptr,
			   _("Bad GNAT array descriptor bounds"));
}

/* The number of dimensions a bounds record of type TYPE describes.  */

static int
desc_arity (struct type *type)
{
  /* TYPE is the bounds record already.  */
  if (type != nullptr)
    return type->num_fields () / 2;
  // Each dimension takes two fields, so a record of four fields describes two dimensions. Without
  // a bounds type the arity is 0, which ada_is_array_descriptor_type takes to mean that this is no
  // array descriptor.
  return 0;
}

/* Predicates.  */

int
ada_is_direct_array_type (struct type *type)
{
  if (type == nullptr)
    return 0;
  type = ada_check_typedef (type);
  return (type->code () == TYPE_CODE_ARRAY
	  || ada_is_array_descriptor_type (type));
}

int
ada_is_array_type (struct type *type)
{
  // Strips pointers and references however many there are, so a pointer to a pointer to an array
  // passes. ada_is_simple_array_type looks through just one pointer.
  while (type != nullptr
	 && (type->code () == TYPE_CODE_PTR
	     || type->code () == TYPE_CODE_REF))
    type = type->target_type ();
  return ada_is_direct_array_type (type);
}

int
ada_is_simple_array_type (struct type *type)
{
  if (type == nullptr)
    return 0;
  type = ada_check_typedef (type);
  return (type->code () == TYPE_CODE_ARRAY
	  || (type->code () == TYPE_CODE_PTR
	      && (ada_check_typedef (type->target_type ())->code ()
		  == TYPE_CODE_ARRAY)));
}

// Both halves must be usable: a data type that is an array, and a bounds record with at least one
// dimension. A record with just one of them is left to ada_is_bogus_array_descriptor.
int
ada_is_array_descriptor_type (struct type *type)
{
  struct type *data_type = ada_desc_data_target_type (type);

  if (type == nullptr)
    return 0;
  type = ada_check_typedef (type);
  return (data_type != nullptr
	  && data_type->code () == TYPE_CODE_ARRAY
	  && desc_arity (ada_desc_bounds_type (type)) > 0);
}

// True for a record that has P_BOUNDS or P_ARRAY but fails the full descriptor test, for example
// because the other member is absent.
int
ada_is_bogus_array_descriptor (struct type *type)
{
  return
    type != nullptr
    && type->code () == TYPE_CODE_STRUCT
    && (ada_lookup_struct_elt_type (type, "P_BOUNDS", 1, 1) != nullptr
	|| ada_lookup_struct_elt_type (type, "P_ARRAY", 1, 1) != nullptr)
    && !ada_is_array_descriptor_type (type);
}

int
ada_is_string_type (struct type *type)
{
  type = ada_check_typedef (type);
  // Pointers are ruled out first because ada_is_simple_array_type would accept a pointer to an
  // array. The arity test keeps out tables of characters with two or more dimensions.
  if (type != nullptr
      && type->code () != TYPE_CODE_PTR
      && (ada_is_simple_array_type (type)
	  || ada_is_array_descriptor_type (type))
      && ada_array_arity (type) == 1)
    {
      struct type *elttype = ada_array_element_type (type, 1);

      return ada_is_character_type (elttype);
    }
  else
    return 0;
}

/* Array types of values.  */

struct type *
ada_type_of_array (struct value *arr, int bounds)
{
  // Constrained packed arrays come first: they are not descriptors, so the next test would hand
  // back their encoded type undecoded. The result can be null if decoding fails.
  if (ada_is_constrained_packed_array_type (value_type (arr)))
    return decode_constrained_packed_array_type (value_type (arr));

  if (!ada_is_array_descriptor_type (value_type (arr)))
    return value_type (arr);

  // Without BOUNDS the answer comes from types alone and nothing is read through the bounds
  // pointer. With BOUNDS the result is a pointer to an array type that has the real limits.
  if (!bounds)
    {
      struct type *array_type
	= ada_check_typedef (ada_desc_data_target_type (value_type (arr)));

      // The bit size on the index field is what makes ada_value_subscript choose the packed path;
      // without it the elements would be located by their unpacked size.
      if (ada_is_unconstrained_packed_array_type (value_type (arr)))
	array_type->field (0).set_bitsize
	  (decode_packed_array_bitsize (value_type (arr)));

      return array_type;
    }
  else
    {
      struct type *elt_type;
      int arity;
      struct value *descriptor;

      // A count of -1 strips all dimensions, which leaves the innermost element type to build
      // upon.
      elt_type = ada_array_element_type (value_type (arr), -1);
      arity = ada_array_arity (value_type (arr));

      if (elt_type == nullptr || arity == 0)
	return ada_check_typedef (value_type (arr));

      descriptor = ada_desc_bounds (arr);
      // A null bounds pointer leaves no limits to read. ada_coerce_to_simple_array_ptr passes the
      // null on, and ada_coerce_to_simple_array turns it into an error.
      if (value_as_long (descriptor) == 0)
	return nullptr;
      // Builds from the last dimension outward, so that dimension 1 ends up outermost. For bounds
      // 1 .. 2 and 1 .. 3, the first pass makes an array of three elements and the second an array
      // of two of those.
      while (arity > 0)
	{
	  struct type *range_type = alloc_type_copy (value_type (arr));
	  struct type *array_type = alloc_type_copy (value_type (arr));
	  struct value *low = desc_one_bound (descriptor, arity, 0);
	  struct value *high = desc_one_bound (descriptor, arity, 1);

	  arity -= 1;
	  create_static_range_type (range_type, value_type (low),
				    longest_to_int (value_as_long (low)),
				    longest_to_int (value_as_long (high)));
	  elt_type = create_array_type (array_type, elt_type, range_type);

	  if (ada_is_unconstrained_packed_array_type (value_type (arr)))
	    {
	      /* The unpacked array's length counts the bits of its packed
		 elements; with one element the unpacked size stands.  */
	      LONGEST lo = value_as_long (low);
	      LONGEST hi = value_as_long (high);

	      elt_type->field (0).set_bitsize
		(decode_packed_array_bitsize (value_type (arr)));

	      // For bounds 3 .. 12 and 3-bit elements, the 30 bits round up to a length of 4 bytes.
	      if (lo < hi)
		{
		  int array_bitsize =
			(hi - lo + 1) * elt_type->field (0).bitsize ();

		  elt_type->set_length ((array_bitsize + 7) / 8);
		}
	    }
	}

      return lookup_pointer_type (elt_type);
    }
}

// The result is a pointer to an array for a descriptor, but an array value for a constrained
// packed array; anything else comes back unchanged. Null means that the descriptor's bounds
// pointer is null.
struct value *
ada_coerce_to_simple_array_ptr (struct value *arr)
{
  if (ada_is_array_descriptor_type (value_type (arr)))
    {
      struct type *arrType = ada_type_of_array (arr, 1);

      if (arrType == nullptr)
	return nullptr;
      return value_cast (arrType, value_copy (ada_desc_data (arr)));
    }
  else if (ada_is_constrained_packed_array_type (value_type (arr)))
    return decode_constrained_packed_array (arr);
  else
    return arr;
}

// Like ada_coerce_to_simple_array_ptr, but a descriptor is also dereferenced, so callers that
// index get the array itself.
struct value *
ada_coerce_to_simple_array (struct value *arr)
{
  if (ada_is_array_descriptor_type (value_type (arr)))
    {
      struct value *arrVal = ada_coerce_to_simple_array_ptr (arr);

      if (arrVal == nullptr)
	error (_("Bounds unavailable for null array pointer."));
      return value_ind (arrVal);
    }
  else if (ada_is_constrained_packed_array_type (value_type (arr)))
    return decode_constrained_packed_array (arr);
  else
    return arr;
}

// The counterpart for types. With no value at hand, a descriptor gives its data array type as
// declared, without the limits that its bounds record would supply. A packed type that cannot be
// decoded gives null.
struct type *
ada_coerce_to_simple_array_type (struct type *type)
{
  if (ada_is_constrained_packed_array_type (type))
    return decode_constrained_packed_array_type (type);

  if (ada_is_array_descriptor_type (type))
    return ada_check_typedef (ada_desc_data_target_type (type));

  return type;
}

/* Array properties.  */

int
ada_array_arity (struct type *type)
{
  int arity;

  if (type == nullptr)
    return 0;

  // Records are measured by their bounds record and arrays by the depth of nested array types. A
  // record that is no descriptor, and any other type, has arity 0.
  type = ada_desc_base_type (type);

  arity = 0;
  if (type->code () == TYPE_CODE_STRUCT)
    return desc_arity (ada_desc_bounds_type (type));
  else
    while (type->code () == TYPE_CODE_ARRAY)
      {
	arity += 1;
	type = ada_check_typedef (type->target_type ());
      }

  return arity;
}

// The type left after NINDICES subscripts; a negative count strips as many dimensions as there
// are. On a three-dimensional descriptor, NINDICES 2 leaves the one-dimensional array of the last
// index. Types that are neither arrays nor array descriptors give null.
struct type *
ada_array_element_type (struct type *type, int nindices)
{
  type = ada_desc_base_type (type);

  if (type->code () == TYPE_CODE_STRUCT)
    {
      int k;
      struct type *p_array_type;

      p_array_type = ada_desc_data_target_type (type);

      k = ada_array_arity (type);
      if (k == 0)
	return nullptr;

      // Asking for more subscripts than there are dimensions is no error here: the count stays at
      // the arity.
      if (nindices >= 0 && k > nindices)
	k = nindices;
      while (k > 0 && p_array_type != nullptr)
	{
	  p_array_type = ada_check_typedef (p_array_type->target_type ());
	  k -= 1;
	}
      return p_array_type;
    }
  else if (type->code () == TYPE_CODE_ARRAY)
    {
      // A negative NINDICES moves away from 0, so the loop then ends at the first type that is not
      // an array.
      while (nindices != 0 && type->code () == TYPE_CODE_ARRAY)
	{
	  type = type->target_type ();
	  /* A named array type is the element, not another dimension.  */
	  if (type->name () != nullptr)
	    break;
	  nindices -= 1;
	}
      return type;
    }

  return nullptr;
}

// The type of the Nth index, counted from 1. NAME is used for the error message alone. A null
// result means that the index type is undefined, which ada_array_length allows for.
struct type *
ada_index_type (struct type *type, int n, const char *name)
{
  struct type *result_type;

  type = ada_desc_base_type (type);

  if (n < 0 || n > ada_array_arity (type))
    error (_("invalid dimension number to '%s"), name);

  if (ada_is_simple_array_type (type))
    {
      int i;

      // Dimension N lies N - 1 target types down, so N of 1 takes no step and N of 3 takes two.
      for (i = 1; i < n; i += 1)
	{
	  type = ada_check_typedef (type);
	  type = type->target_type ();
	}
      result_type = ada_check_typedef (type)->index_type ()->target_type ();
      if (result_type != nullptr
	  && result_type->code () == TYPE_CODE_UNDEF)
	result_type = nullptr;
    }
  else
    {
      char bound_name[20];
      // A descriptor's array type need not tell the index type, so the type of the lower bound
      // member is used; dimension 1 reads LB0.
      xsnprintf (bound_name, sizeof (bound_name), "LB%d", n - 1);
      result_type = ada_lookup_struct_elt_type (ada_desc_bounds_type (type),
						bound_name, 1, 1);
      if (result_type == nullptr)
	error (_("attempt to take bound of something that is not an array"));
    }

  return result_type;
}

// Works from the type alone; WHICH is 0 for the lower bound and 1 for the upper. N counts from 1
// and must not exceed the number of dimensions, since the steps below do not check it.
LONGEST
ada_array_bound_from_type (struct type *arr_type, int n, int which)
{
  struct type *type, *index_type_desc, *index_type;
  int i;

  vorn_assert (which == 0 || which == 1);

  if (ada_is_constrained_packed_array_type (arr_type))
    arr_type = decode_constrained_packed_array_type (arr_type);

  // Without a simple array type the bounds come out as 0 and -1, a null range whose length is 0.
  if (arr_type == nullptr || !ada_is_simple_array_type (arr_type))
    return (LONGEST) - which;

  if (arr_type->code () == TYPE_CODE_PTR)
    type = arr_type->target_type ();
  else
    type = arr_type;

  // A fixed instance has its real bounds in its own index type. Otherwise a parallel ___XA type,
  // when there is one, takes precedence over the index type, with one field per dimension.
  if (type->is_fixed_instance ())
    index_type_desc = nullptr;
  else
    {
      index_type_desc = ada_find_parallel_type (type, "___XA");
      ada_fixup_array_indexes_type (index_type_desc);
    }

  if (index_type_desc != nullptr)
    index_type = to_fixed_range_type (index_type_desc->field (n - 1).type (),
				      nullptr);
  else
    {
      struct type *elt_type = check_typedef (type);

      for (i = 1; i < n; i++)
	elt_type = check_typedef (elt_type->target_type ());

      index_type = elt_type->index_type ();
    }

  return (which == 0
	  ? ada_discrete_type_low_bound (index_type)
	  : ada_discrete_type_high_bound (index_type));
}

// Reads a bound from the value's type where it can, and from the bounds record in memory for a
// descriptor. Packed arrays are decoded first because their encoded type does not show the bounds.
LONGEST
ada_array_bound (struct value *arr, int n, int which)
{
  struct type *arr_type;

  if (check_typedef (value_type (arr))->code () == TYPE_CODE_PTR)
    arr = value_ind (arr);
  arr_type = value_enclosing_type (arr);

  if (ada_is_constrained_packed_array_type (arr_type))
    return ada_array_bound (decode_constrained_packed_array (arr), n, which);
  else if (ada_is_simple_array_type (arr_type))
    return ada_array_bound_from_type (arr_type, n, which);
  else
    return value_as_long (desc_one_bound (ada_desc_bounds (arr), n, which));
}

/* A null range may have any upper bound below its lower one (a slice
   S (10 .. 1) keeps both), and has no elements whatever the gap.  */

LONGEST
ada_range_length (LONGEST low, LONGEST high)
{
  // So 3 .. 7 has 5 elements, while 10 .. 1 has 0 and not -8.
  return high < low ? 0 : high - low + 1;
}

LONGEST
ada_array_length (struct value *arr, int n)
{
  struct type *arr_type, *index_type;
  int low, high;

  if (check_typedef (value_type (arr))->code () == TYPE_CODE_PTR)
    arr = value_ind (arr);
  arr_type = value_enclosing_type (arr);

  if (ada_is_constrained_packed_array_type (arr_type))
    return ada_array_length (decode_constrained_packed_array (arr), n);

  if (ada_is_simple_array_type (arr_type))
    {
      low = ada_array_bound_from_type (arr_type, n, 0);
      high = ada_array_bound_from_type (arr_type, n, 1);
    }
  else
    {
      low = value_as_long (desc_one_bound (ada_desc_bounds (arr), n, 0));
      high = value_as_long (desc_one_bound (ada_desc_bounds (arr), n, 1));
    }

  arr_type = check_typedef (arr_type);
  index_type = ada_index_type (arr_type, n, "length");
  if (index_type != nullptr)
    {
      // Counts positions rather than stored values, which differ when an enumeration has a
      // representation clause. If the literals are stored as 1, 5 and 10, bounds 1 and 10 become
      // positions 0 and 2, giving 3 elements and not 10.
      struct type *base_type;
      if (index_type->code () == TYPE_CODE_RANGE)
	base_type = index_type->target_type ();
      else
	base_type = index_type;

      low = pos_atr (value_from_longest (base_type, low));
      high = pos_atr (value_from_longest (base_type, high));
    }
  return ada_range_length (low, high);
}

// Applies ARITY subscripts in order, after reducing ARR to a simple array. Fewer subscripts than
// dimensions leave the remaining sub-array as the result.
struct value *
ada_value_subscript (struct value *arr, int arity, struct value **ind)
{
  int k;
  struct value *elt;
  struct type *elt_type;

  elt = ada_coerce_to_simple_array (arr);

  elt_type = ada_check_typedef (value_type (elt));
  // A bit size on the index field marks packed elements. All the subscripts are handed over
  // together because an element's bit offset is a sum over the dimensions, and an intermediate row
  // need not start on a byte.
  if (elt_type->code () == TYPE_CODE_ARRAY
      && elt_type->field (0).bitsize () > 0)
    return value_subscript_packed (elt, arity, ind);

  for (k = 0; k < arity; k += 1)
    {
      struct type *saved_elt_type = elt_type->target_type ();

      // K subscripts have been used when the type stops being an array, so K is the number the
      // message reports as expected.
      if (elt_type->code () != TYPE_CODE_ARRAY)
	error (_("too many subscripts (%d expected)"), k);

      elt = value_subscript (elt, pos_atr (ind[k]));

      /* The subscript strips the typedef that marks an access to an
	 unconstrained array: put it back.  */
      if (ada_is_access_to_unconstrained_array (saved_elt_type)
	  && value_type (elt)->code () != TYPE_CODE_TYPEDEF)
	deprecated_set_value_type (elt, saved_elt_type);

      elt_type = ada_check_typedef (value_type (elt));
    }

  return elt;
}

// Any HIGH below LOW is brought to LOW - 1, the form of null range whose length comes out as 0
// under plain subtraction too: 10 and 1 give 10 .. 9.
struct value *
empty_array (struct type *arr_type, int low, int high)
{
  struct type *arr_type0 = ada_check_typedef (arr_type);
  struct type *index_type
    = create_static_range_type
	(nullptr, arr_type0->index_type ()->target_type (), low,
	 high < low ? low - 1 : high);
  struct type *elt_type = ada_array_element_type (arr_type0, 1);

  return allocate_value (create_array_type (nullptr, elt_type, index_type));
}

/* Packed arrays.  */

int
ada_is_gnat_encoded_packed_array_type (struct type *type)
{
  if (type == nullptr)
    return 0;
  type = ada_desc_base_type (type);
  type = ada_check_typedef (type);
  return
    ada_type_name (type) != nullptr
    && strstr (ada_type_name (type), "___XP") != nullptr;
}

// The name says packed, and there is no descriptor to supply bounds at run time, so they must come
// from the type found by decode_constrained_packed_array_type.
int
ada_is_constrained_packed_array_type (struct type *type)
{
  return ada_is_gnat_encoded_packed_array_type (type)
    && !ada_is_array_descriptor_type (type);
}

/* Whether TYPE is a thick pointer whose data array has a bit size on its
   index field (the minimal encoding of a packed array).  */

static int
ada_is_unconstrained_packed_array_type_1 (struct type *type)
{
  type = ada_desc_base_type (type);
  if (is_thick_pntr (type) && type->num_fields () > 0)
    {
      struct type *target = strip_typedefs (type->field (0).type ());
      if (target != nullptr && target->code () == TYPE_CODE_PTR)
	{
	  target = strip_typedefs (target->target_type ());
	  if (target != nullptr && target->code () == TYPE_CODE_ARRAY)
	    return target->field (0).bitsize () > 0;
	}
    }
  return 0;
}

// Two encodings count: the ___XP tag in the name, and a bit size on the data array's index field.
// Either way TYPE must be an array descriptor first.
int
ada_is_unconstrained_packed_array_type (struct type *type)
{
  if (!ada_is_array_descriptor_type (type))
    return 0;

  if (ada_is_gnat_encoded_packed_array_type (type))
    return 1;

  return ada_is_unconstrained_packed_array_type_1 (type);
}

// For a plain array, bit sizes that are whole bytes do not count as packed: 3 passes, 16 does not.
// The code is tested without stripping typedefs from TYPE.
int
ada_is_any_packed_array_type (struct type *type)
{
  return (ada_is_constrained_packed_array_type (type)
	  || (type->code () == TYPE_CODE_ARRAY
	      && type->field (0).bitsize () % 8 != 0));
}

// The bits per element, taken from the digits that follow ___XP in the name, so that t___XP3 gives
// 3. A return of 0 means that the size is unknown.
long
decode_packed_array_bitsize (struct type *type)
{
  const char *raw_name;
  const char *tail;
  long bits;

  type = strip_typedefs (type);

  raw_name = ada_type_name (ada_check_typedef (type));
  if (!raw_name)
    raw_name = ada_type_name (ada_desc_base_type (type));

  if (!raw_name)
    return 0;

  tail = strstr (raw_name, "___XP");
  // Without the tag TYPE must be a thick pointer, and the size sits on the index field of the
  // array that its first member points to.
  if (tail == nullptr)
    {
      vorn_assert (is_thick_pntr (type));
      type = ada_desc_base_type (type);
      struct type *target = strip_typedefs (type->field (0).type ());
      target = strip_typedefs (target->target_type ());
      return target->field (0).bitsize ();
    }

  if (sscanf (tail + sizeof ("___XP") - 1, "%ld", &bits) != 1)
    {
      lim_warning
	(_("could not understand bit size information on packed array"));
      return 0;
    }

  return bits;
}

// ELT_BITS works both ways: on entry it holds the bits of the innermost element, on return those
// of all of TYPE. For 2 by 3 elements of 4 bits, the inner array gets element size 4 and a total
// of 12 bits, and the outer one gets element size 12 and a total of 24 bits, or 3 bytes. A type
// that is no array ends the recursion unchanged.
static struct type *
constrained_packed_array_type (struct type *type, long *elt_bits)
{
  struct type *new_elt_type;
  struct type *new_type;
  struct type *index_type_desc;
  struct type *index_type;
  LONGEST low_bound, high_bound;

  type = ada_check_typedef (type);
  if (type->code () != TYPE_CODE_ARRAY)
    return type;

  index_type_desc = ada_find_parallel_type (type, "___XA");
  if (index_type_desc != nullptr)
    index_type = to_fixed_range_type (index_type_desc->field (0).type (),
				      nullptr);
  else
    index_type = type->index_type ();

  new_type = alloc_type_copy (type);
  // The recursion must come before the bit size is set below, since it turns ELT_BITS into the
  // size of one element of this dimension.
  new_elt_type
    = constrained_packed_array_type (ada_check_typedef (type->target_type ()),
				     elt_bits);
  create_array_type (new_type, new_elt_type, index_type);
  new_type->field (0).set_bitsize (*elt_bits);
  new_type->set_name (ada_type_name (type));

  // Bounds that depend on an object are not known yet, so they count as 0 .. 0, a single element.
  // decode_constrained_packed_array resolves them later and corrects the sizes.
  if ((check_typedef (index_type)->code () == TYPE_CODE_RANGE
       && is_dynamic_type (check_typedef (index_type)))
      || !get_discrete_bounds (index_type, &low_bound, &high_bound))
    low_bound = high_bound = 0;
  if (high_bound < low_bound)
    {
      *elt_bits = 0;
      new_type->set_length (0);
    }
  else
    {
      *elt_bits *= (high_bound - low_bound + 1);
      new_type->set_length ((*elt_bits + HOST_CHAR_BIT - 1) / HOST_CHAR_BIT);
    }

  // Marks the bounds as final, so that ada_array_bound_from_type reads them from this type instead
  // of searching for a parallel ___XA type.
  new_type->set_is_fixed_instance (true);
  return new_type;
}

// The name must hold the ___XP tag, the condition that ada_is_constrained_packed_array_type tests.
// The part before it names the type that has the bounds and the part after it gives the element
// size: t___XP3 leads to the array type t with 3-bit elements. Null, mostly with a limited
// warning, means that no such array type was found.
struct type *
decode_constrained_packed_array_type (struct type *type)
{
  const char *raw_name = ada_type_name (ada_check_typedef (type));
  char *name;
  const char *tail;
  struct type *shadow_type;
  long bits;

  if (!raw_name)
    raw_name = ada_type_name (ada_desc_base_type (type));

  if (!raw_name)
    return nullptr;

  name = (char *) alloca (strlen (raw_name) + 1);
  tail = strstr (raw_name, "___XP");
  type = ada_desc_base_type (type);

  memcpy (name, raw_name, tail - raw_name);
  name[tail - raw_name] = '\000';

  shadow_type = ada_find_parallel_type_with_name (type, name);

  if (shadow_type == nullptr)
    {
      lim_warning (_("could not find bounds information on packed array"));
      return nullptr;
    }
  shadow_type = check_typedef (shadow_type);

  if (shadow_type->code () != TYPE_CODE_ARRAY)
    {
      lim_warning (_("could not understand bounds "
		     "information on packed array"));
      return nullptr;
    }

  bits = decode_packed_array_bitsize (type);
  return constrained_packed_array_type (shadow_type, &bits);
}

/* The element count of the array type TYPE, after which the bit sizes of
   its outer dimensions hold.  */

static LONGEST
recursively_update_array_bitsize (struct type *type)
{
  vorn_assert (type->code () == TYPE_CODE_ARRAY);

  // An array that is empty or has unknown bounds reports 0 elements and keeps the sizes it had.
  LONGEST low, high;
  if (!get_discrete_bounds (type->index_type (), &low, &high)
      || low > high)
    return 0;
  LONGEST our_len = high - low + 1;

  struct type *elt_type = type->target_type ();
  if (elt_type->code () == TYPE_CODE_ARRAY)
    {
      // The inner dimension has to be settled first, since its size is the outer element size.
      // With 4 rows of 5 elements of 3 bits, the inner call returns 5, a row takes 15 bits, and
      // the whole 60 bits or 8 bytes. The innermost array keeps its own bit size and length.
      LONGEST elt_len = recursively_update_array_bitsize (elt_type);
      LONGEST elt_bitsize = elt_len * elt_type->field (0).bitsize ();
      type->field (0).set_bitsize (elt_bitsize);

      type->set_length (((our_len * elt_bitsize + HOST_CHAR_BIT - 1)
			 / HOST_CHAR_BIT));
    }

  return our_len;
}

// Turns an encoded packed array value into one whose type is an ordinary array with bit sizes,
// which value_subscript_packed can index. Pointers and references are followed first.
struct value *
decode_constrained_packed_array (struct value *arr)
{
  struct type *type;

  /* Plain dereferences: the Ada ones would fix the target's type.  */
  arr = coerce_ref (arr);
  if (ada_check_typedef (value_type (arr))->code () == TYPE_CODE_PTR)
    arr = value_ind (arr);

  type = decode_constrained_packed_array_type (value_type (arr));
  if (type == nullptr)
    {
      error (_("can't unpack array"));
      return nullptr;
    }

  /* Dynamic bounds are known only now that there is an object.  */
  type = resolve_dynamic_type (type, value_contents_for_printing (arr)
				       .slice (0, std::min<size_t>
					       (type->length (),
						value_type (arr)->length ())),
			       value_address (arr));
  // Must follow the resolution: until then dynamic bounds counted as one element, which makes the
  // row sizes of the outer dimensions wrong.
  recursively_update_array_bitsize (type);

  if (type_byte_order (value_type (arr)) == BFD_ENDIAN_BIG
      && ada_is_modular_type (value_type (arr)))
    {
      /* A right-justified modular integer holds the packed array.  */
      int bit_size, bit_pos;
      ULONGEST mod;

      // Counts the bits of the largest value. A modulus of 4096 gives 4095, hence 12 bits; in a
      // 2-byte integer the array then starts at bit 4 of the first byte, after the unused high
      // bits.
      mod = ada_modulus (value_type (arr)) - 1;
      bit_size = 0;
      while (mod > 0)
	{
	  bit_size += 1;
	  mod >>= 1;
	}
      bit_pos = HOST_CHAR_BIT * value_type (arr)->length () - bit_size;
      arr = ada_value_primitive_packed_val (arr, nullptr,
					    bit_pos / HOST_CHAR_BIT,
					    bit_pos % HOST_CHAR_BIT,
					    bit_size,
					    type);
    }

  return coerce_unspec_val_to_type (arr, type);
}

// Adds up one bit offset over the dimensions and extracts once. In an array (1 .. 2, 1 .. 3) of
// 4-bit elements, a row takes 12 bits, so index (2, 3) lies at 12 + 8 = 20 bits, that is byte 2,
// bit 4.
struct value *
value_subscript_packed (struct value *arr, int arity, struct value **ind)
{
  int i;
  int bits, elt_off, bit_off;
  long elt_total_bit_offset;
  struct type *elt_type;
  struct value *v;

  bits = 0;
  elt_total_bit_offset = 0;
  elt_type = ada_check_typedef (value_type (arr));
  for (i = 0; i < arity; i += 1)
    {
      if (elt_type->code () != TYPE_CODE_ARRAY
	  || elt_type->field (0).bitsize () == 0)
	error
	  (_("attempt to do packed indexing of "
	     "something other than a packed array"));
      else
	{
	  struct type *range_type = elt_type->index_type ();
	  LONGEST lowerbound, upperbound;
	  LONGEST idx;

	  // With unknown bounds the index counts from 0.
	  if (!get_discrete_bounds (range_type, &lowerbound, &upperbound))
	    {
	      lim_warning (_("don't know bounds of array"));
	      lowerbound = upperbound = 0;
	    }

	  idx = pos_atr (ind[i]);
	  // An index out of bounds gives a limited warning and no error; the offset is still computed
	  // from it.
	  if (idx < lowerbound || idx > upperbound)
	    lim_warning (_("packed array index %ld out of bounds"),
			 (long) idx);
	  // After the loop this holds the size for the last dimension indexed, so with fewer
	  // subscripts than dimensions a whole row is extracted.
	  bits = elt_type->field (0).bitsize ();
	  elt_total_bit_offset += (idx - lowerbound) * bits;
	  elt_type = ada_check_typedef (elt_type->target_type ());
	}
    }
  elt_off = elt_total_bit_offset / HOST_CHAR_BIT;
  bit_off = elt_total_bit_offset % HOST_CHAR_BIT;

  v = ada_value_primitive_packed_val (arr, nullptr, elt_off, bit_off,
				      bits, elt_type);
  return v;
}

// Copies BIT_SIZE bits starting BIT_OFFSET bits into SRC to a byte-aligned buffer and extends them
// with the sign or zeros. BIT_OFFSET is below 8 and counts from the high end of the first byte on
// big-endian targets, from the low end otherwise. Bytes are handled from the least significant one
// up, collected in ACCUM and stored as soon as eight bits are there.
void
ada_unpack_from_contents (const vorn_byte *src, int bit_offset, int bit_size,
			  vorn_byte *unpacked, int unpacked_len,
			  int is_big_endian, int is_signed_type, int is_scalar)
{
  // The bytes the value touches, including partly used ones at either end: 5 bits at offset 6 span
  // 2 bytes.
  int src_len = (bit_size + bit_offset + HOST_CHAR_BIT - 1) / 8;
  int src_idx;
  int delta = is_big_endian ? -1 : 1;
  int src_bytes_left = src_len;
  int unpacked_bytes_left;
  int unpacked_idx;
  unsigned long accum;
  int accum_bits;
  vorn_byte sign;
  int srcBitsLeft = bit_size;
  int unusedLS;

  if ((bit_size + HOST_CHAR_BIT - 1) / HOST_CHAR_BIT > unpacked_len)
    error (_("Cannot unpack %d bits into buffer of %d bytes"),
	   bit_size, unpacked_len);

  if (is_big_endian)
    {
      // The least significant byte comes last here, so both indexes start at the end and DELTA
      // moves them backwards. The sign bit is in the first byte, BIT_OFFSET places below its top.
      src_idx = src_len - 1;
      if (is_signed_type
	  && ((src[0] << bit_offset) & (1 << (HOST_CHAR_BIT - 1))))
	sign = ~0;
      else
	sign = 0;

      // The low bits of the last byte that lie beyond the value: 5 bits at offset 6 end after bit
      // 11, which leaves 5 of the 16 unused.
      unusedLS =
	(HOST_CHAR_BIT - (bit_size + bit_offset) % HOST_CHAR_BIT)
	% HOST_CHAR_BIT;

      if (is_scalar)
	{
	  // A scalar is right-aligned, so its low byte goes to the end of the buffer and the sign
	  // fills the bytes before it.
	  accum_bits = 0;
	  unpacked_idx = unpacked_len - 1;
	}
      else
	{
	  /* Non-scalar values are left-aligned.  */
	  accum_bits = (HOST_CHAR_BIT - bit_size % HOST_CHAR_BIT)
		       % HOST_CHAR_BIT;
	  // For 12 bits ACCUM starts with 4 zero bits, which pad the low end of the second byte, and
	  // writing starts at index 1. The length is cut to 2, so buffer bytes after the value are not
	  // touched.
	  unpacked_idx = (bit_size + HOST_CHAR_BIT - 1) / HOST_CHAR_BIT - 1;
	  unpacked_len = (bit_size + HOST_CHAR_BIT - 1) / HOST_CHAR_BIT;
	}
    }
  else
    {
      // The value's top bit within the last source byte: 12 bits at offset 3 end in bit 6 of byte
      // 1.
      int sign_bit_offset = (bit_size + bit_offset - 1) % 8;

      src_idx = unpacked_idx = 0;
      unusedLS = bit_offset;
      accum_bits = 0;

      if (is_signed_type && (src[src_len - 1] & (1 << sign_bit_offset)))
	sign = ~0;
      else
	sign = 0;
    }

  accum = 0;
  unpacked_bytes_left = unpacked_len;
  while (src_bytes_left > 0)
    {
      /* Mask for removing bits of the next source byte that are not
	 part of the value.  */
      unsigned int unusedMSMask =
	(1 << (srcBitsLeft >= HOST_CHAR_BIT ? HOST_CHAR_BIT : srcBitsLeft)) -
	1;
      /* Sign-extend bits for this byte.  */
      unsigned int signMask = sign & ~unusedMSMask;

      // Little-endian example with 5 unsigned bits at offset 6 in bytes 0xC0, 0x05: the first pass
      // puts 3 in ACCUM with 2 bits counted. The second has 3 bits left, adds 5 shifted by 2, and
      // stores 23.
      accum |=
	(((src[src_idx] >> unusedLS) & unusedMSMask) | signMask) << accum_bits;
      accum_bits += HOST_CHAR_BIT - unusedLS;
      // One source byte adds at most eight bits, so a single store per pass is enough to keep the
      // count below eight.
      if (accum_bits >= HOST_CHAR_BIT)
	{
	  unpacked[unpacked_idx] = accum & ~(~0UL << HOST_CHAR_BIT);
	  accum_bits -= HOST_CHAR_BIT;
	  accum >>= HOST_CHAR_BIT;
	  unpacked_bytes_left -= 1;
	  unpacked_idx += delta;
	}
      srcBitsLeft -= HOST_CHAR_BIT - unusedLS;
      unusedLS = 0;
      src_bytes_left -= 1;
      src_idx += delta;
    }
  // Stores what is left in ACCUM and fills the rest of the buffer with the sign, so a 5-bit -1
  // becomes all ones in a 4-byte integer.
  while (unpacked_bytes_left > 0)
    {
      accum |= sign << accum_bits;
      unpacked[unpacked_idx] = accum & ~(~0UL << HOST_CHAR_BIT);
      accum_bits -= HOST_CHAR_BIT;
      if (accum_bits < 0)
	accum_bits = 0;
      accum >>= HOST_CHAR_BIT;
      unpacked_bytes_left -= 1;
      unpacked_idx += delta;
    }
}

// Makes a value of TYPE from bits inside OBJ, or from the bytes at VALADDR when OBJ is null.
// OFFSET counts bytes and BIT_OFFSET the bits after that. With OBJ the result also records where
// it came from, so that it can be assigned to.
struct value *
ada_value_primitive_packed_val (struct value *obj, const vorn_byte *valaddr,
				long offset, int bit_offset, int bit_size,
				struct type *type)
{
  struct value *v;
  const vorn_byte *src;
  vorn_byte *unpacked;
  const int is_scalar = is_scalar_type (type);
  const int is_big_endian = type_byte_order (type) == BFD_ENDIAN_BIG;
  vorn::byte_vector staging;

  type = ada_check_typedef (type);

  // The length of a dynamic type depends on its contents, and those must be byte-aligned to be
  // read, so the bits are unpacked into STAGING before the type is resolved.
  if (is_dynamic_type (type))
    {
      if (obj == nullptr)
	src = valaddr + offset;
      else
	src = value_contents (obj).data () + offset;

      /* The object's own size may be below the slot reserved for it, as
	 in an array of variant records whose stride is the largest
	 variant.  */
      staging.resize ((bit_size + HOST_CHAR_BIT - 1) / HOST_CHAR_BIT);

      ada_unpack_from_contents (src, bit_offset, bit_size,
				staging.data (), staging.size (),
				is_big_endian, ada_has_negatives (type),
				is_scalar);
      type = resolve_dynamic_type (type, staging, 0);
      if ((int) type->length () < (bit_size + HOST_CHAR_BIT - 1) / HOST_CHAR_BIT)
	bit_size = type->length () * HOST_CHAR_BIT;
    }

  if (obj == nullptr)
    {
      v = allocate_value (type);
      src = valaddr + offset;
    }
  else if (VALUE_LVAL (obj) == lval_memory && value_lazy (obj))
    {
      // The object is in memory and not fetched, so this branch reads just the bytes that hold the
      // value rather than the whole object.
      int src_len = (bit_size + bit_offset + HOST_CHAR_BIT - 1) / 8;
      vorn_byte *buf;

      v = value_at (type, value_address (obj) + offset);
      buf = (vorn_byte *) alloca (src_len);
      read_memory (value_address (v), buf, src_len);
      src = buf;
    }
  else
    {
      v = allocate_value (type);
      src = value_contents (obj).data () + offset;
    }

  if (obj != nullptr)
    {
      long new_offset = offset;

      set_value_component_location (v, obj);
      set_value_bitpos (v, bit_offset + value_bitpos (obj));
      set_value_bitsize (v, bit_size);
      // OBJ may itself start inside a byte. A BIT_OFFSET of 6 in a parent at bit 5 gives 11, which
      // becomes the next byte and bit 3. Two positions below 8 add up to less than 16, so one
      // carry is enough.
      if (value_bitpos (v) >= HOST_CHAR_BIT)
	{
	  ++new_offset;
	  set_value_bitpos (v, value_bitpos (v) - HOST_CHAR_BIT);
	}
      set_value_offset (v, new_offset);
      value_context (v) = value_context (obj);

      /* The result's bits are written back through the parent.  */
      set_value_parent (v, obj);
    }
  else
    set_value_bitsize (v, bit_size);
  unpacked = value_contents_writeable (v).data ();

  // There are no bits to extract, so the value reads as zeros.
  if (bit_size == 0)
    {
      memset (unpacked, 0, type->length ());
      return v;
    }

  // The sizes differ when TYPE is not dynamic or when resolving changed its length; the bits are
  // then unpacked straight into the value, with BIT_SIZE as adjusted above.
  if (staging.size () == type->length ())
    {
      /* The staging buffer has the unpacked bits already.  */
      memcpy (unpacked, staging.data (), staging.size ());
    }
  else
    ada_unpack_from_contents (src, bit_offset, bit_size,
			      unpacked, type->length (),
			      is_big_endian, ada_has_negatives (type),
			      is_scalar);

  return v;
}

// Reads field FIELDNO of a record of type ARG_TYPE that starts OFFSET bytes into ARG1.
// Byte-aligned fields in byte-aligned objects go to value_primitive_field, the others to
// ada_value_primitive_packed_val.
struct value *
ada_value_primitive_field (struct value *arg1, int offset, int fieldno,
			   struct type *arg_type)
{
  struct type *type;

  arg_type = ada_check_typedef (arg_type);
  type = arg_type->field (fieldno).type ();

  /* A field of a record nested unaligned in a packed object goes through
     the bit path too, with the field's own size in bits.  */
  if (arg_type->field (fieldno).bitsize () != 0 || value_bitpos (arg1) != 0)
    {
      // The field's position splits into whole bytes and a remainder, so bit 13 becomes byte 1,
      // bit 5. A field without a bit size of its own takes up the full length of its type.
      int bit_pos = arg_type->field (fieldno).loc_bitpos ();
      int bit_size = arg_type->field (fieldno).bitsize ();
      if (bit_size == 0)
	bit_size = HOST_CHAR_BIT * ada_check_typedef (type)->length ();

      return ada_value_primitive_packed_val (arg1,
					     value_contents (arg1).data (),
					     offset + bit_pos / 8,
					     bit_pos % 8, bit_size, type);
    }
  else
    return value_primitive_field (arg1, offset, fieldno, arg_type);
}

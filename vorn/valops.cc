// Operations that give values their places and shapes: casts (including
// the C++ ones), values in target memory, pointers and references,
// arrays and strings made by the debugger, slices, variables and "this",
// and assignment.  Member lookup and overloads are in valops-members.cc.

#include "vorn/defs.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/cp-abi.h"
#include "vorn/cp-support.h"
#include "vorn/expression.h"
#include "vorn/extension.h"
#include "vorn/frame.h"
#include "vorn/infcall.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/regcache.h"
#include "vorn/symtab.h"
#include "vorn/target-float.h"
#include "vorn/target.h"
#include "vorn/typeprint.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/gmp-utils.h"
#include "vorn/findvar.h"
#include "vorn/vornarch.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/command.h"

/* Casts.  */

/* Up- or downcast V to the class TYPE; null when no relation is
   found.  */

static struct value *
value_cast_structs (struct type *type, struct value *v2)
{
  // Both types must resolve to structs or unions, or an assertion fails. A null return is an
  // ordinary answer: value_cast then goes on to its later conversions, and value_cast_pointers
  // keeps the address and changes the type.
  struct type *t1;
  struct type *t2;
  struct value *v;

  vorn_assert (type != nullptr && v2 != nullptr);

  t1 = check_typedef (type);
  t2 = check_typedef (value_type (v2));

  /* Check preconditions.  */
  vorn_assert ((t1->code () == TYPE_CODE_STRUCT
		|| t1->code () == TYPE_CODE_UNION)
	       && !!"Precondition is that type is of STRUCT or UNION kind.");
  vorn_assert ((t2->code () == TYPE_CODE_STRUCT
		|| t2->code () == TYPE_CODE_UNION)
	       && !!"Precondition is that value is of STRUCT or UNION kind");

  // Equal names count as the same class, so there is no base to move to and the caller handles the
  // cast. Unnamed types skip this test, having no name to compare.
  if (t1->name () != nullptr
      && t2->name () != nullptr
      && !strcmp (t1->name (), t2->name ()))
    return nullptr;

  /* Upcast: the target class as a base of the source.  */
  if (t1->name () != nullptr)
    {
      // A hit is the sub-object inside V2, so its place already allows for the offset of the base.
      v = search_struct_field (t1->name (),
			       v2, t2, 1);
      if (v)
	return v;
    }

  /* Downcast: the source class as a base of the target.  */
  if (t2->name () != nullptr)
    {
      int full, using_enc;
      LONGEST top;
      struct type *real_type;

      // FULL, TOP and USING_ENC say where V2 sits in its complete object. They belong to REAL_TYPE
      // and are handed on with it to value_full_object.
      real_type = value_rtti_type (v2, &full, &top, &using_enc);
      if (real_type)
	{
	  // value_full_object leaves the declared type on its result and notes the sub-object as an
	  // embedded offset. Making a value again at that address gives one whose own type is the
	  // complete class, which the name test and the search below need.
	  v = value_full_object (v2, real_type, full, top, using_enc);
	  v = value_at_lazy (real_type, value_address (v));
	  real_type = value_type (v);

	  /* The run-time type may be the requested one itself.  */
	  if (real_type->name () != nullptr
	      && !strcmp (real_type->name (), t1->name ()))
	    return v;

	  v = search_struct_field (t2->name (), v, real_type, 1);
	  if (v)
	    return v;
	}

      /* Without a run-time type: the source as a base of the target, at
	 its static offset.  */
      v = search_struct_field (t2->name (),
			       value_zero (t1, not_lval), t1, 1);
      if (v)
	{
	  CORE_ADDR addr2 = value_address (v2) + value_embedded_offset (v2);

	  // The search ran in a zero value of the target class, so the place of V there is simply the
	  // offset of the base. With the base 16 bytes into the target and V2 at 0x1010, the target
	  // object starts at 0x1000.
	  addr2 -= value_address (v) + value_embedded_offset (v);
	  return value_at (type, addr2);
	}
    }

  return nullptr;
}

// Casts the pointer or reference ARG2 to TYPE. Between two structs the object itself goes through
// value_cast_structs, so the address can move by a base offset; without a relation just the type
// changes. Unless SUBCLASS_CHECK is set, a null pointer skips the class step, because there is no
// object to look at and null must stay null.
struct value *
value_cast_pointers (struct type *type, struct value *arg2,
		     int subclass_check)
{
  struct type *type1 = check_typedef (type);
  struct type *type2 = check_typedef (value_type (arg2));
  struct type *t1 = check_typedef (type1->target_type ());
  struct type *t2 = check_typedef (type2->target_type ());

  if (t1->code () == TYPE_CODE_STRUCT
      && t2->code () == TYPE_CODE_STRUCT
      && (subclass_check || !value_logical_not (arg2)))
    {
      struct value *v2;

      if (TYPE_IS_REFERENCE (type2))
	v2 = coerce_ref (arg2);
      else
	v2 = value_ind (arg2);
      vorn_assert (check_typedef (value_type (v2))->code ()
		   == TYPE_CODE_STRUCT && !!"Why did coercion fail?");
      v2 = value_cast_structs (t1, v2);
      if (v2)
	{
	  struct value *v = value_addr (v2);

	  // value_addr typed the pointer after V2. The caller's TYPE replaces that, while the
	  // enclosing type and pointed-to offset from value_addr stay, so the pointer still knows the
	  // larger object.
	  deprecated_set_value_type (v, type);
	  return v;
	}
    }

  /* No class relation: the same address with the new type.  */
  arg2 = value_copy (arg2);
  // Type, enclosing type and offset must change together: value_ind reads through the enclosing
  // type and subtracts the pointed-to offset, so leftovers from the old class would make it read
  // another object. The copy keeps the caller's value unchanged.
  deprecated_set_value_type (arg2, type);
  set_value_enclosing_type (arg2, type);
  set_value_pointed_to_offset (arg2, 0);
  return arg2;
}

// Turns a number into an exact rational, so that a fixed-point cast rounds just once, at its end.
// Floating, integral and fixed-point types are accepted and others fail the assertion. A float
// passes through a host double, so precision beyond that is lost.
vorn_mpq
value_to_vorn_mpq (struct value *value)
{
  struct type *type = check_typedef (value_type (value));

  vorn_mpq result;
  if (is_floating_type (type))
    {
      double d = target_float_to_host_double (value_contents (value).data (),
					      type);
      mpq_set_d (result.val, d);
    }
  else
    {
      vorn_assert (is_integral_type (type)
		   || is_fixed_point_type (type));

      vorn_mpz vz;
      vz.read (value_contents (value), type_byte_order (type),
	       type->is_unsigned ());
      mpq_set_z (result.val, vz.val);

      // The bytes of a fixed-point value hold a count of scaling steps. A stored 40 with a factor
      // of 1/16 becomes 40/16, that is 5/2.
      if (is_fixed_point_type (type))
	mpq_mul (result.val, result.val,
		 type->fixed_point_scaling_factor ().val);
    }

  return result;
}

/* Cast FROM_VAL to the fixed-point type TO_TYPE.  */

static struct value *
value_cast_to_fixed_point (struct type *to_type, struct value *from_val)
{
  struct type *from_type = value_type (from_val);

  // Only the very same type returns early. Another fixed-point type may have another scaling
  // factor, so its stored integer has to be worked out again.
  if (from_type == to_type)
    return from_val;

  if (!is_floating_type (from_type)
      && !is_integral_type (from_type)
      && !is_fixed_point_type (from_type))
    error (_("Invalid conversion from type %s to fixed point type %s"),
	   from_type->name (), to_type->name ());

  vorn_mpq vq = value_to_vorn_mpq (from_val);

  /* The stored integer is the value over the scaling factor, rounded.  */

  mpq_div (vq.val, vq.val, to_type->fixed_point_scaling_factor ().val);
  // With a factor of 1/16, 2.5 divides to 40 and is stored as 40; 2.53 divides to 40.48, is stored
  // as 40 too, and so reads back as 2.5.
  vorn_mpz unscaled = vq.get_rounded ();

  struct value *result = allocate_value (to_type);
  unscaled.write (value_contents_raw (result),
		  type_byte_order (to_type),
		  to_type->is_unsigned ());

  return result;
}

/* Cast ARG into the complex type TYPE.  */

static struct value *
cast_into_complex (struct type *avoid_typedefs, struct value *val)
{
  // The resolved type supplies the component type, while AVOID_TYPEDEFS is what the result
  // carries, so the name the caller used is kept.
  struct type *type = check_typedef (avoid_typedefs);
  struct type *real_type = type->target_type ();

  if (value_type (val)->code () == TYPE_CODE_COMPLEX)
    {
      // A complex value is two components of equal length side by side, the real one first. With
      // 8-byte components, bytes 0 to 7 go to RE_VAL and 8 to 15 to IM_VAL. value_literal_complex
      // then casts each to the new component type.
      struct type *val_real_type = value_type (val)->target_type ();
      struct value *re_val = allocate_value (val_real_type);
      struct value *im_val = allocate_value (val_real_type);
      int len = val_real_type->length ();

      copy (value_contents (val).slice (0, len),
	    value_contents_raw (re_val));
      copy (value_contents (val).slice (len, len),
	    value_contents_raw (im_val));

      return value_literal_complex (re_val, im_val, avoid_typedefs);
    }
  else if (value_type (val)->code () == TYPE_CODE_FLT
	   || value_type (val)->code () == TYPE_CODE_INT)
    return value_literal_complex (val,
				  value_zero (real_type, not_lval),
				  avoid_typedefs);
  else
    error (_("cannot cast non-number to complex"));
}

// Casts ARG2 to TYPE by trying cases in order, and raises an error when none fits. The order
// matters: references must be gone before type codes are compared, arrays and functions must have
// decayed before CODE2 is taken, and the reinterpretation of bytes comes late because it would
// otherwise catch casts that have to convert a number.
struct value *
value_cast (struct type *type, struct value *arg2)
{
  enum type_code code1;
  enum type_code code2;
  int scalar;
  struct type *type2;

  int convert_to_boolean = 0;

  /* The same type (deeply): a copy of ARG2 that carries TYPE, keeping its
     place.  */
  if (types_deeply_equal (value_type (arg2), type))
    {
      if (value_type (arg2) != type)
	{
	  // ARG2 belongs to the caller as well, so it is copied before its type is replaced. When the
	  // type is already the same one, ARG2 itself is returned.
	  arg2 = value_copy (arg2);
	  deprecated_set_value_type (arg2, type);
	}
      return arg2;
    }

  if (is_fixed_point_type (type))
    return value_cast_to_fixed_point (type, arg2);

  /* A cast to a reference casts to the referenced type, then refers to
     the result.  */
  if (TYPE_IS_REFERENCE (check_typedef (type)))
    {
      struct type *t1 = check_typedef (type);
      struct type *dereftype = check_typedef (t1->target_type ());
      // The recursion works on the referenced types, so a class cast has applied its base offset
      // before value_ref takes the address. The code of T1 keeps the kind of reference, lvalue or
      // rvalue.
      struct value *val = value_cast (dereftype, arg2);

      return value_ref (val, t1->code ());
    }

  if (TYPE_IS_REFERENCE (check_typedef (value_type (arg2))))
    return value_cast (type, coerce_ref (arg2));

  /* Decisions are taken on the resolved type; the result carries the
     type the caller asked for.  */
  struct type *to_type = type;

  type = check_typedef (type);
  code1 = type->code ();
  arg2 = coerce_ref (arg2);
  type2 = check_typedef (value_type (arg2));

  /* A cast to an array of unknown length takes as many elements as the
     object holds.  */
  if (code1 == TYPE_CODE_ARRAY && type->is_vector () == false
      && type->bounds ()->high.kind () == PROP_UNDEFINED)
    {
      struct type *element_type = type->target_type ();
      unsigned element_length = check_typedef (element_type)->length ();

      // An element of length zero would cause a division by zero below, so such a cast goes on to
      // the general cases.
      if (element_length > 0)
	{
	  struct type *range_type = type->index_type ();
	  int val_length = type2->length ();
	  LONGEST low_bound, high_bound, new_length;

	  // From here on just the lower bound is used; it is 0 when the bounds can't be found.
	  if (!get_discrete_bounds (range_type, &low_bound, &high_bound))
	    low_bound = 0, high_bound = 0;
	  // With 4-byte elements and a lower bound of 0, a 16-byte object becomes 4 elements with
	  // bounds 0 to 3. An 18-byte object gives the warning and also 4 elements, its last 2 bytes
	  // falling outside the array.
	  new_length = val_length / element_length;
	  if (val_length % element_length != 0)
	    warning (_("array element type size does not "
		       "divide object size in cast"));
	  range_type = create_static_range_type (nullptr,
						 range_type->target_type (),
						 low_bound,
						 new_length + low_bound - 1);
	  deprecated_set_value_type (arg2,
				     create_array_type (nullptr,
							element_type,
							range_type));
	  return arg2;
	}
    }

  // In languages with C-style arrays, an array becomes a pointer to its first element. Vectors
  // stay whole, since the vector cases below compare their lengths. For an array held by the
  // debugger this step allocates memory in the program.
  if (current_language->c_style_arrays_p ()
      && type2->code () == TYPE_CODE_ARRAY
      && !type2->is_vector ())
    arg2 = value_coerce_array (arg2);

  if (type2->code () == TYPE_CODE_FUNC)
    arg2 = value_coerce_function (arg2);

  // The steps above may have replaced ARG2 by a pointer, so its type is taken again. From here
  // TYPE2 and CODE2 describe the decayed value.
  type2 = check_typedef (value_type (arg2));
  code2 = type2->code ();

  if (code1 == TYPE_CODE_COMPLEX)
    return cast_into_complex (to_type, arg2);
  // Booleans and characters are treated as integers, so that the branches below need one test for
  // them. CONVERT_TO_BOOLEAN remembers that the result must be 0 or 1.
  if (code1 == TYPE_CODE_BOOL)
    {
      code1 = TYPE_CODE_INT;
      convert_to_boolean = 1;
    }
  if (code1 == TYPE_CODE_CHAR)
    code1 = TYPE_CODE_INT;
  if (code2 == TYPE_CODE_BOOL || code2 == TYPE_CODE_CHAR)
    code2 = TYPE_CODE_INT;

  // Pointers don't count as scalar. The integer branch names them itself, and a pointer cast to a
  // floating type is not converted as a number.
  scalar = (code2 == TYPE_CODE_INT || code2 == TYPE_CODE_FLT
	    || code2 == TYPE_CODE_DECFLOAT || code2 == TYPE_CODE_ENUM
	    || code2 == TYPE_CODE_RANGE
	    || is_fixed_point_type (type2));

  if ((code1 == TYPE_CODE_STRUCT || code1 == TYPE_CODE_UNION)
      && (code2 == TYPE_CODE_STRUCT || code2 == TYPE_CODE_UNION)
      && type->name () != 0)
    {
      // Finding no class relation is not an error here. The cast falls through, so that equal
      // lengths reinterpret the bytes and an object in memory is viewed with the new type at the
      // same address.
      struct value *v = value_cast_structs (to_type, arg2);

      if (v)
	return v;
    }

  if (is_floating_type (type) && scalar)
    {
      if (is_floating_value (arg2))
	{
	  struct value *v = allocate_value (to_type);
	  target_float_convert (value_contents (arg2).data (), type2,
				value_contents_raw (v).data (), type);
	  return v;
	}
      else if (is_fixed_point_type (type2))
	{
	  // The stored integer and its scaling factor are joined into a rational, which passes through
	  // a host double. A stored 40 with a factor of 1/16 arrives as 2.5.
	  vorn_mpq fp_val;

	  fp_val.read_fixed_point (value_contents (arg2),
				   type_byte_order (type2),
				   type2->is_unsigned (),
				   type2->fixed_point_scaling_factor ());

	  struct value *v = allocate_value (to_type);
	  target_float_from_host_double (value_contents_raw (v).data (),
					 to_type, mpq_get_d (fp_val.val));
	  return v;
	}

      /* The value was an integer; it counts as signed or unsigned by its
	 own type.  */
      else if (type2->is_unsigned ())
	return value_from_ulongest (to_type, value_as_long (arg2));
      else
	return value_from_longest (to_type, value_as_long (arg2));
    }
  else if ((code1 == TYPE_CODE_INT || code1 == TYPE_CODE_ENUM
	    || code1 == TYPE_CODE_RANGE)
	   && (scalar || code2 == TYPE_CODE_PTR
	       || code2 == TYPE_CODE_MEMBERPTR))
    {
      LONGEST longest;

      /* A pointer's bits, not the address they convert to: a cast of a
	 pointer to an integer must keep every bit.  A float tests as a
	 truth by being nonzero, not by its integer part.  */
      if (code2 == TYPE_CODE_PTR)
	longest = extract_unsigned_integer
		    (value_contents (arg2), type_byte_order (type2));
      else if (convert_to_boolean && is_floating_value (arg2))
	longest = !target_float_is_zero (value_contents (arg2).data (),
					 type2);
      else
	longest = value_as_long (arg2);
      // The float 0.5 cast to a boolean gives 1, though its integer part is 0. An integer 7 cast
      // to a boolean gives 1 as well, and cast to an integer type it stays 7.
      return value_from_longest (to_type, convert_to_boolean ?
				 (LONGEST) (longest ? 1 : 0) : longest);
    }
  else if (code1 == TYPE_CODE_PTR && (code2 == TYPE_CODE_INT
				      || code2 == TYPE_CODE_ENUM
				      || code2 == TYPE_CODE_RANGE))
    {
      /* The address width of the target says whether the number fits;
	 it is used whole even when it does not.  */
      int addr_bit = vornarch_addr_bit (type2->arch ());
      LONGEST longest = value_as_long (arg2);

      // The guard keeps the shifts below within the width of a LONGEST. With 32 address bits,
      // 0x100000000 and its negative give the warning, while -1 passes quietly, so small negative
      // numbers can name addresses at the top of memory.
      if (addr_bit < (int) (sizeof (LONGEST) * HOST_CHAR_BIT))
	{
	  if (longest >= ((LONGEST) 1 << addr_bit)
	      || longest <= -((LONGEST) 1 << addr_bit))
	    warning (_("value truncated"));
	}
      return value_from_longest (to_type, longest);
    }
  else if (code1 == TYPE_CODE_METHODPTR && code2 == TYPE_CODE_INT
	   && value_as_long (arg2) == 0)
    {
      // The layout of a pointer to member function depends on the C++ ABI, so the ABI helper fills
      // in the null one. Only the integer 0 comes here; other integers go on to the later tests.
      struct value *result = allocate_value (to_type);

      cplus_make_method_ptr (to_type,
			     value_contents_writeable (result).data (), 0, 0);
      return result;
    }
  else if (code1 == TYPE_CODE_MEMBERPTR && code2 == TYPE_CODE_INT
	   && value_as_long (arg2) == 0)
    {
      /* The null pointer-to-data-member is -1, since 0 is the offset of
	 the first member.  */
      return value_from_longest (to_type, -1);
    }
  else if (code1 == TYPE_CODE_ARRAY && type->is_vector ()
	   && code2 == TYPE_CODE_ARRAY && type2->is_vector ()
	   && type->length () != type2->length ())
    error (_("Cannot convert between vector values of different sizes"));
  else if (code1 == TYPE_CODE_ARRAY && type->is_vector () && scalar
	   && type->length () != type2->length ())
    error (_("can only cast scalar to vector of same size"));
  else if (code1 == TYPE_CODE_VOID)
    {
      // A cast to void drops both the contents and the place of the value.
      return value_zero (to_type, not_lval);
    }
  else if (type->length () == type2->length ())
    {
      // Pointers of equal size may point to related classes, so they take the path that can adjust
      // the address. SUBCLASS_CHECK is 0, which keeps a null pointer null.
      if (code1 == TYPE_CODE_PTR && code2 == TYPE_CODE_PTR)
	return value_cast_pointers (to_type, arg2, 0);

      /* The same bytes reinterpreted, in the same place.  */
      arg2 = value_copy (arg2);
      deprecated_set_value_type (arg2, to_type);
      set_value_enclosing_type (arg2, to_type);
      set_value_pointed_to_offset (arg2, 0);
      return arg2;
    }
  else if (VALUE_LVAL (arg2) == lval_memory)
    return value_at_lazy (to_type, value_address (arg2));
  else
    {
      // The lengths differ here and ARG2 is not in memory, so there is no address at which an
      // object of the new type could be read.
      if (current_language->la_language == language_ada)
	error (_("Invalid type conversion."));
      error (_("Invalid cast."));
    }
}

/* The C++ casts.  */

struct value *
value_reinterpret_cast (struct type *type, struct value *arg)
{
  // value_cast does the conversion; this function first restricts the pairs. Integers pair with
  // pointers, method pointers and member pointers in both directions, and each of those three
  // kinds pairs with itself. Other pairs, such as a double and a pointer, are an error even where
  // value_cast would have an answer.
  struct value *result;
  struct type *real_type = check_typedef (type);
  struct type *arg_type, *dest_type;
  int is_ref = 0;
  enum type_code dest_code, arg_code;

  /* Do reference, function, and array conversion.  */
  arg = coerce_array (arg);

  dest_type = type;

  /* A reference cast is checked as the pointer cast of the address.  */
  if (TYPE_IS_REFERENCE (real_type))
    {
      is_ref = 1;
      arg = value_addr (arg);
      dest_type = lookup_pointer_type (dest_type->target_type ());
      // REAL_TYPE now serves just for its code, which has become that of a pointer. DEST_TYPE is
      // the type the value is really cast to.
      real_type = lookup_pointer_type (real_type);
    }

  arg_type = value_type (arg);

  dest_code = real_type->code ();
  arg_code = arg_type->code ();

  if ((dest_code == TYPE_CODE_PTR && arg_code == TYPE_CODE_INT)
      || (dest_code == TYPE_CODE_INT && arg_code == TYPE_CODE_PTR)
      || (dest_code == TYPE_CODE_METHODPTR && arg_code == TYPE_CODE_INT)
      || (dest_code == TYPE_CODE_INT && arg_code == TYPE_CODE_METHODPTR)
      || (dest_code == TYPE_CODE_MEMBERPTR && arg_code == TYPE_CODE_INT)
      || (dest_code == TYPE_CODE_INT && arg_code == TYPE_CODE_MEMBERPTR)
      || (dest_code == arg_code
	  && (dest_code == TYPE_CODE_PTR
	      || dest_code == TYPE_CODE_METHODPTR
	      || dest_code == TYPE_CODE_MEMBERPTR)))
    result = value_cast (dest_type, arg);
  else
    error (_("Invalid reinterpret_cast"));

  // Undoes the step to a pointer: RESULT is followed to its object, and a reference to that object
  // is made.
  if (is_ref)
    result = value_cast (type, value_ref (value_ind (result),
					  type->code ()));

  return result;
}

/* A walk of the bases of SEARCH_TYPE for DESIRED_TYPE at an address
   inside [ARG_ADDR, ARG_ADDR + length of ARG_TYPE); stops after two hits.
   The first hit is kept in *RESULT.  */

static int
dynamic_cast_check_1 (struct type *desired_type,
		      const vorn_byte *valaddr,
		      LONGEST embedded_offset,
		      CORE_ADDR address,
		      struct value *val,
		      struct type *search_type,
		      CORE_ADDR arg_addr,
		      struct type *arg_type,
		      struct value **result)
{
  // Hits are counted instead of returned at once because the caller accepts a result only when the
  // count is exactly 1; more means the cast is ambiguous. *RESULT must be null at the first call,
  // since a non-null one is kept.
  int i, result_count = 0;

  for (i = 0; i < TYPE_N_BASECLASSES (search_type) && result_count < 2; ++i)
    {
      // The offset is worked out from the object as well as the type, because a virtual base has
      // no offset fixed by its type alone. The recursion leaves ADDRESS and VALADDR alone and adds
      // to EMBEDDED_OFFSET, so the sum of ADDRESS, EMBEDDED_OFFSET and OFFSET is the place of the
      // base in memory.
      LONGEST offset = baseclass_offset (search_type, i, valaddr,
					 embedded_offset,
					 address, val);

      if (class_types_same_p (desired_type, TYPE_BASECLASS (search_type, i)))
	{
	  if (address + embedded_offset + offset >= arg_addr
	      && address + embedded_offset + offset < arg_addr
						      + arg_type->length ())
	    {
	      // A later hit raises the count but leaves the first one in *RESULT. The value is lazy,
	      // so nothing is read for a candidate that the caller then drops.
	      ++result_count;
	      if (!*result)
		*result = value_at_lazy (TYPE_BASECLASS (search_type, i),
					 address + embedded_offset + offset);
	    }
	}
      else
	result_count += dynamic_cast_check_1 (desired_type,
					      valaddr,
					      embedded_offset + offset,
					      address, val,
					      TYPE_BASECLASS (search_type, i),
					      arg_addr,
					      arg_type,
					      result);
    }

  return result_count;
}

/* A walk of the public bases of SEARCH_TYPE for DESIRED_TYPE anywhere;
   stops after two hits.  */

static int
dynamic_cast_check_2 (struct type *desired_type,
		      const vorn_byte *valaddr,
		      LONGEST embedded_offset,
		      CORE_ADDR address,
		      struct value *val,
		      struct type *search_type,
		      struct value **result)
{
  int i, result_count = 0;

  for (i = 0; i < TYPE_N_BASECLASSES (search_type) && result_count < 2; ++i)
    {
      LONGEST offset;

      // A base that is not public is skipped with everything below it, so a class reached through
      // private or protected inheritance alone gives no hit.
      if (! BASETYPE_VIA_PUBLIC (search_type, i))
	continue;

      offset = baseclass_offset (search_type, i, valaddr, embedded_offset,
				 address, val);
      if (class_types_same_p (desired_type, TYPE_BASECLASS (search_type, i)))
	{
	  ++result_count;
	  if (*result == nullptr)
	    *result = value_at_lazy (TYPE_BASECLASS (search_type, i),
				     address + embedded_offset + offset);
	}
      else
	result_count += dynamic_cast_check_2 (desired_type,
					      valaddr,
					      embedded_offset + offset,
					      address, val,
					      TYPE_BASECLASS (search_type, i),
					      result);
    }

  return result_count;
}

// Follows the steps of a C++ dynamic_cast. Null pointers, equal classes and upcasts are settled
// from the declared types, and only then is the run-time type consulted. If no fitting target
// class is found, a pointer cast gives a null pointer and a reference cast an error. Ambiguous
// upcasts and objects without a run-time type are errors for both.
struct value *
value_dynamic_cast (struct type *type, struct value *arg)
{
  int full, using_enc;
  LONGEST top;
  struct type *resolved_type = check_typedef (type);
  struct type *arg_type = check_typedef (value_type (arg));
  struct type *class_type, *rtti_type;
  struct value *result, *tem, *original_arg = arg;
  CORE_ADDR addr;
  int is_ref = TYPE_IS_REFERENCE (resolved_type);

  if (resolved_type->code () != TYPE_CODE_PTR
      && !TYPE_IS_REFERENCE (resolved_type))
    error (_("Argument to dynamic_cast must be a pointer or reference type"));
  if (resolved_type->target_type ()->code () != TYPE_CODE_VOID
      && resolved_type->target_type ()->code () != TYPE_CODE_STRUCT)
    error (_("Argument to dynamic_cast must be pointer to class or `void *'"));

  class_type = check_typedef (resolved_type->target_type ());
  if (resolved_type->code () == TYPE_CODE_PTR)
    {
      // The integer 0 is accepted as a null pointer. ARG_TYPE then stays an integer type, but it
      // is not used as a class, because the null test below returns first.
      if (arg_type->code () != TYPE_CODE_PTR
	  && ! (arg_type->code () == TYPE_CODE_INT
		&& value_as_long (arg) == 0))
	error (_("Argument to dynamic_cast does not have pointer type"));
      if (arg_type->code () == TYPE_CODE_PTR)
	{
	  arg_type = check_typedef (arg_type->target_type ());
	  if (arg_type->code () != TYPE_CODE_STRUCT)
	    error (_("Argument to dynamic_cast does "
		     "not have pointer to class type"));
	}

      // This must come before value_ind: a null pointer has no object to follow and no run-time
      // type to look up.
      if (value_as_long (arg) == 0)
	return value_zero (type, not_lval);

      arg = value_ind (arg);
    }
  else
    {
      if (arg_type->code () != TYPE_CODE_STRUCT)
	error (_("Argument to dynamic_cast does not have class type"));
    }

  // ORIGINAL_ARG is cast, not ARG, because for a pointer cast ARG has been dereferenced by now
  // while TYPE is still the pointer type.
  if (class_types_same_p (class_type, arg_type))
    return value_cast (type, original_arg);

  /* A unique base of the declared class is a static upcast.  */
  if (is_ancestor (class_type, arg_type))
    {
      // When the class occurs more than once among the bases, the declared types can't say which
      // copy is meant. That is an error and not a null result.
      if (is_unique_ancestor (class_type, arg))
	return value_cast (type, original_arg);
      error (_("Ambiguous dynamic_cast"));
    }

  // The declared types don't settle the cast, so the run-time type is needed. A class without
  // virtual functions carries none and ends in the error below.
  rtti_type = value_rtti_type (arg, &full, &top, &using_enc);
  if (! rtti_type)
    error (_("Couldn't determine value's most derived type for dynamic_cast"));

  addr = value_address (arg);
  if (full)
    {
      /* Done.  */
    }
  else if (using_enc)
    addr += top;
  else
    addr += top + value_embedded_offset (arg);

  /* A cast to void * gives the most-derived object.  */
  if (resolved_type->code () == TYPE_CODE_PTR
      && resolved_type->target_type ()->code () == TYPE_CODE_VOID)
    return value_at_lazy (type, addr);

  tem = value_at (type, addr);
  type = value_type (tem);

  /* A downcast: the target class inside the argument object.  */
  if (is_public_ancestor (arg_type, resolved_type->target_type ()))
    {
      if (class_types_same_p (rtti_type, resolved_type->target_type ()))
	return tem;
      result = nullptr;
      if (dynamic_cast_check_1 (resolved_type->target_type (),
				value_contents_for_printing (tem).data (),
				value_embedded_offset (tem),
				value_address (tem), tem,
				rtti_type, addr,
				arg_type,
				&result) == 1)
	return value_cast (type,
			   is_ref
			   ? value_ref (result, resolved_type->code ())
			   : value_addr (result));
    }

  /* A cross cast: a unique public target class anywhere.  */
  result = nullptr;
  // RESULT was cleared first because an ambiguous walk above leaves its first hit there, and
  // dynamic_cast_check_2 would keep it.
  if (is_public_ancestor (arg_type, rtti_type)
      && dynamic_cast_check_2 (resolved_type->target_type (),
			       value_contents_for_printing (tem).data (),
			       value_embedded_offset (tem),
			       value_address (tem), tem,
			       rtti_type, &result) == 1)
    return value_cast (type,
		       is_ref
		       ? value_ref (result, resolved_type->code ())
		       : value_addr (result));

  // A pointer cast can report failure as null, but a reference has no null form, so it has to
  // raise an error.
  if (resolved_type->code () == TYPE_CODE_PTR)
    return value_zero (type, not_lval);

  error (_("dynamic_cast failed"));
}

// Makes the number 1 in TYPE. A vector gets a 1 in each element, made by a recursive call on the
// element type. Types that are neither numbers nor vectors are an error, and the result has no
// place in the program, as the assertion at the end checks.
struct value *
value_one (struct type *type)
{
  struct type *type1 = check_typedef (type);
  struct value *val;

  if (is_integral_type (type1) || is_floating_type (type1))
    {
      val = value_from_longest (type, (LONGEST) 1);
    }
  else if (type1->code () == TYPE_CODE_ARRAY && type1->is_vector ())
    {
      struct type *eltype = check_typedef (type1->target_type ());
      int i;
      LONGEST low_bound, high_bound;

      if (!get_array_bounds (type1, &low_bound, &high_bound))
	error (_("Could not determine the vector bounds"));

      val = allocate_value (type);
      vorn::array_view<vorn_byte> val_contents
	= value_contents_writeable (val);
      int elt_len = eltype->length ();

      // With bounds 0 to 3 and 4-byte elements the loop runs 4 times and fills the bytes from 0,
      // 4, 8 and 12. A vector that starts at another index is filled the same way, since just the
      // difference of the bounds counts.
      for (i = 0; i < high_bound - low_bound + 1; i++)
	{
	  value *tmp = value_one (eltype);
	  copy (value_contents_all (tmp),
		val_contents.slice (i * elt_len, elt_len));
	}
    }
  else
    {
      error (_("Not a numeric type."));
    }

  vorn_assert (VALUE_LVAL (val) == not_lval);

  return val;
}

// Joins ARG1 as the real part and ARG2 as the imaginary part into a value of the complex type
// TYPE. Both are cast to the component type first, so an integer and a float can be mixed, and
// each then has exactly the LEN bytes that its half of the result takes.
struct value *
value_literal_complex (struct value *arg1,
		       struct value *arg2,
		       struct type *type)
{
  struct value *val;
  struct type *real_type = check_typedef (type)->target_type ();

  val = allocate_value (type);
  arg1 = value_cast (real_type, arg1);
  arg2 = value_cast (real_type, arg2);

  int len = real_type->length ();

  copy (value_contents (arg1),
	value_contents_raw (val).slice (0, len));
  copy (value_contents (arg2),
	value_contents_raw (val).slice (len, len));

  return val;
}

// Works on complex values only. The real part is the component at offset 0, which is where
// value_literal_complex puts it.
struct value *
value_real_part (struct value *value)
{
  struct type *type = check_typedef (value_type (value));
  struct type *ttype = type->target_type ();

  vorn_assert (type->code () == TYPE_CODE_COMPLEX);
  return value_from_component (value, ttype, 0);
}

// The imaginary part starts where the real one ends: at byte 8 when the components are 8 bytes
// long.
struct value *
value_imaginary_part (struct value *value)
{
  struct type *type = check_typedef (value_type (value));
  struct type *ttype = type->target_type ();

  vorn_assert (type->code () == TYPE_CODE_COMPLEX);
  return value_from_component (value, ttype,
			       check_typedef (ttype)->length ());
}

/* Values in memory.  */

/* A lazy value of TYPE at ADDR.  */

static struct value *
get_value_at (struct type *type, CORE_ADDR addr, int lazy)
{
  struct value *val;

  if (check_typedef (type)->code () == TYPE_CODE_VOID)
    error (_("Attempt to dereference a generic pointer."));

  // Without contents the value knows its place but has not been read. LAZY decides whether an
  // unreadable address raises its error here or when the contents are first needed.
  val = value_from_contents_and_address (type, nullptr, addr);

  if (!lazy)
    value_fetch_lazy (val);

  return val;
}

// Reads the memory at once. This suits callers that want the bytes as they are now, or want a bad
// address to fail here.
struct value *
value_at (struct type *type, CORE_ADDR addr)
{
  return get_value_at (type, addr, 0);
}

// Leaves the memory unread until the contents are needed. This suits callers that may want just
// the address or a part; the contents are what the memory holds at the time of the fetch.
struct value *
value_at_lazy (struct type *type, CORE_ADDR addr)
{
  return get_value_at (type, addr, 1);
}

// Fills BUFFER with LENGTH units from MEMADDR on behalf of VAL, in as many partial transfers as
// the target takes. STACK selects the kind of memory asked for. A stretch that the target reports
// as unavailable is marked in VAL and reading goes on; the end of the data or another failure
// raises a memory error.
void
read_value_memory (struct value *val, LONGEST bit_offset,
		   int stack, CORE_ADDR memaddr,
		   vorn_byte *buffer, size_t length)
{
  ULONGEST xfered_total = 0;
  struct vornarch *arch = get_value_arch (val);
  int unit_size = vornarch_addressable_memory_unit_size (arch);
  enum target_object object;

  object = stack ? TARGET_OBJECT_STACK_MEMORY : TARGET_OBJECT_MEMORY;

  /* Bits that do not start on a byte are read with the bytes around them
     and then copied into place.  */
  vorn::byte_vector scratch;
  vorn_byte *read_buffer = buffer;
  size_t read_length = length;
  if (bit_offset != 0)
    {
      // A 4-byte value that starts at bit 3 reaches into a fifth byte: (3 + 7) / 8 = 1 extra byte,
      // so 5 are read.
      read_length = length + (bit_offset + 7) / 8;
      scratch.resize (read_length * unit_size);
      read_buffer = scratch.data ();
    }

  while (xfered_total < read_length)
    {
      enum target_xfer_status status;
      ULONGEST xfered_partial;

      // A transfer may cover less than was asked. XFERED_TOTAL counts addressable units, so it is
      // added to the address as it is, but times UNIT_SIZE in the host buffer, where a unit can
      // take several bytes.
      status = target_xfer_partial (current_inferior ()->top_target (),
				    object, nullptr,
				    read_buffer + xfered_total * unit_size,
				    nullptr,
				    memaddr + xfered_total,
				    read_length - xfered_total,
				    &xfered_partial);

      if (status == TARGET_XFER_OK)
	/* nothing */;
      else if (status == TARGET_XFER_UNAVAILABLE)
	mark_value_bits_unavailable (val, (xfered_total * HOST_CHAR_BIT
					   + bit_offset),
				     xfered_partial * HOST_CHAR_BIT);
      else if (status == TARGET_XFER_EOF)
	memory_error (TARGET_XFER_E_IO, memaddr + xfered_total);
      else
	memory_error (status, memaddr + xfered_total);

      // Unavailable stretches are counted too; otherwise the loop would ask for the same range
      // again and again. QUIT lets the user interrupt a long read.
      xfered_total += xfered_partial;
      QUIT;
    }

  if (bit_offset != 0)
    {
      // The copy moves the value down so that its first bit is the first bit of BUFFER. The
      // direction in which bits are numbered follows the byte order.
      bool big_endian = type_byte_order (value_type (val)) == BFD_ENDIAN_BIG;
      copy_bitwise (buffer, 0, read_buffer, bit_offset,
		    length * unit_size * HOST_CHAR_BIT, big_endian);
    }
}

// Implements the '@' operator: an array of COUNT elements that starts at the place of ARG1. Its
// contents come from memory and not from ARG1, which is why ARG1 must have an address. A count
// below 1 is an error.
struct value *
value_repeat (struct value *arg1, int count)
{
  struct value *val;

  if (VALUE_LVAL (arg1) != lval_memory)
    error (_("Only values in memory can be extended with '@'."));
  if (count < 1)
    error (_("Invalid number %d of repetitions."), count);

  val = allocate_repeat_value (value_enclosing_type (arg1), count);

  // The place has to be set before the read, since read_value_memory gets its address and bit
  // position from VAL.
  VALUE_LVAL (val) = lval_memory;
  set_value_address (val, value_address (arg1));
  set_value_bitpos (val, value_bitpos (arg1));

  read_value_memory (val, value_bitpos (val), 0, value_address (val),
		     value_contents_all_raw (val).data (),
		     type_length_units (value_enclosing_type (val)));

  return val;
}

// Follows the pointer ARG1 to a lazy value. Arrays go through coerce_array first, so that they can
// be followed too. A computed value may supply its own way of following it, and a null answer from
// that hands the work back to the ordinary code. Non-pointers are an error.
struct value *
value_ind (struct value *arg1)
{
  struct type *base_type;
  struct value *arg2;

  arg1 = coerce_array (arg1);

  base_type = check_typedef (value_type (arg1));

  if (VALUE_LVAL (arg1) == lval_computed)
    {
      const struct lval_funcs *funcs = value_computed_funcs (arg1);

      if (funcs->indirect)
	{
	  struct value *result = funcs->indirect (arg1);

	  if (result)
	    return result;
	}
    }

  if (base_type->code () == TYPE_CODE_PTR)
    {
      struct type *enc_type;

      /* The pointer may point into a larger object: read that whole
	 object.  */
      enc_type = check_typedef (value_enclosing_type (arg1));
      enc_type = enc_type->target_type ();

      CORE_ADDR base_addr;
      if (check_typedef (enc_type)->code () == TYPE_CODE_FUNC
	  || check_typedef (enc_type)->code () == TYPE_CODE_METHOD)
	{
	  /* Function descriptors are followed.  */
	  base_addr = find_function_addr (arg1, nullptr);
	}
      else
	{
	  // A pointer 0x1010 with a pointed-to offset of 16 means a base that lies 16 bytes into an
	  // object at 0x1000, so the object is placed at 0x1000. readjust_indirect_value_type then
	  // brings back the view of the base.
	  base_addr = (value_as_address (arg1)
		       - value_pointed_to_offset (arg1));
	}
      arg2 = value_at_lazy (enc_type, base_addr);
      enc_type = value_type (arg2);
      return readjust_indirect_value_type (arg2, enc_type, base_type,
					   arg1, base_addr);
    }

  error (_("Attempt to take contents of a non-pointer value."));
}

// Tells whether VAL needs a copy in the program before it can have an address. That holds for
// strings and non-vector arrays that the debugger keeps itself. Values that already have a place
// in the program, and other types, answer false. value_assign uses this as well, to keep such
// arrays whole.
bool
value_must_coerce_to_target (struct value *val)
{
  struct type *valtype;

  if (VALUE_LVAL (val) != not_lval
      && VALUE_LVAL (val) != lval_internalvar
      && VALUE_LVAL (val) != lval_xcallable)
    return false;

  valtype = check_typedef (value_type (val));

  switch (valtype->code ())
    {
    case TYPE_CODE_ARRAY:
      return valtype->is_vector () ? 0 : 1;
    case TYPE_CODE_STRING:
      return true;
    default:
      return false;
    }
}

// Copies VAL into a newly allocated block in the program and returns a lazy value there; a value
// that needs no copy comes back as it is. This calls malloc in the program, so the program must be
// able to run. Each such call takes a new block, which is not freed here.
struct value *
value_coerce_to_target (struct value *val)
{
  LONGEST length;
  CORE_ADDR addr;

  if (!value_must_coerce_to_target (val))
    return val;

  length = check_typedef (value_type (val))->length ();
  addr = allocate_space_in_inferior (length);
  write_memory (addr, value_contents (val).data (), length);
  return value_at_lazy (value_type (val), addr);
}

// Turns an array into a pointer to its first element, as C does: a char array at 0x2000 becomes
// the char pointer 0x2000. The address is that of the array, and just the type steps down to the
// element.
struct value *
value_coerce_array (struct value *arg1)
{
  struct type *type = check_typedef (value_type (arg1));

  /* An array kept by the debugger gets a copy in the program first.  */
  arg1 = value_coerce_to_target (arg1);

  if (VALUE_LVAL (arg1) != lval_memory)
    error (_("Attempt to take address of value not located in memory."));

  return value_from_pointer (lookup_pointer_type (type->target_type ()),
			     value_address (arg1));
}

// Turns a function into a pointer to it. value_cast and value_addr send functions here, since a
// function has no contents that could be copied into the program.
struct value *
value_coerce_function (struct value *arg1)
{
  struct value *retval;

  if (VALUE_LVAL (arg1) != lval_memory)
    error (_("Attempt to take address of value not located in memory."));

  retval = value_from_pointer (lookup_pointer_type (value_type (arg1)),
			       value_address (arg1));
  return retval;
}

// Makes a pointer to ARG1. Arrays and strings kept by the debugger get a copy in the program
// first; other values outside memory, such as those in registers, are an error. value_ref builds
// on this function, because a reference holds the same address under another type.
struct value *
value_addr (struct value *arg1)
{
  struct value *arg2;
  struct type *type = check_typedef (value_type (arg1));

  if (TYPE_IS_REFERENCE (type))
    {
      // A synthetic reference has no stored pointer bytes that could be given a new type. The
      // object it refers to is taken instead, and the address is made from that below.
      if (value_bits_synthetic_pointer (arg1, value_embedded_offset (arg1),
					TARGET_CHAR_BIT * type->length ()))
	arg1 = coerce_ref (arg1);
      else
	{
	  /* The reference's own place, typed as a pointer: &(&X) then
	     finds where the reference lives.  */
	  struct type *type_ptr
	    = lookup_pointer_type (type->target_type ());
	  struct type *enclosing_type
	    = check_typedef (value_enclosing_type (arg1));
	  struct type *enclosing_type_ptr
	    = lookup_pointer_type (enclosing_type->target_type ());

	  arg2 = value_copy (arg1);
	  deprecated_set_value_type (arg2, type_ptr);
	  set_value_enclosing_type (arg2, enclosing_type_ptr);

	  return arg2;
	}
    }
  if (type->code () == TYPE_CODE_FUNC)
    return value_coerce_function (arg1);

  arg1 = value_coerce_to_target (arg1);

  if (VALUE_LVAL (arg1) != lval_memory)
    error (_("Attempt to take address of value not located in memory."));

  /* Get target memory address.  */
  arg2 = value_from_pointer (lookup_pointer_type (value_type (arg1)),
			     (value_address (arg1)
			      + value_embedded_offset (arg1)));

  /* A pointer to a base sub-object remembers the whole object and where
     the sub-object sits in it.  */
  set_value_enclosing_type (arg2,
			    lookup_pointer_type (value_enclosing_type (arg1)));
  // value_ind subtracts this offset again to find the start of the whole object, so it must match
  // the one added to the address above.
  set_value_pointed_to_offset (arg2, value_embedded_offset (arg1));
  return arg2;
}

// Makes a reference of the kind REFCODE to ARG1, which must be one of the two reference codes. A
// reference of that same kind is returned as it is. Otherwise value_addr supplies the address bits
// and only their type is replaced, so its demand for a value in memory applies here too.
struct value *
value_ref (struct value *arg1, enum type_code refcode)
{
  struct value *arg2;
  struct type *type = check_typedef (value_type (arg1));

  vorn_assert (refcode == TYPE_CODE_REF || refcode == TYPE_CODE_RVALUE_REF);

  if ((type->code () == TYPE_CODE_REF
       || type->code () == TYPE_CODE_RVALUE_REF)
      && type->code () == refcode)
    return arg1;

  arg2 = value_addr (arg1);
  deprecated_set_value_type (arg2, lookup_reference_type (type, refcode));
  return arg2;
}

// Looks up the function NAME, first among the full symbols and then among the minimal ones. On
// success *OBJF_P receives the objfile, unless OBJF_P is null. Callers need no null test: a
// failure is an error, worded according to whether the program is running.
struct value *
find_function_in_inferior (const char *name, struct objfile **objf_p)
{
  struct block_symbol sym;

  sym = lookup_symbol (name, 0, VAR_DOMAIN, 0);
  if (sym.symbol != nullptr)
    {
      // A full symbol that is not a function ends the search with an error, even if a minimal
      // symbol of the same name exists.
      if (sym.symbol->aclass () != LOC_BLOCK)
	{
	  error (_("\"%s\" exists in this program but is not a function."),
		 name);
	}

      if (objf_p)
	*objf_p = sym.symbol->objfile ();

      return value_of_variable (sym.symbol, sym.block);
    }
  else
    {
      struct bound_minimal_symbol msymbol
	= lookup_bound_minimal_symbol (name);

      if (msymbol.minsym != nullptr)
	{
	  struct objfile *objfile = msymbol.objfile;
	  struct vornarch *vornarch = objfile->arch ();

	  struct type *type;
	  CORE_ADDR maddr;
	  // A minimal symbol has an address but no type, so a pointer to a function returning a char
	  // pointer is assumed. For malloc that is enough, because its result is used as an address.
	  type = lookup_pointer_type (builtin_type (vornarch)->builtin_char);
	  type = lookup_function_type (type);
	  type = lookup_pointer_type (type);
	  maddr = msymbol.value_address ();

	  if (objf_p)
	    *objf_p = objfile;

	  return value_from_pointer (type, maddr);
	}
      else
	{
	  if (!target_has_execution ())
	    error (_("evaluation of this expression "
		     "requires the target program to be active"));
	  else
	    error (_("evaluation of this expression requires the "
		     "program to have a function \"%s\"."),
		   name);
	}
    }
}

// Gets LEN bytes by calling malloc in the program, so evaluating an expression can run code there
// and change its heap. A null result is turned into an error, which spares callers the test.
struct value *
value_allocate_space_in_inferior (int len)
{
  struct objfile *objf;
  struct value *val = find_function_in_inferior ("malloc", &objf);
  struct vornarch *vornarch = objf->arch ();
  struct value *blocklen;

  blocklen = value_from_longest (builtin_type (vornarch)->builtin_int, len);
  val = call_function_by_hand (val, nullptr, blocklen);
  if (value_logical_not (val))
    {
      if (!target_has_execution ())
	error (_("No memory available to program now: "
		 "you need to start the target first"));
      else
	error (_("No memory available to program: call to malloc failed"));
    }
  return val;
}

// Gives the same new block as a plain address, the form in which value_coerce_to_target writes to
// it.
CORE_ADDR
allocate_space_in_inferior (int len)
{
  return value_as_long (value_allocate_space_in_inferior (len));
}

/* Arrays and strings made by the debugger.  */

/* The array and string types made for the debugger's own arrays and
   strings, by element type, bounds and code.  Evaluating a literal again
   takes the type made the first time, so the owner of the element type
   does not grow with every evaluation.  */

struct literal_array_types
{
  // Element types are compared by pointer. The code is part of the key because an array and a
  // string with the same element type and bounds need separate types.
  std::map<std::tuple<struct type *, LONGEST, LONGEST, type_code>,
	   struct type *> types;
};

// A type is owned by either an architecture or an objfile, so there is one registry for each. With
// the cache hung on the owner of the element type, an array type goes away together with the
// element type it points to.
static const registry<vornarch>::key<literal_array_types>
  arch_literal_array_types;
static const registry<objfile>::key<literal_array_types>
  objfile_literal_array_types;

// The type returned is shared by later values with the same key, so callers must not change it in
// place. value_slice, which sets the code of its type, makes a new type for that reason.
static struct type *
literal_array_type (struct type *element_type, LONGEST low, LONGEST high,
		    type_code code)
{
  literal_array_types *cache;
  if (element_type->is_objfile_owned ())
    {
      objfile *owner = element_type->objfile_owner ();
      cache = objfile_literal_array_types.get (owner);
      if (cache == nullptr)
	cache = objfile_literal_array_types.emplace (owner);
    }
  else
    {
      vornarch *owner = element_type->arch_owner ();
      cache = arch_literal_array_types.get (owner);
      if (cache == nullptr)
	cache = arch_literal_array_types.emplace (owner);
    }

  // A key seen for the first time gets a null entry. SLOT refers to the entry in the map, so
  // assigning to it also stores the new type for the next literal.
  struct type *&slot = cache->types[{ element_type, low, high, code }];
  if (slot == nullptr)
    slot = (code == TYPE_CODE_STRING
	    ? lookup_string_range_type (element_type, low, high)
	    : lookup_array_range_type (element_type, low, high));
  return slot;
}

// Builds an array in the debugger from the values in ELEMVEC, whose first one goes to index
// LOWBOUND. ELEMVEC must hold at least HIGHBOUND - LOWBOUND + 1 values: bounds 1 to 3 use the
// first three. An empty range is an error, since the element type is taken from the first value.
struct value *
value_array (int lowbound, int highbound,
	     vorn::array_view<struct value *> elemvec)
{
  int nelem;
  int idx;
  ULONGEST typelength;
  struct value *val;
  struct type *arraytype;

  nelem = highbound - lowbound + 1;
  if (nelem <= 0)
    {
      error (_("bad array bounds (%d, %d)"), lowbound, highbound);
    }
  typelength = type_length_units (value_enclosing_type (elemvec[0]));
  for (idx = 1; idx < nelem; idx++)
    {
      // Sizes are compared here, not types. The array takes its element type from the first value,
      // and equal sizes are what lets element IDX be copied to IDX times TYPELENGTH below.
      if (type_length_units (value_enclosing_type (elemvec[idx]))
	  != typelength)
	{
	  error (_("array elements must all be the same size"));
	}
    }

  arraytype = literal_array_type (value_enclosing_type (elemvec[0]),
				  lowbound, highbound, TYPE_CODE_ARRAY);

  val = allocate_value (arraytype);
  for (idx = 0; idx < nelem; idx++)
    value_contents_copy (val, idx * typelength, elemvec[idx], 0, typelength);
  return val;
}

// Makes a character array from LEN bytes at PTR. LEN counts bytes and must be a whole number of
// characters, because the array is sized by the quotient while all LEN bytes are copied. With
// 4-byte characters, 12 bytes give 3 elements, with bounds 0 to 2 where strings start at 0. No
// terminating zero is added.
struct value *
value_cstring (const char *ptr, ssize_t len, struct type *char_type)
{
  struct value *val;
  int lowbound = current_language->string_lower_bound ();
  ssize_t highbound = len / check_typedef (char_type)->length ();
  struct type *stringtype
    = literal_array_type (char_type, lowbound, highbound + lowbound - 1,
			  TYPE_CODE_ARRAY);

  val = allocate_value (stringtype);
  memcpy (value_contents_raw (val).data (), ptr, len);
  return val;
}

// Works like value_cstring, with the same rule for LEN, but the result has a string type instead
// of an array type.
struct value *
value_string (const char *ptr, ssize_t len, struct type *char_type)
{
  struct value *val;
  int lowbound = current_language->string_lower_bound ();
  ssize_t highbound = len / check_typedef (char_type)->length ();
  struct type *stringtype
    = literal_array_type (char_type, lowbound, highbound + lowbound - 1,
			  TYPE_CODE_STRING);

  val = allocate_value (stringtype);
  memcpy (value_contents_raw (val).data (), ptr, len);
  return val;
}

// Takes LENGTH elements from index LOWBOUND, counted in the array's own bounds, and the slice
// keeps those indexes: 3 elements from index 4 have bounds 4 to 6. The slice also keeps its place
// inside ARRAY, so it still refers to the same storage.
struct value *
value_slice (struct value *array, int lowbound, int length)
{
  struct type *slice_range_type, *slice_type, *range_type;
  LONGEST lowerbound, upperbound;
  struct value *slice;
  struct type *array_type;

  array_type = check_typedef (value_type (array));
  if (array_type->code () != TYPE_CODE_ARRAY
      && array_type->code () != TYPE_CODE_STRING)
    error (_("cannot take slice of non-array"));

  if (type_not_allocated (array_type))
    error (_("array not allocated"));
  if (type_not_associated (array_type))
    error (_("array not associated"));

  range_type = array_type->index_type ();
  if (!get_discrete_bounds (range_type, &lowerbound, &upperbound))
    error (_("slice from bad array or bitstring"));

  // For an array with bounds 1 to 10, a slice of 3 from index 8 ends at 10 and passes, while one
  // from 9 would end at 11 and fails. A length of 0 is allowed and gives a high bound one below
  // the low one.
  if (lowbound < lowerbound || length < 0
      || lowbound + length - 1 > upperbound)
    error (_("slice out of range"));

  slice_range_type = create_static_range_type (nullptr,
					       range_type->target_type (),
					       lowbound,
					       lowbound + length - 1);

  {
    struct type *element_type = array_type->target_type ();
    // Indexes are made relative to the array's lower bound: with a lower bound of 1 and 4-byte
    // elements, index 4 starts at byte (4 - 1) * 4 = 12.
    LONGEST offset
      = (lowbound - lowerbound) * check_typedef (element_type)->length ();

    slice_type = create_array_type (nullptr,
				    element_type,
				    slice_range_type);
    // create_array_type makes an array, so a slice of a string gets its string code back here. The
    // type is new and used by this slice alone.
    slice_type->set_code (array_type->code ());

    // An array in memory that has not been read stays unread, and the slice later fetches its own
    // bytes only. That matters when a small slice is taken from a huge array.
    if (VALUE_LVAL (array) == lval_memory && value_lazy (array))
      slice = allocate_value_lazy (slice_type);
    else
      {
	slice = allocate_value (slice_type);
	value_contents_copy (slice, 0, array, offset,
			     type_length_units (slice_type));
      }

    set_value_component_location (slice, array);
    // The slice has taken over the location of ARRAY, so its offset counts from the same start and
    // must include the offset ARRAY already had.
    set_value_offset (slice, value_offset (array) + offset);
  }

  value_context (slice) = value_context (array);
  return slice;
}

/* Variables and "this".  */

struct value *
value_of_variable (struct symbol *var, const struct block *b)
{
  // A frame is looked up just for variables that need one. A static variable can then be read
  // without a selected frame, while a local one gives the error.
  frame_info_ptr frame = nullptr;

  if (symbol_read_needs_frame (var))
    frame = get_selected_frame (_("No frame selected."));

  return read_var_value (var, b, frame);
}

// Gives a pointer to VAR. The variable is read first, and its address is used when it is an unread
// value in memory or a function. A variable in a register gives an error that names the register.
struct value *
address_of_variable (struct symbol *var, const struct block *b)
{
  struct type *type = var->type ();
  struct value *val;


  val = value_of_variable (var, b);
  type = value_type (val);

  if ((VALUE_LVAL (val) == lval_memory && value_lazy (val))
      || type->code () == TYPE_CODE_FUNC)
    {
      CORE_ADDR addr = value_address (val);

      return value_from_pointer (lookup_pointer_type (type), addr);
    }

  switch (VALUE_LVAL (val))
    {
    case lval_register:
      {
	const char *regname;

	frame_info_ptr frame = value_context (val).frame ();
	vorn_assert (frame);

	regname = vornarch_register_name (get_frame_arch (frame),
					  VALUE_REGNUM (val));
	vorn_assert (regname != nullptr && *regname != '\0');

	error (_("Address requested for identifier "
		 "\"%s\" which is in register $%s"),
	       var->print_name (), regname);
	break;
      }

    default:
      error (_("Can't take address of \"%s\" which isn't an lvalue."),
	     var->print_name ());
      break;
    }

  return val;
}

// Reads the object pointer of the selected frame under the name LANG has for it. A language
// without such a name, a missing frame and a block without the variable are each errors;
// value_of_this_silent serves callers for which these are normal.
struct value *
value_of_this (const struct language_defn *lang)
{
  struct block_symbol sym;
  const struct block *b;
  frame_info_ptr frame;

  if (lang->name_of_this () == nullptr)
    error (_("no `this' in current language"));

  frame = get_selected_frame (_("no frame selected"));

  b = get_frame_block (frame, nullptr);

  sym = lookup_language_this (lang, b);
  if (sym.symbol == nullptr)
    error (_("current stack frame does not contain a variable named `%s'"),
	   lang->name_of_this ());

  return read_var_value (sym.symbol, sym.block, frame);
}

// Gives null where value_of_this raises an error. Only vorn_exception_error is caught, so another
// kind of exception still passes through.
struct value *
value_of_this_silent (const struct language_defn *lang)
{
  struct value *ret = nullptr;

  try
    {
      ret = value_of_this (lang);
    }
  catch (const vorn_exception_error &except)
    {
    }

  return ret;
}

/* Run-time types.  */

struct value *
value_full_object (struct value *argp,
		   struct type *rtype,
		   int xfull, int xtop,
		   int xusing_enc)
{
  // RTYPE and the X arguments are an answer from value_rtti_type that the caller already has; with
  // a null RTYPE the question is asked here. The result may be ARGP itself, so callers must not
  // count on a fresh value.
  struct type *real_type;
  int full = 0;
  LONGEST top = -1;
  int using_enc = 0;
  struct value *new_val;

  if (rtype)
    {
      real_type = rtype;
      full = xfull;
      top = xtop;
      using_enc = xusing_enc;
    }
  else
    real_type = value_rtti_type (argp, &full, &top, &using_enc);

  if (!real_type || real_type == value_enclosing_type (argp))
    return argp;

  /* A run-time type shorter than the object (seen in destructors) is
     left alone.  */
  if (full
      && real_type->length () < value_enclosing_type (argp)->length ())
    return argp;

  /* The whole object is here: only its type changes.  */
  if (full)
    {
      argp = value_copy (argp);
      set_value_enclosing_type (argp, real_type);
      return argp;
    }

  // The rest of the object can be fetched only through an address. For a value elsewhere the
  // warning is given and the known part returned, so that evaluation can go on.
  if (VALUE_LVAL (argp) != lval_memory)
    {
      warning (_("Couldn't retrieve complete object of RTTI "
		 "type %s; object may be in register(s)."),
	       real_type->name ());

      return argp;
    }

  /* The whole object starts TOP bytes before the sub-object.  */
  new_val = value_at_lazy (real_type, value_address (argp) - top +
			   (using_enc ? 0 : value_embedded_offset (argp)));
  // Take a sub-object at 0x1010 with TOP 16, no embedded offset and USING_ENC 0. The whole object
  // is placed at 0x1000 and gets an embedded offset of 16, so the declared type still views the
  // bytes at 0x1010.
  deprecated_set_value_type (new_val, value_type (argp));
  set_value_embedded_offset (new_val, (using_enc
				       ? top + value_embedded_offset (argp)
				       : top));
  return new_val;
}

// For a pointer or reference V, gives the matching pointer or reference type to the run-time class
// of the object. The result is null when V is neither, when its memory can't be read, or when the
// object has no run-time type. FULL, TOP and USING_ENC are filled in by value_rtti_type, so they
// are not set after the early returns.
struct type *
value_rtti_indirect_type (struct value *v, int *full,
			  LONGEST *top, int *using_enc)
{
  struct value *target = nullptr;
  struct type *type, *real_type, *target_type;

  type = value_type (v);
  type = check_typedef (type);
  if (TYPE_IS_REFERENCE (type))
    target = coerce_ref (v);
  else if (type->code () == TYPE_CODE_PTR)
    {

      try
	{
	  target = value_ind (v);
	}
      catch (const vorn_exception_error &except)
	{
	  if (except.error == MEMORY_ERROR)
	    {
	      /* An unreadable pointer has no run-time type.  */
	      return nullptr;
	    }
	  // Other errors are passed on, so that they aren't mistaken for an object without a run-time
	  // type.
	  throw;
	}
    }
  else
    return nullptr;

  real_type = value_rtti_type (target, full, top, using_enc);

  if (real_type)
    {
      /* The qualifiers of the object, then of the pointer.  */
      target_type = value_type (target);
      // The order gives each qualifier its proper level: the object's go on the class before it is
      // wrapped, the pointer's on the finished type. A "const Base *volatile" that points to a
      // Derived becomes "const Derived *volatile".
      real_type = make_cv_type (TYPE_CONST (target_type),
				TYPE_VOLATILE (target_type), real_type,
				nullptr);
      if (TYPE_IS_REFERENCE (type))
	real_type = lookup_reference_type (real_type, type->code ());
      else if (type->code () == TYPE_CODE_PTR)
	real_type = lookup_pointer_type (real_type);
      else
	internal_error (_("Unexpected value type."));

      real_type = make_cv_type (TYPE_CONST (type), TYPE_VOLATILE (type),
				real_type, nullptr);
    }

  return real_type;
}

/* Assignment.  */

/* The width a bitfield write reads and writes: the bytes covering the
   field, widened to the whole field type when that is aligned and at most
   8 bytes.  Fields wider than 64 bits are an error.  */

static LONGEST
bitfield_write_length (struct type *type, CORE_ADDR addr, LONGEST bitpos,
		       LONGEST bitsize)
{
  // A field of 6 bits at bit 5 covers bits 5 to 10, so (5 + 6 + 7) / 8 = 2 bytes are needed. In a
  // 4-byte type at an aligned address, the step below widens this to 4.
  LONGEST changed_len = (bitpos + bitsize + HOST_CHAR_BIT - 1) / HOST_CHAR_BIT;

  // Access in the full declared width can matter for bitfields that map device registers. The
  // alignment test keeps the wider access a natural one for its type.
  if (changed_len < (LONGEST) type->length ()
      && type->length () <= (int) sizeof (LONGEST)
      && ((LONGEST) addr % type->length ()) == 0)
    changed_len = type->length ();

  // The position counts as well as the width: a 60-bit field at bit 7 needs (7 + 60 + 7) / 8 = 9
  // bytes and is refused.
  if (changed_len > (int) sizeof (LONGEST))
    error (_("Can't handle bitfields which "
	     "don't fit in a %d bit word."),
	   (int) sizeof (LONGEST) * HOST_CHAR_BIT);
  return changed_len;
}

// Writes FROMVAL to the place of TOVAL and returns a value with that place and the new contents.
// The value is cast, written according to the kind of place, announced to the observers, and only
// then is the result built. The cast comes first because the writes rely on FROMVAL having the
// type of TOVAL.
struct value *
value_assign (struct value *toval, struct value *fromval)
{
  struct type *type;
  struct value *val;
  struct frame_id old_frame;

  if (!deprecated_value_modifiable (toval))
    error (_("Left operand of assignment is not a modifiable lvalue."));

  toval = coerce_ref (toval);

  type = value_type (toval);
  // A whole convenience variable has no fixed type, so it takes over the type of what is assigned.
  // Other places keep theirs, and the cast gives FROMVAL the length that the writes below copy.
  if (VALUE_LVAL (toval) != lval_internalvar)
    fromval = value_cast (type, fromval);
  else
    {
      /* Coerce arrays and functions to pointers, except for arrays which
	 only live in the debugger: those are kept whole.  */
      if (!value_must_coerce_to_target (fromval))
	fromval = coerce_array (fromval);
    }

  type = check_typedef (type);

  /* A write can rebuild the frame cache; the selected frame is found
     again by its id afterwards.  */
  old_frame = get_frame_id (deprecated_safe_get_selected_frame ());

  switch (VALUE_LVAL (toval))
    {
    case lval_internalvar:
      set_internalvar (VALUE_INTERNALVAR (toval), fromval);
      // The variable is read again because its type may have changed with the assignment, which
      // leaves TOVAL out of date.
      return value_of_internalvar (type->arch (),
				   VALUE_INTERNALVAR (toval));

    case lval_internalvar_component:
      {
	LONGEST offset = value_offset (toval);

	/* A bitfield's offset is relative to its parent, which must be the
	   variable's value itself.  */
	if (value_bitsize (toval))
	  {
	    vorn_assert (value_parent (value_parent (toval)) == nullptr);
	    offset += value_offset (value_parent (toval));
	  }

	set_internalvar_component (VALUE_INTERNALVAR (toval),
				   offset,
				   value_bitpos (toval),
				   value_bitsize (toval),
				   fromval);
      }
      break;

    case lval_memory:
      {
	const vorn_byte *dest_buffer;
	CORE_ADDR changed_addr;
	int changed_len;
	vorn::byte_vector buffer;

	if (value_bitsize (toval))
	  {
	    // The byte offset of a bitfield counts from its parent. Neighbouring fields can share the
	    // same bytes, so these are read first, the bits of the field are replaced, and the whole
	    // stretch is written back.
	    struct value *parent = value_parent (toval);

	    changed_addr = value_address (parent) + value_offset (toval);
	    changed_len = bitfield_write_length (type, changed_addr,
						 value_bitpos (toval),
						 value_bitsize (toval));

	    buffer.resize (changed_len);
	    read_memory (changed_addr, buffer.data (), changed_len);
	    modify_field (type, buffer.data (), value_as_long (fromval),
			  value_bitpos (toval), value_bitsize (toval));
	    dest_buffer = buffer.data ();
	  }
	else if (value_bitpos (toval) != 0)
	  {
	    /* Bits that do not start on a byte: read around them, copy
	       them in, and write the bytes back.  */
	    LONGEST bitpos = value_bitpos (toval);
	    changed_addr = value_address (toval);
	    // A 4-byte value at bit 3 touches (3 + 7) / 8 + 4 = 5 bytes. The bits around it in the
	    // first and last byte are kept by the read.
	    changed_len = (bitpos + HOST_CHAR_BIT - 1) / HOST_CHAR_BIT
			  + type->length ();
	    buffer.resize (changed_len);
	    read_memory (changed_addr, buffer.data (), changed_len);
	    copy_bitwise (buffer.data (), bitpos,
			  value_contents (fromval).data (), 0,
			  type->length () * HOST_CHAR_BIT,
			  type_byte_order (type) == BFD_ENDIAN_BIG);
	    dest_buffer = buffer.data ();
	  }
	else
	  {
	    // A value on a byte boundary is replaced entirely, so nothing is read first and the bytes
	    // are written straight from FROMVAL.
	    changed_addr = value_address (toval);
	    changed_len = type_length_units (type);
	    dest_buffer = value_contents (fromval).data ();
	  }

	write_memory_with_notification (changed_addr, dest_buffer,
					changed_len);
      }
      break;

    case lval_register:
      {
	frame_info_ptr frame;
	struct vornarch *vornarch;
	int value_reg;

	/* The value names the frame next to its own.  */
	frame = frame_find_by_id (value_context (toval).next_frame_id);
	// A register's value is found by unwinding from the next, inner frame, so one step outwards
	// leads to the frame that owns it. If either frame can't be found, FRAME stays null and the
	// error below is raised.
	if (frame != nullptr)
	  frame = get_prev_frame_always (frame);

	value_reg = VALUE_REGNUM (toval);

	if (!frame)
	  error (_("Value being assigned to is no longer active."));

	vornarch = get_frame_arch (frame);

	if (value_bitsize (toval) || value_bitpos (toval) != 0)
	  {
	    struct value *parent = value_parent (toval);
	    LONGEST offset = value_offset (toval);
	    LONGEST bitpos = value_bitpos (toval);
	    LONGEST bitsize = value_bitsize (toval);
	    size_t changed_len;
	    int optim, unavail;

	    if (bitsize)
	      {
		// A bitfield's offset counts from its parent, so the parent's is added. A value that
		// merely starts off a byte boundary already has its full offset, and its size comes from
		// its type.
		offset += value_offset (parent);
		changed_len = (bitpos + bitsize + HOST_CHAR_BIT - 1)
			      / HOST_CHAR_BIT;
		if (changed_len > sizeof (ULONGEST))
		  error (_("Can't handle bitfields which "
			   "don't fit in a %d bit word."),
			 (int) sizeof (ULONGEST) * HOST_CHAR_BIT);
	      }
	    else
	      {
		changed_len = (bitpos + HOST_CHAR_BIT - 1) / HOST_CHAR_BIT
			      + type->length ();
		bitsize = type->length () * HOST_CHAR_BIT;
	      }

	    vorn::byte_vector buffer (changed_len);

	    // The bytes are read first so that bits outside the value survive the write. If they were
	    // optimized out or are unavailable, there is nothing to merge with, and the matching error
	    // is thrown.
	    if (!get_frame_register_bytes (frame, value_reg, offset,
					   buffer, &optim, &unavail))
	      {
		if (optim)
		  throw_error (OPTIMIZED_OUT_ERROR,
			       _("value has been optimized out"));
		if (unavail)
		  throw_error (NOT_AVAILABLE_ERROR,
			       _("value is not available"));
	      }

	    copy_bitwise (buffer.data (), bitpos,
			  value_contents (fromval).data (), 0, bitsize,
			  type_byte_order (type) == BFD_ENDIAN_BIG);

	    put_frame_register_bytes (frame, value_reg, offset, buffer);
	  }
	else
	  {
	    // Some architectures hold a type in a register in another form than in memory, such as a
	    // double in an 80-bit x87 register. For those the architecture converts the value;
	    // otherwise its bytes are stored as they are.
	    if (vornarch_convert_register_p (vornarch, VALUE_REGNUM (toval),
					     type))
	      {
		vornarch_value_to_register (vornarch, frame,
					    VALUE_REGNUM (toval), type,
					    value_contents (fromval).data ());
	      }
	    else
	      put_frame_register_bytes (frame, value_reg,
					value_offset (toval),
					value_contents (fromval));
	  }

	// This names the frame and the register, which the general notice further down does not.
	vorn::observers::register_changed.notify (frame, value_reg);
	break;
      }

    case lval_computed:
      {
	const struct lval_funcs *funcs = value_computed_funcs (toval);

	// A computed value brings its own write function. Without one it can't be assigned to, and
	// control runs on into the error of the default case.
	if (funcs->write != nullptr)
	  {
	    funcs->write (toval, fromval);
	    break;
	  }
      }
      /* Fall through.  */

    default:
      error (_("Left operand of assignment is not an lvalue."));
    }

  /* Any write to memory or registers may make the frame and register
     caches stale.  */
  switch (VALUE_LVAL (toval))
    {
    case lval_memory:
    case lval_register:
    case lval_computed:
      vorn::observers::target_changed.notify
	(current_inferior ()->top_target ());

      /* The write may have emptied the frame cache: select the frame
	 again by its id.  */
      {
	frame_info_ptr fi = frame_find_by_id (old_frame);

	// The frame may no longer exist after the write, for instance when the data used to unwind to
	// it has changed. In that case nothing is selected here.
	if (fi != nullptr)
	  select_frame (fi);
      }
      break;
    // A component of a convenience variable lives in the debugger, so the target has not changed
    // and no notice is due.
    default:
      break;
    }

  /* The result of a bitfield assignment is what the field now holds:
     cut to its width and sign-extended unless unsigned.  */
  if ((value_bitsize (toval) > 0)
      && (value_bitsize (toval) < 8 * (int) sizeof (LONGEST)))
    {
      LONGEST fieldval = value_as_long (fromval);
      // Storing 13 in a 3-bit field: the mask is 7 and 13 & 7 = 5. The top bit of the field, 4, is
      // set, so a signed field yields 5 | ~7 = -3, while an unsigned one yields 5. A field of 64
      // bits is left out by the test above; it has nothing to cut, and a shift by 64 would be
      // undefined.
      LONGEST valmask = (((ULONGEST) 1) << value_bitsize (toval)) - 1;

      fieldval &= valmask;
      if (!type->is_unsigned ()
	  && (fieldval & (valmask ^ (valmask >> 1))))
	fieldval |= ~valmask;

      fromval = value_from_longest (type, fieldval);
    }

  /* The result keeps TOVAL's place and takes FROMVAL's contents.  */
  val = value_copy (toval);
  // The copy is marked as read because its contents are filled in by hand; left lazy, they would
  // be fetched from the place again.
  set_value_lazy (val, 0);
  copy (value_contents (fromval), value_contents_raw (val));

  /* A pointer takes FROMVAL's full-object view; an object keeps its own
     dynamic type.  */
  if (type->code () == TYPE_CODE_PTR)
    {
      // value_ind uses this pair to find the start of the whole object. Keeping the ones that
      // belonged to the old pointer would make it look at the wrong address.
      set_value_enclosing_type (val, value_enclosing_type (fromval));
      set_value_pointed_to_offset (val, value_pointed_to_offset (fromval));
    }

  return val;
}

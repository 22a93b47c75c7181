// Evaluation of Ada expressions: operators, memberships and attributes,
// calls, indexing, slices, dereferences and components, literals,
// aggregates and assignment, and the Ada actual parameters of calls into
// the program.

#include "vorn/defs.h"

#include <string.h>

#include "vorn/ada-exp.h"
#include "vorn/ada-lang.h"
#include "vorn/charset.h"
#include "vorn/findvar.h"
#include "vorn/infcall.h"
#include "vorn/language.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/target.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_obstack.h"

/* Shared helpers.  */

/* Whether TYPE's own code is discrete.  */

static int
discrete_type_p (struct type *type)
{
  // A null type answers 0, and a range is judged by its target type at whatever depth, so a range
  // over a range over an enumeration answers 1. A range with no target type ends the recursion at
  // this null test and answers 0.
  if (type == nullptr)
    return 0;
  else
    {
      if (type->code () == TYPE_CODE_RANGE)
	return discrete_type_p (type->target_type ());
      switch (type->code ())
	{
	case TYPE_CODE_INT:
	case TYPE_CODE_RANGE:
	case TYPE_CODE_ENUM:
	case TYPE_CODE_BOOL:
	case TYPE_CODE_CHAR:
	  return 1;
	default:
	  return 0;
	}
    }
}

// Narrower than discrete_type_p: enumerations, booleans and characters answer 0, which is how
// ada_val_atr refuses them as arguments of 'VAL. A range that is its own target counts as
// integral, and that test must come before the recursion, which would otherwise not end.
static int
integer_type_p (struct type *type)
{
  if (type == nullptr)
    return 0;
  switch (type->code ())
    {
    case TYPE_CODE_INT:
      return 1;
    case TYPE_CODE_RANGE:
      return (type == type->target_type ()
	      || integer_type_p (type->target_type ()));
    default:
      return 0;
    }
}

// The int of the architecture recorded in EXP, not of the host. It is the result type of
// attributes that yield a plain number, such as 'POS, 'SIZE and 'LENGTH, and the fallback when an
// array has no known index type.
static struct type *
builtin_int_of (struct expression *exp)
{
  return builtin_type (exp->vornarch)->builtin_int;
}

// Types are compared by identity. On a match ARG2 itself comes back rather than a copy, so a
// caller that changes the result, as the evaluate_for_cast methods do, changes ARG2 as well.
struct value *
ada_value_cast (struct type *type, struct value *arg2)
{
  if (type == ada_check_typedef (value_type (arg2)))
    return arg2;

  return value_cast (type, arg2);
}

// The order matters: the plain dereference comes first, then a tagged object is moved to its base
// address, and the fixed type is worked out last, from the value that starts where the whole
// object starts.
struct value *
ada_value_ind (struct value *val0)
{
  struct value *val = value_ind (val0);

  if (ada_is_tagged_type (value_type (val), 0))
    val = ada_tag_value_at_base_address (val);

  return ada_to_fixed_value (val);
}

// For an enumeration the position is not the stored value. With enumerators represented as 5, 10
// and 20, a stored 10 has position 1. A stored 7 matches no enumerator, has no position and ends
// in the error below.
LONGEST
pos_atr (struct value *arg)
{
  struct value *val = coerce_ref (arg);
  struct type *type = value_type (val);

  if (!discrete_type_p (type))
    error (_("'POS only defined on discrete types"));

  std::optional<LONGEST> result = discrete_position (type, value_as_long (val));
  if (!result.has_value ())
    error (_("enumeration value is invalid: can't find 'POS"));

  return *result;
}

struct value *
ada_pos_atr (struct type *expect_type, struct expression *exp,
	     enum noside noside, enum exp_opcode op, struct value *arg)
{
  struct type *type = builtin_int_of (exp);
  // When just the type is wanted this returns before pos_atr runs, so ARG is not checked for being
  // discrete on this path.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return value_zero (type, not_lval);
  return value_from_longest (type, pos_atr (arg));
}

// The inverse of pos_atr. TYPE must already be known to be discrete: ada_val_atr reports a bad
// type to the user first, while here it is an assertion failure.
struct value *
val_atr (struct type *type, LONGEST val)
{
  vorn_assert (discrete_type_p (type));
  if (type->code () == TYPE_CODE_RANGE)
    type = type->target_type ();
  // VAL is a position and is replaced by the enumerator's stored value. With three enumerators
  // stored as 5, 10 and 20, VAL 1 gives 10, and VAL 3 is out of range because positions run from 0
  // to 2. For a subtype the test is against the whole enumeration, since the range layer was
  // removed above.
  if (type->code () == TYPE_CODE_ENUM)
    {
      if (val < 0 || val >= type->num_fields ())
	error (_("argument to 'VAL out of range"));
      val = type->field (val).loc_enumval ();
    }
  return value_from_longest (type, val);
}

struct value *
ada_val_atr (enum noside noside, struct type *type, struct value *arg)
{
  // As in ada_pos_atr, a request for the type alone returns before the argument checks.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return value_zero (type, not_lval);

  if (!discrete_type_p (type))
    error (_("'VAL only defined on discrete types"));
  if (!integer_type_p (value_type (arg)))
    error (_("'VAL requires integral argument"));

  return val_atr (type, value_as_long (arg));
}

/* Arithmetic.  */

struct value *
ada_unop_neg (struct type *expect_type, struct expression *exp,
	      enum noside noside, enum exp_opcode op, struct value *arg1)
{
  unop_promote (exp->language_defn, exp->vornarch, &arg1);
  return value_neg (arg1);
}

struct value *
ada_abs (struct type *expect_type, struct expression *exp,
	 enum noside noside, enum exp_opcode op, struct value *arg1)
{
  unop_promote (exp->language_defn, exp->vornarch, &arg1);
  // The comparison is made after promotion, against a zero of the promoted type. A value that is
  // not negative comes back as it was promoted, without another copy being made here.
  if (value_less (arg1, value_zero (value_type (arg1), not_lval)))
    return value_neg (arg1);
  else
    return arg1;
}

/* TYPE with its range layers followed to the base.  */

static struct type *
base_of (struct type *type)
{
  // The loop stops at the first type that is not a range, at a range with no target, and at a
  // range that targets itself, which would otherwise keep it running for ever. Null comes back as
  // null.
  while (type != nullptr && type->code () == TYPE_CODE_RANGE
	 && type->target_type () != nullptr && type->target_type () != type)
    type = type->target_type ();
  return type;
}

// Serves "*", "/", "rem" and "mod". Signed integer "/" and "rem" are computed here, while
// multiplication, operands that are not integers, unsigned dividends and "mod" go on to
// value_binop. The zero test for integer divisors sits before that split, so both routes report it
// with the Ada name of the operator.
struct value *
ada_mult_binop (struct type *expect_type, struct expression *exp,
		enum noside noside, enum exp_opcode op,
		struct value *arg1, struct value *arg2)
{
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    {
      binop_promote (exp->language_defn, exp->vornarch, &arg1, &arg2);
      return value_zero (value_type (arg1), not_lval);
    }
  else
    {
      struct type *type1, *type2;
      binop_promote (exp->language_defn, exp->vornarch, &arg1, &arg2);
      // References are removed before the types are examined; otherwise base_of would see a
      // reference and the integer case would be missed.
      arg1 = coerce_ref (arg1);
      arg2 = coerce_ref (arg2);
      type1 = base_of (check_typedef (value_type (arg1)));
      type2 = base_of (check_typedef (value_type (arg2)));

      if (type1->code () != TYPE_CODE_INT || type2->code () != TYPE_CODE_INT
	  || op == BINOP_MUL)
	return value_binop (arg1, arg2, op);

      LONGEST v2 = value_as_long (arg2);
      if (v2 == 0)
	{
	  const char *name = (op == BINOP_DIV ? "/"
			      : op == BINOP_REM ? "rem" : "mod");
	  error (_("second operand of %s must not be zero."), name);
	}

      if (type1->is_unsigned () || op == BINOP_MOD)
	return value_binop (arg1, arg2, op);

      LONGEST v1 = value_as_long (arg1);
      // Worked through: -7 / 2 gives -3 and -7 rem 2 gives -1. A divisor of -1 is kept apart
      // because dividing the smallest LONGEST by -1 is undefined in C++; negating it as unsigned
      // wraps back to the same smallest value, and the remainder is 0 whatever the dividend is.
      LONGEST v;
      /* Truncation toward zero, with the dividend's sign for the
	 remainder; the one overflowing quotient wraps.  */
      if (v2 == -1)
	v = op == BINOP_DIV ? (LONGEST) (0 - (ULONGEST) v1) : 0;
      else if (op == BINOP_DIV)
	v = v1 / v2;
      else
	v = v1 % v2;

      // The result has the base type of the promoted dividend, so the bounds of a range type are
      // not carried into it. The bytes are stored in that type's own byte order.
      struct value *val = allocate_value (type1);
      store_signed_integer (value_contents_raw (val).data (),
			    value_type (val)->length (),
			    type_byte_order (type1), v);
      return val;
    }
}

struct value *
ada_binop_exp (struct type *expect_type, struct expression *exp,
	       enum noside noside, enum exp_opcode op,
	       struct value *arg1, struct value *arg2)
{
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return value_zero (value_type (arg1), not_lval);
  else
    {
      // With an integral exponent just the base is promoted, so the exponent's type has no say in
      // the type of the result. Otherwise both operands are brought to a common type first.
      if (is_integral_type (value_type (arg2)))
	unop_promote (exp->language_defn, exp->vornarch, &arg1);
      else
	binop_promote (exp->language_defn, exp->vornarch, &arg1, &arg2);
      return value_binop (arg1, arg2, op);
    }
}

struct value *
ada_binop_minmax (struct type *expect_type, struct expression *exp,
		  enum noside noside, enum exp_opcode op,
		  struct value *arg1, struct value *arg2)
{
  // The result type here is that of ARG1 before promotion; the evaluated case below works on the
  // two promoted operands.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return value_zero (value_type (arg1), not_lval);
  else
    {
      binop_promote (exp->language_defn, exp->vornarch, &arg1, &arg2);
      return value_binop (arg1, arg2, op);
    }
}

/* Whether ARG1 and ARG2, after Ada array coercion, are equal.  */

static int
ada_value_equal (struct value *arg1, struct value *arg2)
{
  // One array operand is enough to enter this branch. If the other does not turn into an array
  // after coercion, as when an array is compared with a number, the error below is raised instead
  // of a comparison being made.
  if (ada_is_direct_array_type (value_type (arg1))
      || ada_is_direct_array_type (value_type (arg2)))
    {
      struct type *arg1_type, *arg2_type;

      arg1 = coerce_ref (arg1);
      arg2 = coerce_ref (arg2);
      arg1 = ada_coerce_to_simple_array (arg1);
      arg2 = ada_coerce_to_simple_array (arg2);

      arg1_type = ada_check_typedef (value_type (arg1));
      arg2_type = ada_check_typedef (value_type (arg2));

      if (arg1_type->code () != TYPE_CODE_ARRAY
	  || arg2_type->code () != TYPE_CODE_ARRAY)
	error (_("Attempt to compare array with non-array"));
      // Equality is equal size in bytes and equal bytes. Bounds play no part, as Ada requires: an
      // array over 1 .. 3 equals one over 5 .. 7 with the same contents. The size test comes first
      // so that memcmp does not read past the shorter array.
      return (arg1_type->length () == arg2_type->length ()
	      && memcmp (value_contents (arg1).data (),
			 value_contents (arg2).data (),
			 arg1_type->length ()) == 0);
    }
  return value_equal (arg1, arg2);
}

struct value *
ada_equal_binop (struct type *expect_type, struct expression *exp,
		 enum noside noside, enum exp_opcode op,
		 struct value *arg1, struct value *arg2)
{
  // When evaluation is avoided TEM is a placeholder: "=" yields false and "/=" yields true, and
  // just the boolean type of the result has meaning.
  int tem;
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    tem = 0;
  else
    {
      binop_promote (exp->language_defn, exp->vornarch, &arg1, &arg2);
      tem = ada_value_equal (arg1, arg2);
    }
  if (op == BINOP_NOTEQUAL)
    tem = !tem;
  struct type *type = language_bool_type (exp->language_defn, exp->vornarch);
  return value_from_longest (type, tem);
}

/* Whether L <= V <= H after promotion, as a boolean of EXP.  */

static struct value *
in_range (struct expression *exp, struct value *arg1, struct value *low,
	  struct value *high)
{
  // binop_promote replaces its operands, so the tested value is held twice and each copy is
  // promoted with one bound. Both ends are inclusive: for 1 .. 10, the values 1 and 10 are inside
  // and 0 and 11 are outside.
  struct value *arg2 = arg1;
  binop_promote (exp->language_defn, exp->vornarch, &arg1, &low);
  binop_promote (exp->language_defn, exp->vornarch, &arg2, &high);
  struct type *type = language_bool_type (exp->language_defn, exp->vornarch);
  return
    value_from_longest (type,
			(value_less (arg1, low) == 0
			 || value_equal (arg1, low))
			&& (value_less (arg2, high)
			    || value_equal (arg2, high)));
}

struct value *
ada_unop_in_range (struct type *expect_type, struct expression *exp,
		   enum noside noside, enum exp_opcode op,
		   struct value *arg1, struct type *type)
{
  struct value *arg2, *arg3;
  switch (type->code ())
    {
    default:
      lim_warning (_("Membership test incompletely implemented; "
		     "always returns true"));
      type = language_bool_type (exp->language_defn, exp->vornarch);
      return value_from_longest (type, 1);

    case TYPE_CODE_RANGE:
      // The bounds come from the type alone and there is no object here from which to compute
      // dynamic ones, so both must be constants. They are then turned into values of the range
      // type so that in_range can promote them against ARG1.
      if (!type->bounds ()->low.is_constant ()
	  || !type->bounds ()->high.is_constant ())
	error (_("Membership test of a range with bounds not known "
		 "statically"));
      arg2 = value_from_longest (type, type->bounds ()->low.const_val ());
      arg3 = value_from_longest (type, type->bounds ()->high.const_val ());
      return in_range (exp, arg1, arg2, arg3);
    }
}

struct value *
ada_binop_in_bounds (struct expression *exp, enum noside noside,
		     struct value *arg1, struct value *arg2, int n)
{
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    {
      struct type *type = language_bool_type (exp->language_defn,
					      exp->vornarch);
      return value_zero (type, not_lval);
    }

  // N is the array dimension. If its index type is not known, the bounds take the type of the
  // value being tested.
  struct type *type = ada_index_type (value_type (arg2), n, "range");
  if (!type)
    type = value_type (arg1);

  // The upper bound is taken first because the next statement replaces ARG2, the array, with its
  // lower bound.
  struct value *arg3 = value_from_longest (type, ada_array_bound (arg2, n, 1));
  arg2 = value_from_longest (type, ada_array_bound (arg2, n, 0));

  return in_range (exp, arg1, arg2, arg3);
}

struct value *
ada_atr_tag (struct type *expect_type, struct expression *exp,
	     enum noside noside, enum exp_opcode op, struct value *arg1)
{
  // The type of the "_tag" component is looked up in the static type, so asking for the type of a
  // tag does not read the object.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return value_zero (ada_lookup_struct_elt_type (value_type (arg1), "_tag",
						   1, 0),
		       not_lval);

  return ada_value_tag (arg1);
}

struct value *
ada_atr_size (struct type *expect_type, struct expression *exp,
	      enum noside noside, enum exp_opcode op, struct value *arg1)
{
  struct type *type = value_type (arg1);

  /* A reference measures what it refers to.  */
  if (type->code () == TYPE_CODE_REF)
    type = type->target_type ();

  // The size is in bits: a type of 4 bytes gives 32 where a target character has 8 bits. It is the
  // length of the type that is measured, after one reference layer has been removed.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return value_zero (builtin_int_of (exp), not_lval);
  else
    return value_from_longest (builtin_int_of (exp),
			       TARGET_CHAR_BIT * type->length ());
}

namespace expr
{

/* The default replacement: a parameterless function named alone becomes
   its call.  */

operation_up
ada_resolvable::replace (operation_up &&owner,
			 struct expression *exp,
			 bool deprocedure_p,
			 bool parse_completion,
			 innermost_block_tracker *tracker,
			 struct type *context_type)
{
  // A true answer from resolve asks for the wrapping. OWNER then moves into the new call as its
  // callee, with an empty argument list; otherwise the same operation is handed back as it was.
  if (resolve (exp, deprocedure_p, parse_completion, tracker, context_type))
    return (make_operation<ada_funcall_operation>
	    (std::move (owner),
	     std::vector<operation_up> ()));
  return std::move (owner);
}

value *
ada_binop_addsub_operation::evaluate (struct type *expect_type,
				      struct expression *exp,
				      enum noside noside)
{
  value *arg1 = std::get<1> (m_storage)->evaluate_with_coercion (exp, noside);
  value *arg2 = std::get<2> (m_storage)->evaluate_with_coercion (exp, noside);

  // X is the left operand and Y the right one, which matters for subtraction. With a pointer of
  // value 1000, adding 4 gives 1004 whatever the pointer designates, since nothing is scaled by an
  // element size.
  auto do_op = [this] (LONGEST x, LONGEST y)
    {
      if (std::get<0> (m_storage) == BINOP_ADD)
	return x + y;
      return x - y;
    };

  /* Addresses move by the plain integer.  */
  if (value_type (arg1)->code () == TYPE_CODE_PTR)
    return (value_from_longest
	    (value_type (arg1),
	     do_op (value_as_long (arg1), value_as_long (arg2))));
  if (value_type (arg2)->code () == TYPE_CODE_PTR)
    return (value_from_longest
	    (value_type (arg2),
	     do_op (value_as_long (arg1), value_as_long (arg2))));
  /* A range type's arithmetic keeps the range type.  */
  struct type *type = value_type (arg1);
  // TYPE is taken from the left operand before binop_promote replaces it, and is looked at beneath
  // references. The computation runs in the promoted type and its result is then cast back if the
  // left operand had a range type. A range type on the right operand alone is not kept.
  while (type->code () == TYPE_CODE_REF)
    type = type->target_type ();
  binop_promote (exp->language_defn, exp->vornarch, &arg1, &arg2);
  arg1 = value_binop (arg1, arg2, std::get<0> (m_storage));
  if (type->code () == TYPE_CODE_RANGE)
    arg1 = value_cast (type, arg1);
  return arg1;
}

value *
ada_ternop_range_operation::evaluate (struct type *expect_type,
				      struct expression *exp,
				      enum noside noside)
{
  value *arg0 = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  value *arg1 = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
  value *arg2 = std::get<2> (m_storage)->evaluate (nullptr, exp, noside);
  return in_range (exp, arg0, arg1, arg2);
}

// The operands are the prefix, the attribute's opcode and the array dimension. A null TYPE_ARG
// marks a prefix that is a value. From there control takes one of three routes: a result type
// alone, bounds read from a value, or bounds read from a type.
value *
ada_unop_atr_operation::evaluate (struct type *expect_type,
				  struct expression *exp,
				  enum noside noside)
{
  struct type *type_arg = nullptr;
  value *val = nullptr;

  if (std::get<0> (m_storage)->opcode () == OP_TYPE)
    {
      // A type prefix has nothing to read, so it is evaluated without side effects whatever NOSIDE
      // says, and just its type is kept.
      value *tem = std::get<0> (m_storage)->evaluate (nullptr, exp,
						      EVAL_AVOID_SIDE_EFFECTS);
      type_arg = value_type (tem);
    }
  else
    val = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);

  enum exp_opcode op = std::get<1> (m_storage);
  int tem = std::get<2> (m_storage);
  const char *attr_name = (op == OP_ATR_FIRST ? "first"
			   : op == OP_ATR_LAST ? "last" : "length");

  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    {
      if (type_arg == nullptr)
	type_arg = value_type (val);

      if (ada_is_constrained_packed_array_type (type_arg))
	type_arg = decode_constrained_packed_array_type (type_arg);

      // For a discrete prefix the result has the prefix's own type. This return comes before the
      // switch, so 'LENGTH of a discrete type is not refused when evaluation is avoided; the error
      // for it is raised in real evaluation.
      if (type_arg != nullptr && discrete_type_p (type_arg))
	return value_zero (type_arg, not_lval);

      switch (op)
	{
	default:
	  error (_("unexpected attribute encountered"));
	case OP_ATR_FIRST:
	case OP_ATR_LAST:
	  type_arg = ada_index_type (type_arg, tem, attr_name);
	  break;
	case OP_ATR_LENGTH:
	  type_arg = builtin_int_of (exp);
	  break;
	}

      return value_zero (type_arg, not_lval);
    }
  else if (type_arg == nullptr)
    {
      // The value route: the reference is removed, then a packed array is turned into a simple
      // one, so that the bound and length functions work on an ordinary array value.
      value *arg1 = ada_coerce_ref (val);

      if (ada_is_constrained_packed_array_type (value_type (arg1)))
	arg1 = ada_coerce_to_simple_array (arg1);

      struct type *type;
      if (op == OP_ATR_LENGTH)
	type = builtin_int_of (exp);
      else
	{
	  // 'FIRST and 'LAST carry the index type, so the bounds of an array indexed by an enumeration
	  // are values of that enumeration. The plain int is used when no index type is found, and
	  // 'LENGTH uses it regardless.
	  type = ada_index_type (value_type (arg1), tem, attr_name);
	  if (type == nullptr)
	    type = builtin_int_of (exp);
	}

      switch (op)
	{
	default:
	  error (_("unexpected attribute encountered"));
	case OP_ATR_FIRST:
	  return value_from_longest (type, ada_array_bound (arg1, tem, 0));
	case OP_ATR_LAST:
	  return value_from_longest (type, ada_array_bound (arg1, tem, 1));
	case OP_ATR_LENGTH:
	  return value_from_longest (type, ada_array_length (arg1, tem));
	}
    }
  else if (discrete_type_p (type_arg))
    {
      struct type *range_type;
      const char *name = ada_type_name (type_arg);

      range_type = nullptr;
      // A named type that is not an enumeration may have its bounds worked out by
      // to_fixed_range_type. Where that gives nothing, and for enumerations and unnamed types, the
      // type is used as it stands.
      if (name != nullptr && type_arg->code () != TYPE_CODE_ENUM)
	range_type = to_fixed_range_type (type_arg, nullptr);
      if (range_type == nullptr)
	range_type = type_arg;
      switch (op)
	{
	default:
	  error (_("unexpected attribute encountered"));
	case OP_ATR_FIRST:
	  return value_from_longest
	    (range_type, ada_discrete_type_low_bound (range_type));
	case OP_ATR_LAST:
	  return value_from_longest
	    (range_type, ada_discrete_type_high_bound (range_type));
	case OP_ATR_LENGTH:
	  error (_("the 'length attribute applies only to array types"));
	}
    }
  else if (type_arg->code () == TYPE_CODE_FLT)
    error (_("unimplemented type attribute"));
  else
    {
      LONGEST low, high;

      if (ada_is_constrained_packed_array_type (type_arg))
	type_arg = decode_constrained_packed_array_type (type_arg);

      struct type *type;
      if (op == OP_ATR_LENGTH)
	type = builtin_int_of (exp);
      else
	{
	  type = ada_index_type (type_arg, tem, attr_name);
	  if (type == nullptr)
	    type = builtin_int_of (exp);
	}

      switch (op)
	{
	default:
	  error (_("unexpected attribute encountered"));
	case OP_ATR_FIRST:
	  low = ada_array_bound_from_type (type_arg, tem, 0);
	  return value_from_longest (type, low);
	case OP_ATR_LAST:
	  high = ada_array_bound_from_type (type_arg, tem, 1);
	  return value_from_longest (type, high);
	// The length of a type is computed from its two bounds for dimension TEM: 3 .. 7 has length 5.
	// The value route above asks the array value itself instead.
	case OP_ATR_LENGTH:
	  low = ada_array_bound_from_type (type_arg, tem, 0);
	  high = ada_array_bound_from_type (type_arg, tem, 1);
	  return value_from_longest (type, ada_range_length (low, high));
	}
    }
}

value *
ada_atr_val_operation::evaluate (struct type *expect_type,
				 struct expression *exp,
				 enum noside noside)
{
  // No expected type is passed down: the argument is an integer position, not a value of the type
  // the attribute produces.
  value *arg = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
  return ada_val_atr (noside, std::get<0> (m_storage), arg);
}

value *
ada_concat_operation::evaluate (struct type *expect_type,
				struct expression *exp,
				enum noside noside)
{
  /* A literal takes its type from the other side.  */
  ada_string_operation *lhs_str
    = dynamic_cast<ada_string_operation *> (std::get<0> (m_storage).get ());
  ada_char_operation *lhs_char
    = dynamic_cast<ada_char_operation *> (std::get<0> (m_storage).get ());
  ada_string_operation *rhs_str
    = dynamic_cast<ada_string_operation *> (std::get<1> (m_storage).get ());
  ada_char_operation *rhs_char
    = dynamic_cast<ada_char_operation *> (std::get<1> (m_storage).get ());

  value *lhs, *rhs;
  if (lhs_str != nullptr)
    {
      // The side that is not known to be a literal is evaluated first, so that its type can be
      // handed to the literal. With a two-byte string on the right, the literal "ab" on the left
      // is then built from two-byte characters. If both sides are literals, the right one gets its
      // default type and the left one follows it.
      rhs = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
      lhs = lhs_str->evaluate (value_type (rhs), exp, noside);
    }
  else if (lhs_char != nullptr)
    {
      rhs = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
      struct type *rhs_type = check_typedef (value_type (rhs));
      struct type *elt_type = nullptr;
      // A character literal needs the element type, not the array type. If the other side is not
      // an array, ELT_TYPE stays null and the literal keeps the type it was parsed with.
      if (rhs_type->code () == TYPE_CODE_ARRAY)
	elt_type = rhs_type->target_type ();
      lhs = lhs_char->evaluate (elt_type, exp, noside);
    }
  else if (rhs_str != nullptr)
    {
      lhs = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
      rhs = rhs_str->evaluate (value_type (lhs), exp, noside);
    }
  else if (rhs_char != nullptr)
    {
      lhs = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
      struct type *lhs_type = check_typedef (value_type (lhs));
      struct type *elt_type = nullptr;
      if (lhs_type->code () == TYPE_CODE_ARRAY)
	elt_type = lhs_type->target_type ();
      rhs = rhs_char->evaluate (elt_type, exp, noside);
    }
  else
    return concat_operation::evaluate (expect_type, exp, noside);

  return value_concat (lhs, rhs);
}

/* Calls, indexing, slices and dereferences.  */

/* VAL with its wrapper types removed.  */

static value *
unwrap (struct value *val)
{
  return ada_to_fixed_value (val);
}

value *
ada_wrapped_operation::evaluate (struct type *expect_type,
				 struct expression *exp,
				 enum noside noside)
{
  value *result = std::get<0> (m_storage)->evaluate (expect_type, exp, noside);
  // The result is unwrapped in real evaluation alone; with side effects avoided the operand's
  // result passes through unchanged.
  if (noside == EVAL_NORMAL)
    result = unwrap (result);

  /* Ada's float and fixed-point types need the conversion done here.  */
  if (expect_type != nullptr
      && (std::get<0> (m_storage)->opcode () == OP_LONG
	  || std::get<0> (m_storage)->opcode () == OP_FLOAT))
    result = ada_value_cast (expect_type, result);

  return result;
}

value *
ada_string_operation::evaluate (struct type *expect_type,
				struct expression *exp,
				enum noside noside)
{
  struct type *char_type;
  // The characters take the element type of an expected string type, and the language's default
  // character type otherwise. An expected type that is not a string is ignored here.
  if (expect_type != nullptr && ada_is_string_type (expect_type))
    char_type = ada_array_element_type (expect_type, 1);
  else
    char_type = language_string_char_type (exp->language_defn,
					   exp->vornarch);

  const std::string &str = std::get<0> (m_storage);
  const char *encoding;
  switch (char_type->length ())
    {
    case 1:
      {
	/* One-byte characters keep the literal's bytes.  */
	value *result = value_cstring (str.data (), str.length (), char_type);
	// The cast gives the literal Ada bounds starting at 1: "abc" becomes 1 .. 3 and an empty
	// literal becomes 1 .. 0, which is an empty array.
	return ada_value_cast (lookup_array_range_type (char_type, 1,
							 str.length ()),
			       result);
      }

    case 2:
      // The byte order is named in the encoding because the converted bytes are used as target
      // data; the names without one usually produce a byte order mark as an extra character.
      if (type_byte_order (char_type) == BFD_ENDIAN_BIG)
	encoding = "UTF-16BE";
      else
	encoding = "UTF-16LE";
      break;

    case 4:
      if (type_byte_order (char_type) == BFD_ENDIAN_BIG)
	encoding = "UTF-32BE";
      else
	encoding = "UTF-32LE";
      break;

    default:
      error (_("unexpected character type size %s"),
	     pulongest (char_type->length ()));
    }

  auto_obstack converted;
  convert_between_encodings (host_charset (), encoding,
			     (const vorn_byte *) str.c_str (),
			     str.length (), 1,
			     &converted, translit_none);

  // LEN counts character units of the target, not characters of the literal. "ab" in UTF-16 is 4
  // bytes, so LEN is 2, while a character outside the basic plane takes two units and counts
  // twice.
  int len = obstack_object_size (&converted) / char_type->length ();
  struct type *array_type = lookup_array_range_type (char_type, 1, len);
  value *result = allocate_value (array_type);
  // The converted bytes belong to the local obstack, so they are copied into the value before the
  // function returns.
  memcpy (value_contents_raw (result).data (), obstack_base (&converted),
	  array_type->length ());
  return result;
}

value *
ada_qual_operation::evaluate (struct type *expect_type,
			      struct expression *exp,
			      enum noside noside)
{
  struct type *type = std::get<1> (m_storage);
  // The qualifying type replaces whatever type the surrounding expression expected.
  return std::get<0> (m_storage)->evaluate (type, exp, noside);
}

value *
ada_char_operation::evaluate (struct type *expect_type,
			      struct expression *exp,
			      enum noside noside)
{
  value *result = long_const_operation::evaluate (expect_type, exp, noside);
  // A null expected type is allowed, as when ada_concat_operation finds no element type, and
  // leaves the constant in its own type.
  if (expect_type != nullptr)
    result = ada_value_cast (expect_type, result);
  return result;
}

operation_up
ada_char_operation::replace (operation_up &&owner,
			     struct expression *exp,
			     bool deprocedure_p,
			     bool parse_completion,
			     innermost_block_tracker *tracker,
			     struct type *context_type)
{
  operation_up result = std::move (owner);

  if (context_type != nullptr && context_type->code () == TYPE_CODE_ENUM)
    {
      // The operation is changed in place rather than replaced, so the object handed back must be
      // this one, which the assertion checks. The type becomes the enumeration here, before an
      // enumerator has been found.
      vorn_assert (result.get () == this);
      std::get<0> (m_storage) = context_type;

      /* The encoded name of the enumerator of this character.  */
      char name[12];
      LONGEST val = std::get<1> (m_storage);
      // Examples of the names built: 'a' gives Qa, 'A' (65, hex 41) gives QU41, hex 20ac gives
      // QW20ac and hex 1f600 gives QWW0001f600. That last form is the longest at 11 characters, so
      // with its terminating null it just fits the 12 bytes of NAME.
      if ((val >= 'a' && val <= 'z') || (val >= '0' && val <= '9'))
	xsnprintf (name, sizeof (name), "Q%c", (int) val);
      else if (val >= 0 && val < 256)
	xsnprintf (name, sizeof (name), "QU%02x", (unsigned) val);
      else if (val > 0xffff)
	xsnprintf (name, sizeof (name), "QWW%08lx", (unsigned long) val);
      else
	xsnprintf (name, sizeof (name), "QW%04x", (unsigned) val);

      size_t len = strlen (name);
      struct type *type = check_typedef (context_type);
      for (int i = 0; i < type->num_fields (); ++i)
	{
	  const char *fname = type->field (i).name ();
	  size_t flen = strlen (fname);
	  // The end of the field name is compared, so an enumerator whose name has a qualifying prefix
	  // still matches. The length test keeps the pointer from falling before the start of a
	  // shorter name.
	  if (flen >= len && strcmp (fname + flen - len, name) == 0)
	    {
	      // From here on the constant is the enumerator's stored value, not the character code.
	      // Without a match the character code stays, under the enumeration type.
	      std::get<1> (m_storage) = type->field (i).loc_enumval ();
	      break;
	    }
	}
    }

  return result;
}

bool
ada_ternop_slice_operation::resolve (struct expression *exp,
				     bool deprocedure_p,
				     bool parse_completion,
				     innermost_block_tracker *tracker,
				     struct type *context_type)
{
  // The array is evaluated for its type alone, so a slice of a packed array is refused while the
  // expression is being resolved. False is returned because a slice is not itself turned into a
  // call.
  value *v = std::get<0> (m_storage)->evaluate (context_type, exp,
						EVAL_AVOID_SIDE_EFFECTS);
  if (ada_is_any_packed_array_type (value_type (v)))
    error (_("cannot slice a packed array"));
  return false;
}

/* The slice LOW .. HIGH of the array at ARRAY_PTR, a pointer to
   TYPE0.  */

static struct value *
ada_value_slice_from_ptr (struct value *array_ptr, struct type *type,
			  int low, int high)
{
  struct type *type0 = ada_check_typedef (type);
  struct type *base_index_type = type0->index_type ()->target_type ();
  struct type *index_type
    = create_static_range_type (nullptr, base_index_type, low, high);
  struct type *slice_type = create_array_type_with_stride
			      (nullptr, type0->target_type (), index_type,
			       type0->dyn_prop (DYN_PROP_BYTE_STRIDE),
			       type0->field (0).bitsize ());
  int base_low =  ada_discrete_type_low_bound (type0->index_type ());
  std::optional<LONGEST> base_low_pos, low_pos;
  CORE_ADDR base;

  low_pos = discrete_position (base_index_type, low);
  base_low_pos = discrete_position (base_index_type, base_low);

  // Distances between indices must be counted in positions, because the stored values of an
  // enumeration may have gaps: with values 1, 4 and 9, the third element is 2 elements after the
  // first, not 8. If either bound has no position, both fall back to the raw values so that they
  // stay comparable.
  if (!low_pos.has_value () || !base_low_pos.has_value ())
    {
      warning (_("unable to get positions in slice, use bounds instead"));
      low_pos = low;
      base_low_pos = base_low;
    }

  // A nonzero element bit size in the slice type gives the distance between elements in bytes.
  // Zero means none is recorded, and elements then lie one element length apart.
  ULONGEST stride = slice_type->field (0).bitsize () / 8;
  if (stride == 0)
    stride = type0->target_type ()->length ();

  // For an array over 10 .. 20 with 4-byte elements, the slice 12 .. 15 starts (12 - 10) * 4 = 8
  // bytes after the address of the array. Just the part from there on is described by the result.
  base = value_as_address (array_ptr) + (*low_pos - *base_low_pos) * stride;
  return value_at_lazy (slice_type, base);
}

static struct value *
ada_value_slice (struct value *array, int low, int high)
{
  struct type *type = ada_check_typedef (value_type (array));
  struct type *base_index_type = type->index_type ()->target_type ();
  struct type *index_type
    = create_static_range_type (nullptr, type->index_type (), low, high);
  struct type *slice_type = create_array_type_with_stride
			      (nullptr, type->target_type (), index_type,
			       type->dyn_prop (DYN_PROP_BYTE_STRIDE),
			       type->field (0).bitsize ());
  std::optional<LONGEST> low_pos, high_pos;

  low_pos = discrete_position (base_index_type, low);
  high_pos = discrete_position (base_index_type, high);

  if (!low_pos.has_value () || !high_pos.has_value ())
    {
      warning (_("unable to get positions in slice, use bounds instead"));
      low_pos = low;
      high_pos = high;
    }

  // The count includes both ends: 12 .. 15 gives 15 - 12 + 1 = 4 elements. The cast then puts LOW
  // and HIGH on the result as its bounds.
  return value_cast (slice_type,
		     value_slice (array, low, *high_pos - *low_pos + 1));
}

value *
ada_ternop_slice_operation::evaluate (struct type *expect_type,
				      struct expression *exp,
				      enum noside noside)
{
  value *array = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  value *low_bound_val
    = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
  value *high_bound_val
    = std::get<2> (m_storage)->evaluate (nullptr, exp, noside);

  low_bound_val = coerce_ref (low_bound_val);
  high_bound_val = coerce_ref (high_bound_val);
  LONGEST low_bound = value_as_long (low_bound_val);
  LONGEST high_bound = value_as_long (high_bound_val);

  /* A reference to an aligner is made a reference to the array itself
     for every later use.  */
  if (value_type (array)->code () == TYPE_CODE_REF
      && ada_is_aligner_type (value_type (array)->target_type ()))
    value_type (array)->set_target_type
      (ada_aligned_type (value_type (array)->target_type ()));

  if (ada_is_any_packed_array_type (value_type (array)))
    error (_("cannot slice a packed array"));

  // An array that lives in memory is handled through its address, so the slice can be located by
  // ada_value_slice_from_ptr. An array that is not in memory stays a value and goes to
  // ada_value_slice at the end.
  if (value_type (array)->code () == TYPE_CODE_REF
      || (value_type (array)->code () == TYPE_CODE_ARRAY
	  && VALUE_LVAL (array) == lval_memory))
    array = value_addr (array);

  if (noside == EVAL_AVOID_SIDE_EFFECTS
      && ada_is_array_descriptor_type (ada_check_typedef
				       (value_type (array))))
    return empty_array (ada_type_of_array (array, 0), low_bound,
			high_bound);

  array = ada_coerce_to_simple_array_ptr (array);
  if (array == nullptr)
    error (_("Bounds unavailable for null array pointer."));

  // Extra pointer layers are followed until the value is a single pointer to something that is not
  // itself a pointer.
  while (value_type (array)->code () == TYPE_CODE_PTR
	 && (ada_check_typedef (value_type (array)->target_type ())->code ()
	     == TYPE_CODE_PTR))
    array = value_ind (array);

  if (!ada_is_simple_array_type (value_type (array)))
    error (_("cannot take slice of non-array"));

  if (ada_check_typedef (value_type (array))->code () == TYPE_CODE_PTR)
    {
      struct type *type0 = ada_check_typedef (value_type (array)
					      ->target_type ());

      // A null range such as 5 .. 4 is legal in Ada and yields an empty array, without an address
      // being computed. The same result serves for a request of the type alone.
      if (high_bound < low_bound || noside == EVAL_AVOID_SIDE_EFFECTS)
	return empty_array (type0, low_bound, high_bound);
      else
	{
	  // The array type is fixed first, because the address arithmetic needs its lower bound and
	  // element size. The helper takes int bounds, hence the conversions.
	  struct type *arr_type0 =
	    ada_to_fixed_array_type (type0, nullptr);

	  return ada_value_slice_from_ptr (array, arr_type0,
					   longest_to_int (low_bound),
					   longest_to_int (high_bound));
	}
    }
  else if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return array;
  else if (high_bound < low_bound)
    return empty_array (value_type (array), low_bound, high_bound);
  else
    return ada_value_slice (array, longest_to_int (low_bound),
			    longest_to_int (high_bound));
}

value *
ada_unop_ind_operation::evaluate (struct type *expect_type,
				  struct expression *exp,
				  enum noside noside)
{
  value *arg1 = std::get<0> (m_storage)->evaluate (expect_type, exp, noside);

  struct type *type = ada_check_typedef (value_type (arg1));
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    {
      if (ada_is_array_descriptor_type (type))
	{
	  /* The designated array type, without reading the array.  The
	     descriptor's own bounds make it static when the descriptor
	     was read; the bare designated type may have bounds that only
	     the object gives, which no object at address 0 can.  */
	  struct type *arrType = ada_type_of_array (arg1, 1);
	  if (arrType != nullptr)
	    arrType = arrType->target_type ();
	  else
	    arrType = ada_type_of_array (arg1, 0);

	  // Both ways of finding the designated array type have failed here, which is reported as a
	  // null access value.
	  if (arrType == nullptr)
	    error (_("Attempt to dereference null array pointer."));
	  // Address 0 is a placeholder: the value is wanted for its type, and the contents are not to
	  // be read on this path.
	  return value_at_lazy (arrType, 0);
	}
      else if (type->code () == TYPE_CODE_PTR
	       || type->code () == TYPE_CODE_REF
	       /* In C you can dereference an array to get the 1st elt.  */
	       || type->code () == TYPE_CODE_ARRAY)
	{
	  /* The object's real type comes from its tag.  */
	  struct type *target_type = (to_static_fixed_type
				      (ada_aligned_type
				       (ada_check_typedef
					(type->target_type ()))));
	  if (ada_is_tagged_type (type->target_type (), 0))
	    {
	      // The operand is evaluated a second time, now for real and without the expected type,
	      // since the first evaluation gave a type but no object to take a tag from. A type query
	      // on a tagged object therefore does read the program.
	      arg1 = std::get<0> (m_storage)->evaluate (nullptr, exp,
							EVAL_NORMAL);
	      target_type = value_type (ada_value_ind (arg1));
	    }
	  return value_zero (target_type, lval_memory);
	}
      else if (type->code () == TYPE_CODE_INT)
	{
	  if (expect_type == nullptr)
	    return value_zero (builtin_int_of (exp), lval_memory);
	  return value_zero (to_static_fixed_type
			     (ada_aligned_type (expect_type)),
			     lval_memory);
	}
      else
	error (_("Attempt to take contents of a non-pointer value."));
    }
  arg1 = ada_coerce_ref (arg1);
  type = ada_check_typedef (value_type (arg1));

  if (type->code () == TYPE_CODE_INT)
    {
      /* An integer is an address.  */
      if (expect_type == nullptr)
	return value_at_lazy (builtin_int_of (exp),
			      (CORE_ADDR) value_as_address (arg1));
      // With an expected type, the integer is taken as the address of an object of that type: it
      // is cast to a pointer to it and then goes through the same dereference as an ordinary
      // pointer.
      return ada_value_ind (value_cast (lookup_pointer_type (expect_type),
					arg1));
    }
  // A descriptor holds the location and bounds of its array, so dereferencing it means producing
  // that array rather than the descriptor record.
  if (ada_is_array_descriptor_type (type))
    return ada_coerce_to_simple_array (arg1);
  return ada_value_ind (arg1);
}

value *
ada_structop_operation::evaluate (struct type *expect_type,
				  struct expression *exp,
				  enum noside noside)
{
  value *arg1 = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  const char *str = std::get<1> (m_storage).c_str ();
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    {
      struct type *type;
      struct type *type1 = value_type (arg1);

      if (ada_is_tagged_type (type1, 1))
	{
	  // This lookup may find nothing, because a view of a parent type does not declare components
	  // that an extension adds. The null result leads to the second, real evaluation below.
	  type = ada_lookup_struct_elt_type (type1, str, 1, 1);

	  /* A component of a type extension: the object's real type has
	     it.  */
	  if (type == nullptr)
	    {
	      arg1 = std::get<0> (m_storage)->evaluate (nullptr, exp,
							EVAL_NORMAL);
	      arg1 = ada_value_struct_elt (arg1, str, 0);
	      arg1 = unwrap (arg1);
	      type = value_type (arg1);
	    }
	}
      else
	type = ada_lookup_struct_elt_type (type1, str, 1, 0);

      // The result is marked as being in memory so that the expression around it can still treat
      // the component as something with an address.
      return value_zero (ada_aligned_type (type), lval_memory);
    }
  else
    {
      arg1 = ada_value_struct_elt (arg1, str, 0);
      arg1 = unwrap (arg1);
      return ada_to_fixed_value (arg1);
    }
}

void
ada_structop_operation::dump (struct ui_file *stream, int depth) const
{
  dump_for_expression (stream, depth, opcode ());
  dump_for_expression (stream, depth + 1, std::get<0> (m_storage));
  dump_for_expression (stream, depth + 1, std::get<1> (m_storage));
  dump_for_expression (stream, depth + 1, m_prefix);
}

value *
ada_var_value_operation::evaluate_for_cast (struct type *expect_type,
					    struct expression *exp,
					    enum noside noside)
{
  value *val = evaluate_var_value (noside,
				   std::get<0> (m_storage).block,
				   std::get<0> (m_storage).symbol);

  val = ada_value_cast (expect_type, val);

  /* An Ada view conversion has no address.  */
  if (VALUE_LVAL (val) == lval_memory)
    {
      // The contents must be fetched while the value still says where it lives. Once it is marked
      // as having no location, a value not yet read could no longer be read.
      if (value_lazy (val))
	value_fetch_lazy (val);
      VALUE_LVAL (val) = not_lval;
    }
  return val;
}

value *
ada_var_msym_value_operation::evaluate_for_cast (struct type *expect_type,
						 struct expression *exp,
						 enum noside noside)
{
  // The result type is already given by the cast, so a request for the type returns at once
  // without looking at the symbol.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return value_zero (expect_type, not_lval);

  const bound_minimal_symbol &b = std::get<0> (m_storage);
  value *val = evaluate_var_msym_value (noside, b.objfile, b.minsym);

  val = ada_value_cast (expect_type, val);

  if (VALUE_LVAL (val) == lval_memory)
    {
      if (value_lazy (val))
	value_fetch_lazy (val);
      VALUE_LVAL (val) = not_lval;
    }
  return val;
}

value *
ada_var_value_operation::evaluate (struct type *expect_type,
				   struct expression *exp,
				   enum noside noside)
{
  symbol *sym = std::get<0> (m_storage).symbol;

  // The undefined domain marks a name that resolve has not settled yet, so resolution has to run
  // before evaluation.
  if (sym->domain () == UNDEF_DOMAIN)
    error (_("Unexpected unresolved symbol, %s, during evaluation"),
	   sym->print_name ());

  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    {
      struct type *type = ada_static_unwrap_type (sym->type ());
      /* A reference may designate a padded object.  */
      struct type *target = nullptr;
      if (type->code () == TYPE_CODE_REF)
	{
	  target = type->target_type ();
	  if (target != nullptr && ada_is_aligner_type (target))
	    target = ada_aligned_type (target);
	}
      /* The real type of a tagged object is known only from its tag.  */
      if (ada_is_tagged_type (type, 0)
	  || (target != nullptr && ada_is_tagged_type (target, 0)))
	{
	  // A type query here reads the variable for real, since without its contents there is no tag
	  // to consult.
	  struct value *arg1 = var_value_operation::evaluate (nullptr, exp,
							      EVAL_NORMAL);

	  /* A reference stays one, so that its address can be asked for,
	     to the object of the type its tag names.  */
	  if (type->code () == TYPE_CODE_REF)
	    return value_ref (ada_coerce_ref (arg1), TYPE_CODE_REF);
	  arg1 = value_cast (type, arg1);
	  // The tag is looked up without insisting on it: if there is none, or it names no known type,
	  // the declared type is used for the result.
	  struct value *tag = ada_value_struct_elt (arg1, "_tag", 1);
	  struct type *real = tag != nullptr ? type_from_tag (tag) : nullptr;
	  return value_zero (real != nullptr ? real : type, not_lval);
	}

      /* Keep the variant parts visible to the type printer, also those
	 of a record whose layout is static (with no template), as the
	 DWARF form of variant records keeps them.  */
      struct type *fixed = to_static_fixed_type (type);
      if (fixed != type || variant_field_index (type) >= 0)
	return value_zero (fixed, not_lval);
    }

  // Reached in normal evaluation, and also for a type query on an untagged variable whose type
  // needed no fixing and has no variant part.
  value *arg1 = var_value_operation::evaluate (expect_type, exp, noside);
  return ada_to_fixed_value (arg1);
}

bool
ada_var_value_operation::resolve (struct expression *exp,
				  bool deprocedure_p,
				  bool parse_completion,
				  innermost_block_tracker *tracker,
				  struct type *context_type)
{
  symbol *sym = std::get<0> (m_storage).symbol;
  if (sym->domain () == UNDEF_DOMAIN)
    {
      // The lookup chooses among the candidates using the expected type, and the chosen symbol
      // with its block replaces the unresolved one, so evaluate passes its domain check.
      block_symbol resolved
	= ada_resolve_variable (sym, std::get<0> (m_storage).block,
				context_type, parse_completion,
				deprocedure_p, tracker);
      std::get<0> (m_storage) = resolved;
    }

  // True tells ada_resolvable::replace to turn the bare function name into a call. With
  // DEPROCEDURE_P false the name stays a reference to the function itself.
  if (deprocedure_p
      && (std::get<0> (m_storage).symbol->type ()->code ()
	  == TYPE_CODE_FUNC))
    return true;

  return false;
}

bool
ada_funcall_operation::resolve (struct expression *exp,
				bool deprocedure_p,
				bool parse_completion,
				innermost_block_tracker *tracker,
				struct type *context_type)
{
  operation_up &callee_op = std::get<0> (m_storage);

  ada_var_value_operation *avv
    = dynamic_cast<ada_var_value_operation *> (callee_op.get ());
  if (avv == nullptr)
    return false;

  symbol *sym = avv->get_symbol ();
  // A callee that is not a plain variable, or is already resolved, leaves nothing to choose.
  if (sym->domain () != UNDEF_DOMAIN)
    return false;

  const std::vector<operation_up> &args_up = std::get<1> (m_storage);
  int nargs = args_up.size ();
  std::vector<value *> argvec (nargs);

  // Overloads are told apart by the types of the arguments, so each argument is evaluated for its
  // type without running anything in the program.
  for (int i = 0; i < nargs; ++i)
    argvec[i] = args_up[i]->evaluate (nullptr, exp, EVAL_AVOID_SIDE_EFFECTS);

  const block *block = avv->get_block ();
  block_symbol resolved
    = ada_resolve_funcall (sym, block,
			   context_type, parse_completion,
			   nargs, argvec.data (),
			   tracker);

  // This assignment destroys the operation AVV points to, which is why the symbol and block were
  // taken from it beforehand. The answer is false because the operation is already a call and
  // needs no wrapping.
  std::get<0> (m_storage)
    = make_operation<ada_var_value_operation> (resolved);
  return false;
}

/* The element of the array at ARR, a pointer, for the ARITY indices
   IND.  */

static struct value *
ada_value_ptr_subscript (struct value *arr, int arity, struct value **ind)
{
  int k;
  struct type *type
    = check_typedef (value_enclosing_type (ada_value_ind (arr)));

  // Elements measured in bits need not start at a byte address, so stepping a pointer cannot reach
  // them; the array is read and the element extracted from it.
  if (type->code () == TYPE_CODE_ARRAY
      && type->field (0).bitsize () > 0)
    return value_subscript_packed (ada_value_ind (arr), arity, ind);

  for (k = 0; k < arity; k += 1)
    {
      LONGEST lwb, upb;

      if (type->code () != TYPE_CODE_ARRAY)
	error (_("too many subscripts (%d expected)"), k);
      // Each round handles one dimension: the pointer is made to point to the element type, then
      // moved by the index's distance from the lower bound. For 4-byte elements in an array over
      // (1 .. 3, 1 .. 4), the indices (2, 3) move one row of 16 bytes and then two elements of 8
      // bytes, 24 in total.
      arr = value_cast (lookup_pointer_type (type->target_type ()),
			value_copy (arr));
      LONGEST pos = pos_atr (ind[k]);
      bool known = get_discrete_bounds (type->index_type (), &lwb, &upb);
      /* The element is read wherever the index puts it, as for an array
	 of unknown size, but an index outside known bounds is said.  */
      if (known && lwb <= upb && (pos < lwb || pos > upb))
	warning (_("array or string index out of range"));
      arr = value_ptradd (arr, pos - lwb);
      type = type->target_type ();
    }

  return value_ind (arr);
}

value *
ada_funcall_operation::evaluate (struct type *expect_type,
				 struct expression *exp,
				 enum noside noside)
{
  const std::vector<operation_up> &args_up = std::get<1> (m_storage);
  int nargs = args_up.size ();
  std::vector<value *> argvec (nargs);
  operation_up &callee_op = std::get<0> (m_storage);

  ada_var_value_operation *avv
    = dynamic_cast<ada_var_value_operation *> (callee_op.get ());
  if (avv != nullptr
      && avv->get_symbol ()->domain () == UNDEF_DOMAIN)
    error (_("Unexpected unresolved symbol, %s, during evaluation"),
	   avv->get_symbol ()->print_name ());

  // The callee is evaluated before the arguments. It may turn out to be a function, an array or an
  // access value, since Ada writes calls and indexing alike.
  value *callee = callee_op->evaluate (nullptr, exp, noside);
  for (int i = 0; i < nargs; ++i)
    argvec[i] = args_up[i]->evaluate (nullptr, exp, noside);

  // This chain brings the callee to a form the switch below can handle. Packed arrays become
  // simple arrays and references become the fixed object. An array in memory becomes its address,
  // so that one element can be reached without working on the whole array value.
  if (ada_is_constrained_packed_array_type
      (ada_desc_base_type (value_type (callee))))
    callee = ada_coerce_to_simple_array (callee);
  else if (value_type (callee)->code () == TYPE_CODE_ARRAY
	   && value_type (callee)->field (0).bitsize () != 0)
    /* A packed array already fixed.  */
    ;
  else if (value_type (callee)->code () == TYPE_CODE_REF)
    callee = ada_to_fixed_value (coerce_ref (callee));
  else if (value_type (callee)->code () == TYPE_CODE_ARRAY
	   && VALUE_LVAL (callee) == lval_memory)
    callee = value_addr (callee);

  struct type *type = ada_check_typedef (value_type (callee));

  /* An access-to-array type is a typedef to a fat pointer.  */
  if (type->code () == TYPE_CODE_TYPEDEF)
    type = ada_typedef_target_type (type);

  // TYPE, not the callee's own type, drives the switch further on. A pointer to a function is
  // treated as the function, a pointer to an array stays a pointer, and a pointer to a record is
  // followed, since the record may be an array descriptor.
  if (type->code () == TYPE_CODE_PTR)
    {
      switch (ada_check_typedef (type->target_type ())->code ())
	{
	case TYPE_CODE_FUNC:
	  type = ada_check_typedef (type->target_type ());
	  break;
	case TYPE_CODE_ARRAY:
	  break;
	case TYPE_CODE_STRUCT:
	  // With side effects avoided the pointer is not followed; the designated type set below is
	  // enough for the answer.
	  if (noside != EVAL_AVOID_SIDE_EFFECTS)
	    callee = ada_value_ind (callee);
	  type = ada_check_typedef (type->target_type ());
	  break;
	default:
	  error (_("cannot subscript or call something of type `%s'"),
		 ada_type_name (value_type (callee)));
	  break;
	}
    }

  switch (type->code ())
    {
    case TYPE_CODE_FUNC:
      if (noside == EVAL_AVOID_SIDE_EFFECTS)
	{
	  // Without a known return type even a type query cannot be answered. With one, the value
	  // allocated below has that type and the function is not run.
	  if (type->target_type () == nullptr)
	    error_call_unknown_return_type (nullptr);
	  return allocate_value (type->target_type ());
	}
      return call_function_by_hand (callee, nullptr, argvec);
    case TYPE_CODE_INTERNAL_FUNCTION:
      if (noside == EVAL_AVOID_SIDE_EFFECTS)
	/* We don't know anything about what the internal
	   function might return, but we have to return
	   something.  */
	return value_zero (builtin_int_of (exp), not_lval);
      else
	return call_internal_function (exp->vornarch, exp->language_defn,
				       callee, nargs,
				       argvec.data ());

    case TYPE_CODE_STRUCT:
      {
	int arity;

	// The number of dimensions is taken first because the next statement replaces TYPE with the
	// element type. A record that does not describe an array has no element type and is refused;
	// an array indexed with the wrong number of subscripts gets its own message.
	arity = ada_array_arity (type);
	type = ada_array_element_type (type, nargs);
	if (type == nullptr)
	  error (_("cannot subscript or call a record"));
	if (arity != nargs)
	  error (_("wrong number of subscripts; expecting %d"), arity);
	if (noside == EVAL_AVOID_SIDE_EFFECTS)
	  return value_zero (ada_aligned_type (type), lval_memory);
	return
	  unwrap (ada_value_subscript
		  (callee, nargs, argvec.data ()));
      }
    case TYPE_CODE_ARRAY:
      if (noside == EVAL_AVOID_SIDE_EFFECTS)
	{
	  type = ada_array_element_type (type, nargs);
	  if (type == nullptr)
	    error (_("element type of array unknown"));
	  else
	    return value_zero (ada_aligned_type (type), lval_memory);
	}
      return
	unwrap (ada_value_subscript
		(ada_coerce_to_simple_array (callee),
		 nargs, argvec.data ()));
    case TYPE_CODE_PTR:     /* Pointer to array */
      if (noside == EVAL_AVOID_SIDE_EFFECTS)
	{
	  // The designated array type is fixed first so that its element type can be found without
	  // reading the array.
	  type = ada_to_fixed_array_type (type->target_type (), nullptr);
	  type = ada_array_element_type (type, nargs);
	  if (type == nullptr)
	    error (_("element type of array unknown"));
	  else
	    return value_zero (ada_aligned_type (type), lval_memory);
	}
      return
	unwrap (ada_value_ptr_subscript (callee, nargs,
					 argvec.data ()));

    default:
      error (_("Attempt to index or call something other than an "
	       "array or function"));
    }
}

/* Aggregates and assignment.  */

value *
ada_aggregate_operation::evaluate (struct type *expect_type,
				   struct expression *exp,
				   enum noside noside)
{
  // An assignment does not come here: it recognizes an aggregate on its right side and calls
  // assign_aggregate directly, because the aggregate needs a target to take its type from.
  error (_("Aggregates only allowed on the right of an assignment"));
}

static void
value_assign_to_component (struct value *container, struct value *component,
			   struct value *val)
{
  // COMPONENT must be a part of CONTAINER, since its place is found by subtracting addresses: a
  // component at 1008 in a container at 1000 is written 8 bytes into the contents. Just the
  // container's local contents change here, not the program's memory.
  LONGEST offset_in_container =
    (LONGEST)  (value_address (component) - value_address (container));
  int bit_offset_in_container =
    value_bitpos (component) - value_bitpos (container);
  int bits;

  val = value_cast (value_type (component), val);

  // A bit size of 0 means an ordinary component that occupies its full length; otherwise just that
  // many bits are written and the neighbouring bits are kept.
  if (value_bitsize (component) == 0)
    bits = TARGET_CHAR_BIT * value_type (component)->length ();
  else
    bits = value_bitsize (component);

  if (type_byte_order (value_type (container)) == BFD_ENDIAN_BIG)
    {
      int src_offset;

      // On a big-endian target the low-order bits of a scalar are at its end. For a 5-bit
      // component whose type has 32 bits, the copy starts at source bit 27. A composite value is
      // copied from its first bit.
      if (is_scalar_type (check_typedef (value_type (component))))
	src_offset
	  = value_type (component)->length () * TARGET_CHAR_BIT - bits;
      else
	src_offset = 0;
      copy_bitwise ((value_contents_writeable (container).data ()
		     + offset_in_container),
		    value_bitpos (container) + bit_offset_in_container,
		    value_contents (val).data (), src_offset, bits, 1);
    }
  else
    copy_bitwise ((value_contents_writeable (container).data ()
		   + offset_in_container),
		  value_bitpos (container) + bit_offset_in_container,
		  value_contents (val).data (), 0, bits, 0);
}

/* Record [LOW, HIGH] in the covered intervals INDICES.  */

static void
add_component_interval (LONGEST low, LONGEST high,
			std::vector<LONGEST> &indices)
{
  // INDICES is a flat list of low and high pairs in ascending order. For a target over 1 .. 10 it
  // starts as 0 0 11 11; adding 3 .. 5 gives 0 0 3 5 11 11, and adding 5 .. 7 then merges into 0 0
  // 3 7 11 11. Intervals that merely touch, such as 3 .. 5 and 6 .. 7, stay separate pairs.
  int i, j;

  int size = indices.size ();
  for (i = 0; i < size; i += 2) {
    if (high >= indices[i] && low <= indices[i + 1])
      {
	int kh;

	for (kh = i + 2; kh < size; kh += 2)
	  if (high < indices[kh])
	    break;
	if (low < indices[i])
	  indices[i] = low;
	// The upper end of the last pair being merged is taken over first, then raised to HIGH if the
	// new interval reaches further. When just one pair overlaps, KH is I + 2 and this assigns the
	// bound to itself.
	indices[i + 1] = indices[kh - 1];
	if (high > indices[i + 1])
	  indices[i + 1] = high;
	memcpy (indices.data () + i + 2, indices.data () + kh,
		(size - kh) * sizeof (LONGEST));
	indices.resize (size - (kh - i - 2));
	return;
      }
    else if (high < indices[i])
      break;
  }

  indices.resize (indices.size () + 2);
  for (j = indices.size () - 1; j >= i + 2; j -= 1)
    indices[j] = indices[j - 2];
  indices[i] = low;
  indices[i + 1] = high;
}

/* Write the value of OP into component INDEX of LHS, a part of
   CONTAINER.  */

static void
assign_component (struct value *container, struct value *lhs, LONGEST index,
		  struct expression *exp, operation_up &arg)
{
  // Temporary values made for one component are released when the function returns. The lasting
  // result is in CONTAINER's contents, and a large range would otherwise pile up values for each
  // of its components.
  scoped_value_mark mark;

  struct value *elt;
  struct type *lhs_type = check_typedef (value_type (lhs));

  // INDEX is an array index in the array's own numbering, but for a record it is the field number
  // as ada_find_struct_field counts it, starting at 0.
  if (lhs_type->code () == TYPE_CODE_ARRAY)
    {
      struct type *index_type = builtin_int_of (exp);
      struct value *index_val;

      index_val = value_from_longest (index_type, index);
      elt = unwrap (ada_value_subscript (lhs, 1, &index_val));
    }
  else
    {
      elt = ada_index_struct_field (index, lhs, 0, value_type (lhs));
      elt = ada_to_fixed_value (elt);
    }

  // A nested aggregate is expanded into ELT with the same outer CONTAINER, so inner components end
  // up in the one buffer that is finally stored. Another operand is evaluated here and converted
  // to the component's type.
  ada_aggregate_operation *ag_op
    = dynamic_cast<ada_aggregate_operation *> (arg.get ());
  if (ag_op != nullptr)
    ag_op->assign_aggregate (container, elt, exp);
  else
    value_assign_to_component (container, elt,
			       arg->evaluate (nullptr, exp,
					      EVAL_NORMAL));
}

/* The number of components of the record type TYPE that the field
   search sees.  */

static int
num_visible_fields (struct type *type)
{
  int n = 0;
  // With no name to look for, the search passes over the fields and leaves their count in N. Using
  // the same search for counting and for finding names keeps the numbering of record components
  // consistent.
  ada_find_struct_field (nullptr, type, 0, nullptr, nullptr, nullptr, nullptr,
			 &n);
  return n;
}

bool
ada_aggregate_component::uses_objfile (struct objfile *objfile)
{
  for (const auto &item : m_components)
    if (item->uses_objfile (objfile))
      return true;
  return false;
}

void
ada_aggregate_component::dump (ui_file *stream, int depth)
{
  vorn_printf (stream, _("%*sAggregate\n"), depth, "");
  for (const auto &item : m_components)
    item->dump (stream, depth + 1);
}

void
ada_aggregate_component::assign (struct value *container,
				 struct value *lhs, struct expression *exp,
				 std::vector<LONGEST> &indices,
				 LONGEST low, LONGEST high)
{
  // The items run in the order of the aggregate and share INDICES, so an "others" item sees just
  // what the items before it have covered.
  for (auto &item : m_components)
    item->assign (container, lhs, exp, indices, low, high);
}

value *
ada_aggregate_operation::assign_aggregate (struct value *container,
					   struct value *lhs,
					   struct expression *exp)
{
  struct type *lhs_type;
  LONGEST low_index, high_index;

  container = ada_coerce_ref (container);
  if (ada_is_direct_array_type (value_type (container)))
    container = ada_coerce_to_simple_array (container);
  lhs = ada_coerce_ref (lhs);
  // Checked before a component is touched, so a target that cannot be modified leaves the
  // container unchanged.
  if (!deprecated_value_modifiable (lhs))
    error (_("Left operand of assignment is not a modifiable lvalue."));

  lhs_type = check_typedef (value_type (lhs));
  if (ada_is_direct_array_type (lhs_type))
    {
      lhs = ada_coerce_to_simple_array (lhs);
      lhs_type = check_typedef (value_type (lhs));
      low_index = lhs_type->bounds ()->low.const_val ();
      high_index = lhs_type->bounds ()->high.const_val ();
    }
  else if (lhs_type->code () == TYPE_CODE_STRUCT)
    {
      low_index = 0;
      high_index = num_visible_fields (lhs_type) - 1;
    }
  else
    error (_("Left-hand side must be array or record."));

  // The two sentinel pairs lie just outside the target: for 1 .. 10 they are 0 0 and 11 11. They
  // give each real interval a neighbour on both sides, so the gaps before the first and after the
  // last component come out like the others.
  std::vector<LONGEST> indices (4);
  indices[0] = indices[1] = low_index - 1;
  indices[2] = indices[3] = high_index + 1;

  std::get<0> (m_storage)->assign (container, lhs, exp, indices,
				   low_index, high_index);

  // The result is the container with its contents filled in; storing it in the program is left to
  // the caller.
  return container;
}

void
ada_aggregate_operation::dump (struct ui_file *stream, int depth) const
{
  vorn_printf (stream, _("%*sAggregate\n"), depth, "");
  std::get<0> (m_storage)->dump (stream, depth + 1);
}

bool
ada_positional_component::uses_objfile (struct objfile *objfile)
{
  return m_op->uses_objfile (objfile);
}

void
ada_positional_component::dump (ui_file *stream, int depth)
{
  vorn_printf (stream, _("%*sPositional, index = %d\n"),
	       depth, "", m_index);
  m_op->dump (stream, depth + 1);
}

void
ada_positional_component::assign (struct value *container,
				  struct value *lhs, struct expression *exp,
				  std::vector<LONGEST> &indices,
				  LONGEST low, LONGEST high)
{
  // M_INDEX counts from 0 within the aggregate, so the item with index 2 in an array over 5 .. 9
  // goes to index 7.
  LONGEST ind = m_index + low;

  // True for the first surplus item alone. With three components and five items, the fourth gives
  // the warning and the fifth is dropped without another.
  if (ind - 1 == high)
    warning (_("Extra components in aggregate ignored."));
  if (ind <= high)
    {
      add_component_interval (ind, ind, indices);
      assign_component (container, lhs, ind, exp, m_op);
    }
}

bool
ada_discrete_range_association::uses_objfile (struct objfile *objfile)
{
  return m_low->uses_objfile (objfile) || m_high->uses_objfile (objfile);
}

void
ada_discrete_range_association::dump (ui_file *stream, int depth)
{
  vorn_printf (stream, _("%*sDiscrete range:\n"), depth, "");
  m_low->dump (stream, depth + 1);
  m_high->dump (stream, depth + 1);
}

void
ada_discrete_range_association::assign (struct value *container,
					struct value *lhs,
					struct expression *exp,
					std::vector<LONGEST> &indices,
					LONGEST low, LONGEST high,
					operation_up &op)
{
  LONGEST lower = value_as_long (m_low->evaluate (nullptr, exp, EVAL_NORMAL));
  LONGEST upper = value_as_long (m_high->evaluate (nullptr, exp, EVAL_NORMAL));

  // A null range such as 5 .. 4 is accepted even if its ends lie outside the target, and writes
  // nothing. A range that is not empty must fit completely, and this is checked before its first
  // component is written.
  if (lower <= upper && (lower < low || upper > high))
    error (_("Index in component association out of bounds."));

  add_component_interval (lower, upper, indices);
  while (lower <= upper)
    {
      // OP is handed over unevaluated, so a function call used as the value runs once for each
      // index in the range.
      assign_component (container, lhs, lower, exp, op);
      lower += 1;
    }
}

bool
ada_name_association::uses_objfile (struct objfile *objfile)
{
  return m_val->uses_objfile (objfile);
}

void
ada_name_association::dump (ui_file *stream, int depth)
{
  vorn_printf (stream, _("%*sName:\n"), depth, "");
  m_val->dump (stream, depth + 1);
}

void
ada_name_association::assign (struct value *container,
			      struct value *lhs,
			      struct expression *exp,
			      std::vector<LONGEST> &indices,
			      LONGEST low, LONGEST high,
			      operation_up &op)
{
  int index;

  // The same syntax means two things: for an array the choice is an index expression and is
  // evaluated, while for a record it is a component name and is used as text without being
  // evaluated.
  if (ada_is_direct_array_type (value_type (lhs)))
    {
      index = longest_to_int (value_as_long (m_val->evaluate (nullptr, exp,
							      EVAL_NORMAL)));
      /* Nothing is written outside the container.  */
      if (index < low || index > high)
	error (_("Index in component association out of bounds."));
    }
  else
    {
      ada_string_operation *strop
	= dynamic_cast<ada_string_operation *> (m_val.get ());

      const char *name;
      if (strop != nullptr)
	name = strop->get_name ().c_str ();
      else
	{
	  ada_var_value_operation *vvo
	    = dynamic_cast<ada_var_value_operation *> (m_val.get ());
	  if (vvo == nullptr)
	    error (_("Invalid record component association."));
	  /* A component name that is also a visible variable: a variable
	     of a package has a qualified name, the component has its
	     last part.  */
	  name = ada_unqualified_name (vvo->get_symbol ()->natural_name ());
	}

      // The search counts up from the number it is given, so it must start at 0 to yield the
      // component's field number.
      index = 0;
      if (!ada_find_struct_field (name, value_type (lhs), 0, nullptr, nullptr,
				  nullptr, nullptr, &index))
	error (_("Unknown component name: %s."), name);
    }

  add_component_interval (index, index, indices);
  assign_component (container, lhs, index, exp, op);
}

bool
ada_choices_component::uses_objfile (struct objfile *objfile)
{
  if (m_op->uses_objfile (objfile))
    return true;
  for (const auto &item : m_assocs)
    if (item->uses_objfile (objfile))
      return true;
  return false;
}

void
ada_choices_component::dump (ui_file *stream, int depth)
{
  vorn_printf (stream, _("%*sChoices:\n"), depth, "");
  m_op->dump (stream, depth + 1);
  for (const auto &item : m_assocs)
    item->dump (stream, depth + 1);
}

void
ada_choices_component::assign (struct value *container,
			       struct value *lhs, struct expression *exp,
			       std::vector<LONGEST> &indices,
			       LONGEST low, LONGEST high)
{
  // The choices of one association share its value: for "1 | 3 => X" both associations receive the
  // same operand and evaluate it for themselves.
  for (auto &item : m_assocs)
    item->assign (container, lhs, exp, indices, low, high, m_op);
}

bool
ada_others_component::uses_objfile (struct objfile *objfile)
{
  return m_op->uses_objfile (objfile);
}

void
ada_others_component::dump (ui_file *stream, int depth)
{
  vorn_printf (stream, _("%*sOthers:\n"), depth, "");
  m_op->dump (stream, depth + 1);
}

void
ada_others_component::assign (struct value *container,
			      struct value *lhs, struct expression *exp,
			      std::vector<LONGEST> &indices,
			      LONGEST low, LONGEST high)
{
  // With INDICES 0 0 3 5 11 11 for a target over 1 .. 10, the gaps filled are 1 .. 2 and 6 .. 10.
  // The filled components are not added to INDICES, so the list stays the same throughout the
  // loop.
  int num_indices = indices.size ();
  for (int i = 0; i < num_indices - 2; i += 2)
    {
      /* Only the gaps inside the container are filled.  */
      LONGEST from = std::max (indices[i + 1] + 1, low);
      LONGEST to = std::min (indices[i + 2] - 1, high);
      for (LONGEST ind = from; ind <= to; ind += 1)
	assign_component (container, lhs, ind, exp, m_op);
    }
}

/* VAL converted for assignment to a target of type TYPE.  */

static struct value *
coerce_for_assign (struct type *type, struct value *val)
{
  struct type *type2 = value_type (val);

  if (type == type2)
    return val;

  type2 = ada_check_typedef (type2);
  type = ada_check_typedef (type);

  // An access value on the right is followed when the target is an array, so the designated array
  // is assigned.
  if (type2->code () == TYPE_CODE_PTR
      && type->code () == TYPE_CODE_ARRAY)
    {
      val = ada_value_ind (val);
      type2 = value_type (val);
    }

  if (type2->code () == TYPE_CODE_ARRAY
      && type->code () == TYPE_CODE_ARRAY)
    {
      LONGEST lo1, hi1, lo2, hi2;
      if (!get_array_bounds (type, &lo1, &hi1)
	  || !get_array_bounds (type2, &lo2, &hi2))
	error (_("unable to determine array bounds"));
      // A null array may have bounds far apart in the wrong direction, such as 1 .. -5. The upper
      // bound is moved to just below the lower one so that its length comes out as 0.
      if (hi1 < lo1)
	hi1 = lo1 - 1;
      if (hi2 < lo2)
	hi2 = lo2 - 1;
      LONGEST len = hi1 - lo1 + 1;
      // The lengths must agree but the bounds need not: Ada lets an array over 1 .. 3 be assigned
      // to one over 5 .. 7.
      if (len != hi2 - lo2 + 1)
	error (_("cannot assign arrays of different length"));

      struct type *elt1 = check_typedef (type->target_type ());
      struct type *elt2 = check_typedef (type2->target_type ());
      if (is_integral_type (elt1) && is_integral_type (elt2)
	  && elt2->length () < elt1->length ())
	{
	  /* Integer elements are widened one by one.  */
	  struct value *result = allocate_value (type);
	  for (LONGEST i = 0; i < len; ++i)
	    {
	      struct value *elt = value_subscript (val, lo2 + i);
	      elt = value_cast (type->target_type (), elt);
	      memcpy (value_contents_raw (result).data ()
		      + i * elt1->length (),
		      value_contents (elt).data (), elt1->length ());
	    }
	  return result;
	}

      if (elt1->length () != elt2->length ())
	error (_("Incompatible types in assignment"));
      // The elements have the same size, so the bytes can stay as they are and the value is given
      // the target's type and thereby its bounds. This changes VAL itself.
      deprecated_set_value_type (val, type);
    }
  return val;
}

static struct value *
ada_value_assign (struct value *toval, struct value *fromval)
{
  // The type and bit size are taken before references are removed from TOVAL; the bit-field case
  // below works with these.
  struct type *type = value_type (toval);
  int bits = value_bitsize (toval);

  toval = ada_coerce_ref (toval);
  fromval = ada_coerce_ref (fromval);

  if (ada_is_direct_array_type (value_type (toval)))
    toval = ada_coerce_to_simple_array (toval);
  if (ada_is_direct_array_type (value_type (fromval)))
    fromval = ada_coerce_to_simple_array (fromval);

  if (!deprecated_value_modifiable (toval))
    error (_("Left operand of assignment is not a modifiable lvalue."));

  // Floats and records that occupy a bit-field in memory are stored here by reading the
  // surrounding bytes, replacing the bits and writing them back. Other assignments go to
  // value_assign.
  if (VALUE_LVAL (toval) == lval_memory
      && bits > 0
      && (type->code () == TYPE_CODE_FLT
	  || type->code () == TYPE_CODE_STRUCT))
    {
      // The number of bytes the field touches, rounded up: a field of 10 bits starting at bit 3
      // needs (3 + 10 + 7) / 8 = 2 bytes.
      int len = (value_bitpos (toval)
		 + bits + HOST_CHAR_BIT - 1) / HOST_CHAR_BIT;
      int from_size;
      vorn_byte *buffer = (vorn_byte *) alloca (len);
      struct value *val;
      CORE_ADDR to_addr = value_address (toval);

      if (type->code () == TYPE_CODE_FLT)
	fromval = value_cast (type, fromval);

      // The old bytes are read first so that bits belonging to neighbouring components are written
      // back unchanged.
      read_memory (to_addr, buffer, len);
      from_size = value_bitsize (fromval);
      if (from_size == 0)
	from_size = value_type (fromval)->length () * TARGET_CHAR_BIT;

      const int is_big_endian = type_byte_order (type) == BFD_ENDIAN_BIG;
      ULONGEST from_offset = 0;
      // As in value_assign_to_component, a big-endian scalar keeps its significant bits at the
      // end: 24 bits out of 32 are taken from bit 8 on.
      if (is_big_endian && is_scalar_type (value_type (fromval)))
	from_offset = from_size - bits;
      copy_bitwise (buffer, value_bitpos (toval),
		    value_contents (fromval).data (), from_offset,
		    bits, is_big_endian);
      write_memory_with_notification (to_addr, buffer, len);

      // The value of the assignment is a copy of the target that keeps its location but carries
      // the new contents.
      val = value_copy (toval);
      memcpy (value_contents_raw (val).data (),
	      value_contents (fromval).data (),
	      type->length ());
      deprecated_set_value_type (val, type);

      return val;
    }

  return value_assign (toval, fromval);
}

value *
ada_assign_operation::evaluate (struct type *expect_type,
				struct expression *exp,
				enum noside noside)
{
  value *arg1 = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);

  ada_aggregate_operation *ag_op
    = dynamic_cast<ada_aggregate_operation *> (std::get<1> (m_storage).get ());
  if (ag_op != nullptr)
    {
      if (noside != EVAL_NORMAL)
	return arg1;

      // The target serves both as the container and as the left side. Its local contents are
      // filled with the new components, while those that the aggregate does not mention keep the
      // values they had.
      arg1 = ag_op->assign_aggregate (arg1, arg1, exp);
      // Assigning the value to itself stores those updated contents; until this call the program's
      // object is unchanged.
      return ada_value_assign (arg1, arg1);
    }
  /* A convenience variable takes exactly the source's value.  */
  struct type *lhs_type = (VALUE_LVAL (arg1) == lval_internalvar
			   ? nullptr
			   : value_type (arg1));
  // The target is evaluated first so that its type can guide the source, for example to choose the
  // character size of a string literal. A convenience variable gives no type, so the source keeps
  // its own.
  value *arg2 = std::get<1> (m_storage)->evaluate (lhs_type, exp, noside);
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return arg1;
  if (VALUE_LVAL (arg1) == lval_internalvar)
    {
      /* Nothing.  */
    }
  else
    arg2 = coerce_for_assign (value_type (arg1), arg2);
  return ada_value_assign (arg1, arg2);
}

} /* namespace expr */

/* Actual parameters of calls into the program.  */

static struct value *
ensure_lval (struct value *val)
{
  /* Only a value in the program's memory has an address the program can
     use: a part of a convenience variable or a register value is copied
     as a whole value is.  */
  if (VALUE_LVAL (val) != lval_memory)
    {
      // Space is reserved in the program and VAL itself is changed to live there, so a caller that
      // must keep the original value has to pass a copy. A value already in memory is returned
      // without being copied.
      int len = ada_check_typedef (value_type (val))->length ();
      const CORE_ADDR addr =
	value_as_long (value_allocate_space_in_inferior (len));

      /* The copy holds this value alone: its offset inside what it was
	 part of no longer applies.  */
      VALUE_LVAL (val) = lval_memory;
      set_value_offset (val, 0);
      set_value_address (val, addr);
      write_memory (addr, value_contents (val).data (), len);
    }

  return val;
}

static ULONGEST
value_pointer (struct value *value, struct type *type)
{
  unsigned len = type->length ();
  vorn_byte *buf = (vorn_byte *) alloca (len);
  CORE_ADDR addr;

  addr = value_address (value);
  // The address is first laid out as a pointer of TYPE and then read back as an integer. The
  // result is thus the bit pattern the program expects in such a pointer, which can differ from
  // the address on some architectures.
  vornarch_address_to_pointer (type->arch (), type, buf, addr);
  addr = extract_unsigned_integer (buf, len, type_byte_order (type));
  return addr;
}

/* A descriptor of the array ARR in the program's memory, of type
   TYPE.  */

static struct value *
make_array_descriptor (struct type *type, struct value *arr)
{
  struct type *bounds_type = ada_desc_bounds_type (type);
  struct type *desc_type = ada_desc_base_type (type);
  struct value *bounds = allocate_value (bounds_type);
  struct value *descriptor = allocate_value (desc_type);
  int i;

  /* The bounds record has fields for the formal's dimensions only.  */
  if (ada_array_arity (ada_check_typedef (value_type (arr)))
      != ada_array_arity (type))
    error (_("Cannot pass an array of %d dimensions for a parameter of "
	     "%d dimensions"),
	   ada_array_arity (ada_check_typedef (value_type (arr))),
	   ada_array_arity (type));

  for (i = ada_array_arity (ada_check_typedef (value_type (arr)));
       i > 0; i -= 1)
    {
      // Dimensions are numbered from 1, and the last argument selects the lower bound with 0 and
      // the upper bound with 1. The place and width of each bound come from the formal's bounds
      // type.
      modify_field (value_type (bounds),
		    value_contents_writeable (bounds).data (),
		    ada_array_bound (arr, i, 0),
		    ada_desc_bound_bitpos (bounds_type, i, 0),
		    ada_desc_bound_bitsize (bounds_type, i, 0));
      modify_field (value_type (bounds),
		    value_contents_writeable (bounds).data (),
		    ada_array_bound (arr, i, 1),
		    ada_desc_bound_bitpos (bounds_type, i, 1),
		    ada_desc_bound_bitsize (bounds_type, i, 1));
    }

  // The bounds must be in the program's memory before the descriptor is filled in, because the
  // descriptor stores their address.
  bounds = ensure_lval (bounds);

  auto field_size = [] (struct type *t, int n)
    {
      // The result is in bits: the recorded bit size if there is one, and otherwise 8 times the
      // length, so an 8-byte pointer gives 64.
      if (t->field (n).bitsize () > 0)
	return (int) t->field (n).bitsize ();
      return (int) (8 * ada_check_typedef (t->field (n).type ())->length ());
    };

  // Field 0 of the descriptor receives the address of the array data and field 1 the address of
  // the bounds. An array that is not yet in memory is copied there first.
  modify_field (value_type (descriptor),
		value_contents_writeable (descriptor).data (),
		value_pointer (ensure_lval (arr),
			       desc_type->field (0).type ()),
		desc_type->field (0).loc_bitpos (),
		field_size (desc_type, 0));

  modify_field (value_type (descriptor),
		value_contents_writeable (descriptor).data (),
		value_pointer (bounds,
			       desc_type->field (1).type ()),
		desc_type->field (1).loc_bitpos (),
		field_size (desc_type, 1));

  descriptor = ensure_lval (descriptor);

  // A formal that is a pointer to a descriptor gets the address of the new one; otherwise the
  // descriptor itself is passed.
  if (type->code () == TYPE_CODE_PTR)
    return value_addr (descriptor);
  else
    return descriptor;
}

struct value *
ada_convert_actual (struct value *actual, struct type *formal_type0)
{
  struct type *actual_type = ada_check_typedef (value_type (actual));
  struct type *formal_type = ada_check_typedef (formal_type0);
  // Both types are looked at through one pointer layer, so an array and a pointer to it are
  // recognized alike when the kind of conversion is chosen.
  struct type *formal_target =
    formal_type->code () == TYPE_CODE_PTR
    ? ada_check_typedef (formal_type->target_type ()) : formal_type;
  struct type *actual_target =
    actual_type->code () == TYPE_CODE_PTR
    ? ada_check_typedef (actual_type->target_type ()) : actual_type;

  if (ada_is_array_descriptor_type (formal_target)
      && actual_target->code () == TYPE_CODE_ARRAY)
    return make_array_descriptor (formal_type, actual);
  else if (formal_type->code () == TYPE_CODE_PTR
	   || formal_type->code () == TYPE_CODE_REF)
    {
      struct value *result;

      // The reverse of building a descriptor: the formal wants a pointer to a plain array, so the
      // data pointer is taken out of the actual's descriptor and the bounds are dropped.
      if (formal_target->code () == TYPE_CODE_ARRAY
	  && ada_is_array_descriptor_type (actual_target))
	result = ada_desc_data (actual);
      else if (formal_type->code () != TYPE_CODE_PTR)
	{
	  if (VALUE_LVAL (actual) != lval_memory)
	    {
	      struct value *val;

	      actual_type = ada_check_typedef (value_type (actual));
	      // ensure_lval changes the value it is given, so a separate copy is made and placed in
	      // memory. If the called subprogram modifies the parameter, it modifies that copy.
	      val = allocate_value (actual_type);
	      copy (value_contents (actual), value_contents_raw (val));
	      actual = ensure_lval (val);
	    }
	  result = value_addr (actual);
	}
      else
	return actual;
      return value_cast_pointers (formal_type, result, 0);
    }
  else if (actual_type->code () == TYPE_CODE_PTR)
    return ada_value_ind (actual);
  else if (ada_is_aligner_type (formal_type))
    {
      /* We need to turn this parameter into an aligner type
	 as well.  */
      struct value *aligner = allocate_value (formal_type);
      // "F" is the component of the aligner that holds the real object. Both values are local, and
      // the actual is written into the aligner's contents at that component's place, converted to
      // its type.
      struct value *component = ada_value_struct_elt (aligner, "F", 0);

      expr::value_assign_to_component (aligner, component, actual);
      return aligner;
    }

  return actual;
}

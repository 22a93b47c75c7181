// The operators of the expression languages on values: arithmetic,
// bitwise, shift, comparison and logical operators on integers, floats,
// fixed point, complex numbers and vectors, pointer arithmetic,
// subscripts, concatenation, set membership, and user-defined operators.

#include "vorn/defs.h"

#include "vorn/arch-utils.h"
#include "vorn/cp-abi.h"
#include "vorn/expression.h"
#include "vorn/infcall.h"
#include "vorn/language.h"
#include "vorn/target-float.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/findvar.h"
#include "vorn/valprint.h"
#include "vorn/gmp-utils.h"
#include "vorn/vornarch.h"

/* Pointer arithmetic.  */

/* The step of pointer arithmetic on PTR_TYPE, in addressable units; a
   target of unknown size is an error when VERBOSE, else 1.  */

static LONGEST
find_size_for_pointer_math (struct type *ptr_type)
{
  LONGEST sz = -1;
  struct type *ptr_target;

  vorn_assert (ptr_type->code () == TYPE_CODE_PTR);
  ptr_target = check_typedef (ptr_type->target_type ());

  // The step is counted in addressable units, not bytes. On a target whose unit is two bytes, a
  // pointer to a four-byte object steps by 2; where a unit is one byte, it steps by 4.
  sz = type_length_units (ptr_target);
  if (sz == 0)
    {
      if (ptr_type->code () == TYPE_CODE_VOID)
	sz = 1;
      else
	{
	  const char *name;

	  name = ptr_target->name ();
	  if (name == nullptr)
	    error (_("Cannot perform pointer math on incomplete types, "
		     "try casting to a known type, or void *."));
	  else
	    error (_("Cannot perform pointer math on incomplete type \"%s\", "
		     "try casting to a known type, or void *."), name);
	}
    }
  return sz;
}

// ARG2 counts elements of the pointed-to type, not bytes. With one-byte units, a pointer 0x1000 to
// four-byte objects plus 3 gives 0x1000 + 4 * 3 = 0x100c. A negative ARG2 steps backwards, since
// its unsigned product wraps round to the lower address. An array is first turned into a pointer
// to its first element; an operand that is still no pointer after that fails the assertion in
// find_size_for_pointer_math.
struct value *
value_ptradd (struct value *arg1, LONGEST arg2)
{
  struct type *valptrtype;
  LONGEST sz;
  struct value *result;

  arg1 = coerce_array (arg1);
  valptrtype = check_typedef (value_type (arg1));
  sz = find_size_for_pointer_math (valptrtype);

  /* Addresses wrap like the target's do.  */
  CORE_ADDR address = (value_as_address (arg1)
		       + (ULONGEST) sz * (ULONGEST) arg2);
  result = value_from_pointer (valptrtype, address);
  if (VALUE_LVAL (result) != lval_internalvar)
    set_value_component_location (result, arg1);
  value_context (result) = value_context (arg1);
  return result;
}

// Count the elements between two pointers, the inverse of value_ptradd. For four-byte elements,
// 0x1010 minus 0x1000 is 0x10 / 4 = 4, and with the operands swapped it is -4. Arrays stand for
// the address of their first element. Anything else must already be a pointer when it gets here,
// as that is asserted and not reported as a user error.
LONGEST
value_ptrdiff (struct value *arg1, struct value *arg2)
{
  struct type *type1, *type2;
  LONGEST sz;

  arg1 = coerce_array (arg1);
  arg2 = coerce_array (arg2);
  type1 = check_typedef (value_type (arg1));
  type2 = check_typedef (value_type (arg2));

  vorn_assert (type1->code () == TYPE_CODE_PTR);
  vorn_assert (type2->code () == TYPE_CODE_PTR);

  // The targets are compared by length alone, so pointers to different types of the same size can
  // be subtracted. Equal lengths are what makes a single divisor valid for both operands.
  if (check_typedef (type1->target_type ())->length ()
      != check_typedef (type2->target_type ())->length ())
    error (_("First argument of `-' is a pointer and "
	     "second argument is neither\n"
	     "an integer nor a pointer of the same type."));

  sz = type_length_units (check_typedef (type1->target_type ()));
  // A target without a size would make the division below a division by zero, so the difference is
  // counted in single units, with a warning.
  if (sz == 0)
    {
      warning (_("Type size unknown, assuming 1. "
		 "Try casting to a known type, or void *."));
      sz = 1;
    }

  /* The difference is taken modulo 2^64 so that no address pair
     overflows.  */
  LONGEST diff = (LONGEST) ((ULONGEST) value_as_long (arg1)
			    - (ULONGEST) value_as_long (arg2));
  // DIFF has to be signed before it is divided: an unsigned quotient would turn a small negative
  // distance into a huge positive one. Distances that are not a multiple of the element size
  // truncate towards zero, so 6 units over elements of 4 count as 1.
  return diff / sz;
}

/* Subscripts.  */

/* Element INDEX of the array ARRAY that is not in memory (or within
   bounds), with LOWERBOUND its lower bound.  */

static struct value *
value_subscripted_rvalue (struct value *array, LONGEST index,
			  LONGEST lowerbound)
{
  struct type *array_type = check_typedef (value_type (array));
  struct type *elt_type = array_type->target_type ();
  LONGEST elt_size = type_length_units (elt_type);

  /* A strided array steps by its stride, in addressable units.  */
  LONGEST stride = array_type->bit_stride ();
  if (stride != 0)
    {
      struct vornarch *arch = elt_type->arch ();
      int unit_size = vornarch_addressable_memory_unit_size (arch);
      // The stride is given in bits and replaces the element's own length. With 8-bit units, a
      // stride of 64 makes consecutive elements 8 units apart even if an element takes up only 4,
      // as in a slice that skips every second element.
      elt_size = stride / (unit_size * 8);
    }

  // Offsets count from the lower bound. In an array with bounds 1 to 10 and elements of 4 units,
  // index 3 lies at offset 4 * (3 - 1) = 8.
  LONGEST elt_offs = elt_size * (index - lowerbound);
  bool array_upper_bound_undefined
    = array_type->bounds ()->high.kind () == PROP_UNDEFINED;

  // An index below the lower bound is always refused, and one at or past the end is refused when
  // the array has a defined upper bound. An undefined upper bound is tolerated only for an array
  // in memory, where there is an address to read the element from; elsewhere nothing tells how
  // many elements the value holds.
  if (index < lowerbound
      || (!array_upper_bound_undefined
	  && elt_offs >= type_length_units (array_type))
      || (VALUE_LVAL (array) != lval_memory && array_upper_bound_undefined))
    {
      if (type_not_associated (array_type))
	error (_("no such vector element (vector not associated)"));
      else if (type_not_allocated (array_type))
	error (_("no such vector element (vector not allocated)"));
      else
	error (_("no such vector element"));
    }

  // A dynamic element type takes its layout from data at the element itself, so it must be
  // resolved at this element's address and before the component value is made from it. Two
  // elements of one array can resolve differently.
  if (is_dynamic_type (elt_type))
    {
      CORE_ADDR address;

      address = value_address (array) + elt_offs;
      elt_type = resolve_dynamic_type (elt_type, {}, address);
    }

  return value_from_component (array, elt_type, elt_offs);
}

// Arrays and strings are indexed from the lower bound of their index type, which counts as 0 when
// it is not known. An index within bounds is cut out of the array value by
// value_subscripted_rvalue. An out-of-range index on an array in memory, or a subscript on
// something that is not an array, goes through pointer arithmetic and a dereference instead; the
// latter is an error in languages without C-style arrays.
struct value *
value_subscript (struct value *array, LONGEST index)
{
  bool c_style = current_language->c_style_arrays_p ();
  struct type *tarray;

  array = coerce_ref (array);
  tarray = check_typedef (value_type (array));

  if (tarray->code () == TYPE_CODE_ARRAY
      || tarray->code () == TYPE_CODE_STRING)
    {
      struct type *range_type = tarray->index_type ();
      std::optional<LONGEST> lowerbound = get_discrete_low_bound (range_type);
      if (!lowerbound.has_value ())
	lowerbound = 0;

      // A value outside memory, such as one held in a register, has no neighbouring storage to
      // read, so it never takes the pointer route below. Its bounds are enforced by
      // value_subscripted_rvalue, which raises an error for a bad index.
      if (VALUE_LVAL (array) != lval_memory)
	return value_subscripted_rvalue (array, index, *lowerbound);

      std::optional<LONGEST> upperbound
	= get_discrete_high_bound (range_type);
      // Together with a lower bound of 0, an upper bound of -1 describes an empty range. No index
      // then passes the range test below, so the element is read through a pointer, and the test
      // for a bound above -1 keeps the out-of-range warning quiet for an array whose size is not
      // known.
      if (!upperbound.has_value ())
	upperbound = -1;

      if (index >= *lowerbound && index <= *upperbound)
	return value_subscripted_rvalue (array, index, *lowerbound);

      if (!c_style)
	{
	  /* Languages without C-style arrays bound their indexes.  */
	  if (*upperbound > -1)
	    warning (_("array or string index out of range"));
	  // This lets the test at the end take the pointer route rather than report that the operand
	  // is not an array.
	  c_style = true;
	}

      /* Out of range in memory: read past the array, as C does.  */
      index -= *lowerbound;
      // The pointer addresses the first element, which is why the index was rebased first: with
      // bounds 1 to 5, index 7 becomes an offset of 6 elements.
      array = value_coerce_array (array);
    }

  if (c_style)
    return value_ind (value_ptradd (array, index));
  else
    error (_("not an array or string"));
}

/* User-defined operators.  */

int
binop_types_user_defined_p (enum exp_opcode op,
			    struct type *type1, struct type *type2)
{
  // Assigning structures stays a built-in operation here, even if their type declares its own
  // operator for it.
  if (op == BINOP_ASSIGN)
    return 0;

  // Typedefs are resolved both before and after the reference is removed, since a typedef can name
  // a reference and a reference can refer to a typedef. Stopping after one step would leave a
  // structure unrecognized.
  type1 = check_typedef (type1);
  if (TYPE_IS_REFERENCE (type1))
    type1 = check_typedef (type1->target_type ());

  type2 = check_typedef (type2);
  if (TYPE_IS_REFERENCE (type2))
    type2 = check_typedef (type2->target_type ());

  // One structure operand is enough for the answer to be yes, on either side. value_x_binop is
  // stricter and wants the structure on the left.
  return (type1->code () == TYPE_CODE_STRUCT
	  || type2->code () == TYPE_CODE_STRUCT);
}

int
binop_user_defined_p (enum exp_opcode op,
		      struct value *arg1, struct value *arg2)
{
  return binop_types_user_defined_p (op, value_type (arg1),
				     value_type (arg2));
}

// Taking an address is left out in the same way as assignment is for binary operators: it is
// answered from the object's location and does not look up an operator function.
int
unop_user_defined_p (enum exp_opcode op, struct value *arg1)
{
  struct type *type1;

  if (op == UNOP_ADDR)
    return 0;
  type1 = check_typedef (value_type (arg1));
  if (TYPE_IS_REFERENCE (type1))
    type1 = check_typedef (type1->target_type ());
  return type1->code () == TYPE_CODE_STRUCT;
}

/* The function for the operator OPERATOR applied to ARGS: under C++ the
   best overload among members and non-members, else the member of the
   first argument's structure.  *STATIC_MEMFUNCP tells whether a member
   found is static.  */

static struct value *
value_user_defined_cpp_op (vorn::array_view<value *> args, char *oper,
			   int *static_memfuncp, enum noside noside)
{
  struct symbol *symp = nullptr;
  struct value *valp = nullptr;

  // ARGS[0] is the address of the object, put there by value_x_binop or value_x_unop. The search
  // covers both kinds of operator: a member comes back in VALP, a free function in SYMP, and a
  // member wins if both are set.
  find_overload_match (args, oper, BOTH,
		       &args[0],
		       nullptr,
		       &valp, &symp, static_memfuncp, 0, noside);

  if (valp)
    return valp;

  // ARGS is a view of the caller's argument array, so replacing its first element here also
  // changes what the caller later hands to call_user_defined_operator. Without that, a free
  // operator function would receive a pointer where it expects the object.
  if (symp)
    {
      /* A non-member operator takes the object, not its address.  */
      args[0] = value_ind (args[0]);
      return value_of_variable (symp, 0);
    }

  error (_("Could not find %s."), oper);
}

static struct value *
value_user_defined_op (struct value **argp, vorn::array_view<value *> args,
		       char *name, int *static_memfuncp, enum noside noside)
{
  struct value *result = nullptr;

  if (current_language->la_language == language_cplus)
    result = value_user_defined_cpp_op (args, name, static_memfuncp,
					noside);
  else
    result = value_struct_elt (argp, args, name, static_memfuncp,
			       "structure");

  return result;
}

/* Call the operator function ARGVEC[0] was found to be, or compute its
   result type only under EVAL_AVOID_SIDE_EFFECTS.  */

static struct value *
call_user_defined_operator (struct value *argvec0, struct value *arg1,
			    vorn::array_view<value *> args,
			    int static_memfuncp, enum noside noside)
{
  // A static member has no object parameter, so the leading object argument is dropped and the
  // operands that follow it become the first ones passed.
  if (static_memfuncp)
    args = args.slice (1);

  // An extension method is not a function in the debugged program, so it has its own way of being
  // called and of telling its return type. That type may be missing, which is an error when only
  // the type is wanted.
  if (value_type (argvec0)->code () == TYPE_CODE_XMETHOD)
    {
      if (noside == EVAL_AVOID_SIDE_EFFECTS)
	{
	  struct type *return_type
	    = result_type_of_xmethod (argvec0, args);

	  if (return_type == nullptr)
	    error (_("Xmethod is missing return type."));
	  return value_zero (return_type, VALUE_LVAL (arg1));
	}
      return call_xmethod (argvec0, args);
    }
  // Nothing may run in the debugged program in this mode. The target type of a function type is
  // its return type, and a zero of it with the lvalue kind of ARG1 is enough for the rest of the
  // expression to be typed.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    {
      struct type *return_type;

      return_type = check_typedef (value_type (argvec0))->target_type ();
      return value_zero (return_type, VALUE_LVAL (arg1));
    }
  return call_function_by_hand (argvec0, nullptr, args);
}

/* The symbol of the binary operator OP (OTHEROP for a compound
   assignment), or null.  */

static const char *
binop_operator_symbol (enum exp_opcode op, enum exp_opcode otherop)
{
  switch (op)
    {
    case BINOP_ADD: return "+";
    case BINOP_SUB: return "-";
    case BINOP_MUL: return "*";
    case BINOP_DIV: return "/";
    case BINOP_REM: return "%";
    case BINOP_LSH: return "<<";
    case BINOP_RSH: return ">>";
    case BINOP_BITWISE_AND: return "&";
    case BINOP_BITWISE_IOR: return "|";
    case BINOP_BITWISE_XOR: return "^";
    case BINOP_LOGICAL_AND: return "&&";
    case BINOP_LOGICAL_OR: return "||";
    case BINOP_MIN: return "<?";
    case BINOP_MAX: return ">?";
    case BINOP_ASSIGN: return "=";
    // For a compound assignment OP says only that something is modified; the arithmetic is in
    // OTHEROP, so BINOP_ADD there gives "+=". An OTHEROP outside the inner list, such as a shift,
    // gives null, which value_x_binop reports as an invalid operation.
    case BINOP_ASSIGN_MODIFY:
      switch (otherop)
	{
	case BINOP_ADD: return "+=";
	case BINOP_SUB: return "-=";
	case BINOP_MUL: return "*=";
	case BINOP_DIV: return "/=";
	case BINOP_REM: return "%=";
	case BINOP_BITWISE_AND: return "&=";
	case BINOP_BITWISE_IOR: return "|=";
	case BINOP_BITWISE_XOR: return "^=";
	default: return nullptr;
	}
    case BINOP_SUBSCRIPT: return "[]";
    case BINOP_EQUAL: return "==";
    case BINOP_NOTEQUAL: return "!=";
    case BINOP_LESS: return "<";
    case BINOP_GTR: return ">";
    case BINOP_GEQ: return ">=";
    case BINOP_LEQ: return "<=";
    default: return nullptr;
    }
}

// Apply a binary operator defined by the program. The steps are to spell the operator's name, look
// up the function for it, and then either call that function or, when side effects are to be
// avoided, build a zero of its return type. The left operand must be a structure once references
// are removed.
struct value *
value_x_binop (struct value *arg1, struct value *arg2, enum exp_opcode op,
	       enum exp_opcode otherop, enum noside noside)
{
  // The longest name built here is "operator" with two more characters, as in "operator<<", which
  // takes 11 bytes with its terminator. The copies below are not bounded, so a symbol of more than
  // four characters would overrun this buffer.
  char tstr[13];
  int static_memfuncp;

  arg1 = coerce_ref (arg1);
  arg2 = coerce_ref (arg2);

  if (check_typedef (value_type (arg1))->code () != TYPE_CODE_STRUCT)
    error (_("Can't do that binary op on that type"));

  value *argvec_storage[3];
  vorn::array_view<value *> argvec = argvec_storage;

  // Slot 0 is kept for the function found, slot 1 holds the object by address, as a member
  // function receives it, and slot 2 holds the right operand. The lookup and the call both work on
  // slices of this one array that begin at slot 1.
  argvec[1] = value_addr (arg1);
  argvec[2] = arg2;

  const char *symbol = binop_operator_symbol (op, otherop);
  if (symbol == nullptr)
    error (_("Invalid binary operation specified."));
  strcpy (tstr, "operator");
  strcat (tstr, symbol);

  argvec[0] = value_user_defined_op (&arg1, argvec.slice (1), tstr,
				     &static_memfuncp, noside);

  if (argvec[0])
    return call_user_defined_operator (argvec[0], arg1, argvec.slice (1),
				       static_memfuncp, noside);
  throw_error (NOT_FOUND_ERROR,
	       _("member function %s not found"), tstr);
}

// The unary counterpart of value_x_binop, with the same lookup and call. The difference is the
// number of arguments: just the object for most operators, and one more for the postfix forms.
struct value *
value_x_unop (struct value *arg1, enum exp_opcode op, enum noside noside)
{
  struct vornarch *vornarch = value_type (arg1)->arch ();
  char tstr[13];
  const char *name;
  int static_memfuncp, nargs;

  arg1 = coerce_ref (arg1);

  if (check_typedef (value_type (arg1))->code () != TYPE_CODE_STRUCT)
    error (_("Can't do that unary op on that type"));

  value *argvec_storage[3];
  vorn::array_view<value *> argvec = argvec_storage;

  argvec[1] = value_addr (arg1);
  argvec[2] = 0;

  nargs = 1;

  switch (op)
    {
    case UNOP_PREINCREMENT:
      name = "++";
      break;
    case UNOP_PREDECREMENT:
      name = "--";
      break;
    // C++ tells postfix from prefix by an extra int parameter, for which a plain zero is passed.
    // Without this argument and the higher NARGS, overload resolution would select the prefix
    // operator of the same name.
    case UNOP_POSTINCREMENT:
      name = "++";
      argvec[2] = value_from_longest (builtin_type (vornarch)->builtin_int,
				      0);
      nargs ++;
      break;
    case UNOP_POSTDECREMENT:
      name = "--";
      argvec[2] = value_from_longest (builtin_type (vornarch)->builtin_int,
				      0);
      nargs ++;
      break;
    case UNOP_LOGICAL_NOT:
      name = "!";
      break;
    case UNOP_COMPLEMENT:
      name = "~";
      break;
    case UNOP_NEG:
      name = "-";
      break;
    case UNOP_PLUS:
      name = "+";
      break;
    case UNOP_IND:
      name = "*";
      break;
    case STRUCTOP_PTR:
      name = "->";
      break;
    default:
      error (_("Invalid unary operation specified."));
    }
  strcpy (tstr, "operator");
  strcat (tstr, name);

  // The slice is cut to NARGS so that the null in slot 2 is not taken for an argument of the
  // operators that have none.
  argvec[0] = value_user_defined_op (&arg1, argvec.slice (1, nargs), tstr,
				     &static_memfuncp, noside);

  if (argvec[0])
    {
      if (value_type (argvec[0])->code () == TYPE_CODE_XMETHOD
	  && noside != EVAL_AVOID_SIDE_EFFECTS)
	return call_xmethod (argvec[0], argvec[1]);
      return call_user_defined_operator (argvec[0], arg1,
					 argvec.slice (1, nargs),
					 static_memfuncp, noside);
    }
  throw_error (NOT_FOUND_ERROR,
	       _("member function %s not found"), tstr);
}

/* Concatenation and sets.  */

struct value *
value_concat (struct value *arg1, struct value *arg2)
{
  struct type *type1 = check_typedef (value_type (arg1));
  struct type *type2 = check_typedef (value_type (arg2));

  // One side may be a single element, but not both. An element is later counted as an array of
  // one.
  if (type1->code () != TYPE_CODE_ARRAY && type2->code () != TYPE_CODE_ARRAY)
    error ("no array provided to concatenation");

  LONGEST low1, high1;
  struct type *elttype1 = type1;
  if (elttype1->code () == TYPE_CODE_ARRAY)
    {
      elttype1 = elttype1->target_type ();
      if (!get_array_bounds (type1, &low1, &high1))
	error (_("could not determine array bounds on left-hand-side of "
		 "array concatenation"));
    }
  else
    {
      // Bounds of 0 to 0 make the lone element count as 0 - 0 + 1 = 1 in the length computed
      // below.
      low1 = 0;
      high1 = 0;
    }

  LONGEST low2, high2;
  struct type *elttype2 = type2;
  if (elttype2->code () == TYPE_CODE_ARRAY)
    {
      elttype2 = elttype2->target_type ();
      if (!get_array_bounds (type2, &low2, &high2))
	error (_("could not determine array bounds on right-hand-side of "
		 "array concatenation"));
    }
  else
    {
      low2 = 0;
      high2 = 0;
    }

  // There is no promotion here. The raw bytes of both sides end up in one array, so the elements
  // must already have the same type.
  if (!types_equal (elttype1, elttype2))
    error (_("concatenation with different element types"));

  LONGEST lowbound = current_language->c_style_arrays_p () ? 0 : 1;
  // An array with bounds 0 to 2 joined with a single element has 3 + 1 = 4 elements. The result's
  // bounds follow the language and not the operands: 0 to 3 with C-style arrays, 1 to 4 otherwise.
  // An empty array with bounds 0 to -1 adds nothing.
  LONGEST n_elts = (high1 - low1 + 1) + (high2 - low2 + 1);
  struct type *atype = lookup_array_range_type (elttype1,
						lowbound,
						lowbound + n_elts - 1);

  struct value *result = allocate_value (atype);
  vorn::array_view<vorn_byte> contents = value_contents_raw (result);
  vorn::array_view<const vorn_byte> lhs_contents = value_contents (arg1);
  vorn::array_view<const vorn_byte> rhs_contents = value_contents (arg2);
  // The left operand fills the front and the right operand takes what remains. The two parts add
  // up to the whole because the array was sized from both element counts and one shared element
  // type.
  vorn::copy (lhs_contents, contents.slice (0, lhs_contents.size ()));
  vorn::copy (rhs_contents, contents.slice (lhs_contents.size ()));

  return result;
}

// Return bit INDEX of the set stored at VALADDR as 0 or 1, -1 if INDEX is outside the set's range,
// or -2 if the bounds of that range cannot be determined. Negative results are thus failures, and
// callers must test for them before using the value as a truth value.
int
value_bit_index (struct type *type, const vorn_byte *valaddr, int index)
{
  struct vornarch *vornarch = type->arch ();
  LONGEST low_bound, high_bound;
  LONGEST word;
  unsigned rel_index;
  struct type *range = type->index_type ();

  if (!get_discrete_bounds (range, &low_bound, &high_bound))
    return -2;
  if (index < low_bound || index > high_bound)
    return -1;
  // Bits are numbered from the low bound of the range. For a set over 3 to 20, index 13 is
  // relative bit 10, which is bit 2 of byte 1.
  rel_index = index - low_bound;
  word = extract_unsigned_integer (valaddr + (rel_index / TARGET_CHAR_BIT), 1,
				   type_byte_order (type));
  rel_index %= TARGET_CHAR_BIT;
  // Big-endian targets number the bits of a byte from the most significant end, so relative bit 2
  // is found at shift 7 - 2 = 5 there and at shift 2 on little-endian targets.
  if (vornarch_byte_order (vornarch) == BFD_ENDIAN_BIG)
    rel_index = TARGET_CHAR_BIT - 1 - rel_index;
  return (word >> rel_index) & 1;
}

int
value_in (struct value *element, struct value *set)
{
  int member;
  struct type *settype = check_typedef (value_type (set));
  struct type *eltype = check_typedef (value_type (element));

  // A subrange is judged by the type it is a range of, so an element declared as a range of
  // integers or of an enumeration is accepted.
  if (eltype->code () == TYPE_CODE_RANGE)
    eltype = eltype->target_type ();
  if (settype->code () != TYPE_CODE_SET)
    error (_("Second argument of 'IN' has wrong type"));
  if (eltype->code () != TYPE_CODE_INT
      && eltype->code () != TYPE_CODE_CHAR
      && eltype->code () != TYPE_CODE_ENUM
      && eltype->code () != TYPE_CODE_BOOL)
    error (_("First argument of 'IN' has wrong type"));
  member = value_bit_index (settype, value_contents (set).data (),
			    value_as_long (element));
  // Both failures of value_bit_index are turned into an error here, which leaves 0 and 1 as the
  // possible results.
  if (member < 0)
    error (_("First argument of 'IN' not in range"));
  return member;
}

/* Promotion and floating operands.  */

struct type *
promotion_type (struct type *type1, struct type *type2)
{
  struct type *result_type;

  // A float wins over an integer of any length: an 8-byte integer with a 4-byte float gives the
  // 4-byte float. Among integers, length counts before signedness, so 8-byte signed with 4-byte
  // unsigned gives 8-byte signed, while two 4-byte integers of which one is unsigned give the
  // unsigned type. On a full tie the first type is kept.
  if (is_floating_type (type1) || is_floating_type (type2))
    {
      /* The float wins; of two floats, the longer one.  */
      if (!is_floating_type (type1))
	result_type = type2;
      else if (!is_floating_type (type2))
	result_type = type1;
      else if (type2->length () > type1->length ())
	result_type = type2;
      else
	result_type = type1;
    }
  else
    {
      /* The longer integer; of equal lengths, the unsigned one.  */
      if (type1->length () > type2->length ())
	result_type = type1;
      else if (type2->length () > type1->length ())
	result_type = type2;
      else if (type1->is_unsigned ())
	result_type = type1;
      else if (type2->is_unsigned ())
	result_type = type2;
      else
	result_type = type1;
    }

  return result_type;
}

/* Convert ARG1 and ARG2 into target floats in X and Y, each of its own
   type (*EFF_TYPE_X, *EFF_TYPE_Y): a float as it is, an integer in the
   other operand's float type.  */

static void
value_args_as_target_float (struct value *arg1, struct value *arg2,
			    vorn_byte *x, struct type **eff_type_x,
			    vorn_byte *y, struct type **eff_type_y)
{
  struct type *type1, *type2;

  type1 = check_typedef (value_type (arg1));
  type2 = check_typedef (value_type (arg2));

  // An integer operand is converted to the type of the other one, so at least one side has to be
  // floating. X and Y must each have room for the longer of the floating types involved.
  vorn_assert (is_floating_type (type1) || is_floating_type (type2));

  // Binary and decimal floats have different type codes. Two binary floats of different lengths
  // pass this test and keep their own formats, which is why each operand reports its own effective
  // type.
  if (is_floating_type (type1) && is_floating_type (type2)
      && type1->code () != type2->code ())
    error (_("Mixing decimal floating types with "
	     "other floating types is not allowed."));

  /* One operand ARG of type TYPE into BUF, as a float of OTHER_TYPE
     when it is an integer.  */
  auto as_float = [&] (struct value *arg, struct type *type,
		       struct type *other_type, vorn_byte *buf,
		       struct type **eff_type)
    {
      if (is_floating_type (type))
	{
	  *eff_type = type;
	  memcpy (buf, value_contents (arg).data (), type->length ());
	}
      else if (is_integral_type (type))
	{
	  *eff_type = other_type;
	  // value_as_long returns a signed number, so the largest unsigned 64-bit value arrives as -1.
	  // Converting it as unsigned yields 2^64 - 1 in the float and not minus one.
	  if (type->is_unsigned ())
	    target_float_from_ulongest (buf, *eff_type, value_as_long (arg));
	  else
	    target_float_from_longest (buf, *eff_type, value_as_long (arg));
	}
      else
	error (_("Don't know how to convert from %s to %s."), type1->name (),
	       type2->name ());
    };

  as_float (arg1, type1, type2, x, eff_type_x);
  as_float (arg2, type2, type1, y, eff_type_y);
}

/* Fixed point.  */

static struct value *
fixed_point_binop (struct value *arg1, struct value *arg2, enum exp_opcode op)
{
  struct type *type1 = check_typedef (value_type (arg1));
  struct type *type2 = check_typedef (value_type (arg2));
  const struct language_defn *language = current_language;

  struct vornarch *vornarch = type1->arch ();
  struct value *val;

  vorn_mpq v1, v2, res;

  vorn_assert (is_fixed_point_type (type1) || is_fixed_point_type (type2));
  // Products and quotients use each operand at its full value, without casting it to the other's
  // type first, as that would round it too early. With a scaling factor of 1/4, a multiplier of
  // 0.1 would become 0 and so would the product. Only the result is fitted to the fixed-point
  // type.
  if (op == BINOP_MUL || op == BINOP_DIV)
    {
      v1 = value_to_vorn_mpq (arg1);
      v2 = value_to_vorn_mpq (arg2);

      /* The first fixed-point operand's type holds the result.  */
      if (is_fixed_point_type (type1))
	type2 = type1;
      else
	type1 = type2;
    }
  else
    {
      // The remaining operators need both operands in fixed point, so a plain number is cast to
      // the type of the other operand. Two fixed-point operands stay as they are: each is read
      // below with its own scaling factor, and the rationals can then be added or compared
      // directly.
      if (!is_fixed_point_type (type1))
	{
	  arg1 = value_cast (type2, arg1);
	  type1 = type2;
	}
      if (!is_fixed_point_type (type2))
	{
	  arg2 = value_cast (type1, arg2);
	  type2 = type1;
	}

      v1.read_fixed_point (value_contents (arg1),
			   type_byte_order (type1), type1->is_unsigned (),
			   type1->fixed_point_scaling_factor ());
      v2.read_fixed_point (value_contents (arg2),
			   type_byte_order (type2), type2->is_unsigned (),
			   type2->fixed_point_scaling_factor ());
    }

  // TYPE1 is captured by value at this point, so this must come after the code above has made it a
  // fixed-point type. The results of the arithmetic operators take that type.
  auto fixed_point_to_value = [type1] (const vorn_mpq &fp)
    {
      value *fp_val = allocate_value (type1);

      fp.write_fixed_point
	(value_contents_raw (fp_val),
	 type_byte_order (type1),
	 type1->is_unsigned (),
	 type1->fixed_point_scaling_factor ());

      return fp_val;
    };

  switch (op)
    {
    case BINOP_ADD:
      mpq_add (res.val, v1.val, v2.val);
      val = fixed_point_to_value (res);
      break;

    case BINOP_SUB:
      mpq_sub (res.val, v1.val, v2.val);
      val = fixed_point_to_value (res);
      break;

    case BINOP_MIN:
      val = fixed_point_to_value (mpq_cmp (v1.val, v2.val) < 0 ? v1 : v2);
      break;

    case BINOP_MAX:
      val = fixed_point_to_value (mpq_cmp (v1.val, v2.val) > 0 ? v1 : v2);
      break;

    case BINOP_MUL:
      mpq_mul (res.val, v1.val, v2.val);
      val = fixed_point_to_value (res);
      break;

    case BINOP_DIV:
      // GMP treats a zero divisor as a fatal condition, so it has to be turned into an ordinary
      // error before mpq_div is reached.
      if (mpq_sgn (v2.val) == 0)
	error (_("Division by zero"));
      mpq_div (res.val, v1.val, v2.val);
      val = fixed_point_to_value (res);
      break;

    case BINOP_EQUAL:
      // A comparison yields the language's boolean type, not fixed point. Equality and less-than
      // are handled; other comparisons end in the error below.
      val = value_from_ulongest (language_bool_type (language, vornarch),
				 mpq_cmp (v1.val, v2.val) == 0 ? 1 : 0);
      break;

    case BINOP_LESS:
      val = value_from_ulongest (language_bool_type (language, vornarch),
				 mpq_cmp (v1.val, v2.val) < 0 ? 1 : 0);
      break;

    default:
      error (_("Integer-only operation on fixed point number."));
    }

  return val;
}

// Declared ahead because the two call each other: scalar_binop passes complex operands to
// complex_binop, which does its arithmetic on the parts with scalar_binop.
static struct value *scalar_binop (struct value *arg1, struct value *arg2,
				   enum exp_opcode op);

/* Complex numbers.  */

/* The real and imaginary parts of ARG; a non-complex value has a zero
   imaginary part of its own type.  */

static std::pair<struct value *, struct value *>
complex_parts (struct value *arg)
{
  struct type *type = check_typedef (value_type (arg));
  if (type->code () == TYPE_CODE_COMPLEX)
    return { value_real_part (arg), value_imaginary_part (arg) };
  return { arg, value_zero (type, not_lval) };
}

// Complex arithmetic is reduced to scalar arithmetic on real and imaginary parts. Either operand
// may be a plain number. All four parts are first cast to one promoted type, so that complex float
// with double works in double and gives complex double.
static struct value *
complex_binop (struct value *arg1, struct value *arg2, enum exp_opcode op)
{
  auto [x_re, x_im] = complex_parts (arg1);
  auto [y_re, y_im] = complex_parts (arg2);
  struct type *arg1_real_type = check_typedef (value_type (x_re));
  struct type *arg2_real_type = check_typedef (value_type (y_re));

  struct type *comp_type = promotion_type (arg1_real_type, arg2_real_type);
  if (!can_create_complex_type (comp_type))
    error (_("Argument to complex arithmetic operation not supported."));
  x_re = value_cast (comp_type, x_re);
  x_im = value_cast (comp_type, x_im);
  y_re = value_cast (comp_type, y_re);
  y_im = value_cast (comp_type, y_im);

  struct type *result_type = init_complex_type (nullptr, comp_type);

  struct value *result_real, *result_imag;
  switch (op)
    {
    case BINOP_ADD:
    case BINOP_SUB:
      result_real = scalar_binop (x_re, y_re, op);
      result_imag = scalar_binop (x_im, y_im, op);
      break;

    case BINOP_MUL:
      {
	// This is (a+bi)(c+di) = (ac-bd) + (ad+bc)i. For (1+2i)(3+4i) the real part is 3 - 8 = -5 and
	// the imaginary part is 4 + 6 = 10.
	struct value *x1 = scalar_binop (x_re, y_re, op);
	struct value *x2 = scalar_binop (x_im, y_im, op);
	result_real = scalar_binop (x1, x2, BINOP_SUB);

	x1 = scalar_binop (x_re, y_im, op);
	x2 = scalar_binop (x_im, y_re, op);
	result_imag = scalar_binop (x1, x2, BINOP_ADD);
      }
      break;

    case BINOP_DIV:
      {
	// A real divisor divides both parts as they are. A complex one is first made real: for
	// (1+2i)/(3+4i) the numerator becomes (1+2i)(3-4i) = 11+2i and the divisor 3*3 + 4*4 = 25,
	// giving 0.44+0.08i.
	struct value *divisor = y_re;
	if (check_typedef (value_type (arg2))->code () == TYPE_CODE_COMPLEX)
	  {
	    /* Multiplying by the conjugate of the divisor makes it real:
	       c·c + d·d.  */
	    struct value *conjugate = value_complement (arg2);
	    // The dividend is put together again from its promoted parts. The conjugate still has the
	    // type of ARG2, and the multiplication promotes it.
	    struct value *numerator
	      = complex_binop (value_literal_complex (x_re, x_im,
						      result_type),
			       conjugate, BINOP_MUL);
	    x_re = value_cast (comp_type, value_real_part (numerator));
	    x_im = value_cast (comp_type, value_imaginary_part (numerator));

	    struct value *c2 = scalar_binop (y_re, y_re, BINOP_MUL);
	    struct value *d2 = scalar_binop (y_im, y_im, BINOP_MUL);
	    divisor = scalar_binop (c2, d2, BINOP_ADD);
	  }

	result_real = scalar_binop (x_re, divisor, op);
	result_imag = scalar_binop (x_im, divisor, op);
      }
      break;

    case BINOP_EQUAL:
    case BINOP_NOTEQUAL:
      {
	/* The parts compare as numbers; floating parts have no equality
	   operator of their own.  */
	bool re_equal = value_equal (x_re, y_re);
	bool im_equal = value_equal (x_im, y_im);
	// Two complex numbers are equal if both parts are, and unequal as soon as one part differs.
	// The answer is a boolean, so this case returns directly and does not reach the code that
	// builds a complex result.
	bool result = (op == BINOP_EQUAL
		       ? re_equal && im_equal : !re_equal || !im_equal);
	struct type *bool_type
	  = language_bool_type (current_language, comp_type->arch ());
	return value_from_longest (bool_type, result);
      }

    default:
      error (_("Invalid binary operation on numbers."));
    }

  return value_literal_complex (result_real, result_imag, result_type);
}

/* Integers.  */

/* Whether COUNT (of type COUNT_TYPE) is a usable count for the shift OP
   of RESULT_TYPE; sets *NBITS.  A negative count warns (an error under
   Go), and so does, except under Go, a count not below the width.  */

static bool
check_valid_shift_count (enum exp_opcode op, struct type *result_type,
			 struct type *count_type, LONGEST count,
			 ULONGEST *nbits)
{
  // The sign is tested only for a signed count type. A huge unsigned count also arrives as a
  // negative number, but it passes here and is caught by the width test below. *NBITS is left
  // unset when the count is negative, so callers must not read it after a false return.
  if (!count_type->is_unsigned () && count < 0)
    {
      const char *msg = (op == BINOP_RSH
			 ? _("right shift count is negative")
			 : _("left shift count is negative"));
      if (current_language->la_language == language_go)
	error (("%s"), msg);
      warning (("%s"), msg);
      return false;
    }

  *nbits = (ULONGEST) count;
  // The width is in bits: units are turned back into bytes and then multiplied by 8. A four-byte
  // type thus accepts counts from 0 to 31. Shifting the host's own integers by their width or more
  // would be undefined.
  ULONGEST width = (type_length_units (result_type) * HOST_CHAR_BIT
		    * vornarch_addressable_memory_unit_size
			(result_type->arch ()));
  if (*nbits >= width)
    {
      if (current_language->la_language != language_go)
	{
	  if (op == BINOP_RSH)
	    warning (_("right shift count >= width of type"));
	  else
	    warning (_("left shift count >= width of type"));
	}
      return false;
    }

  return true;
}

/* The integer operators in one signedness.  Signed arithmetic is done
   on the two's complement bits, so that overflow wraps instead of being
   undefined, and the most negative value divided by -1 wraps to itself
   instead of trapping.  */

static ULONGEST
int_add (ULONGEST a, ULONGEST b)
{
  return a + b;
}

static LONGEST
int_add (LONGEST a, LONGEST b)
{
  return (LONGEST) ((ULONGEST) a + (ULONGEST) b);
}

static ULONGEST
int_sub (ULONGEST a, ULONGEST b)
{
  return a - b;
}

static LONGEST
int_sub (LONGEST a, LONGEST b)
{
  return (LONGEST) ((ULONGEST) a - (ULONGEST) b);
}

static ULONGEST
int_mul (ULONGEST a, ULONGEST b)
{
  return a * b;
}

static LONGEST
int_mul (LONGEST a, LONGEST b)
{
  return (LONGEST) ((ULONGEST) a * (ULONGEST) b);
}

/* A / B truncating towards zero.  */

static ULONGEST
int_quotient (ULONGEST a, ULONGEST b)
{
  return a / b;
}

static LONGEST
int_quotient (LONGEST a, LONGEST b)
{
  if (b == -1)
    return (LONGEST) (0 - (ULONGEST) a);
  return a / b;
}

/* A % B with the sign of A.  */

static ULONGEST
int_remainder (ULONGEST a, ULONGEST b)
{
  return a % b;
}

static LONGEST
int_remainder (LONGEST a, LONGEST b)
{
  // Anything is divisible by -1, so the answer is known without dividing. Dividing the most
  // negative value by -1 overflows on the host even when only the remainder is wanted.
  if (b == -1)
    return 0;
  return a % b;
}

/* A MOD B: A for a zero B; otherwise floored, with the sign of B, as MOD
   has it in the languages that have it (-1 MOD 2 is 1, -7 MOD 2 is 1).
   Unsigned values have no sign to floor.  */

static ULONGEST
int_modulo (ULONGEST a, ULONGEST b)
{
  return b == 0 ? a : a % b;
}

static LONGEST
int_modulo (LONGEST a, LONGEST b)
{
  if (b == 0)
    return a;
  LONGEST r = int_remainder (a, b);
  // The host's remainder has the sign of A, so it is moved by one B when it is nonzero and its
  // sign differs from that of B. For 7 MOD -2 the remainder 1 becomes 1 + -2 = -1; for 6 MOD -2 it
  // is 0 and stays so.
  if (r != 0 && (r < 0) != (b < 0))
    r = int_add (r, b);
  return r;
}

/* A raised to the power B, wrapping; a negative power gives 0, except of
   0, which is an error.  */

static ULONGEST
int_power (ULONGEST a, LONGEST b)
{
  return uinteger_pow (a, b);
}

static LONGEST
int_power (LONGEST a, LONGEST b)
{
  if (b < 0)
    {
      if (a == 0)
	error (_("Attempt to raise 0 to negative power."));
      return 0;
    }
  // The low 64 bits of a product do not depend on signedness, so the power can be computed on the
  // bits and converted back: (-2) to the power 3 comes out as -8.
  return (LONGEST) uinteger_pow ((ULONGEST) a, b);
}

/* V1 OP V2 for an integer type whose values are T (LONGEST or
   ULONGEST).  */

template<typename T>
static T
integer_op (enum exp_opcode op, T v1, T v2)
{
  // The helpers called here are overloaded on LONGEST and ULONGEST, so T selects the signed or the
  // unsigned rules for the whole operation. The bitwise, logical and comparison operators need no
  // helper, as none of them can overflow or trap.
  switch (op)
    {
    case BINOP_ADD: return int_add (v1, v2);
    case BINOP_SUB: return int_sub (v1, v2);
    case BINOP_MUL: return int_mul (v1, v2);

    case BINOP_DIV:
    case BINOP_INTDIV:
      // Division by zero is undefined on the host, so it is reported before it is tried. BINOP_REM
      // does the same, but BINOP_MOD does not need to, because int_modulo defines the zero case.
      if (v2 == 0)
	error (_("Division by zero"));
      return int_quotient (v1, v2);

    case BINOP_EXP:
      // The exponent keeps its sign even when the base is unsigned. In the ULONGEST form a power
      // of -1 is held as 2^64 - 1, and this cast turns it back into -1.
      return int_power (v1, (LONGEST) v2);

    case BINOP_REM:
      if (v2 == 0)
	error (_("Division by zero"));
      return int_remainder (v1, v2);

    case BINOP_MOD:
      return int_modulo (v1, v2);

    case BINOP_BITWISE_AND: return v1 & v2;
    case BINOP_BITWISE_IOR: return v1 | v2;
    case BINOP_BITWISE_XOR: return v1 ^ v2;
    case BINOP_LOGICAL_AND: return v1 && v2;
    case BINOP_LOGICAL_OR: return v1 || v2;
    case BINOP_MIN: return v1 < v2 ? v1 : v2;
    case BINOP_MAX: return v1 > v2 ? v1 : v2;
    case BINOP_EQUAL: return v1 == v2;
    case BINOP_NOTEQUAL: return v1 != v2;
    case BINOP_LESS: return v1 < v2;
    case BINOP_GTR: return v1 > v2;
    case BINOP_LEQ: return v1 <= v2;
    case BINOP_GEQ: return v1 >= v2;

    default:
      error (_("Invalid binary operation on numbers."));
    }
}

/* A shifted by NBITS (a valid count) in RESULT_TYPE: the bits, so that a
   negative operand is not undefined; a signed right shift is
   arithmetic.  */

static struct value *
shift_value (struct type *result_type, enum exp_opcode op, LONGEST a,
	     ULONGEST nbits)
{
  // A left shift moves the same bits whatever the signedness: -1 shifted by 4 has the bits of -16,
  // with no undefined shift of a negative number.
  if (op == BINOP_LSH)
    return value_from_ulongest (result_type, (ULONGEST) a << nbits);
  if (result_type->is_unsigned ())
    return value_from_ulongest (result_type, (ULONGEST) a >> nbits);
  // For a negative A the complement is shifted and complemented back, which brings in ones from
  // the left. For -8 shifted by 1, the complement is 7, shifted it is 3, and complementing that
  // gives -4.
  LONGEST v = (a >= 0 ? (LONGEST) ((ULONGEST) a >> nbits)
	       : (LONGEST) ~(~(ULONGEST) a >> nbits));
  return value_from_longest (result_type, v);
}

// Integer arithmetic is done in 64 bits and then stored at the length of the result type. Shifts
// go a separate way because a bad count still has a result, which the other operators have no
// counterpart for.
static struct value *
integer_binop (struct value *arg1, struct value *arg2, enum exp_opcode op)
{
  struct type *type1 = check_typedef (value_type (arg1));
  struct type *type2 = check_typedef (value_type (arg2));
  struct type *result_type;

  // A shift or a power has the type of its left operand alone; the type of the count or exponent
  // does not widen it. A one-byte left operand therefore takes shift counts from 0 to 7.
  if (op == BINOP_RSH || op == BINOP_LSH || op == BINOP_EXP)
    result_type = type1;
  else
    result_type = promotion_type (type1, type2);

  LONGEST a = value_as_long (arg1);
  LONGEST b = value_as_long (arg2);

  if (op == BINOP_LSH || op == BINOP_RSH)
    {
      ULONGEST nbits;
      if (check_valid_shift_count (op, result_type, type2, b, &nbits))
	return shift_value (result_type, op, a, nbits);

      /* An invalid count gives 0, or all sign bits for an arithmetic
	 right shift.  */
      LONGEST v = 0;
      // This is the limit the valid shifts approach: shifting a negative number right again and
      // again ends at -1, and a non-negative one ends at 0.
      if (op == BINOP_RSH && !result_type->is_unsigned () && a < 0)
	v = -1;
      return value_from_longest (result_type, v);
    }

  struct value *val = allocate_value (result_type);
  // The signedness of the result type decides how both operands are read, which matters for
  // division, remainders and ordering.
  if (result_type->is_unsigned ())
    store_unsigned_integer (value_contents_raw (val).data (),
			    result_type->length (),
			    type_byte_order (result_type),
			    integer_op<ULONGEST> (op, a, b));
  else
    store_signed_integer (value_contents_raw (val).data (),
			  result_type->length (),
			  type_byte_order (result_type),
			  integer_op<LONGEST> (op, a, b));
  return val;
}

/* The scalar rules of value_binop.  */

static struct value *
scalar_binop (struct value *arg1, struct value *arg2, enum exp_opcode op)
{
  struct value *val;
  struct type *type1, *type2, *result_type;

  // The kinds of numbers are told apart in a fixed order, and the order decides the result:
  // complex first, then fixed point, floating, boolean, and plain integers last. Two references
  // are compared and computed by what they refer to.
  arg1 = coerce_ref (arg1);
  arg2 = coerce_ref (arg2);

  type1 = check_typedef (value_type (arg1));
  type2 = check_typedef (value_type (arg2));

  // This has to come before the test below, which does not list complex types among the numbers
  // and would refuse them.
  if (type1->code () == TYPE_CODE_COMPLEX
      || type2->code () == TYPE_CODE_COMPLEX)
    return complex_binop (arg1, arg2, op);

  if ((!is_floating_value (arg1)
       && !is_integral_type (type1)
       && !is_fixed_point_type (type1))
      || (!is_floating_value (arg2)
	  && !is_integral_type (type2)
	  && !is_fixed_point_type (type2)))
    error (_("Argument to arithmetic operation not a number or boolean."));

  // Fixed point is checked before floating, so fixed point times a float is computed as rationals
  // and gives a fixed-point result.
  if (is_fixed_point_type (type1) || is_fixed_point_type (type2))
    return fixed_point_binop (arg1, arg2, op);

  if (is_floating_type (type1) || is_floating_type (type2))
    {
      result_type = promotion_type (type1, type2);
      val = allocate_value (result_type);

      struct type *eff_type_v1, *eff_type_v2;
      vorn::byte_vector v1, v2;
      // The result type's length is enough for both buffers: with two floats it is the longer
      // type, and with one float the integer is converted to exactly that type.
      v1.resize (result_type->length ());
      v2.resize (result_type->length ());

      value_args_as_target_float (arg1, arg2,
				  v1.data (), &eff_type_v1,
				  v2.data (), &eff_type_v2);
      target_float_binop (op, v1.data (), eff_type_v1,
			  v2.data (), eff_type_v2,
			  value_contents_raw (val).data (), result_type);
    }
  else if (type1->code () == TYPE_CODE_BOOL
	   || type2->code () == TYPE_CODE_BOOL)
    {
      // One boolean operand is enough to get here. The bitwise operators and the two equality
      // tests are defined for that case; arithmetic and ordering on booleans are errors.
      LONGEST v1, v2, v = 0;

      v1 = value_as_long (arg1);
      v2 = value_as_long (arg2);

      switch (op)
	{
	case BINOP_BITWISE_AND:
	  v = v1 & v2;
	  break;

	case BINOP_BITWISE_IOR:
	  v = v1 | v2;
	  break;

	case BINOP_BITWISE_XOR:
	  v = v1 ^ v2;
	  break;

	case BINOP_EQUAL:
	  v = v1 == v2;
	  break;

	case BINOP_NOTEQUAL:
	  v = v1 != v2;
	  break;

	default:
	  error (_("Invalid operation on booleans."));
	}

      // The result keeps the type of the left operand, so an integer & a boolean is an integer,
      // while the operands the other way round give a boolean.
      result_type = type1;

      val = allocate_value (result_type);
      store_signed_integer (value_contents_raw (val).data (),
			    result_type->length (),
			    type_byte_order (result_type),
			    v);
    }
  else
    val = integer_binop (arg1, arg2, op);

  return val;
}

/* Vectors.  */

struct value *
value_vector_widen (struct value *scalar_value, struct type *vector_type)
{
  /* Widen the scalar to a vector.  */
  struct type *eltype, *scalar_type;
  struct value *elval;
  LONGEST low_bound, high_bound;
  int i;

  vector_type = check_typedef (vector_type);

  vorn_assert (vector_type->code () == TYPE_CODE_ARRAY
	       && vector_type->is_vector ());

  if (!get_array_bounds (vector_type, &low_bound, &high_bound))
    error (_("Could not determine the vector bounds"));

  eltype = check_typedef (vector_type->target_type ());
  // The scalar is cast once and its bytes are then repeated for each element. When the element
  // type is shorter, the cast value is compared with the original: 300 cast to an unsigned
  // one-byte element becomes 44, which differs, so it is refused, while 44 itself would be
  // accepted.
  elval = value_cast (eltype, scalar_value);

  scalar_type = check_typedef (value_type (scalar_value));

  /* Only a scalar that survives the cast to the element type widens.  */
  if (eltype->length () < scalar_type->length ()
      && !value_equal (elval, scalar_value))
    error (_("conversion of scalar to vector involves truncation"));

  value *val = allocate_value (vector_type);
  vorn::array_view<vorn_byte> val_contents = value_contents_writeable (val);
  int elt_len = eltype->length ();

  for (i = 0; i < high_bound - low_bound + 1; i++)
    /* Duplicate the contents of elval into the destination vector.  */
    vorn::copy (value_contents_all (elval),
		val_contents.slice (i * elt_len, elt_len));

  return val;
}

/* The vector rules of value_binop.  */

static struct value *
vector_binop (struct value *val1, struct value *val2, enum exp_opcode op)
{
  struct type *type1, *type2, *eltype1, *eltype2;
  int t1_is_vec, t2_is_vec, elsize, i;
  LONGEST low_bound1, high_bound1, low_bound2, high_bound2;

  type1 = check_typedef (value_type (val1));
  type2 = check_typedef (value_type (val2));

  t1_is_vec = (type1->code () == TYPE_CODE_ARRAY
	       && type1->is_vector ()) ? 1 : 0;
  t2_is_vec = (type2->code () == TYPE_CODE_ARRAY
	       && type2->is_vector ()) ? 1 : 0;

  if (!t1_is_vec || !t2_is_vec)
    error (_("Vector operations are only supported among vectors"));

  if (!get_array_bounds (type1, &low_bound1, &high_bound1)
      || !get_array_bounds (type2, &low_bound2, &high_bound2))
    error (_("Could not determine the vector bounds"));

  eltype1 = check_typedef (type1->target_type ());
  eltype2 = check_typedef (type2->target_type ());
  elsize = eltype1->length ();

  // The operands must agree in element kind, size and signedness and in their bounds. The loop
  // below relies on this: it uses one element count for both vectors and writes each result into a
  // slot of the first vector's element size.
  if (eltype1->code () != eltype2->code ()
      || elsize != (int) eltype2->length ()
      || eltype1->is_unsigned () != eltype2->is_unsigned ()
      || low_bound1 != low_bound2 || high_bound1 != high_bound2)
    error (_("Cannot perform operation on vectors with different types"));

  value *val = allocate_value (type1);
  vorn::array_view<vorn_byte> val_contents = value_contents_writeable (val);
  // The mark is taken after VAL has been allocated, so the temporary values made for each element
  // can be released at the end while the result remains.
  scoped_value_mark mark;
  for (i = 0; i < high_bound1 - low_bound1 + 1; i++)
    {
      // Each pair of elements goes back through value_binop, so the elements follow the scalar
      // rules, including their errors: one zero divisor in an integer vector ends the whole
      // operation.
      value *tmp = value_binop (value_subscript (val1, i),
				value_subscript (val2, i), op);
      vorn::copy (value_contents_all (tmp),
		  val_contents.slice (i * elsize, elsize));
    }

  return val;
}

// The entry point for arithmetic on values. Two scalars go to scalar_binop and two vectors to
// vector_binop; in a mixed pair the scalar is first repeated into a vector of the other operand's
// type. An array that is not a vector counts as a scalar here and is refused by scalar_binop as
// not being a number.
struct value *
value_binop (struct value *arg1, struct value *arg2, enum exp_opcode op)
{
  struct value *val;
  struct type *type1 = check_typedef (value_type (arg1));
  struct type *type2 = check_typedef (value_type (arg2));
  int t1_is_vec = (type1->code () == TYPE_CODE_ARRAY
		   && type1->is_vector ());
  int t2_is_vec = (type2->code () == TYPE_CODE_ARRAY
		   && type2->is_vector ());

  if (!t1_is_vec && !t2_is_vec)
    val = scalar_binop (arg1, arg2, op);
  else if (t1_is_vec && t2_is_vec)
    val = vector_binop (arg1, arg2, op);
  else
    {
      /* Widen the scalar operand to a vector.  */
      struct value **v = t1_is_vec ? &arg2 : &arg1;
      // T is the type of the scalar side and V points at the parameter holding it, so that the
      // assignment below replaces the right operand and the order of the two, which matters for
      // subtraction and division, is kept.
      struct type *t = t1_is_vec ? type2 : type1;

      if (t->code () != TYPE_CODE_FLT
	  && t->code () != TYPE_CODE_DECFLOAT
	  && !is_integral_type (t))
	error (_("Argument to operation not a number or boolean."));

      /* Replicate the scalar value to make a vector value.  */
      *v = value_vector_widen (*v, t1_is_vec ? type1 : type2);

      val = vector_binop (arg1, arg2, op);
    }

  return val;
}

/* Logical not, equality and ordering.  */

bool
value_logical_not (struct value *arg1)
{
  int len;
  const vorn_byte *p;
  struct type *type1;

  // An array becomes the address of its first element, so the test is on that address and not on
  // the elements, as in C.
  arg1 = coerce_array (arg1);
  type1 = check_typedef (value_type (arg1));

  // Floats cannot be tested bytewise: negative zero has its sign bit set and still has to count as
  // zero.
  if (is_floating_value (arg1))
    return target_float_is_zero (value_contents (arg1).data (), type1);

  len = type1->length ();
  p = value_contents (arg1).data ();

  // LEN falls below zero only if no nonzero byte was met. Even a nonzero last byte leaves it at 0,
  // so the test after the loop tells the two ends apart.
  while (--len >= 0)
    {
      if (*p++)
	break;
    }

  return len < 0;
}

/* Compare the strings ARG1 and ARG2 bytewise as unsigned bytes: -1, 0 or
   1.  */

static int
value_strcmp (struct value *arg1, struct value *arg2)
{
  int len1 = value_type (arg1)->length ();
  int len2 = value_type (arg2)->length ();
  const vorn_byte *s1 = value_contents (arg1).data ();
  const vorn_byte *s2 = value_contents (arg2).data ();
  int i, len = len1 < len2 ? len1 : len2;

  for (i = 0; i < len; i++)
    {
      if (s1[i] < s2[i])
	return -1;
      else if (s1[i] > s2[i])
	return 1;
      else
	continue;
    }

  // When the common part is equal, the shorter string sorts first: "ab" is less than "abc".
  if (len1 < len2)
    return -1;
  else if (len1 > len2)
    return 1;
  else
    return 0;
}

/* ARG1 and ARG2, floating or integral, as target floats of the longer
   length, compared: -1, 0 or 1.  */

static int
compare_as_target_floats (struct value *arg1, struct value *arg2)
{
  struct type *type1 = check_typedef (value_type (arg1));
  struct type *type2 = check_typedef (value_type (arg2));
  struct type *eff_type_v1, *eff_type_v2;
  vorn::byte_vector v1, v2;
  // Either operand may end up in the other's type, so both buffers get the longer length. With an
  // 8-byte integer and a 4-byte float this is more than the float needs, which does no harm.
  v1.resize (std::max (type1->length (), type2->length ()));
  v2.resize (std::max (type1->length (), type2->length ()));

  value_args_as_target_float (arg1, arg2,
			      v1.data (), &eff_type_v1,
			      v2.data (), &eff_type_v2);

  return target_float_compare (v1.data (), eff_type_v1,
			       v2.data (), eff_type_v2);
}

// The comparison is chosen from the kinds of both operands: integers by value, any mix of integers
// and floats as floats, a pointer with an integer by address, and other operands of the same kind
// and length byte by byte. Arrays are compared as addresses after the coercion;
// value_equal_contents compares their elements.
int
value_equal (struct value *arg1, struct value *arg2)
{
  int len;
  const vorn_byte *p1;
  const vorn_byte *p2;
  struct type *type1, *type2;
  enum type_code code1;
  enum type_code code2;
  int is_int1, is_int2;

  arg1 = coerce_array (arg1);
  arg2 = coerce_array (arg2);

  type1 = check_typedef (value_type (arg1));
  type2 = check_typedef (value_type (arg2));
  code1 = type1->code ();
  code2 = type2->code ();
  is_int1 = is_integral_type (type1);
  is_int2 = is_integral_type (type2);

  if (is_int1 && is_int2)
    return longest_to_int (value_as_long (value_binop (arg1, arg2,
						       BINOP_EQUAL)));
  else if ((is_floating_value (arg1) || is_int1)
	   && (is_floating_value (arg2) || is_int2))
    return compare_as_target_floats (arg1, arg2) == 0;

  /* A pointer and an integer: the address against the number.  */
  else if (code1 == TYPE_CODE_PTR && is_int2)
    return value_as_address (arg1) == (CORE_ADDR) value_as_long (arg2);
  else if (code2 == TYPE_CODE_PTR && is_int1)
    return (CORE_ADDR) value_as_long (arg1) == value_as_address (arg2);

  else if (code1 == code2
	   && ((len = (int) type1->length ())
	       == (int) type2->length ()))
    {
      p1 = value_contents (arg1).data ();
      p2 = value_contents (arg2).data ();
      // As in value_logical_not, LEN is negative after the loop only if it ran to the end without
      // a difference. Two pointers of equal length are compared here, whatever they point to.
      while (--len >= 0)
	{
	  if (*p1++ != *p2++)
	    break;
	}
      return len < 0;
    }
  else if (code1 == TYPE_CODE_STRING && code2 == TYPE_CODE_STRING)
    {
      // Strings of equal length were handled by the byte comparison above, so those arriving here
      // differ in length and are unequal. This branch makes that an answer and not a type error.
      return value_strcmp (arg1, arg2) == 0;
    }
  else
    error (_("Invalid type combination in equality test."));
}

// Unlike value_equal, this neither coerces arrays to pointers nor promotes numbers: the stored
// bytes of two values of the same kind and length are compared as they stand. A mismatch in kind
// or length gives 0 and no error, so an int and a long of different lengths are never equal here,
// even if they hold the same number.
int
value_equal_contents (struct value *arg1, struct value *arg2)
{
  struct type *type1, *type2;

  type1 = check_typedef (value_type (arg1));
  type2 = check_typedef (value_type (arg2));

  return (type1->code () == type2->code ()
	  && type1->length () == type2->length ()
	  && memcmp (value_contents (arg1).data (),
		     value_contents (arg2).data (),
		     type1->length ()) == 0);
}

// Ordering is chosen by kind in the same way as in value_equal, but there is no bytewise fallback,
// since the order of raw bytes says nothing about the order of most values. Structures, for
// example, are an error here. Greater-than can be had by swapping the operands.
int
value_less (struct value *arg1, struct value *arg2)
{
  enum type_code code1;
  enum type_code code2;
  struct type *type1, *type2;
  int is_int1, is_int2;

  arg1 = coerce_array (arg1);
  arg2 = coerce_array (arg2);

  type1 = check_typedef (value_type (arg1));
  type2 = check_typedef (value_type (arg2));
  code1 = type1->code ();
  code2 = type2->code ();
  is_int1 = is_integral_type (type1);
  is_int2 = is_integral_type (type2);

  if ((is_int1 && is_int2)
      || (is_fixed_point_type (type1) && is_fixed_point_type (type2)))
    return longest_to_int (value_as_long (value_binop (arg1, arg2,
						       BINOP_LESS)));
  else if ((is_floating_value (arg1) || is_int1)
	   && (is_floating_value (arg2) || is_int2))
    return compare_as_target_floats (arg1, arg2) == -1;
  else if (code1 == TYPE_CODE_PTR && code2 == TYPE_CODE_PTR)
    return value_as_address (arg1) < value_as_address (arg2);

  /* An integer and a pointer compare as unsigned addresses.  */
  else if (code1 == TYPE_CODE_PTR && is_int2)
    return value_as_address (arg1) < (CORE_ADDR) value_as_long (arg2);
  else if (code2 == TYPE_CODE_PTR && is_int1)
    return (CORE_ADDR) value_as_long (arg1) < value_as_address (arg2);
  else if (code1 == TYPE_CODE_STRING && code2 == TYPE_CODE_STRING)
    return value_strcmp (arg1, arg2) < 0;
  else
    {
      error (_("Invalid type combination in ordering comparison."));
      return 0;
    }
}

/* Unary operators.  */

struct value *
value_pos (struct value *arg1)
{
  struct type *type;

  arg1 = coerce_ref (arg1);
  type = check_typedef (value_type (arg1));

  // Nothing is computed: the result has the operand's contents under its type without typedefs.
  // The work is in refusing operands, such as pointers and structures, for which a plus sign has
  // no meaning.
  if (is_integral_type (type) || is_floating_value (arg1)
      || (type->code () == TYPE_CODE_ARRAY && type->is_vector ())
      || type->code () == TYPE_CODE_COMPLEX)
    return value_from_contents (type, value_contents (arg1).data ());
  else
    error (_("Argument to positive operation not a number."));
}

/* Apply FN to each element of the vector ARG1 into a new vector.  */

static struct value *
vector_unop (struct value *arg1, struct value *(*fn) (struct value *))
{
  struct type *type = check_typedef (value_type (arg1));
  struct type *eltype = check_typedef (type->target_type ());
  struct value *val = allocate_value (type);
  vorn::array_view<vorn_byte> val_contents = value_contents_writeable (val);
  int size = eltype->length ();
  LONGEST low_bound, high_bound;

  if (!get_array_bounds (type, &low_bound, &high_bound))
    error (_("Could not determine the vector bounds"));

  for (LONGEST i = 0; i < high_bound - low_bound + 1; i++)
    {
      // FN has to return a value as long as the element it was given, because its contents are
      // copied into a slot of exactly that size. value_neg and value_complement both keep the type
      // of an integer element.
      struct value *tmp = fn (value_subscript (arg1, i));
      vorn::copy (value_contents_all (tmp),
		  val_contents.slice (i * size, size));
    }
  return val;
}

// Negation is subtraction from zero, so it takes its overflow rule from value_binop: for a 64-bit
// integer the most negative value wraps to itself. The zero is made in the operand's own type so
// that promotion leaves the type unchanged. Vectors and complex numbers come back to this function
// for their elements and parts.
struct value *
value_neg (struct value *arg1)
{
  struct type *type;

  arg1 = coerce_ref (arg1);
  type = check_typedef (value_type (arg1));

  if (is_integral_type (type) || is_floating_type (type))
    return value_binop (value_from_longest (type, 0), arg1, BINOP_SUB);
  else if (is_fixed_point_type (type))
    return value_binop (value_zero (type, not_lval), arg1, BINOP_SUB);
  else if (type->code () == TYPE_CODE_ARRAY && type->is_vector ())
    return vector_unop (arg1, value_neg);
  else if (type->code () == TYPE_CODE_COMPLEX)
    {
      struct value *real = value_real_part (arg1);
      struct value *imag = value_imaginary_part (arg1);

      real = value_neg (real);
      imag = value_neg (imag);
      return value_literal_complex (real, imag, type);
    }
  else
    error (_("Argument to negate operation not a number."));
}

// The bitwise complement of an integer, applied element by element to a vector. On a complex
// number the operator means the conjugate, as in GNU C, and complex_binop relies on that meaning
// for division.
struct value *
value_complement (struct value *arg1)
{
  struct type *type;
  struct value *val;

  arg1 = coerce_ref (arg1);
  type = check_typedef (value_type (arg1));

  if (is_integral_type (type))
    val = value_from_longest (type, ~value_as_long (arg1));
  else if (type->code () == TYPE_CODE_ARRAY && type->is_vector ())
    val = vector_unop (arg1, value_complement);
  else if (type->code () == TYPE_CODE_COMPLEX)
    {
      struct value *real = value_real_part (arg1);
      struct value *imag = value_imaginary_part (arg1);

      // The conjugate of 3+4i is 3-4i: just the imaginary part changes sign, and no bits are
      // inverted.
      imag = value_neg (imag);
      return value_literal_complex (real, imag, type);
    }
  else
    error (_("Argument to complement operation not an integer, boolean."));

  return val;
}

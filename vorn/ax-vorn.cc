// Compiling expressions to agent expressions, either to compute a value
// on the target or to record what a value is made of at a tracepoint.

#include "vorn/defs.h"
#include "vorn/ax-vorn.h"

#include <string.h>

#include <string>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/ax.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/c-lang.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/cp-support.h"
#include "vorn/expop.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/linespec.h"
#include "vorn/location.h"
#include "vorn/minsyms.h"
#include "vorn/overlay.h"
#include "vorn/parse.h"
#include "vorn/regcache.h"
#include "vorn/symtab.h"
#include "vorn/top.h"
#include "vorn/tracepoint.h"
#include "vorn/typeprint.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/format.h"

/* Extending and converting integers.  */

/* Make the top, computed in a wider register, a value of TYPE.  */

static void
gen_extend (struct agent_expr *ax, struct type *type)
{
  int bits = type->length () * TARGET_CHAR_BIT;

  if (type->is_unsigned ())
    ax_zero_ext (ax, bits);
  else
    ax_ext (ax, bits);
}

static void
gen_conversion (struct agent_expr *ax, struct type *from, struct type *to)
{
  if (to->length () < from->length ())
    gen_extend (ax, to);
  else if (to->length () == from->length ())
    {
      if (from->is_unsigned () != to->is_unsigned ())
	gen_extend (ax, to);
    }
  else if (to->is_unsigned ())
    gen_extend (ax, to);
}

/* Whether converting FROM to TO emits any code.  */

static bool
is_nontrivial_conversion (struct type *from, struct type *to)
{
  agent_expr scratch (nullptr, 0);

  gen_conversion (&scratch, from, to);
  return scratch.len > 0;
}

static bool
type_wider_than (struct type *type1, struct type *type2)
{
  return (type1->length () > type2->length ()
	  || (type1->length () == type2->length ()
	      && type1->is_unsigned ()
	      && !type2->is_unsigned ()));
}

static struct type *
max_type (struct type *type1, struct type *type2)
{
  return type_wider_than (type1, type2) ? type1 : type2;
}

/* Bring the two operands, VALUE1 below VALUE2 on top, to one type.  */

static void
gen_usual_arithmetic (struct agent_expr *ax, struct axs_value *value1,
		      struct axs_value *value2)
{
  if (value1->type->code () != TYPE_CODE_INT
      || value2->type->code () != TYPE_CODE_INT)
    return;

  struct type *target
    = max_type (builtin_type (ax->vornarch)->builtin_int,
		max_type (value1->type, value2->type));

  gen_conversion (ax, value2->type, target);

  /* The left operand is below the top.  */
  if (is_nontrivial_conversion (value1->type, target))
    {
      ax_simple (ax, aop_swap);
      gen_conversion (ax, value1->type, target);
      ax_simple (ax, aop_swap);
    }

  value1->type = value2->type = check_typedef (target);
}

static void
gen_integral_promotions (struct agent_expr *ax, struct axs_value *value)
{
  const struct builtin_type *builtin = builtin_type (ax->vornarch);

  if (!type_wider_than (value->type, builtin->builtin_int))
    {
      gen_conversion (ax, value->type, builtin->builtin_int);
      value->type = builtin->builtin_int;
    }
  else if (!type_wider_than (value->type, builtin->builtin_unsigned_int))
    {
      gen_conversion (ax, value->type, builtin->builtin_unsigned_int);
      value->type = builtin->builtin_unsigned_int;
    }
}

/* Fetching and recording values.  */

/* Fetch the value of TYPE at the address on top.  */

static void
gen_fetch (struct agent_expr *ax, struct type *type)
{
  type = check_typedef (type);

  if (ax->tracing)
    ax_trace_quick (ax, type->length ());

  if (type->code () == TYPE_CODE_RANGE)
    type = type->target_type ();

  switch (type->code ())
    {
    case TYPE_CODE_PTR:
    case TYPE_CODE_ENUM:
    case TYPE_CODE_INT:
    case TYPE_CODE_REF:
    case TYPE_CODE_RVALUE_REF:
    case TYPE_CODE_CHAR:
    case TYPE_CODE_BOOL:
      switch (type->length ())
	{
	case 1:
	  ax_simple (ax, aop_ref8);
	  break;
	case 2:
	  ax_simple (ax, aop_ref16);
	  break;
	case 4:
	  ax_simple (ax, aop_ref32);
	  break;
	case 8:
	  ax_simple (ax, aop_ref64);
	  break;
	default:
	  internal_error (_("gen_fetch: strange size"));
	}

      /* The references zero-extend.  */
      if (!type->is_unsigned ())
	ax_ext (ax, type->length () * TARGET_CHAR_BIT);
      break;

    default:
      error (_("gen_fetch: Unsupported type code `%s'."),
	     type->name () != nullptr ? type->name () : "");
    }
}

void
require_rvalue (struct agent_expr *ax, struct axs_value *value)
{
  struct type *type = check_typedef (value->type);

  if (type->code () == TYPE_CODE_ARRAY
      || type->code () == TYPE_CODE_STRUCT
      || type->code () == TYPE_CODE_UNION
      || type->code () == TYPE_CODE_FUNC)
    error (_("Value not scalar: cannot be an rvalue."));

  switch (value->kind)
    {
    case axs_rvalue:
      break;
    case axs_lvalue_memory:
      gen_fetch (ax, value->type);
      break;
    case axs_lvalue_register:
      ax_reg (ax, value->u.reg);
      gen_extend (ax, value->type);
      break;
    }
  value->kind = axs_rvalue;
}

static void
gen_usual_unary (struct agent_expr *ax, struct axs_value *value)
{
  switch (check_typedef (value->type)->code ())
    {
    case TYPE_CODE_FUNC:
      value->type = lookup_pointer_type (value->type);
      value->kind = axs_rvalue;
      break;

    case TYPE_CODE_ARRAY:
      /* The address of the array is the address of its first
	 element, already on the stack.  */
      value->type
	= lookup_pointer_type (check_typedef (value->type)->target_type ());
      value->kind = axs_rvalue;
      break;

    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
      break;

    default:
      require_rvalue (ax, value);
      break;
    }
}

/* Record the static members of the structure TYPE, its base classes'
   after its own.  */

static void gen_static_field (struct agent_expr *ax, struct axs_value *value,
			      struct type *type, int fieldno);

static void
gen_trace_static_fields (struct agent_expr *ax, struct type *type)
{
  type = check_typedef (type);

  for (int i = type->num_fields () - 1; i >= TYPE_N_BASECLASSES (type); i--)
    {
      if (!field_is_static (&type->field (i)))
	continue;

      struct axs_value value {};
      gen_static_field (ax, &value, type, i);
      if (value.optimized_out)
	continue;
      switch (value.kind)
	{
	case axs_rvalue:
	  break;
	case axs_lvalue_memory:
	  ax_const_l (ax, check_typedef (value.type)->length ());
	  ax_simple (ax, aop_trace);
	  break;
	case axs_lvalue_register:
	  ax_reg_mask (ax, value.u.reg);
	  break;
	}
    }

  for (int i = 0; i < TYPE_N_BASECLASSES (type); i++)
    gen_trace_static_fields (ax, TYPE_BASECLASS (type, i));
}

/* End a traced subexpression: record VALUE when tracing, and leave the
   stack as it was before the subexpression.  */

static void
gen_traced_pop (struct agent_expr *ax, struct axs_value *value)
{
  bool string_trace = false;
  if (ax->trace_string != 0
      && value->type->code () == TYPE_CODE_PTR
      && c_textual_element_type (check_typedef (value->type->target_type ()),
				 's'))
    string_trace = true;

  if (!ax->tracing)
    {
      /* A register lvalue has left nothing to discard.  */
      if (value->kind != axs_lvalue_register)
	ax_simple (ax, aop_pop);
      return;
    }

  switch (value->kind)
    {
    case axs_rvalue:
      if (string_trace)
	{
	  ax_const_l (ax, ax->trace_string);
	  ax_simple (ax, aop_tracenz);
	}
      else
	ax_simple (ax, aop_pop);
      break;

    case axs_lvalue_memory:
      if (string_trace)
	{
	  /* Fetching the pointer records it too.  */
	  gen_fetch (ax, value->type);
	  ax_const_l (ax, ax->trace_string);
	  ax_simple (ax, aop_tracenz);
	}
      else
	{
	  ax_const_l (ax, check_typedef (value->type)->length ());
	  ax_simple (ax, aop_trace);
	}
      break;

    case axs_lvalue_register:
      ax_reg_mask (ax, value->u.reg);
      if (string_trace)
	{
	  ax_reg (ax, value->u.reg);
	  ax_const_l (ax, ax->trace_string);
	  ax_simple (ax, aop_tracenz);
	}
      break;
    }

  struct type *type = check_typedef (value->type);
  if (type->code () == TYPE_CODE_STRUCT || type->code () == TYPE_CODE_UNION)
    gen_trace_static_fields (ax, value->type);
}

/* Small pieces of arithmetic.  */

/* Apply the constant N to the top: with UP_OP when it is positive, with
   DOWN_OP and -N when it is negative.  */

static void
gen_signed_step (struct agent_expr *ax, LONGEST n, enum agent_op up_op,
		 enum agent_op down_op)
{
  if (n > 0)
    {
      ax_const_l (ax, n);
      ax_simple (ax, up_op);
    }
  else if (n < 0)
    {
      ax_const_l (ax, -n);
      ax_simple (ax, down_op);
    }
}

static void
gen_offset (struct agent_expr *ax, LONGEST offset)
{
  gen_signed_step (ax, offset, aop_add, aop_sub);
}

/* A negative distance shifts right, filling with zeros.  */

static void
gen_left_shift (struct agent_expr *ax, int distance)
{
  gen_signed_step (ax, distance, aop_lsh, aop_rsh_unsigned);
}

/* Apply OP to the top and the size of the objects TYPE points to.  */

static void
gen_scale (struct agent_expr *ax, enum agent_op op, struct type *type)
{
  struct type *element = check_typedef (type->target_type ());

  if (element->length () != 1)
    {
      ax_const_l (ax, element->length ());
      ax_simple (ax, op);
    }
}

/* Push the base address of the arguments and locals of the frame at
   the expression's scope.  */

static void
gen_frame_args_address (struct agent_expr *ax)
{
  int frame_reg;
  LONGEST frame_offset;

  vornarch_virtual_frame_pointer (ax->vornarch, ax->scope, &frame_reg,
				  &frame_offset);
  ax_reg (ax, frame_reg);
  gen_offset (ax, frame_offset);
}

static void
gen_frame_locals_address (struct agent_expr *ax)
{
  gen_frame_args_address (ax);
}

/* Variables.  */

static void
gen_sym_offset_var_ref (struct agent_expr *ax, struct symbol *var)
{
  if (var->is_argument ())
    gen_frame_args_address (ax);
  else
    gen_frame_locals_address (ax);
  gen_offset (ax, var->value_longest ());
}

static void
gen_var_ref (struct agent_expr *ax, struct axs_value *value,
	     struct symbol *var)
{
  value->type = check_typedef (var->type ());
  value->optimized_out = false;

  if (var->impl ().ops_computed != nullptr)
    {
      var->impl ().ops_computed->tracepoint_var_ref (var, ax, value);
      return;
    }

  switch (var->aclass ())
    {
    case LOC_CONST:
      ax_const_l (ax, (LONGEST) var->value_longest ());
      value->kind = axs_rvalue;
      break;

    case LOC_LABEL:
      if (var->maybe_copied)
	ax_const_l (ax, get_symbol_address (var));
      else
	ax_const_l (ax, (LONGEST) var->value_address ());
      value->kind = axs_rvalue;
      break;

    case LOC_CONST_BYTES:
      internal_error (_("gen_var_ref: LOC_CONST_BYTES symbols are not "
			"supported"));

    case LOC_STATIC:
      if (var->maybe_copied)
	ax_const_l (ax, get_symbol_address (var));
      else
	ax_const_l (ax, (LONGEST) var->value_address ());
      value->kind = axs_lvalue_memory;
      break;

    case LOC_ARG:
    case LOC_LOCAL:
      gen_sym_offset_var_ref (ax, var);
      value->kind = axs_lvalue_memory;
      break;

    case LOC_REF_ARG:
      gen_frame_args_address (ax);
      gen_offset (ax, var->value_longest ());
      /* The slot holds the address of the argument.  */
      gen_fetch (ax, builtin_type (ax->vornarch)->builtin_data_ptr);
      value->kind = axs_lvalue_memory;
      break;

    case LOC_REGISTER:
      value->kind = axs_lvalue_register;
      value->u.reg
	= var->impl ().ops_register->register_number (var, ax->vornarch);
      break;

    case LOC_REGPARM_ADDR:
      ax_reg (ax,
	      var->impl ().ops_register->register_number (var, ax->vornarch));
      value->kind = axs_lvalue_memory;
      break;

    case LOC_TYPEDEF:
      error (_("Cannot compute value of typedef `%s'."), var->print_name ());

    case LOC_BLOCK:
      if (var->value_block ()->is_contiguous ())
	ax_const_l (ax, var->value_block ()->entry_pc ());
      else
	ax_const_l (ax, var->value_block ()->ranges ()[0].start ());
      value->kind = axs_rvalue;
      break;

    case LOC_UNRESOLVED:
      {
	bound_minimal_symbol msym
	  = lookup_minimal_symbol (var->linkage_name (), nullptr, nullptr);
	if (msym.minsym == nullptr)
	  error (_("Couldn't resolve symbol `%s'."), var->print_name ());
	ax_const_l (ax, msym.value_address ());
	value->kind = axs_lvalue_memory;
      }
      break;

    case LOC_COMPUTED:
      internal_error (_("%s: LOC_COMPUTED variable missing a method"),
		      "gen_var_ref");

    case LOC_OPTIMIZED_OUT:
      value->optimized_out = true;
      break;

    default:
      error (_("Cannot find value of botched symbol `%s'."),
	     var->print_name ());
    }
}

/* Refuse a variable without a location.  */

static void
require_not_optimized_out (struct axs_value *value, struct symbol *sym)
{
  if (value->optimized_out)
    error (_("`%s' has been optimized out, cannot use"), sym->print_name ());
}

/* Pointers, dereferences and addresses.  */

/* The pointer VALUE1, below, moved by the integer VALUE2 elements with
   OP (add or sub).  */

static void
gen_ptr_step (struct agent_expr *ax, struct axs_value *value,
	      struct axs_value *value1, struct axs_value *value2,
	      enum agent_op op)
{
  vorn_assert (value1->type->is_pointer_or_reference ());
  vorn_assert (value2->type->code () == TYPE_CODE_INT);

  gen_scale (ax, aop_mul, value1->type);
  ax_simple (ax, op);
  gen_extend (ax, value1->type);
  value->type = value1->type;
  value->kind = axs_rvalue;
}

static void
gen_ptradd (struct agent_expr *ax, struct axs_value *value,
	    struct axs_value *value1, struct axs_value *value2)
{
  gen_ptr_step (ax, value, value1, value2, aop_add);
}

static void
gen_ptrdiff (struct agent_expr *ax, struct axs_value *value,
	     struct axs_value *value1, struct axs_value *value2,
	     struct type *result_type)
{
  vorn_assert (value1->type->is_pointer_or_reference ());
  vorn_assert (value2->type->is_pointer_or_reference ());

  if (check_typedef (value1->type->target_type ())->length ()
      != check_typedef (value2->type->target_type ())->length ())
    error (_("\
First argument of `-' is a pointer, but second argument is neither\n\
an integer nor a pointer of the same type."));

  ax_simple (ax, aop_sub);
  gen_scale (ax, aop_div_unsigned, value1->type);
  value->type = result_type;
  value->kind = axs_rvalue;
}

static void
gen_deref (struct axs_value *value)
{
  if (!value->type->is_pointer_or_reference ())
    internal_error (_("gen_deref: expected a pointer"));

  /* The address is already on the stack; only the description
     changes.  */
  value->type = check_typedef (value->type->target_type ());
  if (value->type->code () == TYPE_CODE_VOID)
    error (_("Attempt to dereference a generic pointer."));
  value->kind = (value->type->code () == TYPE_CODE_FUNC
		 ? axs_rvalue : axs_lvalue_memory);
}

static void
gen_address_of (struct axs_value *value)
{
  if (value->type->code () == TYPE_CODE_FUNC)
    {
      value->type = lookup_pointer_type (value->type);
      return;
    }

  switch (value->kind)
    {
    case axs_rvalue:
      error (_("Operand of `&' is an rvalue, which has no address."));
    case axs_lvalue_register:
      error (_("Operand of `&' is in a register, and has no address."));
    case axs_lvalue_memory:
      value->kind = axs_rvalue;
      value->type = lookup_pointer_type (value->type);
      break;
    }
}

/* Arithmetic on two operands already on the stack.  */

static void
gen_binop (struct agent_expr *ax, struct axs_value *value,
	   struct axs_value *value1, struct axs_value *value2,
	   enum agent_op op, enum agent_op op_unsigned, bool may_carry,
	   const char *name)
{
  if (value1->type->code () != TYPE_CODE_INT
      || value2->type->code () != TYPE_CODE_INT)
    error (_("Invalid combination of types in %s."), name);

  ax_simple (ax, value1->type->is_unsigned () ? op_unsigned : op);
  if (may_carry)
    gen_extend (ax, value1->type);
  value->type = value1->type;
  value->kind = axs_rvalue;
}

static void
gen_logical_not (struct agent_expr *ax, struct axs_value *value,
		 struct type *result_type)
{
  if (value->type->code () != TYPE_CODE_INT
      && value->type->code () != TYPE_CODE_PTR)
    error (_("Invalid type of operand to `!'."));

  ax_simple (ax, aop_log_not);
  value->type = result_type;
}

static void
gen_complement (struct agent_expr *ax, struct axs_value *value)
{
  if (value->type->code () != TYPE_CODE_INT)
    error (_("Invalid type of operand to `~'."));

  ax_simple (ax, aop_bit_not);
  gen_extend (ax, value->type);
}

/* A comparison: POINTER_OP when either operand is a pointer, else the
   arithmetic rule with SIGNED_OP or UNSIGNED_OP, called NAME.  */

static void
gen_compare (struct agent_expr *ax, struct axs_value *value,
	     struct axs_value *value1, struct axs_value *value2,
	     struct type *result_type, enum agent_op pointer_op,
	     enum agent_op signed_op, enum agent_op unsigned_op,
	     const char *name)
{
  if (value1->type->is_pointer_or_reference ()
      || value2->type->is_pointer_or_reference ())
    ax_simple (ax, pointer_op);
  else
    gen_binop (ax, value, value1, value2, signed_op, unsigned_op, false,
	       name);
  value->type = result_type;
  value->kind = axs_rvalue;
}

static void
gen_equal (struct agent_expr *ax, struct axs_value *value,
	   struct axs_value *value1, struct axs_value *value2,
	   struct type *result_type)
{
  gen_compare (ax, value, value1, value2, result_type, aop_equal, aop_equal,
	       aop_equal, "equal");
}

static void
gen_less (struct agent_expr *ax, struct axs_value *value,
	  struct axs_value *value1, struct axs_value *value2,
	  struct type *result_type)
{
  gen_compare (ax, value, value1, value2, result_type, aop_less_unsigned,
	       aop_less_signed, aop_less_unsigned, "less than");
}

/* Members of structures.  */

/* Assemble the bits START to END of the object whose address is on top
   from whole-byte fetches, as an rvalue of TYPE.  */

static void
gen_bitfield_ref (struct agent_expr *ax, struct axs_value *value,
		  struct type *type, int start, int end)
{
  /* The fetch widths, widest first; each is tried once.  */
  static const struct
  {
    int width;
    enum agent_op op;
  } fetches[] = {
    { 64, aop_ref64 }, { 32, aop_ref32 }, { 16, aop_ref16 }, { 8, aop_ref8 },
  };

  if (end - start > 128)
    internal_error (_("gen_bitfield_ref: bitfield too wide"));

  int bound_start = (start / TARGET_CHAR_BIT) * TARGET_CHAR_BIT;
  int bound_end = (((end + TARGET_CHAR_BIT - 1) / TARGET_CHAR_BIT)
		   * TARGET_CHAR_BIT);

  /* One fetch of each width covers 120 bits at most; a wider span would
     leave bits unread and give a wrong value.  */
  if (bound_end - bound_start > 120)
    error (_("Bitfield spans more than 120 bits; "
	     "cannot fetch it in an agent expression."));

  int cur = bound_start;
  int fragments = 0;
  for (const auto &f : fetches)
    {
      if (cur + f.width > bound_end)
	continue;

      bool last = cur + f.width == bound_end;

      /* Keep the address for the next fragment.  */
      if (!last)
	ax_simple (ax, aop_dup);

      gen_offset (ax, cur / TARGET_CHAR_BIT);
      if (ax->tracing)
	ax_trace_quick (ax, f.width / TARGET_CHAR_BIT);
      ax_simple (ax, f.op);

      if (vornarch_byte_order (ax->vornarch) == BFD_ENDIAN_BIG)
	gen_left_shift (ax, end - (cur + f.width));
      else
	gen_left_shift (ax, cur - start);

      if (!last)
	ax_simple (ax, aop_swap);

      cur += f.width;
      fragments++;
    }

  for (int i = 1; i < fragments; i++)
    ax_simple (ax, aop_bit_or);

  if (type->is_unsigned ())
    ax_zero_ext (ax, end - start);
  else
    ax_ext (ax, end - start);

  value->kind = axs_rvalue;
  value->type = type;
}

/* The field FIELDNO of TYPE, OFFSET bytes into the object whose address
   is on top.  */

static void
gen_primitive_field (struct agent_expr *ax, struct axs_value *value,
		     int offset, int fieldno, struct type *type)
{
  struct field &f = type->field (fieldno);

  if (f.bitsize () != 0)
    gen_bitfield_ref (ax, value, f.type (),
		      offset * TARGET_CHAR_BIT + f.loc_bitpos (),
		      offset * TARGET_CHAR_BIT + f.loc_bitpos ()
		      + f.bitsize ());
  else
    {
      gen_offset (ax, offset + f.loc_bitpos () / TARGET_CHAR_BIT);
      value->kind = axs_lvalue_memory;
      value->type = f.type ();
    }
}

static void
gen_static_field (struct agent_expr *ax, struct axs_value *value,
		  struct type *type, int fieldno)
{
  struct field &f = type->field (fieldno);

  if (f.loc_kind () == FIELD_LOC_KIND_PHYSADDR)
    {
      ax_const_l (ax, f.loc_physaddr ());
      value->kind = axs_lvalue_memory;
      value->type = f.type ();
      value->optimized_out = false;
      return;
    }

  struct symbol *sym
    = lookup_symbol (f.loc_physname (), nullptr, VAR_DOMAIN, nullptr).symbol;
  if (sym != nullptr)
    gen_var_ref (ax, value, sym);
  else
    {
      /* No debug information says where the member is.  */
      value->optimized_out = true;
    }
}

static bool
gen_struct_ref_recursive (struct agent_expr *ax, struct axs_value *value,
			  const char *field, int offset, struct type *type)
{
  type = check_typedef (type);

  for (int i = type->num_fields () - 1; i >= TYPE_N_BASECLASSES (type); i--)
    {
      const char *this_name = type->field (i).name ();
      if (this_name == nullptr || strcmp (field, this_name) != 0)
	continue;

      if (field_is_static (&type->field (i)))
	{
	  gen_static_field (ax, value, type, i);
	  if (value->optimized_out)
	    error (_("static field `%s' has been optimized out, cannot use"),
		   field);
	  return true;
	}

      gen_primitive_field (ax, value, offset, i, type);
      return true;
    }

  for (int i = 0; i < TYPE_N_BASECLASSES (type); i++)
    if (gen_struct_ref_recursive (ax, value, field,
				  offset + (TYPE_BASECLASS_BITPOS (type, i)
					    / TARGET_CHAR_BIT),
				  TYPE_BASECLASS (type, i)))
      return true;

  return false;
}

static void
gen_struct_ref (struct agent_expr *ax, struct axs_value *value,
		const char *field, const char *operator_name,
		const char *operand_name)
{
  while (value->type->is_pointer_or_reference ())
    {
      require_rvalue (ax, value);
      gen_deref (value);
    }
  struct type *type = check_typedef (value->type);

  if (type->code () != TYPE_CODE_STRUCT && type->code () != TYPE_CODE_UNION)
    error (_("The left operand of `%s' is not a %s."), operator_name,
	   operand_name);

  if (value->kind != axs_lvalue_memory)
    error (_("Structure does not live in memory."));

  if (!gen_struct_ref_recursive (ax, value, field, 0, type))
    error (_("Couldn't find member named `%s' in struct/union/class `%s'"),
	   field, type->name () != nullptr ? type->name () : "");
}

/* TYPE::FIELDNAME for a structure TYPE.  */

static bool
gen_struct_elt_for_reference (struct agent_expr *ax, struct axs_value *value,
			      struct type *type, const char *fieldname)
{
  struct type *t = type;

  for (int i = t->num_fields () - 1; i >= TYPE_N_BASECLASSES (t); i--)
    {
      const char *t_field_name = t->field (i).name ();
      if (t_field_name == nullptr || strcmp (t_field_name, fieldname) != 0)
	continue;

      if (field_is_static (&t->field (i)))
	{
	  gen_static_field (ax, value, t, i);
	  if (value->optimized_out)
	    error (_("static field `%s' has been optimized out, cannot use"),
		   fieldname);
	  return true;
	}
      if (t->field (i).bitsize () != 0)
	error (_("pointers to bitfield members not allowed"));

      error (_("Cannot reference non-static field \"%s\""), fieldname);
    }

  return false;
}

/* NAME looked up in the namespace or class CURTYPE names, as seen from
   the expression's scope.  */

static bool
gen_maybe_namespace_elt (struct agent_expr *ax, struct axs_value *value,
			 const struct type *curtype, const char *name)
{
  struct block_symbol sym
    = cp_lookup_symbol_namespace (curtype->name (), name,
				  block_for_pc (ax->scope), VAR_DOMAIN);

  if (sym.symbol == nullptr)
    return false;

  gen_var_ref (ax, value, sym.symbol);
  require_not_optimized_out (value, sym.symbol);
  return true;
}

static bool
gen_aggregate_elt_ref (struct agent_expr *ax, struct axs_value *value,
		       struct type *type, const char *field)
{
  switch (type->code ())
    {
    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
      if (gen_struct_elt_for_reference (ax, value, type, field))
	return true;
      return gen_maybe_namespace_elt (ax, value, type, field);
    case TYPE_CODE_NAMESPACE:
      return gen_maybe_namespace_elt (ax, value, type, field);
    default:
      internal_error (_("non-aggregate type in gen_aggregate_elt_ref"));
    }
}

/* The shared code of the operator classes.  */

static void gen_expr_binop_rest (struct expression *exp, enum exp_opcode op,
				 struct agent_expr *ax,
				 struct axs_value *value,
				 struct axs_value *value1,
				 struct axs_value *value2);

void
gen_expr_binop (struct expression *exp, enum exp_opcode op,
		expr::operation *lhs, expr::operation *rhs,
		struct agent_expr *ax, struct axs_value *value)
{
  struct axs_value value1 {}, value2 {};

  lhs->generate_ax (exp, ax, &value1);
  gen_usual_unary (ax, &value1);
  rhs->generate_ax (exp, ax, &value2);
  gen_expr_binop_rest (exp, op, ax, value, &value1, &value2);
}

static void
gen_expr_binop_rest (struct expression *exp, enum exp_opcode op,
		     struct agent_expr *ax, struct axs_value *value,
		     struct axs_value *value1, struct axs_value *value2)
{
  struct type *int_type = builtin_type (ax->vornarch)->builtin_int;

  gen_usual_unary (ax, value2);
  gen_usual_arithmetic (ax, value1, value2);
  switch (op)
    {
    case BINOP_ADD:
      if (value1->type->code () == TYPE_CODE_INT
	  && value2->type->is_pointer_or_reference ())
	{
	  /* The pointer goes below.  */
	  ax_simple (ax, aop_swap);
	  gen_ptradd (ax, value, value2, value1);
	}
      else if (value1->type->is_pointer_or_reference ()
	       && value2->type->code () == TYPE_CODE_INT)
	gen_ptradd (ax, value, value1, value2);
      else
	gen_binop (ax, value, value1, value2, aop_add, aop_add, true,
		   "addition");
      break;
    case BINOP_SUB:
      if (value1->type->is_pointer_or_reference ()
	  && value2->type->code () == TYPE_CODE_INT)
	gen_ptr_step (ax, value, value1, value2, aop_sub);
      else if (value1->type->is_pointer_or_reference ()
	       && value2->type->is_pointer_or_reference ())
	gen_ptrdiff (ax, value, value1, value2,
		     builtin_type (ax->vornarch)->builtin_long);
      else
	gen_binop (ax, value, value1, value2, aop_sub, aop_sub, true,
		   "subtraction");
      break;
    case BINOP_MUL:
      gen_binop (ax, value, value1, value2, aop_mul, aop_mul, true,
		 "multiplication");
      break;
    case BINOP_DIV:
      gen_binop (ax, value, value1, value2, aop_div_signed,
		 aop_div_unsigned, true, "division");
      break;
    case BINOP_REM:
      gen_binop (ax, value, value1, value2, aop_rem_signed,
		 aop_rem_unsigned, true, "remainder");
      break;
    case BINOP_LSH:
      gen_binop (ax, value, value1, value2, aop_lsh, aop_lsh, true,
		 "left shift");
      break;
    case BINOP_RSH:
      gen_binop (ax, value, value1, value2, aop_rsh_signed,
		 aop_rsh_unsigned, true, "right shift");
      break;
    case BINOP_SUBSCRIPT:
      {
	if (binop_types_user_defined_p (op, value1->type, value2->type))
	  error (_("cannot subscript requested type: "
		   "cannot call user defined functions"));

	struct type *type = check_typedef (value1->type);
	if (type->code () != TYPE_CODE_ARRAY && type->code () != TYPE_CODE_PTR)
	  {
	    if (type->name () != nullptr)
	      error (_("cannot subscript something of type `%s'"),
		     type->name ());
	    else
	      error (_("cannot subscript requested type"));
	  }

	if (!is_integral_type (value2->type))
	  error (_("Argument to arithmetic operation "
		   "not a number or boolean."));

	gen_ptradd (ax, value, value1, value2);
	gen_deref (value);
      }
      break;
    case BINOP_BITWISE_AND:
      gen_binop (ax, value, value1, value2, aop_bit_and, aop_bit_and, false,
		 "bitwise and");
      break;
    case BINOP_BITWISE_IOR:
      gen_binop (ax, value, value1, value2, aop_bit_or, aop_bit_or, false,
		 "bitwise or");
      break;
    case BINOP_BITWISE_XOR:
      gen_binop (ax, value, value1, value2, aop_bit_xor, aop_bit_xor, false,
		 "bitwise exclusive-or");
      break;
    case BINOP_EQUAL:
      gen_equal (ax, value, value1, value2, int_type);
      break;
    case BINOP_NOTEQUAL:
      gen_equal (ax, value, value1, value2, int_type);
      gen_logical_not (ax, value, int_type);
      break;
    case BINOP_LESS:
      gen_less (ax, value, value1, value2, int_type);
      break;
    case BINOP_GTR:
      ax_simple (ax, aop_swap);
      gen_less (ax, value, value1, value2, int_type);
      break;
    case BINOP_LEQ:
      ax_simple (ax, aop_swap);
      gen_less (ax, value, value1, value2, int_type);
      gen_logical_not (ax, value, int_type);
      break;
    case BINOP_GEQ:
      gen_less (ax, value, value1, value2, int_type);
      gen_logical_not (ax, value, int_type);
      break;
    default:
      internal_error (_("gen_expr: op case sets don't match"));
    }
}

void
gen_expr_unop (struct expression *exp, enum exp_opcode op,
	       expr::operation *lhs, struct agent_expr *ax,
	       struct axs_value *value)
{
  struct axs_value value1 {}, value2 {};

  switch (op)
    {
    case UNOP_NEG:
      /* 0 - x, in the type both take.  */
      ax_const_l (ax, 0);
      value1.kind = axs_rvalue;
      value1.type = builtin_type (ax->vornarch)->builtin_int;
      lhs->generate_ax (exp, ax, &value2);
      gen_usual_unary (ax, &value2);
      gen_usual_arithmetic (ax, &value1, &value2);
      gen_binop (ax, value, &value1, &value2, aop_sub, aop_sub, true,
		 "negation");
      break;

    case UNOP_LOGICAL_NOT:
      lhs->generate_ax (exp, ax, value);
      gen_usual_unary (ax, value);
      gen_logical_not (ax, value, builtin_type (ax->vornarch)->builtin_int);
      break;

    case UNOP_COMPLEMENT:
      lhs->generate_ax (exp, ax, value);
      gen_usual_unary (ax, value);
      gen_integral_promotions (ax, value);
      gen_complement (ax, value);
      break;

    case UNOP_IND:
      lhs->generate_ax (exp, ax, value);
      gen_usual_unary (ax, value);
      if (!value->type->is_pointer_or_reference ())
	error (_("Argument of unary `*' is not a pointer."));
      gen_deref (value);
      break;

    case UNOP_ADDR:
      lhs->generate_ax (exp, ax, value);
      gen_address_of (value);
      break;

    case UNOP_PLUS:
      lhs->generate_ax (exp, ax, value);
      gen_usual_unary (ax, value);
      break;

    default:
      internal_error (_("%s: invalid case in gen_expr_unop"),
		      "gen_expr_unop");
    }
}

void
gen_expr_structop (struct expression *exp, enum exp_opcode op,
		   expr::operation *lhs, const char *name,
		   struct agent_expr *ax, struct axs_value *value)
{
  lhs->generate_ax (exp, ax, value);
  if (op == STRUCTOP_STRUCT)
    gen_struct_ref (ax, value, name, ".", "structure or union");
  else if (op == STRUCTOP_PTR)
    gen_struct_ref (ax, value, name, "->", "pointer to a structure or union");
  else
    internal_error (_("gen_expr: unhandled struct case"));
}

/* The trace state variable of the internal variable VAR, or null.  */

static struct trace_state_variable *
tsv_of (struct internalvar *var)
{
  return find_trace_state_variable (internalvar_name (var));
}

/* Read trace state variable TSV, recording it when tracing.  */

static void
gen_tsv_get (struct agent_expr *ax, struct trace_state_variable *tsv)
{
  ax_tsv (ax, aop_getv, tsv->number);
  if (ax->tracing)
    ax_tsv (ax, aop_tracev, tsv->number);
}

static void
gen_tsv_set (struct agent_expr *ax, struct trace_state_variable *tsv)
{
  ax_tsv (ax, aop_setv, tsv->number);
  if (ax->tracing)
    ax_tsv (ax, aop_tracev, tsv->number);
}

/* The operation classes.  */

namespace expr
{

/* Generate OP as an operand of an operator, VALUE its description.  */

static void
gen_operand (struct expression *exp, operation *op, struct agent_expr *ax,
	     struct axs_value *value)
{
  op->generate_ax (exp, ax, value);
  gen_usual_unary (ax, value);
}

/* VALUE is the int the code left on the stack.  */

static void
set_int_rvalue (struct agent_expr *ax, struct axs_value *value)
{
  value->kind = axs_rvalue;
  value->type = builtin_type (ax->vornarch)->builtin_int;
}

void
operation::generate_ax (struct expression *exp, struct agent_expr *ax,
			struct axs_value *value, struct type *cast_type)
{
  if (constant_p ())
    {
      struct value *v = evaluate (nullptr, exp, EVAL_AVOID_SIDE_EFFECTS);
      ax_const_l (ax, value_as_long (v));
      value->kind = axs_rvalue;
      value->type = check_typedef (value_type (v));
      return;
    }

  do_generate_ax (exp, ax, value, cast_type);
  if (cast_type == nullptr)
    return;

  require_rvalue (ax, value);
  struct type *to = check_typedef (cast_type);
  switch (to->code ())
    {
    case TYPE_CODE_PTR:
    case TYPE_CODE_REF:
    case TYPE_CODE_RVALUE_REF:
    case TYPE_CODE_ENUM:
    case TYPE_CODE_BOOL:
    case TYPE_CODE_VOID:
      /* The same bits.  */
      break;

    case TYPE_CODE_INT:
      gen_conversion (ax, value->type, to);
      break;

    case TYPE_CODE_ARRAY:
    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
    case TYPE_CODE_FUNC:
      error (_("Invalid type cast: intended type must be scalar."));

    default:
      error (_("Casts to requested type are not yet implemented."));
    }
  value->type = to;
}

void
long_const_operation::do_generate_ax (struct expression *exp,
				      struct agent_expr *ax,
				      struct axs_value *value,
				      struct type *cast_type)
{
  ax_const_l (ax, as_longest ());
  value->kind = axs_rvalue;
  value->type = check_typedef (get_type ());
}

void
register_operation::do_generate_ax (struct expression *exp,
				    struct agent_expr *ax,
				    struct axs_value *value,
				    struct type *cast_type)
{
  const char *name = get_name ().c_str ();
  int len = get_name ().size ();

  int reg = user_reg_map_name_to_regnum (ax->vornarch, name, len);
  if (reg == -1)
    internal_error (_("Register $%s not available"), name);

  /* A user register is computed by the debugger, which the agent
     cannot do.  */
  if (reg >= vornarch_num_regs (ax->vornarch)
	     + vornarch_num_pseudo_regs (ax->vornarch))
    error (_("'%s' is a user-register; "
	     "VORN cannot yet trace user-register contents."),
	   name);

  value->kind = axs_lvalue_register;
  value->u.reg = reg;
  value->type = register_type (ax->vornarch, reg);
}

void
internalvar_operation::do_generate_ax (struct expression *exp,
				       struct agent_expr *ax,
				       struct axs_value *value,
				       struct type *cast_type)
{
  struct internalvar *var = get_internalvar ();
  struct trace_state_variable *tsv = tsv_of (var);

  if (tsv != nullptr)
    {
      gen_tsv_get (ax, tsv);
      value->kind = axs_rvalue;
      value->type = builtin_type (ax->vornarch)->builtin_long_long;
    }
  else if (!compile_internalvar_to_ax (var, ax, value))
    error (_("$%s is not a trace state variable; VORN agent "
	     "expressions cannot use convenience variables."),
	   internalvar_name (var));
}

void
var_value_operation::do_generate_ax (struct expression *exp,
				     struct agent_expr *ax,
				     struct axs_value *value,
				     struct type *cast_type)
{
  gen_var_ref (ax, value, get_symbol ());
  require_not_optimized_out (value, get_symbol ());

  if (value->type->code () == TYPE_CODE_ERROR)
    {
      if (cast_type == nullptr)
	error_unknown_type (get_symbol ()->print_name ());
      value->type = cast_type;
    }
}

void
var_msym_value_operation::do_generate_ax (struct expression *exp,
					  struct agent_expr *ax,
					  struct axs_value *value,
					  struct type *cast_type)
{
  const bound_minimal_symbol &b = std::get<0> (m_storage);
  CORE_ADDR address;

  value->type = find_minsym_type_and_address (b.minsym, b.objfile,
					      &address);
  value->optimized_out = false;
  ax_const_l (ax, address);
  value->kind = axs_lvalue_memory;

  if (value->type->code () == TYPE_CODE_ERROR)
    {
      if (cast_type == nullptr)
	error_unknown_type (b.minsym->linkage_name ());
      value->type = cast_type;
    }
}

void
op_this_operation::do_generate_ax (struct expression *exp,
				   struct agent_expr *ax,
				   struct axs_value *value,
				   struct type *cast_type)
{
  struct symbol *func = find_pc_function (ax->scope);
  if (func == nullptr)
    error (_("no `%s' found"), "this");

  const struct language_defn *lang = language_def (func->language ());
  struct symbol *sym
    = lookup_language_this (lang, func->value_block ()).symbol;
  if (sym == nullptr)
    error (_("no `%s' found"), lang->name_of_this ());

  gen_var_ref (ax, value, sym);
  require_not_optimized_out (value, sym);
}

void
scope_operation::do_generate_ax (struct expression *exp,
				 struct agent_expr *ax,
				 struct axs_value *value,
				 struct type *cast_type)
{
  struct type *type = std::get<0> (m_storage);
  const std::string &name = std::get<1> (m_storage);

  if (!gen_aggregate_elt_ref (ax, value, type, name.c_str ()))
    {
      if (type->code () == TYPE_CODE_NAMESPACE)
	error (_("No symbol \"%s\" in namespace \"%s\"."), name.c_str (),
	       type->name ());
      error (_("There is no field named %s"), name.c_str ());
    }
}

void
logical_and_operation::do_generate_ax (struct expression *exp,
				       struct agent_expr *ax,
				       struct axs_value *value,
				       struct type *cast_type)
{
  struct axs_value value1 {}, value2 {};

  gen_operand (exp, std::get<0> (m_storage).get (), ax, &value1);
  int if1 = ax_goto (ax, aop_if_goto);
  int go1 = ax_goto (ax, aop_goto);
  ax_label (ax, if1, ax->len);
  gen_operand (exp, std::get<1> (m_storage).get (), ax, &value2);
  int if2 = ax_goto (ax, aop_if_goto);
  int go2 = ax_goto (ax, aop_goto);
  ax_label (ax, if2, ax->len);
  ax_const_l (ax, 1);
  int end = ax_goto (ax, aop_goto);
  ax_label (ax, go1, ax->len);
  ax_label (ax, go2, ax->len);
  ax_const_l (ax, 0);
  ax_label (ax, end, ax->len);
  set_int_rvalue (ax, value);
}

void
logical_or_operation::do_generate_ax (struct expression *exp,
				      struct agent_expr *ax,
				      struct axs_value *value,
				      struct type *cast_type)
{
  struct axs_value value1 {}, value2 {};

  gen_operand (exp, std::get<0> (m_storage).get (), ax, &value1);
  int if1 = ax_goto (ax, aop_if_goto);
  gen_operand (exp, std::get<1> (m_storage).get (), ax, &value2);
  int if2 = ax_goto (ax, aop_if_goto);
  ax_const_l (ax, 0);
  int end = ax_goto (ax, aop_goto);
  ax_label (ax, if1, ax->len);
  ax_label (ax, if2, ax->len);
  ax_const_l (ax, 1);
  ax_label (ax, end, ax->len);
  set_int_rvalue (ax, value);
}

void
ternop_cond_operation::do_generate_ax (struct expression *exp,
				       struct agent_expr *ax,
				       struct axs_value *value,
				       struct type *cast_type)
{
  struct axs_value value1 {}, value2 {}, value3 {};

  gen_operand (exp, std::get<0> (m_storage).get (), ax, &value1);
  /* The else part comes first when the condition is false.  */
  gen_logical_not (ax, &value1, builtin_type (ax->vornarch)->builtin_int);
  int if1 = ax_goto (ax, aop_if_goto);
  gen_operand (exp, std::get<1> (m_storage).get (), ax, &value2);
  int end = ax_goto (ax, aop_goto);
  ax_label (ax, if1, ax->len);
  gen_operand (exp, std::get<2> (m_storage).get (), ax, &value3);
  ax_label (ax, end, ax->len);
  value->kind = value2.kind;
  value->type = value2.type;
}

void
comma_operation::do_generate_ax (struct expression *exp,
				 struct agent_expr *ax,
				 struct axs_value *value,
				 struct type *cast_type)
{
  struct axs_value value1 {};

  /* The left operand only matters for what it records.  */
  std::get<0> (m_storage)->generate_ax (exp, ax, &value1);
  gen_traced_pop (ax, &value1);
  std::get<1> (m_storage)->generate_ax (exp, ax, value);
}

void
unop_sizeof_operation::do_generate_ax (struct expression *exp,
				       struct agent_expr *ax,
				       struct axs_value *value,
				       struct type *cast_type)
{
  /* The operand is generated only for its type.  */
  int start = ax->len;
  std::get<0> (m_storage)->generate_ax (exp, ax, value);
  ax->len = start;

  ax_const_l (ax, check_typedef (value->type)->length ());
  set_int_rvalue (ax, value);
}

void
unop_cast_operation::do_generate_ax (struct expression *exp,
				     struct agent_expr *ax,
				     struct axs_value *value,
				     struct type *cast_type)
{
  std::get<0> (m_storage)->generate_ax (exp, ax, value, get_type ());
}

void
unop_cast_type_operation::do_generate_ax (struct expression *exp,
					  struct agent_expr *ax,
					  struct axs_value *value,
					  struct type *cast_type)
{
  struct value *val
    = std::get<0> (m_storage)->evaluate (nullptr, exp,
					 EVAL_AVOID_SIDE_EFFECTS);
  std::get<1> (m_storage)->generate_ax (exp, ax, value, value_type (val));
}

void
unop_extract_operation::do_generate_ax (struct expression *exp,
					struct agent_expr *ax,
					struct axs_value *value,
					struct type *cast_type)
{
  std::get<0> (m_storage)->generate_ax (exp, ax, value);

  struct type *to_type = std::get<1> (m_storage);
  if (!is_scalar_type (to_type))
    error (_("can't generate agent expression to extract non-scalar type"));

  gen_extend (ax, to_type);
}

/* {TYPE} ADDRESS: the operand's value is the address.  */

static void
gen_memval (struct expression *exp, struct agent_expr *ax,
	    struct axs_value *value, operation *address, struct type *type)
{
  address->generate_ax (exp, ax, value);
  if (value->kind == axs_lvalue_register)
    require_rvalue (ax, value);
  value->type = type;
  value->kind = axs_lvalue_memory;
}

void
unop_memval_operation::do_generate_ax (struct expression *exp,
				       struct agent_expr *ax,
				       struct axs_value *value,
				       struct type *cast_type)
{
  gen_memval (exp, ax, value, std::get<0> (m_storage).get (),
	      std::get<1> (m_storage));
}

void
unop_memval_type_operation::do_generate_ax (struct expression *exp,
					    struct agent_expr *ax,
					    struct axs_value *value,
					    struct type *cast_type)
{
  struct value *val
    = std::get<0> (m_storage)->evaluate (nullptr, exp,
					 EVAL_AVOID_SIDE_EFFECTS);
  gen_memval (exp, ax, value, std::get<1> (m_storage).get (),
	      value_type (val));
}

void
repeat_operation::do_generate_ax (struct expression *exp,
				  struct agent_expr *ax,
				  struct axs_value *value,
				  struct type *cast_type)
{
  struct axs_value value1 {};

  std::get<0> (m_storage)->generate_ax (exp, ax, &value1);
  if (value1.kind != axs_lvalue_memory)
    error (_("Left operand of `@' must be an object in memory."));

  /* The length becomes part of the type, so it must be known now.  */
  operation *rhs = std::get<1> (m_storage).get ();
  if (!rhs->constant_p ())
    error (_("Right operand of `@' must be a "
	     "constant, in agent expressions."));

  struct value *v = rhs->evaluate (nullptr, exp, EVAL_AVOID_SIDE_EFFECTS);
  if (value_type (v)->code () != TYPE_CODE_INT)
    error (_("Right operand of `@' must be an integer."));
  LONGEST length = value_as_long (v);
  if (length <= 0)
    error (_("Right operand of `@' must be positive."));

  /* The address of the first element is already on the stack.  */
  value->type = lookup_array_range_type (value1.type, 0, length - 1);
  value->kind = axs_lvalue_memory;
}

/* The trace state variable LHS names; MESSAGE when LHS is no internal
   variable.  */

static struct trace_state_variable *
assigned_tsv (operation *lhs)
{
  auto *ivarop = dynamic_cast<internalvar_operation *> (lhs);
  if (ivarop == nullptr)
    error (_("May only assign to trace state variables"));

  struct internalvar *var = ivarop->get_internalvar ();
  struct trace_state_variable *tsv = tsv_of (var);
  if (tsv == nullptr)
    error (_("$%s is not a trace state variable, may not assign to it"),
	   internalvar_name (var));
  return tsv;
}

void
assign_operation::do_generate_ax (struct expression *exp,
				  struct agent_expr *ax,
				  struct axs_value *value,
				  struct type *cast_type)
{
  operation *subop = std::get<0> (m_storage).get ();
  if (dynamic_cast<internalvar_operation *> (subop) == nullptr)
    error (_("May only assign to trace state variables"));

  std::get<1> (m_storage)->generate_ax (exp, ax, value);
  gen_tsv_set (ax, assigned_tsv (subop));
}

void
assign_modify_operation::do_generate_ax (struct expression *exp,
					 struct agent_expr *ax,
					 struct axs_value *value,
					 struct type *cast_type)
{
  struct trace_state_variable *tsv
    = assigned_tsv (std::get<1> (m_storage).get ());

  struct axs_value value1 {}, value2 {};
  gen_tsv_get (ax, tsv);
  value1.kind = axs_rvalue;
  value1.type = builtin_type (ax->vornarch)->builtin_long_long;

  std::get<2> (m_storage)->generate_ax (exp, ax, &value2);
  gen_expr_binop_rest (exp, std::get<0> (m_storage), ax, value, &value1,
		       &value2);
  gen_tsv_set (ax, tsv);
}

} /* namespace expr */

/* The entry points.  */

/* A new expression that records at SCOPE, strings up to TRACE_STRING
   bytes.  */

static agent_expr_up
new_trace_expr (struct vornarch *vornarch, CORE_ADDR scope, int trace_string)
{
  agent_expr_up ax (new agent_expr (vornarch, scope));
  ax->tracing = 1;
  ax->trace_string = trace_string;
  return ax;
}

/* Record VALUE and end AX.  */

static agent_expr_up
finish_trace_expr (agent_expr_up ax, struct axs_value *value)
{
  gen_traced_pop (ax.get (), value);
  ax_simple (ax.get (), aop_end);
  return ax;
}

agent_expr_up
gen_trace_for_var (CORE_ADDR scope, struct vornarch *vornarch,
		   struct symbol *var, int trace_string)
{
  agent_expr_up ax = new_trace_expr (vornarch, scope, trace_string);
  struct axs_value value {};

  gen_var_ref (ax.get (), &value, var);
  if (value.optimized_out)
    return agent_expr_up ();
  return finish_trace_expr (std::move (ax), &value);
}

agent_expr_up
gen_trace_for_expr (CORE_ADDR scope, struct expression *expr,
		    int trace_string)
{
  agent_expr_up ax = new_trace_expr (expr->vornarch, scope, trace_string);
  struct axs_value value {};

  expr->op->generate_ax (expr, ax.get (), &value);
  return finish_trace_expr (std::move (ax), &value);
}

agent_expr_up
gen_eval_for_expr (CORE_ADDR scope, struct expression *expr)
{
  agent_expr_up ax (new agent_expr (expr->vornarch, scope));
  struct axs_value value {};

  expr->op->generate_ax (expr, ax.get (), &value);
  require_rvalue (ax.get (), &value);
  ax_simple (ax.get (), aop_end);
  return ax;
}

agent_expr_up
gen_trace_for_return_address (CORE_ADDR scope, struct vornarch *vornarch,
			      int trace_string)
{
  agent_expr_up ax = new_trace_expr (vornarch, scope, trace_string);
  struct axs_value value {};

  vornarch_gen_return_address (vornarch, ax.get (), &value, scope);
  return finish_trace_expr (std::move (ax), &value);
}

agent_expr_up
gen_printf (CORE_ADDR scope, struct vornarch *vornarch, CORE_ADDR function,
	    LONGEST channel, const char *format, int fmtlen, int nargs,
	    struct expression **exprs)
{
  agent_expr_up ax (new agent_expr (vornarch, scope));

  /* The last argument goes deepest.  */
  for (int i = nargs - 1; i >= 0; --i)
    {
      struct axs_value value {};
      exprs[i]->op->generate_ax (exprs[i], ax.get (), &value);
      require_rvalue (ax.get (), &value);
    }

  ax_const_l (ax.get (), channel);
  ax_const_l (ax.get (), function);
  ax_simple (ax.get (), aop_printf);
  ax_raw_byte (ax.get (), nargs);
  ax_string (ax.get (), format, fmtlen);
  ax_simple (ax.get (), aop_end);
  return ax;
}

/* The maintenance commands.  */

static void
agent_eval_command_one (const char *exp, bool eval, CORE_ADDR pc)
{
  const char *arg = exp;
  int trace_string = 0;
  agent_expr_up agent;

  if (!eval && *arg == '/')
    arg = decode_agent_options (arg, &trace_string);

  if (!eval && strcmp (arg, "$_ret") == 0)
    agent = gen_trace_for_return_address (pc, get_current_arch (),
					  trace_string);
  else
    {
      expression_up expr = parse_exp_1 (&arg, pc, block_for_pc (pc), 0);
      if (eval)
	agent = gen_eval_for_expr (pc, expr.get ());
      else
	agent = gen_trace_for_expr (pc, expr.get (), trace_string);
    }

  ax_reqs (agent.get ());
  ax_print (vorn_stdout, agent.get ());
}

static void
maint_agent_command_1 (const char *exp, bool eval)
{
  if (overlay_debugging)
    error (_("VORN can't do agent expression translation with overlays."));

  if (exp == nullptr)
    error_no_arg (_("expression to translate"));

  if (check_for_argument (&exp, "-at", sizeof ("-at") - 1))
    {
      location_spec_up locspec
	= new_linespec_location_spec (&exp, symbol_name_match_type::WILD);
      linespec_result canonical;
      decode_line_full (locspec.get (), DECODE_LINE_FUNFIRSTLINE, nullptr,
			nullptr, 0, &canonical, nullptr, nullptr);
      exp = skip_spaces (exp);
      if (exp[0] == ',')
	{
	  exp++;
	  exp = skip_spaces (exp);
	}
      for (const auto &lsal : canonical.lsals)
	for (const auto &sal : lsal.sals)
	  agent_eval_command_one (exp, eval, sal.pc);
    }
  else
    agent_eval_command_one (exp, eval, get_frame_pc (get_current_frame ()));

  dont_repeat ();
}

static void
maint_agent_command (const char *exp, int from_tty)
{
  maint_agent_command_1 (exp, false);
}

static void
maint_agent_eval_command (const char *exp, int from_tty)
{
  maint_agent_command_1 (exp, true);
}

void
parse_agent_printf (const char *text, const char *no_format, CORE_ADDR pc,
		    const struct block *block, std::string *format,
		    std::vector<expression_up> *exprs)
{
  text = skip_spaces (text);
  if (*text++ != '"')
    error ("%s", no_format);

  const char *format_start = text;
  format_pieces fpieces (&text);
  const char *format_end = text;

  if (*text++ != '"')
    error (_("Bad format string, non-terminated '\"'."));

  text = skip_spaces (text);
  if (*text != ',' && *text != '\0')
    error (_("Invalid argument syntax"));
  if (*text == ',')
    text++;
  text = skip_spaces (text);

  /* The format goes to the agent as typed: it prints it itself.  */
  format->assign (format_start, format_end - format_start);
  while (*text != '\0')
    {
      exprs->push_back (parse_exp_1 (&text, pc, block, 1));
      if (*text == ',')
	++text;
    }
}

agent_expr_up
gen_printf_exprs (CORE_ADDR scope, struct vornarch *vornarch,
		  const std::string &format,
		  const std::vector<expression_up> &exprs)
{
  std::vector<struct expression *> argvec;
  for (const expression_up &e : exprs)
    argvec.push_back (e.get ());
  return gen_printf (scope, vornarch, 0, 0, format.c_str (), format.size (),
		     argvec.size (), argvec.data ());
}

static void
maint_agent_printf_command (const char *cmdrest, int from_tty)
{
  frame_info_ptr fi = get_current_frame ();

  if (overlay_debugging)
    error (_("VORN can't do agent expression translation with overlays."));

  if (cmdrest == nullptr)
    error_no_arg (_("expression to translate"));

  std::string format;
  std::vector<expression_up> exprs;
  parse_agent_printf (cmdrest, _("Must start with a format string."), 0,
		      nullptr, &format, &exprs);

  agent_expr_up agent = gen_printf_exprs (get_frame_pc (fi),
					  get_current_arch (), format, exprs);
  ax_reqs (agent.get ());
  ax_print (vorn_stdout, agent.get ());

  dont_repeat ();
}

void _initialize_ax_vorn ();
void
_initialize_ax_vorn ()
{
  struct cmd_list_element *c;

#define AGENT_AT_HELP "\
If -at is given, generate remote agent bytecode for this location.\n\
If not, generate remote agent bytecode for current frame pc address."

  c = add_cmd ("agent", class_maintenance, maint_agent_command, _("\
Translate an expression into remote agent bytecode for tracing.\n\
Usage: maint agent [-at LOCATION,] EXPRESSION\n" AGENT_AT_HELP),
	       &maintenancelist);
  set_cmd_completer (c, location_completer);

  c = add_cmd ("agent-eval", class_maintenance, maint_agent_eval_command, _("\
Translate an expression into remote agent bytecode for evaluation.\n\
Usage: maint agent-eval [-at LOCATION,] EXPRESSION\n" AGENT_AT_HELP),
	       &maintenancelist);

#undef AGENT_AT_HELP
  set_cmd_completer (c, location_completer);

  c = add_cmd ("agent-printf", class_maintenance, maint_agent_printf_command,
	       _("Translate an expression into remote agent bytecode for "
		 "evaluation and display the bytecodes."),
	       &maintenancelist);
  set_cmd_completer (c, expression_completer);
}

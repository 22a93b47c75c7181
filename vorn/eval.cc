// Evaluation of expressions: the entry points that turn text or a parsed
// expression into a value, the promotions before arithmetic, and what
// every general operation class does when it is evaluated, called,
// measured, cast or has its address taken.

#include "vorn/defs.h"

#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/c-exp.h"
#include "vorn/c-lang.h"
#include "vorn/completer.h"
#include "vorn/cp-abi.h"
#include "vorn/cp-support.h"
#include "vorn/expop.h"
#include "vorn/frame.h"
#include "vorn/infcall.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/objc-lang.h"
#include "vorn/objfiles.h"
#include "vorn/parse.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"
#include "vornsupport/stack-guard.h"

/* Entry points.  */

struct value *
expression::evaluate (struct type *expect_type, enum noside noside)
{
  // The root node does the work and evaluates its own operands in turn, choosing for each one the
  // expected type and the NOSIDE mode it passes on.
  return op->evaluate (expect_type, this, noside);
}

// EXPECT_TYPE is a hint for the root node and no promise about the result: a long constant ignores
// it, while a brace literal takes its whole layout from it. A caller that needs exactly that type
// has to cast.
struct value *
evaluate_expression (struct expression *exp, struct type *expect_type)
{
  return exp->evaluate (expect_type, EVAL_NORMAL);
}

// The result is a value, but only its type is meant to be used. The contents need not be those of
// a real evaluation: for "x = 5" the node returns the left operand and stores nothing.
struct value *
evaluate_type (struct expression *exp)
{
  return exp->evaluate (nullptr, EVAL_AVOID_SIDE_EFFECTS);
}

// The parsed tree belongs to EXPR and is destroyed on return, while the value lives on. So a node
// must not return a value that depends on storage inside the node itself.
struct value *
parse_and_eval (const char *exp)
{
  expression_up expr = parse_expression (exp);

  return evaluate_expression (expr.get ());
}

CORE_ADDR
parse_and_eval_address (const char *exp)
{
  return value_as_address (parse_and_eval (exp));
}

LONGEST
parse_and_eval_long (const char *exp)
{
  return value_as_long (parse_and_eval (exp));
}

// EXPP is passed on by address, so a caller reading a list can go on with the text behind the part
// that was parsed. The final 1 asks the parser to end the expression at a comma instead of taking
// it as the comma operator.
struct value *
parse_to_comma_and_eval (const char **expp)
{
  expression_up expr = parse_exp_1 (expp, 0, nullptr, 1);

  return evaluate_expression (expr.get ());
}

// The type is read by parsing a cast of zero: P "unsigned int" with LENGTH 12 becomes "(unsigned
// int)0", and the type is taken back out of the cast node without evaluating anything. Only LENGTH
// characters are copied, so P need not end there.
struct type *
parse_and_eval_type (const char *p, int length)
{
  std::string tmp = "(" + std::string (p, length) + ")0";
  expression_up expr = parse_expression (tmp.c_str ());
  // The root may be either of two cast nodes, one that stores its type and one that keeps it as an
  // operand node. Both pointers are null when the text parsed to something else, and the second
  // node may still have no plain type to give, hence the extra null test.
  expr::unop_cast_operation *op
    = dynamic_cast<expr::unop_cast_operation *> (expr->op.get ());
  expr::unop_cast_type_operation *type_op
    = dynamic_cast<expr::unop_cast_type_operation *> (expr->op.get ());
  if (op != nullptr)
    return op->get_type ();
  if (type_op != nullptr && type_op->get_type () != nullptr)
    return type_op->get_type ();
  error (_("Internal error in eval_type."));
}

// Reports an evaluation in up to three ways: *RESULTP is the result, perhaps still lazy; *VALP is
// the result only if its contents could be read; VAL_CHAIN receives the values made meanwhile.
// After a swallowed memory error *VALP is null, yet the chain still holds what was made before the
// failure.
void
fetch_subexp_value (struct expression *exp, expr::operation *op,
		    struct value **valp, struct value **resultp,
		    std::vector<value_ref_ptr> *val_chain,
		    bool preserve_errors)
{
  struct value *mark, *new_mark, *result;

  *valp = nullptr;
  if (resultp)
    *resultp = nullptr;
  if (val_chain)
    val_chain->clear ();

  /* The values made on the way are the ones a watchpoint watches.  */
  mark = value_mark ();
  // This null is what the code after the try block sees when a memory error was swallowed, so it
  // has to be set before the evaluation starts.
  result = nullptr;

  try
    {
      result = op->evaluate (nullptr, exp, EVAL_NORMAL);
    }
  catch (const vorn_exception &ex)
    {
      /* An unreadable address leaves the result null unless the caller
	 wants the error.  */
      if (ex.error != MEMORY_ERROR || preserve_errors)
	throw;
    }

  new_mark = value_mark ();
  // Nothing new was made, so there is nothing to report: *VALP and *RESULTP stay null and the
  // chain stays empty, even if the evaluation returned a value that existed before the mark.
  if (mark == new_mark)
    return;
  if (resultp)
    *resultp = result;

  if (result != nullptr)
    {
      if (!value_lazy (result))
	*valp = result;
      else
	{
	  // Evaluating can succeed where reading fails, because a dereference gives a lazy value. Such
	  // a failure is swallowed whatever PRESERVE_ERRORS says; the caller recognises it by a null
	  // *VALP beside a *RESULTP that is set.
	  try
	    {
	      value_fetch_lazy (result);
	      *valp = result;
	    }
	  catch (const vorn_exception_error &except)
	    {
	    }
	}
    }

  // Done after the fetch, so that values made while fetching are in the chain too. Releasing takes
  // them off the list of temporary values and leaves the references in the vector to keep them
  // alive.
  if (val_chain)
    *val_chain = value_release_to_mark (mark);
}

/* "NAME has unknown type": a symbol without debug information.  */

static void
error_unknown_type (const char *sym_print_name)
{
  error (_("'%s' has unknown type; cast it to its declared type"),
	 sym_print_name);
}

/* Promotions.  */

void
unop_promote (const struct language_defn *language, struct vornarch *vornarch,
	      struct value **arg1)
{
  struct type *type1;

  *arg1 = coerce_ref (*arg1);
  type1 = check_typedef (value_type (*arg1));

  // Floats, pointers and classes pass through with nothing changed but the reference removed
  // above.
  if (is_integral_type (type1))
    {
      /* Narrow integers are computed in int, whatever the language.  */
      struct type *builtin_int = builtin_type (vornarch)->builtin_int;
      // With a 4-byte int, an unsigned char 200 becomes the int 200. A type as long as int or
      // longer, such as unsigned int, keeps its type and its sign.
      if (type1->length () < builtin_int->length ())
	*arg1 = value_cast (builtin_int, *arg1);
    }
}

// Works in place through ARG1 and ARG2: both operands end up in one common type, or neither is
// cast. References are removed even when no promotion follows. The results may no longer be
// lvalues, so a caller that assigns afterwards has to pass a temporary and keep the original.
void
binop_promote (const struct language_defn *language, struct vornarch *vornarch,
	       struct value **arg1, struct value **arg2)
{
  struct type *promoted_type = nullptr;
  struct type *type1;
  struct type *type2;

  *arg1 = coerce_ref (*arg1);
  *arg2 = coerce_ref (*arg2);

  type1 = check_typedef (value_type (*arg1));
  type2 = check_typedef (value_type (*arg2));

  // One operand that is not a number, such as a pointer or a class, stops the promotion. The
  // operands then reach value_binop in their own types.
  if ((type1->code () != TYPE_CODE_FLT
       && type1->code () != TYPE_CODE_DECFLOAT
       && !is_integral_type (type1))
      || (type2->code () != TYPE_CODE_FLT
	  && type2->code () != TYPE_CODE_DECFLOAT
	  && !is_integral_type (type2)))
    return;

  // A fixed-point operand keeps its type, since a cast to one of the integer types chosen below
  // would drop its fraction.
  if (is_fixed_point_type (type1) || is_fixed_point_type (type2))
    return;

  if (type1->code () == TYPE_CODE_DECFLOAT
      || type2->code () == TYPE_CODE_DECFLOAT)
    {
      /* The decimal arithmetic handles mixed operands.  */
    }
  else if (type1->code () == TYPE_CODE_FLT
	   || type2->code () == TYPE_CODE_FLT)
    {
      /* C computes in the wider operand's type; other languages in double
	 or long double.  */
      switch (language->la_language)
	{
	// PROMOTED_TYPE stays null for these languages, so the operands leave this function in their
	// own types and value_binop deals with the mix.
	case language_c:
	case language_cplus:
	case language_asm:
	case language_objc:
	case language_opencl:
	  break;

	default:
	  // Lengths are in bytes and the architecture's figure is in bits, hence the factor 8. With a
	  // 64-bit double, a 4-byte float and an 8-byte double give 64 > 64, which is false, so double
	  // is chosen; a 16-byte operand gives 128 > 64 and long double.
	  if (type1->length () * 8 > (ULONGEST) vornarch_double_bit (vornarch)
	      || type2->length () * 8
		   > (ULONGEST) vornarch_double_bit (vornarch))
	    promoted_type = builtin_type (vornarch)->builtin_long_double;
	  else
	    promoted_type = builtin_type (vornarch)->builtin_double;
	  break;
	}
    }
  else if (type1->code () == TYPE_CODE_BOOL
	   && type2->code () == TYPE_CODE_BOOL)
    {
      /* No promotion required.  */
    }
  else
    {
      /* The usual arithmetic conversions: an operand narrower than int
	 becomes a (signed) int; the longer operand decides, and of two of
	 equal length an unsigned one.  */
      const struct builtin_type *builtin = builtin_type (vornarch);
      // The conversions work on these copies of length and sign; the operands' types are only
      // read. The type is picked at the end from RESULT_LEN and UNSIGNED_OPERATION alone.
      unsigned int promoted_len1 = type1->length ();
      unsigned int promoted_len2 = type2->length ();
      int is_unsigned1 = type1->is_unsigned ();
      int is_unsigned2 = type2->is_unsigned ();
      unsigned int result_len;
      int unsigned_operation;

      // The sign is dropped because int can hold each value of a narrower unsigned type. An
      // unsigned char 200 and a signed char -1 are both computed as int and add up to 199.
      if (promoted_len1 < builtin->builtin_int->length ())
	{
	  is_unsigned1 = 0;
	  promoted_len1 = builtin->builtin_int->length ();
	}
      if (promoted_len2 < builtin->builtin_int->length ())
	{
	  is_unsigned2 = 0;
	  promoted_len2 = builtin->builtin_int->length ();
	}

      // With different lengths the shorter operand's sign does not matter. A 4-byte unsigned int
      // and an 8-byte long give a signed 8-byte result, which can hold both.
      if (promoted_len1 > promoted_len2)
	{
	  unsigned_operation = is_unsigned1;
	  result_len = promoted_len1;
	}
      else if (promoted_len2 > promoted_len1)
	{
	  unsigned_operation = is_unsigned2;
	  result_len = promoted_len2;
	}
      else
	{
	  // With equal lengths one unsigned operand makes both unsigned. For 4-byte ints, -1 compared
	  // with 1u becomes 4294967295 compared with 1, so "-1 < 1u" is false, as in C.
	  unsigned_operation = is_unsigned1 || is_unsigned2;
	  result_len = promoted_len1;
	}

      switch (language->la_language)
	{
	case language_c:
	case language_cplus:
	case language_asm:
	case language_objc:
	  // The type is chosen by length, not by name. Where int has 4 bytes and both long and long
	  // long have 8, two long long operands come out as long.
	  if (result_len <= builtin->builtin_int->length ())
	    promoted_type = (unsigned_operation
			     ? builtin->builtin_unsigned_int
			     : builtin->builtin_int);
	  else if (result_len <= builtin->builtin_long->length ())
	    promoted_type = (unsigned_operation
			     ? builtin->builtin_unsigned_long
			     : builtin->builtin_long);
	  else
	    promoted_type = (unsigned_operation
			     ? builtin->builtin_unsigned_long_long
			     : builtin->builtin_long_long);
	  break;

	case language_opencl:
	  // OpenCL gives int and long sizes of its own, so the types are looked up by name in the
	  // language instead of being taken from the target's C types. A result longer than its long
	  // sets no type, and the operands stay as they are.
	  if (result_len
	      <= lookup_signed_typename (language, "int")->length ())
	    promoted_type
	      = (unsigned_operation
		 ? lookup_unsigned_typename (language, "int")
		 : lookup_signed_typename (language, "int"));
	  else if (result_len
		   <= lookup_signed_typename (language, "long")->length ())
	    promoted_type
	      = (unsigned_operation
		 ? lookup_unsigned_typename (language, "long")
		 : lookup_signed_typename (language, "long"));
	  break;

	default:
	  /* Languages without an int level compute in long or long
	     long.  */
	  if (result_len <= (unsigned) vornarch_long_bit (vornarch) / 8)
	    promoted_type = (unsigned_operation
			     ? builtin->builtin_unsigned_long
			     : builtin->builtin_long);
	  else
	    promoted_type = (unsigned_operation
			     ? builtin->builtin_unsigned_long_long
			     : builtin->builtin_long_long);
	  break;
	}
    }

  // Null means that no common type is needed or wanted. Otherwise both operands are cast, even one
  // that has the type already, so value_binop sees a matching pair.
  if (promoted_type)
    {
      *arg1 = value_cast (promoted_type, *arg1);
      *arg2 = value_cast (promoted_type, *arg2);
    }
}

// Tells the arithmetic below whether an integer operand counts elements instead of units. The add,
// subtract, increment and compound assignment workers ask it before they promote anything.
bool
ptrmath_type_p (const struct language_defn *lang, struct type *type)
{
  type = check_typedef (type);
  // Only one level of reference is removed, so a reference to a pointer counts like the pointer
  // itself.
  if (TYPE_IS_REFERENCE (type))
    type = type->target_type ();

  switch (type->code ())
    {
    case TYPE_CODE_PTR:
    case TYPE_CODE_FUNC:
      return true;

    // A vector is computed element by element and must not be scaled as a pointer. Other arrays
    // act as pointers to their first element only in languages that have C-style arrays.
    case TYPE_CODE_ARRAY:
      return type->is_vector () ? false : lang->c_style_arrays_p ();

    default:
      return false;
    }
}

// Used for the integer side of pointer arithmetic, so that "p + r" with R an "int &" moves by
// elements just as "p + 1" does. A null type is accepted and gives false.
bool
is_integral_or_integral_reference (struct type *type)
{
  if (type == nullptr)
    return false;
  if (is_integral_type (type))
    return true;

  type = check_typedef (type);
  return (type != nullptr
	  && TYPE_IS_REFERENCE (type)
	  && is_integral_type (type->target_type ()));
}

/* The address of VAL, the value of a node, by the default rule.  */

static struct value *
evaluate_subexp_for_address_base (struct expression *exp, enum noside noside,
				  value *x)
{
  // Only the pointer type is needed here, so the result is a null pointer of that type. The check
  // for a place in memory is still made: asking for the type of "&5" fails just as taking the
  // address does.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    {
      struct type *type = check_typedef (value_type (x));

      // For an "int &" the answer is "int *", a pointer to what is referred to and not to the
      // reference.
      if (TYPE_IS_REFERENCE (type))
	return value_zero (lookup_pointer_type (type->target_type ()),
			   not_lval);
      else if (VALUE_LVAL (x) == lval_memory || value_must_coerce_to_target (x))
	return value_zero (lookup_pointer_type (value_type (x)),
			   not_lval);
      else
	error (_("Attempt to take address of "
		 "value not located in memory."));
    }
  return value_addr (x);
}

/* The size of an object of TYPE as "sizeof" reports it: a C++ reference
   measures what it refers to.  */

static struct value *
evaluate_subexp_for_sizeof_base (struct expression *exp, struct type *type)
{
  // The result is a plain int, although C gives "sizeof" an unsigned type of its own.
  struct type *size_type = builtin_type (exp->vornarch)->builtin_int;
  type = check_typedef (type);
  // For an "int &" with a 4-byte int this gives 4, not the size of the pointer behind the
  // reference. The target goes through check_typedef again because it may itself be a typedef.
  if (exp->language_defn->la_language == language_cplus
      && (TYPE_IS_REFERENCE (type)))
    type = check_typedef (type->target_type ());
  return value_from_longest (size_type, (LONGEST) type->length ());
}

namespace expr
{

/* Operand kinds.  */

/* OBJFILE, or the object file whose separate debug file it is.  */

static struct objfile *
main_objfile (struct objfile *objfile)
{
  // Debug information may live in a file of its own. Mapping that file to the main one lets both
  // count as the same object file in the comparisons below.
  if (objfile != nullptr && objfile->separate_debug_objfile_backlink)
    return objfile->separate_debug_objfile_backlink;
  return objfile;
}

// The check_objfile functions tell whether something held by an expression belongs to OBJFILE.
// Only the owner's side is mapped to its main file; OBJFILE is compared as given, so the caller
// has to pass the main file and not its separate debug file.
bool
check_objfile (struct type *type, struct objfile *objfile)
{
  // A type can have no owning object file, which gives null here and so no match for any OBJFILE.
  struct objfile *ty_objfile = type->objfile_owner ();

  return ty_objfile != nullptr && main_objfile (ty_objfile) == objfile;
}

// The ownership test comes first because a symbol may belong to something other than an object
// file, and only then is there an object file to ask for.
bool
check_objfile (struct symbol *sym, struct objfile *objfile)
{
  return (sym->is_objfile_owned ()
	  && main_objfile (sym->objfile ()) == objfile);
}

bool
check_objfile (const struct block *block, struct objfile *objfile)
{
  return main_objfile (block_objfile (block)) == objfile;
}

// Either half is enough: a symbol from elsewhere still ties the expression to OBJFILE when the
// block it is to be read in belongs there. The block may be null and is then left out.
bool
check_objfile (const block_symbol &sym, struct objfile *objfile)
{
  return (check_objfile (sym.symbol, objfile)
	  || (sym.block != nullptr && check_objfile (sym.block, objfile)));
}

bool
check_objfile (const bound_minimal_symbol &minsym, struct objfile *objfile)
{
  return main_objfile (minsym.objfile) == objfile;
}

// Symbols of these classes need no frame and no variable storage: a function or a label stands for
// a fixed place in the code, and a constant carries its value in the symbol.
bool
check_constant (const block_symbol &sym)
{
  enum address_class sc = sym.symbol->aclass ();
  return (sc == LOC_BLOCK
	  || sc == LOC_CONST
	  || sc == LOC_CONST_BYTES
	  || sc == LOC_LABEL);
}

/* The defaults of every node.  */

struct value *
operation::evaluate_for_cast (struct type *expect_type,
			      struct expression *exp,
			      enum noside noside)
{
  // EXPECT_TYPE is used twice, as the hint for the operand and as the target of the cast. Through
  // the hint a function without a known return type learns it from the cast around its call.
  // Symbol nodes override this method because their evaluate refuses a symbol of unknown type.
  value *val = evaluate (expect_type, exp, noside);
  return value_cast (expect_type, val);
}

// The default evaluates the node and then takes the address of the result. Nodes that can name the
// address without the value, such as a dereference or a variable, override it.
struct value *
operation::evaluate_for_address (struct expression *exp, enum noside noside)
{
  value *val = evaluate (nullptr, exp, noside);
  return evaluate_subexp_for_address_base (exp, noside, val);
}

struct value *
operation::evaluate_for_sizeof (struct expression *exp, enum noside noside)
{
  value *val = evaluate (nullptr, exp, EVAL_AVOID_SIDE_EFFECTS);
  return evaluate_subexp_for_sizeof_base (exp, value_type (val));
}

// A node class that can be compiled to an agent expression has to override this; for the rest the
// translation ends here with an error.
void
operation::do_generate_ax (struct expression *exp, struct agent_expr *ax,
			   struct axs_value *value, struct type *cast_type)
{
  error (_("Cannot translate to agent expression"));
}

} /* namespace expr */

/* The workers.  */

namespace expr
{

/* The bool type of EXP's language.  */

static struct type *
bool_type_of (struct expression *exp)
{
  return language_bool_type (exp->language_defn, exp->vornarch);
}

/* 0 or 1 as a value of EXP's boolean type.  */

static struct value *
truth_value (struct expression *exp, bool b)
{
  return value_from_longest (bool_type_of (exp), b ? 1 : 0);
}

value *
evaluate_var_value (enum noside noside, const struct block *blk, symbol *var)
{
  /* Under EVAL_AVOID_SIDE_EFFECTS a variable that cannot be read still
     has a type.  */
  struct value *ret = nullptr;

  try
    {
      ret = value_of_variable (var, blk);
    }
  catch (const vorn_exception_error &except)
    {
      // A local variable of a function with no frame is such a case: printing it fails with the
      // error, while a query for its type gets a zero of the declared type.
      if (noside != EVAL_AVOID_SIDE_EFFECTS)
	throw;

      ret = value_zero (var->type (), not_lval);
    }

  return ret;
}

// An indirect function keeps its address even when only the type is wanted, because
// evaluate_subexp_do_call uses the callee's address to find the type of the implementation. A zero
// that is not an lvalue would lose it.
value *
evaluate_var_msym_value (enum noside noside, struct objfile *objfile,
			 minimal_symbol *msymbol)
{
  CORE_ADDR address;
  type *the_type = find_minsym_type_and_address (msymbol, objfile, &address);

  if (noside == EVAL_AVOID_SIDE_EFFECTS && !the_type->is_gnu_ifunc ())
    return value_zero (the_type, not_lval);
  else
    return value_at_lazy (the_type, address);
}

// The 0 asks for the member itself; scope_operation::evaluate_for_address passes 1 in that place
// to get its address. EXPECT_TYPE goes along so that a method named with its parameter types can
// be picked from its overloads.
value *
eval_op_scope (struct type *expect_type, struct expression *exp,
	       enum noside noside, struct type *type, const char *string)
{
  struct value *arg1 = value_aggregate_elt (type, string, expect_type,
					    0, noside);
  if (arg1 == nullptr)
    error (_("There is no field named %s"), string);
  return arg1;
}

// Reads the value a parameter had when its function was entered. A type query is answered first
// and so needs neither a frame nor support from the symbol. Otherwise the symbol must have
// computed-location methods that include read_variable_at_entry, both of which may be missing.
value *
eval_op_var_entry_value (struct type *expect_type, struct expression *exp,
			 enum noside noside, symbol *sym)
{
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return value_zero (sym->type (), not_lval);

  const symbol_computed_ops *ops = sym->impl ().ops_computed;
  if (ops == nullptr || ops->read_variable_at_entry == nullptr)
    error (_("Symbol \"%s\" does not have any specific entry value"),
	   sym->print_name ());

  frame_info_ptr frame = get_selected_frame (nullptr);
  return ops->read_variable_at_entry (sym, &frame);
}

value *
eval_op_var_msym_value (struct type *expect_type, struct expression *exp,
			enum noside noside, bool outermost_p,
			bound_minimal_symbol msymbol)
{
  value *val = evaluate_var_msym_value (noside, msymbol.objfile,
					msymbol.minsym);

  // A symbol of unknown type passes only as the whole expression in a type query. Printing it, or
  // using it as an operand as in "sym + 1", would need a size and a meaning, so the user is asked
  // for a cast.
  struct type *type = value_type (val);
  if (type->code () == TYPE_CODE_ERROR
      && (noside != EVAL_AVOID_SIDE_EFFECTS || !outermost_p))
    error_unknown_type (msymbol.minsym->print_name ());
  return val;
}

// The function's address leads to its block, and the name is looked up starting there. The block
// returned with the symbol, which need not be that one, is the one the variable is then read in.
value *
eval_op_func_static_var (struct type *expect_type, struct expression *exp,
			 enum noside noside,
			 value *func, const char *var)
{
  CORE_ADDR addr = value_address (func);
  const block *blk = block_for_pc (addr);
  struct block_symbol sym = lookup_symbol (var, blk, VAR_DOMAIN, nullptr);
  if (sym.symbol == nullptr)
    error (_("No symbol \"%s\" in specified context."), var);
  return evaluate_var_value (noside, sym.block, sym.symbol);
}

// The name is mapped to a number first, with -1 for an unknown one. For numbers below the cooked
// count a type query takes the type from the architecture, so it works without a selected frame.
value *
eval_op_register (struct type *expect_type, struct expression *exp,
		  enum noside noside, const char *name)
{
  int regno;
  struct value *val;

  regno = user_reg_map_name_to_regnum (exp->vornarch, name, strlen (name));
  if (regno == -1)
    error (_("Register $%s not available."), name);

  /* Raw and pseudo registers need no read for their type; user registers
     are computed and always read.  */
  if (noside == EVAL_AVOID_SIDE_EFFECTS
      && regno < vornarch_num_cooked_regs (exp->vornarch))
    val = value_zero (vornarch_register_type (exp->vornarch, regno),
		      not_lval);
  else
    val = value_of_register (regno, get_selected_frame (nullptr));
  if (val == nullptr)
    error (_("Value of register %s not available."), name);
  else
    return val;
}

// Both bounds are inclusive while value_slice takes a start and a length: bounds 2 and 5 give
// start 2 and length 5 - 2 + 1 = 4.
value *
eval_op_ternop (struct type *expect_type, struct expression *exp,
		enum noside noside,
		struct value *array, struct value *low, struct value *upper)
{
  int lowbound = value_as_long (low);
  int upperbound = value_as_long (upper);
  return value_slice (array, lowbound, upperbound - lowbound + 1);
}

value *
eval_op_structop_struct (struct type *expect_type, struct expression *exp,
			 enum noside noside,
			 struct value *arg1, const char *string)
{
  struct value *arg3 = value_struct_elt (&arg1, {}, string,
					 nullptr, "structure");
  // The lookup was needed to find the member's type; its contents are not. The zero keeps the
  // lvalue kind, so taking the address of the member still passes the memory check in a type
  // query.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    arg3 = value_zero (value_type (arg3), VALUE_LVAL (arg3));
  return arg3;
}

/* VAL after every "operator->" of its class has applied: a class without
   one ends the chain.  */

static value *
apply_user_arrows (struct value *val, enum noside noside)
{
  while (unop_user_defined_p (STRUCTOP_PTR, val))
    {
      try
	{
	  val = value_x_unop (val, STRUCTOP_PTR, noside);
	}
      catch (const vorn_exception_error &except)
	{
	  // A class without the operator is no failure: VAL stays as the previous round left it and
	  // the member is looked up in it. Other errors, such as one raised by the operator's own
	  // code, go on to the user.
	  if (except.error == NOT_FOUND_ERROR)
	    break;
	  throw;
	}
    }
  return val;
}

value *
eval_op_structop_ptr (struct type *expect_type, struct expression *exp,
		      enum noside noside,
		      struct value *arg1, const char *string)
{
  // The class operators are applied first, because the dynamic type below has to be that of the
  // final pointer and not of a smart pointer object around it.
  arg1 = apply_user_arrows (arg1, noside);

  /* With "set print object", members of the dynamic type are
     reachable.  */
  {
    struct type *arg_type = value_type (arg1);
    struct type *real_type;
    int full, using_enc;
    LONGEST top;
    struct value_print_options opts;

    get_user_print_options (&opts);
    if (opts.objectprint && arg_type->target_type ()
	&& (arg_type->target_type ()->code () == TYPE_CODE_STRUCT))
      {
	// With a "Base *" that points to a Derived object, the cast makes "p->derived_field" findable.
	// When no run-time type is found the result is null and the static type stays in use.
	real_type = value_rtti_indirect_type (arg1, &full, &top,
					      &using_enc);
	if (real_type)
	  arg1 = value_cast (real_type, arg1);
      }
  }

  struct value *arg3 = value_struct_elt (&arg1, {}, string,
					 nullptr, "structure pointer");
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    arg3 = value_zero (value_type (arg3), VALUE_LVAL (arg3));
  return arg3;
}

// Applies a pointer to member to an object pointer. For a method only the function is returned and
// the adjusted object pointer is dropped; a call goes through
// structop_member_base::evaluate_funcall, which keeps that pointer.
value *
eval_op_member (struct type *expect_type, struct expression *exp,
		enum noside noside,
		struct value *arg1, struct value *arg2)
{
  long mem_offset;

  struct value *arg3;
  struct type *type = check_typedef (value_type (arg2));
  switch (type->code ())
    {
    case TYPE_CODE_METHODPTR:
      if (noside == EVAL_AVOID_SIDE_EFFECTS)
	return value_zero (type->target_type (), not_lval);
      else
	{
	  arg2 = cplus_method_ptr_to_value (&arg1, arg2);
	  vorn_assert (value_type (arg2)->code () == TYPE_CODE_PTR);
	  return value_ind (arg2);
	}

    case TYPE_CODE_MEMBERPTR:
      /* The object pointer becomes one to the member's class.  */
      arg1 = value_cast_pointers (lookup_pointer_type
				    (TYPE_SELF_TYPE (type)),
				  arg1, 1);

      // The offset counts from the start of the member's class, so the cast above has to come
      // first. For an object at 0x1000 whose base lies at offset 16, the cast gives 0x1010 and a
      // member offset of 8 leads to 0x1018.
      mem_offset = value_as_long (arg2);

      arg3 = value_from_pointer (lookup_pointer_type (type->target_type ()),
				 value_as_long (arg1) + mem_offset);
      return value_ind (arg3);

    default:
      error (_("non-pointer-to-member value used "
	       "in pointer-to-member construct"));
    }
}

// The order of the tests matters: a class's operator wins, then a pointer with an integer on
// either side, then plain arithmetic. With 4-byte ints and P at 0x1000, "p + 3" and "3 + p" both
// give 0x100c.
value *
eval_op_add (struct type *expect_type, struct expression *exp,
	     enum noside noside,
	     struct value *arg1, struct value *arg2)
{
  if (binop_user_defined_p (BINOP_ADD, arg1, arg2))
    return value_x_binop (arg1, arg2, BINOP_ADD, OP_NULL, noside);
  else if (ptrmath_type_p (exp->language_defn, value_type (arg1))
	   && is_integral_or_integral_reference (value_type (arg2)))
    return value_ptradd (arg1, value_as_long (arg2));
  else if (ptrmath_type_p (exp->language_defn, value_type (arg2))
	   && is_integral_or_integral_reference (value_type (arg1)))
    return value_ptradd (arg2, value_as_long (arg1));
  else
    {
      binop_promote (exp->language_defn, exp->vornarch, &arg1, &arg2);
      return value_binop (arg1, arg2, BINOP_ADD);
    }
}

// Two pointers are tested before pointer and integer. With 4-byte ints, 0x100c minus 0x1000 is 3.
// An integer minus a pointer has no branch of its own and goes to value_binop, since the order of
// the operands cannot be swapped as it can for addition.
value *
eval_op_sub (struct type *expect_type, struct expression *exp,
	     enum noside noside,
	     struct value *arg1, struct value *arg2)
{
  if (binop_user_defined_p (BINOP_SUB, arg1, arg2))
    return value_x_binop (arg1, arg2, BINOP_SUB, OP_NULL, noside);
  else if (ptrmath_type_p (exp->language_defn, value_type (arg1))
	   && ptrmath_type_p (exp->language_defn, value_type (arg2)))
    {
      /* The distance in elements.  */
      struct type *type = builtin_type (exp->vornarch)->builtin_long;
      return value_from_longest (type, value_ptrdiff (arg1, arg2));
    }
  else if (ptrmath_type_p (exp->language_defn, value_type (arg1))
	   && is_integral_or_integral_reference (value_type (arg2)))
    return value_ptradd (arg1, - value_as_long (arg2));
  else
    {
      binop_promote (exp->language_defn, exp->vornarch, &arg1, &arg2);
      return value_binop (arg1, arg2, BINOP_SUB);
    }
}

value *
eval_op_binary (struct type *expect_type, struct expression *exp,
		enum noside noside, enum exp_opcode op,
		struct value *arg1, struct value *arg2)
{
  if (binop_user_defined_p (op, arg1, arg2))
    return value_x_binop (arg1, arg2, op, OP_NULL, noside);

  /* Dividing by zero only to learn the result type must not fail: a one
     stands in for the zero.  */
  if (noside == EVAL_AVOID_SIDE_EFFECTS
      && (op == BINOP_DIV
	  || op == BINOP_REM
	  || op == BINOP_MOD
	  || op == BINOP_INTDIV)
      && value_logical_not (arg2))
    {
      struct value *v_one;

      // The one gets the divisor's type, so the promotion leads to the same result type as the
      // real division. In normal evaluation the zero does reach value_binop.
      v_one = value_one (value_type (arg2));
      binop_promote (exp->language_defn, exp->vornarch, &arg1, &v_one);
      return value_binop (arg1, v_one, op);
    }

  /* A shift count or an exponent keeps its own type.  */
  if ((op == BINOP_LSH || op == BINOP_RSH || op == BINOP_EXP)
      && is_integral_type (value_type (arg2)))
    unop_promote (exp->language_defn, exp->vornarch, &arg1);
  else
    binop_promote (exp->language_defn, exp->vornarch, &arg1, &arg2);

  // For a shift only the left operand was promoted: with a long long count, a char on the left
  // becomes int and is not widened to long long.
  return value_binop (arg1, arg2, op);
}

value *
eval_op_subscript (struct type *expect_type, struct expression *exp,
		   enum noside noside, enum exp_opcode op,
		   struct value *arg1, struct value *arg2)
{
  if (binop_user_defined_p (op, arg1, arg2))
    return value_x_binop (arg1, arg2, op, OP_NULL, noside);

  /* A reference to an array subscripts the array.  */
  arg1 = coerce_ref (arg1);
  // The type is checked before the type-only return, so a query such as the type of "5[0]" reports
  // the error as well.
  struct type *type = check_typedef (value_type (arg1));
  if (type->code () != TYPE_CODE_ARRAY
      && type->code () != TYPE_CODE_PTR)
    {
      if (type->name ())
	error (_("cannot subscript something of type `%s'"),
	       type->name ());
      else
	error (_("cannot subscript requested type"));
    }

  // The index is not looked at here, so one that is out of range still has a type. The zero takes
  // over the lvalue kind of ARG1, which lets the address of an element be asked for in a type
  // query.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return value_zero (type->target_type (), VALUE_LVAL (arg1));
  else
    return value_subscript (arg1, value_as_long (arg2));
}

/* A comparison: a class's operator, else TEST of the promoted operands
   as the language's truth value.  */

static value *
eval_comparison (struct expression *exp, enum noside noside,
		 enum exp_opcode op, struct value *arg1, struct value *arg2,
		 bool (*test) (struct value *, struct value *))
{
  // The class operator sees the operands as written. It also decides its own result type, which
  // need not be a truth value.
  if (binop_user_defined_p (op, arg1, arg2))
    return value_x_binop (arg1, arg2, op, OP_NULL, noside);

  // The promotion decides the answer when signs are mixed: in C an int -1 and an unsigned 1 are
  // compared as unsigned numbers. Pointers come through without a cast.
  binop_promote (exp->language_defn, exp->vornarch, &arg1, &arg2);
  return truth_value (exp, test (arg1, arg2));
}

/* Only equality and less-than are asked of the values; the others are
   made of them.  */

value *
eval_op_equal (struct type *expect_type, struct expression *exp,
	       enum noside noside, enum exp_opcode op,
	       struct value *arg1, struct value *arg2)
{
  return eval_comparison (exp, noside, op, arg1, arg2,
			  [] (value *a, value *b)
			  { return (bool) value_equal (a, b); });
}

value *
eval_op_notequal (struct type *expect_type, struct expression *exp,
		  enum noside noside, enum exp_opcode op,
		  struct value *arg1, struct value *arg2)
{
  return eval_comparison (exp, noside, op, arg1, arg2,
			  [] (value *a, value *b)
			  { return !value_equal (a, b); });
}

value *
eval_op_less (struct type *expect_type, struct expression *exp,
	      enum noside noside, enum exp_opcode op,
	      struct value *arg1, struct value *arg2)
{
  return eval_comparison (exp, noside, op, arg1, arg2,
			  [] (value *a, value *b)
			  { return (bool) value_less (a, b); });
}

// "a > b" is asked as "b < a", so the test swaps its operands.
value *
eval_op_gtr (struct type *expect_type, struct expression *exp,
	     enum noside noside, enum exp_opcode op,
	     struct value *arg1, struct value *arg2)
{
  return eval_comparison (exp, noside, op, arg1, arg2,
			  [] (value *a, value *b)
			  { return (bool) value_less (b, a); });
}

// Built as "greater or equal" from two questions instead of as "not less". With a NaN operand both
// less-than and equality are false, so the answer is 0, where negating less-than would give 1.
value *
eval_op_geq (struct type *expect_type, struct expression *exp,
	     enum noside noside, enum exp_opcode op,
	     struct value *arg1, struct value *arg2)
{
  return eval_comparison (exp, noside, op, arg1, arg2,
			  [] (value *a, value *b)
			  { return value_less (b, a) || value_equal (a, b); });
}

// As for ">=", this is not the negation of ">", so that an unordered pair such as a NaN and a
// number compares false.
value *
eval_op_leq (struct type *expect_type, struct expression *exp,
	     enum noside noside, enum exp_opcode op,
	     struct value *arg1, struct value *arg2)
{
  return eval_comparison (exp, noside, op, arg1, arg2,
			  [] (value *a, value *b)
			  { return value_less (a, b) || value_equal (a, b); });
}

value *
eval_op_repeat (struct type *expect_type, struct expression *exp,
		enum noside noside, enum exp_opcode op,
		struct value *arg1, struct value *arg2)
{
  struct type *type = check_typedef (value_type (arg2));
  if (type->code () != TYPE_CODE_INT
      && type->code () != TYPE_CODE_ENUM)
    error (_("Non-integral right operand for \"@\" operator."));
  // The count is part of the result's type, "x@3" being an array of 3, so its value is used even
  // in a type query. Only the elements are not read then.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return allocate_repeat_value (value_type (arg1),
				  longest_to_int (value_as_long (arg2)));
  else
    return value_repeat (arg1, longest_to_int (value_as_long (arg2)));
}

/* The unary operators share: a class's operator, else the promoted
   operand through WORKER.  */

static value *
eval_unop (struct expression *exp, enum noside noside, enum exp_opcode op,
	   struct value *arg1, struct value *(*worker) (struct value *))
{
  // The class operator is looked up on the operand as given; promotion comes after it and matters
  // only for built-in types. A char is thus negated or complemented as an int.
  if (unop_user_defined_p (op, arg1))
    return value_x_unop (arg1, op, noside);

  unop_promote (exp->language_defn, exp->vornarch, &arg1);
  return worker (arg1);
}

value *
eval_op_plus (struct type *expect_type, struct expression *exp,
	      enum noside noside, enum exp_opcode op,
	      struct value *arg1)
{
  return eval_unop (exp, noside, op, arg1, value_pos);
}

value *
eval_op_neg (struct type *expect_type, struct expression *exp,
	     enum noside noside, enum exp_opcode op,
	     struct value *arg1)
{
  return eval_unop (exp, noside, op, arg1, value_neg);
}

value *
eval_op_complement (struct type *expect_type, struct expression *exp,
		    enum noside noside, enum exp_opcode op,
		    struct value *arg1)
{
  return eval_unop (exp, noside, op, arg1, value_complement);
}

// Does not go through eval_unop, because the operand needs no promotion to be tested against zero
// and the result has the language's boolean type, not the operand's.
value *
eval_op_lognot (struct type *expect_type, struct expression *exp,
		enum noside noside, enum exp_opcode op,
		struct value *arg1)
{
  if (unop_user_defined_p (op, arg1))
    return value_x_unop (arg1, op, noside);

  return truth_value (exp, value_logical_not (arg1));
}

/* "++" and "--": DELTA is 1 or -1, POST whether the old value is the
   result.  */

static value *
eval_incr (struct expression *exp, enum noside noside, enum exp_opcode op,
	   struct value *arg1, int delta, bool post)
{
  // The operand already has the type of the result, and returning it here keeps a type query from
  // calling an operator or writing to the variable.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return arg1;
  if (unop_user_defined_p (op, arg1))
    return value_x_unop (arg1, op, noside);

  struct value *old = post ? value_non_lval (arg1) : nullptr;
  struct value *arg2;
  // A pointer moves by a whole element: an "int *" at 0x1000 goes to 0x1004 with DELTA 1 and to
  // 0xffc with DELTA -1, for a 4-byte int.
  if (ptrmath_type_p (exp->language_defn, value_type (arg1)))
    arg2 = value_ptradd (arg1, delta);
  else
    {
      // The promotion replaces the value its argument points to, so it works on TMP. ARG1 has to
      // stay the original lvalue, since that is where value_assign writes.
      struct value *tmp = arg1;

      arg2 = value_one (value_type (arg1));
      binop_promote (exp->language_defn, exp->vornarch, &tmp, &arg2);
      arg2 = value_binop (tmp, arg2, delta > 0 ? BINOP_ADD : BINOP_SUB);
    }

  struct value *assigned = value_assign (arg1, arg2);
  return post ? old : assigned;
}

value *
eval_op_preinc (struct type *expect_type, struct expression *exp,
		enum noside noside, enum exp_opcode op,
		struct value *arg1)
{
  return eval_incr (exp, noside, op, arg1, 1, false);
}

value *
eval_op_predec (struct type *expect_type, struct expression *exp,
		enum noside noside, enum exp_opcode op,
		struct value *arg1)
{
  return eval_incr (exp, noside, op, arg1, -1, false);
}

value *
eval_op_postinc (struct type *expect_type, struct expression *exp,
		 enum noside noside, enum exp_opcode op,
		 struct value *arg1)
{
  return eval_incr (exp, noside, op, arg1, 1, true);
}

value *
eval_op_postdec (struct type *expect_type, struct expression *exp,
		 enum noside noside, enum exp_opcode op,
		 struct value *arg1)
{
  return eval_incr (exp, noside, op, arg1, -1, true);
}

value *
eval_op_ind (struct type *expect_type, struct expression *exp,
	     enum noside noside,
	     struct value *arg1)
{
  // A pointer to member holds only a position within a class, so without an object there is
  // nothing to read and it is refused before any other case.
  struct type *type = check_typedef (value_type (arg1));
  if (type->code () == TYPE_CODE_METHODPTR
      || type->code () == TYPE_CODE_MEMBERPTR)
    error (_("Attempt to dereference pointer "
	     "to member without an object"));
  // The class operator has to be tried before the type-only branch, which accepts only pointers,
  // references, arrays and integers and would reject an object with "operator*".
  if (unop_user_defined_p (UNOP_IND, arg1))
    return value_x_unop (arg1, UNOP_IND, noside);
  else if (noside == EVAL_AVOID_SIDE_EFFECTS
	   /* A dynamic target type is only known from memory.  */
	   && !((type->code () == TYPE_CODE_PTR || TYPE_IS_REFERENCE (type))
		&& is_dynamic_type (type->target_type ())))
    {
      // The zeros are marked as being in memory, so that an address can be taken of them in an
      // outer node of the same type query.
      if (type->code () == TYPE_CODE_PTR
	  || TYPE_IS_REFERENCE (type)
	  || type->code () == TYPE_CODE_ARRAY)
	return value_zero (type->target_type (), lval_memory);
      else if (type->code () == TYPE_CODE_INT)
	/* A dereferenced integer reads an int.  */
	return value_zero (builtin_type (exp->vornarch)->builtin_int,
			   lval_memory);
      else
	error (_("Attempt to take contents of a non-pointer value."));
    }

  /* An integer is used as the address of an int.  */
  if (value_type (arg1)->code () == TYPE_CODE_INT)
    return value_at_lazy (builtin_type (exp->vornarch)->builtin_int,
			  (CORE_ADDR) value_as_address (arg1));
  // A type query also gets here when the pointer's target type is dynamic, and then the pointer is
  // really followed.
  return value_ind (arg1);
}

value *
eval_op_alignof (struct type *expect_type, struct expression *exp,
		 enum noside noside,
		 struct value *arg1)
{
  struct type *type = value_type (arg1);
  struct type *size_type = builtin_type (exp->vornarch)->builtin_int;
  // Zero means that the alignment is unknown, not that there is none, and so must not be returned
  // as a number.
  ULONGEST align = type_align (type);
  if (align == 0)
    error (_("could not determine alignment of type"));
  return value_from_longest (size_type, align);
}

// Treats the number in ARG1 as the address of an object of TYPE. The value is lazy, so an address
// that cannot be read causes an error only when the contents are fetched.
value *
eval_op_memval (struct type *expect_type, struct expression *exp,
		enum noside noside,
		struct value *arg1, struct type *type)
{
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return value_zero (type, lval_memory);
  else
    return value_at_lazy (type, value_as_address (arg1));
}

// A type name is an operand only where just the type is asked for. The value allocated here is the
// carrier from which type_of_operand and the "sizeof" code take the type again.
value *
eval_op_type (struct type *expect_type, struct expression *exp,
	      enum noside noside, struct type *type)
{
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return allocate_value (type);
  else
    error (_("Attempt to use a type name as an expression"));
}

value *
eval_op_objc_selector (struct type *expect_type, struct expression *exp,
		       enum noside noside,
		       const char *sel)
{
  struct type *selector_type = builtin_type (exp->vornarch)->builtin_data_ptr;
  return value_from_longest (selector_type,
			     lookup_child_selector (exp->vornarch, sel));
}

// The result goes back through ARG1, which has to stay the lvalue throughout; the new value is
// built in ARG2. A class operator is looked up by OP and called as an assigning operator, with OP
// handed along to tell which one.
value *
eval_binop_assign_modify (struct type *expect_type, struct expression *exp,
			  enum noside noside, enum exp_opcode op,
			  struct value *arg1, struct value *arg2)
{
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return arg1;
  if (binop_user_defined_p (op, arg1, arg2))
    return value_x_binop (arg1, arg2, BINOP_ASSIGN_MODIFY, op, noside);
  else if (op == BINOP_ADD && ptrmath_type_p (exp->language_defn,
					      value_type (arg1))
	   && is_integral_type (value_type (arg2)))
    arg2 = value_ptradd (arg1, value_as_long (arg2));
  else if (op == BINOP_SUB && ptrmath_type_p (exp->language_defn,
					      value_type (arg1))
	   && is_integral_type (value_type (arg2)))
    arg2 = value_ptradd (arg1, - value_as_long (arg2));
  else
    {
      // TMP takes the promotion in place of ARG1. For a short S equal to 10, "s *= 3" computes the
      // int 30 from TMP and stores it through the untouched ARG1.
      struct value *tmp = arg1;

      /* A shift count or an exponent keeps its own type.  */
      if ((op == BINOP_LSH || op == BINOP_RSH || op == BINOP_EXP)
	  && is_integral_type (value_type (arg2)))
	unop_promote (exp->language_defn, exp->vornarch, &tmp);
      else
	binop_promote (exp->language_defn, exp->vornarch, &tmp, &arg2);

      arg2 = value_binop (tmp, arg2, op);
    }
  return value_assign (arg1, arg2);
}

} /* namespace expr */

/* The classes.  */

namespace expr
{

value *
long_const_operation::evaluate (struct type *expect_type,
				struct expression *exp, enum noside noside)
{
  return value_from_longest (std::get<0> (m_storage),
			     std::get<1> (m_storage));
}

// M_DATA holds the bytes of the number already laid out as M_TYPE, so nothing is converted here
// and the data has to be as long as that type.
value *
float_const_operation::evaluate (struct type *expect_type,
				 struct expression *exp, enum noside noside)
{
  return value_from_contents (m_type, m_data.data ());
}

value *
bool_operation::evaluate (struct type *expect_type, struct expression *exp,
			  enum noside noside)
{
  return truth_value (exp, std::get<0> (m_storage));
}

// The length is passed along with the text, so null characters inside the string are kept. The
// terminating null is not counted in size ().
value *
string_operation::evaluate (struct type *expect_type, struct expression *exp,
			    enum noside noside)
{
  const std::string &str = std::get<0> (m_storage);
  struct type *type = language_string_char_type (exp->language_defn,
						 exp->vornarch);
  return value_string (str.c_str (), str.size (), type);
}

value *
last_operation::evaluate (struct type *expect_type, struct expression *exp,
			  enum noside noside)
{
  return access_value_history (std::get<0> (m_storage));
}

value *
internalvar_operation::evaluate (struct type *expect_type,
				 struct expression *exp, enum noside noside)
{
  return value_of_internalvar (exp->vornarch, std::get<0> (m_storage));
}

value *
register_operation::evaluate (struct type *expect_type,
			      struct expression *exp, enum noside noside)
{
  return eval_op_register (expect_type, exp, noside,
			   std::get<0> (m_storage).c_str ());
}

value *
op_this_operation::evaluate (struct type *expect_type, struct expression *exp,
			     enum noside noside)
{
  return value_of_this (exp->language_defn);
}

// Succeeds only in a type query. Nodes with a type operand therefore evaluate it with
// EVAL_AVOID_SIDE_EFFECTS, whatever mode they were given themselves.
value *
type_operation::evaluate (struct type *expect_type, struct expression *exp,
			  enum noside noside)
{
  return eval_op_type (expect_type, exp, noside, std::get<0> (m_storage));
}

value *
var_entry_value_operation::evaluate (struct type *expect_type,
				     struct expression *exp,
				     enum noside noside)
{
  return eval_op_var_entry_value (expect_type, exp, noside,
				  std::get<0> (m_storage));
}

value *
func_static_var_operation::evaluate (struct type *expect_type,
				     struct expression *exp,
				     enum noside noside)
{
  value *func = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  return eval_op_func_static_var (expect_type, exp, noside, func,
				  std::get<1> (m_storage).c_str ());
}

value *
scope_operation::evaluate (struct type *expect_type, struct expression *exp,
			   enum noside noside)
{
  return eval_op_scope (expect_type, exp, noside, std::get<0> (m_storage),
			std::get<1> (m_storage).c_str ());
}

// There is no object here whose address could be taken, so the default of evaluating first does
// not fit. The 1 asks value_aggregate_elt for the address form, which for a nonstatic member is a
// pointer to member.
value *
scope_operation::evaluate_for_address (struct expression *exp,
				       enum noside noside)
{
  value *x = value_aggregate_elt (std::get<0> (m_storage),
				  std::get<1> (m_storage).c_str (),
				  nullptr, 1, noside);
  if (x == nullptr)
    error (_("There is no field named %s"), std::get<1> (m_storage).c_str ());
  return x;
}

/* Variables.  */

value *
var_value_operation::evaluate (struct type *expect_type,
			       struct expression *exp, enum noside noside)
{
  symbol *var = std::get<0> (m_storage).symbol;
  if (var->type ()->code () == TYPE_CODE_ERROR)
    error_unknown_type (var->print_name ());
  return evaluate_var_value (noside, std::get<0> (m_storage).block, var);
}

// Used for operands of arithmetic and for arguments, where C turns an array into a pointer.
value *
var_value_operation::evaluate_with_coercion (struct expression *exp,
					     enum noside noside)
{
  struct symbol *var = std::get<0> (m_storage).symbol;
  struct type *type = check_typedef (var->type ());
  if (type->code () == TYPE_CODE_ARRAY
      && !type->is_vector ()
      && (exp->language_defn->la_language == language_c
	  || exp->language_defn->la_language == language_objc
	  || exp->language_defn->la_language == language_cplus))
    {
      /* An array decays to a pointer to its first element without being
	 read.  */
      struct value *val = address_of_variable (var,
					       std::get<0> (m_storage).block);
      // The address is cast to a pointer to the element type. For "int a[1000]" the operand of "a
      // + 1" is an "int *", and none of the 1000 elements is fetched.
      return value_cast (lookup_pointer_type (type->target_type ()), val);
    }
  return evaluate (nullptr, exp, noside);
}

/* VAL cast to TO_TYPE for a cast expression: a value in memory is read
   at once and is no longer an lvalue, so its address cannot be taken.  */

static value *
cast_for_cast_operand (struct type *to_type, value *val)
{
  val = value_cast (to_type, val);

  if (VALUE_LVAL (val) == lval_memory)
    {
      // The contents have to be fetched while the value still says that it is in memory; once it
      // is marked as no lvalue, a lazy value could not be read any more.
      if (value_lazy (val))
	value_fetch_lazy (val);
      VALUE_LVAL (val) = not_lval;
    }
  return val;
}

// Calls evaluate_var_value and not evaluate, which would reject a variable of unknown type. The
// cast supplies the missing type, so "(int) x" works where "x" alone is an error.
value *
var_value_operation::evaluate_for_cast (struct type *to_type,
					struct expression *exp,
					enum noside noside)
{
  value *val = evaluate_var_value (noside,
				   std::get<0> (m_storage).block,
				   std::get<0> (m_storage).symbol);
  return cast_for_cast_operand (to_type, val);
}

value *
var_value_operation::evaluate_for_address (struct expression *exp,
					   enum noside noside)
{
  symbol *var = std::get<0> (m_storage).symbol;

  /* The address of a reference is that of what it refers to.  */
  if (TYPE_IS_REFERENCE (check_typedef (var->type ())))
    return operation::evaluate_for_address (exp, noside);

  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    {
      // No address is computed for a type query, but symbols of these classes are still refused,
      // so that the query does not give a pointer type for something that has no address.
      struct type *type = lookup_pointer_type (var->type ());
      enum address_class sym_class = var->aclass ();

      if (sym_class == LOC_CONST
	  || sym_class == LOC_CONST_BYTES
	  || sym_class == LOC_REGISTER)
	error (_("Attempt to take address of register or constant."));

      return value_zero (type, not_lval);
    }
  else
    return address_of_variable (var, std::get<0> (m_storage).block);
}

// A fixed type is measured without reading the variable. A dynamic one has to be evaluated for
// real, even in a type query, since its bounds come from the program: for "int v[n]" with N equal
// to 5 and 4-byte ints the size is 20.
value *
var_value_operation::evaluate_for_sizeof (struct expression *exp,
					  enum noside noside)
{
  struct type *type = std::get<0> (m_storage).symbol->type ();
  if (is_dynamic_type (type))
    {
      value *val = evaluate (nullptr, exp, EVAL_NORMAL);
      type = value_type (val);
      if (type->code () == TYPE_CODE_ARRAY)
	{
	  /* A not allocated or not associated array measures 0; one whose
	     upper bound is unknown has no size.  */
	  if (type_not_allocated (type) || type_not_associated (type))
	    return value_zero (builtin_type (exp->vornarch)->builtin_int,
			       not_lval);
	  else if (is_dynamic_type (type->index_type ())
		   && type->bounds ()->high.kind () == PROP_UNDEFINED)
	    return allocate_optimized_out_value
	      (builtin_type (exp->vornarch)->builtin_int);
	}
    }
  return evaluate_subexp_for_sizeof_base (exp, type);
}

value *
var_msym_value_operation::evaluate (struct type *expect_type,
				    struct expression *exp,
				    enum noside noside)
{
  const bound_minimal_symbol &b = std::get<0> (m_storage);
  return eval_op_var_msym_value (expect_type, exp, noside, m_outermost, b);
}

// Skips the unknown-type check of evaluate, so the address of a symbol without debug information
// can be taken without a cast.
value *
var_msym_value_operation::evaluate_for_address (struct expression *exp,
						enum noside noside)
{
  const bound_minimal_symbol &b = std::get<0> (m_storage);
  value *val = evaluate_var_msym_value (noside, b.objfile, b.minsym);
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    {
      struct type *type = lookup_pointer_type (value_type (val));
      return value_zero (type, not_lval);
    }
  else
    return value_addr (val);
}

// Unlike the address, the size cannot be given for a symbol of unknown type, so the check is made
// here in every mode.
value *
var_msym_value_operation::evaluate_for_sizeof (struct expression *exp,
					       enum noside noside)
{
  const bound_minimal_symbol &b = std::get<0> (m_storage);
  value *mval = evaluate_var_msym_value (noside, b.objfile, b.minsym);

  struct type *type = value_type (mval);
  if (type->code () == TYPE_CODE_ERROR)
    error_unknown_type (b.minsym->print_name ());

  struct type *size_type = builtin_type (exp->vornarch)->builtin_int;
  return value_from_longest (size_type, type->length ());
}

// In a type query the cast alone decides the result, so the symbol is not looked at. Otherwise it
// is read without the unknown-type check, since the cast says how to take it.
value *
var_msym_value_operation::evaluate_for_cast (struct type *to_type,
					     struct expression *exp,
					     enum noside noside)
{
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return value_zero (to_type, not_lval);

  const bound_minimal_symbol &b = std::get<0> (m_storage);
  value *val = evaluate_var_msym_value (noside, b.objfile, b.minsym);
  return cast_for_cast_operand (to_type, val);
}

/* Unary operators.  */

value *
unop_ind_base_operation::evaluate (struct type *expect_type,
				   struct expression *exp,
				   enum noside noside)
{
  // Operands are evaluated recursively, so a deeply nested expression uses up the debugger's own
  // stack. The check is made before going one level deeper; other nodes with nested operands do
  // the same.
  check_stack_space ();
  if (expect_type != nullptr && expect_type->code () == TYPE_CODE_PTR)
    expect_type = check_typedef (expect_type)->target_type ();
  value *val
    = std::get<0> (m_storage)->evaluate (expect_type, exp, noside);
  return eval_op_ind (expect_type, exp, noside, val);
}

// "&*p" is P itself: nothing is dereferenced, so it works even if P points to memory that cannot
// be read. An array operand becomes a pointer to its first element.
value *
unop_ind_base_operation::evaluate_for_address (struct expression *exp,
					       enum noside noside)
{
  value *x = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);

  /* A class's "operator*" gives the object whose address is wanted.  */
  if (unop_user_defined_p (UNOP_IND, x))
    {
      x = value_x_unop (x, UNOP_IND, noside);
      return evaluate_subexp_for_address_base (exp, noside, x);
    }

  return coerce_array (x);
}

value *
unop_ind_base_operation::evaluate_for_sizeof (struct expression *exp,
					      enum noside noside)
{
  // The operand is evaluated only for its type, so "sizeof *p" does not depend on where P points
  // as long as the target type has a fixed size.
  value *val = std::get<0> (m_storage)->evaluate (nullptr, exp,
						  EVAL_AVOID_SIDE_EFFECTS);
  struct type *type = check_typedef (value_type (val));
  if (!type->is_pointer_or_reference ()
      && type->code () != TYPE_CODE_ARRAY)
    error (_("Attempt to take contents of a non-pointer value."));
  type = type->target_type ();
  if (is_dynamic_type (type))
    type = value_type (value_ind (val));
  return evaluate_subexp_for_sizeof_base (exp, type);
}

// Only the operand's type counts, so NOSIDE is not passed on and the operand has no side effects.
value *
unop_alignof_operation::evaluate (struct type *expect_type,
				  struct expression *exp,
				  enum noside noside)
{
  value *val = std::get<0> (m_storage)->evaluate (nullptr, exp,
						  EVAL_AVOID_SIDE_EFFECTS);
  return eval_op_alignof (expect_type, exp, noside, val);
}

value *
unop_memval_operation::evaluate (struct type *expect_type,
				 struct expression *exp,
				 enum noside noside)
{
  value *val = std::get<0> (m_storage)->evaluate (expect_type, exp, noside);
  return eval_op_memval (expect_type, exp, noside, val,
			 std::get<1> (m_storage));
}

// The size depends on the type alone, so the address operand is not evaluated at all.
value *
unop_memval_operation::evaluate_for_sizeof (struct expression *exp,
					    enum noside noside)
{
  return evaluate_subexp_for_sizeof_base (exp, std::get<1> (m_storage));
}

// The operand already is the address wanted. It only changes its type: for 0x1000 and a type T the
// result is the "T *" 0x1000, and nothing is read there.
value *
unop_memval_operation::evaluate_for_address (struct expression *exp,
					     enum noside noside)
{
  value *val = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  return value_cast (lookup_pointer_type (std::get<1> (m_storage)), val);
}

/* The type operand of NODE, evaluated only for its type.  */

static struct type *
type_of_operand (const operation_up &node, struct expression *exp)
{
  // The mode is fixed here because a type node raises an error when it is evaluated normally.
  value *typeval = node->evaluate (nullptr, exp, EVAL_AVOID_SIDE_EFFECTS);
  return value_type (typeval);
}

// Differs from unop_memval_operation in that the type is itself an operand node, evaluated each
// time, so it can be given by something like "typeof".
value *
unop_memval_type_operation::evaluate (struct type *expect_type,
				      struct expression *exp,
				      enum noside noside)
{
  struct type *type = type_of_operand (std::get<0> (m_storage), exp);
  value *val = std::get<1> (m_storage)->evaluate (expect_type, exp, noside);
  return eval_op_memval (expect_type, exp, noside, val, type);
}

value *
unop_memval_type_operation::evaluate_for_sizeof (struct expression *exp,
						 enum noside noside)
{
  return evaluate_subexp_for_sizeof_base
    (exp, type_of_operand (std::get<0> (m_storage), exp));
}

value *
unop_memval_type_operation::evaluate_for_address (struct expression *exp,
						  enum noside noside)
{
  struct type *type = type_of_operand (std::get<0> (m_storage), exp);
  value *val = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
  return value_cast (lookup_pointer_type (type), val);
}

// Leaves the conversion to the operand's evaluate_for_cast instead of casting a finished value. In
// this way a symbol of unknown type, or a call to a function with no known return type, can use
// the cast's type.
value *
unop_cast_type_operation::evaluate (struct type *expect_type,
				    struct expression *exp,
				    enum noside noside)
{
  check_stack_space ();
  struct type *type = type_of_operand (std::get<0> (m_storage), exp);
  return std::get<1> (m_storage)->evaluate_for_cast (type, exp, noside);
}

// Null when the type operand is not a plain type name but has to be evaluated. The caller has to
// test for it, as parse_and_eval_type does.
struct type *
unop_cast_type_operation::get_type () const
{
  const type_operation *op
    = dynamic_cast<const type_operation *> (std::get<0> (m_storage).get ());
  return op != nullptr ? op->get_type () : nullptr;
}

value *
value_dynamic_cast_worker (struct type *type, value *arg)
{
  return value_dynamic_cast (type, arg);
}

value *
value_reinterpret_cast_worker (struct type *type, value *arg)
{
  return value_reinterpret_cast (type, arg);
}

// Takes the first bytes of the operand in memory order as an object of TYPE. One byte taken from
// the 4-byte 0x01020304 is therefore 4 on a little-endian target and 1 on a big-endian one.
value *
unop_extract_operation::evaluate (struct type *expect_type,
				  struct expression *exp, enum noside noside)
{
  value *old_value = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  struct type *type = std::get<1> (m_storage);

  // The copy below takes as many bytes as TYPE has, so a longer type would run past the end of the
  // operand's contents.
  if (type->length () > value_type (old_value)->length ())
    error (_("length type is larger than the value type"));

  struct value *result = allocate_value (type);
  value_contents_copy (result, 0, old_value, 0, type->length ());
  return result;
}

value *
typeof_operation::evaluate (struct type *expect_type, struct expression *exp,
			    enum noside noside)
{
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return std::get<0> (m_storage)->evaluate (nullptr, exp,
					      EVAL_AVOID_SIDE_EFFECTS);
  else
    error (_("Attempt to use a type as an expression"));
}

value *
decltype_operation::evaluate (struct type *expect_type,
			      struct expression *exp, enum noside noside)
{
  if (noside != EVAL_AVOID_SIDE_EFFECTS)
    error (_("Attempt to use a type as an expression"));

  value *result = std::get<0> (m_storage)->evaluate (nullptr, exp,
						     EVAL_AVOID_SIDE_EFFECTS);
  enum exp_opcode sub_op = std::get<0> (m_storage)->opcode ();
  /* An lvalue expression declares a reference.  */
  if (sub_op == BINOP_SUBSCRIPT
      || sub_op == STRUCTOP_MEMBER
      || sub_op == STRUCTOP_MPTR
      || sub_op == UNOP_IND
      || sub_op == STRUCTOP_STRUCT
      || sub_op == STRUCTOP_PTR
      || sub_op == OP_SCOPE)
    {
      struct type *type = value_type (result);

      // With an "int *" P, "decltype (*p)" gives "int &". A type that is a reference already stays
      // as it is. RESULT is only a carrier for the type, so a fresh value may replace it.
      if (!TYPE_IS_REFERENCE (type))
	{
	  type = lookup_lvalue_reference_type (type);
	  result = allocate_value (type);
	}
    }

  return result;
}

value *
typeid_operation::evaluate (struct type *expect_type, struct expression *exp,
			    enum noside noside)
{
  enum exp_opcode sub_op = std::get<0> (m_storage)->opcode ();
  // A type operand can only be evaluated for its type. An expression operand follows NOSIDE, since
  // the object itself may be needed to find its dynamic type.
  enum noside sub_noside
    = ((sub_op == OP_TYPE || sub_op == OP_DECLTYPE || sub_op == OP_TYPEOF)
       ? EVAL_AVOID_SIDE_EFFECTS
       : noside);

  value *result = std::get<0> (m_storage)->evaluate (nullptr, exp,
						     sub_noside);
  if (noside != EVAL_NORMAL)
    return allocate_value (cplus_typeid_type (exp->vornarch));
  return cplus_typeid (result);
}

// Builds a method type from the written parameter list and hands it to the operand as the expected
// type, so that one overload can be chosen. The parameters "(int, ...)" arrive as int and null and
// give one field with varargs set.
value *
type_instance_operation::evaluate (struct type *expect_type,
				   struct expression *exp,
				   enum noside noside)
{
  type_instance_flags flags = std::get<0> (m_storage);
  std::vector<type *> &in_args = std::get<1> (m_storage);
  // A copy, because the closing marker is popped below; the list in the node has to stay whole for
  // the next evaluation.
  std::vector<type *> params = in_args;
  bool varargs = false;
  bool prototyped = false;

  /* A final null is "..."; a final void is "()" written "(void)".  */
  if (!params.empty () && params.back () == nullptr)
    {
      varargs = true;
      params.pop_back ();
    }
  else if (!params.empty ()
	   && check_typedef (params.back ())->code () == TYPE_CODE_VOID)
    {
      params.pop_back ();
      // Void may stand only as the sole parameter, so nothing may be left after it is removed.
      vorn_assert (params.empty ());
      prototyped = true;
    }

  /* The method type lives only while the operand is evaluated.  */
  struct type method_type {};
  struct main_type method_main {};
  std::vector<struct field> fields (params.size ());
  // The type and its main part are built by hand on the stack. The type's chain of variants has to
  // be a ring, so this single one points to itself. The field array belongs to the vector, which
  // must not be resized after this.
  method_type.main_type = &method_main;
  method_type.set_code (TYPE_CODE_METHOD);
  method_type.set_length (1);
  method_type.chain = &method_type;
  method_type.set_instance_flags (flags);
  for (size_t i = 0; i < params.size (); ++i)
    fields[i].set_type (params[i]);
  method_type.set_num_fields (params.size ());
  method_type.set_fields (fields.data ());
  method_type.set_has_varargs (varargs);
  method_type.set_is_prototyped (prototyped || !params.empty ());

  return std::get<2> (m_storage)->evaluate (&method_type, exp, noside);
}

/* Binary operators.  */

value *
add_operation::evaluate (struct type *expect_type, struct expression *exp,
			 enum noside noside)
{
  check_stack_space ();
  // The coercing form lets an array operand become a pointer without being read, so "a + 1"
  // reaches eval_op_add as pointer arithmetic.
  value *lhs = std::get<0> (m_storage)->evaluate_with_coercion (exp, noside);
  value *rhs = std::get<1> (m_storage)->evaluate_with_coercion (exp, noside);
  return eval_op_add (expect_type, exp, noside, lhs, rhs);
}

value *
sub_operation::evaluate (struct type *expect_type, struct expression *exp,
			 enum noside noside)
{
  check_stack_space ();
  value *lhs = std::get<0> (m_storage)->evaluate_with_coercion (exp, noside);
  value *rhs = std::get<1> (m_storage)->evaluate_with_coercion (exp, noside);
  return eval_op_sub (expect_type, exp, noside, lhs, rhs);
}

// For "int a[n][m]" the size of "a[i]" depends on M, which only the running program knows. Only if
// the inner array's bounds were computed at run time is the subscript really evaluated; otherwise
// the default rule measures the static type without reading anything.
value *
subscript_operation::evaluate_for_sizeof (struct expression *exp,
					  enum noside noside)
{
  if (noside == EVAL_NORMAL)
    {
      value *val = std::get<0> (m_storage)->evaluate (nullptr, exp,
						      EVAL_AVOID_SIDE_EFFECTS);
      struct type *type = check_typedef (value_type (val));
      if (type->code () == TYPE_CODE_ARRAY)
	{
	  type = check_typedef (type->target_type ());
	  if (type->code () == TYPE_CODE_ARRAY)
	    {
	      type = type->index_type ();
	      /* A row of a variable-length array has the size the program
		 gives it.  */
	      if (type->bounds ()->flag_bound_evaluated)
		{
		  val = evaluate (nullptr, exp, EVAL_NORMAL);
		  return evaluate_subexp_for_sizeof_base (exp,
							  value_type (val));
		}
	    }
	}
    }

  return operation::evaluate_for_sizeof (exp, noside);
}

value *
concat_operation::evaluate (struct type *expect_type, struct expression *exp,
			    enum noside noside)
{
  check_stack_space ();
  value *lhs = std::get<0> (m_storage)->evaluate_with_coercion (exp, noside);
  value *rhs = std::get<1> (m_storage)->evaluate_with_coercion (exp, noside);
  return value_concat (lhs, rhs);
}

/* "&&" and "||": IS_AND tells which.  */

static value *
evaluate_logical (operation_up &left, operation_up &right, bool is_and,
		  enum exp_opcode op, struct expression *exp,
		  enum noside noside)
{
  check_stack_space ();
  value *arg1 = left->evaluate (nullptr, exp, noside);

  /* A class's operator takes both operands, evaluated; otherwise the
     right one is evaluated only when it decides.  */
  value *arg2 = right->evaluate (nullptr, exp, EVAL_AVOID_SIDE_EFFECTS);
  if (binop_user_defined_p (op, arg1, arg2))
    {
      // The evaluation above gave only a type for the lookup, so the right operand is now
      // evaluated for its value. Its side effects thus happen once.
      arg2 = right->evaluate (nullptr, exp, noside);
      return value_x_binop (arg1, arg2, op, OP_NULL, noside);
    }

  bool left_true = !value_logical_not (arg1);
  // The left operand settles it when it is false for "&&" or true for "||", and its truth is then
  // the result: for "0 && f ()" LEFT_TRUE is false and IS_AND true, so F is not called. In the
  // other cases the right operand decides alone.
  if (left_true != is_and)
    return truth_value (exp, left_true);

  arg2 = right->evaluate (nullptr, exp, noside);
  return truth_value (exp, !value_logical_not (arg2));
}

value *
logical_and_operation::evaluate (struct type *expect_type,
				 struct expression *exp,
				 enum noside noside)
{
  return evaluate_logical (std::get<0> (m_storage), std::get<1> (m_storage),
			   true, BINOP_LOGICAL_AND, exp, noside);
}

value *
logical_or_operation::evaluate (struct type *expect_type,
				struct expression *exp,
				enum noside noside)
{
  return evaluate_logical (std::get<0> (m_storage), std::get<1> (m_storage),
			   false, BINOP_LOGICAL_OR, exp, noside);
}

value *
comma_operation::evaluate (struct type *expect_type, struct expression *exp,
			   enum noside noside)
{
  check_stack_space ();
  /* Only its side effects make the left operand worth evaluating.  */
  if (noside == EVAL_NORMAL)
    std::get<0> (m_storage)->evaluate (nullptr, exp, EVAL_NORMAL);
  // The value and type are those of the right operand. In a type query the left one is skipped, so
  // errors in it do not show up there.
  return std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
}

value *
assign_operation::evaluate (struct type *expect_type, struct expression *exp,
			    enum noside noside)
{
  check_stack_space ();
  value *lhs = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  /* A convenience variable takes whatever type is assigned to it.  */
  struct type *xtype = (VALUE_LVAL (lhs) == lval_internalvar
			? nullptr
			: value_type (lhs));
  // The left operand's type goes to the right one as the expected type. This is how "s = {1, 2}"
  // works: the brace literal builds a struct of the type of S instead of an array.
  value *rhs = std::get<1> (m_storage)->evaluate (xtype, exp, noside);

  // Tested only after the right operand has been evaluated, so a type query still reports errors
  // in it, but nothing is stored.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return lhs;
  if (binop_user_defined_p (BINOP_ASSIGN, lhs, rhs))
    return value_x_binop (lhs, rhs, BINOP_ASSIGN, OP_NULL, noside);
  else
    return value_assign (lhs, rhs);
}

value *
assign_modify_operation::evaluate (struct type *expect_type,
				   struct expression *exp,
				   enum noside noside)
{
  check_stack_space ();
  value *lhs = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
  value *rhs = std::get<2> (m_storage)->evaluate (expect_type, exp, noside);
  return eval_binop_assign_modify (expect_type, exp, noside,
				   std::get<0> (m_storage), lhs, rhs);
}

value *
complex_operation::evaluate (struct type *expect_type,
			     struct expression *exp, enum noside noside)
{
  value *real = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  value *imag = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
  return value_literal_complex (real, imag, std::get<2> (m_storage));
}

value *
ternop_cond_operation::evaluate (struct type *expect_type,
				 struct expression *exp, enum noside noside)
{
  check_stack_space ();
  value *val = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);

  // Only the chosen arm is evaluated, so the other has no side effects. Its value is returned in
  // its own type: "1 ? 2 : 3.0" is the int 2 and is not converted to double.
  if (value_logical_not (val))
    return std::get<2> (m_storage)->evaluate (nullptr, exp, noside);
  return std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
}

} /* namespace expr */

/* Calls.  */

namespace expr
{

// The common end of the call methods: the callee is chosen and ARGVEC is complete, with the object
// in front for a nonstatic method. FUNCTION_NAME only serves an error message and may be null.
// DEFAULT_RETURN_TYPE stands in where the function's return type is unknown; it comes from the
// expected type, such as a cast around the call.
value *
evaluate_subexp_do_call (struct expression *exp, enum noside noside,
			 value *callee,
			 vorn::array_view<value *> argvec,
			 const char *function_name,
			 type *default_return_type)
{
  if (callee == nullptr)
    error (_("Cannot evaluate function -- may be inlined"));
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    {
      /* Only the type of the result: nothing is called.  */
      type *ftype = value_type (callee);

      if (ftype->code () == TYPE_CODE_INTERNAL_FUNCTION)
	{
	  /* Convenience functions return int as far as types go.  */
	  return value_zero (builtin_type (exp->vornarch)->builtin_int,
			     not_lval);
	}
      else if (ftype->code () == TYPE_CODE_XMETHOD)
	{
	  // The return type of an xmethod can depend on its arguments, so they are passed even though
	  // nothing is called.
	  type *return_type = result_type_of_xmethod (callee, argvec);

	  if (return_type == nullptr)
	    error (_("Xmethod is missing return type."));
	  return value_zero (return_type, not_lval);
	}
      else if (ftype->code () == TYPE_CODE_FUNC
	       || ftype->code () == TYPE_CODE_METHOD)
	{
	  if (ftype->is_gnu_ifunc ())
	    {
	      // The symbol of an indirect function describes the resolver, but the call ends in the
	      // implementation, so its return type is the one to report. If the implementation is not
	      // known, the type at hand is kept.
	      CORE_ADDR address = value_address (callee);
	      type *resolved_type = find_gnu_ifunc_target_type (address);

	      if (resolved_type != nullptr)
		ftype = resolved_type;
	    }

	  type *return_type = ftype->target_type ();

	  if (return_type == nullptr)
	    return_type = default_return_type;

	  if (return_type == nullptr)
	    error_call_unknown_return_type (function_name);

	  return allocate_value (return_type);
	}
      else
	error (_("Expression of type other than "
		 "\"Function returning ...\" used as function"));
    }
  switch (value_type (callee)->code ())
    {
    case TYPE_CODE_INTERNAL_FUNCTION:
      return call_internal_function (exp->vornarch, exp->language_defn,
				     callee, argvec.size (), argvec.data ());
    case TYPE_CODE_XMETHOD:
      return call_xmethod (callee, argvec);
    default:
      return call_function_by_hand (callee, default_return_type, argvec);
    }
}

// The default call, without overload resolution. The callee is evaluated before the arguments,
// because its parameter types guide their evaluation.
value *
operation::evaluate_funcall (struct type *expect_type,
			     struct expression *exp,
			     enum noside noside,
			     const char *function_name,
			     const std::vector<operation_up> &args)
{
  std::vector<value *> vals (args.size ());

  value *callee = evaluate_with_coercion (exp, noside);
  struct type *type = value_type (callee);
  // The fields of a function type are its parameters, so a function pointer is followed to that
  // type. With one declared parameter and three arguments, the first is evaluated as the
  // parameter's type and the other two go through the coercing branch, as do all arguments of a
  // function with no declared parameters.
  if (type->code () == TYPE_CODE_PTR)
    type = type->target_type ();
  for (size_t i = 0; i < args.size (); ++i)
    {
      /* An argument with a declared parameter is evaluated as that
	 parameter's type, so that literals take it.  */
      if (i < (size_t) type->num_fields ())
	vals[i] = args[i]->evaluate (type->field (i).type (), exp, noside);
      else
	vals[i] = args[i]->evaluate_with_coercion (exp, noside);
    }

  return evaluate_subexp_do_call (exp, noside, callee, vals,
				  function_name, expect_type);
}

/* Whether calls are resolved by C++ overload resolution.  */

static bool
resolve_overloads_p (struct expression *exp)
{
  return overload_resolution
    && exp->language_defn->la_language == language_cplus;
}

// With overload resolution the arguments are evaluated first and without an expected type, since
// their own types are what the choice is made from.
value *
var_value_operation::evaluate_funcall (struct type *expect_type,
				       struct expression *exp,
				       enum noside noside,
				       const std::vector<operation_up> &args)
{
  if (!resolve_overloads_p (exp))
    return operation::evaluate_funcall (expect_type, exp, noside, args);

  std::vector<value *> argvec (args.size ());
  for (size_t i = 0; i < args.size (); ++i)
    argvec[i] = args[i]->evaluate_with_coercion (exp, noside);

  symbol *symp;
  find_overload_match (argvec, nullptr, NON_METHOD,
		       nullptr, std::get<0> (m_storage).symbol,
		       nullptr, &symp, nullptr, 0, noside);

  if (symp->type ()->code () == TYPE_CODE_ERROR)
    error_unknown_type (symp->print_name ());
  // SYMP is the function chosen, which may be another overload than the symbol stored in the node,
  // so the callee is read from it.
  value *callee = evaluate_var_value (noside, std::get<0> (m_storage).block,
				      symp);

  return evaluate_subexp_do_call (exp, noside, callee, argvec,
				  nullptr, expect_type);
}

// Adds only the symbol's name, so that an error about an unknown return type can say which
// function is meant.
value *
var_msym_value_operation::evaluate_funcall (struct type *expect_type,
					    struct expression *exp,
					    enum noside noside,
					    const std::vector<operation_up> &args)
{
  minimal_symbol *msymbol = std::get<0> (m_storage).minsym;
  return operation::evaluate_funcall (expect_type, exp, noside,
				      msymbol->print_name (), args);
}

value *
scope_operation::evaluate_funcall (struct type *expect_type,
				   struct expression *exp,
				   enum noside noside,
				   const std::vector<operation_up> &args)
{
  if (!resolve_overloads_p (exp))
    return operation::evaluate_funcall (expect_type, exp, noside, args);

  /* Slot 0 holds the object of a method call.  */
  std::vector<value *> argvec (args.size () + 1);

  struct type *type = std::get<0> (m_storage);
  const std::string &name = std::get<1> (m_storage);
  struct symbol *function = nullptr;

  // FUNCTION also tells the two cases apart further down: it is set for a function in a namespace
  // and stays null for a class, whose methods are searched by name.
  if (type->code () == TYPE_CODE_NAMESPACE)
    {
      function = cp_lookup_symbol_namespace (type->name (),
					     name.c_str (),
					     get_selected_block (0),
					     VAR_DOMAIN).symbol;
      if (function == nullptr)
	error (_("No symbol \"%s\" in namespace \"%s\"."),
	       name.c_str (), type->name ());
    }
  else
    {
      vorn_assert (type->code () == TYPE_CODE_STRUCT
		   || type->code () == TYPE_CODE_UNION);
      /* A zero object stands in for the one a static method does not
	 need.  */
      argvec[0] = value_zero (type, lval_memory);
    }

  for (size_t i = 0; i < args.size (); ++i)
    argvec[i + 1] = args[i]->evaluate_with_coercion (exp, noside);
  vorn::array_view<value *> arg_view = argvec;

  value *callee;
  if (function == nullptr)
    {
      int static_memfuncp;
      find_overload_match (arg_view, name.c_str (), METHOD,
			   &argvec[0], nullptr, &callee, nullptr,
			   &static_memfuncp, 0, noside);
      // "A::f (1)" names no object, so only a static method can be called this way. The zero
      // object in slot 0 was there for the lookup and is dropped before the call.
      if (!static_memfuncp)
	error (_("Call to overloaded function %s requires "
		 "`this' pointer"),
	       name.c_str ());

      arg_view = arg_view.slice (1);
    }
  else
    {
      symbol *symp;
      // A namespace function has no object, so slot 0, which was never filled, is cut off before
      // the arguments are matched.
      arg_view = arg_view.slice (1);
      find_overload_match (arg_view, nullptr,
			   NON_METHOD, nullptr, function,
			   nullptr, &symp, nullptr, 1, noside);
      callee = value_of_variable (symp, get_selected_block (0));
    }

  return evaluate_subexp_do_call (exp, noside, callee, arg_view,
				  nullptr, expect_type);
}

value *
structop_member_base::evaluate_funcall (struct type *expect_type,
					struct expression *exp,
					enum noside noside,
					const std::vector<operation_up> &args)
{
  /* Slot 0 holds the object.  */
  std::vector<value *> vals (args.size () + 1);
  value *callee;
  value *a1;

  // A method expects a pointer to its object. For ".*" the left operand is the object and its
  // address is taken; for "->*" it is already a pointer.
  if (opcode () == STRUCTOP_MEMBER)
    a1 = std::get<0> (m_storage)->evaluate_for_address (exp, noside);
  else
    a1 = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  value *m = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
  bool pass_object = true;

  struct type *a1_type = check_typedef (value_type (m));
  if (a1_type->code () == TYPE_CODE_METHODPTR)
    {
      if (noside == EVAL_AVOID_SIDE_EFFECTS)
	callee = value_zero (a1_type->target_type (), not_lval);
      else
	callee = cplus_method_ptr_to_value (&a1, m);

      // Stored only now because cplus_method_ptr_to_value gets A1 by address and may move it to
      // the part of the object that the method belongs to.
      vals[0] = a1;
    }
  else if (a1_type->code () == TYPE_CODE_MEMBERPTR)
    {
      /* A data member holding a function pointer: the object is not
	 passed.  */
      struct type *type_ptr
	= lookup_pointer_type (TYPE_SELF_TYPE (a1_type));
      struct type *target_type_ptr
	= lookup_pointer_type (a1_type->target_type ());

      a1 = value_cast (type_ptr, a1);

      LONGEST mem_offset = value_as_long (m);

      a1 = value_from_pointer (target_type_ptr,
			       value_as_long (a1) + mem_offset);
      // The data member is read through its address, the object's start plus the offset, and its
      // contents are the function pointer to call.
      callee = value_ind (a1);
      pass_object = false;
    }
  else
    error (_("Non-pointer-to-member value used in pointer-to-member "
	     "construct"));

  for (size_t i = 0; i < args.size (); ++i)
    vals[i + 1] = args[i]->evaluate_with_coercion (exp, noside);

  vorn::array_view<value *> arg_view = vals;
  if (!pass_object)
    arg_view = arg_view.slice (1);

  return evaluate_subexp_do_call (exp, noside, callee, arg_view,
				  nullptr, expect_type);
}

// The object is the first argument of a method. For "." its address is taken, while for "->" the
// operand is followed through the class's own arrows until a plain pointer or a class without one
// is left.
value *
structop_base_operation::evaluate_funcall
     (struct type *expect_type, struct expression *exp, enum noside noside,
      const std::vector<operation_up> &args)
{
  /* Slot 0 holds the object.  */
  std::vector<value *> vals (args.size () + 1);
  value *value = nullptr;
  if (opcode () == STRUCTOP_STRUCT)
    {
      value = std::get<0> (m_storage)->evaluate_for_address (exp, noside);
    }
  else
    {
      value = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
      value = apply_user_arrows (value, noside);
    }
  vals[0] = value;

  for (size_t i = 0; i < args.size (); ++i)
    vals[i + 1] = args[i]->evaluate_with_coercion (exp, noside);

  // ARG_VIEW is a window onto VALS and not a copy, so the adjusted object stored in VALS[0] below
  // is what the call receives.
  vorn::array_view<struct value *> arg_view = vals;
  int static_memfuncp;
  struct value *callee;
  const char *tstr = std::get<1> (m_storage).c_str ();
  if (resolve_overloads_p (exp))
    {
      struct value *val_obj = value;

      find_overload_match (arg_view, tstr, METHOD,
			   &val_obj, nullptr, &callee, nullptr,
			   &static_memfuncp, 0, noside);

      /* The resolution may move the object (to a base, say).  */
      vals[0] = val_obj;
    }
  else
    {
      // The lookup may change TEMP to the part of the object in which the method was found. It
      // works on this copy of the pointer, and VALS[0] is then rebuilt from it.
      struct value *temp = vals[0];

      callee = value_struct_elt (&temp, arg_view.slice (1), tstr,
				 &static_memfuncp,
				 opcode () == STRUCTOP_STRUCT
				 ? "structure" : "structure pointer");
      /* The object actually used, with its embedded offset.  */
      vals[0] = value_from_longest (lookup_pointer_type (value_type (temp)),
				    value_address (temp)
				    + value_embedded_offset (temp));
    }

  // A static method takes no object, and leaving slot 0 in place would shift its arguments by one.
  if (static_memfuncp)
    arg_view = arg_view.slice (1);

  return evaluate_subexp_do_call (exp, noside, callee, arg_view,
				  nullptr, expect_type);
}

// No function symbol is stored in this node, only a name, a block and the arguments. The function
// can be chosen only once the argument types are known, so it is searched for at each evaluation.
value *
adl_func_operation::evaluate (struct type *expect_type,
			      struct expression *exp,
			      enum noside noside)
{
  std::vector<operation_up> &arg_ops = std::get<2> (m_storage);
  std::vector<value *> args (arg_ops.size ());
  for (size_t i = 0; i < arg_ops.size (); ++i)
    args[i] = arg_ops[i]->evaluate_with_coercion (exp, noside);

  struct symbol *symp;
  find_overload_match (args, std::get<0> (m_storage).c_str (),
		       NON_METHOD,
		       nullptr, nullptr,
		       nullptr, &symp, nullptr, 0, noside);
  if (symp->type ()->code () == TYPE_CODE_ERROR)
    error_unknown_type (symp->print_name ());
  value *callee = evaluate_var_value (noside, std::get<1> (m_storage), symp);
  return evaluate_subexp_do_call (exp, noside, callee, args,
				  nullptr, expect_type);
}

/* Brace literals.  */

value *
array_operation::evaluate_struct_tuple (struct value *struct_val,
					struct expression *exp,
					enum noside noside, int nargs)
{
  const std::vector<operation_up> &in_args = std::get<2> (m_storage);
  struct type *struct_type = check_typedef (value_type (struct_val));
  struct type *field_type;
  // Increased at the top of the loop, so it starts one before the first field.
  int fieldno = -1;

  // Counts the initializers and falls behind FIELDNO when static fields are skipped: for "struct {
  // static int s; int a; int b; }" and {1, 2}, initializer 0 goes to field 1 and initializer 1 to
  // field 2. Fields without an initializer keep the zeros the caller wrote.
  int idx = 0;
  while (--nargs >= 0)
    {
      struct value *val = nullptr;
      int bitpos, bitsize;
      vorn_byte *addr;

      fieldno++;
      while (fieldno < struct_type->num_fields ()
	     && field_is_static (&struct_type->field (fieldno)))
	fieldno++;
      if (fieldno >= struct_type->num_fields ())
	error (_("too many initializers"));
      field_type = struct_type->field (fieldno).type ();
      if (field_type->code () == TYPE_CODE_UNION
	  && struct_type->field (fieldno).name ()[0] == '0')
	error (_("don't know which variant you want to set"));

      const operation_up &op = in_args[idx];
      ++idx;
      // The field's type is the expected type, so a nested brace literal builds the inner struct
      // or array the same way.
      val = op->evaluate (field_type, exp, noside);

      if (value_type (val) != field_type)
	val = value_cast (field_type, val);

      bitsize = struct_type->field (fieldno).bitsize ();
      bitpos = struct_type->field (fieldno).loc_bitpos ();
      // The address is that of the byte in which the field starts. A bit field at bit 37 gives
      // byte 4 and bit 5 within it; a field with no bit size is copied as whole bytes instead.
      addr = value_contents_writeable (struct_val).data () + bitpos / 8;
      if (bitsize)
	modify_field (struct_type, addr,
		      value_as_long (val), bitpos % 8, bitsize);
      else
	memcpy (addr, value_contents (val).data (),
		value_type (val)->length ());

    }
  return struct_val;
}

// The expected type decides what the braces mean: a struct, an array, a set, or, without any of
// these, a new array made of the elements themselves.
value *
array_operation::evaluate (struct type *expect_type,
			   struct expression *exp,
			   enum noside noside)
{
  const int provided_low_bound = std::get<0> (m_storage);
  const std::vector<operation_up> &in_args = std::get<2> (m_storage);
  // Both stored bounds are inclusive, so bounds 0 and 2 mean three elements.
  const int nargs = std::get<1> (m_storage) - provided_low_bound + 1;
  struct type *type = expect_type ? check_typedef (expect_type) : nullptr;

  if (expect_type != nullptr
      && type->code () == TYPE_CODE_STRUCT)
    {
      struct value *rec = allocate_value (expect_type);

      // Cleared first, so fields that get no initializer are zero, as in C.
      memset (value_contents_raw (rec).data (), '\0', type->length ());
      return evaluate_struct_tuple (rec, exp, noside, nargs);
    }

  if (expect_type != nullptr
      && type->code () == TYPE_CODE_ARRAY)
    {
      struct type *range_type = type->index_type ();
      struct type *element_type = type->target_type ();
      struct value *array = allocate_value (expect_type);
      int element_size = check_typedef (element_type)->length ();
      LONGEST low_bound, high_bound;

      // Without usable bounds the array counts from 0 and its last index follows from its size: 12
      // bytes of 4-byte elements give a HIGH_BOUND of 2.
      if (!get_discrete_bounds (range_type, &low_bound, &high_bound))
	{
	  low_bound = 0;
	  high_bound = (type->length () / element_size) - 1;
	}
      memset (value_contents_raw (array).data (), 0, expect_type->length ());
      // INDEX follows the array's own bounds and IDX the literal. For bounds 1 to 3 and {7, 8}
      // with 4-byte elements, 7 goes to offset 0 and 8 to offset 4, and the third element stays
      // zero.
      for (LONGEST index = low_bound, idx = 0; idx < nargs; ++index, ++idx)
	{
	  struct value *element;

	  element = in_args[idx]->evaluate (element_type, exp, noside);
	  if (value_type (element) != element_type)
	    element = value_cast (element_type, element);
	  // Tested before the copy, which would otherwise write past the end of the array's contents.
	  if (index > high_bound)
	    error (_("Too many array elements"));
	  memcpy (value_contents_raw (array).data ()
		  + (index - low_bound) * element_size,
		  value_contents (element).data (),
		  element_size);
	}
      return array;
    }

  if (expect_type != nullptr
      && type->code () == TYPE_CODE_SET)
    {
      struct value *set = allocate_value (expect_type);
      vorn_byte *valaddr = value_contents_raw (set).data ();
      struct type *element_type = type->index_type ();
      struct type *check_type = element_type;
      LONGEST low_bound, high_bound;

      /* Elements are checked against the index type without its
	 typedefs and ranges.  */
      while (check_type->code () == TYPE_CODE_RANGE
	     || check_type->code () == TYPE_CODE_TYPEDEF)
	check_type = check_type->target_type ();

      // The lower bound is needed to place each element's bit, so a set over a type without known
      // bounds cannot be built.
      if (!get_discrete_bounds (element_type, &low_bound, &high_bound))
	error (_("(power)set type with unknown size"));
      memset (valaddr, '\0', type->length ());
      for (int idx = 0; idx < nargs; idx++)
	{
	  struct value *elem_val
	    = in_args[idx]->evaluate (element_type, exp, noside);
	  struct type *elem_type = value_type (elem_val);
	  LONGEST v = value_as_long (elem_val);

	  if (elem_type->code () == TYPE_CODE_RANGE)
	    elem_type = elem_type->target_type ();
	  // The kinds have to agree, and for enums it must be the very same type, since the constants
	  // of another enum could have the same numbers.
	  if (check_type->code () != elem_type->code ()
	      || (check_type->code () == TYPE_CODE_ENUM
		  && elem_type != check_type))
	    error (_("incompatible POWERSET tuple elements"));
	  if (v < low_bound || v > high_bound)
	    error (_("POWERSET tuple element out of range"));

	  // The set has one bit for each possible element, counted from the lower bound. With a lower
	  // bound of 0 and 8-bit bytes, element 10 is bit 2 of byte 1; on a big-endian target the bits
	  // are counted from the other end of the byte, so it is bit 5. Setting a bit twice does no
	  // harm.
	  ULONGEST bit = (ULONGEST) v - (ULONGEST) low_bound;
	  int bit_index = bit % TARGET_CHAR_BIT;
	  if (vornarch_byte_order (exp->vornarch) == BFD_ENDIAN_BIG)
	    bit_index = TARGET_CHAR_BIT - 1 - bit_index;
	  valaddr[bit / TARGET_CHAR_BIT] |= 1 << bit_index;
	}
      return set;
    }

  // No type is expected, so the elements are evaluated in their own types and value_array makes
  // the array from them, with the bounds of the literal.
  std::vector<value *> argvec (nargs);
  for (int tem = 0; tem < nargs; tem++)
    {
      argvec[tem] = in_args[tem]->evaluate_with_coercion (exp, noside);
    }
  return value_array (provided_low_bound, std::get<1> (m_storage), argvec);
}

value *
multi_subscript_operation::evaluate (struct type *expect_type,
				     struct expression *exp,
				     enum noside noside)
{
  value *arg1 = std::get<0> (m_storage)->evaluate_with_coercion (exp, noside);
  std::vector<operation_up> &values = std::get<1> (m_storage);
  std::vector<value *> argvec (values.size ());
  for (size_t i = 0; i < values.size (); ++i)
    argvec[i] = values[i]->evaluate_with_coercion (exp, noside);

  // Each index is applied to the result of the one before, so "a(1, 2)" means element 2 of element
  // 1. All indices have been evaluated by then, and the type is checked anew in each round because
  // it changes from step to step.
  for (value *arg2 : argvec)
    {
      if (binop_user_defined_p (MULTI_SUBSCRIPT, arg1, arg2))
	arg1 = value_x_binop (arg1, arg2, MULTI_SUBSCRIPT, OP_NULL, noside);
      else
	{
	  arg1 = coerce_ref (arg1);
	  struct type *type = check_typedef (value_type (arg1));

	  switch (type->code ())
	    {
	    case TYPE_CODE_PTR:
	    case TYPE_CODE_ARRAY:
	    case TYPE_CODE_STRING:
	      arg1 = value_subscript (arg1, value_as_long (arg2));
	      break;

	    default:
	      if (type->name ())
		error (_("cannot subscript something of type `%s'"),
		       type->name ());
	      else
		error (_("cannot subscript requested type"));
	    }
	}
    }
  return arg1;
}

/* Completion of member names.  */

void
add_struct_fields (struct type *type,
		   std::vector<vorn::unique_xmalloc_ptr<char>> &output,
		   const char *fieldname, int namelen, const char *prefix)
{
  int i;
  int computed_type_name = 0;
  const char *type_name = nullptr;

  // Collects the members whose names start with the first NAMELEN characters of FIELDNAME; with
  // NAMELEN 0 each name matches. Base classes come first among the fields and are searched
  // recursively, so inherited members are offered as well.
  type = check_typedef (type);
  for (i = 0; i < type->num_fields (); ++i)
    {
      if (i < TYPE_N_BASECLASSES (type))
	add_struct_fields (TYPE_BASECLASS (type, i),
			   output, fieldname, namelen, prefix);
      else if (type->field (i).name ())
	{
	  if (type->field (i).name ()[0] != '\0')
	    {
	      if (! strncmp (type->field (i).name (),
			     fieldname, namelen))
		output.emplace_back (concat (prefix, type->field (i).name (),
					     nullptr));
	    }
	  else if (type->field (i).type ()->code () == TYPE_CODE_UNION)
	    {
	      /* The members of an anonymous union are the type's own.  */
	      add_struct_fields (type->field (i).type (),
				 output, fieldname, namelen, prefix);
	    }
	}
    }

  // Each entry is one method name with all its overloads, so an overloaded method is offered once
  // for its class. Inherited methods were added by the recursion above.
  for (i = TYPE_NFN_FIELDS (type) - 1; i >= 0; --i)
    {
      const char *name = TYPE_FN_FIELDLIST_NAME (type, i);

      if (name && ! strncmp (name, fieldname, namelen))
	{
	  // The class name is fetched only when a method matches. It can be null for an unnamed class,
	  // where no method can be told to be a constructor and all matches are offered.
	  if (!computed_type_name)
	    {
	      type_name = type->name ();
	      computed_type_name = 1;
	    }
	  /* Not the constructors.  */
	  if (!type_name || strcmp (type_name, name))
	    output.emplace_back (concat (prefix, name, nullptr));
	}
    }
}

bool
structop_base_operation::complete (struct expression *exp,
				   completion_tracker &tracker,
				   const char *prefix)
{
  const std::string &fieldname = std::get<1> (m_storage);

  // Only the type is needed, so completing a name after "f ()." does not call F.
  value *lhs = std::get<0> (m_storage)->evaluate (nullptr, exp,
						  EVAL_AVOID_SIDE_EFFECTS);
  struct type *type = value_type (lhs);
  // Removes typedefs, pointers and references down to the object itself, whatever the operator
  // was, so members are offered after "p." for a pointer P too.
  for (;;)
    {
      type = check_typedef (type);
      if (!type->is_pointer_or_reference ())
	break;
      type = type->target_type ();
    }

  if (type->code () == TYPE_CODE_UNION
      || type->code () == TYPE_CODE_STRUCT)
    {
      std::vector<vorn::unique_xmalloc_ptr<char>> completions;

      add_struct_fields (type, completions, fieldname.c_str (),
			 fieldname.length (), prefix);
      for (auto &completion : completions)
	tracker.add_completion (completion.get ());
      // True says that the operand was a struct or union, even if no member matched; false says
      // that this node has no members to offer.
      return true;
    }

  return false;
}

} /* namespace expr */

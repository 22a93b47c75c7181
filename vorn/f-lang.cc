// The Fortran language: its language object and types, its settings, its
// characters and strings, the array-shape helpers, and the evaluation of
// the Fortran intrinsics and expression nodes.

#include "vorn/defs.h"
#include "vorn/f-lang.h"

#include <cmath>
#include <cstring>

#include "vorn/arch-utils.h"
#include "vorn/c-lang.h"
#include "vorn/charset.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/cp-support.h"
#include "vorn/f-exp.h"
#include "vorn/infcall.h"
#include "vorn/typeprint.h"
#include "vornsupport/print-utils.h"
#include "vorn/target-float.h"
#include "vorn/target.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/registry.h"

bool repack_array_slices = false;
bool fortran_array_slicing_debug = false;

static void
show_repack_array_slices (struct ui_file *file, int from_tty,
			  struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Repacking of Fortran array slices is %s.\n"),
	       value);
}

static void
show_fortran_array_slicing_debug (struct ui_file *file, int from_tty,
				  struct cmd_list_element *c,
				  const char *value)
{
  vorn_printf (file, _("Debugging of Fortran array slicing is %s.\n"),
	       value);
}

/* The types.  */

static const registry<vornarch>::key<struct builtin_f_type> f_type_data;

const struct builtin_f_type *
builtin_f_type (struct vornarch *arch)
{
  struct builtin_f_type *result = f_type_data.get (arch);
  if (result != nullptr)
    return result;

  result = f_type_data.emplace (arch);

  result->builtin_character = arch_type (arch, TYPE_CODE_CHAR,
					 TARGET_CHAR_BIT, "character");
  result->builtin_logical_s1 = arch_boolean_type (arch, TARGET_CHAR_BIT, 1,
						  "logical*1");
  result->builtin_logical_s2 = arch_boolean_type
    (arch, vornarch_short_bit (arch), 1, "logical*2");
  result->builtin_logical = arch_boolean_type
    (arch, vornarch_int_bit (arch), 1, "logical*4");
  result->builtin_logical_s8 = arch_boolean_type
    (arch, vornarch_long_long_bit (arch), 1, "logical*8");
  result->builtin_integer_s1 = arch_integer_type (arch, TARGET_CHAR_BIT, 0,
						  "integer*1");
  result->builtin_integer_s2 = arch_integer_type
    (arch, vornarch_short_bit (arch), 0, "integer*2");
  result->builtin_integer = arch_integer_type
    (arch, vornarch_int_bit (arch), 0, "integer*4");
  result->builtin_integer_s8 = arch_integer_type
    (arch, vornarch_long_long_bit (arch), 0, "integer*8");
  result->builtin_real = arch_float_type
    (arch, vornarch_float_bit (arch), "real*4", vornarch_float_format (arch));
  result->builtin_real_s8 = arch_float_type
    (arch, vornarch_double_bit (arch), "real*8",
     vornarch_double_format (arch));

  const struct floatformat **fmt
    = vornarch_floatformat_for_type (arch, "real(kind=16)", 128);
  if (fmt != nullptr)
    result->builtin_real_s16 = arch_float_type (arch, 128, "real*16", fmt);
  else if (vornarch_long_double_bit (arch) == 128)
    result->builtin_real_s16 = arch_float_type
      (arch, 128, "real*16", vornarch_long_double_format (arch));
  else
    result->builtin_real_s16 = arch_type (arch, TYPE_CODE_ERROR, 128,
					  "real*16");

  result->builtin_complex = init_complex_type ("complex*4",
					       result->builtin_real);
  result->builtin_complex_s8 = init_complex_type ("complex*8",
						  result->builtin_real_s8);
  if (result->builtin_real_s16->code () == TYPE_CODE_ERROR)
    result->builtin_complex_s16 = arch_type (arch, TYPE_CODE_ERROR, 256,
					     "complex*16");
  else
    result->builtin_complex_s16 = init_complex_type
      ("complex*16", result->builtin_real_s16);

  result->builtin_void = arch_type (arch, TYPE_CODE_VOID, TARGET_CHAR_BIT,
				    "void");
  return result;
}

/* The language object.  */

const std::vector<const char *> &
f_language::filename_extensions () const
{
  static const std::vector<const char *> extensions = {
    ".f", ".F", ".for", ".FOR", ".ftn", ".FTN", ".fpp", ".FPP", ".f90",
    ".F90", ".f95", ".F95", ".f03", ".F03", ".f08", ".F08"
  };
  return extensions;
}

void
f_language::print_array_index (struct type *index_type, LONGEST index,
			       ui_file *stream,
			       const value_print_options *options) const
{
  struct value *index_value = value_from_longest (index_type, index);

  vorn_printf (stream, "(");
  value_print (index_value, stream, options);
  vorn_printf (stream, ") = ");
}

void
f_language::language_arch_info (struct vornarch *arch,
				struct language_arch_info *lai) const
{
  const struct builtin_f_type *builtin = builtin_f_type (arch);

  for (struct type *t : { builtin->builtin_character,
			  builtin->builtin_logical,
			  builtin->builtin_logical_s1,
			  builtin->builtin_logical_s2,
			  builtin->builtin_logical_s8,
			  builtin->builtin_real,
			  builtin->builtin_real_s8,
			  builtin->builtin_real_s16,
			  builtin->builtin_complex,
			  builtin->builtin_complex_s8,
			  builtin->builtin_void })
    {
      vorn_assert (t != nullptr);
      lai->add_primitive_type (t);
    }

  lai->set_string_char_type (builtin->builtin_character);
  lai->set_bool_type (builtin->builtin_logical, "logical");
}

unsigned int
f_language::search_name_hash (const char *name) const
{
  return cp_search_name_hash (name);
}

const char *
f_language::word_break_characters () const
{
  static char *retval;

  if (retval == nullptr)
    {
      /* A colon does not break a word: "module::name" completes as
	 one.  */
      retval = xstrdup (language_defn::word_break_characters ());
      char *s = strchr (retval, ':');
      if (s != nullptr)
	{
	  char *last_char = &s[strlen (s) - 1];
	  *s = *last_char;
	  *last_char = '\0';
	}
    }
  return retval;
}

void
f_language::collect_symbol_completion_matches
  (completion_tracker &tracker, complete_symbol_mode mode,
   symbol_name_match_type name_match_type, const char *text,
   const char *word, enum type_code code) const
{
  default_collect_symbol_completion_matches_break_on (tracker, mode,
						      name_match_type,
						      text, word, ":", code);
}

struct block_symbol
f_language::lookup_symbol_nonlocal (const char *name,
				    const struct block *block,
				    const domain_enum domain) const
{
  return cp_lookup_symbol_nonlocal (this, name, block, domain);
}

symbol_name_matcher_ftype *
f_language::get_symbol_name_matcher_inner
  (const lookup_name_info &lookup_name) const
{
  return cp_get_symbol_name_matcher (lookup_name);
}

bool
f_language::is_string_type_p (struct type *type) const
{
  type = check_typedef (type);
  return (type->code () == TYPE_CODE_STRING
	  || (type->code () == TYPE_CODE_ARRAY
	      && type->target_type ()->code () == TYPE_CODE_CHAR));
}

/* Characters and strings.  */

const char *
f_language::get_encoding (struct type *type)
{
  switch (type->length ())
    {
    case 1:
      return target_charset (type->arch ());
    case 4:
      if (type_byte_order (type) == BFD_ENDIAN_BIG)
	return "UTF-32BE";
      return "UTF-32LE";
    default:
      error (_("unrecognized character type"));
    }
}

void
f_language::emitchar (int ch, struct type *chtype, ui_file *stream,
		      int quoter) const
{
  const char *encoding = get_encoding (chtype);
  generic_emit_char (ch, chtype, stream, quoter, encoding);
}

void
f_language::printchar (int ch, struct type *chtype, ui_file *stream) const
{
  vorn_puts ("'", stream);
  emitchar (ch, chtype, stream, '\'');
  vorn_puts ("'", stream);
}

void
f_language::printstr (ui_file *stream, struct type *elttype,
		      const vorn_byte *string, unsigned int length,
		      const char *encoding, int force_ellipses,
		      const value_print_options *options) const
{
  const char *type_encoding = get_encoding (elttype);

  if (elttype->length () == 4)
    vorn_puts ("4_", stream);

  if (encoding == nullptr || *encoding == '\0')
    encoding = type_encoding;

  generic_printstr (stream, elttype, string, length, encoding,
		    force_ellipses, '\'', 0, options);
}

/* Array shapes.  */

int
calc_f77_array_dims (struct type *array_type)
{
  int ndimen = 1;
  struct type *tmp_type;

  if (array_type->code () == TYPE_CODE_STRING)
    return 1;

  if (array_type->code () != TYPE_CODE_ARRAY)
    error (_("Can't get dimensions for a non-array type"));

  tmp_type = array_type;

  while ((tmp_type = tmp_type->target_type ()) != nullptr)
    {
      if (tmp_type->code () == TYPE_CODE_ARRAY)
	++ndimen;
    }
  return ndimen;
}

LONGEST
f77_get_lowerbound (struct type *type)
{
  if (type->code () != TYPE_CODE_RANGE)
    type = type->index_type ();
  if (!type->bounds ()->low.is_constant ())
    error (_("Lower bound may not be '*' in F77"));

  return type->bounds ()->low.const_val ();
}

LONGEST
f77_get_upperbound (struct type *type)
{
  if (type->code () != TYPE_CODE_RANGE)
    type = type->index_type ();
  if (!type->bounds ()->high.is_constant ())
    {
      /* An assumed-size array: one element is shown.  */
      return f77_get_lowerbound (type);
    }

  return type->bounds ()->high.const_val ();
}

struct type *
fortran_preserve_arg_pointer (struct value *arg, struct type *type)
{
  if (value_type (arg)->code () == TYPE_CODE_PTR)
    return value_type (arg);
  return type;
}

CORE_ADDR
fortran_adjust_dynamic_array_base_address_hack (struct type *type,
						CORE_ADDR address)
{
  vorn_assert (type->code () == TYPE_CODE_ARRAY);

  /* An array that is not there has no elements to find.  */
  if (type_not_allocated (type) || type_not_associated (type))
    return address;

  int ndimensions = calc_f77_array_dims (type);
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

/* Intrinsics.  */

/* The name of TYPE for messages.  */
static const char *
type_name_or_unnamed (struct type *type)
{
  return type->name () != nullptr ? type->name () : "<unnamed type>";
}

struct value *
eval_op_f_abs (struct type *expect_type, struct expression *exp,
	       enum noside noside, enum exp_opcode opcode,
	       struct value *arg1)
{
  struct type *type = value_type (arg1);
  switch (type->code ())
    {
    case TYPE_CODE_FLT:
      {
	double d
	  = fabs (target_float_to_host_double (value_contents (arg1).data (),
					       value_type (arg1)));
	return value_from_host_double (type, d);
      }
    case TYPE_CODE_INT:
      {
	LONGEST l = value_as_long (arg1);
	/* The most negative number has no positive counterpart; it is
	   left as it is rather than overflowing.  */
	if (l < 0 && l != std::numeric_limits<LONGEST>::min ())
	  l = -l;
	return value_from_longest (type, l);
      }
    default:
      break;
    }
  error (_("ABS of type %s not supported"), type_name_or_unnamed (type));
}

/* The remainder of A by P truncated toward zero, for integers; a divisor
   of -1 gives 0, where the host division would trap on the most negative
   number.  */
static LONGEST
integer_remainder (LONGEST a, LONGEST p)
{
  if (p == -1)
    return 0;
  return a % p;
}

struct value *
eval_op_f_mod (struct type *expect_type, struct expression *exp,
	       enum noside noside, enum exp_opcode opcode,
	       struct value *arg1, struct value *arg2)
{
  struct type *type = value_type (arg1);
  if (type->code () != value_type (arg2)->code ())
    error (_("non-matching types for parameters to MOD ()"));
  switch (type->code ())
    {
    case TYPE_CODE_FLT:
      {
	double d1
	  = target_float_to_host_double (value_contents (arg1).data (),
					 value_type (arg1));
	double d2
	  = target_float_to_host_double (value_contents (arg2).data (),
					 value_type (arg2));
	return value_from_host_double (type, fmod (d1, d2));
      }
    case TYPE_CODE_INT:
      {
	LONGEST v1 = value_as_long (arg1);
	LONGEST v2 = value_as_long (arg2);
	if (v2 == 0)
	  error (_("calling MOD (N, 0) is undefined"));
	return value_from_longest (value_type (arg1),
				   integer_remainder (v1, v2));
      }
    default:
      break;
    }
  error (_("MOD of type %s not supported"), type_name_or_unnamed (type));
}

struct value *
eval_op_f_modulo (struct type *expect_type, struct expression *exp,
		  enum noside noside, enum exp_opcode opcode,
		  struct value *arg1, struct value *arg2)
{
  struct type *type = value_type (arg1);
  if (type->code () != value_type (arg2)->code ())
    error (_("non-matching types for parameters to MODULO ()"));
  switch (type->code ())
    {
    case TYPE_CODE_INT:
      {
	LONGEST a = value_as_long (arg1);
	LONGEST p = value_as_long (arg2);
	if (p == 0)
	  error (_("calling MODULO (N, 0) is undefined"));
	LONGEST result = integer_remainder (a, p);
	if (result != 0 && (a < 0) != (p < 0))
	  result += p;
	return value_from_longest (value_type (arg1), result);
      }
    case TYPE_CODE_FLT:
      {
	double a
	  = target_float_to_host_double (value_contents (arg1).data (),
					 value_type (arg1));
	double p
	  = target_float_to_host_double (value_contents (arg2).data (),
					 value_type (arg2));
	double result = fmod (a, p);
	if (result != 0 && (a < 0.0) != (p < 0.0))
	  result += p;
	return value_from_host_double (type, result);
      }
    default:
      break;
    }
  error (_("MODULO of type %s not supported"), type_name_or_unnamed (type));
}

/* CEILING or FLOOR (ROUND_UP) of the float VALUE as RESULT_TYPE.  */
static struct value *
fortran_round_operation (struct value *arg1, struct type *result_type,
			 bool round_up)
{
  if (value_type (arg1)->code () != TYPE_CODE_FLT)
    error (round_up ? _("argument to CEILING must be of type float")
	   : _("argument to FLOOR must be of type float"));
  double val = target_float_to_host_double (value_contents (arg1).data (),
					    value_type (arg1));
  val = round_up ? ceil (val) : floor (val);
  return value_from_longest (result_type, val);
}

struct value *
eval_op_f_ceil (struct type *expect_type, struct expression *exp,
		enum noside noside, enum exp_opcode opcode,
		struct value *arg1)
{
  vorn_assert (opcode == FORTRAN_CEILING);
  struct type *result_type = builtin_f_type (exp->vornarch)->builtin_integer;
  return fortran_round_operation (arg1, result_type, true);
}

struct value *
eval_op_f_ceil (struct type *expect_type, struct expression *exp,
		enum noside noside, enum exp_opcode opcode,
		struct value *arg1, struct type *kind_arg)
{
  vorn_assert (opcode == FORTRAN_CEILING);
  vorn_assert (kind_arg->code () == TYPE_CODE_INT);
  return fortran_round_operation (arg1, kind_arg, true);
}

struct value *
eval_op_f_floor (struct type *expect_type, struct expression *exp,
		 enum noside noside, enum exp_opcode opcode,
		 struct value *arg1)
{
  vorn_assert (opcode == FORTRAN_FLOOR);
  struct type *result_type = builtin_f_type (exp->vornarch)->builtin_integer;
  return fortran_round_operation (arg1, result_type, false);
}

struct value *
eval_op_f_floor (struct type *expect_type, struct expression *exp,
		 enum noside noside, enum exp_opcode opcode,
		 struct value *arg1, struct type *kind_arg)
{
  vorn_assert (opcode == FORTRAN_FLOOR);
  vorn_assert (kind_arg->code () == TYPE_CODE_INT);
  return fortran_round_operation (arg1, kind_arg, false);
}

struct value *
eval_op_f_cmplx (struct type *expect_type, struct expression *exp,
		 enum noside noside, enum exp_opcode opcode,
		 struct value *arg1)
{
  vorn_assert (opcode == FORTRAN_CMPLX);
  struct type *result_type = builtin_f_type (exp->vornarch)->builtin_complex;

  if (value_type (arg1)->code () == TYPE_CODE_COMPLEX)
    return value_cast (result_type, arg1);
  return value_literal_complex (arg1, value_zero (value_type (arg1),
						  not_lval),
				result_type);
}

struct value *
eval_op_f_cmplx (struct type *expect_type, struct expression *exp,
		 enum noside noside, enum exp_opcode opcode,
		 struct value *arg1, struct value *arg2)
{
  vorn_assert (opcode == FORTRAN_CMPLX);
  if (value_type (arg1)->code () == TYPE_CODE_COMPLEX
      || value_type (arg2)->code () == TYPE_CODE_COMPLEX)
    error (_("Types of arguments for CMPLX called with more then one "
	     "argument must be REAL or INTEGER"));

  struct type *result_type = builtin_f_type (exp->vornarch)->builtin_complex;
  return value_literal_complex (arg1, arg2, result_type);
}

struct value *
eval_op_f_cmplx (struct type *expect_type, struct expression *exp,
		 enum noside noside, enum exp_opcode opcode,
		 struct value *arg1, struct value *arg2,
		 struct type *kind_arg)
{
  vorn_assert (opcode == FORTRAN_CMPLX);
  vorn_assert (kind_arg->code () == TYPE_CODE_COMPLEX);
  if (value_type (arg1)->code () == TYPE_CODE_COMPLEX
      || value_type (arg2)->code () == TYPE_CODE_COMPLEX)
    error (_("Types of arguments for CMPLX called with more then one "
	     "argument must be REAL or INTEGER"));

  return value_literal_complex (arg1, arg2, kind_arg);
}

struct value *
eval_op_f_kind (struct type *expect_type, struct expression *exp,
		enum noside noside, enum exp_opcode opcode,
		struct value *arg1)
{
  struct type *type = value_type (arg1);

  switch (type->code ())
    {
    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
    case TYPE_CODE_MODULE:
    case TYPE_CODE_FUNC:
      error (_("argument to kind must be an intrinsic type"));
    default:
      break;
    }

  if (!type->target_type ())
    return value_from_longest (builtin_type (exp->vornarch)->builtin_int,
			       type->length ());
  return value_from_longest (builtin_type (exp->vornarch)->builtin_int,
			     type->target_type ()->length ());
}

struct value *
eval_op_f_allocated (struct type *expect_type, struct expression *exp,
		     enum noside noside, enum exp_opcode op,
		     struct value *arg1)
{
  struct type *type = check_typedef (value_type (arg1));
  if (type->code () != TYPE_CODE_ARRAY)
    error (_("ALLOCATED can only be applied to arrays"));
  struct type *result_type = builtin_f_type (exp->vornarch)->builtin_logical;
  LONGEST result_value = type_not_allocated (type) ? 0 : 1;
  return value_from_longest (result_type, result_value);
}

struct value *
eval_op_f_rank (struct type *expect_type, struct expression *exp,
		enum noside noside, enum exp_opcode op, struct value *arg1)
{
  vorn_assert (op == UNOP_FORTRAN_RANK);

  struct type *result_type = builtin_f_type (exp->vornarch)->builtin_integer;
  struct type *type = check_typedef (value_type (arg1));
  if (type->code () != TYPE_CODE_ARRAY)
    return value_from_longest (result_type, 0);
  LONGEST ndim = calc_f77_array_dims (type);
  return value_from_longest (result_type, ndim);
}

/* The extents of ARRAY_TYPE, innermost (first) dimension first.  */
static std::vector<LONGEST>
fortran_array_extents (struct type *array_type)
{
  int ndimensions = calc_f77_array_dims (array_type);
  std::vector<LONGEST> extents (ndimensions);
  struct type *t = array_type;
  for (int i = ndimensions - 1; i >= 0; --i)
    {
      LONGEST lo, hi;
      if (!get_discrete_bounds (t->index_type (), &lo, &hi))
	error (_("failed to find array bounds"));
      extents[i] = hi - lo + 1;
      t = check_typedef (t->target_type ());
    }
  return extents;
}

/* A one-dimensional array of RESULT elements indexed from 1 by
   INDEX_TYPE holding VALUES.  */
static struct value *
fortran_integer_array (struct type *elt_type, struct type *index_type,
		       const std::vector<LONGEST> &values)
{
  struct type *range = create_static_range_type (nullptr, index_type, 1,
						 values.size ());
  struct type *array_type = create_array_type (nullptr, elt_type, range);
  struct value *result = allocate_value (array_type);
  LONGEST elt_len = elt_type->length ();
  for (size_t i = 0; i < values.size (); ++i)
    {
      struct value *elt = value_from_longest (elt_type, values[i]);
      memcpy (value_contents_raw (result).data () + i * elt_len,
	      value_contents (elt).data (), elt_len);
    }
  return result;
}

struct value *
eval_op_f_array_shape (struct type *expect_type, struct expression *exp,
		       enum noside noside, enum exp_opcode op,
		       struct value *val)
{
  vorn_assert (op == UNOP_FORTRAN_SHAPE);

  struct type *val_type = check_typedef (value_type (val));
  struct type *elt_type = builtin_f_type (exp->vornarch)->builtin_integer;
  struct type *index_type = builtin_type (exp->vornarch)->builtin_int;

  if (val_type->code () == TYPE_CODE_ARRAY
      && (type_not_associated (val_type) || type_not_allocated (val_type)))
    error (_("The array passed to SHAPE must be allocated or associated"));

  std::vector<LONGEST> extents;
  if (val_type->code () == TYPE_CODE_ARRAY)
    extents = fortran_array_extents (val_type);
  return fortran_integer_array (elt_type, index_type, extents);
}

/* SIZE of ARRAY, of the dimension DIM when it is given, as RESULT_TYPE.  */
static struct value *
fortran_array_size (struct value *array, struct value *dim,
		    struct type *result_type)
{
  struct type *array_type = check_typedef (value_type (array));
  if (array_type->code () != TYPE_CODE_ARRAY)
    error (_("SIZE can only be applied to arrays"));
  if (type_not_allocated (array_type) || type_not_associated (array_type))
    error (_("SIZE can only be used on allocated/associated arrays"));

  int ndimensions = calc_f77_array_dims (array_type);
  int dim_val = -1;
  if (dim != nullptr)
    {
      if (check_typedef (value_type (dim))->code () != TYPE_CODE_INT)
	error (_("DIM argument to SIZE must be an integer"));
      LONGEST d = value_as_long (dim);
      if (d < 1 || d > ndimensions)
	error (_("DIM argument to SIZE must be between 1 and %d"),
	       ndimensions);
      dim_val = d;
    }

  std::vector<LONGEST> extents = fortran_array_extents (array_type);
  LONGEST result = 1;
  if (dim_val > 0)
    result = extents[dim_val - 1];
  else
    for (LONGEST extent : extents)
      result *= extent;
  return value_from_longest (result_type, result);
}

struct value *
eval_op_f_array_size (struct type *expect_type, struct expression *exp,
		      enum noside noside, enum exp_opcode opcode,
		      struct value *arg1)
{
  vorn_assert (opcode == FORTRAN_ARRAY_SIZE);
  struct type *result_type = builtin_f_type (exp->vornarch)->builtin_integer;
  return fortran_array_size (arg1, nullptr, result_type);
}

struct value *
eval_op_f_array_size (struct type *expect_type, struct expression *exp,
		      enum noside noside, enum exp_opcode opcode,
		      struct value *arg1, struct value *arg2)
{
  vorn_assert (opcode == FORTRAN_ARRAY_SIZE);
  struct type *result_type = builtin_f_type (exp->vornarch)->builtin_integer;
  return fortran_array_size (arg1, arg2, result_type);
}

struct value *
eval_op_f_array_size (struct type *expect_type, struct expression *exp,
		      enum noside noside, enum exp_opcode opcode,
		      struct value *arg1, struct value *arg2,
		      struct type *kind_arg)
{
  vorn_assert (opcode == FORTRAN_ARRAY_SIZE);
  vorn_assert (kind_arg->code () == TYPE_CODE_INT);
  return fortran_array_size (arg1, arg2, kind_arg);
}

struct value *
eval_op_f_loc (struct type *expect_type, struct expression *exp,
	       enum noside noside, enum exp_opcode op, struct value *arg1)
{
  struct type *result_type;
  switch (vornarch_ptr_bit (exp->vornarch))
    {
    case 16:
      result_type = builtin_f_type (exp->vornarch)->builtin_integer_s2;
      break;
    case 32:
      result_type = builtin_f_type (exp->vornarch)->builtin_integer;
      break;
    default:
      result_type = builtin_f_type (exp->vornarch)->builtin_integer_s8;
      break;
    }

  LONGEST result_value = value_address (arg1);
  return value_from_longest (result_type, result_value);
}

/* Whether POINTER is associated (with TARGET when it is given).  */
static struct value *
fortran_associated (struct vornarch *arch, const language_defn *lang,
		    struct value *pointer, struct value *target)
{
  struct type *result_type = language_bool_type (lang, arch);

  struct type *pointer_type = check_typedef (value_type (pointer));
  if (pointer_type->associated_prop () == nullptr
      && pointer_type->code () != TYPE_CODE_PTR)
    error (_("ASSOCIATED can only be applied to pointers"));

  CORE_ADDR pointer_addr = (pointer_type->code () == TYPE_CODE_PTR
			    ? value_as_address (pointer)
			    : value_address (pointer));

  if (target == nullptr)
    {
      bool is_associated;
      if (pointer_type->code () == TYPE_CODE_PTR
	  && pointer_type->associated_prop () == nullptr)
	is_associated = pointer_addr != 0;
      else
	is_associated = !type_not_associated (pointer_type);
      return value_from_longest (result_type, is_associated ? 1 : 0);
    }

  struct type *target_type = check_typedef (value_type (target));
  struct type *pointer_target_type
    = (pointer_type->code () == TYPE_CODE_PTR
       ? check_typedef (pointer_type->target_type ()) : pointer_type);
  struct type *target_target_type
    = (target_type->code () == TYPE_CODE_PTR
       ? check_typedef (target_type->target_type ()) : target_type);
  if (pointer_target_type->code () != target_target_type->code ()
      || (pointer_target_type->code () != TYPE_CODE_ARRAY
	  && (pointer_target_type->length ()
	      != target_target_type->length ())))
    error (_("arguments to associated must be of same type and kind"));

  if (VALUE_LVAL (target) != lval_memory
      || type_not_associated (pointer_type)
      || (pointer_type->code () == TYPE_CODE_PTR
	  && pointer_type->associated_prop () == nullptr
	  && pointer_addr == 0))
    return value_from_longest (result_type, 0);

  CORE_ADDR target_addr = (target_type->code () == TYPE_CODE_PTR
			   ? value_as_address (target)
			   : value_address (target));
  if (pointer_addr != target_addr)
    return value_from_longest (result_type, 0);

  if (pointer_type->code () == TYPE_CODE_PTR)
    return value_from_longest (result_type, 1);

  /* An array pointer: every dimension must have the target's bounds and
     stride.  */
  int pointer_dims = calc_f77_array_dims (pointer_type);
  int target_dims = calc_f77_array_dims (target_type);
  if (pointer_dims != target_dims)
    return value_from_longest (result_type, 0);

  auto dimension_stride = [] (struct type *array_type)
    {
      struct type *range = array_type->index_type ();
      LONGEST stride = range->bounds ()->bit_stride ();
      if (stride == 0)
	stride = (8 * type_length_units (check_typedef
					 (array_type->target_type ())));
      return stride;
    };

  struct type *p = pointer_type, *t = target_type;
  for (int i = 0; i < pointer_dims; ++i)
    {
      LONGEST plo, phi, tlo, thi;
      if (!get_discrete_bounds (p->index_type (), &plo, &phi)
	  || !get_discrete_bounds (t->index_type (), &tlo, &thi)
	  || plo != tlo || phi != thi
	  || dimension_stride (p) != dimension_stride (t))
	return value_from_longest (result_type, 0);
      p = check_typedef (p->target_type ());
      t = check_typedef (t->target_type ());
    }
  return value_from_longest (result_type, 1);
}

struct value *
eval_op_f_associated (struct type *expect_type, struct expression *exp,
		      enum noside noside, enum exp_opcode opcode,
		      struct value *arg1)
{
  return fortran_associated (exp->vornarch, exp->language_defn, arg1,
			     nullptr);
}

struct value *
eval_op_f_associated (struct type *expect_type, struct expression *exp,
		      enum noside noside, enum exp_opcode opcode,
		      struct value *arg1, struct value *arg2)
{
  return fortran_associated (exp->vornarch, exp->language_defn, arg1, arg2);
}

/* LBOUND or UBOUND (LBOUND_P) of dimension DIM of ARRAY as
   RESULT_TYPE.  */
static struct value *
fortran_bounds_for_dimension (bool lbound_p, struct value *array,
			      struct value *dim_val,
			      struct type *result_type)
{
  struct type *array_type = check_typedef (value_type (array));
  int ndimensions = calc_f77_array_dims (array_type);

  LONGEST dim = value_as_long (dim_val);
  if (dim < 1 || dim > ndimensions)
    {
      if (lbound_p)
	error (_("LBOUND dimension must be from 1 to %d"), ndimensions);
      else
	error (_("UBOUND dimension must be from 1 to %d"), ndimensions);
    }

  /* The outermost array type is the last dimension.  */
  for (int d = ndimensions; d > dim; --d)
    array_type = check_typedef (array_type->target_type ());

  LONGEST b = (lbound_p ? f77_get_lowerbound (array_type)
	       : f77_get_upperbound (array_type));
  return value_from_longest (result_type, b);
}

static void
fortran_require_array (struct type *type, bool lbound_p)
{
  type = check_typedef (type);
  if (type->code () != TYPE_CODE_ARRAY)
    {
      if (lbound_p)
	error (_("LBOUND can only be applied to arrays"));
      else
	error (_("UBOUND can only be applied to arrays"));
    }
}

namespace expr
{

value *
fortran_bound_1arg::evaluate (struct type *expect_type,
			      struct expression *exp, enum noside noside)
{
  bool lbound_p = std::get<0> (m_storage) == FORTRAN_LBOUND;
  value *arg1 = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
  fortran_require_array (value_type (arg1), lbound_p);

  struct type *array_type = check_typedef (value_type (arg1));
  int ndimensions = calc_f77_array_dims (array_type);
  std::vector<LONGEST> bounds (ndimensions);
  for (int i = ndimensions - 1; i >= 0; --i)
    {
      bounds[i] = (lbound_p ? f77_get_lowerbound (array_type)
		   : f77_get_upperbound (array_type));
      array_type = check_typedef (array_type->target_type ());
    }
  struct type *int_type = builtin_f_type (exp->vornarch)->builtin_integer;
  return fortran_integer_array (int_type, int_type, bounds);
}

/* The dimension argument of LBOUND or UBOUND.  */
static struct value *
bound_dimension (struct value *dim, bool lbound_p)
{
  if (check_typedef (value_type (dim))->code () != TYPE_CODE_INT)
    {
      if (lbound_p)
	error (_("LBOUND second argument should be an integer"));
      else
	error (_("UBOUND second argument should be an integer"));
    }
  return dim;
}

value *
fortran_bound_2arg::evaluate (struct type *expect_type,
			      struct expression *exp, enum noside noside)
{
  bool lbound_p = std::get<0> (m_storage) == FORTRAN_LBOUND;
  value *arg1 = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
  fortran_require_array (value_type (arg1), lbound_p);

  value *arg2 = std::get<2> (m_storage)->evaluate (nullptr, exp, noside);
  bound_dimension (arg2, lbound_p);

  struct type *result_type = builtin_f_type (exp->vornarch)->builtin_integer;
  return fortran_bounds_for_dimension (lbound_p, arg1, arg2, result_type);
}

value *
fortran_bound_3arg::evaluate (struct type *expect_type,
			      struct expression *exp, enum noside noside)
{
  bool lbound_p = std::get<0> (m_storage) == FORTRAN_LBOUND;
  value *arg1 = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
  fortran_require_array (value_type (arg1), lbound_p);

  value *arg2 = std::get<2> (m_storage)->evaluate (nullptr, exp, noside);
  bound_dimension (arg2, lbound_p);

  struct type *kind_arg = std::get<3> (m_storage);
  vorn_assert (kind_arg->code () == TYPE_CODE_INT);
  return fortran_bounds_for_dimension (lbound_p, arg1, arg2, kind_arg);
}

value *
fortran_range_operation::evaluate (struct type *expect_type,
				   struct expression *exp,
				   enum noside noside)
{
  error (_("ranges not allowed in this context"));
}

bool
fortran_range_operation::uses_objfile (struct objfile *objfile) const
{
  for (const operation_up *op : { &std::get<1> (m_storage),
				  &std::get<2> (m_storage),
				  &std::get<3> (m_storage) })
    if (*op != nullptr && (*op)->uses_objfile (objfile))
      return true;
  return false;
}

void
fortran_range_operation::dump (ui_file *stream, int depth) const
{
  dump_for_expression (stream, depth, opcode ());
  dump_for_expression (stream, depth + 1, std::get<0> (m_storage));
  for (const operation_up *op : { &std::get<1> (m_storage),
				  &std::get<2> (m_storage),
				  &std::get<3> (m_storage) })
    if (*op != nullptr)
      (*op)->dump (stream, depth + 1);
}

value *
fortran_structop_operation::evaluate (struct type *expect_type,
				      struct expression *exp,
				      enum noside noside)
{
  value *arg1 = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  const char *str = std::get<1> (m_storage).c_str ();
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    {
      struct type *type = lookup_struct_elt_type (value_type (arg1), str, 1);

      if (type != nullptr && is_dynamic_type (type))
	arg1 = std::get<0> (m_storage)->evaluate (nullptr, exp, EVAL_NORMAL);
    }

  value *elt = value_struct_elt (&arg1, {}, str, nullptr, "structure");

  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    {
      struct type *elt_type = value_type (elt);
      if (is_dynamic_type (elt_type))
	{
	  const vorn_byte *valaddr = value_contents_for_printing (elt).data ();
	  CORE_ADDR address = value_address (elt);
	  vorn::array_view<const vorn_byte> view
	    = vorn::make_array_view (valaddr, elt_type->length ());
	  elt_type = resolve_dynamic_type (elt_type, view, address);
	}
      elt = value_zero (elt_type, VALUE_LVAL (elt));
    }

  return elt;
}

value *
fortran_undetermined::value_subarray (value *array, struct expression *exp,
				      enum noside noside)
{
  return fortran_value_subarray (array, std::get<1> (m_storage), exp,
				 noside);
}

value *
fortran_undetermined::evaluate (struct type *expect_type,
				struct expression *exp, enum noside noside)
{
  value *callee = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  if (noside == EVAL_AVOID_SIDE_EFFECTS
      && is_dynamic_type (value_type (callee)))
    callee = std::get<0> (m_storage)->evaluate (nullptr, exp, EVAL_NORMAL);
  struct type *type = check_typedef (value_type (callee));
  enum type_code code = type->code ();

  if (code == TYPE_CODE_PTR)
    {
      /* Variables are passed by reference: look through the pointer
	 to an array, string or function.  */
      struct type *target_type = check_typedef (type->target_type ());

      if (target_type->code () == TYPE_CODE_ARRAY
	  || target_type->code () == TYPE_CODE_STRING
	  || target_type->code () == TYPE_CODE_FUNC)
	{
	  callee = value_ind (callee);
	  type = check_typedef (value_type (callee));
	  code = type->code ();
	}
    }

  switch (code)
    {
    case TYPE_CODE_ARRAY:
    case TYPE_CODE_STRING:
      return value_subarray (callee, exp, noside);

    case TYPE_CODE_PTR:
    case TYPE_CODE_FUNC:
    case TYPE_CODE_INTERNAL_FUNCTION:
      {
	const std::vector<operation_up> &actual (std::get<1> (m_storage));
	std::vector<value *> argvec (actual.size ());
	bool is_internal_func = (code == TYPE_CODE_INTERNAL_FUNCTION);
	for (size_t tem = 0; tem < argvec.size (); tem++)
	  argvec[tem] = fortran_prepare_argument (exp, actual[tem].get (),
						  tem, is_internal_func,
						  value_type (callee),
						  noside);
	return evaluate_subexp_do_call (exp, noside, callee, argvec,
					nullptr, expect_type);
      }

    default:
      error (_("Cannot perform substring on this type"));
    }
}

} /* namespace expr */

/* The argument ARG_NUM of a call of a function of FUNC_TYPE: passed by
   reference unless it is artificial.  */
struct value *
fortran_prepare_argument (struct expression *exp, expr::operation *subexp,
			  int arg_num, bool is_internal_call_p,
			  struct type *func_type, enum noside noside)
{
  if (is_internal_call_p)
    return subexp->evaluate_with_coercion (exp, noside);

  bool is_artificial = ((arg_num >= func_type->num_fields ())
			? true
			: func_type->field (arg_num).is_artificial ());

  /* An argument past the listed parameters (or of a function without
     debug information) written as "&x" is passed as x's address, even
     when x is not in memory.  */
  if (is_artificial)
    {
      expr::unop_addr_operation *addrop
	= dynamic_cast<expr::unop_addr_operation *> (subexp);
      if (addrop != nullptr)
	{
	  subexp = addrop->get_expression ().get ();
	  is_artificial = false;
	}
    }

  struct value *arg_val = subexp->evaluate_with_coercion (exp, noside);
  return fortran_argument_convert (arg_val, is_artificial);
}

struct value *
fortran_argument_convert (struct value *value, bool is_artificial)
{
  if (!is_artificial)
    {
      /* A value outside the program's memory is copied there first.  */
      if (VALUE_LVAL (value) != lval_memory)
	{
	  struct type *type = value_type (value);
	  const int length = type->length ();
	  const CORE_ADDR addr
	    = value_as_long (value_allocate_space_in_inferior (length));
	  write_memory (addr, value_contents (value).data (), length);
	  struct value *val = value_from_contents_and_address
	    (type, value_contents (value).data (), addr);
	  return value_addr (val);
	}
      else
	return value_addr (value); 
    }
  return value;
}

/* Array sections.  */

/* The byte stride of the array dimension ARRAY_TYPE: its index range's
   stride, or the length of its elements.  */
LONGEST
fortran_dimension_byte_stride (struct type *array_type)
{
  struct type *range = array_type->index_type ();
  LONGEST stride = (LONGEST) range->bounds ()->bit_stride () / 8;
  if (stride == 0)
    stride = check_typedef (array_type->target_type ())->length ();
  return stride;
}

/* The integer type the range INDEX ranges over.  */
static struct type *
range_base_type (struct type *index)
{
  return index->target_type () != nullptr ? index->target_type () : index;
}

/* One dimension of a section: its bounds and byte stride.  */
struct slice_dim
{
  LONGEST low, high, stride;
  struct type *index;
};

/* Copy the elements of the section of type TYPE at byte OFFSET of SRC's
   contents (or of memory at ADDR when SRC is lazy) into DEST at DEST_OFF,
   packed.  */
static void
repack_section (struct type *type, struct value *src, CORE_ADDR addr,
		LONGEST offset, struct value *dest, LONGEST dest_off,
		struct type *dest_type)
{
  type = check_typedef (type);
  dest_type = check_typedef (dest_type);
  if (type->code () != TYPE_CODE_ARRAY)
    {
      LONGEST len = type->length ();
      vorn_byte *out = value_contents_raw (dest).data () + dest_off;
      if (src != nullptr)
	memcpy (out, value_contents (src).data () + offset, len);
      else
	read_memory (addr + offset, out, len);
      return;
    }
  LONGEST lo, hi;
  if (!get_discrete_bounds (type->index_type (), &lo, &hi))
    error (_("unable to read array bounds"));
  LONGEST stride = fortran_dimension_byte_stride (type);
  LONGEST dest_stride = fortran_dimension_byte_stride (dest_type);
  for (LONGEST i = lo; i <= hi; ++i)
    repack_section (type->target_type (), src, addr,
		    offset + (i - lo) * stride, dest,
		    dest_off + (i - lo) * dest_stride,
		    dest_type->target_type ());
}

struct value *
fortran_value_subarray (struct value *array,
			const std::vector<expr::operation_up> &ops,
			struct expression *exp, enum noside noside)
{
  struct type *original_array_type = check_typedef (value_type (array));
  bool is_string_p = original_array_type->code () == TYPE_CODE_STRING;

  bool range_first = (!ops.empty ()
		      && ops[0]->opcode () == OP_RANGE);
  if (type_not_associated (original_array_type))
    error (range_first ? _("array not associated")
	   : _("no such vector element (vector not associated)"));
  if (type_not_allocated (original_array_type))
    error (range_first ? _("array not allocated")
	   : _("no such vector element (vector not allocated)"));

  int ndimensions = calc_f77_array_dims (original_array_type);
  if ((size_t) ndimensions != ops.size ())
    error (_("Wrong number of subscripts"));

  /* The dimension types, outermost first, and the element type.  */
  std::vector<struct type *> dim_types;
  struct type *inner_element_type = original_array_type;
  for (int i = 0; i < ndimensions; ++i)
    {
      dim_types.push_back (inner_element_type);
      inner_element_type
	= check_typedef (inner_element_type->target_type ());
    }

  std::vector<slice_dim> slice_dims;
  LONGEST total_offset = 0;
  bool all_contiguous = true;
  LONGEST slice_element_size = inner_element_type->length ();

  ui_file *log = vorn_stdlog;
  const bool debug = fortran_array_slicing_debug;
  if (debug)
    vorn_printf (log, "Processing array access:\n");

  for (int i = 0; i < ndimensions; ++i)
    {
      struct type *dim_type = dim_types[ndimensions - 1 - i];
      LONGEST lb = f77_get_lowerbound (dim_type);
      LONGEST ub = f77_get_upperbound (dim_type);
      struct type *target_type = check_typedef (dim_type->target_type ());
      struct type *index_type = dim_type->index_type ();

      expr::fortran_range_operation *range
	= dynamic_cast<expr::fortran_range_operation *> (ops[i].get ());
      if (range != nullptr)
	{
	  enum range_flag flags = range->get_flags ();
	  LONGEST low = ((flags & RANGE_LOW_BOUND_DEFAULT)
			 ? lb : value_as_long (range->evaluate0 (exp, noside)));
	  LONGEST high = ((flags & RANGE_HIGH_BOUND_DEFAULT)
			  ? ub
			  : value_as_long (range->evaluate1 (exp, noside)));
	  LONGEST stride = ((flags & RANGE_HAS_STRIDE)
			    ? value_as_long (range->evaluate2 (exp, noside))
			    : 1);
	  if (stride == 0)
	    error (_("stride must not be 0"));

	  LONGEST sd = (LONGEST) index_type->bounds ()->bit_stride ();
	  if (sd == 0)
	    sd = target_type->length () * 8;

	  if (debug)
	    {
	      vorn_printf (log, "|-> Range access\n");
	      std::string str = type_to_string (dim_type);
	      vorn_printf (log, "|   |-> Type: %s\n", str.c_str ());
	      vorn_printf (log, "|   |-> Array:\n");
	      vorn_printf (log, "|   |   |-> Low bound: %s\n", plongest (lb));
	      vorn_printf (log, "|   |   |-> High bound: %s\n", plongest (ub));
	      vorn_printf (log, "|   |   |-> Bit stride: %s\n", plongest (sd));
	      vorn_printf (log, "|   |   |-> Byte stride: %s\n",
			   plongest (sd / 8));
	      vorn_printf (log, "|   |   |-> Type size: %s\n",
			   pulongest (dim_type->length ()));
	      vorn_printf (log, "|   |   '-> Target type size: %s\n",
			   pulongest (target_type->length ()));
	      vorn_printf (log, "|   |-> Accessing:\n");
	      vorn_printf (log, "|   |   |-> Low bound: %s\n", plongest (low));
	      vorn_printf (log, "|   |   |-> High bound: %s\n",
			   plongest (high));
	      vorn_printf (log, "|   |   '-> Element stride: %s\n",
			   plongest (stride));
	    }

	  if (high > ub || low < lb)
	    error (_("array subscript out of bounds"));

	  LONGEST offset = (sd / 8) * (std::min (low, high) - lb);
	  LONGEST abs_stride = stride < 0 ? -stride : stride;
	  LONGEST span = high - low;
	  if (span < 0)
	    span = -span;
	  LONGEST e_count = (span + abs_stride) / abs_stride;
	  LONGEST new_stride = (sd * stride) / 8;
	  LONGEST last_elem = low + (e_count - 1) * stride;
	  LONGEST remainder = high - last_elem;
	  if (low > high)
	    {
	      offset += (remainder < 0 ? -remainder : remainder)
			* target_type->length ();
	      if (stride > 0)
		error (_("incorrect stride and boundary combination"));
	    }
	  else if (stride < 0)
	    error (_("incorrect stride and boundary combination"));

	  if (new_stride != slice_element_size)
	    all_contiguous = false;

	  if (debug)
	    {
	      vorn_printf (log, "|   '-> Results:\n");
	      vorn_printf (log, "|       |-> Offset = %s\n", plongest (offset));
	      vorn_printf (log, "|       |-> Elements = %s\n",
			   plongest (e_count));
	      vorn_printf (log, "|       |-> Low bound = %s\n", plongest (1));
	      vorn_printf (log, "|       |-> High bound = %s\n",
			   plongest (e_count));
	      vorn_printf (log, "|       |-> Byte stride = %s\n",
			   plongest (new_stride));
	      vorn_printf (log, "|       |-> Last element = %s\n",
			   plongest (last_elem));
	      vorn_printf (log, "|       |-> Remainder = %s\n",
			   plongest (remainder));
	      vorn_printf (log, "|       '-> Contiguous = %s\n",
			   new_stride == slice_element_size ? "Yes" : "No");
	    }

	  slice_element_size = new_stride * e_count;
	  if (slice_element_size < 0)
	    slice_element_size = -slice_element_size;
	  slice_dims.push_back ({ 1, e_count, new_stride, index_type });
	  total_offset += offset;
	}
      else
	{
	  LONGEST index
	    = value_as_long (ops[i]->evaluate_with_coercion (exp, noside));
	  LONGEST stride
	    = (LONGEST) index_type->bounds ()->bit_stride () / 8;
	  if (stride == 0)
	    stride = target_type->length ();

	  if (debug)
	    {
	      vorn_printf (log, "|-> Index access\n");
	      std::string str = type_to_string (dim_type);
	      vorn_printf (log, "|   |-> Type: %s\n", str.c_str ());
	      vorn_printf (log, "|   |-> Array:\n");
	      vorn_printf (log, "|   |   |-> Low bound: %s\n", plongest (lb));
	      vorn_printf (log, "|   |   |-> High bound: %s\n", plongest (ub));
	      vorn_printf (log, "|   |   |-> Byte stride: %s\n",
			   plongest (stride));
	      vorn_printf (log, "|   |   |-> Type size: %s\n",
			   pulongest (dim_type->length ()));
	      vorn_printf (log, "|   |   '-> Target type size: %s\n",
			   pulongest (target_type->length ()));
	      vorn_printf (log, "|   '-> Accessing:\n");
	      vorn_printf (log, "|       '-> Index: %s\n", plongest (index));
	    }

	  bool high_known = index_type->bounds ()->high.kind () != PROP_UNDEFINED;
	  if (index < lb
	      || (high_known && index > ub)
	      || (VALUE_LVAL (array) != lval_memory && !high_known))
	    {
	      if (type_not_associated (dim_type))
		error (_("no such vector element (vector not associated)"));
	      else if (type_not_allocated (dim_type))
		error (_("no such vector element (vector not allocated)"));
	      else
		error (_("no such vector element"));
	    }
	  total_offset += stride * (index - lb);
	}
    }

  /* The section's type: the first range is its innermost dimension.  */
  struct type *array_slice_type = inner_element_type;
  for (const slice_dim &d : slice_dims)
    {
      struct dynamic_prop p_low, p_high, p_stride;
      p_low.set_const_val (d.low);
      p_high.set_const_val (d.high);
      p_stride.set_const_val (d.stride);
      struct type *new_range
	= create_range_type_with_stride (nullptr, range_base_type (d.index),
					 &p_low, &p_high, 0, &p_stride, true);
      array_slice_type = create_array_type (nullptr, array_slice_type,
					    new_range);
    }

  if (debug)
    {
      vorn_printf (log, "'-> Final result:\n");
      std::string str = type_to_string (array_slice_type);
      vorn_printf (log, "    |-> Type: %s\n", str.c_str ());
      vorn_printf (log, "    |-> Total offset: %s\n",
		   plongest (total_offset));
      vorn_printf (log, "    |-> Base address: %s\n",
		   core_addr_to_string (value_address (array)));
      vorn_printf (log, "    '-> Contiguous = %s\n",
		   all_contiguous ? "Yes" : "No");
    }

  if (!all_contiguous && (repack_array_slices || is_string_p))
    {
      struct type *repacked_array_type = inner_element_type;
      for (const slice_dim &d : slice_dims)
	{
	  struct dynamic_prop p_low, p_high, p_stride;
	  p_low.set_const_val (d.low);
	  p_high.set_const_val (d.high);
	  p_stride.set_const_val (repacked_array_type->length ());
	  struct type *new_range
	    = create_range_type_with_stride (nullptr,
					     range_base_type (d.index),
					     &p_low, &p_high, 0, &p_stride,
					     true);
	  repacked_array_type = create_array_type (nullptr,
						   repacked_array_type,
						   new_range);
	}

      struct value *dest = allocate_value (repacked_array_type);
      bool in_contents = (!value_lazy (array)
			  && (total_offset + array_slice_type->length ()
			      <= original_array_type->length ()));
      repack_section (array_slice_type, in_contents ? array : nullptr,
		      value_address (array), total_offset, dest, 0,
		      repacked_array_type);
      return dest;
    }

  if (VALUE_LVAL (array) == lval_memory)
    {
      if (!value_lazy (array)
	  && (total_offset + array_slice_type->length ()
	      <= original_array_type->length ()))
	return value_from_contents_and_address
	  (array_slice_type, value_contents (array).data () + total_offset,
	   value_address (array) + total_offset);
      return value_at_lazy (array_slice_type,
			    value_address (array) + total_offset);
    }
  if (!value_lazy (array))
    return value_from_component (array, array_slice_type, total_offset);
  error (_("cannot subscript arrays that are not in memory"));
}

void _initialize_f_language ();
void
_initialize_f_language ()
{
  static struct cmd_list_element *set_fortran_list;
  static struct cmd_list_element *show_fortran_list;

  add_setshow_prefix_cmd
    ("fortran", no_class,
     _("Prefix command for changing Fortran-specific settings."),
     _("Generic command for showing Fortran-specific settings."),
     &set_fortran_list, &show_fortran_list,
     &setlist, &showlist);

  add_setshow_boolean_cmd ("repack-array-slices", class_vars,
			   &repack_array_slices, _("\
Enable or disable repacking of non-contiguous array slices."), _("\
Show whether non-contiguous array slices are repacked."), _("\
When the user requests a slice of a Fortran array then we can either return\n\
a descriptor that describes the array in place (using the original array data\n\
in its existing location) or the original data can be repacked (copied) to a\n\
new location.\n\
\n\
When the content of the array slice is contiguous within the original array\n\
then the result will never be repacked, but when the data for the new array\n\
is non-contiguous within the original array repacking will only be performed\n\
when this setting is on."),
			   nullptr,
			   show_repack_array_slices,
			   &set_fortran_list, &show_fortran_list);

  add_setshow_boolean_cmd ("fortran-array-slicing", class_maintenance,
			   &fortran_array_slicing_debug, _("\
Set debugging of Fortran array slicing."), _("\
Show debugging of Fortran array slicing."), _("\
When on, debugging of Fortran array slicing is enabled."),
			   nullptr,
			   show_fortran_array_slicing_debug,
			   &setdebuglist, &showdebuglist);
}

static f_language f_language_defn;

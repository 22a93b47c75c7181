// The Modula-2 language: its language object and built-in types, the
// quoting of its characters and strings, and the evaluation of HIGH and
// of subscripts of open arrays.

#include "vorn/defs.h"
#include "vorn/m2-lang.h"

#include <cstring>

#include "vorn/cli/cli-style.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/registry.h"

// Supports Modula-2 values in expressions and in output. An open array is a two-field record of a
// data pointer and a high bound, and the test below recognizes it by field names and a pointer
// first field. HIGH and subscripting both run that test after coercing references, and fetch the
// member they need through one helper; other values take the ordinary path. Printing builds on
// emitchar, which printchar and printstr call with their own quote character. The built-in types
// are made once per architecture, on first request, and language_arch_info registers those same
// objects.
int
m2_is_unbounded_array (struct type *type)
{
  if (type->code () != TYPE_CODE_STRUCT || type->num_fields () != 2)
    return 0;

  const char *contents = type->field (0).name ();
  const char *high = type->field (1).name ();
  if (contents == nullptr || strcmp (contents, "_m2_contents") != 0
      || high == nullptr || strcmp (high, "_m2_high") != 0)
    return 0;

  return type->field (0).type ()->code () == TYPE_CODE_PTR;
}

/* The open array ARRAY's member NAME, of the type of its field FIELDNO;
   ERR names the member in the error of a record without it.  */

static struct value *
m2_unbounded_member (struct value *array, const char *name, int fieldno,
		     const char *err)
{
  struct type *type = check_typedef (value_type (array));
  struct value *member = value_struct_elt (&array, {}, name, nullptr, err);
  // The result takes the type recorded in the record's own field, so a member found with a
  // different type object is cast to it.
  struct type *field_type = type->field (fieldno).type ();
  if (value_type (member) != field_type)
    member = value_cast (field_type, member);
  return member;
}

struct value *
eval_op_m2_high (struct type *expect_type, struct expression *exp,
		 enum noside noside, struct value *arg)
{
  // When only the type is wanted, the operand itself is returned, so for an open array the result
  // has the record's type, not that of _m2_high.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return arg;

  arg = coerce_ref (arg);
  struct type *type = check_typedef (value_type (arg));

  if (m2_is_unbounded_array (type))
    return m2_unbounded_member (arg, "_m2_high", 1,
				"unbounded structure missing _m2_high field");

  /* HIGH of anything else is the value itself.  */
  return arg;
}

struct value *
eval_op_m2_subscript (struct type *expect_type, struct expression *exp,
		      enum noside noside, enum exp_opcode op,
		      struct value *array, struct value *index)
{
  array = coerce_ref (array);
  struct type *type = check_typedef (value_type (array));

  if (m2_is_unbounded_array (type))
    {
      struct value *contents
	= m2_unbounded_member (array, "_m2_contents", 0,
			       "unbounded structure missing _m2_contents "
			       "field");
      // The index is added to the contents pointer as it stands, so index 0 is the element the
      // pointer addresses. _m2_high is not consulted.
      return value_ind (value_ptradd (contents, value_as_long (index)));
    }

  if (type->code () != TYPE_CODE_ARRAY)
    {
      if (type->name () != nullptr)
	error (_("cannot subscript something of type `%s'"), type->name ());
      else
	error (_("cannot subscript requested type"));
    }

  // A zero of the element type answers a type-only evaluation without fetching the element. It
  // keeps the array's lvalue kind.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return value_zero (type->target_type (), VALUE_LVAL (array));
  return value_subscript (array, value_as_long (index));
}

namespace expr
{

value *
m2_unop_high_operation::evaluate (struct type *expect_type,
				  struct expression *exp,
				  enum noside noside)
{
  value *arg = std::get<0> (m_storage)->evaluate_with_coercion (exp, noside);
  return eval_op_m2_high (expect_type, exp, noside, arg);
}

} /* namespace expr */

/* Whether C prints as itself.  */

static bool
m2_printable (int c)
{
  // 0x7f and 0x80 to 0x9f are never printable, while 0xa0 and above depend on sevenbit_strings.
  return (c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && !sevenbit_strings);
}

void
m2_language::emitchar (int c, struct type *chtype, ui_file *stream,
		       int quoter) const
{
  // Keeps the low eight bits, so a negative character such as -1 is handled as 255.
  c &= 0xff;

  if (m2_printable (c))
    {
      // Only the enclosing quote needs a backslash: printchar leaves a double quote bare, and
      // printstr leaves a single quote bare.
      if (c == '\\' || c == quoter)
	vorn_puts ("\\", stream);
      vorn_printf (stream, "%c", c);
      return;
    }

  switch (c)
    {
    case '\a':
      vorn_puts ("\\a", stream);
      break;
    case '\b':
      vorn_puts ("\\b", stream);
      break;
    case '\t':
      vorn_puts ("\\t", stream);
      break;
    case '\n':
      vorn_puts ("\\n", stream);
      break;
    case '\f':
      vorn_puts ("\\f", stream);
      break;
    case '\r':
      vorn_puts ("\\r", stream);
      break;
    case 27:
      vorn_puts ("\\e", stream);
      break;
    default:
      // Always three octal digits, so a digit that follows can't be read as part of the escape: 0
      // gives \000 and 127 gives \177.
      vorn_printf (stream, "\\%.3o", (unsigned int) c);
      break;
    }
}

void
m2_language::printchar (int c, struct type *chtype, ui_file *stream) const
{
  vorn_puts ("'", stream);
  emitchar (c, chtype, stream, '\'');
  vorn_puts ("'", stream);
}

// Each element is one byte of STRING, whatever ELTTYPE is. Long runs are pulled out of the quotes:
// with a threshold of 10, "ab", twelve x's and "c" print as "ab", 'x' <repeats 12 times>, "c".
void
m2_language::printstr (ui_file *stream, struct type *elttype,
		       const vorn_byte *string, unsigned int length,
		       const char *encoding, int force_ellipses,
		       const value_print_options *options) const
{
  if (length == 0)
    {
      vorn_puts ("\"\"", stream);
      return;
    }

  unsigned int i = 0;
  unsigned int things_printed = 0;
  bool in_quotes = false;
  bool need_comma = false;

  while (i < length && things_printed < options->print_max)
    {
      QUIT;

      if (need_comma)
	{
	  vorn_puts (", ", stream);
	  need_comma = false;
	}

      unsigned int reps = 1;
      while (i + reps < length && string[i + reps] == string[i])
	++reps;

      // A run exactly as long as the threshold is still printed character by character.
      if (reps > options->repeat_count_threshold)
	{
	  if (in_quotes)
	    {
	      vorn_puts ("\", ", stream);
	      in_quotes = false;
	    }
	  printchar (string[i], elttype, stream);
	  vorn_printf (stream, " <repeats %u times>", reps);
	  i += reps;
	  // A collapsed run counts as the threshold, not its real length, against print_max. Twelve
	  // x's with a threshold of 10 add 10.
	  things_printed += options->repeat_count_threshold;
	  need_comma = true;
	}
      else
	{
	  if (!in_quotes)
	    {
	      vorn_puts ("\"", stream);
	      in_quotes = true;
	    }
	  emitchar (string[i], elttype, stream, '"');
	  ++things_printed;
	  ++i;
	}
    }

  if (in_quotes)
    vorn_puts ("\"", stream);

  if (force_ellipses || i < length)
    vorn_puts ("...", stream);
}

bool
m2_language::is_string_type_p (struct type *type) const
{
  type = check_typedef (type);
  // The length test also turns away arrays of zero size.
  if (type->code () != TYPE_CODE_ARRAY || type->length () == 0)
    return false;

  struct type *elttype = check_typedef (type->target_type ());
  return (elttype->length () == 1
	  && (elttype->code () == TYPE_CODE_INT
	      || elttype->code () == TYPE_CODE_CHAR));
}

void
m2_language::language_arch_info (struct vornarch *arch,
				 struct language_arch_info *lai) const
{
  const struct builtin_m2_type *builtin = builtin_m2_type (arch);

  for (struct type *t : { builtin->builtin_char, builtin->builtin_int,
			  builtin->builtin_card, builtin->builtin_real,
			  builtin->builtin_bool })
    lai->add_primitive_type (t);

  lai->set_string_char_type (builtin->builtin_char);
  lai->set_bool_type (builtin->builtin_bool, "BOOLEAN");
}

static const registry<vornarch>::key<struct builtin_m2_type> m2_type_data;

const struct builtin_m2_type *
builtin_m2_type (struct vornarch *arch)
{
  // Later calls return the same object, so its type pointers stay the same for a given
  // architecture.
  struct builtin_m2_type *result = m2_type_data.get (arch);
  if (result != nullptr)
    return result;

  result = m2_type_data.emplace (arch);
  result->builtin_int = arch_integer_type (arch, vornarch_int_bit (arch), 0,
					   "INTEGER");
  result->builtin_card = arch_integer_type (arch, vornarch_int_bit (arch),
					    1, "CARDINAL");
  result->builtin_real = arch_float_type (arch, vornarch_float_bit (arch),
					  "REAL", vornarch_float_format (arch));
  result->builtin_char = arch_character_type (arch, TARGET_CHAR_BIT, 1,
					      "CHAR");
  result->builtin_bool = arch_boolean_type (arch, vornarch_int_bit (arch), 1,
					    "BOOLEAN");
  return result;
}

static m2_language m2_language_defn;

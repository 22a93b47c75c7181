// The Modula-2 type printer: POINTER TO, ARRAY [..] OF, SET OF, RECORD
// ... END, PROCEDURE; the records the compiler makes of open arrays and
// large sets print as the Modula-2 types they stand for.

#include "vorn/defs.h"
#include "vorn/m2-lang.h"

#include <cstring>

#include "vorn/cli/cli-style.h"
#include "vorn/symtab.h"
#include "vorn/typeprint.h"
#include "vorn/utils.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* The constant bounds of the index type INDEX (a range, or an array or
   string standing for its own index type) in *LOW and *HIGH, with the
   type its bounds print as in *SCALAR; false when it has none.  */

static bool
m2_index_bounds (struct type *index, LONGEST *low, LONGEST *high,
		 struct type **scalar)
{
  if (index == nullptr)
    return false;
  // An array or string gives up its own index type here, so that what follows only has to deal
  // with a range. index_type may itself yield null, which is why the null test comes a second
  // time.
  if (index->code () == TYPE_CODE_ARRAY || index->code () == TYPE_CODE_STRING)
    index = index->index_type ();
  // Both bounds must be constant before const_val is read below. A bound computed at run time
  // makes the whole lookup fail, and the three outputs are then left unset.
  if (index == nullptr || index->code () != TYPE_CODE_RANGE
      || !index->bounds ()->low.is_constant ()
      || !index->bounds ()->high.is_constant ())
    return false;

  *low = index->bounds ()->low.const_val ();
  *high = index->bounds ()->high.const_val ();
  *scalar = index->target_type () != nullptr ? index->target_type () : index;
  return true;
}

/* Print the low bound (LOW_P) or the high bound of the index type
   INDEX; nothing when it has no bounds.  */

static void
m2_print_bound (struct type *index, bool low_p, ui_file *stream)
{
  LONGEST low, high;
  struct type *scalar;
  // A failed lookup prints nothing and raises no error, while the callers still write their own
  // brackets and dots. An array whose high bound is computed at run time therefore shows as "ARRAY
  // [..] OF".
  if (m2_index_bounds (index, &low, &high, &scalar))
    print_type_scalar (scalar, low_p ? low : high, stream);
}

/* The pieces of the long set TYPE: from its first field after the base
   classes to its last.  */

static int
m2_long_set_first (struct type *type)
{
  return TYPE_N_BASECLASSES (type);
}

// Walks the fields once and rejects the record at the first one that is not an unnamed set with
// constant bounds starting right after the previous piece. Pieces over 0..31 and 32..63 pass;
// 0..31 and 40..63 do not, since 40 is not 31 + 1. A record without fields is not a long set. TYPE
// must already be resolved, as its code is tested directly.
int
m2_is_long_set (struct type *type)
{
  if (type->code () != TYPE_CODE_STRUCT)
    return 0;

  int first = m2_long_set_first (type);
  int len = type->num_fields ();
  if (len <= first)
    return 0;

  LONGEST previous_high = 0;
  for (int i = first; i < len; i++)
    {
      struct type *piece = type->field (i).type ();
      const char *name = type->field (i).name ();
      if (piece == nullptr || piece->code () != TYPE_CODE_SET
	  || (name != nullptr && name[0] != '\0'))
	return 0;

      LONGEST low, high;
      struct type *scalar;
      if (!m2_index_bounds (piece->index_type (), &low, &high, &scalar))
	return 0;
      // The first piece has no predecessor, so its low bound is free and the initial zero in
      // previous_high is not compared with anything.
      if (i > first && low != previous_high + 1)
	return 0;
      previous_high = high;
    }
  return 1;
}

// Reads only the two end pieces, relying on the pieces being consecutive: 0..31 and 32..63 give 0
// and 63. The fields must be sets, which m2_is_long_set establishes, because index_type is taken
// from them unchecked. Raises an error for anything but a struct. When 0 is returned, *LOW may
// already have been written, so callers must test the result first.
int
get_long_set_bounds (struct type *type, LONGEST *low, LONGEST *high)
{
  if (type->code () != TYPE_CODE_STRUCT)
    error (_("expecting long_set"));

  int first = m2_long_set_first (type);
  int len = type->num_fields ();
  if (len <= first)
    return 0;

  LONGEST ignored;
  struct type *scalar;
  if (!m2_index_bounds (type->field (first).type ()->index_type (), low,
			&ignored, &scalar)
      || !m2_index_bounds (type->field (len - 1).type ()->index_type (),
			   &ignored, high, &scalar))
    return 0;
  return 1;
}

/* The discrete bounds of the element type TYPE of a long set.  */

static void
m2_element_bounds (struct type *type, LONGEST *low, LONGEST *high)
{
  // A signed character gets its bounds from its width, one byte giving -128..127. The length test
  // keeps the shift inside LONGEST.
  if (type->code () == TYPE_CODE_CHAR && type->length () < sizeof (LONGEST)
      && !type->is_unsigned ())
    {
      *low = -((LONGEST) 1 << (type->length () * 8 - 1));
      *high = ((LONGEST) 1 << (type->length () * 8 - 1)) - 1;
      return;
    }
  if (!get_discrete_bounds (type, low, high))
    error (_("long_set failed to find discrete bounds for its subtype"));
}

// Takes the element type from the range of the first piece, then compares the bounds of the whole
// set with those of that type. *OF_TYPE is written before the later tests, so it may be set, or
// null, even when 0 is returned. A set over 0..255 of an unsigned one-byte character covers its
// type and gives 1; one over 0..127 gives 0.
int
m2_is_long_set_of_type (struct type *type, struct type **of_type)
{
  if (type->code () != TYPE_CODE_STRUCT)
    error (_("expecting long_set"));

  int first = m2_long_set_first (type);
  if (type->num_fields () <= first)
    return 0;

  struct type *range = type->field (first).type ()->index_type ();
  *of_type = range->target_type ();
  if (*of_type == nullptr)
    return 0;

  LONGEST low, high, elt_low, elt_high;
  if (!get_long_set_bounds (type, &low, &high))
    return 0;
  // The element type is resolved first because m2_element_bounds looks at its code directly, and a
  // typedef would hide a character type from it.
  m2_element_bounds (check_typedef (*of_type), &elt_low, &elt_high);
  return low == elt_low && high == elt_high;
}

// Prints the name, then " = " and the definition unless SHOW is 0. A set that covers its whole
// element type names that type, as in "SET OF CHAR"; any other shows the range from the low bound
// of the first piece to the high bound of the last.
static void
m2_long_set (struct type *type, ui_file *stream, int show, int level,
	     const type_print_options *flags)
{
  if (type->name () != nullptr)
    {
      vorn_puts (type->name (), stream);
      if (show == 0)
	return;
      vorn_puts (" = ", stream);
    }

  LONGEST low, high;
  if (!get_long_set_bounds (type, &low, &high))
    {
      vorn_puts ("SET OF <unknown>", stream);
      return;
    }

  vorn_puts ("SET OF ", stream);
  struct type *of_type;
  // One level less of detail is passed on, so that a named enumeration met at SHOW 1 appears by
  // name and not as its list of values.
  if (m2_is_long_set_of_type (type, &of_type))
    m2_print_type (of_type, "", stream, show - 1, level, flags);
  else
    {
      int first = m2_long_set_first (type);
      vorn_puts ("[", stream);
      m2_print_bound (type->field (first).type ()->index_type (), true,
		      stream);
      vorn_puts ("..", stream);
      m2_print_bound (type->field (type->num_fields () - 1).type ()
		      ->index_type (), false, stream);
      vorn_puts ("]", stream);
    }
}

static void
m2_unbounded_array (struct type *type, ui_file *stream, int show, int level,
		    const type_print_options *flags)
{
  if (show > 0)
    {
      vorn_puts ("ARRAY OF ", stream);
      // Field 0 is the pointer to the first element, so its target is the element type. SHOW 0
      // keeps a named record or enumeration there down to its name.
      m2_print_type (type->field (0).type ()->target_type (), "", stream, 0,
		     level, flags);
    }
}

// SHOW picks the depth: below 0 gives the short "RECORD ... END", above 0 the full field list, and
// exactly 0 the name alone.
static void
m2_record (struct type *type, ui_file *stream, int show, int level,
	   const type_print_options *flags)
{
  /* "$$" names are the compiler's own.  */
  if (type->name () != nullptr && !startswith (type->name (), "$$"))
    {
      vorn_puts (type->name (), stream);
      if (show > 0)
	vorn_puts (" = ", stream);
    }
  stream->wrap_here (4);

  if (show < 0)
    vorn_puts ("RECORD ... END ", stream);
  else if (show > 0)
    {
      vorn_puts ("RECORD\n", stream);
      for (int i = TYPE_N_BASECLASSES (type); i < type->num_fields (); i++)
	{
	  QUIT;
	  print_spaces (level + 4, stream);
	  fputs_styled (type->field (i).name (),
			variable_name_style.style (), stream);
	  vorn_puts (" : ", stream);
	  // Fields are printed with SHOW 0, so a record type inside one stops at its name. This is
	  // what ends the recursion for a record that holds a pointer to its own type. The deeper
	  // LEVEL only affects indentation.
	  m2_print_type (type->field (i).type (), "", stream, 0, level + 4,
			 flags);
	  // A nonzero bit size marks a packed field; ordinary fields leave it at 0 and get no suffix.
	  if (type->field (i).bitsize () != 0)
	    vorn_printf (stream, " : %d", type->field (i).bitsize ());
	  vorn_puts (";\n", stream);
	}
      // The empty string padded to LEVEL columns puts END in line with the start of the record,
      // four columns left of its fields.
      vorn_printf (stream, "%*sEND ", level, "");
    }
}

// A void result ends the output after the name. Otherwise the parameter types follow in
// parentheses and then the result type; a null result type, meaning the debug information does not
// give one, is reported as unknown.
static void
m2_procedure (struct type *type, ui_file *stream, int show, int level,
	      const type_print_options *flags)
{
  vorn_puts ("PROCEDURE ", stream);
  if (type->name () != nullptr)
    vorn_puts (type->name (), stream);

  struct type *result = type->target_type ();
  if (result != nullptr && result->code () == TYPE_CODE_VOID)
    return;

  vorn_puts (" (", stream);
  for (int i = 0; i < type->num_fields (); i++)
    {
      if (i > 0)
	{
	  vorn_puts (", ", stream);
	  stream->wrap_here (4);
	}
      // SHOW -1 asks for the shortest form, so a record parameter does not spread its fields over
      // several lines inside the parameter list.
      m2_print_type (type->field (i).type (), "", stream, -1, 0, flags);
    }
  vorn_puts (") : ", stream);
  if (result != nullptr)
    m2_print_type (result, "", stream, 0, 0, flags);
  else
    type_print_unknown_return_type (stream);
}

// With SHOW above 0, or for an unnamed type at SHOW 0, the full list of names is printed. A value
// is written only where it breaks the count from the previous one: values 0, 1, 5, 6 give "a, b, c
// = 5, d".
static void
m2_enum (struct type *type, ui_file *stream, int show, int level)
{
  if (show < 0)
    {
      /* A named enumeration is known by its name.  */
      if (type->name () == nullptr)
	vorn_puts ("(...)", stream);
      else
	vorn_puts (type->name (), stream);
      return;
    }
  if (show == 0 && type->name () != nullptr)
    {
      vorn_puts (type->name (), stream);
      return;
    }

  vorn_puts ("(", stream);
  LONGEST expected = 0;
  for (int i = 0; i < type->num_fields (); i++)
    {
      if (i > 0)
	vorn_puts (", ", stream);
      stream->wrap_here (4);
      fputs_styled (type->field (i).name (), variable_name_style.style (),
		    stream);
      LONGEST value = type->field (i).loc_enumval ();
      if (value != expected)
	{
	  vorn_printf (stream, " = %s", plongest (value));
	  // The count restarts from the explicit value, so after " = 5" the increment below expects 6
	  // for the next name.
	  expected = value;
	}
      expected++;
    }
  vorn_puts (")", stream);
}

static void
m2_array (struct type *type, ui_file *stream, int show, int level,
	  const type_print_options *flags)
{
  vorn_puts ("ARRAY [", stream);
  struct type *elttype = type->target_type ();
  // An element of length 0 would make the division below fail, and an undefined high bound leaves
  // nothing to show; either way the brackets stay empty.
  if (elttype->length () > 0
      && type->bounds ()->high.kind () != PROP_UNDEFINED)
    {
      struct type *index = type->index_type ();
      if (index != nullptr)
	{
	  m2_print_bound (index, true, stream);
	  vorn_puts ("..", stream);
	  m2_print_bound (index, false, stream);
	}
      else
	vorn_puts (pulongest (type->length () / elttype->length ()), stream);
    }
  vorn_puts ("] OF ", stream);
  m2_print_type (elttype, "", stream, show, level, flags);
}

static void
m2_range (struct type *type, ui_file *stream, int show, int level,
	  const type_print_options *flags)
{
  struct type *target = type->target_type ();
  if (!type->bounds ()->low.is_constant ()
      || !type->bounds ()->high.is_constant ())
    {
      /* Bounds the program computes print as the type they range
	 over.  */
      if (target != nullptr)
	m2_print_type (target, "", stream, show, level, flags);
      return;
    }

  LONGEST low = type->bounds ()->low.const_val ();
  LONGEST high = type->bounds ()->high.const_val ();
  // A range of a single value prints as the type it is taken over. Without a target there is no
  // such type, so even equal bounds are then written out in brackets.
  if (low == high && target != nullptr)
    m2_print_type (target, "", stream, show, level, flags);
  else
    {
      struct type *scalar = target != nullptr ? target : type;
      vorn_puts ("[", stream);
      print_type_scalar (scalar, low, stream);
      vorn_puts ("..", stream);
      print_type_scalar (scalar, high, stream);
      vorn_puts ("]", stream);
    }
}

// Resolves TYPE and hands it to the helper for its code; the helpers call back here for element,
// field, target and result types. SHOW is passed down unchanged through pointers and arrays, so a
// pointer to a record shows as much of the record as the record itself would.
void
m2_print_type (struct type *type, const char *varstring, ui_file *stream,
	       int show, int level, const type_print_options *flags)
{
  if (type == nullptr)
    {
      fputs_styled (_("<type unknown>"), metadata_style.style (), stream);
      return;
    }

  type = check_typedef (type);

  QUIT;

  stream->wrap_here (4);

  switch (type->code ())
    {
    case TYPE_CODE_SET:
      vorn_puts ("SET [", stream);
      m2_print_bound (type->index_type (), true, stream);
      vorn_puts ("..", stream);
      m2_print_bound (type->index_type (), false, stream);
      vorn_puts ("]", stream);
      break;

    case TYPE_CODE_STRUCT:
      // Long sets and open arrays both arrive as structs, so they must be recognised before the
      // record case, which would otherwise list their internal fields.
      if (m2_is_long_set (type))
	m2_long_set (type, stream, show, level, flags);
      else if (m2_is_unbounded_array (type))
	m2_unbounded_array (type, stream, show, level, flags);
      else
	m2_record (type, stream, show, level, flags);
      break;

    case TYPE_CODE_TYPEDEF:
      if (type->name () != nullptr)
	{
	  vorn_puts (type->name (), stream);
	  vorn_puts (" = ", stream);
	}
      m2_print_type (type->target_type (), "", stream, show, level, flags);
      break;

    case TYPE_CODE_ARRAY:
      m2_array (type, stream, show, level, flags);
      break;

    case TYPE_CODE_PTR:
      vorn_puts (type->is_const () ? "[...] : " : "POINTER TO ", stream);
      m2_print_type (type->target_type (), "", stream, show, level, flags);
      break;

    case TYPE_CODE_REF:
      vorn_puts ("VAR", stream);
      m2_print_type (type->target_type (), "", stream, show, level, flags);
      break;

    case TYPE_CODE_METHOD:
      vorn_printf (stream, "%s %s", "method", _("is unknown"));
      break;

    case TYPE_CODE_UNDEF:
      vorn_printf (stream, "%s %s", "undef", _("is unknown"));
      break;

    case TYPE_CODE_ERROR:
      vorn_printf (stream, "%s %s", "error", _("is unknown"));
      break;

    case TYPE_CODE_FUNC:
      m2_procedure (type, stream, show, level, flags);
      break;

    case TYPE_CODE_UNION:
      vorn_puts ("union", stream);
      break;

    case TYPE_CODE_ENUM:
      m2_enum (type, stream, show, level);
      break;

    case TYPE_CODE_VOID:
      break;

    case TYPE_CODE_RANGE:
      m2_range (type, stream, show, level, flags);
      break;

    default:
      if (type->name () != nullptr)
	vorn_puts (type->name (), stream);
      break;
    }
}

// The left side is the symbol's print name, unless the symbol's type already carries the symbol's
// linkage name; then "<builtin>" stands there, since the line would only equate a name with
// itself.
void
m2_print_typedef (struct type *type, struct symbol *new_symbol,
		  ui_file *stream)
{
  type = check_typedef (type);
  vorn_puts ("TYPE ", stream);
  if (new_symbol->type ()->name () == nullptr
      || strcmp (new_symbol->type ()->name (),
		 new_symbol->linkage_name ()) != 0)
    vorn_printf (stream, "%s = ", new_symbol->print_name ());
  else
    vorn_puts ("<builtin> = ", stream);
  // SHOW 0 leaves a named type at its name, so the line does not unfold a whole record.
  type_print (type, "", stream, 0);
  vorn_puts (";", stream);
}

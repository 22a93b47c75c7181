// The Pascal language: its language object and primitive types, the
// string records of its compilers, the main program's name, and how
// characters and strings are quoted.

#include "vorn/defs.h"
#include "vorn/p-lang.h"

#include <cstring>

#include "vorn/c-lang.h"
#include "vorn/cli/cli-style.h"
#include "vorn/findvar.h"
#include "vorn/minsyms.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

// Supports Pascal programs: finds the main program's name, recognises the compilers' string
// records, and prints characters and strings in Pascal notation. The main name is looked for only
// if the symbol _p_initialize exists, and the first candidate found wins. Strings go through
// printstr, which sends single characters to print_one_char and long runs to printchar. The two
// printers share an in_quotes flag that says whether a quote is open, so whoever starts a sequence
// with print_one_char must close the quote at the end.
const char *
pascal_main_name ()
{
  if (lookup_minimal_symbol ("_p_initialize", nullptr, nullptr).minsym
      == nullptr)
    return nullptr;
  for (const char *name : { "_p__M0_main_program", "pascal_main_program" })
    if (lookup_minimal_symbol (name, nullptr, nullptr).minsym != nullptr)
      return name;
  return nullptr;
}

static bool
field_named (struct type *type, int i, const char *name)
{
  const char *field_name = type->field (i).name ();
  return field_name != nullptr && strcmp (field_name, name) == 0;
}

int
pascal_is_string_type (struct type *type, int *length_pos, int *length_size,
		       int *string_pos, struct type **char_type,
		       const char **arrayname)
{
  if (type == nullptr || type->code () != TYPE_CODE_STRUCT)
    return 0;

  int length_field, chars_field, kind;
  // Recognition goes by field count, names and order alone; the field types are not checked.
  if (type->num_fields () == 2 && field_named (type, 0, "length")
      && field_named (type, 1, "st"))
    {
      length_field = 0;
      chars_field = 1;
      kind = 2;
    }
  else if (type->num_fields () == 3 && field_named (type, 0, "Capacity")
	   && field_named (type, 1, "length"))
    {
      // The third field may have any name, which is why callers can ask for it through ARRAYNAME.
      length_field = 1;
      chars_field = 2;
      kind = 3;
    }
  else
    return 0;

  // Bit positions become byte offsets: with 8-bit bytes, a length at bit 0 and characters at bit 8
  // give 0 and 1.
  if (length_pos != nullptr)
    *length_pos = type->field (length_field).loc_bitpos () / TARGET_CHAR_BIT;
  if (length_size != nullptr)
    *length_size = type->field (length_field).type ()->length ();
  if (string_pos != nullptr)
    *string_pos = type->field (chars_field).loc_bitpos () / TARGET_CHAR_BIT;
  if (char_type != nullptr)
    {
      // The field is an array, so its target type is the type of one character.
      struct type *t = type->field (chars_field).type ()->target_type ();
      /* The characters of a schema string may be an array of arrays.  */
      if (kind == 3 && t != nullptr && t->code () == TYPE_CODE_ARRAY)
	t = t->target_type ();
      *char_type = t;
    }
  if (arrayname != nullptr)
    *arrayname = type->field (chars_field).name ();
  return kind;
}

bool
pascal_language::is_string_type_p (struct type *type) const
{
  return pascal_is_string_type (type, nullptr, nullptr, nullptr, nullptr,
				nullptr) > 0;
}

void
pascal_language::language_arch_info (struct vornarch *arch,
				     struct language_arch_info *lai) const
{
  const struct builtin_type *builtin = builtin_type (arch);

  for (struct type *t : { builtin->builtin_int, builtin->builtin_long,
			  builtin->builtin_short, builtin->builtin_char,
			  builtin->builtin_float, builtin->builtin_double,
			  builtin->builtin_void, builtin->builtin_long_long,
			  builtin->builtin_signed_char,
			  builtin->builtin_unsigned_char,
			  builtin->builtin_unsigned_short,
			  builtin->builtin_unsigned_int,
			  builtin->builtin_unsigned_long,
			  builtin->builtin_unsigned_long_long,
			  builtin->builtin_long_double,
			  builtin->builtin_complex,
			  builtin->builtin_double_complex })
    lai->add_primitive_type (t);

  lai->set_string_char_type (builtin->builtin_char);
  // The boolean type is not in the list above; it is registered separately, under its Pascal name.
  lai->set_bool_type (builtin->builtin_bool, "boolean");
}

/* Whether the character C prints as itself.  */
static bool
pascal_printable (int c)
{
  // Accepts 0x20 to 0x7e and everything from 0xa0 up, the latter only while sevenbit_strings is
  // off. So 0xe9 prints as itself or, with that setting on, as #233.
  return (c >= 0x20 && !(c >= 0x7f && c <= 0x9f)
	  && (!sevenbit_strings || c < 0x80));
}

void
pascal_language::print_one_char (int c, ui_file *stream,
				 int *in_quotes) const
{
  // The limit of 0xff is needed because %c writes a single byte; larger values take the numeric
  // form.
  if (c == '\'' || (c <= 0xff && pascal_printable (c)))
    {
      if (!*in_quotes)
	vorn_puts ("'", stream);
      *in_quotes = 1;
      // A quote inside a quoted run is doubled, as Pascal requires.
      if (c == '\'')
	vorn_puts ("''", stream);
      else
	vorn_printf (stream, "%c", c);
    }
  else
    {
      // Numeric codes stand outside the quotes, so an open run is closed first: the characters a,
      // 10, b come out as 'a'#10'b'.
      if (*in_quotes)
	vorn_puts ("'", stream);
      *in_quotes = 0;
      vorn_printf (stream, "#%u", (unsigned int) c);
    }
}

void
pascal_language::emitchar (int c, struct type *type, ui_file *stream,
			   int quoter) const
{
  int in_quotes = 0;

  print_one_char (c, stream, &in_quotes);
  // Needed only after a character that prints as itself; a numeric code such as #10 leaves no
  // quote open.
  if (in_quotes)
    vorn_puts ("'", stream);
}

void
pascal_language::printchar (int c, struct type *type, ui_file *stream) const
{
  emitchar (c, type, stream, '\'');
}

void
pascal_language::printstr (ui_file *stream, struct type *elttype,
			   const vorn_byte *string, unsigned int length,
			   const char *encoding, int force_ellipses,
			   const value_print_options *options) const
{
  enum bfd_endian byte_order = type_byte_order (elttype);
  unsigned int i;
  unsigned int things_printed = 0;
  int in_quotes = 0;
  int need_comma = 0;
  int width;

  elttype = check_typedef (elttype);
  width = elttype->length ();

  // Captures by reference, so it has to follow the assignment of width from the resolved type.
  auto element = [&] (unsigned int idx)
    {
      return extract_unsigned_integer (string + idx * width, width,
				       byte_order);
    };

  /* A terminating zero is not shown unless the whole is forced.  */
  if (!force_ellipses && length > 0 && element (length - 1) == 0)
    length--;

  // Also catches a string that held nothing but its terminating zero.
  if (length == 0)
    {
      vorn_puts ("''", stream);
      return;
    }

  for (i = 0; i < length && things_printed < options->print_max; ++i)
    {
      /* The run of characters equal to this one.  */
      unsigned int rep1;
      unsigned int reps;
      unsigned long int current_char;

      QUIT;

      if (need_comma)
	{
	  vorn_puts (", ", stream);
	  need_comma = 0;
	}

      current_char = element (i);

      rep1 = i + 1;
      reps = 1;
      while (rep1 < length && element (rep1) == current_char)
	{
	  ++rep1;
	  ++reps;
	}

      // With a threshold of 10, twelve x's after ab print as 'ab', 'x' <repeats 12 times>. A
      // shorter run prints one character per pass and is measured again on the next.
      if (reps > options->repeat_count_threshold)
	{
	  if (in_quotes)
	    {
	      vorn_puts ("', ", stream);
	      in_quotes = 0;
	    }
	  printchar (current_char, elttype, stream);
	  vorn_printf (stream, " %p[<repeats %u times>%p]",
		       metadata_style.style ().ptr (),
		       reps, nullptr);
	  // Stops on the last character of the run, because the loop's own increment moves past it.
	  i = rep1 - 1;
	  // A collapsed run uses up only the threshold's worth of print_max, however long it is.
	  things_printed += options->repeat_count_threshold;
	  need_comma = 1;
	}
      else
	{
	  if (!in_quotes && pascal_printable (current_char))
	    {
	      vorn_puts ("'", stream);
	      in_quotes = 1;
	    }
	  print_one_char (current_char, stream, &in_quotes);
	  ++things_printed;
	}
    }

  /* Close the quotes, and mark what was left out.  */
  if (in_quotes)
    vorn_puts ("'", stream);

  if (force_ellipses || i < length)
    vorn_puts ("...", stream);
}

// Static initialisation runs the constructor, which hands language_pascal to the language_defn
// base.
static pascal_language pascal_language_defn;

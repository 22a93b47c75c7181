// The Modula-2 value printer: sets in braces with ranges of members,
// open arrays with their HIGH, character arrays as strings, TRUE and
// FALSE.

#include "vorn/defs.h"
#include "vorn/m2-lang.h"

#include <algorithm>
#include <climits>

#include "vorn/cli/cli-style.h"
#include "vorn/cp-valprint.h"
#include "vorn/typeprint.h"
#include "vorn/language.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

// The first three strings frame the parts of a complex number, the next three are the Boolean and
// void texts, and the last two enclose arrays. Passed to generic_value_print for types that have
// no form of their own below.
static const struct generic_val_print_decorations m2_decorations =
{
  "",
  " + ",
  " * I",
  "TRUE",
  "FALSE",
  "void",
  "{",
  "}"
};

/* Whether elements of the resolved type ELTTYPE print as characters of a
   string under OPTIONS.  */

static bool
m2_textual_element_p (struct type *elttype,
		      const struct value_print_options *options)
{
  // One-byte integers count as text in any language, CHAR only while Modula-2 is the current one.
  // An explicit format other than 's', such as 'd', turns text off so that the elements show as
  // numbers.
  return (elttype->length () == 1
	  && (elttype->code () == TYPE_CODE_INT
	      || (elttype->code () == TYPE_CODE_CHAR
		  && current_language->la_language == language_m2))
	  && (options->format == 0 || options->format == 's'));
}

/* Print the pointer of TYPE whose value is ADDRESS: a function's address,
   or the address and, for a pointer to bytes, the string there.  */

static void
print_unpacked_pointer (struct type *type, CORE_ADDR address,
			ui_file *stream,
			const struct value_print_options *options)
{
  struct vornarch *arch = type->arch ();
  struct type *elttype = check_typedef (type->target_type ());
  bool want_space = false;

  if (elttype->code () == TYPE_CODE_FUNC)
    {
      print_function_pointer_address (options, arch, address, stream);
      return;
    }

  // Format 's' asks for the string alone, so the address is left out then.
  if (options->addressprint && options->format != 's')
    {
      vorn_puts (paddress (arch, address), stream);
      want_space = true;
    }

  // A null pointer has no string to read and stops at its address. Length -1 below means that the
  // string runs up to its terminator.
  if (elttype->length () == 1 && elttype->code () == TYPE_CODE_INT
      && (options->format == 0 || options->format == 's') && address != 0)
    {
      if (want_space)
	vorn_puts (" ", stream);
      val_print_string (type->target_type (), nullptr, address, -1, stream,
			options);
    }
}

/* Bit INDEX of the set of SET_TYPE whose bytes start at VALADDR, as
   value_bit_index answers, and -1 for a bit its bytes do not hold: the
   bounds come from the debug information and may promise more.  */

static int
m2_set_bit (struct type *set_type, const vorn_byte *valaddr, LONGEST index)
{
  LONGEST low, high;
  // -2 marks an index type without discrete bounds. Callers treat every negative answer as an
  // error, 0 as absent and a positive one as present.
  if (!get_discrete_bounds (set_type->index_type (), &low, &high))
    return -2;
  // The order matters: INDEX is known to be at least LOW before the subtraction is made unsigned.
  // A set declared 0..39 but held in 4 bytes has only 32 bits, so index 32 gives -1. The INT
  // limits protect the narrowing cast in the call below.
  if (index < low || index > high
      || (ULONGEST) (index - low) >= (ULONGEST) set_type->length () * 8
      || index < INT_MIN || index > INT_MAX)
    return -1;
  return value_bit_index (set_type, valaddr, (int) index);
}

/* Print the members of the long set VAL of TYPE: runs of consecutive
   members as FIRST..LAST.  */

static void
m2_print_long_set (struct type *type, struct value *val, ui_file *stream)
{
  const vorn_byte *valaddr = (value_contents_for_printing (val).data ()
			      + value_embedded_offset (val));
  int len = type->num_fields ();
  LONGEST low_bound, high_bound;

  vorn_puts ("{", stream);
  if (!get_long_set_bounds (type, &low_bound, &high_bound))
    {
      vorn_puts (" ", stream);
      fputs_styled ("<unknown bounds of set>", metadata_style.style (),
		    stream);
      vorn_puts (" }", stream);
      return;
    }

  // FIELD is the piece that holds the current index and moves on in step with the loop below. It
  // starts after the base classes, as the bounds lookup does.
  int field = TYPE_N_BASECLASSES (type);
  struct type *range = check_typedef (type->field (field).type ()
				      ->index_type ());
  LONGEST field_low, field_high;
  if (!get_discrete_bounds (range, &field_low, &field_high))
    {
      vorn_puts ("}", stream);
      return;
    }
  struct type *target = range->target_type ();

  bool empty_set = true;
  bool in_run = false;
  LONGEST run_start = 0, run_end = 0;
  struct type *run_type = target;

  /* A run of two shows both members; longer runs as FIRST..LAST.  */
  auto close_run = [&] ()
    {
      // Called for every absent member, so having no open run is the usual case. A run of one
      // needs nothing more, since its only member was printed when the run began.
      if (!in_run)
	return;
      if (run_end == run_start + 1)
	{
	  vorn_puts (", ", stream);
	  print_type_scalar (run_type, run_end, stream);
	}
      else if (run_end > run_start + 1)
	{
	  vorn_puts ("..", stream);
	  print_type_scalar (run_type, run_end, stream);
	}
      in_run = false;
    };

  // Goes through the indexes of all pieces as one sequence, so a run may cross a piece boundary:
  // with pieces 0..31 and 32..63, members 31, 32 and 33 print as "31..33". Members 1, 2, 5, 7, 8,
  // 9 print as "{1, 2, 5, 7..9}".
  for (LONGEST i = low_bound; i <= high_bound; i++)
    {
      struct type *piece = type->field (field).type ();
      LONGEST offset = type->field (field).loc_bitpos () / 8;
      int element = -1;
      // A piece placed outside the record would be read past the value's bytes. ELEMENT then stays
      // -1, and the error below ends the printing.
      if (offset >= 0 && offset + piece->length () <= type->length ())
	element = m2_set_bit (piece, valaddr + offset, i);
      if (element < 0)
	error (_("bit test is out of range"));
      else if (element)
	{
	  if (!in_run)
	    {
	      if (!empty_set)
		vorn_puts (", ", stream);
	      print_type_scalar (target, i, stream);
	      empty_set = false;
	      in_run = true;
	      // The run keeps the element type of the piece it began in, so its last member prints the
	      // same way even when it lies in a later piece.
	      run_start = i;
	      run_type = target;
	    }
	  run_end = i;
	}
      else
	close_run ();

      // The last index of a piece has been tested, so the next index belongs to the next piece.
      // Leaving the loop after the last piece keeps FIELD from going past the end of the record.
      if (i == field_high)
	{
	  field++;
	  if (field == len)
	    break;
	  range = check_typedef (type->field (field).type ()->index_type ());
	  if (!get_discrete_bounds (range, &field_low, &field_high))
	    break;
	  target = range->target_type ();
	}
    }
  // A set that contains its highest index leaves the loop with a run still open.
  close_run ();
  vorn_puts ("}", stream);
}

/* Print the open array VAL of TYPE: the elements up to HIGH and
   HIGH.  */

static void
m2_print_unbounded_array (struct value *val, ui_file *stream, int recurse,
			  const struct value_print_options *options)
{
  struct type *type = check_typedef (value_type (val));
  const vorn_byte *valaddr = (value_contents_for_printing (val).data ()
			      + value_embedded_offset (val));

  struct type *ptr_type = type->field (0).type ();
  CORE_ADDR addr = unpack_pointer (ptr_type,
				   valaddr + type->field (0).loc_bitpos () / 8);
  // Field 1 holds the highest index. Indexes start at 0, so HIGH 2 means three elements, and HIGH
  // -1 none.
  LONGEST high = unpack_field_as_long (type, valaddr, 1);

  vorn_puts ("{", stream);
  struct type *elttype = ptr_type->target_type ();
  // The value is lazy, so nothing is read from the program here; only its address is used further
  // down.
  struct value *first = value_at_lazy (elttype, addr);
  struct type *resolved = check_typedef (elttype);
  if (resolved->length () == 0)
    ;
  else if (m2_textual_element_p (resolved, options))
    val_print_string (elttype, nullptr, addr, (int) high + 1, stream,
		      options);
  else
    {
      /* The elements as the array of HIGH + 1 of them they are.  */
      struct type *array_type
	= lookup_array_range_type (elttype, 0, high < 0 ? -1 : high);
      struct value *elements = value_at (array_type, value_address (first));
      vorn_puts ("{", stream);
      value_print_array_elements (elements, stream, recurse, options, 0);
      vorn_puts ("}", stream);
    }
  vorn_printf (stream, ", HIGH = %d}", (int) high);
}

/* Print the set VAL of TYPE.  */

static void
m2_print_set (struct type *type, struct value *val, ui_file *stream)
{
  const vorn_byte *valaddr = (value_contents_for_printing (val).data ()
			      + value_embedded_offset (val));
  struct type *range = check_typedef (type->index_type ());

  if (range->is_stub ())
    {
      fputs_styled (_("<incomplete type>"), metadata_style.style (), stream);
      return;
    }

  vorn_puts ("{", stream);
  LONGEST low_bound, high_bound;
  if (!get_discrete_bounds (range, &low_bound, &high_bound))
    {
      fputs_styled (_("<error value>"), metadata_style.style (), stream);
      vorn_puts ("}", stream);
      return;
    }

  bool need_comma = false;
  for (LONGEST i = low_bound; i <= high_bound; i++)
    {
      // The index is tested against the bytes the set really has, so bounds that promise more end
      // the list with an error mark in place of a stray read.
      int element = m2_set_bit (type, valaddr, i);
      if (element < 0)
	{
	  fputs_styled (_("<error value>"), metadata_style.style (), stream);
	  break;
	}
      if (!element)
	continue;

      if (need_comma)
	vorn_puts (", ", stream);
      print_type_scalar (range, i, stream);
      need_comma = true;

      // Here a run of two already prints as FIRST..LAST, unlike in a long set. The increment
      // inside the test consumes the index that ends the run, which is known to be absent, so the
      // outer loop can step past it. Members 1, 2, 3, 6 print as "{1..3, 6}": the run stops at 4,
      // and the loop resumes at 5.
      if (i + 1 <= high_bound && m2_set_bit (type, valaddr, ++i) > 0)
	{
	  LONGEST last = i;
	  vorn_puts ("..", stream);
	  while (i + 1 <= high_bound && m2_set_bit (type, valaddr, ++i) > 0)
	    last = i;
	  print_type_scalar (range, last, stream);
	}
    }
  vorn_puts ("}", stream);
}

// Chooses the form by the code of the resolved type, reading the bytes from the embedded offset
// on. Long sets and open arrays are recognised before plain records, in the same order as in
// m2_print_type, so that a value and its type are shown as the same kind of thing.
void
m2_value_print_inner (struct value *val, ui_file *stream, int recurse,
		      const value_print_options *options)
{
  struct type *type = check_typedef (value_type (val));
  const vorn_byte *valaddr = (value_contents_for_printing (val).data ()
			      + value_embedded_offset (val));
  CORE_ADDR address = value_address (val);

  switch (type->code ())
    {
    case TYPE_CODE_ARRAY:
      {
	struct type *elttype = check_typedef (type->target_type ());
	if (type->length () > 0 && elttype->length () > 0)
	  {
	    unsigned int len = type->length () / elttype->length ();
	    if (m2_textual_element_p (elttype, options))
	      {
		if (options->stop_print_at_null)
		  {
		    // With print-at-null in effect the text ends at the first zero byte, and the search
		    // goes no further than the print limit. In an array of 10 characters with a zero at
		    // index 5, LEN becomes 5.
		    unsigned int limit = std::min (len, options->print_max);
		    unsigned int temp_len = 0;
		    while (temp_len < limit && valaddr[temp_len] != 0)
		      ++temp_len;
		    len = temp_len;
		  }
		// The Modula-2 string form is used whatever the current language is, since this printer
		// may be called while another one is selected.
		language_def (language_m2)->printstr
		  (stream, type->target_type (), valaddr, len, nullptr, 0,
		   options);
	      }
	    else
	      {
		vorn_puts ("{", stream);
		value_print_array_elements (val, stream, recurse, options, 0);
		vorn_puts ("}", stream);
	      }
	    break;
	  }
	/* An array of no size is known by where it starts.  */
	print_unpacked_pointer (lookup_pointer_type (type->target_type ()),
				address, stream, options);
	break;
      }

    case TYPE_CODE_PTR:
      if (type->is_const ())
	{
	  CORE_ADDR addr = unpack_pointer (type, valaddr);
	  vorn_printf (stream, "[%s] : ", paddress (type->arch (), addr));
	  struct type *target = check_typedef (type->target_type ());
	  if (target->code () == TYPE_CODE_UNDEF)
	    vorn_puts ("???", stream);
	  else
	    common_val_print (value_at (type->target_type (), addr), stream,
			      recurse, options, current_language);
	}
      else if (options->format && options->format != 's')
	value_print_scalar_formatted (val, options, 0, stream);
      else
	print_unpacked_pointer (type, unpack_pointer (type, valaddr), stream,
				options);
      break;

    case TYPE_CODE_UNION:
      // Only a union nested in another value is shortened; one printed at the top level shows its
      // fields whatever the setting.
      if (recurse && !options->unionprint)
	{
	  vorn_puts ("{...}", stream);
	  break;
	}
      cp_print_value_fields (val, stream, recurse, options, nullptr, 0);
      break;

    case TYPE_CODE_STRUCT:
      if (m2_is_long_set (type))
	m2_print_long_set (type, val, stream);
      else if (m2_is_unbounded_array (type))
	m2_print_unbounded_array (val, stream, recurse, options);
      else
	cp_print_value_fields (val, stream, recurse, options, nullptr, 0);
      break;

    case TYPE_CODE_SET:
      m2_print_set (type, val, stream);
      break;

    case TYPE_CODE_RANGE:
      // A range as wide as its target prints as the target does, so a subrange of CHAR shows
      // characters. The cast takes off one range, and the call handles a target that is a range
      // again. Other widths go to the generic printer.
      if (type->target_type () != nullptr
	  && type->length () == type->target_type ()->length ())
	{
	  struct value *v = value_cast (type->target_type (), val);
	  m2_value_print_inner (v, stream, recurse, options);
	  break;
	}
      generic_value_print (val, stream, recurse, options, &m2_decorations);
      break;

    default:
      generic_value_print (val, stream, recurse, options, &m2_decorations);
      break;
    }
}

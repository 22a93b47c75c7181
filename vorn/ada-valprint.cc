// Ada values in Ada notation: aggregates for records and arrays, strings
// with bracket codes for other characters, enumeration literals, access
// values with their types, floating-point numbers with a decimal point.

#include "vorn/defs.h"

#include <string.h>

#include "vorn/ada-lang.h"
#include "vorn/annotate.h"
#include "vorn/c-lang.h"
#include "vorn/cli/cli-style.h"
#include "vorn/findvar.h"
#include "vorn/language.h"
#include "vorn/target-float.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* A packed field of a range type with a non-negative constant low bound
   holds no sign bit: its type is marked unsigned for good.  */
static void
adjust_type_signedness (struct type *type)
{
  // Only a constant low bound is tested, since a dynamic one has no value to read here. A null
  // type is left alone.
  if (type != nullptr && type->code () == TYPE_CODE_RANGE
      && type->bounds ()->low.kind () == PROP_CONST
      && type->bounds ()->low.const_val () >= 0)
    type->set_is_unsigned (true);
}

static int print_field_values (struct value *value, struct value *outer_value,
			       ui_file *stream, int recurse,
			       const value_print_options *options,
			       int comma_needed,
			       const struct language_defn *language);

/* Print the low bound of the array TYPE followed by " => " unless it is
   the default one of its index type; whether it was printed.  */
static bool
print_optional_low_bound (ui_file *stream, struct type *type,
			  const value_print_options *options)
{
  // When each element already carries its own index, a leading low bound would show the first
  // index twice.
  if (options->print_array_indexes)
    return false;

  LONGEST low_bound, high_bound;
  if (!get_array_bounds (type, &low_bound, &high_bound))
    return false;

  /* An empty array has no element to show an index for.  */
  if (low_bound > high_bound)
    return false;

  struct type *index_type = type->index_type ();
  // The base type decides what the default low bound is, so nested ranges are stripped first. The
  // bound itself still comes from the array: for an index range 5 .. 7 of an integer type,
  // low_bound stays 5 while index_type becomes the integer type.
  while (index_type->code () == TYPE_CODE_RANGE)
    index_type = index_type->target_type ();

  switch (index_type->code ())
    {
    case TYPE_CODE_BOOL:
    case TYPE_CODE_CHAR:
      // The first value of these types is 0, so an array starting there needs no index. A Boolean
      // array starting at 1 gets "true => ".
      if (low_bound == 0)
	return false;
      break;
    case TYPE_CODE_ENUM:
      if (low_bound == 0)
	return false;
      // Up to here the bound serves as a position among the enumerators, but ada_print_scalar
      // searches by enumerator value. With enumerators valued 10 and 20, position 1 becomes 20,
      // and the second literal's name is printed.
      low_bound = index_type->field (low_bound).loc_enumval ();
      break;
    case TYPE_CODE_UNDEF:
      // A null type makes ada_print_scalar print the bound as a plain decimal number.
      index_type = nullptr;
      /* Fall through.  */
    default:
      // For other index types 1 is taken as the usual start: bounds 1 .. 3 print nothing, bounds 5
      // .. 7 print "5 => ".
      if (low_bound == 1)
	return false;
      break;
    }

  ada_print_scalar (index_type, low_bound, stream);
  vorn_printf (stream, " => ");
  return true;
}

/* Print the elements of the packed array VAL, BITSIZE bits each.  */
static void
val_print_packed_array_elements (struct type *type, const vorn_byte *valaddr,
				 int offset, ui_file *stream, int recurse,
				 const value_print_options *options)
{
  // The elements are taken in runs of equal values: i0 marks the start of a run and i moves to the
  // first element that differs. Elements need not start on a byte boundary, so each one is
  // extracted into a value of its own before it is compared or printed.
  unsigned int i;
  unsigned int things_printed = 0;
  unsigned len;
  struct type *elttype, *index_type;
  unsigned long bitsize = type->field (0).bitsize ();
  // Each element examined creates a value. The mark lets the whole batch be released at the end,
  // so nothing created after this point may be kept past value_free_to_mark.
  struct value *mark = value_mark ();
  LONGEST low = 0;

  elttype = type->target_type ();
  index_type = type->index_type ();

  {
    LONGEST high;

    // With unknown bounds one element is still shown. Reversed bounds mean an empty array and must
    // be caught before the subtraction, whose result is stored unsigned. Bounds 3 .. 7 give 5
    // elements.
    if (!get_discrete_bounds (index_type, &low, &high))
      len = 1;
    else if (low > high)
      len = 0;
    else
      len = high - low + 1;
  }

  // This has to follow the bounds lookup, which needs the range. Afterwards only the type in which
  // the indexes are printed matters.
  if (index_type->code () == TYPE_CODE_RANGE)
    index_type = index_type->target_type ();

  i = 0;
  annotate_array_section_begin (i, elttype);

  // The limit is tested between runs only, and a run counts with its full length, so a run that
  // starts below print_max is finished even if it goes past it.
  while (i < len && things_printed < options->print_max)
    {
      struct value *v0, *v1;
      unsigned int i0;

      if (i != 0)
	{
	  if (options->prettyformat_arrays)
	    {
	      vorn_printf (stream, ",\n");
	      print_spaces (2 + 2 * recurse, stream);
	    }
	  else
	    vorn_printf (stream, ", ");
	}
      else if (options->prettyformat_arrays)
	{
	  vorn_printf (stream, "\n");
	  print_spaces (2 + 2 * recurse, stream);
	}
      stream->wrap_here (2 + 2 * recurse);
      maybe_print_array_index (index_type, i + low, stream, options);

      i0 = i;
      // The bit offset of the element is split into a byte offset and a bit within that byte. With
      // 3-bit elements, element 5 starts at bit 15, which is byte 1, bit 7.
      v0 = ada_value_primitive_packed_val (nullptr, valaddr + offset,
					   (i0 * bitsize) / HOST_CHAR_BIT,
					   (i0 * bitsize) % HOST_CHAR_BIT,
					   bitsize, elttype);
      while (1)
	{
	  i += 1;
	  if (i >= len)
	    break;
	  v1 = ada_value_primitive_packed_val (nullptr, valaddr + offset,
					       (i * bitsize) / HOST_CHAR_BIT,
					       (i * bitsize) % HOST_CHAR_BIT,
					       bitsize, elttype);
	  // Elements of one array may have values of different sizes. The lengths must agree before
	  // the contents are compared, because the comparison uses the length of v0 for both.
	  if (check_typedef (value_type (v0))->length ()
	      != check_typedef (value_type (v1))->length ())
	    break;
	  if (!value_contents_eq (v0, value_embedded_offset (v0),
				  v1, value_embedded_offset (v1),
				  check_typedef (value_type (v0))->length ()))
	    break;
	}

      // A run is folded only when it is longer than the threshold. With a threshold of 10, twelve
      // equal elements print once followed by the count, while ten are written out one by one.
      if (i - i0 > (unsigned int) options->repeat_count_threshold)
	{
	  struct value_print_options opts = *options;

	  opts.deref_ref = false;
	  common_val_print (v0, stream, recurse + 1, &opts, current_language);
	  annotate_elt_rep (i - i0);
	  vorn_printf (stream, _(" %p[<repeats %u times>%p]"),
		       metadata_style.style ().ptr (), i - i0, nullptr);
	  annotate_elt_rep_end ();
	}
      else
	{
	  unsigned int j;
	  struct value_print_options opts = *options;

	  opts.deref_ref = false;
	  // All elements of the run equal v0, so it is printed again instead of extracting each one.
	  // The separator and index of the first were written before the run was measured, which is
	  // why they are skipped for j equal to i0.
	  for (j = i0; j < i; j += 1)
	    {
	      if (j > i0)
		{
		  if (options->prettyformat_arrays)
		    {
		      vorn_printf (stream, ",\n");
		      print_spaces (2 + 2 * recurse, stream);
		    }
		  else
		    vorn_printf (stream, ", ");
		  stream->wrap_here (2 + 2 * recurse);
		  maybe_print_array_index (index_type, j + low,
					   stream, options);
		}
	      common_val_print (v0, stream, recurse + 1, &opts,
				current_language);
	      annotate_elt ();
	    }
	}
      things_printed += i - i0;
    }
  annotate_array_section_end ();
  // Elements are left over only when print_max ended the loop.
  if (i < len)
    vorn_printf (stream, "...");

  value_free_to_mark (mark);
}

/* The character I of STRING, whose characters are TYPE_LEN bytes.  */
static int
char_at (const vorn_byte *string, int i, int type_len,
	 enum bfd_endian byte_order)
{
  // A single byte needs no byte order. Wider characters are assembled in the target's order, so
  // the I-th one starts at type_len * i bytes.
  if (type_len == 1)
    return string[i];
  return (int) extract_unsigned_integer (string + type_len * i, type_len,
					 byte_order);
}

// Printable ASCII is written as itself whatever the width of the character type; anything else
// becomes a bracket code padded to two digits per byte. Code 10 gives ["0a"] for a one-byte type,
// ["000a"] for two bytes and ["00000a"] for four.
void
ada_emit_char (int c, struct type *type, ui_file *stream, int quoter,
	       int type_len)
{
  /* The codes of other characters are shown in hexadecimal, with at most
     six digits, as the language writes them in source.  */
  if (type_len > 3)
    type_len = 3;
  // The range test comes before isprint, which is defined only for unsigned char values and EOF;
  // wide or negative codes must not reach it.
  if (c >= 0 && c < 0x7f && isprint (c))
    {
      // Ada writes a quotation mark inside a string by doubling it. An apostrophe in a character
      // literal is not doubled: the literal is simply '''.
      if (c == quoter && c == '"')
	vorn_printf (stream, "\"\"");
      else
	vorn_printf (stream, "%c", c);
    }
  else
    vorn_printf (stream, "[\"%0*x\"]", type_len * 2, c);
}

void
ada_printchar (int c, struct type *type, ui_file *stream)
{
  vorn_puts ("'", stream);
  ada_emit_char (c, type, stream, '\'', type->length ());
  vorn_puts ("'", stream);
}

// VAL is a bare number without a value object behind it, such as an array bound. Ranges are
// resolved by recursion into their target type, so a bound of an enumeration subtype still prints
// as a literal.
void
ada_print_scalar (struct type *type, LONGEST val, ui_file *stream)
{
  if (type == nullptr)
    {
      print_longest (stream, 'd', 0, val);
      return;
    }

  type = ada_check_typedef (type);

  switch (type->code ())
    {
    case TYPE_CODE_ENUM:
      {
	int len = type->num_fields ();
	int i;
	// The search is by value, not position, because enumerators may have values with gaps between
	// them. A value that matches none falls back to its number.
	for (i = 0; i < len && type->field (i).loc_enumval () != val; i++)
	  ;
	if (i < len)
	  fputs_styled (ada_enum_name (type->field (i).name ()),
			variable_name_style.style (), stream);
	else
	  print_longest (stream, 'd', 0, val);
      }
      break;

    case TYPE_CODE_INT:
      print_longest (stream, type->is_unsigned () ? 'u' : 'd', 0, val);
      break;

    case TYPE_CODE_CHAR:
      current_language->printchar (val, type, stream);
      break;

    case TYPE_CODE_BOOL:
      vorn_printf (stream, val ? "true" : "false");
      break;

    case TYPE_CODE_RANGE:
      ada_print_scalar (type->target_type (), val, stream);
      return;

    case TYPE_CODE_UNDEF:
    case TYPE_CODE_PTR:
    case TYPE_CODE_ARRAY:
    case TYPE_CODE_STRUCT:
    case TYPE_CODE_UNION:
    case TYPE_CODE_FUNC:
    case TYPE_CODE_FLT:
    case TYPE_CODE_VOID:
    case TYPE_CODE_SET:
    case TYPE_CODE_STRING:
    case TYPE_CODE_ERROR:
    case TYPE_CODE_MEMBERPTR:
    case TYPE_CODE_METHODPTR:
    case TYPE_CODE_METHOD:
    case TYPE_CODE_REF:
      // These types have no scalar form. A warning lets the rest of the output go on, whereas an
      // unknown type code below ends the command with an error.
      warning (_("internal error: unhandled type in ada_print_scalar"));
      break;

    default:
      error (_("Invalid type code in symbol table."));
    }
}

/* Print the LENGTH characters of STRING, each TYPE_LEN bytes of
   ELTTYPE, in double quotes, runs of one character longer than the
   repeat threshold on their own with their count.  */
static void
printstr (ui_file *stream, struct type *elttype, const vorn_byte *string,
	  unsigned int length, int force_ellipses, int type_len,
	  const value_print_options *options)
{
  enum bfd_endian byte_order = type_byte_order (elttype);
  unsigned int i;
  unsigned int things_printed = 0;
  int in_quotes = 0;
  int need_comma = 0;

  if (length == 0)
    {
      vorn_printf (stream, "\"\"");
      return;
    }

  for (i = 0; i < length && things_printed < options->print_max; i += 1)
    {
      unsigned int rep1;
      unsigned int reps;

      QUIT;

      rep1 = i + 1;
      reps = 1;
      // The run is measured from i alone. When it is too short to fold, only the character at i is
      // printed and the next pass measures again from i + 1; the remainder is shorter still, so it
      // cannot be folded later.
      while (rep1 < length
	     && char_at (string, rep1, type_len, byte_order)
		== char_at (string, i, type_len, byte_order))
	{
	  rep1 += 1;
	  reps += 1;
	}

      if (reps > (unsigned int) options->repeat_count_threshold)
	{
	  if (in_quotes)
	    {
	      // A folded run stands outside the quotes, so an open string is closed first: with a
	      // threshold of 10, "ab" followed by twelve x prints as "ab", 'x' <repeats 12 times>.
	      vorn_puts ("\", ", stream);
	      in_quotes = 0;
	    }
	  vorn_puts ("'", stream);
	  ada_emit_char (char_at (string, i, type_len, byte_order),
			 elttype, stream, '\'', type_len);
	  vorn_puts ("'", stream);
	  vorn_printf (stream, _(" %p[<repeats %u times>%p]"),
		       metadata_style.style ().ptr (), reps, nullptr);
	  // The loop adds one to i, so stopping one short of rep1 makes the next pass start at the
	  // first character after the run.
	  i = rep1 - 1;
	  // A folded run counts as the threshold towards print_max, however long it is: 500 equal
	  // characters with a threshold of 10 use up 10.
	  things_printed += options->repeat_count_threshold;
	  need_comma = 1;
	}
      else
	{
	  if (need_comma)
	    {
	      vorn_puts (", ", stream);
	      need_comma = 0;
	    }
	  if (!in_quotes)
	    {
	      vorn_puts ("\"", stream);
	      in_quotes = 1;
	    }
	  ada_emit_char (char_at (string, i, type_len, byte_order),
			 elttype, stream, '"', type_len);
	  things_printed += 1;
	}
    }

  if (in_quotes)
    vorn_puts ("\"", stream);

  // Either the caller knows that more text follows, or print_max stopped the loop before the last
  // character.
  if (force_ellipses || i < length)
    vorn_puts ("...", stream);
}

void
ada_printstr (ui_file *stream, struct type *type, const vorn_byte *string,
	      unsigned int length, const char *encoding, int force_ellipses,
	      const value_print_options *options)
{
  // The element type is passed here as TYPE, so its length is the width of one character.
  printstr (stream, type, string, length, force_ellipses, type->length (),
	    options);
}

/* Print the fields of the record VALUE, whose variants are chosen by
   the discriminants of OUTER_VALUE; whether a comma is needed after
   them.  */
static int
print_field_values (struct value *value, struct value *outer_value,
		    ui_file *stream, int recurse,
		    const value_print_options *options, int comma_needed,
		    const struct language_defn *language)
{
  struct type *type = value_type (value);
  int len = type->num_fields ();

  for (int i = 0; i < len; i += 1)
    {
      // Ignored fields leave no trace, not even a comma, as comma_needed is still untouched at
      // this point.
      if (ada_is_ignored_field (type, i))
	continue;

      if (ada_is_wrapper_field (type, i))
	{
	  struct value *field_val = ada_value_primitive_field (value, 0, i,
							       type);
	  // The fields of a wrapper are listed as if they belonged to the enclosing record: same
	  // recurse level, same comma state, no name of their own. The wrapped record also becomes the
	  // outer value, so variants inside it are chosen by its own discriminants.
	  comma_needed = print_field_values (field_val, field_val, stream,
					     recurse, options, comma_needed,
					     language);
	  continue;
	}
      else if (ada_is_variant_part (type, i))
	{
	  struct value *field_val = ada_value_primitive_field (value, 0, i,
							       type);
	  int which = ada_which_variant_applies (value_type (field_val),
						 outer_value);
	  // No variant matches the discriminants, so the part contributes nothing to the aggregate.
	  if (which < 0)
	    continue;

	  struct value *active_components
	    = value_field (field_val, which);
	  // OUTER_VALUE is handed on unchanged, because the discriminants are in the enclosing record
	  // and not among the components of the variant. A variant part nested in this one can then
	  // still be resolved.
	  comma_needed = print_field_values (active_components, outer_value,
					     stream, recurse, options,
					     comma_needed, language);
	  continue;
	}

      if (comma_needed)
	vorn_printf (stream, ", ");
      comma_needed = 1;

      if (options->prettyformat)
	{
	  vorn_printf (stream, "\n");
	  print_spaces (2 + 2 * recurse, stream);
	}
      else
	stream->wrap_here (2 + 2 * recurse);

      annotate_field_begin (type->field (i).type ());
      // Only the leading part of the stored name is printed, up to the length that
      // ada_name_prefix_len reports; the rest is encoding and not part of the Ada identifier.
      vorn_printf (stream, "%.*s",
		   ada_name_prefix_len (type->field (i).name ()),
		   type->field (i).name ());
      annotate_field_name_end ();
      vorn_puts (" => ", stream);
      annotate_field_value ();

      if (type->field (i).is_packed ())
	{
	  if (HAVE_CPLUS_STRUCT (type) && TYPE_FIELD_IGNORE (type, i))
	    fputs_styled (_("<optimized out or zero length>"),
			  metadata_style.style (), stream);
	  else
	    {
	      struct value *v;
	      int bit_pos = type->field (i).loc_bitpos ();
	      int bit_size = type->field (i).bitsize ();
	      struct value_print_options opts;

	      // The signedness has to be settled before the bits are extracted. In a 3-bit field of a
	      // range 0 .. 7, the bits 111 mean 7, and reading them as signed would give -1.
	      adjust_type_signedness (type->field (i).type ());
	      // The field position is split into byte and bit: position 13 is byte 1, bit 5. The null
	      // address goes with VALUE as the source of the bytes, the reverse of the call for packed
	      // array elements, which has only an address.
	      v = ada_value_primitive_packed_val
		    (value, nullptr,
		     bit_pos / HOST_CHAR_BIT,
		     bit_pos % HOST_CHAR_BIT,
		     bit_size, type->field (i).type ());
	      opts = *options;
	      opts.deref_ref = false;
	      common_val_print (v, stream, recurse + 1, &opts, language);
	    }
	}
      else
	{
	  struct value_print_options opts = *options;

	  opts.deref_ref = false;

	  struct value *v = value_field (value, i);
	  common_val_print (v, stream, recurse + 1, &opts, language);
	}
      annotate_field_end ();
    }

  // The state goes back to the caller so that fields printed after a nested wrapper or variant are
  // separated correctly. A zero result with a zero start means that no field was printed.
  return comma_needed;
}

/* A string: the characters of the array VAL.  */
static void
ada_val_print_string (struct type *type, const vorn_byte *valaddr,
		      int offset_aligned, ui_file *stream, int recurse,
		      const value_print_options *options)
{
  enum bfd_endian byte_order = type_byte_order (type);
  struct type *elttype = type->target_type ();
  unsigned int eltlen;
  unsigned int len;

  /* String types have character elements of some size.  */
  vorn_assert (elttype != nullptr);
  // The length is a divisor below, so a zero-sized element type has to stop here.
  vorn_assert (elttype->length () != 0);

  eltlen = elttype->length ();
  len = type->length () / eltlen;

  if (options->stop_print_at_null)
    {
      unsigned int print_max_chars = options->print_max;
      unsigned int temp_len;

      // The scan for a null character gives up at print_max characters, so a long array without a
      // null is not searched to its end. A null in the first position leaves a length of 0, which
      // prints as "".
      for (temp_len = 0;
	   (temp_len < len
	    && temp_len < print_max_chars
	    && char_at (valaddr + offset_aligned,
			temp_len, eltlen, byte_order) != 0);
	   temp_len += 1);

      len = temp_len;
    }

  printstr (stream, elttype, valaddr + offset_aligned, len, 0,
	    eltlen, options);
}

/* Print a floating-point VAL with the Ada spelling of its text: a
   decimal point always, Inf and NaN.  */
static void
ada_value_print_float (struct value *val, ui_file *stream,
		       const value_print_options *options)
{
  // An explicit format asks for a particular representation, so the C printer handles it and the
  // respelling below is skipped.
  if (options->format)
    {
      c_value_print_inner (val, stream, 0, options);
      return;
    }

  // The text is collected in a string first, because the spelling can be corrected only once the
  // whole of it is known.
  string_file tmp_stream;
  print_floating (value_contents_for_printing (val).data (),
		  value_type (val), &tmp_stream);

  std::string s = tmp_stream.release ();
  size_t skip_count = 0;

  /* A marker text is shown as it is.  */
  if (s[0] == '<')
    {
      vorn_puts (s.c_str (), stream);
      return;
    }

  size_t pos = s.find ("inf");
  if (pos == std::string::npos)
    pos = s.find ("Inf");
  if (pos == std::string::npos)
    pos = s.find ("INF");
  if (pos != std::string::npos)
    s.replace (pos, 3, "Inf");

  if (pos == std::string::npos)
    {
      pos = s.find ("nan");
      if (pos == std::string::npos)
	pos = s.find ("NaN");
      if (pos == std::string::npos)
	pos = s.find ("Nan");
      if (pos != std::string::npos)
	{
	  // The middle letter is already an "a" in all three spellings, so setting the outer two gives
	  // NaN. The minus sign of a NaN is dropped through skip_count.
	  s[pos] = s[pos + 2] = 'N';
	  if (s[0] == '-')
	    skip_count = 1;
	}
    }

  // A pos that is still npos means neither Inf nor NaN was found, so this is an ordinary number.
  // Without a point, ".0" goes before the exponent if there is one: "5" becomes "5.0" and "1e+20"
  // becomes "1.0e+20".
  if (pos == std::string::npos
      && s.find ('.') == std::string::npos)
    {
      pos = s.find ('e');
      if (pos == std::string::npos)
	vorn_printf (stream, "%s.0", s.c_str ());
      else
	vorn_printf (stream, "%.*s.0%s", (int) pos, s.c_str (), &s[pos]);
    }
  else
    vorn_printf (stream, "%s", &s[skip_count]);
}

static void
ada_value_print_ptr (struct value *val, ui_file *stream, int recurse,
		     const value_print_options *options)
{
  // A target that is an integer of zero length marks the type of the null literal, so the word is
  // printed and not an address.
  if (!options->format
      && value_type (val)->target_type ()->code () == TYPE_CODE_INT
      && value_type (val)->target_type ()->length () == 0)
    {
      vorn_puts ("null", stream);
      return;
    }

  common_val_print (val, stream, recurse, options, language_def (language_c));

  struct type *type = ada_check_typedef (value_type (val));
  // The address of a tag says little by itself, so the name it stands for is added when one can be
  // found.
  if (ada_is_tag_type (type))
    {
      const char *tag_name = ada_tag_name (val);
      if (tag_name != nullptr)
	vorn_printf (stream, " (%s)", tag_name);
    }
}

static void
ada_value_print_num (struct value *val, ui_file *stream, int recurse,
		     const value_print_options *options)
{
  struct type *type = ada_check_typedef (value_type (val));
  const vorn_byte *valaddr = value_contents_for_printing (val).data ();

  if (type->code () == TYPE_CODE_RANGE
      && (type->target_type ()->code () == TYPE_CODE_ENUM
	  || type->target_type ()->code () == TYPE_CODE_BOOL
	  || type->target_type ()->code () == TYPE_CODE_CHAR))
    {
      /* Shown as a value of the target: a literal.  */
      struct type *target_type = type->target_type ();
      // The cast removes the range, so the nested print selects its branch by the target's code
      // and shows, say, an enumeration name where the number would otherwise appear.
      val = value_cast (target_type, val);
      common_val_print (val, stream, recurse + 1, options,
			language_def (language_ada));
      return;
    }
  else
    {
      // A format given for this print wins over the general output format; zero in both means the
      // natural form.
      int format = (options->format ? options->format
		    : options->output_format);

      if (format)
	{
	  struct value_print_options opts = *options;

	  opts.format = format;
	  value_print_scalar_formatted (val, &opts, 0, stream);
	}
      else if (ada_is_system_address_type (type))
	{
	  // This type is represented as an integer, so its bytes are read through a data pointer type
	  // and shown as an address after the type name, the same look that ada_value_print gives to
	  // access values.
	  struct vornarch *vornarch = type->arch ();
	  struct type *ptr_type = builtin_type (vornarch)->builtin_data_ptr;
	  CORE_ADDR addr = extract_typed_address (valaddr, ptr_type);

	  vorn_printf (stream, "(");
	  type_print (type, "", stream, -1);
	  vorn_printf (stream, ") ");
	  vorn_puts (paddress (vornarch, addr), stream);
	}
      else
	{
	  value_print_scalar_formatted (val, options, 0, stream);
	  // An integer type that also serves for characters is shown both ways, number first: 65 'A'.
	  if (ada_is_character_type (type))
	    {
	      LONGEST c;

	      vorn_puts (" ", stream);
	      c = unpack_long (type, valaddr);
	      ada_printchar (c, type, stream);
	    }
	}
      return;
    }
}

static void
ada_val_print_enum (struct value *value, ui_file *stream, int recurse,
		    const value_print_options *options)
{
  unsigned int i;
  unsigned int len;
  LONGEST val;

  if (options->format)
    {
      value_print_scalar_formatted (value, options, 0, stream);
      return;
    }

  struct type *type = ada_check_typedef (value_type (value));
  const vorn_byte *valaddr = value_contents_for_printing (value).data ();
  // The data may start after some padding, so the offset of the aligned value is worked out first
  // and used when unpacking.
  int offset_aligned = ada_aligned_value_addr (type, valaddr) - valaddr;

  len = type->num_fields ();
  val = unpack_long (type, valaddr + offset_aligned);
  for (i = 0; i < len; i++)
    {
      QUIT;
      if (val == type->field (i).loc_enumval ())
	break;
    }

  if (i < len)
    {
      const char *name = ada_enum_name (type->field (i).name ());

      // An enumerator whose name is a character literal is shown with its number in front, as in
      // 65 'A'; ordinary names stand alone.
      if (name[0] == '\'')
	vorn_printf (stream, "%ld %ps", (long) val,
		     styled_string (variable_name_style.style (), name));
      else
	fputs_styled (name, variable_name_style.style (), stream);
    }
  else
    print_longest (stream, 'd', 0, val);
}

static void
ada_val_print_struct_union (struct value *value, ui_file *stream,
			    int recurse, const value_print_options *options)
{
  // There are no usable bounds or data in such a descriptor, so a fixed marker replaces the
  // fields.
  if (ada_is_bogus_array_descriptor (value_type (value)))
    {
      vorn_printf (stream, "(...?)");
      return;
    }

  vorn_printf (stream, "(");

  // VALUE is also the outer value, as the discriminants of the whole record select its variants.
  // The closing parenthesis gets its own line only if a field was printed, so an empty record
  // stays "()" even in pretty format.
  if (print_field_values (value, value, stream, recurse, options,
			  0, language_def (language_ada)) != 0
      && options->prettyformat)
    {
      vorn_printf (stream, "\n");
      print_spaces (2 * recurse, stream);
    }

  vorn_printf (stream, ")");
}

static void
ada_value_print_array (struct value *val, ui_file *stream, int recurse,
		       const value_print_options *options)
{
  struct type *type = ada_check_typedef (value_type (val));

  /* For an array of characters, print with string syntax.  */
  if (ada_is_string_type (type)
      && (options->format == 0 || options->format == 's'))
    {
      const vorn_byte *valaddr = value_contents_for_printing (val).data ();
      int offset_aligned = ada_aligned_value_addr (type, valaddr) - valaddr;

      ada_val_print_string (type, valaddr, offset_aligned, stream, recurse,
			    options);
      return;
    }

  vorn_printf (stream, "(");
  print_optional_low_bound (stream, type, options);

  // A nonzero bit size on the element field marks a packed array, whose elements cannot be
  // addressed by whole bytes and need the extracting loop. The optimized-out test comes first,
  // since there would be no contents to read.
  if (value_entirely_optimized_out (val))
    val_print_optimized_out (val, stream);
  else if (type->field (0).bitsize () > 0)
    {
      const vorn_byte *valaddr = value_contents_for_printing (val).data ();
      int offset_aligned = ada_aligned_value_addr (type, valaddr) - valaddr;
      val_print_packed_array_elements (type, valaddr, offset_aligned,
				       stream, recurse, options);
    }
  else
    value_print_array_elements (val, stream, recurse, options, 0);
  vorn_printf (stream, ")");
}

/* A reference is shown by the object it refers to, whatever
   "deref_ref" says: a reference parameter is the object.  */
static void
ada_val_print_ref (struct type *type, const vorn_byte *valaddr,
		   int offset, int offset_aligned, CORE_ADDR address,
		   ui_file *stream, int recurse, struct value *original_value,
		   const value_print_options *options)
{
  struct type *elttype = check_typedef (type->target_type ());
  struct value *deref_val;
  CORE_ADDR deref_val_int;

  if (elttype->code () == TYPE_CODE_UNDEF)
    {
      fputs_styled ("<ref to undefined type>", metadata_style.style (),
		    stream);
      return;
    }

  // A reference whose target is computed by the debugger may have no address to follow, so this is
  // tried before the pointer is unpacked.
  deref_val = coerce_ref_if_computed (original_value);

  if (deref_val)
    {
      // The view through the reference may be of a parent type, so a tagged object is moved to its
      // base address first and the complete object is what gets printed.
      if (ada_is_tagged_type (value_type (deref_val), 1))
	deref_val = ada_tag_value_at_base_address (deref_val);

      common_val_print (deref_val, stream, recurse + 1, options,
			language_def (language_ada));
      return;
    }

  deref_val_int = unpack_pointer (type, valaddr + offset_aligned);
  if (deref_val_int == 0)
    {
      vorn_puts ("(null)", stream);
      return;
    }

  deref_val
    = ada_value_ind (value_from_pointer (lookup_pointer_type (elttype),
					 deref_val_int));
  if (ada_is_tagged_type (value_type (deref_val), 1))
    deref_val = ada_tag_value_at_base_address (deref_val);

  if (value_lazy (deref_val))
    value_fetch_lazy (deref_val);

  common_val_print (deref_val, stream, recurse + 1,
		    options, language_def (language_ada));
}

// The value is first brought to a concrete form: array descriptors and packed arrays are decoded,
// others get a fixed type, and dynamic parts are resolved against the actual contents. Only then
// does the type code select a printer. Types without an Ada form go to the C printer.
void
ada_value_print_inner (struct value *val, ui_file *stream, int recurse,
		       const value_print_options *options)
{
  struct type *type = ada_check_typedef (value_type (val));

  if (ada_is_array_descriptor_type (type)
      || (ada_is_constrained_packed_array_type (type)
	  && type->code () != TYPE_CODE_PTR))
    {
      val = coerce_ref (val);
      val = ada_get_decoded_value (val);
      if (val == nullptr)
	{
	  // Decoding yields nothing for a null access to an array, whose type is a typedef of the
	  // descriptor, so a null address is shown.
	  vorn_assert (type->code () == TYPE_CODE_TYPEDEF);
	  vorn_printf (stream, "0x0");
	  return;
	}
    }
  else
    val = ada_to_fixed_value (val);

  type = value_type (val);
  struct type *saved_type = type;

  const vorn_byte *valaddr = value_contents_for_printing (val).data ();
  CORE_ADDR address = value_address (val);
  vorn::array_view<const vorn_byte> view
    = vorn::make_array_view (valaddr, type->length ());
  type = ada_check_typedef (resolve_dynamic_type (type, view, address));
  if (type != saved_type)
    {
      // The copy keeps the resolved type away from the caller's value, which may be in use
      // elsewhere with its original type.
      val = value_copy (val);
      deprecated_set_value_type (val, type);
    }

  // Only the local type changes, to steer the switch; val keeps its fixed-point type, so the
  // printer chosen still sees it.
  if (is_fixed_point_type (type))
    type = type->fixed_point_type_base_type ();

  switch (type->code ())
    {
    default:
      common_val_print (val, stream, recurse, options,
			language_def (language_c));
      break;

    case TYPE_CODE_PTR:
      ada_value_print_ptr (val, stream, recurse, options);
      break;

    case TYPE_CODE_INT:
    case TYPE_CODE_RANGE:
      ada_value_print_num (val, stream, recurse, options);
      break;

    case TYPE_CODE_ENUM:
      ada_val_print_enum (val, stream, recurse, options);
      break;

    case TYPE_CODE_FLT:
      ada_value_print_float (val, stream, options);
      break;

    case TYPE_CODE_UNION:
    case TYPE_CODE_STRUCT:
      ada_val_print_struct_union (val, stream, recurse, options);
      break;

    case TYPE_CODE_ARRAY:
      ada_value_print_array (val, stream, recurse, options);
      return;

    case TYPE_CODE_REF:
      ada_val_print_ref (type, valaddr, 0, 0,
			 address, stream, recurse, val,
			 options);
      break;
    }
}

// This is the entry for a whole value, at nesting level 0. It writes the type prefix where one is
// due and leaves the contents to common_val_print; nested values are printed without passing
// through here, so they get no prefix from it.
void
ada_value_print (struct value *val0, ui_file *stream,
		 const value_print_options *options)
{
  struct value *val = ada_to_fixed_value (val0);
  struct type *type = ada_check_typedef (value_type (val));
  struct value_print_options opts;

  /* A pointer shows its type, except for pointers to signed bytes and
     to storage of no size.  */
  if (type->code () == TYPE_CODE_PTR)
    {
      struct type *target = type->target_type ();
      if (!(target->code () == TYPE_CODE_INT
	    && ((target->length () == 1 && !target->is_unsigned ())
		|| target->length () == 0)))
	{
	  vorn_printf (stream, "(");
	  type_print (type, "", stream, -1);
	  vorn_printf (stream, ") ");
	}
    }
  else if (ada_is_array_descriptor_type (type))
    {
      /* An access-to-array type is a typedef of the descriptor.  */
      if (type->code () == TYPE_CODE_TYPEDEF)
	{
	  vorn_printf (stream, "(");
	  type_print (type, "", stream, -1);
	  vorn_printf (stream, ") ");
	}
    }
  else if (ada_is_bogus_array_descriptor (type))
    {
      vorn_printf (stream, "(");
      type_print (type, "", stream, -1);
      vorn_printf (stream, ") (...?)");
      return;
    }

  // The caller's options are const, so the change is made in a copy. Nested elements and fields
  // switch deref_ref off again in their own copies, which confines it to the top level there.
  opts = *options;
  opts.deref_ref = true;
  common_val_print (val, stream, 0, &opts, current_language);
}

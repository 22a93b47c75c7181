// The C value printer: character arrays and pointers as strings, integers
// with their character, pointers with what they point to, the "(type) "
// prefix of pointers at top level and the run-time type of class objects.

#include "vorn/defs.h"

#include "vorn/c-lang.h"
#include "vorn/cp-abi.h"
#include "vorn/cp-valprint.h"
#include "vorn/findvar.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/printcmd.h"
#include "vorn/symtab.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorn-demangle.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* The texts C puts around generic values.  */
static const struct generic_val_print_decorations c_decorations =
{
  "",
  " + ",
  "i",
  "true",
  "false",
  "void",
  "{",
  "}"
};

/* Whether NAME names one of the wide character types.  */

static bool
textual_name (const char *name)
{
  return (strcmp (name, "wchar_t") == 0
	  || strcmp (name, "char16_t") == 0
	  || strcmp (name, "char32_t") == 0);
}

int
c_textual_element_type (struct type *type, char format)
{
  struct type *true_type, *iter_type;

  if (format != 0 && format != 's')
    return 0;

  true_type = check_typedef (type);

  if (true_type->code () == TYPE_CODE_CHAR)
    return 1;

  /* A typedef on the way to an integer may name a character type.  */
  if (true_type->code () == TYPE_CODE_INT)
    {
      iter_type = type;
      while (iter_type)
	{
	  if (iter_type->name () && textual_name (iter_type->name ()))
	    return 1;

	  if (iter_type->code () != TYPE_CODE_TYPEDEF)
	    break;

	  if (iter_type->target_type ())
	    iter_type = iter_type->target_type ();
	  else
	    iter_type = check_typedef (iter_type);
	}
    }

  if (format == 's')
    {
      /* Any single byte is text when a string is asked for.  */
      if (true_type->code () == TYPE_CODE_INT && true_type->length () == 1)
	return 1;
    }
  else
    {
      /* Single bytes are text unless marked as numbers.  */
      if (true_type->code () == TYPE_CODE_INT && true_type->length () == 1
	  && !true_type->is_nottext ())
	return 1;
    }

  return 0;
}

/* Print the pointer of TYPE holding ADDRESS, followed by the string or
   virtual-table entry it points to.  */

static void
print_unpacked_pointer (struct type *type, struct type *elttype,
			struct type *unresolved_elttype,
			const vorn_byte *valaddr, int embedded_offset,
			CORE_ADDR address, struct ui_file *stream, int recurse,
			const struct value_print_options *options)
{
  int want_space = 0;
  struct vornarch *vornarch = type->arch ();

  if (elttype->code () == TYPE_CODE_FUNC)
    {

      print_function_pointer_address (options, vornarch, address, stream);
      return;
    }

  if (options->symbol_print)
    want_space = print_address_demangle (options, vornarch, address, stream,
					 demangle);
  else if (options->addressprint)
    {
      vorn_puts (paddress (vornarch, address), stream);
      want_space = 1;
    }

  /* A pointer to characters shows the string.  */
  if (c_textual_element_type (unresolved_elttype, options->format)
      && address != 0)
    {
      if (want_space)
	vorn_puts (" ", stream);
      val_print_string (unresolved_elttype, nullptr, address, -1, stream,
			options);
    }
  else if (cp_is_vtbl_member (type))
    {
      /* A virtual-table slot shows the function it holds.  */
      CORE_ADDR vt_address = unpack_pointer (type, valaddr + embedded_offset);
      struct bound_minimal_symbol msymbol
	= lookup_minimal_symbol_by_pc (vt_address);

      if (!options->symbol_print && msymbol.minsym != nullptr
	  && (vt_address == msymbol.value_address ()))
	{
	  if (want_space)
	    vorn_puts (" ", stream);
	  vorn_puts (" <", stream);
	  vorn_puts (msymbol.minsym->print_name (), stream);
	  vorn_puts (">", stream);
	  want_space = 1;
	}

      if (vt_address && options->vtblprint)
	{
	  struct value *vt_val;
	  struct symbol *wsym = nullptr;
	  struct type *wtype;

	  if (want_space)
	    vorn_puts (" ", stream);

	  if (msymbol.minsym != nullptr)
	    {
	      const char *search_name = msymbol.minsym->search_name ();
	      wsym = lookup_symbol_search_name (search_name, nullptr,
						VAR_DOMAIN).symbol;
	    }

	  if (wsym)
	    wtype = wsym->type ();
	  else
	    wtype = unresolved_elttype;
	  vt_val = value_at (wtype, vt_address);
	  common_val_print (vt_val, stream, recurse + 1, options,
			    current_language);
	  if (options->prettyformat)
	    {
	      vorn_printf (stream, "\n");
	      print_spaces (2 + 2 * recurse, stream);
	    }
	}
    }
}

/* An array: a string when its elements are text, else its elements.  */

static void
c_value_print_array (struct value *val,
		     struct ui_file *stream, int recurse,
		     const struct value_print_options *options)
{
  struct type *type = check_typedef (value_type (val));
  CORE_ADDR address = value_address (val);
  const vorn_byte *valaddr = value_contents_for_printing (val).data ();
  struct type *unresolved_elttype = type->target_type ();
  struct type *elttype = check_typedef (unresolved_elttype);

  if (type->length () > 0 && unresolved_elttype->length () > 0)
    {
      LONGEST low_bound, high_bound;
      int eltlen, len;
      enum bfd_endian byte_order = type_byte_order (type);

      if (!get_array_bounds (type, &low_bound, &high_bound))
	error (_("Could not determine the array high bound"));

      eltlen = elttype->length ();
      len = high_bound - low_bound + 1;

      /* Characters print as a string, when all their bytes are there.  */
      if (c_textual_element_type (unresolved_elttype, options->format)
	  && value_bytes_available (val, 0, type->length ())
	  && !value_bits_any_optimized_out (val, 0,
					    TARGET_CHAR_BIT * type->length ()))
	{
	  int force_ellipses = 0;

	  /* With "print null-stop", up to the first zero.  */
	  if (options->stop_print_at_null)
	    {
	      unsigned int print_max_chars = options->print_max;
	      unsigned int temp_len;

	      for (temp_len = 0;
		   (temp_len < (unsigned int) len
		    && temp_len < print_max_chars
		    && extract_unsigned_integer (valaddr + temp_len * eltlen,
						 eltlen, byte_order) != 0);
		   ++temp_len)
		;

	      /* The limit cut a longer string: show that it goes on.  */
	      if (temp_len == print_max_chars && temp_len < (unsigned int) len)
		{
		  ULONGEST ival
		    = extract_unsigned_integer (valaddr + temp_len * eltlen,
						eltlen, byte_order);
		  if (ival != 0)
		    force_ellipses = 1;
		}

	      len = temp_len;
	    }

	  current_language->printstr (stream, unresolved_elttype, valaddr,
				      len, nullptr, force_ellipses, options);
	}
      else
	{
	  unsigned int i = 0;
	  vorn_printf (stream, "{");
	  /* A virtual table's first entry is its count.  */
	  if (cp_is_vtbl_ptr_type (elttype))
	    {
	      i = 1;
	      vorn_printf (stream, _("%d vtable entries"), len - 1);
	    }
	  value_print_array_elements (val, stream, recurse, options, i);
	  vorn_printf (stream, "}");
	}
    }
  else
    {
      /* An array of unknown length prints like a pointer to it.  */
      print_unpacked_pointer (type, elttype, unresolved_elttype, valaddr,
			      0, address, stream, recurse, options);
    }
}

static void
c_value_print_ptr (struct value *val, struct ui_file *stream, int recurse,
		   const struct value_print_options *options)
{
  if (options->format && options->format != 's')
    {
      value_print_scalar_formatted (val, options, 0, stream);
      return;
    }

  struct type *type = check_typedef (value_type (val));
  const vorn_byte *valaddr = value_contents_for_printing (val).data ();

  if (options->vtblprint && cp_is_vtbl_ptr_type (type))
    {
      /* The function the virtual-table entry points to.  */
      CORE_ADDR addr = unpack_pointer (type, valaddr);

      print_function_pointer_address (options, type->arch (), addr, stream);
    }
  else
    {
      struct type *unresolved_elttype = type->target_type ();
      struct type *elttype = check_typedef (unresolved_elttype);
      CORE_ADDR addr = unpack_pointer (type, valaddr);

      print_unpacked_pointer (type, elttype, unresolved_elttype, valaddr,
			      0, addr, stream, recurse, options);
    }
}

static void
c_value_print_struct (struct value *val, struct ui_file *stream, int recurse,
		      const struct value_print_options *options)
{
  struct type *type = check_typedef (value_type (val));

  if (type->code () == TYPE_CODE_UNION && recurse && !options->unionprint)
    vorn_printf (stream, "{...}");
  else if (options->vtblprint && cp_is_vtbl_ptr_type (type))
    {
      /* The old structure form of a virtual-table entry: the function's
	 address is its third field.  */
      const vorn_byte *valaddr = value_contents_for_printing (val).data ();
      int offset = type->field (2).loc_bitpos () / 8;
      struct type *field_type = type->field (2).type ();
      CORE_ADDR addr = unpack_pointer (field_type, valaddr + offset);

      print_function_pointer_address (options, type->arch (), addr, stream);
    }
  else
    cp_print_value_fields (val, stream, recurse, options, nullptr, 0);
}

static void
c_value_print_int (struct value *val, struct ui_file *stream,
		   const struct value_print_options *options)
{
  if (options->format || options->output_format)
    {
      struct value_print_options opts = *options;

      opts.format = (options->format ? options->format
		     : options->output_format);
      value_print_scalar_formatted (val, &opts, 0, stream);
    }
  else
    {
      value_print_scalar_formatted (val, options, 0, stream);
      /* A character type also shows its character.  */
      struct type *type = value_type (val);
      const vorn_byte *valaddr = value_contents_for_printing (val).data ();
      if (c_textual_element_type (type, options->format))
	{
	  vorn_puts (" ", stream);
	  current_language->printchar (unpack_long (type, valaddr), type,
				       stream);
	}
    }
}

void
c_value_print_inner (struct value *val, struct ui_file *stream, int recurse,
		     const struct value_print_options *options)
{
  struct type *type = value_type (val);

  type = check_typedef (type);
  switch (type->code ())
    {
    case TYPE_CODE_ARRAY:
      c_value_print_array (val, stream, recurse, options);
      break;

    case TYPE_CODE_PTR:
      c_value_print_ptr (val, stream, recurse, options);
      break;

    case TYPE_CODE_UNION:
    case TYPE_CODE_STRUCT:
      c_value_print_struct (val, stream, recurse, options);
      break;

    case TYPE_CODE_CHAR:
    case TYPE_CODE_INT:
      c_value_print_int (val, stream, options);
      break;

    default:
      generic_value_print (val, stream, recurse, options, &c_decorations);
      break;
    }
}

void
c_value_print (struct value *val, struct ui_file *stream,
	       const struct value_print_options *options)
{
  /* Top-level values show through references.  */
  struct value_print_options opts = *options;
  opts.deref_ref = true;

  struct type *type = check_typedef (value_type (val));
  if (type->is_pointer_or_reference ())
    {
      struct type *original_type = value_type (val);

      /* A pointer to one of the character types says what it is by its
	 string; no prefix.  */
      if (original_type->code () == TYPE_CODE_PTR
	  && original_type->name () == nullptr
	  && original_type->target_type ()->name () != nullptr
	  && (strcmp (original_type->target_type ()->name (), "char") == 0
	      || textual_name (original_type->target_type ()->name ())))
	;
      else if (options->objectprint
	       && (type->target_type ()->code () == TYPE_CODE_STRUCT))
	{
	  /* The run-time class of the object pointed to.  */
	  int is_ref = TYPE_IS_REFERENCE (type);
	  enum type_code refcode = TYPE_CODE_UNDEF;

	  if (is_ref)
	    {
	      val = value_addr (val);
	      refcode = type->code ();
	    }

	  if (value_entirely_available (val))
	    {
	      int full, using_enc;
	      LONGEST top;
	      struct type *real_type
		= value_rtti_indirect_type (val, &full, &top, &using_enc);
	      if (real_type)
		{
		  /* The complete object, as its run-time class.  */
		  val = value_from_pointer (real_type,
					    value_as_address (val) - top);
		}
	    }

	  if (is_ref)
	    val = value_ref (value_ind (val), refcode);

	  type = value_type (val);
	  vorn_printf (stream, "(");
	  type_print (value_type (val), "", stream, -1);
	  vorn_printf (stream, ") ");
	}
      else
	{
	  vorn_printf (stream, "(");
	  type_print (value_type (val), "", stream, -1);
	  vorn_printf (stream, ") ");
	}
    }

  if (!value_initialized (val))
    vorn_printf (stream, " [uninitialized] ");

  if (options->objectprint && (type->code () == TYPE_CODE_STRUCT))
    {
      /* The object as its run-time class.  */
      int full, using_enc;
      LONGEST top;
      struct type *real_type = value_rtti_type (val, &full, &top, &using_enc);
      if (real_type)
	{
	  val = value_full_object (val, real_type, full, top, using_enc);
	  /* A partly known object keeps its static type's size.  */
	  if (!(full
		&& (real_type->length ()
		    < value_enclosing_type (val)->length ())))
	    val = value_cast (real_type, val);
	  vorn_printf (stream, "(%s%s) ",
		       real_type->name (),
		       full ? "" : _(" [incomplete object]"));
	}
      else if (type != check_typedef (value_enclosing_type (val)))
	{
	  vorn_printf (stream, "(%s ?) ",
		       value_enclosing_type (val)->name ());
	  val = value_cast (value_enclosing_type (val), val);
	}
    }

  common_val_print (val, stream, 0, &opts, current_language);
}

// Printing values, the language-independent half: print settings and
// radices, the top-level and nested entry points with their validity
// checks and markers, the generic printer, and digits, characters and
// strings.

#include "vorn/defs.h"
#include "vorn/valprint.h"

#include <algorithm>
#include <climits>

#include "vorn/annotate.h"
#include "vorn/arch-utils.h"
#include "vorn/charset.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-option.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/cp-abi.h"
#include "vorn/extension.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/printcmd.h"
#include "vorn/target-float.h"
#include "vorn/target.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/ada-lang.h"
#include "vorn/cp-support.h"
#include "vorn/cp-valprint.h"
#include "vorn/findvar.h"
#include "vorn/parse.h"
#include "vorn/ui-out.h"
#include "vorn/vorn-demangle.h"
#include "vornsupport/print-utils.h"
#include "vorn/gmp-utils.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/vorn_obstack.h"

struct value_print_options user_print_options =
{
  Val_prettyformat_default,	/* prettyformat */
  false,			/* prettyformat_arrays */
  false,			/* prettyformat_structs */
  false,			/* vtblprint */
  true,				/* unionprint */
  true,				/* addressprint */
  false,			/* nibblesprint */
  false,			/* objectprint */
  200,				/* print_max */
  10,				/* repeat_count_threshold */
  0,				/* output_format */
  0,				/* format */
  true,				/* memory_tag_violations */
  false,			/* stop_print_at_null */
  false,			/* print_array_indexes */
  false,			/* deref_ref */
  true,				/* static_field_print */
  true,				/* pascal_static_field_print */
  false,			/* raw */
  false,			/* summary */
  true,				/* symbol_print */
  20				/* max_depth */
};

unsigned input_radix = 10;
static unsigned input_radix_1 = 10;
unsigned output_radix = 10;
static unsigned output_radix_1 = 10;

struct cmd_list_element *setprintrawlist;
struct cmd_list_element *showprintrawlist;

void
get_user_print_options (struct value_print_options *opts)
{
  *opts = user_print_options;
}

void
get_no_prettyformat_print_options (struct value_print_options *opts)
{
  *opts = user_print_options;
  opts->prettyformat = Val_no_prettyformat;
}

void
get_formatted_print_options (struct value_print_options *opts, char format)
{
  *opts = user_print_options;
  opts->format = format;
}

/* Markers.  */

void
val_print_optimized_out (const struct value *val, struct ui_file *stream)
{
  if (val != nullptr && value_lval_const (val) == lval_register)
    val_print_not_saved (stream);
  else
    fprintf_styled (stream, metadata_style.style (), _("<optimized out>"));
}

void
val_print_not_saved (struct ui_file *stream)
{
  fprintf_styled (stream, metadata_style.style (), _("<not saved>"));
}

void
val_print_unavailable (struct ui_file *stream)
{
  fprintf_styled (stream, metadata_style.style (), _("<unavailable>"));
}

void
val_print_invalid_address (struct ui_file *stream)
{
  fprintf_styled (stream, metadata_style.style (), _("<invalid address>"));
}

/* Validity.  */

int
val_print_scalar_type_p (struct type *type)
{
  type = check_typedef (type);
  while (TYPE_IS_REFERENCE (type))
    {
      type = type->target_type ();
      type = check_typedef (type);
    }
  return is_fixed_point_type (type) || is_scalar_type (type);
}

int
valprint_check_validity (struct ui_file *stream, struct type *type,
			 LONGEST embedded_offset, const struct value *val)
{
  type = check_typedef (type);

  if (type_not_associated (type))
    {
      val_print_not_associated (stream);
      return 0;
    }

  if (type_not_allocated (type))
    {
      val_print_not_allocated (stream);
      return 0;
    }

  /* Aggregates are checked member by member.  */
  if (type->code () == TYPE_CODE_UNION
      || type->code () == TYPE_CODE_STRUCT
      || type->code () == TYPE_CODE_ARRAY)
    return 1;

  if (value_bits_any_optimized_out (val, TARGET_CHAR_BIT * embedded_offset,
				    TARGET_CHAR_BIT * type->length ()))
    {
      val_print_optimized_out (val, stream);
      return 0;
    }

  if (value_bits_synthetic_pointer (val, TARGET_CHAR_BIT * embedded_offset,
				    TARGET_CHAR_BIT * type->length ()))
    {
      const int is_ref = type->code () == TYPE_CODE_REF;
      int ref_is_addressable = 0;

      if (is_ref)
	{
	  const struct value *deref_val = coerce_ref_if_computed (val);

	  if (deref_val != nullptr)
	    ref_is_addressable = value_lval_const (deref_val) == lval_memory;
	}

      if (!is_ref || !ref_is_addressable)
	fputs_styled (_("<synthetic pointer>"), metadata_style.style (),
		      stream);

      /* A reference still prints: its referent is what matters.  */
      return is_ref;
    }

  if (!value_bytes_available (val, embedded_offset, type->length ()))
    {
      val_print_unavailable (stream);
      return 0;
    }

  return 1;
}

int
value_check_printable (struct value *val, struct ui_file *stream,
		       const struct value_print_options *options)
{
  if (val == nullptr)
    {
      fprintf_styled (stream, metadata_style.style (),
		      _("<address of value unknown>"));
      return 0;
    }

  if (value_entirely_optimized_out (val))
    {
      if (options->summary && !val_print_scalar_type_p (value_type (val)))
	vorn_printf (stream, "...");
      else
	val_print_optimized_out (val, stream);
      return 0;
    }

  if (value_entirely_unavailable (val))
    {
      if (options->summary && !val_print_scalar_type_p (value_type (val)))
	vorn_printf (stream, "...");
      else
	val_print_unavailable (stream);
      return 0;
    }

  if (value_type (val)->code () == TYPE_CODE_INTERNAL_FUNCTION)
    {
      fprintf_styled (stream, metadata_style.style (),
		      _("<internal function %s>"),
		      value_internal_function_name (val));
      return 0;
    }

  if (type_not_associated (value_type (val)))
    {
      val_print_not_associated (stream);
      return 0;
    }

  if (type_not_allocated (value_type (val)))
    {
      val_print_not_allocated (stream);
      return 0;
    }

  return 1;
}

bool
val_print_check_max_depth (struct ui_file *stream, int recurse,
			   const struct value_print_options *options,
			   const struct language_defn *language)
{
  if (options->max_depth > -1 && recurse >= options->max_depth)
    {
      vorn_assert (language->struct_too_deep_ellipsis () != nullptr);
      vorn_puts (language->struct_too_deep_ellipsis (), stream);
      return true;
    }

  return false;
}

/* Entry points.  */

void
common_val_print (struct value *value, struct ui_file *stream, int recurse,
		  const struct value_print_options *options,
		  const struct language_defn *language)
{
  if (language->la_language == language_ada)
    value = ada_to_fixed_value (value);

  if (value_lazy (value))
    value_fetch_lazy (value);

  struct value_print_options local_opts = *options;
  struct type *type = value_type (value);
  struct type *real_type = check_typedef (type);

  if (local_opts.prettyformat == Val_prettyformat_default)
    local_opts.prettyformat = (local_opts.prettyformat_structs
			       ? Val_prettyformat : Val_no_prettyformat);

  QUIT;

  if (real_type->is_stub ())
    {
      fprintf_styled (stream, metadata_style.style (), _("<incomplete type>"));
      return;
    }

  if (!valprint_check_validity (stream, real_type, 0, value))
    return;

  if (!options->raw)
    {
      if (apply_ext_lang_val_pretty_printer (value, stream, recurse, options,
					     language))
	return;
    }

  if (options->summary && !val_print_scalar_type_p (type))
    {
      vorn_printf (stream, "...");
      return;
    }

  /* Scalars and strings print whole at any depth.  */
  if (!val_print_scalar_type_p (type)
      && !language->is_string_type_p (type)
      && val_print_check_max_depth (stream, recurse, options, language))
    return;

  try
    {
      language->value_print_inner (value, stream, recurse, &local_opts);
    }
  catch (const vorn_exception_error &except)
    {
      fprintf_styled (stream, metadata_style.style (),
		      _("<error reading variable: %s>"), except.what ());
    }
}

void
common_val_print_checked (struct value *val, struct ui_file *stream,
			  int recurse,
			  const struct value_print_options *options,
			  const struct language_defn *language)
{
  if (!value_check_printable (val, stream, options))
    return;
  common_val_print (val, stream, recurse, options, language);
}

void
value_print (struct value *val, struct ui_file *stream,
	     const struct value_print_options *options)
{
  scoped_value_mark free_values;

  if (!value_check_printable (val, stream, options))
    return;

  if (!options->raw)
    {
      int r = apply_ext_lang_val_pretty_printer (val, stream, 0, options,
						 current_language);
      if (r)
	return;
    }

  current_language->value_print (val, stream, options);
}

void
debug_val (struct value *val)
{
  value_print (val, vorn_stdlog, &user_print_options);
  vorn_flush (vorn_stdlog);
}

/* The generic printer.  */

void
print_floating (const vorn_byte *valaddr, struct type *type,
		struct ui_file *stream)
{
  std::string str = target_float_to_string (valaddr, type);
  vorn_puts (str.c_str (), stream);
}

void
print_function_pointer_address (const struct value_print_options *options,
				struct vornarch *vornarch,
				CORE_ADDR address,
				struct ui_file *stream)
{
  CORE_ADDR func_addr = vornarch_convert_from_func_ptr_addr
    (vornarch, address, current_inferior ()->top_target ());

  /* A function descriptor shows its own address first.  */
  if (options->addressprint && func_addr != address)
    {
      vorn_puts ("@", stream);
      vorn_puts (paddress (vornarch, address), stream);
      vorn_puts (": ", stream);
    }
  print_address_demangle (options, vornarch, func_addr, stream, demangle);
}

/* A pointer of TYPE to ELTTYPE holding ADDRESS.  */

static void
print_unpacked_pointer (struct type *type, struct type *elttype,
			CORE_ADDR address, struct ui_file *stream,
			const struct value_print_options *options)
{
  struct vornarch *vornarch = type->arch ();

  if (elttype->code () == TYPE_CODE_FUNC)
    {
      print_function_pointer_address (options, vornarch, address, stream);
      return;
    }

  if (options->symbol_print)
    print_address_demangle (options, vornarch, address, stream, demangle);
  else if (options->addressprint)
    vorn_puts (paddress (vornarch, address), stream);
}

static void
generic_val_print_ptr (struct ui_file *stream, struct value *val,
		       const struct value_print_options *options)
{
  if (options->format && options->format != 's')
    value_print_scalar_formatted (val, options, 0, stream);
  else
    {
      struct type *type = check_typedef (value_type (val));
      struct type *elttype = check_typedef (type->target_type ());
      const vorn_byte *valaddr = value_contents_for_printing (val).data ();
      CORE_ADDR addr = unpack_pointer (type, valaddr);

      print_unpacked_pointer (type, elttype, addr, stream, options);
    }
}

/* Print the reference VAL: "@address", then the referenced value.  */

static void
generic_val_print_ref (struct type *type, int embedded_offset,
		       struct ui_file *stream, int recurse,
		       struct value *original_value,
		       const struct value_print_options *options)
{
  struct type *elttype = check_typedef (type->target_type ());
  struct value *deref_val = nullptr;
  const bool value_is_synthetic
    = value_bits_synthetic_pointer (original_value,
				    TARGET_CHAR_BIT * embedded_offset,
				    TARGET_CHAR_BIT * type->length ());
  const int must_coerce_ref = ((options->addressprint && value_is_synthetic)
			       || options->deref_ref);
  const int type_is_defined = elttype->code () != TYPE_CODE_UNDEF;
  struct vornarch *arch = type->arch ();

  if (must_coerce_ref && type_is_defined)
    {
      deref_val = coerce_ref_if_computed (original_value);

      if (deref_val != nullptr)
	{
	  /* The computed reference has its referent already.  */
	}
      else
	deref_val = value_at (type->target_type (),
			      unpack_pointer (type,
					      value_contents_for_printing
						(original_value).data ()
					      + embedded_offset));
    }

  if (options->addressprint)
    {
      const vorn_byte *address_buffer = nullptr;
      vorn::byte_vector synthetic_address;

      if (value_is_synthetic)
	{
	  /* A synthetic reference has no bytes of its own; the address is
	     its referent's, when that lives in memory.  */
	  if (deref_val != nullptr && value_lval_const (deref_val) == lval_memory)
	    {
	      struct value *addr = value_addr (deref_val);
	      vorn::array_view<const vorn_byte> bytes = value_contents (addr);
	      synthetic_address.assign (bytes.begin (), bytes.end ());
	      address_buffer = synthetic_address.data ();
	    }
	}
      else
	address_buffer = (value_contents_for_printing (original_value).data ()
			  + embedded_offset);

      if (address_buffer != nullptr)
	{
	  CORE_ADDR address = extract_typed_address (address_buffer, type);

	  vorn_puts ("@", stream);
	  vorn_puts (paspace_and_addr (arch, address).c_str (), stream);
	  if (options->deref_ref)
	    vorn_puts (": ", stream);
	}
    }

  if (options->deref_ref)
    {
      if (type_is_defined)
	common_val_print (deref_val, stream, recurse, options,
			  current_language);
      else
	vorn_puts ("???", stream);
    }
}

void
generic_val_print_enum_1 (struct type *type, LONGEST val,
			  struct ui_file *stream)
{
  unsigned int i;
  unsigned int len;

  len = type->num_fields ();
  for (i = 0; i < len; i++)
    {
      QUIT;
      if (val == type->field (i).loc_enumval ())
	break;
    }

  if (i < len)
    {
      fputs_styled (type->field (i).name (), variable_name_style.style (),
		    stream);
    }
  else if (type->is_flag_enum ())
    {
      int first = 1;

      /* A flag enumeration prints the names of its set bits.  */
      for (i = 0; i < len; ++i)
	{
	  QUIT;

	  ULONGEST enumval = type->field (i).loc_enumval ();
	  int nbits = __builtin_popcountll (enumval);

	  vorn_assert (nbits == 0 || nbits == 1);

	  if ((val & enumval) != 0)
	    {
	      if (first)
		{
		  vorn_puts ("(", stream);
		  first = 0;
		}
	      else
		vorn_puts (" | ", stream);

	      val &= ~type->field (i).loc_enumval ();
	      fputs_styled (type->field (i).name (),
			    variable_name_style.style (), stream);
	    }
	}

      if (val != 0)
	{
	  /* Bits that no enumerator names.  */
	  if (first)
	    vorn_puts ("(unknown: ", stream);
	  else
	    vorn_puts (" | unknown: ", stream);

	  vorn_puts ("0x", stream);
	  print_longest (stream, 'x', 0, val);
	  vorn_puts (")", stream);
	}
      else if (first)
	{
	  /* Nothing set and no enumerator for zero.  */
	  vorn_puts ("0", stream);
	}
      else
	{
	  vorn_puts (")", stream);
	}
    }
  else
    print_longest (stream, 'd', 0, val);
}

static void
generic_val_print_enum (struct type *type, int embedded_offset,
			struct ui_file *stream, struct value *original_value,
			const struct value_print_options *options)
{
  LONGEST val;
  struct vornarch *vornarch = type->arch ();
  int unit_size = vornarch_addressable_memory_unit_size (vornarch);

  vorn_assert (!options->format);

  const vorn_byte *valaddr
    = value_contents_for_printing (original_value).data ();

  val = unpack_long (type, valaddr + embedded_offset * unit_size);

  generic_val_print_enum_1 (type, val, stream);
}

/* Print the value of the flags type VAL.  */

static void
val_print_type_code_flags (struct type *type, struct value *original_value,
			   int embedded_offset, struct ui_file *stream)
{
  const vorn_byte *valaddr = (value_contents_for_printing (original_value)
			      .data ()
			      + embedded_offset);
  ULONGEST val = unpack_long (type, valaddr);
  int field, nfields = type->num_fields ();
  struct vornarch *vornarch = type->arch ();
  struct type *bool_type = builtin_type (vornarch)->builtin_bool;

  vorn_puts ("[", stream);
  for (field = 0; field < nfields; field++)
    {
      if (type->field (field).name ()[0] != '\0')
	{
	  struct type *field_type = type->field (field).type ();

	  /* A one-bit boolean field prints its name when set; any other
	     field prints NAME=VALUE.  */
	  if (field_type == bool_type
	      && type->field (field).bitsize () == 1)
	    {
	      if (val & ((ULONGEST)1 << type->field (field).loc_bitpos ()))
		vorn_printf
		  (stream, " %ps",
		   styled_string (variable_name_style.style (),
				  type->field (field).name ()));
	    }
	  else
	    {
	      unsigned field_len = type->field (field).bitsize ();
	      ULONGEST field_val = val >> type->field (field).loc_bitpos ();

	      if (field_len < sizeof (ULONGEST) * TARGET_CHAR_BIT)
		field_val &= ((ULONGEST) 1 << field_len) - 1;
	      vorn_printf (stream, " %ps=",
			   styled_string (variable_name_style.style (),
					  type->field (field).name ()));
	      if (field_type->code () == TYPE_CODE_ENUM)
		generic_val_print_enum_1 (field_type, field_val, stream);
	      else
		print_longest (stream, 'd', 0, field_val);
	    }
	}
    }
  vorn_puts (" ]", stream);
}

static void
generic_val_print_func (struct type *type, int embedded_offset,
			CORE_ADDR address, struct ui_file *stream,
			struct value *original_value,
			const struct value_print_options *options)
{
  struct vornarch *vornarch = type->arch ();

  vorn_assert (!options->format);

  /* "{TYPE} ADDRESS <SYMBOL>".  */
  vorn_printf (stream, "{");
  type_print (type, "", stream, -1);
  vorn_printf (stream, "} ");
  print_address_demangle (options, vornarch, address, stream, demangle);
}

static void
generic_value_print_bool
  (struct value *value, struct ui_file *stream,
   const struct value_print_options *options,
   const struct generic_val_print_decorations *decorations)
{
  if (options->format || options->output_format)
    {
      struct value_print_options opts = *options;
      opts.format = (options->format ? options->format
		     : options->output_format);
      value_print_scalar_formatted (value, &opts, 0, stream);
    }
  else
    {
      const vorn_byte *valaddr = value_contents_for_printing (value).data ();
      struct type *type = check_typedef (value_type (value));
      LONGEST val = unpack_long (type, valaddr);
      if (val == 0)
	vorn_puts (decorations->false_name, stream);
      else if (val == 1)
	vorn_puts (decorations->true_name, stream);
      else
	print_longest (stream, 'd', 0, val);
    }
}

static void
generic_value_print_int (struct value *val, struct ui_file *stream,
			 const struct value_print_options *options)
{
  struct value_print_options opts = *options;

  opts.format = (options->format ? options->format
		 : options->output_format);
  value_print_scalar_formatted (val, &opts, 0, stream);
}

static void
generic_value_print_char (struct value *value, struct ui_file *stream,
			  const struct value_print_options *options)
{
  if (options->format || options->output_format)
    {
      struct value_print_options opts = *options;

      opts.format = (options->format ? options->format
		     : options->output_format);
      value_print_scalar_formatted (value, &opts, 0, stream);
    }
  else
    {
      struct type *unresolved_type = value_type (value);
      struct type *type = check_typedef (unresolved_type);
      const vorn_byte *valaddr = value_contents_for_printing (value).data ();

      LONGEST val = unpack_long (type, valaddr);
      if (type->is_unsigned ())
	vorn_printf (stream, "%u", (unsigned int) val);
      else
	vorn_printf (stream, "%d", (int) val);
      vorn_puts (" ", stream);
      current_language->printchar (val, unresolved_type, stream);
    }
}

static void
generic_val_print_float (struct type *type, struct ui_file *stream,
			 struct value *original_value,
			 const struct value_print_options *options)
{
  vorn_assert (!options->format);

  const vorn_byte *valaddr
    = value_contents_for_printing (original_value).data ();

  print_floating (valaddr, type, stream);
}

static void
generic_val_print_fixed_point (struct value *val, struct ui_file *stream,
			       const struct value_print_options *options)
{
  if (options->format)
    value_print_scalar_formatted (val, options, 0, stream);
  else
    {
      struct type *type = value_type (val);

      const vorn_byte *valaddr = value_contents_for_printing (val).data ();
      vorn_mpq q;

      q.read_fixed_point (vorn::make_array_view (valaddr, type->length ()),
			  type_byte_order (type), type->is_unsigned (),
			  type->fixed_point_scaling_factor ());

      /* Enough bits for the 17 significant digits printed.  */
      mpf_t f;
      mpf_init2 (f, 128);
      mpf_set_q (f, q.val);
      const char *fmt = type->length () < 4 ? "%.11Fg" : "%.17Fg";
      std::string str = gmp_string_printf (fmt, f);
      mpf_clear (f);
      vorn_puts (str.c_str (), stream);
    }
}

static void
generic_value_print_complex (struct value *val, struct ui_file *stream,
			     const struct value_print_options *options,
			     const struct generic_val_print_decorations
			       *decorations)
{
  vorn_printf (stream, "%s", decorations->complex_prefix);

  struct value *real_part = value_real_part (val);
  value_print_scalar_formatted (real_part, options, 0, stream);
  vorn_printf (stream, "%s", decorations->complex_infix);

  struct value *imag_part = value_imaginary_part (val);
  value_print_scalar_formatted (imag_part, options, 0, stream);
  vorn_printf (stream, "%s", decorations->complex_suffix);
}

static void
generic_val_print_memberptr (struct type *type, int embedded_offset,
			     struct ui_file *stream,
			     struct value *original_value,
			     const struct value_print_options *options)
{
  if (options->format)
    value_print_scalar_formatted (original_value, options, 0, stream);
  else
    cp_print_class_member (value_contents_for_printing (original_value)
			     .data () + embedded_offset,
			   type, stream, "&");
}

/* An array value, or a pointer to its first element when either it or its
   elements have no length.  */

static void
generic_val_print_array (struct value *val,
			 struct ui_file *stream, int recurse,
			 const struct value_print_options *options,
			 const struct generic_val_print_decorations
			   *decorations)
{
  struct type *type = check_typedef (value_type (val));
  struct type *unresolved_elttype = type->target_type ();
  struct type *elttype = check_typedef (unresolved_elttype);

  if (type->length () > 0 && unresolved_elttype->length () > 0)
    {
      LONGEST low_bound, high_bound;

      if (!get_array_bounds (type, &low_bound, &high_bound))
	error (_("Could not determine the array high bound"));

      vorn_puts (decorations->array_start, stream);
      value_print_array_elements (val, stream, recurse, options, 0);
      vorn_puts (decorations->array_end, stream);
    }
  else
    {
      /* Without a length the array prints as a pointer to its first
	 element.  */
      print_unpacked_pointer (type, elttype, value_address (val),
			      stream, options);
    }
}

void
generic_value_print (struct value *val, struct ui_file *stream, int recurse,
		     const struct value_print_options *options,
		     const struct generic_val_print_decorations *decorations)
{
  struct type *type = value_type (val);

  type = check_typedef (type);

  if (is_fixed_point_type (type))
    type = type->fixed_point_type_base_type ();

  /* A range prints as the type it ranges over.  */
  while (type->code () == TYPE_CODE_RANGE)
    {
      type = check_typedef (type->target_type ());
      val = value_cast (type, val);
    }

  switch (type->code ())
    {
    case TYPE_CODE_ARRAY:
      generic_val_print_array (val, stream, recurse, options, decorations);
      break;

    case TYPE_CODE_MEMBERPTR:
      generic_val_print_memberptr (type, 0, stream, val, options);
      break;

    case TYPE_CODE_PTR:
      generic_val_print_ptr (stream, val, options);
      break;

    case TYPE_CODE_REF:
    case TYPE_CODE_RVALUE_REF:
      generic_val_print_ref (type, 0, stream, recurse,
			     val, options);
      break;

    case TYPE_CODE_ENUM:
      if (options->format)
	value_print_scalar_formatted (val, options, 0, stream);
      else
	generic_val_print_enum (type, 0, stream, val, options);
      break;

    case TYPE_CODE_FLAGS:
      if (options->format)
	value_print_scalar_formatted (val, options, 0, stream);
      else
	val_print_type_code_flags (type, val, 0, stream);
      break;

    case TYPE_CODE_FUNC:
    case TYPE_CODE_METHOD:
      if (options->format)
	value_print_scalar_formatted (val, options, 0, stream);
      else
	generic_val_print_func (type, 0, value_address (val), stream,
				val, options);
      break;

    case TYPE_CODE_BOOL:
      generic_value_print_bool (val, stream, options, decorations);
      break;

    case TYPE_CODE_INT:
      generic_value_print_int (val, stream, options);
      break;

    case TYPE_CODE_CHAR:
      generic_value_print_char (val, stream, options);
      break;

    case TYPE_CODE_FLT:
    case TYPE_CODE_DECFLOAT:
      if (options->format)
	value_print_scalar_formatted (val, options, 0, stream);
      else
	generic_val_print_float (type, stream, val, options);
      break;

    case TYPE_CODE_FIXED_POINT:
      generic_val_print_fixed_point (val, stream, options);
      break;

    case TYPE_CODE_VOID:
      vorn_puts (decorations->void_name, stream);
      break;

    case TYPE_CODE_ERROR:
      vorn_printf (stream, "%s", TYPE_ERROR_NAME (type));
      break;

    case TYPE_CODE_UNDEF:
      /* A struct or union without a definition in this unit.  */
      fprintf_styled (stream, metadata_style.style (), _("<incomplete type>"));
      break;

    case TYPE_CODE_COMPLEX:
      generic_value_print_complex (val, stream, options, decorations);
      break;

    case TYPE_CODE_METHODPTR:
      cplus_print_method_ptr (value_contents_for_printing (val).data (), type,
			      stream);
      break;

    case TYPE_CODE_UNION:
    case TYPE_CODE_STRUCT:
    default:
      error (_("Unhandled type code %d in symbol table."),
	     type->code ());
    }
}

void
maybe_print_array_index (struct type *index_type, LONGEST index,
			 struct ui_file *stream,
			 const struct value_print_options *options)
{
  if (!options->print_array_indexes)
    return;

  current_language->print_array_index (index_type, index, stream, options);
}

void
value_print_array_elements (struct value *val, struct ui_file *stream,
			    int recurse,
			    const struct value_print_options *options,
			    unsigned int i)
{
  unsigned int things_printed = 0;
  unsigned len;
  struct type *elttype, *index_type;
  unsigned int rep1;
  unsigned int reps;
  LONGEST low_bound, high_bound;

  struct type *type = check_typedef (value_type (val));

  elttype = type->target_type ();
  unsigned bit_stride = type->bit_stride ();
  if (bit_stride == 0)
    bit_stride = 8 * check_typedef (elttype)->length ();
  index_type = type->index_type ();
  if (index_type->code () == TYPE_CODE_RANGE)
    index_type = index_type->target_type ();

  if (get_array_bounds (type, &low_bound, &high_bound))
    {
      /* The count is computed in 64 bits: bounds of corrupt debug
	 information must not wrap it.  */
      if (low_bound > high_bound)
	len = 0;
      else
	len = (unsigned) std::min<ULONGEST> (high_bound - low_bound + 1,
					     UINT_MAX);
    }
  else
    {
      warning (_("unable to get bounds of array, assuming null array"));
      low_bound = 0;
      len = 0;
    }

  annotate_array_section_begin (i, elttype);

  for (; i < len && things_printed < options->print_max; i++)
    {
      scoped_value_mark free_values;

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
      maybe_print_array_index (index_type, i + low_bound,
			       stream, options);

      struct value *element = value_from_component_bitsize (val, elttype,
							    bit_stride * i,
							    bit_stride);
      rep1 = i + 1;
      reps = 1;
      if (options->repeat_count_threshold < UINT_MAX)
	{
	  while (rep1 < len)
	    {
	      struct value *rep_elt
		= value_from_component_bitsize (val, elttype,
						rep1 * bit_stride,
						bit_stride);
	      if (!value_contents_eq (element, rep_elt))
		break;
	      ++reps;
	      ++rep1;
	    }
	}

      common_val_print (element, stream, recurse + 1, options,
			current_language);

      if (reps > options->repeat_count_threshold)
	{
	  annotate_elt_rep (reps);
	  vorn_printf (stream, " %p[<repeats %u times>%p]",
		       metadata_style.style ().ptr (), reps, nullptr);
	  annotate_elt_rep_end ();

	  i = rep1 - 1;
	  things_printed += options->repeat_count_threshold;
	}
      else
	{
	  annotate_elt ();
	  things_printed++;
	}
    }
  annotate_array_section_end ();
  if (i < len)
    vorn_printf (stream, "...");
  if (options->prettyformat_arrays)
    {
      vorn_printf (stream, "\n");
      print_spaces (2 * recurse, stream);
    }
}

/* Digits.  */

void
value_print_scalar_formatted (struct value *val,
			      const struct value_print_options *options,
			      int size,
			      struct ui_file *stream)
{
  struct type *type = check_typedef (value_type (val));

  vorn_assert (val != nullptr);

  /* "/s" on a scalar prints it naturally.  */
  if (options->format == 's')
    {
      struct value_print_options opts = *options;
      opts.format = 0;
      opts.deref_ref = false;
      common_val_print (val, stream, 0, &opts, current_language);
      return;
    }

  /* value_contents_for_printing fetches lazy contents.  */
  const vorn_byte *valaddr = value_contents_for_printing (val).data ();

  if (value_bits_any_optimized_out (val, 0,
				    TARGET_CHAR_BIT * type->length ()))
    val_print_optimized_out (val, stream);
  else if (!value_bytes_available (val, 0, type->length ()))
    val_print_unavailable (stream);
  else
    print_scalar_formatted (valaddr, type, options, size, stream);
}

void
print_longest (struct ui_file *stream, int format, int use_c_format,
	       LONGEST val_long)
{
  const char *val;

  switch (format)
    {
    case 'd':
      val = int_string (val_long, 10, 1, 0, 1); break;
    case 'u':
      val = int_string (val_long, 10, 0, 0, 1); break;
    case 'x':
      val = int_string (val_long, 16, 0, 0, use_c_format); break;
    case 'b':
      val = int_string (val_long, 16, 0, 2, 1); break;
    case 'h':
      val = int_string (val_long, 16, 0, 4, 1); break;
    case 'w':
      val = int_string (val_long, 16, 0, 8, 1); break;
    case 'g':
      val = int_string (val_long, 16, 0, 16, 1); break;
      break;
    case 'o':
      val = int_string (val_long, 8, 0, 0, use_c_format); break;
    default:
      internal_error (_("failed internal consistency check"));
    }
  vorn_puts (val, stream);
}

int
longest_to_int (LONGEST arg)
{
  int rtnval = (int) arg;

  if (rtnval != arg)
    error (_("Value out of range."));
  return rtnval;
}

/* The bytes of LEN from the most significant: [START, END) stepping by
   STEP.  */

struct byte_walk
{
  int start, end, step;

  byte_walk (unsigned len, enum bfd_endian byte_order)
  {
    if (byte_order == BFD_ENDIAN_BIG)
      {
	start = 0;
	end = len;
	step = 1;
      }
    else
      {
	start = (int) len - 1;
	end = -1;
	step = -1;
      }
  }
};

void
print_binary_chars (struct ui_file *stream, const vorn_byte *valaddr,
		    unsigned len, enum bfd_endian byte_order, bool zero_pad,
		    const struct value_print_options *options)
{
  bool seen_a_one = false;
  bool printed = false;
  char separator = ' ';

  /* Digits are grouped by four only with "set print nibbles".  */
  if (options->nibblesprint)
    separator = current_language->get_digit_separator ()[0];

  byte_walk walk (len, byte_order);
  for (int p = walk.start; p != walk.end; p += walk.step)
    {
      /* I counts the bits of the byte from the most significant.  */
      for (int i = 0; i < 8; i++)
	{
	  bool is_one = (valaddr[p] >> (7 - i)) & 1;

	  if (options->nibblesprint && seen_a_one && (i == 0 || i == 4))
	    vorn_putc (separator, stream);

	  if (is_one)
	    {
	      vorn_putc ('1', stream);
	      seen_a_one = printed = true;
	    }
	  else if (zero_pad || seen_a_one)
	    {
	      vorn_putc ('0', stream);
	      printed = true;
	    }
	  else if (options->nibblesprint
		   && ((valaddr[p] >> (i < 4 ? 4 : 0)) & 0xf) != 0)
	    {
	      /* The first group keeps four digits.  */
	      vorn_putc ('0', stream);
	      printed = true;
	    }
	}
    }

  if (!printed)
    vorn_putc ('0', stream);
}

void
print_octal_chars (struct ui_file *stream, const vorn_byte *valaddr,
		   unsigned len, enum bfd_endian byte_order)
{
  unsigned total_bits = len * 8;
  bool seen_digit = false;

  vorn_puts ("0", stream);

  /* The groups align with the least significant bit: the first group is
   shortened to the remainder.  */
  unsigned first = total_bits % 3;
  unsigned bit_index = 0;	/* From the most significant bit.  */
  byte_walk walk (len, byte_order);

  auto bit_at = [&] (unsigned index)
    {
      unsigned byte = index / 8;
      int p = walk.start + (int) byte * walk.step;
      return (valaddr[p] >> (7 - index % 8)) & 1;
    };

  while (bit_index < total_bits)
    {
      unsigned group = (bit_index == 0 && first != 0) ? first : 3;
      unsigned digit = 0;
      for (unsigned k = 0; k < group; k++)
	digit = (digit << 1) | bit_at (bit_index + k);
      bit_index += group;

      if (digit != 0 || seen_digit)
	{
	  vorn_printf (stream, "%o", digit);
	  seen_digit = true;
	}
    }
}

/* Two's-complement negation of the LEN bytes of BYTES (most significant
   first) into OUT.  */

static void
negate_bytes (const vorn::byte_vector &bytes, vorn::byte_vector *out)
{
  *out = bytes;
  unsigned carry = 1;
  for (size_t i = out->size (); i > 0; i--)
    {
      unsigned v = (unsigned) (vorn_byte) ~(*out)[i - 1] + carry;
      (*out)[i - 1] = v & 0xff;
      carry = v >> 8;
    }
}

void
print_decimal_chars (struct ui_file *stream, const vorn_byte *valaddr,
		     unsigned len, bool is_signed,
		     enum bfd_endian byte_order)
{
  byte_walk walk (len, byte_order);

  /* Numbers of up to 64 bits convert directly.  */
  if (len > 0 && len <= sizeof (ULONGEST))
    {
      ULONGEST v = 0;
      for (int p = walk.start; p != walk.end; p += walk.step)
	v = (v << 8) | valaddr[p];
      bool negative = is_signed && (v >> (8 * len - 1)) != 0;
      if (negative)
	v = (~v + 1) & (len == sizeof (ULONGEST)
			? ~(ULONGEST) 0 : ((ULONGEST) 1 << (8 * len)) - 1);
      char text[24];
      char *end = text + sizeof text;
      char *d = end;
      *--d = '\0';
      do
	*--d = '0' + v % 10;
      while ((v /= 10) != 0);
      if (negative)
	*--d = '-';
      vorn_puts (d, stream);
      return;
    }

  /* The bytes from the most significant.  */
  vorn::byte_vector bytes;
  for (int p = walk.start; p != walk.end; p += walk.step)
    bytes.push_back (valaddr[p]);

  if (is_signed && len > 0 && (bytes[0] & 0x80) != 0)
    {
      vorn_puts ("-", stream);
      vorn::byte_vector negated;
      negate_bytes (bytes, &negated);
      bytes = std::move (negated);
    }

  /* Decimal digits, least significant first; each nibble multiplies the
     number so far by 16 and adds itself.  */
  std::vector<vorn_byte> digits (4 * len + 1, 0);
  size_t used = 1;

  auto add_nibble = [&] (unsigned nibble)
    {
      unsigned carry = nibble;
      for (size_t d = 0; d < used; d++)
	{
	  unsigned v = digits[d] * 16 + carry;
	  digits[d] = v % 10;
	  carry = v / 10;
	}
      while (carry != 0)
	{
	  digits[used++] = carry % 10;
	  carry /= 10;
	}
    };

  for (vorn_byte b : bytes)
    {
      add_nibble (b >> 4);
      add_nibble (b & 0xf);
    }

  /* Leading zeros are not printed; at least one digit is.  */
  size_t top = used;
  while (top > 1 && digits[top - 1] == 0)
    top--;
  std::string text (top, '0');
  for (size_t d = 0; d < top; d++)
    text[d] = '0' + digits[top - 1 - d];
  vorn_puts (text.c_str (), stream);
}

void
print_hex_chars (struct ui_file *stream, const vorn_byte *valaddr,
		 unsigned len, enum bfd_endian byte_order,
		 bool zero_pad)
{
  byte_walk walk (len, byte_order);
  int p = walk.start;

  if (!zero_pad)
    {
      /* Leading zero bytes are skipped, but the least significant byte
	 always prints.  */
      while (p != walk.end && p + walk.step != walk.end && valaddr[p] == 0)
	p += walk.step;
    }

  static const char hex[] = "0123456789abcdef";
  std::string text ("0x");
  bool first = true;
  for (; p != walk.end; p += walk.step)
    {
      vorn_byte b = valaddr[p];
      if (!first || zero_pad || b >= 0x10)
	text += hex[b >> 4];
      text += hex[b & 0xf];
      first = false;
    }
  vorn_puts (text.c_str (), stream);
}

/* Characters and strings.  */

/* One group of equal characters found while scanning a string.  */
struct converted_character
{
  /* Wide characters one conversion step produced; -1 at the end.  */
  int num_chars;
  enum wchar_iterate_result result;
  vorn_wchar_t chars[4];
  /* The target bytes of the character.  */
  const vorn_byte *buf;
  size_t buflen;
  /* How many equal characters follow from here.  */
  int repeat_count;
};

/* The escape sequences of the control characters 7 to 13.  */

static const char *
control_escape (vorn_wint_t w)
{
  switch (w)
    {
    case LCST ('\a'): return "\\a";
    case LCST ('\b'): return "\\b";
    case LCST ('\t'): return "\\t";
    case LCST ('\n'): return "\\n";
    case LCST ('\v'): return "\\v";
    case LCST ('\f'): return "\\f";
    case LCST ('\r'): return "\\r";
    default: return nullptr;
    }
}

/* Append the ASCII text TEXT to the wide OUTPUT.  */

static void
append_ascii (std::vector<vorn_wchar_t> *output, const char *text)
{
  for (; *text != '\0'; ++text)
    output->push_back (vorn_btowc ((unsigned char) *text));
}

/* Append the target bytes ORIG (ORIG_LEN of them, units WIDTH bytes wide
   in BYTE_ORDER) as escapes.  *NEED_ESCAPEP tells whether the output now
   ends in a hexadecimal escape.  */

static void
print_bytes_escaped (const vorn_byte *orig, int orig_len, int width,
		     enum bfd_endian byte_order,
		     std::vector<vorn_wchar_t> *output, bool *need_escapep)
{
  int i;
  for (i = 0; i + width <= orig_len; i += width)
    {
      char octal[30];
      ULONGEST value = extract_unsigned_integer (&orig[i], width,
						 byte_order);
      /* Up to 511 fits three octal digits; above, a hexadecimal escape
	 that a following hex digit would continue.  */
      if (value <= 0777)
	{
	  xsnprintf (octal, sizeof (octal), "\\%.3o", (int) value);
	  *need_escapep = false;
	}
      else
	{
	  xsnprintf (octal, sizeof (octal), "\\x%lx", (long) value);
	  *need_escapep = true;
	}
      append_ascii (output, octal);
    }
  /* Bytes left over after the last whole unit.  */
  for (; i < orig_len; ++i)
    {
      char octal[5];

      xsnprintf (octal, sizeof (octal), "\\%.3o", orig[i] & 0xff);
      append_ascii (output, octal);
      *need_escapep = false;
    }
}

/* Append the wide character W (or, when it cannot be printed, its target
   bytes ORIG as escapes) to OUTPUT, escaped for QUOTER.  */

static void
print_wchar (vorn_wint_t w, const vorn_byte *orig, int orig_len, int width,
	     enum bfd_endian byte_order, std::vector<vorn_wchar_t> *output,
	     int quoter, bool *need_escapep)
{
  bool need_escape = *need_escapep;

  *need_escapep = false;

  const char *escape = w == vorn_WEOF ? nullptr : control_escape (w);
  if (escape != nullptr)
    {
      append_ascii (output, escape);
      return;
    }

  /* A hex digit right after a hexadecimal escape would extend it.  */
  if (w == vorn_WEOF || !vorn_iswprint (w)
      || (need_escape && vorn_iswxdigit (w)))
    {
      print_bytes_escaped (orig, orig_len, width, byte_order, output,
			   need_escapep);
      return;
    }

  vorn_wchar_t wchar = w;
  if (w == vorn_btowc (quoter) || w == LCST ('\\'))
    output->push_back (LCST ('\\'));
  output->push_back (wchar);
}

/* Print the wide text of OUTPUT in the host character set.  */

static void
print_converted_wchars (const std::vector<vorn_wchar_t> &output,
			struct ui_file *stream)
{
  auto_obstack wchar_buf;

  convert_between_encodings (intermediate_encoding (), host_charset (),
			     (const vorn_byte *) output.data (),
			     output.size () * sizeof (vorn_wchar_t),
			     sizeof (vorn_wchar_t), &wchar_buf,
			     translit_char);
  obstack_1grow (&wchar_buf, '\0');

  vorn_puts ((const char *) obstack_base (&wchar_buf), stream);
}

void
generic_emit_char (int c, struct type *type, struct ui_file *stream,
		   int quoter, const char *encoding)
{
  enum bfd_endian byte_order = type_byte_order (type);
  vorn_byte *c_buf;
  bool need_escape = false;

  c_buf = (vorn_byte *) alloca (type->length ());
  pack_long (c_buf, type, c);

  wchar_iterator iter (c_buf, type->length (), encoding, type->length ());

  std::vector<vorn_wchar_t> wchar_buf;

  while (1)
    {
      int num_chars;
      vorn_wchar_t *chars;
      const vorn_byte *buf;
      size_t buflen;
      int print_escape = 1;
      enum wchar_iterate_result result;

      num_chars = iter.iterate (&result, &chars, &buf, &buflen);
      if (num_chars < 0)
	break;
      if (num_chars > 0)
	{
	  /* A step prints as characters when each of them is printable or
	     a control character with an escape.  */
	  int i;

	  print_escape = 0;
	  for (i = 0; i < num_chars; ++i)
	    if (!vorn_iswprint (chars[i]) && control_escape (chars[i]) == nullptr)
	      {
		print_escape = 1;
		break;
	      }

	  if (!print_escape)
	    {
	      for (i = 0; i < num_chars; ++i)
		print_wchar (chars[i], buf, buflen,
			     type->length (), byte_order,
			     &wchar_buf, quoter, &need_escape);
	    }
	}

      /* This handles the NUM_CHARS == 0 case as well.  */
      if (print_escape)
	print_wchar (vorn_WEOF, buf, buflen, type->length (),
		     byte_order, &wchar_buf, quoter, &need_escape);
    }

  print_converted_wchars (wchar_buf, stream);
}

/* Whether the groups A and B hold the same character: the same wide
   characters, or for a step that made none the same bytes.  */

static bool
same_character (const converted_character &a, const converted_character &b)
{
  if (a.num_chars != b.num_chars || a.result != b.result)
    return false;
  if (a.num_chars > 0)
    return memcmp (a.chars, b.chars, a.num_chars * sizeof (vorn_wchar_t)) == 0;
  return a.buflen == b.buflen && memcmp (a.buf, b.buf, a.buflen) == 0;
}

/* Convert the next character of ITER into *OUT.  */

static void
next_character (wchar_iterator *iter, converted_character *out)
{
  vorn_wchar_t *chars;

  out->num_chars = iter->iterate (&out->result, &chars, &out->buf,
				  &out->buflen);
  out->repeat_count = 0;
  if (out->num_chars > 0)
    {
      if (out->num_chars > 3)
	internal_error (_("%s: more than three wide characters in one step"),
			__func__);
      memcpy (out->chars, chars, out->num_chars * sizeof (vorn_wchar_t));
    }
}

/* Count the run of the last group of *VEC and append the first different
   character as a new group.  Returns the run's length, or -1 when the last
   group is the end of the input.  */

static int
count_next_character (wchar_iterator *iter,
		      std::vector<converted_character> *vec)
{
  if (vec->empty ())
    {
      converted_character first;
      next_character (iter, &first);
      vec->push_back (first);
    }

  size_t current = vec->size () - 1;
  (*vec)[current].repeat_count = 1;
  if ((*vec)[current].num_chars == -1)
    return -1;

  converted_character next;
  while (true)
    {
      next_character (iter, &next);
      if (!same_character ((*vec)[current], next))
	break;
      ++(*vec)[current].repeat_count;
    }

  vec->push_back (next);
  return (*vec)[current].repeat_count;
}

/* Emit the groups of CHARS (ending in an end mark) into OUTPUT, quoted
   with QUOTE_CHAR, collapsing runs longer than the repeat threshold.  */

static void
print_converted_chars_to_obstack (std::vector<vorn_wchar_t> *output,
				  const std::vector<converted_character> &chars,
				  int quote_char, int width,
				  enum bfd_endian byte_order,
				  const struct value_print_options *options)
{
  enum { START, SINGLE, REPEAT, INCOMPLETE } state = START;
  bool need_escape = false;
  vorn_wchar_t wide_quote_char = vorn_btowc (quote_char);

  auto open_quote = [&] ()
    {
      output->push_back (wide_quote_char);
    };
  auto close_quote_if_single = [&] ()
    {
      if (state == SINGLE)
	output->push_back (wide_quote_char);
    };
  auto separator_unless_start = [&] ()
    {
      if (state != START)
	append_ascii (output, ", ");
    };

  for (const converted_character &elem : chars)
    {
      switch (elem.result)
	{
	case wchar_iterate_ok:
	case wchar_iterate_invalid:
	  if ((unsigned int) elem.repeat_count
	      > options->repeat_count_threshold)
	    {
	      /* 'c' <repeats N times>  */
	      close_quote_if_single ();
	      separator_unless_start ();
	      output->push_back (LCST ('\''));
	      if (elem.result == wchar_iterate_ok)
		print_wchar (elem.chars[0], elem.buf, elem.buflen, width,
			     byte_order, output, quote_char, &need_escape);
	      else
		print_wchar (vorn_WEOF, elem.buf, elem.buflen, width,
			     byte_order, output, quote_char, &need_escape);
	      output->push_back (LCST ('\''));
	      std::string repeat = string_printf (_(" <repeats %u times>"),
						  elem.repeat_count);
	      append_ascii (output, repeat.c_str ());
	      state = REPEAT;
	    }
	  else
	    {
	      if (state == START)
		open_quote ();
	      else if (state == REPEAT || state == INCOMPLETE)
		{
		  append_ascii (output, ", ");
		  open_quote ();
		}
	      for (int j = 0; j < elem.repeat_count; ++j)
		{
		  if (elem.result == wchar_iterate_ok)
		    print_wchar (elem.chars[0], elem.buf, elem.buflen, width,
				 byte_order, output, quote_char, &need_escape);
		  else
		    print_wchar (vorn_WEOF, elem.buf, elem.buflen, width,
				 byte_order, output, quote_char, &need_escape);
		}
	      state = SINGLE;
	    }
	  break;

	case wchar_iterate_incomplete:
	  /* Only at the end of the input.  */
	  close_quote_if_single ();
	  separator_unless_start ();
	  append_ascii (output, _("<incomplete sequence "));
	  print_wchar (vorn_WEOF, elem.buf, elem.buflen, width, byte_order,
		       output, 0, &need_escape);
	  append_ascii (output, ">");
	  state = INCOMPLETE;
	  return;

	case wchar_iterate_eof:
	  close_quote_if_single ();
	  return;
	}
    }
}

void
generic_printstr (struct ui_file *stream, struct type *type,
		  const vorn_byte *string, unsigned int length,
		  const char *encoding, int force_ellipses,
		  int quote_char, int c_style_terminator,
		  const struct value_print_options *options)
{
  enum bfd_endian byte_order = type_byte_order (type);
  unsigned int i;
  int width = type->length ();
  int finished = 0;

  /* A length of -1 means up to and including the first zero
     character.  */
  if (length == (unsigned int) -1)
    {
      unsigned long current_char = 1;

      for (i = 0; current_char; ++i)
	{
	  QUIT;
	  current_char = extract_unsigned_integer (string + i * width,
						   width, byte_order);
	}
      length = i;
    }

  /* A terminating zero is not part of a C string's text.  */
  if (c_style_terminator
      && !force_ellipses
      && length > 0
      && (extract_unsigned_integer (string + (length - 1) * width,
				    width, byte_order) == 0))
    length--;

  if (length == 0)
    {
      vorn_printf (stream, "%c%c", quote_char, quote_char);
      return;
    }

  /* Collect the character groups up to the element limit.  */
  wchar_iterator iter (string, length * width, encoding, width);
  std::vector<converted_character> converted_chars;

  unsigned int things_printed = 0;
  while (things_printed < options->print_max)
    {
      QUIT;

      int r = count_next_character (&iter, &converted_chars);
      if (r < 0)
	break;
      things_printed += r;
    }

  /* The last group is the end mark; anything else there means the limit
     cut the string.  */
  converted_character &last = converted_chars.back ();
  finished = (last.result == wchar_iterate_eof);
  last.result = wchar_iterate_eof;

  std::vector<vorn_wchar_t> wchar_buf;
  print_converted_chars_to_obstack (&wchar_buf, converted_chars, quote_char,
				    width, byte_order, options);

  if (force_ellipses || !finished)
    append_ascii (&wchar_buf, "...");

  print_converted_wchars (wchar_buf, stream);
}

int
val_print_string (struct type *elttype, const char *encoding,
		  CORE_ADDR addr, int len,
		  struct ui_file *stream,
		  const struct value_print_options *options)
{
  int force_ellipsis = 0;
  int err;
  unsigned int fetchlimit;
  int bytes_read;
  vorn::unique_xmalloc_ptr<vorn_byte> buffer;
  int found_nul;
  struct vornarch *vornarch = elttype->arch ();
  enum bfd_endian byte_order = type_byte_order (elttype);
  int width = elttype->length ();

  /* The fetch limit: the element limit, and LEN when it is known.  */
  fetchlimit = (len == -1 ? options->print_max : std::min ((unsigned) len,
							   options->print_max));

  err = target_read_string (addr, len, width, fetchlimit,
			    &buffer, &bytes_read);

  addr += bytes_read;

  /* A terminator was read when the last whole character is zero.  */
  found_nul = 0;
  if (bytes_read >= width)
    found_nul = extract_unsigned_integer (buffer.get () + bytes_read - width,
					  width, byte_order) == 0;
  if (len == -1 && !found_nul)
    {
      vorn_byte *peekbuf;

      /* The limit stopped the read: an ellipsis tells there is more,
	 unless the next character is the terminator.  */
      peekbuf = (vorn_byte *) alloca (width);

      if (target_read_memory (addr, peekbuf, width) == 0
	  && extract_unsigned_integer (peekbuf, width, byte_order) != 0)
	force_ellipsis = 1;
    }
  else if ((len >= 0 && err != 0) || (len > bytes_read / width))
    {
      /* A known length that was not read whole.  */
      force_ellipsis = 1;
    }

  /* Print what was read, then the error of the read that failed.  */
  if (err == 0 || bytes_read > 0)
    current_language->printstr (stream, elttype, buffer.get (),
				bytes_read / width,
				encoding, force_ellipsis, options);

  if (err != 0)
    {
      std::string str = memory_error_message (TARGET_XFER_E_IO, vornarch,
					      addr);

      vorn_printf (stream, _("<error: %ps>"),
		   styled_string (metadata_style.style (), str.c_str ()));
    }

  return (bytes_read / width);
}

/* Settings.  */

/* The show function of one print setting, with its sentence.  */
#define DEFINE_SHOW_PRINT(NAME, TEXT)					\
  static void								\
  NAME (struct ui_file *file, int from_tty, struct cmd_list_element *c,	\
	const char *value)						\
  {									\
    vorn_printf (file, TEXT, value);					\
  }

DEFINE_SHOW_PRINT (show_addressprint, _("Printing of addresses is %s.\n"))
DEFINE_SHOW_PRINT (show_prettyformat_arrays,
		   _("Pretty formatting of arrays is %s.\n"))
DEFINE_SHOW_PRINT (show_print_array_indexes,
		   _("Printing of array indexes is %s.\n"))
DEFINE_SHOW_PRINT (show_nibbles,
		   _("Printing binary values in groups is %s.\n"))
DEFINE_SHOW_PRINT (show_print_max,
		   _("Limit on string chars or array elements to print is %s.\n"))
DEFINE_SHOW_PRINT (show_print_max_depth, _("Maximum print depth is %s.\n"))
DEFINE_SHOW_PRINT (show_memory_tag_violations,
		   _("Printing of memory tag violations is %s.\n"))
DEFINE_SHOW_PRINT (show_stop_print_at_null,
		   _("Printing of char arrays to stop at first null char is %s.\n"))
DEFINE_SHOW_PRINT (show_objectprint,
		   _("Printing of object's derived type based on vtable info is %s.\n"))
DEFINE_SHOW_PRINT (show_prettyformat_structs,
		   _("Pretty formatting of structures is %s.\n"))
DEFINE_SHOW_PRINT (show_repeat_count_threshold,
		   _("Threshold for repeated print elements is %s.\n"))
DEFINE_SHOW_PRINT (show_static_field_print,
		   _("Printing of C++ static members is %s.\n"))
DEFINE_SHOW_PRINT (show_symbol_print,
		   _("Printing of symbols when printing pointers is %s.\n"))
DEFINE_SHOW_PRINT (show_unionprint,
		   _("Printing of unions interior to structures is %s.\n"))
DEFINE_SHOW_PRINT (show_vtblprint,
		   _("Printing of C++ virtual function tables is %s.\n"))
DEFINE_SHOW_PRINT (show_input_radix,
		   _("Default input radix for entering numbers is %s.\n"))
DEFINE_SHOW_PRINT (show_output_radix,
		   _("Default output radix for printing of values is %s.\n"))

using boolean_option_def
  = vorn::option::boolean_option_def<value_print_options>;
using uinteger_option_def
  = vorn::option::uinteger_option_def<value_print_options>;
using zuinteger_unlimited_option_def
  = vorn::option::zuinteger_unlimited_option_def<value_print_options>;

/* The options of the print-family commands, which are also the "set
   print" settings.  */
static const vorn::option::option_def value_print_option_defs[] = {

  boolean_option_def {
    "address",
    [] (value_print_options *opt) { return &opt->addressprint; },
    show_addressprint,
    N_("Set printing of addresses."),
    N_("Show printing of addresses."),
    nullptr,
  },

  boolean_option_def {
    "array",
    [] (value_print_options *opt) { return &opt->prettyformat_arrays; },
    show_prettyformat_arrays,
    N_("Set pretty formatting of arrays."),
    N_("Show pretty formatting of arrays."),
    nullptr,
  },

  boolean_option_def {
    "array-indexes",
    [] (value_print_options *opt) { return &opt->print_array_indexes; },
    show_print_array_indexes,
    N_("Set printing of array indexes."),
    N_("Show printing of array indexes."),
    nullptr,
  },

  boolean_option_def {
    "nibbles",
    [] (value_print_options *opt) { return &opt->nibblesprint; },
    show_nibbles,
    N_("Set whether to print binary values in groups of four bits."),
    N_("Show whether to print binary values in groups of four bits."),
    nullptr,
  },

  uinteger_option_def {
    "elements",
    [] (value_print_options *opt) { return &opt->print_max; },
    show_print_max,
    N_("Set limit on string chars or array elements to print."),
    N_("Show limit on string chars or array elements to print."),
    N_("\"unlimited\" causes there to be no limit."),
  },

  zuinteger_unlimited_option_def {
    "max-depth",
    [] (value_print_options *opt) { return &opt->max_depth; },
    show_print_max_depth,
    N_("Set maximum print depth for nested structures, unions and arrays."),
    N_("Show maximum print depth for nested structures, unions, and arrays."),
    N_("When structures, unions, or arrays are nested beyond this depth then they\n\
will be replaced with either '{...}' or '(...)' depending on the language.\n\
Use \"unlimited\" to print the complete structure.")
  },

  boolean_option_def {
    "memory-tag-violations",
    [] (value_print_options *opt) { return &opt->memory_tag_violations; },
    show_memory_tag_violations,
    N_("Set printing of memory tag violations for pointers."),
    N_("Show printing of memory tag violations for pointers."),
    N_("Issue a warning when the printed value is a pointer\n\
whose logical tag doesn't match the allocation tag of the memory\n\
location it points to."),
  },

  boolean_option_def {
    "null-stop",
    [] (value_print_options *opt) { return &opt->stop_print_at_null; },
    show_stop_print_at_null,
    N_("Set printing of char arrays to stop at first null char."),
    N_("Show printing of char arrays to stop at first null char."),
    nullptr,
  },

  boolean_option_def {
    "object",
    [] (value_print_options *opt) { return &opt->objectprint; },
    show_objectprint,
    N_("Set printing of object's derived type based on vtable info."),
    N_("Show printing of object's derived type based on vtable info."),
    nullptr,
  },

  boolean_option_def {
    "pretty",
    [] (value_print_options *opt) { return &opt->prettyformat_structs; },
    show_prettyformat_structs,
    N_("Set pretty formatting of structures."),
    N_("Show pretty formatting of structures."),
    nullptr,
  },

  boolean_option_def {
    "raw-values",
    [] (value_print_options *opt) { return &opt->raw; },
    nullptr,
    N_("Set whether to print values in raw form."),
    N_("Show whether to print values in raw form."),
    N_("If set, values are printed in raw form, bypassing any\n\
pretty-printers for that value.")
  },

  uinteger_option_def {
    "repeats",
    [] (value_print_options *opt) { return &opt->repeat_count_threshold; },
    show_repeat_count_threshold,
    N_("Set threshold for repeated print elements."),
    N_("Show threshold for repeated print elements."),
    N_("\"unlimited\" causes all elements to be individually printed."),
  },

  boolean_option_def {
    "static-members",
    [] (value_print_options *opt) { return &opt->static_field_print; },
    show_static_field_print,
    N_("Set printing of C++ static members."),
    N_("Show printing of C++ static members."),
    nullptr,
  },

  boolean_option_def {
    "symbol",
    [] (value_print_options *opt) { return &opt->symbol_print; },
    show_symbol_print,
    N_("Set printing of symbol names when printing pointers."),
    N_("Show printing of symbol names when printing pointers."),
    nullptr,
  },

  boolean_option_def {
    "union",
    [] (value_print_options *opt) { return &opt->unionprint; },
    show_unionprint,
    N_("Set printing of unions interior to structures."),
    N_("Show printing of unions interior to structures."),
    nullptr,
  },

  boolean_option_def {
    "vtbl",
    [] (value_print_options *opt) { return &opt->vtblprint; },
    show_vtblprint,
    N_("Set printing of C++ virtual function tables."),
    N_("Show printing of C++ virtual function tables."),
    nullptr,
  },
};

vorn::option::option_def_group
make_value_print_options_def_group (value_print_options *opts)
{
  return {{value_print_option_defs}, opts};
}

/* Radices.  */

/* Set the input radix to RADIX, reporting it from a terminal.  */

static void
set_input_radix_1 (int from_tty, unsigned radix)
{
  /* Radix 1 and below make no numbers.  */
  if (radix < 2)
    {
      input_radix_1 = input_radix;
      error (_("Nonsense input radix ``decimal %u''; input radix unchanged."),
	     radix);
    }
  input_radix_1 = input_radix = radix;
  if (from_tty)
    vorn_printf (_("Input radix now set to "
		   "decimal %u, hex %x, octal %o.\n"),
		 radix, radix, radix);
}

static void
set_input_radix (const char *args, int from_tty, struct cmd_list_element *c)
{
  set_input_radix_1 (from_tty, input_radix_1);
}

/* Set the output radix to RADIX (8, 10 or 16), reporting it from a
   terminal.  */

static void
set_output_radix_1 (int from_tty, unsigned radix)
{
  switch (radix)
    {
    case 16:
      user_print_options.output_format = 'x';
      break;
    case 10:
      user_print_options.output_format = 0;
      break;
    case 8:
      user_print_options.output_format = 'o';
      break;
    default:
      output_radix_1 = output_radix;
      error (_("Unsupported output radix ``decimal %u''; "
	       "output radix unchanged."),
	     radix);
    }
  output_radix_1 = output_radix = radix;
  if (from_tty)
    vorn_printf (_("Output radix now set to "
		   "decimal %u, hex %x, octal %o.\n"),
		 radix, radix, radix);
}

static void
set_output_radix (const char *args, int from_tty, struct cmd_list_element *c)
{
  set_output_radix_1 (from_tty, output_radix_1);
}

static void
set_radix (const char *arg, int from_tty)
{
  unsigned radix;

  radix = (arg == nullptr) ? 10 : parse_and_eval_long (arg);
  set_output_radix_1 (0, radix);
  set_input_radix_1 (0, radix);
  if (from_tty)
    vorn_printf (_("Input and output radices now set to "
		   "decimal %u, hex %x, octal %o.\n"),
		 radix, radix, radix);
}

static void
show_radix (const char *arg, int from_tty)
{
  if (from_tty)
    {
      if (input_radix == output_radix)
	vorn_printf (_("Input and output radices set to "
		       "decimal %u, hex %x, octal %o.\n"),
		     input_radix, input_radix, input_radix);
      else
	{
	  vorn_printf (_("Input radix set to decimal "
			 "%u, hex %x, octal %o.\n"),
		       input_radix, input_radix, input_radix);
	  vorn_printf (_("Output radix set to decimal "
			 "%u, hex %x, octal %o.\n"),
		       output_radix, output_radix, output_radix);
	}
    }
}

void _initialize_valprint ();
void
_initialize_valprint ()
{
  set_show_commands setshow_print_cmds
    = add_setshow_prefix_cmd ("print", no_class,
			      _("Generic command for setting how things print."),
			      _("Generic command for showing print settings."),
			      &setprintlist, &showprintlist,
			      &setlist, &showlist);
  add_alias_cmd ("p", setshow_print_cmds.set, no_class, 1, &setlist);
  /* "set pr" is "set print", not "set prompt".  */
  add_alias_cmd ("pr", setshow_print_cmds.set, no_class, 1, &setlist);
  add_alias_cmd ("p", setshow_print_cmds.show, no_class, 1, &showlist);
  add_alias_cmd ("pr", setshow_print_cmds.show, no_class, 1, &showlist);

  set_show_commands setshow_print_raw_cmds
    = add_setshow_prefix_cmd
	("raw", no_class,
	 _("Generic command for setting what things to print in \"raw\" mode."),
	 _("Generic command for showing \"print raw\" settings."),
	 &setprintrawlist, &showprintrawlist, &setprintlist, &showprintlist);
  deprecate_cmd (setshow_print_raw_cmds.set, nullptr);
  deprecate_cmd (setshow_print_raw_cmds.show, nullptr);

  vorn::option::add_setshow_cmds_for_options
    (class_support, &user_print_options, value_print_option_defs,
     &setprintlist, &showprintlist);

  add_setshow_zuinteger_cmd ("input-radix", class_support, &input_radix_1,
			     _("\
Set default input radix for entering numbers."), _("\
Show default input radix for entering numbers."), nullptr,
			     set_input_radix,
			     show_input_radix,
			     &setlist, &showlist);

  add_setshow_zuinteger_cmd ("output-radix", class_support, &output_radix_1,
			     _("\
Set default output radix for printing of values."), _("\
Show default output radix for printing of values."), nullptr,
			     set_output_radix,
			     show_output_radix,
			     &setlist, &showlist);

  /* "set radix" sets both at once; "show radix" shows both.  */
  add_cmd ("radix", class_support, set_radix, _("\
Set default input and output number radices.\n\
Use 'set input-radix' or 'set output-radix' to independently set each.\n\
Without an argument, sets both radices back to the default value of 10."),
	   &setlist);
  add_cmd ("radix", class_support, show_radix, _("\
Show the default input and output number radices.\n\
Use 'show input-radix' or 'show output-radix' to independently show each."),
	   &showlist);
}

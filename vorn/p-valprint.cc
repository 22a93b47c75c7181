// The Pascal value printer: the compilers' string records as strings,
// sets as [1..3, 6], objects as their bases and members in braces.

#include "vorn/defs.h"
#include "vorn/p-lang.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <demangle.h>

#include "vorn/annotate.h"
#include "vorn/findvar.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/minsyms.h"
#include "vorn/printcmd.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/typeprint.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorn-demangle.h"
#include "vorn/vorntypes.h"

static const struct generic_val_print_decorations p_decorations =
{
  "",
  " + ",
  " * I",
  "true",
  "false",
  "void",
  "{",
  "}"
};

static const char pascal_vtbl_ptr_name[] = "__vtbl_ptr_type";

/* The virtual bases printed in the object being printed, and the
   addresses of the static members printed; each top-level print drops
   what it added on its way out.  */
static std::vector<struct type *> pascal_vb_memo;
static size_t pascal_vb_start;
static std::vector<CORE_ADDR> pascal_statmem_memo;

/* What nested base-class prints pass as their virtual-base list, so that
   they share the list of the object being printed.  */
static struct type *pascal_vb_marker;

static void pascal_object_print_value_fields
  (struct value *val, ui_file *stream, int recurse,
   const struct value_print_options *options, struct type **dont_print_vb,
   int dont_print_statmem);

static bool
pascal_object_is_vtbl_ptr_type (struct type *type)
{
  const char *name = type->name ();
  return name != nullptr && strcmp (name, pascal_vtbl_ptr_name) == 0;
}

static bool
pascal_object_is_vtbl_member (struct type *type)
{
  if (type->code () != TYPE_CODE_PTR)
    return false;
  type = type->target_type ();
  if (type == nullptr || type->code () != TYPE_CODE_ARRAY)
    return false;
  type = type->target_type ();
  if (type == nullptr)
    return false;
  return (type->code () == TYPE_CODE_PTR
	  || (type->code () == TYPE_CODE_STRUCT
	      && pascal_object_is_vtbl_ptr_type (type)));
}

/* Whether elements of the resolved type ELTTYPE are characters.  */

static bool
pascal_char_element_p (struct type *elttype)
{
  return ((elttype->code () == TYPE_CODE_INT && elttype->length () == 1)
	  || (elttype->code () == TYPE_CODE_CHAR
	      && (elttype->length () == 1 || elttype->length () == 2
		  || elttype->length () == 4)));
}

/* Print the array VAL of TYPE with known bounds LOW..HIGH.  */

static void
pascal_print_array (struct value *val, struct type *type, LONGEST low,
		    LONGEST high, ui_file *stream, int recurse,
		    const struct value_print_options *options)
{
  struct type *unresolved_elttype = type->target_type ();
  struct type *elttype = check_typedef (unresolved_elttype);
  LONGEST len = high - low + 1;
  size_t eltlen = elttype->length ();

  if (options->format == 's'
      || (options->format == 0 && elttype->code () == TYPE_CODE_CHAR
	  && (eltlen == 1 || eltlen == 2 || eltlen == 4)))
    {
      vorn::array_view<const vorn_byte> contents
	= value_contents_for_printing (val);
      const vorn_byte *valaddr = contents.data ();
      enum bfd_endian byte_order = type_byte_order (type);
      LONGEST available = eltlen == 0 ? 0 : contents.size () / eltlen;

      /* The value's bytes bound what may be read, whatever the debug
	 information claims of the array's length.  */
      if (len > available)
	len = available;

      if (options->stop_print_at_null)
	{
	  LONGEST temp_len = 0;
	  while (temp_len < len && temp_len < options->print_max
		 && extract_unsigned_integer (valaddr + temp_len * eltlen,
					      eltlen, byte_order) != 0)
	    temp_len++;
	  len = temp_len;
	}

      current_language->printstr (stream, unresolved_elttype, valaddr, len,
				  nullptr, 0, options);
      return;
    }

  unsigned int start = 0;
  vorn_puts ("{", stream);
  if (pascal_object_is_vtbl_ptr_type (elttype))
    {
      vorn_printf (stream, "%d vtable entries", (int) (len - 1));
      start = 1;
    }
  value_print_array_elements (val, stream, recurse, options, start);
  vorn_puts ("}", stream);
}

/* Print the address ADDRESS that the pointer VAL of type TYPE holds, and
   what it points to where that is text or a virtual table.  */

static void
pascal_print_pointer (struct value *val, struct type *type,
		      CORE_ADDR address, ui_file *stream, int recurse,
		      const struct value_print_options *options)
{
  struct vornarch *arch = type->arch ();
  struct type *elttype = check_typedef (type->target_type ());
  bool want_space = false;

  if (elttype->code () == TYPE_CODE_FUNC)
    {
      print_address_demangle (options, arch, address, stream, demangle);
      return;
    }

  if (options->addressprint && options->format != 's')
    {
      vorn_puts (paddress (arch, address), stream);
      want_space = true;
    }

  int length_pos, length_size, string_pos;
  struct type *char_type;

  if (pascal_char_element_p (elttype)
      && (options->format == 0 || options->format == 's') && address != 0)
    {
      if (want_space)
	vorn_puts (" ", stream);
      val_print_string (type->target_type (), nullptr, address, -1, stream,
			options);
    }
  else if (pascal_is_string_type (elttype, &length_pos, &length_size,
				  &string_pos, &char_type, nullptr) > 0
	   && address != 0)
    {
      if (want_space)
	vorn_puts (" ", stream);
      if (length_size <= 0 || length_size > (int) sizeof (ULONGEST))
	error (_("Invalid length of a Pascal string's length field."));
      vorn_byte buf[sizeof (ULONGEST)];
      read_memory (address + length_pos, buf, length_size);
      ULONGEST string_length
	= extract_unsigned_integer (buf, length_size,
				    type_byte_order (elttype));
      val_print_string (char_type, nullptr, address + string_pos,
			(int) std::min<ULONGEST> (string_length, INT_MAX),
			stream, options);
    }
  else if (pascal_object_is_vtbl_member (type))
    {
      CORE_ADDR vt_address = unpack_pointer
	(type, value_contents_for_printing (val).data ());
      bound_minimal_symbol msymbol = lookup_minimal_symbol_by_pc (vt_address);

      if (!options->symbol_print && msymbol.minsym != nullptr
	  && vt_address == msymbol.value_address ())
	{
	  if (want_space)
	    vorn_puts (" ", stream);
	  vorn_puts ("<", stream);
	  vorn_puts (msymbol.minsym->print_name (), stream);
	  vorn_puts (">", stream);
	  want_space = true;
	}
      if (vt_address != 0 && options->vtblprint)
	{
	  if (want_space)
	    vorn_puts (" ", stream);

	  struct symbol *wsym = nullptr;
	  if (msymbol.minsym != nullptr)
	    wsym = lookup_symbol_search_name (msymbol.minsym->search_name (),
					      nullptr, VAR_DOMAIN).symbol;
	  struct type *wtype = (wsym != nullptr ? wsym->type ()
				: type->target_type ());
	  struct value *vt_val = value_at (wtype, vt_address);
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

/* Print the string record VAL of TYPE from its own bytes.  */

static bool
pascal_print_string_record (struct value *val, struct type *type,
			    ui_file *stream,
			    const struct value_print_options *options)
{
  int length_pos, length_size, string_pos;
  struct type *char_type;

  if (pascal_is_string_type (type, &length_pos, &length_size, &string_pos,
			     &char_type, nullptr) <= 0
      || char_type == nullptr)
    return false;

  vorn::array_view<const vorn_byte> contents
    = value_contents_for_printing (val);
  if (length_pos < 0 || length_size <= 0
      || length_size > (int) sizeof (ULONGEST)
      || (size_t) (length_pos + length_size) > contents.size ())
    return false;

  ULONGEST length
    = extract_unsigned_integer (contents.data () + length_pos, length_size,
				type_byte_order (type));
  ULONGEST charlen = check_typedef (char_type)->length ();
  ULONGEST room = (string_pos >= 0 && (size_t) string_pos <= contents.size ()
		   && charlen > 0
		   ? (contents.size () - string_pos) / charlen : 0);
  if (length <= room)
    current_language->printstr (stream, char_type,
				contents.data () + string_pos, length,
				nullptr, 0, options);
  else
    /* The record's type is shorter than the length it holds: the
       characters are read where the record lies.  */
    val_print_string (char_type, nullptr, value_address (val) + string_pos,
		      (int) std::min<ULONGEST> (length, INT_MAX), stream,
		      options);
  return true;
}

/* Print the set VAL of TYPE as a bracketed list with runs of members as
   FIRST..LAST.  */

static void
pascal_print_set (struct value *val, struct type *type, ui_file *stream)
{
  struct type *elttype = check_typedef (type->index_type ());

  if (elttype->is_stub ())
    {
      fprintf_styled (stream, metadata_style.style (), "<incomplete type>");
      return;
    }

  vorn_puts ("[", stream);

  const vorn_byte *valaddr = value_contents_for_printing (val).data ();
  unsigned int set_bits = type->length () * TARGET_CHAR_BIT;
  LONGEST low_bound = 1, high_bound = 0;
  bool bounds_ok = get_discrete_bounds (elttype, &low_bound, &high_bound);
  if (low_bound == 0 && high_bound == -1 && type->length () > 0)
    {
      /* An open range spans all the set's bits.  */
      high_bound = set_bits - 1;
      if (elttype->code () == TYPE_CODE_RANGE)
	elttype->bounds ()->high.set_const_val (high_bound);
      bounds_ok = true;
    }

  /* A member that lies past the set's bytes is as bad as a failed
     test.  */
  auto member = [&] (LONGEST i)
    {
      if (i < low_bound || (ULONGEST) (i - low_bound) >= set_bits)
	return -1;
      return value_bit_index (type, valaddr, (int) i);
    };

  if (!bounds_ok)
    fputs_styled ("<error value>", metadata_style.style (), stream);
  else
    {
      bool need_comma = false;
      for (LONGEST i = low_bound; i <= high_bound; i++)
	{
	  int element = member (i);
	  if (element < 0)
	    {
	      fputs_styled ("<error value>", metadata_style.style (), stream);
	      break;
	    }
	  if (!element)
	    continue;

	  if (need_comma)
	    vorn_puts (", ", stream);
	  print_type_scalar (elttype, i, stream);
	  need_comma = true;

	  if (i + 1 <= high_bound && member (i + 1) > 0)
	    {
	      vorn_puts ("..", stream);
	      while (i + 1 <= high_bound && member (i + 1) > 0)
		i++;
	      print_type_scalar (elttype, i, stream);
	    }
	}
    }

  vorn_puts ("]", stream);
}

void
pascal_language::value_print_inner (struct value *val, ui_file *stream,
				    int recurse,
				    const value_print_options *options) const
{
  struct type *type = check_typedef (value_type (val));
  struct vornarch *arch = type->arch ();
  enum bfd_endian byte_order = type_byte_order (type);
  LONGEST low, high;

  switch (type->code ())
    {
    case TYPE_CODE_ARRAY:
      if (get_array_bounds (type, &low, &high)
	  && check_typedef (type->target_type ())->length () > 0)
	{
	  pascal_print_array (val, type, low, high, stream, recurse, options);
	  break;
	}
      /* An array of unknown bounds is shown by its first element's
	 address.  */
      pascal_print_pointer (val, lookup_pointer_type (type->target_type ()),
			    value_address (val), stream, recurse, options);
      break;

    case TYPE_CODE_PTR:
      if (options->format && options->format != 's')
	{
	  value_print_scalar_formatted (val, options, 0, stream);
	  break;
	}
      if (options->vtblprint && pascal_object_is_vtbl_ptr_type (type))
	{
	  CORE_ADDR addr
	    = extract_unsigned_integer (value_contents_for_printing (val)
					.data (),
					type->length (), byte_order);
	  print_address_demangle (options, arch, addr, stream, demangle);
	  break;
	}
      check_typedef (type->target_type ());
      pascal_print_pointer (val, type,
			    unpack_pointer (type,
					    value_contents_for_printing (val)
					    .data ()),
			    stream, recurse, options);
      break;

    case TYPE_CODE_UNION:
      if (recurse && !options->unionprint)
	{
	  vorn_puts ("{...}", stream);
	  break;
	}
      /* Fall through.  */
    case TYPE_CODE_STRUCT:
      if (options->vtblprint && pascal_object_is_vtbl_ptr_type (type)
	  && type->num_fields () > 2)
	{
	  /* The function's address is the third member of an entry.  */
	  struct field &f = type->field (2);
	  size_t offset = f.loc_bitpos () / TARGET_CHAR_BIT;
	  size_t length = check_typedef (f.type ())->length ();
	  vorn::array_view<const vorn_byte> contents
	    = value_contents_for_printing (val);
	  if (offset + length <= contents.size ()
	      && length <= sizeof (ULONGEST))
	    {
	      CORE_ADDR addr
		= extract_unsigned_integer (contents.data () + offset, length,
					    byte_order);
	      print_address_demangle (options, arch, addr, stream, demangle);
	      break;
	    }
	}
      if (pascal_print_string_record (val, type, stream, options))
	break;
      pascal_object_print_value_fields (val, stream, recurse, options,
					nullptr, 0);
      break;

    case TYPE_CODE_SET:
      pascal_print_set (val, type, stream);
      break;

    case TYPE_CODE_REF:
    case TYPE_CODE_ENUM:
    case TYPE_CODE_FLAGS:
    case TYPE_CODE_FUNC:
    case TYPE_CODE_RANGE:
    case TYPE_CODE_INT:
    case TYPE_CODE_FLT:
    case TYPE_CODE_VOID:
    case TYPE_CODE_ERROR:
    case TYPE_CODE_UNDEF:
    case TYPE_CODE_BOOL:
    case TYPE_CODE_CHAR:
      generic_value_print (val, stream, recurse, options, &p_decorations);
      break;

    default:
      error (_("Invalid pascal type code %d in symbol table."),
	     type->code ());
    }
}

void
pascal_language::value_print (struct value *val, ui_file *stream,
			      const value_print_options *options) const
{
  struct type *type = value_type (val);
  struct value_print_options opts = *options;

  opts.deref_ref = true;

  /* Pointers to char print as strings, so their type says nothing the
     value does not.  */
  if (type->is_pointer_or_reference ()
      && !(type->code () == TYPE_CODE_PTR && type->name () == nullptr
	   && type->target_type () != nullptr
	   && type->target_type ()->name () != nullptr
	   && strcmp (type->target_type ()->name (), "char") == 0))
    {
      vorn_puts ("(", stream);
      type_print (type, "", stream, -1);
      vorn_puts (") ", stream);
    }
  common_val_print (val, stream, 0, &opts, current_language);
}

/* Print the static member VAL of TYPE: a structure once per address
   within one top-level print.  */

static void
pascal_object_print_static_field (struct value *val, ui_file *stream,
				  int recurse,
				  const struct value_print_options *options)
{
  struct type *type = value_type (val);

  if (value_entirely_optimized_out (val))
    {
      val_print_optimized_out (val, stream);
      return;
    }

  if (check_typedef (type)->code () == TYPE_CODE_STRUCT)
    {
      CORE_ADDR addr = value_address (val);
      if (std::find (pascal_statmem_memo.begin (), pascal_statmem_memo.end (),
		     addr) != pascal_statmem_memo.end ())
	{
	  fputs_styled (_("<same as static member of an already seen type>"),
			metadata_style.style (), stream);
	  return;
	}
      pascal_statmem_memo.push_back (addr);
      pascal_object_print_value_fields (val, stream, recurse, options,
					nullptr, 1);
      return;
    }

  struct value_print_options opts = *options;
  opts.deref_ref = false;
  common_val_print (val, stream, recurse, &opts, current_language);
}

/* Print the base classes of the object VAL of TYPE, each as
   "<name> = {...}, ".  */

static void
pascal_object_print_value (struct value *val, struct type *type,
			   ui_file *stream, int recurse,
			   const struct value_print_options *options,
			   struct type **dont_print_vb)
{
  size_t old_vb_size = pascal_vb_memo.size ();
  size_t old_vb_start = pascal_vb_start;
  if (dont_print_vb == nullptr)
    pascal_vb_start = old_vb_size;
  SCOPE_EXIT
    {
      if (dont_print_vb == nullptr)
	{
	  pascal_vb_memo.resize (old_vb_size);
	  pascal_vb_start = old_vb_start;
	}
    };

  for (int i = 0; i < TYPE_N_BASECLASSES (type); i++)
    {
      struct type *baseclass = check_typedef (TYPE_BASECLASS (type, i));
      const char *basename = baseclass->name ();
      struct value *base_val = nullptr;
      int skip = 0;

      if (BASETYPE_VIA_VIRTUAL (type, i))
	{
	  if (std::find (pascal_vb_memo.begin () + pascal_vb_start,
			 pascal_vb_memo.end (),
			 baseclass) != pascal_vb_memo.end ())
	    continue;
	  pascal_vb_memo.push_back (baseclass);
	}

      try
	{
	  base_val = value_primitive_field (val, 0, i, type);
	}
      catch (const vorn_exception_error &ex)
	{
	  skip = ex.error == NOT_AVAILABLE_ERROR ? -1 : 1;
	}

      if (skip == 0 && type->length () == 0)
	{
	  /* An object of no size of its own holds its bases only in
	     memory.  */
	  vorn::byte_vector buf (baseclass->length ());
	  if (target_read_memory (value_address (val), buf.data (),
				  baseclass->length ()) != 0)
	    skip = 1;
	  else
	    base_val = value_from_contents_and_address (baseclass, buf.data (),
							value_address (val));
	}

      if (options->prettyformat)
	{
	  vorn_printf (stream, "\n");
	  print_spaces (2 * recurse, stream);
	}
      vorn_puts ("<", stream);
      vorn_puts (basename != nullptr ? basename : "", stream);
      vorn_puts ("> = ", stream);

      if (skip < 0)
	val_print_unavailable (stream);
      else if (skip > 0)
	val_print_invalid_address (stream);
      else
	pascal_object_print_value_fields (base_val, stream, recurse, options,
					  &pascal_vb_marker, 0);
      vorn_puts (", ", stream);
    }
}

static void
pascal_object_print_value_fields (struct value *val, ui_file *stream,
				  int recurse,
				  const struct value_print_options *options,
				  struct type **dont_print_vb,
				  int dont_print_statmem)
{
  struct type *type = check_typedef (value_type (val));
  int len = type->num_fields ();
  int n_baseclasses = TYPE_N_BASECLASSES (type);
  bool fields_seen = false;

  vorn_puts ("{", stream);

  if (n_baseclasses > 0)
    pascal_object_print_value (val, type, stream, recurse + 1, options,
			       dont_print_vb);

  /* An object with bases but no members of its own.  */
  if (n_baseclasses > 0 && len == n_baseclasses)
    {
      fprintf_styled (stream, metadata_style.style (), "<No data fields>");
      vorn_puts ("}", stream);
      return;
    }

  size_t statmem_size = pascal_statmem_memo.size ();
  SCOPE_EXIT
    {
      if (dont_print_statmem == 0)
	pascal_statmem_memo.resize (statmem_size);
    };

  for (int i = n_baseclasses; i < len; i++)
    {
      const struct field &f = type->field (i);
      bool is_static = field_is_static (&f);

      if (is_static && !options->pascal_static_field_print)
	continue;

      if (fields_seen)
	vorn_puts (", ", stream);
      else if (n_baseclasses > 0 && options->prettyformat)
	{
	  vorn_printf (stream, "\n");
	  print_spaces (2 + 2 * recurse, stream);
	  vorn_puts ("members of ", stream);
	  vorn_puts (type->name () != nullptr ? type->name () : "", stream);
	  vorn_puts (": ", stream);
	}
      fields_seen = true;

      if (options->prettyformat)
	{
	  vorn_printf (stream, "\n");
	  print_spaces (2 + 2 * recurse, stream);
	}
      else
	stream->wrap_here (2 + 2 * recurse);

      annotate_field_begin (f.type ());
      if (is_static)
	{
	  vorn_puts ("static ", stream);
	  fprintf_symbol (stream, f.name (), current_language->la_language,
			  DMGL_PARAMS | DMGL_ANSI);
	}
      else
	fputs_styled (f.name (), variable_name_style.style (), stream);
      annotate_field_name_end ();
      vorn_puts (" = ", stream);
      annotate_field_value ();

      struct value_print_options opts = *options;
      opts.deref_ref = false;

      if (!is_static && f.is_packed ())
	{
	  if (TYPE_FIELD_IGNORE (type, i))
	    fputs_styled ("<optimized out or zero length>",
			  metadata_style.style (), stream);
	  else if (value_bits_synthetic_pointer (val, f.loc_bitpos (),
						 f.bitsize ()))
	    fputs_styled (_("<synthetic pointer>"), metadata_style.style (),
			  stream);
	  else
	    {
	      struct value *v = value_field_bitfield
		(type, i, value_contents_for_printing (val).data (),
		 value_embedded_offset (val), val);
	      common_val_print (v, stream, recurse + 1, &opts,
				current_language);
	    }
	}
      else if (TYPE_FIELD_IGNORE (type, i))
	fputs_styled ("<optimized out or zero length>",
		      metadata_style.style (), stream);
      else if (is_static)
	{
	  struct value *v = value_static_field (type, i);
	  if (v == nullptr)
	    val_print_optimized_out (nullptr, stream);
	  else
	    pascal_object_print_static_field (v, stream, recurse + 1,
					      options);
	}
      else
	{
	  struct value *v = value_primitive_field (val, 0, i, type);
	  common_val_print (v, stream, recurse + 1, &opts, current_language);
	}
      annotate_field_end ();
    }

  if (options->prettyformat)
    {
      vorn_printf (stream, "\n");
      print_spaces (2 * recurse, stream);
    }
  vorn_puts ("}", stream);
}

static void
show_pascal_static_field_print (struct ui_file *file, int from_tty,
				struct cmd_list_element *c,
				const char *value)
{
  vorn_printf (file, _("Printing of pascal static members is %s.\n"),
	       value);
}

void _initialize_pascal_valprint ();
void
_initialize_pascal_valprint ()
{
  add_setshow_boolean_cmd ("pascal_static-members", class_support,
			   &user_print_options.pascal_static_field_print, _("\
Set printing of pascal static members."), _("\
Show printing of pascal static members."), nullptr,
			   nullptr,
			   show_pascal_static_field_print,
			   &setprintlist, &showprintlist);
}

// Printing C++ class values: bases and members, with memos that keep a
// virtual base from printing twice and static members from recursing, and
// pointers to data members.

#include "vorn/defs.h"
#include "vorn/cp-valprint.h"

#include "vorn/annotate.h"
#include "vorn/c-lang.h"
#include "vorn/cli/cli-style.h"
#include "vorn/cp-abi.h"
#include "vorn/findvar.h"
#include "vorn/extension.h"
#include "vorn/language.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"
#include <algorithm>
#include <demangle.h>
#include <vector>

/* Memo stacks: the virtual bases printed in the current class value
   (from vb_memo_start on), the addresses of class-typed static members
   printed, and the element types of static array members printed.  */
static std::vector<struct type *> dont_print_vb_memo;
static size_t vb_memo_start;
static std::vector<CORE_ADDR> dont_print_statmem_memo;
static std::vector<struct type *> dont_print_stat_array_memo;

/* The recursion level at which the array memo's size was last
   recorded.  */
static int last_set_recurse = -1;

/* What nested prints pass as their virtual-base memo: not null, so that
   they do not start a fresh one.  */
static struct type *vb_memo_marker;

template<typename T>
static bool
memo_contains (const std::vector<T> &memo, size_t start, T item)
{
  return std::find (memo.begin () + start, memo.end (), item) != memo.end ();
}

template<typename T>
static void
memo_shrink (std::vector<T> &memo, size_t size)
{
  if (memo.size () > size)
    memo.resize (size);
}

int
cp_is_vtbl_ptr_type (struct type *type)
{
  const char *type_name = type->name ();
  return type_name != nullptr && strcmp (type_name, "__vtbl_ptr_type") == 0;
}

int
cp_is_vtbl_member (struct type *type)
{
  /* A virtual table's entries, reached through a pointer to an array of
     them or to one of them.  */
  if (type->code () != TYPE_CODE_PTR)
    return 0;

  type = type->target_type ();
  if (type->code () == TYPE_CODE_ARRAY)
    type = type->target_type ();

  if (type->code () == TYPE_CODE_STRUCT || type->code () == TYPE_CODE_PTR)
    return cp_is_vtbl_ptr_type (type);
  return 0;
}

/* Whether KEY is new to MEMO, which then remembers it; a key seen before
   prints the marker of a repeated static member on STREAM instead.  */

template<typename T>
static bool
first_sight (std::vector<T> &memo, T key, struct ui_file *stream)
{
  if (memo_contains (memo, 0, key))
    {
      fputs_styled (_("<same as static member of an already seen type>"),
		    metadata_style.style (), stream);
      return false;
    }
  memo.push_back (key);
  return true;
}

/* The static member FIELDNO of TYPE, printed without recursing into a
   class or array type already printed.  */

static void
cp_print_static_field (struct type *type, struct value *val,
		       struct ui_file *stream, int recurse,
		       const struct value_print_options *options)
{
  struct value_print_options opts;

  if (value_entirely_optimized_out (val))
    {
      val_print_optimized_out (val, stream);
      return;
    }

  struct type *real_type = check_typedef (type);
  if (real_type->code () == TYPE_CODE_STRUCT)
    {
      if (!first_sight (dont_print_statmem_memo, value_address (val), stream))
	return;
      cp_print_value_fields (val, stream, recurse, options, nullptr, 1);
      return;
    }

  if (real_type->code () == TYPE_CODE_ARRAY)
    {
      if (!first_sight (dont_print_stat_array_memo, type->target_type (),
			stream))
	return;
    }

  opts = *options;
  opts.deref_ref = false;
  common_val_print (val, stream, recurse, &opts, current_language);
}

/* The base classes of the class value VAL: each "<Base> = {...}, ".  */

static void
cp_print_value (struct value *val, struct ui_file *stream, int recurse,
		const struct value_print_options *options,
		struct type **dont_print_vb)
{
  struct type *type = check_typedef (value_type (val));
  CORE_ADDR address = value_address (val);
  int n_baseclasses = TYPE_N_BASECLASSES (type);
  const vorn_byte *valaddr = value_contents_for_printing (val).data ();

  /* The top of a class value starts a fresh virtual-base memo, given
     back when its bases are done.  */
  scoped_restore restore_start = make_scoped_restore (&vb_memo_start);
  size_t old_vb_size = dont_print_vb_memo.size ();
  if (dont_print_vb == nullptr)
    vb_memo_start = old_vb_size;
  SCOPE_EXIT
    {
      if (dont_print_vb == nullptr)
	memo_shrink (dont_print_vb_memo, old_vb_size);
    };

  for (int i = 0; i < n_baseclasses; i++)
    {
      LONGEST boffset = 0;
      int skip = 0;
      struct type *baseclass = check_typedef (TYPE_BASECLASS (type, i));
      const char *basename = baseclass->name ();
      struct value *base_val = nullptr;

      if (BASETYPE_VIA_VIRTUAL (type, i))
	{
	  if (memo_contains (dont_print_vb_memo, vb_memo_start, baseclass))
	    continue;
	  dont_print_vb_memo.push_back (baseclass);
	}

      try
	{
	  boffset = baseclass_offset (type, i, valaddr,
				      value_embedded_offset (val),
				      address, val);
	}
      catch (const vorn_exception_error &ex)
	{
	  skip = ex.error == NOT_AVAILABLE_ERROR ? -1 : 1;
	}

      if (skip == 0)
	{
	  if (BASETYPE_VIA_VIRTUAL (type, i)
	      && (boffset < 0 || boffset >= (LONGEST) type->length ()))
	    {
	      /* The virtual base lies outside the object: read it.  */
	      vorn::byte_vector buf (baseclass->length ());

	      if (target_read_memory (address + boffset, buf.data (),
				      baseclass->length ()) != 0)
		skip = 1;
	      else
		base_val = value_from_contents_and_address (baseclass,
							    buf.data (),
							    address + boffset);
	    }
	  else
	    base_val = value_primitive_field (val, 0, i, type);
	}

      if (options->prettyformat)
	{
	  vorn_printf (stream, "\n");
	  print_spaces (2 * recurse, stream);
	}
      vorn_puts ("<", stream);
      vorn_puts (basename ? basename : "", stream);
      vorn_puts ("> = ", stream);

      if (skip < 0)
	val_print_unavailable (stream);
      else if (skip > 0)
	val_print_invalid_address (stream);
      else if (!val_print_check_max_depth (stream, recurse, options,
					   current_language))
	{
	  if (options->raw
	      || !apply_ext_lang_val_pretty_printer (base_val, stream, recurse,
						    options,
						    current_language))
	    cp_print_value_fields (base_val, stream, recurse, options,
				   &vb_memo_marker, 0);
	}
      vorn_puts (", ", stream);
    }
}

void
cp_print_value_fields (struct value *val, struct ui_file *stream,
		       int recurse, const struct value_print_options *options,
		       struct type **dont_print_vb, int dont_print_statmem)
{
  int i, len, n_baseclasses;
  int fields_seen = 0;

  struct type *type = check_typedef (value_type (val));

  if (recurse == 0)
    {
      /* Entries left behind by an error of an earlier print.  */
      dont_print_statmem_memo.clear ();
      dont_print_stat_array_memo.clear ();
    }

  vorn_printf (stream, "{");
  len = type->num_fields ();
  n_baseclasses = TYPE_N_BASECLASSES (type);

  if (n_baseclasses > 0)
    cp_print_value (val, stream, recurse + 1, options, dont_print_vb);

  if (len == n_baseclasses || !len)
    fprintf_styled (stream, metadata_style.style (), "<No data fields>");
  else
    {
      size_t statmem_size = 0;
      size_t stat_array_size = 0;
      struct type *vptr_basetype = nullptr;
      int vptr_fieldno;

      if (dont_print_statmem == 0)
	{
	  statmem_size = dont_print_statmem_memo.size ();
	  if (last_set_recurse != recurse)
	    {
	      stat_array_size = dont_print_stat_array_memo.size ();
	      last_set_recurse = recurse;
	    }
	}

      vptr_fieldno = get_vptr_fieldno (type, &vptr_basetype);
      for (i = n_baseclasses; i < len; i++)
	{
	  const struct field &f = type->field (i);

	  /* Static members when "print static-members" says so.  */
	  if (!options->static_field_print && field_is_static (&f))
	    continue;

	  if (fields_seen)
	    {
	      vorn_puts (",", stream);
	      if (!options->prettyformat)
		vorn_puts (" ", stream);
	    }
	  else if (n_baseclasses > 0)
	    {
	      if (options->prettyformat)
		{
		  vorn_printf (stream, "\n");
		  print_spaces (2 + 2 * recurse, stream);
		  vorn_puts ("members of ", stream);
		  vorn_puts (type->name (), stream);
		  vorn_puts (":", stream);
		}
	    }
	  fields_seen = 1;

	  if (options->prettyformat)
	    {
	      vorn_printf (stream, "\n");
	      print_spaces (2 + 2 * recurse, stream);
	    }
	  else
	    stream->wrap_here (2 + 2 * recurse);

	  annotate_field_begin (f.type ());

	  if (field_is_static (&f))
	    {
	      vorn_puts ("static ", stream);
	      fprintf_symbol (stream, f.name (), current_language->la_language,
			      DMGL_PARAMS | DMGL_ANSI);
	    }
	  else
	    fputs_styled (f.name (), variable_name_style.style (), stream);
	  annotate_field_name_end ();

	  /* An anonymous member does not count as a level of depth.  */
	  struct value_print_options options_copy = *options;
	  if (f.name () != nullptr && *f.name () != '\0')
	    vorn_puts (" = ", stream);
	  else if (options_copy.max_depth != -1)
	    options_copy.max_depth += 1;
	  annotate_field_value ();

	  if (!field_is_static (&f) && f.is_packed ())
	    {
	      struct value *v;
	      int bitpos = f.loc_bitpos ();

	      if (TYPE_FIELD_IGNORE (type, i))
		fputs_styled ("<optimized out or zero length>",
			      metadata_style.style (), stream);
	      else if (value_bits_synthetic_pointer (val, bitpos,
						     f.bitsize ()))
		fputs_styled (_("<synthetic pointer>"),
			      metadata_style.style (), stream);
	      else
		{
		  struct value_print_options opts = options_copy;
		  opts.deref_ref = false;

		  v = value_field_bitfield (type, i,
					    value_contents_for_printing (val).data (),
					    value_embedded_offset (val), val);

		  common_val_print (v, stream, recurse + 1, &opts,
				    current_language);
		}
	    }
	  else
	    {
	      if (TYPE_FIELD_IGNORE (type, i))
		fputs_styled ("<optimized out or zero length>",
			      metadata_style.style (), stream);
	      else if (field_is_static (&f))
		{
		  try
		    {
		      struct value *v = value_static_field (type, i);

		      cp_print_static_field (f.type (), v, stream,
					     recurse + 1, &options_copy);
		    }
		  catch (const vorn_exception_error &ex)
		    {
		      fprintf_styled (stream, metadata_style.style (),
				      _("<error reading variable: %s>"),
				      ex.what ());
		    }
		}
	      else if (i == vptr_fieldno && type == vptr_basetype)
		{
		  int i_offset = f.loc_bitpos () / 8;
		  struct type *i_type = f.type ();

		  if (valprint_check_validity (stream, i_type, i_offset, val))
		    {
		      CORE_ADDR addr;

		      i_offset += value_embedded_offset (val);
		      addr = unpack_pointer
			(i_type,
			 value_contents_for_printing (val).data () + i_offset);
		      print_function_pointer_address (&options_copy,
						      type->arch (),
						      addr, stream);
		    }
		}
	      else
		{
		  /* A member that damaged debug information places outside
		     the structure spoils only its own field.  */
		  struct value *v;
		  try
		    {
		      v = value_primitive_field (val, 0, i, type);
		    }
		  catch (const vorn_exception_error &ex)
		    {
		      fprintf_styled (stream, metadata_style.style (),
				      _("<error: %s>"), ex.what ());
		      v = nullptr;
		    }
		  if (v != nullptr)
		    {
		      struct value_print_options opts = options_copy;
		      opts.deref_ref = false;
		      common_val_print (v, stream, recurse + 1, &opts,
					current_language);
		    }
		}
	    }
	  annotate_field_end ();
	}

      if (dont_print_statmem == 0)
	{
	  memo_shrink (dont_print_statmem_memo, statmem_size);

	  if (last_set_recurse != recurse)
	    {
	      memo_shrink (dont_print_stat_array_memo, stat_array_size);
	      last_set_recurse = -1;
	    }
	}

      if (options->prettyformat)
	{
	  vorn_printf (stream, "\n");
	  print_spaces (2 * recurse, stream);
	}
    }

  vorn_printf (stream, "}");
}

/* The data member of *SELF_P at bit OFFSET: *FIELDNO gets its index and
   *SELF_P the class that has it; *SELF_P becomes null when none does.  */

static void
cp_find_class_member (struct type **self_p, int *fieldno, LONGEST offset)
{
  struct type *self = check_typedef (*self_p);
  *self_p = self;

  for (int i = TYPE_N_BASECLASSES (self); i < self->num_fields (); i++)
    {
      QUIT;
      if (field_is_static (&self->field (i)))
	continue;
      if (self->field (i).loc_bitpos () == offset)
	{
	  *fieldno = i;
	  return;
	}
    }

  for (int i = 0; i < TYPE_N_BASECLASSES (self); i++)
    {
      LONGEST bitpos = self->field (i).loc_bitpos ();
      LONGEST bitsize = 8 * self->field (i).type ()->length ();

      if (offset >= bitpos && offset < bitpos + bitsize)
	{
	  *self_p = self->field (i).type ();
	  cp_find_class_member (self_p, fieldno, offset - bitpos);
	  return;
	}
    }

  *self_p = nullptr;
}

void
cp_print_class_member (const vorn_byte *valaddr, struct type *type,
		       struct ui_file *stream, const char *prefix)
{
  enum bfd_endian byte_order = type_byte_order (type);

  /* -1 is the null member pointer; the others are byte offsets.  */
  LONGEST val = extract_signed_integer (valaddr, type->length (), byte_order);

  if (val == -1)
    {
      vorn_printf (stream, "NULL");
      return;
    }

  struct type *self_type = TYPE_SELF_TYPE (type);
  int fieldno;
  cp_find_class_member (&self_type, &fieldno, val << 3);

  if (self_type != nullptr)
    {
      vorn_puts (prefix, stream);
      const char *name = self_type->name ();
      if (name)
	vorn_puts (name, stream);
      else
	c_type_print_base (self_type, stream, 0, 0, &type_print_raw_options);
      vorn_printf (stream, "::");
      fputs_styled (self_type->field (fieldno).name (),
		    variable_name_style.style (), stream);
    }
  else
    vorn_printf (stream, "%ld", (long) val);
}

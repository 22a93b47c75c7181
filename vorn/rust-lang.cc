// The Rust language: its language object and primitive types, the shapes
// of Rust types among the debugger's structs, the type and value printers
// in Rust syntax, and the evaluation of the Rust expression nodes.

#include "vorn/defs.h"
#include "vorn/rust-lang.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <demangle.h>

#include "vorn/block.h"
#include "vorn/c-lang.h"
#include "vorn/charset.h"
#include "vorn/cli/cli-style.h"
#include "vorn/cp-support.h"
#include "vorn/frame.h"
#include "vorn/infcall.h"
#include "vorn/objfiles.h"
#include "vorn/rust-exp.h"
#include "vorn/symtab.h"
#include "vorn/typeprint.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorn-demangle.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* Paths.  */

const char *
rust_last_path_segment (const char *path)
{
  // The cut is at the last colon, so "a::b::C" gives "C", and a path without a colon comes back
  // whole. The result points into PATH and is valid only as long as PATH is.
  const char *result = strrchr (path, ':');
  return result == nullptr ? path : result + 1;
}

// The crate is the first component of the block's scope: "krate::module" gives "krate". A block
// with an empty scope gives an empty string.
std::string
rust_crate_for_block (const struct block *block)
{
  const char *scope = block_scope (block);
  if (scope[0] == '\0')
    return std::string ();
  return std::string (scope, cp_find_first_component (scope));
}

/* Shapes.  */

bool
rust_enum_p (struct type *type)
{
  // An enum is told from a plain struct by this property alone, not by its type code. Code that
  // branches on TYPE_CODE_STRUCT has to ask this first, as value_print_inner does.
  return type->dyn_prop (DYN_PROP_VARIANT_PARTS) != nullptr;
}

// A resolved enum without fields has no variant to work on. print_enum and the field accesses test
// this before they call rust_enum_variant, which raises an error when it finds no usable field.
bool
rust_empty_enum_p (const struct type *type)
{
  return type->num_fields () == 0;
}

// TYPE must already be resolved for the value at hand with resolve_dynamic_type. The scan simply
// takes the first field that is not artificial and does not itself ask which variant is live.
int
rust_enum_variant (struct type *type)
{
  for (int i = 0; i < type->num_fields (); ++i)
    if (!type->field (i).is_artificial ())
      return i;
  error (_("Could not find active enum variant"));
}

// A tuple is a struct whose name is its own source form, such as "(i32, u8)", so the opening
// parenthesis is enough to tell it from a struct with an ordinary name.
bool
rust_tuple_type_p (struct type *type)
{
  return (type->code () == TYPE_CODE_STRUCT && type->name () != nullptr
	  && type->name ()[0] == '(');
}

/* Whether the non-static fields of the struct TYPE are named "__0",
   "__1", ... in order.  */
static bool
rust_underscore_fields (struct type *type)
{
  if (type->code () != TYPE_CODE_STRUCT)
    return false;
  int field_number = 0;
  for (int i = 0; i < type->num_fields (); ++i)
    {
      // Static fields use up no number, so FIELD_NUMBER counts apart from I. With "__0", a static
      // field and "__1", the third field is compared with "__1".
      if (field_is_static (&type->field (i)))
	continue;
      char buf[20];
      xsnprintf (buf, sizeof buf, "__%d", field_number);
      const char *name = type->field (i).name ();
      if (name == nullptr || strcmp (buf, name) != 0)
	return false;
      ++field_number;
    }
  // A struct without fields also ends here with true, which is why rust_tuple_struct_type_p asks
  // for at least one field.
  return true;
}

// A tuple with fields named this way passes too. Callers that must keep the two apart test
// rust_tuple_type_p as well, as val_print_struct does.
bool
rust_tuple_struct_type_p (struct type *type)
{
  return type->num_fields () > 0 && rust_underscore_fields (type);
}

// An unnamed field has a null name, which must not reach strcmp; it matches nothing.
static bool
field_name_is (const struct field &field, const char *name)
{
  return field.name () != nullptr && strcmp (field.name (), name) == 0;
}

// A slice is recognized by its shape, whatever its name. Both field orders pass, so code given
// such a type fetches the fields by name and not by index. A null name is ruled out here, and
// callers hand the name to strcmp relying on that.
bool
rust_slice_type_p (const struct type *type)
{
  if (type->code () != TYPE_CODE_STRUCT || type->name () == nullptr
      || type->num_fields () != 2)
    return false;
  const struct field &f0 = type->field (0);
  const struct field &f1 = type->field (1);
  return ((field_name_is (f0, "data_ptr") && field_name_is (f1, "length"))
	  || (field_name_is (f1, "data_ptr") && field_name_is (f0, "length")));
}

// The accepted shapes are no fields (".."), "start" alone ("a.."), "end" alone ("..b") and "start"
// followed by "end" ("a..b"). rust_compute_range reads the fields by position on the strength of
// this order.
bool
rust_range_type_p (struct type *type)
{
  if (type->code () != TYPE_CODE_STRUCT || type->num_fields () > 2
      || type->name () == nullptr
      || strstr (type->name (), "::Range") == nullptr)
    return false;
  if (type->num_fields () == 0)
    return true;
  int field_num = 0;
  if (field_name_is (type->field (0), "start"))
    {
      if (type->num_fields () == 1)
	return true;
      field_num = 1;
    }
  else if (type->num_fields () == 2)
    /* A two-field range starts with "start".  */
    return false;
  return field_name_is (type->field (field_num), "end");
}

// TYPE must have passed rust_range_type_p, since its name goes to strstr without a null check.
bool
rust_inclusive_range_type_p (struct type *type)
{
  return (strstr (type->name (), "::RangeInclusive") != nullptr
	  || strstr (type->name (), "::RangeToInclusive") != nullptr);
}

bool
rust_u8_type_p (struct type *type)
{
  return (type->code () == TYPE_CODE_INT && type->is_unsigned ()
	  && type->length () == 1);
}

/* Whether TYPE is a pointer to an array of bytes with known bounds.  */
static bool
rust_byte_string_pointer_p (struct type *type)
{
  if (type->code () != TYPE_CODE_PTR)
    return false;
  struct type *target = check_typedef (type->target_type ());
  // The bounds are not passed on; the call below only establishes that they can be had.
  // value_print_inner fetches them again when it prints the bytes.
  LONGEST low, high;
  return (target->code () == TYPE_CODE_ARRAY
	  && rust_u8_type_p (check_typedef (target->target_type ()))
	  && get_array_bounds (target, &low, &high));
}

// Three forms count as strings: a string type, a pointer to a byte array, and the slice named
// "&str". Other slices, such as one of bytes, do not. rust_slice_type_p has to run before the
// strcmp because it rejects nameless types.
bool
rust_language::is_string_type_p (struct type *type) const
{
  type = check_typedef (type);
  return (type->code () == TYPE_CODE_STRING
	  || rust_byte_string_pointer_p (type)
	  || (type->code () == TYPE_CODE_STRUCT && !rust_enum_p (type)
	      && rust_slice_type_p (type)
	      && strcmp (type->name (), "&str") == 0));
}

// Lays out a struct of up to two fields in order, for both slices and ranges. A null field name
// leaves that field out, and its type is then not looked at and may be null; ranges with open ends
// depend on this. ORIGINAL only serves as the type to copy, and its code and name are replaced.
struct type *
rust_composite_type (struct type *original, const char *name,
		     const char *field1, struct type *type1,
		     const char *field2, struct type *type2)
{
  struct type *result = alloc_type_copy (original);
  result->set_code (TYPE_CODE_STRUCT);
  result->set_name (name);

  int nfields = (field1 != nullptr) + (field2 != nullptr);
  result->alloc_fields (nfields);

  int i = 0;
  int bitpos = 0;
  if (field1 != nullptr)
    {
      struct field &field = result->field (i);
      field.set_loc_bitpos (bitpos);
      bitpos += type1->length () * TARGET_CHAR_BIT;
      field.set_name (field1);
      field.set_type (type1);
      ++i;
    }
  if (field2 != nullptr)
    {
      struct field &field = result->field (i);
      // The second field is moved up to its alignment. After a 4-byte first field BITPOS is 32; an
      // 8-byte alignment makes ALIGN 64 and DELTA 32, so the field starts at bit 64. A zero
      // alignment is skipped because the remainder would divide by zero.
      unsigned align = type_align (type2);
      if (align != 0)
	{
	  int delta;
	  align *= TARGET_CHAR_BIT;
	  delta = bitpos % align;
	  if (delta != 0)
	    bitpos += align - delta;
	}
      field.set_loc_bitpos (bitpos);
      field.set_name (field2);
      field.set_type (type2);
      ++i;
    }

  if (i > 0)
    result->set_length (result->field (i - 1).loc_bitpos () / TARGET_CHAR_BIT
			+ result->field (i - 1).type ()->length ());
  return result;
}

// ELT_TYPE is the type of one element; the pointer to it is made here, so callers must not pass a
// pointer to the elements. The order, data_ptr and then length, is relied on by rust_subscript
// when it fills a new slice.
struct type *
rust_slice_type (const char *name, struct type *elt_type,
		 struct type *usize_type)
{
  elt_type = lookup_pointer_type (elt_type);
  return rust_composite_type (elt_type, name, "data_ptr", elt_type,
			      "length", usize_type);
}

/* The language object.  */

void
rust_language::language_arch_info (struct vornarch *arch,
				   struct language_arch_info *lai) const
{
  const struct builtin_type *builtin = builtin_type (arch);

  // The type is handed back so that bool, u8 and usize, which are needed again below, can be kept
  // while they are registered.
  auto add = [&] (struct type *t) -> struct type *
    {
      vorn_assert (t != nullptr);
      lai->add_primitive_type (t);
      return t;
    };

  struct type *bool_type = add (arch_boolean_type (arch, 8, 1, "bool"));
  add (arch_character_type (arch, 32, 1, "char"));
  add (arch_integer_type (arch, 8, 0, "i8"));
  struct type *u8_type = add (arch_integer_type (arch, 8, 1, "u8"));
  add (arch_integer_type (arch, 16, 0, "i16"));
  add (arch_integer_type (arch, 16, 1, "u16"));
  add (arch_integer_type (arch, 32, 0, "i32"));
  add (arch_integer_type (arch, 32, 1, "u32"));
  add (arch_integer_type (arch, 64, 0, "i64"));
  add (arch_integer_type (arch, 64, 1, "u64"));

  // isize and usize are as wide as a data pointer of the architecture: 8 bytes give 64 bits.
  // rust_usize_type later finds the second by its name.
  unsigned int length = 8 * builtin->builtin_data_ptr->length ();
  add (arch_integer_type (arch, length, 0, "isize"));
  struct type *usize_type = add (arch_integer_type (arch, length, 1,
						    "usize"));

  add (arch_float_type (arch, 32, "f32", floatformats_ieee_single));
  add (arch_float_type (arch, 64, "f64", floatformats_ieee_double));
  // The unit type is an unsigned integer of width zero. value_print_inner recognizes it by just
  // this signedness, length and name, so the two places have to change together.
  add (arch_integer_type (arch, 0, 1, "()"));

  // The bytes behind a "&str" are const u8. The name given to the slice matters: is_string_type_p
  // and val_print_struct compare it to tell text from other slices.
  struct type *tem = make_cv_type (1, 0, u8_type, nullptr);
  add (rust_slice_type ("&str", tem, usize_type));

  lai->set_bool_type (bool_type);
  lai->set_string_char_type (u8_type);
}

bool
rust_language::sniff_from_mangled_name
  (const char *mangled, vorn::unique_xmalloc_ptr<char> *demangled) const
{
  *demangled = vorn_demangle (mangled, DMGL_PARAMS | DMGL_ANSI);
  // The caller owns the demangled name through DEMANGLED. A null result means that the demangler
  // did not accept MANGLED.
  return *demangled != nullptr;
}

vorn::unique_xmalloc_ptr<char>
rust_language::demangle_symbol (const char *mangled, int options) const
{
  return vorn_demangle (mangled, options);
}

struct block_symbol
rust_language::lookup_symbol_nonlocal (const char *name,
				       const struct block *block,
				       const domain_enum domain) const
{
  struct block_symbol result = {};

  const char *scope = block == nullptr ? "" : block_scope (block);
  symbol_lookup_debug_printf
    ("rust_lookup_symbol_non_local (%s, %s (scope %s), %s)",
     name, host_address_to_string (block), scope, domain_name (domain));

  /* A bare name is looked up inside the current module only.  */
  std::string scopedname;
  // cp_find_first_component gives the length of the first component, so a null character at that
  // place means NAME has just one. In the scope "krate::m" the name "x" becomes "krate::m::x";
  // without a scope there is nothing to prefix and the result is empty. A name with several
  // components is looked up as written.
  if (name[cp_find_first_component (name)] == '\0')
    {
      if (scope[0] == '\0')
	return result;
      // SCOPEDNAME is declared outside this block because NAME points into its buffer during both
      // lookups below.
      scopedname = std::string (scope) + "::" + name;
      name = scopedname.c_str ();
    }

  // The static block is searched before the global symbols, so a symbol local to the file wins
  // over a global one of the same name.
  if (block != nullptr)
    result = lookup_symbol_in_static_block (name, block, domain);
  if (result.symbol == nullptr)
    result = lookup_global_symbol (name, block, domain);
  return result;
}

vorn::unique_xmalloc_ptr<char>
rust_language::watch_location_expression (struct type *type,
					  CORE_ADDR addr) const
{
  // TYPE is the pointer or reference that was watched, and the expression needs what it points to.
  // For a u32 at 0x1000 the result is "*(0x1000 as *mut u32)", which no longer depends on any
  // variable in scope.
  type = check_typedef (check_typedef (type)->target_type ());
  std::string name = type_to_string (type);
  return vorn::unique_xmalloc_ptr<char>
    (xstrprintf ("*(%s as *mut %s)", core_addr_to_string (addr),
		 name.c_str ()));
}

/* The type printer.  */

static void rust_internal_print_type (struct type *type, const char *varstring,
				      ui_file *stream, int show, int level,
				      const type_print_options *flags,
				      bool for_rust_enum,
				      print_offset_data *podata);

// Prints the definition of a struct, union or enum. An enum comes back here through
// rust_internal_print_type for its struct variants, with FOR_RUST_ENUM set: keyword and name are
// then left out, and the fields stay on one line unless offsets are wanted.
static void
rust_print_struct_def (struct type *type, const char *varstring,
		       ui_file *stream, int show, int level,
		       const type_print_options *flags, bool for_rust_enum,
		       print_offset_data *podata)
{
  /* A tuple is written by its name, which is its definition.  */
  if (rust_tuple_type_p (type))
    {
      vorn_puts (type->name (), stream);
      return;
    }

  if (TYPE_N_BASECLASSES (type) > 0)
    c_print_type (type, varstring, stream, show, level, language_rust,
		  flags);

  // The extra indentation is taken back before the closing bracket is printed, so the two
  // adjustments of LEVEL belong together.
  if (flags->print_offsets)
    level += 2;

  const char *tagname = type->name ();
  // Both flags are taken before TYPE may be replaced by the original type below, so they describe
  // the type that was passed in.
  bool is_tuple_struct = rust_tuple_struct_type_p (type);
  bool is_enum = rust_enum_p (type);

  if (!for_rust_enum)
    {
      if (is_enum)
	{
	  vorn_puts ("enum ", stream);
	  // A type resolved for one value may hold just the live variant. When the property carries
	  // the original type, that one is printed, so that the definition lists the variants and not
	  // the state of a value.
	  struct dynamic_prop *prop = type->dyn_prop (DYN_PROP_VARIANT_PARTS);
	  if (prop->kind () == PROP_TYPE)
	    type = prop->original_type ();
	}
      else if (type->code () == TYPE_CODE_STRUCT)
	vorn_puts ("struct ", stream);
      else
	vorn_puts ("union ", stream);

      if (tagname != nullptr)
	vorn_puts (tagname, stream);
    }

  // A type without fields ends after its name, with no brackets at all.
  if (type->num_fields () == 0)
    return;

  bool one_line = for_rust_enum && !flags->print_offsets;
  if (one_line)
    vorn_puts (is_tuple_struct ? "(" : "{", stream);
  else
    vorn_puts (is_tuple_struct ? " (\n" : " {\n", stream);

  std::vector<int> fields;
  for (int i = 0; i < type->num_fields (); ++i)
    {
      if (field_is_static (&type->field (i)))
	continue;
      // The artificial field of an enum is not a variant; rust_enum_variant passes over it in the
      // same way.
      if (is_enum && type->field (i).is_artificial ())
	continue;
      fields.push_back (i);
    }
  // Declaration order need not be memory order, since Rust may rearrange fields, and the offsets
  // are to be listed going up. Fields at the same position, as in a union, keep their declared
  // order because the sort is stable.
  if (flags->print_offsets)
    std::stable_sort (fields.begin (), fields.end (),
		      [&] (int a, int b)
		      {
			return (type->field (a).loc_bitpos ()
				< type->field (b).loc_bitpos ());
		      });

  for (int i : fields)
    {
      QUIT;

      vorn_assert (type->field (i).loc_kind () == FIELD_LOC_KIND_BITPOS);

      if (flags->print_offsets)
	podata->update (type, i, stream);

      if (!one_line)
	print_spaces (level + 2, stream);
      // A variant's name is followed directly by its fields, as in "Some(T)". A struct field gets
      // a colon before its type, and a tuple struct field shows its type alone, since "__0" is no
      // name from the source.
      if (is_enum)
	fputs_styled (type->field (i).name (), variable_name_style.style (),
		      stream);
      else if (!is_tuple_struct)
	{
	  fputs_styled (type->field (i).name (), variable_name_style.style (),
			stream);
	  vorn_puts (": ", stream);
	}

      // Variants keep SHOW because their fields belong to this definition. Ordinary fields go one
      // level down: with SHOW 1 they get 0, and a field type that has a name is then printed as
      // that name.
      rust_internal_print_type (type->field (i).type (), nullptr, stream,
				is_enum ? show : show - 1, level + 2, flags,
				is_enum, podata);
      if (!one_line)
	vorn_puts (",\n", stream);
      else if (i + 1 < type->num_fields ())
	vorn_puts (", ", stream);
    }

  if (flags->print_offsets)
    {
      level -= 2;
      podata->finish (type, level, stream);
      print_spaces (print_offset_data::indentation, stream);
      if (level == 0)
	print_spaces (2, stream);
    }

  if (!one_line)
    print_spaces (level, stream);
  vorn_puts (is_tuple_struct ? ")" : "}", stream);
}

static void
rust_internal_print_type (struct type *type, const char *varstring,
			  ui_file *stream, int show, int level,
			  const type_print_options *flags,
			  bool for_rust_enum, print_offset_data *podata)
{
  QUIT;
  // At SHOW zero or below the name is enough. A nameless type still falls through to be spelled
  // out, since there is nothing shorter to print. Argument and return types are asked for with -1
  // for this reason.
  if (show <= 0 && type->name () != nullptr)
    {
      if (type->code () == TYPE_CODE_VOID)
	vorn_puts ("()", stream);
      else
	vorn_puts (type->name (), stream);
      return;
    }

  type = check_typedef (type);
  switch (type->code ())
    {
    case TYPE_CODE_VOID:
      /* A data-less variant of an enum shows no type.  */
      if (!for_rust_enum)
	vorn_puts ("()", stream);
      break;

    case TYPE_CODE_FUNC:
      if (type->has_varargs ())
	goto c_printer;
      vorn_puts ("fn ", stream);
      if (varstring != nullptr)
	vorn_puts (varstring, stream);
      vorn_puts ("(", stream);
      for (int i = 0; i < type->num_fields (); ++i)
	{
	  QUIT;
	  if (i > 0)
	    vorn_puts (", ", stream);
	  rust_internal_print_type (type->field (i).type (), "", stream, -1,
				    0, flags, false, podata);
	}
      vorn_puts (")", stream);
      // A function that returns void gets no arrow, as in Rust source, where "-> ()" is normally
      // left out.
      if (type->target_type () != nullptr
	  && check_typedef (type->target_type ())->code () != TYPE_CODE_VOID)
	{
	  vorn_puts (" -> ", stream);
	  rust_internal_print_type (type->target_type (), "", stream, -1, 0,
				    flags, false, podata);
	}
      break;

    case TYPE_CODE_ARRAY:
      {
	LONGEST low_bound, high_bound;

	vorn_puts ("[", stream);
	rust_internal_print_type (type->target_type (), nullptr, stream,
				  show - 1, level, flags, false, podata);

	// A high bound that is a location expression or list is computed at run time, so no count
	// belongs to the type. With fixed bounds, 0 to 2 prints as "; 3", from 2 - 0 + 1. When neither
	// holds, only the element type is shown.
	dynamic_prop_kind high_kind = type->bounds ()->high.kind ();
	if (high_kind == PROP_LOCEXPR || high_kind == PROP_LOCLIST)
	  vorn_printf (stream, "; variable length");
	else if (get_array_bounds (type, &low_bound, &high_bound))
	  vorn_printf (stream, "; %s",
		       plongest (high_bound - low_bound + 1));
	vorn_puts ("]", stream);
      }
      break;

    case TYPE_CODE_UNION:
    case TYPE_CODE_STRUCT:
      rust_print_struct_def (type, varstring, stream, show, level, flags,
			     for_rust_enum, podata);
      break;

    case TYPE_CODE_ENUM:
      {
	size_t len = 0;

	vorn_puts ("enum ", stream);
	if (type->name () != nullptr)
	  {
	    vorn_puts (type->name (), stream);
	    vorn_puts (" ", stream);
	    len = strlen (type->name ());
	  }
	vorn_puts ("{\n", stream);

	for (int i = 0; i < type->num_fields (); ++i)
	  {
	    const char *name = type->field (i).name ();

	    QUIT;

	    // The path of the enum is cut from its enumerators: "Color::Red" in the enum "Color"
	    // prints as "Red". LEN stays zero for a nameless enum, which keeps its null name away from
	    // strncmp.
	    if (len > 0 && strncmp (name, type->name (), len) == 0
		&& name[len] == ':' && name[len + 1] == ':')
	      name += len + 2;
	    vorn_printf (stream, "%*s%ps,\n", level + 2, "",
			 styled_string (variable_name_style.style (), name));
	  }

	vorn_puts ("}", stream);
      }
      break;

    case TYPE_CODE_PTR:
      if (type->name () != nullptr)
	vorn_puts (type->name (), stream);
      else
	{
	  /* Rust references and raw pointers look alike here.  */
	  vorn_puts ("*mut ", stream);
	  type_print (type->target_type (), "", stream, 0);
	}
      break;

    default:
    c_printer:
      c_print_type (type, varstring, stream, show, level, language_rust,
		    flags);
    }
}

void
rust_language::print_type (struct type *type, const char *varstring,
			   ui_file *stream, int show, int level,
			   const type_print_options *flags) const
{
  print_offset_data podata (flags);
  rust_internal_print_type (type, varstring, stream, show, level, flags,
			    false, &podata);
}

void
rust_language::print_typedef (struct type *type, struct symbol *new_symbol,
			      ui_file *stream) const
{
  // The alias is resolved first; otherwise the right side could repeat the name being defined. The
  // SHOW of zero then keeps a named struct to its name.
  type = check_typedef (type);
  vorn_printf (stream, "type %s = ", new_symbol->print_name ());
  type_print (type, "", stream, 0);
  vorn_printf (stream, ";");
}

/* The value printer.  */

static const struct generic_val_print_decorations rust_decorations =
{
  "",
  " + ",
  " * I",
  "true",
  "false",
  "()",
  "[",
  "]"
};

void
rust_language::printstr (ui_file *stream, struct type *type,
			 const vorn_byte *string, unsigned int length,
			 const char *user_encoding, int force_ellipses,
			 const value_print_options *options) const
{
  /* Without an encoding, byte strings are UTF-8 and other strings
     print as C's do.  */
  const char *encoding = user_encoding;
  if (user_encoding == nullptr || !*user_encoding)
    {
      if (rust_u8_type_p (type))
	encoding = "UTF-8";
      else
	{
	  language_defn::printstr (stream, type, string, length,
				   user_encoding, force_ellipses, options);
	  return;
	}
    }

  // A user encoding, when there is one, takes precedence over the UTF-8 default for bytes.
  generic_printstr (stream, type, string, length, encoding, force_ellipses,
		    '"', 0, options);
}

void
rust_language::emitchar (int ch, struct type *chtype, ui_file *stream,
			 int quoter) const
{
  // A Rust char is unsigned and four bytes long, as language_arch_info defines it. Characters of
  // other widths, such as u8, are decoded by the generic code with the target's character set.
  if (chtype->length () != 4 || !chtype->is_unsigned ())
    {
      generic_emit_char (ch, chtype, stream, quoter,
			 target_charset (chtype->arch ()));
      return;
    }

  if (ch == '\\' || ch == quoter)
    vorn_printf (stream, "\\%c", ch);
  else if (ch == '\n')
    vorn_puts ("\\n", stream);
  else if (ch == '\r')
    vorn_puts ("\\r", stream);
  else if (ch == '\t')
    vorn_puts ("\\t", stream);
  else if (ch == '\0')
    vorn_puts ("\\0", stream);
  else if (ch >= 32 && ch <= 127 && isprint (ch))
    vorn_printf (stream, "%c", ch);
  else if (ch < 256)
    vorn_printf (stream, "\\x%02x", ch);
  else
    vorn_printf (stream, "\\u{%06x}", ch);
}

void
rust_language::printchar (int ch, struct type *chtype, ui_file *stream) const
{
  vorn_puts ("'", stream);
  emitchar (ch, chtype, stream, '\'');
  vorn_puts ("'", stream);
}

// Slices are picked out by shape and print what they point to, as text or as an array. Tuples,
// tuple structs, unions and plain structs print their own fields, differing in brackets and in
// whether names are shown.
void
rust_language::val_print_struct (struct value *val, ui_file *stream,
				 int recurse,
				 const value_print_options *options) const
{
  struct type *type = check_typedef (value_type (val));

  if (rust_slice_type_p (type))
    {
      struct value *base = value_struct_elt (&val, {}, "data_ptr", nullptr,
					     "slice");
      struct value *len = value_struct_elt (&val, {}, "length", nullptr,
					    "slice");
      LONGEST llen = value_as_long (len);

      if (strcmp (type->name (), "&str") == 0)
	{
	  // The text has no terminating null character, so the length from the slice decides how much
	  // is read.
	  val_print_string (value_type (base)->target_type (), "UTF-8",
			    value_as_address (base), llen, stream, options);
	  return;
	}

      type_print (value_type (val), "", stream, -1);
      vorn_puts (" ", stream);
      // An empty slice is settled without looking at its pointer: the last index would be -1, and
      // an empty Rust slice may hold a pointer to no real object.
      if (llen == 0)
	vorn_puts ("[]", stream);
      else
	{
	  struct type *elt_type = value_type (base)->target_type ();
	  struct type *array_type
	    = lookup_array_range_type (elt_type, 0, llen - 1);
	  // The elements lie in the inferior, not in VAL. An array value is placed at data_ptr and
	  // fetched from there; a length of 3 gives it the index range 0 to 2.
	  struct value *array = allocate_value_lazy (array_type);
	  VALUE_LVAL (array) = lval_memory;
	  set_value_address (array, value_as_address (base));
	  value_fetch_lazy (array);
	  generic_value_print (array, stream, recurse, options,
			       &rust_decorations);
	}
      return;
    }

  bool is_tuple = rust_tuple_type_p (type);
  // The fields of a tuple satisfy the tuple struct test as well, so tuples are excluded here. A
  // tuple must not get a name in front of its values, because its name is its type written out.
  bool is_tuple_struct = !is_tuple && rust_tuple_struct_type_p (type);

  if (!is_tuple)
    {
      if (type->name () != nullptr)
	vorn_printf (stream, "%s", type->name ());
      if (type->num_fields () == 0)
	return;
      if (type->name () != nullptr)
	vorn_puts (" ", stream);
    }

  vorn_puts (is_tuple || is_tuple_struct ? "(" : "{", stream);

  struct value_print_options opts = *options;
  opts.deref_ref = false;

  bool first_field = true;
  for (int i = 0; i < type->num_fields (); ++i)
    {
      if (field_is_static (&type->field (i)))
	continue;

      // FIRST_FIELD decides on the comma, not I, because static fields are skipped and may come
      // before the first one printed.
      if (!first_field)
	vorn_puts (",", stream);

      if (options->prettyformat)
	{
	  vorn_puts ("\n", stream);
	  // Each level indents by two: at RECURSE 1 the fields start in column 4 and the closing
	  // bracket stands in column 2.
	  print_spaces (2 + 2 * recurse, stream);
	}
      else if (!first_field)
	vorn_puts (" ", stream);

      first_field = false;

      if (!is_tuple && !is_tuple_struct)
	{
	  fputs_styled (type->field (i).name (), variable_name_style.style (),
			stream);
	  vorn_puts (": ", stream);
	}

      common_val_print (value_field (val, i), stream, recurse + 1, &opts,
			this);
    }

  if (options->prettyformat)
    {
      vorn_puts ("\n", stream);
      print_spaces (2 * recurse, stream);
    }

  vorn_puts (is_tuple || is_tuple_struct ? ")" : "}", stream);
}

// The enum is resolved against the contents of VAL, which selects the live variant; VAL is then
// narrowed to that variant and its fields are printed after its name. The type has to be resolved
// before rust_enum_variant is called.
void
rust_language::print_enum (struct value *val, ui_file *stream, int recurse,
			   const value_print_options *options) const
{
  struct value_print_options opts = *options;
  struct type *type = check_typedef (value_type (val));

  opts.deref_ref = false;

  vorn_assert (rust_enum_p (type));
  // The type is resolved with the value's own bytes as well as its address, so it fits the
  // contents that are about to be printed.
  vorn::array_view<const vorn_byte> view
    (value_contents_for_printing (val).data (), value_type (val)->length ());
  type = resolve_dynamic_type (type, view, value_address (val));

  if (rust_empty_enum_p (type))
    {
      vorn_printf (stream, _("%s {%p[<No data fields>%p]}"),
		   type->name (), metadata_style.style ().ptr (), nullptr);
      return;
    }

  int variant_fieldno = rust_enum_variant (type);
  // From here on VAL and the field numbers refer to the variant, not to the enum. TYPE still names
  // the enum, and its field gives the type of the variant.
  val = value_field (val, variant_fieldno);
  struct type *variant_type = type->field (variant_fieldno).type ();

  int nfields = variant_type->num_fields ();

  bool is_tuple = rust_tuple_struct_type_p (variant_type);

  vorn_printf (stream, "%s", variant_type->name ());
  if (nfields == 0)
    {
      /* A variant without data is its name alone.  */
      return;
    }

  if (is_tuple)
    vorn_printf (stream, "(");
  else
    {
      vorn_printf (stream, "{");
    }

  bool first_field = true;
  for (int j = 0; j < nfields; j++)
    {
      if (!first_field)
	vorn_puts (", ", stream);
      first_field = false;

      if (!is_tuple)
	vorn_printf (stream, "%ps: ",
		     styled_string (variable_name_style.style (),
				    variant_type->field (j).name ()));

      common_val_print (value_field (val, j), stream, recurse + 1, &opts,
			this);
    }

  if (is_tuple)
    vorn_puts (")", stream);
  else
    vorn_puts ("}", stream);
}

// Selects the printer by type code once typedefs are removed. Byte strings, the unit type,
// strings, empty arrays, enums, structs and unions have a Rust form here; everything else ends at
// generic_print, where rust_decorations supplies the brackets and the words for true, false and
// void.
void
rust_language::value_print_inner (struct value *val, ui_file *stream,
				  int recurse,
				  const value_print_options *options) const
{
  struct value_print_options opts = *options;
  opts.deref_ref = true;

  // A setting still at its default is decided here from the option for structs, because
  // val_print_struct tests the field as a plain yes or no.
  if (opts.prettyformat == Val_prettyformat_default)
    opts.prettyformat = (opts.prettyformat_structs
			 ? Val_prettyformat : Val_no_prettyformat);

  struct type *type = check_typedef (value_type (val));
  switch (type->code ())
    {
    case TYPE_CODE_PTR:
      if (rust_byte_string_pointer_p (type))
	{
	  LONGEST low_bound, high_bound;
	  struct type *array_type = check_typedef (type->target_type ());
	  // rust_byte_string_pointer_p has just obtained these bounds, so the result need not be
	  // tested again. Bounds of 0 to 4 make 4 - 0 + 1 = 5 bytes to print.
	  get_array_bounds (array_type, &low_bound, &high_bound);
	  CORE_ADDR addr = value_as_address (val);
	  if (opts.addressprint)
	    {
	      vorn_puts (paddress (type->arch (), addr), stream);
	      vorn_puts (" ", stream);
	    }
	  vorn_puts ("b", stream);
	  val_print_string (check_typedef (array_type->target_type ()),
			    "ASCII", addr, high_bound - low_bound + 1, stream,
			    &opts);
	  break;
	}
      goto generic_print;

    case TYPE_CODE_INT:
      /* The unit type.  */
      if (type->is_unsigned () && type->length () == 0
	  && type->name () != nullptr && strcmp (type->name (), "()") == 0)
	{
	  vorn_puts ("()", stream);
	  break;
	}
      goto generic_print;

    case TYPE_CODE_STRING:
      {
	LONGEST low_bound, high_bound;

	// The length of a string is known only from its bounds, so without them nothing can be printed
	// and an error is raised.
	if (!get_array_bounds (type, &low_bound, &high_bound))
	  error (_("Could not determine the array bounds"));

	/* A plain string type holds a byte string.  */
	vorn_puts ("b", stream);
	printstr (stream, type->target_type (),
		  value_contents_for_printing (val).data (),
		  high_bound - low_bound + 1, "ASCII", 0, &opts);
      }
      break;

    case TYPE_CODE_ARRAY:
      {
	LONGEST low_bound, high_bound;

	// An empty array has bounds such as 0 to -1, and -1 - 0 + 1 is 0. An array whose bounds cannot
	// be found goes to the generic printer like a filled one.
	if (get_array_bounds (type, &low_bound, &high_bound)
	    && high_bound - low_bound + 1 == 0)
	  vorn_puts ("[]", stream);
	else
	  goto generic_print;
      }
      break;

    case TYPE_CODE_UNION:
      /* An untagged union prints as a struct whose fields overlap.  */
      val_print_struct (val, stream, recurse, &opts);
      break;

    case TYPE_CODE_STRUCT:
      // An enum has the struct type code too, so it must be tested first; val_print_struct would
      // take its variants for ordinary fields.
      if (rust_enum_p (type))
	print_enum (val, stream, recurse, &opts);
      else
	val_print_struct (val, stream, recurse, &opts);
      break;

    default:
    generic_print:
      generic_value_print (val, stream, recurse, &opts, &rust_decorations);
    }
}

void
rust_language::value_print (struct value *val, ui_file *stream,
			    const value_print_options *options) const
{
  value_print_options opts = *options;
  opts.deref_ref = true;

  struct type *type = check_typedef (value_type (val));
  // A pointer is preceded by its type in parentheses. The test uses the type without typedefs, but
  // the type as declared is printed, so an alias shows under its own name.
  if (type->is_pointer_or_reference ())
    {
      vorn_printf (stream, "(");
      type_print (value_type (val), "", stream, -1);
      vorn_printf (stream, ") ");
    }

  return common_val_print (val, stream, 0, &opts, this);
}

/* The expression nodes.  */

/* The usize of EXP's language.  */
static struct type *
rust_usize_type (struct expression *exp)
{
  // The name is looked up in the language of EXP, where language_arch_info has registered it for
  // Rust. A language without such a type leads to the error, so callers can use the result
  // unchecked.
  struct type *usize = language_lookup_primitive_type (exp->language_defn,
						       exp->vornarch,
						       "usize");
  if (usize == nullptr)
    error (_("Could not find Rust type %s"), "usize");
  return usize;
}

/* A lazy value of TYPE at a new block of inferior memory.  */
static struct value *
rust_allocate_in_inferior (struct type *type, CORE_ADDR *addrp)
{
  // This changes the inferior, so the callers here avoid it under EVAL_AVOID_SIDE_EFFECTS. The
  // address is returned as well, so that they can make a new lazy value once the block is filled.
  struct value *addrval = value_allocate_space_in_inferior (type->length ());
  *addrp = value_as_long (addrval);
  return value_at_lazy (type, *addrp);
}

// The "!" of Rust is logical on bool and bitwise on integers. The complement of a true byte, 1,
// would be 0xfe, which is not false.
struct value *
eval_op_rust_complement (struct type *expect_type, struct expression *exp,
			 enum noside noside, enum exp_opcode opcode,
			 struct value *value)
{
  if (value_type (value)->code () == TYPE_CODE_BOOL)
    return value_from_longest (value_type (value), value_logical_not (value));
  return value_complement (value);
}

struct value *
eval_op_rust_array (struct type *expect_type, struct expression *exp,
		    enum noside noside, enum exp_opcode opcode,
		    struct value *elt, struct value *ncopies)
{
  int copies = value_as_long (ncopies);
  if (copies < 0)
    error (_("Array with negative number of elements"));

  // The element has been evaluated once, and the same value is repeated. Three copies give the
  // index range 0 to 2. Outside normal evaluation only a value of the right array type is made,
  // with no elements filled in.
  if (noside == EVAL_NORMAL)
    {
      std::vector<struct value *> eltvec (copies, elt);
      return value_array (0, copies - 1, eltvec);
    }
  struct type *arraytype
    = lookup_array_range_type (value_type (elt), 0, copies - 1);
  return allocate_value (arraytype);
}

// Builds a struct with the name and fields of a range type from the Rust standard library.
// rust_range_type_p and rust_compute_range recognize it by these same names when it is used as an
// index.
struct value *
rust_range (struct type *expect_type, struct expression *exp,
	    enum noside noside, enum range_flag kind, struct value *low,
	    struct value *high)
{
  struct type *index_type = nullptr;
  if (low != nullptr && high != nullptr)
    {
      // Both fields get one index type, so bounds of different types are refused and not
      // converted.
      if (!types_equal (value_type (low), value_type (high)))
	error (_("Range expression with different types"));
      index_type = value_type (low);
    }
  else if (low != nullptr)
    index_type = value_type (low);
  else if (high != nullptr)
    index_type = value_type (high);

  // The flag matters only when there is a high bound: "1..3" becomes Range and "1..=3"
  // RangeInclusive, while "1.." is RangeFrom either way.
  bool inclusive = !(kind & RANGE_HIGH_BOUND_EXCLUSIVE);
  const char *name;
  if (low == nullptr)
    {
      if (high == nullptr)
	name = "std::ops::RangeFull";
      else
	name = inclusive ? "std::ops::RangeToInclusive" : "std::ops::RangeTo";
    }
  else if (high == nullptr)
    name = "std::ops::RangeFrom";
  else
    name = inclusive ? "std::ops::RangeInclusive" : "std::ops::Range";

  // For ".." there is no bound to take a type from, yet rust_composite_type needs a type to copy.
  // The bool type fills that role; no field gets it.
  struct type *owner = index_type;
  if (owner == nullptr)
    owner = language_bool_type (exp->language_defn, exp->vornarch);
  struct type *range_type
    = rust_composite_type (owner, name,
			   low == nullptr ? nullptr : "start", index_type,
			   high == nullptr ? nullptr : "end", index_type);

  // This has to come before the allocation below, which changes the inferior.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return value_zero (range_type, lval_memory);

  CORE_ADDR addr;
  struct value *result = rust_allocate_in_inferior (range_type, &addr);
  if (low != nullptr)
    {
      struct value *start = value_struct_elt (&result, {}, "start", nullptr,
					      "range");
      value_assign (start, low);
    }
  if (high != nullptr)
    {
      struct value *end = value_struct_elt (&result, {}, "end", nullptr,
					    "range");
      value_assign (end, high);
    }
  // RESULT may have read its contents before the bounds were stored. A new lazy value reads them
  // afterward.
  return value_at_lazy (range_type, addr);
}

/* The bounds of the range value RANGE: *LOW, *HIGH and the defaulted
   ones in *KIND.  */
static void
rust_compute_range (struct type *type, struct value *range, LONGEST *low,
		    LONGEST *high, unsigned *kind)
{
  *low = 0;
  *high = 0;
  *kind = RANGE_LOW_BOUND_DEFAULT | RANGE_HIGH_BOUND_DEFAULT;

  // For ".." both bounds stay defaulted, and rust_subscript replaces them with those of the array
  // or slice.
  if (type->num_fields () == 0)
    return;

  /* A range made only for its type is a lazy zero: its fields must come
     from its zero contents, not from memory.  */
  if (value_lazy (range))
    value_fetch_lazy (range);

  int i = 0;
  if (field_name_is (type->field (0), "start"))
    {
      *kind = RANGE_HIGH_BOUND_DEFAULT;
      *low = value_as_long (value_field (range, 0));
      ++i;
    }
  // Both default flags still set means that no "start" was seen, so only the low bound remains
  // defaulted. With a "start" before it, the range is a standard one with two given bounds.
  if (type->num_fields () > i && field_name_is (type->field (i), "end"))
    {
      *kind = (*kind == (RANGE_LOW_BOUND_DEFAULT | RANGE_HIGH_BOUND_DEFAULT)
	       ? RANGE_LOW_BOUND_DEFAULT : RANGE_STANDARD);
      *high = value_as_long (value_field (range, i));

      // *HIGH is always exclusive for the caller: "1..=3" and "1..4" both leave 4 there, and the
      // length is the plain difference of the bounds.
      if (rust_inclusive_range_type_p (type))
	++*high;
    }
}

// Serves both "x[i]" and "&x[i]", and slices when RHS is a range. Without side effects only the
// type of the result is worked out. Otherwise the container is reduced to a base and a length, the
// indexes are checked, and a wanted slice is written to inferior memory as a new pointer and
// length pair.
struct value *
rust_subscript (struct type *expect_type, struct expression *exp,
		enum noside noside, bool for_addr, struct value *lhs,
		struct value *rhs)
{
  struct value *result;
  struct type *rhstype;
  LONGEST low, high_bound;
  unsigned kind = RANGE_LOW_BOUND_DEFAULT | RANGE_HIGH_BOUND_DEFAULT;
  LONGEST high = 0;
  bool want_slice = false;

  rhstype = check_typedef (value_type (rhs));
  if (rust_range_type_p (rhstype))
    {
      if (!for_addr)
	error (_("Can't take slice of array without '&'"));
      rust_compute_range (rhstype, rhs, &low, &high, &kind);
      want_slice = true;
    }
  else
    low = value_as_long (rhs);

  struct type *type = check_typedef (value_type (lhs));
  struct type *usize = rust_usize_type (exp);
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    {
      // Only the type matters in this mode, and the index may be a zero that stands for a value
      // not computed, so no bounds are checked.
      struct type *base_type = nullptr;
      if (type->code () == TYPE_CODE_ARRAY)
	base_type = type->target_type ();
      else if (rust_slice_type_p (type))
	{
	  for (int i = 0; i < type->num_fields (); ++i)
	    if (field_name_is (type->field (i), "data_ptr"))
	      {
		base_type = type->field (i).type ()->target_type ();
		break;
	      }
	  if (base_type == nullptr)
	    error (_("Could not find 'data_ptr' in slice type"));
	}
      else if (type->code () == TYPE_CODE_PTR)
	base_type = type->target_type ();
      else
	error (_("Cannot subscript non-array type"));

      struct type *new_type;
      // Part of a slice keeps the type of the whole, so part of a "&str" is again a "&str". For an
      // array or a pointer a slice type is made, under the same name that the evaluation below
      // uses, so that both modes agree on the type.
      if (want_slice)
	{
	  if (rust_slice_type_p (type))
	    new_type = type;
	  else
	    new_type = rust_slice_type ("&[*vorn*]", base_type, usize);
	}
      else if (for_addr)
	/* "&x[i]" is a pointer to the element, as it is when evaluated.  */
	new_type = lookup_pointer_type (base_type);
      else
	new_type = base_type;

      // An address or a slice is a temporary and no lvalue, while an element keeps the lvalue kind
      // of its container, so that it can still be assigned to or have its address taken.
      return value_zero (new_type, for_addr ? not_lval : VALUE_LVAL (lhs));
    }
  else
    {
      LONGEST low_bound;
      struct value *base;

      if (type->code () == TYPE_CODE_ARRAY)
	{
	  base = lhs;
	  if (!get_array_bounds (type, &low_bound, &high_bound))
	    error (_("Can't compute array bounds"));
	  if (low_bound != 0)
	    error (_("Found array with non-zero lower bound"));
	  // The bound of an array is its last index, but the checks below want a length as a slice has
	  // it: bounds 0 to 4 make 5.
	  ++high_bound;
	}
      else if (rust_slice_type_p (type))
	{
	  struct value *len;

	  base = value_struct_elt (&lhs, {}, "data_ptr", nullptr, "slice");
	  len = value_struct_elt (&lhs, {}, "length", nullptr, "slice");
	  low_bound = 0;
	  high_bound = value_as_long (len);
	}
      else if (type->code () == TYPE_CODE_PTR)
	{
	  base = lhs;
	  low_bound = 0;
	  // A pointer carries no length, so the largest value stands in and no index is too large.
	  high_bound = std::numeric_limits<LONGEST>::max ();
	}
      else
	error (_("Cannot subscript non-array type"));

      if (want_slice && (kind & RANGE_LOW_BOUND_DEFAULT))
	low = low_bound;
      if (low < 0)
	error (_("Index less than zero"));
      if (low > high_bound)
	error (_("Index greater than length"));

      // For a slice this is the first element, whose type and address the new slice is built from.
      result = value_subscript (base, low);
    }

  if (for_addr)
    {
      if (want_slice)
	{
	  struct type *slice;

	  // An open end runs to the length: "&a[1..]" on five elements sets HIGH to 5, and the slice
	  // is 5 - 1 = 4 long.
	  if (kind & RANGE_HIGH_BOUND_DEFAULT)
	    high = high_bound;
	  if (high < 0)
	    error (_("High index less than zero"));
	  // Equal bounds are allowed and give an empty slice. Reversed ones must stop here, since HIGH
	  // - LOW would store a negative length.
	  if (low > high)
	    error (_("Low index greater than high index"));
	  if (high > high_bound)
	    error (_("High index greater than length"));

	  // A slice of a slice inherits the name, so part of a "&str" still prints as text; arrays and
	  // pointers get the made-up name.
	  const char *new_name = ((type != nullptr
				   && rust_slice_type_p (type))
				  ? type->name () : "&[*vorn*]");

	  slice = rust_slice_type (new_name, value_type (result), usize);

	  CORE_ADDR addr;
	  struct value *addrval = rust_allocate_in_inferior (slice, &addr);
	  // Filling by position is right here because rust_slice_type has just created the fields in
	  // this order; a slice type from the program could have them the other way round.
	  value_assign (value_field (addrval, 0), value_addr (result));
	  value_assign (value_field (addrval, 1),
			value_from_longest (usize, high - low));
	  result = value_at_lazy (slice, addr);
	}
      else
	result = value_addr (result);
    }

  return result;
}

namespace expr
{

// A subscript without "&" in front: the false FOR_ADDR makes rust_subscript refuse a range. The
// form with "&" goes through slice, which rust_unop_addr_operation calls.
value *
rust_subscript_operation::evaluate (struct type *expect_type,
				    struct expression *exp,
				    enum noside noside)
{
  value *arg1 = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  value *arg2 = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
  return rust_subscript (expect_type, exp, noside, false, arg1, arg2);
}

value *
rust_subscript_operation::slice (struct type *expect_type,
				 struct expression *exp,
				 enum noside noside)
{
  value *arg1 = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  value *arg2 = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
  return rust_subscript (expect_type, exp, noside, true, arg1, arg2);
}

value *
rust_unop_addr_operation::evaluate (struct type *expect_type,
				    struct expression *exp,
				    enum noside noside)
{
  // The operand is inspected before it is evaluated, because "a[1..3]" evaluated by itself raises
  // an error. A subscript node is asked through slice, which also handles "&a[i]" with a plain
  // index; other operands use the usual way to take an address.
  operation *oper = std::get<0> (m_storage).get ();
  rust_subscript_operation *sub_op
    = dynamic_cast<rust_subscript_operation *> (oper);
  if (sub_op != nullptr)
    return sub_op->slice (expect_type, exp, noside);
  return oper->evaluate_for_address (exp, noside);
}

bool
rust_range_operation::uses_objfile (struct objfile *objfile) const
{
  // An initializer list copies its elements, and these owning pointers cannot be copied, so the
  // list holds references. A null pointer stands for an open end of the range.
  for (const operation_up &bound : { std::cref (std::get<1> (m_storage)),
				     std::cref (std::get<2> (m_storage)) })
    if (bound != nullptr && bound->uses_objfile (objfile))
      return true;
  return false;
}

void
rust_range_operation::dump (ui_file *stream, int depth) const
{
  dump_for_expression (stream, depth, opcode ());
  dump_for_expression (stream, depth + 1, std::get<0> (m_storage));
  for (const operation_up &bound : { std::cref (std::get<1> (m_storage)),
				     std::cref (std::get<2> (m_storage)) })
    if (bound != nullptr)
      bound->dump (stream, depth + 1);
}

value *
rust_range_operation::evaluate (struct type *expect_type,
				struct expression *exp, enum noside noside)
{
  auto kind = std::get<0> (m_storage);
  // A missing bound stays a null value, which rust_range takes as an open end.
  value *low = nullptr;
  if (std::get<1> (m_storage) != nullptr)
    low = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
  value *high = nullptr;
  if (std::get<2> (m_storage) != nullptr)
    high = std::get<2> (m_storage)->evaluate (nullptr, exp, noside);
  return rust_range (expect_type, exp, noside, kind, low, high);
}

/* The concrete type of the trait objects whose vtable is at VTABLE: the
   type the vtable symbol found there records.  The symbol readers record
   none yet, so trait objects are dereferenced as they are.  */
static struct type *
rust_vtable_concrete_type (CORE_ADDR vtable)
{
  return nullptr;
}

/* The pointer to the concrete value behind the trait object VAL, or
   null when VAL is none or its concrete type is not known.  */
static struct value *
rust_get_trait_object_pointer (struct value *val)
{
  struct type *type = check_typedef (value_type (val));

  // Only a struct of exactly two fields named "pointer" and "vtable" qualifies; a field with
  // another name ends the search below.
  if (type->code () != TYPE_CODE_STRUCT || type->num_fields () != 2)
    return nullptr;

  /* The vtable may be either field.  */
  int vtable_field = 0;
  for (int i = 0; i < 2; ++i)
    {
      if (field_name_is (type->field (i), "vtable"))
	vtable_field = i;
      else if (!field_name_is (type->field (i), "pointer"))
	return nullptr;
    }

  CORE_ADDR vtable = value_as_address (value_field (val, vtable_field));
  struct type *concrete = rust_vtable_concrete_type (vtable);
  if (concrete == nullptr)
    return nullptr;

  struct type *pointer_type = lookup_pointer_type (concrete);
  // With two fields, numbered 0 and 1, the one that is not the vtable is at 1 - VTABLE_FIELD.
  return value_cast (pointer_type, value_field (val, 1 - vtable_field));
}

value *
rust_unop_ind_operation::evaluate (struct type *expect_type,
				   struct expression *exp,
				   enum noside noside)
{
  // The search for a concrete type reads an address out of the value, so it is kept to normal
  // evaluation, where the value has real contents.
  if (noside != EVAL_NORMAL)
    return unop_ind_operation::evaluate (expect_type, exp, noside);

  struct value *value = std::get<0> (m_storage)->evaluate (nullptr, exp,
							   noside);
  struct value *trait_ptr = rust_get_trait_object_pointer (value);
  if (trait_ptr != nullptr)
    value = trait_ptr;

  return value_ind (value);
}

value *
rust_struct_anon::evaluate (struct type *expect_type,
			    struct expression *exp, enum noside noside)
{
  value *lhs = std::get<1> (m_storage)->evaluate (nullptr, exp, noside);
  int field_number = std::get<0> (m_storage);

  struct type *type = value_type (lhs);

  if (type->code () == TYPE_CODE_STRUCT)
    {
      struct type *outer_type = nullptr;

      if (rust_enum_p (type))
	{
	  // The variant is reached in two steps: the resolved type tells which one is live, then LHS
	  // and TYPE are replaced by that variant. OUTER_TYPE keeps the enum for the messages and,
	  // when null, says that there was none.
	  type = resolve_dynamic_type (type, value_contents (lhs),
				       value_address (lhs));

	  if (rust_empty_enum_p (type))
	    error (_("Cannot access field %d of empty enum %s"),
		   field_number, type->name ());

	  int fieldno = rust_enum_variant (type);
	  lhs = value_primitive_field (lhs, 0, fieldno, type);
	  outer_type = type;
	  type = value_type (lhs);
	}

      int nfields = type->num_fields ();

      // The number comes straight from the expression and must be checked before it is used as an
      // index: with 3 fields, 0 to 2 are accepted.
      if (field_number >= nfields || field_number < 0)
	{
	  if (outer_type != nullptr)
	    error (_("Cannot access field %d of variant %s::%s, "
		     "there are only %d fields"),
		   field_number, outer_type->name (),
		   rust_last_path_segment (type->name ()),
		   nfields);
	  else
	    error (_("Cannot access field %d of %s, "
		     "there are only %d fields"),
		   field_number, type->name (), nfields);
	}

      /* A tuple's fields are named as a tuple struct's.  */
      if (!rust_tuple_struct_type_p (type))
	{
	  if (outer_type != nullptr)
	    error (_("Variant %s::%s is not a tuple variant"),
		   outer_type->name (),
		   rust_last_path_segment (type->name ()));
	  else
	    error (_("Attempting to access anonymous field %d "
		     "of %s, which is not a tuple, tuple struct, or "
		     "tuple-like variant"),
		   field_number, type->name ());
	}

      // The field number serves directly as the index of the field, which the checks on range and
      // shape above have prepared.
      return value_primitive_field (lhs, 0, field_number, type);
    }
  else
    error (_("Anonymous field access is only allowed on tuples, \
tuple structs, and tuple-like enum variants"));
}

value *
rust_structop::evaluate (struct type *expect_type, struct expression *exp,
			 enum noside noside)
{
  value *lhs = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  const char *field_name = std::get<1> (m_storage).c_str ();

  struct value *result;
  struct type *type = value_type (lhs);
  if (type->code () == TYPE_CODE_STRUCT && rust_enum_p (type))
    {
      // As in rust_struct_anon, LHS is narrowed to the live variant first, so the name is searched
      // among the fields of that variant only.
      type = resolve_dynamic_type (type, value_contents (lhs),
				   value_address (lhs));

      if (rust_empty_enum_p (type))
	error (_("Cannot access field %s of empty enum %s"),
	       field_name, type->name ());

      int fieldno = rust_enum_variant (type);
      lhs = value_primitive_field (lhs, 0, fieldno, type);

      struct type *outer_type = type;
      type = value_type (lhs);
      // A tuple variant is refused before the search, because its fields do exist under names such
      // as "__0" and could be found by them.
      if (rust_tuple_type_p (type) || rust_tuple_struct_type_p (type))
	error (_("Attempting to access named field %s of tuple "
		 "variant %s::%s, which has only anonymous fields"),
	       field_name, outer_type->name (),
	       rust_last_path_segment (type->name ()));

      try
	{
	  // An error from the search speaks only of a structure. It is caught below so that the
	  // message can name the enum and the variant.
	  result = value_struct_elt (&lhs, {}, field_name, nullptr,
				     "structure");
	}
      catch (const vorn_exception_error &except)
	{
	  error (_("Could not find field %s of struct variant %s::%s"),
		 field_name, outer_type->name (),
		 rust_last_path_segment (type->name ()));
	}
    }
  else
    result = value_struct_elt (&lhs, {}, field_name, nullptr, "structure");
  // The lookup is needed in either mode, since it gives the type of the field. Here the contents
  // are then replaced by zeros and the lvalue kind is kept.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    result = value_zero (value_type (result), VALUE_LVAL (result));
  return result;
}

// Calls the method as the function "TYPE::NAME" with the receiver as first argument. The receiver
// has to be evaluated in each mode because its type is part of the name that is looked up, so an
// unknown method is an error even without side effects.
value *
rust_structop::evaluate_funcall (struct type *expect_type,
				 struct expression *exp,
				 enum noside noside,
				 const std::vector<operation_up> &ops)
{
  // One slot more than the written arguments, for the receiver: two arguments make a vector of
  // three.
  std::vector<struct value *> args (ops.size () + 1);

  /* The receiver's type names the method.  */
  args[0] = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  /* References are followed to the value itself.  */
  while (value_type (args[0])->code () == TYPE_CODE_PTR)
    args[0] = value_ind (args[0]);

  struct type *type = value_type (args[0]);
  // A tuple has the struct type code as well, but its name is a list of types and not a path that
  // a function could be under.
  if ((type->code () != TYPE_CODE_STRUCT
       && type->code () != TYPE_CODE_UNION
       && type->code () != TYPE_CODE_ENUM)
      || rust_tuple_type_p (type))
    error (_("Method calls only supported on struct or enum types"));
  if (type->name () == nullptr)
    error (_("Method call on nameless type"));

  // A receiver of type "krate::Point" and the method "norm" give "krate::Point::norm", which is
  // looked up from the selected block.
  std::string name = (std::string (type->name ()) + "::"
		      + std::get<1> (m_storage));

  const struct block *block = get_selected_block (0);
  struct block_symbol sym = lookup_symbol (name.c_str (), block,
					   VAR_DOMAIN, nullptr);
  if (sym.symbol == nullptr)
    error (_("Could not find function named '%s'"), name.c_str ());

  struct type *fn_type = sym.symbol->type ();
  // Without a parameter there is no place for the receiver, and the test below could not read
  // field 0.
  if (fn_type->num_fields () == 0)
    error (_("Function '%s' takes no arguments"), name.c_str ());

  // The pointers were all followed above to reach the type name. A method that takes "&self" needs
  // an address again, while one that takes "self" gets the value.
  if (fn_type->field (0).type ()->code () == TYPE_CODE_PTR)
    args[0] = value_addr (args[0]);

  value *function = address_of_variable (sym.symbol, block);

  for (size_t i = 0; i < ops.size (); ++i)
    args[i + 1] = ops[i]->evaluate (nullptr, exp, noside);

  // The arguments have been evaluated by now in either mode, so their errors are reported. Only
  // the call, which would run the inferior, is left out, and the return type alone gives the
  // result.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    return value_zero (fn_type->target_type (), not_lval);
  return call_function_by_hand (function, nullptr, args);
}

bool
rust_aggregate_operation::uses_objfile (struct objfile *objfile) const
{
  if (check_objfile (std::get<0> (m_storage), objfile))
    return true;
  // The base is the only operation here that may be null; "T { ..BASE }" sets it, and a literal
  // that names its fields alone does not.
  if (std::get<1> (m_storage) != nullptr
      && std::get<1> (m_storage)->uses_objfile (objfile))
    return true;
  return check_objfile (std::get<2> (m_storage), objfile);
}

void
rust_aggregate_operation::dump (ui_file *stream, int depth) const
{
  dump_for_expression (stream, depth, opcode ());
  dump_for_expression (stream, depth + 1, std::get<0> (m_storage));
  if (std::get<1> (m_storage) != nullptr)
    std::get<1> (m_storage)->dump (stream, depth + 1);
  dump_for_expression (stream, depth + 1, std::get<2> (m_storage));
}

// Builds the literal in place in inferior memory: the block is allocated, the base is stored, then
// the named fields. This order must stay, since the base covers the whole block and would wipe out
// fields stored earlier.
value *
rust_aggregate_operation::evaluate (struct type *expect_type,
				    struct expression *exp,
				    enum noside noside)
{
  struct type *type = std::get<0> (m_storage);
  CORE_ADDR addr = 0;
  struct value *addrval = nullptr;
  value *result;

  if (noside == EVAL_NORMAL)
    addrval = rust_allocate_in_inferior (type, &addr);

  if (std::get<1> (m_storage) != nullptr)
    {
      struct value *init = std::get<1> (m_storage)->evaluate (nullptr, exp,
							      noside);
      if (noside == EVAL_NORMAL)
	{
	  /* The base is copied whole; the named fields then replace
	     their parts.  */
	  value_assign (addrval, init);
	}
    }

  for (const auto &item : std::get<2> (m_storage))
    {
      // The expressions are evaluated in each mode so that their errors show, but stored only when
      // there is a block to store them in.
      value *val = item.second->evaluate (nullptr, exp, noside);
      if (noside == EVAL_NORMAL)
	{
	  const char *fieldname = item.first.c_str ();
	  value *field = value_struct_elt (&addrval, {}, fieldname,
					   nullptr, "structure");
	  value_assign (field, val);
	}
    }

  // Nothing was allocated in this mode and ADDR is still zero, so the result is a value of TYPE
  // that does not refer to memory.
  if (noside == EVAL_AVOID_SIDE_EFFECTS)
    result = allocate_value (type);
  else
    result = value_at_lazy (type, addr);

  return result;
}

} /* namespace expr */

static rust_language rust_language_defn;

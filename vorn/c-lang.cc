// The C family of languages: C, C++, assembly and the minimal language,
// their primitive types, and the C rules for classifying, printing and
// fetching characters and strings.

#include "vorn/defs.h"
#include "vorn/c-lang.h"

#include <demangle.h>

#include "vorn/arch-utils.h"
#include "vorn/charset.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vornsupport/vorn_obstack.h"

/* Character classification.  */

c_string_type_values
classify_type (struct type *elttype, struct vornarch *arch,
	       const char **encoding)
{
  c_string_type_values result = C_CHAR;

  /* Typedefs are looked through one at a time, so that "wchar_t" is
     recognised whatever it is a typedef of.  */
  while (elttype != nullptr)
    {
      const char *name = elttype->name ();

      if (name == nullptr)
	break;

      if (strcmp (name, "wchar_t") == 0)
	{
	  result = C_WIDE_CHAR;
	  break;
	}
      if (strcmp (name, "char16_t") == 0)
	{
	  result = C_CHAR_16;
	  break;
	}
      if (strcmp (name, "char32_t") == 0)
	{
	  result = C_CHAR_32;
	  break;
	}

      if (elttype->code () != TYPE_CODE_TYPEDEF)
	break;

      struct type *target = elttype->target_type ();
      elttype = target != nullptr ? target : check_typedef (elttype);
      if (elttype == target && target == nullptr)
	break;
    }

  if (encoding != nullptr)
    *encoding = charset_for_string_type (result, arch);

  return result;
}

const char *
charset_for_string_type (c_string_type_values str_type, struct vornarch *arch)
{
  bool big_endian = false;

  switch (str_type & ~C_CHAR)
    {
    case C_STRING:
      return target_charset (arch);
    case C_WIDE_STRING:
      return big_endian ? "UTF-32BE" : "UTF-32LE";
    case C_STRING_16:
      return big_endian ? "UTF-16BE" : "UTF-16LE";
    case C_STRING_32:
      return big_endian ? "UTF-32BE" : "UTF-32LE";
    }
  internal_error (_("unhandled c_string_type"));
}

/* Whether TYPE, a string's element type, holds text.  */

static bool
textual_element_type_p (struct type *type)
{
  struct type *true_type = check_typedef (type);

  if (true_type->code () == TYPE_CODE_CHAR)
    return true;

  /* A one-byte integer, or one named like a character type, is text.  */
  for (struct type *iter = type; iter != nullptr; )
    {
      const char *name = iter->name ();
      if (name != nullptr
	  && (strcmp (name, "wchar_t") == 0 || strcmp (name, "char16_t") == 0
	      || strcmp (name, "char32_t") == 0))
	return true;
      if (iter->code () != TYPE_CODE_TYPEDEF)
	break;
      iter = iter->target_type ();
    }

  return (true_type->code () == TYPE_CODE_INT && true_type->length () == 1);
}

bool
c_is_string_type_p (struct type *type)
{
  type = check_typedef (type);
  while (type->code () == TYPE_CODE_REF)
    {
      type = type->target_type ();
      type = check_typedef (type);
    }

  switch (type->code ())
    {
    case TYPE_CODE_ARRAY:
      {
	struct type *element_type = type->target_type ();
	return (type->length () > 0
		&& check_typedef (element_type)->length () > 0
		&& textual_element_type_p (element_type));
      }
    case TYPE_CODE_STRING:
      return true;
    case TYPE_CODE_PTR:
      return textual_element_type_p (type->target_type ());
    default:
      return false;
    }
}

/* Printing.  The value and type printers come with the printing of
   values; until then the language says so.  */

void
c_emit_char (int c, struct type *type, ui_file *stream, int quoter)
{
  error (_("Characters cannot be printed yet."));
}

void
c_printchar (int c, struct type *type, ui_file *stream)
{
  error (_("Characters cannot be printed yet."));
}

void
c_printstr (ui_file *stream, struct type *type, const vorn_byte *string,
	    unsigned int length, const char *user_encoding,
	    int force_ellipses, const value_print_options *options)
{
  error (_("Strings cannot be printed yet."));
}





int
c_parse (struct parser_state *par_state)
{
  error (_("expression parsing not implemented for language \"%s\""),
	 current_language->natural_name ());
}

/* The primitive types.  */

void
c_language_arch_info (struct vornarch *vornarch,
		      struct language_arch_info *lai)
{
  const struct builtin_type *builtin = builtin_type (vornarch);

  lai->add_primitive_type (builtin->builtin_int);
  lai->add_primitive_type (builtin->builtin_long);
  lai->add_primitive_type (builtin->builtin_short);
  lai->add_primitive_type (builtin->builtin_char);
  lai->add_primitive_type (builtin->builtin_float);
  lai->add_primitive_type (builtin->builtin_double);
  lai->add_primitive_type (builtin->builtin_void);
  lai->add_primitive_type (builtin->builtin_long_long);
  lai->add_primitive_type (builtin->builtin_signed_char);
  lai->add_primitive_type (builtin->builtin_unsigned_char);
  lai->add_primitive_type (builtin->builtin_unsigned_short);
  lai->add_primitive_type (builtin->builtin_unsigned_int);
  lai->add_primitive_type (builtin->builtin_unsigned_long);
  lai->add_primitive_type (builtin->builtin_unsigned_long_long);
  lai->add_primitive_type (builtin->builtin_long_double);
  lai->add_primitive_type (builtin->builtin_complex);
  lai->add_primitive_type (builtin->builtin_double_complex);
  lai->add_primitive_type (builtin->builtin_decfloat);
  lai->add_primitive_type (builtin->builtin_decdouble);
  lai->add_primitive_type (builtin->builtin_declong);

  lai->set_string_char_type (builtin->builtin_char);
  lai->set_bool_type (builtin->builtin_int);
}

/* The languages.  */

class c_language : public c_family_language
{
public:
  c_language () : c_family_language (language_c) {}

  const char *name () const override
  { return "c"; }

  const char *natural_name () const override
  { return "C"; }

  const std::vector<const char *> &filename_extensions () const override
  {
    static const std::vector<const char *> extensions = { ".c" };
    return extensions;
  }

  void language_arch_info (struct vornarch *arch,
			   struct language_arch_info *lai) const override
  {
    c_language_arch_info (arch, lai);
  }
};

static c_language c_language_defn;

class cplus_language : public c_family_language
{
public:
  cplus_language () : c_family_language (language_cplus) {}

  const char *name () const override
  { return "c++"; }

  const char *natural_name () const override
  { return "C++"; }

  const char *get_digit_separator () const override
  { return "\'"; }

  const std::vector<const char *> &filename_extensions () const override
  {
    static const std::vector<const char *> extensions
      = { ".C", ".cc", ".cp", ".cpp", ".cxx", ".c++" };
    return extensions;
  }

  void language_arch_info (struct vornarch *arch,
			   struct language_arch_info *lai) const override
  {
    const struct builtin_type *builtin = builtin_type (arch);

    lai->add_primitive_type (builtin->builtin_int);
    lai->add_primitive_type (builtin->builtin_long);
    lai->add_primitive_type (builtin->builtin_short);
    lai->add_primitive_type (builtin->builtin_char);
    lai->add_primitive_type (builtin->builtin_float);
    lai->add_primitive_type (builtin->builtin_double);
    lai->add_primitive_type (builtin->builtin_void);
    lai->add_primitive_type (builtin->builtin_long_long);
    lai->add_primitive_type (builtin->builtin_signed_char);
    lai->add_primitive_type (builtin->builtin_unsigned_char);
    lai->add_primitive_type (builtin->builtin_unsigned_short);
    lai->add_primitive_type (builtin->builtin_unsigned_int);
    lai->add_primitive_type (builtin->builtin_unsigned_long);
    lai->add_primitive_type (builtin->builtin_unsigned_long_long);
    lai->add_primitive_type (builtin->builtin_long_double);
    lai->add_primitive_type (builtin->builtin_complex);
    lai->add_primitive_type (builtin->builtin_double_complex);
    lai->add_primitive_type (builtin->builtin_bool);
    lai->add_primitive_type (builtin->builtin_decfloat);
    lai->add_primitive_type (builtin->builtin_decdouble);
    lai->add_primitive_type (builtin->builtin_declong);
    lai->add_primitive_type (builtin->builtin_char16);
    lai->add_primitive_type (builtin->builtin_char32);
    lai->add_primitive_type (builtin->builtin_wchar);

    lai->set_string_char_type (builtin->builtin_char);
    lai->set_bool_type (builtin->builtin_bool, "bool");
  }

  struct language_pass_by_ref_info pass_by_reference_info
    (struct type *type) const override
  {
    return {};
  }

  bool sniff_from_mangled_name
    (const char *mangled,
     vorn::unique_xmalloc_ptr<char> *demangled) const override
  {
    demangled->reset (cplus_demangle (mangled, DMGL_PARAMS | DMGL_ANSI));
    return *demangled != nullptr;
  }

  vorn::unique_xmalloc_ptr<char> demangle_symbol (const char *mangled,
						 int options) const override
  {
    return vorn::unique_xmalloc_ptr<char> (cplus_demangle (mangled, options));
  }

  const char *name_of_this () const override
  { return "this"; }

  bool store_sym_names_in_linkage_form_p () const override
  { return false; }
};

static cplus_language cplus_language_defn;

class asm_language : public c_family_language
{
public:
  asm_language () : c_family_language (language_asm) {}

  const char *name () const override
  { return "asm"; }

  const char *natural_name () const override
  { return "Assembly"; }

  const std::vector<const char *> &filename_extensions () const override
  {
    static const std::vector<const char *> extensions
      = { ".s", ".sx", ".S" };
    return extensions;
  }

  void language_arch_info (struct vornarch *arch,
			   struct language_arch_info *lai) const override
  {
    c_language_arch_info (arch, lai);
  }
};

static asm_language asm_language_defn;

/* The language of symbols whose language is not known.  */

class minimal_language : public c_family_language
{
public:
  minimal_language () : c_family_language (language_minimal) {}

  const char *name () const override
  { return "minimal"; }

  const char *natural_name () const override
  { return "Minimal"; }

  void language_arch_info (struct vornarch *arch,
			   struct language_arch_info *lai) const override
  {
    c_language_arch_info (arch, lai);
  }
};

static minimal_language minimal_language_defn;

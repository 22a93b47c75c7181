// The C family of languages: C, C++, assembly and the minimal language,
// their primitive types, and the C rules for classifying, printing and
// fetching characters and strings.

#include "vorn/defs.h"
#include "vorn/c-lang.h"
#include "vorn/varobj.h"

#include "vorn/c-exp.h"

#include <demangle.h>
#include <optional>
#include <safe-ctype.h>

#include "vorn/arch-utils.h"
#include "vorn/charset.h"
#include "vorn/compile/compile.h"
#include "vorn/cp-abi.h"
#include "vorn/cp-support.h"
#include "vorn/findvar.h"
#include "vorn/target.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vornsupport/vorn_obstack.h"

/* Character classification.  */

c_string_type_values
classify_type (struct type *elttype, struct vornarch *arch,
	       const char **encoding)
{
  // C_CHAR is the fallback: a null type, an unnamed type, or a typedef chain that ends without
  // meeting one of the three wide names is classified as plain char. The names are tested before a
  // typedef is followed, so for a typedef "my_wc" of "wchar_t", itself a typedef of "int", the
  // first pass moves on from "my_wc" and the second stops at "wchar_t", before "int" could hide
  // it.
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

      // A named type that is not a typedef has nothing further to look through, so the kind stays
      // C_CHAR. Without this exit the loop would step into the target of some other type.
      if (elttype->code () != TYPE_CODE_TYPEDEF)
	break;

      struct type *target = elttype->target_type ();
      elttype = target != nullptr ? target : check_typedef (elttype);
      if (elttype == target && target == nullptr)
	break;
    }

  // ARCH matters only here, for the character set; the kind itself depends on type names alone.
  // Callers that want just the kind pass a null ENCODING.
  if (encoding != nullptr)
    *encoding = charset_for_string_type (result, arch);

  return result;
}

// Gives the character set in which the target stores text of kind STR_TYPE. Character and string
// kinds share one answer, because masking out C_CHAR turns C_CHAR_16 into C_STRING_16 and so on.
// Plain and wide text follow the charset settings for ARCH, whereas 16-bit and 32-bit text is
// fixed to UTF-16 and UTF-32.
const char *
charset_for_string_type (c_string_type_values str_type, struct vornarch *arch)
{
  // The byte order is spelled out in the encoding name, so that converted elements have the
  // target's layout and no byte-order mark is needed to tell it.
  bool big_endian = vornarch_byte_order (arch) == BFD_ENDIAN_BIG;

  switch (str_type & ~C_CHAR)
    {
    case C_STRING:
      return target_charset (arch);
    case C_WIDE_STRING:
      return target_wide_charset (arch);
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
  // The resolved type serves the code and length tests only. The name tests below must walk the
  // original TYPE, because resolving it drops the typedef names on the way.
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

  // Reached when no wide name was found. A one-byte integer such as "unsigned char" passes even
  // under a typedef, while a two-byte integer is text only if "char16_t" or another of the names
  // above occurs in its chain.
  return (true_type->code () == TYPE_CODE_INT && true_type->length () == 1);
}

// Tells whether a value of TYPE should be treated as text. References are peeled off first, and
// typedefs are resolved again after each one, since a reference may lead to a typedef of an array
// or pointer.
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
	// Both lengths must be positive: an array with no known extent, or with elements of no size,
	// has no characters to show. The original element type is handed on, not the resolved one,
	// because its typedef names decide whether it is wide text.
	struct type *element_type = type->target_type ();
	return (type->length () > 0
		&& check_typedef (element_type)->length () > 0
		&& textual_element_type_p (element_type));
      }
    case TYPE_CODE_STRING:
      return true;
    case TYPE_CODE_PTR:
      // A pointer has no length to test, so only the pointed-to type decides; "wchar_t *"
      // qualifies and "int *" does not.
      return textual_element_type_p (type->target_type ());
    default:
      return false;
    }
}

// A null result means that NAME needs no change, not that something failed here. Only names with a
// space, such as "unsigned int", or the bare words "signed" and "unsigned", which have longer
// synonyms, go through the C++ canonicaliser; the rest are spared its cost.
vorn::unique_xmalloc_ptr<char>
c_canonicalize_name (const char *name)
{
  if (strchr (name, ' ') != nullptr
      || streq (name, "signed")
      || streq (name, "unsigned"))
    return cp_canonicalize_string (name);
  return nullptr;
}

// Appends VALUE to OUTPUT as exactly one element of TYPE, in the layout pack_long gives it. No
// character set conversion takes place, which is what a numeric escape needs: it names the
// element's value, not a character.
void
emit_numeric_character (struct type *type, unsigned long value,
			struct obstack *output)
{
  ULONGEST length = check_typedef (type)->length ();
  vorn_byte *buffer = (vorn_byte *) alloca (length);
  pack_long (buffer, type, value);
  obstack_grow (output, buffer, length);
}

// On entry *LENGTH is the number of elements wanted, or -1 to stop at a zero element; on return it
// is the number of elements, not bytes, placed in BUFFER. *CHAR_TYPE receives the element type
// with its typedefs intact, so that it can be classified again. Types other than arrays and
// pointers of text end in an error. The buffer is not given a terminator when it is copied from
// the value's contents, so rely on *LENGTH.
void
c_get_string (struct value *value, vorn::unique_xmalloc_ptr<vorn_byte> *buffer,
	      int *length, struct type **char_type, const char **charset)
{
  struct type *type = check_typedef (value_type (value));
  struct type *element_type = type->target_type ();
  // The request is saved because *LENGTH is overwritten with the result before the last test,
  // which still has to know whether -1 was asked for.
  int req_length = *length;
  enum bfd_endian byte_order = type_byte_order (type);
  /* How many elements can be read; -1 for no limit.  */
  LONGEST fetchlimit;

  if (element_type == nullptr)
    goto error;

  if (type->code () == TYPE_CODE_ARRAY)
    {
      /* An array with a single range index is read up to its end at
	 most.  */
      if (type->num_fields () == 1
	  && type->field (0).type ()->code () == TYPE_CODE_RANGE)
	{
	  LONGEST low_bound, high_bound;

	  get_discrete_bounds (type->field (0).type (),
			       &low_bound, &high_bound);
	  // Both bounds are inclusive: an array indexed 0 to 7 gives 7 - 0 + 1 = 8 elements.
	  fetchlimit = high_bound - low_bound + 1;
	}
      else
	fetchlimit = -1;
    }
  else if (type->code () == TYPE_CODE_PTR)
    fetchlimit = -1;
  else
    goto error;

  if (!textual_element_type_p (element_type))
    goto error;
  classify_type (element_type, element_type->arch (), charset);
  {
    // WIDTH lives in an inner block because C++ forbids a goto from jumping past an initialised
    // variable into its scope, and the checks above jump to the error label. Keep new initialised
    // locals inside these braces too.
    int width = check_typedef (element_type)->length ();

    /* A value the debugger holds (not an lvalue, in an internal variable
       or an array of known size) is read from its contents.  */
    if ((VALUE_LVAL (value) == not_lval
	 || VALUE_LVAL (value) == lval_internalvar
	 || type->code () == TYPE_CODE_ARRAY)
	&& fetchlimit >= 0
	&& (req_length == -1 || req_length <= fetchlimit))
      {
	int i;
	const vorn_byte *contents = value_contents (value).data ();

	if (req_length == -1)
	  {
	    /* Up to the first zero element, at most the whole array.  */
	    for (i = 0; i < fetchlimit; i++)
	      if (extract_unsigned_integer (contents + i * width, width,
					    byte_order) == 0)
		break;
	  }
	else
	  i = req_length;

	buffer->reset ((vorn_byte *) xmalloc (i * width));
	memcpy (buffer->get (), contents, i * width);
	*length = i;
      }
    else
      {
	CORE_ADDR addr;
	// An array's text starts at the address of the value itself, whereas a pointer's text starts
	// at the address the value contains. An array held elsewhere, say in a register, has no
	// address to read from, hence the error.
	if (type->code () == TYPE_CODE_ARRAY)
	  {
	    if (VALUE_LVAL (value) != lval_memory)
	      error (_("Attempt to take address of value "
		       "not located in memory."));
	    addr = value_address (value);
	  }
	else
	  addr = value_as_address (value);

	/* A requested length ignores the array's size.  */
	if (req_length > 0)
	  fetchlimit = -1;

	// The read reports bytes while the interface counts elements, so 12 bytes of 4-byte characters
	// become 3. If the elements read are 'h', 'i' and 0 for a request of -1, the trim below
	// reduces 3 to 2; with an explicit request the zero is kept, since the caller asked for that
	// many elements.
	int bytes_read;
	int err = target_read_string (addr, req_length, width,
				      fetchlimit < 0 ? UINT_MAX : fetchlimit,
				      buffer, &bytes_read);
	if (err != 0)
	  memory_error (TARGET_XFER_E_IO, addr);
	*length = bytes_read / width;
      }

    /* A terminating zero element is not part of the string.  */
    if (req_length == -1 && *length > 0
	&& extract_unsigned_integer (buffer->get () + (*length - 1) * width,
				     width, byte_order) == 0)
      --*length;
  }
  *char_type = element_type;
  // Success must leave here, or control would run on into the error label.
  return;

 error:
  {
    // TYPE has been resolved by now, so the message names the underlying type rather than the
    // typedef the user may have written.
    std::string type_str = type_to_string (type);
    if (!type_str.empty ())
      error (_("Trying to read string with inappropriate type `%s'."),
	     type_str.c_str ());
    else
      error (_("Trying to read string with inappropriate type."));
  }
}

/* The C rules for characters and strings.  */

/* The "u", "U" or "L" that marks a character or string of TYPE.  */

static const char *
string_prefix (struct type *type)
{
  // A null encoding skips the character set lookup, as only the kind is needed. Masking out C_CHAR
  // lets one set of cases serve both L'a' and L"a".
  switch (classify_type (type, get_current_arch (), nullptr) & ~C_CHAR)
    {
    case C_WIDE_STRING:
      return "L";
    case C_STRING_16:
      return "u";
    case C_STRING_32:
      return "U";
    default:
      return "";
    }
}

// Prints C as it appears between quotes, without the quotes or prefix. QUOTER is the surrounding
// quote character, passed on with the character set of TYPE.
void
c_emit_char (int c, struct type *type, ui_file *stream, int quoter)
{
  const char *encoding;

  classify_type (type, get_current_arch (), &encoding);
  generic_emit_char (c, type, stream, quoter, encoding);
}

void
c_printchar (int c, struct type *type, ui_file *stream)
{
  vorn_puts (string_prefix (type), stream);
  vorn_putc ('\'', stream);
  // The character goes through the current language rather than straight to c_emit_char, so a
  // language that overrides emitchar keeps its own escapes within C's quotes.
  current_language->emitchar (c, type, stream, '\'');
  vorn_putc ('\'', stream);
}

void
c_printstr (ui_file *stream, struct type *type, const vorn_byte *string,
	    unsigned int length, const char *user_encoding,
	    int force_ellipses, const value_print_options *options)
{
  const char *type_encoding;

  vorn_puts (string_prefix (type), stream);
  classify_type (type, get_current_arch (), &type_encoding);

  // A character set given by the caller wins over the one derived from TYPE; null and the empty
  // string both mean that none was given. The prefix above still follows TYPE in either case.
  const char *encoding = (user_encoding != nullptr && *user_encoding != '\0'
			  ? user_encoding : type_encoding);
  generic_printstr (stream, type, string, length, encoding, force_ellipses,
		    '"', 1, options);
}

/* The primitive types, in the order lookups meet them: C's, or with
   CPLUS those of C++, which adds bool after the complex types and the
   wide characters after the decimal floats.  */

static void
add_c_primitive_types (struct vornarch *vornarch,
		       struct language_arch_info *lai, bool cplus)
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
  if (cplus)
    lai->add_primitive_type (builtin->builtin_bool);
  lai->add_primitive_type (builtin->builtin_decfloat);
  lai->add_primitive_type (builtin->builtin_decdouble);
  lai->add_primitive_type (builtin->builtin_declong);
  if (cplus)
    {
      lai->add_primitive_type (builtin->builtin_char16);
      lai->add_primitive_type (builtin->builtin_char32);
      lai->add_primitive_type (builtin->builtin_wchar);
    }

  // The character type set here is the element type of plain string literals. Comparisons and the
  // like yield int in C but bool in C++, where the type is also registered by name.
  lai->set_string_char_type (builtin->builtin_char);
  if (cplus)
    lai->set_bool_type (builtin->builtin_bool, "bool");
  else
    lai->set_bool_type (builtin->builtin_int);
}

// Shared by C, assembly and the minimal language, which therefore offer the same primitive types;
// C++ calls the helper directly to get its extra ones.
void
c_language_arch_info (struct vornarch *vornarch,
		      struct language_arch_info *lai)
{
  add_c_primitive_types (vornarch, lai, false);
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
    // The list is static because the method returns a reference, which must stay valid after the
    // call.
    static const std::vector<const char *> extensions = { ".c" };
    return extensions;
  }

  void language_arch_info (struct vornarch *arch,
			   struct language_arch_info *lai) const override
  {
    c_language_arch_info (arch, lai);
  }

  std::unique_ptr<compile_instance> get_compile_instance () const override
  {
    return c_get_compile_context ();
  }

  std::string compute_program (compile_instance *inst, const char *input,
			       struct vornarch *arch,
			       const struct block *expr_block,
			       CORE_ADDR expr_pc) const override
  {
    return c_compute_program (inst, input, arch, expr_block, expr_pc);
  }
};

// Defined ahead of c_until_start_up on purpose: objects in one source file are initialised in the
// order of their definitions, so the language is constructed before current_language is pointed at
// it.
static c_language c_language_defn;

/* Until start-up chooses the language, expressions are C's, also in code
   that runs without the start-up.  */
static const bool c_until_start_up
  = (current_language = &c_language_defn, true);

class cplus_language : public c_family_language
{
public:
  cplus_language () : c_family_language (language_cplus) {}

  const char *name () const override
  { return "c++"; }

  const char *natural_name () const override
  { return "C++"; }

  // C++ allows an apostrophe between digits, so 1'000'000 is a single number.
  const char *get_digit_separator () const override
  { return "\'"; }

  const std::vector<const char *> &filename_extensions () const override
  {
    // ".C" differs from the C language's ".c" only in case, so the two must be told apart by a
    // case-sensitive comparison.
    static const std::vector<const char *> extensions
      = { ".C", ".cc", ".cp", ".cpp", ".cxx", ".c++" };
    return extensions;
  }

  void language_arch_info (struct vornarch *arch,
			   struct language_arch_info *lai) const override
  {
    add_c_primitive_types (arch, lai, true);
  }

  std::unique_ptr<compile_instance> get_compile_instance () const override
  {
    return cplus_get_compile_context ();
  }

  std::string compute_program (compile_instance *inst, const char *input,
			       struct vornarch *arch,
			       const struct block *expr_block,
			       CORE_ADDR expr_pc) const override
  {
    return cplus_compute_program (inst, input, arch, expr_block, expr_pc);
  }

  struct language_pass_by_ref_info pass_by_reference_info
    (struct type *type) const override
  {
    return cp_pass_by_reference (type);
  }

  // Succeeds only if MANGLED can be demangled as a C++ name. On failure *DEMANGLED is null, so the
  // pointer and the result always agree.
  bool sniff_from_mangled_name
    (const char *mangled,
     vorn::unique_xmalloc_ptr<char> *demangled) const override
  {
    *demangled = vorn_demangle (mangled, DMGL_PARAMS | DMGL_ANSI);
    return *demangled != nullptr;
  }

  vorn::unique_xmalloc_ptr<char> demangle_symbol (const char *mangled,
						 int options) const override
  {
    return vorn_demangle (mangled, options);
  }

  // Hashing and matching of names are both replaced for C++. Keep them in step: names that the
  // matcher treats as equal need equal hashes, or a hashed lookup would miss them.
  unsigned int search_name_hash (const char *name) const override
  {
    return cp_search_name_hash (name);
  }

  /* A wild name matches from the start of any scope component on.  */
  symbol_name_matcher_ftype *get_symbol_name_matcher_inner
    (const lookup_name_info &lookup_name) const override
  {
    return cp_get_symbol_name_matcher (lookup_name);
  }

  vorn::unique_xmalloc_ptr<char> class_name_from_physname
    (const char *physname) const override
  {
    return cp_class_name_from_physname (physname);
  }

  const struct lang_varobj_ops *varobj_ops () const override
  { return &cplus_varobj_ops; }

  const char *name_of_this () const override
  { return "this"; }

  bool store_sym_names_in_linkage_form_p () const override
  { return false; }
};

static cplus_language cplus_language_defn;

// Supplies only names, extensions and C's primitive types; the remaining behaviour is inherited
// from the C family class.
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

/* String and character literals.  */

/* Convert the normalised text [DATA, LIMIT) of one literal to the
   character set DEST_CHARSET in elements of TYPE, appending to OUTPUT.
   Runs between backslashes convert from the host character set; numeric
   escapes give one element each.  */

static void
parse_one_string (struct obstack *output, const char *data, int len,
		  const char *dest_charset, struct type *type)
{
  const char *limit = data + len;

  while (data < limit)
    {
      const char *p = data;

      /* Everything up to the next backslash converts as is.  */
      while (p < limit && *p != '\\')
	++p;
      // The run may be empty, as when the literal starts with an escape or two escapes are
      // adjacent. The width of 1 says that the host text is made of single bytes.
      convert_between_encodings (host_charset (), dest_charset,
				 (const vorn_byte *) data, p - data, 1,
				 output, translit_none);
      data = p;
      if (data == limit)
	break;

      /* An escape.  */
      ++data;
      if (data == limit)
	error (_("Malformed escape sequence"));

      switch (*data)
	{
	case '\\':
	  obstack_1grow (output, '\\');
	  ++data;
	  break;

	case 'x':
	  {
	    // Hex digits are taken for as long as they last, as in C, so "\x41" gives 4 * 16 + 1 = 65.
	    ++data;
	    if (data == limit || !ISXDIGIT (*data))
	      error (_("\\x used with no following hex digits."));
	    ULONGEST value = 0;
	    while (data < limit && ISXDIGIT (*data))
	      {
		value = value * 16 + fromhex (*data);
		++data;
	      }
	    emit_numeric_character (type, value, output);
	  }
	  break;

	case '0': case '1': case '2': case '3':
	case '4': case '5': case '6': case '7':
	  {
	    // At most three octal digits belong to the escape: "\101" gives 1 * 64 + 0 * 8 + 1 = 65,
	    // and in "\1012" the final 2 is an ordinary character.
	    ULONGEST value = 0;
	    for (int i = 0;
		 i < 3 && data < limit && *data >= '0' && *data <= '7';
		 ++i)
	      {
		value = value * 8 + (*data - '0');
		++data;
	      }
	    emit_numeric_character (type, value, output);
	  }
	  break;

	case 'u':
	case 'U':
	  {
	    int max_digits = *data == 'u' ? 4 : 8;
	    ++data;
	    if (data == limit || !ISXDIGIT (*data))
	      error (_("\\u used with no following hex digits"));
	    ULONGEST value = 0;
	    for (int i = 0; i < max_digits && data < limit && ISXDIGIT (*data);
		 ++i)
	      {
		value = value * 16 + fromhex (*data);
		++data;
	      }

	    /* The code point converts from UTF-32.  */
	    vorn_byte utf32[4] = {
	      (vorn_byte) (value >> 24), (vorn_byte) (value >> 16),
	      (vorn_byte) (value >> 8), (vorn_byte) value,
	    };
	    convert_between_encodings ("UTF-32BE", dest_charset, utf32, 4, 4,
				       output, translit_none);
	  }
	  break;

	default:
	  /* Not an escape after all: the character stands for itself.  */
	  break;
	}
    }
}

namespace expr
{

value *
c_string_operation::evaluate (struct type *expect_type,
			      struct expression *exp,
			      enum noside noside)
{
  struct type *type;
  struct value *result;
  c_string_type_values dest_type;
  const char *dest_charset;
  bool satisfy_expected = false;

  // The text of all adjacent literals grows here as one object. It is released on every way out,
  // including the errors thrown below.
  auto_obstack output;

  dest_type = std::get<0> (m_storage);

  switch (dest_type & ~C_CHAR)
    {
    case C_STRING:
      type = language_string_char_type (exp->language_defn,
					exp->vornarch);
      break;
    case C_WIDE_STRING:
      type = lookup_typename (exp->language_defn, "wchar_t", nullptr, 0);
      break;
    case C_STRING_16:
      type = lookup_typename (exp->language_defn, "char16_t", nullptr, 0);
      break;
    case C_STRING_32:
      type = lookup_typename (exp->language_defn, "char32_t", nullptr, 0);
      break;
    default:
      internal_error (_("unhandled c_string_type"));
    }

  /* An array of integers or characters that is expected is filled.  */
  if (expect_type && expect_type->code () == TYPE_CODE_ARRAY)
    {
      struct type *element_type
	= check_typedef (expect_type->target_type ());

      if (element_type->code () == TYPE_CODE_INT
	  || element_type->code () == TYPE_CODE_CHAR)
	{
	  // The expected element type replaces the literal's own, so numeric escapes and the
	  // terminator take its size. The character set is still chosen by the literal's prefix.
	  type = element_type;
	  satisfy_expected = true;
	}
    }

  dest_charset = charset_for_string_type (dest_type, exp->vornarch);

  // Each literal is parsed on its own before the results join, so an escape cannot run on into the
  // next: "\x4" "1" gives the element 4 followed by the character 1, not the single element 0x41.
  for (const std::string &item : std::get<1> (m_storage))
    parse_one_string (&output, item.c_str (), item.size (),
		      dest_charset, type);

  if ((dest_type & C_CHAR) != 0)
    {
      LONGEST value;

      if (obstack_object_size (&output) != type->length ())
	error (_("Could not convert character "
		 "constant to target character set"));
      value = unpack_long (type, (vorn_byte *) obstack_base (&output));
      result = value_from_longest (type, value);
    }
  else
    {
      // The terminator is a whole element, so a 4-byte wchar_t string gets four zero bytes.
      int element_size = type->length ();

      /* The terminating zero.  */
      for (int i = 0; i < element_size; ++i)
	obstack_1grow (&output, 0);

      if (satisfy_expected)
	{
	  LONGEST low_bound, high_bound;

	  if (!get_discrete_bounds (expect_type->index_type (),
				    &low_bound, &high_bound))
	    {
	      // Without usable bounds the element count comes from the array's size: 12 bytes of
	      // 4-byte elements give bounds 0 to 2.
	      low_bound = 0;
	      high_bound = (expect_type->length () / element_size) - 1;
	    }
	  /* A partial element counts: the characters may be narrower than
	     the array's elements.  */
	  ULONGEST size = obstack_object_size (&output);
	  // The terminator is counted, so "hello" needs 6 chars and fits an array of 6, while "hello!"
	  // needs 7 and is refused. Rounding up matters for wider elements: "abc" with a 4-byte zero
	  // is 7 bytes, and (7 + 3) / 4 = 2 elements. The second test, in bytes, keeps the copy below
	  // within the new value.
	  if ((size + element_size - 1) / element_size
	      > (ULONGEST) (high_bound - low_bound + 1)
	      || size > expect_type->length ())
	    error (_("Too many array elements"));

	  result = allocate_value (expect_type);
	  memcpy (value_contents_raw (result).data (), obstack_base (&output),
		  obstack_object_size (&output));
	}
      else
	result = value_cstring ((const char *) obstack_base (&output),
				obstack_object_size (&output),
				type);
    }
  return result;
}

value *
aspace_operation::evaluate (struct type *expect_type, struct expression *exp,
			    enum noside noside)
{
  // The operand is evaluated with no expected type and before the checks, so its own errors are
  // reported ahead of those about the address space.
  value *val = std::get<0> (m_storage)->evaluate (nullptr, exp, noside);
  const std::string &name = std::get<1> (m_storage);
  struct vornarch *arch = exp->vornarch;

  if (!is_integral_type (value_type (val)))
    error (_("Non-integral right operand for \"#\" operator."));

  if (!vornarch_address_spaces_p (arch))
    error (_("Address space conversion is not supported by the "
	     "architecture"));

  // Address space names belong to the architecture, so the same name may be known on one target
  // and rejected on another.
  std::optional<arch_addr_space_id> id
    = vornarch_name_to_address_space_id (arch, name.c_str ());
  if (!id.has_value ())
    error (_("Address space %s not recognised by the architecture"),
	   name.c_str ());

  // The conversion gets the integer's type together with its raw bytes, leaving the architecture
  // to interpret its size and sign and to combine it with the space's id.
  CORE_ADDR addr
    = vornarch_integer_to_address (arch, value_type (val),
				   value_contents (val).data (), *id);

  // The integer says nothing about what lies at the address, so the result points to void; the
  // user casts it to give it a type.
  struct type *void_ptr
    = lookup_pointer_type (builtin_type (arch)->builtin_void);
  return value_from_pointer (void_ptr, addr);
}

} /* namespace expr */

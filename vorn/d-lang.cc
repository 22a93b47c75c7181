// The D language: its language object, its built-in types, the name of
// the program's main function and the demangling of D names.

#include "vorn/defs.h"
#include "vorn/d-lang.h"

#include <demangle.h>

#include "vorn/c-lang.h"
#include "vorn/cp-support.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/registry.h"

/* The one main function of a D program: the run time calls it after its
   own start-up under this name.  */
static const char d_main_function_name[] = "D main";

// The symbol is only tested for presence and its address is not used. The result points at the
// static array, so a caller must not free it.
const char *
d_main_name ()
{
  bound_minimal_symbol msym
    = lookup_minimal_symbol (d_main_function_name, nullptr, nullptr);
  if (msym.minsym != nullptr)
    return d_main_function_name;
  return nullptr;
}

// The smart pointer from vorn_demangle gives up its buffer here, so a caller that drops the plain
// pointer leaks it. The demangle_symbol method below wraps it again at once.
char *
d_demangle (const char *symbol, int options)
{
  return vorn_demangle (symbol, options | DMGL_DLANG).release ();
}

// A thin adapter: most overrides hand over to the C printer or to the d_ functions, and the object
// adds no data members of its own.
class d_language : public language_defn
{
public:
  d_language () : language_defn (language_d) {}

  const char *name () const override
  { return "d"; }

  const char *natural_name () const override
  { return "D"; }

  const std::vector<const char *> &filename_extensions () const override
  {
    // Static because the method returns a reference, which would dangle if the vector were local
    // to the call.
    static const std::vector<const char *> extensions = { ".d" };
    return extensions;
  }

  void language_arch_info (struct vornarch *arch,
			   struct language_arch_info *lai) const override;

  // The output is overwritten even on failure, when it becomes null, so any name it held before is
  // lost.
  bool sniff_from_mangled_name
    (const char *mangled,
     vorn::unique_xmalloc_ptr<char> *demangled) const override
  {
    *demangled = vorn_demangle (mangled, DMGL_DLANG);
    return *demangled != nullptr;
  }

  vorn::unique_xmalloc_ptr<char> demangle_symbol (const char *mangled,
						 int options) const override
  {
    return vorn::unique_xmalloc_ptr<char> (d_demangle (mangled, options));
  }

  bool can_print_type_offsets () const override
  { return true; }

  void print_type (struct type *type, const char *varstring, ui_file *stream,
		   int show, int level,
		   const type_print_options *flags) const override
  {
    c_print_type (type, varstring, stream, show, level, la_language, flags);
  }

  struct block_symbol lookup_symbol_nonlocal
    (const char *name, const struct block *block,
     const domain_enum domain) const override
  {
    // Passing this as the language definition lets the lookup find primitive types such as "int",
    // which it tries only for names without a dot at the outermost scope level.
    return d_lookup_symbol_nonlocal (this, name, block, domain);
  }

  void value_print_inner (struct value *val, ui_file *stream, int recurse,
			  const value_print_options *options) const override
  {
    d_value_print_inner (val, stream, recurse, options);
  }

  int parser (struct parser_state *ps) const override
  { return d_parse (ps); }

  const char *name_of_this () const override
  { return "this"; }
};

// The list repeats the fields of builtin_d_type. A type added to that struct must also be added
// here, or it will not be registered as a primitive type of the language.
void
d_language::language_arch_info (struct vornarch *arch,
				struct language_arch_info *lai) const
{
  const struct builtin_d_type *builtin = builtin_d_type (arch);

  for (struct type *t : { builtin->builtin_void, builtin->builtin_bool,
			  builtin->builtin_byte, builtin->builtin_ubyte,
			  builtin->builtin_short, builtin->builtin_ushort,
			  builtin->builtin_int, builtin->builtin_uint,
			  builtin->builtin_long, builtin->builtin_ulong,
			  builtin->builtin_cent, builtin->builtin_ucent,
			  builtin->builtin_float, builtin->builtin_double,
			  builtin->builtin_real, builtin->builtin_ifloat,
			  builtin->builtin_idouble, builtin->builtin_ireal,
			  builtin->builtin_cfloat, builtin->builtin_cdouble,
			  builtin->builtin_creal, builtin->builtin_char,
			  builtin->builtin_wchar, builtin->builtin_dchar })
    lai->add_primitive_type (t);

  lai->set_string_char_type (builtin->builtin_char);
  lai->set_bool_type (builtin->builtin_bool, "bool");
}

// The key under which each architecture holds its own set of types.
static const registry<vornarch>::key<struct builtin_d_type> d_type_data;

const struct builtin_d_type *
builtin_d_type (struct vornarch *arch)
{
  struct builtin_d_type *result = d_type_data.get (arch);
  if (result != nullptr)
    return result;

  // The record is attached to the architecture before it is filled, with its fields still null.
  // Code below must not call builtin_d_type for the same architecture, as it would get the
  // half-filled record.
  result = d_type_data.emplace (arch);

  result->builtin_void = arch_type (arch, TYPE_CODE_VOID, TARGET_CHAR_BIT,
				    "void");
  // D fixes its integer widths, so they are literals here: long is 64 bits even on a 32-bit
  // target. The number after the width is 1 for unsigned and 0 for signed, as in ubyte and byte.
  result->builtin_bool = arch_boolean_type (arch, 8, 1, "bool");
  result->builtin_byte = arch_integer_type (arch, 8, 0, "byte");
  result->builtin_ubyte = arch_integer_type (arch, 8, 1, "ubyte");
  result->builtin_short = arch_integer_type (arch, 16, 0, "short");
  result->builtin_ushort = arch_integer_type (arch, 16, 1, "ushort");
  result->builtin_int = arch_integer_type (arch, 32, 0, "int");
  result->builtin_uint = arch_integer_type (arch, 32, 1, "uint");
  result->builtin_long = arch_integer_type (arch, 64, 0, "long");
  result->builtin_ulong = arch_integer_type (arch, 64, 1, "ulong");
  result->builtin_cent = arch_integer_type (arch, 128, 0, "cent");
  result->builtin_ucent = arch_integer_type (arch, 128, 1, "ucent");

  /* Bytes are small numbers, never characters.  */
  result->builtin_byte->set_instance_flags
    (result->builtin_byte->instance_flags () | TYPE_INSTANCE_FLAG_NOTTEXT);
  result->builtin_ubyte->set_instance_flags
    (result->builtin_ubyte->instance_flags () | TYPE_INSTANCE_FLAG_NOTTEXT);

  // Unlike the integers, the floating types take size and format from the architecture, so real is
  // as wide as the target's long double.
  result->builtin_float
    = arch_float_type (arch, vornarch_float_bit (arch), "float",
		       vornarch_float_format (arch));
  result->builtin_double
    = arch_float_type (arch, vornarch_double_bit (arch), "double",
		       vornarch_double_format (arch));
  result->builtin_real
    = arch_float_type (arch, vornarch_long_double_bit (arch), "real",
		       vornarch_long_double_format (arch));

  /* The imaginary types hold their number as the real ones do.  */
  result->builtin_ifloat
    = arch_float_type (arch, vornarch_float_bit (arch), "ifloat",
		       vornarch_float_format (arch));
  result->builtin_idouble
    = arch_float_type (arch, vornarch_double_bit (arch), "idouble",
		       vornarch_double_format (arch));
  result->builtin_ireal
    = arch_float_type (arch, vornarch_long_double_bit (arch), "ireal",
		       vornarch_long_double_format (arch));

  // Each complex type is built from its component type, so these calls must come after float,
  // double and real are set.
  result->builtin_cfloat = init_complex_type ("cfloat",
					      result->builtin_float);
  result->builtin_cdouble = init_complex_type ("cdouble",
					       result->builtin_double);
  result->builtin_creal = init_complex_type ("creal", result->builtin_real);

  // The three character types are unsigned and hold UTF-8, UTF-16 and UTF-32 code units. Though
  // char and ubyte are both 8 bits wide, only ubyte is marked as not text.
  result->builtin_char = arch_character_type (arch, 8, 1, "char");
  result->builtin_wchar = arch_character_type (arch, 16, 1, "wchar");
  result->builtin_dchar = arch_character_type (arch, 32, 1, "dchar");

  return result;
}

static d_language d_language_defn;

// The Go language: its language object and types, the decoding of Go
// symbol names, Go strings in type and value printing.

#include "vorn/defs.h"
#include "vorn/go-lang.h"

#include <cctype>
#include <cstring>

#include "vorn/block.h"
#include "vorn/c-lang.h"
#include "vorn/cli/cli-style.h"
#include "vorn/minsyms.h"
#include "vornsupport/registry.h"
#include "vorn/symtab.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

// Answers the debugger's Go-specific questions: which function is main, how a front-end symbol
// name reads in Go source, which built-in types an architecture has, and how Go strings are shown.
// The demangler and the package lookups share one decoder, unpack_mangled_go_symbol; it returns a
// single heap buffer holding the pieces, and its callers copy out what they need before freeing
// it. String handling rests on go_classify_struct_type, which both the type test and the value
// printer consult. Types and values that are not strings go on to the C printers. The built-in
// types are made once per architecture, on first request.
const char *
go_main_name ()
{
  bound_minimal_symbol msym = lookup_minimal_symbol ("main.main", nullptr,
						     nullptr);
  if (msym.minsym != nullptr)
    return "main.main";
  return nullptr;
}

/* Whether the struct TYPE is a Go string: a byte pointer "__data" and an
   integer "__length", or a record named "string".  */
enum go_type
go_classify_struct_type (struct type *type)
{
  // Typedefs are stripped here and again on each field, so a string seen through a typedef is
  // still recognised.
  type = check_typedef (type);

  // Both tests below apply only to two-field records, and fields 0 and 1 may be read only once
  // this has passed.
  if (type->num_fields () != 2)
    return GO_TYPE_NONE;

  struct type *data_type = check_typedef (type->field (0).type ());
  struct type *length_type = check_typedef (type->field (1).type ());
  const char *data_name = type->field (0).name ();
  const char *length_name = type->field (1).name ();
  if (data_name != nullptr && strcmp (data_name, "__data") == 0
      && length_name != nullptr && strcmp (length_name, "__length") == 0
      && data_type->code () == TYPE_CODE_PTR
      && length_type->code () == TYPE_CODE_INT)
    {
      // The pointer's target must be a one-byte integer named "uint8"; a pointer to some other
      // one-byte type fails here and leaves only the record's name to decide.
      struct type *target = check_typedef (data_type->target_type ());
      if (target->code () == TYPE_CODE_INT && target->length () == 1
	  && target->name () != nullptr
	  && strcmp (target->name (), "uint8") == 0)
	return GO_TYPE_STRING;
    }

  // The record's own name is enough here, whatever its two fields are called. It is the name left
  // after typedefs were stripped.
  if (type->name () != nullptr && strcmp (type->name (), "string") == 0)
    return GO_TYPE_STRING;

  return GO_TYPE_NONE;
}

/* Split BUF at its last dot into *PACKAGEP (the text after the dot
   before it, or all before it) and *OBJECTP (the text after it).  */
static void
unpack_package_and_object (char *buf, const char **packagep,
			   const char **objectp)
{
  // The split is done in place. "go.main.Get" yields object "Get" and, once cut to "go.main",
  // package "main"; "main.T" yields "T" and, with no dot left, the whole "main".
  char *last_dot = strrchr (buf, '.');
  // Callers must check for a dot first; both calls in unpack_mangled_go_symbol do.
  vorn_assert (last_dot != nullptr);
  *objectp = last_dot + 1;
  *last_dot = '\0';
  last_dot = strrchr (buf, '.');
  *packagep = last_dot != nullptr ? last_dot + 1 : buf;
}

// The outputs are cleared before any test, so they are all null or false whenever the result is
// null. The caller frees the returned buffer, and that ends the life of the pieces pointing into
// it. For the two special names *OBJECTP is a string literal instead, so it must never be freed by
// itself.
char *
unpack_mangled_go_symbol (const char *mangled_name, const char **packagep,
			  const char **objectp,
			  const char **method_type_packagep,
			  const char **method_type_objectp,
			  bool *method_type_is_pointerp)
{
  static const char mangled_go_main[] = "__go_init_main";
  static const char libgo_prefix[] = "libgo_";
  static const char go_prefix[] = "go.";
  int len = strlen (mangled_name);

  *packagep = *objectp = nullptr;
  *method_type_packagep = *method_type_objectp = nullptr;
  *method_type_is_pointerp = false;

  /* The main program's initialiser and main function.  */
  if (strcmp (mangled_name, mangled_go_main) == 0)
    {
      char *package = xstrdup ("main");
      *packagep = package;
      *objectp = "init";
      return package;
    }
  // This name has neither of the prefixes required below, so without its own case it would be
  // refused.
  if (strcmp (mangled_name, "main.main") == 0)
    {
      char *package = xstrdup ("main");
      *packagep = package;
      *objectp = "main";
      return package;
    }

  if (!startswith (mangled_name, go_prefix)
      && !startswith (mangled_name, libgo_prefix))
    return nullptr;
  /* Versioned and PLT names are not the front end's.  */
  if (strchr (mangled_name, '@') != nullptr)
    return nullptr;

  // Refuses an empty object, as in "go.main.", and an empty component before the last dot, as in
  // "go..x". The test for a leading dot comes before last_dot[-1] is read, which keeps that read
  // inside the string.
  const char *last_dot = strrchr (mangled_name, '.');
  if (last_dot == nullptr || last_dot[1] == '\0'
      || last_dot == mangled_name || last_dot[-1] == '.')
    return nullptr;
  /* At least two dots: prefix.package.object.  */
  const char *first_dot = strchr (mangled_name, '.');
  // One dot means a prefix and a single component: "go.main" stops here, "go.main.Get" goes on.
  if (first_dot == last_dot)
    return nullptr;

  // Splitting writes null bytes into the text, so it works on a copy and leaves MANGLED_NAME
  // untouched.
  char *buf = xstrdup (mangled_name);

  /* Look for the receiver marker ".N<count>_" or ".pN<count>_" from the
     end: its count is the length of the receiver text after the "_".  */
  char *method_type = nullptr;
  // Points at the dot that opens the marker, and stays null when no marker with a matching count
  // is found.
  char *marker_dot = nullptr;
  bool is_pointer = false;
  int saw_digit_at = -1;
  // Take "go.main.Get.N6_main.T". Going left, the scan stops at the "6" because "_" follows it,
  // then meets "N" with a dot before it. The text after "_" is "main.T", six characters, so the
  // count agrees and the receiver is found. With ".pN6_" the same steps also set is_pointer.
  for (int i = len - 1; i >= 0; --i)
    {
      char c = buf[i];
      if (saw_digit_at < 0)
	{
	  // At the last character buf[i + 1] is the terminating null, so this read stays inside the
	  // buffer.
	  if (isdigit ((unsigned char) c) && buf[i + 1] == '_')
	    saw_digit_at = i;
	  continue;
	}
      // Steps over the remaining digits, so that a count such as "12" is read whole from its first
      // digit.
      if (isdigit ((unsigned char) c))
	continue;
      /* The first character before the count.  */
      int count_start = i + 1;
      if (c == 'N' && i > 0
	  && (buf[i - 1] == '.' || (buf[i - 1] == 'p' && i > 1
				    && buf[i - 2] == '.')))
	{
	  // Skips the last digit of the count and the "_" after it.
	  const char *text = buf + saw_digit_at + 2;
	  // The count must cover everything up to the end of the name. This keeps a digit and
	  // underscore that merely occur inside an identifier from passing as a marker.
	  if (atoi (buf + count_start) == (int) strlen (text))
	    {
	      is_pointer = buf[i - 1] == 'p';
	      marker_dot = buf + (is_pointer ? i - 2 : i - 1);
	      method_type = buf + saw_digit_at + 2;
	      break;
	    }
	}
      // Not a marker: look for another digit before "_" further left. The current character is no
      // digit, so no candidate is lost.
      saw_digit_at = -1;
    }

  /* A receiver whose text has no package cannot be split: such a name
     is read as having no receiver.  */
  if (marker_dot != nullptr && marker_dot != buf && marker_dot[-1] != '.'
      && strchr (method_type, '.') != nullptr
      && method_type[strlen (method_type) - 1] != '.')
    {
      unpack_package_and_object (method_type, method_type_packagep,
				 method_type_objectp);
      *marker_dot = '\0';
      *method_type_is_pointerp = is_pointer;
    }

  // "go.N6_main.T" ends here: cut at its marker it is just "go", which has no dot to split at.
  if (strchr (buf, '.') == nullptr)
    {
      /* Cutting at the marker left no package.  */
      xfree (buf);
      *method_type_packagep = *method_type_objectp = nullptr;
      *method_type_is_pointerp = false;
      return nullptr;
    }
  // After the cut, "go.main.Get" gives package "main" and object "Get"; the receiver's pieces sit
  // beyond the cut in the same buffer, so one free releases everything.
  unpack_package_and_object (buf, packagep, objectp);
  return buf;
}

// Writes a plain name as "main.Get", a method as "main.T.Get" and a method on a pointer receiver
// as "(*main.T).Get". A null name or one that does not decode gives null. OPTIONS has no effect.
vorn::unique_xmalloc_ptr<char>
go_language::demangle_symbol (const char *mangled_name, int options) const
{
  if (mangled_name == nullptr)
    return nullptr;

  const char *package_name, *object_name;
  const char *method_type_package_name, *method_type_object_name;
  bool method_type_is_pointer;
  // Owns the buffer the pieces point into, so they stay valid until the result has been put
  // together.
  vorn::unique_xmalloc_ptr<char> name_buf
    (unpack_mangled_go_symbol (mangled_name, &package_name, &object_name,
			       &method_type_package_name,
			       &method_type_object_name,
			       &method_type_is_pointer));
  if (name_buf == nullptr)
    return nullptr;

  std::string result;
  // The receiver's package is set only when a receiver was split off, so it tells methods from
  // plain names.
  if (method_type_package_name != nullptr)
    {
      /* The method's own package is the receiver's.  */
      if (method_type_is_pointer)
	result += "(*";
      result += method_type_package_name;
      result += ".";
      result += method_type_object_name;
      if (method_type_is_pointer)
	result += ")";
      result += ".";
      result += object_name;
    }
  else
    {
      result += package_name;
      result += ".";
      result += object_name;
    }
  return make_unique_xstrdup (result.c_str ());
}

// A name counts as Go exactly when it decodes, so *DEMANGLED is null whenever the answer is false.
bool
go_language::sniff_from_mangled_name
  (const char *mangled, vorn::unique_xmalloc_ptr<char> *demangled) const
{
  *demangled = demangle_symbol (mangled, 0);
  return *demangled != nullptr;
}

vorn::unique_xmalloc_ptr<char>
go_symbol_package_name (const struct symbol *sym)
{
  const char *mangled_name = sym->linkage_name ();
  const char *package_name, *object_name;
  const char *method_type_package_name, *method_type_object_name;
  bool method_type_is_pointer;

  // Callers must pass a Go symbol; one of another language stops at this assertion instead of
  // yielding null.
  vorn_assert (sym->language () == language_go);
  vorn::unique_xmalloc_ptr<char> name_buf
    (unpack_mangled_go_symbol (mangled_name, &package_name, &object_name,
			       &method_type_package_name,
			       &method_type_object_name,
			       &method_type_is_pointer));
  if (name_buf == nullptr)
    return nullptr;
  // Copied because package_name points into name_buf, which is freed on return.
  return make_unique_xstrdup (package_name);
}

// Walks outwards to the nearest block that has a function, and that function settles the answer:
// if its name does not decode, the result is null and no outer block is tried. The function must
// be a Go symbol, as go_symbol_package_name asserts.
vorn::unique_xmalloc_ptr<char>
go_block_package_name (const struct block *block)
{
  while (block != nullptr)
    {
      struct symbol *function = block->function ();
      if (function != nullptr)
	return go_symbol_package_name (function);
      block = block->superblock ();
    }
  return nullptr;
}

/* The types.  */

static const registry<vornarch>::key<struct builtin_go_type> go_type_data;

// The first call for ARCH creates the record and fills it; later calls return that same record,
// which belongs to the registry and is not the caller's to free.
const struct builtin_go_type *
builtin_go_type (struct vornarch *arch)
{
  struct builtin_go_type *result = go_type_data.get (arch);
  if (result != nullptr)
    return result;

  result = go_type_data.emplace (arch);
  result->builtin_void = arch_type (arch, TYPE_CODE_VOID, TARGET_CHAR_BIT,
				    "void");
  result->builtin_char = arch_character_type (arch, TARGET_CHAR_BIT, 1,
					      "char");
  result->builtin_bool = arch_boolean_type (arch, TARGET_CHAR_BIT, 0,
					    "bool");
  // The widths of int, uint and uintptr come from the architecture; the types with a number in
  // their name have that fixed width everywhere.
  result->builtin_int = arch_integer_type (arch, vornarch_int_bit (arch), 0,
					   "int");
  result->builtin_uint = arch_integer_type (arch, vornarch_int_bit (arch), 1,
					    "uint");
  result->builtin_uintptr = arch_integer_type (arch, vornarch_ptr_bit (arch),
					       1, "uintptr");
  result->builtin_int8 = arch_integer_type (arch, 8, 0, "int8");
  result->builtin_int16 = arch_integer_type (arch, 16, 0, "int16");
  result->builtin_int32 = arch_integer_type (arch, 32, 0, "int32");
  result->builtin_int64 = arch_integer_type (arch, 64, 0, "int64");
  result->builtin_uint8 = arch_integer_type (arch, 8, 1, "uint8");
  result->builtin_uint16 = arch_integer_type (arch, 16, 1, "uint16");
  result->builtin_uint32 = arch_integer_type (arch, 32, 1, "uint32");
  result->builtin_uint64 = arch_integer_type (arch, 64, 1, "uint64");
  result->builtin_float32 = arch_float_type (arch, 32, "float32",
					     floatformats_ieee_single);
  result->builtin_float64 = arch_float_type (arch, 64, "float64",
					     floatformats_ieee_double);
  // A complex type is built from its float type, so the floats must exist first. The name counts
  // both halves: two float32 make complex64, two float64 make complex128.
  result->builtin_complex64 = init_complex_type ("complex64",
						 result->builtin_float32);
  result->builtin_complex128 = init_complex_type ("complex128",
						  result->builtin_float64);
  return result;
}

void
go_language::language_arch_info (struct vornarch *arch,
				 struct language_arch_info *lai) const
{
  // Every type in the record is registered below except builtin_void.
  const struct builtin_go_type *builtin = builtin_go_type (arch);

  for (struct type *t : { builtin->builtin_char, builtin->builtin_bool,
			  builtin->builtin_int, builtin->builtin_uint,
			  builtin->builtin_uintptr, builtin->builtin_int8,
			  builtin->builtin_int16, builtin->builtin_int32,
			  builtin->builtin_int64, builtin->builtin_uint8,
			  builtin->builtin_uint16, builtin->builtin_uint32,
			  builtin->builtin_uint64, builtin->builtin_float32,
			  builtin->builtin_float64,
			  builtin->builtin_complex64,
			  builtin->builtin_complex128 })
    lai->add_primitive_type (t);

  lai->set_string_char_type (builtin->builtin_char);
  lai->set_bool_type (builtin->builtin_bool, "bool");
}

bool
go_language::is_string_type_p (struct type *type) const
{
  type = check_typedef (type);
  // The struct test comes first because the classifier goes straight to the fields.
  return (type->code () == TYPE_CODE_STRUCT
	  && go_classify_struct_type (type) == GO_TYPE_STRING);
}

/* Printing.  */

void
go_language::print_type (struct type *type, const char *varstring,
			 ui_file *stream, int show, int level,
			 const type_print_options *flags) const
{
  // With SHOW at zero or below a typedef is kept, so one that names a character array does not
  // match the test below and goes to the C printer.
  if (show > 0)
    type = check_typedef (type);

  /* Go arrays of characters are its strings.  */
  if (type->code () == TYPE_CODE_ARRAY
      && type->target_type ()->code () == TYPE_CODE_CHAR)
    {
      vorn_puts ("string", stream);
      return;
    }

  c_print_type (type, varstring, stream, show, level, la_language, flags);
}

/* Print the Go string VAL: its characters, after its address when
   address printing is on.  */
static void
print_go_string (struct type *type, struct value *val, ui_file *stream,
		 const value_print_options *options)
{
  // TYPE must already be free of typedefs and classified as a string, since fields 0 and 1 are
  // taken by position as the address and the length.
  struct vornarch *arch = type->arch ();
  struct type *elt_ptr_type = type->field (0).type ();
  struct type *elt_type = elt_ptr_type->target_type ();
  LONGEST addr, length;

  if (!unpack_value_field_as_long (type,
				   value_contents_for_printing (val).data (),
				   value_embedded_offset (val), 0, val,
				   &addr))
    error (_("Unable to read string address"));
  if (!unpack_value_field_as_long (type,
				   value_contents_for_printing (val).data (),
				   value_embedded_offset (val), 1, val,
				   &length))
    error (_("Unable to read string length"));

  // This comes before the length check, so the address is shown for a string with a bad length
  // too.
  if (options->addressprint)
    {
      vorn_puts (paddress (arch, addr), stream);
      vorn_puts (" ", stream);
    }

  // The length is data of the debugged program and may be garbage, for instance in a variable not
  // yet initialised. A negative one is reported in the output and no characters are read.
  if (length < 0)
    {
      vorn_printf (stream, _("<invalid length: %ps>"),
		   styled_string (metadata_style.style (),
				  plongest (length)));
      return;
    }

  val_print_string (elt_type, nullptr, addr, length, stream, options);
}

void
go_language::value_print_inner (struct value *val, ui_file *stream,
				int recurse,
				const value_print_options *options) const
{
  // The stripped type serves both the classifier and print_go_string, so a named string type
  // prints as a string. Raw printing bypasses this and shows the record's fields.
  struct type *type = check_typedef (value_type (val));

  if (type->code () == TYPE_CODE_STRUCT
      && go_classify_struct_type (type) == GO_TYPE_STRING
      && !options->raw)
    {
      print_go_string (type, val, stream, options);
      return;
    }

  c_value_print_inner (val, stream, recurse, options);
}

static go_language go_language_defn;

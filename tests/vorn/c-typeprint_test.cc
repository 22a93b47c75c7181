// The C type printer: declarators with their prefixes and suffixes,
// qualifiers, arrays, vectors, functions and parameter lists, member
// pointers, and the bodies of structures and enumerations.

#include "vorn/c-lang.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/arch-utils.h"
#include "vorn/language.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

namespace {

// All types in these tests come from this one architecture, so the sizes and names of the basic
// types agree with each other.
struct vornarch *
arch ()
{
  return get_current_arch ();
}

const struct builtin_type *
builtins ()
{
  return builtin_type (arch ());
}

/* The declaration of NAME with TYPE as C (or LANG) prints it.  */
std::string
declare (struct type *type, const char *name, int show = 1,
	 enum language lang = language_c)
{
  // The show argument decides how much of a structure, union or enumeration appears. As the tests
  // below have it, 1 prints the body, 0 only the keyword and name, and -1 shortens the body of an
  // unnamed one to "{...}".
  string_file out;
  c_print_type (type, name, &out, show, 0, lang, &type_print_raw_options);
  return out.release ();
}

/* A function type returning RET with the parameters PARAMS.  */
struct type *
function_of (struct type *ret, std::initializer_list<struct type *> params,
	     bool prototyped = true, bool varargs = false)
{
  // The lookup takes a pointer to modifiable elements, while those of an initializer list are
  // const, so the parameters are copied into a vector first.
  std::vector<struct type *> types (params);
  struct type *fn = lookup_function_type_with_arguments
    (ret, types.size (), types.data ());
  // Both flags are set on every call, because an empty parameter list alone does not say whether C
  // should print "f()" or "f(void)".
  fn->set_is_prototyped (prototyped);
  fn->set_has_varargs (varargs);
  return fn;
}

TEST (CTypePrintTest, Declarators)
{
  struct type *int_t = builtins ()->builtin_int;
  struct type *char_t = builtins ()->builtin_char;

  // Where a qualifier is applied decides where it prints: const on the pointer follows the star,
  // const on the char comes before the type. Range bounds are inclusive, so 0 to 2 prints as [3].
  // For nested arrays the outer bound comes first: four elements of two chars each are "a[4][2]".
  // Pointers to functions and arrays need parentheses, since the suffix would otherwise bind to
  // the name before the star does. An unprototyped function prints no ellipsis even when its
  // varargs flag is set.
  struct
  {
    struct type *type;
    const char *name;
    const char *expected;
  } cases[] = {
    { int_t, "x", "int x" },
    { lookup_pointer_type (char_t), "p", "char *p" },
    { make_cv_type (1, 0, lookup_pointer_type (char_t), nullptr), "p",
      "char * const p" },
    { lookup_pointer_type (make_cv_type (1, 0, char_t, nullptr)), "p",
      "const char *p" },
    { lookup_pointer_type (function_of (int_t, { int_t })), "fp",
      "int (*fp)(int)" },
    { lookup_pointer_type (lookup_array_range_type (int_t, 0, 2)), "p",
      "int (*p)[3]" },
    { lookup_array_range_type (int_t, 0, 2), "", "int [3]" },
    { lookup_array_range_type (lookup_array_range_type (char_t, 0, 1), 0, 3),
      "a", "char a[4][2]" },
    { init_vector_type (int_t, 4), "",
      "int __attribute__ ((vector_size(4)))" },
    { function_of (int_t, {}, false), "f", "int f()" },
    { function_of (int_t, {}, true), "f", "int f(void)" },
    { function_of (int_t, { int_t }, true, true), "f", "int f(int, ...)" },
    { function_of (int_t, {}, false, true), "f", "int f()" },
    { lookup_pointer_type (lookup_pointer_type (int_t)), "", "int **" },
  };
  for (const auto &c : cases)
    EXPECT_EQ (declare (c.type, c.name), c.expected) << c.expected;

  /* C++ spells an empty parameter list "(void)" too, and restrict its
     own way.  */
  EXPECT_EQ (declare (function_of (int_t, {}, false), "f", 1, language_cplus),
	     "int f(void)");
  EXPECT_EQ (declare (make_restrict_type (lookup_pointer_type (int_t)), "p",
		      1, language_cplus),
	     "int * __restrict__ p");
  EXPECT_EQ (declare (make_restrict_type (lookup_pointer_type (int_t)), "p"),
	     "int * restrict p");
}

TEST (CTypePrintTest, ReferencesDropTheirOwnConst)
{
  struct type *int_t = builtins ()->builtin_int;
  struct type *ref = lookup_lvalue_reference_type
    (make_cv_type (1, 0, int_t, nullptr));
  EXPECT_EQ (declare (ref, "r", 1, language_cplus), "const int &r");
  // This const is put on the reference itself and leaves no trace in the text; the one that
  // remains belongs to the int referred to.
  EXPECT_EQ (declare (make_cv_type (1, 0, ref, nullptr), "r", 1,
		      language_cplus),
	     "const int &r");
  EXPECT_EQ (declare (lookup_rvalue_reference_type (int_t), "r", 1,
		      language_cplus),
	     "int &&r");
}

TEST (CTypePrintTest, StructuresAndEnumerations)
{
  struct type *int_t = builtins ()->builtin_int;

  struct type *s = arch_composite_type (arch (), "S", TYPE_CODE_STRUCT);
  append_composite_type_field (s, "a", int_t);
  append_composite_type_field (s, "b", builtins ()->builtin_char);
  EXPECT_EQ (declare (s, "", 1, language_cplus),
	     "struct S {\n    int a;\n    char b;\n}");
  // C needs the keyword before a structure's name, while C++ takes the bare name, so the same type
  // prints in two ways.
  EXPECT_EQ (declare (s, "s", 0), "struct S s");
  EXPECT_EQ (declare (s, "s", 0, language_cplus), "S s");

  struct type *anon = arch_composite_type (arch (), nullptr,
					   TYPE_CODE_UNION);
  // The type has a null name, so nothing stands between the keyword and the brace.
  EXPECT_EQ (declare (anon, "", -1), "union {...}");
  EXPECT_EQ (declare (anon, "", 1), "union {\n    <no data fields>\n}");

  // A name of this form counts as no name: only the keyword is printed before the body.
  struct type *unnamed = arch_composite_type (arch (), "{unnamed struct}",
					      TYPE_CODE_STRUCT);
  append_composite_type_field (unnamed, "x", int_t);
  EXPECT_EQ (declare (unnamed, "", 1), "struct {\n    int x;\n}");

  struct type *e = arch_type (arch (), TYPE_CODE_ENUM, 32, "E");
  // The fields must be allocated before the loop can name them and set their values.
  e->alloc_fields (4);
  const char *names[] = { "A", "B", "C", "D" };
  const LONGEST values[] = { 0, 1, 5, 6 };
  for (int i = 0; i < 4; ++i)
    {
      e->field (i).set_name (names[i]);
      e->field (i).set_loc_enumval (values[i]);
    }
  // A value is printed only where it breaks the count that starts at 0 and goes up by one. A and B
  // are 0 and 1 and stay bare, C jumps to 5 and shows it, and D is 6, the next in turn, and is
  // bare again.
  EXPECT_EQ (declare (e, "", 1), "enum E {A, B, C = 5, D}");
  EXPECT_EQ (declare (e, "e", 0), "enum E e");
}

TEST (CTypePrintTest, UnhandledCodesAreErrors)
{
  struct type *module = arch_type (arch (), TYPE_CODE_MODULE, 0, nullptr);
  string_file out;
  // The exception is caught by hand because its text is checked as well as its type.
  try
    {
      // The pointer around the module matters: the message comes from the step that prints a
      // declarator's prefix, and that step meets the module as the pointer's target.
      c_print_type (lookup_pointer_type (module), "m", &out, 1, 0,
		    language_c, &type_print_raw_options);
      FAIL () << "no error";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (),
		    "type not handled in c_type_print_varspec_prefix()");
    }
}

} // namespace

// The language registry, the primitive types of each language and the
// language defaults the other languages inherit.

#include <gtest/gtest.h>

#include "vorn/arch-utils.h"
#include "vorn/language.h"
#include "vorn/symtab.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/test_errors.h"

namespace {

TEST (LanguageTest, EveryEnumeratorHasItsObject)
{
  // The loop takes the values from 0 to nr_languages - 1, so an enumerator without an object, or
  // an object filed under the wrong index, fails here. The cast is needed because C++ does not
  // turn an int into an enum by itself.
  for (int i = 0; i < nr_languages; ++i)
    {
      const language_defn *lang = language_def ((enum language) i);
      // This has to stop the test, since the next two checks dereference the pointer.
      ASSERT_NE (lang, nullptr);
      EXPECT_EQ (lang->la_language, i);
      // The round trip from object to name and back also shows that no two languages share a name:
      // the later or the earlier one would come back with the wrong number.
      EXPECT_EQ (language_enum (lang->name ()), i);
    }
}

TEST (LanguageTest, NamesAndDefaults)
{
  // Rows may leave out the last two members, which then take their default values: lower bound 0
  // and "{...}". Fortran is the row that overrides both, with 1 and "(...)".
  struct Case
  {
    enum language lang;
    const char *name;
    const char *natural_name;
    enum case_sensitivity case_sensitivity;
    const char *digit_separator;
    /* C-style arrays start at 0.  */
    int string_lower_bound = 0;
    const char *too_deep = "{...}";
  };
  const Case cases[] = {
    { language_unknown, "unknown", "Unknown", case_sensitive_on, " " },
    { language_auto, "auto", "Auto", case_sensitive_on, " " },
    { language_c, "c", "C", case_sensitive_on, " " },
    { language_cplus, "c++", "C++", case_sensitive_on, "'" },
    { language_asm, "asm", "Assembly", case_sensitive_on, " " },
    { language_minimal, "minimal", "Minimal", case_sensitive_on, " " },
    { language_opencl, "opencl", "OpenCL C", case_sensitive_on, " " },
    /* Fortran's arrays and strings start at 1, and its structures
       nest in parentheses.  */
    { language_fortran, "fortran", "Fortran", case_sensitive_off, " ", 1,
      "(...)" },
    { language_rust, "rust", "Rust", case_sensitive_on, "_" },
    { language_go, "go", "Go", case_sensitive_on, " " },
    { language_pascal, "pascal", "Pascal", case_sensitive_on, " " },
  };
  for (const Case &c : cases)
    {
      // The trace adds the language's name to a failure message, which would otherwise show
      // nothing but the line of the check inside the loop.
      SCOPED_TRACE (c.name);
      const language_defn *lang = language_def (c.lang);
      EXPECT_STREQ (lang->name (), c.name);
      EXPECT_STREQ (lang->natural_name (), c.natural_name);
      EXPECT_EQ (lang->case_sensitivity (), c.case_sensitivity);
      EXPECT_STREQ (lang->get_digit_separator (), c.digit_separator);
      EXPECT_EQ (lang->string_lower_bound (), c.string_lower_bound);
      EXPECT_STREQ (lang->struct_too_deep_ellipsis (), c.too_deep);
    }
  EXPECT_STREQ (language_def (language_cplus)->name_of_this (), "this");
  // C answers with a null pointer, not an empty string, so callers must test the result before
  // they use it as text.
  EXPECT_EQ (language_def (language_c)->name_of_this (), nullptr);
}

TEST (LanguageTest, EnumOfNames)
{
  // "local" is a second name for auto. The mapping is therefore not one to one: language_auto's
  // own name is "auto".
  EXPECT_EQ (language_enum ("local"), language_auto);
  EXPECT_EQ (language_enum ("auto"), language_auto);
  EXPECT_EQ (language_enum ("c++"), language_cplus);
  // A name that is not known gives language_unknown and raises no error, the same value that the
  // name "unknown" gives.
  EXPECT_EQ (language_enum ("klingon"), language_unknown);
  EXPECT_STREQ (language_str (language_pascal), "pascal");
}

TEST (LanguageTest, FilenameExtensions)
{
  const std::vector<const char *> &cxx
    = language_def (language_cplus)->filename_extensions ();
  // The count is asserted first because the checks below index elements 0 and 5, the first and
  // last of six.
  ASSERT_EQ (cxx.size (), 6u);
  EXPECT_STREQ (cxx[0], ".C");
  EXPECT_STREQ (cxx[5], ".c++");
  EXPECT_TRUE (language_def (language_minimal)->filename_extensions ()
	       .empty ());
}

TEST (LanguageTest, PrimitiveTypesPerArchitecture)
{
  struct vornarch *arch = get_current_arch ();
  const language_defn *c = language_def (language_c);

  /* The record is built once: the same types every time.  */
  struct type *int_type = language_lookup_primitive_type (c, arch, "int");
  ASSERT_NE (int_type, nullptr);
  // These checks compare pointers, not names: a second lookup must return the identical type
  // object, and that object must be the architecture's built-in int.
  EXPECT_EQ (int_type, language_lookup_primitive_type (c, arch, "int"));
  EXPECT_EQ (int_type, builtin_type (arch)->builtin_int);
  // A failed lookup gives null instead of raising an error.
  EXPECT_EQ (language_lookup_primitive_type (c, arch, "no such type"),
	     nullptr);

  /* C has no boolean type of its own: comparisons give int.  */
  EXPECT_EQ (language_bool_type (c, arch), builtin_type (arch)->builtin_int);
  EXPECT_EQ (language_string_char_type (c, arch),
	     builtin_type (arch)->builtin_char);
  // The auto pseudo-language has a usable character type too, the same one as C.
  EXPECT_EQ (language_string_char_type (language_def (language_auto), arch),
	     builtin_type (arch)->builtin_char);

  /* A primitive type as a symbol is made once.  */
  struct symbol *sym
    = language_lookup_primitive_type_as_symbol (c, arch, "int");
  ASSERT_NE (sym, nullptr);
  EXPECT_EQ (sym, language_lookup_primitive_type_as_symbol (c, arch, "int"));
  // The symbol stands for the type the way a typedef would, and it lies in the domain of ordinary
  // names. Its type is the very object found by the plain lookup above.
  EXPECT_EQ (sym->aclass (), LOC_TYPEDEF);
  EXPECT_EQ (sym->domain (), VAR_DOMAIN);
  EXPECT_EQ (sym->type (), int_type);
  EXPECT_STREQ (sym->linkage_name (), "int");

  /* The first type the filter accepts.  */
  struct type *first_unsigned = language_lookup_primitive_type
    (c, arch, [] (struct type *t) { return t->is_unsigned (); });
  ASSERT_NE (first_unsigned, nullptr);
  // The check does not say which unsigned type comes first, so the order of the primitive types
  // can change without breaking this test.
  EXPECT_TRUE (first_unsigned->is_unsigned ());
}

TEST (LanguageTest, CxxHasItsOwnPrimitiveTypes)
{
  struct vornarch *arch = get_current_arch ();
  const language_defn *cxx = language_def (language_cplus);
  const language_defn *c = language_def (language_c);

  EXPECT_EQ (language_lookup_primitive_type (cxx, arch, "bool"),
	     builtin_type (arch)->builtin_bool);
  EXPECT_NE (language_lookup_primitive_type (cxx, arch, "wchar_t"),
	     nullptr);
  // The same name is looked up for both languages on one architecture, which shows that the
  // primitive types are kept per language and not per architecture alone.
  EXPECT_EQ (language_lookup_primitive_type (c, arch, "wchar_t"), nullptr);
  /* Without a program's own "bool", comparisons give the built-in one.  */
  EXPECT_EQ (language_bool_type (cxx, arch),
	     builtin_type (arch)->builtin_bool);
}

TEST (LanguageTest, WatchLocationExpression)
{
  // The argument is the pointer type, not the type pointed to: the text casts the address to "int
  // *" and then dereferences it.
  struct type *int_ptr
    = lookup_pointer_type (builtin_type (get_current_arch ())->builtin_int);
  vorn::unique_xmalloc_ptr<char> text
    = language_def (language_c)->watch_location_expression (int_ptr, 0x1000);
  // The address 0x1000 is padded to sixteen hex digits, the width of an 8-byte address, so the
  // expectation depends on the current architecture.
  EXPECT_STREQ (text.get (), "* (int *) 0x0000000000001000");
}

TEST (LanguageTest, PseudoLanguagesCannotParseOrPrint)
{
  const language_defn *unknown = language_def (language_unknown);
  const language_defn *autol = language_def (language_auto);

  // Null arguments will do here because the error is expected before they are used. The message
  // carries the natural name, "Unknown", not the lower-case name "unknown".
  EXPECT_EQ (error_of ([&] () { unknown->parser (nullptr); }),
	     "expression parsing not implemented for language \"Unknown\"");
  EXPECT_EQ (error_of ([&] ()
	       { autol->value_print (nullptr, nullptr, nullptr); }),
	     "value printing not implemented for language \"Auto\"");
  // The two pseudo-languages differ on this point, so one cannot stand in for the other.
  EXPECT_TRUE (unknown->store_sym_names_in_linkage_form_p ());
  EXPECT_FALSE (autol->store_sym_names_in_linkage_form_p ());
}

TEST (LanguageTest, SetLanguageKeepsTheModeAndReturnsThePrevious)
{
  enum language_mode mode = language_mode;
  // The previous language is kept because the test changes global state that later tests in the
  // process also see.
  enum language before = set_language (language_fortran);
  EXPECT_EQ (current_language->la_language, language_fortran);
  /* Fortran searches names without case in auto mode.  */
  EXPECT_EQ (case_sensitivity, case_sensitive_off);
  // This call both checks the returned previous language and puts the old one back. The checks
  // before it are EXPECTs, which carry on after a failure; an ASSERT there could leave Fortran set
  // for later tests.
  EXPECT_EQ (set_language (before), language_fortran);
  EXPECT_EQ (language_mode, mode);
  // Case sensitivity must follow the language back as well, and not stay at Fortran's setting.
  EXPECT_EQ (case_sensitivity, current_language->case_sensitivity ());
}

} // namespace

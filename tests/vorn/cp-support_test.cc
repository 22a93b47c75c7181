// C++ name support: canonical spellings, components of qualified names,
// parameter lists, names in physical names and the search-name hash,
// checked against the library's demangling of real mangled names.

#include "vorn/cp-support.h"

#include <gtest/gtest.h>

#include <demangle.h>
#include <string>

#include "symtab_fixture.h"

namespace {

/* TEXT of an owned result, or "<null>".  */
std::string
text_of (const vorn::unique_xmalloc_ptr<char> &s)
{
  // The placeholder keeps a null result apart from an empty string. The checks of
  // cp_remove_params_if_any on "" rely on that, since one mode gives "" and the other null.
  return s != nullptr ? s.get () : "<null>";
}

TEST (CpSupportTest, CanonicalizeString)
{
  // A null result means there is no new spelling to use. It covers text that is canonical already,
  // such as "foo(int)", as well as text that does not parse, such as "foo(", so the result alone
  // does not tell the two apart.
  const std::pair<const char *, const char *> cases[] = {
    /* Plain identifiers are canonical without parsing.  */
    { "int", "<null>" },
    { "foo_1", "<null>" },
    { "unsigned", "unsigned int" },
    { "signed", "int" },
    { "const char *", "char const*" },
    { "foo (int, char)", "foo(int, char)" },
    { "A::B < int >", "A::B<int>" },
    { "foo(int)", "<null>" },
    /* Not parseable: keep the text.  */
    { "foo(", "<null>" },
    { "short char", "<null>" },
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ (text_of (cp_canonicalize_string (text)), expected) << text;
}

TEST (CpSupportTest, CanonicalizeWithoutTypedefsDropsTopLevelQualifiers)
{
  // A const on a by-value parameter is not part of the function's type, so both spellings name the
  // same function and must come out equal.
  EXPECT_EQ (text_of (cp_canonicalize_string_no_typedefs ("f(const int)")),
	     "f(int)");
  // Only the outermost qualifier of a parameter goes. The const here belongs to the pointed-to
  // char and stays, while the volatile applies to the int parameter itself and is dropped.
  EXPECT_EQ (text_of (cp_canonicalize_string_no_typedefs
		      ("f(const char *, volatile int)")),
	     "f(char const*, int)");
  EXPECT_EQ (text_of (cp_canonicalize_string_no_typedefs ("f(int)")),
	     "<null>");
}

TEST (CpSupportTest, Components)
{
  const struct
  {
    const char *name;
    // FIRST is the length of the first component with its template arguments and parameters.
    // PREFIX is the length of all that comes before the last top-level "::", or 0 without one. In
    // "A::B<C::D>::f" the "::" inside the angle brackets does not count, so the prefix is
    // "A::B<C::D>", 10 characters. A single colon, as in "std::a:b", separates nothing.
    unsigned int first, prefix;
  } cases[] = {
    { "A::B<C::D>::f", 1, 10 },
    { "A::B::c", 1, 4 },
    { "c", 1, 0 },
    { "operator<(int)", 14, 0 },
    { "A::operator<<(int)", 1, 1 },
    { "A::operator->", 1, 1 },
    { "f(A::B)::x", 7, 7 },
    { "A<B<C> >::f", 8, 8 },
    { "std::a:b", 3, 3 },
    { "", 0, 0 },
  };
  for (const auto &c : cases)
    {
      EXPECT_EQ (cp_find_first_component (c.name), c.first) << c.name;
      EXPECT_EQ (cp_entire_prefix_len (c.name), c.prefix) << c.name;
    }

  /* Malformed names take their whole length.  */
  EXPECT_EQ (cp_find_first_component ("A>::b"), 5u);
  EXPECT_EQ (cp_find_first_component ("A<x"), 3u);
}

TEST (CpSupportTest, FindToplevelChar)
{
  const struct
  {
    const char *s;
    char c;
    // Offset of the first match outside parentheses, template arguments and quotes, or -1 for
    // none. In "f(a, b), c" the comma at 3 is nested, so the answer is 7. The "<" of an operator
    // name opens no nesting, or the comma in "operator<, x" would be missed.
    int index;
  } cases[] = {
    { "f(a, b), c", ',', 7 },
    { "A<x, y>, z", ',', 7 },
    { "\"a,b\", c", ',', 5 },
    { "'\\'', c", ',', 4 },
    { "operator<, x", ',', 9 },
    { "operator<< , x", ',', 11 },
    { "operator,", ',', 8 },
    { "a b", ' ', 1 },
    { "none", ',', -1 },
  };
  for (const auto &c : cases)
    {
      const char *found = find_toplevel_char (c.s, c.c);
      EXPECT_EQ (found == nullptr ? -1 : found - c.s, c.index) << c.s;
    }
}

TEST (CpSupportTest, Parameters)
{
  const struct
  {
    const char *name;
    // Expected results of cp_func_name, cp_remove_params and cp_remove_params_if_any, in that
    // order. The last two differ only for a name without a parameter list: the first of them gives
    // null, the other the name itself. A name that does not parse gives null from all three.
    const char *func_name, *without, *without_if_any;
  } cases[] = {
    { "f(int) const", "f", "f", "f" },
    { "ns::C<int>::method(char*)", "method", "ns::C<int>::method",
      "ns::C<int>::method" },
    { "ns::tmpl<int>(int)", "tmpl<int>", "ns::tmpl<int>", "ns::tmpl<int>" },
    { "plain", "plain", "<null>", "plain" },
    { "ns::plain", "plain", "<null>", "ns::plain" },
    { "f(", "<null>", "<null>", "<null>" },
  };
  for (const auto &c : cases)
    {
      EXPECT_EQ (text_of (cp_func_name (c.name)), c.func_name) << c.name;
      EXPECT_EQ (text_of (cp_remove_params (c.name)), c.without) << c.name;
      EXPECT_EQ (text_of (cp_remove_params_if_any (c.name, false)),
		 c.without_if_any)
	<< c.name;
    }

  /* In completion mode a partly typed name is cut until it parses.  */
  EXPECT_EQ (text_of (cp_remove_params_if_any ("ns::f(in", true)), "ns::f");
  // Empty text is a valid start for a completion and comes back as an empty string; outside
  // completion mode it is a name that cannot be parsed.
  EXPECT_EQ (text_of (cp_remove_params_if_any ("", true)), "");
  EXPECT_EQ (text_of (cp_remove_params_if_any ("", false)), "<null>");
}

TEST (CpSupportTest, PhysicalNames)
{
  /* Mangled names as the compiler makes them, and their demangled
     forms.  */
  const struct
  {
    const char *physname;
    // KLASS is null for a function outside any class or namespace. The const of a method such as
    // A::f is left out of METHOD, but template arguments stay, as in "g<int>".
    const char *method, *klass;
  } cases[] = {
    { "_ZN2ns5Outer5Inner6methodEic", "method", "ns::Outer::Inner" },
    { "_ZNK1A1fEv", "f", "A" },
    { "_ZN1AC2Ev", "A", "A" },
    { "_ZN1AD1Ev", "~A", "A" },
    { "_ZN1A1gIiEEvT_", "g<int>", "A" },
    { "_Z4freev", "free", "<null>" },
    /* Only mangled names are taken apart.  */
    { "ns::Outer::method(int)", "<null>", "<null>" },
    { "not a name (", "<null>", "<null>" },
  };
  for (const auto &c : cases)
    {
      EXPECT_EQ (text_of (method_name_from_physname (c.physname)), c.method)
	<< c.physname;
      EXPECT_EQ (text_of (cp_class_name_from_physname (c.physname)), c.klass)
	<< c.physname;
    }
}

TEST (CpSupportTest, DemangleAddsVerboseOutput)
{
  EXPECT_EQ (text_of (vorn_demangle ("_ZN2ns1fEi", DMGL_PARAMS | DMGL_ANSI)),
	     "ns::f(int)");
  // "Ss" is the mangling's abbreviation for std::string. The flags passed here do not ask for the
  // verbose form, so the full template name shows that vorn_demangle adds that option itself.
  EXPECT_EQ (text_of (vorn_demangle ("_ZNSsC1Ev", DMGL_PARAMS | DMGL_ANSI)),
	     "std::basic_string<char, std::char_traits<char>, "
	     "std::allocator<char> >::basic_string()");
  EXPECT_EQ (text_of (vorn_demangle ("main", DMGL_PARAMS)), "<null>");
}

TEST (CpSupportTest, SearchNameHash)
{
  unsigned int foo = cp_search_name_hash ("foo");
  // Qualifiers, template arguments, parameters, ABI tags and spaces must not affect the hash, so
  // that a plain "foo" hashes like each symbol it may have to find.
  const char *same[] = {
    "ns::foo<int>(char)", "::foo", "A::B::foo", "foo(int)", "foo [abi:cxx11]",
    "f o o",
  };
  for (const char *name : same)
    EXPECT_EQ (cp_search_name_hash (name), foo) << name;

  EXPECT_NE (cp_search_name_hash ("foo2"), foo);
  /* Operator names are hashed whole.  */
  EXPECT_NE (cp_search_name_hash ("operator<"),
	     cp_search_name_hash ("operator"));
  // Were "<" taken as the start of template arguments here, both names would be cut to "operator"
  // and hash alike.
  EXPECT_NE (cp_search_name_hash ("operator<<="),
	     cp_search_name_hash ("operator<"));
  /* The fold to lower case and the constants of the hash.  */
  EXPECT_EQ (cp_search_name_hash ("A"), (unsigned int) ('a' - 113));
  // Each character multiplies the hash so far by 67 and adds its code less 113. For "ab" that is
  // -16 * 67 - 15 = -1087, wrapped to unsigned.
  EXPECT_EQ (cp_search_name_hash ("ab"),
	     (unsigned int) (('a' - 113) * 67 + 'b' - 113));
}

TEST (CpSupportTest, SymbolNameMatchers)
{
  struct
  {
    const char *lookup;
    symbol_name_match_type type;
    const char *symbol;
    bool matches;
  } cases[] = {
    /* Wild: from the start of any component.  */
    { "foo", symbol_name_match_type::WILD, "foo", true },
    { "foo", symbol_name_match_type::WILD, "ns::foo", true },
    { "foo", symbol_name_match_type::WILD, "A::B::foo", true },
    { "B::foo", symbol_name_match_type::WILD, "A::B::foo", true },
    { "foo", symbol_name_match_type::WILD, "ns::foobar", false },
    { "foo", symbol_name_match_type::WILD, "foo(int)", true },
    /* Full: the whole name.  */
    { "foo", symbol_name_match_type::FULL, "ns::foo", false },
    { "ns::foo", symbol_name_match_type::FULL, "ns::foo", true },
    { "ns::foo", symbol_name_match_type::FULL, "ns::foo(int)", true },
    { "ns :: foo", symbol_name_match_type::FULL, "ns::foo", true },
  };
  for (const auto &c : cases)
    {
      lookup_name_info name (c.lookup, c.type);
      symbol_name_matcher_ftype *matcher = cp_get_symbol_name_matcher (name);
      // The matcher takes the symbol's name first and the lookup name second, the reverse of the
      // table's columns. Swapped, a wild "foo" would no longer be tested against "ns::foo".
      EXPECT_EQ (matcher (c.symbol, name, nullptr), c.matches)
	<< c.lookup << " / " << c.symbol;
    }
}

// Replacing typedefs and collecting overloads both depend on symbols, so these tests need the
// fixture's symbol tables, which the tests above do without.
class CpTypedefTest : public SymtabFixture
{
};

TEST_F (CpTypedefTest, TypedefsAreReplacedByTheirTargets)
{
  set_language (language_cplus);
  test_unit &u = unit ("t.cc", 0x1000, 0x2000, language_cplus);

  /* typedef int myint; typedef myint alias;  */
  struct type *myint = arch_type (get_current_arch (), TYPE_CODE_TYPEDEF, 0,
				  "myint");
  myint->set_target_type (int_type ());
  struct type *alias = arch_type (get_current_arch (), TYPE_CODE_TYPEDEF, 0,
				  "alias");
  // The target is the other typedef and not int, so "f(alias, char)" becomes "f(int, char)" only
  // if the whole chain is followed.
  alias->set_target_type (myint);
  // The text to canonicalize holds only names, so each typedef needs a symbol through which its
  // type can be found.
  add_symbol (u, u.global, "myint", VAR_DOMAIN, LOC_TYPEDEF, myint);
  add_symbol (u, u.global, "alias", VAR_DOMAIN, LOC_TYPEDEF, alias);

  // Replacement works together with the other rules: "g(const myint)" also loses its top-level
  // const, and "h(myint*)" keeps its pointer. No symbol is called "other", so that text stays as
  // it is and the result is null.
  const std::pair<const char *, const char *> cases[] = {
    { "f(myint)", "f(int)" },
    { "f(alias, char)", "f(int, char)" },
    { "g(const myint)", "g(int)" },
    { "h(myint*)", "h(int*)" },
    { "k(other)", "<null>" },
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ (text_of (cp_canonicalize_string_no_typedefs (text)), expected)
      << text;
}

TEST_F (CpTypedefTest, OverloadCandidatesOfAQualifiedName)
{
  test_unit &u = unit ("o.cc", 0x3000, 0x4000, language_cplus);
  add_function (u, "ns::f(int)", 0x3100, 0x3200);
  add_function (u, "ns::f(char)", 0x3200, 0x3300);
  add_function (u, "ns::g(int)", 0x3300, 0x3400);
  // Same function name but outside ns, so it must not appear among the candidates; ns::g is the
  // opposite case, the right namespace with the wrong name.
  add_function (u, "f(int)", 0x3400, 0x3500);

  std::vector<std::string> names;
  for (symbol *sym : make_symbol_overload_list ("f", "ns"))
    names.push_back (sym->natural_name ());
  // Sorting makes the comparison independent of the order in which the candidates are found.
  std::sort (names.begin (), names.end ());
  EXPECT_EQ (names, (std::vector<std::string> { "ns::f(char)",
						"ns::f(int)" }));
}

} // namespace

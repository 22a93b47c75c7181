// Lookup names against symbol names.

#include "vornsupport/symbol-name-compare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vornsupport/scoped_restore.h"

namespace {

// Compares symbol names with what a user might type, where 0 means a match and 1 a mismatch. A
// large table drives the general comparison under four rule sets, and each row runs twice, with
// and without a callback that receives the skipped ranges. Smaller tests then cover the wrappers
// with default rules, the case hook, the sorting order, and the helpers that step over operator
// tokens and ABI tags.
const strncmp_iw_rules minimal {};
const strncmp_iw_rules cplus { true, true, true };
const strncmp_iw_rules rust { false, true, true };
// Not the same as minimal, whose defaults keep case significant: "Foo" matches "fOO" here but not
// there.
const strncmp_iw_rules nocase { false, false, false };

struct Case
{
  const char *symbol;
  const char *lookup;
  strncmp_iw_mode mode;
  const strncmp_iw_rules *rules;
  bool ignore_templates;
  int expected;
  const char *ignored;		// skipped ranges, joined by "|"
};

// Accepts a lookup that is only the beginning of the symbol, so "foo" matches "foobar".
constexpr strncmp_iw_mode N = strncmp_iw_mode::NORMAL;
// The symbol's name must end where the lookup ends, though a parameter list may follow: "foo"
// matches "foo(int)" but not "foobar".
constexpr strncmp_iw_mode P = strncmp_iw_mode::MATCH_PARAMS;

TEST (symbol_name_compare_test, strncmp_iw_with_mode)
{
  // Blanks are ignored next to punctuation but not where they separate two words, hence "unsigned
  // int" against "unsignedint" fails. A tag or template list is skipped only when the lookup lacks
  // it; if the lookup spells it out, it is compared and nothing is reported. A '>' inside
  // parentheses or a character literal does not close a template list, and an unclosed list is a
  // mismatch. In N mode a half-typed "ns:" or "operator<" still matches, while "operator<<("
  // cannot match "operator<<=" because the typed token is complete.
  const Case cases[] = {
    { "foo (int, char)", "foo(int,char)", P, &minimal, false, 0, "" },
    { "foo(int)", "foo", P, &minimal, false, 0, "" },
    { "foobar", "foo", P, &minimal, false, 1, "" },
    { "foobar", "foo", N, &minimal, false, 0, "" },
    { "foo", "foobar", N, &minimal, false, 1, "" },
    { "f (a)", "f(  a )", P, &minimal, false, 0, "" },
    { "unsigned int", "unsignedint", N, &minimal, false, 1, "" },

    // ABI tags.
    { "ns::func[abi:cxx11](int)", "ns::func(int)", P, &cplus, false, 0,
      "[abi:cxx11]" },
    { "func[abi:a][abi:b]()", "func", P, &cplus, false, 0,
      "[abi:a][abi:b]" },
    { "func[abi:cxx11]", "func[abi:cxx11]", P, &cplus, false, 0, "" },
    { "function(s[abi:x], int)", "func", N, &cplus, false, 0, "[abi:x]" },
    { "f(s[abi:, t[abi:y])", "f", N, &cplus, false, 0, "[abi:y]" },

    // Template argument lists.
    { "func<int>(char)", "func(char)", P, &cplus, true, 0, "<int>" },
    { "func<int>(char)", "func<int>(char)", P, &cplus, true, 0, "" },
    { "func<int>(char)", "func(char)", P, &cplus, false, 1, "" },
    { "func<int>", "func", P, &cplus, true, 0, "" },
    { "A<B<int> >::f", "A<B>::f", N, &cplus, true, 0, "<int> " },
    { "f<(a>b)>()", "f()", P, &cplus, true, 0, "<(a>b)>" },
    { "f<'>'>()", "f()", P, &cplus, true, 0, "<'>'>" },
    { "f<int", "f", P, &cplus, true, 1, "" },
    { "func<int>(char)", "func(char)", P, &minimal, true, 1, "" },

    // Scope operators.
    { "ns::x", "ns:", N, &cplus, false, 0, "" },
    { "ns::x", "ns:", P, &cplus, false, 1, "" },
    { "ns::x", "ns :: x", P, &cplus, false, 0, "" },
    { "ns::x", "ns:x", N, &cplus, false, 1, "" },
    { "ns::x", "ns.x", N, &cplus, false, 1, "" },
    { "a::b", "a::b", P, &rust, false, 0, "" },

    // Operator names.
    { "operator<<", "operator <<", N, &cplus, false, 0, "" },
    { "operator<<", "operator<", N, &cplus, false, 0, "" },
    { "operator<<=", "operator<<(", N, &cplus, false, 1, "" },
    { "A::operator()(int)", "A::operator()", P, &cplus, false, 0, "" },
    { "A::operator()(int)", "A::operator", N, &cplus, false, 0, "" },
    { "A::operator()(int)", "A::operator", P, &cplus, false, 1, "" },
    { "operator new(unsigned long)", "operator new", P, &cplus, false, 0,
      "" },
    { "operator new", "operator newx", N, &cplus, false, 1, "" },
    { "operator==(a)", "operator ==", P, &cplus, false, 0, "" },
    { "operator==", "operator=", N, &cplus, false, 0, "" },
    { "operator==", "operator=", P, &cplus, false, 1, "" },
    { "operator+", "operatorx", N, &cplus, false, 1, "" },
    { "operatorx", "operator", N, &cplus, false, 0, "" },
    { "operatorx", "operator", P, &cplus, false, 1, "" },
    { "operatorx", "operator x", N, &cplus, false, 1, "" },

    // Case.
    { "Foo", "fOO", P, &nocase, false, 0, "" },
    { "Foo", "fOO", P, &minimal, false, 1, "" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (testing::Message () << "'" << c.symbol << "' vs '"
		    << c.lookup << "'");
      std::string ignored;
      // Receives each skipped range as a half-open pair of pointers into the symbol and joins the
      // texts with "|".
      auto mark = [&] (const char *b, const char *e) {
	if (!ignored.empty ())
	  ignored += "|";
	ignored.append (b, e);
      };
      EXPECT_EQ (strncmp_iw_with_mode (c.symbol, c.lookup, strlen (c.lookup),
				       c.mode, *c.rules, mark,
				       c.ignore_templates),
		 c.expected);
      // After a mismatch, ranges may already have been reported before the comparison failed, so
      // they are not checked.
      if (c.expected == 0)
	{
	  EXPECT_EQ (ignored, c.ignored);
	}
      // Without a receiver the result is the same.
      EXPECT_EQ (strncmp_iw_with_mode (c.symbol, c.lookup, strlen (c.lookup),
				       c.mode, *c.rules, nullptr,
				       c.ignore_templates),
		 c.expected);
    }
}

TEST (symbol_name_compare_test, lookup_need_not_be_terminated)
{
  // Only the first bytes of the lookup count; the rest is not read as
  // part of it.
  const char lookup[] = "foo(int)GARBAGE";
  // The length 8 covers exactly "foo(int)".
  EXPECT_EQ (strncmp_iw_with_mode ("foo(int)", lookup, 8,
				   strncmp_iw_mode::MATCH_PARAMS, minimal),
	     0);
  EXPECT_EQ (strncmp_iw ("foobar", "foo", 3), 0);
  EXPECT_EQ (strncmp_iw ("foobar", "fooX", 3), 0);
}

TEST (symbol_name_compare_test, strcmp_iw_and_case_hook)
{
  // These rows behave like MATCH_PARAMS mode: a parameter list may be left out of the lookup, but
  // a longer name does not match.
  EXPECT_EQ (strcmp_iw ("foo (int, char)", "foo(int,char)"), 0);
  EXPECT_EQ (strcmp_iw ("foo(int)", "foo"), 0);
  EXPECT_EQ (strcmp_iw ("foobar", "foo"), 1);
  EXPECT_EQ (strcmp_iw ("Foo", "foo"), 1);

  // Saves the hook before it is replaced and puts it back at the end of the scope, so later tests
  // in the process still see the original.
  auto restore = make_scoped_restore (&symbol_names_case_sensitive_hook);
  symbol_names_case_sensitive_hook = [] { return false; };
  EXPECT_EQ (strcmp_iw ("Foo", "foo"), 0);
  EXPECT_EQ (strncmp_iw ("FOObar", "foo", 3), 0);
}

TEST (symbol_name_compare_test, strcmp_iw_ordered)
{
  struct Order
  {
    const char *a, *b;
    int expected;
  };
  // Case is ignored at first and only breaks ties: "abc" sorts before "ABD", but after "ABC"
  // because 'a' is greater than 'A'. An opening parenthesis sorts ahead of other characters, which
  // keeps "foo(int)" next to "foo" and before "foo2". The byte 0xe9 sorts before 'a', as a
  // negative char would.
  static const Order cases[] = {
    { "abc", "ABD", -1 },
    { "abc", "ABC", 1 },
    { "ABC", "abc", -1 },
    { "abc", "abc", 0 },
    { "a b c", "abc", 0 },
    { "foo", "foo(int)", -1 },
    { "foo(int)", "foo2", -1 },
    { "foo", "foo2", -1 },
    { "foo(int)", "foo", 1 },
    { "foo2", "foo(int)", 1 },
    { "", "", 0 },
    { "", "a", -1 },
    { "a", "", 1 },
    { "\xe9", "a", -1 },
  };
  for (const Order &c : cases)
    EXPECT_EQ (strcmp_iw_ordered (c.a, c.b), c.expected)
      << "'" << c.a << "' vs '" << c.b << "'";
}

TEST (symbol_name_compare_test, operator_tokens_and_abi_tags)
{
  struct Token
  {
    const char *text;
    size_t limit;
    size_t len;
  };
  // The limit is the end of the readable text, so "<<=" cut at 2 yields "<<". The longest operator
  // wins, a word such as new is taken whole without its brackets, blanks and parentheses give
  // length 0, and an unrecognised character such as '@' counts as one.
  static const Token tokens[] = {
    { "<<=x", 4, 3 }, { "<<x", 3, 2 }, { "<x", 2, 1 }, { "->*", 3, 2 },
    { "new[]", 5, 3 }, { " x", 2, 0 }, { "(", 1, 0 }, { "@", 1, 1 },
    { "<<=", 2, 2 }, { "", 0, 0 }, { "==", 2, 2 }, { "()", 2, 0 },
  };
  for (const Token &t : tokens)
    EXPECT_EQ (cp_skip_operator_token (t.text, t.text + t.limit) - t.text,
	       (ptrdiff_t) t.len) << t.text;

  const char *p = "[abi:cxx11]rest";
  EXPECT_TRUE (skip_abi_tag (&p));
  EXPECT_STREQ (p, "rest");
  // An unclosed tag, a character not allowed in a tag name, a wrong prefix and plain text are all
  // refused, and the pointer must then stay where it was.
  for (const char *bad : { "[abi:x", "[abi:a-b]", "[ab:x]", "x" })
    {
      const char *q = bad;
      EXPECT_FALSE (skip_abi_tag (&q)) << bad;
      EXPECT_EQ (q, bad);
    }
  // A tag with an empty name is still accepted and skipped.
  const char *empty = "[abi:]";
  EXPECT_TRUE (skip_abi_tag (&empty));
  EXPECT_STREQ (empty, "");
}

} // namespace

// Macro expansion: object- and function-like macros, the recursion guard,
// argument pre-expansion, "#", "##", variadic arguments and __VA_OPT__,
// splice protection and the errors of malformed text.

#include "vorn/macroexp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/macroscope.h"
#include "vornsupport/vorn_obstack.h"

// Expands short texts in a fixed macro scope and compares the result with the expected text or
// error message. The fixture builds a program table in an obstack, enters one list of macros and
// sets the scope after them. Its expand method turns an exception into text, so good and bad input
// are checked in the same way. The user table is global and outlives a fixture, so the test that
// adds to it also removes its macro.
void _initialize_macroscope ();

namespace {

// One macro to define. A null PARAMS and an empty list differ: ONE has no parameter list at all,
// while NOARGS has an empty one and is invoked as NOARGS().
struct definition
{
  const char *name;
  /* Parameters of a function-like macro; null for an object-like one.  */
  std::vector<const char *> *params;
  const char *replacement;
};

/* A program table whose main file holds the definitions below at line 1,
   with the scope at line 5 of it.  */
struct expand_fixture : public ::testing::Test
{
  expand_fixture ()
  {
    // Each test builds a new fixture, so the user table is set up only if an earlier test has not
    // done it.
    if (macro_user_macros == nullptr)
      _initialize_macroscope ();

    table = new_macro_table (&pool, nullptr, nullptr);
    macro_source_file *main_file = macro_set_main (table, "main.c");
    macro_define_special (table);

    // The rows of the list below point at these vectors, which are built once and shared by all
    // fixture objects, so they must not be changed.
    static std::vector<const char *> x = { "x" };
    static std::vector<const char *> ab = { "a", "b" };
    static std::vector<const char *> none = {};
    // A bare "..." is reached as __VA_ARGS__, as in LOG, while "args..." gives the variadic
    // parameter a name, as in NV.
    static std::vector<const char *> fmt_va = { "fmt", "..." };
    static std::vector<const char *> x_va = { "x", "..." };
    static std::vector<const char *> named_va = { "fmt", "args..." };

    // The BAD_ macros are accepted when defined; their errors come only when they are expanded.
    const definition defs[] = {
      { "ONE", nullptr, "1" },
      { "SELF", nullptr, "SELF + 1" },
      { "PING", nullptr, "PONG" },
      { "PONG", nullptr, "PING" },
      { "PLUS", nullptr, "+" },
      { "ID", &x, "x" },
      { "STR", &x, "#x" },
      { "CAT", &ab, "a ## b" },
      { "MIN", &ab, "((a) < (b) ? (a) : (b))" },
      { "NOARGS", &none, "z" },
      { "LOG", &fmt_va, "f(fmt, ## __VA_ARGS__)" },
      { "OPT", &x_va, "g(x __VA_OPT__(, (__VA_ARGS__)))" },
      { "NV", &named_va, "p(fmt, args)" },
      { "TWICE", &x, "ID(x) ID(x)" },
      { "BAD_STRAY", &x, "## x" },
      { "BAD_END", &x, "x ##" },
      { "BAD_HASH", &x, "#" },
      { "BAD_HASH_NAME", &x, "#y" },
      { "BAD_VAOPT", &x, "__VA_OPT__(x)" },
      { "BAD_VAOPT_PAREN", &x_va, "__VA_OPT__ x" },
      { "BAD_VAOPT_NEST", &x_va, "__VA_OPT__(__VA_OPT__())" },
      { "BAD_VAOPT_OPEN", &x_va, "__VA_OPT__(x" },
    };
    for (const definition &d : defs)
      {
	if (d.params == nullptr)
	  macro_define_object (main_file, 1, d.name, d.replacement);
	else
	  macro_define_function (main_file, 1, d.name, d.params->size (),
				 d.params->data (), d.replacement);
      }

    scope.file = main_file;
    // Any line from 1 on would see the definitions; this one is also what __LINE__ expands to.
    scope.line = 5;
  }

  ~expand_fixture ()
  {
    // Runs before the members are destroyed, so the pool that holds the table's storage is still
    // there.
    free_macro_table (table);
  }

  /* The expansion of TEXT, or the error message.  */
  std::string expand (const char *text)
  {
    try
      {
	// The text is copied into the std::string before the temporary that owns it is freed.
	return macro_expand (text, scope).get ();
      }
    catch (const vorn_exception_error &ex)
      {
	return std::string ("error: ") + ex.what ();
      }
  }

  auto_obstack pool;
  macro_table *table;
  macro_scope scope;
};

TEST_F (expand_fixture, Expansions)
{
  // PING becomes PONG and then PING again, which stays because its own expansion is still under
  // way. CAT(ONE, 2) pastes the name as written, giving ONE2, while CAT(O, NE) forms ONE, which is
  // scanned again and gives 1. PLUS+1 gets a space because "++" would be another token; "-+" is
  // not one, so -PLUS needs none. In 1.5e+3ONE the letters belong to the number, so ONE is not
  // replaced.
  const std::pair<const char *, const char *> cases[] = {
    { "ONE + ONE", "1 + 1" },
    { "x", "x" },
    /* The recursion guard.  */
    { "SELF", "SELF + 1" },
    { "PING", "PING" },
    /* A function-like name without arguments stays.  */
    { "ID", "ID" },
    { "ID + 1", "ID + 1" },
    { "ID(ONE)", "1" },
    { "ID ( (a, b) )", "(a, b)" },
    { "MIN(1, 2)", "((1) < (2) ? (1) : (2))" },
    /* "#" and "##" take the argument as written.  */
    { "STR(ONE)", "\"ONE\"" },
    { "STR(a  \"x\\\"y\")", "\"a \\\"x\\\\\\\"y\\\"\"" },
    { "STR(  spaced   out  )", "\"spaced out\"" },
    { "CAT(ONE, 2)", "ONE2" },
    { "CAT(O, NE)", "1" },
    { "NOARGS()", "z" },
    /* The comma before an empty variadic argument disappears.  */
    { "LOG(a)", "f(a)" },
    { "LOG(a, b, c)", "f(a,b, c)" },
    { "OPT(1)", "g(1)" },
    { "OPT(1, 2)", "g(1, (2))" },
    { "OPT(1, (2), 3)", "g(1, ((2), 3))" },
    { "NV(a, b, c)", "p(a, b, c)" },
    { "TWICE(ONE)", "1 1" },
    /* Comments and white space between tokens survive.  */
    { "1 /* c */ +\tONE", "1 /* c */ +\t1" },
    { "a // rest", "a // rest" },
    { "  ONE  ", "  1  " },
    /* Tokens from adjacent expansions do not run together.  */
    { "PLUS+1", "+ +1" },
    { "PLUS PLUS", "+ +" },
    { "-PLUS", "-+" },
    { "'x' \"ONE\" L'a' u\"s\" 1.5e+3ONE .5", "'x' \"ONE\" L'a' u\"s\" 1.5e+3ONE .5" },
    { "__LINE__", "5" },
    { "__FILE__", "\"main.c\"" },
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ (expand (text), expected) << text;
}

TEST_F (expand_fixture, Errors)
{
  // A missing parenthesis differs from a missing argument list: "ID(1" is an error, while a plain
  // "ID" is left alone. NOARGS(1) counts one argument, but NOARGS() counts none.
  const std::pair<const char *, const char *> cases[] = {
    { "MIN(1)", "Wrong number of arguments to macro `MIN' (expected 2, got 1)." },
    { "MIN(1, 2, 3)", "Wrong number of arguments to macro `MIN' (expected 2, got 3)." },
    { "NOARGS(1)", "Wrong number of arguments to macro `NOARGS' (expected 0, got 1)." },
    { "ID(1", "Malformed argument list for macro `ID'." },
    { "a /* open", "Unterminated comment in macro expansion." },
    { "'a", "Unmatched single quote." },
    { "''", "A character constant must contain at least one character." },
    { "\"a\nb\"", "Newline characters may not appear in string constants." },
    { "\"abc", "Unterminated string in expression." },
    { "BAD_STRAY(1)", "Stray splicing operator" },
    { "BAD_END(1)", "Splicing operator at end of macro" },
    { "BAD_HASH(1)", "Stringification operator requires an argument." },
    { "BAD_HASH_NAME(1)", "Argument to stringification operator must name a macro parameter." },
    { "BAD_VAOPT(1)", "__VA_OPT__ is only valid in a variadic macro" },
    { "BAD_VAOPT_PAREN(1, 2)", "__VA_OPT__ must be followed by an open parenthesis" },
    { "BAD_VAOPT_NEST(1, 2)", "__VA_OPT__ cannot appear inside __VA_OPT__" },
    { "BAD_VAOPT_OPEN(1, 2)", "Unterminated __VA_OPT__" },
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ (expand (text), std::string ("error: ") + expected) << text;

  // The throw is expected even for a well-formed object-like macro.
  EXPECT_THROW (macro_expand_once ("ONE", scope), vorn_exception_error);
}

TEST_F (expand_fixture, ExpandNextTakesOneInvocation)
{
  const char *text = "MIN(1,2) + ONE";
  const char *p = text;
  // Moves P past the eight characters of MIN(1,2); ONE stays unexpanded for a later call.
  vorn::unique_xmalloc_ptr<char> first = macro_expand_next (&p, scope);
  ASSERT_NE (first, nullptr);
  EXPECT_STREQ (first.get (), "((1) < (2) ? (1) : (2))");
  EXPECT_STREQ (p, " + ONE");

  /* Not a macro, or a function-like name without arguments: nothing, and
     the text stays where it was.  */
  for (const char *plain : { "x + 1", "ID + 1", "" })
    {
      const char *q = plain;
      EXPECT_EQ (macro_expand_next (&q, scope), nullptr) << plain;
      // Compares pointers, not text: for "ID + 1" the search for a parenthesis must not leave the
      // position moved.
      EXPECT_EQ (q, plain);
    }
}

TEST_F (expand_fixture, UserDefinitionsHideTheProgramOnes)
{
  macro_source_file *user = macro_main (macro_user_macros);
  macro_define_object (user, -1, "ONE", "11");
  EXPECT_EQ (expand ("ONE"), "11");
  // Brings the program's definition back into view, and keeps the global table from affecting
  // later tests.
  macro_undef (user, -1, "ONE");
  EXPECT_EQ (expand ("ONE"), "1");
}

TEST (MacroStringifyTest, QuotesAndEscapes)
{
  // Seven characters become twelve: the backslash and the two inner quotes each gain a backslash,
  // and a pair of quotes goes round the whole.
  EXPECT_STREQ (macro_stringify ("a\\b \"c\"").get (), "\"a\\\\b \\\"c\\\"\"");
  EXPECT_STREQ (macro_stringify ("").get (), "\"\"");
}

} // namespace

// The Fortran lexer and grammar: operators and literals in any case, the
// type keywords and kinds, numbers in every radix, where an expression
// ends, the intrinsics without a program, and the errors of refused
// texts.

#include <gtest/gtest.h>

#include <string>

#include "vorn/expop.h"
#include "vorn/f-lang.h"
#include "vorn/language.h"
#include "vorn/parse.h"
#include "vorn/target-float.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/test_errors.h"
#include "tests/vorn/test_expressions.h"

namespace {

// Makes Fortran the current language for each test and puts C back afterwards, so that tests of
// other languages in the same process are not affected.
class FExpTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    init_expression_tests ();
    set_language (language_fortran);
  }

  void TearDown () override
  {
    // The tests hold their values by raw pointer and free none themselves, so they are released
    // here.
    value_free_to_mark (nullptr);
    set_language (language_c);
  }
};

// Names the language explicitly and hands the tree to the caller. Errors of the parser pass
// through, so callers that expect one wrap the call in error_of.
expression_up
parse_f (const char *text)
{
  return parse_expression_with_language (text, language_fortran);
}

TEST_F (FExpTest, ValuesAndTypes)
{
  struct Case
  {
    const char *text;
    /* Null: the value layer decides.  */
    const char *type;
    LONGEST value;
  };
  // Grouping shows in the results: 2 ** 3 ** 2 is 2 ** 9 = 512, where grouping to the left would
  // give 64, and -2 ** 2 is (-2) ** 2 = 4. MOD takes the sign of its first argument and MODULO
  // that of its second, so -7 and 3 give -1 and 2. The smallest 64-bit integer is written as a
  // subtraction because its magnitude does not fit the signed type; dividing it by -1 would
  // overflow, yet the remainder must be 0.
  const Case cases[] = {
    /* The boolean literals and the operators match in any case.  */
    { ".true.", "logical*4", 1 },
    { ".FaLsE.", "logical*4", 0 },
    { "1 .EQ. 1", nullptr, 1 },
    { "1 .eqv. 2", nullptr, 0 },
    { "1 .NEQV. 2", nullptr, 1 },
    { "1 .xor. 1", nullptr, 0 },
    { "1 /= 2", nullptr, 1 },
    { "2 .Lt. 3", nullptr, 1 },
    { "3 .ge. 4", nullptr, 0 },
    { ".not. .true. .or. .true.", nullptr, 1 },
    /* ".not." applies to its operand before the comparison.  */
    { ".not. 1 .eq. 2", nullptr, 0 },
    /* "**" groups to the right, "-" to the left.  */
    { "2 ** 3 ** 2", nullptr, 512 },
    { "10 - 3 - 2", nullptr, 5 },
    { "-2 ** 2", nullptr, 4 },
    /* Numbers.  */
    { "0x1F", "int", 31 },
    { "017", "int", 15 },
    { "0t19", "int", 19 },
    { "0d19", "int", 19 },
    { "2147483647", "int", 2147483647 },
    { "2147483648", "unsigned int", 2147483648LL },
    { "4294967296", "long", 4294967296LL },
    { "1l", "long", 1 },
    { "7u", "unsigned int", 7 },
    /* The keywords of types and "sizeof".  */
    { "sizeof (integer*8)", "integer*4", 8 },
    { "sizeof (integer(kind=2))", "integer*4", 2 },
    { "sizeof (logical_1)", "integer*4", 1 },
    { "sizeof (double precision)", "integer*4", 8 },
    { "sizeof (real*16)", "integer*4", 16 },
    { "sizeof (complex_8)", "integer*4", 16 },
    /* Intrinsics, whose names match in any case.  */
    { "mod (-7, 3)", "int", -1 },
    { "MODULO (-7, 3)", "int", 2 },
    { "Modulo (7, -3)", "int", -2 },
    { "mod (-9223372036854775807 - 1, -1)", nullptr, 0 },
    { "modulo (-9223372036854775807 - 1, -1)", nullptr, 0 },
    { "abs (-3)", "int", 3 },
    { "ceiling (2.1)", "integer*4", 3 },
    { "floor (-2.1)", "integer*4", -3 },
    { "floor (-2.1, 8)", "integer*8", -3 },
    { "kind (1.5d0)", "int", 8 },
    { "kind (cmplx (1, 2))", "int", 4 },
    { "rank (1)", "integer*4", 0 },
    { "(integer*8) 2 + 1", nullptr, 3 },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      // An error thrown by one case becomes text here, so it is reported under that case's trace
      // and the loop goes on.
      std::string err = error_of ([&] ()
	{
	  // The tree is a temporary that dies with this statement, while the value is still read
	  // below.
	  struct value *val = evaluate_expression (parse_f (c.text).get ());
	  if (c.type != nullptr)
	    {
	      EXPECT_STREQ (value_type (val)->name (), c.type);
	    }
	  EXPECT_EQ (value_as_long (val), c.value);
	});
      EXPECT_EQ (err, "");
    }
}

TEST_F (FExpTest, FloatsAndStrings)
{
  struct Case
  {
    const char *text;
    double value;
  };
  /* Every floating literal is real*8; "d" is an exponent too.  */
  const Case cases[] = {
    { "1.5", 1.5 },
    { "1.5d0", 1.5 },
    { "1.5D1", 15.0 },
    { "2e-1", 0.2 },
    { ".25", 0.25 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      struct value *val = evaluate_expression (parse_f (c.text).get ());
      EXPECT_STREQ (value_type (val)->name (), "real*8");
      // The bytes are decoded by the value's own type. The comparison allows a few units in the
      // last place, so 2e-1 need not match 0.2 bit for bit.
      EXPECT_DOUBLE_EQ (target_float_to_host_double
			  (value_contents (val).data (), value_type (val)),
			c.value);
    }

  /* Two quotes in a row stand for one.  */
  struct value *val = evaluate_expression (parse_f ("'it''s'").get ());
  // The length is given explicitly, so the check does not depend on a terminator after the four
  // characters.
  EXPECT_EQ (std::string ((const char *) value_contents (val).data (), 4),
	     "it's");
}

TEST_F (FExpTest, WhereAnExpressionEnds)
{
  struct Case
  {
    const char *text;
    // Non-zero ends the expression at a comma outside parentheses. In "$f($a, $b), $c" the first
    // comma separates arguments and the second one ends the text.
    int comma;
    const char *rest;
  };
  const Case cases[] = {
    { "$x if $y", 0, "if $y" },
    { "$x + 1) + 2", 0, ") + 2" },
    { "$f($a, $b), $c", 1, ", $c" },
    { "$a, $b", 1, ", $b" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      const char *p = c.text;
      // The message is dropped because only the final position of p matters; an error raised
      // before p moved would still show as a mismatch below.
      error_of ([&] () { parse_exp_1 (&p, 0, nullptr, c.comma); });
      EXPECT_STREQ (p, c.rest);
    }
}

TEST_F (FExpTest, RefusedTexts)
{
  struct Case
  {
    const char *text;
    const char *message;
  };
  // These are refused by the parser alone, without evaluation. A leading 0 means octal, so 08 has
  // a bad digit while 017 is 15. The sizeof (INTEGER) case relies on no program being loaded,
  // since the name is then looked up as a symbol.
  const Case cases[] = {
    { "1.and. 2", "Invalid number \"1.and\"." },
    { "0x", "Invalid number \"0x\"." },
    { "08", "Invalid number \"08\"." },
    { "''", "Invalid character ''' in expression." },
    { "'abc", "Invalid character ''' in expression." },
    { "\"abc\"", "Invalid character '\"' in expression." },
    { "1 ; 2", "Invalid character ';' in expression." },
    { "1 +", "A syntax error in expression, near `'." },
    { ".", "A syntax error in expression, near `.'." },
    { "1:2", "A syntax error in expression, near `:2'." },
    /* Upper-case type keywords are names.  */
    { "sizeof (INTEGER)", "No symbol table is loaded.  Use the \"file\" command." },
    { "sizeof (integer(kind=3))", "unsupported kind 3 for type integer*4" },
    { "sizeof (integer_8*4)", "unsupported kind 4 for type integer*8" },
    { "sizeof (character*2)", "unsupported kind 2 for type character" },
    { "sizeof (integer*4294967296)", "kind value out of range" },
    { "floor ()", "wrong number of arguments for intrinsics" },
    { "size (1, 2, 3, 4)", "wrong number of arguments for intrinsics" },
    { "floor (1.5, 3)", "unsupported kind 3 for type integer*4" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      EXPECT_EQ (error_of ([&] () { parse_f (c.text); }), c.message);
    }
}

TEST_F (FExpTest, RefusedOperations)
{
  struct Case
  {
    const char *text;
    const char *message;
  };
  // The argument counts are acceptable here, but the values or types are not: size (1) has a valid
  // count and fails because 1 is no array. MOD and MODULO get the integer and the real in opposite
  // orders, so the mismatch is seen from both sides.
  const Case cases[] = {
    { "mod (5, 0)", "calling MOD (N, 0) is undefined" },
    { "modulo (5, 0)", "calling MODULO (N, 0) is undefined" },
    { "mod (1, 1.0)", "non-matching types for parameters to MOD ()" },
    { "modulo (1.0, 1)", "non-matching types for parameters to MODULO ()" },
    { "ceiling (2)", "argument to CEILING must be of type float" },
    { "floor (2)", "argument to FLOOR must be of type float" },
    { "size (1)", "SIZE can only be applied to arrays" },
    { "lbound (1)", "LBOUND can only be applied to arrays" },
    { "ubound (1, 1)", "UBOUND can only be applied to arrays" },
    { "allocated (1)", "ALLOCATED can only be applied to arrays" },
    { "associated (1)", "ASSOCIATED can only be applied to pointers" },
    { "cmplx (cmplx (1, 2), 1)", "Types of arguments for CMPLX called "
      "with more then one argument must be REAL or INTEGER" },
    { "abs ('a')", "ABS of type <unnamed type> not supported" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      EXPECT_EQ (error_of ([&] ()
		 {
		   // Parsing and evaluation both run inside the lambda, so a message from either step
		   // would be compared.
		   evaluate_expression (parse_f (c.text).get ());
		 }), c.message);
    }
}

} /* namespace */

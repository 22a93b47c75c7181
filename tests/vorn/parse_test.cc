// The expression evaluator: the C types of literals and of the results of
// operators, strings, assignment and calls of convenience functions.

#include "vorn/parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/test_errors.h"
#include "tests/vorn/test_expressions.h"

namespace {

/* $tst_count: the number of arguments times 1000 plus the sum of their
   lengths.  */

value *
count_args (vornarch *arch, const language_defn *language, void *cookie,
	    int argc, value **argv)
{
  // Typedefs are resolved first, so the length is that of the real type. For ("ab", 'c', 1L) the
  // lengths are 3, 1 and 8, and the result is 3000 + 12 = 3012. The two parts stay apart as long
  // as the lengths sum to less than 1000.
  LONGEST sum = 0;
  for (int i = 0; i < argc; i++)
    sum += check_typedef (value_type (argv[i]))->length ();
  return value_from_longest (builtin_type (arch)->builtin_long,
			     argc * 1000 + sum);
}

class ParseTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    init_expression_tests ();
    /* Internal functions live as long as the debugger: made once.  */
    static const bool registered
      = (add_internal_function ("tst_count", "Count.", count_args, nullptr),
	 true);
    (void) registered;
  }
  // Releases the values that the evaluations left behind, so a value pointer must not be kept from
  // one test to the next.
  void TearDown () override { value_free_to_mark (nullptr); }
};

TEST_F (ParseTest, IntegerExpressionsHaveCTypes)
{
  struct Case
  {
    const char *exp;
    const char *type;
    // Signed, so the largest unsigned long reads back as -1; the type name is what tells the two
    // apart.
    LONGEST as_long;
  };
  // A decimal literal too big for int goes to long (2147483648), while a hexadecimal or octal one
  // tries unsigned int first (0xffffffff). Results wrap at the width of their type: 0x7fffffff + 1
  // is -2147483648, and 1 << 40 is 0 unless the 1 is long. In 1u > -1 the right side becomes
  // 4294967295, hence 0. Dividing -2147483648 by -1 fits because the literal is already long; the
  // int made by the addition wraps back to itself. 6 & 3 | 8 ^ 1 groups as 2 | 9, which is 11.
  static const Case cases[] = {
    { "1", "int", 1 },
    { "2147483647", "int", 2147483647 },
    { "2147483648", "long", 2147483648 },
    { "0x7fffffff", "int", 0x7fffffff },
    { "0xffffffff", "unsigned int", 0xffffffff },
    { "037777777777", "unsigned int", 0xffffffff },
    { "0x100000000", "long", 0x100000000 },
    { "0xffffffffffffffff", "unsigned long", -1 },
    { "18446744073709551615", "unsigned long", -1 },
    { "1u", "unsigned int", 1 },
    { "1l", "long", 1 },
    { "1ul", "unsigned long", 1 },
    { "'a'", "char", 97 },
    { "'a' + 1", "int", 98 },
    { "0x7fffffff + 1", "int", -2147483648LL },
    { "0x7fffffffL + 1", "long", 0x80000000 },
    { "-1u", "unsigned int", 0xffffffff },
    { "~0u", "unsigned int", 0xffffffff },
    { "1u + -2", "unsigned int", 0xffffffff },
    { "1u > -1", "int", 0 },
    { "1 > -1", "int", 1 },
    { "1ul + 1", "unsigned long", 2 },
    { "1 << 40", "int", 0 },
    { "1L << 40", "long", 1LL << 40 },
    { "-8 >> 1", "int", -4 },
    { "0xfffffff0 >> 4", "unsigned int", 0x0fffffff },
    { "-7 / 2", "int", -3 },
    { "-7 % 3", "int", -1 },
    { "7u / 2", "unsigned int", 3 },
    { "-2147483648 / -1", "long", 2147483648 },
    { "(0x7fffffff + 1) / -1", "int", -2147483648LL },
    { "!5", "int", 0 },
    { "!0", "int", 1 },
    { "3 && 0 || 2", "int", 1 },
    { "6 & 3 | 8 ^ 1", "int", 11 },
    { "1 == 1", "int", 1 },
    { "-'a'", "int", -97 },
    { "+'a'", "int", 97 },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.exp);
      value *v = parse_and_eval (c.exp);
      EXPECT_STREQ (value_type (v)->name (), c.type);
      EXPECT_EQ (value_as_long (v), c.as_long);
    }
}

TEST_F (ParseTest, StringLiteralsAreZeroTerminatedCharArrays)
{
  struct Case
  {
    const char *exp;
    // A std::string built with an explicit length, because the contents hold zero bytes that would
    // end a C string early.
    std::string contents;
  };
  // An octal escape ends at the first character that is no octal digit: \101 is "A", and \0x is a
  // zero byte followed by "x". With the terminator that makes 4 bytes.
  static const Case cases[] = {
    { "\"abc\"", std::string ("abc\0", 4) },
    { "\"\"", std::string ("\0", 1) },
    { "\"a\\tb\\\"c\\\\\"", std::string ("a\tb\"c\\\0", 7) },
    { "\"\\101\\0x\"", std::string ("A\0x\0", 4) },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.exp);
      value *v = parse_and_eval (c.exp);
      struct type *t = value_type (v);
      EXPECT_EQ (t->code (), TYPE_CODE_ARRAY);
      EXPECT_STREQ (t->target_type ()->name (), "char");
      vorn::array_view<const vorn_byte> bytes = value_contents (v);
      EXPECT_EQ (std::string ((const char *) bytes.data (), bytes.size ()),
		 c.contents);
    }
}

TEST_F (ParseTest, AssignmentStoresInTheVariableAndYieldsIt)
{
  // Assignment groups from the right: $tst_b gets the character first, and its value then goes to
  // $tst_a. The result is the outer variable, still of type char.
  value *v = parse_and_eval ("$tst_a = $tst_b = 'x'");
  EXPECT_EQ (VALUE_LVAL (v), lval_internalvar);
  EXPECT_EQ (VALUE_INTERNALVAR (v), lookup_internalvar ("tst_a"));
  EXPECT_STREQ (value_type (v)->name (), "char");
  // Both operands are promoted to int, so 120 + 120 gives 240 and does not wrap as a char would.
  EXPECT_EQ (parse_and_eval_long ("$tst_a + $tst_b"), 2 * 'x');

  parse_and_eval ("$tst_s = \"hi\"");
  value *s = parse_and_eval ("$tst_s");
  // Two letters and the terminating zero.
  EXPECT_EQ (value_type (s)->length (), 3u);

  /* Evaluation stops at a top-level comma, not at one inside a call.  */
  const char *text = "$tst_a = 2, 3";
  value *first = parse_to_comma_and_eval (&text);
  EXPECT_EQ (value_as_long (first), 2);
  // The caller's pointer is left on the comma itself, so a caller parsing a list has to step over
  // it.
  EXPECT_STREQ (text, ", 3");
}

TEST_F (ParseTest, ConvenienceFunctionsAreCalledWithTheirArguments)
{
  struct Case
  {
    const char *exp;
    LONGEST result;
  };
  /* Arguments as count * 1000 + the sum of their lengths.  */
  static const Case cases[] = {
    { "$tst_count()", 0 },
    { "$tst_count ( )", 0 },
    { "$tst_count(1)", 1004 },
    { "$tst_count(\"ab\", 'c', 1L)", 3012 },
    { "$tst_count($tst_count(), (1 == 0))", 2012 },
    { "$tst_count(\"a,b\")", 1004 },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.exp);
      EXPECT_EQ (parse_and_eval_long (c.exp), c.result);
    }
}

TEST_F (ParseTest, Errors)
{
  struct Case
  {
    const char *exp;
    const char *message;
  };
  // The rows with $tst_void rely on no test assigning that variable, and the last row on no symbol
  // file being loaded. An empty name after "near" means the text ended too soon. Twenty nines
  // exceed 18446744073709551615, the largest 64-bit number.
  static const Case cases[] = {
    { "\"abc", "Unterminated string in expression." },
    { "\"abc\\", "Unterminated string in expression." },
    { "$tst_void + 1",
      "Argument to arithmetic operation not a number or boolean." },
    { "-$tst_void", "Argument to negate operation not a number." },
    /* A string in arithmetic decays to a pointer into the program.  */
    { "\"a\" + 1",
      "evaluation of this expression requires the target program to be "
      "active" },
    { "1 == \"a\"",
      "evaluation of this expression requires the target program to be "
      "active" },
    { "!\"a\"",
      "evaluation of this expression requires the target program to be "
      "active" },
    { "1 = 2", "Left operand of assignment is not an lvalue." },
    { "5(3)", "You can't do that without a process to debug." },
    { "$tst_void(3)", "You can't do that without a process to debug." },
    { "$tst_count(1", "A syntax error in expression, near `'." },
    { "$tst_count(1;", "Invalid character ';' in expression." },
    { "1 / 0", "Division by zero" },
    { "\"a\" / 1",
      "Argument to arithmetic operation not a number or boolean." },
    { "", "Argument required (expression to compute)." },
    { "99999999999999999999", "Numeric constant too large." },
    { "main", "No symbol table is loaded.  Use the \"file\" command." },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.exp);
      // The messages are compared whole, so a change of wording or punctuation in the evaluator
      // shows up here.
      EXPECT_EQ (error_of ([&] { parse_and_eval (c.exp); }), c.message);
    }
}

} /* namespace */

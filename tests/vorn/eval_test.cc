// Evaluation of C expressions: the promotions before arithmetic, the value
// and type of every kind of operation, what the side-effect-free mode
// leaves alone, and the error of every evaluation that cannot be done.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "vorn/arch-utils.h"
#include "vorn/expop.h"
#include "vorn/language.h"
#include "vorn/parse.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/test_errors.h"
#include "tests/vorn/test_expressions.h"

namespace {

class EvalTest : public ::testing::Test
{
protected:
  void SetUp () override { init_expression_tests (); }
  void TearDown () override
  {
    value_free_to_mark (nullptr);
    set_language (language_c);
  }
};

/* The value of TEXT in LANG, evaluated normally or only for its type.  */
value *
eval_in (const char *text, enum language lang = language_c,
	 enum noside noside = EVAL_NORMAL)
{
  scoped_restore_current_language saver (lang);
  expression_up exp = parse_expression (text);
  return exp->evaluate (nullptr, noside);
}

std::string
eval_error (const char *text, enum noside noside = EVAL_NORMAL)
{
  return error_of ([&] () { eval_in (text, language_c, noside); });
}

/* VAL, a host double or float, as a double.  */
double
as_double (value *val)
{
  struct type *type = check_typedef (value_type (val));
  vorn::array_view<const vorn_byte> bytes = value_contents (val);
  if (type->length () == sizeof (float))
    {
      float f;
      memcpy (&f, bytes.data (), sizeof f);
      return f;
    }
  if (type->length () == sizeof (double))
    {
      double d;
      memcpy (&d, bytes.data (), sizeof d);
      return d;
    }
  long double ld;
  memcpy (&ld, bytes.data (), sizeof ld);
  return (double) ld;
}

TEST_F (EvalTest, IntegerArithmeticIsCs)
{
  struct Case
  {
    const char *text;
    const char *type;
    LONGEST value;
  };
  const Case cases[] = {
    /* Narrow operands are computed in int.  */
    { "'A' + 1", "int", 66 },
    { "(char) 100 + (char) 100", "int", 200 },
    { "(unsigned short) 65535 + 1", "int", 65536 },
    { "-(char) 1", "int", -1 },
    { "~(unsigned char) 0", "int", -1 },
    /* The longer operand decides, and at equal length the unsigned.  */
    { "1u + 1", "unsigned int", 2 },
    { "1u + 1l", "long", 2 },
    { "(unsigned long) 1 + (long long) 1", "unsigned long", 2 },
    { "-1 < 1u", "int", 0 },
    { "-1 < 1l", "int", 1 },
    /* Wrap-around.  */
    { "0u - 1", "unsigned int", 4294967295LL },
    { "2147483647 + 1", "int", -2147483647LL - 1 },
    /* Truncating division.  */
    { "-5 % 3", "int", -2 },
    { "7 % -3", "int", 1 },
    { "-7 / 2", "int", -3 },
    /* A shift count keeps its type; the result has the left's.  */
    { "1 << 3l", "int", 8 },
    { "1l << 40", "long", 1LL << 40 },
    { "-16 >> 2", "int", -4 },
    /* Comparisons and logic give int in C.  */
    { "3 == 3", "int", 1 },
    { "2 >= 3", "int", 0 },
    { "3 <= 3", "int", 1 },
    { "!5", "int", 0 },
    { "2 && 0", "int", 0 },
    { "0 || 7", "int", 1 },
    /* Casts.  */
    { "(char) 65", "char", 65 },
    { "(unsigned char) 300", "unsigned char", 44 },
    { "(short) 40000", "short", -25536 },
    { "(int) 3.99", "int", 3 },
    { "(int) -3.99", "int", -3 },
    /* sizeof counts in int.  */
    { "sizeof (long) * 3", "int", 24 },
    { "sizeof (int[3])", "int", 12 },
    { "sizeof (char *)", "int", 8 },
    { "sizeof \"abc\"", "int", 4 },
    { "sizeof (1 + 2)", "int", 4 },
    /* Characters and escapes.  */
    { "'\\n'", "char", 10 },
    { "'\\101'", "char", 65 },
    { "'\\x41'", "char", 65 },
    { "1 ? 2 : 3", "int", 2 },
    { "(1, 2)", "int", 2 },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      value *v = eval_in (c.text);
      EXPECT_STREQ (value_type (v)->name (), c.type);
      EXPECT_EQ (value_as_long (v), c.value);
      /* The type query agrees without computing anything.  */
      value *t = eval_in (c.text, language_c, EVAL_AVOID_SIDE_EFFECTS);
      EXPECT_STREQ (value_type (t)->name (), c.type);
    }
}

TEST_F (EvalTest, FloatingArithmetic)
{
  struct Case
  {
    const char *text;
    const char *type;
    double value;
  };
  const Case cases[] = {
    { "1 + 2.5", "double", 3.5 },
    { "10 / 4.0", "double", 2.5 },
    /* C computes in the wider operand's type.  */
    { "1.5f * 2", "float", 3.0 },
    { "1.5f + 1.5", "double", 3.0 },
    { "(long double) 1 / 4", "long double", 0.25 },
    { "(float) 16777217", "float", 16777216.0 },
    { "-2.5", "double", -2.5 },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      value *v = eval_in (c.text);
      EXPECT_STREQ (value_type (v)->name (), c.type);
      EXPECT_EQ (as_double (v), c.value);
    }
  EXPECT_TRUE (std::isinf (as_double (eval_in ("1.0 / 0"))));
}

TEST_F (EvalTest, OtherLanguagesPromoteWithoutAnIntLevel)
{
  struct vornarch *arch = get_current_arch ();
  const struct builtin_type *bt = builtin_type (arch);
  struct Case
  {
    enum language lang;
    struct type *left, *right, *result;
  };
  const Case cases[] = {
    { language_c, bt->builtin_char, bt->builtin_char, bt->builtin_int },
    { language_c, bt->builtin_unsigned_short, bt->builtin_int,
      bt->builtin_int },
    { language_c, bt->builtin_unsigned_int, bt->builtin_long,
      bt->builtin_long },
    { language_c, bt->builtin_unsigned_int, bt->builtin_int,
      bt->builtin_unsigned_int },
    { language_c, bt->builtin_unsigned_long, bt->builtin_long_long,
      bt->builtin_unsigned_long },
    /* Without an int level: long at least.  */
    { language_pascal, bt->builtin_short, bt->builtin_short,
      bt->builtin_long },
    { language_pascal, bt->builtin_unsigned_long, bt->builtin_int,
      bt->builtin_unsigned_long },
    /* Floats are widened to double outside the C family.  */
    { language_pascal, bt->builtin_float, bt->builtin_float,
      bt->builtin_double },
    { language_pascal, bt->builtin_float, bt->builtin_long_double,
      bt->builtin_long_double },
    /* The C family computes in the operands' own floating types.  */
    { language_c, bt->builtin_float, bt->builtin_double, nullptr },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (std::string (language_def (c.lang)->name ()) + " "
		    + c.left->name () + " " + c.right->name ());
      value *a = value_from_longest (c.left, 1);
      value *b = value_from_longest (c.right, 1);
      value *a0 = a, *b0 = b;
      binop_promote (language_def (c.lang), arch, &a, &b);
      if (c.result == nullptr)
	{
	  EXPECT_EQ (a, a0);
	  EXPECT_EQ (b, b0);
	}
      else
	{
	  EXPECT_EQ (value_type (a), c.result);
	  EXPECT_EQ (value_type (b), c.result);
	}
    }
}

TEST_F (EvalTest, PointerArithmetic)
{
  value *p = eval_in ("(int *) 8 + 2");
  EXPECT_EQ (check_typedef (value_type (p))->code (), TYPE_CODE_PTR);
  EXPECT_EQ (value_as_long (p), 16);
  p = eval_in ("3 + (char *) 1");
  EXPECT_EQ (value_as_long (p), 4);
  value *d = eval_in ("(int *) 24 - (int *) 8");
  EXPECT_STREQ (value_type (d)->name (), "long");
  EXPECT_EQ (value_as_long (d), 4);
  EXPECT_EQ (value_as_long (eval_in ("(long *) 16 - 1")), 8);
}

TEST_F (EvalTest, StringsAndBraceLiterals)
{
  value *s = eval_in ("\"hi\"");
  struct type *t = check_typedef (value_type (s));
  EXPECT_EQ (t->code (), TYPE_CODE_ARRAY);
  EXPECT_EQ (t->length (), 3u);
  EXPECT_EQ (std::string ((const char *) value_contents (s).data (), 3),
	     std::string ("hi\0", 3));

  /* An octal escape takes at most three digits.  */
  value *o = eval_in ("\"\\1018\"");
  EXPECT_EQ (std::string ((const char *) value_contents (o).data (), 3),
	     std::string ("A8\0", 3));

  value *a = eval_in ("{1, 2, 3}");
  struct type *at = check_typedef (value_type (a));
  EXPECT_EQ (at->code (), TYPE_CODE_ARRAY);
  EXPECT_EQ (at->length (), 12u);

  /* A string cast to an array that holds it with its terminator.  */
  value *fits = eval_in ("(char[3]) \"hi\"");
  EXPECT_EQ (std::string ((const char *) value_contents (fits).data (), 3),
	     std::string ("hi\0", 3));

  /* A brace literal cast to a longer array leaves the rest zero.  */
  value *z = eval_in ("(int[3]) {7}");
  const int *elems = (const int *) value_contents (z).data ();
  EXPECT_EQ (elems[0], 7);
  EXPECT_EQ (elems[1], 0);
  EXPECT_EQ (elems[2], 0);
}

TEST_F (EvalTest, ConvenienceVariables)
{
  eval_in ("$ev_v = 7");
  EXPECT_EQ (value_as_long (eval_in ("$ev_v * 2")), 14);

  /* Assigning to a convenience variable takes the right side's type.  */
  eval_in ("$ev_v = 3.5");
  EXPECT_STREQ (value_type (eval_in ("$ev_v"))->name (), "double");

  eval_in ("$ev_i = 1");
  EXPECT_EQ (value_as_long (eval_in ("$ev_i++")), 1);
  EXPECT_EQ (value_as_long (eval_in ("$ev_i")), 2);
  EXPECT_EQ (value_as_long (eval_in ("++$ev_i")), 3);
  EXPECT_EQ (value_as_long (eval_in ("$ev_i += 4")), 7);
  EXPECT_EQ (value_as_long (eval_in ("$ev_i <<= 1")), 14);
}

TEST_F (EvalTest, TheTypeQueryChangesNothing)
{
  eval_in ("$ev_n = 5");
  const char *texts[] = {
    "$ev_n = 9",
    "$ev_n++",
    "--$ev_n",
    "$ev_n += 3",
    "($ev_n = 1, $ev_n = 2)",
  };
  for (const char *text : texts)
    {
      SCOPED_TRACE (text);
      eval_in (text, language_c, EVAL_AVOID_SIDE_EFFECTS);
      EXPECT_EQ (value_as_long (eval_in ("$ev_n")), 5);
    }

  /* Dividing by zero only for the type gives the type.  */
  value *q = eval_in ("1 / 0", language_c, EVAL_AVOID_SIDE_EFFECTS);
  EXPECT_STREQ (value_type (q)->name (), "int");
  /* A dereferenced integer reads an int, and its type needs no read.  */
  value *d = eval_in ("*16", language_c, EVAL_AVOID_SIDE_EFFECTS);
  EXPECT_STREQ (value_type (d)->name (), "int");
}

TEST_F (EvalTest, OperandsNotNeededAreNotEvaluated)
{
  /* Each of these would divide by zero if the right part ran.  */
  EXPECT_EQ (value_as_long (eval_in ("0 && 1 / 0")), 0);
  EXPECT_EQ (value_as_long (eval_in ("1 || 1 / 0")), 1);
  EXPECT_EQ (value_as_long (eval_in ("1 ? 2 : 1 / 0")), 2);
  EXPECT_EQ (value_as_long (eval_in ("0 ? 1 / 0 : 3")), 3);
}

TEST_F (EvalTest, CxxComparisonsAreBool)
{
  value *v = eval_in ("1 == 1", language_cplus);
  EXPECT_EQ (check_typedef (value_type (v))->code (), TYPE_CODE_BOOL);
  EXPECT_EQ (value_as_long (v), 1);
  value *t = eval_in ("true", language_cplus);
  EXPECT_EQ (check_typedef (value_type (t))->code (), TYPE_CODE_BOOL);
  value *w = eval_in ("L'A'", language_cplus);
  EXPECT_STREQ (value_type (w)->name (), "wchar_t");
  EXPECT_EQ (value_as_long (w), 65);
}

TEST_F (EvalTest, Errors)
{
  struct Case
  {
    const char *text;
    const char *message;
  };
  const Case cases[] = {
    { "1 / 0", "Division by zero" },
    { "1 % 0", "Division by zero" },
    { "*1.5", "Attempt to take contents of a non-pointer value." },
    { "&1", "Attempt to take address of value not located in memory." },
    { "int", "Attempt to use a type name as an expression" },
    { "(int[2]) {1, 2, 3}", "Too many array elements" },
    /* A string filling an array of wider elements: the terminator alone
       would not fit.  */
    { "(int[1]) \"h\"", "Too many array elements" },
    { "(char[2]) \"hi\"", "Too many array elements" },
    { "1 @ 1.5", "Non-integral right operand for \"@\" operator." },
    { "1.5 # 1", "A syntax error in expression, near `# 1'." },
    { "local#1.5", "Non-integral right operand for \"#\" operator." },
    { "local#1",
      "Address space conversion is not supported by the architecture" },
    { "1 [2]", "cannot subscript something of type `int'" },
    { "sizeof (*1)", "Attempt to take contents of a non-pointer value." },
    /* Calls run in the program.  */
    { "$ev_undefined ()", "You can't do that without a process to debug." },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      EXPECT_EQ (eval_error (c.text), c.message);
    }

  /* The type of a call needs a function type.  */
  EXPECT_EQ (eval_error ("$ev_undefined ()", EVAL_AVOID_SIDE_EFFECTS),
	     "Expression of type other than \"Function returning ...\" used "
	     "as function");
}

/* A watchpoint's expression over unreadable memory: the error stays
   inside unless asked for, and the values made on the way are handed
   over.  */
TEST_F (EvalTest, WatchedValuesOfUnreadableMemory)
{
  struct Case
  {
    const char *text;
    bool has_result;
  };
  const Case cases[] = {
    /* The read fails inside the sum: no result at all.  */
    { "*(int *) 16 + 1", false },
    /* The lazy result is kept, but it could not be fetched.  */
    { "*(int *) 16", true },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      expression_up exp = parse_expression (c.text);
      value *val = nullptr;
      value *result = nullptr;
      std::vector<value_ref_ptr> chain;

      fetch_subexp_value (exp.get (), exp->op.get (), &val, &result, &chain,
			  false);
      EXPECT_EQ (val, nullptr);
      EXPECT_EQ (result != nullptr, c.has_result);
      EXPECT_FALSE (chain.empty ());

      EXPECT_EQ (error_of ([&] {
		   fetch_subexp_value (exp.get (), exp->op.get (), &val,
				       &result, &chain, true);
		 }),
		 c.has_result ? "" : "Cannot access memory at address 0x10");
    }
}

TEST_F (EvalTest, TypesOfTypeNames)
{
  struct type *t = parse_and_eval_type ("unsigned char *", 15);
  ASSERT_NE (t, nullptr);
  EXPECT_EQ (t->code (), TYPE_CODE_PTR);
  EXPECT_STREQ (t->target_type ()->name (), "unsigned char");

  /* A text that parses as something else than a cast.  */
  EXPECT_EQ (error_of ([] () { parse_and_eval_type ("int) 1, (int", 12); }),
	     "Internal error in eval_type.");
}

} // namespace

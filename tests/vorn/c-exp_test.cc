// The C expression grammar and lexer: the trees that texts parse into (as
// their dumps show them), the types of literals, where an expression ends,
// and the error of every kind of bad text.

#include <gtest/gtest.h>

#include <string>

#include "vorn/arch-utils.h"
#include "vorn/c-exp.h"
#include "vorn/expop.h"
#include "vorn/language.h"
#include "vorn/parse.h"
#include "vorn/ui-file.h"
#include "vorn/value.h"
#include "tests/vorn/test_errors.h"
#include "tests/vorn/test_expressions.h"

namespace {

/* The dump of TEXT parsed in LANG.  */
std::string
dump_of (const char *text, enum language lang = language_c)
{
  // The returned pointer owns the tree, so the tree is freed when this function returns and the
  // caller keeps only the text.
  expression_up exp = parse_expression_with_language (text, lang);
  string_file out;
  // The outermost operation starts at column 0, and each level of operands below it is indented by
  // one more space. This is why an operand's own tree reappears in the expected texts with extra
  // leading spaces.
  exp->op->dump (&out, 0);
  return out.release ();
}

/* The error that parsing TEXT in LANG raises, or "" when it parses.  */
std::string
parse_error (const char *text, enum language lang = language_c)
{
  // The tree is dropped at once, since only the message matters here. An empty result therefore
  // also serves as the check that a text is accepted.
  return error_of ([&] () { parse_expression_with_language (text, lang); });
}

// Constants dump as 16 hexadecimal digits whatever their type, so 1 always has this form. The
// tables wrap it in std::string because a literal and a plain character pointer cannot be joined
// with "+".
const char one[] = "0x0000000000000001";

// Every test runs between these two hooks. SetUp prepares the expression machinery before the body
// parses anything, and TearDown passes a null mark, so there is no earlier value at which the
// freeing would stop.
class CExpTest : public ::testing::Test
{
protected:
  void SetUp () override { init_expression_tests (); }
  void TearDown () override { value_free_to_mark (nullptr); }
};

TEST_F (CExpTest, TreesGroupAsInC)
{
  // The dump is a std::string rather than a pointer because several rows are joined at run time
  // from literals and the constant above.
  struct Case
  {
    const char *text;
    std::string dump;
  };
  // An operator comes first and its operands follow in source order. History references dump as
  // signed numbers in 64 bits: "$" is 0, "$$" is -1 and so all f digits, "$3" is 3, and "$$3" is
  // -3, which ends in fd. An array literal dumps its bounds before its elements, so "{1, 1}" shows
  // 0 and 1. The sizeof row holds a plain OP_LONG, so the size is already worked out when parsing
  // ends.
  const Case cases[] = {
    /* Assignment groups to the right.  */
    { "$a = $b = $c",
      "Operation: BINOP_ASSIGN\n"
      " Operation: OP_INTERNALVAR\n"
      "  Internalvar: $a\n"
      " Operation: BINOP_ASSIGN\n"
      "  Operation: OP_INTERNALVAR\n"
      "   Internalvar: $b\n"
      "  Operation: OP_INTERNALVAR\n"
      "   Internalvar: $c\n" },
    /* The conditional groups to the right.  */
    { "$a ? $b : $c ? $d : $e",
      "Operation: TERNOP_COND\n"
      " Operation: OP_INTERNALVAR\n"
      "  Internalvar: $a\n"
      " Operation: OP_INTERNALVAR\n"
      "  Internalvar: $b\n"
      " Operation: TERNOP_COND\n"
      "  Operation: OP_INTERNALVAR\n"
      "   Internalvar: $c\n"
      "  Operation: OP_INTERNALVAR\n"
      "   Internalvar: $d\n"
      "  Operation: OP_INTERNALVAR\n"
      "   Internalvar: $e\n" },
    /* Prefix operators bind looser than postfix ones.  */
    { "-$a[1]",
      "Operation: UNOP_NEG\n"
      " Operation: BINOP_SUBSCRIPT\n"
      "  Operation: OP_INTERNALVAR\n"
      "   Internalvar: $a\n"
      "  Operation: OP_LONG\n"
      "   Type: int\n"
      "   Constant: " + std::string (one) + "\n" },
    { "*$p++",
      "Operation: UNOP_IND\n"
      " Operation: UNOP_POSTINCREMENT\n"
      "  Operation: OP_INTERNALVAR\n"
      "   Internalvar: $p\n" },
    /* Binary operators group to the left.  */
    { "$a - $b - $c",
      "Operation: BINOP_SUB\n"
      " Operation: BINOP_SUB\n"
      "  Operation: OP_INTERNALVAR\n"
      "   Internalvar: $a\n"
      "  Operation: OP_INTERNALVAR\n"
      "   Internalvar: $b\n"
      " Operation: OP_INTERNALVAR\n"
      "  Internalvar: $c\n" },
    { "$a + $b * $c == $d",
      "Operation: BINOP_EQUAL\n"
      " Operation: BINOP_ADD\n"
      "  Operation: OP_INTERNALVAR\n"
      "   Internalvar: $a\n"
      "  Operation: BINOP_MUL\n"
      "   Operation: OP_INTERNALVAR\n"
      "    Internalvar: $b\n"
      "   Operation: OP_INTERNALVAR\n"
      "    Internalvar: $c\n"
      " Operation: OP_INTERNALVAR\n"
      "  Internalvar: $d\n" },
    /* A compound assignment dumps its operator as a second line.  */
    { "$x >>= 1",
      "Operation: BINOP_ASSIGN_MODIFY\n"
      " Operation: BINOP_RSH\n"
      " Operation: OP_INTERNALVAR\n"
      "  Internalvar: $x\n"
      " Operation: OP_LONG\n"
      "  Type: int\n"
      "  Constant: " + std::string (one) + "\n" },
    { "(char) $x",
      "Operation: UNOP_CAST_TYPE\n"
      " Operation: OP_TYPE\n"
      "  Type: char\n"
      " Operation: OP_INTERNALVAR\n"
      "  Internalvar: $x\n" },
    { "{int} 1",
      "Operation: UNOP_MEMVAL_TYPE\n"
      " Operation: OP_TYPE\n"
      "  Type: int\n"
      " Operation: OP_LONG\n"
      "  Type: int\n"
      "  Constant: " + std::string (one) + "\n" },
    { "{1, 1}",
      "Operation: OP_ARRAY\n"
      " Constant: 0x0000000000000000\n"
      " Constant: " + std::string (one) + "\n"
      " Vector:\n"
      "  Operation: OP_LONG\n"
      "   Type: int\n"
      "   Constant: " + std::string (one) + "\n"
      "  Operation: OP_LONG\n"
      "   Type: int\n"
      "   Constant: " + std::string (one) + "\n" },
    /* A call without arguments has an empty vector.  */
    { "$f ()",
      "Operation: OP_FUNCALL\n"
      " Operation: OP_INTERNALVAR\n"
      "  Internalvar: $f\n"
      " Vector:\n" },
    { "$ , $$ , $3 , $$3",
      "Operation: BINOP_COMMA\n"
      " Operation: BINOP_COMMA\n"
      "  Operation: BINOP_COMMA\n"
      "   Operation: OP_LAST\n"
      "    Constant: 0x0000000000000000\n"
      "   Operation: OP_LAST\n"
      "    Constant: 0xffffffffffffffff\n"
      "  Operation: OP_LAST\n"
      "   Constant: 0x0000000000000003\n"
      " Operation: OP_LAST\n"
      "  Constant: 0xfffffffffffffffd\n" },
    { "local#0x100",
      "Operation: OP_ASPACE\n"
      " Operation: OP_LONG\n"
      "  Type: int\n"
      "  Constant: 0x0000000000000100\n"
      " String: local\n" },
    /* Adjacent literals stay separate pieces of one string.  */
    { "L\"a\" \"b\"",
      "Operation: OP_STRING\n"
      " C string flags: wide string\n"
      " Vector:\n"
      "  String: a\n"
      "  String: b\n" },
    { "'A'",
      "Operation: OP_STRING\n"
      " C string flags: ordinary char\n"
      " Vector:\n"
      "  String: A\n" },
    /* Numeric escapes stay escaped until the literal is evaluated.  */
    { "\"\\101\\n\"",
      "Operation: OP_STRING\n"
      " C string flags: ordinary string\n"
      " Vector:\n"
      "  String: \\101\n\n" },
    { "1.5", "Float: 1.5\n" },
    { "sizeof (char)",
      "Operation: OP_LONG\n"
      " Type: int\n"
      " Constant: " + std::string (one) + "\n" },
  };

  for (const Case &c : cases)
    {
      // All rows share one assertion, so the trace is what tells which text failed.
      SCOPED_TRACE (c.text);
      EXPECT_EQ (dump_of (c.text), c.dump);
    }
}

TEST_F (CExpTest, LiteralsTakeTheFirstTypeThatHoldsThem)
{
  struct Case
  {
    const char *text;
    const char *type;
  };
  // The rows sit on both sides of each limit. A decimal literal passes over unsigned int:
  // 2147483648 is 2^31 and becomes long, while hexadecimal 0xffffffff and octal 037777777777, both
  // 2^32 - 1, may be unsigned int. Beyond the range of long even a decimal literal turns unsigned,
  // as 9223372036854775808, which is 2^63, shows. The limits hold for an int of 32 bits and a long
  // of 64.
  const Case cases[] = {
    { "1", "int" },
    { "2147483647", "int" },
    { "2147483648", "long" },
    { "4294967296", "long" },
    { "0x7fffffff", "int" },
    { "0xffffffff", "unsigned int" },
    { "037777777777", "unsigned int" },
    { "0x10u", "unsigned int" },
    { "1l", "long" },
    { "1ul", "unsigned long" },
    { "1ll", "long long" },
    { "1ull", "unsigned long long" },
    { "9223372036854775807", "long" },
    { "9223372036854775808", "unsigned long" },
    { "0xffffffffffffffff", "unsigned long" },
    { "0b101", "int" },
    { "0t99", "int" },
    { "'a'", "char" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      expression_up exp = parse_expression (c.text);
      // Type names are C strings, so they are compared by their characters; EXPECT_EQ would
      // compare the addresses.
      EXPECT_STREQ (value_type (evaluate_type (exp.get ()))->name (),
		    c.type);
    }
}

TEST_F (CExpTest, FloatingLiteralsByTheirSuffixes)
{
  struct Case
  {
    const char *text;
    const char *type;
  };
  // A suffix has to be read as a whole: "f" alone gives float and "l" long double, but "df" and
  // "dl" give decimal types. In "0x1p4" the exponent is introduced by "p", because "e" would be
  // another hexadecimal digit.
  const Case cases[] = {
    { "10.5", "double" },
    { "10.5f", "float" },
    { "1e3", "double" },
    { "1.5l", "long double" },
    { "0x1p4", "double" },
    { ".5", "double" },
    { "1.5dd", "_Decimal64" },
    { "1.5df", "_Decimal32" },
    { "1.5dl", "_Decimal128" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      expression_up exp = parse_expression (c.text);
      EXPECT_STREQ (value_type (evaluate_type (exp.get ()))->name (),
		    c.type);
    }
}

TEST_F (CExpTest, ImaginaryLiteralsAreComplex)
{
  expression_up exp = parse_expression ("3i");
  // The suffix changes the operation as well as the type: 3i is no longer an OP_LONG. The parts
  // keep the type that 3 has without the suffix, which is int.
  EXPECT_EQ (exp->op->opcode (), OP_COMPLEX);
  struct type *type = value_type (evaluate_type (exp.get ()));
  EXPECT_EQ (type->code (), TYPE_CODE_COMPLEX);
  EXPECT_STREQ (type->target_type ()->name (), "int");
}

TEST_F (CExpTest, WhereAnExpressionEnds)
{
  // The comma member is handed to parse_exp_1 as its last argument, where nonzero makes a
  // top-level comma end the expression. The rest is the text that must remain unread.
  struct Case
  {
    const char *text;
    int comma;
    const char *rest;
  };
  // The terminator itself stays in the remaining text, be it a keyword, a comma or a parenthesis,
  // so the caller can see what stopped the parse. Blanks before it are consumed: "$x if $y" leaves
  // "if $y", without a leading space.
  const Case cases[] = {
    /* A breakpoint condition and a thread number follow the
       expression.  */
    { "$x if $y", 0, "if $y" },
    { "$x th 3", 0, "th 3" },
    { "$x thread 3", 0, "thread 3" },
    /* A name that only starts like "thread" is a name.  */
    { "$x + $thready", 0, "" },
    /* A top-level comma ends it when asked, one in parentheses not.  */
    { "$f ($a, $b), $c", 1, ", $c" },
    { "$a, $b", 0, "" },
    /* An unbalanced parenthesis is left unread.  */
    { "1) + 2", 0, ") + 2" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      // The parser moves this pointer forward, so it must be a copy; the table's own text stays
      // whole for the trace.
      const char *p = c.text;
      // Unlike parse_expression_with_language, which refuses "1)" as junk in the Errors test, this
      // entry point accepts leftover text and leaves it to its caller.
      expression_up exp = parse_exp_1 (&p, 0, nullptr, c.comma);
      EXPECT_STREQ (p, c.rest);
    }
}

TEST_F (CExpTest, Errors)
{
  struct Case
  {
    const char *text;
    const char *message;
  };
  // A syntax error quotes the input from the offending token on, so an expression that breaks off,
  // such as "1 +", quotes nothing. Both 18446744073709551616 and 0x10000000000000000 are 2^64, one
  // more than 64 bits hold. For 35048813740048154620, the digits before the last give
  // 3504881374004815462; ten times that wraps to 16602069666338603004, which is larger, so a test
  // for a result that shrank would miss the overflow.
  const Case cases[] = {
    { "", "Argument required (expression to compute)." },
    { "1 2", "A syntax error in expression, near `2'." },
    { "1 +", "A syntax error in expression, near `'." },
    { "1)", "Junk after end of expression." },
    { "foo", "No symbol table is loaded.  Use the \"file\" command." },
    { "`", "Invalid character '`' in expression." },
    { "08", "Invalid number \"08\"." },
    { "0x", "Invalid number \"0x\"." },
    { "12abc", "Invalid number \"12abc\"." },
    { "18446744073709551616", "Numeric constant too large." },
    { "0x10000000000000000", "Numeric constant too large." },
    /* A constant that wraps to a larger value is still too large.  */
    { "35048813740048154620", "Numeric constant too large." },
    { "\"abc", "Unterminated string in expression." },
    { "\"abc\\", "Unterminated string in expression." },
    { "'a", "Unmatched single quote." },
    { "''", "Empty character constant." },
    { "'ab'", "Invalid character constant." },
    { "'\\x'", "\\x escape without a following hex digit" },
    { "'\\u'", "\\u escape without a following hex digit" },
    { "L\"a\" u\"b\"", "Undefined string concatenation." },
    { "$f (int, void)", "'void' invalid as parameter type" },
    { "$f (void, int)", "parameter types following 'void'" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      // The whole message is compared, so any change of wording in the lexer or the grammar has to
      // be repeated in this table.
      EXPECT_EQ (parse_error (c.text), c.message);
    }
  /* A lone "void" is an empty parameter list.  */
  EXPECT_EQ (parse_error ("$f (void)"), "");
}

TEST_F (CExpTest, CxxKeywordsOnlyInCxx)
{
  /* "true" is a name in C, the boolean in C++.  */
  EXPECT_EQ (parse_error ("true"),
	     "No symbol table is loaded.  Use the \"file\" command.");
  // The same text gives a constant of type bool here, without any symbol lookup, so the missing
  // symbol table does not matter.
  EXPECT_EQ (dump_of ("true", language_cplus),
	     "Operation: OP_LONG\n"
	     " Type: bool\n"
	     " Constant: " + std::string (one) + "\n");
  /* "->*" is "->" and "*" outside C++.  */
  EXPECT_EQ (parse_error ("$p ->* $q"),
	     "A syntax error in expression, near `* $q'.");
  // The C error above begins at the star, which shows that "->" had already been taken as a token
  // of its own. In C++ the three characters form one operator with both variables as its operands.
  EXPECT_EQ (dump_of ("$p ->* $q", language_cplus),
	     "Operation: STRUCTOP_MPTR\n"
	     " Operation: OP_INTERNALVAR\n"
	     "  Internalvar: $p\n"
	     " Operation: OP_INTERNALVAR\n"
	     "  Internalvar: $q\n");
  /* References are measured by what they refer to.  */
  EXPECT_EQ (dump_of ("sizeof (int &)", language_cplus),
	     "Operation: OP_LONG\n"
	     " Type: int\n"
	     " Constant: 0x0000000000000004\n");
}

TEST_F (CExpTest, DeepNestingEndsInAnError)
{
  /* The parser's stacks grow past their first 200 entries.  */
  std::string nested (5000, '(');
  nested += "1";
  nested += std::string (5000, ')');
  // Parentheses add nothing to the tree, so these 5000 levels load only the parser and not the
  // depth bound of trees.
  EXPECT_EQ (parse_error (nested.c_str ()), "");

  /* So does a left-deep tree, up to the depth bound of trees.  */
  std::string sum = "1";
  for (int i = 0; i < 5000; ++i)
    sum += "+1";
  // Evaluating as well as parsing shows that the walk over a tree 5000 additions deep also works.
  // The sum is the first 1 plus 5000 more, which is 5001.
  EXPECT_EQ (value_as_long (parse_and_eval (sum.c_str ())), 5001);
  // The text is extended, not started afresh: 5000 and 6000 make 11000 additions, which is past
  // the 10000 levels named in the message.
  for (int i = 0; i < 6000; ++i)
    sum += "+1";
  EXPECT_EQ (parse_error (sum.c_str ()),
	     "Expression nested too deeply (more than 10000 levels).");

  /* The parser's stack is bounded: deeper nesting is refused, never a
     crash.  */
  std::string deep (20000, '(');
  deep += "1";
  deep += std::string (20000, ')');
  std::string message = parse_error (deep.c_str ());
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // that the message has this prefix. What follows the prefix is the quoted input, which depends
  // on how far the parser got.
  EXPECT_EQ (message.rfind ("A memory exhausted in expression, near `", 0),
	     0u) << message;

  // Each "~" waits for its operand, so nothing can be reduced until the final 1 is read, and all
  // 100000 operators pile up on the parser's stack.
  std::string unary (100000, '~');
  unary += "1";
  EXPECT_EQ (parse_error (unary.c_str ())
	       .rfind ("A memory exhausted in expression", 0), 0u);
}

TEST_F (CExpTest, TemplateNameEnds)
{
  // The end is an offset from the start of the text, just past the closing bracket; -1 stands for
  // a null result.
  struct Case
  {
    const char *text;
    int end;
  };
  // Text after the closing bracket is ignored, so "<int> x" ends at 5 just as "<int>" does. Nested
  // brackets count only when a blank parts the closing ones: "<std::pair<int, char> >" ends at 23,
  // its full length, while "<A<int>>" is refused. The text must also begin with the opening
  // bracket.
  const Case cases[] = {
    { "<int>", 5 },
    { "<int> x", 5 },
    { "<std::pair<int, char> >", 23 },
    { "<A<int>>", -1 },
    { "<int", -1 },
    { "<a:::b>", -1 },
    { "<\"x\">", -1 },
    { "int>", -1 },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      const char *end = find_template_name_end (c.text);
      EXPECT_EQ (end == nullptr ? -1 : (int) (end - c.text), c.end);
    }
  // A null name is allowed and gives null back.
  EXPECT_EQ (find_template_name_end (nullptr), nullptr);
}

TEST_F (CExpTest, FitsInType)
{
  // The number is passed as a sign and a magnitude, which lets one ULONGEST cover the negative
  // range and the full unsigned range alike.
  struct Case
  {
    int sign;
    ULONGEST n;
    int bits;
    bool is_signed;
    bool fits;
  };
  // Eight signed bits reach from -128 to 127, so the magnitude 128 fits only with the minus sign.
  // The complement of zero is 2^64 - 1: it fills 64 unsigned bits, is too large for 64 signed
  // ones, and fits easily in 128, a width beyond that of ULONGEST itself.
  const Case cases[] = {
    { -1, 128, 8, true, true },
    { 1, 128, 8, true, false },
    { 1, 127, 8, true, true },
    { 1, 255, 8, false, true },
    { 1, 256, 8, false, false },
    { -1, 1, 8, false, false },
    /* Minus zero is zero.  */
    { -1, 0, 8, false, true },
    { 1, ~(ULONGEST) 0, 64, false, true },
    { 1, ~(ULONGEST) 0, 64, true, false },
    { 1, ~(ULONGEST) 0, 128, true, true },
  };

  for (const Case &c : cases)
    EXPECT_EQ (fits_in_type (c.sign, c.n, c.bits, c.is_signed), c.fits)
      << c.sign << " " << c.n << " " << c.bits;
}

TEST_F (CExpTest, OperationNames)
{
  EXPECT_STREQ (op_name (OP_NULL), "OP_NULL");
  EXPECT_STREQ (op_name (OP_ASPACE), "OP_ASPACE");
  EXPECT_STREQ (op_name (FORTRAN_ARRAY_SIZE), "FORTRAN_ARRAY_SIZE");
  // A number that is no opcode yields a text with that number in decimal instead of a null
  // pointer.
  EXPECT_STREQ (op_name ((enum exp_opcode) 200), "<unknown 200>");
  // These two numbers pin the order of the enumeration: an opcode inserted ahead of either one
  // shifts it and fails here.
  EXPECT_EQ ((int) OP_ASPACE, 53);
  EXPECT_EQ ((int) FORTRAN_ARRAY_SIZE, 113);
}

/* The range operands of the other languages' slices dump their flags.  */
TEST_F (CExpTest, RangeFlagsDump)
{
  // The flags are kept as a plain unsigned number because rows combine several of them; the cast
  // in the loop turns the number back into the enumeration.
  struct Case
  {
    unsigned flags;
    const char *dump;
  };
  // The comparison is exact down to the blanks: the line with high-exclusive has a space before
  // its newline, and the one with has-stride has none.
  const Case cases[] = {
    { RANGE_STANDARD, "  Range:\n" },
    { RANGE_LOW_BOUND_DEFAULT | RANGE_HAS_STRIDE,
      "  Range:low-default has-stride\n" },
    { RANGE_HIGH_BOUND_DEFAULT | RANGE_HIGH_BOUND_EXCLUSIVE,
      "  Range:high-default high-exclusive \n" },
  };

  for (const Case &c : cases)
    {
      string_file out;
      // The second argument is the indentation, which accounts for the two leading spaces of every
      // expected line.
      expr::dump_for_expression (&out, 2, (enum range_flag) c.flags);
      EXPECT_EQ (out.string (), c.dump);
    }
}

TEST_F (CExpTest, ConstantsAndObjectFiles)
{
  struct Case
  {
    const char *text;
    bool constant;
  };
  // An operation over constants is itself constant, casts included. A convenience variable, an
  // assignment or a call anywhere in the tree makes the whole expression not constant.
  const Case cases[] = {
    { "1 + 2", true },
    { "sizeof (int) * 3", true },
    { "(char) 65", true },
    { "$x + 1", false },
    { "$x = 1", false },
    { "$f (1)", false },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      expression_up exp = parse_expression (c.text);
      EXPECT_EQ (exp->op->constant_p (), c.constant);
      /* Types of the architecture belong to no object file.  */
      EXPECT_FALSE (exp->op->uses_objfile (nullptr));
    }

  /* A negative constant dumps in two's complement.  */
  expr::long_const_operation minus_one
    (builtin_type (get_current_arch ())->builtin_int, (LONGEST) -1);
  // The operation is built by hand because a minus sign in the text would parse as UNOP_NEG over a
  // positive literal. Its dump has 16 digits although an int has only four bytes.
  string_file out;
  minus_one.dump (&out, 0);
  EXPECT_EQ (out.release (),
	     "Operation: OP_LONG\n"
	     " Type: int\n"
	     " Constant: 0xffffffffffffffff\n");
}

} // namespace

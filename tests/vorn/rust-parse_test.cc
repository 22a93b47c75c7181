// The Rust lexer and parser: the values and types of literals, how
// operators group, where an expression ends, the trees of ranges and
// casts, completion of a field name, every kind of refused text; and the
// Rust type shapes and path helpers.

#include <gtest/gtest.h>

#include <string>

#include "vorn/arch-utils.h"
#include "vorn/expop.h"
#include "vorn/language.h"
#include "vorn/parse.h"
#include "vorn/rust-lang.h"
#include "vorn/target-float.h"
#include "vorn/ui-file.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/test_errors.h"
#include "tests/vorn/test_expressions.h"

// Feeds short Rust texts through the expression parser and checks the result in one of four ways:
// by evaluating it, by evaluating it for its type alone, by dumping its operation tree, or by
// catching the error text. The fixture registers the Rust expression code once and makes Rust the
// current language for each test, and small helpers wrap parsing, dumping and error capture so
// that most tests are tables of cases run in a loop. The RustShapes tests at the end need no
// fixture: they build types by hand and ask the Rust predicates about them.
void _initialize_rust_exp ();

namespace {

class RustParseTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    init_expression_tests ();
    // A function-local static runs its initializer once per process, while SetUp runs before each
    // test. The comma expression calls the void function and then yields true, which gives the
    // static something to hold.
    static bool compiled = (_initialize_rust_exp (), true);
    (void) compiled;
    set_language (language_rust);
  }

  void TearDown () override
  {
    value_free_to_mark (nullptr);
    // The current language is global state, so it is put back to C for tests that run later in the
    // same program.
    set_language (language_c);
  }
};

// Names the language itself instead of relying on the current one. A refused text leaves by
// exception, so callers that expect a refusal go through error_of.
expression_up
parse_rust (const char *text)
{
  return parse_expression_with_language (text, language_rust);
}

// The dump starts at depth 0 and indents operands by one space per level. Expected texts therefore
// encode the nesting in their leading spaces, and a grouping error shows up as a changed indent.
std::string
dump_of (const char *text)
{
  expression_up exp = parse_rust (text);
  string_file out;
  exp->op->dump (&out, 0);
  return out.release ();
}

// Returns the empty string when TEXT parses, so a text that is wrongly accepted fails its
// comparison with the expected message instead of passing unnoticed.
std::string
parse_error (const char *text)
{
  return error_of ([&] () { parse_rust (text); });
}

/* The error of evaluating TEXT for its type only, or "".  */
std::string
type_error (const char *text)
{
  // Parsing happens inside the lambda too, so an error from the parser is returned in the same way
  // as one from the evaluation.
  return error_of ([&] () { evaluate_type (parse_rust (text).get ()); });
}

TEST_F (RustParseTest, LiteralsHaveRustTypesAndValues)
{
  struct Case
  {
    const char *text;
    const char *type;
    LONGEST value;
  };
  // The values follow from the radix: 0x1F is 16 + 15 = 31, 0o17 is 8 + 7 = 15 and 0b101 is 4 + 1
  // = 5. The limits are 2147483647, the largest i32, and 4294967295, the largest u32. A suffix may
  // follow hex digits directly, as in 0xffi64, where "ff" is the number and "i64" the type.
  const Case cases[] = {
    { "42", "i32", 42 },
    { "0x1F", "i32", 31 },
    { "0o17", "i32", 15 },
    { "0b101", "i32", 5 },
    { "1_000", "i32", 1000 },
    { "7u8", "u8", 7 },
    { "7usize", "usize", 7 },
    { "0xffi64", "i64", 255 },
    /* An implicit i32 too large for it widens; an explicit type
       stays.  */
    { "2147483647", "i32", 2147483647 },
    { "2147483648", "i64", 2147483648LL },
    { "4294967295u32", "u32", 4294967295LL },
    { "'a'", "char", 'a' },
    { "b'a'", "u8", 'a' },
    { "'\\u{1F600}'", "char", 128512 },
    { "'\\x41'", "char", 'A' },
    { "'\\n'", "char", '\n' },
    { "'\\''", "char", '\'' },
    { "'\\0'", "char", 0 },
    { "b'\\xff'", "u8", 255 },
    { "true", "bool", 1 },
    { "false", "bool", 0 },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      // Catching the error here turns a refused literal into a failed comparison for this case,
      // and the loop goes on to the remaining ones.
      std::string err = error_of ([&] ()
	{
	  expression_up exp = parse_rust (c.text);
	  struct value *val = evaluate_expression (exp.get ());
	  EXPECT_STREQ (value_type (val)->name (), c.type);
	  EXPECT_EQ (value_as_long (val), c.value);
	});
      EXPECT_EQ (err, "");
    }
}

TEST_F (RustParseTest, OperatorsGroupAsInRust)
{
  struct Case
  {
    const char *text;
    // Most values would differ under another grouping. For example, 1 << 2 + 1 is 1 << 3 = 8,
    // where shifting first would give 5; 6 & 3 | 8 is 2 | 8 = 10, not 6 & 11 = 2; and 10 - 3 - 2
    // is 5, not 9. In 300 as u8 + 1 the cast comes first and keeps 300 - 256 = 44, so the sum is
    // 45.
    LONGEST value;
  };
  /* Arithmetic promotes its operands as the value layer does for every
     language, so only the values are Rust's.  */
  const Case cases[] = {
    /* Groupings of the binary operators.  */
    { "1 + 2 * 3", 7 },
    { "10 - 3 - 2", 5 },
    { "100 / 10 / 5", 2 },
    { "1 << 2 + 1", 8 },
    { "6 & 3 | 8", 10 },
    { "6 ^ 3 & 1", 7 },
    { "1 < 2 == true", 1 },
    { "false || true && false", 0 },
    /* "as" applies to the operand just parsed and binds tightest.  */
    { "300 as u8 + 1", 45 },
    { "-1 as u8", 255 },
    { "-(1 as u8)", -1 },
    { "!0u8", 255 },
    { "!true", 0 },
    { "!5", -6 },
    { "sizeof(u16)", 2 },
    { "sizeof(usize)", 8 },
    /* The most negative number divided by -1 neither traps nor
       misleads.  */
    { "(-9223372036854775807i64 - 1) % -1", 0 },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      std::string err = error_of ([&] ()
	{
	  expression_up exp = parse_rust (c.text);
	  EXPECT_EQ (value_as_long (evaluate_expression (exp.get ())),
		     c.value);
	});
      EXPECT_EQ (err, "");
    }
}

TEST_F (RustParseTest, FloatLiteralsAndMethodCallsOnIntegers)
{
  struct Case
  {
    const char *text;
    const char *type;
    double value;
  };
  const Case cases[] = {
    { "1.5", "f64", 1.5 },
    { "2.0f32", "f32", 2.0 },
    { "1e3", "f64", 1000.0 },
    { "1_0.2_5", "f64", 10.25 },
    { "2e-1f64", "f64", 0.2 },
    /* A trailing point at the end of the text belongs to the number.  */
    { "23.", "f64", 23.0 },
    { "23. ", "f64", 23.0 },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      // No error_of surrounds this parse, so a refused literal ends the whole test instead of only
      // its own case.
      expression_up exp = parse_rust (c.text);
      struct value *val = evaluate_expression (exp.get ());
      EXPECT_STREQ (value_type (val)->name (), c.type);
      // The contents are raw target bytes, so they are converted by way of the value's type before
      // comparison. The comparison allows a few units in the last place, which suits 0.2, a number
      // with no exact binary form.
      EXPECT_DOUBLE_EQ (target_float_to_host_double
			  (value_contents (val).data (), value_type (val)),
			c.value);
    }

  /* A point followed by a name or another point is no part of the
     number: a method call or a range.  */
  EXPECT_EQ (dump_of ("23.foo"),
	     "Operation: STRUCTOP_STRUCT\n"
	     " Operation: OP_LONG\n"
	     "  Type: i32\n"
	     "  Constant: 0x0000000000000017\n"
	     " String: foo\n");
  // Had the lexer taken "1." as a number, the lower bound would be an f64. Both bounds showing up
  // as i32 proves that the two points were kept together as the operator.
  EXPECT_EQ (dump_of ("1..2"),
	     "Operation: OP_RANGE\n"
	     " Range:high-exclusive \n"
	     " Operation: OP_LONG\n"
	     "  Type: i32\n"
	     "  Constant: 0x0000000000000001\n"
	     " Operation: OP_LONG\n"
	     "  Type: i32\n"
	     "  Constant: 0x0000000000000002\n");
}

TEST_F (RustParseTest, RangesAndCastsBuildTheirTrees)
{
  struct Case
  {
    const char *text;
    const char *type;
  };
  /* The range's type names which bounds it has.  */
  const Case cases[] = {
    { "1..5", "std::ops::Range" },
    { "1..=5", "std::ops::RangeInclusive" },
    { "1..", "std::ops::RangeFrom" },
    { "..5", "std::ops::RangeTo" },
    { "..=5", "std::ops::RangeToInclusive" },
    { "..", "std::ops::RangeFull" },
    /* A range is the loosest construct.  */
    { "1 + 1..2 * 3", "std::ops::Range" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      // Only the type is needed to tell the ranges apart, so nothing is computed. In "1 + 1..2 *
      // 3" both sums become bounds; a range that bound more tightly would leave a range as an
      // operand of the addition.
      struct value *val = evaluate_type (parse_rust (c.text).get ());
      EXPECT_STREQ (value_type (val)->name (), c.type);
    }

  // The u8 suffixes make the bounds differ from the default i32, so the field type checked below
  // must have come from the literals.
  struct value *range = evaluate_type (parse_rust ("1u8..5u8").get ());
  struct type *type = value_type (range);
  ASSERT_EQ (type->num_fields (), 2);
  EXPECT_STREQ (type->field (0).name (), "start");
  EXPECT_STREQ (type->field (1).name (), "end");
  EXPECT_STREQ (type->field (1).type ()->name (), "u8");
  // With no bounds there is nothing to store, so the full range is a struct without fields.
  EXPECT_EQ (value_type (evaluate_type (parse_rust ("..").get ()))
	       ->num_fields (), 0);

  // The cast is the outer node, so the minus is applied first: this reads as (-$x) as u8. It is
  // the same grouping that makes -1 as u8 evaluate to 255.
  EXPECT_EQ (dump_of ("-$x as u8"),
	     "Operation: UNOP_CAST\n"
	     " Operation: UNOP_NEG\n"
	     "  Operation: OP_INTERNALVAR\n"
	     "   Internalvar: $x\n"
	     " Type: u8\n");
  /* An assignment yields the unit value.  */
  EXPECT_EQ (dump_of ("$a = 1"),
	     "Operation: BINOP_COMMA\n"
	     " Operation: BINOP_ASSIGN\n"
	     "  Operation: OP_INTERNALVAR\n"
	     "   Internalvar: $a\n"
	     "  Operation: OP_LONG\n"
	     "   Type: i32\n"
	     "   Constant: 0x0000000000000001\n"
	     " Operation: OP_LONG\n"
	     "  Type: ()\n"
	     "  Constant: 0x0000000000000000\n");
  /* Assignments group to the right.  */
  std::string dump = dump_of ("$a += $b = 2");
  // The text is cut at the first variable name, which leaves just the operators leading up to it:
  // the outer comma, then the modifying assignment with its addition.
  EXPECT_EQ (dump.substr (0, dump.find ("Internalvar")),
	     "Operation: BINOP_COMMA\n"
	     " Operation: BINOP_ASSIGN_MODIFY\n"
	     "  Operation: BINOP_ADD\n"
	     "  Operation: OP_INTERNALVAR\n"
	     "   ");
  // The deeper indent places the second assignment, with its own comma and unit value, inside the
  // first one as its right-hand side.
  EXPECT_NE (dump.find ("  Operation: BINOP_COMMA\n"
			"   Operation: BINOP_ASSIGN\n"), std::string::npos);
}

TEST_F (RustParseTest, ArraysAndStructsOfLiterals)
{
  struct value *val = evaluate_expression (parse_rust ("[7; 3]").get ());
  LONGEST low, high;
  // The bounds are written only through the pointers, so a value that is not an array must stop
  // the test before LOW and HIGH are read.
  ASSERT_TRUE (get_array_bounds (value_type (val), &low, &high));
  EXPECT_EQ (low, 0);
  EXPECT_EQ (high, 2);
  // Index 2 is the last element, so this shows that the repeat count filled the array to its end.
  EXPECT_EQ (value_as_long (value_subscript (val, 2)), 7);

  // The first bracket pair builds an array and the second subscripts it. Counting starts at 0, so
  // index 1 picks the 2.
  val = evaluate_expression (parse_rust ("[1, 2, 3][1]").get ());
  EXPECT_EQ (value_as_long (val), 2);

  val = evaluate_type (parse_rust ("[1u8]").get ());
  ASSERT_TRUE (get_array_bounds (value_type (val), &low, &high));
  // The upper bound is inclusive, so an array of one element ends at 0.
  EXPECT_EQ (high, 0);

  /* The unit value, and parentheses.  */
  val = evaluate_expression (parse_rust ("()").get ());
  EXPECT_STREQ (value_type (val)->name (), "()");
  // Parentheses are not dropped from the tree: they leave a UNOP_PLUS node around their operand.
  EXPECT_EQ (dump_of ("($x)"),
	     "Operation: UNOP_PLUS\n"
	     " Operation: OP_INTERNALVAR\n"
	     "  Internalvar: $x\n");
}

TEST_F (RustParseTest, WhereAnExpressionEnds)
{
  struct Case
  {
    const char *text;
    int comma;
    const char *rest;
  };
  // The words after $x are left for the caller to interpret. Short forms such as "t" and "ta"
  // count when a number follows, with a tab serving as well as a space. A comma ends the
  // expression only outside parentheses and brackets, so "$f($a, $b), $c" stops at the second
  // comma.
  const Case cases[] = {
    { "$x if $y", 0, "if $y" },
    { "$x thread 3", 0, "thread 3" },
    { "$x t 3", 0, "t 3" },
    { "$x ta\t2", 0, "ta\t2" },
    { "$x task 12", 0, "task 12" },
    { "$f($a, $b), $c", 1, ", $c" },
    { "[$a, $b], $c", 1, ", $c" },
    { "$a, $b", 1, ", $b" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      const char *p = c.text;
      // The returned error text is dropped on purpose, since only the place where P came to rest
      // matters here.
      error_of ([&] () { parse_exp_1 (&p, 0, nullptr, c.comma); });
      EXPECT_STREQ (p, c.rest);
    }
}

TEST_F (RustParseTest, RefusedTexts)
{
  struct Case
  {
    const char *text;
    const char *message;
  };
  // Each message must match in full. Both oversized integers are 2 to the power 64, one more than
  // a u64 can hold. In 1i128 the digits are read as a number on their own, and the suffix that was
  // not taken is what the error names.
  const Case cases[] = {
    /* The lexer.  */
    { "''", "empty character literal" },
    { "'ab'", "overlong character literal" },
    { "'a", "Unterminated character literal" },
    { "'\\n", "Unterminated character literal" },
    { "\"abc", "Unexpected EOF in string" },
    { "r#\"abc\"", "Unexpected EOF in string" },
    { "b'\\u{41}'", "Unicode escape in byte literal" },
    { "'\\q'", "Invalid escape \\q in literal" },
    { "'\\u41'", "Missing '{' in Unicode escape" },
    { "'\\u{41'", "Missing '}' in Unicode escape" },
    { "'\\x4'", "Not enough hex digits seen" },
    { "'\\u{}'", "Not enough hex digits seen" },
    { "'\\u{1234567}'", "Overlong hex escape" },
    { "b\"\xc3\"", "Non-ASCII value in byte string" },
    { "br\"\xc3\"", "Non-ASCII value in raw byte string" },
    { "18446744073709551616", "Integer literal is too large" },
    { "0x1_0000_0000_0000_0000", "Integer literal is too large" },
    { "1i128", "Syntax error near 'i128'" },
    { "1f32", "Syntax error near 'f32'" },
    /* The parser.  */
    { "", "Argument required (expression to compute)." },
    /* A raw identifier is never a keyword.  */
    { "r#if", "No symbol 'if' in current context" },
    { "1 2", "Syntax error near '2'" },
    { "(1, 2)", "Tuple expressions not supported yet" },
    { "(1,)", "Tuple expressions not supported yet" },
    { "(1 2)", "',' or ')' expected" },
    { "[1 2]", "',', ';', or ']' expected" },
    { "[1, 2,]", "unexpected token" },
    { "[1, 2", "',' or ']' expected" },
    { "[1; 2", "']' expected" },
    { "$x.0u8", "'_' not allowed in integers in anonymous field references" },
    { "$x.0_0", "'_' not allowed in integers in anonymous field references" },
    { "$x.0.1", "field name expected" },
    { "$x.", "field name expected" },
    { "$x[1", "']' expected" },
    { "$f(1 2)", "',' or ')' expected" },
    { "$f(1,)", "unexpected token" },
    { "1..=", "unexpected token" },
    { "&&$x", "unexpected token" },
    { "sizeof 1", "'(' expected" },
    { "sizeof(1", "')' expected" },
    { "1 as", "type expected" },
    { "1 as &mut u8", "type expected" },
    { "1 as [u8 4]", "';' expected" },
    { "1 as [u8; x]", "integer expected" },
    { "1 as [u8; 4", "']' expected" },
    { "1 as &[u8", "']' expected" },
    { "1 as fn", "'(' expected" },
    { "1 as fn(u8)", "'->' expected" },
    { "1 as fn(u8 -> u8", "')' expected" },
    { "1 as (u8, u8)", "could not find tuple type '(u8,u8)'" },
    { "1 as nosuch", "No type name 'nosuch' in current context" },
    { "1 as Vec<u8", "'>' expected" },
    { "nosuch", "No symbol 'nosuch' in current context" },
    { "a::::b", "unexpected '::'" },
    { "super x", "'::' expected" },
    { "::", "identifier expected" },
    { "super::x", "Couldn't find namespace scope for self::" },
    { "self::x", "Couldn't find namespace scope for self::" },
    { "::x", "Could not find crate for current location" },
    { "u8 { x: 1 }", "Struct expression applied to non-struct type" },
    { "nosuch { x: 1 }", "Could not find type 'nosuch'" },
    { "u8 (1)", "Type u8 is not a tuple struct" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      EXPECT_EQ (parse_error (c.text), c.message);
    }
}

TEST_F (RustParseTest, RefusedOperations)
{
  struct Case
  {
    const char *text;
    const char *message;
  };
  // These texts are well formed but make no sense for their operand types. Working out the type is
  // enough to raise each error, so no case needs a full evaluation.
  const Case cases[] = {
    { "1u8..5u16", "Range expression with different types" },
    { "[7; -1]", "Array with negative number of elements" },
    { "[1, 2][1..2]", "Can't take slice of array without '&'" },
    { "5[0]", "Cannot subscript non-array type" },
    { "true.0", "Anonymous field access is only allowed on tuples, "
      "tuple structs, and tuple-like enum variants" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      EXPECT_EQ (type_error (c.text), c.message);
    }
}

TEST_F (RustParseTest, CompletionOfAFieldName)
{
  std::unique_ptr<expr_completion_base> completer;
  // Unlike parse_rust this call is given no language, so it depends on the one that SetUp made
  // current.
  expression_up exp = parse_expression_for_completion ("$s.fi", &completer);
  ASSERT_NE (exp, nullptr);
  EXPECT_NE (completer, nullptr);
  // The unfinished name still yields a tree with the field access at its root, and the completer
  // is handed back beside it.
  EXPECT_EQ (exp->first_opcode (), STRUCTOP_STRUCT);
}

TEST (RustShapes, LastPathSegment)
{
  struct Case
  {
    const char *path;
    const char *segment;
  };
  // The segment is what follows the last "::". A path that ends in "::" therefore has an empty
  // segment, and one without any separator is its own segment.
  const Case cases[] = {
    { "abc", "abc" },
    { "a::b::c", "c" },
    { "core::option::Option<i32>::Some", "Some" },
    { "a::", "" },
    { "", "" },
  };
  for (const Case &c : cases)
    EXPECT_STREQ (rust_last_path_segment (c.path), c.segment) << c.path;
}

/* A struct NAME with fields of NAMES ("static:" makes a static field) of
   type TYPE.  */
struct type *
make_struct (struct vornarch *arch, const char *name,
	     std::vector<const char *> names, struct type *type)
{
  struct type *result = arch_composite_type (arch, name, TYPE_CODE_STRUCT);
  for (const char *field_name : names)
    {
      bool is_static = strncmp (field_name, "static:", 7) == 0;
      // The marker is 7 characters long, so "static:s" becomes a field called "s". One field is
      // appended for each name in order, which lets the later loop use the same index for NAMES
      // and for the fields.
      append_composite_type_field (result, is_static ? field_name + 7
				   : field_name, type);
    }
  /* Only once the layout is done: a static field has no position.  */
  for (int i = 0; i < result->num_fields (); ++i)
    if (strncmp (names[i], "static:", 7) == 0)
      result->field (i).set_loc_physname ("s");
  return result;
}

TEST (RustShapes, TuplesTupleStructsAndSlices)
{
  struct vornarch *arch = get_current_arch ();
  struct type *i32 = builtin_type (arch)->builtin_int32;

  struct Case
  {
    const char *name;
    std::vector<const char *> fields;
    bool tuple, tuple_struct, slice;
  };
  // Tuple structs need fields numbered in order from "__0", so swapping the two fails, while a
  // static field between them is passed over. An empty struct does not qualify. A slice needs a
  // fitting name as well as the fields "length" and "data_ptr"; a null name must simply answer no.
  const Case cases[] = {
    { "(i32, i32)", { "__0", "__1" }, true, true, false },
    { "W", { "__0", "__1" }, false, true, false },
    { "W", { "__1", "__0" }, false, false, false },
    { "W", { "__0", "static:s", "__1" }, false, true, false },
    { "W", {}, false, false, false },
    { "&[i32]", { "length", "data_ptr" }, false, false, true },
    { nullptr, { "length", "data_ptr" }, false, false, false },
    { "&[i32]", { "data_ptr", "len" }, false, false, false },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.name == nullptr ? "(nameless)" : c.name);
      // Every field is an i32, even "data_ptr", so the answers can only rest on the names.
      struct type *t = make_struct (arch, c.name, c.fields, i32);
      EXPECT_EQ (rust_tuple_type_p (t), c.tuple);
      EXPECT_EQ (rust_tuple_struct_type_p (t), c.tuple_struct);
      EXPECT_EQ (rust_slice_type_p (t), c.slice);
    }
}

TEST (RustShapes, CompositeFieldsAreAligned)
{
  struct vornarch *arch = get_current_arch ();
  struct type *u8 = builtin_type (arch)->builtin_uint8;
  struct type *u64 = builtin_type (arch)->builtin_uint64;

  // The u8 takes one byte, but the u64 must start at a multiple of 8. That puts it at bit 64 and
  // makes the whole 8 + 8 = 16 bytes long.
  struct type *t = rust_composite_type (u8, "P", "a", u8, "b", u64);
  ASSERT_EQ (t->num_fields (), 2);
  EXPECT_EQ (t->field (1).loc_bitpos (), 64);
  EXPECT_EQ (t->length (), 16u);

  // A null name leaves its field out altogether, without a gap: the u64 moves to bit 0 and the
  // length falls to 8.
  t = rust_composite_type (u8, "Q", nullptr, nullptr, "b", u64);
  ASSERT_EQ (t->num_fields (), 1);
  EXPECT_EQ (t->field (0).loc_bitpos (), 0);
  EXPECT_EQ (t->length (), 8u);

  t = rust_composite_type (u8, "R", nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ (t->num_fields (), 0);
  EXPECT_EQ (t->length (), 0u);
}

TEST (RustShapes, StringTypes)
{
  struct vornarch *arch = get_current_arch ();
  // Asking for the language by its number avoids any need to change the current one, which this
  // test would then have to restore.
  const struct language_defn *rust = language_def (language_rust);
  struct type *u8 = builtin_type (arch)->builtin_uint8;
  struct type *i8 = builtin_type (arch)->builtin_int8;
  struct type *usize = builtin_type (arch)->builtin_uint64;

  // The range is inclusive, so 0 to 3 makes four elements. This pointer and the next differ only
  // in the signedness of the element, and just the unsigned one counts as a string.
  struct type *bytes = lookup_pointer_type (lookup_array_range_type (u8, 0,
								    3));
  EXPECT_TRUE (rust->is_string_type_p (bytes));
  struct type *chars = lookup_pointer_type (lookup_array_range_type (i8, 0,
								    3));
  EXPECT_FALSE (rust->is_string_type_p (chars));
  // Both slices have the same element and length types, so the name "&str" is what makes the first
  // one a string.
  EXPECT_TRUE (rust->is_string_type_p (rust_slice_type ("&str", u8, usize)));
  EXPECT_FALSE (rust->is_string_type_p (rust_slice_type ("&[u8]", u8,
							 usize)));
}

} /* namespace */

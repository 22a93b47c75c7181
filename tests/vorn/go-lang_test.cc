// The Go language: the decoding of the names the Go front end writes, the
// recognition of Go strings, and the expression grammar and lexer (the
// values and types of literals, grouping, where an expression ends, and
// the errors of refused texts).

#include <gtest/gtest.h>

#include <string>

#include "vorn/arch-utils.h"
#include "vorn/expop.h"
#include "vorn/go-lang.h"
#include "vorn/language.h"
#include "vorn/parse.h"
#include "vorn/ui-file.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "tests/vorn/test_errors.h"
#include "tests/vorn/test_expressions.h"

namespace {

// Holds the demangler and the sniffer to the same table: a name is accepted by both or by neither.
TEST (GoNames, Demangling)
{
  struct Case
  {
    const char *mangled;
    /* Null: no Go name.  */
    const char *demangled;
  };
  // Only the last package component is kept, so "encoding.json.Marshal" loses "encoding". In a
  // method name the number after N is the length of the receiver text: "pkg.Typ" has 7 characters,
  // so N7_ matches and N8_ does not. With no receiver recognised, the last two dotted parts are
  // the result, here "N8_pkg.Typ". A "p" before the N marks a pointer receiver.
  const Case cases[] = {
    { "__go_init_main", "main.init" },
    { "main.main", "main.main" },
    { "go.main.foo", "main.foo" },
    { "go.encoding.json.Marshal", "json.Marshal" },
    { "libgo_runtime.runtime.Gosched", "runtime.Gosched" },
    { "go.pkg.Meth.N7_pkg.Typ", "pkg.Typ.Meth" },
    { "go.pkg.Meth.pN7_pkg.Typ", "(*pkg.Typ).Meth" },
    /* A count that does not match is no receiver.  */
    { "go.pkg.Meth.N8_pkg.Typ", "N8_pkg.Typ" },
    /* A receiver without a package is no receiver either.  */
    { "go.pkg.M.N3_Typ", "M.N3_Typ" },
    { "go.N5_a.bc", "N5_a.bc" },
    { "foo.bar", nullptr },
    { "go.foo", nullptr },
    { "go.foo.", nullptr },
    { "go.a..b", nullptr },
    { "go.x.y@plt", nullptr },
    { "", nullptr },
  };

  const language_defn *go = language_def (language_go);
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.mangled);
      vorn::unique_xmalloc_ptr<char> result = go->demangle_symbol (c.mangled,
								  0);
      if (c.demangled == nullptr)
	EXPECT_EQ (result, nullptr);
      else
	{
	  ASSERT_NE (result, nullptr);
	  EXPECT_STREQ (result.get (), c.demangled);
	}
      // Only the sniffer's verdict is compared; the name it may store is not looked at.
      vorn::unique_xmalloc_ptr<char> sniffed;
      EXPECT_EQ (go->sniff_from_mangled_name (c.mangled, &sniffed),
		 c.demangled != nullptr);
    }
  EXPECT_EQ (go->demangle_symbol (nullptr, 0), nullptr);
}

TEST (GoNames, PackageAndReceiverPieces)
{
  const char *package, *object, *method_package, *method_object;
  bool is_pointer;
  // The returned buffer is held in buf while the pieces are read, so this works whether or not
  // they point into it.
  vorn::unique_xmalloc_ptr<char> buf
    (unpack_mangled_go_symbol ("go.pkg.Meth.pN7_pkg.Typ", &package, &object,
			       &method_package, &method_object,
			       &is_pointer));
  ASSERT_NE (buf, nullptr);
  EXPECT_STREQ (package, "pkg");
  EXPECT_STREQ (object, "Meth");
  EXPECT_STREQ (method_package, "pkg");
  EXPECT_STREQ (method_object, "Typ");
  EXPECT_TRUE (is_pointer);

  // The outputs still hold the first call's "pkg", "Meth" and true here. The checks below
  // therefore show that a refused name overwrites them with null and false instead of leaving old
  // pieces behind.
  buf.reset (unpack_mangled_go_symbol ("go.x.y@plt", &package, &object,
				       &method_package, &method_object,
				       &is_pointer));
  EXPECT_EQ (buf, nullptr);
  EXPECT_EQ (package, nullptr);
  EXPECT_EQ (object, nullptr);
  EXPECT_FALSE (is_pointer);
}

TEST (GoTypes, StringsAreRecognised)
{
  struct vornarch *arch = get_current_arch ();
  const struct builtin_go_type *go = builtin_go_type (arch);
  // A second request for the same architecture must give the same table, not a new set of types.
  EXPECT_EQ (builtin_go_type (arch), go);

  // Builds a two-field structure type, adding the fields in the order given. NAME may be null for
  // an unnamed structure.
  auto record = [&] (const char *name, const char *f0, struct type *t0,
		     const char *f1, struct type *t1)
    {
      struct type *t = arch_composite_type (arch, name, TYPE_CODE_STRUCT);
      append_composite_type_field (t, f0, t0);
      append_composite_type_field (t, f1, t1);
      return t;
    };
  struct type *byte_ptr = lookup_pointer_type (go->builtin_uint8);
  struct type *int8_ptr = lookup_pointer_type (go->builtin_int8);

  struct Case
  {
    struct type *type;
    enum go_type kind;
  };
  // Apart from the one recognised by its name, a string is a "__data" pointer to uint8 followed by
  // an integer "__length". Each GO_TYPE_NONE case differs from that in one point: the signedness
  // of the pointed-to byte, the type of the length, or the name of the first field.
  const Case cases[] = {
    { record ("x", "__data", byte_ptr, "__length", go->builtin_int),
      GO_TYPE_STRING },
    { record (nullptr, "__data", byte_ptr, "__length", go->builtin_int),
      GO_TYPE_STRING },
    /* Named "string", whatever its fields.  */
    { record ("string", "a", go->builtin_float64, "b", go->builtin_bool),
      GO_TYPE_STRING },
    { record ("x", "__data", int8_ptr, "__length", go->builtin_int),
      GO_TYPE_NONE },
    { record ("x", "__data", byte_ptr, "__length", go->builtin_float64),
      GO_TYPE_NONE },
    { record ("x", "data", byte_ptr, "__length", go->builtin_int),
      GO_TYPE_NONE },
  };
  const language_defn *lang = language_def (language_go);
  for (const Case &c : cases)
    {
      EXPECT_EQ (go_classify_struct_type (c.type), c.kind);
      EXPECT_EQ (lang->is_string_type_p (c.type), c.kind == GO_TYPE_STRING);
    }
}

// Sets up the expression environment before each test and releases the values left by its
// evaluations afterwards, so that no test builds on another's values.
class GoExpTest : public ::testing::Test
{
protected:
  void SetUp () override { init_expression_tests (); }
  void TearDown () override { value_free_to_mark (nullptr); }
};

// Parses TEXT as Go through an explicit language argument, so callers need not switch the current
// language. The caller owns the returned tree.
expression_up
parse_go (const char *text)
{
  return parse_expression_with_language (text, language_go);
}

TEST_F (GoExpTest, LiteralsAndOperators)
{
  struct Case
  {
    const char *text;
    // Null leaves the type of the result unchecked.
    const char *type;
    LONGEST value;
  };
  // The operator cases are chosen so that wrong grouping changes the value: 1 + 7 % 4 is 1 + 3 =
  // 4, not 8 % 4 = 0, and 1 << 2 + 1 is 1 << 3 = 8, not 5. Among the literals, 017 is octal 15,
  // 4294967296 is 2^32 and needs the wider type, and byte(300) keeps 300 - 256 = 44.
  const Case cases[] = {
    { "0x1F", "int", 31 },
    { "017", "int", 15 },
    { "0b101", "int", 5 },
    { "0t19", "int", 19 },
    { "0d19", "int", 19 },
    { "4294967296", "long", 4294967296LL },
    { "1u", "unsigned int", 1 },
    { "1l", "long", 1 },
    { "1ul", "unsigned long", 1 },
    { "'a'", "char", 'a' },
    { "true", "bool", 1 },
    { "false", "bool", 0 },
    { "byte(300)", "uint8", 44 },
    { "int32(7)", "int32", 7 },
    { "unsafe.Sizeof(int64)", "unsigned int", 8 },
    /* C grouping; the value layer decides the types of results.  */
    { "1 + 7 % 4", nullptr, 4 },
    { "1 || 0 && 0", nullptr, 1 },
    { "0 ? 1 : 0 ? 2 : 3", nullptr, 3 },
    { "1 << 2 + 1", nullptr, 8 },
    { "-3 >> 1", nullptr, -2 },
    { "^0", nullptr, -1 },
    { "!0", nullptr, 1 },
    { "(1, 2)", nullptr, 2 },
    /* The most negative number divided by -1 does not trap.  */
    { "(-9223372036854775807 - 1) % -1", nullptr, 0 },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      // An error in parsing or evaluation becomes text compared with "" below, so it is reported
      // with its case.
      std::string err = error_of ([&] ()
	{
	  // The temporary tree lives until the end of this full expression, which covers the whole
	  // evaluation.
	  struct value *val = evaluate_expression (parse_go (c.text).get ());
	  if (c.type != nullptr)
	    {
	      EXPECT_STREQ (value_type (val)->name (), c.type);
	    }
	  EXPECT_EQ (value_as_long (val), c.value);
	});
      EXPECT_EQ (err, "");
    }
}

TEST_F (GoExpTest, FloatsAndStrings)
{
  struct Case
  {
    const char *text;
    const char *type;
  };
  // An "f" suffix selects float32. The sign in "2e+1" belongs to the exponent and is no addition.
  const Case cases[] = {
    { "1.5", "float64" },
    { "1.5f", "float32" },
    { "1e3", "float64" },
    { ".5", "float64" },
    { "2e+1", "float64" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      struct value *val = evaluate_type (parse_go (c.text).get ());
      EXPECT_STREQ (value_type (val)->name (), c.type);
    }

  /* Literal strings joined by "+" are one string.  */
  struct value *val = evaluate_expression (parse_go ("\"ab\" + \"cd\"").get ());
  // Four characters and the terminating null make 5. The null also ends the string built from the
  // contents below.
  EXPECT_EQ (value_type (val)->length (), 5u);
  EXPECT_EQ (std::string ((const char *) value_contents (val).data ()),
	     "abcd");
}

TEST_F (GoExpTest, TreesOfAssignmentsAndCompletion)
{
  expression_up exp = parse_go ("$x <<= 1");
  string_file out;
  exp->op->dump (&out, 0);
  // The first 53 characters are exactly these two lines, 31 and 22 with their newlines; the
  // operands dumped after them are not compared.
  EXPECT_EQ (out.string ().substr (0, 53),
	     "Operation: BINOP_ASSIGN_MODIFY\n"
	     " Operation: BINOP_LSH\n");

  exp = parse_go ("$a = $b = 3");
  EXPECT_EQ (exp->first_opcode (), BINOP_ASSIGN);

  std::unique_ptr<expr_completion_base> completer;
  for (const char *text : { "$s.", "$s.fi" })
    {
      SCOPED_TRACE (text);
      // Without the reset, a completer left by the previous text could satisfy the check for this
      // one.
      completer.reset ();
      // This parse function takes no language, so Go is made current around the call and C is put
      // back after it.
      set_language (language_go);
      exp = parse_expression_for_completion (text, &completer);
      set_language (language_c);
      EXPECT_NE (completer, nullptr);
    }
}

TEST_F (GoExpTest, WhereAnExpressionEnds)
{
  struct Case
  {
    const char *text;
    // Passed on to parse_exp_1: nonzero makes a comma outside parentheses end the expression.
    int comma;
    const char *rest;
  };
  // In the last case the comma between $a and $b is inside the call and does not end the
  // expression; the one after the closing parenthesis does. A closing parenthesis without an
  // opening one also stops the parse.
  const Case cases[] = {
    { "$x if $y", 0, "if $y" },
    { "$x thread 2", 0, "thread 2" },
    { "$x t 2", 0, "t 2" },
    /* Only "thread" ends it, not "task".  */
    { "$x + 1) + 2", 0, ") + 2" },
    { "$f($a, $b), $c", 1, ", $c" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      set_language (language_go);
      const char *p = c.text;
      // The parse moves p forward. Its tree and any error are dropped, since only the place where
      // it stopped matters here.
      error_of ([&] () { parse_exp_1 (&p, 0, nullptr, c.comma); });
      set_language (language_c);
      EXPECT_STREQ (p, c.rest);
    }
}

TEST_F (GoExpTest, RefusedTexts)
{
  struct Case
  {
    const char *text;
    const char *message;
  };
  // "08" fails because 8 is no octal digit, and the twenty nines exceed 2^64 - 1. A syntax error
  // quotes the rest of the text from the token it names, so it is empty when the text ended too
  // early, as in "1 +".
  const Case cases[] = {
    { "08", "Invalid number \"08\"." },
    /* A second point starts a second number.  */
    { "1.2.3", "A syntax error in expression, near `.3'." },
    { "1xyz", "Invalid number \"1xyz\"." },
    { "99999999999999999999", "Numeric constant too large." },
    { "''", "Empty character constant." },
    { "'ab'", "Invalid character constant." },
    { "\"abc", "Unterminated string in expression." },
    { "'a", "Unmatched single quote." },
    { ";", "Invalid character ';' in expression." },
    { "unsafe.Offsetof(1)", "Unknown function in `unsafe' package: Offsetof" },
    { "\"ab\" + 1", "A syntax error in expression, near `1'." },
    { "1 +", "A syntax error in expression, near `'." },
    /* Keywords without rules.  */
    { "nil", "A syntax error in expression, near `nil'." },
    { "len(1)", "A syntax error in expression, near `len(1)'." },
    { "$x task 1", "A syntax error in expression, near `1'." },
    { "nosuch", "No symbol table is loaded.  Use the \"file\" command." },
    { "nosuch@entry", "@entry can be used only for function parameters, "
      "not for \"nosuch\"" },
    { "1 @ 2 @", "A syntax error in expression, near `'." },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      // Every message in the table is nonempty, so a text that parses after all gives "" and fails
      // the comparison.
      EXPECT_EQ (error_of ([&] () { parse_go (c.text); }), c.message);
    }
}

} /* namespace */

// The parser of demangled C++ names: trees that print back canonically,
// the shapes of some trees, and the messages of text that does not parse.

#include "vorn/cp-support.h"

#include <gtest/gtest.h>

#include <demangle.h>
#include <string>

namespace {

/* The printed tree of TEXT, or "error: " and the parser's message.  */
std::string
reprint (const std::string &text)
{
  std::string err;
  // A null result means that the text did not parse, and err then holds the reason.
  std::unique_ptr<demangle_parse_info> info
    = cp_demangled_name_to_comp (text.c_str (), &err);
  if (info == nullptr)
    return "error: " + err;
  // The 100 is no limit on the length: ManyComponentsSpanChunks gets 751 characters back through
  // this call.
  vorn::unique_xmalloc_ptr<char> s = cp_comp_to_string (info->tree, 100);
  // The text is copied into the returned string before s frees it.
  return s != nullptr ? s.get () : "<print failed>";
}

TEST (CpNameParserTest, PrintsNamesCanonically)
{
  // Equal texts on both sides show a form that is already canonical; the others show what printing
  // changes. Integer keywords are reduced to one spelling, so "long long long" loses a word,
  // suffixes become lower case ("3LL" gives "3ll"), a static_cast prints as a plain cast, and a
  // floating literal appears in brackets after its type.
  const std::pair<const char *, const char *> cases[] = {
    { "foo(int)", "foo(int)" },
    { "A::B<int, char*>::f() const", "A::B<int, char*>::f() const" },
    /* Integer keywords in any order and number.  */
    { "unsigned", "unsigned int" },
    { "int unsigned", "unsigned int" },
    { "long long", "long long" },
    { "long long long", "long long" },
    { "short int", "short" },
    { "signed char", "signed char" },
    { "long unsigned int", "unsigned long" },
    { "unsigned long long", "unsigned long long" },
    /* Literals and constant expressions in template arguments.  */
    { "A<-1>", "A<-1>" },
    { "A<10u>", "A<10u>" },
    { "A<3LL>", "A<3ll>" },
    { "A<0x10>", "A<0x10>" },
    { "A<2.5f>", "A<(float)[2.5]>" },
    { "A<1e-3>", "A<(double)[1e-3]>" },
    { "A<'a'>", "A<(char)'a'>" },
    { "A<(char)65>", "A<(char)65>" },
    { "A<(1>2)>", "A<((1)>(2))>" },
    { "A<1 ? 2 : 3>", "A<(1)?(2) : (3)>" },
    { "A<sizeof (int)>", "A<sizeof (int)>" },
    { "A<true, false>", "A<true, false>" },
    { "A<static_cast<int>(1)>", "A<(int)(1)>" },
    { "A<&foo>", "A<&foo>" },
    /* Declarators.  */
    { "const char *", "char const*" },
    { "char volatile* const restrict", "char volatile* const restrict" },
    { "int (*)(char)", "int (*)(char)" },
    { "int (*f)(char)", "int (*f)(char)" },
    { "void (A::*)(int)", "void (A::*)(int)" },
    { "int A::*", "int A::*" },
    { "int (&)[3]", "int (&) [3]" },
    { "foo(int, ...)", "foo(int, ...)" },
    { "foo(void)", "foo()" },
    { "N::f<int>(int&&)", "N::f<int>(int&&)" },
    /* Operators, conversions, destructors and local names.  */
    { "A::operator delete[](void*)", "A::operator delete[](void*)" },
    { "A::operator()(int)", "A::operator()(int)" },
    { "operator<<(std::ostream&, int)", "operator<<(std::ostream&, int)" },
    { "A::operator int() const", "A::operator int() const" },
    { "Foo::~Foo()", "Foo::~Foo()" },
    { "f()::s", "f()::s" },
    { "f(int)::g(char)", "f(int)::g(char)" },
    { "(anonymous namespace)::x", "(anonymous namespace)::x" },
    { "std::vector<int, std::allocator<int> >::size() const",
      "std::vector<int, std::allocator<int> >::size() const" },
    /* What the demangler says a symbol is for.  */
    { "vtable for Foo", "vtable for Foo" },
    { "typeinfo for std::string", "typeinfo for std::string" },
    { "non-virtual thunk to A::f()", "non-virtual thunk to A::f()" },
    { "construction vtable for A-in-B", "construction vtable for A-in-B" },
    { "global constructors keyed to foo.c",
      "global constructors keyed to foo.c" },
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ (reprint (text), expected) << text;
}

TEST (CpNameParserTest, Errors)
{
  // The text is a std::string here because the last case is built at run time: 20000 nested
  // parentheses must end in an error message, not a crash. In "A<1>2>" the first ">" closes the
  // argument list and leaves "2>" over, whereas "A<(1>2)>" in the table above parses.
  const std::pair<std::string, const char *> cases[] = {
    /* Integer keywords that name no type fail the parse.  */
    { "short char", "invalid integer type" },
    { "f(long short)", "invalid integer type" },
    { "A<1>2>", "syntax error" },
    { "foo(", "syntax error" },
    { "A<(1, 2)>", "syntax error" },
    { "\"str\"", "unexpected string literal" },
    { "''", "empty character constant" },
    { "'ab'", "invalid character constant" },
    /* Literals cut off at the end of the text.  */
    { "'", "invalid character constant" },
    { "'\\", "invalid character constant" },
    { "A<1.5x>", "invalid number" },
    { "#", "invalid character" },
    { "global destructors keyed to /x", "missing symbol name" },
    { "A<" + std::string (20000, '(') + "1" + std::string (20000, ')') + ">",
      "memory exhausted" },
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ (reprint (text), std::string ("error: ") + expected)
      << text.substr (0, 40);
}

TEST (CpNameParserTest, TreeShapes)
{
  // Null is passed because no message is wanted. Pointers taken from this tree are not used once
  // info receives the next parse.
  std::unique_ptr<demangle_parse_info> info
    = cp_demangled_name_to_comp ("foo(int)", nullptr);
  ASSERT_NE (info, nullptr);
  demangle_component *root = info->tree;
  ASSERT_EQ (root->type, DEMANGLE_COMPONENT_TYPED_NAME);
  EXPECT_EQ (root->u.s_binary.left->type, DEMANGLE_COMPONENT_NAME);
  demangle_component *fn = root->u.s_binary.right;
  ASSERT_EQ (fn->type, DEMANGLE_COMPONENT_FUNCTION_TYPE);
  // The left side of a function type is the return type, which "foo(int)" does not have.
  EXPECT_EQ (fn->u.s_binary.left, nullptr);
  // Parameters form a chain of ARGLIST nodes, each with one parameter on its left and the rest of
  // the chain on its right.
  ASSERT_EQ (fn->u.s_binary.right->type, DEMANGLE_COMPONENT_ARGLIST);
  EXPECT_EQ (fn->u.s_binary.right->u.s_binary.left->type,
	     DEMANGLE_COMPONENT_BUILTIN_TYPE);

  /* A method's trailing const qualifies its function type.  */
  info = cp_demangled_name_to_comp ("A::f() const", nullptr);
  ASSERT_NE (info, nullptr);
  // The qualifier sits where "foo(int)" had its function type, so code that looks for that type
  // has to step through this node first.
  EXPECT_EQ (info->tree->u.s_binary.right->type,
	     DEMANGLE_COMPONENT_CONST_THIS);

  /* The name of a character literal is its quoted text.  */
  info = cp_demangled_name_to_comp ("A<'a'>", nullptr);
  ASSERT_NE (info, nullptr);
  // The right side of a template is its argument list, and the left of that is the first argument.
  demangle_component *lit = info->tree->u.s_binary.right->u.s_binary.left;
  ASSERT_EQ (lit->type, DEMANGLE_COMPONENT_LITERAL);
  // s_name is a pointer with a length, so the text is built from both instead of being read up to
  // a terminator.
  EXPECT_EQ (std::string (lit->u.s_binary.right->u.s_name.s,
			  lit->u.s_binary.right->u.s_name.len),
	     "'a'");

  info = cp_demangled_name_to_comp ("A<-1>", nullptr);
  ASSERT_NE (info, nullptr);
  // The minus sign is shown by the kind of node, so code that handles only LITERAL would miss
  // negative numbers.
  EXPECT_EQ (info->tree->u.s_binary.right->u.s_binary.left->type,
	     DEMANGLE_COMPONENT_LITERAL_NEG);

  info = cp_demangled_name_to_comp ("vtable for Foo", nullptr);
  ASSERT_NE (info, nullptr);
  EXPECT_EQ (info->tree->type, DEMANGLE_COMPONENT_VTABLE);
}

TEST (CpNameParserTest, ManyComponentsSpanChunks)
{
  // Each of the 150 parameters needs an ARGLIST node of its own, so this tree is far larger than
  // the others printed here. It must come back unchanged, with no link lost between its nodes.
  std::string text = "f(";
  for (int i = 0; i < 150; ++i)
    text += std::string (i > 0 ? ", " : "") + "int";
  text += ")";
  EXPECT_EQ (reprint (text), text);
}

TEST (CpNameParserTest, MergeGraftsOneTreeIntoAnother)
{
  std::unique_ptr<demangle_parse_info> dest
    = cp_demangled_name_to_comp ("f(T)", nullptr);
  std::unique_ptr<demangle_parse_info> src
    = cp_demangled_name_to_comp ("std::vector<int>", nullptr);
  ASSERT_NE (dest, nullptr);
  ASSERT_NE (src, nullptr);

  // The path runs from the typed name to its function type, on to the ARGLIST, and then left to
  // the first parameter, "T".
  demangle_component *param
    = dest->tree->u.s_binary.right->u.s_binary.right->u.s_binary.left;
  // The node of "T" is overwritten in place, so the ARGLIST that points to it needs no change.
  cp_merge_demangle_parse_infos (dest.get (), param, src.get ());
  // Dropped before printing, to show that dest keeps alive whatever it took over from src.
  src.reset ();
  EXPECT_STREQ (cp_comp_to_string (dest->tree, 10).get (),
		"f(std::vector<int>)");
}

TEST (CpNameParserTest, Escapes)
{
  // The texts begin after the backslash. Digits are octal: "101" is 1 * 64 + 0 * 8 + 1 = 65. "^"
  // keeps the low five bits of what follows, so "^a" turns 97 into 1, and what follows may itself
  // be an escape, as in "^\\n"; "^?" is the exception with 127. A letter without a meaning stands
  // for itself.
  const std::pair<const char *, int> cases[] = {
    { "n", 10 }, { "t", 9 }, { "e", 27 }, { "101", 65 }, { "0", 0 },
    { "^?", 127 }, { "^a", 1 }, { "^\\n", 10 }, { "q", 'q' }, { "", 0 },
    { "\n", -2 },
  };
  for (const auto &[text, value] : cases)
    {
      // A copy, because cp_parse_escape moves the pointer along as it reads.
      const char *p = text;
      EXPECT_EQ (cp_parse_escape (&p), value) << text;
      // The pointer may stop at the terminating null but not go past it, which matters most for
      // the empty text, where there is nothing to step over.
      EXPECT_LE (p, text + strlen (text)) << text;
    }
}

} // namespace

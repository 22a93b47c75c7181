// Location specs and linespecs: where the lexer ends a linespec, keyword
// recognition, line offsets, the four kinds of spec with their canonical
// texts and errors, and the resolution against a C++ program of two files
// (overloads, templates, inherited methods, labels, same-named statics,
// lines without code), its canonical names, filters and the menu.

#include "vorn/defs.h"
#include "vorn/linespec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "vorn/language.h"
#include "vorn/location.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/top.h"
#include "tests/vorn/startup_env.h"

namespace {

/* The text after the spec, and the error of a spec that fails.  */

std::string
error_of (const std::function<void ()> &f)
{
  // Errors of the debugger are the only exceptions caught. Anything else passes through and fails
  // the test that called.
  try
    {
      f ();
    }
  catch (const vorn_exception_error &e)
    {
      return e.what ();
    }
  // The empty string stands for "no error", which is why the tables below put "" in the error
  // column of inputs that must succeed.
  return "";
}

/* Run F with LANG as the current language.  */

void
with_language (enum language lang, const std::function<void ()> &f)
{
  // The former language comes back when this object goes out of scope, even if F throws, so a
  // table row cannot affect the next one.
  scoped_restore_current_language restore (lang);
  f ();
}

TEST (LinespecLexTest, EndsAtKeywordsAndCommas)
{
  struct Case
  {
    enum language lang;
    const char *input;
    /* What is left for the command.  */
    const char *rest;
  };
  // A comma ends the linespec and stays in the rest, as "x,y" leaves ",y". It does not end it
  // inside template arguments or a parameter list, nor right after "operator", where it is part of
  // the function's name: "A::operator, if q" leaves "if q".
  const Case cases[] = {
    { language_c, "main", "" },
    { language_c, "main if x > 3", "if x > 3" },
    { language_c, "foo.c:10 if x", "if x" },
    { language_c, "foo.c:10, bar", ", bar" },
    { language_c, "x,y", ",y" },
    /* "thread" followed by a keyword is a name.  */
    { language_c, "thread if x", "if x" },
    { language_c, "main thread 1", "thread 1" },
    { language_c, "main task 2", "task 2" },
    { language_c, "main -force-condition", "-force-condition" },
    { language_c, "main -force-condition if x", "-force-condition if x" },
    /* Blanks stay inside a name unless a keyword follows.  */
    { language_c, "my func if z", "if z" },
    { language_c, "'foo.c:3' if x", "if x" },
    { language_c, "3foo", "" },
    { language_c, "func:label:4 thread 2", "thread 2" },
    /* C++: parameter lists, template arguments and operators.  */
    { language_cplus, "ns::f(int, char) const if c", "if c" },
    { language_cplus, "A<int, long>::m if q", "if q" },
    { language_cplus, "A::operator, if q", "if q" },
    { language_cplus, "A::operator<< if q", "if q" },
    { language_cplus, "A::operator< thread 1", "thread 1" },
    /* An unclosed group ends the name at the end.  */
    { language_cplus, "f(int", "" },
  };

  for (const Case &c : cases)
    with_language (c.lang, [&] ()
      {
	const char *p = c.input;
	// The lexer moves p to where the linespec ends. Blanks are skipped before the comparison, so
	// the rows do not depend on which side of the end the blanks fall.
	linespec_lex_to_end (&p);
	EXPECT_STREQ (skip_spaces (p), c.rest) << c.input;
      });
}

TEST (LinespecLexTest, Keywords)
{
  struct Case
  {
    const char *input;
    const char *keyword;
  };
  // A keyword other than "-force-condition" needs something after it, so a bare "if" is a name.
  // That also explains the pair "thread if x" and "task if": in the first, "if x" is a keyword, so
  // "thread" is a name; in the second, the lone "if" is no keyword, so "task" still counts as one.
  const Case cases[] = {
    { "if x", "if" },
    { "ifx", nullptr },
    { "if", nullptr },
    { "thread 3", "thread" },
    { "thread if x", nullptr },
    { "task 1", "task" },
    { "task if", "task" },
    { "-force-condition", "-force-condition" },
    { "-force-condition if x", "-force-condition" },
    { "-force-conditional", nullptr },
    { "main", nullptr },
  };

  for (const Case &c : cases)
    {
      // The result is compared as a whole string: for "thread 3" it must be "thread" and nothing
      // more, so it cannot be a pointer into the input.
      const char *k = linespec_lexer_lex_keyword (c.input);
      if (c.keyword == nullptr)
	EXPECT_EQ (k, nullptr) << c.input;
      else
	EXPECT_STREQ (k, c.keyword) << c.input;
    }
  // Null input is allowed and counts as no keyword.
  EXPECT_EQ (linespec_lexer_lex_keyword (nullptr), nullptr);
}

TEST (LinespecLexTest, LineOffsets)
{
  struct Case
  {
    const char *input;
    int offset;
    enum offset_relative_sign sign;
    const char *error;
  };
  // The sign is kept apart from the number, so "-3" gives offset 3 with LINE_OFFSET_MINUS and not
  // a negative offset. A sign alone is valid and means offset 0. In rows with an error, the offset
  // and sign columns are not looked at.
  const Case cases[] = {
    { "12", 12, LINE_OFFSET_NONE, "" },
    { "+5", 5, LINE_OFFSET_PLUS, "" },
    { "-3", 3, LINE_OFFSET_MINUS, "" },
    { "+", 0, LINE_OFFSET_PLUS, "" },
    { "-", 0, LINE_OFFSET_MINUS, "" },
    { "x", 0, LINE_OFFSET_NONE, "malformed line offset: \"x\"" },
    { "+x", 0, LINE_OFFSET_NONE, "malformed line offset: \"+x\"" },
  };

  for (const Case &c : cases)
    {
      line_offset lo;
      std::string err = error_of ([&] ()
	{
	  // When the parser raises an error this assignment does not happen, so lo must not be read
	  // unless err is empty.
	  lo = linespec_parse_line_offset (c.input);
	});
      EXPECT_EQ (err, c.error) << c.input;
      if (err.empty ())
	{
	  EXPECT_EQ (lo.offset, c.offset) << c.input;
	  EXPECT_EQ (lo.sign, c.sign) << c.input;
	}
    }
}

TEST (LocationSpecTest, KindsTextsAndRests)
{
  struct Case
  {
    enum language lang;
    const char *input;
    enum location_spec_type type;
    /* The spec's text, and for explicit specs the linespec form.  */
    const char *text;
    // Rows of the other kinds leave this column empty, and the loop skips it for them.
    const char *linespec;
    const char *rest;
  };
  // The text of an explicit spec is built from its parsed parts, not copied from the input. "-func
  // foo -l +4" becomes "-function foo -line +4", with "foo:+4" as its linespec form, and the
  // quotes around 'foo bar' are gone from both texts.
  const Case cases[] = {
    { language_c, "main", LINESPEC_LOCATION_SPEC, "main", "", "" },
    { language_c, "main if x", LINESPEC_LOCATION_SPEC, "main", "", "if x" },
    { language_c, "+5", LINESPEC_LOCATION_SPEC, "+5", "", "" },
    { language_c, "-5", LINESPEC_LOCATION_SPEC, "-5", "", "" },
    { language_c, "-qualified main", LINESPEC_LOCATION_SPEC,
      "-qualified main", "", "" },
    { language_c, "*0x1234", ADDRESS_LOCATION_SPEC, "*0x1234", "", "" },
    { language_c, "*0x10 + 4, x", ADDRESS_LOCATION_SPEC, "*0x10 + 4", "",
      ", x" },
    { language_c, "-source main.c -line 3", EXPLICIT_LOCATION_SPEC,
      "-source main.c -line 3", "main.c:3", "" },
    { language_c, "-source main.c -function foo -label out -line 3",
      EXPLICIT_LOCATION_SPEC,
      "-source main.c -function foo -label out -line 3",
      "main.c:foo:out:3", "" },
    /* Prefixes of the option names; "-l" is "-line".  */
    { language_c, "-func foo -l +4", EXPLICIT_LOCATION_SPEC,
      "-function foo -line +4", "foo:+4", "" },
    { language_c, "-la out", EXPLICIT_LOCATION_SPEC, "-label out", "out", "" },
    { language_c, "-qualified -function f", EXPLICIT_LOCATION_SPEC,
      "-qualified -function f", "-qualified f", "" },
    { language_c, "-function foo if x", EXPLICIT_LOCATION_SPEC,
      "-function foo", "foo", "if x" },
    { language_c, "-function foo thread 1", EXPLICIT_LOCATION_SPEC,
      "-function foo", "foo", "thread 1" },
    { language_c, "-function foo -force-condition", EXPLICIT_LOCATION_SPEC,
      "-function foo", "foo", "-force-condition" },
    { language_c, "-function 'foo bar' -line 2", EXPLICIT_LOCATION_SPEC,
      "-function foo bar -line 2", "foo bar:2", "" },
    { language_c, "-line 7, cond", EXPLICIT_LOCATION_SPEC, "-line 7", "7",
      ", cond" },
    { language_cplus, "-function operator, -line 3", EXPLICIT_LOCATION_SPEC,
      "-function operator, -line 3", "operator,:3", "" },
    { language_cplus, "-function A::operator-- -line 2",
      EXPLICIT_LOCATION_SPEC, "-function A::operator-- -line 2",
      "A::operator--:2", "" },
    /* A probe spec takes the rest of the input.  */
    { language_c, "-probe-stap prov:name if x", PROBE_LOCATION_SPEC,
      "-probe-stap prov:name if x", "", "" },
    { language_c, "-p name", PROBE_LOCATION_SPEC, "-p name", "", "" },
    /* A probe keyword glued to its argument is no probe spec.  */
    { language_c, "-pstap", LINESPEC_LOCATION_SPEC, "-pstap", "", "" },
  };

  for (const Case &c : cases)
    with_language (c.lang, [&] ()
      {
	// The parser advances this pointer past the spec. What remains is the command's own part, such
	// as "if x" or ", cond".
	const char *p = c.input;
	location_spec_up spec = string_to_location_spec (&p,
							 current_language);
	// Inside the lambda a failed ASSERT returns from the lambda alone, so the remaining rows still
	// run.
	ASSERT_NE (spec, nullptr) << c.input;
	EXPECT_EQ (spec->type (), c.type) << c.input;
	EXPECT_STREQ (spec->to_string (), c.text) << c.input;
	EXPECT_STREQ (skip_spaces (p), c.rest) << c.input;
	EXPECT_FALSE (spec->empty_p ()) << c.input;
	// The cast to an explicit spec is valid for this kind only, hence the test on the type.
	if (c.type == EXPLICIT_LOCATION_SPEC)
	  {
	    EXPECT_EQ (as_explicit_location_spec (spec.get ())->to_linespec (),
		       c.linespec) << c.input;
	  }

	/* A copy has the same kind and text.  */
	location_spec_up copy = spec->clone ();
	EXPECT_EQ (copy->type (), spec->type ()) << c.input;
	EXPECT_STREQ (copy->to_string (), spec->to_string ()) << c.input;
      });
}

TEST (LocationSpecTest, Errors)
{
  struct Case
  {
    const char *input;
    const char *error;
  };
  const Case cases[] = {
    { "-source foo.c",
      "Source filename requires function, label, or line offset." },
    { "-function", "missing argument for \"-function\"" },
    { "-func", "missing argument for \"-func\"" },
    { "-source foo.c -label", "missing argument for \"-label\"" },
    { "-xyz foo", "invalid explicit location argument, \"-xyz\"" },
    { "-line abc", "malformed line offset: \"abc\"" },
    { "-source 'foo.c -line 3", "Unmatched quote, 'foo.c -line 3." },
    { "-function \"f", "Unmatched quote, \"f." },
  };

  for (const Case &c : cases)
    {
      // The check after the call compares this pointer with the row's own, not the characters. A
      // failed parse must not consume input, or the caller could not try the same text again or
      // show it whole.
      const char *p = c.input;
      EXPECT_EQ (error_of ([&] ()
		   {
		     string_to_location_spec (&p, current_language);
		   }), c.error) << c.input;
      /* The caller's pointer stays where it was.  */
      EXPECT_EQ (p, c.input) << c.input;
    }
}

TEST (LocationSpecTest, ConstructedSpecs)
{
  // Without a source text, the spec's text is made from the address and padded to sixteen digits.
  // A parsed spec keeps what was typed, as "*0x1234" in the table above.
  location_spec_up addr = new_address_location_spec (0x1234, nullptr, 0);
  EXPECT_STREQ (addr->to_string (), "*0x0000000000001234");

  // An explicit spec with no part set is empty and has a null text, not an empty string, so
  // callers must test for null.
  explicit_location_spec empty;
  EXPECT_TRUE (empty.empty_p ());
  EXPECT_EQ (empty.to_string (), nullptr);

  // A null linespec is valid input. It gives a spec of the linespec kind whose spec_string is
  // null, and code that reads spec_string has to allow for that.
  const char *null_text = nullptr;
  location_spec_up ls
    = new_linespec_location_spec (&null_text, symbol_name_match_type::WILD);
  EXPECT_EQ (ls->to_string (), nullptr);
  EXPECT_EQ (as_linespec_location_spec (ls.get ())->spec_string, nullptr);

  /* Only trailing blanks are dropped from the linespec.  */
  const char *text = "  main   if x";
  // Starting two characters in steps over the leading blanks, so the spec begins at "main". The
  // three blanks before "if" are dropped, and matching by full name adds "-qualified" to the text.
  const char *p = text + 2;
  location_spec_up spaced
    = new_linespec_location_spec (&p, symbol_name_match_type::FULL);
  EXPECT_STREQ (spaced->to_string (), "-qualified main");

  /* Completion data instead of errors.  */
  explicit_completion_info info;
  // The quote is left open on purpose. In the Errors test an open quote raises "Unmatched quote",
  // but with completion data passed in, the call returns a spec and records where the quote
  // starts. A null end tells the completer that the quote is still open.
  const char *q = "-source 'foo";
  location_spec_up partial
    = string_to_explicit_location_spec (&q, current_language, &info);
  ASSERT_NE (partial, nullptr);
  EXPECT_TRUE (info.saw_explicit_location_spec_option);
  // This must stop the test, because the next check dereferences the pointer.
  ASSERT_NE (info.quoted_arg_start, nullptr);
  EXPECT_EQ (*info.quoted_arg_start, '\'');
  EXPECT_EQ (info.quoted_arg_end, nullptr);
}

/* Resolution against the C++ fixture.  */

class LinespecResolveTest : public ::testing::Test
{
protected:
  // This runs once for the whole suite, so the tests below share one loaded program and must leave
  // it loaded. The environment variable with the programs' directory has to be set by then.
  static void SetUpTestSuite ()
  {
    std::string program = std::string (getenv ("VORN_TEST_PROGRAMS"))
			  + "/linespec-cxx";
    std::string cmd = "file " + program;
    execute_command (cmd.c_str (), 0);
    /* The menu shows base names, whatever the build's paths.  */
    execute_command ("set filename-display basename", 0);
  }

  /* "FILE:LINE FUNCTION" for each position, sorted.  */
  static std::vector<std::string>
  describe (const std::vector<symtab_and_line> &sals)
  {
    std::vector<std::string> out;
    for (const symtab_and_line &sal : sals)
      {
	// The directory is cut off so that the expected texts do not depend on where the fixture was
	// built. A position without a symbol table shows "?" in place of the file.
	std::string s = sal.symtab != nullptr
			? lbasename (sal.symtab->filename) : "?";
	s += ":" + std::to_string (sal.line);
	if (sal.symbol != nullptr)
	  s += std::string (" ") + sal.symbol->natural_name ();
	out.push_back (s);
      }
    // Sorting makes the result independent of the order in which positions are found. The expected
    // lists must be in the same text order: '-' sorts before '.', so "linespec-two.cc:7" comes
    // before "linespec.cc:42".
    std::sort (out.begin (), out.end ());
    return out;
  }

  static std::vector<symtab_and_line>
  resolve (const char *text, int flags)
  {
    // The pointer to the rest of the text is dropped, so callers cannot see input left over after
    // the spec. Errors from parsing and from resolving both reach the caller.
    const char *p = text;
    location_spec_up spec = string_to_location_spec (&p, current_language);
    return decode_line_1 (spec.get (), flags, nullptr, nullptr, 0);
  }
};

TEST_F (LinespecResolveTest, Positions)
{
  struct Case
  {
    const char *spec;
    int flags;
    std::vector<std::string> expected;
  };
  /* Functions resolve to their entry lines here: where the body starts
     after the prologue is the architecture's business.  */
  const int L = DECODE_LINE_LIST_MODE;
  // The names printed are those of the symbols found, not of the spec: "derived::inherited" is
  // expected as "base::inherited()", and one template line, 21, appears once for each instance.
  const Case cases[] = {
    /* Overloads and template instances, unqualified and qualified.  */
    { "func", 0, { "linespec.cc:10 ns::func(int)",
		   "linespec.cc:16 ns::func(double)" } },
    { "ns::func", 0, { "linespec.cc:10 ns::func(int)",
		       "linespec.cc:16 ns::func(double)" } },
    { "ns::func(double)", 0, { "linespec.cc:16 ns::func(double)" } },
    { "twice", 0, { "linespec.cc:21 ns::twice<double>(double)",
		    "linespec.cc:21 ns::twice<int>(int)" } },
    { "ns::twice<int>", 0, { "linespec.cc:21 ns::twice<int>(int)" } },
    /* A method found through the base class.  */
    { "derived::inherited", 0, { "linespec.cc:31 base::inherited()" } },
    { "derived::operator<", 0,
      { "linespec.cc:37 derived::operator<(derived const&) const" } },
    /* Same-named statics of two files, and a file restricting them.  */
    { "helper", 0, { "linespec-two.cc:7 helper(int)",
		     "linespec.cc:42 helper(int)" } },
    { "linespec-two.cc:helper", 0, { "linespec-two.cc:7 helper(int)" } },
    { "-source linespec-two.cc -function helper", 0,
      { "linespec-two.cc:7 helper(int)" } },
    /* Lines: a line with code, a blank line listed, a line with code in
       the second file.  */
    { "linespec.cc:44", 0, { "linespec.cc:44 helper(int)" } },
    { "linespec.cc:52", L, { "linespec.cc:52" } },
    { "linespec-two.cc:15", 0, { "linespec-two.cc:15 other_file(int)" } },
    /* A label, with and without a file.  */
    { "helper:done", 0, { "linespec.cc:49 done" } },
    { "linespec.cc:helper:done", 0, { "linespec.cc:49 done" } },
    { "-function helper -label done", 0, { "linespec.cc:49 done" } },
    /* A quoted linespec followed by nothing reads as unquoted.  */
    { "'linespec-two.cc:15'", 0, { "linespec-two.cc:15 other_file(int)" } },
    { "main", L, { "linespec.cc:57 main()" } },
  };

  for (const Case &c : cases)
    {
      std::vector<symtab_and_line> sals;
      // If resolving fails, sals stays empty and err holds the message, so the failure output
      // shows the reason as well as the missing positions.
      std::string err = error_of ([&] () { sals = resolve (c.spec, c.flags); });
      EXPECT_EQ (err, "") << c.spec;
      EXPECT_EQ (describe (sals), c.expected) << c.spec;
    }
}

TEST_F (LinespecResolveTest, Errors)
{
  struct Case
  {
    const char *spec;
    const char *error;
  };
  // The linespec and explicit forms of a spec must fail with the same text, as the two rows for
  // nosuch.cc do. The message about a function names the file only when the spec gave one.
  const Case cases[] = {
    { "nosuch", "Function \"nosuch\" not defined." },
    { "linespec.cc:nosuch",
      "Function \"nosuch\" not defined in \"linespec.cc\"." },
    { "nosuch.cc:3", "No source file named nosuch.cc." },
    { "-source nosuch.cc -line 3", "No source file named nosuch.cc." },
    { "helper:nolabel", "No label \"nolabel\" defined in function \"helper\"." },
    /* A line between two functions does not move into the second.  */
    { "linespec-two.cc:10",
      "No compiled code for line 10 in file \"linespec-two.cc\"." },
    { "linespec.cc:", "malformed linespec error: unexpected end of input" },
    { "main:", "malformed linespec error: unexpected end of input" },
    /* Blanks stay inside a name, but not after a number.  */
    { "main 3", "Function \"main 3\" not defined." },
    { "linespec.cc:44 junk",
      "malformed linespec error: unexpected string, \"junk\"" },
    { "$nosuchvar", "Undefined convenience variable or function "
		    "\"$nosuchvar\" not defined." },
    { "'unclosed", "unmatched quote" },
  };

  for (const Case &c : cases)
    EXPECT_EQ (error_of ([&] ()
		 {
		   resolve (c.spec, DECODE_LINE_FUNFIRSTLINE);
		 }), c.error) << c.spec;
}

TEST_F (LinespecResolveTest, CanonicalFormsAndFilters)
{
  struct Case
  {
    const char *spec;
    /* The canonical spec's text, with @ for the directory of the
       sources.  */
    const char *canonical;
    // The number of positions inside the single group, not the number of groups.
    size_t positions;
  };
  const Case cases[] = {
    { "helper", "helper", 2 },
    { "linespec.cc:44", "linespec.cc:44", 1 },
    { "-function helper -line 3", "-function helper -line 3", 2 },
    { "-qualified ns::func", "-qualified ns::func", 2 },
    { "helper:done", "helper:done", 1 },
  };

  for (const Case &c : cases)
    {
      const char *p = c.spec;
      location_spec_up spec = string_to_location_spec (&p, current_language);
      linespec_result canonical;
      // With multiple_symbols_all and no filter nothing is asked, and the positions of all matches
      // go into one group.
      decode_line_full (spec.get (), 0, nullptr, nullptr, 0, &canonical,
			multiple_symbols_all, nullptr);
      // The spec and the group count are asserted because the checks after them dereference the
      // one and index the other.
      ASSERT_NE (canonical.locspec, nullptr) << c.spec;
      EXPECT_STREQ (canonical.locspec->to_string (), c.canonical) << c.spec;
      ASSERT_EQ (canonical.lsals.size (), 1u) << c.spec;
      EXPECT_EQ (canonical.lsals[0].sals.size (), c.positions) << c.spec;
      // Without a filter the group has no canonical name of its own; the text that describes it is
      // in canonical.locspec.
      EXPECT_EQ (canonical.lsals[0].canonical, nullptr) << c.spec;
    }

  /* A filter keeps the group of its full form.  */
  const char *p = "helper";
  location_spec_up spec = string_to_location_spec (&p, current_language);
  // The file is named here to get one position, whose symbol table supplies the full path that the
  // filter needs.
  std::vector<symtab_and_line> all = resolve ("linespec-two.cc:helper", 0);
  ASSERT_EQ (all.size (), 1u);
  // The filter is built at run time because the directory of the sources differs between builds.
  // Its form is the full file name, a colon, and the function with its parameters.
  std::string filter = std::string (symtab_to_fullname (all[0].symtab))
		       + ":helper(int)";
  linespec_result filtered;
  decode_line_full (spec.get (), 0, nullptr, nullptr, 0, &filtered,
		    multiple_symbols_all, filter.c_str ());
  ASSERT_EQ (filtered.lsals.size (), 1u);
  // A filtered group does carry its canonical name, unlike the groups in the loop above.
  EXPECT_STREQ (filtered.lsals[0].canonical, filter.c_str ());
  ASSERT_EQ (filtered.lsals[0].sals.size (), 1u);
  EXPECT_EQ (filtered.lsals[0].sals[0].line, 7);
  EXPECT_FALSE (filtered.pre_expanded);
}

TEST_F (LinespecResolveTest, AmbiguityMenu)
{
  struct Case
  {
    const char *mode;
    const char *answer;
    /* The groups chosen (lines of their positions), or the error.  */
    std::vector<std::vector<int>> groups;
    const char *error;
    // What is printed after the menu and its prompt. It is compared in the asking mode alone.
    const char *printed;
  };
  // Choices 0 and 1 are taken by cancel and all, so the first function is number 2. The prompt ">
  // " ends the text, and any complaints about the answer follow it.
  const char *menu = "[0] cancel\n[1] all\n"
		     "[2] linespec-two.cc:helper(int)\n"
		     "[3] linespec.cc:helper(int)\n> ";
  const Case cases[] = {
    { multiple_symbols_ask, "0\n", {}, "canceled", "" },
    { multiple_symbols_ask, "1\n", { { 7, 42 } }, "", "" },
    { multiple_symbols_ask, "3\n", { { 42 } }, "", "" },
    { multiple_symbols_ask, "2 3\n", { { 7 }, { 42 } }, "", "" },
    { multiple_symbols_ask, "3 3 7\n", { { 42 } }, "",
      "duplicate request for 3 ignored.\nNo choice number 7.\n" },
    { multiple_symbols_ask, "\n", {},
      "Argument required (one or more choice numbers).", "" },
    { multiple_symbols_cancel, "", {},
      "canceled because the command is ambiguous\n"
      "See set/show multiple-symbol.", "" },
  };

  for (const Case &c : cases)
    {
      // The answer is read from a temporary file as if the user had typed it.
      FILE *in = tmpfile ();
      fputs (c.answer, in);
      // Writing leaves the file position at the end, so without the rewind the menu would read end
      // of file instead of the answer.
      rewind (in);
      scoped_restore restore_in
	= make_scoped_restore (&current_ui->instream, in);

      const char *p = "helper";
      location_spec_up spec = string_to_location_spec (&p, current_language);
      // Each row gets a fresh result. When the choice fails it has no groups, which matches the
      // empty list in the rows with an error.
      linespec_result canonical;
      string_file out;
      std::string err;
      {
	// Output is captured for the decoding alone. error_of catches the error inside this block, so
	// the stream is put back at the closing brace either way, and out is declared outside so that
	// its text can be read afterwards.
	scoped_restore restore_out
	  = make_scoped_restore (&current_ui->m_vorn_stdout, &out);
	err = error_of ([&] ()
	  {
	    decode_line_full (spec.get (), 0, nullptr, nullptr, 0,
			      &canonical, c.mode, nullptr);
	  });
      }
      // From here until restore_in goes out of scope at the end of the pass, the UI still points
      // at the closed file, so nothing in between may read input.
      fclose (in);

      EXPECT_EQ (err, c.error) << c.answer;
      if (c.mode == multiple_symbols_ask)
	{
	  // The whole output is compared, so a stray or missing message fails the row as well as a
	  // wrong menu.
	  EXPECT_EQ (out.string (), menu + std::string (c.printed))
	    << c.answer;
	}

      std::vector<std::vector<int>> groups;
      for (const linespec_sals &lsal : canonical.lsals)
	{
	  std::vector<int> lines;
	  for (const symtab_and_line &sal : lsal.sals)
	    lines.push_back (sal.line);
	  std::sort (lines.begin (), lines.end ());
	  groups.push_back (lines);
	}
      EXPECT_EQ (groups, c.groups) << c.answer;
    }
}

} // namespace

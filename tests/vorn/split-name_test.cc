// Splitting qualified names by the convention of their language.

#include "vorn/defs.h"
#include "vorn/split-name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs a table of names through split_name, each with its style, comparing the pieces by text and
// then by where they point.
TEST (SplitName, ComponentsByStyle)
{
  struct Case
  {
    const char *name;
    split_style style;
    // Empty pieces are kept: "a..b." with DOT gives four, two of them empty. "a___b" splits at the
    // leftmost underscore pair, so the third stays in "_b".
    std::vector<std::string> expected;
  } cases[] = {
    { "a::b::c", split_style::CXX, { "a", "b", "c" } },
    /* "::" inside template arguments and parameter lists does not
       split.  */
    { "ns::vec<std::pair<a::b, c>>::size", split_style::CXX,
      { "ns", "vec<std::pair<a::b, c>>", "size" } },
    { "f(std::string)", split_style::CXX, { "f(std::string)" } },
    { "ns::operator<", split_style::CXX, { "ns", "operator<" } },
    { "plain", split_style::CXX, { "plain" } },
    { "a.b.c", split_style::DOT, { "a", "b", "c" } },
    { "nodots", split_style::DOT, { "nodots" } },
    { "a..b.", split_style::DOT, { "a", "", "b", "" } },
    { "pck__inner__x", split_style::UNDERSCORE, { "pck", "inner", "x" } },
    { "a___b", split_style::UNDERSCORE, { "a", "_b" } },
    { "a::b.c__d", split_style::NONE, { "a::b.c__d" } },
  };
  for (const Case &c : cases)
    {
      std::vector<std::string_view> parts = split_name (c.name, c.style);
      // Copied to strings because a vector of views has no comparison with a vector of strings;
      // parts is kept for the pointer checks.
      std::vector<std::string> got (parts.begin (), parts.end ());
      EXPECT_EQ (got, c.expected) << c.name;
      /* The components are views into the name itself.  */
      for (std::string_view part : parts)
	{
	  EXPECT_GE (part.data (), c.name);
	  // Inclusive, since a last piece ends at the terminating null: "c" in "a::b::c" spans offsets
	  // 6 to 7.
	  EXPECT_LE (part.data () + part.size (), c.name + strlen (c.name));
	}
    }
}

} /* anonymous namespace */

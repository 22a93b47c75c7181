// Error messages are formatted like all other output: styled pieces give
// their plain text.

#include <gtest/gtest.h>

#include <string>

#include "vorn/cli/cli-style.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"

namespace {

// Runs the callable and gives back the text of what it throws. Catching the base class takes in
// the quit case as well as the errors, and the text is copied into a string before the exception
// is gone.
template<typename F>
std::string
message_of (F &&thrower)
{
  try
    {
      thrower ();
    }
  catch (const vorn_exception &ex)
    {
      return ex.what ();
    }
  return "<nothing thrown>";
}

TEST (ExceptionsTest, StyledPiecesInErrors)
{
  struct Case
  {
    std::string message;
    const char *expected;
  };
  const ui_file_style style = file_name_style.style ();
  const Case cases[] = {
    { message_of ([&] {
	error ("No file %ps here.", styled_string (style, "a.c"));
      }), "No file a.c here." },
    { message_of ([&] {
	throw_error (NOT_FOUND_ERROR, "%ps and %ps (%d)",
		     styled_string (style, "x"), styled_string (style, "y"),
		     3);
      }), "x and y (3)" },
    { message_of ([&] {
	// The span takes two arguments of its own: the style's address for %p[ and a null pointer for
	// %p].
	error ("%p[%s%p] after", &style, "in", nullptr);
      }), "in after" },
    { message_of ([] { throw_quit ("%s %ld", "plain", 7L); }), "plain 7" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (c.message, c.expected);
}

} // namespace

// Splitting printf formats into pieces, and every malformed conversion.

#include "vornsupport/format.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/vornsupport/hooks-fixture.h"

namespace {

// Splits printf formats with format_pieces and compares each result as one flat string, so a table
// row can state both pieces and classes. Every test goes through split, which renders the pieces
// or turns a thrown error into text, so good and malformed formats share one comparison. Without
// extensions, escapes are processed and a double quote ends the format; with them neither happens,
// and `*` and more %p forms are accepted. class_names is indexed by argclass, so its order must
// follow that enumeration.
const char *const class_names[] = {
  "lit", "int", "long", "llong", "size", "ptr", "str", "wstr", "wchar",
  "dbl", "ldbl", "dec32", "dec64", "dec128",
};

// The pieces as "class[n]:text" joined by "|", or "error: <message>".
std::string
split (const char *format, bool extensions, const char **end = nullptr)
{
  // format_pieces gets the address of this copy and moves it to where parsing stopped, which is
  // how the end position is obtained.
  const char *arg = format;
  try
    {
      format_pieces pieces (&arg, extensions);
      std::string out;
      for (const format_piece &p : pieces)
	{
	  if (!out.empty ())
	    out += "|";
	  out += class_names[p.argclass];
	  // The count appears only when a `*` consumes int arguments: "%*.*s" gives "str2:%*.*s",
	  // while "%s" gives plain "str:%s".
	  if (p.n_int_args != 0)
	    out += std::to_string (p.n_int_args);
	  out += ":";
	  out += p.string;
	}
      // Stored on success only; after a thrown error the caller's pointer keeps its old value.
      if (end != nullptr)
	*end = arg;
      return out;
    }
  catch (const vorn_exception_error &ex)
    {
      return std::string ("error: ") + ex.what ();
    }
}

class format_test : public hooks_fixture
{
};

struct Case
{
  const char *format;
  const char *expected;
};

const char *const inappropriate = "error: Inappropriate modifiers to format "
				  "specifier '%c' in printf";

std::string
inappropriate_for (char c)
{
  // Skips the 7 characters of "error: " while formatting and puts them back in front, so 'f' gives
  // "error: Inappropriate modifiers to format specifier 'f' in printf".
  return string_printf (inappropriate + 7, c).insert (0, "error: ");
}

TEST_F (format_test, pieces_and_classes)
{
  // An empty format yields no pieces, and "%%" stays as two characters inside a literal. For wide
  // arguments the l is removed and the conversion becomes s, so "%5lc" is expected as "wchar:%5s".
  // The double bar in the "%-8ls|%5lc" row is a literal "|" followed by the joining "|".
  static const Case cases[] = {
    { "", "" },
    { "plain text", "lit:plain text" },
    { "%%", "lit:%%" },
    { "100%% sure %d", "lit:100%% sure |int:%d" },
    { "%d%s", "int:%d|str:%s" },
    { "a%db", "lit:a|int:%d|lit:b" },
    { "%5.2f", "dbl:%5.2f" },
    { "%Lf", "ldbl:%Lf" },
    { "%Hf", "dec32:%Hf" },
    { "%De", "dec64:%De" },
    { "%DDf", "dec128:%DDf" },
    { "%g %E %G", "dbl:%g|lit: |dbl:%E|lit: |dbl:%G" },
    { "%zu", "size:%zu" },
    { "%I64d", "llong:%I64d" },
    { "%lld", "llong:%lld" },
    { "%ld %lu %lx", "long:%ld|lit: |long:%lu|lit: |long:%lx" },
    { "%hd", "int:%hd" },
    { "%#x %-5s %#d %#s", "int:%#x|lit: |str:%-5s|lit: |int:%#d|lit: |str:%#s" },
    { "%+d % i %05d", "int:%+d|lit: |int:% i|lit: |int:%05d" },
    { "%c %s %p", "int:%c|lit: |str:%s|lit: |ptr:%p" },
    { "%ls", "wstr:%s" },
    { "%-8ls|%5lc", "wstr:%-8s|lit:||wchar:%5s" },
    { "%zc %zp %zf", "int:%zc|lit: |ptr:%zp|lit: |dbl:%zf" },
    { "%Hd %Ds %Hp", "int:%Hd|lit: |str:%Ds|lit: |ptr:%Hp" },
    { "%.s", "str:%.s" },
    { "%ps", "ptr:%p|lit:s" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (split (c.format, false), c.expected) << c.format;
}

TEST_F (format_test, extensions)
{
  // A suffix belongs to %p only if it is known: s, F and the brackets stay in the pointer piece,
  // while the x of "%px" starts a literal. The same "%ps" splits into "ptr:%p|lit:s" without
  // extensions.
  static const Case cases[] = {
    { "%*.*s", "str2:%*.*s" },
    { "%*d", "int1:%*d" },
    { "%.*f", "dbl1:%.*f" },
    { "%ps", "ptr:%ps" },
    { "%pF and %p[x%p]", "ptr:%pF|lit: and |ptr:%p[|lit:x|ptr:%p]" },
    { "%px", "ptr:%p|lit:x" },
    // No escape processing and no stop at a double quote.
    { "say \"hi\" \\n", "lit:say \"hi\" \\n" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (split (c.format, true), c.expected) << c.format;

  const char *format = "abc%d";
  const char *end = nullptr;
  split (format, true, &end);
  // With extensions the whole string is consumed, so the end is the terminating NUL.
  EXPECT_EQ (end, format + strlen (format));
}

TEST_F (format_test, malformed_conversions)
{
  const std::string star
    = "error: `*' not supported for precision or width in printf";
  const std::string incomplete
    = "error: Incomplete format specifier at end of format string";
  // Each row carries its own flag because some errors hold in both modes: "%5*d" fails even with
  // extensions, where "%*d" is fine.
  struct Err
  {
    const char *format;
    bool extensions;
    std::string expected;
  };
  const Err cases[] = {
    { "%*d", false, star },
    { "%.*d", false, star },
    { "%5*d", true, star },
    { "%n", false, "error: Format specifier `n' not supported in printf" },
    { "%", false, incomplete },
    { "abc%-", false, incomplete },
    { "%5", false, incomplete },
    { "%5.", false, incomplete },
    { "%l", false, incomplete },
    { "%ll", true, incomplete },
    { "%DD", false, incomplete },
    { "%#", true, incomplete },
    { "%hhd", false,
      "error: Unrecognized format specifier 'h' in printf" },
    { "%I3d", false,
      "error: Unrecognized format specifier 'I' in printf" },
    { "%I6", false, "error: Unrecognized format specifier 'I' in printf" },
    { "%q", false, "error: Unrecognized format specifier 'q' in printf" },
    { "%y and more", true,
      "error: Unrecognized format specifier 'y' in printf" },
    { "%lf", false, inappropriate_for ('f') },
    { "%hg", false, inappropriate_for ('g') },
    { "%lle", false, inappropriate_for ('e') },
    { "%Ld", false, inappropriate_for ('d') },
    { "%Lx", false, inappropriate_for ('x') },
    { "%+u", false, inappropriate_for ('u') },
    { "%#u", false, inappropriate_for ('u') },
    { "% u", false, inappropriate_for ('u') },
    { "% x", false, inappropriate_for ('x') },
    { "%+o", false, inappropriate_for ('o') },
    { "%.3c", false, inappropriate_for ('c') },
    { "%0c", false, inappropriate_for ('c') },
    { "%hc", false, inappropriate_for ('c') },
    { "%llc", false, inappropriate_for ('c') },
    { "%Lc", false, inappropriate_for ('c') },
    { "%05s", false, inappropriate_for ('s') },
    { "%+s", false, inappropriate_for ('s') },
    { "%lls", false, inappropriate_for ('s') },
    { "%hs", false, inappropriate_for ('s') },
    { "%lp", false, inappropriate_for ('p') },
    { "%hp", false, inappropriate_for ('p') },
    { "%.2p", false, inappropriate_for ('p') },
    { "%#p", false, inappropriate_for ('p') },
    { "%0p", false, inappropriate_for ('p') },
    { "% p", false, inappropriate_for ('p') },
    { "%+ps", true, inappropriate_for ('p') },
    { "%#pF", true, inappropriate_for ('p') },
  };
  for (const Err &c : cases)
    EXPECT_EQ (split (c.format, c.extensions), c.expected)
      << c.format << (c.extensions ? " (extensions)" : "");
}

TEST_F (format_test, escapes_and_closing_quote)
{
  // The rows are C literals: "\\t" puts a backslash and a t into the format, while "\t" in the
  // expected text is a real tab. An escaped quote becomes part of the literal, and only a bare one
  // ends the format, so the %d after "stop" is not parsed.
  static const Case cases[] = {
    { "a\\tb", "lit:a\tb" },
    { "\\\\ \\\" \\a\\b\\e\\f\\n\\r\\v",
      "lit:\\ \" \a\b\x1b\f\n\r\v" },
    { "x=%d\\n\", x", "lit:x=|int:%d|lit:\n" },
    { "\\\"%s\\\"", "lit:\"|str:%s|lit:\"" },
    { "stop\"%d", "lit:stop" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (split (c.format, false), c.expected) << c.format;

  const char *format = "x=%d\\n\", x";
  const char *end = nullptr;
  split (format, false, &end);
  ASSERT_NE (end, nullptr);
  EXPECT_EQ (*end, '"');
  // The format text before the quote is x, =, %, d, backslash and n, six characters, and the end
  // points at the quote itself, not past it.
  EXPECT_EQ (end - format, 6);

  format = "no quote";
  split (format, false, &end);
  // With no closing quote the end is the terminating NUL.
  EXPECT_EQ (*end, '\0');

  EXPECT_EQ (split ("bad\\q", false),
	     "error: Unrecognized escape character \\q in format string.");
  // A backslash at the very end names the NUL, which ends the message.
  EXPECT_EQ (split ("bad\\", false),
	     "error: Unrecognized escape character \\");
}

} // namespace

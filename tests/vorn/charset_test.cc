// Conversion of target text between character sets and the wide-character
// iterator over target strings.

#include "vorn/charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vornsupport/vorn_obstack.h"

namespace {

struct convert_case
{
  const char *from;
  const char *to;
  std::string input;
  int width;
  enum transliterations translit;
  /* The converted bytes, or the error message.  */
  std::string expected;
  bool is_error;
};

TEST (CharsetTest, ConvertBetweenEncodings)
{
  const convert_case cases[] = {
    /* Identical names copy even when iconv does not know them.  */
    { "NO-SUCH-SET", "NO-SUCH-SET", "a\377b", 1, translit_none, "a\377b",
      false },
    { "ISO-8859-1", "UTF-8", "caf\351", 1, translit_none, "caf\303\251",
      false },
    { "UTF-8", "ISO-8859-1", "caf\303\251", 1, translit_none, "caf\351",
      false },
    /* An invalid byte becomes its octal escape, or fails.  */
    { "UTF-8", "ISO-8859-1", "a\377b", 1, translit_char, "a\\377b", false },
    { "UTF-8", "ISO-8859-1", "a\377b", 1, translit_none,
      "Could not convert character to `ISO-8859-1' character set", true },
    /* A character without equivalent in the target set.  */
    { "UTF-8", "ASCII", "\303\251", 1, translit_none,
      "Could not convert character to `ASCII' character set", true },
    /* Half a character at the end is dropped.  */
    { "UTF-8", "UTF-32LE", "A\303", 1, translit_none,
      std::string ("A\0\0\0", 4), false },
    /* Output larger than the input makes the buffer grow.  */
    { "ISO-8859-1", "UTF-32LE", "abcdefgh", 1, translit_none,
      std::string ("a\0\0\0b\0\0\0c\0\0\0d\0\0\0e\0\0\0f\0\0\0g\0\0\0h\0\0\0",
		   32),
      false },
    /* Wide invalid characters are escaped byte by byte.  */
    { "UTF-32LE", "UTF-8", std::string ("\0\0\0\1", 4), 4, translit_char,
      "\\000\\000\\000\\001", false },
    { "UTF-8", "UTF-8", "", 1, translit_none, "", false },
  };

  for (const convert_case &c : cases)
    {
      SCOPED_TRACE (std::string (c.from) + " -> " + c.to + ": " + c.input);
      auto_obstack out;
      std::string got;
      bool raised = false;
      try
	{
	  convert_between_encodings (c.from, c.to,
				     (const vorn_byte *) c.input.data (),
				     c.input.size (), c.width, &out,
				     c.translit);
	  got.assign ((const char *) obstack_base (&out),
		      obstack_object_size (&out));
	}
      catch (const vorn_exception_error &ex)
	{
	  raised = true;
	  got = ex.what ();
	}
      EXPECT_EQ (raised, c.is_error);
      EXPECT_EQ (got, c.expected);
    }
}

/* Conversions reuse their descriptors: each starts in the initial shift
   state, whatever the one before left, and one that failed half-way
   leaves nothing behind.  */
TEST (CharsetTest, ReusedConversionsStartAfresh)
{
  auto convert = [] (const char *from, const char *to, const std::string &in)
    {
      auto_obstack out;
      convert_between_encodings (from, to, (const vorn_byte *) in.data (),
				 in.size (), 1, &out, translit_none);
      return std::string ((const char *) obstack_base (&out),
			  obstack_object_size (&out));
    };

  /* A stateful set: the first kanji switches to the two-byte mode.  */
  std::string first = convert ("UTF-8", "ISO-2022-JP", "\346\227\245");
  ASSERT_EQ (first.substr (0, 3), "\033$B");
  EXPECT_EQ (convert ("UTF-8", "ISO-2022-JP", "\346\227\245"), first);

  EXPECT_THROW (convert ("UTF-8", "ASCII", "a\303\251b"),
		vorn_exception_error);
  EXPECT_EQ (convert ("UTF-8", "ASCII", "ab"), "ab");

  /* Two iterators over one set at once each see their own text.  */
  std::string one = "xy", two = "\303\251";
  wchar_iterator a ((const vorn_byte *) one.data (), one.size (), "UTF-8", 1);
  wchar_iterator b ((const vorn_byte *) two.data (), two.size (), "UTF-8", 1);
  wchar_iterate_result result;
  vorn_wchar_t *chars;
  const vorn_byte *ptr;
  size_t len;
  ASSERT_EQ (a.iterate (&result, &chars, &ptr, &len), 1);
  EXPECT_EQ (chars[0], (vorn_wchar_t) 'x');
  ASSERT_EQ (b.iterate (&result, &chars, &ptr, &len), 1);
  EXPECT_EQ (chars[0], (vorn_wchar_t) 0xe9);
  ASSERT_EQ (a.iterate (&result, &chars, &ptr, &len), 1);
  EXPECT_EQ (chars[0], (vorn_wchar_t) 'y');
}

TEST (CharsetTest, ConvertFromUnknownSetFails)
{
  auto_obstack out;
  const vorn_byte b = 'a';
  try
    {
      convert_between_encodings ("NO-SUCH-SET", "UTF-8", &b, 1, 1, &out,
				 translit_none);
      FAIL () << "no error";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_EQ (std::string (ex.what ()).rfind ("Converting character sets",
						 0),
		 0u)
	<< ex.what ();
    }
}

/* One step of the iterator: its result and the characters or bytes.  */
struct step
{
  enum wchar_iterate_result result;
  int num;
  std::wstring chars;
  size_t len;
};

struct iterate_case
{
  const char *charset;
  std::string input;
  size_t width;
  std::vector<step> steps;
};

TEST (CharsetTest, WcharIterator)
{
  const iterate_case cases[] = {
    { "UTF-8", "", 1, { { wchar_iterate_eof, -1, L"", 0 } } },
    { "UTF-8", "a\303\251",
      1,
      { { wchar_iterate_ok, 1, L"a", 1 },
	{ wchar_iterate_ok, 1, L"\u00e9", 2 },
	{ wchar_iterate_eof, -1, L"", 0 } } },
    /* Half a sequence at the end comes back whole as incomplete.  */
    { "UTF-8", "a\342\202",
      1,
      { { wchar_iterate_ok, 1, L"a", 1 },
	{ wchar_iterate_incomplete, 0, L"", 2 },
	{ wchar_iterate_eof, -1, L"", 0 } } },
    /* An invalid byte is skipped one character at a time.  */
    { "UTF-8", "\377b",
      1,
      { { wchar_iterate_invalid, 0, L"", 1 },
	{ wchar_iterate_ok, 1, L"b", 1 },
	{ wchar_iterate_eof, -1, L"", 0 } } },
    { "UTF-16LE", std::string ("h\0i\0", 4),
      2,
      { { wchar_iterate_ok, 1, L"h", 2 },
	{ wchar_iterate_ok, 1, L"i", 2 },
	{ wchar_iterate_eof, -1, L"", 0 } } },
    { "UTF-32BE", std::string ("\0\0\0A\0\0\xd8\0", 8),
      4,
      { { wchar_iterate_ok, 1, L"A", 4 },
	{ wchar_iterate_invalid, 0, L"", 4 },
	{ wchar_iterate_eof, -1, L"", 0 } } },
  };

  for (const iterate_case &c : cases)
    {
      SCOPED_TRACE (std::string (c.charset) + ": " + c.input);
      wchar_iterator iter ((const vorn_byte *) c.input.data (),
			   c.input.size (), c.charset, c.width);
      for (const step &s : c.steps)
	{
	  enum wchar_iterate_result result;
	  vorn_wchar_t *chars = nullptr;
	  const vorn_byte *ptr = nullptr;
	  size_t len = 0;
	  int num = iter.iterate (&result, &chars, &ptr, &len);
	  EXPECT_EQ (result, s.result);
	  ASSERT_EQ (num, s.num);
	  if (num > 0)
	    {
	      EXPECT_EQ (std::wstring (chars, num), s.chars);
	    }
	  if (result != wchar_iterate_eof)
	    {
	      EXPECT_EQ (len, s.len);
	    }
	}
    }
}

TEST (CharsetTest, ControlCharacters)
{
  const std::pair<int, int> cases[] = {
    { '?', 127 }, { 'a', 1 }, { 'A', 1 }, { 'z', 26 }, { '[', 27 },
  };
  for (auto [letter, control] : cases)
    EXPECT_EQ (host_letter_to_control_character (letter), control)
      << (char) letter;
}

TEST (CharsetTest, WideSetVariantFollowsByteOrder)
{
  /* "auto" is UTF-32, and the list has the little-endian variant.  */
  EXPECT_STREQ (default_auto_wide_charset (), "UTF-32");
  EXPECT_STREQ (target_wide_charset (nullptr), "UTF-32LE");
  EXPECT_STREQ (charset_names ()[0], "auto");
}

} // namespace

// Formatted strings, scanning, quoted words, number parsing, hex decoding
// and alignment.

#include "vornsupport/common-utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "tests/vornsupport/hooks-fixture.h"
#include "vornsupport/rsp-low.h"

namespace {

class common_utils_test : public hooks_fixture
{
};

TEST_F (common_utils_test, formatted_strings)
{
  EXPECT_EQ (string_printf ("%d-%s", 5, "x"), "5-x");
  EXPECT_EQ (string_printf ("%s", ""), "");
  std::string big (5000, 'a');
  EXPECT_EQ (string_printf ("%s!", big.c_str ()), big + "!");

  std::string s = "pre";
  EXPECT_EQ (&string_appendf (s, ":%03d", 7), &s);
  EXPECT_EQ (s, "pre:007");

  char *p = xstrprintf ("%s=%d", "n", 1);
  EXPECT_STREQ (p, "n=1");
  xfree (p);

  char buf[8];
  EXPECT_EQ (xsnprintf (buf, sizeof buf, "%s", "1234567"), 7);
  EXPECT_EQ (internal_error_message ([&] {
	       xsnprintf (buf, sizeof buf, "%s", "12345678");
	     }),
	     "xsnprintf: Assertion `ret < (int) size' failed.");

  char *copy = savestring ("abcdef", 3);
  EXPECT_STREQ (copy, "abc");
  xfree (copy);

  unsigned char *z = (unsigned char *) xzalloc (16);
  for (int i = 0; i < 16; i++)
    EXPECT_EQ (z[i], 0);
  xfree (z);
}

TEST_F (common_utils_test, scanning)
{
  const char *text = " \t\n\v\f\rword rest";
  EXPECT_STREQ (skip_spaces (text), "word rest");
  EXPECT_STREQ (skip_to_space (skip_spaces (text)), " rest");
  EXPECT_EQ (skip_spaces ((const char *) nullptr), nullptr);
  EXPECT_EQ (skip_to_space ((const char *) nullptr), nullptr);
  char mutable_text[] = "  x";
  char *m = skip_spaces (mutable_text);
  EXPECT_EQ (m, mutable_text + 2);
  EXPECT_STREQ (skip_spaces (""), "");
  EXPECT_STREQ (skip_to_space ("abc"), "");
}

TEST_F (common_utils_test, quoted_words)
{
  struct Case
  {
    const char *input;
    const char *word;
    const char *rest;
  };
  static const Case cases[] = {
    { "'a b' c", "a b", " c" },
    { "  plain next", "plain", " next" },
    { "a\\ b c", "a b", " c" },
    { "\"x 'y' z\" w", "x 'y' z", " w" },
    { "'it\\'s' x", "it's", " x" },
    { "mid'dle q'uote end", "middle quote", " end" },
    { "\\\\", "\\", "" },
    { "", "", "" },
    { "   ", "", "" },
    { "'unclosed quote", "unclosed quote", "" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.input);
      const char *p = c.input;
      EXPECT_EQ (extract_string_maybe_quoted (&p), c.word);
      EXPECT_STREQ (p, c.rest);
    }
}

TEST_F (common_utils_test, strtoulst)
{
  struct Case
  {
    const char *input;
    int base;
    ULONGEST value;
    int err;
    const char *trailer;
  };
  static const Case cases[] = {
    { "  -1", 0, ~(ULONGEST) 0, 0, "" },
    { "012", 0, 10, 0, "" },
    { "0x1F rest", 0, 31, 0, " rest" },
    { "0X10", 16, 16, 0, "" },
    { "ff", 16, 255, 0, "" },
    { "+42z", 10, 42, 0, "z" },
    { "19", 8, 1, 0, "9" },
    { "zZ", 36, 35 * 36 + 35, 0, "" },
    { "0x10", 10, 0, 0, "x10" },
    { "18446744073709551615", 10, ~(ULONGEST) 0, 0, "" },
    { "18446744073709551616", 10, ~(ULONGEST) 0, ERANGE, "6" },
    { "0xfffffffffffffffff", 0, ~(ULONGEST) 0, ERANGE, "f" },
    { "-18446744073709551616", 10, ~(ULONGEST) 0, ERANGE, "6" },
    { "12", 37, 0, EINVAL, nullptr },
    { "12", 1, 0, EINVAL, nullptr },
    { "", 10, 0, 0, "" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (testing::Message () << c.input << " base " << c.base);
      errno = 0;
      const char *trailer = nullptr;
      EXPECT_EQ (strtoulst (c.input, &trailer, c.base), c.value);
      EXPECT_EQ (errno, c.err);
      if (c.trailer != nullptr)
	{
	  EXPECT_STREQ (trailer, c.trailer);
	}
    }
  EXPECT_EQ (strtoulst ("7", nullptr, 0), 7u);
}

TEST_F (common_utils_test, hex_digits)
{
  EXPECT_EQ (fromhex ('a'), 10);
  EXPECT_EQ (fromhex ('F'), 15);
  EXPECT_EQ (fromhex ('9'), 9);
  try
    {
      fromhex ('g');
      ADD_FAILURE () << "accepted";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (), "Invalid hex digit 103");
    }

  vorn_byte bin[4] = { 0, 0, 0, 0 };
  EXPECT_EQ (hex2bin ("0aFf1", bin, 4), 2);
  EXPECT_EQ (bin[0], 0x0a);
  EXPECT_EQ (bin[1], 0xff);
  EXPECT_EQ (bin[2], 0);
  EXPECT_EQ (hex2bin ("0102", bin, 1), 1);

  EXPECT_EQ (hex2bin ("deadbeef"),
	     (vorn::byte_vector { 0xde, 0xad, 0xbe, 0xef }));
  EXPECT_EQ (hex2bin ("abc"), (vorn::byte_vector { 0xab }));

  /* Every character decodes as fromhex takes it, a bad one with its
     error.  */
  for (int c = 1; c < 256; c++)
    {
      const char text[] = { '1', (char) c, '\0' };
      std::string want, got;
      try
	{
	  want = std::to_string (0x10 + fromhex (text[1]));
	}
      catch (const vorn_exception_error &ex)
	{
	  want = ex.what ();
	}
      try
	{
	  got = std::to_string (hex2bin (text)[0]);
	}
      catch (const vorn_exception_error &ex)
	{
	  got = ex.what ();
	}
      EXPECT_EQ (got, want) << c;
    }
}

/* Long texts go through in blocks: every length and every place of a
   bad digit or an early end decodes as the pair-wise reading would.  */
TEST_F (common_utils_test, hex2bin_long_texts)
{
  std::vector<vorn_byte> bytes (100);
  for (size_t i = 0; i < bytes.size (); i++)
    bytes[i] = (vorn_byte) (i * 37 + 11);
  std::string hex;
  for (vorn_byte b : bytes)
    hex += string_printf ("%02X", b);

  for (int count = 0; count <= 100; count++)
    {
      std::vector<vorn_byte> out (101, 0xee);
      ASSERT_EQ (hex2bin (hex.c_str (), out.data (), count), count);
      EXPECT_TRUE (std::equal (bytes.begin (), bytes.begin () + count,
			       out.begin ()))
	<< count;
      EXPECT_EQ (out[count], 0xee) << count;
    }

  /* Every byte in every place of a step, against the pair-wise
     decoder.  */
  for (int c = 1; c < 256; c++)
    for (size_t at = 0; at < 32; at++)
      {
	std::string text = "0123456789abcdef0123456789ABCDEF";
	text[at] = (char) c;
	std::string want, got;
	try
	  {
	    want = hex2str (text.c_str (), 16);
	  }
	catch (const vorn_exception_error &ex)
	  {
	    want = ex.what ();
	  }
	try
	  {
	    vorn_byte out[16];
	    EXPECT_EQ (hex2bin (text.c_str (), out, 16), 16);
	    got = std::string ((const char *) out, 16);
	  }
	catch (const vorn_exception_error &ex)
	  {
	    got = ex.what ();
	  }
	EXPECT_EQ (got, want) << c << " at " << at;
      }

  for (size_t at = 0; at < 90; at++)
    {
      SCOPED_TRACE (at);
      std::vector<vorn_byte> out (50);

      /* The text ends at AT: the whole pairs before it count.  */
      std::string cut = hex.substr (0, at);
      EXPECT_EQ (hex2bin (cut.c_str (), out.data (), 50),
		 (int) std::min<size_t> (at / 2, 50));

      std::string bad = hex;
      bad[at] = 'x';
      try
	{
	  hex2bin (bad.c_str (), out.data (), 40);
	  EXPECT_GE (at, 80u);
	}
      catch (const vorn_exception_error &ex)
	{
	  EXPECT_LT (at, 80u);
	  EXPECT_STREQ (ex.what (), "Invalid hex digit 120");
	}
    }
}

TEST_F (common_utils_test, alignment)
{
  struct Case
  {
    ULONGEST v;
    int n;
    ULONGEST up, down;
  };
  static const Case cases[] = {
    { 0, 8, 0, 0 },
    { 1, 8, 8, 0 },
    { 8, 8, 8, 8 },
    { 9, 4, 12, 8 },
    { 0x1234, 0x1000, 0x2000, 0x1000 },
    { 5, 1, 5, 5 },
  };
  for (const Case &c : cases)
    {
      EXPECT_EQ (align_up (c.v, c.n), c.up) << c.v << " " << c.n;
      EXPECT_EQ (align_down (c.v, c.n), c.down) << c.v << " " << c.n;
    }
  for (int bad : { 0, 3, 12 })
    {
      EXPECT_EQ (internal_error_message ([&] { align_up (1, bad); }),
		 "align_up: Assertion `n && (n & (n-1)) == 0' failed.");
      EXPECT_EQ (internal_error_message ([&] { align_down (1, bad); }),
		 "align_down: Assertion `n && (n & (n-1)) == 0' failed.");
    }
}

TEST_F (common_utils_test, free_vector_argv_empties)
{
  std::vector<char *> v = { xstrprintf ("a"), nullptr, xstrprintf ("b") };
  free_vector_argv (v);
  EXPECT_TRUE (v.empty ());
}

} // namespace

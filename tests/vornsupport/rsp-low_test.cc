// Remote-protocol hex and escape codecs.

#include "vornsupport/rsp-low.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vornsupport/hooks-fixture.h"

namespace {

// Runs the remote-protocol codecs on small literal inputs and checks both the bytes produced and
// the returned counts or end pointers. The checksum is compared with a plain byte loop over many
// lengths. Escaping and unescaping are tested separately, each with output limits at and just
// below the size needed.
class rsp_low_test : public hooks_fixture
{
};

TEST_F (rsp_low_test, hex_codecs)
{
  char buf[4] = "";
  // Only the low four bits count, so 0x1b packs as 'b'. The packers return the position after what
  // they wrote and add no terminator, which is why the string below is given a length.
  EXPECT_EQ (pack_nibble (buf, 0x1b), buf + 1);
  EXPECT_EQ (buf[0], 'b');
  EXPECT_EQ (pack_hex_byte (buf, 0xa5), buf + 2);
  EXPECT_EQ (std::string (buf, 2), "a5");
  EXPECT_EQ (tohex (15), 'f');

  ULONGEST v;
  const char *rest = unpack_varlen_hex ("1aF;x", &v);
  EXPECT_EQ (v, 0x1afu);
  EXPECT_STREQ (rest, ";x");
  // Eighteen digits do not fit in 64 bits; the leading "12" is shifted out and the last sixteen
  // remain.
  unpack_varlen_hex ("123456789abcdef012", &v);
  EXPECT_EQ (v, 0x3456789abcdef012u);

  EXPECT_EQ (hex2str ("68690a"), "hi\n");
  // The limit counts decoded bytes, not digits, and an odd trailing digit is dropped.
  EXPECT_EQ (hex2str ("686", 5), "h");
  EXPECT_EQ (hex2str ("6869", 1), "h");
  EXPECT_THROW (hex2str ("6g"), vorn_exception_error);

  const vorn_byte bytes[] = { 0x00, 0xab, 0x7f };
  // Two digits for each of three bytes, plus the terminator.
  char hex[7];
  EXPECT_EQ (bin2hex (bytes, hex, 3), 3);
  EXPECT_STREQ (hex, "00ab7f");
  // A zero or negative count still writes the terminator, so the earlier text is gone.
  EXPECT_EQ (bin2hex (bytes, hex, 0), 0);
  EXPECT_STREQ (hex, "");
  EXPECT_EQ (bin2hex (bytes, hex, -2), 0);
  EXPECT_STREQ (hex, "");
  EXPECT_EQ (bin2hex (bytes, 3), "00ab7f");
}

/* The block-wise sum against the byte-wise one, over lengths around
   the word and block sizes, with bytes that fill the lanes most.  */
TEST_F (rsp_low_test, packet_checksum)
{
  EXPECT_EQ (packet_checksum ("", 0), 0);
  // 0x4f + 0x4b = 0x9a; longer sums keep only the low eight bits.
  EXPECT_EQ (packet_checksum ("OK", 2), 0x9a);
  EXPECT_EQ (packet_checksum ("qSupported", 10), 0x37);

  // The -1 stands for a varying byte pattern instead of a constant fill.
  for (int fill : { 0xff, 0x80, -1 })
    {
      std::string data (3000, '\0');
      for (size_t i = 0; i < data.size (); i++)
	data[i] = fill >= 0 ? (char) fill : (char) (i * 151 + i / 7);
      /* From an aligned start and from an unaligned one.  */
      for (size_t start : { 0, 1 })
	for (size_t len = 0; start + len <= data.size (); len++)
	  {
	    unsigned sum = 0;
	    for (size_t i = start; i < start + len; i++)
	      sum += (unsigned char) data[i];
	    // An ASSERT ends the test at the first mismatch; the loops would otherwise report
	    // thousands.
	    ASSERT_EQ (packet_checksum (data.data () + start, len),
		       sum & 0xff)
	      << fill << " " << start << " " << len;
	  }
    }
}

TEST_F (rsp_low_test, escape_output)
{
  struct Case
  {
    std::string input;
    int unit_size;
    int maxlen;
    std::string output;
    int units;
  };
  // An escaped byte becomes '}' and the byte XOR 0x20, so '$' (0x24) turns into 0x04. The literals
  // are split after "\x04" because a following 'b' would be read as part of the hex escape.
  const Case cases[] = {
    { "a$b#c}d*e", 1, 100, "a}\x04" "b}\x03" "c}]d}\x0a" "e", 9 },
    { "abcd", 1, 2, "ab", 2 },
    { "a$", 1, 2, "a", 1 },
    // A unit is never split: "$$" needs 4 bytes, only 3 are left.
    { "$$ab", 2, 3, "", 0 },
    { "ab$$", 2, 5, "ab", 1 },
    { "ab$$", 2, 6, "ab}\x04}\x04", 2 },
    { "", 1, 10, "", 0 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.input);
      std::vector<vorn_byte> out (c.maxlen + 8, 0);
      // Starts at a value no row expects, so the call has to store the count even for empty input.
      int units = -1;
      int n = remote_escape_output ((const vorn_byte *) c.input.data (),
				    c.input.size () / c.unit_size,
				    c.unit_size, out.data (), &units,
				    c.maxlen);
      EXPECT_EQ (std::string ((const char *) out.data (), n), c.output);
      EXPECT_EQ (units, c.units);
    }
}

TEST_F (rsp_low_test, unescape_input)
{
  std::string escaped = "a}\x04" "b}]";
  vorn_byte out[16];
  int n = remote_unescape_input ((const vorn_byte *) escaped.data (),
				 escaped.size (), out, sizeof out);
  EXPECT_EQ (std::string ((const char *) out, n), "a$b}");

  // Returns the error text, or "<ok>" when nothing was thrown.
  auto failure = [&] (const std::string &in, int maxlen) {
    try
      {
	remote_unescape_input ((const vorn_byte *) in.data (), in.size (),
			       out, maxlen);
	return std::string ("<ok>");
      }
    catch (const vorn_exception_error &ex)
      {
	return std::string (ex.what ());
      }
  };
  EXPECT_EQ (failure ("ab}", 16),
	     "Unmatched escape character in target response.");
  // The limit applies to output bytes, and filling it exactly is allowed.
  EXPECT_EQ (failure ("abc", 2), "Received too much data from the target.");
  EXPECT_EQ (failure ("ab", 2), "<ok>");
}

} // namespace

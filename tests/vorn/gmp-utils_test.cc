// Big integers and rationals: target bytes in both byte orders, the
// export range check, rounding and fixed-point scaling.

#include <gtest/gtest.h>

#include "vorn/gmp-utils.h"

namespace {

// Runs FN and returns the message of the vorn_exception_error it throws, or "" if it throws
// nothing, so one string comparison checks both the refusal and its wording. Other exception types
// pass through.
std::string
error_of (std::function<void ()> fn)
{
  try
    {
      fn ();
    }
  catch (const vorn_exception_error &e)
    {
      return e.what ();
    }
  return "";
}

TEST (GmpTest, ReadAndWriteInBothByteOrders)
{
  struct Case
  {
    std::vector<vorn_byte> bytes;
    enum bfd_endian order;
    bool is_unsigned;
    const char *value;
  };
  // The three-byte cases show the order: big-endian 01 02 03 is 1*65536 + 2*256 + 3 = 66051,
  // little-endian is 3*65536 + 2*256 + 1 = 197121.
  const Case cases[] = {
    { { 0xff }, BFD_ENDIAN_LITTLE, true, "255" },
    { { 0xff }, BFD_ENDIAN_LITTLE, false, "-1" },
    { { 0x80, 0x00 }, BFD_ENDIAN_BIG, false, "-32768" },
    { { 0x00, 0x80 }, BFD_ENDIAN_LITTLE, false, "-32768" },
    { { 0x01, 0x02, 0x03 }, BFD_ENDIAN_BIG, true, "66051" },
    { { 0x01, 0x02, 0x03 }, BFD_ENDIAN_LITTLE, true, "197121" },
    { std::vector<vorn_byte> (16, 0xff), BFD_ENDIAN_BIG, true,
      "340282366920938463463374607431768211455" },
    { std::vector<vorn_byte> (16, 0xff), BFD_ENDIAN_LITTLE, false, "-1" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.value);
      vorn_mpz v;
      v.read (c.bytes, c.order, c.is_unsigned);
      EXPECT_EQ (v.str (), c.value);

      /* And back to the same bytes.  */
      std::vector<vorn_byte> out (c.bytes.size (), 0x5a);
      // The buffer starts as 0x5a, which occurs in none of the expected arrays, so a byte that the
      // write skips shows up in the comparison.
      v.write (out, c.order, c.is_unsigned);
      EXPECT_EQ (out, c.bytes);
    }

  /* Zero clears the buffer without a range check.  */
  vorn_mpz zero (0);
  std::vector<vorn_byte> buf = { 1, 2, 3 };
  zero.write (buf, BFD_ENDIAN_BIG, false);
  EXPECT_EQ (buf, (std::vector<vorn_byte> { 0, 0, 0 }));
}

TEST (GmpTest, ExportRange)
{
  // The buffer's size sets the range: one byte means 8 bits. 255 would fit unsigned but is refused
  // as signed.
  std::vector<vorn_byte> one (1, 0x77);
  EXPECT_EQ (error_of ([&] { vorn_mpz (255).write (one, BFD_ENDIAN_LITTLE,
						   false); }),
	     "Cannot export value 255 as 8-bits signed integer (must be "
	     "between -128 and 127)");
  EXPECT_EQ (error_of ([&] { vorn_mpz (-1).write (one, BFD_ENDIAN_LITTLE,
						  true); }),
	     "Cannot export value -1 as 8-bits unsigned integer (must be "
	     "between 0 and 255)");
  /* A failed export leaves the buffer alone.  */
  EXPECT_EQ (one[0], 0x77);

  EXPECT_EQ (vorn_mpz (-5).as_integer<int> (), -5);
  EXPECT_EQ (vorn_mpz (INT64_MIN).str (), "-9223372036854775808");
  EXPECT_EQ (vorn_mpz (UINT64_MAX).as_integer<ULONGEST> (), UINT64_MAX);
}

TEST (GmpTest, RoundingAndFixedPoint)
{
  struct Case
  {
    long num, den;
    const char *rounded;
  };
  // Halves round away from zero: 5/2 = 2.5 gives 3 and -5/2 gives -3, while 7/3 goes to the nearer
  // 2.
  const Case cases[] = {
    { 5, 2, "3" }, { -5, 2, "-3" }, { 7, 3, "2" }, { -7, 3, "-2" },
    { 1, 2, "1" }, { 0, 1, "0" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (vorn_mpq (vorn_mpz (c.num), vorn_mpz (c.den)).get_rounded ()
		 .str (), c.rounded) << c.num << "/" << c.den;

  /* 16-bit fixed point with scaling factor 1/256.  */
  vorn_mpq scale (vorn_mpz (1), vorn_mpz (256));
  // Big-endian 0x0180 is 384, and 384 * 1/256 = 3/2.
  std::vector<vorn_byte> bytes = { 0x01, 0x80 };
  vorn_mpq v;
  v.read_fixed_point (bytes, BFD_ENDIAN_BIG, false, scale);
  EXPECT_EQ (v.str (), "3/2");

  vorn_mpq six_fifths (vorn_mpz (6), vorn_mpz (5));
  std::vector<vorn_byte> out (2);
  // Writing divides by the scale, 6/5 / (1/256) = 307.2, and stores the low byte first.
  six_fifths.write_fixed_point (out, BFD_ENDIAN_LITTLE, false, scale);
  /* round (307.2) = 307 = 0x133.  */
  EXPECT_EQ (out, (std::vector<vorn_byte> { 0x33, 0x01 }));

  // A rational with denominator 1 prints without "/1".
  EXPECT_EQ (gmp_string_printf ("%Zd|%Qd", vorn_mpz (-42).val,
				vorn_mpq (vorn_mpz (4), vorn_mpz (1)).val),
	     "-42|4");
}

} // namespace

// Integers read from and written to target byte buffers of every size up
// to a word, in both byte orders, with and without sign extension.

#include <gtest/gtest.h>

#include <cstring>

#include "vorn/defs.h"
#include "vorn/findvar.h"

namespace {

/* Eight distinct bytes, the top one with its high bit set.  */
const vorn_byte bytes[8] = { 0x81, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xf8 };

TEST (FindvarIntegers, ExtractEverySizeAndOrder)
{
  struct Case
  {
    int len;
    bfd_endian order;
    ULONGEST unsigned_value;
    LONGEST signed_value;
  };
  const Case cases[] = {
    { 1, BFD_ENDIAN_LITTLE, 0x81, -0x7f },
    { 2, BFD_ENDIAN_LITTLE, 0x0281, 0x0281 },
    { 3, BFD_ENDIAN_LITTLE, 0x030281, 0x030281 },
    { 4, BFD_ENDIAN_LITTLE, 0x04030281, 0x04030281 },
    { 5, BFD_ENDIAN_LITTLE, 0x0504030281ULL, 0x0504030281LL },
    { 8, BFD_ENDIAN_LITTLE, 0xf807060504030281ULL,
      (LONGEST) 0xf807060504030281ULL },
    { 1, BFD_ENDIAN_BIG, 0x81, -0x7f },
    { 2, BFD_ENDIAN_BIG, 0x8102, (LONGEST) 0xffffffffffff8102ULL },
    { 4, BFD_ENDIAN_BIG, 0x81020304, (LONGEST) 0xffffffff81020304ULL },
    { 8, BFD_ENDIAN_BIG, 0x81020304050607f8ULL,
      (LONGEST) 0x81020304050607f8ULL },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (testing::Message () << "len " << c.len << " order "
					<< (int) c.order);
      EXPECT_EQ (extract_unsigned_integer (bytes, c.len, c.order),
		 c.unsigned_value);
      EXPECT_EQ (extract_signed_integer (bytes, c.len, c.order),
		 c.signed_value);
    }

  /* A word whose top byte is clear stays positive when read signed.  */
  const vorn_byte positive[4] = { 0xff, 0xff, 0xff, 0x7f };
  EXPECT_EQ (extract_signed_integer (positive, 4, BFD_ENDIAN_LITTLE),
	     0x7fffffff);
}

TEST (FindvarIntegers, StoreThenExtractEverySize)
{
  const ULONGEST value = 0xf807060504030281ULL;
  for (bfd_endian order : { BFD_ENDIAN_LITTLE, BFD_ENDIAN_BIG })
    for (int len = 1; len <= 8; len++)
      {
	SCOPED_TRACE (testing::Message () << "len " << len << " order "
					  << (int) order);
	/* The byte after the stored ones is never written.  */
	vorn_byte buf[9];
	memset (buf, 0xaa, sizeof (buf));
	store_unsigned_integer (buf, len, order, value);
	EXPECT_EQ (buf[len], 0xaa);
	ULONGEST mask
	  = len == 8 ? ~(ULONGEST) 0 : ((ULONGEST) 1 << (8 * len)) - 1;
	EXPECT_EQ (extract_unsigned_integer (buf, len, order), value & mask);
	if (order == BFD_ENDIAN_LITTLE)
	  EXPECT_EQ (buf[0], 0x81);
	else
	  EXPECT_EQ (buf[len - 1], 0x81);
      }
}

TEST (FindvarIntegers, StoreWiderThanAWordExtendsTheSign)
{
  vorn_byte buf[12];
  store_signed_integer (buf, sizeof (buf), BFD_ENDIAN_LITTLE, -2);
  EXPECT_EQ (buf[0], 0xfe);
  for (size_t i = 1; i < sizeof (buf); i++)
    EXPECT_EQ (buf[i], 0xff) << i;

  store_unsigned_integer (buf, sizeof (buf), BFD_ENDIAN_BIG, 0x0102);
  EXPECT_EQ (buf[11], 0x02);
  EXPECT_EQ (buf[10], 0x01);
  for (size_t i = 0; i < 10; i++)
    EXPECT_EQ (buf[i], 0) << i;

  /* More than a word cannot be read as one integer.  */
  EXPECT_ANY_THROW (extract_unsigned_integer (buf, sizeof (buf),
					      BFD_ENDIAN_LITTLE));
}

}

// Number and address texts and the per-thread ring of print cells.

#include "vornsupport/print-utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "tests/vornsupport/hooks-fixture.h"

namespace {

// Compares the texts of the number formatters with literal strings, then looks at the storage
// those texts live in. The formatters return pointers into a ring of sixteen cells that belongs to
// the calling thread, so a text lasts only until its cell comes round again. The table tests
// therefore copy results into strings, while the ring test keeps raw pointers to watch a cell
// being reused. The last test formats on four threads at once and counts texts that do not read
// back as their own value.
class print_utils_test : public hooks_fixture
{
};

struct Case
{
  // A copy, because the table has more than sixteen rows: a pointer kept from an early row could
  // show a later row's text by the time the loop compares it.
  std::string got;
  const char *expected;
};

TEST_F (print_utils_test, texts)
{
  // The second argument of phex and phex_nz is a size in bytes. Sizes 1 and 2 cut the value, so
  // 0x12345 at size 2 gives 2345; size 4 pads to eight digits but leaves a larger value whole; an
  // odd size such as 3 is formatted like size 8.
  const Case cases[] = {
    { pulongest (0), "0" },
    { pulongest (~(ULONGEST) 0), "18446744073709551615" },
    { pulongest (1000000000), "1000000000" },
    { plongest (-5), "-5" },
    { plongest (LLONG_MIN), "-9223372036854775808" },
    { plongest (LLONG_MAX), "9223372036854775807" },
    { phex (0x1234, 2), "1234" },
    { phex (0x12345, 2), "2345" },
    { phex (0x1ff, 1), "ff" },
    { phex (1, 8), "0000000000000001" },
    { phex (0xabc, 4), "00000abc" },
    { phex (0x123456789ULL, 4), "123456789" },
    { phex (1, 3), "0000000000000001" },
    { phex_nz (1ULL << 32, 8), "100000000" },
    { phex_nz (0, 8), "0" },
    { phex_nz (0xabcd, 1), "cd" },
    { phex_nz (0xabcde, 2), "bcde" },
    { phex_nz (0x1ffffffffULL, 4), "1ffffffff" },
    { hex_string (255), "0xff" },
    { hex_string (-1), "0xffffffffffffffff" },
    { hex_string_custom (0x1f, 4), "0x001f" },
    { hex_string_custom (0x1f, 1), "0x1f" },
    { hex_string_custom (0, 0), "0x0" },
    { core_addr_to_string (0x10), "0x0000000000000010" },
    { core_addr_to_string_nz (0x10), "0x10" },
    { host_address_to_string ((void *) 0xbeef), "0xbeef" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (c.got, c.expected);

  // 47 digits is the widest request accepted: with the "0x" prefix it makes 49 characters, plus
  // the terminating null. One digit more raises an internal error instead of truncating.
  EXPECT_EQ (internal_error_message ([] { hex_string_custom (1, 48); }),
	     "hex_string_custom: insufficient space to store result");
  EXPECT_EQ (std::string (hex_string_custom (1, 47)).size (), 49u);
}

TEST_F (print_utils_test, int_string)
{
  // The arguments are value, radix, signedness, width and C-style prefix. The width counts digits
  // without the prefix: 8 in octal is "10", padded to "00010", and the prefix makes "000010".
  // Octal zero differs, being padded with blanks and given no second 0. With the signed flag off,
  // -3 is read as 2^64 - 3.
  const Case cases[] = {
    { int_string (8, 8, 0, 0, 0), "10" },
    { int_string (8, 8, 0, 0, 1), "010" },
    { int_string (0, 8, 0, 0, 1), "0" },
    { int_string (0, 8, 0, 0, 0), "0" },
    { int_string (0, 8, 0, 3, 0), "  0" },
    { int_string (8, 8, 0, 5, 1), "000010" },
    { int_string (-1, 8, 0, 0, 1), "01777777777777777777777" },
    { int_string (255, 16, 0, 0, 0), "ff" },
    { int_string (255, 16, 0, 0, 1), "0xff" },
    { int_string (255, 16, 0, 4, 1), "0x00ff" },
    { int_string (-3, 10, 1, 0, 0), "-3" },
    { int_string (-3, 10, 0, 0, 0), "18446744073709551613" },
    { int_string (42, 10, 1, 5, 0), "00042" },
    { int_string (1234567890123LL, 10, 0, 15, 0), "001234567890123" },
    { int_string (7, 10, 0, 30, 0), "000000000000000000000000000007" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (c.got, c.expected);

  EXPECT_EQ (internal_error_message ([] { int_string (1, 2, 0, 0, 0); }),
	     "failed internal consistency check");
}

TEST_F (print_utils_test, ring_of_sixteen_cells)
{
  // The test holds wherever the ring stands at this point, since the cell handed out here is
  // simply taken as the first.
  const char *first = pulongest (1);
  std::vector<const char *> kept;
  for (int i = 2; i <= 16; i++)
    kept.push_back (pulongest (i));
  // Sixteen texts are alive together here: fifteen later calls have not touched this one.
  EXPECT_STREQ (first, "1");
  EXPECT_STREQ (kept.back (), "16");

  // The 17th text reuses the first cell.
  const char *seventeenth = pulongest (17);
  // Compares addresses, while the string checks below compare contents. Only the oldest cell is
  // overwritten, so the text "2" in the next one survives.
  EXPECT_EQ (seventeenth, first);
  EXPECT_STREQ (first, "17");
  EXPECT_STREQ (kept[0], "2");
}

TEST_F (print_utils_test, threads_have_their_own_cells)
{
  // Several threads formatting at once never see each other's texts.
  std::vector<std::thread> threads;
  // Sized before any thread starts and never resized; each thread writes only its own element, so
  // no lock is needed.
  std::vector<int> failures (4, 0);
  for (int t = 0; t < 4; t++)
    threads.emplace_back ([t, &failures] {
      for (int i = 0; i < 20000; i++)
	{
	  // The ranges of the threads do not overlap (thread 2 covers 2000000 to 2019999), so a text
	  // from another thread can never pass for the right one.
	  ULONGEST v = (ULONGEST) t * 1000000 + i;
	  const char *a = pulongest (v);
	  // Taken while the text in a is still in use, so the two calls must return different cells.
	  const char *b = phex_nz (v, 8);
	  if (std::to_string (v) != a
	      || strtoull (b, nullptr, 16) != v)
	    failures[t]++;
	}
    });
  // The counts may be read only after the joins.
  for (auto &th : threads)
    th.join ();
  for (int f : failures)
    EXPECT_EQ (f, 0);
}

} // namespace

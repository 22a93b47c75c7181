// The byte cache: sharing of equal strings, growth of the table with
// stable copies, and the statistics report.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "vorn/bcache.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "tests/vorn/test_console.h"

// Exercises a cache that stores one copy of each distinct byte string and returns a pointer to it.
// The first test compares those pointers directly. The others read the cache's counters out of its
// printed report, which goes through a test console into a temporary file, so each report must be
// flushed and taken before its fields are compared. The cases rest on two properties: equal bytes
// of equal length give the same pointer, and that pointer stays valid while the table grows.
void _initialize_cli_interp ();

namespace {

TEST (BcacheTest, EqualBytesShareOneCopy)
{
  vorn::bcache cache;
  EXPECT_EQ (cache.memory_used (), 0);

  struct Case { std::string bytes; bool first_added; };
  const Case cases[] = {
    { "main", true },
    { "mai", true },		/* a prefix of a stored string */
    { "", true },
    { std::string ("a\0b", 3), true },	/* bytes, not C strings */
    { std::string ("a\0c", 3), true },
  };
  std::vector<const void *> copies;
  for (const Case &c : cases)
    {
      // The flag starts with the opposite of the expected answer, here and in the second pass, so
      // the check fails if insert leaves it untouched.
      bool added = false;
      const void *p = cache.insert (c.bytes.data (), c.bytes.size (), &added);
      EXPECT_EQ (added, c.first_added) << c.bytes;
      EXPECT_EQ (memcmp (p, c.bytes.data (), c.bytes.size ()), 0);
      // Copies are aligned for a double, so callers can keep structures in the cache as well as
      // text.
      EXPECT_EQ ((uintptr_t) p % alignof (double), 0u);
      copies.push_back (p);
    }
  // The second pass runs once all the strings are stored, so each has to be told apart from its
  // near neighbours, such as "main" from "mai".
  for (size_t i = 0; i < std::size (cases); i++)
    {
      bool added = true;
      EXPECT_EQ (cache.insert (cases[i].bytes.data (), cases[i].bytes.size (),
			       &added),
		 copies[i]);
      EXPECT_FALSE (added);
    }
  EXPECT_GT (cache.memory_used (), 0);
  // The form without a size must return text that ends in a NUL, unlike the four bytes of "main"
  // stored above.
  EXPECT_STREQ (cache.insert ("main"), "main");
}

class BcacheStatsTest : public ::testing::Test
{
protected:
  // Runs once for the suite, before any test installs its console.
  static void SetUpTestSuite () { _initialize_cli_interp (); }

  void SetUp () override
  {
    m_in = tmpfile ();
    m_out = tmpfile ();
    m_err = tmpfile ();
    install_test_console (m_in, m_out, m_err);
  }

  void TearDown () override
  {
    // The UI pointers are dropped before the streams are closed, so nothing can reach a closed
    // file through them.
    current_ui = main_ui = nullptr;
    fclose (m_in);
    fclose (m_out);
    fclose (m_err);
  }

  std::string report (vorn::bcache &cache)
  {
    cache.print_statistics ("test");
    // Text may still sit in the buffer of vorn_stdout, so it is flushed before the file behind it
    // is read.
    vorn_stdout->flush ();
    return take_stream (m_out);
  }

  /* The value printed after LABEL, up to the end of its line.  */
  static std::string field (const std::string &text, const std::string &label)
  {
    // The first match of LABEL counts, and the padding before the value is kept, so expected
    // values carry their leading spaces. A missing label gives a marker text that shows up in the
    // failed comparison.
    size_t pos = text.find (label);
    if (pos == std::string::npos)
      return "<missing " + label + ">";
    pos += label.size ();
    return text.substr (pos, text.find ('\n', pos) - pos);
  }

  FILE *m_in, *m_out, *m_err;
};

// No table exists before the first insertion, so its size is 0, and each ratio that would divide
// by zero prints as not applicable.
TEST_F (BcacheStatsTest, EmptyCacheReport)
{
  vorn::bcache cache;
  EXPECT_EQ (report (cache),
	     "  M_Cached 'test' statistics:\n"
	     "    Total object count:  0\n"
	     "    Unique object count: 0\n"
	     "    Percentage of duplicates, by count: (not applicable)\n"
	     "\n"
	     "    Total object size:   0\n"
	     "    Unique object size:  0\n"
	     "    Percentage of duplicates, by size:  (not applicable)\n"
	     "\n"
	     "    Max entry size:     0\n"
	     "    Average entry size: (not applicable)\n"
	     "    Median entry size:  0\n"
	     "\n"
	     "    Total memory used by bcache, including overhead: 0\n"
	     "    Percentage memory overhead: (not applicable)\n"
	     "    Net memory savings:         (not applicable)\n"
	     "\n"
	     "    Hash table size:             0\n"
	     "    Hash table expands:        0\n"
	     "    Hash table hashes:         0\n"
	     "    Half hash misses:          0\n"
	     "    Hash table population:     (not applicable)\n"
	     "    Median hash chain length:    0\n"
	     "    Average hash chain length: (not applicable)\n"
	     "    Maximum hash chain length:   0\n"
	     "\n");
}

TEST_F (BcacheStatsTest, GrowthKeepsCopiesAndCountsRehashes)
{
  vorn::bcache cache;
  std::vector<std::string> names;
  std::vector<const char *> copies;
  /* 5 entries per chain of the first table fill it exactly.  */
  for (int i = 0; i < 5 * 1021; i++)
    {
      names.push_back ("sym" + std::to_string (i));
      copies.push_back (cache.insert (names.back ().c_str ()));
    }
  std::string before = report (cache);
  // 5 * 1021 is 5105 entries, which the first table still holds. Its creation from nothing counts
  // as the first expansion.
  EXPECT_EQ (field (before, "Hash table size:"), "           1021");
  EXPECT_EQ (field (before, "Hash table expands:"), "        1");
  EXPECT_EQ (field (before, "Hash table hashes:"), "         5105");

  /* Even a duplicate insertion grows the full table first.  */
  EXPECT_EQ (cache.insert (names[0].c_str ()), copies[0]);
  // Growing to 2053 chains hashes the 5105 stored entries again, and the duplicate itself is
  // hashed once: 5105 + 5105 + 1 = 10211. The total count rises to 5106 while the unique count
  // stays.
  std::string after = report (cache);
  EXPECT_EQ (field (after, "Hash table size:"), "           2053");
  EXPECT_EQ (field (after, "Hash table expands:"), "        2");
  EXPECT_EQ (field (after, "Hash table hashes:"), "         10211");
  EXPECT_EQ (field (after, "Total object count:"), "  5106");
  EXPECT_EQ (field (after, "Unique object count:"), " 5105");

  // Growth relinks the entries without moving them, so the pointers taken before it must still be
  // returned.
  for (size_t i = 0; i < names.size (); i++)
    ASSERT_EQ (cache.insert (names[i].c_str ()), copies[i]) << names[i];
}

// The sizes are 3, 3 and 5, so 11 bytes in total and 8 unique. One duplicate in three gives 33%,
// and 3 bytes of 11 give 27%. The median of 3 and 5 is the upper one. The savings are (11 - 8208)
// / 11, about -745 times the data, printed as -74518%.
TEST_F (BcacheStatsTest, SizesAndPercentages)
{
  vorn::bcache cache;
  cache.insert ("abc", 3);
  cache.insert ("abc", 3);
  cache.insert ("defgh", 5);
  std::string text = report (cache);
  struct Case { const char *label; const char *value; };
  const Case cases[] = {
    { "Total object count:", "  3" },
    { "Unique object count:", " 2" },
    { "Percentage of duplicates, by count: ", " 33%" },
    { "Total object size:", "   11" },
    { "Unique object size:", "  8" },
    { "Percentage of duplicates, by size:  ", " 27%" },
    { "Max entry size:", "     5" },
    { "Average entry size: ", "4" },
    { "Median entry size:", "  5" },
    /* 8 data bytes, 2 headers of 16 and 1021 chain heads of 8.  */
    { "including overhead: ", "8208" },
    { "Net memory savings:         ", "-74518%" },
  };
  // Some labels include their trailing spaces and others do not, which decides how much padding is
  // left in the value.
  for (const Case &c : cases)
    EXPECT_EQ (field (text, c.label), c.value) << c.label;
}

} // namespace

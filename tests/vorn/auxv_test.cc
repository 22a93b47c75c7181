// The auxiliary vector: the search over vectors of whole and broken pairs,
// the per-inferior cache and what clears it, the lines of info auxv, and
// its errors.

#include <gtest/gtest.h>

#include "tests/vorn/startup_env.h"
#include "tests/vorn/command_output.h"
#include "tests/vorn/linux_process_target.h"
#include "vorn/arch-utils.h"
#include "vorn/auxv.h"
#include "vorn/observable.h"
#include "vorn/valprint.h"

namespace {

using pairs = std::vector<std::pair<ULONGEST, ULONGEST>>;

vorn::byte_vector
vector_of (const pairs &entries)
{
  vorn::byte_vector bytes;
  for (auto &p : entries)
    for (ULONGEST v : { p.first, p.second })
      for (int i = 0; i < 8; i++)
	bytes.push_back ((v >> (8 * i)) & 0xff);
  return bytes;
}

TEST (Auxv, SearchWholeAndBrokenVectors)
{
  pairs twenty;
  for (int i = 0; i < 20; i++)
    twenty.push_back ({ 100 + i, i });
  twenty[7] = { 6, 4096 };
  twenty.push_back ({ 0, 0 });
  vorn::byte_vector whole = vector_of (twenty);
  ASSERT_EQ (whole.size (), 336u);

  vorn::byte_vector broken = whole;
  broken.resize (7 * 16 + 8);

  struct Case
  {
    const char *what;
    const vorn::byte_vector *auxv;
    CORE_ADDR match;
    int result;
    CORE_ADDR value;
  };
  const Case cases[] = {
    { "found", &whole, 6, 1, 4096 },
    { "first of its type", &whole, 100, 1, 0 },
    { "absent", &whole, 9, 0, 0 },
    { "a half pair before the entry", &broken, 6, -1, 0 },
    { "a half pair after the entry", &broken, 101, 1, 1 },
  };
  target_ops *ops = current_inferior ()->top_target ();
  for (const Case &c : cases)
    {
      CORE_ADDR value = 0;
      EXPECT_EQ (target_auxv_search (*c.auxv, ops, target_vornarch (),
				     c.match, &value), c.result) << c.what;
      if (c.result == 1)
        {
  	EXPECT_EQ (value, c.value) << c.what;
        }
    }
}

TEST (Auxv, EntryLines)
{
  struct Case { CORE_ADDR type, val; const char *line; };
  const Case cases[] = {
    { 6, 4096,
      "6    AT_PAGESZ            System page size               4096\n" },
    { 9, 0x401000,
      "9    AT_ENTRY             Entry point of program         0x401000\n" },
    { 2023, 0x10,
      "2023 AT_SUN_CAP_HW2       Machine-dependent CPU capability hints 2 "
      "0x10\n" },
    { 99, 0x5,
      "99   ???                                                 0x5\n" },
  };
  for (const Case &c : cases)
    {
      string_file out;
      default_print_auxv_entry (target_vornarch (), &out, c.type, c.val);
      EXPECT_EQ (out.string (), c.line);
    }
}

class AuxvTest : public LinuxProcessTest
{
};

TEST_F (AuxvTest, CachedPerProcessUntilItChanges)
{
  target.set_auxv ({ { 6, 4096 }, { 9, 0x401000 }, { 0, 0 } });
  CORE_ADDR value;
  EXPECT_EQ (target_auxv_search (6, &value), 1);
  EXPECT_EQ (target_auxv_search (9, &value), 1);
  EXPECT_EQ (value, 0x401000u);
  int reads = target.auxv_reads;

  /* Read once while the process lives.  */
  target.set_auxv ({ { 9, 0x999000 }, { 0, 0 } });
  EXPECT_EQ (target_auxv_search (9, &value), 1);
  EXPECT_EQ (value, 0x401000u);
  EXPECT_EQ (target.auxv_reads, reads);

  /* Another executable means another vector.  */
  vorn::observers::executable_changed.notify ();
  EXPECT_EQ (target_auxv_search (9, &value), 1);
  EXPECT_EQ (value, 0x999000u);
  EXPECT_EQ (target_auxv_search (6, &value), 0);
}

TEST_F (AuxvTest, InfoAuxv)
{
  target.set_auxv ({ { 6, 4096 }, { 23, 0 }, { 0, 0 }, { 9, 1 } });
  EXPECT_EQ (command_output ("info auxv"),
	     "6    AT_PAGESZ            System page size               4096\n"
	     "23   AT_SECURE            Boolean, was exec setuid-like? 0\n"
	     "0    AT_NULL              End of vector                  0x0\n");

  /* A string entry, with and without the address.  */
  target.put_cstring (0x7000, "x86_64");
  target.set_auxv ({ { 15, 0x7000 }, { 0, 0 } });
  vorn::observers::executable_changed.notify ();
  EXPECT_EQ (command_output ("info auxv"),
	     "15   AT_PLATFORM          String identifying platform    "
	     "0x7000 \"x86_64\"\n"
	     "0    AT_NULL              End of vector                  0x0\n");
  command_output ("set print address off");
  EXPECT_EQ (command_output ("info auxv"),
	     "15   AT_PLATFORM          String identifying platform    "
	     "\"x86_64\"\n"
	     "0    AT_NULL              End of vector                  0x0\n");
  command_output ("set print address on");

  target.auxv.clear ();
  vorn::observers::executable_changed.notify ();
  EXPECT_EQ (command_output ("info auxv"),
	     "error: Auxiliary vector is empty.");
}

TEST (AuxvNoProcess, InfoAuxvWithoutAProcess)
{
  EXPECT_EQ (command_output ("info auxv"),
	     "error: The program has no auxiliary information now.");
}

} // namespace

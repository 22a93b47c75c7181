// Memory regions: lookups with the default rule, the "mem" commands and
// "info mem", the target's XML memory map, the region checks of memory
// transfers, flash writes, and address ranges.

#include "vorn/memattr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/memory-map.h"
#include "vorn/main.h"
#include "vorn/memrange.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "tests/vorn/command_output.h"
#include "tests/vorn/sparse_memory_target.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vorn/test_errors.h"

// Checks how the debugger's table of memory regions governs access to memory, mostly by running
// CLI commands against a test target that records its reads, writes and erases. Regions come
// either from the target's map or from the user, and the first edit by the user switches from one
// to the other, which decides what later lookups, transfers and listings see. The steps within a
// test therefore build on each other, and the fixture goes back to the target's regions at the
// end. The last two tests, on XML maps and address ranges, need no target.
void _initialize_printcmd ();
void _initialize_breakpoint ();
void _initialize_mem ();
void _initialize_dcache ();
void _initialize_target_dcache ();

namespace {

class MemattrTest : public SparseMemoryTest
{
protected:
  static void SetUpTestSuite ()
  {
    // A suite is set up again when the test run is repeated in one process, but the commands must
    // be registered only once.
    static bool initialized = false;
    symbol_test_env ();
    if (!initialized)
      {
	_initialize_printcmd ();
	_initialize_breakpoint ();
	_initialize_mem ();
	_initialize_dcache ();
	_initialize_target_dcache ();
      }
    initialized = true;
  }

  void SetUp () override
  {
    SparseMemoryTest::SetUp ();
    batch_flag = 1;
  }

  void TearDown () override
  {
    // The region table and the default rule outlive the fixture object, so they are reset here,
    // before the base class takes down its part. "mem auto" drops the user's regions, and the rule
    // goes back to "on" because a test may have turned it off.
    run ("mem auto");
    run ("set mem inaccessible-by-default on");
    SparseMemoryTest::TearDown ();
  }

  /* The output of COMMAND, or "error: " and its message.  */
  std::string run (const char *command)
  {
    return command_output (command);
  }
};

TEST_F (MemattrTest, LookupsFillTheGapsWithTheDefaultRule)
{
  /* Without any region all memory is read-write, whatever the rule.  */
  mem_region *r = lookup_mem_region (0x800);
  EXPECT_EQ (r->attrib.mode, MEM_RW);
  // A hi of 0 stands for the top of the address space, so a region from 0 to 0 is all of it.
  EXPECT_EQ (r->lo, 0u);
  EXPECT_EQ (r->hi, 0u);

  ASSERT_EQ (run ("mem 0x1000 0x2000 ro"), "");
  ASSERT_EQ (run ("mem 0x4000 0x5000"), "");

  struct Case
  {
    bool inaccessible;
    CORE_ADDR addr;
    CORE_ADDR lo, hi;
    mem_access_mode mode;
  };
  // Regions include lo but not hi: 0x1fff is the last address of the first region, and 0x2000
  // already lies in the gap. A gap is reported from the end of the region below it to the start of
  // the one above, and the gap after the last region has a hi of 0.
  static const Case cases[] = {
    { true, 0x800, 0, 0x1000, MEM_NONE },
    { true, 0x1000, 0x1000, 0x2000, MEM_RO },
    { true, 0x1fff, 0x1000, 0x2000, MEM_RO },
    { true, 0x2000, 0x2000, 0x4000, MEM_NONE },
    { true, 0x3000, 0x2000, 0x4000, MEM_NONE },
    { true, 0x6000, 0x5000, 0, MEM_NONE },
    { false, 0x800, 0, 0x1000, MEM_RW },
    { false, 0x6000, 0x5000, 0, MEM_RW },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.addr);
      EXPECT_EQ (run (c.inaccessible ? "set mem inaccessible-by-default on"
				     : "set mem inaccessible-by-default off"),
		 "");
      r = lookup_mem_region (c.addr);
      EXPECT_EQ (r->lo, c.lo);
      EXPECT_EQ (r->hi, c.hi);
      EXPECT_EQ (r->attrib.mode, c.mode);
    }

  /* A disabled region is absent for lookups but still listed.  */
  run ("set mem inaccessible-by-default on");
  run ("disable mem 1");
  r = lookup_mem_region (0x1800);
  EXPECT_EQ (r->attrib.mode, MEM_NONE);
  EXPECT_EQ (r->lo, 0u);
  // With region 1 disabled, the gap reaches from 0 up to the second region at 0x4000.
  EXPECT_EQ (r->hi, 0x4000u);
  EXPECT_NE (run ("info mem").find ("1   n  \t"), std::string::npos);
}

TEST_F (MemattrTest, MemCommandsRefuseBadRegionsAndListTheGoodOnes)
{
  struct Case
  {
    const char *command;
    const char *output;
  };
  // The cases run in order on one table. Bad syntax and bad alignment are errors, hence the
  // prefix, while an empty range, an overlap or an unknown number only prints a message. 0x2002
  // leaves 2 when divided by 4 bytes, and 0x2004 leaves 4 when divided by 8. The region at 0x2000
  // only touches the first one, so it is accepted. A high bound of 0 is exempt from the low >=
  // high check; it means the top of memory, which is why 0x9000 then overlaps.
  static const Case cases[] = {
    { "mem", "error: Argument required (No mem)." },
    { "mem 0x1000", "error: no hi address" },
    { "mem 0x1000 0x1000", "invalid memory region: low >= high\n" },
    { "mem 0x2000 0x1000", "invalid memory region: low >= high\n" },
    { "mem 0x1001 0x2000 16", "error: region bounds not 16 bit aligned" },
    { "mem 0x1000 0x2002 32", "error: region bounds not 32 bit aligned" },
    { "mem 0x1000 0x2004 64", "error: region bounds not 64 bit aligned" },
    { "mem 0x1000 0x2000 fast", "error: unknown attribute: fast" },
    { "mem 0x1000 0x2000 ro 16 cache", "" },
    { "mem 0x1800 0x2800 rw", "overlapping memory region\n" },
    { "mem 0x800 0x1001", "overlapping memory region\n" },
    { "mem 0x0 0x10000", "overlapping memory region\n" },
    { "mem 0x2000 0x3000 wo 8 nocache", "" },
    { "mem 0x8000 0", "" },
    { "mem 0x9000 0xa000", "overlapping memory region\n" },
    { "delete mem 7", "No memory region number 7.\n" },
    { "disable mem 2", "" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (run (c.command), c.output) << c.command;

  /* Refused regions took no number.  */
  EXPECT_EQ (run ("info mem"),
	     "Using user-defined memory regions.\n"
	     "Num Enb Low Addr           High Addr          Attrs \n"
	     "1   y  \t0x0000000000001000 0x0000000000002000 ro 16 cache \n"
	     "2   n  \t0x0000000000002000 0x0000000000003000 wo 8 nocache \n"
	     "3   y  \t0x0000000000008000 0x10000000000000000 rw nocache \n");

  /* Numbers are never reused, also after "mem auto".  */
  EXPECT_EQ (run ("delete mem 1-2"), "");
  EXPECT_EQ (run ("mem auto"), "");
  EXPECT_EQ (run ("info mem"),
	     "Using memory regions provided by the target.\n"
	     "There are no memory regions defined.\n");
  // Region 3 had the last number given out, so this one gets 4 although the table was empty.
  EXPECT_EQ (run ("mem 0x1000 0x2000"), "");
  EXPECT_NE (run ("info mem").find ("\n4   y  \t"), std::string::npos);
}

TEST_F (MemattrTest, TheTargetsMapIsSortedNumberedAndCopiedForEditing)
{
  // The higher region is given first, yet the listing below has them by address and numbers them
  // from 0 in that order.
  target.regions = { mem_region (0x3000, 0x4000), mem_region (0x1000, 0x2000) };
  target.regions[1].attrib.mode = MEM_RO;

  EXPECT_EQ (run ("info mem"),
	     "Using memory regions provided by the target.\n"
	     "Num Enb Low Addr           High Addr          Attrs \n"
	     "0   y  \t0x0000000000001000 0x0000000000002000 ro nocache \n"
	     "1   y  \t0x0000000000003000 0x0000000000004000 rw nocache \n");

  /* Overlapping target regions are all ignored.  */
  target.regions.emplace_back (0x1800, 0x1900);
  // The target's map is kept once it has been fetched, so a change to it shows only after this
  // call.
  invalidate_target_mem_regions ();
  // 0x1800 to 0x1900 lies inside 0x1000 to 0x2000. The whole map is dropped, and the lookup gives
  // one read-write region over the entire address space, as it does without any regions.
  EXPECT_EQ (lookup_mem_region (0x1000)->attrib.mode, MEM_RW);
  EXPECT_EQ (lookup_mem_region (0x1000)->hi, 0u);
  target.regions.pop_back ();
  invalidate_target_mem_regions ();

  /* Editing starts from a copy of the target's regions.  */
  EXPECT_EQ (run ("mem 0x5000 0x6000"), "");
  std::string info = run ("info mem");
  SCOPED_TRACE (info);
  EXPECT_NE (info.find ("Using user-defined memory regions.\n"),
	     std::string::npos);
  // The copied region keeps the number 0 that it had in the target's list.
  EXPECT_NE (info.find ("\n0   y  \t0x0000000000001000"), std::string::npos);
  EXPECT_NE (info.find ("0x0000000000005000 0x0000000000006000"),
	     std::string::npos);
}

TEST_F (MemattrTest, TransfersObeyTheRegionModes)
{
  // map () takes an address and a length, so there is memory up to 0x4000, and the read at 0x3000
  // fails because of the region rule alone.
  target.map (0x1000, 0x3000);
  run ("mem 0x1000 0x2000 ro");
  run ("mem 0x2000 0x3000 wo");

  // The cases share this buffer, so the write at 0x2000 stores what the read at 0x1000 left in it.
  vorn_byte buf[0x20] = {};
  struct Case
  {
    CORE_ADDR addr;
    bool write;
    int expected;
  };
  static const Case cases[] = {
    { 0x1000, false, 0 },
    { 0x1000, true, -1 },
    { 0x2000, false, -1 },
    { 0x2000, true, 0 },
    /* The gap after the user regions is inaccessible.  */
    { 0x3000, false, -1 },
    /* A read that runs into a write-only region stops at its start.  */
    { 0x1ff0, false, -1 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.addr);
      EXPECT_EQ (c.write ? target_write_memory (c.addr, buf, sizeof buf)
			 : target_read_memory (c.addr, buf, sizeof buf),
		 c.expected);
    }

  // One partial transfer succeeds but is cut at the end of its region: 0x2000 - 0x1ff0 leaves 0x10
  // of the 0x20 bytes. target_read_memory () needs the full length, so it returned -1 for the same
  // address above.
  ULONGEST xfered = 0;
  EXPECT_EQ (target_xfer_partial (current_inferior_top_target (),
				  TARGET_OBJECT_MEMORY, nullptr, buf, nullptr,
				  0x1ff0, sizeof buf, &xfered),
	     TARGET_XFER_OK);
  EXPECT_EQ (xfered, 0x10u);

  /* The robust reader skips what cannot be read without asking.  */
  run ("mem auto");
  // The table has to be emptied first, because these ranges would overlap the user regions made
  // above.
  run ("mem 0x1000 0x1800");
  run ("mem 0x2000 0x2800");
  // The range 0x1000 to 0x2800 contains a gap from 0x1800 to 0x2000. The difference in the read
  // count shows that the target was asked once for each piece and not for the gap.
  int reads = target.reads;
  std::vector<memory_read_result> pieces
    = read_memory_robust (current_inferior_top_target (), 0x1000, 0x1800);
  ASSERT_EQ (pieces.size (), 2u);
  EXPECT_EQ (pieces[0].begin, 0x1000u);
  EXPECT_EQ (pieces[0].end, 0x1800u);
  EXPECT_EQ (pieces[1].begin, 0x2000u);
  EXPECT_EQ (pieces[1].end, 0x2800u);
  EXPECT_EQ (pieces[1].data.get ()[5], 5);
  EXPECT_EQ (target.reads - reads, 2);
}

TEST_F (MemattrTest, WritesToFlashGoThroughTheFlashWriterOnly)
{
  mem_region flash (0x10000, 0x20000);
  flash.attrib.mode = MEM_FLASH;
  // Flash is erased in units of this size, so a shorter write also affects the bytes around it in
  // the block.
  flash.attrib.blocksize = 0x100;
  target.regions = { mem_region (0x1000, 0x2000), flash };
  target.map (0x1000, 0x1000);
  target.map (0x10000, 0x10000);

  vorn_byte buf[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
  EXPECT_EQ (error_of ([&] () { write_memory (0x10080, buf, sizeof buf); }),
	     "Writing to flash memory forbidden in this context");

  struct Case
  {
    CORE_ADDR begin;
    ULONGEST len;
    flash_preserve_mode preserve;
    std::vector<std::pair<ULONGEST, LONGEST>> erased;
    std::vector<std::pair<ULONGEST, ULONGEST>> flash_writes;
  };
  // A request ends before begin + len. In the first case 0x10080 + 10 is 0x1008a, which leaves
  // 0x10100 - 0x1008a = 0x76 bytes to write back behind the data and 0x80 in front of it. In the
  // third, 0x100f7 + 10 is 0x10101, so the byte at 0x10100 falls into the second block and 0x200
  // bytes are erased.
  const Case cases[] = {
    /* One block erased; the rest of it is written back when kept.  */
    { 0x10080, 10, flash_preserve, { { 0x10000, 0x100 } },
      { { 0x10000, 0x80 }, { 0x10080, 10 }, { 0x1008a, 0x76 } } },
    { 0x10080, 10, flash_discard, { { 0x10000, 0x100 } },
      { { 0x10080, 10 } } },
    /* A write whose last byte opens the next block erases that block.  */
    { 0x100f7, 10, flash_discard, { { 0x10000, 0x200 } },
      { { 0x100f7, 10 } } },
    /* A whole block has nothing to keep.  */
    { 0x10100, 0x100, flash_preserve, { { 0x10100, 0x100 } },
      { { 0x10100, 0x100 } } },
  };
  // The requests only point at this buffer, so it must outlive the calls and be as long as the
  // longest request, 0x100 bytes.
  std::vector<vorn_byte> data (0x100, 0xee);
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.begin);
      // The target's records add up over the cases, so the two lists are cleared here and the
      // count of finished flash operations is compared with its value before the call.
      target.erased.clear ();
      target.flash_writes.clear ();
      int dones = target.flash_dones;
      std::vector<memory_write_request> requests
	= { { c.begin, c.begin + c.len, data.data (), nullptr } };
      EXPECT_EQ (target_write_memory_blocks (requests, c.preserve,
					     [] (ULONGEST, void *) {}), 0);
      EXPECT_EQ (target.erased, c.erased);
      EXPECT_EQ (target.flash_writes, c.flash_writes);
      EXPECT_EQ (target.flash_dones, dones + 1);
    }

  /* A block split across RAM and flash writes its RAM part directly.  */
  target.erased.clear ();
  int writes = target.writes;
  // These 16 bytes end at 0x2000, exactly where the RAM region ends, so one plain write is
  // expected and no erase.
  std::vector<memory_write_request> requests
    = { { 0x1ff0, 0x2000, data.data (), nullptr } };
  EXPECT_EQ (target_write_memory_blocks (requests, flash_preserve,
					 [] (ULONGEST, void *) {}), 0);
  EXPECT_EQ (target.writes, writes + 1);
  EXPECT_TRUE (target.erased.empty ());

  // The command erases the whole region, 0x20000 - 0x10000 = 0x10000 bytes, and not just the
  // blocks written above.
  EXPECT_EQ (run ("flash-erase"),
	     "Erasing flash memory region at address 0x0000000000010000, "
	     "size = 0x10000\n");
}

TEST (MemoryMapTest, ParsesRegionsAndRejectsFlashWithoutBlockSize)
{
  struct Case
  {
    const char *xml;
    std::vector<std::pair<CORE_ADDR, CORE_ADDR>> ranges;
    std::vector<mem_access_mode> modes;
    int blocksize;
  };
  // The upper bound is start plus length: 0x20000 + 0x8000 = 0x28000. Regions stay in document
  // order, so the rom at 0 comes last, and a property with an unknown name is ignored. The faulty
  // maps, from flash without a block size to XML cut short, give an empty list, just like a map
  // with nothing in it.
  const Case cases[] = {
    { "<memory-map>"
      "<memory type=\"ram\" start=\"0x1000\" length=\"0x1000\"/>"
      "<memory type=\"flash\" start=\"0x20000\" length=\"0x8000\">"
      "<property name=\"blocksize\">0x400</property>"
      "<property name=\"colour\">red</property>"
      "</memory>"
      "<memory type=\"rom\" start=\"0\" length=\"16\"/>"
      "</memory-map>",
      { { 0x1000, 0x2000 }, { 0x20000, 0x28000 }, { 0, 16 } },
      { MEM_RW, MEM_FLASH, MEM_RO }, 0x400 },
    { "<memory-map><memory type=\"flash\" start=\"0\" length=\"16\"/>"
      "</memory-map>", {}, {}, -1 },
    { "<memory-map><memory type=\"disk\" start=\"0\" length=\"16\"/>"
      "</memory-map>", {}, {}, -1 },
    { "<memory-map><memory start=\"0\" length=\"16\"/></memory-map>",
      {}, {}, -1 },
    { "<memory-map></memory-map>", {}, {}, -1 },
    { "<memory-map><memory type=\"ram\" start=\"0\"", {}, {}, -1 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.xml);
      std::vector<mem_region> regions = parse_memory_map (c.xml);
      // This has to be fatal, because the loop uses the same index for the regions and for the
      // expected values.
      ASSERT_EQ (regions.size (), c.ranges.size ());
      for (size_t i = 0; i < regions.size (); i++)
	{
	  EXPECT_EQ (regions[i].lo, c.ranges[i].first);
	  EXPECT_EQ (regions[i].hi, c.ranges[i].second);
	  EXPECT_EQ (regions[i].attrib.mode, c.modes[i]);
	  // Regions other than flash keep a block size of -1.
	  EXPECT_EQ (regions[i].attrib.blocksize,
		     c.modes[i] == MEM_FLASH ? c.blocksize : -1);
	}
    }
}

TEST (MemRangeTest, OverlapsAndNormalization)
{
  // The arguments are two pairs of start and length. Start 10 with length 5 covers 10 to 14, so 14
  // is shared and 15 is not.
  EXPECT_TRUE (mem_ranges_overlap (10, 5, 14, 1));
  EXPECT_FALSE (mem_ranges_overlap (10, 5, 15, 1));
  mem_range r (10, 5);
  EXPECT_TRUE (address_in_mem_range (14, &r));
  EXPECT_FALSE (address_in_mem_range (15, &r));
  EXPECT_FALSE (address_in_mem_range (9, &r));

  struct Case
  {
    std::vector<mem_range> in, out;
  };
  // Ranges that overlap or touch are merged: { 10, 5 } ends where { 15, 5 } starts, while { 16, 5
  // } leaves 15 uncovered and stays apart. The input need not be sorted. { 10, 5 } and { 12, 10 }
  // together reach 22, which gives length 12, and a range inside another disappears.
  const Case cases[] = {
    { { { 10, 5 }, { 15, 5 } }, { { 10, 10 } } },
    { { { 10, 5 }, { 16, 5 } }, { { 10, 5 }, { 16, 5 } } },
    { { { 30, 2 }, { 10, 30 }, { 12, 2 } }, { { 10, 30 } } },
    { { { 40, 1 }, { 10, 5 }, { 12, 10 } }, { { 10, 12 }, { 40, 1 } } },
    { {}, {} },
  };
  for (const Case &c : cases)
    {
      // The ranges are normalized in place and the cases are const, so the function gets a copy.
      std::vector<mem_range> ranges = c.in;
      normalize_mem_ranges (&ranges);
      EXPECT_EQ (ranges, c.out);
    }
}

} // namespace

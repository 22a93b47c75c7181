// The data cache under the memory transfer path: hits, first-in
// first-out eviction, invalidation by thread, lane and settings, partial
// lines, write-through, and "info dcache"; the memory snapshot of one
// command at a stop; and the state epoch with the purity of an
// evaluation, given the reads of memory it recorded, that lets an update
// skip evaluating again.

#include "vorn/dcache.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/arch-utils.h"
#include "vorn/infrun.h"
#include "vorn/main.h"
#include "vorn/observable.h"
#include "vorn/top.h"
#include "vorn/value.h"
#include "tests/vorn/command_output.h"
#include "tests/vorn/sparse_memory_target.h"
#include "tests/vorn/symbol_test_env.h"

void _initialize_printcmd ();
void _initialize_breakpoint ();
void _initialize_mem ();
void _initialize_dcache ();
void _initialize_target_dcache ();

namespace {

class DcacheTest : public SparseMemoryTest
{
protected:
  static void SetUpTestSuite ()
  {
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
    target.map (0x1000, 0x1000);
  }

  void TearDown () override
  {
    run ("set dcache size 4096");
    run ("mem auto");
    SparseMemoryTest::TearDown ();
  }

  std::string run (const char *command)
  {
    return command_output (command);
  }

  /* Target reads that one stack read of LEN bytes at ADDR caused, or -1
     when the read failed.  */
  int stack_reads (CORE_ADDR addr, int len = 8)
  {
    vorn_byte buf[256];
    int before = target.reads;
    if (target_read_stack (addr, buf, len) != 0)
      return -1;
    for (int i = 0; i < len; i++)
      EXPECT_EQ (buf[i], (addr + i) & 0xff) << addr + i;
    return target.reads - before;
  }

  /* Target reads that one plain memory read of LEN bytes at ADDR
     caused, or -1 when the read failed.  */
  int memory_reads (CORE_ADDR addr, int len = 8)
  {
    vorn_byte buf[4096];
    int before = target.reads;
    if (target_read_memory (addr, buf, len) != 0)
      return -1;
    for (int i = 0; i < len; i++)
      EXPECT_EQ (buf[i], target.bytes[addr + i]) << addr + i;
    return target.reads - before;
  }
};

TEST_F (DcacheTest, RepeatedReadsHitAndEvictionIsFirstInFirstOut)
{
  EXPECT_EQ (stack_reads (0x1008), 1);
  EXPECT_EQ (stack_reads (0x1008), 0);
  EXPECT_EQ (stack_reads (0x1030, 16), 0);
  /* Two lines for a read across their boundary.  */
  EXPECT_EQ (stack_reads (0x103c), 1);

  /* Plain memory reads are not cached unless the region says so.  */
  vorn_byte buf[8];
  int before = target.reads;
  ASSERT_EQ (target_read_memory (0x1008, buf, 8), 0);
  EXPECT_EQ (target.reads - before, 1);

  ASSERT_EQ (run ("set dcache size 2"), "");
  struct Step
  {
    CORE_ADDR addr;
    int reads;
  };
  /* Hits do not save a line from eviction.  */
  static const Step steps[] = {
    { 0x1000, 1 }, { 0x1040, 1 }, { 0x1000, 0 },
    { 0x1080, 1 }, { 0x1040, 0 }, { 0x1000, 1 }, { 0x1080, 0 },
  };
  for (const Step &s : steps)
    EXPECT_EQ (stack_reads (s.addr), s.reads) << s.addr;

  run ("mem 0x1000 0x2000 cache");
  run ("set dcache size 4096");
  ASSERT_EQ (target_read_memory (0x1100, buf, 8), 0);
  before = target.reads;
  ASSERT_EQ (target_read_memory (0x1100, buf, 8), 0);
  EXPECT_EQ (target.reads, before);
}

TEST_F (DcacheTest, ThreadLaneAndSettingsChangesEmptyTheCache)
{
  thread_info *other = add_thread_silent (&target, ptid_t (42, 2, 0));

  struct Step
  {
    const char *what;
    std::function<void ()> change;
    int reads;
  };
  const Step steps[] = {
    { "nothing", [] () {}, 0 },
    { "thread", [&] () { switch_to_thread (other); }, 1 },
    { "same thread", [&] () { switch_to_thread (other); }, 0 },
    { "lane", [&] () { other->set_current_simd_lane (3); }, 1 },
    { "resume-like flush", [] () { target_dcache_invalidate (); }, 1 },
    { "stack-cache off and on",
      [&] () { run ("set stack-cache off"); run ("set stack-cache on"); },
      1 },
    { "stack-cache on again", [&] () { run ("set stack-cache on"); }, 0 },
    { "line size", [&] () { run ("set dcache line-size 128"); }, 1 },
    { "flush", [&] () { run ("maintenance flush dcache"); }, 1 },
    { "disable mem", [&] () { run ("disable mem"); }, 1 },
  };
  EXPECT_EQ (stack_reads (0x1010), 1);
  for (const Step &s : steps)
    {
      s.change ();
      EXPECT_EQ (stack_reads (0x1010), s.reads) << s.what;
    }

  /* With the stack cache off every read reaches the target.  */
  run ("set stack-cache off");
  EXPECT_EQ (stack_reads (0x1010), 1);
  EXPECT_EQ (stack_reads (0x1010), 1);
  run ("set stack-cache on");
  run ("set dcache line-size 64");
}

TEST_F (DcacheTest, IncompleteLinesAreNotKept)
{
  /* The second line of the read lies in a hole.  */
  target.bytes.clear ();
  target.map (0x1000, 0x40);

  vorn_byte buf[100];
  ULONGEST xfered = 0;
  EXPECT_EQ (target_xfer_partial (current_inferior_top_target (),
				  TARGET_OBJECT_STACK_MEMORY, nullptr, buf,
				  nullptr, 0x1000, 100, &xfered),
	     TARGET_XFER_OK);
  EXPECT_EQ (xfered, 0x40u);

  /* A first line that cannot be read in full falls back to the target,
     which delivers what it has.  */
  target.bytes.clear ();
  target.map (0x2000, 0x10);
  EXPECT_EQ (target_xfer_partial (current_inferior_top_target (),
				  TARGET_OBJECT_STACK_MEMORY, nullptr, buf,
				  nullptr, 0x2000, 32, &xfered),
	     TARGET_XFER_OK);
  EXPECT_EQ (xfered, 0x10u);
  EXPECT_EQ (buf[0xf], 0x0f);

  /* Neither partial line stayed in the cache; the byte that filled a
     line is no hit.  */
  EXPECT_EQ (run ("info dcache"),
	     "Dcache 4096 lines of 64 bytes each.\n"
	     "Contains data for process 42\n"
	     "Line 0: address 0x1000 [63 hits]\n"
	     "Cache state: 1 active lines, 63 hits\n");
}

TEST_F (DcacheTest, WritesGoThroughToTheCachedLines)
{
  EXPECT_EQ (stack_reads (0x1010), 1);

  vorn_byte value[4] = { 0xde, 0xad, 0xbe, 0xef };
  ASSERT_EQ (target_write_memory (0x1012, value, 4), 0);

  vorn_byte buf[8];
  int before = target.reads;
  ASSERT_EQ (target_read_stack (0x1010, buf, 8), 0);
  EXPECT_EQ (target.reads, before);
  EXPECT_EQ (buf[2], 0xde);
  EXPECT_EQ (buf[5], 0xef);
  EXPECT_EQ (target.bytes[0x1015], 0xef);

  /* A refused write drops the line instead of caching the new bytes.  */
  target.read_only = true;
  EXPECT_NE (target_write_memory (0x1012, buf, 4), 0);
  EXPECT_EQ (stack_reads (0x1018), 1);
}

TEST_F (DcacheTest, SettingsRefuseBadValuesAndInfoShowsTheLines)
{
  EXPECT_EQ (run ("info dcache"),
	     "Dcache 4096 lines of 64 bytes each.\n"
	     "No data cache available.\n");

  struct Case
  {
    const char *command;
    const char *output;
    const char *show;
    const char *shown;
  };
  static const Case cases[] = {
    { "set dcache line-size 48",
      "error: Invalid dcache line size: 48 (must be power of 2).",
      "show dcache line-size", "64" },
    { "set dcache line-size 1",
      "error: Invalid dcache line size: 1 (must be power of 2).",
      "show dcache line-size", "64" },
    { "set dcache size 0", "error: Dcache size must be greater than 0.",
      "show dcache size", "4096" },
  };
  for (const Case &c : cases)
    {
      EXPECT_EQ (run (c.command), c.output);
      EXPECT_NE (run (c.show).find (c.shown), std::string::npos) << c.show;
    }

  stack_reads (0x1000);
  stack_reads (0x1044, 2);
  EXPECT_EQ (run ("info dcache"),
	     "Dcache 4096 lines of 64 bytes each.\n"
	     "Contains data for process 42\n"
	     "Line 0: address 0x1000 [7 hits]\n"
	     "Line 1: address 0x1040 [1 hits]\n"
	     "Cache state: 2 active lines, 8 hits\n");

  std::string line = run ("info dcache 1");
  EXPECT_EQ (line.substr (0, line.find ('\n') + 1),
	     "Line 1: address 0x1040 [1 hits]\n");
  EXPECT_NE (line.find ("40 41 42 43 "), std::string::npos);
  EXPECT_EQ (std::count (line.begin (), line.end (), '\n'), 5);

  EXPECT_EQ (run ("info dcache 3"), "No such cache line exists.\n");
  EXPECT_EQ (run ("info dcache -1"), "Usage: info dcache [LINENUMBER]\n");
  EXPECT_EQ (run ("info dcache x"), "Usage: info dcache [LINENUMBER]\n");
}

TEST_F (DcacheTest, SnapshotAnswersRepeatedReadsOfOneStop)
{
  /* Outside a snapshot plain memory is read each time.  */
  EXPECT_EQ (memory_reads (0x1010), 1);
  EXPECT_EQ (memory_reads (0x1010), 1);

  {
    scoped_memory_snapshot snapshot;
    struct Step
    {
      CORE_ADDR addr;
      int len;
      int reads;
    };
    static const Step steps[] = {
      { 0x1010, 8, 1 },
      { 0x1010, 8, 0 },
      /* Bytes inside a range read before.  */
      { 0x1012, 4, 0 },
      { 0x1017, 1, 0 },
      /* Reaching past it, or starting before it, reads what was asked
	 for, and nothing more.  */
      { 0x1014, 8, 1 },
      { 0x100c, 4, 1 },
      { 0x1014, 8, 0 },
      { 0x1018, 4, 0 },
      /* Memory that cannot be read is asked for again.  */
      { 0x3000, 4, -1 },
      { 0x3000, 4, -1 },
    };
    for (const Step &s : steps)
      EXPECT_EQ (memory_reads (s.addr, s.len), s.reads)
	<< std::hex << s.addr << " " << s.len;

    /* Nested scopes share the snapshot; the outer one keeps it.  */
    {
      scoped_memory_snapshot inner;
      EXPECT_EQ (memory_reads (0x1010), 0);
    }
    EXPECT_EQ (memory_reads (0x1010), 0);
  }
  EXPECT_EQ (memory_reads (0x1010), 1);
}

TEST_F (DcacheTest, SnapshotIsDroppedWhenMemoryMayChangeOrLooksDifferent)
{
  thread_info *other = add_thread_silent (&target, ptid_t (42, 2, 0));
  vorn_byte value[4] = { 0xde, 0xad, 0xbe, 0xef };

  /* After the change, the target reads of a first and of a second read
     of the bytes the snapshot held; the read checks the bytes too, so
     that a write is seen at once.  */
  struct Step
  {
    const char *what;
    std::function<void ()> change;
    std::function<void ()> undo;
    int first;
    int again;
  };
  const Step steps[] = {
    { "nothing", [] () {}, [] () {}, 0, 0 },
    { "memory write",
      [&] () { EXPECT_EQ (target_write_memory (0x1012, value, 4), 0); },
      [] () {}, 1, 0 },
    { "raw memory write elsewhere",
      [&] () { EXPECT_EQ (target_write_raw_memory (0x1800, value, 4), 0); },
      [] () {}, 1, 0 },
    { "memory changed",
      [&] () { vorn::observers::memory_changed.notify (0x1012, 4, value); },
      [] () {}, 1, 0 },
    { "register changed",
      [] () { vorn::observers::register_changed.notify (nullptr, 0); },
      [] () {}, 1, 0 },
    { "resume",
      [] () { vorn::observers::target_resumed.notify (null_ptid); },
      [] () {}, 1, 0 },
    { "resume-like flush", [] () { target_dcache_invalidate (); },
      [] () {}, 1, 0 },
    { "other thread", [&] () { switch_to_thread (other); },
      [&] () { switch_to_thread (thread); }, 1, 0 },
    { "lane", [&] () { thread->set_current_simd_lane (3); },
      [&] () { thread->set_current_simd_lane (0); }, 1, 0 },
    { "threads executing", [&] () { target.threads_executing = true; },
      [&] () { target.threads_executing = false; }, 1, 1 },
    { "non-stop", [] () { non_stop = true; }, [] () { non_stop = false; },
      1, 1 },
    { "memory region", [&] () { run ("mem 0x1000 0x2000 rw"); },
      [&] () { run ("delete mem"); }, 1, 1 },
  };

  scoped_memory_snapshot snapshot;
  for (const Step &s : steps)
    {
      memory_reads (0x1010);
      s.change ();
      EXPECT_EQ (memory_reads (0x1010), s.first) << s.what;
      EXPECT_EQ (memory_reads (0x1010), s.again) << s.what;
      s.undo ();
    }
}

TEST_F (DcacheTest, CachedStackReadsAndRecordedReadsAtOneEpochArePure)
{
  thread_info *other = add_thread_silent (&target, ptid_t (42, 2, 0));
  vorn_byte value[4] = { 0xde, 0xad, 0xbe, 0xef };

  /* What an evaluation does; whether it stays pure, and whether the
     epoch moves on.  */
  struct Step
  {
    const char *what;
    std::function<void ()> act;
    std::function<void ()> undo;
    bool pure;
    bool moves;
  };
  const Step steps[] = {
    { "nothing", [] () {}, [] () {}, true, false },
    { "stack read", [&] () { stack_reads (0x1010); }, [] () {}, true,
      false },
    { "stack read already cached",
      [&] () { stack_reads (0x1010); stack_reads (0x1010); }, [] () {},
      true, false },
    { "failed stack read", [&] () { EXPECT_EQ (stack_reads (0x3000), -1); },
      [] () {}, false, false },
    /* Pure given the bytes it recorded.  */
    { "plain memory read", [&] () { memory_reads (0x1010); }, [] () {},
      true, false },
    { "plain memory reads up to the limits",
      [&] () {
	for (int i = 0; i < 15; i++)
	  memory_reads (0x1100 + i, 1);
	memory_reads (0x1000, 4096 - 15);
      },
      [] () {}, true, false },
    { "more ranges than recorded",
      [&] () {
	for (int i = 0; i < 17; i++)
	  memory_reads (0x1100 + i, 1);
      },
      [] () {}, false, false },
    { "more bytes than recorded",
      [&] () {
	for (int i = 0; i < 15; i++)
	  memory_reads (0x1100 + i, 1);
	memory_reads (0x1000, 4096 - 14);
      },
      [] () {}, false, false },
    { "failed plain memory read",
      [&] () { EXPECT_EQ (memory_reads (0x3000), -1); }, [] () {}, false,
      false },
    { "raw memory read",
      [&] () {
	vorn_byte buf[4];
	EXPECT_EQ (target_read_raw_memory (0x1010, buf, 4), 0);
      },
      [] () {}, false, false },
    /* Bytes kept from an earlier read would compare the same again.  */
    { "plain memory read through a cached region",
      [&] () { run ("mem 0x1000 0x2000 cache"); memory_reads (0x1010); },
      [&] () { run ("delete mem"); }, false, false },
    { "memory write",
      [&] () { EXPECT_EQ (target_write_memory (0x1900, value, 4), 0); },
      [] () {}, false, true },
    { "raw memory write",
      [&] () { EXPECT_EQ (target_write_raw_memory (0x1800, value, 4), 0); },
      [] () {}, false, true },
    { "memory changed",
      [&] () { vorn::observers::memory_changed.notify (0x1900, 4, value); },
      [] () {}, false, true },
    { "register changed",
      [] () { vorn::observers::register_changed.notify (nullptr, 0); },
      [] () {}, false, true },
    { "resume",
      [] () { vorn::observers::target_resumed.notify (null_ptid); },
      [] () {}, false, true },
    { "proceed", [] () { vorn::observers::about_to_proceed.notify (); },
      [] () {}, false, true },
    { "inferior call",
      [] () { vorn::observers::inferior_call_pre.notify (null_ptid, 0); },
      [] () {}, false, true },
    { "target change",
      [] () { vorn::observers::target_changed.notify (nullptr); },
      [] () {}, false, true },
    { "trace frame",
      [] () { vorn::observers::traceframe_changed.notify (1, 1); },
      [] () {}, false, true },
    { "object file",
      [] () { vorn::observers::new_objfile.notify (nullptr); },
      [] () {}, false, true },
    { "thread exit",
      [&] () { vorn::observers::thread_exit.notify (other, 0); },
      [] () {}, false, true },
    { "selection",
      [] () {
	vorn::observers::user_selected_context_changed.notify
	  (USER_SELECTED_FRAME);
      },
      [] () {}, false, true },
    { "setting set to its own value", [&] () { run ("set dcache size 4096"); },
      [] () {}, false, true },
    { "internal variable",
      [] () {
	value_of_internalvar (target_vornarch (),
			      lookup_internalvar ("pure_test"));
      },
      [] () {}, false, false },
    { "value history",
      [] () {
	try
	  {
	    access_value_history (0);
	  }
	catch (const vorn_exception_error &)
	  {
	  }
      },
      [] () {}, false, false },
    { "threads executing", [&] () { target.threads_executing = true; },
      [&] () { target.threads_executing = false; }, false, false },
  };

  for (const Step &s : steps)
    {
      unsigned long long before = state_epoch ();
      bool pure;
      {
	scoped_pure_evaluation evaluation;
	stack_reads (0x1010);
	s.act ();
	pure = evaluation.pure ();
      }
      EXPECT_EQ (pure, s.pure) << s.what;
      EXPECT_EQ (state_epoch () != before, s.moves) << s.what;
      EXPECT_NE (state_epoch (), 0u) << s.what;
      s.undo ();
    }

  /* Without the stack cache, stack memory is read, and recorded, as any
     other.  */
  run ("set stack-cache off");
  {
    scoped_pure_evaluation evaluation;
    stack_reads (0x1010);
    EXPECT_TRUE (evaluation.pure ());
    EXPECT_EQ (evaluation.reads ().size (), 1u);
  }
  run ("set stack-cache on");

  /* A process not stopped, or in non-stop mode, gives no pure
     evaluation from the start.  */
  for (int mode = 0; mode < 2; mode++)
    {
      (mode == 0 ? target.threads_executing : non_stop) = true;
      {
	scoped_pure_evaluation evaluation;
	EXPECT_FALSE (evaluation.pure ()) << mode;
      }
      target.threads_executing = false;
      non_stop = false;
    }

  /* Scopes nest: an impure inner one spoils the outer, a pure one does
     not, and an outer one spoilt before stays so.  */
  {
    scoped_pure_evaluation outer;
    {
      scoped_pure_evaluation inner;
      stack_reads (0x1010);
      EXPECT_TRUE (inner.pure ());
    }
    EXPECT_TRUE (outer.pure ());
    {
      scoped_pure_evaluation inner;
      memory_reads (0x3000);
      EXPECT_FALSE (inner.pure ());
    }
    EXPECT_FALSE (outer.pure ());
    {
      scoped_pure_evaluation inner;
      EXPECT_TRUE (inner.pure ());
    }
    EXPECT_FALSE (outer.pure ());
  }
}

TEST_F (DcacheTest, RecordedReadsAreComparedAgainInOrder)
{
  thread_info *other = add_thread_silent (&target, ptid_t (42, 2, 0));

  /* A read of a pointer on the stack, of what it points to, and of a
     second word further on: the stack read is not recorded.  */
  evaluation_reads reads;
  {
    scoped_pure_evaluation evaluation;
    stack_reads (0x1010);
    memory_reads (0x1100, 8);
    memory_reads (0x1800, 4);
    EXPECT_TRUE (evaluation.pure ());
    reads = evaluation.reads ();
  }
  ASSERT_EQ (reads.size (), 2u);

  /* Each comparison reaches the target, range by range, and stops at the
     first that differs or fails; a snapshot answers the second of one
     command.  */
  struct Step
  {
    const char *what;
    std::function<void ()> change;
    std::function<void ()> undo;
    bool unchanged;
    int target_reads;
  };
  vorn_byte saved = 0;
  const Step steps[] = {
    { "nothing", [] () {}, [] () {}, true, 2 },
    { "first range",
      [&] () { saved = target.bytes[0x1103]; target.bytes[0x1103] ^= 1; },
      [&] () { target.bytes[0x1103] = saved; }, false, 1 },
    { "second range",
      [&] () { saved = target.bytes[0x1800]; target.bytes[0x1800] ^= 1; },
      [&] () { target.bytes[0x1800] = saved; }, false, 2 },
    { "a byte between them",
      [&] () { saved = target.bytes[0x1108]; target.bytes[0x1108] ^= 1; },
      [&] () { target.bytes[0x1108] = saved; }, true, 2 },
    { "second range gone",
      [&] () { target.bytes.erase (0x1802); },
      [&] () { target.bytes[0x1802] = 0x02; }, false, 3 },
    { "other thread", [&] () { switch_to_thread (other); },
      [&] () { switch_to_thread (thread); }, false, 0 },
    { "other lane", [&] () { thread->set_current_simd_lane (3); },
      [&] () { thread->set_current_simd_lane (0); }, false, 0 },
  };
  for (const Step &s : steps)
    {
      s.change ();
      int before = target.reads;
      EXPECT_EQ (reads.unchanged (), s.unchanged) << s.what;
      EXPECT_EQ (target.reads - before, s.target_reads) << s.what;
      s.undo ();
    }
  {
    scoped_memory_snapshot snapshot;
    int before = target.reads;
    EXPECT_TRUE (reads.unchanged ());
    EXPECT_EQ (target.reads - before, 2);
    EXPECT_TRUE (reads.unchanged ());
    EXPECT_EQ (target.reads - before, 2);
  }

  /* Comparing again is no part of an evaluation under way: it records
     nothing in it and does not spoil it, even when it fails.  */
  {
    scoped_pure_evaluation evaluation;
    target.bytes[0x1100] ^= 1;
    EXPECT_FALSE (reads.unchanged ());
    target.bytes[0x1100] ^= 1;
    EXPECT_TRUE (reads.unchanged ());
    EXPECT_TRUE (evaluation.pure ());
    EXPECT_TRUE (evaluation.reads ().empty ());
  }

  /* An outer evaluation holds the reads of an inner one after its own;
     too many for it spoil it.  */
  {
    scoped_pure_evaluation outer;
    memory_reads (0x1200, 4);
    {
      scoped_pure_evaluation inner;
      memory_reads (0x1300, 4);
      EXPECT_EQ (inner.reads ().size (), 1u);
    }
    EXPECT_TRUE (outer.pure ());
    EXPECT_EQ (outer.reads ().size (), 2u);
    target.bytes[0x1302] ^= 1;
    EXPECT_FALSE (outer.reads ().unchanged ());
    target.bytes[0x1302] ^= 1;
    for (int i = 0; i < 15; i++)
      {
	scoped_pure_evaluation inner;
	memory_reads (0x1400 + i, 1);
	EXPECT_TRUE (inner.pure ());
      }
    EXPECT_FALSE (outer.pure ());
  }
}

} // namespace

// Branch tracing through perf events, over a fake of the kernel: the
// control page and the ring of branch records are the test's, so every
// head position, wrap and refusal can be set up, and the branches of a
// real program can be played into it.  This machine's kernel gives no
// branch-record event, which is why the kernel is faked.

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/vorn/fake_perf_kernel.h"
#include "tests/vorn/inferior_harness.h"
#include "tests/vorn/x86_arch_fixture.h"
#include "vorn/nat/linux-btrace.h"
#include "vornsupport/common-exceptions.h"

namespace {

constexpr CORE_ADDR current_pc = 0x401234;

/* The fake kernel, with the traced thread standing at CURRENT_PC.  */
struct fake_kernel : public fake_perf::fake_kernel
{
  explicit fake_kernel (size_t ring, bool fill_page = true)
    : fake_perf::fake_kernel (ring, fill_page)
  {
    pc = ::current_pc;
  }
};

class LinuxBtraceTest : public ::testing::Test
{
protected:
  void TearDown () override
  {
    linux_btrace_set_backend (nullptr);
  }

  btrace_target_info *enable (fake_kernel &k, unsigned int size)
  {
    linux_btrace_set_backend (&k);
    btrace_config conf {};
    conf.format = BTRACE_FORMAT_BTS;
    conf.bts.size = size;
    return linux_enable_btrace (ptid_t (100, 101, 0), &conf);
  }

  std::vector<std::pair<CORE_ADDR, CORE_ADDR>>
  read (btrace_target_info *tinfo, enum btrace_read_type type,
	enum btrace_error *err = nullptr)
  {
    btrace_data data;
    enum btrace_error e = linux_read_btrace (&data, tinfo, type);
    if (err != nullptr)
      *err = e;
    std::vector<std::pair<CORE_ADDR, CORE_ADDR>> blocks;
    if (e == BTRACE_ERR_NONE)
      for (const btrace_block &b : *data.variant.bts.blocks)
	blocks.emplace_back (b.begin, b.end);
    return blocks;
  }
};

typedef std::vector<std::pair<CORE_ADDR, CORE_ADDR>> blocks;

/* The blocks a read of TYPE gives, as (begin, end) pairs.  */
blocks
read_blocks (btrace_target_info *tinfo, enum btrace_read_type type)
{
  btrace_data data;
  EXPECT_EQ (linux_read_btrace (&data, tinfo, type), BTRACE_ERR_NONE);
  blocks out;
  if (data.format == BTRACE_FORMAT_BTS)
    for (const btrace_block &b : *data.variant.bts.blocks)
      out.emplace_back (b.begin, b.end);
  return out;
}

TEST_F (LinuxBtraceTest, BufferSizesArePowersOfTwoPages)
{
  EXPECT_EQ (linux_btrace_pages (65536), 16u);
  EXPECT_EQ (linux_btrace_pages (65537), 32u);
  EXPECT_EQ (linux_btrace_pages (0), 1u);
  EXPECT_EQ (linux_btrace_pages (3 * 4096), 4u);
}

TEST_F (LinuxBtraceTest, EnablingAsksForBranchSamplesOfTheThread)
{
  fake_kernel k (4096);
  btrace_target_info *tinfo = enable (k, 4096);
  EXPECT_EQ (k.traced_pid, 101);
  EXPECT_EQ (k.attr.type, (unsigned) PERF_TYPE_HARDWARE);
  EXPECT_EQ (k.attr.config, (unsigned) PERF_COUNT_HW_BRANCH_INSTRUCTIONS);
  EXPECT_EQ (k.attr.sample_period, 1u);
  EXPECT_EQ (k.attr.sample_type, (unsigned) (PERF_SAMPLE_IP
					      | PERF_SAMPLE_ADDR));
  EXPECT_TRUE (k.attr.exclude_kernel && k.attr.exclude_hv
	       && k.attr.exclude_idle);
  EXPECT_EQ (k.mapped, 8192u);
  EXPECT_EQ (linux_btrace_conf (tinfo)->bts.size, 4096u);

  EXPECT_EQ (linux_disable_btrace (tinfo), BTRACE_ERR_NONE);
  EXPECT_EQ (k.unmapped, 8192u);
  EXPECT_EQ (k.closed, 42);

  /* A ring the kernel cannot give whole is asked for at half its size.  */
  fake_kernel small (4096);
  tinfo = enable (small, 16384);
  EXPECT_EQ (linux_btrace_conf (tinfo)->bts.size, 4096u);
  linux_disable_btrace (tinfo);
}

TEST_F (LinuxBtraceTest, RefusalsSayWhy)
{
  std::string paranoid = testing::TempDir () + "perf_event_paranoid";
  std::ofstream (paranoid) << "3\n";

  struct Case
  {
    const char *what;
    struct btrace_cpu cpu;
    int open_errno;
    std::string paranoid;
    std::string error;
  };
  const Case cases[] = {
    { "an AMD processor", { CV_AMD, 0x17, 1, 0 }, 0, "",
      "BTS support has been disabled for the target cpu." },
    { "an untrusted Intel model", { CV_INTEL, 6, 0x2a, 0 }, 0, "",
      "BTS support has been disabled for the target cpu." },
    { "paranoid level 3", { CV_INTEL, 6, 0x55, 0 }, EACCES, paranoid,
      "You do not have permission to record the process.  Try setting "
      + paranoid + " to 2 or less." },
    { "no paranoid file", { CV_INTEL, 6, 0x55, 0 }, EPERM,
      "/nonexistent/paranoid",
      "Failed to open /nonexistent/paranoid (No such file or directory).  "
      "Your system does not support process recording." },
    { "no event", { CV_UNKNOWN, 0, 0, 0 }, ENOENT, "",
      "Failed to start recording: No such file or directory" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      fake_kernel k (4096);
      k.cpu = c.cpu;
      k.open_errno = c.open_errno;
      if (!c.paranoid.empty ())
	k.paranoid = c.paranoid;
      std::string error;
      try
	{
	  enable (k, 4096);
	}
      catch (const vorn_exception_error &ex)
	{
	  error = ex.what ();
	}
      EXPECT_EQ (error, c.error);
      EXPECT_EQ (k.mapped, 0u);
    }
}

TEST_F (LinuxBtraceTest, RecordsAreReadNewestFirst)
{
  fake_kernel k (4096);
  btrace_target_info *tinfo = enable (k, 4096);

  /* Two branches: from1 -> to1, then from2 -> to2.  */
  k.put (0, 0x400100, 0x400200);
  k.put (24, 0x400210, 0x400300);
  k.header ()->data_head = 48;

  EXPECT_EQ (read (tinfo, BTRACE_READ_DELTA),
	     (blocks { { 0x400300, current_pc }, { 0x400200, 0x400210 },
		       { 0, 0x400100 } }));
  /* Nothing new.  */
  EXPECT_EQ (read (tinfo, BTRACE_READ_NEW), blocks {});
  /* A full read drops the block whose start is unknown.  */
  EXPECT_EQ (read (tinfo, BTRACE_READ_ALL),
	     (blocks { { 0x400300, current_pc }, { 0x400200, 0x400210 } }));

  /* A branch out of the kernel is no block boundary.  */
  k.put (48, 0xffffffff81000000ull, 0x400400);
  k.header ()->data_head = 72;
  EXPECT_EQ (read (tinfo, BTRACE_READ_DELTA),
	     (blocks { { 0, current_pc } }));

  /* A damaged record ends the trace there.  */
  k.put (72, 0x400500, 0x400600, 7);
  k.put (96, 0x400610, 0x400700);
  k.header ()->data_head = 120;
  EXPECT_EQ (read (tinfo, BTRACE_READ_DELTA),
	     (blocks { { 0x400700, current_pc }, { 0, 0x400610 } }));
  linux_disable_btrace (tinfo);
}

TEST_F (LinuxBtraceTest, WrappedRingsAndOverflows)
{
  fake_kernel k (4096);
  btrace_target_info *tinfo = enable (k, 4096);

  /* 171 records: the last one straddles the end of the ring.  */
  size_t head = 171 * 24;
  for (size_t i = 0; i < 171; i++)
    k.put (i * 24, 0x500000 + 16 * i, 0x600000 + 16 * i);
  k.header ()->data_head = head;

  blocks got = read (tinfo, BTRACE_READ_ALL);
  /* A full ring holds 170 whole records; its first is the straddling
     one, put together again.  */
  ASSERT_EQ (got.size (), 170u);
  EXPECT_EQ (got[0], std::make_pair ((CORE_ADDR) 0x600000 + 16 * 170,
				     current_pc));
  EXPECT_EQ (got[1], std::make_pair ((CORE_ADDR) 0x600000 + 16 * 169,
				     (CORE_ADDR) 0x500000 + 16 * 170));

  /* The head moved by more than the ring holds since the last read.  */
  k.header ()->data_head = head + 4096 + 24;
  enum btrace_error err;
  read (tinfo, BTRACE_READ_DELTA, &err);
  EXPECT_EQ (err, BTRACE_ERR_OVERFLOW);
  linux_disable_btrace (tinfo);
}

/* The kernel's start address from its symbol list decides which branches
   come from the kernel.  */
TEST_F (LinuxBtraceTest, KernelStartComesFromTheSymbols)
{
  std::string kallsyms = testing::TempDir () + "kallsyms";
  std::ofstream (kallsyms) << "0000000000000000 A fixed_percpu_data\n"
			      "0000000000500000 T _text\n";
  fake_kernel k (4096);
  k.kallsyms = kallsyms;
  btrace_target_info *tinfo = enable (k, 4096);

  k.put (0, 0x400100, 0x400200);
  k.put (24, 0x500010, 0x400300);
  k.header ()->data_head = 48;
  EXPECT_EQ (read (tinfo, BTRACE_READ_DELTA),
	     (blocks { { 0x400200, current_pc }, { 0, 0x400100 } }));
  linux_disable_btrace (tinfo);
}

/* A kernel that leaves the page's layout fields alone: the ring follows
   the control page.  */
TEST_F (LinuxBtraceTest, RingAfterAPageWithoutLayout)
{
  fake_kernel k (4096, false);
  btrace_target_info *tinfo = enable (k, 4096);
  EXPECT_EQ (linux_btrace_conf (tinfo)->bts.size, 4096u);

  k.load ({ { 0x400100, 0x400200 } });
  EXPECT_EQ (read (tinfo, BTRACE_READ_ALL),
	     (blocks { { 0x400200, current_pc } }));
  linux_disable_btrace (tinfo);
}

class SteppedBranchesTest : public inferior_harness::InferiorTest
{
protected:
  void TearDown () override
  {
    linux_btrace_set_backend (nullptr);
    InferiorTest::TearDown ();
  }
};

/* The blocks the reader must make of the branches TAKEN[FIRST, LAST) of a
   thread that now stands at PC: newest first, the oldest one without its
   start.  */
blocks
expected_blocks (const fake_perf::branches &taken, size_t first, size_t last,
		 CORE_ADDR pc)
{
  blocks out;
  out.emplace_back (taken[last - 1].second, pc);
  for (size_t k = last - 1; k > first; k--)
    out.emplace_back (taken[k - 1].second, taken[k].first);
  out.emplace_back (0, taken[first].first);
  return out;
}

/* The branches a real program takes, single-stepped, go through the ring
   as the kernel would write them: deltas across the ring's end (with a
   record split there) and a full read of a wrapped ring.  */
TEST_F (SteppedBranchesTest, ARealProgramsBranchesReadBackAsItsBlocks)
{
  vornarch *arch = x86_fixture::amd64_linux (0x207);
  fake_perf::stepped_run run
    = fake_perf::single_step_branches (inferior_harness::program_path
					 ("btrace-prog"), 4000, arch);
  const fake_perf::branches &taken = run.taken;
  ASSERT_GT (taken.size (), 260u);

  /* Each block runs forward through the stepped pcs.  */
  for (size_t k = 1; k < taken.size (); k++)
    ASSERT_LE (taken[k - 1].second, taken[k].first) << k;

  fake_kernel k (4096);
  btrace_config conf {};
  conf.format = BTRACE_FORMAT_BTS;
  conf.bts.size = 4096;
  linux_btrace_set_backend (&k);
  btrace_target_info *tinfo = linux_enable_btrace (ptid_t (7, 7, 0), &conf);

  /* The thread stands at the next branch when the trace is read.  */
  k.load (fake_perf::branches (taken.begin (), taken.begin () + 100));
  k.pc = taken[100].first;
  EXPECT_EQ (read_blocks (tinfo, BTRACE_READ_DELTA),
	     expected_blocks (taken, 0, 100, taken[100].first));

  /* 150 more end beyond the ring's end: 6000 bytes of a 4096-byte ring,
     with the record at 4080 split in two.  */
  k.load (fake_perf::branches (taken.begin () + 100, taken.begin () + 250));
  k.pc = taken[250].first;
  EXPECT_EQ (read_blocks (tinfo, BTRACE_READ_DELTA),
	     expected_blocks (taken, 100, 250, taken[250].first));

  /* A full read of the wrapped ring: the 170 whole records it holds, the
     oldest of which has no known start.  */
  k.load (fake_perf::branches (taken.begin () + 250, taken.end ()));
  k.pc = run.pcs.back ();
  blocks all = expected_blocks (taken, taken.size () - 170, taken.size (),
				run.pcs.back ());
  all.pop_back ();
  EXPECT_EQ (read_blocks (tinfo, BTRACE_READ_ALL), all);

  linux_disable_btrace (tinfo);
}

} // namespace

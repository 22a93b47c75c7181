// Branch tracing through perf events, over a fake of the kernel: the
// control page and the ring of branch records are the test's, so every
// head position, wrap and refusal can be set up.  This machine's kernel
// gives no branch-record event, which is why the kernel is faked.

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "vorn/nat/linux-btrace.h"
#include "vornsupport/common-exceptions.h"

namespace {

constexpr CORE_ADDR current_pc = 0x401234;

/* A kernel whose perf event is a control page followed by a ring of
   RING bytes, filled by the test.  */
class fake_kernel : public linux_btrace_backend
{
public:
  explicit fake_kernel (size_t ring) : memory (4096 + ring, 0)
  {
    header ()->data_head = 0;
  }

  int perf_event_open (struct perf_event_attr *a, pid_t pid) override
  {
    attr = *a;
    traced_pid = pid;
    if (open_errno != 0)
      {
	errno = open_errno;
	return -1;
      }
    return 42;
  }

  void *mmap (size_t length, int prot, int fd, off_t offset) override
  {
    /* Only the whole ring and its page map.  */
    if (length > memory.size ())
      {
	errno = ENOMEM;
	return MAP_FAILED;
      }
    mapped = length;
    return memory.data ();
  }

  int munmap (void *addr, size_t length) override
  {
    unmapped = length;
    return 0;
  }

  int close (int fd) override
  {
    closed = fd;
    return 0;
  }

  const char *perf_event_paranoid_path () override
  {
    return paranoid.c_str ();
  }

  const char *kallsyms_path () override { return kallsyms.c_str (); }

  struct btrace_cpu this_cpu () override { return cpu; }

  CORE_ADDR current_pc (ptid_t) override { return ::current_pc; }

  struct perf_event_mmap_page *header ()
  {
    return (struct perf_event_mmap_page *) memory.data ();
  }

  /* Write the record (FROM, TO) at byte POS of the ring, wrapping.  */
  void put (size_t pos, uint64_t from, uint64_t to, uint32_t type = 9)
  {
    vorn_byte rec[24];
    struct perf_event_header h = { type, 0, 24 };
    memcpy (rec, &h, 8);
    memcpy (rec + 8, &from, 8);
    memcpy (rec + 16, &to, 8);
    size_t ring = memory.size () - 4096;
    for (int i = 0; i < 24; i++)
      memory[4096 + (pos + i) % ring] = rec[i];
  }

  std::vector<vorn_byte> memory;
  struct perf_event_attr attr {};
  pid_t traced_pid = 0;
  int open_errno = 0;
  size_t mapped = 0, unmapped = 0;
  int closed = -1;
  std::string paranoid = "/nonexistent/paranoid";
  std::string kallsyms = "/nonexistent/kallsyms";
  struct btrace_cpu cpu = { CV_INTEL, 6, 0x55, 0 };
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

} // namespace

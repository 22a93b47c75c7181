// The x86-64 registers: their names, the PC and stack pointer, and the
// DWARF numbering of them, which call sites and locations of real
// programs use; and the frames of an optimised program unwound through
// its call-frame information from a snapshot it took of itself.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vorn/amd64-linux-tdep.h"
#include "vorn/amd64-tdep.h"
#include "vorn/arch-utils.h"
#include "vorn/frame-unwind.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/process-stratum-target.h"
#include "vorn/regcache.h"
#include "vorn/findvar.h"
#include "vorn/symfile.h"
#include "vorn/thread.h"
#include "vorn/vornarch.h"
#include "tests/vorn/frame_fixture.h"
#include "tests/vorn/symbol_test_env.h"
#include "tests/vornsupport/temp-dir.h"

namespace {

vornarch *
amd64_arch ()
{
  vornarch_info info;
  info.bfd_arch_info = vorn_lookup_arch (bfd_arch_i386, bfd_mach_x86_64);
  info.byte_order = BFD_ENDIAN_LITTLE;
  return vornarch_find_by_info (info);
}

TEST (Amd64TdepTest, DwarfRegisterNumbers)
{
  vornarch *arch = amd64_arch ();
  ASSERT_NE (arch, nullptr);
  EXPECT_EQ (vornarch_pc_regnum (arch), AMD64_RIP_REGNUM);
  EXPECT_EQ (vornarch_sp_regnum (arch), AMD64_RSP_REGNUM);
  EXPECT_EQ (vornarch_num_regs (arch), AMD64_LINUX_NUM_REGS);

  struct Case
  {
    int dwarf;
    const char *name;
  };
  const Case cases[] = {
    { 0, "rax" }, { 1, "rdx" }, { 2, "rcx" }, { 3, "rbx" }, { 4, "rsi" },
    { 5, "rdi" }, { 6, "rbp" }, { 7, "rsp" }, { 8, "r8" }, { 15, "r15" },
    { 16, "rip" }, { 17, "xmm0" }, { 32, "xmm15" }, { 33, "st0" },
    { 40, "st7" }, { 41, nullptr }, { 48, nullptr }, { 49, "eflags" },
    { 50, "es" }, { 51, "cs" }, { 55, "gs" }, { 56, nullptr },
    { 64, "mxcsr" }, { 65, "fctrl" }, { 66, "fstat" }, { 67, nullptr },
    { -1, nullptr },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.dwarf);
      int regnum = vornarch_dwarf2_reg_to_regnum (arch, c.dwarf);
      if (c.name == nullptr)
	EXPECT_EQ (regnum, -1);
      else
	{
	  ASSERT_GE (regnum, 0);
	  EXPECT_STREQ (vornarch_register_name (arch, regnum), c.name);
	}
    }

  /* Sizes a register cache and the unwinders rely on.  */
  EXPECT_EQ (register_size (arch, AMD64_RSP_REGNUM), 8);
  EXPECT_EQ (register_size (arch, AMD64_EFLAGS_REGNUM), 4);
  EXPECT_EQ (register_size (arch, AMD64_XMM0_REGNUM), 16);
  EXPECT_EQ (register_size (arch, AMD64_ST0_REGNUM), 10);
}

/* What cfi-snapshot wrote of itself: the general registers by DWARF
   number, backtrace's return addresses and the stack.  */
struct snapshot
{
  std::map<int, ULONGEST> regs;
  std::vector<CORE_ADDR> backtrace;
  CORE_ADDR stack_start = 0;
  std::vector<vorn_byte> stack;
};

snapshot
read_snapshot (const std::string &file)
{
  snapshot s;
  std::ifstream in (file);
  std::string line;
  while (std::getline (in, line))
    {
      std::istringstream words (line);
      std::string kind;
      words >> kind;
      if (kind == "reg")
	{
	  int regnum;
	  ULONGEST value;
	  words >> std::dec >> regnum >> std::hex >> value;
	  s.regs[regnum] = value;
	}
      else if (kind == "bt")
	{
	  CORE_ADDR pc;
	  while (words >> std::hex >> pc)
	    s.backtrace.push_back (pc);
	}
      else if (kind == "stack")
	{
	  size_t len;
	  words >> std::hex >> s.stack_start >> std::dec >> len;
	  std::string hex;
	  while (s.stack.size () < len && in >> hex)
	    for (size_t i = 0; i + 1 < hex.size (); i += 2)
	      s.stack.push_back (std::stoi (hex.substr (i, 2), nullptr, 16));
	}
    }
  return s;
}

/* A stopped process whose one thread has the snapshot's registers and
   stack; every other register is unavailable.  */
class snapshot_target final : public process_stratum_target
{
public:
  snapshot_target (vornarch *arch, const snapshot &s) : m_arch (arch), m_s (s)
  {
  }

  const target_info &info () const override
  {
    static const target_info i = { "snapshot", "Stack snapshot", "" };
    return i;
  }

  bool has_execution (inferior *) override { return true; }
  vornarch *thread_architecture (ptid_t) override { return m_arch; }

  void fetch_registers (regcache *regcache, int) override
  {
    for (int r = 0; r < vornarch_num_regs (m_arch); r++)
      regcache->raw_supply (r, nullptr);
    for (const auto &[dwarf, value] : m_s.regs)
      {
	int regnum = vornarch_dwarf2_reg_to_regnum (m_arch, dwarf);
	vorn_byte buf[8];
	store_unsigned_integer (buf, 8, BFD_ENDIAN_LITTLE, value);
	regcache->raw_supply (regnum, buf);
      }
  }

  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override
  {
    if (readbuf == nullptr
	|| offset < m_s.stack_start
	|| offset >= m_s.stack_start + m_s.stack.size ())
      return TARGET_XFER_E_IO;
    ULONGEST n = std::min<ULONGEST> (len, m_s.stack_start + m_s.stack.size ()
					  - offset);
    memcpy (readbuf, &m_s.stack[offset - m_s.stack_start], n);
    *xfered_len = n;
    return TARGET_XFER_OK;
  }

private:
  vornarch *m_arch;
  const snapshot &m_s;
};

TEST (Amd64TdepTest, OptimisedFramesUnwindThroughCallFrameInformation)
{
  dwarf_test_env ();
  std::string program = test_program ("cfi-snapshot");
  temp_dir dir;
  std::string file = dir.path + "/snapshot";
  run_tool (program + " " + file);
  snapshot s = read_snapshot (file);
  ASSERT_EQ (s.regs.size (), 17u);
  ASSERT_FALSE (s.stack.empty ());

  symbol_file_add_main (program.c_str (), 0);
  vornarch *arch = amd64_arch ();
  snapshot_target target (arch, s);
  frame_fixture::push_stopped_process (&target, 4200);

  /* The call-frame information unwinders are the architecture's.  */
  std::vector<std::string> names;
  for (const frame_unwind *u : frame_unwinders (arch))
    names.push_back (u->name);
  EXPECT_NE (std::find (names.begin (), names.end (), "dwarf2"), names.end ());

  /* Backtrace's first address is the snapshot's own call; the callers
     after it are the three levels and main, in which no function keeps a
     frame pointer.  */
  ASSERT_GE (s.backtrace.size (), 5u);
  frame_info_ptr frame = get_current_frame ();
  for (size_t level = 1; level <= 4; level++)
    {
      frame = get_prev_frame (frame);
      ASSERT_NE (frame, nullptr) << level;
      EXPECT_EQ (get_frame_pc (frame), s.backtrace[level]) << level;
    }
  /* The unwinding stops at main.  */
  EXPECT_EQ (get_prev_frame (frame), nullptr);

  frame_fixture::pop_stopped_process ();
  symbol_file_clear (0);
}

} // namespace

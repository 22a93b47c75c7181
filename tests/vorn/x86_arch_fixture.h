// x86 vectors made from the built-in descriptions, and a stopped process
// whose one thread has an x86 register file the test writes: a register
// cache over it fetches from the file and stores into it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "tests/vorn/frame_fixture.h"
#include "vorn/amd64-linux-tdep.h"
#include "vorn/arch-utils.h"
#include "vorn/i386-linux-tdep.h"
#include "vorn/i386-tdep.h"
#include "vorn/process-stratum-target.h"
#include "vorn/regcache.h"
#include "vorn/target-descriptions.h"
#include "vorn/vornarch.h"

namespace x86_fixture {

/* The vector of machine MACH (bfd_mach_x86_64, bfd_mach_x64_32 or
   bfd_mach_i386_i386) for the description TDESC under OSABI.  */
inline vornarch *
arch_for (unsigned long mach, const target_desc *tdesc,
	  enum vorn_osabi osabi = VORN_OSABI_LINUX)
{
  vornarch_info info;
  info.bfd_arch_info = vorn_lookup_arch (bfd_arch_i386, mach);
  info.byte_order = BFD_ENDIAN_LITTLE;
  info.osabi = osabi;
  info.target_desc = tdesc;
  return vornarch_find_by_info (info);
}

/* x86-64 Linux with the components of XCR0.  */
inline vornarch *
amd64_linux (uint64_t xcr0)
{
  return arch_for (bfd_mach_x86_64, amd64_linux_read_description (xcr0,
								   false));
}

/* 32-bit Linux with the components of XCR0.  */
inline vornarch *
i386_linux (uint64_t xcr0)
{
  return arch_for (bfd_mach_i386_i386, i386_linux_read_description (xcr0));
}

/* A stopped thread whose raw registers are REGS (zeros for those not
   set); stores go back to REGS.  */
class register_target final : public process_stratum_target
{
public:
  explicit register_target (vornarch *arch) : m_arch (arch) {}

  const target_info &info () const override
  {
    static const target_info i = { "x86-registers", "x86 registers", "" };
    return i;
  }

  bool has_execution (inferior *) override { return true; }
  bool has_registers () override { return true; }
  vornarch *thread_architecture (ptid_t) override { return m_arch; }

  void fetch_registers (regcache *regcache, int) override
  {
    for (int r = 0; r < vornarch_num_regs (m_arch); r++)
      {
	std::vector<vorn_byte> &bytes = regs[r];
	bytes.resize (register_size (m_arch, r));
	regcache->raw_supply (r, bytes.data ());
      }
  }

  void store_registers (regcache *regcache, int regno) override
  {
    for (int r = 0; r < vornarch_num_regs (m_arch); r++)
      if (regno == -1 || regno == r)
	{
	  std::vector<vorn_byte> &bytes = regs[r];
	  bytes.resize (register_size (m_arch, r));
	  regcache->raw_collect (r, bytes.data ());
	}
  }

  void prepare_to_store (regcache *) override {}

  /* Memory: the bytes the test put or the debugger wrote.  */
  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override
  {
    if (object != TARGET_OBJECT_MEMORY)
      return TARGET_XFER_E_IO;
    for (ULONGEST i = 0; i < len; i++)
      {
	if (writebuf != nullptr)
	  memory[offset + i] = writebuf[i];
	else
	  {
	    auto it = memory.find (offset + i);
	    if (it == memory.end ())
	      return i == 0 ? TARGET_XFER_E_IO : TARGET_XFER_OK;
	    readbuf[i] = it->second;
	  }
	*xfered_len = i + 1;
      }
    return TARGET_XFER_OK;
  }

  std::map<CORE_ADDR, vorn_byte> memory;

  /* Register REGNUM as a little-endian integer.  */
  void set (int regnum, ULONGEST value)
  {
    std::vector<vorn_byte> &bytes = regs[regnum];
    bytes.assign (register_size (m_arch, regnum), 0);
    for (size_t i = 0; i < bytes.size () && i < 8; i++)
      bytes[i] = value >> (8 * i);
  }

  ULONGEST get (int regnum)
  {
    std::vector<vorn_byte> &bytes = regs[regnum];
    bytes.resize (register_size (m_arch, regnum));
    ULONGEST value = 0;
    for (size_t i = 0; i < bytes.size () && i < 8; i++)
      value |= (ULONGEST) bytes[i] << (8 * i);
    return value;
  }

  std::map<int, std::vector<vorn_byte>> regs;

private:
  vornarch *m_arch;
};

/* A stopped process on a register_target of ARCH, current while it
   lives.  */
class stopped_thread
{
public:
  explicit stopped_thread (vornarch *arch) : target (arch)
  {
    frame_fixture::push_stopped_process (&target, 4321);
  }
  ~stopped_thread () { frame_fixture::pop_stopped_process (); }

  regcache *cache () { return get_current_regcache (); }

  register_target target;
};

} // namespace x86_fixture

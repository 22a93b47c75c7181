// The x86-64 registers: their names, the PC and stack pointer, and the
// DWARF numbering of them, which call sites and locations of real
// programs use.

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include "vorn/amd64-tdep.h"
#include "vorn/arch-utils.h"
#include "vorn/regcache.h"
#include "vorn/vornarch.h"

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
  EXPECT_EQ (vornarch_num_regs (arch), AMD64_NUM_CORE_REGS);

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

} // namespace

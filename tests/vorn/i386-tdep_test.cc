// The x86 vectors: numbering of raw and pseudo registers per description,
// the descriptions turned down, debugging-format register numbers,
// register groups, and the pseudo registers read and written through a
// stopped thread's register cache (byte, word, dword, MMX, ymm and bound
// views).

#include "vorn/defs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vorn/x86_arch_fixture.h"
#include "vorn/amd64-linux-tdep.h"
#include "vorn/amd64-tdep.h"
#include "vorn/arch/i386.h"
#include "vorn/arch/x86-features.h"
#include "vorn/findvar.h"
#include "vorn/i386-linux-tdep.h"
#include "vorn/i386-tdep.h"
#include "vorn/regcache.h"
#include "vorn/reggroups.h"
#include "vorn/target-descriptions.h"
#include "vorn/value.h"

namespace {

using x86_fixture::amd64_linux;
using x86_fixture::arch_for;
using x86_fixture::i386_linux;
using x86_fixture::stopped_thread;

/* The number of the register called NAME in ARCH, or -1.  */
int
regnum_of (vornarch *arch, const char *name)
{
  // Raw and pseudo registers share one number space, raw ones first, so the sum of both counts is
  // one past the last number. A slot without a name compares as "" and is passed over. The lowest
  // matching number is returned.
  int n = vornarch_num_regs (arch) + vornarch_num_pseudo_regs (arch);
  for (int r = 0; r < n; r++)
    if (strcmp (vornarch_register_name (arch, r), name) == 0)
      return r;
  return -1;
}

// Each block builds one architecture and points tdep at its numbers before checking them, so a
// check must stay below the assignment of its own block. A bank that the description lacks has -1
// as its first number.
TEST (I386TdepTest, RegisterNumberingPerDescription)
{
  /* Without registers in the request: x87 and SSE.  */
  vornarch *plain = arch_for (bfd_mach_i386_i386, nullptr, VORN_OSABI_NONE);
  ASSERT_NE (plain, nullptr);
  i386_vornarch_tdep *tdep = i386_tdep (plain);
  EXPECT_EQ (vornarch_num_regs (plain), I386_NUM_REGS);
  EXPECT_EQ (tdep->num_xmm_regs, 8);
  EXPECT_EQ (tdep->xcr0, 0x3u);
  // The pseudo banks follow one another, eight registers each: bytes at 74-81, words at 82-89, MMX
  // at 90-97. That makes the 24 pseudo registers checked below.
  EXPECT_EQ (tdep->al_regnum, 74);
  EXPECT_EQ (tdep->ax_regnum, 82);
  EXPECT_EQ (tdep->mm0_regnum, 90);
  EXPECT_EQ (tdep->ymm0_regnum, -1);
  EXPECT_EQ (tdep->bnd0_regnum, -1);
  EXPECT_EQ (vornarch_num_pseudo_regs (plain), 24);
  // Index 4 of the word bank is the stack pointer's place in the order ax, cx, dx, bx, sp. The
  // slot keeps its number but has an empty name, so the registers after it keep their index.
  EXPECT_STREQ (vornarch_register_name (plain, tdep->ax_regnum + 4), "");

  /* AVX: ymm0-7 come before the MMX registers.  */
  vornarch *avx = arch_for (bfd_mach_i386_i386,
			    i386_target_description (0x7, false),
			    VORN_OSABI_NONE);
  ASSERT_NE (avx, nullptr);
  tdep = i386_tdep (avx);
  // The ymm bank takes 90-97, which moves mm0 from 90 to 98. Code must therefore take these
  // numbers from tdep and not hold them as constants.
  EXPECT_EQ (tdep->ymm0_regnum, 90);
  EXPECT_EQ (tdep->mm0_regnum, 98);
  EXPECT_EQ (regnum_of (avx, "ymm7"), 97);
  EXPECT_EQ (regnum_of (avx, "mm0"), 98);

  /* MPX adds the bound registers after the MMX ones.  */
  vornarch *mpx = arch_for (bfd_mach_i386_i386,
			    i386_target_description (0x1b, false),
			    VORN_OSABI_NONE);
  ASSERT_NE (mpx, nullptr);
  tdep = i386_tdep (mpx);
  // Mask 0x1b has bits 0, 1, 3 and 4 set: x87, SSE and both MPX components, but not AVX (bit 2).
  // bnd0r is the raw register, bnd0 the pseudo one built on it.
  EXPECT_EQ (tdep->bnd0r_regnum, 49);
  EXPECT_EQ (tdep->bnd0_regnum, tdep->mm0_regnum + 8);
  EXPECT_EQ (regnum_of (mpx, "bnd3"), tdep->bnd0_regnum + 3);

  /* Linux x86-64 on this machine's mask.  */
  vornarch *amd64 = amd64_linux (0x207);
  ASSERT_NE (amd64, nullptr);
  tdep = i386_tdep (amd64);
  EXPECT_EQ (vornarch_num_regs (amd64), AMD64_LINUX_NUM_REGS);
  EXPECT_EQ (regnum_of (amd64, "orig_rax"), AMD64_LINUX_ORIG_RAX_REGNUM);
  EXPECT_EQ (regnum_of (amd64, "fs_base"), AMD64_FSBASE_REGNUM);
  EXPECT_EQ (regnum_of (amd64, "pkru"), AMD64_PKRU_REGNUM);
  EXPECT_EQ (regnum_of (amd64, "ymm15h"), AMD64_YMM0H_REGNUM + 15);
  // 0x207 is x87, SSE and AVX (0x7) plus PKRU (bit 9, 0x200). The mask of the description must
  // reach tdep unchanged.
  EXPECT_EQ (tdep->xcr0, 0x207u);
  EXPECT_EQ (regnum_of (amd64, "al"), tdep->al_regnum);
  // Sixteen low-byte registers come first in the byte bank, so the first high-byte register, ah,
  // is at offset 16.
  EXPECT_EQ (regnum_of (amd64, "ah"), tdep->al_regnum + 16);
  EXPECT_EQ (regnum_of (amd64, "r15d"), tdep->eax_regnum + 15);
  EXPECT_EQ (regnum_of (amd64, "ymm15"), tdep->ymm0_regnum + 15);
  // A 64-bit description names neither eip nor mm0, so the search runs through every number and
  // ends with -1.
  EXPECT_EQ (regnum_of (amd64, "eip"), -1);
  EXPECT_EQ (regnum_of (amd64, "mm0"), -1);
  // The nameless word slot is index 7 here but index 4 in the plain i386 case above: the two
  // numberings order the general registers differently, and an index from one is not valid in the
  // other.
  EXPECT_STREQ (vornarch_register_name (amd64, tdep->ax_regnum + 7), "");

  /* x32 has eip as a code pointer and esp as a data pointer.  */
  vornarch *x32 = arch_for (bfd_mach_x64_32,
			    amd64_linux_read_description (0x7, true));
  ASSERT_NE (x32, nullptr);
  tdep = i386_tdep (x32);
  int eip = regnum_of (x32, "eip");
  // eip takes the seventeenth place of the dword bank, right after the sixteen general registers.
  EXPECT_EQ (eip, tdep->eax_regnum + 16);
  EXPECT_EQ (register_type (x32, eip)->code (), TYPE_CODE_PTR);
  EXPECT_EQ (register_type (x32, regnum_of (x32, "esp"))->code (),
	     TYPE_CODE_PTR);
  EXPECT_EQ (vornarch_ptr_bit (x32), 32);

  /* 32-bit Linux adds orig_eax.  */
  vornarch *i386 = i386_linux (0x207);
  ASSERT_NE (i386, nullptr);
  EXPECT_EQ (vornarch_num_regs (i386), I386_LINUX_NUM_REGS);
  EXPECT_EQ (regnum_of (i386, "orig_eax"), I386_LINUX_ORIG_EAX_REGNUM);
  EXPECT_EQ (regnum_of (i386, "pkru"), I386_PKRU_REGNUM);
}

TEST (I386TdepTest, DescriptionsWithMissingPrerequisitesAreRejected)
{
  /* AVX registers without the SSE feature, AVX-512 without AVX.  */
  struct Case { std::vector<const char *> features; };
  // The third case has SSE without the core feature. In each list the last name is the one whose
  // prerequisite is absent, and it labels a failure.
  const Case cases[] = {
    { { "org.tolv.vorn.i386.core", "org.tolv.vorn.i386.avx" } },
    { { "org.tolv.vorn.i386.core", "org.tolv.vorn.i386.sse",
	"org.tolv.vorn.i386.avx512" } },
    { { "org.tolv.vorn.i386.sse" } },
  };
  // Mask 0x2ff sets bits 0-7 and 9, so the full description holds every feature the cases name.
  // The loop copies from it, which leaves the missing feature as the difference under test, not a
  // wrong register name or size.
  target_desc_up full (i386_create_target_description (0x2ff, false, false));
  for (const Case &c : cases)
    {
      target_desc *tdesc = allocate_target_description ().release ();
      set_tdesc_architecture (tdesc, "i386");
      for (const char *name : c.features)
	{
	  // The result is dereferenced without a check, so a name added to the cases must exist in the
	  // full description.
	  const tdesc_feature *from = tdesc_find_feature (full.get (), name);
	  tdesc_feature *to = tdesc_create_feature (tdesc, name);
	  for (const tdesc_reg_up &r : from->registers)
	    tdesc_create_reg (to, r->name.c_str (), r->target_regnum, 1,
			      nullptr, r->bitsize, "int");
	}
      // A rejected description shows up as a null architecture.
      EXPECT_EQ (arch_for (bfd_mach_i386_i386, tdesc, VORN_OSABI_NONE),
		 nullptr) << c.features.back ();
    }
}

TEST (I386TdepTest, DebugFormatRegisterNumbers)
{
  vornarch *sse = arch_for (bfd_mach_i386_i386, nullptr, VORN_OSABI_NONE);
  vornarch *avx = arch_for (bfd_mach_i386_i386,
			    i386_target_description (0x7, false),
			    VORN_OSABI_NONE);
  vornarch *amd64_sse = amd64_linux (0x3);
  vornarch *amd64_avx = amd64_linux (0x207);

  struct Case
  {
    vornarch *arch;
    // The map is a function pointer because the same number means different registers in different
    // formats: 4 is esp in DWARF but ebp in stabs and SDB.
    int (*map) (vornarch *, int);
    int number;
    const char *name;
  };
  // With AVX a DWARF vector number resolves to the whole ymm register instead of xmm: 21 gives
  // xmm0 or ymm0 on i386, 17 on amd64. The amd64 range ends at 32, which is 17 + 15, hence ymm15.
  // A null name stands for a number the map does not know.
  const Case cases[] = {
    { sse, vornarch_dwarf2_reg_to_regnum, 4, "esp" },
    { sse, vornarch_stab_reg_to_regnum, 4, "ebp" },
    { sse, vornarch_sdb_reg_to_regnum, 4, "ebp" },
    { sse, vornarch_dwarf2_reg_to_regnum, 8, "eip" },
    { sse, vornarch_dwarf2_reg_to_regnum, 11, "st0" },
    { sse, vornarch_dwarf2_reg_to_regnum, 21, "xmm0" },
    { avx, vornarch_dwarf2_reg_to_regnum, 21, "ymm0" },
    { sse, vornarch_dwarf2_reg_to_regnum, 29, "mm0" },
    { sse, vornarch_dwarf2_reg_to_regnum, 39, "mxcsr" },
    { sse, vornarch_dwarf2_reg_to_regnum, 41, "cs" },
    { sse, vornarch_dwarf2_reg_to_regnum, 46, nullptr },
    { amd64_sse, vornarch_dwarf2_reg_to_regnum, 17, "xmm0" },
    { amd64_avx, vornarch_dwarf2_reg_to_regnum, 17, "ymm0" },
    { amd64_avx, vornarch_dwarf2_reg_to_regnum, 32, "ymm15" },
    { amd64_avx, vornarch_dwarf2_reg_to_regnum, 1, "rdx" },
    { amd64_avx, vornarch_dwarf2_reg_to_regnum, 16, "rip" },
    { amd64_avx, vornarch_dwarf2_reg_to_regnum, 41, nullptr },
    { amd64_avx, vornarch_dwarf2_reg_to_regnum, 67, nullptr },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.number);
      int regnum = c.map (c.arch, c.number);
      if (c.name == nullptr)
	EXPECT_EQ (regnum, -1);
      else
	EXPECT_STREQ (vornarch_register_name (c.arch, regnum), c.name);
    }

  /* The stabs map's unknown numbers lie past every register.  */
  EXPECT_EQ (vornarch_stab_reg_to_regnum (sse, 40),
	     vornarch_num_regs (sse) + vornarch_num_pseudo_regs (sse));
}

TEST (I386TdepTest, RegisterGroups)
{
  // Both groups are looked up once through an amd64 architecture and then used with the i386 and
  // AVX ones too, so the cases count on group objects being shared between architectures.
  const reggroup *sse_group = reggroup_find (amd64_linux (0x3), "sse");
  const reggroup *mmx_group = reggroup_find (amd64_linux (0x3), "mmx");
  ASSERT_NE (sse_group, nullptr);
  ASSERT_NE (mmx_group, nullptr);

  struct Case
  {
    vornarch *arch;
    const char *reg;
    const reggroup *group;
    bool member;
  };
  vornarch *sse = amd64_linux (0x3);
  vornarch *avx = amd64_linux (0x207);
  vornarch *i386 = arch_for (bfd_mach_i386_i386, nullptr, VORN_OSABI_NONE);
  // A register contained in a larger one gives way to it: with AVX, xmm0 and ymm0h leave the "all"
  // group and ymm0 stands for them, while without AVX xmm0 is a member itself. xmm3 stays in the
  // "sse" group either way. Likewise eax and al are left out in favour of rax.
  const Case cases[] = {
    { sse, "xmm0", vector_reggroup, true },
    { sse, "mxcsr", vector_reggroup, true },
    { avx, "xmm0", vector_reggroup, false },
    { avx, "ymm0", vector_reggroup, true },
    { avx, "mxcsr", vector_reggroup, true },
    { i386, "mm0", vector_reggroup, true },
    { i386, "mm0", mmx_group, true },
    { avx, "xmm3", sse_group, true },
    { avx, "ymm0", all_reggroup, true },
    { avx, "xmm0", all_reggroup, false },
    { avx, "ymm0h", all_reggroup, false },
    { sse, "xmm0", all_reggroup, true },
    { avx, "rax", general_reggroup, true },
    { avx, "eflags", general_reggroup, true },
    { avx, "pkru", general_reggroup, false },
    { avx, "st0", float_reggroup, true },
    { avx, "fop", float_reggroup, true },
    { avx, "st0", general_reggroup, false },
    { avx, "eax", general_reggroup, false },
    { avx, "al", all_reggroup, false },
    { avx, "orig_rax", general_reggroup, false },
    { avx, "orig_rax", save_reggroup, true },
    { avx, "fs_base", system_reggroup, true },
  };
  for (const Case &c : cases)
    {
      int regnum = regnum_of (c.arch, c.reg);
      // A misspelt or absent register must stop the test here, since -1 is no valid argument for
      // the group query.
      ASSERT_GE (regnum, 0) << c.reg;
      EXPECT_EQ (vornarch_register_reggroup_p (c.arch, regnum, c.group) != 0,
		 c.member) << c.reg << " in " << c.group->name ();
    }
}

TEST (I386TdepTest, Amd64PseudoRegistersReadAndWrite)
{
  vornarch *arch = amd64_linux (0x207);
  stopped_thread thread (arch);
  // All bytes within each value differ, so a read at a wrong offset or width cannot give the
  // expected result by chance.
  thread.target.set (AMD64_RAX_REGNUM, 0x1122334455667788);
  thread.target.set (AMD64_RBX_REGNUM, 0x0102030405060708);
  regcache *rc = thread.cache ();

  struct Case { const char *name; ULONGEST value; };
  // The high-byte names select bits 8-15: for rbx, ending in 0708, bh is 0x07.
  const Case reads[] = {
    { "eax", 0x55667788 }, { "ax", 0x7788 }, { "al", 0x88 },
    { "ah", 0x77 }, { "bh", 0x07 }, { "ebx", 0x05060708 },
  };
  for (const Case &c : reads)
    {
      ULONGEST value;
      ASSERT_EQ (regcache_cooked_read_unsigned (rc, regnum_of (arch, c.name),
						&value), REG_VALID);
      EXPECT_EQ (value, c.value) << c.name;
    }

  /* A write through eax keeps the upper half; one through ah only bits
     8-15.  */
  regcache_cooked_write_unsigned (rc, regnum_of (arch, "eax"), 0xdeadbeef);
  // The processor clears the upper half of rax when an instruction writes eax; a write through the
  // cache does not, so 0x11223344 survives. The check reads the target, which shows that the write
  // went past the cache.
  EXPECT_EQ (thread.target.get (AMD64_RAX_REGNUM), 0x11223344deadbeefu);
  regcache_cooked_write_unsigned (rc, regnum_of (arch, "ah"), 0x42);
  EXPECT_EQ (thread.target.get (AMD64_RAX_REGNUM), 0x11223344dead42efu);
  regcache_cooked_write_unsigned (rc, regnum_of (arch, "bl"), 0x99);
  EXPECT_EQ (thread.target.get (AMD64_RBX_REGNUM), 0x0102030405060799u);

  /* ymm0 joins xmm0 and its upper half.  */
  std::vector<vorn_byte> ymm (32);
  // Byte i holds i, so xmm0 must receive 0-15 and ymm0h 16-31; swapped halves would show.
  for (int i = 0; i < 32; i++)
    ymm[i] = i;
  int ymm0 = regnum_of (arch, "ymm0");
  rc->cooked_write (ymm0, ymm.data ());
  EXPECT_EQ (thread.target.regs[AMD64_XMM0_REGNUM],
	     std::vector<vorn_byte> (ymm.begin (), ymm.begin () + 16));
  EXPECT_EQ (thread.target.regs[AMD64_YMM0H_REGNUM],
	     std::vector<vorn_byte> (ymm.begin () + 16, ymm.end ()));
  std::vector<vorn_byte> back (32);
  ASSERT_EQ (rc->cooked_read (ymm0, back.data ()), REG_VALID);
  EXPECT_EQ (back, ymm);
}

TEST (I386TdepTest, UnavailablePartsOfPseudoRegisters)
{
  vornarch *arch = amd64_linux (0x207);
  regcache rc (nullptr, arch, nullptr);
  std::vector<vorn_byte> xmm (16, 0x5a);
  rc.raw_supply (AMD64_XMM0_REGNUM, xmm.data ());
  // Supplying a null buffer marks the register unavailable, so only the lower half of ymm0 has
  // contents.
  rc.raw_supply (AMD64_YMM0H_REGNUM, nullptr);

  scoped_value_mark mark;
  // Reading as a value keeps availability per byte. Bytes 0-15 come from xmm0 and can be used
  // although 16-31, from ymm0h, cannot.
  struct value *v = vornarch_pseudo_register_read_value
    (arch, &rc, regnum_of (arch, "ymm0"));
  EXPECT_FALSE (value_entirely_available (v));
  EXPECT_TRUE (value_bytes_available (v, 0, 16));
  EXPECT_FALSE (value_bytes_available (v, 16, 16));
}

TEST (I386TdepTest, MmxAndBoundRegisters)
{
  vornarch *arch = arch_for (bfd_mach_i386_i386,
			     i386_target_description (0x1b, false),
			     VORN_OSABI_NONE);
  ASSERT_NE (arch, nullptr);
  i386_vornarch_tdep *tdep = i386_tdep (arch);
  stopped_thread thread (arch);

  /* The MMX registers are the physical x87 registers, whatever the
     stack top: with TOS 3, mm3 is st0, mm0 is st5 and mm5 is st2.  */
  thread.target.set (I387_FSTAT_REGNUM (tdep), 3 << 11);
  thread.target.set (I386_ST0_REGNUM + 5, 0x5555);
  thread.target.set (I386_ST0_REGNUM, 0x1111);
  regcache *rc = thread.cache ();
  // The index is st = (mm - TOS) mod 8: mm0 gives -3, which wraps to 5, and mm7 gives 4.
  static const struct { int mm, st; } tos3[] = {
    { 0, 5 }, { 2, 7 }, { 3, 0 }, { 5, 2 }, { 7, 4 },
  };
  for (const auto &c : tos3)
    EXPECT_EQ (i386_mmx_regnum_to_fp_regnum (rc, tdep->mm0_regnum + c.mm),
	       I386_ST0_REGNUM + c.st) << "mm" << c.mm;
  ULONGEST value;
  regcache_cooked_read_unsigned (rc, tdep->mm0_regnum + 3, &value);
  EXPECT_EQ (value, 0x1111u);
  regcache_cooked_read_unsigned (rc, tdep->mm0_regnum, &value);
  EXPECT_EQ (value, 0x5555u);

  /* A zero raw bound register restricts nothing.  */
  vorn_byte bnd[8];
  ASSERT_EQ (rc->cooked_read (tdep->bnd0_regnum, bnd), REG_VALID);
  EXPECT_EQ (extract_unsigned_integer (bnd, 4, BFD_ENDIAN_LITTLE), 0u);
  EXPECT_EQ (extract_unsigned_integer (bnd + 4, 4, BFD_ENDIAN_LITTLE),
	     0xffffffffu);

  /* Writing bounds stores the lower bound and the 64-bit complement of
     the upper one.  */
  store_unsigned_integer (bnd, 4, BFD_ENDIAN_LITTLE, 0x1000);
  store_unsigned_integer (bnd + 4, 4, BFD_ENDIAN_LITTLE, 0x2000);
  rc->cooked_write (tdep->bnd0_regnum, bnd);
  const std::vector<vorn_byte> &raw = thread.target.regs[I386_BND0R_REGNUM];
  EXPECT_EQ (extract_unsigned_integer (raw.data (), 8, BFD_ENDIAN_LITTLE),
	     0x1000u);
  // The cast comes before the complement so that all 64 bits are inverted: 0xffffffffffffdfff.
  EXPECT_EQ (extract_unsigned_integer (raw.data () + 8, 8, BFD_ENDIAN_LITTLE),
	     ~(ULONGEST) 0x2000);
}

} // namespace

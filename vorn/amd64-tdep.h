// The x86-64 and x32 machines of the x86 family: their raw registers, the
// set-up an OS ABI applies to turn an x86 vector into one for them, the
// 64-bit forms of the FXSAVE and XSAVE images, and the x86-64 prologue,
// call and instruction hooks.
#pragma once

#include "vorn/defs.h"
#include "vorn/i387-tdep.h"
#include "vorn/infrun.h"
#include "vorn/vornarch.h"

struct regcache;
struct regset;
struct target_desc;

/* Raw register numbers of x86-64.  */
enum amd64_regnum
{
  AMD64_RAX_REGNUM,
  AMD64_RBX_REGNUM,
  AMD64_RCX_REGNUM,
  AMD64_RDX_REGNUM,
  AMD64_RSI_REGNUM,
  AMD64_RDI_REGNUM,
  AMD64_RBP_REGNUM,
  AMD64_RSP_REGNUM,
  AMD64_R8_REGNUM,
  AMD64_R9_REGNUM,
  AMD64_R10_REGNUM,
  AMD64_R11_REGNUM,
  AMD64_R12_REGNUM,
  AMD64_R13_REGNUM,
  AMD64_R14_REGNUM,
  AMD64_R15_REGNUM,
  AMD64_RIP_REGNUM,
  AMD64_EFLAGS_REGNUM,
  AMD64_CS_REGNUM,
  AMD64_SS_REGNUM,
  AMD64_DS_REGNUM,
  AMD64_ES_REGNUM,
  AMD64_FS_REGNUM,
  AMD64_GS_REGNUM,
  AMD64_ST0_REGNUM = 24,
  AMD64_ST1_REGNUM,
  AMD64_FCTRL_REGNUM = AMD64_ST0_REGNUM + 8,
  AMD64_FSTAT_REGNUM,
  AMD64_FTAG_REGNUM,
  AMD64_XMM0_REGNUM = 40,
  AMD64_XMM1_REGNUM,
  AMD64_MXCSR_REGNUM = AMD64_XMM0_REGNUM + 16,
  AMD64_YMM0H_REGNUM,
  AMD64_YMM15H_REGNUM = AMD64_YMM0H_REGNUM + 15,
  AMD64_BND0R_REGNUM = AMD64_YMM15H_REGNUM + 1,
  AMD64_BND3R_REGNUM = AMD64_BND0R_REGNUM + 3,
  AMD64_BNDCFGU_REGNUM,
  AMD64_BNDSTATUS_REGNUM,
  AMD64_XMM16_REGNUM,
  AMD64_XMM31_REGNUM = AMD64_XMM16_REGNUM + 15,
  AMD64_YMM16H_REGNUM,
  AMD64_YMM31H_REGNUM = AMD64_YMM16H_REGNUM + 15,
  AMD64_K0_REGNUM,
  AMD64_K7_REGNUM = AMD64_K0_REGNUM + 7,
  AMD64_ZMM0H_REGNUM,
  AMD64_ZMM31H_REGNUM = AMD64_ZMM0H_REGNUM + 31,
  AMD64_PKRU_REGNUM,
  AMD64_FSBASE_REGNUM,
  AMD64_GSBASE_REGNUM
};

/* The raw registers of x86-64 without an OS ABI's additions.  */
constexpr int AMD64_NUM_REGS = AMD64_GSBASE_REGNUM + 1;

/* The core registers: the general set and the x87 registers.  */
constexpr int AMD64_NUM_CORE_REGS = AMD64_FCTRL_REGNUM + 8;

/* Registers a prologue or signal context may save: rax .. gs.  */
constexpr int AMD64_NUM_SAVED_REGS = AMD64_GS_REGNUM + 1;

/* Turn VORNARCH, a vector of the x86 family being built, into one for
   x86-64 (or x32) programs; DEFAULT_TDESC is used when the request has
   no description with registers.  Called by OS-ABI handlers.  */
extern void amd64_init_abi (struct vornarch_info info,
			    struct vornarch *vornarch,
			    const target_desc *default_tdesc);
extern void amd64_x32_init_abi (struct vornarch_info info,
				struct vornarch *vornarch,
				const target_desc *default_tdesc);

/* The built-in description of XCR0, one per feature combination, kept
   for the life of the program.  */
extern const target_desc *amd64_target_description (uint64_t xcr0,
						     bool segments);

/* The raw register of DWARF register REG, or -1.  */
extern int amd64_dwarf_reg_to_regnum (struct vornarch *vornarch, int reg);

/* The FXSAVE and XSAVE images in their 64-bit form, in which the x87
   instruction and operand pointers are eight bytes wide.  The XSAVE
   routines without a layout use the host's (a live process's image).  */
extern void amd64_supply_fxsave (struct regcache *regcache, int regnum,
				 const void *fxsave);
extern void amd64_collect_fxsave (const struct regcache *regcache,
				  int regnum, void *fxsave);
extern void amd64_supply_xsave (struct regcache *regcache, int regnum,
				const void *xsave);
extern void amd64_supply_xsave (struct regcache *regcache, int regnum,
				const void *xsave,
				const x86_xsave_layout &layout);
extern void amd64_collect_xsave (const struct regcache *regcache,
				 int regnum, void *xsave, int gcore);
extern void amd64_collect_xsave (const struct regcache *regcache,
				 int regnum, void *xsave, int gcore,
				 const x86_xsave_layout &layout);

/* The 512-byte floating-point register set of core files.  */
extern const struct regset amd64_fpregset;

/* The instruction recorder's register map.  */
extern const int amd64_record_regmap[];

/* The encoding order of the general registers (ModRM, SIB and REX
   fields) as raw register numbers.  */
extern const int amd64_arch_regmap[16];

/* Displaced stepping.  */
extern displaced_step_copy_insn_closure_up amd64_displaced_step_copy_insn
  (struct vornarch *vornarch, CORE_ADDR from, CORE_ADDR to,
   struct regcache *regs);
extern void amd64_displaced_step_fixup
  (struct vornarch *vornarch, struct displaced_step_copy_insn_closure *closure,
   CORE_ADDR from, CORE_ADDR to, struct regcache *regs);

/* The Ravenscar task-context layout.  */
extern void register_amd64_ravenscar_ops (struct vornarch *vornarch);

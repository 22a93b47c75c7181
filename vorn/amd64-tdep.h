// The x86-64 machines of the x86 family: their raw registers and the
// DWARF numbering of them.
#pragma once

#include "vorn/defs.h"
#include "vorn/vornarch.h"

/* Raw register numbers of the general, instruction-pointer and flags
   registers.  */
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
  AMD64_R15_REGNUM = AMD64_R8_REGNUM + 7,
  AMD64_RIP_REGNUM,
  AMD64_EFLAGS_REGNUM,
  AMD64_CS_REGNUM,
  AMD64_SS_REGNUM,
  AMD64_DS_REGNUM,
  AMD64_ES_REGNUM,
  AMD64_FS_REGNUM,
  AMD64_GS_REGNUM,
  AMD64_ST0_REGNUM = 24,
  AMD64_FCTRL_REGNUM = AMD64_ST0_REGNUM + 8,
  AMD64_FSTAT_REGNUM,
  AMD64_FTAG_REGNUM,
  AMD64_XMM0_REGNUM = 40,
  AMD64_MXCSR_REGNUM = AMD64_XMM0_REGNUM + 16,
};

/* The number of core registers: the general set, x87 and SSE.  */
constexpr int AMD64_NUM_CORE_REGS = AMD64_MXCSR_REGNUM + 1;

/* Give VORNARCH, a 64-bit x86 vector, its registers and their DWARF
   numbers.  */
extern void amd64_init_abi (struct vornarch_info info,
			    struct vornarch *vornarch);

/* The raw register of DWARF register REG, or -1.  */
extern int amd64_dwarf_reg_to_regnum (struct vornarch *vornarch, int reg);

/* The unwinders of x86-64 programs of an OS ABI: their call-frame
   information, then a last resort that ends the backtrace at code
   without it.  */
extern void amd64_append_unwinders (struct vornarch *vornarch);

// 64-bit and x32 x86 GNU/Linux: the register orig_rax, the kernel's
// register layouts, and the descriptions chosen by XSAVE feature mask.
#pragma once

#include <cstdint>

#include "vorn/amd64-tdep.h"

struct target_desc;

/* The Linux register after fs_base and gs_base.  */
constexpr int AMD64_LINUX_ORIG_RAX_REGNUM = AMD64_GSBASE_REGNUM + 1;

/* The raw registers of an x86-64 Linux vector.  */
constexpr int AMD64_LINUX_NUM_REGS = AMD64_LINUX_ORIG_RAX_REGNUM + 1;

/* Byte offset of each register in the kernel's 216-byte general-register
   block (ptrace and ".reg"), -1 where absent.  */
extern const int amd64_linux_gregset_reg_offset[];
constexpr int AMD64_LINUX_SIZEOF_GREGSET = 27 * 8;

/* The description for XCR0 (never null), one per feature combination,
   kept for the life of the program.  */
extern const target_desc *amd64_linux_read_description (uint64_t xcr0,
							 bool is_x32);

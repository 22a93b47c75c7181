// 64-bit and x32 x86 GNU/Linux: the register orig_rax, the kernel's
// register layouts, and the descriptions chosen by XSAVE feature mask.
#pragma once

#include <cstdint>

#include "vorn/amd64-tdep.h"
#include "vorn/linux-record.h"
#include "vornsupport/signals.h"

struct regcache;
struct target_desc;
struct vornarch;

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

/* Full recording of system calls and signals.  */

/* The debugger's number of the 64-bit or x32 (bit 30 set) call NUMBER;
   vorn_sys_no_syscall when it has none.  */
extern enum vorn_syscall amd64_linux_syscall_to_vorn (ULONGEST number);

/* The recorders of the syscall instruction for each ABI: 0 when
   recorded.  */
extern int amd64_linux_syscall_record (struct regcache *regcache);
extern int amd64_x32_linux_syscall_record (struct regcache *regcache);

/* Every general register and eflags, not rip; -1 at a failure.  */
extern int amd64_all_but_ip_registers_record (struct regcache *regcache);

/* What delivering a signal changes: the registers and the stack below
   rsp.  */
extern int amd64_linux_record_signal (struct vornarch *vornarch,
				      struct regcache *regcache,
				      enum vorn_signal signal);

/* Fill the recording table of the 64-bit or x32 ABI for VORNARCH.  */
extern struct linux_record_tdep *amd64_linux_init_record_tdep
  (struct vornarch *vornarch);
extern struct linux_record_tdep *amd64_x32_linux_init_record_tdep
  (struct vornarch *vornarch);

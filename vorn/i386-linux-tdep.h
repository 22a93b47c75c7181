// 32-bit x86 GNU/Linux: the register orig_eax, the kernel's register
// layouts, core-file feature masks, and what the 64-bit ABIs share with
// it.
#pragma once

#include <cstdint>

#include "vorn/i386-tdep.h"
#include "vorn/i387-tdep.h"
#include "vornsupport/signals.h"

struct linux_record_tdep;
struct regcache;
struct target_desc;
struct ui_out;

/* The Linux register after pkru.  */
constexpr int I386_LINUX_ORIG_EAX_REGNUM = I386_PKRU_REGNUM + 1;
constexpr int I386_LINUX_NUM_REGS = I386_LINUX_ORIG_EAX_REGNUM + 1;

/* Where the kernel keeps its copy of XCR0 in an XSAVE area.  */
constexpr int I386_LINUX_XSAVE_XCR0_OFFSET = 464;

/* Byte offset of each register in the kernel's 68-byte general-register
   block (ptrace and ".reg"), -1 where absent.  */
extern const int i386_linux_gregset_reg_offset[];
constexpr int I386_LINUX_SIZEOF_GREGSET = 17 * 4;

/* The description for XCR0, null for 0; one per feature combination,
   kept for the life of the program.  */
extern const target_desc *i386_linux_read_description (uint64_t xcr0);

/* The XCR0 mask of a core file's XSAVE section: 0 without one, the SSE
   mask for an image too short to hold the mask.  */
extern uint64_t i386_linux_core_read_xcr0 (bfd *abfd);

/* The layout of a core's XSAVE section of SIZE bytes for VORNARCH's
   components; false (with a warning) when the section does not reach
   its end.  */
extern bool i386_linux_core_xsave_layout (struct vornarch *vornarch,
					  size_t size,
					  x86_xsave_layout *layout);

/* The extra detail of a bound violation in a SIGSEGV report.  */
/* The siginfo type of the x86 Linux architectures: the generic one with
   the bound fields of a fault.  */
extern struct type *x86_linux_get_siginfo_type (struct vornarch *vornarch);

extern void i386_linux_report_signal_info (struct vornarch *vornarch,
					   struct ui_out *uiout,
					   enum vorn_signal siggnal);

/* Full recording of system calls and signals.  */

/* The recorder of int 0x80, sysenter and syscall: 0 when recorded.  */
extern int i386_linux_intx80_sysenter_syscall_record
  (struct regcache *regcache);

/* Every general register and eflags, not eip; -1 at a failure.  */
extern int i386_all_but_ip_registers_record (struct regcache *regcache);

/* What delivering a signal changes: the registers and the stack below
   esp.  */
extern int i386_linux_record_signal (struct vornarch *vornarch,
				     struct regcache *regcache,
				     enum vorn_signal signal);

/* The ioctl and fcntl numbers every x86 Linux ABI shares.  */
extern void i386_linux_record_tdep_numbers (struct linux_record_tdep *tdep);

/* Fill the recording table of 32-bit Linux for VORNARCH.  */
extern struct linux_record_tdep *i386_linux_init_record_tdep
  (struct vornarch *vornarch);

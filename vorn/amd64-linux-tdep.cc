// 64-bit and x32 x86 GNU/Linux: the OS-ABI handlers that add orig_rax,
// the kernel's general-register and signal-context layouts, the signal
// trampoline, the core-file register sections, system-call numbers,
// the descriptions chosen by XSAVE feature mask and DTrace probe sites.

#include "vorn/defs.h"
#include "vorn/amd64-linux-tdep.h"

#include "vorn/arch/amd64.h"
#include "vorn/arch/x86-features.h"
#include "vorn/blockframe.h"
#include "vorn/expop.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/glibc-tdep.h"
#include "vorn/i386-linux-tdep.h"
#include "vorn/i386-tdep.h"
#include "vorn/i387-tdep.h"
#include "vorn/linux-tdep.h"
#include "vorn/minsyms.h"
#include "vorn/osabi.h"
#include "vorn/regcache.h"
#include "vorn/reggroups.h"
#include "vorn/regset.h"
#include "vorn/solib-svr4.h"
#include "vorn/target.h"
#include "vorn/target-descriptions.h"
#include "vorn/user-regs.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vorn/xml-syscall.h"

/* The kernel's layouts.  */

const int amd64_linux_gregset_reg_offset[] = {
  10 * 8,			/* rax */
  5 * 8,			/* rbx */
  11 * 8,			/* rcx */
  12 * 8,			/* rdx */
  13 * 8,			/* rsi */
  14 * 8,			/* rdi */
  4 * 8,			/* rbp */
  19 * 8,			/* rsp */
  9 * 8, 8 * 8, 7 * 8, 6 * 8,	/* r8 ... r11 */
  3 * 8, 2 * 8, 1 * 8, 0 * 8,	/* r12 ... r15 */
  16 * 8,			/* rip */
  18 * 8,			/* eflags */
  17 * 8,			/* cs */
  20 * 8,			/* ss */
  23 * 8,			/* ds */
  24 * 8,			/* es */
  25 * 8,			/* fs */
  26 * 8,			/* gs */
  /* st0 .. mxcsr, ymm0h .. ymm15h, the MPX and AVX-512 registers.  */
  -1, -1, -1, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1, -1, -1, -1,
  -1, -1, -1, -1, -1, -1, -1,
  -1,				/* pkru */
  21 * 8, 22 * 8,		/* fs_base and gs_base */
  15 * 8			/* orig_rax */
};

static_assert (ARRAY_SIZE (amd64_linux_gregset_reg_offset)
	       == AMD64_LINUX_NUM_REGS);

/* Where the kernel's signal context saves rax .. gs; the segment
   registers are not restored from it.  */
static const int amd64_linux_sc_reg_offset[] = {
  13 * 8,			/* rax */
  11 * 8,			/* rbx */
  14 * 8,			/* rcx */
  12 * 8,			/* rdx */
  9 * 8,			/* rsi */
  8 * 8,			/* rdi */
  10 * 8,			/* rbp */
  15 * 8,			/* rsp */
  0 * 8,			/* r8 */
  1 * 8,			/* r9 */
  2 * 8,			/* r10 */
  3 * 8,			/* r11 */
  4 * 8,			/* r12 */
  5 * 8,			/* r13 */
  6 * 8,			/* r14 */
  7 * 8,			/* r15 */
  16 * 8,			/* rip */
  17 * 8,			/* eflags */
  -1, -1, -1, -1, -1, -1	/* cs, ss, ds, es, fs, gs */
};

static_assert (ARRAY_SIZE (amd64_linux_sc_reg_offset) == AMD64_NUM_SAVED_REGS);

/* Signal trampolines: "mov $rt_sigreturn, %rax; syscall".  */

static const vorn_byte amd64_linux_sigtramp_code[] = {
  /* mov $__NR_rt_sigreturn, %rax */
  0x48, 0xc7, 0xc0, 0x0f, 0x00, 0x00, 0x00,
  /* syscall */
  0x0f, 0x05
};

static const vorn_byte amd64_x32_linux_sigtramp_code[] = {
  /* mov $__NR_rt_sigreturn, %rax: the x32 number.  */
  0x48, 0xc7, 0xc0, 0x01, 0x02, 0x00, 0x40,
  /* syscall */
  0x0f, 0x05
};

constexpr int LINUX_SIGTRAMP_LEN = sizeof (amd64_linux_sigtramp_code);

/* The start of the trampoline THIS_FRAME's pc is in, or 0.  */

static CORE_ADDR
amd64_linux_sigtramp_start (frame_info_ptr this_frame)
{
  struct vornarch *vornarch = get_frame_arch (this_frame);
  CORE_ADDR pc = get_frame_pc (this_frame);
  vorn_byte buf[LINUX_SIGTRAMP_LEN];

  /* The pc is at the mov or at the syscall seven bytes in.  */
  if (!safe_frame_unwind_memory (this_frame, pc, buf))
    return 0;

  if (buf[0] != 0x48)
    {
      if (buf[0] != 0x0f)
	return 0;

      pc -= 7;
      if (!safe_frame_unwind_memory (this_frame, pc, buf))
	return 0;
    }

  const vorn_byte *sigtramp_code
    = (vornarch_ptr_bit (vornarch) == 32 ? amd64_x32_linux_sigtramp_code
       : amd64_linux_sigtramp_code);
  if (memcmp (buf, sigtramp_code, LINUX_SIGTRAMP_LEN) != 0)
    return 0;

  return pc;
}

static int
amd64_linux_sigtramp_p (frame_info_ptr this_frame)
{
  CORE_ADDR pc = get_frame_pc (this_frame);
  const char *name;

  find_pc_partial_function (pc, &name, nullptr, nullptr);

  /* A trampoline in the C library's code has no symbol of its own, or
     takes the name of the sigaction function before it; look at the
     code then.  */
  if (name == nullptr || strstr (name, "sigaction") != nullptr)
    return amd64_linux_sigtramp_start (this_frame) != 0;

  return strcmp ("__restore_rt", name) == 0;
}

/* The signal context of the trampoline frame THIS_FRAME: the ucontext
   after the frame's return address, with the context 40 bytes in.  */

static CORE_ADDR
amd64_linux_sigcontext_addr (frame_info_ptr this_frame)
{
  struct vornarch *vornarch = get_frame_arch (this_frame);
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  vorn_byte buf[8];

  get_frame_register (this_frame, AMD64_RSP_REGNUM, buf);
  CORE_ADDR sp = extract_unsigned_integer (buf, 8, byte_order);

  return sp + 40;
}

/* Hooks.  */

static void
amd64_linux_write_pc (struct regcache *regcache, CORE_ADDR pc)
{
  regcache_cooked_write_unsigned (regcache, AMD64_RIP_REGNUM, pc);

  /* A thread stopped in a system call would have the kernel restart it
     at the new pc: no system call is in progress any more.  */
  regcache_cooked_write_unsigned (regcache, AMD64_LINUX_ORIG_RAX_REGNUM, -1);
}

static LONGEST
amd64_linux_get_syscall_number (struct vornarch *vornarch,
				thread_info *thread)
{
  struct regcache *regcache = get_thread_regcache (thread);
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  vorn_byte buf[8];

  regcache->cooked_read (AMD64_LINUX_ORIG_RAX_REGNUM, buf);
  return extract_signed_integer (buf, 8, byte_order);
}

static int
amd64_linux_register_reggroup_p (struct vornarch *vornarch, int regnum,
				 const struct reggroup *group)
{
  if (regnum == AMD64_LINUX_ORIG_RAX_REGNUM
      || regnum == AMD64_FSBASE_REGNUM
      || regnum == AMD64_GSBASE_REGNUM)
    return (group == system_reggroup
	    || group == save_reggroup
	    || group == restore_reggroup);
  return i386_register_reggroup_p (vornarch, regnum, group);
}

/* Core files.  */

static void
amd64_linux_supply_xstateregset (const struct regset *regset,
				 struct regcache *regcache, int regnum,
				 const void *xstateregs, size_t len)
{
  x86_xsave_layout layout;
  if (i386_linux_core_xsave_layout (regcache->arch (), len, &layout))
    amd64_supply_xsave (regcache, regnum, xstateregs, layout);
}

static void
amd64_linux_collect_xstateregset (const struct regset *regset,
				  const struct regcache *regcache,
				  int regnum, void *xstateregs, size_t len)
{
  i386_vornarch_tdep *tdep = i386_tdep (regcache->arch ());
  x86_xsave_layout layout = i387_host_xsave_layout (tdep->xcr0);
  vorn_assert (len >= (size_t) layout.sizeof_xsave);
  amd64_collect_xsave (regcache, regnum, xstateregs, 1, layout);
}

/* The XSAVE section's size is the processor's choice: a section of any
   size at least the legacy region and header is read by its own
   layout.  */
static const struct regset amd64_linux_xstateregset = {
  nullptr, amd64_linux_supply_xstateregset,
  amd64_linux_collect_xstateregset, REGSET_VARIABLE_SIZE
};

static void
amd64_linux_iterate_over_regset_sections (struct vornarch *vornarch,
					  iterate_over_regset_sections_cb *cb,
					  void *cb_data,
					  const struct regcache *regcache)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  int xstate_size = i387_host_xsave_layout (tdep->xcr0).sizeof_xsave;

  cb (".reg", AMD64_LINUX_SIZEOF_GREGSET, AMD64_LINUX_SIZEOF_GREGSET,
      &i386_gregset, nullptr, cb_data);
  cb (".reg2", 512, 512, &amd64_fpregset, nullptr, cb_data);
  cb (".reg-xstate", X86_XSTATE_SSE_SIZE, xstate_size,
      &amd64_linux_xstateregset, "XSAVE extended state", cb_data);
}

/* Descriptions.  */

const target_desc *
amd64_linux_read_description (uint64_t xcr0_features_bit, bool is_x32)
{
  /* [AVX][MPX][AVX-512][PKRU] for x86-64, [AVX][AVX-512][PKRU] for
     x32.  */
  static target_desc *amd64_linux_tdescs[2][2][2][2] = {};
  static target_desc *x32_linux_tdescs[2][2][2] = {};

  target_desc **tdesc;
  if (is_x32)
    tdesc = &x32_linux_tdescs[(xcr0_features_bit & X86_XSTATE_AVX) ? 1 : 0]
			     [(xcr0_features_bit & X86_XSTATE_AVX512) ? 1 : 0]
			     [(xcr0_features_bit & X86_XSTATE_PKRU) ? 1 : 0];
  else
    tdesc = &amd64_linux_tdescs[(xcr0_features_bit & X86_XSTATE_AVX) ? 1 : 0]
			       [(xcr0_features_bit & X86_XSTATE_MPX) ? 1 : 0]
			       [(xcr0_features_bit & X86_XSTATE_AVX512) ? 1 : 0]
			       [(xcr0_features_bit & X86_XSTATE_PKRU) ? 1 : 0];

  if (*tdesc == nullptr)
    *tdesc = amd64_create_target_description (xcr0_features_bit, is_x32,
					      true, true);

  return *tdesc;
}

static const struct target_desc *
amd64_linux_core_read_description (struct vornarch *vornarch,
				   struct target_ops *target, bfd *abfd)
{
  /* A mask with impossible bits is reduced to what a processor can
     have.  */
  uint64_t xcr0 = x86_sanitize_xcr0 (i386_linux_core_read_xcr0 (abfd));

  return amd64_linux_read_description (xcr0,
				       vornarch_ptr_bit (vornarch) == 32);
}

/* The OS-ABI handlers.  */

static void
amd64_linux_init_abi_common (struct vornarch_info info,
			     struct vornarch *vornarch,
			     int num_disp_step_buffers)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  linux_init_abi (info, vornarch, num_disp_step_buffers);
  set_vornarch_get_siginfo_type (vornarch, x86_linux_get_siginfo_type);

  tdep->sigtramp_p = amd64_linux_sigtramp_p;
  tdep->sigcontext_addr = amd64_linux_sigcontext_addr;
  tdep->sc_reg_offset = amd64_linux_sc_reg_offset;
  tdep->sc_num_regs = ARRAY_SIZE (amd64_linux_sc_reg_offset);

  tdep->xsave_xcr0_offset = I386_LINUX_XSAVE_XCR0_OFFSET;

  set_vornarch_write_pc (vornarch, amd64_linux_write_pc);

  set_vornarch_process_record (vornarch, i386_process_record);
  set_vornarch_process_record_signal (vornarch, amd64_linux_record_signal);

  tdep->register_reggroup_p = amd64_linux_register_reggroup_p;

  set_xml_syscall_file_name (vornarch, "syscalls/amd64-linux.xml");
  set_vornarch_get_syscall_number (vornarch, amd64_linux_get_syscall_number);

  set_vornarch_fetch_tls_load_module_address (vornarch,
					      svr4_fetch_objfile_link_map);
  set_vornarch_skip_trampoline_code (vornarch, find_solib_trampoline_target);
  set_vornarch_skip_solib_resolver (vornarch, glibc_skip_solib_resolver);

  set_vornarch_iterate_over_regset_sections
    (vornarch, amd64_linux_iterate_over_regset_sections);
  set_vornarch_core_read_description (vornarch,
				      amd64_linux_core_read_description);

  if (num_disp_step_buffers > 0)
    {
      set_vornarch_displaced_step_copy_insn (vornarch,
					     amd64_displaced_step_copy_insn);
      set_vornarch_displaced_step_fixup (vornarch,
					 amd64_displaced_step_fixup);
    }

  set_vornarch_report_signal_info (vornarch, i386_linux_report_signal_info);
}

/* DTrace probe sites.  An is-enabled probe is a five-byte sequence that
   starts three bytes before its address and leaves 0 or 1 in rax.  */

static const vorn_byte amd64_dtrace_enable_probe_sequence[]
  = { 0xb8, 0x01, 0x00, 0x00, 0x00 };		/* mov $1, %eax */
static const vorn_byte amd64_dtrace_disable_probe_sequence[]
  = { 0x48, 0x33, 0xc0, 0x90, 0x90 };		/* xor %rax, %rax; nop; nop */
static const vorn_byte amd64_dtrace_disabled_probe_sequence_1[]
  = { 0x48, 0x33, 0xc0, 0x90, 0x90 };
static const vorn_byte amd64_dtrace_disabled_probe_sequence_2[]
  = { 0x48, 0x33, 0xc0, 0xc3, 0x90 };		/* xor %rax, %rax; ret; nop */

static constexpr int amd64_dtrace_sequence_length = 5;
static constexpr int amd64_dtrace_sequence_offset = 3;

static int
amd64_dtrace_probe_is_enabled (struct vornarch *vornarch, CORE_ADDR addr)
{
  vorn_byte buf[amd64_dtrace_sequence_length];
  read_code (addr - amd64_dtrace_sequence_offset, buf, sizeof buf);
  return (memcmp (buf, amd64_dtrace_disabled_probe_sequence_1, sizeof buf) != 0
	  && memcmp (buf, amd64_dtrace_disabled_probe_sequence_2,
		     sizeof buf) != 0);
}

static void
amd64_dtrace_enable_probe (struct vornarch *vornarch, CORE_ADDR addr)
{
  write_memory (addr - amd64_dtrace_sequence_offset,
		amd64_dtrace_enable_probe_sequence,
		amd64_dtrace_sequence_length);
}

static void
amd64_dtrace_disable_probe (struct vornarch *vornarch, CORE_ADDR addr)
{
  write_memory (addr - amd64_dtrace_sequence_offset,
		amd64_dtrace_disable_probe_sequence,
		amd64_dtrace_sequence_length);
}

/* Argument NARG of a DTrace probe: the first six in the argument
   registers of a call, the rest on the stack as the call's own stack
   arguments, one eight-byte slot each from rsp (the call itself was
   replaced, so no return address lies above them).  */

static expr::operation_up
amd64_dtrace_parse_probe_argument (struct vornarch *vornarch, int narg)
{
  using namespace expr;

  static const int arg_regs[] = {
    AMD64_RDI_REGNUM, AMD64_RSI_REGNUM, AMD64_RDX_REGNUM,
    AMD64_RCX_REGNUM, AMD64_R8_REGNUM, AMD64_R9_REGNUM,
  };

  if (narg < (int) ARRAY_SIZE (arg_regs))
    {
      const char *regname
	= user_reg_map_regnum_to_name (vornarch, arg_regs[narg]);
      return operation_up (new register_operation (regname));
    }

  /* The slot is read as a long through a pointer: a bare long would be
     taken as the address of an int and lose the upper half.  */
  struct type *long_type = builtin_type (vornarch)->builtin_long;
  const char *regname
    = user_reg_map_regnum_to_name (vornarch, AMD64_RSP_REGNUM);
  operation_up disp (new long_const_operation
		     (long_type, (LONGEST) (narg - ARRAY_SIZE (arg_regs)) * 8));
  operation_up reg (new register_operation (regname));
  operation_up sum (new add_operation (std::move (disp), std::move (reg)));
  operation_up cast (new unop_cast_operation
		     (std::move (sum), lookup_pointer_type (long_type)));
  return operation_up (new unop_ind_operation (std::move (cast)));
}

static void
amd64_linux_init_abi (struct vornarch_info info, struct vornarch *vornarch)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  vorn_assert (info.tdesc_data != nullptr);

  tdep->gregset_reg_offset = amd64_linux_gregset_reg_offset;
  tdep->gregset_num_regs = ARRAY_SIZE (amd64_linux_gregset_reg_offset);
  tdep->sizeof_gregset = AMD64_LINUX_SIZEOF_GREGSET;

  amd64_init_abi (info, vornarch,
		  amd64_linux_read_description (X86_XSTATE_SSE_MASK, false));

  /* orig_rax follows the segment bases.  */
  set_vornarch_num_regs (vornarch, AMD64_LINUX_NUM_REGS);

  const struct tdesc_feature *feature
    = tdesc_find_feature (tdep->tdesc, "org.tolv.vorn.i386.linux");
  if (feature == nullptr)
    return;
  if (!tdesc_numbered_register (feature, info.tdesc_data,
				AMD64_LINUX_ORIG_RAX_REGNUM, "orig_rax"))
    return;

  amd64_linux_init_abi_common (info, vornarch, 2);
  amd64_linux_init_record_tdep (vornarch);
  tdep->i386_syscall_record = amd64_linux_syscall_record;
  set_solib_svr4_fetch_link_map_offsets (vornarch,
					 linux_lp64_fetch_link_map_offsets);

  set_vornarch_dtrace_parse_probe_argument (vornarch,
					    amd64_dtrace_parse_probe_argument);
  set_vornarch_dtrace_probe_is_enabled (vornarch,
					amd64_dtrace_probe_is_enabled);
  set_vornarch_dtrace_enable_probe (vornarch, amd64_dtrace_enable_probe);
  set_vornarch_dtrace_disable_probe (vornarch, amd64_dtrace_disable_probe);
}

static void
amd64_x32_linux_init_abi (struct vornarch_info info,
			  struct vornarch *vornarch)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  vorn_assert (info.tdesc_data != nullptr);

  tdep->gregset_reg_offset = amd64_linux_gregset_reg_offset;
  tdep->gregset_num_regs = ARRAY_SIZE (amd64_linux_gregset_reg_offset);
  tdep->sizeof_gregset = AMD64_LINUX_SIZEOF_GREGSET;

  amd64_x32_init_abi (info, vornarch,
		      amd64_linux_read_description (X86_XSTATE_SSE_MASK,
						    true));

  set_vornarch_num_regs (vornarch, AMD64_LINUX_NUM_REGS);

  const struct tdesc_feature *feature
    = tdesc_find_feature (tdep->tdesc, "org.tolv.vorn.i386.linux");
  if (feature == nullptr)
    return;
  if (!tdesc_numbered_register (feature, info.tdesc_data,
				AMD64_LINUX_ORIG_RAX_REGNUM, "orig_rax"))
    return;

  /* No displaced stepping over buffers.  */
  amd64_linux_init_abi_common (info, vornarch, 0);
  amd64_x32_linux_init_record_tdep (vornarch);
  tdep->i386_syscall_record = amd64_x32_linux_syscall_record;
  set_solib_svr4_fetch_link_map_offsets (vornarch,
					 linux_ilp32_fetch_link_map_offsets);
}

void _initialize_amd64_linux_tdep ();
void
_initialize_amd64_linux_tdep ()
{
  vornarch_register_osabi (bfd_arch_i386, bfd_mach_x86_64,
			   VORN_OSABI_LINUX, amd64_linux_init_abi);
  vornarch_register_osabi (bfd_arch_i386, bfd_mach_x64_32,
			   VORN_OSABI_LINUX, amd64_x32_linux_init_abi);
}

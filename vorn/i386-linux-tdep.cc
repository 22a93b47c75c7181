// 32-bit x86 GNU/Linux: the OS-ABI handler that adds orig_eax, the
// kernel's general-register and signal-context layouts, the two signal
// trampolines, the core-file register sections and their feature mask,
// system-call numbers, and the bound-violation detail of a SIGSEGV.

#include "vorn/defs.h"
#include "vorn/i386-linux-tdep.h"

#include "vorn/arch/i386.h"
#include "vorn/arch/x86-features.h"
#include "vorn/blockframe.h"
#include "vorn/dwarf2/frame.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/glibc-tdep.h"
#include "vorn/i387-tdep.h"
#include "vorn/infrun.h"
#include "vorn/linux-tdep.h"
#include "vorn/minsyms.h"
#include "vorn/osabi.h"
#include "vorn/solib-svr4.h"
#include "vorn/parse.h"
#include "vorn/regcache.h"
#include "vorn/reggroups.h"
#include "vorn/regset.h"
#include "vorn/target-descriptions.h"
#include "vorn/target.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vorn/xml-syscall.h"
#include "vornsupport/print-utils.h"

/* The kernel's layouts.  */

const int i386_linux_gregset_reg_offset[] = {
  6 * 4,			/* eax */
  1 * 4,			/* ecx */
  2 * 4,			/* edx */
  0 * 4,			/* ebx */
  15 * 4,			/* esp */
  5 * 4,			/* ebp */
  3 * 4,			/* esi */
  4 * 4,			/* edi */
  12 * 4,			/* eip */
  14 * 4,			/* eflags */
  13 * 4,			/* cs */
  16 * 4,			/* ss */
  7 * 4,			/* ds */
  8 * 4,			/* es */
  9 * 4,			/* fs */
  10 * 4,			/* gs */
  -1, -1, -1, -1, -1, -1, -1, -1,	/* st0 .. st7 */
  -1, -1, -1, -1, -1, -1, -1, -1,	/* fctrl .. fop */
  -1, -1, -1, -1, -1, -1, -1, -1,	/* xmm0 .. xmm7 */
  -1,					/* mxcsr */
  -1, -1, -1, -1, -1, -1, -1, -1,	/* ymm0h .. ymm7h */
  -1, -1, -1, -1,			/* bnd0raw .. bnd3raw */
  -1, -1,				/* bndcfgu, bndstatus */
  -1, -1, -1, -1, -1, -1, -1, -1,	/* k0 .. k7 */
  -1, -1, -1, -1, -1, -1, -1, -1,	/* zmm0h .. zmm7h */
  -1,					/* pkru */
  11 * 4,				/* orig_eax */
};

static_assert (ARRAY_SIZE (i386_linux_gregset_reg_offset)
	       == I386_LINUX_NUM_REGS);

/* Where the kernel's signal context saves eax .. gs.  */
static const int i386_linux_sc_reg_offset[] = {
  11 * 4,			/* eax */
  10 * 4,			/* ecx */
  9 * 4,			/* edx */
  8 * 4,			/* ebx */
  7 * 4,			/* esp */
  6 * 4,			/* ebp */
  5 * 4,			/* esi */
  4 * 4,			/* edi */
  14 * 4,			/* eip */
  16 * 4,			/* eflags */
  15 * 4,			/* cs */
  18 * 4,			/* ss */
  3 * 4,			/* ds */
  2 * 4,			/* es */
  1 * 4,			/* fs */
  0 * 4				/* gs */
};

static_assert (ARRAY_SIZE (i386_linux_sc_reg_offset) == I386_NUM_SAVED_REGS);

/* Signal trampolines.  */

/* For ordinary signals: "pop %eax; mov $sigreturn, %eax; int $0x80".  */
static const vorn_byte linux_sigtramp_code[] = {
  0x58,					/* pop %eax */
  0xb8, 0x77, 0x00, 0x00, 0x00,		/* mov $0x77, %eax */
  0xcd, 0x80				/* int $0x80 */
};

constexpr int LINUX_SIGTRAMP_LEN = sizeof (linux_sigtramp_code);

/* For real-time signals: "mov $rt_sigreturn, %eax; int $0x80".  */
static const vorn_byte linux_rt_sigtramp_code[] = {
  0xb8, 0xad, 0x00, 0x00, 0x00,		/* mov $0xad, %eax */
  0xcd, 0x80				/* int $0x80 */
};

constexpr int LINUX_RT_SIGTRAMP_LEN = sizeof (linux_rt_sigtramp_code);

/* The start of the ordinary trampoline THIS_FRAME's pc is in, or 0.  */

static CORE_ADDR
i386_linux_sigtramp_start (frame_info_ptr this_frame)
{
  CORE_ADDR pc = get_frame_pc (this_frame);
  vorn_byte buf[LINUX_SIGTRAMP_LEN];

  if (!safe_frame_unwind_memory (this_frame, pc, buf))
    return 0;

  if (buf[0] != linux_sigtramp_code[0])
    {
      int adjust;

      switch (buf[0])
	{
	case 0xb8:		/* mov */
	  adjust = 1;
	  break;
	case 0xcd:		/* int */
	  adjust = 6;
	  break;
	default:
	  return 0;
	}

      pc -= adjust;

      if (!safe_frame_unwind_memory (this_frame, pc, buf))
	return 0;
    }

  if (memcmp (buf, linux_sigtramp_code, LINUX_SIGTRAMP_LEN) != 0)
    return 0;

  return pc;
}

/* The start of the real-time trampoline THIS_FRAME's pc is in, or 0.  */

static CORE_ADDR
i386_linux_rt_sigtramp_start (frame_info_ptr this_frame)
{
  CORE_ADDR pc = get_frame_pc (this_frame);
  vorn_byte buf[LINUX_RT_SIGTRAMP_LEN];

  if (!safe_frame_unwind_memory (this_frame, pc, buf))
    return 0;

  if (buf[0] != linux_rt_sigtramp_code[0])
    {
      if (buf[0] != 0xcd)
	return 0;

      pc -= 5;

      if (!safe_frame_unwind_memory (this_frame, pc, buf))
	return 0;
    }

  if (memcmp (buf, linux_rt_sigtramp_code, LINUX_RT_SIGTRAMP_LEN) != 0)
    return 0;

  return pc;
}

static int
i386_linux_sigtramp_p (frame_info_ptr this_frame)
{
  CORE_ADDR pc = get_frame_pc (this_frame);
  const char *name;

  find_pc_partial_function (pc, &name, nullptr, nullptr);

  /* A trampoline without a symbol of its own, or named after the
     sigaction function before it: look at the code.  */
  if (name == nullptr || strstr (name, "sigaction") != nullptr)
    return (i386_linux_sigtramp_start (this_frame) != 0
	    || i386_linux_rt_sigtramp_start (this_frame) != 0);

  return (strcmp ("__restore", name) == 0
	  || strcmp ("__restore_rt", name) == 0);
}

/* The kernel's own sigreturn entries are signal frames for the
   call-frame information unwinder.  */

static int
i386_linux_dwarf_signal_frame_p (struct vornarch *vornarch,
				 frame_info_ptr this_frame)
{
  CORE_ADDR pc = get_frame_pc (this_frame);
  const char *name;

  find_pc_partial_function (pc, &name, nullptr, nullptr);

  if (name == nullptr)
    return 0;

  return (strcmp ("__kernel_sigreturn", name) == 0
	  || strcmp ("__kernel_rt_sigreturn", name) == 0);
}

static CORE_ADDR
i386_linux_sigcontext_addr (frame_info_ptr this_frame)
{
  struct vornarch *vornarch = get_frame_arch (this_frame);
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  vorn_byte buf[4];

  get_frame_register (this_frame, I386_ESP_REGNUM, buf);
  CORE_ADDR sp = extract_unsigned_integer (buf, 4, byte_order);

  CORE_ADDR pc = i386_linux_sigtramp_start (this_frame);
  if (pc != 0)
    {
      /* The context follows the signal number the handler got, which
	 the trampoline's "pop" takes off.  */
      if (pc == get_frame_pc (this_frame))
	return sp + 4;
      return sp;
    }

  pc = i386_linux_rt_sigtramp_start (this_frame);
  if (pc != 0)
    {
      /* The handler's third argument points at the ucontext, whose
	 signal context is 20 bytes in.  */
      CORE_ADDR ucontext_addr
	= read_memory_unsigned_integer (sp + 8, 4, byte_order);
      return ucontext_addr + 20;
    }

  error (_("Couldn't recognize signal trampoline."));
  return 0;
}

/* Hooks.  */

static void
i386_linux_write_pc (struct regcache *regcache, CORE_ADDR pc)
{
  regcache_cooked_write_unsigned (regcache, I386_EIP_REGNUM, pc);

  /* No system call is in progress any more to be restarted.  */
  regcache_cooked_write_unsigned (regcache, I386_LINUX_ORIG_EAX_REGNUM, -1);
}

static LONGEST
i386_linux_get_syscall_number_from_regcache (struct regcache *regcache)
{
  struct vornarch *vornarch = regcache->arch ();
  enum bfd_endian byte_order = vornarch_byte_order (vornarch);
  vorn_byte buf[4];

  regcache->cooked_read (I386_LINUX_ORIG_EAX_REGNUM, buf);
  return extract_signed_integer (buf, 4, byte_order);
}

static LONGEST
i386_linux_get_syscall_number (struct vornarch *vornarch,
			       thread_info *thread)
{
  return i386_linux_get_syscall_number_from_regcache
    (get_thread_regcache (thread));
}

static int
i386_linux_register_reggroup_p (struct vornarch *vornarch, int regnum,
				const struct reggroup *group)
{
  if (regnum == I386_LINUX_ORIG_EAX_REGNUM)
    return (group == system_reggroup
	    || group == save_reggroup
	    || group == restore_reggroup);

  return i386_register_reggroup_p (vornarch, regnum, group);
}

/* Displaced stepping.  */

static displaced_step_copy_insn_closure_up
i386_linux_displaced_step_copy_insn (struct vornarch *vornarch,
				     CORE_ADDR from, CORE_ADDR to,
				     struct regcache *regs)
{
  displaced_step_copy_insn_closure_up closure_
    = i386_displaced_step_copy_insn (vornarch, from, to, regs);

  if (i386_linux_get_syscall_number_from_regcache (regs) != -1)
    {
      /* The thread stopped inside a system call: the step resumes the
	 call, so the copy must not run the instruction again.  */
      buf_displaced_step_copy_insn_closure *closure
	= (buf_displaced_step_copy_insn_closure *) closure_.get ();
      closure->buf[0] = 0x90;
    }

  return closure_;
}

/* Core files.  */

uint64_t
i386_linux_core_read_xcr0 (bfd *abfd)
{
  asection *xstate = bfd_get_section_by_name (abfd, ".reg-xstate");
  if (xstate == nullptr)
    return 0;

  size_t size = bfd_section_size (xstate);

  /* An image without the AVX component cannot hold the kernel's copy of
     the mask.  */
  if (size < 832)
    return X86_XSTATE_SSE_MASK;

  vorn_byte contents[8];
  if (!bfd_get_section_contents (abfd, xstate, contents,
				 I386_LINUX_XSAVE_XCR0_OFFSET, 8))
    {
      warning (_("Couldn't read `xcr0' bytes from "
		 "`.reg-xstate' section in core file."));
      return 0;
    }

  return bfd_get_64 (abfd, contents);
}

bool
i386_linux_core_xsave_layout (struct vornarch *vornarch, size_t size,
			      x86_xsave_layout *layout)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  *layout = i387_guess_xsave_layout (tdep->xcr0, size);
  if (size < (size_t) layout->sizeof_xsave)
    {
      warning (_("The XSAVE section of %s bytes in the core file is too "
		 "small for its features (%s bytes); the extended "
		 "registers are left out."),
	       pulongest (size), pulongest (layout->sizeof_xsave));
      return false;
    }
  return true;
}

static void
i386_linux_supply_xstateregset (const struct regset *regset,
				struct regcache *regcache, int regnum,
				const void *xstateregs, size_t len)
{
  x86_xsave_layout layout;
  if (i386_linux_core_xsave_layout (regcache->arch (), len, &layout))
    i387_supply_xsave (regcache, regnum, xstateregs, layout);
}

static void
i386_linux_collect_xstateregset (const struct regset *regset,
				 const struct regcache *regcache,
				 int regnum, void *xstateregs, size_t len)
{
  i386_vornarch_tdep *tdep = i386_tdep (regcache->arch ());
  x86_xsave_layout layout = i387_host_xsave_layout (tdep->xcr0);
  vorn_assert (len >= (size_t) layout.sizeof_xsave);
  i387_collect_xsave (regcache, regnum, xstateregs, 1, layout);
}

/* The XSAVE section's size is the processor's choice: a section of any
   size at least the legacy region and header is read by its own
   layout.  */
static const struct regset i386_linux_xstateregset = {
  nullptr, i386_linux_supply_xstateregset, i386_linux_collect_xstateregset,
  REGSET_VARIABLE_SIZE
};

static void
i386_linux_iterate_over_regset_sections (struct vornarch *vornarch,
					 iterate_over_regset_sections_cb *cb,
					 void *cb_data,
					 const struct regcache *regcache)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);

  cb (".reg", I386_LINUX_SIZEOF_GREGSET, I386_LINUX_SIZEOF_GREGSET,
      &i386_gregset, nullptr, cb_data);

  if (tdep->xcr0 & X86_XSTATE_AVX)
    cb (".reg-xstate", X86_XSTATE_SSE_SIZE,
	i387_host_xsave_layout (tdep->xcr0).sizeof_xsave,
	&i386_linux_xstateregset, "XSAVE extended state", cb_data);
  else if (tdep->xcr0 & X86_XSTATE_SSE)
    cb (".reg-xfp", 512, 512, &i386_fpregset, "extended floating-point",
	cb_data);
  else
    cb (".reg2", 108, 108, &i386_fpregset, nullptr, cb_data);
}

/* Descriptions.  */

const target_desc *
i386_linux_read_description (uint64_t xcr0)
{
  if (xcr0 == 0)
    return nullptr;

  /* [x87][SSE][AVX][MPX][AVX-512][PKRU].  */
  static target_desc *i386_linux_tdescs[2][2][2][2][2][2] = {};
  target_desc **tdesc
    = &i386_linux_tdescs[(xcr0 & X86_XSTATE_X87) ? 1 : 0]
			[(xcr0 & X86_XSTATE_SSE) ? 1 : 0]
			[(xcr0 & X86_XSTATE_AVX) ? 1 : 0]
			[(xcr0 & X86_XSTATE_MPX) ? 1 : 0]
			[(xcr0 & X86_XSTATE_AVX512) ? 1 : 0]
			[(xcr0 & X86_XSTATE_PKRU) ? 1 : 0];

  if (*tdesc == nullptr)
    *tdesc = i386_create_target_description (xcr0, true, false);

  return *tdesc;
}

static const struct target_desc *
i386_linux_core_read_description (struct vornarch *vornarch,
				  struct target_ops *target, bfd *abfd)
{
  /* A mask with impossible bits is reduced to what a processor can
     have.  */
  uint64_t xcr0 = x86_sanitize_xcr0 (i386_linux_core_read_xcr0 (abfd));
  const struct target_desc *tdesc = i386_linux_read_description (xcr0);

  if (tdesc != nullptr)
    return tdesc;

  if (bfd_get_section_by_name (abfd, ".reg-xfp") != nullptr)
    return i386_linux_read_description (X86_XSTATE_SSE_MASK);
  else
    return i386_linux_read_description (X86_XSTATE_X87_MASK);
}

/* Signal reports.  */

void
i386_linux_report_signal_info (struct vornarch *vornarch,
			       struct ui_out *uiout,
			       enum vorn_signal siggnal)
{
  if (!i386_mpx_enabled () || siggnal != VORN_SIGNAL_SEGV)
    return;

  CORE_ADDR lower_bound, upper_bound, access;
  int is_upper;
  long sig_code;
  try
    {
      /* The bound-violation code of si_code.  */
      sig_code = parse_and_eval_long ("$_siginfo.si_code\n");
      if (sig_code != 3)
	return;

      lower_bound
	= parse_and_eval_long ("$_siginfo._sifields._sigfault._addr_bnd._lower");
      upper_bound
	= parse_and_eval_long ("$_siginfo._sifields._sigfault._addr_bnd._upper");
      access
	= parse_and_eval_long ("$_siginfo._sifields._sigfault.si_addr");
    }
  catch (const vorn_exception &exception)
    {
      return;
    }

  is_upper = (access > upper_bound ? 1 : 0);

  uiout->text ("\n");
  if (is_upper)
    uiout->field_string ("sigcode-meaning", _("Upper bound violation"));
  else
    uiout->field_string ("sigcode-meaning", _("Lower bound violation"));

  uiout->text (_(" while accessing address "));
  uiout->field_core_addr ("bound-access", vornarch, access);

  uiout->text (_("\nBounds: [lower = "));
  uiout->field_core_addr ("lower-bound", vornarch, lower_bound);

  uiout->text (_(", upper = "));
  uiout->field_core_addr ("upper-bound", vornarch, upper_bound);

  uiout->text (_("]"));
}

/* The OS-ABI handler.  */

struct type *
x86_linux_get_siginfo_type (struct vornarch *vornarch)
{
  return linux_get_siginfo_type_with_fields (vornarch,
					     LINUX_SIGINFO_FIELD_ADDR_BND);
}

void
i386_linux_init_abi (struct vornarch_info info, struct vornarch *vornarch)
{
  i386_vornarch_tdep *tdep = i386_tdep (vornarch);
  const struct target_desc *tdesc = info.target_desc;

  vorn_assert (info.tdesc_data != nullptr);

  linux_init_abi (info, vornarch, 1);
  set_solib_svr4_fetch_link_map_offsets (vornarch,
					 linux_ilp32_fetch_link_map_offsets);
  set_vornarch_get_siginfo_type (vornarch, x86_linux_get_siginfo_type);

  i386_elf_init_abi (info, vornarch);

  /* orig_eax follows pkru.  */
  set_vornarch_num_regs (vornarch, I386_LINUX_NUM_REGS);

  if (!tdesc_has_registers (tdesc))
    tdesc = i386_linux_read_description (X86_XSTATE_SSE_MASK);
  tdep->tdesc = tdesc;

  const struct tdesc_feature *feature
    = tdesc_find_feature (tdesc, "org.tolv.vorn.i386.linux");
  if (feature == nullptr)
    return;
  if (!tdesc_numbered_register (feature, info.tdesc_data,
				I386_LINUX_ORIG_EAX_REGNUM, "orig_eax"))
    return;

  set_vornarch_write_pc (vornarch, i386_linux_write_pc);

  tdep->register_reggroup_p = i386_linux_register_reggroup_p;

  tdep->gregset_reg_offset = i386_linux_gregset_reg_offset;
  tdep->gregset_num_regs = ARRAY_SIZE (i386_linux_gregset_reg_offset);
  tdep->sizeof_gregset = I386_LINUX_SIZEOF_GREGSET;

  tdep->jb_pc_offset = 20;

  tdep->sigtramp_p = i386_linux_sigtramp_p;
  tdep->sigcontext_addr = i386_linux_sigcontext_addr;
  tdep->sc_reg_offset = i386_linux_sc_reg_offset;
  tdep->sc_num_regs = ARRAY_SIZE (i386_linux_sc_reg_offset);

  tdep->xsave_xcr0_offset = I386_LINUX_XSAVE_XCR0_OFFSET;

  set_vornarch_process_record (vornarch, i386_process_record);
  set_vornarch_process_record_signal (vornarch, i386_linux_record_signal);

  i386_linux_init_record_tdep (vornarch);
  tdep->i386_intx80_record = i386_linux_intx80_sysenter_syscall_record;
  tdep->i386_sysenter_record = i386_linux_intx80_sysenter_syscall_record;
  tdep->i386_syscall_record = i386_linux_intx80_sysenter_syscall_record;

  set_vornarch_sofun_address_maybe_missing (vornarch, 1);

  set_vornarch_fetch_tls_load_module_address (vornarch,
					      svr4_fetch_objfile_link_map);
  set_vornarch_skip_trampoline_code (vornarch, find_solib_trampoline_target);
  set_vornarch_skip_solib_resolver (vornarch, glibc_skip_solib_resolver);

  dwarf2_frame_set_signal_frame_p (vornarch, i386_linux_dwarf_signal_frame_p);

  set_vornarch_iterate_over_regset_sections
    (vornarch, i386_linux_iterate_over_regset_sections);
  set_vornarch_core_read_description (vornarch,
				      i386_linux_core_read_description);

  set_vornarch_displaced_step_copy_insn (vornarch,
					 i386_linux_displaced_step_copy_insn);
  set_vornarch_displaced_step_fixup (vornarch, i386_displaced_step_fixup);

  set_xml_syscall_file_name (vornarch, "syscalls/i386-linux.xml");
  set_vornarch_get_syscall_number (vornarch, i386_linux_get_syscall_number);

  set_vornarch_report_signal_info (vornarch, i386_linux_report_signal_info);
}

void _initialize_i386_linux_tdep ();
void
_initialize_i386_linux_tdep ()
{
  vornarch_register_osabi (bfd_arch_i386, 0, VORN_OSABI_LINUX,
			   i386_linux_init_abi);
}

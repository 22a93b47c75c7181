// The native target of x86-64 Linux: the registers of stopped threads
// through ptrace, the siginfo layouts of 32-bit and x32 programs, and the
// registration of the one native target.

#include "vorn/defs.h"

#include <elf.h>
#include <errno.h>
#include <sys/ptrace.h>
#include <sys/reg.h>
#include <sys/uio.h>
#include <sys/user.h>

#include <cstring>
#include <vector>

#include "vorn/amd64-nat.h"
#include "vorn/amd64-linux-tdep.h"
#include "vorn/amd64-tdep.h"
#include "vorn/i386-linux-tdep.h"
#include "vorn/i386-tdep-record.h"
#include "vorn/i387-tdep.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/nat/amd64-linux-siginfo.h"
#include "vorn/regcache.h"
#include "vorn/vorn_proc_service.h"
#include "vorn/vornarch.h"
#include "vorn/x86-linux-nat.h"

/* The i386 Linux architectures' raw registers in the kernel's 64-bit
   block: they live in the low halves of the 64-bit slots.  */
static int amd64_linux_gregset32_reg_offset[I386_LINUX_NUM_REGS];

static void
init_linux_gregset32_map ()
{
  static const int gregs32[16] = {
    RAX * 8, RCX * 8, RDX * 8, RBX * 8, RSP * 8, RBP * 8, RSI * 8, RDI * 8,
    RIP * 8, EFLAGS * 8, CS * 8, SS * 8, DS * 8, ES * 8, FS * 8, GS * 8,
  };

  for (int &offset : amd64_linux_gregset32_reg_offset)
    offset = -1;
  for (int i = 0; i < 16; i++)
    amd64_linux_gregset32_reg_offset[i] = gregs32[i];
  amd64_linux_gregset32_reg_offset[I386_LINUX_ORIG_EAX_REGNUM]
    = ORIG_RAX * 8;
}

struct amd64_linux_nat_target final : public x86_linux_nat_target
{
  void fetch_registers (struct regcache *, int) override;
  void store_registers (struct regcache *, int) override;

  bool low_siginfo_fixup (siginfo_t *ptrace, vorn_byte *inf, int direction)
    override;
};

static amd64_linux_nat_target the_amd64_linux_nat_target;

/* Whether VORNARCH is a 32-bit (i386) architecture.  */

static bool
amd64_linux_is_32 (struct vornarch *vornarch)
{
  return vornarch_bfd_arch_info (vornarch)->bits_per_word == 32;
}

/* The collection of the general registers for storing them: for a
   32-bit program eax is sign-extended into rax, so that a system call's
   result read back from orig_eax's slot keeps its sign.  */

static void
amd64_linux_collect_native_gregset (const struct regcache *regcache,
				    void *gregs, int regnum)
{
  amd64_collect_native_gregset (regcache, gregs, regnum);

  if (amd64_linux_is_32 (regcache->arch ())
      && (regnum == -1 || regnum == 0))
    {
      /* The kernel compares the 64-bit slot with its restart codes
	 (-512 and below) when a system call returns.  */
      int64_t *rax = (int64_t *) ((char *) gregs + RAX * 8);
      *rax = (int32_t) *rax;
    }
}

/* Whether REGCACHE holds every field of the general-register block, so
   that storing the block needs no read of it first.  A 32-bit program's
   registers fill only the low halves of their fields.  */

static bool
regcache_holds_gregset (const struct regcache *regcache)
{
  struct vornarch *vornarch = regcache->arch ();
  if (amd64_linux_is_32 (vornarch))
    return false;

  const std::vector<amd64_native_gregset_slot> &slots
    = amd64_native_gregset_slots (vornarch);
  for (const amd64_native_gregset_slot &slot : slots)
    if (regcache->get_register_status (slot.regnum) != REG_VALID)
      return false;
  return slots.size () * 8 == sizeof (struct user_regs_struct);
}

/* The thread the register cache REGCACHE belongs to, as ptrace wants
   it.  */

static int
regcache_tid (const struct regcache *regcache)
{
  ptid_t ptid = regcache->ptid ();
  int tid = ptid.lwp ();
  if (tid == 0)
    tid = ptid.pid ();
  return tid;
}

void
amd64_linux_nat_target::fetch_registers (struct regcache *regcache,
					 int regnum)
{
  struct vornarch *vornarch = regcache->arch ();
  int tid = regcache_tid (regcache);

  if (regnum == -1 || amd64_native_gregset_supplies_p (vornarch, regnum))
    {
      struct user_regs_struct regs;

      if (ptrace (PTRACE_GETREGS, tid, 0, (long) &regs) < 0)
	perror_with_name (_("Couldn't get registers"));

      /* The whole block is read: every general register is supplied.  */
      amd64_supply_native_gregset (regcache, &regs, -1);
      if (regnum != -1)
	return;
    }

  if (have_ptrace_getregset == 1)
    {
      /* The image in this processor's own layout.  The kernel fills
	 it; only what it leaves is cleared, and the buffer is kept from
	 one fetch to the next, as this runs at every fetch.  */
      size_t size = x86_xsave_buffer_size ();
      static std::vector<vorn_byte> xstateregs;
      xstateregs.resize (size);
      struct iovec iov;

      iov.iov_base = xstateregs.data ();
      iov.iov_len = size;
      if (ptrace (PTRACE_GETREGSET, tid, (unsigned int) NT_X86_XSTATE,
		  (long) &iov) < 0)
	perror_with_name (_("Couldn't get extended state status"));
      if (iov.iov_len < size)
	memset (xstateregs.data () + iov.iov_len, 0, size - iov.iov_len);

      amd64_supply_xsave (regcache, -1, xstateregs.data ());
    }
  else
    {
      elf_fpregset_t fpregs;

      if (ptrace (PTRACE_GETFPREGS, tid, 0, (long) &fpregs) < 0)
	perror_with_name (_("Couldn't get floating point status"));

      amd64_supply_fxsave (regcache, -1, &fpregs);
    }
}

void
amd64_linux_nat_target::store_registers (struct regcache *regcache,
					 int regnum)
{
  struct vornarch *vornarch = regcache->arch ();
  int tid = regcache_tid (regcache);

  if (regnum == -1 || amd64_native_gregset_supplies_p (vornarch, regnum))
    {
      struct user_regs_struct regs;

      /* A read-modify-write of the whole block: the registers not
	 stored keep their values.  A stop has usually read them all
	 already, and a breakpoint's step-over writes the PC twice.  The
	 4-byte registers (flags, selectors) leave the upper halves of
	 their fields, which the processor keeps zero.  */
      if (regcache_holds_gregset (regcache))
	{
	  memset (&regs, 0, sizeof regs);
	  amd64_linux_collect_native_gregset (regcache, &regs, -1);
	}
      else
	{
	  if (ptrace (PTRACE_GETREGS, tid, 0, (long) &regs) < 0)
	    perror_with_name (_("Couldn't get registers"));
	  amd64_linux_collect_native_gregset (regcache, &regs, regnum);
	}

      if (ptrace (PTRACE_SETREGS, tid, 0, (long) &regs) < 0)
	perror_with_name (_("Couldn't write registers"));

      if (regnum != -1)
	return;
    }

  if (have_ptrace_getregset == 1)
    {
      /* Read first, so that the components not stored keep their
	 values.  */
      std::vector<vorn_byte> xstateregs (x86_xsave_buffer_size ());
      struct iovec iov;

      iov.iov_base = xstateregs.data ();
      iov.iov_len = xstateregs.size ();
      if (ptrace (PTRACE_GETREGSET, tid, (unsigned int) NT_X86_XSTATE,
		  (long) &iov) < 0)
	perror_with_name (_("Couldn't get extended state status"));

      amd64_collect_xsave (regcache, regnum, xstateregs.data (), 0);

      if (ptrace (PTRACE_SETREGSET, tid, (unsigned int) NT_X86_XSTATE,
		  (long) &iov) < 0)
	perror_with_name (_("Couldn't write extended state status"));
    }
  else
    {
      elf_fpregset_t fpregs;

      if (ptrace (PTRACE_GETFPREGS, tid, 0, (long) &fpregs) < 0)
	perror_with_name (_("Couldn't get floating point status"));

      amd64_collect_fxsave (regcache, regnum, &fpregs);

      if (ptrace (PTRACE_SETFPREGS, tid, 0, (long) &fpregs) < 0)
	perror_with_name (_("Couldn't write floating point status"));
    }
}

bool
amd64_linux_nat_target::low_siginfo_fixup (siginfo_t *ptrace,
					   vorn_byte *inf, int direction)
{
  static_assert (sizeof (siginfo_t) == AMD64_LINUX_SIGINFO_SIZE);

  struct vornarch *vornarch = get_frame_arch (get_current_frame ());

  if (amd64_linux_is_32 (vornarch))
    return amd64_linux_siginfo_fixup_common ((vorn_byte *) ptrace, inf,
					     direction, FIXUP_32);
  if (vornarch_addr_bit (vornarch) == 32)
    return amd64_linux_siginfo_fixup_common ((vorn_byte *) ptrace, inf,
					     direction, FIXUP_X32);
  return false;
}

/* The register sets of the thread library's callbacks.  */

void
supply_gregset (struct regcache *regcache, const prgregset_t *gregsetp)
{
  amd64_supply_native_gregset (regcache, gregsetp, -1);
}

void
fill_gregset (const struct regcache *regcache, prgregset_t *gregsetp,
	      int regnum)
{
  amd64_linux_collect_native_gregset (regcache, gregsetp, regnum);
}

void
supply_fpregset (struct regcache *regcache, const prfpregset_t *fpregsetp)
{
  amd64_supply_fxsave (regcache, -1, fpregsetp);
}

void
fill_fpregset (const struct regcache *regcache, prfpregset_t *fpregsetp,
	       int regnum)
{
  amd64_collect_fxsave (regcache, regnum, fpregsetp);
}

/* The thread pointer of LWPID: the GDT entry IDX for a 32-bit program,
   else fs_base (IDX 25) or gs_base (IDX 26).  */

ps_err_e
ps_get_thread_area (struct ps_prochandle *ph, lwpid_t lwpid, int idx,
		    void **base)
{
  struct vornarch *vornarch = target_thread_architecture (ph->thread->ptid);

  if (amd64_linux_is_32 (vornarch))
    {
      unsigned int base_addr;
      ps_err_e result
	= x86_linux_get_thread_area (lwpid, (void *) (uintptr_t) idx,
				     &base_addr) == 0 ? PS_OK : PS_ERR;
      if (result == PS_OK)
	{
	  *base = (void *) (uintptr_t) base_addr;
	}
      return result;
    }

  /* IDX is the slot of the segment register in the ELF core layout.  */
  switch (idx)
    {
    case FS:
    case GS:
      {
	errno = 0;
	long value = ptrace (PTRACE_PEEKUSER, lwpid,
			     idx == FS ? FS_BASE * 8 : GS_BASE * 8, 0);
	if (errno != 0)
	  return PS_ERR;
	*base = (void *) value;
	return PS_OK;
      }
    }

  return PS_BADADDR;
}

/* The base of the descriptor SELECTOR names for a 32-bit thread of this
   target.  Of the global table, only the thread-area entries are a
   program's to set and to read back; the local table and the null
   selector give nothing.  */

static bool
amd64_linux_selector_base (struct regcache *regcache, unsigned selector,
			   uint64_t *base)
{
  if (regcache->target () != linux_target
      || !amd64_linux_is_32 (regcache->arch ()))
    return false;
  if ((selector & 4) != 0 || (selector >> 3) == 0)
    return false;

  unsigned int base_addr;
  if (x86_linux_get_thread_area (regcache_tid (regcache),
				 (void *) (uintptr_t) (selector >> 3),
				 &base_addr) != 0)
    return false;
  *base = base_addr;
  return true;
}

void _initialize_amd64_linux_nat ();
void
_initialize_amd64_linux_nat ()
{
  init_linux_gregset32_map ();

  amd64_native_gregset32_reg_offset = amd64_linux_gregset32_reg_offset;
  amd64_native_gregset32_num_regs
    = ARRAY_SIZE (amd64_linux_gregset32_reg_offset);
  amd64_native_gregset64_reg_offset = amd64_linux_gregset_reg_offset;
  amd64_native_gregset64_num_regs = AMD64_LINUX_NUM_REGS;

  linux_target = &the_amd64_linux_nat_target;
  i386_record_selector_base = amd64_linux_selector_base;

  add_inf_child_target (linux_target);
}

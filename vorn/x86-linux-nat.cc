// The native target of x86 Linux processes.

#include "vorn/defs.h"
#include "vorn/x86-linux-nat.h"

#include <cpuid.h>
#include <elf.h>
#include <errno.h>
#include <stddef.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/user.h>

#include "vorn/amd64-linux-tdep.h"
#include "vorn/arch/x86-features.h"
#include "vorn/i386-linux-tdep.h"
#include "vorn/inferior.h"
#include "vorn/nat/linux-btrace.h"
#include "vorn/nat/x86-linux-dregs.h"
#include "vorn/nat/x86-linux.h"

// Answers the debugger core's requests about x86 Linux processes by combining ptrace reads with
// shared x86 helpers. Choosing a register description starts with reading the thread's segment
// registers and its XSAVE mask, and the result selects a 64-bit, x32 or 32-bit layout. Branch
// tracing and most thread and process events are passed on to helpers, with debug-register state
// kept per process. This flag is -1 until the first description request probes PTRACE_GETREGSET,
// then 0 or 1, so the probe runs once.
int have_ptrace_getregset = -1;

x86_linux_nat_target::~x86_linux_nat_target () = default;

size_t
x86_xsave_buffer_size ()
{
  static size_t size;

  // Zero marks a size not yet computed. When CPUID lacks the leaf, the call returns 0, EBX is not
  // looked at and the built-in maximum stands; a larger EBX replaces it.
  if (size == 0)
    {
      unsigned int eax, ebx, ecx, edx;

      size = X86_XSTATE_MAX_SIZE;
      /* EBX of leaf 0xD, sub-leaf 0: the size the features enabled in
	 XCR0 need.  */
      if (__get_cpuid_count (0xd, 0, &eax, &ebx, &ecx, &edx) && ebx > size)
	size = ebx;
    }
  return size;
}

struct x86_linux_tdesc_features
x86_linux_read_tdesc_features ()
{
  struct x86_linux_tdesc_features features = { false, false, 0 };
  int tid;
  /* The XSAVE feature mask, read once with the register-set test.  */
  static uint64_t xcr0;

  // A ptid without an lwp part falls back to the pid, which on Linux is also the thread id of the
  // main thread.
  tid = inferior_ptid.lwp ();
  if (tid == 0)
    tid = inferior_ptid.pid ();

  // PTRACE_PEEKUSER returns the register itself, so -1 can be valid data. Only errno tells a
  // failure apart, and it must be cleared before each read.
  errno = 0;
  unsigned long cs = ptrace (PTRACE_PEEKUSER, tid,
			     offsetof (struct user_regs_struct, cs), 0);
  if (errno != 0)
    perror_with_name (_("Couldn't get CS register"));

  features.is_64bit = cs == 0x33;

  errno = 0;
  unsigned long ds = ptrace (PTRACE_PEEKUSER, tid,
			     offsetof (struct user_regs_struct, ds), 0);
  if (errno != 0)
    perror_with_name (_("Couldn't get DS register"));

  // This has meaning only together with is_64bit: read_description ignores it for 32-bit
  // processes.
  features.is_x32 = ds == 0x2b;

  if (have_ptrace_getregset == -1)
    {
      // The division rounds down, so the extra word keeps the buffer large enough: 2700 bytes
      // gives 337 + 1 words, or 2704 bytes.
      std::vector<uint64_t> xstateregs (x86_xsave_buffer_size ()
					/ sizeof (uint64_t) + 1);
      struct iovec iov;

      iov.iov_base = xstateregs.data ();
      iov.iov_len = xstateregs.size () * sizeof (uint64_t);

      if (ptrace (PTRACE_GETREGSET, tid,
		  (unsigned int) NT_X86_XSTATE, &iov) < 0)
	have_ptrace_getregset = 0;
      else
	{
	  have_ptrace_getregset = 1;

	  // The offset is in bytes but the vector holds 8-byte words, hence the division. The value is
	  // static because later calls skip this block and reuse it.
	  xcr0 = xstateregs[I386_LINUX_XSAVE_XCR0_OFFSET
			    / sizeof (uint64_t)];
	}
    }

  // Without register-set support the mask stays 0, which read_description must cope with.
  if (have_ptrace_getregset == 1)
    features.xcr0 = xcr0 & X86_XSTATE_ALL_MASK;

  return features;
}

struct btrace_target_info *
x86_linux_nat_target::enable_btrace (thread_info *tp,
				     const struct btrace_config *conf)
{
  struct btrace_target_info *tinfo = nullptr;
  // A failure is raised again with the thread's name added, so the user can see which thread could
  // not be traced.
  try
    {
      tinfo = linux_enable_btrace (tp->ptid, conf);
    }
  catch (const vorn_exception_error &exception)
    {
      error (_("Could not enable branch tracing for %s: %s"),
	     target_pid_to_str (tp->ptid).c_str (), exception.what ());
    }

  return tinfo;
}

void
x86_linux_nat_target::disable_btrace (struct btrace_target_info *tinfo)
{
  // Unlike teardown_btrace, this turns a failure code into an error, since the thread still exists
  // and the caller can be told.
  enum btrace_error errcode = linux_disable_btrace (tinfo);

  if (errcode != BTRACE_ERR_NONE)
    error (_("Could not disable branch tracing."));
}

void
x86_linux_nat_target::teardown_btrace (struct btrace_target_info *tinfo)
{
  /* The thread is gone; nothing is left to report to.  */
  linux_disable_btrace (tinfo);
}

enum btrace_error
x86_linux_nat_target::read_btrace (struct btrace_data *data,
				   struct btrace_target_info *btinfo,
				   enum btrace_read_type type)
{
  return linux_read_btrace (data, btinfo, type);
}

const struct btrace_config *
x86_linux_nat_target::btrace_conf (const struct btrace_target_info *btinfo)
{
  return linux_btrace_conf (btinfo);
}

const struct target_desc *
x86_linux_nat_target::read_description ()
{
  struct x86_linux_tdesc_features features = x86_linux_read_tdesc_features ();

  if (features.is_64bit)
    return amd64_linux_read_description (features.xcr0, features.is_x32);

  const struct target_desc *tdesc
    = i386_linux_read_description (features.xcr0);
  // No description may exist for the mask, for instance 0 when the XSAVE state could not be read,
  // so a 32-bit process falls back to the SSE layout.
  if (tdesc == nullptr)
    tdesc = i386_linux_read_description (X86_XSTATE_SSE_MASK);
  return tdesc;
}

void
x86_linux_nat_target::post_startup_inferior (ptid_t ptid)
{
  /* A new program starts with no debug registers set.  */
  x86_cleanup_dregs ();
  linux_nat_target::post_startup_inferior (ptid);
}

void
x86_linux_nat_target::low_new_thread (struct lwp_info *lp)
{
  x86_linux_new_thread (lp);
}

void
x86_linux_nat_target::low_delete_thread (struct arch_lwp_info *lp)
{
  x86_linux_delete_thread (lp);
}

void
x86_linux_nat_target::low_new_fork (struct lwp_info *parent,
				    pid_t child_pid)
{
  pid_t parent_pid;
  struct x86_debug_reg_state *parent_state;
  struct x86_debug_reg_state *child_state;

  /* Without private data no debug register was ever set in the
     parent.  */
  if (lwp_arch_private_info (parent) == nullptr)
    return;

  /* The child starts with the parent's debug registers.  */
  parent_pid = ptid_of_lwp (parent).pid ();
  // The state is looked up by process id, not by lwp: if thread 105 of process 100 forks, the copy
  // comes from the entry for 100.
  parent_state = x86_debug_reg_state (parent_pid);
  child_state = x86_debug_reg_state (child_pid);
  *child_state = *parent_state;
}

void
x86_linux_nat_target::low_forget_process (pid_t pid)
{
  x86_forget_process (pid);
}

void
x86_linux_nat_target::low_prepare_to_resume (struct lwp_info *lp)
{
  x86_linux_prepare_to_resume (lp);
}

// Returns 0 and stores the base on success, or 1 with *base_addr untouched on failure. The kernel
// fills a four-word descriptor whose second word is the segment base; addr carries the entry
// number to look up.
int
x86_linux_get_thread_area (pid_t pid, void *addr, unsigned int *base_addr)
{
  unsigned int desc[4];

  if (ptrace ((enum __ptrace_request) PTRACE_GET_THREAD_AREA, pid, addr,
	      &desc) < 0)
    return 1;

  *base_addr = desc[1];
  return 0;
}

void _initialize_x86_linux_nat ();
void
_initialize_x86_linux_nat ()
{
  // The generic x86 debug-register code reaches the hardware through these hooks, so they must be
  // set before any watchpoint or hardware breakpoint is used.
  x86_dr_low.set_control = x86_linux_dr_set_control;
  x86_dr_low.set_addr = x86_linux_dr_set_addr;
  x86_dr_low.get_addr = x86_linux_dr_get_addr;
  x86_dr_low.get_status = x86_linux_dr_get_status;
  x86_dr_low.get_control = x86_linux_dr_get_control;
  x86_set_debug_register_length (8);
}

// The per-thread state of the x86 Linux native layer.

#include "vorn/defs.h"
#include "vorn/nat/x86-linux.h"

#include "vorn/linux-nat.h"
#include "vorn/nat/x86-linux-dregs.h"

/* What the x86 layer keeps per thread.  */
struct arch_lwp_info
{
  /* The debug registers must be rewritten before the thread runs.  */
  int debug_registers_changed;
};

void
lwp_set_debug_registers_changed (struct lwp_info *lwp, int value)
{
  if (lwp_arch_private_info (lwp) == nullptr)
    lwp_set_arch_private_info (lwp, XCNEW (struct arch_lwp_info));

  lwp_arch_private_info (lwp)->debug_registers_changed = value;
}

int
lwp_debug_registers_changed (struct lwp_info *lwp)
{
  struct arch_lwp_info *info = lwp_arch_private_info (lwp);

  /* A thread with no private data has never had its registers
     changed.  */
  if (info == nullptr)
    return 0;

  return info->debug_registers_changed;
}

void
x86_linux_new_thread (struct lwp_info *lwp)
{
  /* A new thread gets the mirror before it first runs.  */
  lwp_set_debug_registers_changed (lwp, 1);
}

void
x86_linux_delete_thread (struct arch_lwp_info *arch_lwp)
{
  xfree (arch_lwp);
}

void
x86_linux_prepare_to_resume (struct lwp_info *lwp)
{
  x86_linux_update_debug_registers (lwp);
}

// Where the Ravenscar run-time saves the registers of an x86-64 task:
// the callee-saved registers, the stack pointer, rip and eflags in its
// context record; no lazily saved floating-point context.

#include "vorn/defs.h"

#include "vorn/amd64-tdep.h"
#include "vorn/ravenscar-thread.h"

/* Byte offsets of raw registers 0-17 in the context record.  */
static const int amd64_register_layout[] = {
  /* rax */ -1,
  /* rbx */ 3 * 8,
  /* rcx */ -1,
  /* rdx */ -1,
  /* rsi */ -1,
  /* rdi */ -1,
  /* rbp */ 4 * 8,
  /* rsp */ 2 * 8,
  /* r8 - r11 */ -1, -1, -1, -1,
  /* r12 */ 5 * 8,
  /* r13 */ 6 * 8,
  /* r14 */ 7 * 8,
  /* r15 */ 8 * 8,
  /* rip */ 0 * 8,
  /* eflags */ 1 * 8,
};

static ravenscar_arch_ops amd64_ravenscar_ops (amd64_register_layout);

void
register_amd64_ravenscar_ops (struct vornarch *vornarch)
{
  set_vornarch_ravenscar_ops (vornarch, &amd64_ravenscar_ops);
}

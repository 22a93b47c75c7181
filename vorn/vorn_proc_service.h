// The process handle the debugger gives the C library's thread-debugging
// library, and the register-set conversions its callbacks need.
#pragma once

#include <thread_db.h>
#include <proc_service.h>
#include <sys/procfs.h>

struct thread_info;
struct regcache;

/* What the library's callbacks reach the inferior through: a thread
   known to be stopped.  */
struct ps_prochandle
{
  thread_info *thread;
};

/* The general and floating-point registers in the ELF core layout, to and
   from a register cache (the host architecture's native layer).  */
extern void supply_gregset (struct regcache *regcache,
			    const prgregset_t *gregs);
extern void fill_gregset (const struct regcache *regcache,
			  prgregset_t *gregs, int regnum);
extern void supply_fpregset (struct regcache *regcache,
			     const prfpregset_t *fpregs);
extern void fill_fpregset (const struct regcache *regcache,
			   prfpregset_t *fpregs, int regnum);

// The x86 debug registers of Linux threads through ptrace's user area.
#pragma once

#include "vorn/defs.h"
#include "vorn/ptid.h"

struct lwp_info;

/* The registers of the current thread, for the model's low level.  */
extern CORE_ADDR x86_linux_dr_get_addr (int regnum);
extern unsigned long x86_linux_dr_get_control ();
extern unsigned long x86_linux_dr_get_status ();

/* Record a change of the mirror: nothing is written now, but every
   thread of the current process is marked and the running ones are
   stopped, so that each writes the mirror when it next resumes.  */
extern void x86_linux_dr_set_addr (int regnum, CORE_ADDR addr);
extern void x86_linux_dr_set_control (unsigned long control);

/* Write the mirror of LWP's process into LWP, which is stopped.  */
extern void x86_linux_update_debug_registers (struct lwp_info *lwp);

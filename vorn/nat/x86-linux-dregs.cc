// The x86 debug registers of Linux threads through ptrace's user area.

#include "vorn/defs.h"
#include "vorn/nat/x86-linux-dregs.h"

#include <errno.h>
#include <stddef.h>
#include <sys/ptrace.h>
#include <sys/user.h>

#include "vorn/linux-nat.h"
#include "vorn/nat/x86-dregs.h"
#include "vorn/nat/x86-linux.h"
#include "vorn/x86-nat.h"

/* The offset of debug register REGNUM in the user area (848 + 8 *
   REGNUM on x86-64).  */

static int
u_debugreg_offset (int regnum)
{
  return (offsetof (struct user, u_debugreg)
	  + sizeof (((struct user *) 0)->u_debugreg[0]) * regnum);
}

static unsigned long
x86_linux_dr_get (ptid_t ptid, int regnum)
{
  int tid;
  unsigned long value;

  vorn_assert (ptid.lwp_p ());
  tid = ptid.lwp ();

  errno = 0;
  value = ptrace (PTRACE_PEEKUSER, tid, u_debugreg_offset (regnum), 0);
  if (errno != 0)
    perror_with_name (_("Couldn't read debug register"));

  return value;
}

static void
x86_linux_dr_set (ptid_t ptid, int regnum, unsigned long value)
{
  int tid;

  vorn_assert (ptid.lwp_p ());
  tid = ptid.lwp ();

  errno = 0;
  ptrace (PTRACE_POKEUSER, tid, u_debugreg_offset (regnum), value);
  if (errno != 0)
    perror_with_name (_("Couldn't write debug register"));
}

/* Mark every thread of the current process as needing the mirror, and
   stop the running ones so that they get it when they resume.  */

static void
update_debug_registers_of_current_process ()
{
  ptid_t pid_ptid = ptid_t (current_lwp_ptid ().pid ());

  iterate_over_lwps (pid_ptid, [] (struct lwp_info *lwp)
    {
      lwp_set_debug_registers_changed (lwp, 1);

      if (!lwp_is_stopped (lwp))
	linux_stop_lwp (lwp);

      return 0;
    });
}

void
x86_linux_dr_set_addr (int regnum, CORE_ADDR addr)
{
  vorn_assert (regnum >= 0 && regnum <= DR_NADDR - 1);

  update_debug_registers_of_current_process ();
}

void
x86_linux_dr_set_control (unsigned long control)
{
  update_debug_registers_of_current_process ();
}

CORE_ADDR
x86_linux_dr_get_addr (int regnum)
{
  vorn_assert (regnum >= 0 && regnum <= DR_NADDR - 1);

  return x86_linux_dr_get (current_lwp_ptid (), regnum);
}

unsigned long
x86_linux_dr_get_control ()
{
  return x86_linux_dr_get (current_lwp_ptid (), 7);
}

unsigned long
x86_linux_dr_get_status ()
{
  return x86_linux_dr_get (current_lwp_ptid (), 6);
}

void
x86_linux_update_debug_registers (struct lwp_info *lwp)
{
  ptid_t ptid = ptid_of_lwp (lwp);
  int clear_status = 0;

  vorn_assert (lwp_is_stopped (lwp));

  if (lwp_debug_registers_changed (lwp))
    {
      struct x86_debug_reg_state *state
	= x86_debug_reg_state (ptid.pid ());
      int i;

      /* DR7 is cleared while the addresses change, so that it never
	 enables an address that is not in place yet.  */
      x86_linux_dr_set (ptid, 7, 0);

      for (i = 0; i < DR_NADDR; i++)
	if (state->dr_ref_count[i] > 0)
	  {
	    x86_linux_dr_set (ptid, i, state->dr_mirror[i]);

	    /* An old DR6 would report a hit of the new addresses.  */
	    clear_status = 1;
	  }

      if (state->dr_control_mirror != 0)
	x86_linux_dr_set (ptid, 7, state->dr_control_mirror);

      lwp_set_debug_registers_changed (lwp, 0);
    }

  if (clear_status
      || lwp_stop_reason (lwp) == TARGET_STOPPED_BY_WATCHPOINT)
    x86_linux_dr_set (ptid, 6, 0);
}

// The x86 debug registers of native processes: the mirrors by process
// and the current process's operations.

#include "vorn/defs.h"
#include "vorn/x86-nat.h"

#include <errno.h>

#include <unordered_map>

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/inferior.h"

/* The mirrors by process id.  */
static std::unordered_map<pid_t, struct x86_debug_reg_state>
  x86_debug_process_state;

struct x86_debug_reg_state *
x86_lookup_debug_reg_state (pid_t pid)
{
  auto it = x86_debug_process_state.find (pid);
  if (it != x86_debug_process_state.end ())
    return &it->second;

  return nullptr;
}

struct x86_debug_reg_state *
x86_debug_reg_state (pid_t pid)
{
  auto it = x86_debug_process_state.find (pid);
  if (it == x86_debug_process_state.end ())
    {
      struct x86_debug_reg_state state;
      x86_low_init_dregs (&state);
      it = x86_debug_process_state.emplace (pid, state).first;
    }
  return &it->second;
}

void
x86_forget_process (pid_t pid)
{
  x86_debug_process_state.erase (pid);
}

void
x86_cleanup_dregs ()
{
  x86_forget_process (inferior_ptid.pid ());
}

int
x86_can_use_hw_breakpoint (enum bptype type, int cnt, int othertype)
{
  return 1;
}

int
x86_region_ok_for_hw_watchpoint (CORE_ADDR addr, int len)
{
  struct x86_debug_reg_state *state
    = x86_debug_reg_state (inferior_ptid.pid ());

  return x86_dr_region_ok_for_watchpoint (state, addr, len);
}

int
x86_insert_watchpoint (CORE_ADDR addr, int len, enum target_hw_bp_type type,
		       struct expression *cond)
{
  struct x86_debug_reg_state *state
    = x86_debug_reg_state (inferior_ptid.pid ());

  return x86_dr_insert_watchpoint (state, type, addr, len);
}

int
x86_remove_watchpoint (CORE_ADDR addr, int len, enum target_hw_bp_type type,
		       struct expression *cond)
{
  struct x86_debug_reg_state *state
    = x86_debug_reg_state (inferior_ptid.pid ());

  return x86_dr_remove_watchpoint (state, type, addr, len);
}

bool
x86_stopped_data_address (CORE_ADDR *addr_p)
{
  struct x86_debug_reg_state *state
    = x86_debug_reg_state (inferior_ptid.pid ());

  return x86_dr_stopped_data_address (state, addr_p);
}

bool
x86_stopped_by_watchpoint ()
{
  struct x86_debug_reg_state *state
    = x86_debug_reg_state (inferior_ptid.pid ());

  return x86_dr_stopped_by_watchpoint (state);
}

int
x86_insert_hw_breakpoint (struct vornarch *vornarch,
			  struct bp_target_info *bp_tgt)
{
  struct x86_debug_reg_state *state
    = x86_debug_reg_state (inferior_ptid.pid ());

  bp_tgt->placed_address = bp_tgt->reqstd_address;
  return x86_dr_insert_watchpoint (state, hw_execute,
				   bp_tgt->placed_address, 1) ? EBUSY : 0;
}

int
x86_remove_hw_breakpoint (struct vornarch *vornarch,
			  struct bp_target_info *bp_tgt)
{
  struct x86_debug_reg_state *state
    = x86_debug_reg_state (inferior_ptid.pid ());

  return x86_dr_remove_watchpoint (state, hw_execute,
				   bp_tgt->placed_address, 1);
}

bool
x86_stopped_by_hw_breakpoint ()
{
  struct x86_debug_reg_state *state
    = x86_debug_reg_state (inferior_ptid.pid ());

  return x86_dr_stopped_by_hw_breakpoint (state);
}

static void
add_show_debug_regs_command ()
{
  add_setshow_boolean_cmd ("show-debug-regs", class_maintenance,
			   &show_debug_regs, _("\
Set whether to show variables that mirror the x86 debug registers."), _("\
Show whether to show variables that mirror the x86 debug registers."), _("\
Use \"on\" to enable, \"off\" to disable.\n\
If enabled, the debug registers values are shown when VORN inserts\n\
or removes a hardware breakpoint or watchpoint, and when the inferior\n\
triggers a breakpoint or watchpoint."),
			   nullptr,
			   nullptr,
			   &maintenance_set_cmdlist,
			   &maintenance_show_cmdlist);
}

void
x86_set_debug_register_length (int len)
{
  vorn_assert (x86_dr_low.debug_register_length == 0);
  vorn_assert (len == 4 || len == 8);
  x86_dr_low.debug_register_length = len;
  add_show_debug_regs_command ();
}

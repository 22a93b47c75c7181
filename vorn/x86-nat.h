// The x86 debug registers of native processes: one mirror per process,
// the current process's watchpoint and hardware-breakpoint operations,
// and the target layer that gives them to a native target.
#pragma once

#include "vorn/breakpoint.h"
#include "vorn/nat/x86-dregs.h"
#include "vorn/target.h"

/* The state of process PID, created zeroed when there is none; the state
   or null; forget it; forget the current process's.  */
extern struct x86_debug_reg_state *x86_debug_reg_state (pid_t pid);
extern struct x86_debug_reg_state *x86_lookup_debug_reg_state (pid_t pid);
extern void x86_forget_process (pid_t pid);
extern void x86_cleanup_dregs ();

/* Once: the width of a debug register, 4 or 8.  */
extern void x86_set_debug_register_length (int len);

/* The operations of the current process (that of inferior_ptid).  */
extern int x86_can_use_hw_breakpoint (enum bptype type, int cnt,
				      int othertype);
extern int x86_region_ok_for_hw_watchpoint (CORE_ADDR addr, int len);
extern int x86_insert_watchpoint (CORE_ADDR addr, int len,
				  enum target_hw_bp_type type,
				  struct expression *cond);
extern int x86_remove_watchpoint (CORE_ADDR addr, int len,
				  enum target_hw_bp_type type,
				  struct expression *cond);
extern int x86_insert_hw_breakpoint (struct vornarch *vornarch,
				     struct bp_target_info *bp_tgt);
extern int x86_remove_hw_breakpoint (struct vornarch *vornarch,
				     struct bp_target_info *bp_tgt);
extern bool x86_stopped_data_address (CORE_ADDR *addr_p);
extern bool x86_stopped_by_watchpoint ();
extern bool x86_stopped_by_hw_breakpoint ();

/* A native target with the x86 debug registers.  */
template<typename BaseTarget>
struct x86_nat_target : public BaseTarget
{
  int can_use_hw_breakpoint (enum bptype type, int cnt, int othertype)
    override
  {
    return x86_can_use_hw_breakpoint (type, cnt, othertype);
  }

  int region_ok_for_hw_watchpoint (CORE_ADDR addr, int len) override
  {
    return x86_region_ok_for_hw_watchpoint (addr, len);
  }

  int insert_watchpoint (CORE_ADDR addr, int len,
			 enum target_hw_bp_type type,
			 struct expression *cond) override
  {
    return x86_insert_watchpoint (addr, len, type, cond);
  }

  int remove_watchpoint (CORE_ADDR addr, int len,
			 enum target_hw_bp_type type,
			 struct expression *cond) override
  {
    return x86_remove_watchpoint (addr, len, type, cond);
  }

  int insert_hw_breakpoint (struct vornarch *vornarch,
			    struct bp_target_info *bp_tgt) override
  {
    return x86_insert_hw_breakpoint (vornarch, bp_tgt);
  }

  int remove_hw_breakpoint (struct vornarch *vornarch,
			    struct bp_target_info *bp_tgt) override
  {
    return x86_remove_hw_breakpoint (vornarch, bp_tgt);
  }

  bool stopped_by_watchpoint () override
  {
    return x86_stopped_by_watchpoint ();
  }

  bool stopped_data_address (CORE_ADDR *addr_p) override
  {
    return x86_stopped_data_address (addr_p);
  }

  bool stopped_by_hw_breakpoint () override
  {
    return x86_stopped_by_hw_breakpoint ();
  }
};

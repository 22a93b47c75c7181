// Software breakpoints written into target memory: the architecture
// vector's default insertion and removal, and the target side that calls
// the architecture's hooks.
#pragma once

#include "vorn/defs.h"

class target_ops;
struct bp_target_info;
struct vornarch;
enum remove_bp_reason : int;

/* Save the bytes at the placed address as the shadow, then write the
   breakpoint instruction: 0, or the error of the read or write.  */
extern int default_memory_insert_breakpoint (struct vornarch *vornarch,
					     struct bp_target_info *bp_tgt);
/* Write the shadow back.  */
extern int default_memory_remove_breakpoint (struct vornarch *vornarch,
					     struct bp_target_info *bp_tgt);

/* The targets' insertion and removal through the architecture's
   hooks.  */
extern int memory_insert_breakpoint (target_ops *ops,
				     struct vornarch *vornarch,
				     struct bp_target_info *bp_tgt);
extern int memory_remove_breakpoint (target_ops *ops,
				     struct vornarch *vornarch,
				     struct bp_target_info *bp_tgt,
				     enum remove_bp_reason reason);

/* Whether the breakpoint instruction is still at the placed address.  */
extern bool memory_validate_breakpoint (struct vornarch *vornarch,
					struct bp_target_info *bp_tgt);

/* A target that inserts and removes software breakpoints by writing the
   architecture's breakpoint instruction into memory.  */
template<typename BaseTarget>
class memory_breakpoint_target : public BaseTarget
{
public:
  int insert_breakpoint (struct vornarch *vornarch,
			 struct bp_target_info *bp_tgt) override
  {
    return memory_insert_breakpoint (this, vornarch, bp_tgt);
  }

  int remove_breakpoint (struct vornarch *vornarch,
			 struct bp_target_info *bp_tgt,
			 enum remove_bp_reason reason) override
  {
    return memory_remove_breakpoint (this, vornarch, bp_tgt, reason);
  }
};

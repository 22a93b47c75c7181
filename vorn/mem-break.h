// Software breakpoints written into target memory: the architecture
// vector's default insertion and removal.
#pragma once

#include "vorn/defs.h"

struct bp_target_info;
struct vornarch;

extern int default_memory_insert_breakpoint (struct vornarch *vornarch,
					     struct bp_target_info *bp_tgt);
extern int default_memory_remove_breakpoint (struct vornarch *vornarch,
					     struct bp_target_info *bp_tgt);

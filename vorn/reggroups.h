// Register groups as seen without a live program: the default membership
// test of the architecture vector.
#pragma once

#include "vorn/defs.h"

struct reggroup;
struct vornarch;

/* Whether register REGNUM belongs to GROUP; without groups every register
   belongs to every group.  */
extern int default_register_reggroup_p (struct vornarch *vornarch, int regnum,
					const struct reggroup *group);

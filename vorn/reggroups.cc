// Register groups without a live program.

#include "vorn/defs.h"
#include "vorn/reggroups.h"

int
default_register_reggroup_p (struct vornarch *vornarch, int regnum,
			     const struct reggroup *group)
{
  return 1;
}

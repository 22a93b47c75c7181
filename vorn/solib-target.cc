// Shared libraries reported by the target.

#include "vorn/defs.h"
#include "vorn/solib-target.h"

const struct target_so_ops solib_target_so_ops = {};

// Shared libraries reported by the target itself: the operations the
// architecture vector falls back on.
#pragma once

#include "vorn/solist.h"

extern const struct target_so_ops solib_target_so_ops;

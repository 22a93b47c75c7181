// What the 32- and 64-bit x86 architectures share beyond their vectors:
// the test for compiler-generated return and indirect-branch thunks.
#pragma once

#include "vorn/defs.h"

/* Whether PC lies in a return or indirect-branch thunk; the register
   thunks are named after REGISTER_NAMES[LO] .. REGISTER_NAMES[HI - 1].  */
extern bool x86_in_indirect_branch_thunk (CORE_ADDR pc,
					  const char *const *register_names,
					  int lo, int hi);

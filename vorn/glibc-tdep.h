// The C library's lazy-binding resolver, which stepping passes over.
#pragma once

#include "vorn/defs.h"

struct vornarch;

/* Where to run to when a step lands at PC in the resolver's fix-up
   function: the caller's return address; 0 when PC is elsewhere.  */
extern CORE_ADDR glibc_skip_solib_resolver (struct vornarch *vornarch,
					    CORE_ADDR pc);

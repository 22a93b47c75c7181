// A target that serves memory from the sections of one BFD, for reading a
// file (such as the dynamic linker) that is not the executable.
#pragma once

#include "vorn/target.h"
#include "vorn/vorn_bfd.h"

/* A new file-stratum target over ABFD's sections, not pushed; its close
   deletes it.  */
extern target_ops *target_bfd_reopen (const vorn_bfd_ref_ptr &abfd);

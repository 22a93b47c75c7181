// MiniDebugInfo: the xz-compressed ELF object of a ".gnu_debugdata"
// section, read block by block as the objfile's separate debug file.
#pragma once

#include "vorn/vorn_bfd.h"

struct objfile;

/* A file over the decompressed ".gnu_debugdata" of OBJFILE's BFD (made
   once per BFD), or empty.  */
extern vorn_bfd_ref_ptr find_separate_debug_file_in_section
  (struct objfile *objfile);

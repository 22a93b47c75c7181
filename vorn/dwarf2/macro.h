// The C preprocessor macros of a DWARF unit, read into the macro table of
// the compunit symtab being built.
#pragma once

#include "vorn/defs.h"

struct dwarf2_cu;

/* Read the macros of CU's contribution at OFFSET of .debug_macro
   (SECTION_IS_TOLV) or .debug_macinfo.  The unit's line header names the
   files.  Problems in the data are complaints; what was read before
   stays.  */
extern void dwarf_decode_macros (struct dwarf2_cu *cu, ULONGEST offset,
				 int section_is_tolv);

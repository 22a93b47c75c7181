// The DWARF reader as the symbol-file layer sees it.  The reader itself
// is not built yet: no file is taken to have DWARF.

#include "vorn/defs.h"
#include "vorn/dwarf2/public.h"

bool
dwarf2_has_info (struct objfile *objfile,
		 const struct dwarf2_debug_sections *names, bool can_copy)
{
  return false;
}

void
dwarf2_initialize_objfile (struct objfile *objfile)
{
}

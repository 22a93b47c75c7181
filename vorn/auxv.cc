// The auxiliary vector.  Without a live program or core file there is no
// vector to read; an entry prints as its type and value.

#include "vorn/defs.h"
#include "vorn/auxv.h"

#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/print-utils.h"

void
default_print_auxv_entry (struct vornarch *vornarch, struct ui_file *file,
			  CORE_ADDR type, CORE_ADDR val)
{
  vorn_printf (file, "%-4s %-20s %-30s %s\n", plongest (type), "???", "",
	       phex_nz (val, 8));
}

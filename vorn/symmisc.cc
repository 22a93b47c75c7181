// Per-object-file statistics.  Object files hold no symbol tables yet,
// so only the counts of tables are shown.

#include "vorn/defs.h"
#include "vorn/symmisc.h"

#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/utils.h"

void
print_objfile_statistics ()
{
  if (current_program_space == nullptr)
    return;

  for (objfile *objfile : current_program_space->objfiles ())
    {
      QUIT;
      vorn_printf (_("Statistics for '%s':\n"), objfile_name (objfile));
      vorn_printf (_("  Number of symbol tables: %d\n"), 0);
      vorn_printf (_("  Number of symbol tables with line tables: %d\n"), 0);
      vorn_printf (_("  Number of symbol tables with blockvectors: %d\n"),
		   (int) objfile->compunits ().size ());
    }
}

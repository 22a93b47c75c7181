// Per-object-file statistics: the counts of symbol tables.

#include "vorn/defs.h"
#include "vorn/symmisc.h"

#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/symtab.h"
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
      int nr_symtabs = 0, nr_linetables = 0, nr_blockvectors = 0;
      for (compunit_symtab *cu : objfile->compunits ())
	{
	  for (symtab *s : cu->filetabs ())
	    {
	      ++nr_symtabs;
	      if (s->linetable () != nullptr)
		++nr_linetables;
	    }
	  if (cu->blockvector () != nullptr)
	    ++nr_blockvectors;
	}
      vorn_printf (_("  Number of symbol tables: %d\n"), nr_symtabs);
      vorn_printf (_("  Number of symbol tables with line tables: %d\n"),
		   nr_linetables);
      vorn_printf (_("  Number of symbol tables with blockvectors: %d\n"),
		   nr_blockvectors);
    }
}

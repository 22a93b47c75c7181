// Writing core files of the debugged process.  So far: the memory-region
// walk over the loaded object files, which the exec target offers as its
// memory map.

#include "vorn/defs.h"
#include "vorn/gcore.h"

#include "vorn/objfiles.h"
#include "vorn/progspace.h"

int
objfile_find_memory_regions (struct target_ops *self,
			     find_memory_region_ftype func, void *data)
{
  for (objfile *objfile : current_program_space->objfiles ())
    {
      if (objfile->separate_debug_objfile_backlink != nullptr)
	continue;
      for (const obj_section &osect : objfile->sections)
	{
	  asection *isec = osect.the_bfd_section;
	  if (isec == nullptr)
	    continue;
	  flagword flags = bfd_section_flags (isec);
	  if ((flags & (SEC_ALLOC | SEC_LOAD)) == 0)
	    continue;

	  int ret = func (osect.addr (), bfd_section_size (isec),
			  1, /* read */
			  (flags & SEC_READONLY) == 0,
			  (flags & SEC_CODE) != 0,
			  1, /* modified */
			  false, data);
	  if (ret != 0)
	    return ret;
	}
    }

  /* The stack and heap segments need a live process with frames and
     inferior calls; without execution the object files are the map.  */
  return 0;
}

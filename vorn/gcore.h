// Writing core files of the debugged process: the memory-region walk over
// the loaded object files that targets without a better walk use.

#ifndef VORN_GCORE_H
#define VORN_GCORE_H

#include "vorn/target.h"

/* Call FUNC with DATA for each allocated or loaded section of the object
   files of the current program space (separate debug files skipped), at
   its run-time address; returns the first non-zero result, else 0.  */
extern int objfile_find_memory_regions (struct target_ops *self,
					find_memory_region_ftype func,
					void *data);

#endif

// Shared libraries of a program space as the symbol side sees them.  The
// dynamic-linker handlers that fill the list come with process targets;
// until then the list stays empty.
#pragma once

#include "vorn/defs.h"

/* Discard every shared-library entry of the current program space.  */
extern void no_shared_libraries (const char *ignored, int from_tty);

/* The shared-library handler's hook for a newly loaded main program.  */
extern void solib_create_inferior_hook (int from_tty);

struct program_space;

/* The name of the shared library of PSPACE that contains ADDRESS, or
   null.  */
extern const char *solib_name_from_address (struct program_space *pspace,
					    CORE_ADDR address);

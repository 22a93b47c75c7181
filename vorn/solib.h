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

/* Re-create the shared-library event breakpoints ("stop-on-solib-events"
   changed).  */
extern void update_solib_breakpoints ();

/* Re-read the shared-library list after a library event.  */
extern void handle_solib_event ();

/* Whether PC is in the dynamic linker's symbol resolver.  */
extern bool in_solib_dynsym_resolve_code (CORE_ADDR pc);

/* The host file of the executable PATH names in the program's file
   system, or null; *FD gets a descriptor of it when not null.  */
extern vorn::unique_xmalloc_ptr<char> exec_file_find (const char *path,
						      int *fd);

// Writing core files of the debugged process: the generate-core-file
// command, the writer that full recording reuses, and the memory-region
// walk over the loaded object files that targets without a better walk use.
#pragma once

#include "vorn/defs.h"
#include "vorn/target.h"
#include "vorn/vorn_bfd.h"

struct thread_info;

/* A new core file FILENAME for the target architecture, open for writing;
   created with mode 0600, never through a symbolic link.  */
extern vorn_bfd_ref_ptr create_gcore_bfd (const std::string &filename);

/* Fill OBFD with the notes, sections and memory of the current process.
   The file is complete once its last reference is dropped.  */
extern void write_gcore_file (bfd *obfd);

/* Call FUNC with DATA for each allocated or loaded section of the object
   files of the current program space (separate debug files skipped), at
   its run-time address, then for the stack and the heap; returns the
   first non-zero result of a section, else 0.  */
extern int objfile_find_memory_regions (struct target_ops *self,
					find_memory_region_ftype func,
					void *data);

/* The thread whose stop signal the core reports, or null.  */
extern struct thread_info *gcore_find_signalled_thread ();

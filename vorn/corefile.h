// The services between the target stack and the object files: the hooks
// told of a new executable, the check of a core file against the
// executable, and the object-file format used to open files.
#pragma once

#include "vorn/defs.h"

/* Add HOOK to the functions called with the file name when the executable
   changes; they run in the order of installation.  */
extern void specify_exec_file_hook (void (*hook) (const char *filename));

/* Warn when the open core file does not belong to the executable.  */
extern void validate_files ();

/* Set "tolvtarget" as if typed: "auto" (trailing blanks ignored) means
   automatic recognition.  */
extern void set_tolvtarget (const char *newtarget);

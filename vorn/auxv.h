// The auxiliary vector of the debugged process: its transfer from a live
// process, the per-inferior cache, parsing and searching, and info auxv.
#pragma once

#include "vorn/defs.h"
#include "vorn/target.h"

struct ui_file;
struct vornarch;

/* Read one (type, value) pair at *READPTR with the architecture's int
   width for the type; 1 and *READPTR advanced, 0 at ENDPTR, -1 when less
   than a pair is left.  */
extern int svr4_auxv_parse (struct vornarch *vornarch,
			    const vorn_byte **readptr,
			    const vorn_byte *endptr, CORE_ADDR *typep,
			    CORE_ADDR *valp);

/* The native transfer of the auxiliary-vector object of the current
   inferior: /proc/PID/auxv, or for attached processes the dynamic
   linker's copy first.  */
extern enum target_xfer_status memory_xfer_auxv
  (struct target_ops *ops, enum target_object object, const char *annex,
   vorn_byte *readbuf, const vorn_byte *writebuf, ULONGEST offset,
   ULONGEST len, ULONGEST *xfered_len);

/* The current inferior's vector, read once and cached; absent when it
   could not be read.  */
extern vorn::optional<vorn::byte_vector> target_read_auxv ();

/* The whole vector read from OPS, uncached.  */
extern vorn::optional<vorn::byte_vector> target_read_auxv_raw
  (struct target_ops *ops);

/* Search AUXV (parsed for OPS and VORNARCH) for an entry of type MATCH:
   1 with *VALP set, 0 when absent, -1 when it does not parse.  */
extern int target_auxv_search (const vorn::byte_vector &auxv,
			       struct target_ops *ops,
			       struct vornarch *vornarch, CORE_ADDR match,
			       CORE_ADDR *valp);

/* The same on the current inferior's vector; -1 without one.  */
extern int target_auxv_search (CORE_ADDR match, CORE_ADDR *valp);

/* How the value of an entry prints.  */
enum auxv_format
{
  AUXV_FORMAT_DEC,
  AUXV_FORMAT_HEX,
  AUXV_FORMAT_STR
};

/* Print one entry as a line of info auxv.  */
extern void fprint_auxv_entry (struct ui_file *file, const char *name,
			       const char *description,
			       enum auxv_format format, CORE_ADDR type,
			       CORE_ADDR val);

/* The architecture vector's default printing of one entry.  */
extern void default_print_auxv_entry (struct vornarch *vornarch,
				      struct ui_file *file, CORE_ADDR type,
				      CORE_ADDR val);

// What the symbol-file layer asks of the DWARF reader: whether a file has
// DWARF, and installing the reader's indexes on an objfile.
#pragma once

struct objfile;
struct dwarf2_debug_sections;

/* Whether OBJFILE has DWARF debug sections (NAMES: the standard ones when
   null), preparing the reader's per-BFD data.  */
extern bool dwarf2_has_info (struct objfile *objfile,
			     const struct dwarf2_debug_sections *names,
			     bool can_copy = false);

/* Install the DWARF indexes on OBJFILE.  */
extern void dwarf2_initialize_objfile (struct objfile *objfile);

// Writing the name index the debugger built for an object file: as a
// .vorn_index file, or as a .debug_names section image with its string
// file; each file appears under its final name only once complete.
#pragma once

struct dwarf2_per_objfile;

/* The format of an index file.  */
enum class dw_index_kind
{
  /* A .vorn_index.  */
  VORN_INDEX = 0,
  /* A .debug_names section with the strings .debug_str lacks.  */
  DEBUG_NAMES = 1,
};

/* Write PER_OBJFILE's index as INDEX_KIND into DIR, in files named after
   BASENAME (and DWZ_BASENAME for the index of its dwz file, when not
   null).  Errors are thrown; no partial file is left behind.  */
extern void write_dwarf_index (dwarf2_per_objfile *per_objfile,
			       const char *dir, const char *basename,
			       const char *dwz_basename,
			       dw_index_kind index_kind);

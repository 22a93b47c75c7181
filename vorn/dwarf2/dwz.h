// The supplementary file of an object file whose debug information was
// compressed across files: it holds the DIEs, strings and line tables
// that several object files share, and is named by the object file's
// .gnu_debugaltlink section.
#pragma once

#include "vorn/defs.h"
#include "vorn/dwarf2/index-cache.h"
#include "vorn/dwarf2/section.h"
#include "vorn/vorn_bfd.h"

struct dwarf2_per_bfd;
struct objfile;

struct dwz_file
{
  explicit dwz_file (vorn_bfd_ref_ptr &&bfd) : dwz_bfd (std::move (bfd)) {}

  const char *filename () const { return bfd_get_filename (dwz_bfd.get ()); }

  /* The string at STR_OFFSET of the supplementary string section, or null
     for an empty one.  */
  const char *read_string (struct objfile *objfile, LONGEST str_offset);

  dwarf2_section_info abbrev {};
  dwarf2_section_info info {};
  dwarf2_section_info str {};
  dwarf2_section_info line {};
  dwarf2_section_info macro {};
  dwarf2_section_info vorn_index {};
  dwarf2_section_info debug_names {};

  vorn_bfd_ref_ptr dwz_bfd;

  /* The mapped index-cache file of this file's index, if any.  */
  index_cache_resource_up index_cache_res;
};

/* PER_BFD's supplementary file, found and opened on first use.  Null when
   the object file names none and REQUIRE is false; an error when it names
   one that cannot be found, or names none and REQUIRE is true.  */
extern struct dwz_file *dwarf2_get_dwz_file (dwarf2_per_bfd *per_bfd,
					     bool require = false);

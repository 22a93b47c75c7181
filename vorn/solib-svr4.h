// The SVR4 dynamic-linker interface: the r_debug and link_map records of
// the process, read into shared-library lists, the library-event
// breakpoints on the dynamic linker, and the relocation of a
// position-independent executable at start-up.
#pragma once

#include "vorn/defs.h"

struct objfile;
struct so_list;
struct target_so_ops;
struct vornarch;

/* Where the members of r_debug and link_map lie in the process, in bytes;
   -1 for a member that does not exist.  */
struct link_map_offsets
{
  int r_version_offset, r_version_size;
  int r_map_offset;
  int r_brk_offset;
  int r_ldsomap_offset;
  int r_next_offset;
  int link_map_size;
  int l_addr_offset;
  int l_ld_offset;
  int l_next_offset;
  int l_prev_offset;
  int l_name_offset;
};

/* The SVR4 operations.  */
extern const struct target_so_ops svr4_so_ops;

/* Make VORNARCH read the SVR4 lists with the layout FLMO returns.  */
extern void set_solib_svr4_fetch_link_map_offsets
  (struct vornarch *vornarch, struct link_map_offsets *(*flmo) ());

/* The generic layouts.  */
extern struct link_map_offsets *svr4_ilp32_fetch_link_map_offsets ();
extern struct link_map_offsets *svr4_lp64_fetch_link_map_offsets ();

/* The address of OBJFILE's link_map, or 0.  */
extern CORE_ADDR svr4_fetch_objfile_link_map (struct objfile *objfile);

/* Whether the dynamic-linker names KNOWN and REPORTED are one file.  */
extern int svr4_same_1 (const char *known, const char *reported);

/* The entry point of ABFD as a code address, read through TARG.  */
extern CORE_ADDR exec_entry_point (struct bfd *abfd,
				   struct target_ops *targ);

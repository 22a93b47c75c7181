// The SVR4 dynamic-linker interface: the r_debug and link_map records of
// the process, read into shared-library lists, the library-event
// breakpoints on the dynamic linker, and the relocation of a
// position-independent executable at start-up.
#pragma once

#include "vorn/defs.h"
#include "vorn/solist.h"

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

/* The table data of an entry: the addresses of its link_map.  GPU code
   objects listed with the SVR4 entries use it too.  */
struct lm_info_svr4 final : public lm_info_base
{
  /* The displacement in use, valid when l_addr_p.  */
  CORE_ADDR l_addr = 0;
  /* As the link_map has it.  */
  CORE_ADDR l_addr_inferior = 0;
  bool l_addr_p = false;

  /* The link_map itself.  */
  CORE_ADDR lm_addr = 0;

  CORE_ADDR l_ld = 0, l_next = 0, l_prev = 0, l_name = 0;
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

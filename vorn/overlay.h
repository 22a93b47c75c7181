// Overlays: sections linked to one run address (VMA) but stored at
// different load addresses (LMA), with their mapped state per section and
// the conversions between the two views.
#pragma once

#include "vorn/defs.h"

struct obj_section;

enum overlay_debugging_state
{
  ovly_off,
  ovly_on,
  ovly_auto
};

extern enum overlay_debugging_state overlay_debugging;

/* The target's overlay state may have changed.  */
extern int overlay_cache_invalid;

extern int section_is_overlay (const struct obj_section *section);
extern int section_is_mapped (const struct obj_section *section);
extern bool pc_in_unmapped_range (CORE_ADDR pc, struct obj_section *section);
extern bool pc_in_mapped_range (CORE_ADDR pc, struct obj_section *section);
extern CORE_ADDR overlay_unmapped_address (CORE_ADDR pc,
					   struct obj_section *section);
extern CORE_ADDR overlay_mapped_address (CORE_ADDR pc,
					 struct obj_section *section);
extern CORE_ADDR symbol_overlayed_address (CORE_ADDR address,
					   struct obj_section *section);

/* The overlay section holding PC (mapped first), or null.  */
extern struct obj_section *find_pc_overlay (CORE_ADDR pc);
/* The mapped overlay section holding PC, or null.  */
extern struct obj_section *find_pc_mapped_section (CORE_ADDR pc);

/* The standard refresh from the overlay manager's table in target memory
   (_novlys and _ovly_table), for one section or all (null).  */
extern void simple_overlay_update (struct obj_section *osect);

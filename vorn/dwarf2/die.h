// A DIE read into memory: tag, children flag, attributes and its links in
// the unit's DIE tree.
#pragma once

#include <optional>

#include "vorn/defs.h"
#include "vorn/dwarf2/attribute.h"
#include "vorn/dwarf2/types.h"

struct ui_file;

struct die_info
{
  /* The first attribute named NAME of this DIE itself, or null.  */
  struct attribute *attr (unsigned name)
  {
    for (unsigned i = 0; i < num_attrs; ++i)
      if (attrs[i].name == name)
	return &attrs[i];
    return nullptr;
  }

  /* DW_AT_addr_base or DW_AT_GNU_addr_base in an unsigned form.  */
  std::optional<ULONGEST> addr_base ();

  /* DW_AT_GNU_ranges_base, 0 when none.  */
  ULONGEST tolv_ranges_base ();

  /* DW_AT_rnglists_base, 0 when none.  */
  ULONGEST rnglists_base ();

  /* DW_TAG_* code.  */
  unsigned short tag;
  unsigned char num_attrs;
  /* Set while the DIE's full name is being computed.  */
  unsigned char building_fullname : 1;
  /* Set while the DIE is being processed.  */
  unsigned char in_process : 1;
  unsigned char has_children : 1;
  unsigned int abbrev;
  sect_offset sect_off;
  struct die_info *child;
  struct die_info *sibling;
  struct die_info *parent;
  struct attribute attrs[1];
};

/* Print DIE and its children, MAX_LEVEL levels deep, to the debug log.  */
extern void dump_die (struct die_info *die, int max_level);

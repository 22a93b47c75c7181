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
    if (!may_have_attr (name))
      return nullptr;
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

  /* Note the names of the attributes read so far in ATTR_MASK.  */
  void note_attr_names ()
  {
    attr_mask = 0;
    for (unsigned i = 0; i < num_attrs; ++i)
      attr_mask |= attr_bit (attrs[i].name);
    attr_mask_valid = 1;
  }

  /* False when this DIE itself surely has no attribute NAME: most
     queries ask for an attribute the DIE lacks, and a scan of every
     attribute (then of the DIE's origin) would answer each.  */
  bool may_have_attr (unsigned name) const
  {
    return !attr_mask_valid || (attr_mask & attr_bit (name)) != 0;
  }

  static uint64_t attr_bit (unsigned name)
  {
    return (uint64_t) 1 << (name % 64);
  }

  /* DW_TAG_* code.  */
  unsigned short tag;
  unsigned char num_attrs;
  /* Set while the DIE's full name is being computed.  */
  unsigned char building_fullname : 1;
  /* Set while the DIE is being processed.  */
  unsigned char in_process : 1;
  unsigned char has_children : 1;
  /* ATTR_MASK holds a bit (attr_bit) for each attribute name.  */
  unsigned char attr_mask_valid : 1;
  uint64_t attr_mask;
  unsigned int abbrev;
  sect_offset sect_off;
  struct die_info *child;
  struct die_info *sibling;
  struct die_info *parent;
  struct attribute attrs[1];
};

/* Print DIE and its children, MAX_LEVEL levels deep, to the debug log.  */
extern void dump_die (struct die_info *die, int max_level);

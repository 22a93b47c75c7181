// The architecture vector as seen by the command frame: the current
// architecture, the width of its addresses, its address spaces and its
// dump.
#pragma once

#include <utility>
#include <vector>

#include "vorn/defs.h"

class ui_file;

/* Identifier and name of one address space.  */
typedef std::pair<ULONGEST, const char *> address_space_name;

struct vornarch
{
  const char *name;
  int addr_bit;

  /* The address-space identifier an address carries in its upper bits (0
     is the default space), and the address within its space.  */
  ULONGEST (*address_space_id_from_core_address) (vornarch *, CORE_ADDR)
    = default_address_space_id;
  CORE_ADDR (*segment_address_from_core_address) (vornarch *, CORE_ADDR)
    = default_segment_address;

  /* The names of the address spaces; null when there are none.  */
  const std::vector<address_space_name> *address_space_names = nullptr;

  static ULONGEST default_address_space_id (vornarch *, CORE_ADDR)
  {
    return 0;
  }

  static CORE_ADDR default_segment_address (vornarch *, CORE_ADDR addr)
  {
    return addr;
  }
};

extern void initialize_current_architecture ();
extern struct vornarch *get_current_arch ();
extern struct vornarch *target_vornarch ();
extern int vornarch_addr_bit (struct vornarch *arch);

extern ULONGEST vornarch_address_space_id_from_core_address
  (struct vornarch *arch, CORE_ADDR addr);
extern CORE_ADDR vornarch_segment_address_from_core_address
  (struct vornarch *arch, CORE_ADDR addr);

/* The name of address space ID, or null.  */
extern const char *vornarch_address_space_id_to_name (struct vornarch *arch,
						      ULONGEST id);

/* Every method and constant of ARCH, one "vornarch_dump: " line each.  */
extern void vornarch_dump (struct vornarch *arch, ui_file *file);

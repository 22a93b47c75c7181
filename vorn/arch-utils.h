// The architecture vector as seen by the command frame: the current
// architecture and the width of its addresses.
#pragma once

#include "defs.h"

struct vornarch
{
  const char *name;
  int addr_bit;
};

extern void initialize_current_architecture ();
extern struct vornarch *get_current_arch ();
extern struct vornarch *target_vornarch ();
extern int vornarch_addr_bit (struct vornarch *arch);

// The architecture's default hooks and the choice of the current
// architecture.
#pragma once

#include "vorn/defs.h"
#include "vorn/vornarch.h"

class ui_file;

extern void initialize_current_architecture ();

/* The architecture of the selected frame, else the current inferior's.  */
extern struct vornarch *get_current_arch ();

/* The current inferior's architecture.  */
extern struct vornarch *target_vornarch ();

/* The vector the debugger starts with.  */
extern struct vornarch *default_vornarch ();

/* The name of address space ID, or null.  */
extern const char *vornarch_address_space_id_to_name (struct vornarch *arch,
						      arch_addr_space_id id);

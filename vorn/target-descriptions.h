// Target descriptions as seen by the architecture lookup: the machine, OS
// ABI and compatible machines a description names.  Descriptions are read
// from targets and XML files once targets exist.
#pragma once

#include "vorn/defs.h"
#include "vorn/osabi.h"

struct target_desc;

/* The description the current inferior's target gave, or null.  */
extern const struct target_desc *target_current_description ();

/* The machine the description names, or null.  */
extern const struct bfd_arch_info *tdesc_architecture
  (const struct target_desc *target_desc);

/* Whether the description declares itself compatible with ARCH.  */
extern bool tdesc_compatible_p (const struct target_desc *target_desc,
				const struct bfd_arch_info *arch);

/* The OS ABI the description names, or VORN_OSABI_UNKNOWN.  */
extern enum vorn_osabi tdesc_osabi (const struct target_desc *target_desc);

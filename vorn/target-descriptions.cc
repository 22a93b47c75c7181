// Target descriptions.  No target gives one yet, so none is current and
// a description names nothing.

#include "vorn/defs.h"
#include "vorn/target-descriptions.h"

const struct target_desc *
target_current_description ()
{
  return nullptr;
}

const struct bfd_arch_info *
tdesc_architecture (const struct target_desc *target_desc)
{
  return nullptr;
}

bool
tdesc_compatible_p (const struct target_desc *target_desc,
		    const struct bfd_arch_info *arch)
{
  return false;
}

enum vorn_osabi
tdesc_osabi (const struct target_desc *target_desc)
{
  return VORN_OSABI_UNKNOWN;
}

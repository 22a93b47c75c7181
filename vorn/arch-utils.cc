// The architecture's default hooks and the choice of the current
// architecture.

#include "vorn/defs.h"
#include "vorn/arch-utils.h"

static struct vornarch *current_arch;

void
initialize_current_architecture ()
{
  current_arch = default_vornarch ();
}

struct vornarch *
get_current_arch ()
{
  return target_vornarch ();
}

struct vornarch *
target_vornarch ()
{
  if (current_arch == nullptr)
    initialize_current_architecture ();
  return current_arch;
}

const char *
vornarch_address_space_id_to_name (struct vornarch *arch,
				   arch_addr_space_id id)
{
  if (!vornarch_address_spaces_p (arch))
    return nullptr;
  for (const arch_addr_space &space : vornarch_address_spaces (arch))
    if (space.id == id)
      return space.name.c_str ();
  return nullptr;
}

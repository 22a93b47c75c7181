// The default architecture of the debugger: 64-bit x86.

#include "defs.h"
#include "arch-utils.h"

static struct vornarch default_arch = { "i386:x86-64", 64 };
static struct vornarch *current_arch;

void
initialize_current_architecture ()
{
  current_arch = &default_arch;
}

struct vornarch *
get_current_arch ()
{
  if (current_arch == nullptr)
    initialize_current_architecture ();
  return current_arch;
}

struct vornarch *
target_vornarch ()
{
  return get_current_arch ();
}

int
vornarch_addr_bit (struct vornarch *arch)
{
  vorn_assert (arch->addr_bit != 0);
  return arch->addr_bit;
}

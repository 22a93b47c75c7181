// The default architecture of the debugger (64-bit x86), the address-space
// methods and the dump of the vector.

#include "vorn/defs.h"
#include "vorn/arch-utils.h"

#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/print-utils.h"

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

ULONGEST
vornarch_address_space_id_from_core_address (struct vornarch *arch,
					     CORE_ADDR addr)
{
  vorn_assert (arch->address_space_id_from_core_address != NULL);
  return arch->address_space_id_from_core_address (arch, addr);
}

CORE_ADDR
vornarch_segment_address_from_core_address (struct vornarch *arch,
					    CORE_ADDR addr)
{
  vorn_assert (arch->segment_address_from_core_address != NULL);
  return arch->segment_address_from_core_address (arch, addr);
}

const char *
vornarch_address_space_id_to_name (struct vornarch *arch, ULONGEST id)
{
  if (arch->address_space_names == nullptr)
    return nullptr;
  for (const address_space_name &entry : *arch->address_space_names)
    if (entry.first == id)
      return entry.second;
  return nullptr;
}

void
vornarch_dump (struct vornarch *arch, ui_file *file)
{
  vorn_printf (file, "vornarch_dump: VORN_NM_FILE = %s\n",
	       "config/nm-linux");
  vorn_printf (file, "vornarch_dump: bfd_arch_info = %s\n", arch->name);
  vorn_printf (file, "vornarch_dump: addr_bit = %s\n",
	       plongest (arch->addr_bit));
  vorn_printf (file,
	       "vornarch_dump: address_space_id_from_core_address = <%s>\n",
	       host_address_to_string
		 ((void *) arch->address_space_id_from_core_address));
  vorn_printf (file,
	       "vornarch_dump: segment_address_from_core_address = <%s>\n",
	       host_address_to_string
		 ((void *) arch->segment_address_from_core_address));
}

// 32-bit x86 GNU/Linux: the OS ABI handler of the i386 machines.  The
// Linux signal frames, system calls and core files come with the Linux
// support.

#include "vorn/defs.h"

#include "vorn/linux-tdep.h"
#include "vorn/osabi.h"
#include "vorn/solib-svr4.h"
#include "vorn/vornarch.h"
#include "vorn/xml-syscall.h"

static void
i386_linux_init_abi (struct vornarch_info info, struct vornarch *vornarch)
{
  linux_init_abi (info, vornarch, 1);
  set_solib_svr4_fetch_link_map_offsets (vornarch,
					 linux_ilp32_fetch_link_map_offsets);
  set_xml_syscall_file_name (vornarch, "syscalls/i386-linux.xml");
}

void _initialize_i386_linux_tdep ();
void
_initialize_i386_linux_tdep ()
{
  vornarch_register_osabi (bfd_arch_i386, bfd_mach_i386_i386, VORN_OSABI_LINUX,
			   i386_linux_init_abi);
}

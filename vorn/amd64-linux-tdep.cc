// 64-bit x86 GNU/Linux: the OS ABI handler of the x86-64 machines.  The
// Linux signal frames, system calls and core files come with the Linux
// support.

#include "vorn/defs.h"

#include "vorn/osabi.h"
#include "vorn/vornarch.h"
#include "vorn/xml-syscall.h"

static void
amd64_linux_init_abi (struct vornarch_info info, struct vornarch *vornarch)
{
  set_xml_syscall_file_name (vornarch, "syscalls/amd64-linux.xml");
}

void _initialize_amd64_linux_tdep ();
void
_initialize_amd64_linux_tdep ()
{
  vornarch_register_osabi (bfd_arch_i386, bfd_mach_x86_64,
			   VORN_OSABI_LINUX, amd64_linux_init_abi);
}

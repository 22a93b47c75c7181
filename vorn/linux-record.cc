// Linux system calls under full recording.  Stand-in until the generic
// recorder exists: every call is refused as unsupported, so that nothing
// is replayed without the memory the call wrote.

#include "vorn/defs.h"
#include "vorn/linux-record.h"

#include "vorn/utils.h"

int
record_linux_system_call (enum vorn_syscall syscall,
			  struct regcache *regcache,
			  struct linux_record_tdep *tdep)
{
  vorn_printf (vorn_stderr,
	       _("Process record and replay target doesn't "
		 "support syscall number %d\n"), (int) syscall);
  return -1;
}

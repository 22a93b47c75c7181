// The Linux OS ABI that every Linux architecture shares.  Its hooks
// (core-file notes, "info proc", the siginfo type, displaced-stepping
// buffers) come with the Linux support.

#include "vorn/defs.h"
#include "vorn/linux-tdep.h"

void
linux_init_abi (struct vornarch_info info, struct vornarch *vornarch,
		int num_disp_step_buffers)
{
}

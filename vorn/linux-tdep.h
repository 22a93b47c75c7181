// The Linux OS ABI that every Linux architecture shares.
#pragma once

#include "vorn/defs.h"
#include "vorn/vornarch.h"

/* Install the generic Linux hooks on VORNARCH; with NUM_DISP_STEP_BUFFERS
   above 0 also the Linux displaced stepping over that many buffers.  */
extern void linux_init_abi (struct vornarch_info info,
			    struct vornarch *vornarch,
			    int num_disp_step_buffers);

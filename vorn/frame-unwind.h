// Frame unwinders: the architecture vector's default unwinding of the
// caller's PC and stack pointer.
#pragma once

#include "vorn/defs.h"

class frame_info_ptr;
struct vornarch;

extern CORE_ADDR default_unwind_pc (struct vornarch *vornarch,
				    frame_info_ptr next_frame);
extern CORE_ADDR default_unwind_sp (struct vornarch *vornarch,
				    frame_info_ptr next_frame);

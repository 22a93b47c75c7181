// Dummy frames of inferior calls: the architecture vector's default
// identity of one.
#pragma once

#include "vorn/defs.h"
#include "vorn/frame.h"

extern struct frame_id default_dummy_id (struct vornarch *vornarch,
					 frame_info_ptr this_frame);

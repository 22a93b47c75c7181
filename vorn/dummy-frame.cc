// Dummy frames of inferior calls.  Without a live program no call is
// ever made, so no dummy frame exists.

#include "vorn/defs.h"
#include "vorn/dummy-frame.h"

struct frame_id
default_dummy_id (struct vornarch *vornarch, frame_info_ptr this_frame)
{
  error (_("No stack."));
}

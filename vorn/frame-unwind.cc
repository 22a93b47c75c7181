// Frame unwinders.  Without a live program there is no frame to unwind.

#include "vorn/defs.h"
#include "vorn/frame-unwind.h"

#include "vorn/frame.h"

CORE_ADDR
default_unwind_pc (struct vornarch *vornarch, frame_info_ptr next_frame)
{
  error (_("No stack."));
}

CORE_ADDR
default_unwind_sp (struct vornarch *vornarch, frame_info_ptr next_frame)
{
  error (_("No stack."));
}

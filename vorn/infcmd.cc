// Commands on the inferior's state.  Without a live program there are no
// registers to print.

#include "vorn/defs.h"
#include "vorn/infcmd.h"

#include "vorn/frame.h"

void
default_print_registers_info (struct vornarch *vornarch,
			      struct ui_file *file, frame_info_ptr frame,
			      int regnum, int print_all)
{
  error (_("The program has no registers now."));
}

void
default_print_float_info (struct vornarch *vornarch, struct ui_file *file,
			  frame_info_ptr frame, const char *args)
{
  error (_("The program has no registers now."));
}

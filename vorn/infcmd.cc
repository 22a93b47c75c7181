// Commands on the inferior's state.  Without a live program there are no
// registers to print.

#include "vorn/defs.h"
#include "vorn/infcmd.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"

#include "vorn/breakpoint.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/observable.h"
#include "vorn/solib.h"
#include "vorn/target-descriptions.h"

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

void
post_create_inferior (int from_tty)
{
  /* The frames of a new process are unknown.  */
  reinit_frame_cache ();

  /* The target may describe registers the executable's architecture
     lacks (an XSAVE feature mask, say).  */
  target_find_description ();

  solib_create_inferior_hook (from_tty);
  breakpoint_re_set ();

  vorn::observers::inferior_created.notify (current_inferior ());
}

/* The prefix of the commands that undo a "set".  */

void _initialize_infcmd ();
void
_initialize_infcmd ()
{
  add_basic_prefix_cmd ("unset", no_class, _("\
Complement to certain \"set\" commands."),
			&unsetlist, 0, &cmdlist);
}

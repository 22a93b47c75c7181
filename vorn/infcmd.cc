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
#include "vorn/progspace.h"
#include "vorn/solib.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/arch-utils.h"
#include "vorn/vornarch.h"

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

  if (current_program_space->exec_bfd () != nullptr)
    {
      const unsigned solib_add_generation
	= current_program_space->solib_add_generation;

      solib_create_inferior_hook (from_tty);

      /* A hook that read no libraries (a core file) leaves it to us.  */
      if (current_program_space->solib_add_generation
	  == solib_add_generation)
	{
	  if (info_verbose)
	    warning (_("platform-specific solib_create_inferior_hook did "
		       "not load initial shared libraries."));

	  if (!vornarch_has_global_solist (target_vornarch ()))
	    solib_add (nullptr, 0, auto_solib_add);
	}
    }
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

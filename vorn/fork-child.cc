// What the debugger adds to the fork of a new inferior: the settings
// "exec-wrapper" and "startup-with-shell", the hooks around the fork
// (user interface and terminal), and the start-up run through the exec
// traps with the inferior marked as starting up.

#include "vorn/defs.h"
#include "vorn/fork-child.h"

#include <stdio.h>

#include "vorn/bt-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/inferior.h"
#include "vorn/inflow.h"
#include "vorn/nat/fork-inferior.h"
#include "vorn/process-stratum-target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/utils.h"

/* "set exec-wrapper": empty for none.  */
static std::string exec_wrapper;

/* The user interface that was current when the fork began.  */
static struct ui *saved_ui = nullptr;

const char *
get_exec_wrapper ()
{
  return !exec_wrapper.empty () ? exec_wrapper.c_str () : nullptr;
}

void
prefork_hook (const char *args)
{
  vorn_assert (saved_ui == NULL);
  /* The fork happens with the main user interface current, so that the
     child's terminal is the main one's; the parent restores this.  */
  saved_ui = current_ui;
  current_ui = main_ui;

  new_tty_prefork (current_inferior ()->tty ());
}

void
postfork_hook (pid_t pid)
{
  inferior_appeared (current_inferior (), pid);

  vorn_assert (saved_ui != NULL);
  current_ui = saved_ui;
  saved_ui = nullptr;

  new_tty_postfork ();
}

void
postfork_child_hook ()
{
  /* A new session when the program has a terminal of its own; otherwise
     a process group of its own, so that Ctrl-C at our terminal reaches
     the debugger first.  */
  if (create_tty_session () <= 0)
    {
      if (vorn_setpgid () == -1)
	{
	  char buf[256];
	  int len = xsnprintf (buf, sizeof (buf), "%s: %s\n",
			       "setpgrp failed in child",
			       safe_strerror (errno));
	  ssize_t ignored = write (2, buf, len);
	  (void) ignored;
	}
    }

  new_tty ();
}

ptid_t
vorn_startup_inferior (pid_t pid, int num_traps)
{
  inferior *inf = current_inferior ();
  process_stratum_target *proc_target = inf->process_target ();

  ptid_t ptid;
  {
    scoped_restore save_starting_up
      = make_scoped_restore (&inf->starting_up, true);
    ptid = startup_inferior (proc_target, pid, num_traps, nullptr, nullptr);
  }

  /* The process stands stopped at its entry.  */
  set_executing (proc_target, ptid, false);
  return ptid;
}

static void
unset_exec_wrapper_command (const char *args, int from_tty)
{
  exec_wrapper.clear ();
}

static void
show_startup_with_shell (ui_file *file, int from_tty,
			 struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Use of shell to start subprocesses is %s.\n"),
	       value);
}

void _initialize_fork_child ();
void
_initialize_fork_child ()
{
  add_setshow_filename_cmd ("exec-wrapper", class_run, &exec_wrapper, _("\
Set a wrapper for running programs.\n\
The wrapper prepares the system and environment for the new program."),
			    _("\
Show the wrapper for running programs."), nullptr,
			    nullptr, nullptr,
			    &setlist, &showlist);

  add_cmd ("exec-wrapper", class_run, unset_exec_wrapper_command,
	   _("Disable use of an execution wrapper."),
	   &unsetlist);

  add_setshow_boolean_cmd ("startup-with-shell", class_support,
			   &startup_with_shell, _("\
Set use of shell to start subprocesses.  The default is on."), _("\
Show use of shell to start subprocesses."), nullptr,
			   nullptr,
			   show_startup_with_shell,
			   &setlist, &showlist);
}

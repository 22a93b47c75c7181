// The inferior event handler, through which targets report events and a
// finished execution command completes, and the program status commands
// "info program" and "info proc".

#include "vorn/defs.h"
#include "vorn/inf-loop.h"

#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/event-top.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/process-stratum-target.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"

void
inferior_event_handler (enum inferior_event_type event_type)
{
  switch (event_type)
    {
    case INF_REG_EVENT:
      fetch_inferior_event ();
      break;

    case INF_EXEC_COMPLETE:
      /* The target leaves the event loop while the program is stopped.  */
      if (!non_stop)
	{
	  if (target_has_execution () && target_can_async_p ())
	    target_async (false);
	}

      /* A pending attach completes here.  */
      if (inferior_ptid != null_ptid)
	current_inferior ()->do_all_continuations ();

      if (current_ui->async)
	{
	  check_frame_language_change ();

	  /* An error of a breakpoint's commands ends a foreground command,
	     and is only shown when the user has the prompt already.  */
	  try
	    {
	      bpstat_do_actions ();
	    }
	  catch (const vorn_exception_error &e)
	    {
	      if (current_ui->prompt_state == PROMPT_BLOCKED)
		throw;
	      else
		exception_print (vorn_stderr, e);
	    }
	}
      break;

    default:
      vorn_printf (vorn_stderr, _("Event type not recognized.\n"));
      break;
    }
}

/* "info program".  */

static void
info_program_command (const char *args, int from_tty)
{
  if (!target_has_execution ())
    {
      vorn_printf (_("The program being debugged is not being run.\n"));
      return;
    }

  ptid_t ptid;
  process_stratum_target *proc_target;

  if (non_stop)
    {
      ptid = inferior_ptid;
      proc_target = current_inferior ()->process_target ();
    }
  else
    get_last_target_status (&proc_target, &ptid, nullptr);

  if (ptid == null_ptid || ptid == minus_one_ptid)
    error (_("No selected thread."));

  thread_info *tp = find_thread_ptid (proc_target, ptid);

  if (tp == nullptr || tp->state == THREAD_EXITED)
    error (_("Invalid selected thread."));
  else if (tp->state == THREAD_RUNNING)
    error (_("Selected thread is running."));

  bpstat *bs = tp->control.stop_bpstat;
  int num;
  int stat = bpstat_num (&bs, &num);

  target_files_info ();
  vorn_printf (_("Program stopped at %s.\n"),
	       paddress (target_vornarch (), tp->stop_pc ()));
  if (tp->control.stop_step)
    vorn_printf (_("It stopped after being stepped.\n"));
  else if (stat != 0)
    {
      /* One line per breakpoint that explains the stop.  */
      while (stat != 0)
	{
	  if (stat < 0)
	    vorn_printf (_("It stopped at a breakpoint "
			   "that has since been deleted.\n"));
	  else
	    vorn_printf (_("It stopped at breakpoint %d.\n"), num);
	  stat = bpstat_num (&bs, &num);
	}
    }
  else if (tp->stop_signal () != VORN_SIGNAL_0)
    vorn_printf (_("It stopped with signal %s, %s.\n"),
		 vorn_signal_to_name (tp->stop_signal ()),
		 vorn_signal_to_string (tp->stop_signal ()));

  if (from_tty)
    vorn_printf (_("Type \"info stack\" or \"info "
		   "registers\" for more information.\n"));
}

/* "info proc" and its sub-commands.  */

static void
info_proc_cmd_1 (const char *args, enum info_proc_what what, int from_tty)
{
  struct vornarch *arch = get_current_arch ();

  if (!target_info_proc (args, what))
    {
      if (vornarch_info_proc_p (arch))
	vornarch_info_proc (arch, args, what);
      else
	error (_("Not supported on this target."));
    }
}

static void
info_proc_cmd (const char *args, int from_tty)
{
  info_proc_cmd_1 (args, IP_MINIMAL, from_tty);
}

static void
info_proc_cmd_mappings (const char *args, int from_tty)
{
  info_proc_cmd_1 (args, IP_MAPPINGS, from_tty);
}

static void
info_proc_cmd_stat (const char *args, int from_tty)
{
  info_proc_cmd_1 (args, IP_STAT, from_tty);
}

static void
info_proc_cmd_status (const char *args, int from_tty)
{
  info_proc_cmd_1 (args, IP_STATUS, from_tty);
}

static void
info_proc_cmd_cwd (const char *args, int from_tty)
{
  info_proc_cmd_1 (args, IP_CWD, from_tty);
}

static void
info_proc_cmd_cmdline (const char *args, int from_tty)
{
  info_proc_cmd_1 (args, IP_CMDLINE, from_tty);
}

static void
info_proc_cmd_exe (const char *args, int from_tty)
{
  info_proc_cmd_1 (args, IP_EXE, from_tty);
}

static void
info_proc_cmd_files (const char *args, int from_tty)
{
  info_proc_cmd_1 (args, IP_FILES, from_tty);
}

static void
info_proc_cmd_all (const char *args, int from_tty)
{
  info_proc_cmd_1 (args, IP_ALL, from_tty);
}

void _initialize_inf_loop ();
void
_initialize_inf_loop ()
{
  static cmd_list_element *info_proc_cmdlist;

  add_info ("program", info_program_command,
	    _("Execution status of the program."));

  add_prefix_cmd ("proc", class_info, info_proc_cmd,
		  _("\
Show additional information about a process.\n\
Specify any process id, or use the program being debugged by default."),
		  &info_proc_cmdlist,
		  1/*allow-unknown*/, &infolist);

  add_cmd ("mappings", class_info, info_proc_cmd_mappings, _("\
List memory regions mapped by the specified process."),
	   &info_proc_cmdlist);

  add_cmd ("stat", class_info, info_proc_cmd_stat, _("\
List process info from /proc/PID/stat."),
	   &info_proc_cmdlist);

  add_cmd ("status", class_info, info_proc_cmd_status, _("\
List process info from /proc/PID/status."),
	   &info_proc_cmdlist);

  add_cmd ("cwd", class_info, info_proc_cmd_cwd, _("\
List current working directory of the specified process."),
	   &info_proc_cmdlist);

  add_cmd ("cmdline", class_info, info_proc_cmd_cmdline, _("\
List command line arguments of the specified process."),
	   &info_proc_cmdlist);

  add_cmd ("exe", class_info, info_proc_cmd_exe, _("\
List absolute filename for executable of the specified process."),
	   &info_proc_cmdlist);

  add_cmd ("files", class_info, info_proc_cmd_files, _("\
List files opened by the specified process."),
	   &info_proc_cmdlist);

  add_cmd ("all", class_info, info_proc_cmd_all, _("\
List all available info about the specified process."),
	   &info_proc_cmdlist);
}

// The "maintenance" command and its sub-prefixes, the commands that provoke
// internal problems for testing, and the per-command statistics.

#include "defs.h"
#include "maint.h"

#include <ctime>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include "cli/cli-cmds.h"
#include "cli/cli-decode.h"
#include "cli/cli-setshow.h"
#include "cli/cli-utils.h"
#include "command.h"
#include "top.h"
#include "utils.h"
#include "vornsupport/run-time-clock.h"

static cmd_list_element *per_command_setlist;
static cmd_list_element *per_command_showlist;

void *lim_at_start;

static void
maintenance_dump_me (const char *args, int from_tty)
{
  if (query (_("Should VORN dump core? ")))
    {
      signal (SIGQUIT, SIG_DFL);
      kill (getpid (), SIGQUIT);
    }
}

/* Provoke the report of an internal problem, to test it (or to write a
   core file without leaving the debugger).  */

static void
maintenance_internal_error (const char *args, int from_tty)
{
  internal_error ("%s", (args == NULL ? "" : args));
}

static void
maintenance_internal_warning (const char *args, int from_tty)
{
  internal_warning ("%s", (args == NULL ? "" : args));
}

static void
maintenance_demangler_warning (const char *args, int from_tty)
{
  demangler_warning (__FILE__, __LINE__, "%s", (args == NULL ? "" : args));
}

/* Per-command statistics.  */

static bool per_command_time;
static bool per_command_space;
static bool per_command_symtab;

void
set_per_command_time (int new_value)
{
  per_command_time = new_value != 0;
}

void
set_per_command_space (int new_value)
{
  per_command_space = new_value != 0;
}

/* "maintenance time NUMBER".  */

static void
maintenance_time_display (const char *args, int from_tty)
{
  if (args == NULL || *args == '\0')
    vorn_printf (_("\"maintenance time\" takes a numeric argument.\n"));
  else
    set_per_command_time (strtol (args, NULL, 10));
}

/* "maintenance space NUMBER".  */

static void
maintenance_space_display (const char *args, int from_tty)
{
  if (args == NULL || *args == '\0')
    vorn_printf ("\"maintenance space\" takes a numeric argument.\n");
  else
    set_per_command_space (strtol (args, NULL, 10));
}

/* "maintenance set per-command [on/off]" switches all three displays.  */

static void
set_per_command_cmd (const char *args, int from_tty)
{
  struct cmd_list_element *list;
  int val;

  val = parse_cli_boolean_value (args);
  if (val < 0)
    error (_("Bad value for 'mt set per-command no'."));

  for (list = per_command_setlist; list != NULL; list = list->next)
    if (list->var->type () == var_boolean)
      {
	vorn_assert (list->type == set_cmd);
	do_set_command (args, from_tty, list);
      }
}

/* The heap size: the current program break less the one at start.  */

static long
current_space ()
{
  return (long) ((char *) sbrk (0) - (char *) lim_at_start);
}

scoped_command_stats::scoped_command_stats (bool msg_type)
  : m_msg_type (msg_type)
{
  if (!m_msg_type || per_command_space)
    {
      m_start_space = current_space ();
      m_space_enabled = 1;
    }
  else
    m_space_enabled = 0;

  if (msg_type == 0 || per_command_time)
    {
      using namespace std::chrono;

      m_start_cpu_time = duration_cast<microseconds>
	(run_time_clock::now ().time_since_epoch ());
      m_start_wall_time = steady_clock::now ();
      m_time_enabled = 1;

      if (per_command_time)
	print_time (_("command started"));
    }
  else
    m_time_enabled = 0;

  if (msg_type == 0 || per_command_symtab)
    {
      /* Symbol tables are not read yet, so every count is 0.  */
      m_start_nr_symtabs = 0;
      m_start_nr_compunit_symtabs = 0;
      m_start_nr_blocks = 0;
      m_symtab_enabled = 1;
    }
  else
    m_symtab_enabled = 0;

  /* Time spent waiting for the user is left out of the wall time.  */
  reset_prompt_for_continue_wait_time ();
}

scoped_command_stats::~scoped_command_stats ()
{
  /* A command reports only what a display asks for; start-up took every
     reading because the settings were not known yet.  */
  if (m_msg_type && !per_command_time && !per_command_space
      && !per_command_symtab)
    return;

  if (m_time_enabled && per_command_time)
    {
      print_time (_("command finished"));

      using namespace std::chrono;

      run_time_clock::duration cmd_time
	= run_time_clock::now ().time_since_epoch () - m_start_cpu_time;

      steady_clock::duration wall_time
	= steady_clock::now () - m_start_wall_time;
      wall_time -= get_prompt_for_continue_wait_time ();

      vorn_printf (vorn_stdlog,
		   !m_msg_type
		   ? _("Startup time: %.6f (cpu), %.6f (wall)\n")
		   : _("Command execution time: %.6f (cpu), %.6f (wall)\n"),
		   duration<double> (cmd_time).count (),
		   duration<double> (wall_time).count ());
    }

  if (m_space_enabled && per_command_space)
    {
      long space_now = current_space ();
      long space_diff = space_now - m_start_space;

      vorn_printf (vorn_stdlog,
		   !m_msg_type
		   ? _("Space used: %ld (%s%ld during startup)\n")
		   : _("Space used: %ld (%s%ld for this command)\n"),
		   space_now,
		   (space_diff >= 0 ? "+" : ""),
		   space_diff);
    }

  if (m_symtab_enabled && per_command_symtab)
    {
      int nr_symtabs = 0, nr_compunit_symtabs = 0, nr_blocks = 0;

      vorn_printf (vorn_stdlog,
		   _("#symtabs: %d (+%d),"
		     " #compunits: %d (+%d),"
		     " #blocks: %d (+%d)\n"),
		   nr_symtabs,
		   nr_symtabs - m_start_nr_symtabs,
		   nr_compunit_symtabs,
		   (nr_compunit_symtabs
		    - m_start_nr_compunit_symtabs),
		   nr_blocks,
		   nr_blocks - m_start_nr_blocks);
    }
}

void
scoped_command_stats::print_time (const char *msg)
{
  using namespace std::chrono;

  auto now = system_clock::now ();
  auto ticks = now.time_since_epoch ().count () / (1000 * 1000);
  auto millis = ticks % 1000;

  std::time_t as_time = system_clock::to_time_t (now);
  struct tm tm;
  localtime_r (&as_time, &tm);

  char out[100];
  strftime (out, sizeof (out), "%F %H:%M:%S", &tm);

  vorn_printf (vorn_stdlog, "%s.%03d - %s\n", out, (int) millis, msg);
}

void _initialize_maint_cmds ();
void
_initialize_maint_cmds ()
{
  cmd_list_element *maintenance_cmd
    = add_basic_prefix_cmd ("maintenance", class_maintenance, _("\
Commands for use by VORN maintainers.\n\
Includes commands to dump specific internal VORN structures in\n\
a human readable form, to cause VORN to deliberately dump core, etc."),
			    &maintenancelist, 0,
			    &cmdlist);

  add_com_alias ("mt", maintenance_cmd, class_maintenance, 1);

  cmd_list_element *maintenance_info_cmd
    = add_basic_prefix_cmd ("info", class_maintenance, _("\
Commands for showing internal info about the program being debugged."),
			    &maintenanceinfolist, 0,
			    &maintenancelist);
  add_alias_cmd ("i", maintenance_info_cmd, class_maintenance, 1,
		 &maintenancelist);

  add_basic_prefix_cmd ("print", class_maintenance,
			_("Maintenance command for printing VORN internal state."),
			&maintenanceprintlist, 0,
			&maintenancelist);

  add_basic_prefix_cmd ("flush", class_maintenance,
			_("Maintenance command for flushing VORN internal caches."),
			&maintenanceflushlist, 0,
			&maintenancelist);

  add_basic_prefix_cmd ("set", class_maintenance, _("\
Set VORN internal variables used by the VORN maintainer.\n\
Configure variables internal to VORN that aid in VORN's maintenance"),
			&maintenance_set_cmdlist,
			0/*allow-unknown*/,
			&maintenancelist);

  add_show_prefix_cmd ("show", class_maintenance, _("\
Show VORN internal variables used by the VORN maintainer.\n\
Configure variables internal to VORN that aid in VORN's maintenance"),
		       &maintenance_show_cmdlist,
		       0/*allow-unknown*/,
		       &maintenancelist);

  add_basic_prefix_cmd ("check", class_maintenance, _("\
Commands for checking internal vorn state."),
			&maintenancechecklist, 0,
			&maintenancelist);

  add_cmd ("dump-me", class_maintenance, maintenance_dump_me, _("\
Get fatal error; make debugger dump its core.\n\
VORN sets its handling of SIGQUIT back to SIG_DFL and then sends\n\
itself a SIGQUIT signal."),
	   &maintenancelist);

  add_cmd ("internal-error", class_maintenance,
	   maintenance_internal_error, _("\
Give VORN an internal error.\n\
Cause VORN to behave as if an internal error was detected."),
	   &maintenancelist);

  add_cmd ("internal-warning", class_maintenance,
	   maintenance_internal_warning, _("\
Give VORN an internal warning.\n\
Cause VORN to behave as if an internal warning was reported."),
	   &maintenancelist);

  add_cmd ("demangler-warning", class_maintenance,
	   maintenance_demangler_warning, _("\
Give VORN a demangler warning.\n\
Cause VORN to behave as if a demangler warning was reported."),
	   &maintenancelist);

  add_prefix_cmd ("per-command", class_maintenance, set_per_command_cmd, _("\
Per-command statistics settings."),
		    &per_command_setlist,
		    1/*allow-unknown*/, &maintenance_set_cmdlist);

  add_show_prefix_cmd ("per-command", class_maintenance, _("\
Show per-command statistics settings."),
		       &per_command_showlist,
		       0/*allow-unknown*/, &maintenance_show_cmdlist);

  add_setshow_boolean_cmd ("time", class_maintenance,
			   &per_command_time, _("\
Set whether to display per-command execution time."), _("\
Show whether to display per-command execution time."),
			   _("\
If enabled, the execution time for each command will be\n\
displayed following the command's output."),
			   NULL, NULL,
			   &per_command_setlist, &per_command_showlist);

  add_setshow_boolean_cmd ("space", class_maintenance,
			   &per_command_space, _("\
Set whether to display per-command space usage."), _("\
Show whether to display per-command space usage."),
			   _("\
If enabled, the space usage for each command will be\n\
displayed following the command's output."),
			   NULL, NULL,
			   &per_command_setlist, &per_command_showlist);

  add_setshow_boolean_cmd ("symtab", class_maintenance,
			   &per_command_symtab, _("\
Set whether to display per-command symtab statistics."), _("\
Show whether to display per-command symtab statistics."),
			   _("\
If enabled, the basic symtab statistics for each command will be\n\
displayed following the command's output."),
			   NULL, NULL,
			   &per_command_setlist, &per_command_showlist);

  /* The same as "mt set per-command time on".  */
  add_cmd ("time", class_maintenance, maintenance_time_display, _("\
Set the display of time usage.\n\
If nonzero, will cause the execution time for each command to be\n\
displayed, following the command's output."),
	   &maintenancelist);

  /* The same as "mt set per-command space on".  */
  add_cmd ("space", class_maintenance, maintenance_space_display, _("\
Set the display of space usage.\n\
If nonzero, will cause the execution space for each command to be\n\
displayed, following the command's output."),
	   &maintenancelist);

}

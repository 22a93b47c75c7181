/* Output logging: the "set logging" settings, the log file, and handing
   it to the current interpreter, which routes its streams through it.  */

#include "vorn/defs.h"
#include "vorn/cli/cli-logging.h"

#include <string>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-style.h"
#include "vorn/interps.h"
#include "vorn/ui-file.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vornsupport/errors.h"

/* The file being logged to; empty exactly while not logging.  */
static std::string saved_filename;

static std::string logging_filename = "vorn.txt";

static bool logging_overwrite;

static bool logging_redirect;

static bool debug_redirect;

static bool logging_enabled;

/* The log file while logging; the interpreter owns it.  */
static stdio_file *log_file;

static void
show_logging_filename (ui_file *file, int from_tty, cmd_list_element *c,
		       const char *value)
{
  vorn_printf (file, "The current logfile is \"%ps\".\n",
	       styled_string (file_name_style.style (), value));
}

/* The switches take effect at the next start only.  */

static void
maybe_warn_already_logging ()
{
  if (!saved_filename.empty ())
    warning ("Currently logging to %s.  Turn the logging off and on to "
	     "make the new setting effective.", saved_filename.c_str ());
}

static void
set_logging_overwrite (const char *args, int from_tty, cmd_list_element *c)
{
  maybe_warn_already_logging ();
}

static void
show_logging_overwrite (ui_file *file, int from_tty, cmd_list_element *c,
			const char *value)
{
  if (logging_overwrite)
    vorn_printf (file, "on: Logging overwrites the log file.\n");
  else
    vorn_printf (file, "off: Logging appends to the log file.\n");
}

static void
set_logging_redirect (const char *args, int from_tty, cmd_list_element *c)
{
  maybe_warn_already_logging ();
}

static void
show_logging_redirect (ui_file *file, int from_tty, cmd_list_element *c,
		       const char *value)
{
  if (logging_redirect)
    vorn_printf (file, "on: Output will go only to the log file.\n");
  else
    vorn_printf (file,
		 "off: Output will go to both the screen and the log file.\n");
}

static void
show_logging_debug_redirect (ui_file *file, int from_tty,
			     cmd_list_element *c, const char *value)
{
  if (debug_redirect)
    vorn_printf (file, "on: Debug output will go only to the log file.\n");
  else
    vorn_printf (file, "off: Debug output will go to both the screen and "
		 "the log file.\n");
}

/* Give the interpreter back its own streams and release the log.  */

static void
pop_output_files ()
{
  current_interp_set_logging (nullptr, false, false);

  /* As handle_redirections did.  */
  if (!current_uiout->is_mi_like_p ())
    current_uiout->redirect (nullptr);
}

/* Start logging to logging_filename.  */

static void
handle_redirections (int from_tty)
{
  if (!saved_filename.empty ())
    {
      vorn_printf ("Already logging to %s.\n", saved_filename.c_str ());
      return;
    }

  stdio_file_up log (new no_terminal_escape_file ());
  if (!log->open (logging_filename.c_str (), logging_overwrite ? "w" : "a"))
    {
      /* The setting was stored before this hook ran; logging is not
	 happening, so "show" must not say it is.  */
      logging_enabled = false;
      perror_with_name ("set logging");
    }

  /* Still to the screen only.  */
  if (from_tty)
    {
      if (!logging_redirect)
	vorn_printf ("Copying output to %s.\n", logging_filename.c_str ());
      else
	vorn_printf ("Redirecting output to %s.\n", logging_filename.c_str ());

      if (!debug_redirect)
	vorn_printf ("Copying debug output to %s.\n",
		     logging_filename.c_str ());
      else
	vorn_printf ("Redirecting debug output to %s.\n",
		     logging_filename.c_str ());
    }

  saved_filename = logging_filename;
  log_file = log.get ();

  current_interp_set_logging (std::move (log), logging_redirect,
			      debug_redirect);

  /* Tables and fields reach the log too.  The new standard output, not
     the log file itself: the interpreter may have made a tee.  A
     machine-interface output keeps its own scheme.  */
  if (!current_uiout->is_mi_like_p ())
    current_uiout->redirect (vorn_stdout);
}

static void
set_logging_off (const char *args, int from_tty)
{
  if (saved_filename.empty ())
    return;

  pop_output_files ();
  log_file = nullptr;
  if (from_tty)
    vorn_printf ("Done logging to %s.\n", saved_filename.c_str ());
  saved_filename.clear ();
}

void
check_logging_write_error ()
{
  if (log_file == nullptr)
    return;

  /* The stream buffers: a write error may show only when it is
     flushed.  */
  log_file->flush ();
  int errnum = log_file->write_error ();
  if (errnum == 0)
    return;

  /* Off first, so that the warning does not go to the log.  */
  std::string name = saved_filename;
  logging_enabled = false;
  set_logging_off (nullptr, 0);
  warning (_("Error writing to log file %s: %s.  Logging turned off."),
	   name.c_str (), safe_strerror (errnum));
}

static void
set_logging_enabled (const char *args, int from_tty, cmd_list_element *c)
{
  if (logging_enabled)
    handle_redirections (from_tty);
  else
    set_logging_off (args, from_tty);
}

static void
show_logging_enabled (ui_file *file, int from_tty, cmd_list_element *c,
		      const char *value)
{
  if (logging_enabled)
    vorn_printf (file, "on: Logging is enabled.\n");
  else
    vorn_printf (file, "off: Logging is disabled.\n");
}

void _initialize_cli_logging ();
void
_initialize_cli_logging ()
{
  static cmd_list_element *set_logging_cmdlist, *show_logging_cmdlist;

  add_setshow_prefix_cmd ("logging", class_support,
			  "Set logging options.",
			  "Show logging options.",
			  &set_logging_cmdlist, &show_logging_cmdlist,
			  &setlist, &showlist);

  add_setshow_boolean_cmd ("overwrite", class_support, &logging_overwrite,
			   "Set whether logging overwrites or appends to the "
			   "log file.",
			   "Show whether logging overwrites or appends to the "
			   "log file.",
			   "If set, logging overwrites the log file.",
			   set_logging_overwrite,
			   show_logging_overwrite,
			   &set_logging_cmdlist, &show_logging_cmdlist);

  add_setshow_boolean_cmd ("redirect", class_support, &logging_redirect,
			   "Set the logging output mode.",
			   "Show the logging output mode.",
			   "If redirect is off, output will go to both the "
			   "screen and the log file.\n"
			   "If redirect is on, output will go only to the log "
			   "file.",
			   set_logging_redirect,
			   show_logging_redirect,
			   &set_logging_cmdlist, &show_logging_cmdlist);

  add_setshow_boolean_cmd ("debugredirect", class_support, &debug_redirect,
			   "Set the logging debug output mode.",
			   "Show the logging debug output mode.",
			   "If debug redirect is off, debug will go to both "
			   "the screen and the log file.\n"
			   "If debug redirect is on, debug will go only to the "
			   "log file.",
			   set_logging_redirect,
			   show_logging_debug_redirect,
			   &set_logging_cmdlist, &show_logging_cmdlist);

  add_setshow_filename_cmd ("file", class_support, &logging_filename,
			    "Set the current logfile.",
			    "Show the current logfile.",
			    "The logfile is used when directing VORN's output.",
			    nullptr,
			    show_logging_filename,
			    &set_logging_cmdlist, &show_logging_cmdlist);

  set_show_commands setshow_logging_enabled_cmds
    = add_setshow_boolean_cmd ("enabled", class_support, &logging_enabled,
			       "Enable logging.",
			       "Show whether logging is enabled.",
			       "When on, enable logging.",
			       set_logging_enabled,
			       show_logging_enabled,
			       &set_logging_cmdlist, &show_logging_cmdlist);

  cmd_list_element *set_logging_on_cmd
    = add_alias_cmd ("on", setshow_logging_enabled_cmds.set, class_support,
		     false, &set_logging_cmdlist);
  deprecate_cmd (set_logging_on_cmd, "set logging enabled on");
  set_logging_on_cmd->default_args = "on";

  cmd_list_element *set_logging_off_cmd
    = add_alias_cmd ("off", setshow_logging_enabled_cmds.set, class_support,
		     false, &set_logging_cmdlist);
  deprecate_cmd (set_logging_off_cmd, "set logging enabled off");
  set_logging_off_cmd->default_args = "off";
}

// The console interpreter: runs command lines, prints their errors, and
// shows the events of the debugged program on every console.

#include "vorn/defs.h"
#include "vorn/cli/cli-interp.h"

#include "vorn/breakpoint.h"
#include "vorn/cli/cli-out.h"
#include "vorn/event-top.h"
#include "vorn/infrun.h"
#include "vorn/inferior.h"
#include "vorn/observable.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vornsupport/scoped_restore.h"

cli_interp_base::cli_interp_base (const char *name)
  : interp (name)
{
}

cli_interp_base::~cli_interp_base () = default;

cli_interp::cli_interp (const char *name)
  : cli_interp_base (name)
{
  /* Create a default uiout builder for the CLI.  */
  m_cli_uiout = new cli_ui_out (vorn_stdout, ui_source_list);
}

cli_interp::~cli_interp ()
{
  delete m_cli_uiout;
}

/* The console interpreter of UI's top level, or null when UI's top-level
   interpreter is not console-style.  */
static cli_interp_base *
as_cli_interp_base (interp *interp)
{
  return dynamic_cast<cli_interp_base *> (interp);
}

bool
should_print_stop_to_console (struct interp *console_interp,
			      struct thread_info *tp)
{
  if ((bpstat_what (tp->control.stop_bpstat).main_action
       == BPSTAT_WHAT_STOP_NOISY)
      || tp->thread_fsm () == nullptr
      || tp->thread_fsm ()->command_interp == console_interp
      || !tp->thread_fsm ()->finished_p ())
    return true;
  return false;
}

/* Observers for several run control events.  If the interpreter is quiet
   (i.e., another interpreter is being run with interpreter-exec), print
   nothing.  */

static void
cli_base_on_normal_stop (struct bpstat *bs, int print_frame)
{
  if (!print_frame)
    return;

  /* This event is suppressed for the cli.  */
  if (cli_suppress_notification.normal_stop)
    return;

  SWITCH_THRU_ALL_UIS ()
    {
      struct interp *interp = top_level_interpreter ();
      cli_interp_base *cli = as_cli_interp_base (interp);
      if (cli == nullptr)
	continue;

      thread_info *thread = inferior_thread ();
      if (should_print_stop_to_console (interp, thread))
	print_stop_event (cli->interp_ui_out (), true);
    }
}

static void
cli_base_on_signal_received (enum vorn_signal siggnal)
{
  SWITCH_THRU_ALL_UIS ()
    {
      cli_interp_base *cli = as_cli_interp_base (top_level_interpreter ());
      if (cli == nullptr)
	continue;

      print_signal_received_reason (cli->interp_ui_out (), siggnal);
    }
}

static void
cli_base_on_end_stepping_range ()
{
  SWITCH_THRU_ALL_UIS ()
    {
      cli_interp_base *cli = as_cli_interp_base (top_level_interpreter ());
      if (cli == nullptr)
	continue;

      print_end_stepping_range_reason (cli->interp_ui_out ());
    }
}

static void
cli_base_on_signal_exited (enum vorn_signal siggnal)
{
  SWITCH_THRU_ALL_UIS ()
    {
      cli_interp_base *cli = as_cli_interp_base (top_level_interpreter ());
      if (cli == nullptr)
	continue;

      print_signal_exited_reason (cli->interp_ui_out (), siggnal);
    }
}

static void
cli_base_on_exited (int exitstatus)
{
  SWITCH_THRU_ALL_UIS ()
    {
      cli_interp_base *cli = as_cli_interp_base (top_level_interpreter ());
      if (cli == nullptr)
	continue;

      print_exited_reason (cli->interp_ui_out (), exitstatus);
    }
}

static void
cli_base_on_no_history ()
{
  SWITCH_THRU_ALL_UIS ()
    {
      cli_interp_base *cli = as_cli_interp_base (top_level_interpreter ());
      if (cli == nullptr)
	continue;

      print_no_history_reason (cli->interp_ui_out ());
    }
}

static void
cli_base_on_sync_execution_done ()
{
  cli_interp_base *cli = as_cli_interp_base (top_level_interpreter ());
  if (cli == nullptr)
    return;

  display_vorn_prompt (NULL);
}

static void
cli_base_on_command_error ()
{
  cli_interp_base *cli = as_cli_interp_base (top_level_interpreter ());
  if (cli == nullptr)
    return;

  display_vorn_prompt (NULL);
}

static void
cli_base_on_user_selected_context_changed (user_selected_what selection)
{
  /* This event is suppressed for the cli.  */
  if (cli_suppress_notification.user_selected_context)
    return;

  thread_info *tp = inferior_ptid != ptid_t::make_null () ? inferior_thread ()
							   : nullptr;

  SWITCH_THRU_ALL_UIS ()
    {
      cli_interp_base *cli = as_cli_interp_base (top_level_interpreter ());
      if (cli == nullptr)
	continue;

      if (selection & USER_SELECTED_INFERIOR)
	print_selected_inferior (cli->interp_ui_out ());

      if (tp != NULL
	  && ((selection & (USER_SELECTED_THREAD | USER_SELECTED_FRAME))))
	print_selected_thread_frame (cli->interp_ui_out (), selection);
    }
}

void
cli_interp::init (bool top_level)
{
}

void
cli_interp::resume ()
{
  struct ui *ui = current_ui;
  struct ui_file *stream;

  /* The consoles of several interpreters share the UI's streams; write
     to the current standard output while this one reads.  */
  stream = m_cli_uiout->set_stream (vorn_stdout);
  if (stream != vorn_stdout)
    {
      m_cli_uiout->set_stream (stream);
      stream = NULL;
    }

  vorn_setup_readline (1);

  ui->input_handler = command_line_handler;

  if (stream != NULL)
    m_cli_uiout->set_stream (vorn_stdout);
}

void
cli_interp::suspend ()
{
  vorn_disable_readline ();
}

vorn_exception
cli_interp::exec (const char *command_str)
{
  struct ui_file *old_stream;

  /* The stream is fetched anew for every command, since logging and
     output capture may have replaced it.  */
  old_stream = m_cli_uiout->set_stream (vorn_stdout);

  vorn_exception result;
  {
    scoped_restore save_uiout
      = make_scoped_restore (&current_uiout, (ui_out *) m_cli_uiout);

    try
      {
	execute_command (command_str, 1);
      }
    catch (vorn_exception &exception)
      {
	exception_print (vorn_stderr, exception);
	result = std::move (exception);
      }
  }

  m_cli_uiout->set_stream (old_stream);
  return result;
}

bool
cli_interp_base::supports_command_editing ()
{
  return true;
}

ui_out *
cli_interp::interp_ui_out ()
{
  return m_cli_uiout;
}

void
cli_interp_base::set_logging (ui_file_up logfile, bool logging_redirect,
			      bool debug_redirect)
{
  if (logfile != nullptr)
    {
      vorn_assert (m_saved_output == nullptr);
      m_saved_output.reset (new saved_output_files);
      m_saved_output->out = vorn_stdout;
      m_saved_output->err = vorn_stderr;
      m_saved_output->log = vorn_stdlog;
      m_saved_output->targ = vorn_stdtarg;
      m_saved_output->targerr = vorn_stdtargerr;

      ui_file *logfile_p = logfile.get ();
      m_saved_output->logfile_holder = std::move (logfile);

      /* The new stdout and stderr only depend on whether logging
	 redirection is being done.  */
      ui_file *new_stdout = logfile_p;
      ui_file *new_stderr = logfile_p;
      if (!logging_redirect)
	{
	  m_saved_output->stdout_holder.reset
	    (new tee_file (vorn_stdout, logfile_p));
	  new_stdout = m_saved_output->stdout_holder.get ();
	  m_saved_output->stderr_holder.reset
	    (new tee_file (vorn_stderr, logfile_p));
	  new_stderr = m_saved_output->stderr_holder.get ();
	}

      m_saved_output->stdlog_holder.reset
	(new timestamped_file (debug_redirect ? logfile_p : new_stderr));

      vorn_stdout = new_stdout;
      vorn_stdlog = m_saved_output->stdlog_holder.get ();
      vorn_stderr = new_stderr;
      vorn_stdtarg = new_stderr;
      vorn_stdtargerr = new_stderr;
    }
  else
    {
      vorn_stdout = m_saved_output->out;
      vorn_stderr = m_saved_output->err;
      vorn_stdlog = m_saved_output->log;
      vorn_stdtarg = m_saved_output->targ;
      vorn_stdtargerr = m_saved_output->targerr;

      m_saved_output.reset (nullptr);
    }
}

void
cli_interp_base::pre_command_loop ()
{
  display_vorn_prompt (NULL);
}

/* Factory for CLI interpreters.  */

static struct interp *
cli_interp_factory (const char *name)
{
  return new cli_interp (name);
}

static const vorn::observers::token cli_interp_base_token;

const vorn::observers::token &
cli_interp_base_observer_token ()
{
  return cli_interp_base_token;
}

void _initialize_cli_interp ();
void
_initialize_cli_interp ()
{
  interp_factory_register (INTERP_CONSOLE, cli_interp_factory);

  /* Note these all work for both the CLI and TUI interpreters.  */
  vorn::observers::normal_stop.attach (cli_base_on_normal_stop,
				       cli_interp_base_token,
				       "cli-interp-base");
  vorn::observers::end_stepping_range.attach (cli_base_on_end_stepping_range,
					      "cli-interp-base");
  vorn::observers::signal_received.attach (cli_base_on_signal_received,
					   cli_interp_base_token,
					   "cli-interp-base");
  vorn::observers::signal_exited.attach (cli_base_on_signal_exited,
					 "cli-interp-base");
  vorn::observers::exited.attach (cli_base_on_exited, "cli-interp-base");
  vorn::observers::no_history.attach (cli_base_on_no_history,
				      "cli-interp-base");
  vorn::observers::sync_execution_done.attach
    (cli_base_on_sync_execution_done, "cli-interp-base");
  vorn::observers::command_error.attach (cli_base_on_command_error,
					 "cli-interp-base");
  vorn::observers::user_selected_context_changed.attach
    (cli_base_on_user_selected_context_changed, "cli-interp-base");
}

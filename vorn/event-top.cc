// The asynchronous front of each console: reading input with or without
// the line editor, assembling command lines, the prompt, and the signal
// handlers with the quit wake-up.

#include "vorn/defs.h"
#include "vorn/event-top.h"

#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include <readline/history.h>
#include <readline/readline.h>

#include "vorn/annotate.h"
#include "vorn/breakpoint.h"
#include "vorn/bt-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-script.h"
#include "vorn/command.h"
#include "vorn/extension.h"
#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/maint.h"
#include "vorn/observable.h"
#include "vorn/ser-event.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/version.h"
#include "vornsupport/async-event.h"
#include "vornsupport/event-loop.h"

/* The line editor's callback handler is installed.  */
static bool callback_handler_installed;

int call_stdin_event_handler_again_p;

void (*after_char_processing_hook) ();

bool bt_on_fatal_signal = true;

thread_local void (*thread_local_segv_handler) (int);

/* Set together with the quit flag, so that the event loop and
   interruptible_select wake up.  */
static struct serial_event *quit_serial_event;

/* The deferred halves of the signal handlers.  */
static struct async_signal_handler *sigint_token;
static struct async_signal_handler *async_sigterm_token;
static struct async_signal_handler *sigquit_token;
static struct async_signal_handler *sighup_token;
static struct async_signal_handler *sigtstp_token;

/* SIGHUP ends the debugger: it was not ignored when the debugger
   started.  */
static bool sighup_ends_debugger;

/* The value of "set debug event-loop".  */
static const char debug_event_loop_off[] = "off";
static const char debug_event_loop_all_except_ui[] = "all-except-ui";
static const char debug_event_loop_all[] = "all";

static const char *debug_event_loop_enum[] = {
  debug_event_loop_off,
  debug_event_loop_all_except_ui,
  debug_event_loop_all,
  nullptr
};

static const char *debug_event_loop_value = debug_event_loop_off;

/* The line editor.  */

/* Carries an exception raised inside the line editor's callback out of
   its C frames.  */
static struct vorn_exception vorn_rl_expt;

/* Let the line editor read one character; exceptions come back through
   the jump-buffer catcher instead of crossing its frames.  */

static struct vorn_exception
vorn_rl_callback_read_char_wrapper_sjlj ()
{
  TRY_SJLJ
    {
      rl_callback_read_char ();
#if RL_VERSION_MAJOR >= 8
      /* A signal the line editor received but did not act on yet must be
	 handled now, or the loop would wait for the next character
	 first.  */
      if (rl_pending_signal ())
	rl_check_signals ();
#endif
      if (after_char_processing_hook)
	(*after_char_processing_hook) ();
    }
  CATCH_SJLJ (ex, RETURN_MASK_ALL)
    {
      return ex;
    }
  END_CATCH_SJLJ

  return vorn_exception ();
}

void
vorn_rl_callback_read_char_wrapper (void *client_data)
{
  struct vorn_exception ex = vorn_rl_callback_read_char_wrapper_sjlj ();

  if (ex.reason < 0)
    throw_exception (std::move (ex));
}

/* The line editor's line handler: hand the line to the console's input
   handler, carrying any exception back over the editor's frames.  */

static void
vorn_rl_callback_handler (char *rl) noexcept
{
  /* Static, so that no object with a destructor lives in this frame when
     the long jump leaves it.  */
  static struct vorn_exception vorn_expt;
  struct ui *ui = current_ui;

  vorn_expt = vorn_exception ();
  try
    {
      /* The input handler owns RL from here on, also when it throws.  */
      ui->input_handler (rl);
    }
  catch (vorn_exception &ex)
    {
      vorn_expt = std::move (ex);
    }

  /* Carry the exception over the line editor's frames.  */
  if (vorn_expt.reason < 0)
    throw_exception_sjlj (vorn_expt);
}

void
vorn_rl_callback_handler_install (const char *prompt)
{
  vorn_assert (current_ui == main_ui);

  /* Installing again would reset the editor's input buffer and lose
     typed input.  */
  vorn_assert (!callback_handler_installed);

  rl_callback_handler_install (prompt, vorn_rl_callback_handler);
  callback_handler_installed = true;
}

void
vorn_rl_callback_handler_remove ()
{
  vorn_assert (current_ui == main_ui);

  rl_callback_handler_remove ();
  callback_handler_installed = false;
}

void
vorn_rl_callback_handler_reinstall ()
{
  vorn_assert (current_ui == main_ui);

  if (!callback_handler_installed)
    {
      vorn_rl_callback_handler_install (NULL);
    }
}

bool
vorn_rl_callback_handler_installed_p ()
{
  return callback_handler_installed;
}

/* Reading without editing: collect characters until a newline.  */

/* Characters read between two quit checks; a power of two.  */
static constexpr size_t quit_check_interval = 4096;

void
vorn_readline_no_editing_callback (void *client_data)
{
  int c;
  std::string line_buffer;
  struct ui *ui = current_ui;

  FILE *stream = ui->instream != nullptr ? ui->instream : ui->stdin_stream;
  vorn_assert (stream != nullptr);

  if (stream == ui->stdin_stream && ui->reads_lines_p ())
    {
      if (!ui->read_line (&line_buffer, false))
	{
	  ui->input_handler (NULL);
	  return;
	}
      /* The handler may block this console's input (a synchronous
	 execution command) or end it; the event only runs the next line
	 once the input is waited for again.  */
      if (ui->line_read_ahead ())
	mark_async_event_handler (ui->input_ahead_event);
      ui->input_handler (xstrdup (line_buffer.c_str ()));
      return;
    }

  /* A cooked terminal delivers a whole line at once; read all of it.  */
  while (1)
    {
      /* A line may have no end (input from /dev/zero): Control-C and
	 SIGTERM must act while it is read.  */
      if ((line_buffer.size () & (quit_check_interval - 1)) == 0)
	QUIT;

      c = fgetc (stream);

      if (c == EOF)
	{
	  if (!line_buffer.empty ())
	    {
	      /* A last line without a newline; the next call sees end of
		 input.  */
	      break;
	    }
	  ui->input_handler (NULL);
	  return;
	}

      if (c == '\n')
	{
	  if (!line_buffer.empty () && line_buffer.back () == '\r')
	    line_buffer.pop_back ();
	  break;
	}

      line_buffer += c;
    }

  ui->input_handler (xstrdup (line_buffer.c_str ()));
}

/* Console input.  */

static void
input_ahead_event_handler (vorn_client_data client_data)
{
  struct ui *ui = (struct ui *) client_data;

  clear_async_event_handler (ui->input_ahead_event);
  if (ui->file_handler_registered ())
    stdin_event_handler (0, ui);
}

void
ui::register_file_handler ()
{
  if (input_fd == -1)
    return;

  add_file_handler (input_fd, stdin_event_handler, this,
		    string_printf ("ui-%d", num), true);
  m_file_handler_registered = true;

  if (input_ahead_event == nullptr)
    input_ahead_event
      = create_async_event_handler (input_ahead_event_handler, this,
				    "ui-input-ahead");
  if (line_read_ahead ())
    mark_async_event_handler (input_ahead_event);
}

void
ui::unregister_file_handler ()
{
  if (input_fd != -1)
    delete_file_handler (input_fd);
  m_file_handler_registered = false;
}

void
ui_register_input_event_handler (struct ui *ui)
{
  ui->register_file_handler ();
}

void
ui_unregister_input_event_handler (struct ui *ui)
{
  ui->unregister_file_handler ();
}

void
stdin_event_handler (int error, void *client_data)
{
  struct ui *ui = (struct ui *) client_data;

  if (error)
    {
      /* Switch to the main UI, so diagnostics always go there.  */
      current_ui = main_ui;

      ui->unregister_file_handler ();
      if (main_ui == ui)
	{
	  vorn_printf (vorn_stderr, _("error detected on stdin\n"));
	  quit_command ((char *) 0, 0);
	}
      else
	{
	  delete ui;
	}
    }
  else
    {
      current_ui = ui;

      /* A Control-C typed just before more input is handled first, even
	 when the wait returned because the input was ready.  */
      QUIT;

      do
	{
	  call_stdin_event_handler_again_p = 0;
	  ui->call_readline (client_data);
	}
      while (call_stdin_event_handler_again_p != 0);
    }
}

void
async_enable_stdin ()
{
  struct ui *ui = current_ui;

  if (ui->prompt_state == PROMPT_BLOCKED)
    {
      target_terminal::ours ();
      ui->register_file_handler ();
      ui->prompt_state = PROMPT_NEEDED;
    }
}

void
async_disable_stdin ()
{
  struct ui *ui = current_ui;

  ui->prompt_state = PROMPT_BLOCKED;
  ui->unregister_file_handler ();
}

void
vorn_setup_readline (int editing)
{
  struct ui *ui = current_ui;

  /* Only the main console can edit (there is one line editor), and only
     a terminal.  */
  if (ISATTY (ui->instream) && editing && ui == main_ui
      && ui->instream != nullptr)
    {
      rl_instream = ui->instream;

      ui->command_editing = 1;

      ui->call_readline = vorn_rl_callback_read_char_wrapper;
    }
  else
    {
      ui->command_editing = 0;
      ui->call_readline = vorn_readline_no_editing_callback;
    }

  ui->register_file_handler ();
}

void
vorn_disable_readline ()
{
  struct ui *ui = current_ui;

  if (ui->command_editing)
    vorn_rl_callback_handler_remove ();
  ui->unregister_file_handler ();
}

void
change_line_handler (int editing)
{
  struct ui *ui = current_ui;

  if (ui != main_ui)
    return;

  if (!interp_supports_command_editing (top_level_interpreter ())
      || !interp_supports_command_editing (command_interp ()))
    return;

  /* The line editor needs a terminal; elsewhere editing stays off, and
     "show editing" says so.  */
  if (editing && !ISATTY (ui->instream))
    editing = 0;

  if (editing)
    {
      vorn_assert (ui == main_ui);

      ui->call_readline = vorn_rl_callback_read_char_wrapper;
    }
  else
    {
      if (ui->command_editing)
	vorn_rl_callback_handler_remove ();
      ui->call_readline = vorn_readline_no_editing_callback;
    }
  ui->command_editing = editing;
}

/* Command lines.  */

static const char end_of_input_marker_text[] = "";
const char *const end_of_input_marker = end_of_input_marker_text;

const char *
handle_line_of_input (std::string &cmd_line_buffer,
		      const char *rl, int repeat,
		      const char *annotation_suffix)
{
  struct ui *ui = current_ui;
  int from_tty = ui->instream == ui->stdin_stream;

  if (rl == NULL)
    return end_of_input_marker;

  size_t len = strlen (rl);
  if (len > 0 && rl[len - 1] == '\\')
    {
      /* A continuation line: keep it without the backslash.  */
      cmd_line_buffer.append (rl, len - 1);
      return NULL;
    }

  cmd_line_buffer += rl;

  if (from_tty && annotation_level > 1)
    printf_unfiltered (("\n\032\032post-"));
  if (from_tty && annotation_level > 1)
    printf_unfiltered ("%s\n", annotation_suffix);

#define SERVER_COMMAND_PREFIX "server "
  server_command = startswith (cmd_line_buffer.c_str (),
			       SERVER_COMMAND_PREFIX);
  if (server_command)
    {
      /* Neither saved nor put in the history, so that an empty line
	 still repeats the command typed before.  */
      return cmd_line_buffer.c_str () + strlen (SERVER_COMMAND_PREFIX);
    }

  if (history_expansion_p && from_tty && current_ui->input_interactive_p ())
    {
      char *cmd_expansion;
      int expanded;

      /* history_expand does not modify its input despite the type.  */
      expanded = history_expand (&cmd_line_buffer[0], &cmd_expansion);
      vorn::unique_xmalloc_ptr<char> history_value (cmd_expansion);
      if (expanded)
	{
	  printf_unfiltered ("%s\n", history_value.get ());

	  /* An expansion error runs the line unexpanded.  */
	  if (expanded < 0)
	    return cmd_line_buffer.c_str ();

	  cmd_line_buffer = history_value.get ();
	}
    }

  /* An empty line repeats the saved command.  */
  const char *p1;
  for (p1 = cmd_line_buffer.c_str (); *p1 == ' ' || *p1 == '\t'; p1++)
    ;
  if (repeat && *p1 == '\0')
    return get_saved_command_line ();

  /* Comment lines enter the history too, so that a commented-out command
     can be fetched back later.  */
  if (!cmd_line_buffer.empty () && from_tty
      && current_ui->input_interactive_p ())
    vorn_add_history (cmd_line_buffer.c_str ());

  if (repeat)
    {
      save_command_line (cmd_line_buffer.c_str ());
      return get_saved_command_line ();
    }
  else
    return cmd_line_buffer.c_str ();
}

void
command_handler (const char *command)
{
  struct ui *ui = current_ui;
  const char *c;

  if (ui->instream == ui->stdin_stream)
    reinitialize_more_filter ();

  scoped_command_stats stat_reporter (true);

  /* Do not execute commented lines.  */
  for (c = command; *c == ' ' || *c == '\t'; c++)
    ;
  if (c[0] != '#')
    {
      execute_command (command, ui->instream == ui->stdin_stream);

      bpstat_do_actions ();
    }
}

void
command_line_handler (char *rl)
{
  vorn::unique_xmalloc_ptr<char> rl_holder (rl);
  struct ui *ui = current_ui;

  const char *cmd = handle_line_of_input (ui->line_buffer, rl, 1, "prompt");
  if (cmd == end_of_input_marker)
    {
      /* End of input at the console quits, with confirmation.  */
      cmd = "quit";
      execute_command (cmd, 1);
      return;
    }

  if (cmd == NULL)
    {
      /* A continuation line: an empty prompt for the rest.  */
      display_vorn_prompt ("");
    }
  else
    {
      ui->prompt_state = PROMPT_NEEDED;

      /* Ensure the UI's line buffer is empty for the next command.  */
      SCOPE_EXIT { ui->line_buffer.clear (); };

      command_handler (cmd);

      if (ui->prompt_state != PROMPTED)
	display_vorn_prompt (0);
    }
}

/* The prompt.  */

void
display_vorn_prompt (const char *new_prompt)
{
  std::string actual_vorn_prompt;

  annotate_display_prompt ();

  reset_command_nest_depth ();

  /* An explicit prompt is a secondary one: the prompt observers are not
     told.  */
  if (! new_prompt)
    {
      struct ui *ui = current_ui;

      if (ui->prompt_state == PROMPTED)
	internal_error (_("double prompt"));
      else if (ui->prompt_state == PROMPT_BLOCKED)
	{
	  /* A synchronous command runs: keep the line editor from drawing
	     a prompt of its own.  */

	  if (current_ui->command_editing)
	    vorn_rl_callback_handler_remove ();
	  return;
	}
      else if (ui->prompt_state == PROMPT_NEEDED)
	{
	  vorn::observers::before_prompt.notify (get_prompt ().c_str ());
	  if (annotation_level >= 2)
	    {
	      actual_vorn_prompt = "\n\032\032pre-prompt\n";

	      actual_vorn_prompt += get_prompt ();

	      actual_vorn_prompt += "\n\032\032prompt\n";
	    }
	  else
	    actual_vorn_prompt = get_prompt ();
	  ui->prompt_state = PROMPTED;
	}
    }
  else
    actual_vorn_prompt = new_prompt;

  if (current_ui->command_editing)
    {
      vorn_rl_callback_handler_remove ();
      vorn_rl_callback_handler_install (actual_vorn_prompt.c_str ());
    }
  else
    {
      /* Not through the pager: the user's newline is not counted, so the
	 pager's column would be off.  */
      printf_unfiltered ("%s", actual_vorn_prompt.c_str ());
      vorn_flush (vorn_stdout);
    }
}

void
vorn_rl_deprep_term_function ()
{
#ifdef RL_STATE_EOF
  std::optional<scoped_restore_tmpl<int>> restore_eof_found;

  if (RL_ISSTATE (RL_STATE_EOF))
    {
      if (vorn_in_secondary_prompt_p (current_ui))
	{
	  /* End of input there ends only what is being read (a block's
	     body, the answer to a query) and the session goes on: the
	     editor must not keep the flag, or it would begin every later
	     line's output with a newline.  */
	  rl_eof_found = 0;
	}
      else
	{
	  printf_unfiltered ("quit\n");
	  restore_eof_found.emplace (&rl_eof_found, 0);
	}
    }

#endif /* RL_STATE_EOF */

  rl_deprep_terminal ();
}

/* Signals.  */

static void handle_sigterm (int sig);
static void handle_sigquit (int sig);
static void handle_sighup (int sig);
static void handle_sigsegv (int sig);
static void handle_fatal_signal (int sig);

static void async_do_nothing (vorn_client_data);
static void async_disconnect (vorn_client_data);
static void async_sigtstp_handler (vorn_client_data);
static void async_sigterm_handler (vorn_client_data);
static void async_request_quit (vorn_client_data);

void
quit_serial_event_set ()
{
  if (quit_serial_event != nullptr)
    serial_event_set (quit_serial_event);
}

void
quit_serial_event_clear ()
{
  if (quit_serial_event != nullptr)
    serial_event_clear (quit_serial_event);
}

/* The descriptor of the quit wake-up.  */

static int
quit_serial_event_fd ()
{
  return serial_event_fd (quit_serial_event);
}

void
unblock_signal (int sig)
{
  sigset_t sigset;
  sigemptyset (&sigset);
  sigaddset (&sigset, sig);
  sigprocmask (SIG_UNBLOCK, &sigset, 0);
}

/* Install SIG's handler FN with sigaction and FLAGS; by default
   interrupted calls restart, as with signal.  */

static void
install_handler (int sig, void (*fn) (int), int flags = SA_RESTART)
{
  struct sigaction sa;

  memset (&sa, 0, sizeof sa);
  sa.sa_handler = fn;
  sigemptyset (&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction (sig, &sa, nullptr);
}

/* The report of a fatal signal, with async-signal-safe writes only.  */

static void ATTRIBUTE_NORETURN
handle_fatal_signal (int sig)
{
  if (bt_on_fatal_signal && current_ui != nullptr)
    {
      ui_file *stderr_file = vorn_stderr;
      auto say = [&] (const char *text)
	{
	  stderr_file->write_async_safe (text, strlen (text));
	};

      say ("\n\n");
      say (_("Fatal signal: "));
      say (strsignal (sig));
      say ("\n");

      vorn_internal_backtrace ();

      say (_("A fatal error internal to VORN has been detected, "
	     "further\ndebugging is not possible.  VORN will now "
	     "terminate.\n\n"));
      say (_("This is a bug, please report it."));
      say (_("  For instructions, see:\n"));
      say (VORN_REPORT_BUGS_TO);
      say (".");
      say ("\n\n");

      stderr_file->flush ();
    }

  /* End the process by SIG itself, with its core dump.  */
  if (signal (sig, SIG_DFL) != SIG_ERR
      && sigprocmask (SIG_SETMASK, nullptr, nullptr) == 0)
    {
      unblock_signal (sig);
      raise (sig);
    }

  signal (SIGABRT, SIG_DFL);
  abort ();
}

static void
handle_sigsegv (int sig)
{
  /* Reinstall first, like every handler here.  */
  install_handle_sigsegv ();

  if (thread_local_segv_handler == nullptr)
    handle_fatal_signal (sig);
  thread_local_segv_handler (sig);
}

void
install_handle_sigsegv ()
{
  /* On the alternate stack: the fault may be a stack overflow.  */
  install_handler (SIGSEGV, handle_sigsegv, SA_ONSTACK);
}

void
vorn_init_signals ()
{
  initialize_async_signal_handlers ();

  quit_serial_event = make_serial_event ();

  sigint_token =
    create_async_signal_handler (async_request_quit, NULL, "sigint");
  install_sigint_handler (handle_sigint);

  async_sigterm_token
    = create_async_signal_handler (async_sigterm_handler, NULL, "sigterm");
  install_handler (SIGTERM, handle_sigterm);

  sigquit_token =
    create_async_signal_handler (async_do_nothing, NULL, "sigquit");
  install_handler (SIGQUIT, handle_sigquit);

  struct sigaction old_hup;
  sigaction (SIGHUP, nullptr, &old_hup);
  bool hup_was_ignored = old_hup.sa_handler == SIG_IGN;
  sighup_ends_debugger = !hup_was_ignored;
  if (hup_was_ignored)
    sighup_token =
      create_async_signal_handler (async_do_nothing, NULL, "sighup");
  else
    sighup_token =
      create_async_signal_handler (async_disconnect, NULL, "sighup");
  install_handler (SIGHUP, handle_sighup);

  sigtstp_token =
    create_async_signal_handler (async_sigtstp_handler, NULL, "sigtstp");

  install_handler (SIGFPE, handle_fatal_signal);
  install_handler (SIGBUS, handle_fatal_signal);
  install_handler (SIGABRT, handle_fatal_signal);

  install_handle_sigsegv ();
}

void
handle_sigint (int sig)
{
  /* The host wrapper reinstalls the handler.  The quit flag lets a long
     computation stop at its next quit check.  */
  set_quit_flag ();

  /* Otherwise the event loop handles it.  */
  mark_async_signal_handler (sigint_token);
}

/* Handle SIGTERM: force the debugger to quit at the next quit check or
   from the event loop.  */

static void
handle_sigterm (int sig)
{
  signal (sig, handle_sigterm);

  sync_quit_force_run = 1;
  set_quit_flag ();

  mark_async_signal_handler (async_sigterm_token);
}

static void
async_request_quit (vorn_client_data arg)
{
  /* The flag may have been consumed by a quit check meanwhile; then
     this does nothing.  */
  QUIT;
}

static void
handle_sigquit (int sig)
{
  mark_async_signal_handler (sigquit_token);
  signal (sig, handle_sigquit);
}

static void
async_do_nothing (vorn_client_data arg)
{
}

static void
handle_sighup (int sig)
{
  signal (sig, handle_sighup);

  if (sighup_ends_debugger)
    {
      /* A command that runs long never returns to the event loop: like
	 SIGTERM, the hang-up also quits at the next quit check, and the
	 process then ends by SIGHUP.  */
      quit_force_end_by_signal (SIGHUP);
      sync_quit_force_run = 1;
      set_quit_flag ();
    }

  mark_async_signal_handler (sighup_token);
}

/* The terminal hung up: end the debugger and die by SIGHUP.  */

static void
async_disconnect (vorn_client_data arg)
{
  /* Quitting ends the process; it must end by the hang-up, as the
     terminal's owner expects, not with an exit status.  Quitting is under
     way here: a quit check on the way must not start it again.  */
  quit_force_end_by_signal (SIGHUP);
  sync_quit_force_run = 0;

  try
    {
      quit_cover ();
    }
  catch (const vorn_exception &exception)
    {
      vorn_puts ("Could not kill the program being debugged",
		 vorn_stderr);
      exception_print (vorn_stderr, exception);
    }

  for (auto &inf : inferior_list)
    {
      try
	{
	  inf->pop_all_targets_above (dummy_stratum);
	}
      catch (const vorn_exception &exception)
	{
	}
    }

  signal (SIGHUP, SIG_DFL);
  raise (SIGHUP);
}

void
handle_sigtstp (int sig)
{
  mark_async_signal_handler (sigtstp_token);
  signal (sig, handle_sigtstp);
}

static void
async_sigtstp_handler (vorn_client_data arg)
{
  const char *prompt = get_prompt ().c_str ();

  signal (SIGTSTP, SIG_DFL);
  unblock_signal (SIGTSTP);
  raise (SIGTSTP);
  signal (SIGTSTP, handle_sigtstp);
  printf_unfiltered ("%s", prompt);
  vorn_flush (vorn_stdout);

  /* An empty line after resuming does nothing.  */
  dont_repeat ();
}

static void
async_sigterm_handler (vorn_client_data arg)
{
  quit_force (NULL, 0);
}

void
default_quit_handler ()
{
  if (check_quit_flag ())
    {
      if (target_terminal::is_ours ())
	quit ();
      else
	target_pass_ctrlc ();
    }
}

/* Wait in poll for the descriptors of FDS (their requested events set)
   and the quit wake-up, retrying after signals.  TIMEOUT_MS -1 waits for
   ever.  Returns poll's count, which includes a ready wake-up, or -1 with
   errno EINTR when the wake-up was the only descriptor ready.  The
   wake-up's entry is added and removed here; *QUIT_READY tells whether it
   was ready.  */

static int
interruptible_poll (std::vector<struct pollfd> &fds, int timeout_ms,
		    bool *quit_ready_p)
{
  *quit_ready_p = false;

  /* Before the signal handlers exist there is no wake-up to wait for.  */
  int quit_fd = quit_serial_event != nullptr ? quit_serial_event_fd () : -1;
  if (quit_fd >= 0)
    fds.push_back ({ quit_fd, POLLIN, 0 });

  int res;
  do
    res = poll (fds.data (), fds.size (), timeout_ms);
  while (res == -1 && errno == EINTR);

  if (quit_fd >= 0)
    {
      *quit_ready_p = (fds.back ().revents & POLLIN) != 0;
      fds.pop_back ();
      if (*quit_ready_p && res == 1)
	{
	  errno = EINTR;
	  return -1;
	}
    }
  return res;
}

int
interruptible_poll_in (int fd)
{
  std::vector<struct pollfd> fds = { { fd, POLLIN, 0 } };
  bool quit_ready;
  int res = interruptible_poll (fds, -1, &quit_ready);
  if (res > 0 && (fds[0].revents & POLLNVAL) != 0)
    {
      errno = EBADF;
      return -1;
    }
  return res;
}

/* Poll rather than select underneath, so that the wake-up's descriptor
   may have any number; the caller's sets are limited to FD_SETSIZE by
   their type.  */

int
interruptible_select (int n,
		      fd_set *readfds, fd_set *writefds, fd_set *exceptfds,
		      struct timeval *timeout)
{
  if (n < 0 || n > FD_SETSIZE)
    {
      errno = EINVAL;
      return -1;
    }

  std::vector<struct pollfd> fds;
  for (int fd = 0; fd < n; fd++)
    {
      short events = 0;
      if (readfds != nullptr && FD_ISSET (fd, readfds))
	events |= POLLIN;
      if (writefds != nullptr && FD_ISSET (fd, writefds))
	events |= POLLOUT;
      if (exceptfds != nullptr && FD_ISSET (fd, exceptfds))
	events |= POLLPRI;
      if (events != 0)
	fds.push_back ({ fd, events, 0 });
    }

  int timeout_ms = -1;
  if (timeout != nullptr)
    {
      /* Round up, so that a short wait does not become a busy loop.  */
      long long ms = ((long long) timeout->tv_sec * 1000
		      + (timeout->tv_usec + 999) / 1000);
      timeout_ms = ms > INT_MAX ? INT_MAX : (int) ms;
    }

  bool quit_ready;
  int res = interruptible_poll (fds, timeout_ms, &quit_ready);
  if (res < 0)
    return res;

  /* Report as select would: one count per descriptor and set.  */
  if (readfds != nullptr)
    FD_ZERO (readfds);
  if (writefds != nullptr)
    FD_ZERO (writefds);
  if (exceptfds != nullptr)
    FD_ZERO (exceptfds);
  /* A wake-up that came with other descriptors counts as well.  */
  int count = quit_ready ? 1 : 0;
  for (const struct pollfd &p : fds)
    {
      if ((p.revents & POLLNVAL) != 0)
	{
	  errno = EBADF;
	  return -1;
	}
      if ((p.events & POLLIN) != 0
	  && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0)
	{
	  FD_SET (p.fd, readfds);
	  count++;
	}
      if ((p.events & POLLOUT) != 0
	  && (p.revents & (POLLOUT | POLLERR)) != 0)
	{
	  FD_SET (p.fd, writefds);
	  count++;
	}
      if ((p.events & POLLPRI) != 0 && (p.revents & POLLPRI) != 0)
	{
	  FD_SET (p.fd, exceptfds);
	  count++;
	}
    }
  return count;
}

/* Host layer.  */

/* The SIGINT handler that the wrapper calls.  */
static c_c_handler_ftype *current_handler;

/* The installed SIGINT handler: reinstall, then call the stored one.  */

static void
handle_sigint_wrapper (int sig)
{
  signal (sig, handle_sigint_wrapper);
  if (current_handler != nullptr
      && current_handler != (c_c_handler_ftype *) SIG_IGN
      && current_handler != (c_c_handler_ftype *) SIG_DFL)
    current_handler (sig);
}

c_c_handler_ftype *
install_sigint_handler (c_c_handler_ftype *fn)
{
  c_c_handler_ftype *result = current_handler;

  /* The wrapper stays installed; only what it calls changes.  A default
     disposition asks for the system's own behaviour.  */
  current_handler = fn;
  if (fn == (c_c_handler_ftype *) SIG_DFL)
    signal (SIGINT, SIG_DFL);
  else
    signal (SIGINT, handle_sigint_wrapper);
  return result;
}

int
vorn_select (int n, fd_set *readfds, fd_set *writefds, fd_set *exceptfds,
	     struct timeval *timeout)
{
  return select (n, readfds, writefds, exceptfds, timeout);
}

int
vorn_console_fputs (const char *buf, FILE *f)
{
  return 0;
}

tribool
sharing_input_terminal (int pid)
{
  std::string name = string_printf ("/proc/%d/fd/0", pid);
  return is_vorn_terminal (name.c_str ());
}

/* Settings.  */

static void
set_debug_event_loop_command (const char *args, int from_tty,
			      cmd_list_element *c)
{
  if (debug_event_loop_value == debug_event_loop_off)
    debug_event_loop = debug_event_loop_kind::OFF;
  else if (debug_event_loop_value == debug_event_loop_all_except_ui)
    debug_event_loop = debug_event_loop_kind::ALL_EXCEPT_UI;
  else if (debug_event_loop_value == debug_event_loop_all)
    debug_event_loop = debug_event_loop_kind::ALL;
  else
    internal_error (_("%s: Invalid debug event look kind value."), __func__);
}

static void
show_debug_event_loop_command (struct ui_file *file, int from_tty,
			       struct cmd_list_element *cmd,
			       const char *value)
{
  vorn_printf (file, _("Event loop debugging is %s.\n"), value);
}

static void
show_bt_on_fatal_signal (struct ui_file *file, int from_tty,
			 struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Backtrace on a fatal signal is %s.\n"), value);
}

void _initialize_event_top ();
void
_initialize_event_top ()
{
  add_setshow_enum_cmd ("event-loop", class_maintenance,
			debug_event_loop_enum,
			&debug_event_loop_value,
			_("Set event-loop debugging."),
			_("Show event-loop debugging."),
			_("\
Control whether to show event loop-related debug messages."),
			set_debug_event_loop_command,
			show_debug_event_loop_command,
			&setdebuglist, &showdebuglist);

  add_setshow_boolean_cmd ("backtrace-on-fatal-signal", class_maintenance,
			   &bt_on_fatal_signal, _("\
Set whether to produce a backtrace if VORN receives a fatal signal."), _("\
Show whether VORN will produce a backtrace if it receives a fatal signal."), _("\
Use \"on\" to enable, \"off\" to disable.\n\
If enabled, VORN will produce a minimal backtrace if it encounters a fatal\n\
signal from within VORN itself.  This is a mechanism to help diagnose\n\
crashes within VORN, not a mechanism for debugging inferiors."),
			   vorn_internal_backtrace_set_cmd,
			   show_bt_on_fatal_signal,
			   &maintenance_set_cmdlist,
			   &maintenance_show_cmdlist);
}

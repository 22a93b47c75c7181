// The top level: consoles, running command lines, the repeat state,
// synchronous line input, output capture, quitting, and the top-level
// settings, version banner and command history.

#include "vorn/defs.h"
#include "vorn/top.h"

#include <climits>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <readline/history.h>
#include <readline/readline.h>

#include "vorn/annotate.h"
#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/bt-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-logging.h"
#include "vorn/cli/cli-out.h"
#include "vorn/cli/cli-script.h"
#include "vorn/cli/cli-style.h"
#include "vorn/buildargv.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/event-top.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/language.h"
#include "vorn/main.h"
#include "vorn/observable.h"
#include "vorn/pager.h"
#include "vorn/parse.h"
#include "vorn/progspace.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/tracepoint.h"
#include "vorn/tui/tui.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/version.h"
#include "vornsupport/async-event.h"
#include "vornsupport/event-loop.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/scope-exit.h"
#include "vornsupport/scoped_restore.h"
#include "vornsupport/stack-guard.h"
#include "vornsupport/vorn_unique_ptr.h"

/* Consoles.  */

struct ui *main_ui;
struct ui *current_ui;
struct ui *ui_list;

/* The highest console number so far; numbers are never reused.  */
static int highest_ui_num;

/* A console's output was lost: a write to its output stream failed.  */
static bool console_output_lost;

/* The output stream of a console over OUT: the first failed write is
   reported on ERR, directly, since the console's error stream flushes
   the output first.  */

static stdio_file *
console_output_file (FILE *out, FILE *err)
{
  stdio_file *file = new stdio_file (out);
  file->on_write_error ([err] (int errnum)
    {
      console_output_lost = true;
      fprintf (err, _("Error writing to standard output: %s.\n"),
	       safe_strerror (errnum));
      fflush (err);
    });
  return file;
}

ui::ui (FILE *instream_, FILE *outstream_, FILE *errstream_)
  : num (++highest_ui_num),
    stdin_stream (instream_),
    instream (instream_),
    outstream (outstream_),
    errstream (errstream_),
    input_fd (fileno (instream)),
    m_vorn_stdout (new pager_file (console_output_file (outstream_,
							errstream_))),
    m_vorn_stdin (new stdio_file (instream)),
    m_vorn_stderr (new stderr_file (errstream)),
    m_vorn_stdlog (new timestamped_file (m_vorn_stderr)),
    m_input_interactive_p (ISATTY (instream_))
{
  unbuffer_stream (instream_);

  if (ui_list == NULL)
    ui_list = this;
  else
    {
      struct ui *last;

      for (last = ui_list; last->next != NULL; last = last->next)
	;
      last->next = this;
    }
}

ui::~ui ()
{
  struct ui *ui, *uiprev;

  uiprev = NULL;

  for (ui = ui_list; ui != NULL; uiprev = ui, ui = ui->next)
    if (ui == this)
      break;

  vorn_assert (ui != NULL);

  if (uiprev != NULL)
    uiprev->next = ui->next;
  else
    ui_list = ui->next;

  if (input_ahead_event != nullptr)
    delete_async_event_handler (&input_ahead_event);

  delete m_vorn_stdin;
  delete m_vorn_stdout;
  delete m_vorn_stdlog;
  delete m_vorn_stderr;
}

bool
ui::line_read_ahead () const
{
  return m_ahead.find ('\n', m_ahead_start) != std::string::npos;
}

bool
ui::read_line (std::string *line, bool interruptible)
{
  /* Where the search for the newline goes on: a long line is searched
     once, not again after each read.  */
  size_t searched = m_ahead_start;
  while (1)
    {
      size_t end = m_ahead.find ('\n', searched);
      searched = m_ahead.size ();
      if (end != std::string::npos)
	{
	  line->assign (m_ahead, m_ahead_start, end - m_ahead_start);
	  m_ahead_start = end + 1;
	  if (!line->empty () && line->back () == '\r')
	    line->pop_back ();
	  break;
	}

      QUIT;

      /* The stream's descriptor may have any number (deeply nested
	 scripts, many open files), hence poll and no fd_set.  */
      if (interruptible && interruptible_poll_in (input_fd) == -1)
	{
	  if (errno == EINTR)
	    continue;
	  perror_with_name (("select"));
	}

      char buf[65536];
      ssize_t n = ::read (input_fd, buf, read_ahead ? sizeof buf : 1);
      if (n < 0 && errno == EINTR)
	continue;
      if (n <= 0)
	{
	  /* A last line without a newline is a line; the next call sees
	     the end of input.  */
	  if (m_ahead_start == m_ahead.size ())
	    return false;
	  line->assign (m_ahead, m_ahead_start, std::string::npos);
	  m_ahead_start = m_ahead.size ();
	  break;
	}
      m_ahead.append (buf, n);
    }

  /* Drop what was taken once it is most of the buffer, so that taking
     a line stays linear in its length.  */
  if (m_ahead_start * 2 >= m_ahead.size ())
    {
      m_ahead.erase (0, m_ahead_start);
      m_ahead_start = 0;
    }
  return true;
}

/* Output of a console before the console exists (early start-up, unit
   tests) goes to null_stream rather than nowhere.  */
static ui_file *no_console_stream = &null_stream;
static ui_out *no_console_uiout;

ui_file **
current_ui_vorn_stdout_ptr ()
{
  return current_ui != nullptr ? &current_ui->m_vorn_stdout
			       : &no_console_stream;
}

ui_file **
current_ui_vorn_stdin_ptr ()
{
  return current_ui != nullptr ? &current_ui->m_vorn_stdin
			       : &no_console_stream;
}

ui_file **
current_ui_vorn_stderr_ptr ()
{
  return current_ui != nullptr ? &current_ui->m_vorn_stderr
			       : &no_console_stream;
}

ui_file **
current_ui_vorn_stdlog_ptr ()
{
  return current_ui != nullptr ? &current_ui->m_vorn_stdlog
			       : &no_console_stream;
}

ui_out **
current_ui_current_uiout_ptr ()
{
  return current_ui != nullptr ? &current_ui->m_current_uiout
			       : &no_console_uiout;
}

bool
ui::input_interactive_p () const
{
  if (batch_flag)
    return false;

  if (interactive_mode != AUTO_BOOLEAN_AUTO)
    return interactive_mode == AUTO_BOOLEAN_TRUE;

  return m_input_interactive_p;
}

/* Repeat state.  */

/* The last line typed at a console, run again by an empty line.  */
static char *saved_command_line;
static char *previous_saved_command_line;

/* Arguments to use instead of the typed ones when the saved line is
   repeated.  */
static const char *repeat_arguments;
static const char *previous_repeat_arguments;

/* While non-zero, dont_repeat does nothing.  */
static int suppress_dont_repeat = 0;

bool server_command;

std::string source_file_name;
int source_line_number;

bool info_verbose = false;
bool confirm = true;
int remote_timeout = 2;

void
save_command_line (const char *cmd)
{
  xfree (previous_saved_command_line);
  previous_saved_command_line = saved_command_line;
  previous_repeat_arguments = repeat_arguments;
  saved_command_line = xstrdup (cmd);
  repeat_arguments = NULL;
}

void
dont_repeat ()
{
  struct ui *ui = current_ui;

  if (suppress_dont_repeat || server_command)
    return;

  /* Lines read from a script never replace the saved console line.  */
  if (ui->instream == ui->stdin_stream && saved_command_line != nullptr)
    {
      *saved_command_line = 0;
      repeat_arguments = NULL;
    }
}

const char *
repeat_previous ()
{
  /* This command itself is not repeated.  */
  dont_repeat ();

  /* The saved line is being executed and cannot be freed; swap it with the
     one before.  */
  std::swap (previous_saved_command_line, saved_command_line);
  std::swap (previous_repeat_arguments, repeat_arguments);

  const char *prev = skip_spaces (get_saved_command_line ());
  if (*prev == '\0')
    error (_("No previous command to relaunch"));
  return prev;
}

scoped_prevent_dont_repeat::scoped_prevent_dont_repeat ()
  : m_saved (suppress_dont_repeat)
{
  suppress_dont_repeat = 1;
}

scoped_prevent_dont_repeat::~scoped_prevent_dont_repeat ()
{
  suppress_dont_repeat = m_saved;
}

const char *
get_saved_command_line ()
{
  return saved_command_line != nullptr ? saved_command_line : "";
}

void
set_repeat_arguments (const char *args)
{
  repeat_arguments = args;
}

static void
dont_repeat_command (const char *ignored, int from_tty)
{
  /* Unlike dont_repeat, this works whatever stream is being read.  */
  if (saved_command_line != nullptr)
    *saved_command_line = 0;
}

/* Command execution.  */

scoped_value_mark
prepare_execute_command ()
{
  /* Other threads may have changed memory while this one was stopped.  */
  if (non_stop)
    target_dcache_invalidate ();

  return scoped_value_mark ();
}

void
wait_sync_command_done ()
{
  /* Serving events may switch the current console.  */
  scoped_restore save_ui = make_scoped_restore (&current_ui);
  struct ui *ui = current_ui;

  /* Resumptions must really happen before we wait for the stop.  */
  scoped_enable_commit_resumed enable ("sync wait");

  while (vorn_do_one_event () >= 0)
    if (ui->prompt_state != PROMPT_BLOCKED)
      break;
}

void
maybe_wait_sync_command_done (int was_sync)
{
  /* In sync mode (user commands, hooks, scripts) a command that started
     the program is waited for here.  */
  if (!current_ui->async
      && !was_sync
      && current_ui->prompt_state == PROMPT_BLOCKED)
    wait_sync_command_done ();
}

void
check_frame_language_change ()
{
  static int warned = 0;
  frame_info_ptr frame;

  /* First make sure that a new frame has been selected, in case the
     command or the hooks changed the program state.  */
  frame = deprecated_safe_get_selected_frame ();
  if (current_language != expected_language)
    {
      if (language_mode == language_mode_auto && info_verbose)
	{
	  /* Print what changed.  */
	  language_info ();
	}
      warned = 0;
    }

  /* Warn the user if the working language does not match the language of
     the current frame.  Only warn the user if we are actually running the
     program, i.e. there is a stack.  */
  if (has_stack_frames ())
    {
      enum language flang;

      flang = get_frame_language (frame);
      if (!warned
	  && flang != language_unknown
	  && flang != current_language->la_language)
	{
	  vorn_printf ("%s\n", _("Warning: the current language does not "
				 "match this frame."));
	  warned = 1;
	}
    }
}

/* Commands running now, the outermost included.  */
static int command_depth;

void
execute_command (const char *p, int from_tty)
{
  struct cmd_list_element *c;
  const char *line;
  const char *cmd_start = p;

  /* Commands run commands ("with", user-defined commands, scripts): a
     nesting as deep as the stack ends here.  */
  check_stack_space ();

  /* Between two outermost commands the output streams may change.  */
  scoped_restore save_depth = make_scoped_restore (&command_depth,
						   command_depth + 1);
  SCOPE_EXIT
    {
      if (command_depth == 1)
	{
	  try
	    {
	      check_logging_write_error ();
	    }
	  catch (const vorn_exception &ex)
	    {
	      exception_print (vorn_stderr, ex);
	    }
	}
    };

  auto cleanup_if_error = make_scope_exit (bpstat_clear_actions);
  scoped_value_mark cleanup = prepare_execute_command ();

  if (p == NULL)
    {
      cleanup_if_error.release ();
      return;
    }

  target_log_command (p);

  while (*p == ' ' || *p == '\t')
    p++;
  if (*p)
    {
      const char *cmd = p;
      const char *arg;
      std::string default_args;
      std::string default_args_and_arg;
      int was_sync = current_ui->prompt_state == PROMPT_BLOCKED;

      line = p;

          print_command_trace ("%s", p);

      c = lookup_cmd (&cmd, cmdlist, "", &default_args, 0, 1);
      p = cmd;

      /* The command words, to find the post-hook by.  Only they are
	 copied: a nested command line ("with ... -- with ... --") would
	 otherwise be copied once per level.  */
      std::string cmd_words (line, cmd - line);

      scoped_restore save_repeat_args
	= make_scoped_restore (&repeat_arguments, nullptr);
      const char *args_pointer = p;

      if (!default_args.empty ())
	{
	  if (*p != '\0')
	    default_args_and_arg = default_args + ' ' + p;
	  else
	    default_args_and_arg = default_args;
	  arg = default_args_and_arg.c_str ();
	}
      else
	{
	  /* No typed arguments: a null argument, not an empty one.  */
	  arg = *p == '\0' ? nullptr : p;
	}

      /* Trailing blanks are no part of the arguments, except for set
	 commands (a string setting may end in blanks) and "complete".  */
      std::string without_whitespace;
      if (arg
	  && c->type != set_cmd
	  && !is_complete_command (c))
	{
	  const char *old_end = arg + strlen (arg) - 1;
	  p = old_end;
	  while (p >= arg && (*p == ' ' || *p == '\t'))
	    p--;
	  if (p != old_end)
	    {
	      without_whitespace = std::string (arg, p + 1);
	      arg = without_whitespace.c_str ();
	    }
	}

      /* The command, its hooks or a user-defined command may replace C
	 while it runs.  */
      std::optional<scoped_command_run> c_runs (std::in_place, c);

      execute_cmd_pre_hook (c);

      if (c->deprecated_warn_user)
	deprecated_cmd_warning (line, cmdlist);

      if (c->theclass == class_user && c->user_commands)
	execute_user_command (c, arg);
      else if (c->theclass == class_user
	       && c->is_prefix () && !c->allow_unknown)
	/* A user-defined prefix without allow_unknown lists its
	   subcommands.  */
	{
	  std::string prefixname = c->prefixname ();
	  std::string prefixname_no_space
	    = prefixname.substr (0, prefixname.length () - 1);
	  vorn_printf
	    ("\"%s\" must be followed by the name of a subcommand.\n",
	     prefixname_no_space.c_str ());
	  help_list (*c->subcommands, prefixname.c_str (), all_commands,
		     vorn_stdout);
	}
      else if (c->type == set_cmd)
	do_set_command (arg, from_tty, c);
      else if (c->type == show_cmd)
	do_show_command (arg, from_tty, c);
      else if (c->is_command_class_help ())
	error (_("That is not a command, just a help topic."));
      else if (deprecated_call_command_hook)
	deprecated_call_command_hook (c, arg, from_tty);
      else
	cmd_func (c, arg, from_tty);

      maybe_wait_sync_command_done (was_sync);

      /* Run the post-hook last.  The command may have redefined itself,
	 so C may be gone: look the line up again.  */
      c_runs.reset ();
      const char *cmd2 = cmd_words.c_str ();
      c = lookup_cmd (&cmd2, cmdlist, "", nullptr, 1, 1);
      if (c != nullptr)
	execute_cmd_post_hook (c);

      if (repeat_arguments != NULL && cmd_start == saved_command_line)
	{
	  vorn_assert (strlen (args_pointer) >= strlen (repeat_arguments));
	  strcpy (saved_command_line + (args_pointer - cmd_start),
		  repeat_arguments);
	}
    }

  /* After a command that resumed the program the check runs when it
     stops; without a running thread there is nothing to wait for.  */
  if (has_stack_frames ())
    check_frame_language_change ();

  cleanup_if_error.release ();
}

/* Output capture.  */

void
execute_fn_to_ui_file (struct ui_file *file, std::function<void ()> fn)
{
  /* Batch mode disables pagination.  */
  set_batch_flag_and_restore_page_info save_page_info;

  scoped_restore save_async = make_scoped_restore (&current_ui->async, 0);

  {
    ui_out_redirect_pop redirect_popper (current_uiout, file);

    scoped_restore save_stdout
      = make_scoped_restore (&vorn_stdout, file);
    scoped_restore save_stderr
      = make_scoped_restore (&vorn_stderr, file);
    scoped_restore save_stdlog
      = make_scoped_restore (&vorn_stdlog, file);
    scoped_restore save_stdtarg
      = make_scoped_restore (&vorn_stdtarg, file);
    scoped_restore save_stdtargerr
      = make_scoped_restore (&vorn_stdtargerr, file);

    fn ();
  }
}

void
execute_fn_to_string (std::string &res, std::function<void ()> fn,
		      bool term_out)
{
  string_file str_file (term_out);

  try
    {
      execute_fn_to_ui_file (&str_file, fn);
    }
  catch (...)
    {
      /* Finally.  */
      res = str_file.release ();
      throw;
    }

  /* And finally.  */
  res = str_file.release ();
}

void
execute_command_to_ui_file (struct ui_file *file,
			    const char *p, int from_tty)
{
  execute_fn_to_ui_file (file, [=]() { execute_command (p, from_tty); });
}

void
execute_command_to_string (std::string &res, const char *p, int from_tty,
			   bool term_out)
{
  execute_fn_to_string (res, [=]() { execute_command (p, from_tty); },
			term_out);
}

void
execute_command_to_string (const char *p, int from_tty,
			   bool term_out)
{
  std::string dummy;
  execute_fn_to_string (dummy, [=]() { execute_command (p, from_tty); },
			term_out);
}

/* "new-ui INTERPRETER TTY".  */

static void
new_ui_command (const char *args, int from_tty)
{
  int argc;
  const char *interpreter_name;
  const char *tty_name;

  dont_repeat ();

  vorn_argv argv (args);
  argc = argv.count ();

  if (argc < 2)
    error (_("Usage: new-ui INTERPRETER TTY"));

  interpreter_name = argv[0];
  tty_name = argv[1];

  {
    scoped_restore save_ui = make_scoped_restore (&current_ui);

    /* One stream serves as input, output and error of the console.  */
    scoped_fd fd = vorn_open_cloexec (tty_name, O_RDWR | O_NOCTTY, 0);
    if (fd.get () < 0)
      perror_with_name (_("opening terminal failed"));

    /* The stream takes the descriptor; without a stream there is no
       console to make.  */
    vorn_file_up stream = fd.to_file ("w+");
    if (stream == nullptr)
      perror_with_name (_("opening terminal failed"));

    std::unique_ptr<ui> ui
      (new struct ui (stream.get (), stream.get (), stream.get ()));

    ui->async = 1;

    current_ui = ui.get ();

    set_top_level_interpreter (interpreter_name);

    interp_pre_command_loop (top_level_interpreter ());

    /* The console owns the stream from now on.  */
    stream.release ();

    ui.release ();
  }

  vorn_printf ("New UI allocated\n");
}

/* Synchronous line input.  */

/* The stream read_command_file is reading, when it is a regular file,
   so that its lines need no stat each.  */
static FILE *regular_command_file;

/* Whether STREAM reads a regular file.  */

static bool
regular_file_stream_p (FILE *stream)
{
  if (stream == regular_command_file)
    return true;
  struct stat st;
  return fstat (fileno (stream), &st) == 0 && S_ISREG (st.st_mode);
}

/* The next line of the regular file STREAM, without its newline and a
   carriage return before it, or null at end of input.  Reading a file
   never waits, so the line is taken at once, through the stream's buffer
   (read_command_file leaves a file's stream buffered).  */

static char *
read_file_line (FILE *stream)
{
  char *line = nullptr;
  size_t size = 0;
  ssize_t len = getline (&line, &size, stream);
  if (len < 0)
    {
      free (line);
      if (ferror (stream))
	perror_with_name (("read"));
      return NULL;
    }
  if (len > 0 && line[len - 1] == '\n')
    {
      line[--len] = '\0';
      if (len > 0 && line[len - 1] == '\r')
	line[--len] = '\0';
    }
  return line;
}

/* Read one line without editing from the console's instream.  */

static char *
vorn_readline_no_editing (const char *prompt)
{
  struct ui *ui = current_ui;
  std::string line_buffer;
  FILE *stream = ui->instream != NULL ? ui->instream : stdin;
  int fd = fileno (stream);

  if (prompt != NULL)
    {
      /* Not through the pager: the newline the user types is not
	 counted, so the pager's column would be off.  */
      printf_unfiltered ("%s", prompt);
      vorn_flush (vorn_stdout);
    }

  if (stream == ui->stdin_stream && ui->reads_lines_p ())
    {
      std::string line;
      if (!ui->read_line (&line, true))
	return NULL;
      return xstrdup (line.c_str ());
    }

  if (regular_file_stream_p (stream))
    {
      QUIT;
      return read_file_line (stream);
    }

  while (1)
    {
      int c;

      QUIT;

      /* Wait where a Control-C wakes us; fgetc would not return.  The
	 stream's descriptor may have any number (deeply nested scripts,
	 many open files), hence poll and no fd_set; the stream is
	 unbuffered, so nothing waits in it unseen.  */
      if (interruptible_poll_in (fd) == -1)
	{
	  if (errno == EINTR)
	    {
	      /* A Control-C is handled by the QUIT above.  */
	      continue;
	    }
	  perror_with_name (("select"));
	}

      c = fgetc (stream);

      if (c == EOF)
	{
	  if (!line_buffer.empty ())
	    /* A last line without a newline; the next call sees end of
	       input.  */
	    break;
	  return NULL;
	}

      if (c == '\n')
	{
	  if (!line_buffer.empty () && line_buffer.back () == '\r')
	    line_buffer.pop_back ();
	  break;
	}

      line_buffer += c;
    }

  return xstrdup (line_buffer.c_str ());
}

const char *
command_line_input (std::string &cmd_line_buffer, const char *prompt_arg,
		    const char *annotation_suffix)
{
  struct ui *ui = current_ui;
  const char *prompt = prompt_arg;
  const char *cmd;
  int from_tty = ui->instream == ui->stdin_stream;

  /* The annotation suffix must be non-NULL.  */
  if (annotation_suffix == NULL)
    annotation_suffix = "";

  std::string annotated_prompt;
  if (from_tty && annotation_level > 1)
    {
      annotated_prompt = ((prompt == NULL ? "" : prompt)
			  + std::string ("\n\032\032") + annotation_suffix
			  + "\n");
      prompt = annotated_prompt.c_str ();
    }

  /* Ctrl-Z suspends the debugger while it reads a line of the console
     here, and shows the prompt again when it resumes.  A script's line
     has no prompt: the default action suspends as well, without two
     system calls per line.  */
  bool catch_tstp = job_control && from_tty;
  if (catch_tstp)
    signal (SIGTSTP, handle_sigtstp);
  SCOPE_EXIT
    {
      if (catch_tstp)
	signal (SIGTSTP, SIG_DFL);
    };

  while (1)
    {
      vorn::unique_xmalloc_ptr<char> rl;

      /* Everything printed so far must be visible before we wait.  */
      vorn_flush (vorn_stdout);
      vorn_flush (vorn_stderr);

      if (!source_file_name.empty ())
	++source_line_number;

      if (from_tty && annotation_level > 1)
	printf_unfiltered ("\n\032\032pre-%s\n", annotation_suffix);

      /* Don't use fancy stuff if not talking to stdin.  */
      if (from_tty && !batch_flag && ui->input_interactive_p ())
	{
	  /* Call vorn_readline_wrapper, not readline, in order to keep an
	     event loop running.  */
	  rl.reset (vorn_readline_wrapper (prompt));
	}
      else
	{
	  rl.reset (vorn_readline_no_editing (prompt));
	}

      cmd = handle_line_of_input (cmd_line_buffer, rl.get (),
				  0, annotation_suffix);
      if (cmd == end_of_input_marker)
	{
	  cmd = NULL;
	  break;
	}
      if (cmd != NULL)
	break;

      /* Got partial input.  I.e., got a line that ends with a
	 continuation character (backslash).  Suppress printing the
	 prompt again.  */
      prompt = NULL;
    }

  return cmd;
}

void
read_command_file (FILE *stream)
{
  struct ui *ui = current_ui;

  /* A pipe or terminal may be shared with others (the console's own
     input, say): read no further than the line asked for.  A regular
     file is read buffered.  */
  bool regular = regular_file_stream_p (stream);
  if (!regular)
    unbuffer_stream (stream);

  scoped_restore save_instream
    = make_scoped_restore (&current_ui->instream, stream);
  scoped_restore save_regular
    = make_scoped_restore (&regular_command_file,
			   regular ? stream : regular_command_file);

  while (ui->instream != NULL && !feof (ui->instream))
    {
      const char *command;

      std::string command_buffer;
      command = command_line_input (command_buffer, NULL, NULL);
      if (command == NULL)
	break;
      command_handler (command);
    }
}

/* Secondary prompts.  */

/* The line read by the secondary prompt, and whether it arrived.  */
static int vorn_readline_wrapper_done;
static char *vorn_readline_wrapper_result;

/* The after-character-processing hook set aside while the prompt runs.  */
static void (*saved_after_char_processing_hook) ();

bool
vorn_in_secondary_prompt_p (struct ui *ui)
{
  return ui->secondary_prompt_depth > 0;
}

/* The input handler of the secondary prompt.  */

static void
vorn_readline_wrapper_line (char *line)
{
  vorn_assert (!vorn_readline_wrapper_done);
  vorn_readline_wrapper_result = line;
  vorn_readline_wrapper_done = 1;

  /* operate-and-get-next must wait until the prompt ends.  */
  saved_after_char_processing_hook = after_char_processing_hook;
  after_char_processing_hook = NULL;

  /* Remove the line editor's handler so that it does not redraw parts of
     the prompt; the next prompt installs it again.  */
  if (current_ui->command_editing)
    vorn_rl_callback_handler_remove ();
}

class vorn_readline_wrapper_cleanup
{
public:
  vorn_readline_wrapper_cleanup ()
    : m_handler_orig (current_ui->input_handler),
      m_already_prompted_orig (current_ui->command_editing
			       ? rl_already_prompted : 0),
      m_target_is_async_orig (target_is_async_p ()),
      m_save_ui (&current_ui)
  {
    current_ui->input_handler = vorn_readline_wrapper_line;
    current_ui->secondary_prompt_depth++;

    if (m_target_is_async_orig)
      target_async (false);
  }

  ~vorn_readline_wrapper_cleanup ()
  {
    struct ui *ui = current_ui;

    if (ui->command_editing)
      rl_already_prompted = m_already_prompted_orig;

    vorn_assert (ui->input_handler == vorn_readline_wrapper_line);
    ui->input_handler = m_handler_orig;

    /* The line editor's handler is not reinstalled here: that would put
       the terminal in raw mode while the line just read may run a command
       that needs it cooked.  The next prompt reinstalls it.  */

    vorn_readline_wrapper_result = NULL;
    vorn_readline_wrapper_done = 0;
    ui->secondary_prompt_depth--;
    vorn_assert (ui->secondary_prompt_depth >= 0);

    after_char_processing_hook = saved_after_char_processing_hook;
    saved_after_char_processing_hook = NULL;

    if (m_target_is_async_orig)
      target_async (true);
  }

  DISABLE_COPY_AND_ASSIGN (vorn_readline_wrapper_cleanup);

private:
  void (*m_handler_orig) (char *);
  int m_already_prompted_orig;

  bool m_target_is_async_orig;

  /* Serving events may switch the current console.  */
  scoped_restore_tmpl<struct ui *> m_save_ui;
};

char *
vorn_readline_wrapper (const char *prompt)
{
  struct ui *ui = current_ui;

  vorn_readline_wrapper_cleanup cleanup;

  /* A null prompt would ask display_vorn_prompt for the primary prompt;
     this is a secondary one.  */
  display_vorn_prompt (prompt != NULL ? prompt : "");
  if (ui->command_editing)
    rl_already_prompted = 1;

  if (after_char_processing_hook)
    (*after_char_processing_hook) ();
  vorn_assert (after_char_processing_hook == NULL);

  while (vorn_do_one_event () >= 0)
    if (vorn_readline_wrapper_done)
      break;

  return vorn_readline_wrapper_result;
}

/* History state, used by quitting and by the history functions below.  */

/* "set history save".  */
static bool write_history_p;

/* "set history filename"; empty disables reading and saving.  */
static std::string history_filename;

/* Quitting.  */

int
quit_confirm ()
{
  /* Nothing would be lost by quitting.  */
  if (!have_live_inferiors ())
    return 1;

  /* Build the query string as a single string.  */
  string_file stb;

  stb.puts (_("A debugging session is active.\n\n"));

  for (auto &inf : inferior_list)
    {
      if (inf->pid == 0)
	continue;

      if (inf->attach_flag)
	stb.printf (_("\tInferior %d [%s] will be detached.\n"), inf->num,
		    target_pid_to_str (ptid_t (inf->pid)).c_str ());
      else
	stb.printf (_("\tInferior %d [%s] will be killed.\n"), inf->num,
		    target_pid_to_str (ptid_t (inf->pid)).c_str ());
    }

  stb.puts (_("\nQuit anyway? "));

  return query ("%s", stb.c_str ());
}

/* Detach or kill every inferior with a process.  */

static void
kill_or_detach (inferior *inf, int from_tty)
{
  if (inf->pid == 0)
    return;

  thread_info *thread = any_thread_of_inferior (inf);
  if (thread != NULL)
    {
      switch_to_thread (thread);

      /* Leave core files alone.  */
      if (target_has_execution ())
	{
	  if (inf->attach_flag)
	    target_detach (inf, from_tty);
	  else
	    target_kill ();
	}
    }
}

/* The signal the process is to end by instead of exiting, or 0.  A
   signal handler sets it.  */
static volatile sig_atomic_t quit_force_signal;

void
quit_force_end_by_signal (int sig)
{
  quit_force_signal = sig;
}

int
flush_console_output (int exit_code)
{
  /* The process ends: no stream is used after this.  */
  check_logging_write_error ();
  for (ui *ui : all_uis ())
    ui->m_vorn_stdout->flush ();
  return exit_code == 0 && console_output_lost ? 1 : exit_code;
}

void
quit_force (int *exit_arg, int from_tty)
{
  int exit_code = 0;

  if (exit_arg)
    exit_code = *exit_arg;
  else if (return_child_result)
    exit_code = return_child_result_value;

  vorn::observers::vorn_exiting.notify (exit_code);

  /* Give the terminal back to the debugger; leave the full-screen
     interface and stop the line editor on the main console.  */
  target_terminal::ours ();
  {
    scoped_restore save_ui = make_scoped_restore (&current_ui, main_ui);
    tui_disable ();
    vorn_disable_readline ();
  }

  /* Errors from here on are printed and quitting goes on.  */
  try
    {
      disconnect_tracing ();
      for (auto &inf : inferior_list)
	kill_or_detach (inf.get (), from_tty);
    }
  catch (const vorn_exception &ex)
    {
      exception_print (vorn_stderr, ex);
    }

  /* Let every pushed target clean up, and pop them.  */
  for (auto &inf : inferior_list)
    {
      try
	{
	  inf->pop_all_targets_above (dummy_stratum);
	}
      catch (const vorn_exception &ex)
	{
	  exception_print (vorn_stderr, ex);
	}
    }

  /* Save the history information if it is appropriate to do so.  */
  try
    {
      if (write_history_p && !history_filename.empty ())
	{
	  int save = 0;

	  /* The history is shared by all consoles; save it when any of
	     them is interactive.  */
	  for (ui *ui : all_uis ())
	    {
	      if (ui->input_interactive_p ())
		{
		  save = 1;
		  break;
		}
	    }

	  if (save)
	    vorn_safe_append_history ();
	}
    }
  catch (const vorn_exception &ex)
    {
      exception_print (vorn_stderr, ex);
    }

  /* Values may refer to state that global destructors tear down first.  */
  finalize_values ();

  /* Do any final cleanups before exiting.  */
  try
    {
      do_final_cleanups ();
    }
  catch (const vorn_exception &ex)
    {
      exception_print (vorn_stderr, ex);
    }

  if (quit_force_signal != 0)
    {
      /* Flush what exit would have flushed, then die by the signal.  */
      fflush (stdout);
      fflush (stderr);
      signal (quit_force_signal, SIG_DFL);
      unblock_signal (quit_force_signal);
      raise (quit_force_signal);
    }

  exit (flush_console_output (exit_code));
}

void
quit_cover ()
{
  /* The terminal is gone; nobody can answer a question.  */
  confirm = 0;
  quit_command ((char *) 0, 0);
}

/* Top-level settings.  */

/* The prompt.  */
static std::string top_prompt;

bool command_editing_p;
bool history_expansion_p;
bool exec_done_display_p = false;
enum auto_boolean interactive_mode = AUTO_BOOLEAN_AUTO;

/* "set editing", mirroring the main console's command_editing.  */
static bool set_editing_cmd_var;

/* "set startup-quietly".  */
static bool startup_quiet;

/* "set history size"; -2 until set, -1 unlimited.  */
static int history_size_setshow_var = -2;

/* "set history remove-duplicates"; -1 unlimited.  */
static int history_remove_duplicates = 0;

/* History entries added in this session.  */
static int command_count = 0;

/* The history position operate-and-get-next returns to.  */
static int operate_saved_history = -1;

/* The variable behind "set data-directory".  */
static std::string staged_vorn_datadir;

const std::string &
get_prompt ()
{
  return top_prompt;
}

void
set_prompt (const char *s)
{
  top_prompt = s;
}

bool
check_quiet_mode ()
{
  return startup_quiet;
}

static void
show_prompt (struct ui_file *file, int from_tty,
	     struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Vorn's prompt is \"%s\".\n"), value);
}

static void
set_editing (const char *args, int from_tty, struct cmd_list_element *c)
{
  change_line_handler (set_editing_cmd_var);
  /* Editing is on only where the input supports it; show what is in
     effect.  */
  set_editing_cmd_var = current_ui->command_editing;
}

static void
show_editing (struct ui_file *file, int from_tty,
	      struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Editing of command lines as "
		       "they are typed is %s.\n"),
	       current_ui->command_editing ? _("on") : _("off"));
}

static void
show_annotation_level (struct ui_file *file, int from_tty,
		       struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Annotation_level is %s.\n"), value);
}

static void
show_exec_done_display_p (struct ui_file *file, int from_tty,
			  struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Notification of completion for "
		       "asynchronous execution commands is %s.\n"),
	       value);
}

static void
show_confirm (struct ui_file *file, int from_tty,
	      struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Whether to confirm potentially "
		       "dangerous operations is %s.\n"),
	       value);
}

static void
show_interactive_mode (struct ui_file *file, int from_tty,
		       struct cmd_list_element *c,
		       const char *value)
{
  if (interactive_mode == AUTO_BOOLEAN_AUTO)
    vorn_printf (file, "Debugger's interactive mode "
			"is %s (currently %s).\n",
		 value, current_ui->input_interactive_p () ? "on" : "off");
  else
    vorn_printf (file, "Debugger's interactive mode is %s.\n", value);
}

static void
show_startup_quiet (struct ui_file *file, int from_tty,
		    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Whether to start up quietly is %s.\n"),
	       value);
}

static void
set_vorn_datadir (const char *args, int from_tty, struct cmd_list_element *c)
{
  set_vorn_data_directory (staged_vorn_datadir.c_str ());

  /* Show the resolved directory, not the text typed.  */
  staged_vorn_datadir = vorn_datadir;

  vorn::observers::vorn_datadir_changed.notify ();
}

static void
show_vorn_datadir (struct ui_file *file, int from_tty,
		   struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("VORN's data directory is \"%ps\".\n"),
	       styled_string (file_name_style.style (),
			      vorn_datadir.c_str ()));
}

/* History.  */

static void
show_write_history_p (struct ui_file *file, int from_tty,
		      struct cmd_list_element *c, const char *value)
{
  if (!write_history_p || !history_filename.empty ())
    vorn_printf (file, _("Saving of the history record on exit is %s.\n"),
		 value);
  else
    vorn_printf (file, _("Saving of the history is disabled due to "
			 "the value of 'history filename'.\n"));
}

static void
show_history_size (struct ui_file *file, int from_tty,
		   struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("The size of the command history is %s.\n"),
	       value);
}

static void
show_history_remove_duplicates (struct ui_file *file, int from_tty,
				struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("The number of history entries to look back at for "
		 "duplicates is %s.\n"),
	       value);
}

static void
show_history_filename (struct ui_file *file, int from_tty,
		       struct cmd_list_element *c, const char *value)
{
  if (value[0] == '\0')
    vorn_printf (file, _("There is no filename currently set for "
			 "recording the command history in.\n"));
  else
    vorn_printf (file, _("The filename in which to record "
			 "the command history is \"%ps\".\n"),
		 styled_string (file_name_style.style (), value));
}

/* Apply the history size to the line editor.  */

static void
set_readline_history_size (int history_size)
{
  vorn_assert (history_size >= -1);

  if (history_size == -1)
    unstifle_history ();
  else
    stifle_history (history_size);
}

static void
set_history_size_command (const char *args,
			  int from_tty, struct cmd_list_element *c)
{
  set_readline_history_size (history_size_setshow_var);
}

static void
set_history_filename (const char *args,
		      int from_tty, struct cmd_list_element *c)
{
  /* Absolute, so that "cd" does not change which file is written.  */
  if (!history_filename.empty ()
      && !IS_ABSOLUTE_PATH (history_filename.c_str ()))
    history_filename = vorn_abspath (history_filename.c_str ());
}

void
vorn_add_history (const char *command)
{
  command_count++;

  if (history_remove_duplicates != 0)
    {
      int lookbehind;
      int lookbehind_threshold;

      /* Only entries of this session can be removed: older ones are in
	 the file already, which is only appended to.  */
      if (history_remove_duplicates == -1
	  || history_remove_duplicates > command_count)
	lookbehind_threshold = command_count;
      else
	lookbehind_threshold = history_remove_duplicates;

      using_history ();
      for (lookbehind = 0; lookbehind < lookbehind_threshold; lookbehind++)
	{
	  HIST_ENTRY *temp = previous_history ();

	  if (temp == NULL)
	    break;

	  if (strcmp (temp->line, command) == 0)
	    {
	      HIST_ENTRY *prev = remove_history (where_history ());
	      command_count--;
	      free_history_entry (prev);
	      break;
	    }
	}
      using_history ();
    }

  add_history (command);
}

/* Save the history at exit.  The file is rewritten through a temporary
   file created exclusively next to it and renamed into place, so that
   two debuggers ending together never share a temporary name and a
   failure leaves the old history intact.  */

void
vorn_safe_append_history ()
{
  std::string local_history_filename = history_filename;
  std::string tmpl = local_history_filename + "-vorn-XXXXXX";
  int fd = mkstemp (&tmpl[0]);
  if (fd < 0)
    {
      warning (_("Could not create a temporary file for %ps: %s"),
	       styled_string (file_name_style.style (),
			      local_history_filename.c_str ()),
	       safe_strerror (errno));
      return;
    }

  /* Start the new file from the history saved so far.  */
  bool existed = false;
  int in = open (local_history_filename.c_str (), O_RDONLY | O_CLOEXEC);
  bool copy_failed = false;
  if (in >= 0)
    {
      existed = true;
      char buf[8192];
      ssize_t n;
      while ((n = read (in, buf, sizeof buf)) > 0)
	if (write (fd, buf, n) != n)
	  {
	    copy_failed = true;
	    break;
	  }
      if (n < 0)
	copy_failed = true;
      close (in);
    }
  else if (errno != ENOENT)
    copy_failed = true;

  /* Keep the file's permissions as they were.  */
  struct stat st;
  if (existed && stat (local_history_filename.c_str (), &st) == 0)
    fchmod (fd, st.st_mode & 07777);
  close (fd);

  if (copy_failed)
    {
      warning (_("Could not read %ps: %s"),
	       styled_string (file_name_style.style (),
			      local_history_filename.c_str ()),
	       safe_strerror (errno));
      unlink (tmpl.c_str ());
      return;
    }

  int rc;
  if (!existed)
    rc = write_history (tmpl.c_str ());
  else
    {
      rc = append_history (command_count, tmpl.c_str ());
      if (rc == 0 && history_is_stifled ())
	rc = history_truncate_file (tmpl.c_str (), history_max_entries);
    }
  if (rc != 0)
    {
      warning (_("Could not write the history to %ps: %s"),
	       styled_string (file_name_style.style (), tmpl.c_str ()),
	       safe_strerror (rc));
      unlink (tmpl.c_str ());
      return;
    }

  if (rename (tmpl.c_str (), local_history_filename.c_str ()) != 0)
    {
      int save_errno = errno;
      warning (_("Could not rename %s to %s: %s"),
	       tmpl.c_str (), local_history_filename.c_str (),
	       safe_strerror (save_errno));
      unlink (tmpl.c_str ());
    }
}

void
init_history ()
{
  const char *tmpenv;

  tmpenv = getenv ("VORNHISTSIZE");
  if (tmpenv)
    {
      long var;
      int saved_errno;
      char *endptr;

      tmpenv = skip_spaces (tmpenv);
      errno = 0;
      var = strtol (tmpenv, &endptr, 10);
      saved_errno = errno;
      endptr = skip_spaces (endptr);

      /* A value that is not a number is ignored; an empty or negative one
	 means unlimited.  */
      if (*endptr != '\0')
	;
      else if (*tmpenv == '\0'
	       || var < 0
	       || var > INT_MAX
	       || (var == INT_MAX && saved_errno == ERANGE))
	history_size_setshow_var = -1;
      else
	history_size_setshow_var = var;
    }

  /* Neither an init file nor VORNHISTSIZE set a size.  */
  if (history_size_setshow_var == -2)
    history_size_setshow_var = 256;

  set_readline_history_size (history_size_setshow_var);

  if (!history_filename.empty ())
    read_history (history_filename.c_str ());
}

/* "show commands".  */

void
show_commands (const char *args, int from_tty)
{
  /* Offsets are relative to history_base.  */
  int offset;

  /* The entry to show next, kept between calls.  */
  static int num = 0;

  if (args)
    {
      if (args[0] == '+' && args[1] == '\0')
	/* Continue from the stored position.  */
	;
      else
	/* Around the given command number.  */
	num = (parse_and_eval_long (args) - history_base) - 5;
    }
  /* The last ten commands.  */
  else
    {
      num = history_length - 10;
    }

  if (num < 0)
    num = 0;

  /* Show ten when there are ten.  */
  if (history_length - num < 10)
    {
      num = history_length - 10;
      if (num < 0)
	num = 0;
    }

  for (offset = num;
       offset < num + 10 && offset < history_length;
       offset++)
    {
      vorn_printf ("%5d  %s\n", history_base + offset,
		   (history_get (history_base + offset))->line);
    }


  num += 10;

  /* Return at the terminal continues with the next ten.  */
  if (from_tty && args)
    set_repeat_arguments ("+");
}

void
set_verbose (const char *args, int from_tty, struct cmd_list_element *c)
{
  const char *cmdname = "verbose";
  struct cmd_list_element *showcmd;

  showcmd = lookup_cmd_1 (&cmdname, showlist, NULL, NULL, 1);
  vorn_assert (showcmd != NULL && showcmd != CMD_LIST_AMBIGUOUS);

  if (c->doc && c->doc_allocated)
    xfree ((char *) c->doc);
  if (showcmd->doc && showcmd->doc_allocated)
    xfree ((char *) showcmd->doc);
  if (info_verbose)
    {
      c->doc = _("Set verbose printing of informational messages.");
      showcmd->doc = _("Show verbose printing of informational messages.");
    }
  else
    {
      c->doc = _("Set verbosity.");
      showcmd->doc = _("Show verbosity.");
    }
  c->doc_allocated = 0;
  showcmd->doc_allocated = 0;
}

/* operate-and-get-next (Control-O).  */

/* Run after the accepted line was handled and the next prompt shown: move
   back in the history to the remembered entry.  */

static void
vorn_rl_operate_and_get_next_completion ()
{
  int delta = where_history () - operate_saved_history;

  rl_get_previous_history (delta, 0);
  operate_saved_history = -1;

  /* The line editor does not redraw by itself here.  */
  rl_redisplay ();

  after_char_processing_hook = NULL;
  rl_pre_input_hook = NULL;
}

static int
vorn_rl_operate_and_get_next (int count, int key)
{
  int where;

  after_char_processing_hook = vorn_rl_operate_and_get_next_completion;

  where = where_history();

  if ((history_is_stifled () && (history_length >= history_max_entries))
      || (where >= history_length - 1))
    operate_saved_history = where;
  else
    operate_saved_history = where + 1;

  return rl_newline (1, key);
}

/* The banner and configuration report.  */

void
print_vorn_version (struct ui_file *stream, bool interactive)
{
  std::string v_str = string_printf ("TOLV vorn %s%s", VORN_PKGVERSION,
				     VORN_VERSION);
  vorn_printf (stream, "%ps\n",
	       styled_string (version_style.style (), v_str.c_str ()));

  vorn_printf (stream,
	       "Copyright (C) 2024 Maravel Technologies.\n");

  vorn_printf (stream, "\
License GPLv3+: GNU GPL version 3 or later <%ps>\
\nThis is free software: you are free to change and redistribute it.\n\
There is NO WARRANTY, to the extent permitted by law.",
	       styled_string (file_name_style.style (),
			      "http://gnu.org/licenses/gpl.html"));

  if (!interactive)
    return;

  vorn_printf (stream, ("\nType \"show copying\" and "
			"\"show warranty\" for details.\n"));

  vorn_printf (stream, "This VORN was configured as \"");
  if (strcmp (VORN_HOST_NAME, VORN_TARGET_NAME) != 0)
    vorn_printf (stream, "--host=%s --target=%s",
		 VORN_HOST_NAME, VORN_TARGET_NAME);
  else
    vorn_printf (stream, "%s", VORN_HOST_NAME);
  vorn_printf (stream, "\".\n");

  vorn_printf (stream, _("Type \"show configuration\" "
			 "for configuration details.\n"));

  vorn_printf (stream, _("For bug reporting instructions, please see:\n"));
  vorn_printf (stream, "%ps.\n",
	       styled_string (file_name_style.style (),
			      VORN_REPORT_BUGS_TO));
  vorn_printf (stream,
	       _("Find the VORN manual and other documentation \
resources online at:\n    <%ps>."),
	       styled_string (file_name_style.style (),
			      VORN_DOCUMENTATION_URL));
  vorn_printf (stream, "\n\n");
  vorn_printf (stream, _("For help, type \"help\".\n"));
  vorn_printf (stream,
	       _("Type \"apropos word\" to search for commands \
related to \"word\"."));
}

void
print_vorn_configuration (struct ui_file *stream)
{
  vorn_printf (stream, _("\
This VORN was configured as follows:\n\
   configure --host=%s --target=%s\n\
"), VORN_HOST_NAME, VORN_TARGET_NAME);

  vorn_printf (stream, _("\
	     --with-auto-load-dir=%s\n\
	     --with-auto-load-safe-path=%s\n\
"), "$debugdir:$datadir/auto-load", "$debugdir:$datadir/auto-load");

  vorn_printf (stream, _("\
	     --with-expat\n\
"));

  vorn_printf (stream, _("\
	     --with-vorn-datadir=%s%s\n\
"), VORN_DATADIR, " (relocatable)");

  vorn_printf (stream, _("\
	     --with-jit-reader-dir=%s%s\n\
"), VORN_JIT_READER_DIR, " (relocatable)");

  vorn_printf (stream, _("\
	     --without-libunwind-ia64\n\
"));

  vorn_printf (stream, _("\
	     --with-lzma\n\
"));

  vorn_printf (stream, _("\
	     --with-babeltrace\n\
"));

  vorn_printf (stream, _("\
	     --without-intel-pt\n\
"));

  vorn_printf (stream, _("\
	     --with-mpfr\n\
"));

  vorn_printf (stream, _("\
	     --without-xxhash\n\
"));

#ifdef HAVE_PYTHON
  vorn_printf (stream, _("\
	     --with-python=%s%s\n\
"), VORN_PYTHON_DIR, "");

  vorn_printf (stream, _("\
	     --with-python-libdir=%s%s\n\
"), VORN_PYTHON_LIBDIR, "");
#else
  vorn_printf (stream, _("\
	     --without-python\n\
"));
  vorn_printf (stream, _("\
	     --without-python-libdir\n\
"));
#endif

  vorn_printf (stream, _("\
	     --without-debuginfod\n\
"));

  vorn_printf (stream, _("\
	     --without-guile\n\
"));

  vorn_printf (stream, _("\
	     --with-amd-dbgapi\n\
"));

  vorn_printf (stream, _("\
	     --disable-source-highlight\n\
"));

  vorn_printf (stream, _("\
	     --enable-threading\n\
"));

  vorn_printf (stream, _("\
	     --with-separate-debug-dir=%s%s\n\
"), VORN_DEBUGDIR, " (relocatable)");

  vorn_printf (stream, _("\n\
(\"Relocatable\" means the directory can be moved with the VORN installation\n\
tree, and VORN will still find it.)\n\
"));
}

/* Start-up of the top level.  */

/* Register the top-level settings and commands.  */

static void
init_main ()
{
  struct cmd_list_element *c;

  add_setshow_string_cmd ("prompt", class_support,
			  &top_prompt,
			  _("Set vorn's prompt."),
			  _("Show vorn's prompt."),
			  NULL, NULL,
			  show_prompt,
			  &setlist, &showlist);

  add_com ("dont-repeat", class_support, dont_repeat_command, _("\
Don't repeat this command.\nPrimarily \
used inside of user-defined commands that should not be repeated when\n\
hitting return."));

  add_setshow_boolean_cmd ("editing", class_support,
			   &set_editing_cmd_var, _("\
Set editing of command lines as they are typed."), _("\
Show editing of command lines as they are typed."), _("\
Use \"on\" to enable the editing, and \"off\" to disable it.\n\
Without an argument, command line editing is enabled.  To edit, use\n\
EMACS-like or VI-like commands like control-P or ESC."),
			   set_editing,
			   show_editing,
			   &setlist, &showlist);

  add_setshow_boolean_cmd ("save", no_class, &write_history_p, _("\
Set saving of the history record on exit."), _("\
Show saving of the history record on exit."), _("\
Use \"on\" to enable the saving, and \"off\" to disable it.\n\
Without an argument, saving is enabled."),
			   NULL,
			   show_write_history_p,
			   &sethistlist, &showhistlist);

  add_setshow_zuinteger_unlimited_cmd ("size", no_class,
				       &history_size_setshow_var, _("\
Set the size of the command history."), _("\
Show the size of the command history."), _("\
This is the number of previous commands to keep a record of.\n\
If set to \"unlimited\", the number of commands kept in the history\n\
list is unlimited.  This defaults to the value of the environment\n\
variable \"VORNHISTSIZE\", or to 256 if this variable is not set."),
			    set_history_size_command,
			    show_history_size,
			    &sethistlist, &showhistlist);

  add_setshow_zuinteger_unlimited_cmd ("remove-duplicates", no_class,
				       &history_remove_duplicates, _("\
Set how far back in history to look for and remove duplicate entries."), _("\
Show how far back in history to look for and remove duplicate entries."), _("\
If set to a nonzero value N, VORN will look back at the last N history entries\n\
and remove the first history entry that is a duplicate of the most recent\n\
entry, each time a new history entry is added.\n\
If set to \"unlimited\", this lookbehind is unbounded.\n\
Only history entries added during this session are considered for removal.\n\
If set to 0, removal of duplicate history entries is disabled.\n\
By default this option is set to 0."),
			   NULL,
			   show_history_remove_duplicates,
			   &sethistlist, &showhistlist);

  add_setshow_optional_filename_cmd ("filename", no_class, &history_filename, _("\
Set the filename in which to record the command history."), _("\
Show the filename in which to record the command history."), _("\
(the list of previous commands of which a record is kept)."),
			    set_history_filename,
			    show_history_filename,
			    &sethistlist, &showhistlist);

  add_setshow_boolean_cmd ("confirm", class_support, &confirm, _("\
Set whether to confirm potentially dangerous operations."), _("\
Show whether to confirm potentially dangerous operations."), NULL,
			   NULL,
			   show_confirm,
			   &setlist, &showlist);

  add_setshow_zinteger_cmd ("annotate", class_obscure, &annotation_level, _("\
Set annotation_level."), _("\
Show annotation_level."), _("\
0 == normal;     1 == fullname (for use when running under emacs)\n\
2 == output annotated suitably for use by programs that control VORN."),
			    NULL,
			    show_annotation_level,
			    &setlist, &showlist);

  add_setshow_boolean_cmd ("exec-done-display", class_support,
			   &exec_done_display_p, _("\
Set notification of completion for asynchronous execution commands."), _("\
Show notification of completion for asynchronous execution commands."), _("\
Use \"on\" to enable the notification, and \"off\" to disable it."),
			   NULL,
			   show_exec_done_display_p,
			   &setlist, &showlist);

  add_setshow_filename_cmd ("data-directory", class_maintenance,
			   &staged_vorn_datadir, _("Set VORN's data directory."),
			   _("Show VORN's data directory."),
			   _("\
When set, VORN uses the specified path to search for data files."),
			   set_vorn_datadir, show_vorn_datadir,
			   &setlist,
			    &showlist);

  add_setshow_auto_boolean_cmd ("interactive-mode", class_support,
				&interactive_mode, _("\
Set whether VORN's standard input is a terminal."), _("\
Show whether VORN's standard input is a terminal."), _("\
If on, VORN assumes that standard input is a terminal.  In practice, it\n\
means that VORN should wait for the user to answer queries associated to\n\
commands entered at the command prompt.  If off, VORN assumes that standard\n\
input is not a terminal, and uses the default answer to all queries.\n\
If auto (the default), determine which mode to use based on the standard\n\
input settings."),
			NULL,
			show_interactive_mode,
			&setlist, &showlist);

  add_setshow_boolean_cmd ("startup-quietly", class_support,
			       &startup_quiet, _("\
Set whether VORN should start up quietly."), _("\
\t\tShow whether VORN should start up quietly."), _("\
This setting will not affect the current session.  Instead this command\n\
should be added to the .vornearlyinit file in the users home directory to\n\
affect future VORN sessions."),
			       NULL,
			       show_startup_quiet,
			       &setlist, &showlist);

  c = add_cmd ("new-ui", class_support, new_ui_command, _("\
Create a new UI.\n\
Usage: new-ui INTERPRETER TTY\n\
The first argument is the name of the interpreter to run.\n\
The second argument is the terminal the UI runs on."), &cmdlist);
  set_cmd_completer (c, interpreter_completer);
}

/* Create $_vorn_major and $_vorn_minor from the version.  */

static void
init_vorn_version_vars ()
{
  struct internalvar *major_version_var = create_internalvar ("_vorn_major");
  struct internalvar *minor_version_var = create_internalvar ("_vorn_minor");
  int vmajor = 0, vminor = 0, vrevision = 0;
  sscanf (VORN_VERSION, "%d.%d.%d", &vmajor, &vminor, &vrevision);
  set_internalvar_integer (major_version_var, vmajor);
  set_internalvar_integer (minor_version_var, vminor + (vrevision > 0));
}

void
vorn_init ()
{
  saved_command_line = xstrdup ("");
  previous_saved_command_line = xstrdup ("");

  init_page_info ();

  initialize_all_files ();

  /* After the module initialisers, so that their per-program-space keys
     exist; before the architecture, which looks at the executable.  */
  initialize_progspace ();
  initialize_inferiors ();
  initialize_current_architecture ();

  top_prompt = "(vorn) ";
  command_editing_p = true;
  history_expansion_p = false;
  write_history_p = false;

  /* The line editor: completion hooks, the terminal and Control-O.  */
  rl_completion_word_break_hook = vorn_completion_word_break_characters;
  rl_attempted_completion_function = vorn_rl_attempted_completion_function;
  set_rl_completer_word_break_characters (default_word_break_characters ());
  rl_completer_quote_characters = get_vorn_completer_quote_characters ();
  rl_completion_display_matches_hook = cli_display_match_list;
  rl_readline_name = "vorn";
  rl_terminal_name = getenv ("TERM");
  rl_deprep_term_function = vorn_rl_deprep_term_function;

  /* 15 is Control-O.  */
  rl_add_defun ("operate-and-get-next", vorn_rl_operate_and_get_next, 15);

  init_main ();

  staged_vorn_datadir = vorn_datadir;

  init_vorn_version_vars ();

  initialize_stdin_serial ();
  set_initial_vorn_ttystate ();

  vorn_init_signals ();

  /* Expressions need a language before any file sets one.  */
  set_language (language_c);
  expected_language = current_language;
}

void _initialize_top ();
void
_initialize_top ()
{
  const char *tmpenv = getenv ("VORNHISTFILE");
  if (tmpenv != nullptr)
    history_filename = tmpenv;
  else if (history_filename.empty ())
    {
      /* Absolute, so that "cd" does not change which file is written.  */
      std::string fname = ".vorn_history";
      history_filename = vorn_abspath (fname.c_str ());
    }
}

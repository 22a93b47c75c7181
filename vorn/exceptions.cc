// Printing caught exceptions on the debugger's streams, and the services
// the support library calls back into (streams, terminal, quitting,
// internal problems).

#include "vorn/defs.h"

#include <bfd.h>

#include "vorn/annotate.h"
#include "vorn/event-top.h"
#include "vorn/serial.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/async-event.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/event-loop.h"

/* Make everything printed so far visible before an error message.  */

static void
print_flush ()
{
  struct ui *ui = current_ui;
  struct serial *vorn_stdout_serial;

  if (deprecated_error_begin_hook)
    deprecated_error_begin_hook ();

  {
    target_terminal::scoped_restore_terminal_state term_state;
    if (target_supports_terminal_ours ())
      target_terminal::ours_for_output ();

    /* Three levels of buffering: the pager's held line, the C streams
       and the terminal driver.  */
    if (filtered_printing_initialized ())
      vorn_stdout->wrap_here (0);

    vorn_flush (vorn_stdout);
    vorn_flush (vorn_stderr);

    if (ui != nullptr)
      {
	vorn_stdout_serial = serial_fdopen (fileno (ui->outstream));
	if (vorn_stdout_serial)
	  {
	    serial_drain_output (vorn_stdout_serial);
	    serial_un_fdopen (vorn_stdout_serial);
	  }
      }

    annotate_error_begin ();
  }
}

/* Write E's message to FILE line by line, and a final newline.  */

static void
print_exception (struct ui_file *file, const struct vorn_exception &e)
{
  /* Each line is written separately, so that a line-oriented front end
     sees whole lines.  */
  const char *start;
  const char *end;

  for (start = e.what (); start != NULL; start = end)
    {
      end = strchr (start, '\n');
      if (end == NULL)
	vorn_puts (start, file);
      else
	{
	  end++;
	  file->write (start, end - start);
	}
    }
  vorn_printf (file, "\n");

  switch (e.reason)
    {
    case RETURN_QUIT:
      annotate_quit ();
      break;
    case RETURN_ERROR:
      annotate_error ();
      break;
    default:
      internal_error (_("Bad switch."));
    }
}

void
exception_print (struct ui_file *file, const struct vorn_exception &e)
{
  if (e.reason < 0 && e.message != NULL)
    {
      print_flush ();
      print_exception (file, e);
    }
}

void
exception_fprintf (struct ui_file *file, const struct vorn_exception &e,
		   const char *prefix, ...)
{
  if (e.reason < 0 && e.message != NULL)
    {
      va_list args;

      print_flush ();

      va_start (args, prefix);
      vorn_vprintf (file, prefix, args);
      va_end (args);

      print_exception (file, e);
    }
}

void
error_stream (const string_file &stream)
{
  error (("%s"), stream.c_str ());
}

/* The support library's callbacks.  */

static void
stderr_vprintf (const char *fmt, va_list args)
{
  if (current_ui == nullptr)
    vfprintf (stderr, fmt, args);
  else
    vorn_stderr->vprintf (fmt, args);
}

static void
with_terminal_ours_for_output (void (*fn) (void *), void *data)
{
  target_terminal::scoped_restore_terminal_state term_state;
  if (target_supports_terminal_ours ())
    target_terminal::ours_for_output ();
  fn (data);
}

static void
quit_force_no_exit_code ()
{
  quit_force (nullptr, 0);
}

static void
clear_object_file_error ()
{
  bfd_set_error (bfd_error_no_error);
}

static void
stdlog_vprintf (const char *fmt, va_list args)
{
  if (current_ui == nullptr)
    vfprintf (stderr, fmt, args);
  else
    vorn_stdlog->vprintf (fmt, args);
}

static void
flush_out_err ()
{
  if (current_ui == nullptr)
    {
      fflush (stdout);
      fflush (stderr);
    }
  else
    flush_streams ();
}

static void
switch_to_main_ui ()
{
  current_ui = main_ui;
}

static void
stdlog_write_async_safe (const char *text)
{
  if (current_ui == nullptr)
    {
      if (::write (2, text, strlen (text)))
	{
	}
    }
  else
    vorn_stdlog->write_async_safe (text, strlen (text));
}

/* Messages are formatted by the output streams' own formatter, so that
   errors take the same extensions as warnings (%ps gives its text).
   Plain formats take the direct route: the result is the same.  */

static std::string
format_message (const char *fmt, va_list args)
{
  if (strstr (fmt, "%p") == nullptr)
    return string_vprintf (fmt, args);

  string_file text;
  text.vprintf (fmt, args);
  return text.release ();
}

/* Installed before main runs, so that even unit tests that never start
   the debugger report through its streams.  */

static struct install_support_hooks
{
  install_support_hooks ()
  {
    vorn_stderr_vprintf_hook = stderr_vprintf;
    message_vformat_hook = format_message;
    with_terminal_ours_for_output_hook = with_terminal_ours_for_output;
    target_supports_terminal_ours_hook = target_supports_terminal_ours;
    quit_force_hook = quit_force_no_exit_code;
    clear_object_file_error_hook = clear_object_file_error;
    internal_problem_hook = internal_vproblem_hook;
    debug_vprintf_hook = stdlog_vprintf;
    vorn_flush_out_err_hook = flush_out_err;
    vorn_select_hook = vorn_select;
    switch_to_main_ui_hook = switch_to_main_ui;
    vorn_stdlog_write_async_safe_hook = stdlog_write_async_safe;
    quit_handler = default_quit_handler;
  }
} install_support_hooks_at_start;

/* Raising errors and quits, warnings, internal problems and system-error
   texts, with the hooks through which the debugger proper prints them.  */

#include "vornsupport/errors.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "vornsupport/common-utils.h"
#include "vornsupport/run-on-main-thread.h"

void (*deprecated_error_begin_hook) ();
void (*deprecated_warning_hook) (const char *, va_list);
const char *warning_pre_print = "\nwarning: ";
volatile int sync_quit_force_run;
int job_control;
quit_handler_ftype *quit_handler;

void (*vorn_stderr_vprintf_hook) (const char *, va_list);
void (*with_terminal_ours_for_output_hook) (void (*) (void *), void *);
bool (*target_supports_terminal_ours_hook) ();
void (*quit_force_hook) ();
void (*clear_object_file_error_hook) ();
void (*internal_problem_hook) (enum internal_problem_kind, const char *,
			       int, const char *, va_list);

/* Formatted output on the debugger's error stream.  */

static void ATTRIBUTE_PRINTF (1, 0)
stderr_vprintf (const char *fmt, va_list args)
{
  if (vorn_stderr_vprintf_hook != nullptr)
    vorn_stderr_vprintf_hook (fmt, args);
  else
    {
      vfprintf (stderr, fmt, args);
      fflush (stderr);
    }
}

static void ATTRIBUTE_PRINTF (1, 2)
stderr_printf (const char *fmt, ...)
{
  va_list args;
  va_start (args, fmt);
  stderr_vprintf (fmt, args);
  va_end (args);
}

/* Run FN (DATA) with the terminal ours for output.  */

static void
with_terminal_ours_for_output (void (*fn) (void *), void *data)
{
  if (with_terminal_ours_for_output_hook != nullptr)
    with_terminal_ours_for_output_hook (fn, data);
  else
    fn (data);
}

void
verror (const char *fmt, va_list args)
{
  throw_verror (GENERIC_ERROR, fmt, args);
}

void
error (const char *fmt, ...)
{
  va_list args;
  va_start (args, fmt);
  vorn_exception_error ex (GENERIC_ERROR, fmt, args);
  va_end (args);
  throw ex;
}

void
quit ()
{
  if (sync_quit_force_run)
    {
      sync_quit_force_run = 0;
      if (quit_force_hook != nullptr)
	quit_force_hook ();
      exit (0);
    }

  bool terminal_ours = (target_supports_terminal_ours_hook != nullptr
			&& target_supports_terminal_ours_hook ());
  if (job_control || !terminal_ours)
    throw_quit ("Quit");
  else
    throw_quit ("Quit (expect signal SIGINT when the program is resumed)");
}

void
maybe_quit ()
{
  if (!is_main_thread ())
    return;

  if (sync_quit_force_run)
    quit ();

  if (quit_handler != nullptr)
    quit_handler ();
}

/* "STRING: <system text of ERRNUM>", ERRNUM 0 meaning errno.  */

static std::string
perror_string (const char *string, int errnum)
{
  if (errnum == 0)
    errnum = errno;
  return std::string (string) + ": " + safe_strerror (errnum);
}

void
throw_perror_with_name (enum errors code, const char *string, int errnum)
{
  std::string combined = perror_string (string, errnum);

  /* A stale object-file error or errno must not be taken for the cause of
     a later failure.  */
  if (clear_object_file_error_hook != nullptr)
    clear_object_file_error_hook ();
  errno = 0;

  throw_error (code, "%s.", combined.c_str ());
}

void
perror_with_name (const char *string, int errnum)
{
  throw_perror_with_name (GENERIC_ERROR, string, errnum);
}

void
perror_warning_with_name (const char *string, int errnum)
{
  std::string combined = perror_string (string, errnum);
  warning ("%s", combined.c_str ());
}

void
print_sys_errmsg (const char *string, int errcode)
{
  stderr_printf ("%s: %s.\n", string, safe_strerror (errcode));
}

/* The text of one warning, handed to the terminal wrapper.  */

struct warning_text
{
  const char *fmt;
  va_list *args;
};

static void
print_warning_text (void *data)
{
  warning_text *text = (warning_text *) data;

  if (warning_pre_print != nullptr)
    stderr_printf ("%s", warning_pre_print);
  stderr_vprintf (text->fmt, *text->args);
  stderr_printf ("\n");
}

void
vwarning (const char *fmt, va_list args)
{
  if (deprecated_warning_hook != nullptr)
    {
      deprecated_warning_hook (fmt, args);
      return;
    }

  if (!is_main_thread ())
    {
      /* The streams, the pager and the terminal belong to the main
	 thread: it prints the finished text, through whatever hook it has
	 by then.  */
      std::string text = message_vprintf (fmt, args);
      run_on_main_thread ([text] () { warning ("%s", text.c_str ()); });
      return;
    }

  va_list copy;
  va_copy (copy, args);
  warning_text text = { fmt, &copy };
  try
    {
      with_terminal_ours_for_output (print_warning_text, &text);
    }
  catch (...)
    {
      va_end (copy);
      throw;
    }
  va_end (copy);
}

void
warning (const char *fmt, ...)
{
  va_list args;
  va_start (args, fmt);
  vwarning (fmt, args);
  va_end (args);
}

/* Internal problems.  */

static const char *
internal_problem_name (enum internal_problem_kind kind)
{
  switch (kind)
    {
    case INTERNAL_ERROR_PROBLEM:
      return "internal-error";
    case INTERNAL_WARNING_PROBLEM:
      return "internal-warning";
    case DEMANGLER_WARNING_PROBLEM:
      return "demangler-warning";
    }
  return "internal-problem";
}

static void ATTRIBUTE_PRINTF (4, 0)
report_internal_problem (enum internal_problem_kind kind,
			 const char *file, int line,
			 const char *fmt, va_list args)
{
  if (internal_problem_hook != nullptr)
    {
      internal_problem_hook (kind, file, line, fmt, args);
      return;
    }

  std::string msg = message_vprintf (fmt, args);
  fprintf (stderr, "%s:%d: %s: %s\n", file, line,
	   internal_problem_name (kind), msg.c_str ());
  fflush (stderr);
}

void
internal_verror (const char *file, int line, const char *fmt, va_list args)
{
  report_internal_problem (INTERNAL_ERROR_PROBLEM, file, line, fmt, args);
  throw_quit ("Command aborted.");
}

void
internal_error_loc (const char *file, int line, const char *fmt, ...)
{
  va_list args;
  va_start (args, fmt);
  internal_verror (file, line, fmt, args);
}

void
internal_vwarning (const char *file, int line, const char *fmt, va_list args)
{
  report_internal_problem (INTERNAL_WARNING_PROBLEM, file, line, fmt, args);
}

void
internal_warning_loc (const char *file, int line, const char *fmt, ...)
{
  va_list args;
  va_start (args, fmt);
  internal_vwarning (file, line, fmt, args);
  va_end (args);
}

void
demangler_vwarning (const char *file, int line, const char *fmt, va_list args)
{
  report_internal_problem (DEMANGLER_WARNING_PROBLEM, file, line, fmt, args);
}

void
demangler_warning (const char *file, int line, const char *fmt, ...)
{
  va_list args;
  va_start (args, fmt);
  demangler_vwarning (file, line, fmt, args);
  va_end (args);
}

/* Exhausted memory.  */

void
malloc_failure (long size)
{
  if (size > 0)
    internal_error ("virtual memory exhausted: can't allocate %ld bytes.",
		    size);
  else
    internal_error ("virtual memory exhausted.");
}

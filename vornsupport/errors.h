/* Raising errors and quits, warnings, internal problems, system-error
   texts and the reaction to exhausted memory.  */

#ifndef VORNSUPPORT_ERRORS_H
#define VORNSUPPORT_ERRORS_H

#include <cstdarg>
#include <cstddef>
#include <cstdlib>

#include "vornsupport/common-exceptions.h"

class ui_file;
class string_file;

/* Raising.  error and verror throw GENERIC_ERROR.  */

extern void error (const char *fmt, ...)
  ATTRIBUTE_NORETURN ATTRIBUTE_PRINTF (1, 2);
extern void verror (const char *fmt, va_list args)
  ATTRIBUTE_NORETURN ATTRIBUTE_PRINTF (1, 0);

/* error ("%s", contents of STREAM).  Defined by the debugger, which owns
   string_file.  */
extern void error_stream (const string_file &stream) ATTRIBUTE_NORETURN;

/* Throw a quit, or end the debugger when a forced quit is pending.  */
extern void quit () ATTRIBUTE_NORETURN;

/* Check for a pending quit on the main thread: quit () when a forced quit
   is pending, then the current quit_handler.  Does nothing on other
   threads.  */
extern void maybe_quit ();

#define QUIT maybe_quit ()

/* Throw GENERIC_ERROR with "STRING: <text of ERRNUM>.".  ERRNUM 0 means
   errno.  Clears the object-file library's error state and errno first.  */
extern void perror_with_name (const char *string, int errnum = 0)
  ATTRIBUTE_NORETURN;

/* As perror_with_name, but with error code CODE.  */
extern void throw_perror_with_name (enum errors code, const char *string,
				    int errnum = 0)
  ATTRIBUTE_NORETURN;

/* Warn with "STRING: <text of ERRNUM>".  ERRNUM 0 means errno.  */
extern void perror_warning_with_name (const char *string, int errnum = 0);

/* Write "STRING: <text of ERRCODE>.\n" to the error stream.  */
extern void print_sys_errmsg (const char *string, int errcode);

/* Warnings: warning_pre_print, the message and "\n" on the error stream,
   or the message handed to deprecated_warning_hook when that is set.  A
   warning of another thread without a hook is printed by the main thread
   from its event loop.  */

extern void warning (const char *fmt, ...) ATTRIBUTE_PRINTF (1, 2);
extern void vwarning (const char *fmt, va_list args) ATTRIBUTE_PRINTF (1, 0);

/* Internal problems.  The report itself (the questions to the user) is the
   debugger's, see internal_problem_hook.  internal_verror ends in a quit
   "Command aborted." when the user chooses to go on.  */

extern void internal_error_loc (const char *file, int line,
				const char *fmt, ...)
  ATTRIBUTE_NORETURN ATTRIBUTE_PRINTF (3, 4);
extern void internal_verror (const char *file, int line,
			     const char *fmt, va_list args)
  ATTRIBUTE_NORETURN ATTRIBUTE_PRINTF (3, 0);
extern void internal_warning_loc (const char *file, int line,
				  const char *fmt, ...)
  ATTRIBUTE_PRINTF (3, 4);
extern void internal_vwarning (const char *file, int line,
			       const char *fmt, va_list args)
  ATTRIBUTE_PRINTF (3, 0);
extern void demangler_warning (const char *file, int line,
			       const char *fmt, ...)
  ATTRIBUTE_PRINTF (3, 4);
extern void demangler_vwarning (const char *file, int line,
				const char *fmt, va_list args)
  ATTRIBUTE_PRINTF (3, 0);

#define internal_error(fmt, ...) \
  internal_error_loc (__FILE__, __LINE__, fmt, ##__VA_ARGS__)
#define internal_warning(fmt, ...) \
  internal_warning_loc (__FILE__, __LINE__, fmt, ##__VA_ARGS__)

/* Printing a caught exception.  Nothing is printed unless the reason is
   negative and the message is present.  Defined by the debugger, which
   owns the streams.  */

extern void exception_print (ui_file *file, const vorn_exception &e);
extern void exception_fprintf (ui_file *file, const vorn_exception &e,
			       const char *prefix, ...)
  ATTRIBUTE_PRINTF (3, 4);

/* Memory.  The global allocation operators are replaced as well: they
   report exhaustion through malloc_failure and throw vorn_quit_bad_alloc.
   The x-functions keep C linkage, so that libiberty uses them too.  */

extern "C" {
extern void *xmalloc (size_t size);
extern void *xrealloc (void *ptr, size_t size);
extern void *xcalloc (size_t number, size_t size);
extern void xmalloc_failed (size_t size) ATTRIBUTE_NORETURN;
}

/* Report exhausted memory as an internal error; SIZE <= 0 means unknown.  */
extern void malloc_failure (long size) ATTRIBUTE_NORETURN;

/* Release memory of the x-functions; a null pointer is ignored.  */
template<typename T>
static inline void
xfree (T *ptr)
{
  free ((void *) ptr);
}

/* State read here.  */

/* Called before an exception is printed.  */
extern void (*deprecated_error_begin_hook) ();

/* When set, receives every warning instead of the error stream.  */
extern void (*deprecated_warning_hook) (const char *fmt, va_list args)
  ATTRIBUTE_PRINTF (1, 0);

/* Written before every warning; start-up replaces it.  */
extern const char *warning_pre_print;

/* Set by the termination-signal handler: the next quit check ends the
   debugger.  */
extern volatile int sync_quit_force_run;

/* 1 when the debugger's terminal has job control.  */
extern int job_control;

/* What a pending quit check calls on the main thread.  Null until the
   debugger installs its default_quit_handler at start-up.  */
typedef void quit_handler_ftype ();
extern quit_handler_ftype *quit_handler;

/* Services of the debugger proper that this library calls back into.  The
   debugger installs them at start-up; while one is null the fallback noted
   is used, which suits a program without consoles or targets.  */

/* Formatted output on the debugger's error stream (vorn_stderr), with the
   stream's output extensions such as %ps.  Fallback: vfprintf to the
   process's standard error.  */
extern void (*vorn_stderr_vprintf_hook) (const char *fmt, va_list args)
  ATTRIBUTE_PRINTF (1, 0);

/* Call FN (DATA) with the terminal "ours for output" when the target can
   give the terminal back, restoring the remembered terminal state
   afterwards, also when FN throws.  Fallback: call FN (DATA).  */
extern void (*with_terminal_ours_for_output_hook) (void (*fn) (void *),
						   void *data);

/* Whether the current target can give the terminal back
   (target_supports_terminal_ours).  Fallback: false.  */
extern bool (*target_supports_terminal_ours_hook) ();

/* quit_force (nullptr, 0): end the debugger; must not return.  Fallback:
   exit with status 0.  */
extern void (*quit_force_hook) ();

/* Reset the object-file library's error state.  Fallback: nothing.  */
extern void (*clear_object_file_error_hook) ();

/* The three kinds of internal problem.  */
enum internal_problem_kind
{
  INTERNAL_ERROR_PROBLEM,
  INTERNAL_WARNING_PROBLEM,
  DEMANGLER_WARNING_PROBLEM,
};

/* The internal-problem report (internal_vproblem with the record of KIND);
   returns only when the user chose to go on.  Fallback: write
   "FILE:LINE: KIND-NAME: MESSAGE\n" to the process's standard error and
   return.  */
extern void (*internal_problem_hook) (enum internal_problem_kind kind,
				      const char *file, int line,
				      const char *fmt, va_list args)
  ATTRIBUTE_PRINTF (4, 0);

#endif /* VORNSUPPORT_ERRORS_H */

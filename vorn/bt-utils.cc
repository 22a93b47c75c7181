// The debugger's own backtrace after internal problems and fatal signals,
// the inherited signal state, job control and final cleanups.

#include "vorn/defs.h"
#include "vorn/bt-utils.h"

#include <backtrace.h>
#include <demangle.h>
#include <errno.h>
#include <signal.h>
#include <stdint.h>
#include <unistd.h>

#include "vorn/cli/cli-decode.h"
#include "vorn/command.h"
#include "vorn/top.h"
#include "vorn/ui-file.h"

void
vorn_internal_backtrace_set_cmd (const char *args, int from_tty,
				 cmd_list_element *c)
{
  vorn_assert (c->type == set_cmd);
  vorn_assert (c->var.has_value ());
  vorn_assert (c->var->type () == var_boolean);

  /* The backtrace library is always linked in, so both values are
     fine.  */
}

/* Write TEXT with one async-signal-safe write.  */

static void
bt_write (const char *text)
{
  vorn_stderr->write_async_safe (text, strlen (text));
}

/* Writes one piece of a demangled name.  */

static void
bt_write_piece (const char *piece, size_t len, void *data)
{
  vorn_stderr->write_async_safe (piece, len);
}

/* Bytes of stack the demangler may need for a mangled name of LEN
   characters: it keeps its parse tree in arrays on the stack, about two
   nodes and one substitution per character, besides its printing
   state.  */

static size_t
demangler_stack_need (size_t len)
{
  return len * 96 + 8192;
}

/* Whether the stack has room for that: on an alternate signal stack
   (worker threads have small ones) the room left below this frame,
   otherwise the normal stack, which is ample.  */

static bool
stack_has_room (size_t need)
{
  stack_t ss;
  if (sigaltstack (nullptr, &ss) != 0 || (ss.ss_flags & SS_ONSTACK) == 0)
    return true;

  char here;
  uintptr_t low = (uintptr_t) ss.ss_sp;
  uintptr_t pos = (uintptr_t) &here;
  return pos > low && pos - low > need;
}

/* Write FUNCTION demangled when it is a mangled C++ name that can be
   demangled without allocating memory (the callback form of the
   demangler uses only the stack); false when nothing was written.  */

static bool
bt_write_demangled (const char *function)
{
  if (function[0] != '_' || function[1] != 'Z')
    return false;
  if (!stack_has_room (demangler_stack_need (strlen (function))))
    return false;
  return cplus_demangle_v3_callback (function, DMGL_PARAMS | DMGL_ANSI,
				     bt_write_piece, nullptr) != 0;
}

/* Called for each frame of the walk.  */

static int
vorn_internal_backtrace_1_cb (void *data, uintptr_t pc,
			      const char *filename, int lineno,
			      const char *function)
{
  char buf[20];

  /* Format the address by hand: snprintf is not async-signal-safe.  */
  static const char hex[] = "0123456789abcdef";
  char digits[17];
  int n = 0;
  uintptr_t v = pc;
  do
    {
      digits[n++] = hex[v & 0xf];
      v >>= 4;
    }
  while (v != 0 && n < 16);
  int pos = 0;
  buf[pos++] = '0';
  buf[pos++] = 'x';
  while (n > 0)
    buf[pos++] = digits[--n];
  buf[pos++] = ' ';
  buf[pos] = '\0';
  bt_write (buf);

  if (function == nullptr)
    bt_write ("???");
  else if (!bt_write_demangled (function))
    bt_write (function);
  if (filename != nullptr)
    {
      char line[16];
      int l = 0;
      char rev[16];
      int r = 0;
      unsigned u = lineno < 0 ? 0 : lineno;
      do
	{
	  rev[r++] = '0' + u % 10;
	  u /= 10;
	}
      while (u != 0 && r < 15);
      while (r > 0)
	line[l++] = rev[--r];
      line[l] = '\0';

      bt_write ("\n\t");
      bt_write (filename);
      bt_write (":");
      bt_write (line);
    }
  bt_write ("\n");

  /* Stop after main; what lies below it is the C library's start-up.  */
  return function != nullptr && strcmp (function, "main") == 0;
}

/* Called when the walk meets an error.  */

static void
vorn_internal_backtrace_1_err_cb (void *data, const char *errmsg, int errnum)
{
  /* A negative number means there is no debug information, which is no
     reason to complain.  */
  if (errnum < 0)
    return;

  bt_write ("error creating backtrace: ");
  bt_write (errmsg);
  if (errnum > 0)
    {
      char buf[24];
      char rev[24];
      int r = 0, l = 0;
      unsigned u = errnum;
      do
	{
	  rev[r++] = '0' + u % 10;
	  u /= 10;
	}
      while (u != 0 && r < 20);
      buf[l++] = ':';
      buf[l++] = ' ';
      while (r > 0)
	buf[l++] = rev[--r];
      buf[l] = '\0';
      bt_write (buf);
    }
  bt_write ("\n");
}

/* Made on first use and never freed; the library cannot free it.  */
static struct backtrace_state *bt_state;

void
vorn_internal_backtrace ()
{
  if (current_ui == nullptr)
    return;

  bt_write ("----- Backtrace -----\n");

  if (vorn_stderr->fd () < 0)
    bt_write ("Backtrace unavailable\n");
  else
    {
      if (bt_state == nullptr)
	bt_state = backtrace_create_state (nullptr, 0,
					   vorn_internal_backtrace_1_err_cb,
					   nullptr);
      if (bt_state != nullptr)
	backtrace_full (bt_state, 0, vorn_internal_backtrace_1_cb,
			vorn_internal_backtrace_1_err_cb, nullptr);
    }

  bt_write ("---------------------\n");
}

/* The signal state inherited from the environment.  */

#define NUM_SAVED_SIGNALS 64

static sigset_t original_signal_mask;
static struct sigaction original_signal_actions[NUM_SAVED_SIGNALS + 1];

void
save_original_signals_state (bool quiet)
{
  int i;
  int res;
  bool found_preinstalled = false;

  res = sigprocmask (0, NULL, &original_signal_mask);
  if (res == -1)
    perror_with_name (("sigprocmask"));

  for (i = 1; i <= NUM_SAVED_SIGNALS; i++)
    {
      struct sigaction *oldact = &original_signal_actions[i];

      res = sigaction (i, NULL, oldact);
      if (res == -1 && errno == EINVAL)
	{
	  /* Some signal numbers in the range are invalid.  */
	  continue;
	}
      else if (res == -1)
	perror_with_name (("sigaction"));

      /* If we find a custom signal handler already installed, then this
	 function was called too late.  This is a warning instead of an
	 internal error because this can also happen if you attach to a
	 process that has a custom handler installed.  */
      if (oldact->sa_handler != SIG_DFL && oldact->sa_handler != SIG_IGN)
	{
	  if (!quiet)
	    fprintf (stderr,
		     _("warning: Found custom handler for signal %d (%s) "
		       "preinstalled.\n"), i, strsignal (i));
	  found_preinstalled = true;
	}
    }

  if (found_preinstalled && !quiet)
    fprintf (stderr, _("\
Some signal dispositions inherited from the environment (SIG_DFL/SIG_IGN)\n\
won't be propagated to spawned programs.\n"));
}

void
restore_original_signals_state ()
{
  int i;
  int res;

  for (i = 1; i <= NUM_SAVED_SIGNALS; i++)
    {
      res = sigaction (i, &original_signal_actions[i], NULL);
      if (res == -1 && errno == EINVAL)
	{
	  /* Some signal numbers in the range are invalid.  */
	  continue;
	}
      else if (res == -1)
	perror_with_name (("sigaction"));
    }

  res = sigprocmask (SIG_SETMASK, &original_signal_mask, NULL);
  if (res == -1)
    perror_with_name (("sigprocmask"));
}

/* Job control.  The flag itself lives with the quit checks.  */

void
have_job_control ()
{
  job_control = 1;
}

int
vorn_setpgid ()
{
  int retval = 0;

  if (job_control)
    retval = setpgid (0, 0);

  return retval;
}

/* Final cleanups, newest first.  The chain always ends in the sentinel,
   so its head is never null.  */

struct final_cleanup
{
  final_cleanup *next;
  void (*function) (void *);
  void (*free_arg) (void *);
  void *arg;
};

static final_cleanup sentinel_cleanup = { nullptr, nullptr, nullptr, nullptr };
static final_cleanup *final_cleanup_chain = &sentinel_cleanup;

void
make_final_cleanup (void (*function) (void *), void *arg)
{
  vorn_assert (final_cleanup_chain != NULL);
  final_cleanup *c = new final_cleanup { final_cleanup_chain, function,
					 nullptr, arg };
  final_cleanup_chain = c;
}

void
do_final_cleanups ()
{
  while (final_cleanup_chain != &sentinel_cleanup)
    {
      /* Unlink first, so that a cleanup that registers another one sees
	 a consistent chain.  */
      final_cleanup *c = final_cleanup_chain;
      final_cleanup_chain = c->next;
      c->function (c->arg);
      if (c->free_arg != nullptr)
	c->free_arg (c->arg);
      delete c;
    }
}

/* The HIP test mode renames the host program's "main" so that the
   device-side "main" can take its place.  */
const char *const hip_test_mode_host_name = "__vorn_host_Main";
const char *const hip_test_mode_device_name = "main";

// What run control does with each signal a thread of the program gets:
// the stop, print and pass tables, the handle and info signals commands,
// and $_siginfo, the current thread's signal information.

#include "vorn/defs.h"

#include "vorn/buildargv.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/inferior.h"
#include "vorn/infrun-internal.h"
#include "vorn/parse.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

/* Indexed by vorn_signal.  */
unsigned char signal_stop[VORN_SIGNAL_LAST];
unsigned char signal_print[VORN_SIGNAL_LAST];
unsigned char signal_program[VORN_SIGNAL_LAST];
static unsigned char signal_catch[VORN_SIGNAL_LAST];

/* Signals the target may deliver without reporting them: neither stopped
   nor printed, passed to the program, and caught by no catchpoint.  */
unsigned char signal_pass[VORN_SIGNAL_LAST];

/* Recompute the pass cache of SIGNO, or of every signal when -1.  */

static void
signal_cache_update (int signo)
{
  if (signo == -1)
    {
      for (signo = 0; signo < (int) VORN_SIGNAL_LAST; signo++)
	signal_cache_update (signo);
      return;
    }

  signal_pass[signo] = (signal_stop[signo] == 0
			&& signal_print[signo] == 0
			&& signal_program[signo] == 1
			&& signal_catch[signo] == 0);
}

int
signal_stop_state (int signo)
{
  return signal_stop[signo];
}

int
signal_print_state (int signo)
{
  return signal_print[signo];
}

int
signal_pass_state (int signo)
{
  return signal_program[signo];
}

int
signal_stop_update (int signo, int state)
{
  int ret = signal_stop[signo];
  signal_stop[signo] = state;
  signal_cache_update (signo);
  return ret;
}

int
signal_print_update (int signo, int state)
{
  int ret = signal_print[signo];
  signal_print[signo] = state;
  signal_cache_update (signo);
  return ret;
}

int
signal_pass_update (int signo, int state)
{
  int ret = signal_program[signo];
  signal_program[signo] = state;
  signal_cache_update (signo);
  return ret;
}

void
signal_catch_update (const unsigned int *info)
{
  for (int i = 0; i < (int) VORN_SIGNAL_LAST; ++i)
    signal_catch[i] = info[i] != 0;
  signal_cache_update (-1);
  target_pass_signals (vorn::array_view<const unsigned char>
			 (signal_pass, VORN_SIGNAL_LAST));
}

void
update_signals_program_target ()
{
  target_program_signals (vorn::array_view<const unsigned char>
			    (signal_program, VORN_SIGNAL_LAST));
}

enum vorn_signal
vorn_signal_from_command (int num)
{
  if (num >= 1 && num <= 15)
    return (enum vorn_signal) num;
  error (_("Only signals 1-15 are valid as numeric signals.\n\
Use \"info signals\" for a list of symbolic signals."));
}

/* "info signals".  */

static void
sig_print_header ()
{
  vorn_printf (_("Signal        Stop\tPrint\tPass "
		 "to program\tDescription\n"));
}

static void
sig_print_info (enum vorn_signal oursig)
{
  const char *name = vorn_signal_to_name (oursig);
  int name_padding = 13 - strlen (name);

  if (name_padding <= 0)
    name_padding = 0;

  vorn_printf ("%s", name);
  vorn_printf ("%*.*s ", name_padding, name_padding, "                 ");
  vorn_printf ("%s\t", signal_stop[oursig] ? "Yes" : "No");
  vorn_printf ("%s\t", signal_print[oursig] ? "Yes" : "No");
  vorn_printf ("%s\t\t", signal_program[oursig] ? "Yes" : "No");
  vorn_printf ("%s\n", vorn_signal_to_string (oursig));
}

static void
info_signals_command (const char *signum_exp, int from_tty)
{
  sig_print_header ();

  if (signum_exp != nullptr)
    {
      /* A name first, then a number.  */
      enum vorn_signal oursig = vorn_signal_from_name (signum_exp);
      if (oursig == VORN_SIGNAL_UNKNOWN)
	oursig = vorn_signal_from_command (parse_and_eval_long (signum_exp));
      sig_print_info (oursig);
      return;
    }

  vorn_printf ("\n");
  for (int i = 1; i < (int) VORN_SIGNAL_LAST; i++)
    {
      enum vorn_signal oursig = (enum vorn_signal) i;
      QUIT;

      if (oursig != VORN_SIGNAL_UNKNOWN && oursig != VORN_SIGNAL_DEFAULT)
	sig_print_info (oursig);
    }

  vorn_printf (_("\nUse the \"handle\" command "
		 "to change these tables.\n"));
}

/* "handle".  */

/* The action words and the shortest prefix of each that counts, in the
   order they are tried.  */
static const struct
{
  const char *word;
  size_t min_len;
} handle_actions[] = {
  { "all", 1 },
  { "stop", 1 },
  { "ignore", 1 },
  { "print", 2 },
  { "pass", 2 },
  { "nostop", 3 },
  { "noignore", 3 },
  { "noprint", 4 },
  { "nopass", 4 },
};

/* The action WORD names, or null.  */

static const char *
handle_action_of (const char *word)
{
  size_t wordlen = strlen (word);
  for (const auto &action : handle_actions)
    if (wordlen >= action.min_len
	&& strncmp (action.word, word, wordlen) == 0)
      return action.word;
  return nullptr;
}

/* Apply ACTION to every signal selected in SIGS.  */

static void
apply_handle_action (const char *action, const unsigned char *sigs)
{
  for (int signum = 0; signum < (int) VORN_SIGNAL_LAST; signum++)
    {
      if (!sigs[signum])
	continue;

      if (strcmp (action, "stop") == 0)
	{
	  signal_stop[signum] = 1;
	  signal_print[signum] = 1;
	}
      else if (strcmp (action, "print") == 0)
	signal_print[signum] = 1;
      else if (strcmp (action, "pass") == 0
	       || strcmp (action, "noignore") == 0)
	signal_program[signum] = 1;
      else if (strcmp (action, "nostop") == 0)
	signal_stop[signum] = 0;
      else if (strcmp (action, "noprint") == 0)
	{
	  signal_print[signum] = 0;
	  signal_stop[signum] = 0;
	}
      else if (strcmp (action, "nopass") == 0
	       || strcmp (action, "ignore") == 0)
	signal_program[signum] = 0;
    }
}

static void
handle_command (const char *args, int from_tty)
{
  unsigned char sigs[VORN_SIGNAL_LAST] = {};
  bool allsigs = false;

  if (args == nullptr)
    error_no_arg (_("signal to handle"));

  vorn_argv built_argv (args);

  for (int argi = 0; argi < built_argv.count (); argi++)
    {
      const char *arg = built_argv[argi];
      const char *action = handle_action_of (arg);
      int sigfirst, siglast;

      if (action != nullptr && strcmp (action, "all") != 0)
	{
	  /* Actions apply to the signals named before them.  */
	  apply_handle_action (action, sigs);
	  continue;
	}

      size_t digits = strspn (arg, "0123456789");
      if (action != nullptr)
	{
	  allsigs = true;
	  sigfirst = 0;
	  siglast = (int) VORN_SIGNAL_LAST - 1;
	}
      else if (digits > 0)
	{
	  sigfirst = siglast = (int) vorn_signal_from_command (atoi (arg));
	  if (arg[digits] == '-')
	    siglast = (int) vorn_signal_from_command (atoi (arg + digits + 1));
	  if (sigfirst > siglast)
	    std::swap (sigfirst, siglast);
	}
      else
	{
	  enum vorn_signal oursig = vorn_signal_from_name (arg);
	  if (oursig == VORN_SIGNAL_UNKNOWN)
	    error (_("Unrecognized or ambiguous flag word: \"%s\"."), arg);
	  sigfirst = siglast = (int) oursig;
	}

      for (int signum = sigfirst; signum >= 0 && signum <= siglast; signum++)
	{
	  switch ((enum vorn_signal) signum)
	    {
	    case VORN_SIGNAL_TRAP:
	    case VORN_SIGNAL_INT:
	      /* The debugger relies on these: change them only when the
		 user confirms.  */
	      if (!allsigs && !sigs[signum])
		{
		  if (query (_("%s is used by the debugger.\n\
Are you sure you want to change it? "),
			     vorn_signal_to_name ((enum vorn_signal) signum)))
		    sigs[signum] = 1;
		  else
		    vorn_printf (_("Not confirmed, unchanged.\n"));
		}
	      break;
	    case VORN_SIGNAL_0:
	    case VORN_SIGNAL_DEFAULT:
	    case VORN_SIGNAL_UNKNOWN:
	      /* Never selectable.  */
	      break;
	    default:
	      sigs[signum] = 1;
	      break;
	    }
	}
    }

  for (int signum = 0; signum < (int) VORN_SIGNAL_LAST; signum++)
    if (sigs[signum])
      {
	signal_cache_update (-1);
	target_pass_signals (vorn::array_view<const unsigned char>
			       (signal_pass, VORN_SIGNAL_LAST));
	target_program_signals (vorn::array_view<const unsigned char>
				  (signal_program, VORN_SIGNAL_LAST));

	if (from_tty)
	  {
	    sig_print_header ();
	    for (; signum < (int) VORN_SIGNAL_LAST; signum++)
	      if (sigs[signum])
		sig_print_info ((enum vorn_signal) signum);
	  }

	break;
      }
}

static void
handle_completer (struct cmd_list_element *ignore,
		  completion_tracker &tracker,
		  const char *text, const char *word)
{
  static const char *const keywords[] =
    {
      "all",
      "stop",
      "ignore",
      "print",
      "pass",
      "nostop",
      "noignore",
      "noprint",
      "nopass",
      nullptr,
    };

  signal_completer (ignore, tracker, text, word);
  complete_on_enum (tracker, keywords, word, word);
}

/* $_siginfo.  */

static void
siginfo_value_read (struct value *v)
{
  validate_registers_access ();

  LONGEST transferred
    = target_read (current_inferior ()->top_target (),
		   TARGET_OBJECT_SIGNAL_INFO, nullptr,
		   value_contents_all_raw (v).data (), value_offset (v),
		   value_type (v)->length ());

  if (transferred != (LONGEST) value_type (v)->length ())
    error (_("Unable to read siginfo"));
}

static void
siginfo_value_write (struct value *v, struct value *fromval)
{
  validate_registers_access ();

  LONGEST transferred
    = target_write (current_inferior ()->top_target (),
		    TARGET_OBJECT_SIGNAL_INFO, nullptr,
		    value_contents_all_raw (fromval).data (), value_offset (v),
		    value_type (fromval)->length ());

  if (transferred != (LONGEST) value_type (fromval)->length ())
    error (_("Unable to write siginfo"));
}

static const struct lval_funcs siginfo_value_funcs =
  {
    siginfo_value_read,
    siginfo_value_write,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
  };

static struct value *
siginfo_make_value (struct vornarch *arch, struct internalvar *var,
		    void *ignore)
{
  if (target_has_stack ()
      && inferior_ptid != null_ptid
      && vornarch_get_siginfo_type_p (arch))
    {
      struct type *type = vornarch_get_siginfo_type (arch);
      return allocate_computed_value (type, &siginfo_value_funcs, nullptr);
    }

  return allocate_value (builtin_type (arch)->builtin_void);
}

static const struct internalvar_funcs siginfo_funcs =
{
  siginfo_make_value,
  nullptr,
};

/* The default dispositions: the signals that are not errors neither stop
   nor print; the debugger's own are not passed.  */

static void
set_default_signal_tables ()
{
  for (int i = 0; i < (int) VORN_SIGNAL_LAST; i++)
    {
      signal_stop[i] = 1;
      signal_print[i] = 1;
      signal_program[i] = 1;
      signal_catch[i] = 0;
    }

  signal_program[VORN_SIGNAL_TRAP] = 0;
  signal_program[VORN_SIGNAL_INT] = 0;

  static const enum vorn_signal quiet_signals[] = {
    VORN_SIGNAL_ALRM, VORN_SIGNAL_URG, VORN_SIGNAL_IO, VORN_SIGNAL_POLL,
    VORN_SIGNAL_VTALRM, VORN_SIGNAL_PROF, VORN_SIGNAL_CHLD,
    VORN_SIGNAL_WINCH, VORN_SIGNAL_PRIO, VORN_SIGNAL_WAITING,
    VORN_SIGNAL_LWP, VORN_SIGNAL_CANCEL, VORN_SIGNAL_LIBRT,
  };
  for (enum vorn_signal sig : quiet_signals)
    {
      signal_stop[sig] = 0;
      signal_print[sig] = 0;
    }

  signal_cache_update (-1);
}

void
infrun_signals_initialize ()
{
  cmd_list_element *c
    = add_info ("signals", info_signals_command, _("\
What debugger does when program gets various signals.\n\
Specify a signal as argument to print info on that signal only."));
  add_info_alias ("handle", c, 0);

  c = add_com ("handle", class_run, handle_command, _("\
Specify how to handle signals.\n\
Usage: handle SIGNAL [ACTIONS]\n\
Args are signals and actions to apply to those signals.\n\
If no actions are specified, the current settings for the specified signals\n\
will be displayed instead.\n\
\n\
Symbolic signals (e.g. SIGSEGV) are recommended but numeric signals\n\
from 1-15 are allowed for compatibility with old versions of VORN.\n\
Numeric ranges may be specified with the form LOW-HIGH (e.g. 1-5).\n\
The special arg \"all\" is recognized to mean all signals except those\n\
used by the debugger, typically SIGTRAP and SIGINT.\n\
\n\
Recognized actions include \"stop\", \"nostop\", \"print\", \"noprint\",\n\
\"pass\", \"nopass\", \"ignore\", or \"noignore\".\n\
Stop means reenter debugger if this signal happens (implies print).\n\
Print means print a message if this signal happens.\n\
Pass means let program see this signal; otherwise program doesn't know.\n\
Ignore is a synonym for nopass and noignore is a synonym for pass.\n\
Pass and Stop may be combined.\n\
\n\
Multiple signals may be specified.  Signal numbers and signal names\n\
may be interspersed with actions, with the actions being performed for\n\
all signals cumulatively specified."));
  set_cmd_completer (c, handle_completer);

  set_default_signal_tables ();

  create_internalvar_type_lazy ("_siginfo", &siginfo_funcs, nullptr);
}

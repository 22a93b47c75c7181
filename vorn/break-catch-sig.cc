// Signal catchpoints: "catch signal" stops the program when the debugger
// intercepts one of the named signals, before it is passed on.

#include "vorn/defs.h"

#include <stdlib.h>

#include <string>
#include <vector>

#include "vorn/annotate.h"
#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-style.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/infrun.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/signals.h"

/* How many inserted catchpoints catch each signal: several may share one,
   and removing one leaves the others catching it.  */
static unsigned int signal_catch_counts[VORN_SIGNAL_LAST];

namespace {

/* The signals the debugger uses itself, caught only when asked for by
   name or with "all".  */
bool
signal_catchpoint_is_internal (enum vorn_signal sig)
{
  return sig == VORN_SIGNAL_TRAP || sig == VORN_SIGNAL_INT;
}

struct signal_catchpoint : public catchpoint
{
  signal_catchpoint (struct vornarch *arch, bool temp,
		     std::vector<vorn_signal> &&sigs, bool catch_all_)
    : catchpoint (arch, temp, nullptr),
      signals_to_be_caught (std::move (sigs)),
      catch_all (catch_all_)
  {
  }

  int insert_location (bp_location *) override;
  int remove_location (bp_location *, enum remove_bp_reason reason) override;
  int breakpoint_hit (const bp_location *bl, const address_space *aspace,
		      CORE_ADDR bp_addr,
		      const target_waitstatus &ws) override;
  enum print_stop_action print_it (const bpstat *bs) const override;
  bool print_one (bp_location **) const override;
  void print_mention () const override;
  void print_recreate (struct ui_file *fp) const override;
  bool explains_signal (enum vorn_signal) override { return true; }

  /* The signals named, in the order given; empty for the standard set
     or, with CATCH_ALL, every signal.  */
  std::vector<vorn_signal> signals_to_be_caught;
  bool catch_all;
};

/* The signal's name, or its number when it has none.  */
std::string
signal_to_name_or_int (enum vorn_signal sig)
{
  const char *result = vorn_signal_to_name (sig);

  if (strcmp (result, "?") == 0)
    return plongest (sig);
  else
    return result;
}

int
signal_catchpoint::insert_location (bp_location *bl)
{
  if (!signals_to_be_caught.empty ())
    {
      for (vorn_signal iter : signals_to_be_caught)
	++signal_catch_counts[iter];
    }
  else
    {
      for (int i = 0; i < VORN_SIGNAL_LAST; ++i)
	if (catch_all || !signal_catchpoint_is_internal ((vorn_signal) i))
	  ++signal_catch_counts[i];
    }

  signal_catch_update (signal_catch_counts);

  return 0;
}

int
signal_catchpoint::remove_location (bp_location *bl,
				    enum remove_bp_reason reason)
{
  if (!signals_to_be_caught.empty ())
    {
      for (vorn_signal iter : signals_to_be_caught)
	{
	  vorn_assert (signal_catch_counts[iter] > 0);
	  --signal_catch_counts[iter];
	}
    }
  else
    {
      for (int i = 0; i < VORN_SIGNAL_LAST; ++i)
	if (catch_all || !signal_catchpoint_is_internal ((vorn_signal) i))
	  {
	    vorn_assert (signal_catch_counts[i] > 0);
	    --signal_catch_counts[i];
	  }
    }

  signal_catch_update (signal_catch_counts);

  return 0;
}

int
signal_catchpoint::breakpoint_hit (const bp_location *bl,
				   const address_space *aspace,
				   CORE_ADDR bp_addr,
				   const target_waitstatus &ws)
{
  if (ws.kind () != TARGET_WAITKIND_STOPPED)
    return 0;

  vorn_signal signal_number = ws.sig ();

  if (!signals_to_be_caught.empty ())
    {
      for (vorn_signal iter : signals_to_be_caught)
	if (signal_number == iter)
	  return 1;
      return 0;
    }
  else
    return catch_all || !signal_catchpoint_is_internal (signal_number);
}

enum print_stop_action
signal_catchpoint::print_it (const bpstat *bs) const
{
  target_waitstatus last;

  get_last_target_status (nullptr, nullptr, &last);
  vorn_assert (last.kind () == TARGET_WAITKIND_STOPPED
	       || last.kind () == TARGET_WAITKIND_SIGNALLED);

  std::string signal_name = signal_to_name_or_int (last.sig ());

  annotate_catchpoint (number);
  maybe_print_thread_hit_breakpoint (current_uiout);

  vorn_printf (_("Catchpoint %d (signal %s), "), number,
	       signal_name.c_str ());

  return PRINT_SRC_AND_LOC;
}

bool
signal_catchpoint::print_one (bp_location **last_loc) const
{
  struct value_print_options opts;
  struct ui_out *uiout = current_uiout;

  get_user_print_options (&opts);

  if (opts.addressprint)
    uiout->field_skip ("addr");
  annotate_field (5);

  if (signals_to_be_caught.size () > 1)
    uiout->text ("signals \"");
  else
    uiout->text ("signal \"");

  if (!signals_to_be_caught.empty ())
    {
      std::string text;

      bool first = true;
      for (vorn_signal iter : signals_to_be_caught)
	{
	  if (!first)
	    text += " ";
	  first = false;

	  text += signal_to_name_or_int (iter);
	}

      uiout->field_string ("what", text);
    }
  else
    uiout->field_string ("what",
			 catch_all ? "<any signal>" : "<standard signals>",
			 metadata_style.style ());
  uiout->text ("\" ");

  if (uiout->is_mi_like_p ())
    uiout->field_string ("catch-type", "signal");

  return true;
}

void
signal_catchpoint::print_mention () const
{
  if (!signals_to_be_caught.empty ())
    {
      if (signals_to_be_caught.size () > 1)
	vorn_printf (_("Catchpoint %d (signals"), number);
      else
	vorn_printf (_("Catchpoint %d (signal"), number);

      for (vorn_signal iter : signals_to_be_caught)
	{
	  std::string name = signal_to_name_or_int (iter);

	  vorn_printf (" %s", name.c_str ());
	}
      vorn_printf (")");
    }
  else if (catch_all)
    vorn_printf (_("Catchpoint %d (any signal)"), number);
  else
    vorn_printf (_("Catchpoint %d (standard signals)"), number);
}

void
signal_catchpoint::print_recreate (struct ui_file *fp) const
{
  vorn_printf (fp, "catch signal");

  if (!signals_to_be_caught.empty ())
    {
      for (vorn_signal iter : signals_to_be_caught)
	vorn_printf (fp, " %s", signal_to_name_or_int (iter).c_str ());
    }
  else if (catch_all)
    vorn_printf (fp, " all");
  vorn_printf (fp, "\n");
}

/* The signals named in ARG, in order; *CATCH_ALL tells whether it was
   "all".  */
std::vector<vorn_signal>
catch_signal_split_args (const char *arg, bool *catch_all)
{
  std::vector<vorn_signal> result;
  bool first = true;

  while (*arg != '\0')
    {
      int num;
      vorn_signal signal_number;
      char *endptr;

      std::string one_arg = extract_arg (&arg);
      if (one_arg.empty ())
	break;

      /* "all" only on its own.  */
      if (one_arg == "all")
	{
	  arg = skip_spaces (arg);
	  if (*arg != '\0' || !first)
	    error (_("'all' cannot be caught with other signals"));
	  *catch_all = true;
	  vorn_assert (result.empty ());
	  return result;
	}

      first = false;

      /* A number, or a name.  */
      num = (int) strtol (one_arg.c_str (), &endptr, 0);
      if (*endptr == '\0')
	signal_number = vorn_signal_from_command (num);
      else
	{
	  signal_number = vorn_signal_from_name (one_arg.c_str ());
	  if (signal_number == VORN_SIGNAL_UNKNOWN)
	    error (_("Unknown signal name '%s'."), one_arg.c_str ());
	}

      result.push_back (signal_number);
    }

  result.shrink_to_fit ();
  return result;
}

void
catch_signal_command (const char *arg, int from_tty,
		      struct cmd_list_element *command)
{
  bool tempflag, catch_all = false;
  struct vornarch *vornarch = get_current_arch ();
  std::vector<vorn_signal> filter;

  tempflag = get_cmd_context (command) == CATCH_TEMPORARY;

  arg = skip_spaces (arg);

  /* Nothing named: the standard signals.  */
  if (arg != nullptr && *arg != '\0')
    filter = catch_signal_split_args (arg, &catch_all);

  std::unique_ptr<signal_catchpoint> c
    (new signal_catchpoint (vornarch, tempflag, std::move (filter),
			    catch_all));

  install_breakpoint (0, breakpoint_up (c.release ()), 1);
}

} /* namespace */

void _initialize_break_catch_sig ();
void
_initialize_break_catch_sig ()
{
  add_catch_command ("signal", _("\
Catch signals by their names and/or numbers.\n\
Usage: catch signal [[NAME|NUMBER] [NAME|NUMBER]...|all]\n\
Arguments say which signals to catch.  If no arguments\n\
are given, every \"normal\" signal will be caught.\n\
The argument \"all\" means to also catch signals used by VORN.\n\
Arguments, if given, should be one or more signal names\n\
(if your system supports that), or signal numbers."),
		     catch_signal_command,
		     signal_completer,
		     CATCH_PERMANENT,
		     CATCH_TEMPORARY);
}

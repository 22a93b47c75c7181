// Library catchpoints: "catch load" and "catch unload" stop the program
// when a shared library whose name matches comes or goes.

#include "vorn/defs.h"

#include <memory>
#include <string>

#include "vorn/annotate.h"
#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/inferior.h"
#include "vorn/progspace.h"
#include "vorn/solist.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vornsupport/vorn_regex.h"

namespace {

struct solib_catchpoint : public catchpoint
{
  solib_catchpoint (struct vornarch *arch, bool temp, const char *cond_string,
		    bool is_load_, const char *arg)
    : catchpoint (arch, temp, cond_string),
      is_load (is_load_)
  {
    if (arg != nullptr && *arg != '\0')
      {
	compiled.reset (new compiled_regex (arg, REG_NOSUB,
					    _("Invalid regexp")));
	regex = arg;
      }
  }

  int insert_location (bp_location *) override { return 0; }
  int remove_location (bp_location *, enum remove_bp_reason) override
  {
    return 0;
  }
  int breakpoint_hit (const bp_location *bl, const address_space *aspace,
		      CORE_ADDR bp_addr,
		      const target_waitstatus &ws) override;
  void check_status (struct bpstat *bs) override;
  enum print_stop_action print_it (const bpstat *bs) const override;
  bool print_one (bp_location **) const override;
  void print_mention () const override;
  void print_recreate (struct ui_file *fp) const override;

  const char *kind_name () const { return is_load ? "load" : "unload"; }

  bool is_load;
  /* The pattern as given and compiled; empty matches every library.  */
  std::string regex;
  std::unique_ptr<compiled_regex> compiled;
};

int
solib_catchpoint::breakpoint_hit (const bp_location *bl,
				  const address_space *aspace,
				  CORE_ADDR bp_addr,
				  const target_waitstatus &ws)
{
  if (ws.kind () == TARGET_WAITKIND_LOADED)
    return 1;

  /* Otherwise a library event is a stop at one of the internal library
     event breakpoints.  */
  for (breakpoint *other : all_breakpoints ())
    {
      if (other == bl->owner || other->type != bp_shlib_event)
	continue;

      if (pspace != nullptr && other->pspace != pspace)
	continue;

      for (bp_location *other_bl : other->locations ())
	if (other->breakpoint_hit (other_bl, aspace, bp_addr, ws))
	  return 1;
    }

  return 0;
}

void
solib_catchpoint::check_status (struct bpstat *bs)
{
  if (is_load)
    {
      for (so_list *iter : current_program_space->added_solibs)
	if (compiled == nullptr
	    || compiled->exec (iter->so_name, 0, nullptr, 0) == 0)
	  return;
    }
  else
    {
      for (const std::string &iter : current_program_space->deleted_solibs)
	if (compiled == nullptr
	    || compiled->exec (iter.c_str (), 0, nullptr, 0) == 0)
	  return;
    }

  /* No library of this event is one we watch for.  */
  bs->stop = 0;
  bs->print_it = print_it_noop;
}

enum print_stop_action
solib_catchpoint::print_it (const bpstat *bs) const
{
  struct ui_out *uiout = current_uiout;

  annotate_catchpoint (number);
  maybe_print_thread_hit_breakpoint (uiout);
  if (disposition == disp_del)
    uiout->text ("Temporary catchpoint ");
  else
    uiout->text ("Catchpoint ");
  uiout->field_signed ("bkptno", number);
  uiout->text ("\n");
  if (uiout->is_mi_like_p ())
    uiout->field_string ("disp", bpdisp_text (disposition));
  print_solib_event (true);
  return PRINT_SRC_AND_LOC;
}

bool
solib_catchpoint::print_one (bp_location **locs) const
{
  struct value_print_options opts;
  struct ui_out *uiout = current_uiout;

  get_user_print_options (&opts);

  if (opts.addressprint)
    {
      annotate_field (4);
      uiout->field_skip ("addr");
    }

  std::string msg;
  annotate_field (5);
  if (is_load)
    {
      if (!regex.empty ())
	msg = string_printf (_("load of library matching %s"),
			     regex.c_str ());
      else
	msg = _("load of library");
    }
  else
    {
      if (!regex.empty ())
	msg = string_printf (_("unload of library matching %s"),
			     regex.c_str ());
      else
	msg = _("unload of library");
    }
  uiout->field_string ("what", msg);

  if (uiout->is_mi_like_p ())
    uiout->field_string ("catch-type", kind_name ());

  return true;
}

void
solib_catchpoint::print_mention () const
{
  vorn_printf (_("Catchpoint %d (%s)"), number, kind_name ());
}

void
solib_catchpoint::print_recreate (struct ui_file *fp) const
{
  vorn_printf (fp, "%s %s",
	       disposition == disp_del ? "tcatch" : "catch",
	       kind_name ());
  if (!regex.empty ())
    vorn_printf (fp, " %s", regex.c_str ());
  vorn_printf (fp, "\n");
}

void
catch_load_or_unload (const char *arg, int from_tty, bool is_load,
		      struct cmd_list_element *command)
{
  bool tempflag = get_cmd_context (command) == CATCH_TEMPORARY;
  add_solib_catchpoint (arg, is_load, tempflag, true);
}

void
catch_load_command_1 (const char *arg, int from_tty,
		      struct cmd_list_element *command)
{
  catch_load_or_unload (arg, from_tty, true, command);
}

void
catch_unload_command_1 (const char *arg, int from_tty,
			struct cmd_list_element *command)
{
  catch_load_or_unload (arg, from_tty, false, command);
}

} /* namespace */

void
add_solib_catchpoint (const char *arg, bool is_load, bool is_temp,
		      bool enabled)
{
  struct vornarch *arch = get_current_arch ();

  if (arg == nullptr)
    arg = "";
  arg = skip_spaces (arg);

  std::unique_ptr<solib_catchpoint> c
    (new solib_catchpoint (arch, is_temp, nullptr, is_load, arg));

  c->enable_state = enabled ? bp_enabled : bp_disabled;

  install_breakpoint (0, breakpoint_up (c.release ()), 1);
}

void _initialize_break_catch_load ();
void
_initialize_break_catch_load ()
{
  add_catch_command ("load", _("Catch loads of shared libraries.\n\
Usage: catch load [REGEX]\n\
If REGEX is given, only stop for libraries matching the regular expression."),
		     catch_load_command_1, nullptr,
		     CATCH_PERMANENT, CATCH_TEMPORARY);
  add_catch_command ("unload", _("Catch unloads of shared libraries.\n\
Usage: catch unload [REGEX]\n\
If REGEX is given, only stop for libraries matching the regular expression."),
		     catch_unload_command_1, nullptr,
		     CATCH_PERMANENT, CATCH_TEMPORARY);
}

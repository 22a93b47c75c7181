// Exec catchpoints: "catch exec" stops the program when it replaces
// itself with another one.

#include "vorn/defs.h"

#include <string>

#include "vorn/annotate.h"
#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/inferior.h"
#include "vorn/target.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"

namespace {

// Stops the debugged process when the target reports an exec, and remembers the path of the
// program that took over. The command handler parses an optional condition, builds the catchpoint
// and hands it to install_breakpoint. Inserting and removing pass the request on to the target for
// the current inferior's pid, and breakpoint_hit picks exec events out of the wait statuses. It
// also stores the path that print_it and print_one read, so a hit must be recorded before its stop
// is printed.
struct exec_catchpoint : public catchpoint
{
  using catchpoint::catchpoint;

  int insert_location (bp_location *) override;
  int remove_location (bp_location *, enum remove_bp_reason reason) override;
  int breakpoint_hit (const bp_location *bl, const address_space *aspace,
		      CORE_ADDR bp_addr,
		      const target_waitstatus &ws) override;
  enum print_stop_action print_it (const bpstat *bs) const override;
  bool print_one (bp_location **) const override;
  void print_mention () const override;
  void print_recreate (struct ui_file *fp) const override;

  /* The program the last caught exec started; empty until one was.  */
  std::string exec_pathname;
};

int
exec_catchpoint::insert_location (bp_location *bl)
{
  return target_insert_exec_catchpoint (inferior_ptid.pid ());
}

int
exec_catchpoint::remove_location (bp_location *bl,
				  enum remove_bp_reason reason)
{
  return target_remove_exec_catchpoint (inferior_ptid.pid ());
}

int
exec_catchpoint::breakpoint_hit (const bp_location *bl,
				 const address_space *aspace,
				 CORE_ADDR bp_addr,
				 const target_waitstatus &ws)
{
  // Events of another kind leave the stored path as it was. The path is read from the status only
  // once the kind is known to be exec.
  if (ws.kind () != TARGET_WAITKIND_EXECD)
    return 0;

  /* Kept for the stop report and the listing.  */
  const_cast<exec_catchpoint *> (this)->exec_pathname
    = ws.execd_pathname ();
  return 1;
}

enum print_stop_action
exec_catchpoint::print_it (const bpstat *bs) const
{
  struct ui_out *uiout = current_uiout;

  annotate_catchpoint (number);
  maybe_print_thread_hit_breakpoint (uiout);
  if (disposition == disp_del)
    uiout->text ("Temporary catchpoint ");
  else
    uiout->text ("Catchpoint ");
  // The reason and disposition fields go to machine-interface output only; in the text, the prefix
  // chosen above already tells temporary from permanent.
  if (uiout->is_mi_like_p ())
    {
      uiout->field_string ("reason", "exec");
      uiout->field_string ("disp", bpdisp_text (disposition));
    }
  uiout->field_signed ("bkptno", number);
  uiout->text (" (exec'd ");
  uiout->field_string ("new-exec", exec_pathname);
  uiout->text ("), ");

  return PRINT_SRC_AND_LOC;
}

bool
exec_catchpoint::print_one (bp_location **last_loc) const
{
  struct value_print_options opts;
  struct ui_out *uiout = current_uiout;

  get_user_print_options (&opts);

  if (opts.addressprint)
    uiout->field_skip ("addr");
  annotate_field (5);
  uiout->text ("exec");
  // Until an exec has been caught there is no path, and the listing says just: exec. After one of
  // /bin/ls it reads: exec, program "/bin/ls".
  if (!exec_pathname.empty ())
    {
      uiout->text (", program \"");
      uiout->field_string ("what", exec_pathname);
      uiout->text ("\" ");
    }

  if (uiout->is_mi_like_p ())
    uiout->field_string ("catch-type", "exec");

  return true;
}

void
exec_catchpoint::print_mention () const
{
  vorn_printf (_("Catchpoint %d (exec)"), number);
}

void
exec_catchpoint::print_recreate (struct ui_file *fp) const
{
  vorn_printf (fp, "catch exec");
  print_recreate_thread (fp);
}

void
catch_exec_command_1 (const char *arg, int from_tty,
		      struct cmd_list_element *command)
{
  struct vornarch *vornarch = get_current_arch ();
  bool temp = get_cmd_context (command) == CATCH_TEMPORARY;

  if (arg == nullptr)
    arg = "";
  arg = skip_spaces (arg);

  // The parser gets the address of arg so that it can step past an "if" clause. It must run before
  // the junk check, which looks at whatever is left.
  const char *cond_string = ep_parse_optional_if_clause (&arg);

  if (*arg != '\0' && !isspace ((unsigned char) *arg))
    error (_("Junk at end of arguments."));

  std::unique_ptr<exec_catchpoint> c
    (new exec_catchpoint (vornarch, temp, cond_string));

  // Ownership passes to the breakpoint_up here, so c is empty afterwards and must not be used.
  install_breakpoint (0, breakpoint_up (c.release ()), 1);
}

} /* namespace */

void _initialize_break_catch_exec ();
void
_initialize_break_catch_exec ()
{
  add_catch_command ("exec", _("Catch calls to exec."),
		     catch_exec_command_1, nullptr,
		     CATCH_PERMANENT, CATCH_TEMPORARY);
}

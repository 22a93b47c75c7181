// Fork and vfork catchpoints: "catch fork" and "catch vfork" stop the
// program when it creates a child process.

#include "vorn/defs.h"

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

// Stops the debugged process when it forks or vforks, and remembers the child's process id. A
// single type covers both events: is_vfork, set at construction, decides which target request is
// made, which wait status counts as a hit and which word is printed. Both commands share one
// handler, which learns from the command's context which event is meant and whether the catchpoint
// is temporary. On a hit, breakpoint_hit records the child, and print_it and print_one later
// report it.
struct fork_catchpoint : public catchpoint
{
  fork_catchpoint (struct vornarch *arch, bool temporary,
		   const char *cond_string, bool is_vfork_)
    : catchpoint (arch, temporary, cond_string),
      is_vfork (is_vfork_)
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

  // This word appears in the stop reason, the listing, the mention and the recreated command, so
  // it has to stay a valid "catch" subcommand name.
  const char *kind_name () const { return is_vfork ? "vfork" : "fork"; }

  bool is_vfork;
  /* The child of the last fork caught; null until one was.  */
  ptid_t forked_inferior_pid = null_ptid;
};

int
fork_catchpoint::insert_location (bp_location *bl)
{
  // remove_location branches on the same flag, so a request is withdrawn through the counterpart
  // of the call that made it.
  if (is_vfork)
    return target_insert_vfork_catchpoint (inferior_ptid.pid ());
  else
    return target_insert_fork_catchpoint (inferior_ptid.pid ());
}

int
fork_catchpoint::remove_location (bp_location *bl,
				  enum remove_bp_reason reason)
{
  if (is_vfork)
    return target_remove_vfork_catchpoint (inferior_ptid.pid ());
  else
    return target_remove_fork_catchpoint (inferior_ptid.pid ());
}

int
fork_catchpoint::breakpoint_hit (const bp_location *bl,
				 const address_space *aspace,
				 CORE_ADDR bp_addr,
				 const target_waitstatus &ws)
{
  // A fork catchpoint ignores vfork events and the reverse. An ignored event leaves the recorded
  // child unchanged.
  if (ws.kind () != (is_vfork ? TARGET_WAITKIND_VFORKED
		     : TARGET_WAITKIND_FORKED))
    return 0;

  /* The listing shows the last child caught.  */
  fork_catchpoint *self = const_cast<fork_catchpoint *> (this);
  self->forked_inferior_pid = ws.child_ptid ();
  return 1;
}

enum print_stop_action
fork_catchpoint::print_it (const bpstat *bs) const
{
  struct ui_out *uiout = current_uiout;

  annotate_catchpoint (number);
  maybe_print_thread_hit_breakpoint (uiout);
  if (disposition == disp_del)
    uiout->text ("Temporary catchpoint ");
  else
    uiout->text ("Catchpoint ");
  if (uiout->is_mi_like_p ())
    {
      uiout->field_string ("reason", kind_name ());
      uiout->field_string ("disp", bpdisp_text (disposition));
    }
  uiout->field_signed ("bkptno", number);
  uiout->text (is_vfork ? " (vforked process " : " (forked process ");
  // Relies on breakpoint_hit having recorded the child for this stop.
  uiout->field_signed ("newpid", forked_inferior_pid.pid ());
  uiout->text ("), ");
  return PRINT_SRC_AND_LOC;
}

bool
fork_catchpoint::print_one (bp_location **last_loc) const
{
  struct value_print_options opts;
  struct ui_out *uiout = current_uiout;

  get_user_print_options (&opts);

  /* No address: the event is the process's, not a place in it.  */
  if (opts.addressprint)
    uiout->field_skip ("addr");
  annotate_field (5);
  uiout->text (kind_name ());
  // With no child recorded yet, the listing shows the event word alone. After a fork whose child
  // is 4711 it reads: fork, process 4711.
  if (forked_inferior_pid != null_ptid)
    {
      uiout->text (", process ");
      uiout->field_signed ("what", forked_inferior_pid.pid ());
      uiout->spaces (1);
    }

  if (uiout->is_mi_like_p ())
    uiout->field_string ("catch-type", kind_name ());

  return true;
}

void
fork_catchpoint::print_mention () const
{
  vorn_printf (_("Catchpoint %d (%s)"), number, kind_name ());
}

void
fork_catchpoint::print_recreate (struct ui_file *fp) const
{
  vorn_printf (fp, "catch %s", kind_name ());
  print_recreate_thread (fp);
}

/* The command contexts of the fork commands.  */
enum catch_fork_kind
{
  // These values travel as the void * context of each command, cast through uintptr_t both at
  // registration and in the handler. Zero is a real kind here, so a null context means a temporary
  // fork catchpoint, not a missing context.
  catch_fork_temporary = 0,
  catch_vfork_temporary = 1,
  catch_fork_permanent = 2,
  catch_vfork_permanent = 3,
};

void
create_fork_vfork_event_catchpoint (struct vornarch *arch, bool temporary,
				    const char *cond_string, bool is_vfork)
{
  std::unique_ptr<fork_catchpoint> c
    (new fork_catchpoint (arch, temporary, cond_string, is_vfork));

  // The breakpoint_up takes over the object, leaving c empty.
  install_breakpoint (0, breakpoint_up (c.release ()), 1);
}

void
catch_fork_command_1 (const char *arg, int from_tty,
		      struct cmd_list_element *command)
{
  struct vornarch *vornarch = get_current_arch ();
  const char *cond_string = nullptr;
  catch_fork_kind fork_kind;

  // For example, context 1 is catch_vfork_temporary: temp becomes true and the switch below passes
  // true for is_vfork. Context 2 is catch_fork_permanent, and both are false.
  fork_kind = (catch_fork_kind) (uintptr_t) command->context ();
  bool temp = (fork_kind == catch_fork_temporary
	       || fork_kind == catch_vfork_temporary);

  if (arg == nullptr)
    arg = "";
  arg = skip_spaces (arg);

  // Moves arg past an "if" clause when there is one, so that the condition is not taken for junk
  // by the next check.
  cond_string = ep_parse_optional_if_clause (&arg);

  if (*arg != '\0' && !isspace ((unsigned char) *arg))
    error (_("Junk at end of arguments."));

  switch (fork_kind)
    {
    case catch_fork_temporary:
    case catch_fork_permanent:
      create_fork_vfork_event_catchpoint (vornarch, temp, cond_string,
					  false);
      break;
    case catch_vfork_temporary:
    case catch_vfork_permanent:
      create_fork_vfork_event_catchpoint (vornarch, temp, cond_string,
					  true);
      break;
    // Reached only if a command was registered with a context outside the four kinds; no
    // catchpoint has been created at this point.
    default:
      error (_("unsupported or unknown fork kind; cannot catch it"));
    }
}

} /* namespace */

void _initialize_break_catch_fork ();
void
_initialize_break_catch_fork ()
{
  // The permanent context comes before the temporary one. Swapping the two would make the handler
  // compute the wrong value for temp.
  add_catch_command ("fork", _("Catch calls to fork."),
		     catch_fork_command_1, nullptr,
		     (void *) (uintptr_t) catch_fork_permanent,
		     (void *) (uintptr_t) catch_fork_temporary);
  add_catch_command ("vfork", _("Catch calls to vfork."),
		     catch_fork_command_1, nullptr,
		     (void *) (uintptr_t) catch_vfork_permanent,
		     (void *) (uintptr_t) catch_vfork_temporary);
}

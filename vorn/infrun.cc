// The stop and exit reports of run control, as the console prints them.

#include "vorn/defs.h"
#include "vorn/infrun.h"

#include "vorn/inferior.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/ui-out.h"
#include "vorn/value.h"
#include "vornsupport/print-utils.h"

bool infrun_is_async = false;

void
infrun_async (int enable)
{
  infrun_is_async = enable != 0;
}

void
clear_exit_convenience_vars ()
{
  clear_internalvar (lookup_internalvar ("_exitsignal"));
  clear_internalvar (lookup_internalvar ("_exitcode"));
}

void
print_stop_event (ui_out *uiout, bool displays)
{
  /* Stops come with process targets; until then there is no stopped
     thread to describe.  */
}

void
print_end_stepping_range_reason (ui_out *uiout)
{
  /* Only the machine interface reports this.  */
  if (uiout->is_mi_like_p ())
    uiout->field_string ("reason", "end-stepping-range");
}

void
print_signal_received_reason (ui_out *uiout, enum vorn_signal siggnal)
{
  if (!uiout->is_mi_like_p ())
    uiout->text ("\nProgram");

  if (siggnal == VORN_SIGNAL_0 && !uiout->is_mi_like_p ())
    uiout->text (" stopped");
  else
    {
      uiout->text (" received signal ");
      if (uiout->is_mi_like_p ())
	uiout->field_string ("reason", "signal-received");
      uiout->field_string ("signal-name", vorn_signal_to_name (siggnal));
      uiout->text (", ");
      uiout->field_string ("signal-meaning", vorn_signal_to_string (siggnal));
    }
  uiout->text (".\n");
}

void
print_signal_exited_reason (ui_out *uiout, enum vorn_signal siggnal)
{
  if (uiout->is_mi_like_p ())
    uiout->field_string ("reason", "exited-signalled");
  uiout->text ("\nProgram terminated with signal ");
  uiout->field_string ("signal-name", vorn_signal_to_name (siggnal));
  uiout->text (", ");
  uiout->field_string ("signal-meaning", vorn_signal_to_string (siggnal));
  uiout->text (".\n");
  uiout->text ("The program no longer exists.\n");
}

void
print_exited_reason (ui_out *uiout, int exitstatus)
{
  struct inferior *inf = current_inferior ();
  std::string pidstr = target_pid_to_str (ptid_t (inf->pid));

  if (exitstatus)
    {
      if (uiout->is_mi_like_p ())
	uiout->field_string ("reason", "exited");
      std::string exit_code_str
	= string_printf ("0%o", (unsigned int) exitstatus);
      uiout->message ("[Inferior %s (%s) exited with code %pF]\n",
		      plongest (inf->num), pidstr.c_str (),
		      string_field ("exit-code", exit_code_str.c_str ()));
    }
  else
    {
      if (uiout->is_mi_like_p ())
	uiout->field_string ("reason", "exited-normally");
      uiout->message ("[Inferior %s (%s) exited normally]\n",
		      plongest (inf->num), pidstr.c_str ());
    }
}

void
print_no_history_reason (ui_out *uiout)
{
  uiout->text ("\nNo more reverse-execution history.\n");
}

void
print_selected_inferior (ui_out *uiout)
{
  struct inferior *inf = current_inferior ();
  const char *filename = inf->pspace != nullptr
			 ? inf->pspace->exec_filename.get () : nullptr;

  if (filename == NULL)
    filename = "<noexec>";

  uiout->message ("[Switching to inferior %d [%s] (%s)]\n",
		  inf->num, target_pid_to_str (ptid_t (inf->pid)).c_str (),
		  filename);
}

infcall_suspend_state *
save_infcall_suspend_state ()
{
  regcache *regcache = get_current_regcache ();
  auto *state = new infcall_suspend_state;
  state->registers = std::make_unique<readonly_detached_regcache> (*regcache);
  state->stop_pc = regcache_read_pc (regcache);
  return state;
}

void
restore_infcall_suspend_state (infcall_suspend_state *state)
{
  std::unique_ptr<infcall_suspend_state> owned (state);
  if (target_has_execution ())
    get_current_regcache ()->restore (state->registers.get ());
}

void
discard_infcall_suspend_state (infcall_suspend_state *state)
{
  delete state;
}

readonly_detached_regcache *
get_infcall_suspend_state_regcache (infcall_suspend_state *state)
{
  return state->registers.get ();
}

/* Displaced stepping's debug lines.  */

bool debug_displaced = false;

std::string
displaced_step_dump_bytes (const vorn_byte *buf, size_t len)
{
  std::string ret;

  for (size_t i = 0; i < len; i++)
    {
      if (i == 0)
	ret += string_printf ("%02x", buf[i]);
      else
	ret += string_printf (" %02x", buf[i]);
    }

  return ret;
}

// Run control: the resume and stop sides of the engine.  This first form
// holds the interface with the least bodies; the engine fills them.

#include "vorn/defs.h"
#include "vorn/infrun.h"

#include "vorn/inf-loop.h"
#include "vorn/inferior.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/ui-out.h"
#include "vorn/value.h"
#include "vornsupport/print-utils.h"

bool debug_infrun = false;
enum exec_direction_kind execution_direction = EXEC_FORWARD;
bool non_stop = false;
bool non_stop_1 = false;
bool observer_mode = false;
bool sched_multi = false;
bool step_stop_if_no_debug = false;
bool detach_fork = true;
bool disable_randomization = true;
int stop_on_solib_events = 0;
enum auto_boolean can_use_displaced_stepping = AUTO_BOOLEAN_AUTO;
bool maint_lane_divergence_support = true;

const char follow_fork_mode_child[] = "child";
const char follow_fork_mode_parent[] = "parent";
const char *follow_fork_mode_string = follow_fork_mode_parent;
const char follow_exec_mode_new[] = "new";
const char follow_exec_mode_same[] = "same";
const char *follow_exec_mode_string = follow_exec_mode_same;

const char schedlock_off[] = "off";
const char schedlock_on[] = "on";
const char schedlock_step[] = "step";
const char schedlock_replay[] = "replay";
const char *scheduler_mode = schedlock_replay;

enum stop_stack_kind stop_stack_dummy = STOP_NONE;
int stopped_by_random_signal = 0;
bool stop_print_frame = false;
ptid_t previous_inferior_ptid;
int previous_lane = -1;
int infrun_is_async = -1;

void update_observer_mode () {}
int signal_stop_state (int) { return 1; }
int signal_print_state (int) { return 1; }
int signal_pass_state (int) { return 1; }
int signal_stop_update (int, int) { return 1; }
int signal_print_update (int, int) { return 1; }
int signal_pass_update (int, int) { return 1; }
void signal_catch_update (const unsigned int *) {}
void update_signals_program_target () {}

enum vorn_signal
vorn_signal_from_command (int num)
{
  if (num >= 1 && num <= 15)
    return (enum vorn_signal) num;
  error (_("Only signals 1-15 are valid as numeric signals.\n\
Use \"info signals\" for a list of symbolic signals."));
}

void proceed (CORE_ADDR, enum vorn_signal) { error (_("Not implemented.")); }
void clear_proceed_status (int) {}
void clear_proceed_status_thread (thread_info *) {}
ptid_t user_visible_resume_ptid (int) { return inferior_ptid; }
process_stratum_target *
user_visible_resume_target (ptid_t)
{
  return current_inferior ()->process_target ();
}
bool schedlock_applies (thread_info *) { return false; }
bool currently_stepping (thread_info *) { return false; }
void prevent_new_threads (bool, process_stratum_target *, int, const char *) {}
void set_step_info (thread_info *, frame_info_ptr, struct symtab_and_line) {}
void insert_step_resume_breakpoint_at_sal (struct vornarch *,
					   struct symtab_and_line,
					   struct frame_id) {}
void delete_thread_infrun_breakpoints (thread_info *) {}
int thread_is_stepping_over_breakpoint (int) { return 0; }
int stepping_past_instruction_at (struct address_space *, CORE_ADDR)
{
  return 0;
}
int stepping_past_nonsteppable_watchpoint () { return 0; }

static bool enable_commit_resumed = true;

scoped_disable_commit_resumed::scoped_disable_commit_resumed
  (const char *reason)
  : m_reason (reason), m_prev_enable_commit_resumed (enable_commit_resumed)
{
  enable_commit_resumed = false;
  for (auto &inf : inferior_list)
    if (process_stratum_target *t = inf->process_target ())
      t->commit_resumed_state = false;
}
void scoped_disable_commit_resumed::reset ()
{
  if (m_reset)
    return;
  m_reset = true;
  enable_commit_resumed = m_prev_enable_commit_resumed;
}
void scoped_disable_commit_resumed::reset_and_commit () { reset (); }
scoped_disable_commit_resumed::~scoped_disable_commit_resumed () { reset (); }
scoped_enable_commit_resumed::scoped_enable_commit_resumed
  (const char *reason)
  : m_reason (reason), m_prev_enable_commit_resumed (enable_commit_resumed)
{
  enable_commit_resumed = true;
}
scoped_enable_commit_resumed::~scoped_enable_commit_resumed ()
{
  enable_commit_resumed = m_prev_enable_commit_resumed;
}
void maybe_set_commit_resumed_all_targets () {}
void maybe_call_commit_resumed_all_targets () {}

void
infrun_async (int enable)
{
  infrun_is_async = enable;
}

void mark_infrun_async_event_handler () {}
void fetch_inferior_event () {}
void start_remote (int) {}
void init_wait_for_inferior () {}
void wait_for_inferior (inferior *) {}
void stop_all_threads (const char *, inferior *) {}
void stop_all_threads_if_all_stop_mode () {}
void prepare_for_detach () {}
void restart_after_all_stop_detach (process_stratum_target *) {}
void set_last_target_status (process_stratum_target *, ptid_t,
			     const target_waitstatus &) {}
void get_last_target_status (process_stratum_target **target, ptid_t *ptid,
			     target_waitstatus *status)
{
  if (target != nullptr)
    *target = nullptr;
  if (ptid != nullptr)
    *ptid = minus_one_ptid;
  if (status != nullptr)
    *status = target_waitstatus ();
}
void nullify_last_target_wait_ptid () {}
ULONGEST get_stop_id () { return 0; }
int normal_stop () { return 0; }
void maybe_remove_breakpoints () {}
void print_stop_event (ui_out *, bool) {}
stop_context::stop_context () : stop_id (0), inf_num (0) {}
bool stop_context::changed () const { return false; }
void for_each_just_stopped_thread (void (*) (thread_info *)) {}
void all_uis_on_sync_execution_starting () {}
void all_uis_check_sync_execution_done () {}
bool follow_fork () { return true; }

struct infcall_suspend_state
{
  thread_suspend_state m_thread_suspend;
  std::unique_ptr<readonly_detached_regcache> m_registers;
};

void
infcall_suspend_state_deleter::operator() (infcall_suspend_state *state) const
{
  restore_infcall_suspend_state (state);
}

infcall_suspend_state_up
save_infcall_suspend_state ()
{
  thread_info *tp = inferior_thread ();
  regcache *regcache = get_current_regcache ();
  infcall_suspend_state_up state (new infcall_suspend_state);
  tp->save_suspend_to (state->m_thread_suspend);
  state->m_registers
    = std::make_unique<readonly_detached_regcache> (*regcache);
  tp->set_stop_signal (VORN_SIGNAL_0);
  return state;
}

void
restore_infcall_suspend_state (infcall_suspend_state *state)
{
  inferior_thread ()->restore_suspend_from (state->m_thread_suspend);
  if (target_has_execution ())
    get_current_regcache ()->restore (state->m_registers.get ());
  discard_infcall_suspend_state (state);
}

void
discard_infcall_suspend_state (infcall_suspend_state *state)
{
  delete state;
}

readonly_detached_regcache *
get_infcall_suspend_state_regcache (infcall_suspend_state *state)
{
  return state->m_registers.get ();
}

struct infcall_control_state
{
};

void restore_infcall_control_state (infcall_control_state *s) { delete s; }
void discard_infcall_control_state (infcall_control_state *s) { delete s; }
infcall_control_state_up
save_infcall_control_state ()
{
  return infcall_control_state_up (new infcall_control_state);
}

void
clear_exit_convenience_vars ()
{
  clear_internalvar (lookup_internalvar ("_exitsignal"));
  clear_internalvar (lookup_internalvar ("_exitcode"));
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
		  inf->num, inferior_pid_to_str (inf->pid).c_str (),
		  filename);
}


// Run control, resume side: proceed and resume with their resume sets,
// keeping threads going and step-resume breakpoints, the step-over queue
// with in-line and displaced step-overs, commit-resumed, waiting for
// events, stopping all threads, the inferior-call state, and the settings
// with the module's initialisation.

#include "vorn/defs.h"
#include "vorn/infrun.h"

#include <sys/select.h>

#include <algorithm>
#include <exception>

#include "vorn/annotate.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/event-top.h"
#include "vorn/frame.h"
#include "vorn/inf-loop.h"
#include "vorn/infcmd.h"
#include "vorn/inferior.h"
#include "vorn/infrun-internal.h"
#include "vorn/inline-frame.h"
#include "vorn/observable.h"
#include "vorn/overlay.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/solib.h"
#include "vorn/target-connection.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/async-event.h"
#include "vornsupport/scope-exit.h"

/* Settings.  */

bool debug_infrun = false;
enum exec_direction_kind execution_direction = EXEC_FORWARD;
bool non_stop = false;
bool non_stop_1 = false;
bool observer_mode = false;
static bool observer_mode_1 = false;
bool sched_multi = false;
bool step_stop_if_no_debug = false;
bool detach_fork = true;
bool disable_randomization = true;
int stop_on_solib_events = 0;
enum auto_boolean can_use_displaced_stepping = AUTO_BOOLEAN_AUTO;
bool maint_lane_divergence_support = true;

const char follow_fork_mode_child[] = "child";
const char follow_fork_mode_parent[] = "parent";
static const char *const follow_fork_mode_kind_names[] = {
  follow_fork_mode_child, follow_fork_mode_parent, nullptr
};
const char *follow_fork_mode_string = follow_fork_mode_parent;

const char follow_exec_mode_new[] = "new";
const char follow_exec_mode_same[] = "same";
static const char *const follow_exec_mode_names[] = {
  follow_exec_mode_new, follow_exec_mode_same, nullptr
};
const char *follow_exec_mode_string = follow_exec_mode_same;

const char schedlock_off[] = "off";
const char schedlock_on[] = "on";
const char schedlock_step[] = "step";
const char schedlock_replay[] = "replay";
static const char *const scheduler_enums[] = {
  schedlock_off, schedlock_on, schedlock_step, schedlock_replay, nullptr
};
const char *scheduler_mode = schedlock_replay;

static const char exec_forward[] = "forward";
static const char exec_reverse[] = "reverse";
static const char *exec_direction = exec_forward;
static const char *const exec_direction_names[] = {
  exec_forward, exec_reverse, nullptr
};

/* State shared by the stop side.  */

enum stop_stack_kind stop_stack_dummy = STOP_NONE;
int stopped_by_random_signal = 0;
bool stop_print_frame = false;
ptid_t previous_inferior_ptid;
int previous_lane = -1;

async_event_handler *infrun_async_inferior_event_token;
int infrun_is_async = -1;

/* The last event a target reported.  */
static process_stratum_target *target_last_proc_target;
static ptid_t target_last_wait_ptid = minus_one_ptid;
static target_waitstatus target_last_waitstatus;

/* The signal to show a thread's PTID with in debug lines.  */
static std::string
ptid_text (ptid_t ptid)
{
  return ptid.to_string ();
}

/* Commit-resumed.  */

bool enable_commit_resumed = true;

scoped_disable_commit_resumed::scoped_disable_commit_resumed
  (const char *reason)
  : m_reason (reason), m_prev_enable_commit_resumed (enable_commit_resumed)
{
  infrun_debug_printf ("reason=%s", m_reason);

  enable_commit_resumed = false;

  for (auto &inf : inferior_list)
    {
      process_stratum_target *proc_target = inf->process_target ();
      if (inf->pid == 0 || proc_target == nullptr)
	continue;
      if (m_prev_enable_commit_resumed)
	proc_target->commit_resumed_state = false;
      else
	vorn_assert (!proc_target->commit_resumed_state);
    }
}

void
scoped_disable_commit_resumed::reset ()
{
  if (m_reset)
    return;
  m_reset = true;

  infrun_debug_printf ("reason=%s", m_reason);

  vorn_assert (!enable_commit_resumed);
  enable_commit_resumed = m_prev_enable_commit_resumed;

  if (m_prev_enable_commit_resumed)
    maybe_set_commit_resumed_all_targets ();
  else
    for (auto &inf : inferior_list)
      {
	process_stratum_target *proc_target = inf->process_target ();
	if (inf->pid != 0 && proc_target != nullptr)
	  vorn_assert (!proc_target->commit_resumed_state);
      }
}

scoped_disable_commit_resumed::~scoped_disable_commit_resumed ()
{
  reset ();
}

void
scoped_disable_commit_resumed::reset_and_commit ()
{
  reset ();
  maybe_call_commit_resumed_all_targets ();
}

scoped_enable_commit_resumed::scoped_enable_commit_resumed
  (const char *reason)
  : m_reason (reason), m_prev_enable_commit_resumed (enable_commit_resumed)
{
  infrun_debug_printf ("reason=%s", m_reason);

  if (!enable_commit_resumed)
    {
      enable_commit_resumed = true;
      maybe_set_commit_resumed_all_targets ();
      maybe_call_commit_resumed_all_targets ();
    }
}

scoped_enable_commit_resumed::~scoped_enable_commit_resumed ()
{
  infrun_debug_printf ("reason=%s", m_reason);

  vorn_assert (enable_commit_resumed);
  enable_commit_resumed = m_prev_enable_commit_resumed;

  if (!enable_commit_resumed)
    for (auto &inf : inferior_list)
      {
	process_stratum_target *proc_target = inf->process_target ();
	if (inf->pid != 0 && proc_target != nullptr)
	  proc_target->commit_resumed_state = false;
      }
}

void
maybe_set_commit_resumed_all_targets ()
{
  scoped_restore_current_thread restore_thread;

  for (process_stratum_target *proc_target : all_non_exited_process_targets ())
    {
      if (proc_target->commit_resumed_state)
	continue;

      if (!proc_target->threads_executing)
	{
	  infrun_debug_printf ("not requesting commit-resumed for target %s, "
			       "no resumed threads",
			       proc_target->shortname ());
	  continue;
	}

      if (proc_target->has_resumed_with_pending_wait_status ())
	{
	  infrun_debug_printf ("not requesting commit-resumed for target %s, a"
			       " thread has a pending waitstatus",
			       proc_target->shortname ());
	  continue;
	}

      switch_to_target_no_thread (proc_target);

      if (target_has_pending_events ())
	{
	  infrun_debug_printf ("not requesting commit-resumed for target %s, "
			       "target has pending events",
			       proc_target->shortname ());
	  continue;
	}

      infrun_debug_printf ("enabling commit-resumed for target %s",
			   proc_target->shortname ());

      proc_target->commit_resumed_state = true;
    }
}

void
maybe_call_commit_resumed_all_targets ()
{
  scoped_restore_current_thread restore_thread;

  for (process_stratum_target *proc_target : all_non_exited_process_targets ())
    {
      if (!proc_target->commit_resumed_state)
	continue;

      switch_to_target_no_thread (proc_target);

      infrun_debug_printf ("calling commit_resumed for target %s",
			   proc_target->shortname ());

      target_commit_resumed ();
    }
}

/* The in-line step-over in progress: at most one in the debugger.  */

struct step_over_info
{
  const address_space *aspace = nullptr;
  CORE_ADDR address = 0;
  int nonsteppable_watchpoint_p = 0;
  int thread = -1;
};

static step_over_info step_over_info;

void
set_step_over_info (const address_space *aspace, CORE_ADDR address,
		    int nonsteppable_watchpoint_p, int thread)
{
  step_over_info.aspace = aspace;
  step_over_info.address = address;
  step_over_info.nonsteppable_watchpoint_p = nonsteppable_watchpoint_p;
  step_over_info.thread = thread;
}

void
clear_step_over_info ()
{
  infrun_debug_printf ("clearing step over info");
  step_over_info.aspace = nullptr;
  step_over_info.address = 0;
  step_over_info.nonsteppable_watchpoint_p = 0;
  step_over_info.thread = -1;
}

int
stepping_past_instruction_at (struct address_space *aspace,
			      CORE_ADDR address)
{
  return (step_over_info.aspace != nullptr
	  && breakpoint_address_match (aspace, address,
				       step_over_info.aspace,
				       step_over_info.address));
}

int
thread_is_stepping_over_breakpoint (int thread)
{
  return (step_over_info.thread != -1
	  && thread == step_over_info.thread);
}

int
stepping_past_nonsteppable_watchpoint ()
{
  return step_over_info.nonsteppable_watchpoint_p;
}

bool
step_over_info_valid_p ()
{
  return (step_over_info.aspace != nullptr
	  || stepping_past_nonsteppable_watchpoint ());
}

step_over_what
thread_still_needs_step_over (thread_info *tp)
{
  step_over_what what = 0;

  if (tp->stepping_over_breakpoint)
    {
      regcache *regcache = get_thread_regcache (tp);

      if (breakpoint_here_p (regcache->aspace (), regcache_read_pc (regcache))
	  == ordinary_breakpoint_here)
	what |= STEP_OVER_BREAKPOINT;
      else
	/* The breakpoint went away meanwhile.  */
	tp->stepping_over_breakpoint = 0;
    }

  if (tp->stepping_over_watchpoint && !target_have_steppable_watchpoint ())
    what |= STEP_OVER_WATCHPOINT;

  return what;
}

bool
use_displaced_stepping (thread_info *tp)
{
  if (can_use_displaced_stepping == AUTO_BOOLEAN_FALSE)
    return false;

  if (can_use_displaced_stepping == AUTO_BOOLEAN_AUTO
      && !target_is_non_stop_p ())
    return false;

  if (!tp->inf->top_target ()->supports_displaced_step (tp))
    return false;

  if (tp->inf->target_at (record_stratum) != nullptr)
    return false;

  return !tp->inf->displaced_step_state.failed_before;
}

displaced_step_prepare_status
displaced_step_prepare (thread_info *tp)
{
  vorn_assert (tp->inf->top_target ()->supports_displaced_step (tp));
  vorn_assert (tp->control.trap_expected);

  /* The copy is single-stepped even when it jumps back into the range.  */
  tp->control.may_range_step = 0;

  displaced_step_thread_state &thread_state = tp->displaced_step_state;
  vorn_assert (!thread_state.in_progress ());

  displaced_step_inferior_state &inf_state = tp->inf->displaced_step_state;

  try
    {
      if (inf_state.unavailable)
	{
	  displaced_debug_printf ("deferring step of %s",
				  ptid_text (tp->ptid).c_str ());
	  global_thread_step_over_chain_enqueue (tp);
	  return DISPLACED_STEP_PREPARE_STATUS_UNAVAILABLE;
	}

      displaced_debug_printf ("displaced-stepping %s now",
			      ptid_text (tp->ptid).c_str ());

      scoped_restore_current_thread restore_thread;
      switch_to_thread (tp);

      regcache *regcache = get_current_regcache ();
      struct vornarch *arch = regcache->arch ();
      CORE_ADDR original_pc = regcache_read_pc (regcache);
      CORE_ADDR displaced_pc = 0;

      displaced_step_prepare_status status
	= tp->inf->top_target ()->displaced_step_prepare (tp, displaced_pc);

      if (status == DISPLACED_STEP_PREPARE_STATUS_CANT)
	{
	  displaced_debug_printf ("failed to prepare (%s)",
				  ptid_text (tp->ptid).c_str ());
	  return DISPLACED_STEP_PREPARE_STATUS_CANT;
	}
      else if (status == DISPLACED_STEP_PREPARE_STATUS_UNAVAILABLE)
	{
	  displaced_debug_printf ("not enough resources available, "
				  "deferring step of %s",
				  ptid_text (tp->ptid).c_str ());
	  global_thread_step_over_chain_enqueue (tp);
	  return DISPLACED_STEP_PREPARE_STATUS_UNAVAILABLE;
	}

      vorn_assert (status == DISPLACED_STEP_PREPARE_STATUS_OK);

      thread_state.set (arch);
      inf_state.in_progress_count++;

      displaced_debug_printf ("prepared successfully thread=%s, "
			      "original_pc=%s, displaced_pc=%s",
			      ptid_text (tp->ptid).c_str (),
			      paddress (arch, original_pc),
			      paddress (arch, displaced_pc));
      return DISPLACED_STEP_PREPARE_STATUS_OK;
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error != MEMORY_ERROR && ex.error != NOT_SUPPORTED_ERROR)
	throw;

      infrun_debug_printf ("caught exception, disabling displaced stepping: %s",
			   ex.what ());

      if (can_use_displaced_stepping == AUTO_BOOLEAN_TRUE)
	warning (_("disabling displaced stepping: %s"), ex.what ());

      inf_state.failed_before = true;
      return DISPLACED_STEP_PREPARE_STATUS_CANT;
    }
}

displaced_step_finish_status
displaced_step_finish (thread_info *event_thread, enum vorn_signal signal)
{
  displaced_step_thread_state *displaced = &event_thread->displaced_step_state;

  if (!displaced->in_progress ())
    return DISPLACED_STEP_FINISH_STATUS_OK;

  vorn_assert (event_thread->inf->displaced_step_state.in_progress_count > 0);
  event_thread->inf->displaced_step_state.in_progress_count--;

  /* The fix-up reads the thread's registers and memory.  */
  switch_to_thread (event_thread);

  SCOPE_EXIT { displaced->reset (); };

  return event_thread->inf->top_target ()->displaced_step_finish (event_thread,
								 signal);
}

/* Whether some inferior with a process has a displaced step in flight.  */

static bool
displaced_step_in_progress_any_inferior ()
{
  for (auto &inf : inferior_list)
    if (inf->pid != 0 && inf->displaced_step_state.in_progress_count > 0)
      return true;
  return false;
}

bool
start_step_over ()
{
  INFRUN_SCOPED_DEBUG_ENTER_EXIT;

  if (step_over_info_valid_p ())
    return false;

  /* Threads queued again during this call are not visited again by it.  */
  thread_step_over_list threads_to_step
    = std::move (global_thread_step_over_list);

  infrun_debug_printf ("stealing global queue of threads to step, length = %d",
		       thread_step_over_chain_length (threads_to_step));

  bool started = false;

  SCOPE_EXIT
    {
      if (threads_to_step.empty ())
	debug_prefixed_printf_cond (debug_infrun, "infrun", "%s",
				    "step-over queue now empty");
      else
	{
	  debug_prefixed_printf_cond (debug_infrun, "infrun",
				      "putting back %d threads to step in "
				      "global queue",
				      thread_step_over_chain_length
					(threads_to_step));
	  global_thread_step_over_chain_enqueue_chain
	    (std::move (threads_to_step));
	}
    };

  for (auto it = threads_to_step.begin (); it != threads_to_step.end ();)
    {
      thread_info *tp = &*it;
      ++it;

      vorn_assert (!tp->stop_requested);

      if (tp->inf->displaced_step_state.unavailable
	  || tp->inf->thread_waiting_for_vfork_done != nullptr)
	continue;

      threads_to_step.erase (threads_to_step.iterator_to (*tp));

      step_over_what step_what = thread_still_needs_step_over (tp);
      bool must_be_in_line = ((step_what & STEP_OVER_WATCHPOINT)
			      || ((step_what & STEP_OVER_BREAKPOINT)
				  && !use_displaced_stepping (tp)));

      /* Displaced steps finish first: an in-line one stops everything.  */
      if (must_be_in_line && displaced_step_in_progress_any_inferior ())
	{
	  global_thread_step_over_chain_enqueue (tp);
	  continue;
	}

      if (tp->control.trap_expected || tp->resumed () || tp->executing ())
	internal_error ("[%s] has inconsistent state: trap_expected=%d, "
			"resumed=%d, executing=%d\n",
			ptid_text (tp->ptid).c_str (),
			tp->control.trap_expected, tp->resumed (),
			tp->executing ());

      infrun_debug_printf ("resuming [%s] for step-over",
			   ptid_text (tp->ptid).c_str ());

      /* In all-stop, only a thread that really needs the step-over may be
	 resumed here.  */
      if (!target_is_non_stop_p () && step_what == 0)
	continue;

      switch_to_thread (tp);
      execution_control_state ecs (tp);
      keep_going_pass_signal (&ecs);

      if (!ecs.wait_some_more)
	error (_("Command aborted."));

      if (tp->resumed ())
	{
	  infrun_debug_printf ("[%s] was resumed.",
			       ptid_text (tp->ptid).c_str ());
	  vorn_assert (!thread_is_in_step_over_chain (tp));
	}
      else
	{
	  infrun_debug_printf ("[%s] was NOT resumed.",
			       ptid_text (tp->ptid).c_str ());
	  vorn_assert (thread_is_in_step_over_chain (tp));
	}

      if (step_over_info_valid_p ())
	{
	  vorn_assert (tp->control.trap_expected);
	  started = true;
	  break;
	}

      if (!target_is_non_stop_p ())
	{
	  /* An all-stop target takes no further request until it stops.  */
	  vorn_assert (tp->control.trap_expected
		       || tp->step_after_step_resume_breakpoint);
	  started = true;
	  break;
	}
    }

  return started;
}

void
restart_threads (thread_info *event_thread, inferior *inf)
{
  INFRUN_SCOPED_DEBUG_START_END ("event_thread=%s, inf=%d",
				 ptid_text (event_thread->ptid).c_str (),
				 inf != nullptr ? inf->num : -1);

  vorn_assert (!step_over_info_valid_p ());

  update_thread_list ();

  for (thread_info *tp : all_non_exited_threads ())
    {
      if (inf != nullptr && tp->inf != inf)
	continue;

      if (tp->inf->detaching)
	{
	  infrun_debug_printf ("restart threads: [%s] inferior detaching",
			       ptid_text (tp->ptid).c_str ());
	  continue;
	}

      switch_to_thread_no_regs (tp);

      if (tp == event_thread)
	{
	  infrun_debug_printf ("restart threads: [%s] is event thread",
			       ptid_text (tp->ptid).c_str ());
	  continue;
	}

      if (!(tp->state == THREAD_RUNNING || tp->control.in_infcall))
	{
	  infrun_debug_printf ("restart threads: [%s] not meant to be running",
			       ptid_text (tp->ptid).c_str ());
	  continue;
	}

      if (tp->resumed ())
	{
	  infrun_debug_printf ("restart threads: [%s] resumed",
			       ptid_text (tp->ptid).c_str ());
	  vorn_assert (tp->executing () || tp->has_pending_waitstatus ());
	  continue;
	}

      if (thread_is_in_step_over_chain (tp))
	{
	  infrun_debug_printf ("restart threads: [%s] needs step-over",
			       ptid_text (tp->ptid).c_str ());
	  vorn_assert (!tp->resumed ());
	  continue;
	}

      if (tp->has_pending_waitstatus ())
	{
	  infrun_debug_printf ("restart threads: [%s] has pending status",
			       ptid_text (tp->ptid).c_str ());
	  tp->set_resumed (true);
	  continue;
	}

      vorn_assert (!tp->stop_requested);

      if (thread_still_needs_step_over (tp))
	internal_error ("thread [%s] needs a step-over, but not in "
			"step-over queue\n", ptid_text (tp->ptid).c_str ());

      if (currently_stepping (tp))
	{
	  infrun_debug_printf ("restart threads: [%s] was stepping",
			       ptid_text (tp->ptid).c_str ());
	  keep_going_stepped_thread (tp);
	}
      else
	{
	  infrun_debug_printf ("restart threads: [%s] continuing",
			       ptid_text (tp->ptid).c_str ());
	  execution_control_state ecs (tp);
	  switch_to_thread (tp);
	  keep_going_pass_signal (&ecs);
	}
    }

  if (!schedlock_applies (event_thread))
    prevent_new_threads (false, nullptr, -1, "restart_threads");
}

/* Resume sets.  */

ptid_t
user_visible_resume_ptid (int step)
{
  ptid_t resume_ptid;

  if (non_stop)
    resume_ptid = inferior_ptid;
  else if (scheduler_mode == schedlock_on)
    resume_ptid = inferior_ptid;
  else if (scheduler_mode == schedlock_step && step)
    resume_ptid = inferior_ptid;
  else if (scheduler_mode == schedlock_replay
	   && target_record_will_replay (minus_one_ptid, execution_direction))
    resume_ptid = inferior_ptid;
  else if (!sched_multi && target_supports_multi_process ())
    resume_ptid = ptid_t (inferior_ptid.pid ());
  else
    resume_ptid = minus_one_ptid;

  return resume_ptid;
}

process_stratum_target *
user_visible_resume_target (ptid_t resume_ptid)
{
  return (resume_ptid == minus_one_ptid && sched_multi
	  ? nullptr
	  : current_inferior ()->process_target ());
}

ptid_t
internal_resume_ptid (int user_step)
{
  if (target_is_non_stop_p ())
    return inferior_ptid;

  /* A vfork parent waiting for its child is the only thread that runs.  */
  const inferior *inf = nullptr;
  if (sched_multi)
    {
      for (auto &i : inferior_list)
	if (i->pid != 0 && i->thread_waiting_for_vfork_done != nullptr)
	  {
	    inf = i.get ();
	    break;
	  }
    }
  else
    inf = current_inferior ();

  if (inf != nullptr && inf->thread_waiting_for_vfork_done != nullptr)
    return inf->thread_waiting_for_vfork_done->ptid;

  return user_visible_resume_ptid (user_step);
}

bool
schedlock_applies (thread_info *tp)
{
  return (scheduler_mode == schedlock_on
	  || (scheduler_mode == schedlock_step
	      && tp->control.stepping_command)
	  || (scheduler_mode == schedlock_replay
	      && target_record_will_replay (minus_one_ptid,
					    execution_direction)));
}

bool
currently_stepping (thread_info *tp)
{
  return ((tp->control.step_range_end
	   && tp->control.step_resume_breakpoint == nullptr)
	  || tp->control.trap_expected
	  || tp->stepped_breakpoint
	  || bpstat_should_step ());
}

bool
maybe_software_singlestep (struct vornarch *arch)
{
  bool hw_step = true;

  if (execution_direction == EXEC_FORWARD
      && vornarch_software_single_step_p (arch))
    hw_step = !insert_single_step_breakpoints (arch);

  return hw_step;
}

void
init_thread_stepping_state (thread_info *tp)
{
  tp->stepped_breakpoint = 0;
  tp->stepping_over_breakpoint = 0;
  tp->stepping_over_watchpoint = 0;
  tp->step_after_step_resume_breakpoint = 0;
}

void
prevent_new_threads (bool prevent, process_stratum_target *filter_target,
		     int filter_pid, const char *reason)
{
  infrun_debug_printf ("prevent=%d, filter_target=%s, filter_pid=%d, "
		       "reason=%s", prevent,
		       (filter_target != nullptr
			? make_target_connection_string (filter_target).c_str ()
			: "nullptr"),
		       filter_pid, reason);

  vorn_assert (filter_pid == -1 || filter_target != nullptr);

  scoped_restore_current_thread restore_thread;

  for (auto &inf : inferior_list)
    {
      if (filter_target != nullptr && inf->process_target () != filter_target)
	continue;
      if (filter_pid != -1 && inf->pid != filter_pid)
	continue;

      switch_to_inferior_no_thread (inf.get ());
      target_prevent_new_threads (prevent);
    }
}

void
clear_proceed_status_thread (thread_info *tp)
{
  infrun_debug_printf ("%s", ptid_text (tp->ptid).c_str ());

  if (tp->has_pending_waitstatus ())
    {
      if (tp->stop_reason () == TARGET_STOPPED_BY_SINGLE_STEP)
	{
	  infrun_debug_printf ("pending event of %s was a finished step. "
			       "Discarding.",
			       ptid_text (tp->ptid).c_str ());
	  tp->clear_pending_waitstatus ();
	  tp->set_stop_reason (TARGET_STOPPED_BY_NO_REASON);
	}
      else
	infrun_debug_printf
	  ("thread %s has pending wait status %s (currently_stepping=%d).",
	   ptid_text (tp->ptid).c_str (),
	   tp->pending_waitstatus ().to_string ().c_str (),
	   currently_stepping (tp));
    }

  /* A signal the program is not to see is not delivered by the next
     resume either.  */
  if (!signal_pass_state (tp->stop_signal ()))
    tp->set_stop_signal (VORN_SIGNAL_0);

  tp->release_thread_fsm ();

  tp->control.trap_expected = 0;
  tp->control.step_range_start = 0;
  tp->control.step_range_end = 0;
  tp->control.may_range_step = 0;
  tp->control.step_frame_id = null_frame_id;
  tp->control.step_stack_frame_id = null_frame_id;
  tp->control.step_over_calls = STEP_OVER_UNDEBUGGABLE;
  tp->control.step_start_function = nullptr;
  tp->stop_requested = 0;
  tp->control.stop_step = 0;
  tp->control.proceed_to_finish = 0;
  tp->control.stepping_command = 0;

  bpstat_clear (&tp->control.stop_bpstat);
}

void
clear_proceed_status (int step)
{
  if (!non_stop && scheduler_mode == schedlock_replay
      && target_record_is_replaying (minus_one_ptid)
      && !target_record_will_replay (user_visible_resume_ptid (step),
				     execution_direction))
    target_record_stop_replaying ();

  if (!non_stop && inferior_ptid != null_ptid)
    {
      ptid_t resume_ptid = user_visible_resume_ptid (step);
      process_stratum_target *resume_target
	= user_visible_resume_target (resume_ptid);

      for (thread_info *tp : all_non_exited_threads (resume_target,
						     resume_ptid))
	clear_proceed_status_thread (tp);
    }

  if (inferior_ptid != null_ptid)
    {
      if (non_stop)
	clear_proceed_status_thread (inferior_thread ());

      current_inferior ()->control.stop_soon = NO_STOP_QUIETLY;
    }

  vorn::observers::about_to_proceed.notify ();
}

/* Resuming one thread.  */

void
do_target_resume (ptid_t resume_ptid, bool step, enum vorn_signal sig)
{
  thread_info *tp = inferior_thread ();

  vorn_assert (!tp->stop_requested);

  target_terminal::inferior ();

  tp->set_stop_signal (VORN_SIGNAL_0);

  /* While a thread moves past a breakpoint, every signal must be seen:
     the step-over's own trap among them.  */
  if (step_over_info_valid_p ()
      || tp->inf->displaced_step_state.in_progress_count > 0)
    target_pass_signals ({});
  else
    target_pass_signals (vorn::array_view<const unsigned char>
			   (signal_pass, VORN_SIGNAL_LAST));

  infrun_debug_printf ("resume_ptid=%s, step=%d, sig=%s",
		       ptid_text (resume_ptid).c_str (), step,
		       vorn_signal_to_symbol_string (sig));

  target_resume (resume_ptid, step, sig);
}

static void
resume_1 (enum vorn_signal sig)
{
  regcache *regcache = get_current_regcache ();
  struct vornarch *arch = regcache->arch ();
  thread_info *tp = inferior_thread ();
  const address_space *aspace = regcache->aspace ();
  CORE_ADDR pc;
  /* The only thread resumed while it moves past a breakpoint.  */
  int user_step = tp->control.stepping_command;

  vorn_assert (!tp->stop_requested);
  vorn_assert (!thread_is_in_step_over_chain (tp));

  if (tp->has_pending_waitstatus ())
    {
      infrun_debug_printf
	("thread %s has pending wait status %s (currently_stepping=%d).",
	 ptid_text (tp->ptid).c_str (),
	 tp->pending_waitstatus ().to_string ().c_str (),
	 currently_stepping (tp));

      tp->inf->process_target ()->threads_executing = true;
      tp->set_resumed (true);
      /* The stop that hid inline frames is over, as with a target
	 resume.  */
      clear_inline_frame_state (tp);

      /* The pending event is reported without touching the target, so a
	 signal asked for now is lost.  */
      if (sig != VORN_SIGNAL_0)
	warning (_("Couldn't deliver signal %s to %s."),
		 vorn_signal_to_name (sig),
		 target_pid_to_str (tp->ptid).c_str ());

      tp->set_stop_signal (VORN_SIGNAL_0);

      if (target_can_async_p ())
	{
	  target_async (true);
	  mark_async_event_handler (infrun_async_inferior_event_token);
	}
      return;
    }

  tp->stepped_breakpoint = 0;

  bool step = currently_stepping (tp);

  /* A vfork parent is continued, never stepped, while its child shares
     its memory.  */
  if (current_inferior ()->thread_waiting_for_vfork_done != nullptr)
    {
      infrun_debug_printf ("resume : clear step");
      step = false;
    }

  pc = regcache_read_pc_protected (regcache);

  infrun_debug_printf ("step=%d, signal=%s, trap_expected=%d, "
		       "current thread [%s] at %s",
		       step, vorn_signal_to_symbol_string (sig),
		       tp->control.trap_expected,
		       ptid_text (inferior_ptid).c_str (),
		       paddress (arch, pc));

  if (breakpoint_here_p (aspace, pc) == permanent_breakpoint_here)
    {
      if (sig == VORN_SIGNAL_0)
	{
	  infrun_debug_printf ("skipping permanent breakpoint");
	  vornarch_skip_permanent_breakpoint (arch, regcache);
	  pc = regcache_read_pc (regcache);

	  if (step)
	    {
	      /* The trap at the next instruction ends the step.  */
	      vorn_assert (!step_over_info_valid_p ());
	      insert_single_step_breakpoint (arch, aspace, pc);
	      insert_breakpoints ();

	      ptid_t resume_ptid = internal_resume_ptid (user_step);
	      do_target_resume (resume_ptid, false, VORN_SIGNAL_0);
	      tp->set_resumed (true);
	      return;
	    }
	}
      else
	{
	  infrun_debug_printf ("resume: skipping permanent breakpoint, "
			       "deliver signal first");

	  clear_step_over_info ();
	  tp->control.trap_expected = 0;

	  if (tp->control.step_resume_breakpoint == nullptr)
	    {
	      insert_hp_step_resume_breakpoint_at_frame (get_current_frame ());
	      vorn_assert (tp->control.step_resume_breakpoint
			   ->loc->permanent);
	      tp->step_after_step_resume_breakpoint = step;
	    }

	  insert_breakpoints ();
	}
    }

  if (tp->control.trap_expected || bpstat_should_step ())
    tp->control.may_range_step = 0;

  if (tp->control.trap_expected
      && use_displaced_stepping (tp)
      && !step_over_info_valid_p ()
      && sig == VORN_SIGNAL_0
      && current_inferior ()->thread_waiting_for_vfork_done == nullptr)
    {
      displaced_step_prepare_status prepare_status
	= displaced_step_prepare (tp);

      if (prepare_status == DISPLACED_STEP_PREPARE_STATUS_UNAVAILABLE)
	{
	  infrun_debug_printf ("Got placed in step-over queue");
	  tp->control.trap_expected = 0;
	  return;
	}
      else if (prepare_status == DISPLACED_STEP_PREPARE_STATUS_CANT)
	{
	  /* In line instead: every other thread must stop first.  */
	  if (target_is_non_stop_p ())
	    stop_all_threads ("displaced stepping falling back on inline "
			      "stepping");

	  set_step_over_info (aspace, regcache_read_pc (regcache), 0,
			      tp->global_num);

	  step = maybe_software_singlestep (arch);

	  insert_breakpoints ();
	}
      else if (prepare_status == DISPLACED_STEP_PREPARE_STATUS_OK)
	{
	  /* The thread now runs in the scratch buffer.  */
	  regcache = get_current_regcache ();
	  pc = regcache_read_pc (regcache);
	  step = vornarch_displaced_step_hw_singlestep (arch);
	}
      else
	vorn_assert_not_reached ("invalid displaced_step_prepare_status "
				 "value");
    }
  else if (step)
    step = maybe_software_singlestep (arch);

  /* A signal while software-stepping over a breakpoint in line: give up
     the step-over, let the handler run, and step again after it.  */
  if (thread_has_single_step_breakpoints_set (tp)
      && sig != VORN_SIGNAL_0
      && step_over_info_valid_p ())
    {
      if (tp->control.step_resume_breakpoint == nullptr)
	{
	  insert_hp_step_resume_breakpoint_at_frame (get_current_frame ());
	  tp->step_after_step_resume_breakpoint = 1;
	}

      delete_single_step_breakpoints (tp);

      clear_step_over_info ();
      tp->control.trap_expected = 0;

      insert_breakpoints ();
    }

  vorn_assert (!(thread_has_single_step_breakpoints_set (tp) && step));

  ptid_t resume_ptid = (tp->control.trap_expected
			? inferior_ptid
			: internal_resume_ptid (user_step));

  if (execution_direction != EXEC_REVERSE
      && step && breakpoint_inserted_here_p (aspace, pc))
    {
      infrun_debug_printf ("resume: [%s] stepped breakpoint",
			   ptid_text (tp->ptid).c_str ());

      tp->stepped_breakpoint = 1;

      if (vornarch_cannot_step_breakpoint (arch))
	step = false;
    }

  if (debug_displaced
      && tp->control.trap_expected
      && use_displaced_stepping (tp)
      && !step_over_info_valid_p ())
    {
      struct regcache *resume_regcache = get_thread_regcache (tp);
      struct vornarch *resume_arch = resume_regcache->arch ();
      CORE_ADDR actual_pc = regcache_read_pc (resume_regcache);
      vorn_byte buf[4];

      read_memory (actual_pc, buf, sizeof (buf));
      displaced_debug_printf ("run %s: %s", paddress (resume_arch, actual_pc),
			      displaced_step_dump_bytes (buf,
							 sizeof (buf)).c_str ());
    }

  if (tp->control.may_range_step)
    vorn_assert (pc_in_thread_step_range (pc, tp));

  do_target_resume (resume_ptid, step, sig);
  tp->set_resumed (true);
}

void
resume (enum vorn_signal sig)
{
  try
    {
      resume_1 (sig);
    }
  catch (const vorn_exception &ex)
    {
      /* An error must not leave breakpoints only this resume wanted.  */
      if (inferior_ptid != null_ptid)
	delete_single_step_breakpoints (inferior_thread ());
      throw;
    }
}

/* Proceeding.  */

/* The multi-target check of a schedule-multiple resumption: every target
   involved must run in non-stop mode, except perhaps one.  */

static void
check_multi_target_resumption (process_stratum_target *resume_target)
{
  if (!non_stop && resume_target == nullptr)
    {
      scoped_restore_current_thread restore_thread;

      process_stratum_target *first_connection = nullptr;
      inferior *first_not_non_stop = nullptr;

      for (auto &inf : inferior_list)
	{
	  if (inf->pid == 0)
	    continue;

	  switch_to_inferior_no_thread (inf.get ());
	  if (!target_has_execution ())
	    continue;

	  process_stratum_target *proc_target
	    = current_inferior ()->process_target ();

	  if (!target_is_non_stop_p ())
	    first_not_non_stop = inf.get ();

	  if (first_connection == nullptr)
	    first_connection = proc_target;
	  else if (first_connection != proc_target
		   && first_not_non_stop != nullptr)
	    {
	      switch_to_inferior_no_thread (first_not_non_stop);
	      proc_target = current_inferior ()->process_target ();
	      error (_("Connection %d (%s) does not support "
		       "multi-target resumption."),
		     proc_target->connection_number,
		     make_target_connection_string (proc_target).c_str ());
	    }
	}
    }
}

/* A thread of the step-over chain could not be resumed (a signal its
   target refuses, breakpoints that would not go in) after the threads
   before it had started their step-overs.  In all-stop those are stopped
   again: the user gets the prompt with everything stopped, and a
   step-over's own trap, settled now, cannot later pass for a signal of
   the program once the next command has cleared the thread's step state.
   The rest of the chain is dropped; the next command queues afresh.  */

static void
abandon_step_overs ()
{
  if (!non_stop && target_is_non_stop_p ())
    stop_all_threads ("abandoning step-overs");

  while (!global_thread_step_over_list.empty ())
    global_thread_step_over_chain_remove
      (&global_thread_step_over_list.front ());
  clear_step_over_info ();

  if (!non_stop)
    maybe_remove_breakpoints ();
}

void
proceed (CORE_ADDR addr, enum vorn_signal siggnal)
{
  INFRUN_SCOPED_DEBUG_ENTER_EXIT;

  if (!follow_fork ())
    {
      /* The fork could not be followed, or the command must not resume.  */
      normal_stop ();
      if (target_can_async_p ())
	inferior_event_handler (INF_EXEC_COMPLETE);
      return;
    }

  previous_inferior_ptid = inferior_ptid;

  thread_info *cur_thr = inferior_thread ();
  previous_lane = cur_thr->current_simd_lane ();

  regcache *regcache = get_thread_regcache (cur_thr);
  struct vornarch *arch = regcache->arch ();
  const address_space *aspace = regcache->aspace ();
  CORE_ADDR pc = regcache_read_pc_protected (regcache);

  init_thread_stepping_state (cur_thr);
  vorn_assert (!thread_is_in_step_over_chain (cur_thr));

  ptid_t resume_ptid
    = user_visible_resume_ptid (cur_thr->control.stepping_command);
  process_stratum_target *resume_target
    = user_visible_resume_target (resume_ptid);

  check_multi_target_resumption (resume_target);

  if (addr == (CORE_ADDR) -1)
    {
      if (cur_thr->stop_pc_p ()
	  && pc == cur_thr->stop_pc ()
	  && breakpoint_here_p (aspace, pc) == ordinary_breakpoint_here
	  && execution_direction != EXEC_REVERSE)
	/* The thread stopped at a breakpoint and would hit it again at
	   once: it first steps past it.  */
	cur_thr->stepping_over_breakpoint = 1;
      else if (vornarch_single_step_through_delay_p (arch)
	       && vornarch_single_step_through_delay (arch,
						     get_current_frame ()))
	cur_thr->stepping_over_breakpoint = 1;
    }
  else
    regcache_write_pc (regcache, addr);

  if (siggnal != VORN_SIGNAL_DEFAULT)
    cur_thr->set_stop_signal (siggnal);

  /* From here on an error must leave the user-visible running state
     following the executing state.  */
  bool finish_state = true;
  SCOPE_EXIT
    {
      if (finish_state)
	finish_thread_state (resume_target, resume_ptid);
    };

  /* Threads not resumed yet are still running for the user: they are
     resumed as soon as the step-overs before them are done.  */
  if (!cur_thr->control.in_infcall)
    set_running (resume_target, resume_ptid, true);

  infrun_debug_printf ("addr=%s, signal=%s", paddress (arch, addr),
		       vorn_signal_to_symbol_string (siggnal));

  annotate_starting ();

  vorn_flush (vorn_stdout);

  target_terminal::inferior ();

  /* In all-stop, every other thread of the resume set that stopped at a
     breakpoint moves past it before the current thread runs.  */
  if (!non_stop && !schedlock_applies (cur_thr))
    {
      for (thread_info *tp : all_non_exited_threads (resume_target,
						     resume_ptid))
	{
	  switch_to_thread_no_regs (tp);

	  if (tp == cur_thr)
	    continue;

	  if (!thread_still_needs_step_over (tp))
	    continue;

	  vorn_assert (!thread_is_in_step_over_chain (tp));

	  infrun_debug_printf ("need to step-over [%s] first",
			       ptid_text (tp->ptid).c_str ());

	  global_thread_step_over_chain_enqueue (tp);
	}

      switch_to_thread (cur_thr);
    }

  /* The current thread is queued last, after the others.  */
  if (cur_thr->stepping_over_breakpoint)
    global_thread_step_over_chain_enqueue (cur_thr);

  /* Before any thread runs.  */
  cur_thr->prev_pc = regcache_read_pc_protected (regcache);

  {
    scoped_disable_commit_resumed disable_commit_resumed ("proceeding");

    bool started;
    try
      {
	started = start_step_over ();
      }
    catch (const vorn_exception &)
      {
	abandon_step_overs ();
	throw;
      }

    if (step_over_info_valid_p ())
      {
	/* An in-line step-over runs alone.  */
      }
    else if (started && !target_is_non_stop_p ())
      {
	/* An all-stop target takes nothing more until it stops.  */
      }
    else if (!non_stop && target_is_non_stop_p ())
      {
	INFRUN_SCOPED_DEBUG_START_END
	  ("resuming threads, all-stop-on-top-of-non-stop");

	for (thread_info *tp : all_non_exited_threads (resume_target,
						       resume_ptid))
	  {
	    switch_to_thread_no_regs (tp);

	    if (!target_has_execution (tp->inf))
	      {
		infrun_debug_printf ("[%s] target has no execution",
				     ptid_text (tp->ptid).c_str ());
		continue;
	      }

	    if (tp->resumed ())
	      {
		infrun_debug_printf ("[%s] resumed",
				     ptid_text (tp->ptid).c_str ());
		vorn_assert (tp->executing () || tp->has_pending_waitstatus ());
		continue;
	      }

	    if (thread_is_in_step_over_chain (tp))
	      {
		infrun_debug_printf ("[%s] needs step-over",
				     ptid_text (tp->ptid).c_str ());
		continue;
	      }

	    if (tp->inf->thread_waiting_for_vfork_done != nullptr
		&& tp != tp->inf->thread_waiting_for_vfork_done)
	      {
		infrun_debug_printf ("[%s] another thread of this inferior is "
				     "waiting for vfork-done",
				     ptid_text (tp->ptid).c_str ());
		continue;
	      }

	    infrun_debug_printf ("resuming %s",
				 ptid_text (tp->ptid).c_str ());

	    execution_control_state ecs (tp);
	    switch_to_thread (tp);
	    keep_going_pass_signal (&ecs);
	    if (!ecs.wait_some_more)
	      error (_("Command aborted."));
	  }
      }
    else if (!cur_thr->resumed ()
	     && !thread_is_in_step_over_chain (cur_thr)
	     && !(non_stop
		  && cur_thr->inf->thread_waiting_for_vfork_done != nullptr))
      {
	execution_control_state ecs (cur_thr);
	switch_to_thread (cur_thr);
	keep_going_pass_signal (&ecs);
	if (!ecs.wait_some_more)
	  error (_("Command aborted."));
      }

    bool prevent = step_over_info_valid_p () || schedlock_applies (cur_thr);
    infrun_debug_printf ("step_over_info_valid_p=%d, schedlock_applies=%d, "
			 "prevent_new_threads=%d",
			 step_over_info_valid_p (),
			 schedlock_applies (cur_thr), prevent);
    prevent_new_threads (prevent, resume_target,
			 resume_target != nullptr ? resume_ptid.pid () : -1,
			 "proceeding");

    disable_commit_resumed.reset_and_commit ();
  }

  finish_state = false;

  /* The user keeps the selected thread.  */
  switch_to_thread (cur_thr);

  if (!target_can_async_p ())
    mark_async_event_handler (infrun_async_inferior_event_token);
}

/* Keeping threads going.  */

void
keep_going_pass_signal (execution_control_state *ecs)
{
  vorn_assert (ecs->event_thread->ptid == inferior_ptid);
  vorn_assert (!ecs->event_thread->resumed ());

  thread_info *tp = ecs->event_thread;

  tp->prev_pc = regcache_read_pc_protected (get_thread_regcache (tp));

  if (tp->control.trap_expected)
    {
      infrun_debug_printf ("%s has trap_expected set, "
			   "resuming to collect trap",
			   ptid_text (tp->ptid).c_str ());

      resume (tp->stop_signal ());
    }
  else if (step_over_info_valid_p ())
    {
      /* Another thread steps past a breakpoint in line: this one waits.  */
      if (ecs->hit_singlestep_breakpoint
	  || thread_still_needs_step_over (tp))
	{
	  infrun_debug_printf ("step-over already in progress: "
			       "step-over for %s deferred",
			       ptid_text (tp->ptid).c_str ());
	  global_thread_step_over_chain_enqueue (tp);
	}
      else
	infrun_debug_printf ("step-over in progress: resume of %s deferred",
			     ptid_text (tp->ptid).c_str ());
    }
  else
    {
      regcache *regcache = get_current_regcache ();
      step_over_what step_what = thread_still_needs_step_over (tp);
      bool remove_bp = (ecs->hit_singlestep_breakpoint
			|| (step_what & STEP_OVER_BREAKPOINT));
      bool remove_wps = (step_what & STEP_OVER_WATCHPOINT) != 0;

      /* A watchpoint step-over is always in line.  */
      if (remove_bp && (remove_wps || !use_displaced_stepping (tp)))
	set_step_over_info (regcache->aspace (),
			    regcache_read_pc (regcache), remove_wps,
			    tp->global_num);
      else if (remove_wps)
	set_step_over_info (nullptr, 0, remove_wps, -1);

      if (step_over_info_valid_p () && target_is_non_stop_p ())
	stop_all_threads ("starting in-line step-over");

      try
	{
	  insert_breakpoints ();
	}
      catch (const vorn_exception_error &e)
	{
	  exception_print (vorn_stderr, e);
	  stop_waiting (ecs);
	  clear_step_over_info ();
	  return;
	}

      tp->control.trap_expected = (remove_bp || remove_wps);

      resume (tp->stop_signal ());
    }

  prepare_to_wait (ecs);
}

void
keep_going (execution_control_state *ecs)
{
  if (ecs->event_thread->control.trap_expected
      && ecs->event_thread->stop_signal () == VORN_SIGNAL_TRAP)
    ecs->event_thread->control.trap_expected = 0;

  if (!signal_program[ecs->event_thread->stop_signal ()])
    ecs->event_thread->set_stop_signal (VORN_SIGNAL_0);

  keep_going_pass_signal (ecs);
}

bool
keep_going_stepped_thread (thread_info *tp)
{
  if (tp->state == THREAD_EXITED || !target_thread_alive (tp->ptid))
    {
      infrun_debug_printf ("not resuming previously stepped thread, it has "
			   "vanished");
      delete_thread (tp);
      return false;
    }

  infrun_debug_printf ("resuming previously stepped thread");

  execution_control_state ecs (tp);
  switch_to_thread (tp);

  tp->set_stop_pc (regcache_read_pc (get_thread_regcache (tp)));
  frame_info_ptr frame = get_current_frame ();

  if (tp->stop_pc () != tp->prev_pc)
    {
      /* The thread moved without an event reaching us (another thread's
	 event stopped everything first): poll it with a breakpoint where
	 it is rather than stepping it again.  */
      infrun_debug_printf ("expected thread advanced also (%s -> %s)",
			   paddress (current_inferior ()->vornarch != nullptr
				     ? current_inferior ()->vornarch
				     : get_frame_arch (frame),
				     tp->prev_pc),
			   paddress (get_frame_arch (frame), tp->stop_pc ()));

      clear_step_over_info ();
      tp->control.trap_expected = 0;

      insert_single_step_breakpoint (get_frame_arch (frame),
				     get_frame_address_space (frame),
				     tp->stop_pc ());

      tp->set_resumed (true);
      ptid_t resume_ptid = internal_resume_ptid (tp->control.stepping_command);
      do_target_resume (resume_ptid, false, VORN_SIGNAL_0);
    }
  else
    {
      infrun_debug_printf ("expected thread still hasn't advanced");
      keep_going_pass_signal (&ecs);
    }

  return true;
}

bool
restart_stepped_thread (process_stratum_target *resume_target,
			ptid_t resume_ptid)
{
  if (start_step_over ())
    return true;

  for (int pass = 0; pass < 2; pass++)
    for (thread_info *tp : all_threads_safe ())
      {
	if (tp->state == THREAD_EXITED)
	  continue;

	if (tp->has_pending_waitstatus ())
	  continue;

	if (!sched_multi
	    && (tp->inf->process_target () != resume_target
		|| tp->ptid.pid () != resume_ptid.pid ()))
	  continue;

	if (pass == 0 && tp->control.trap_expected)
	  {
	    infrun_debug_printf ("switching back to stepped thread "
				 "(step-over)");
	    if (keep_going_stepped_thread (tp))
	      return true;
	  }

	if (pass == 1 && tp->control.step_range_end != 0)
	  {
	    infrun_debug_printf ("switching back to stepped thread "
				 "(stepping)");
	    if (keep_going_stepped_thread (tp))
	      return true;
	  }
      }

  return false;
}

bool
switch_back_to_stepped_thread (execution_control_state *ecs)
{
  if (target_is_non_stop_p ())
    return false;

  thread_info *tp = ecs->event_thread;

  if (tp->control.step_range_end != 0)
    return false;

  if (tp->control.trap_expected && tp->stop_signal () != VORN_SIGNAL_TRAP)
    {
      infrun_debug_printf ("need to finish step-over of [%s]",
			   ptid_text (tp->ptid).c_str ());
      keep_going (ecs);
      return true;
    }

  if (ecs->hit_singlestep_breakpoint)
    {
      infrun_debug_printf ("need to step [%s] over single-step breakpoint",
			   ptid_text (tp->ptid).c_str ());
      keep_going (ecs);
      return true;
    }

  if (thread_still_needs_step_over (tp))
    {
      infrun_debug_printf ("thread [%s] still needs step-over",
			   ptid_text (tp->ptid).c_str ());
      keep_going (ecs);
      return true;
    }

  if (schedlock_applies (tp))
    return false;

  tp->control.trap_expected = 0;
  if (!signal_program[tp->stop_signal ()])
    tp->set_stop_signal (VORN_SIGNAL_0);

  if (restart_stepped_thread (ecs->target, ecs->ptid))
    {
      prepare_to_wait (ecs);
      return true;
    }

  switch_to_thread (ecs->event_thread);
  return false;
}

void
set_step_info (thread_info *tp, frame_info_ptr frame,
	       struct symtab_and_line sal)
{
  vorn_assert (inferior_ptid == tp->ptid);

  tp->control.step_frame_id = get_frame_id (frame);
  tp->control.step_stack_frame_id = get_stack_frame_id (frame);

  tp->current_symtab = sal.symtab;
  tp->current_line = sal.line;

  infrun_debug_printf
    ("symtab = %s, line = %d, step_frame_id = %s, step_stack_frame_id = %s",
     tp->current_symtab != nullptr ? tp->current_symtab->filename : "<null>",
     tp->current_line,
     tp->control.step_frame_id.to_string ().c_str (),
     tp->control.step_stack_frame_id.to_string ().c_str ());
}

/* Step-resume breakpoints.  */

static void
insert_step_resume_breakpoint_at_sal_1 (struct vornarch *arch,
					symtab_and_line sr_sal,
					frame_id sr_id, enum bptype sr_type)
{
  thread_info *tp = inferior_thread ();

  vorn_assert (tp->control.step_resume_breakpoint == nullptr);
  vorn_assert (sr_type == bp_step_resume || sr_type == bp_hp_step_resume);

  infrun_debug_printf ("inserting step-resume breakpoint at %s",
		       paddress (arch, sr_sal.pc));

  tp->control.step_resume_breakpoint
    = set_momentary_breakpoint (arch, sr_sal, sr_id, sr_type).release ();
}

void
insert_step_resume_breakpoint_at_sal (struct vornarch *arch,
				      struct symtab_and_line sr_sal,
				      struct frame_id sr_id)
{
  insert_step_resume_breakpoint_at_sal_1 (arch, sr_sal, sr_id,
					  bp_step_resume);
}

void
insert_hp_step_resume_breakpoint_at_frame (frame_info_ptr return_frame)
{
  vorn_assert (return_frame != nullptr);

  struct vornarch *arch = get_frame_arch (return_frame);
  symtab_and_line sr_sal;
  sr_sal.pc = vornarch_addr_bits_remove (arch, get_frame_pc (return_frame));
  sr_sal.section = find_pc_overlay (sr_sal.pc);
  sr_sal.pspace = get_frame_program_space (return_frame);

  insert_step_resume_breakpoint_at_sal_1 (arch, sr_sal,
					  get_stack_frame_id (return_frame),
					  bp_hp_step_resume);
}

void
insert_step_resume_breakpoint_at_caller (frame_info_ptr next_frame)
{
  struct vornarch *arch = frame_unwind_caller_arch (next_frame);
  symtab_and_line sr_sal;
  sr_sal.pc = vornarch_addr_bits_remove (arch,
					 frame_unwind_caller_pc (next_frame));
  sr_sal.section = find_pc_overlay (sr_sal.pc);
  sr_sal.pspace = frame_unwind_program_space (next_frame);

  frame_id caller_id = frame_unwind_caller_id (next_frame);
  vorn_assert (frame_id_p (caller_id));

  insert_step_resume_breakpoint_at_sal_1 (arch, sr_sal, caller_id,
					  bp_step_resume);
}

void
delete_thread_infrun_breakpoints (thread_info *tp)
{
  delete_step_resume_breakpoint (tp);
  delete_exception_resume_breakpoint (tp);
  delete_single_step_breakpoints (tp);
}

/* Waiting.  */

static void
infrun_async_inferior_event_handler (vorn_client_data data)
{
  clear_async_event_handler (infrun_async_inferior_event_token);
  inferior_event_handler (INF_REG_EVENT);
}

void
infrun_async (int enable)
{
  if (infrun_is_async != enable)
    {
      infrun_is_async = enable;

      infrun_debug_printf ("enable=%d", enable);

      if (enable)
	mark_async_event_handler (infrun_async_inferior_event_token);
      else
	clear_async_event_handler (infrun_async_inferior_event_token);
    }
}

void
mark_infrun_async_event_handler ()
{
  mark_async_event_handler (infrun_async_inferior_event_token);
}

/* A resumed thread of INF with a saved event matching WAITON_PTID, picked
   at random so that no thread starves.  */

static thread_info *
random_pending_event_thread (inferior *inf, ptid_t waiton_ptid)
{
  process_stratum_target *proc_target = inf->process_target ();
  thread_info *thread
    = proc_target->random_resumed_with_pending_wait_status (inf, waiton_ptid);

  if (thread == nullptr)
    {
      infrun_debug_printf ("None found.");
      return nullptr;
    }

  infrun_debug_printf ("Found %s.", ptid_text (thread->ptid).c_str ());
  vorn_assert (thread->resumed ());
  vorn_assert (thread->has_pending_waitstatus ());

  return thread;
}

ptid_t
do_target_wait_1 (inferior *inf, ptid_t ptid, target_waitstatus *status,
		  target_wait_flags options)
{
  thread_info *tp;

  /* No wait code may rely on the current thread.  */
  switch_to_inferior_no_thread (inf);

  if (ptid == minus_one_ptid || ptid.is_pid ())
    tp = random_pending_event_thread (inf, ptid);
  else
    {
      infrun_debug_printf ("Waiting for specific thread %s.",
			   ptid_text (ptid).c_str ());

      tp = find_thread_ptid (inf, ptid);
      vorn_assert (tp != nullptr);
      if (!tp->has_pending_waitstatus ())
	tp = nullptr;
    }

  if (tp != nullptr
      && (tp->stop_reason () == TARGET_STOPPED_BY_SW_BREAKPOINT
	  || tp->stop_reason () == TARGET_STOPPED_BY_HW_BREAKPOINT))
    {
      struct regcache *regcache = get_thread_regcache (tp);
      struct vornarch *arch = regcache->arch ();
      CORE_ADDR pc = regcache_read_pc (regcache);
      bool discard = false;

      if (pc != tp->stop_pc ())
	{
	  infrun_debug_printf ("PC of %s changed.  was=%s, now=%s",
			       ptid_text (tp->ptid).c_str (),
			       paddress (arch, tp->stop_pc ()),
			       paddress (arch, pc));
	  discard = true;
	}
      else if (!breakpoint_inserted_here_p (regcache->aspace (), pc))
	{
	  infrun_debug_printf ("previous breakpoint of %s, at %s gone",
			       ptid_text (tp->ptid).c_str (),
			       paddress (arch, pc));
	  discard = true;
	}

      if (discard)
	{
	  infrun_debug_printf ("pending event of %s cancelled.",
			       ptid_text (tp->ptid).c_str ());

	  tp->clear_pending_waitstatus ();
	  target_waitstatus ws;
	  ws.set_spurious ();
	  tp->set_pending_waitstatus (ws);
	  tp->set_stop_reason (TARGET_STOPPED_BY_NO_REASON);
	}
    }

  if (tp != nullptr)
    {
      infrun_debug_printf ("Using pending wait status %s for %s.",
			   tp->pending_waitstatus ().to_string ().c_str (),
			   ptid_text (tp->ptid).c_str ());

      /* The PC was rewound when the event was saved; the handler rewinds
	 it again.  */
      if (tp->stop_reason () == TARGET_STOPPED_BY_SW_BREAKPOINT
	  && !target_supports_stopped_by_sw_breakpoint ())
	{
	  struct regcache *regcache = get_thread_regcache (tp);
	  struct vornarch *arch = regcache->arch ();
	  int decr_pc = vornarch_decr_pc_after_break (arch);

	  if (decr_pc != 0)
	    {
	      CORE_ADDR pc = regcache_read_pc (regcache);
	      regcache_write_pc (regcache, pc + decr_pc);
	    }
	}

      tp->set_stop_reason (TARGET_STOPPED_BY_NO_REASON);
      *status = tp->pending_waitstatus ();
      tp->clear_pending_waitstatus ();

      /* The remaining saved events are handled too.  */
      if (target_is_async_p ())
	mark_async_event_handler (infrun_async_inferior_event_token);
      return tp->ptid;
    }

  if (!target_can_async_p ())
    options &= ~TARGET_WNOHANG;

  return target_wait (ptid, status, options);
}

void
for_each_just_stopped_thread (void (*func) (thread_info *))
{
  if (!target_has_execution () || inferior_ptid == null_ptid)
    return;

  if (target_is_non_stop_p ())
    func (inferior_thread ());
  else
    for (thread_info *tp : all_non_exited_threads ())
      func (tp);
}

void
init_wait_for_inferior ()
{
  breakpoint_init_inferior (inf_starting);

  clear_proceed_status (0);

  nullify_last_target_wait_ptid ();

  previous_inferior_ptid = inferior_ptid;
  previous_lane = (inferior_ptid != null_ptid
		   ? inferior_thread ()->current_simd_lane () : -1);
}

void
wait_for_inferior (inferior *inf)
{
  infrun_debug_printf ("wait_for_inferior ()");

  SCOPE_EXIT { for_each_just_stopped_thread (delete_thread_infrun_breakpoints); };

  /* An error makes the user-visible running state follow the executing
     state.  */
  process_stratum_target *proc_target = inf->process_target ();
  bool finish_state = true;
  SCOPE_EXIT
    {
      if (finish_state)
	finish_thread_state (proc_target, minus_one_ptid);
    };

  while (1)
    {
      execution_control_state ecs;

      overlay_cache_invalid = 1;
      target_dcache_invalidate ();

      ecs.ptid = do_target_wait_1 (inf, minus_one_ptid, &ecs.ws, 0);
      ecs.target = inf->process_target ();

      if (debug_infrun)
	print_target_wait_results (minus_one_ptid, ecs.ptid, ecs.ws);

      handle_inferior_event (&ecs);

      if (!ecs.wait_some_more)
	break;
    }

  stop_all_threads_if_all_stop_mode ();

  finish_state = false;
}

void
start_remote (int from_tty)
{
  inferior *inf = current_inferior ();
  inf->control.stop_soon = STOP_QUIETLY_REMOTE;

  wait_for_inferior (inf);

  post_create_inferior (from_tty);

  normal_stop ();
}

/* Stopping all threads.  */

void
mark_non_executing_threads (process_stratum_target *target,
			    ptid_t event_ptid, const target_waitstatus &ws)
{
  ptid_t mark_ptid;

  if (!target_is_non_stop_p ())
    mark_ptid = minus_one_ptid;
  else if (ws.kind () == TARGET_WAITKIND_SIGNALLED
	   || ws.kind () == TARGET_WAITKIND_EXITED)
    /* The process's threads are deleted shortly; other processes keep
       their state.  */
    mark_ptid = ptid_t (event_ptid.pid ());
  else
    mark_ptid = event_ptid;

  set_executing (target, mark_ptid, false);
  set_resumed (target, mark_ptid, false);
}

void
save_waitstatus (thread_info *tp, const target_waitstatus &ws)
{
  infrun_debug_printf ("saving status %s for %s",
		       ws.to_string ().c_str (),
		       ptid_text (tp->ptid).c_str ());

  tp->set_pending_waitstatus (ws);

  if (ws.kind () == TARGET_WAITKIND_STOPPED
      && ws.sig () == VORN_SIGNAL_TRAP)
    {
      struct regcache *regcache = get_thread_regcache (tp);
      const address_space *aspace = regcache->aspace ();
      CORE_ADDR pc = regcache_read_pc (regcache);

      adjust_pc_after_break (tp, tp->pending_waitstatus ());

      scoped_restore_current_thread restore_thread;
      switch_to_thread (tp);

      if (target_stopped_by_watchpoint ())
	tp->set_stop_reason (TARGET_STOPPED_BY_WATCHPOINT);
      else if (target_supports_stopped_by_sw_breakpoint ()
	       && target_stopped_by_sw_breakpoint ())
	tp->set_stop_reason (TARGET_STOPPED_BY_SW_BREAKPOINT);
      else if (target_supports_stopped_by_hw_breakpoint ()
	       && target_stopped_by_hw_breakpoint ())
	tp->set_stop_reason (TARGET_STOPPED_BY_HW_BREAKPOINT);
      else if (!target_supports_stopped_by_hw_breakpoint ()
	       && hardware_breakpoint_inserted_here_p (aspace, pc))
	tp->set_stop_reason (TARGET_STOPPED_BY_HW_BREAKPOINT);
      else if (!target_supports_stopped_by_sw_breakpoint ()
	       && software_breakpoint_inserted_here_p (aspace, pc))
	tp->set_stop_reason (TARGET_STOPPED_BY_SW_BREAKPOINT);
      else if (!thread_has_single_step_breakpoints_set (tp)
	       && currently_stepping (tp))
	tp->set_stop_reason (TARGET_STOPPED_BY_SINGLE_STEP);
    }
}

/* One event collected while stopping threads.  */

struct wait_one_event
{
  process_stratum_target *target;
  ptid_t ptid;
  target_waitstatus ws;
};

static wait_one_event
wait_one ()
{
  while (1)
    {
      for (auto &inf : inferior_list)
	{
	  process_stratum_target *target = inf->process_target ();
	  if (target == nullptr
	      || !target->is_async_p ()
	      || !target->threads_executing)
	    continue;

	  switch_to_inferior_no_thread (inf.get ());

	  wait_one_event event;
	  event.target = target;
	  overlay_cache_invalid = 1;
	  target_dcache_invalidate ();
	  event.ptid = target_wait (minus_one_ptid, &event.ws,
				    TARGET_WNOHANG);

	  if (debug_infrun)
	    print_target_wait_results (minus_one_ptid, event.ptid, event.ws);

	  if (event.ws.kind () == TARGET_WAITKIND_NO_RESUMED)
	    {
	      /* Nothing to wait for on this target any more.  */
	      target_async (false);
	      continue;
	    }

	  if (event.ws.kind () != TARGET_WAITKIND_IGNORE)
	    return event;
	}

      /* Block until some target has something.  */
      fd_set readfds;
      int nfds = 0;

      FD_ZERO (&readfds);
      for (auto &inf : inferior_list)
	{
	  process_stratum_target *target = inf->process_target ();
	  if (target == nullptr
	      || !target->is_async_p ()
	      || !target->threads_executing)
	    continue;

	  int fd = target->async_wait_fd ();
	  FD_SET (fd, &readfds);
	  if (nfds <= fd)
	    nfds = fd + 1;
	}

      if (nfds == 0)
	{
	  /* Every thread is stopped already.  */
	  wait_one_event event;
	  event.target = nullptr;
	  event.ptid = minus_one_ptid;
	  event.ws.set_no_resumed ();
	  return event;
	}

      QUIT;

      int numfds = interruptible_select (nfds, &readfds, nullptr, nullptr,
					 nullptr);
      if (numfds < 0)
	{
	  if (errno == EINTR)
	    continue;
	  else
	    perror_with_name ("interruptible_select");
	}
    }
}

/* Account for EVENT while stopping threads; true when no resumed thread
   is left.  */

static bool
handle_one (const wait_one_event &event)
{
  infrun_debug_printf ("%s %s", event.ws.to_string ().c_str (),
		       ptid_text (event.ptid).c_str ());

  if (event.ws.kind () == TARGET_WAITKIND_NO_RESUMED)
    return true;
  else if (event.ws.kind () == TARGET_WAITKIND_THREAD_EXITED
	   || event.ws.kind () == TARGET_WAITKIND_EXITED
	   || event.ws.kind () == TARGET_WAITKIND_SIGNALLED)
    {
      thread_info *t = nullptr;

      if (event.ptid.is_pid ())
	{
	  /* The process's first live thread reports its exit.  */
	  inferior *inf = find_inferior_pid (event.target, event.ptid.pid ());
	  for (thread_info *tp : inf->non_exited_threads ())
	    {
	      t = tp;
	      break;
	    }
	  vorn_assert (t != nullptr);
	  infrun_debug_printf ("using %s", ptid_text (t->ptid).c_str ());
	}
      else
	{
	  t = find_thread_ptid (event.target, event.ptid);
	  if (t == nullptr
	      && event.ws.kind () != TARGET_WAITKIND_THREAD_EXITED)
	    t = add_thread (event.target, event.ptid);
	}

      if (t != nullptr)
	{
	  switch_to_thread_no_regs (t);
	  mark_non_executing_threads (event.target, event.ptid, event.ws);
	  save_waitstatus (t, event.ws);
	  t->stop_requested = 0;
	}
    }
  else
    {
      thread_info *t = find_thread_ptid (event.target, event.ptid);
      if (t == nullptr)
	t = add_thread (event.target, event.ptid);

      t->stop_requested = 0;
      t->set_executing (false);
      t->set_resumed (false);
      t->control.may_range_step = 0;

      if (t->inf->needs_setup)
	{
	  switch_to_thread_no_regs (t);
	  setup_inferior (0);
	}

      if (event.ws.kind () == TARGET_WAITKIND_STOPPED
	  && event.ws.sig () == VORN_SIGNAL_0)
	{
	  /* The stop asked for: nothing to report later.  */
	  if (displaced_step_finish (t, VORN_SIGNAL_0)
	      == DISPLACED_STEP_FINISH_STATUS_NOT_EXECUTED)
	    {
	      infrun_debug_printf ("displaced-step of %s canceled",
				   ptid_text (t->ptid).c_str ());

	      t->control.trap_expected = 0;
	      if (!t->inf->detaching)
		global_thread_step_over_chain_enqueue (t);
	    }
	}
      else
	{
	  infrun_debug_printf ("target_wait %s, saving status for %s",
			       event.ws.to_string ().c_str (),
			       ptid_text (t->ptid).c_str ());

	  /* Saved for later.  */
	  save_waitstatus (t, event.ws);

	  enum vorn_signal sig = (event.ws.kind () == TARGET_WAITKIND_STOPPED
				  ? event.ws.sig () : VORN_SIGNAL_0);

	  if (displaced_step_finish (t, sig)
	      == DISPLACED_STEP_FINISH_STATUS_NOT_EXECUTED)
	    {
	      t->control.trap_expected = 0;
	      if (!t->inf->detaching)
		global_thread_step_over_chain_enqueue (t);
	    }

	  regcache *regcache = get_thread_regcache (t);
	  t->set_stop_pc (regcache_read_pc (regcache));

	  infrun_debug_printf ("saved stop_pc=%s for %s "
			       "(currently_stepping=%d)",
			       paddress (regcache->arch (), t->stop_pc ()),
			       ptid_text (t->ptid).c_str (),
			       currently_stepping (t));
	}
    }

  return false;
}

/* With debugging on, the threads and their state.  */

void
infrun_debug_show_threads (const char *title)
{
  if (!debug_infrun)
    return;

  INFRUN_SCOPED_DEBUG_ENTER_EXIT;
  infrun_debug_printf ("%s:", title);
  for (thread_info *tp : all_non_exited_threads ())
    infrun_debug_printf ("  thread %s, executing = %d, resumed = %d, "
			 "state = %s",
			 ptid_text (tp->ptid).c_str (), tp->executing (),
			 tp->resumed (), thread_state_string (tp->state));
}

/* Switch thread-creation events of the targets on or off.  */

static void
set_thread_events (inferior *only, bool enable)
{
  scoped_restore_current_thread restore_thread;
  for (auto &inf : inferior_list)
    {
      if (inf->pid == 0 || inf->process_target () == nullptr)
	continue;
      if (only != nullptr && inf->process_target () != only->process_target ())
	continue;
      switch_to_inferior_no_thread (inf.get ());
      target_thread_events (enable);
    }
}

void
stop_all_threads (const char *reason, inferior *inf)
{
  vorn_assert (exists_non_stop_target ());

  INFRUN_SCOPED_DEBUG_START_END ("reason=%s, inf=%d", reason,
				 inf != nullptr ? inf->num : -1);

  infrun_debug_show_threads ("non-exited threads");

  scoped_restore_current_thread restore_thread;

  set_thread_events (inf, true);
  SCOPE_EXIT
    {
      set_thread_events (inf, false);
      debug_prefixed_printf_cond (debug_infrun, "infrun", "%s", "done");
    };

  prevent_new_threads (true, nullptr, -1, reason);

  /* Two passes in a row that find nothing to stop: new threads can appear
     while others are being stopped.  */
  for (int pass = 0, iterations = 0; pass < 2; pass++, iterations++)
    {
      infrun_debug_printf ("pass=%d, iterations=%d", pass, iterations);
      while (1)
	{
	  int waits_needed = 0;

	  {
	    scoped_restore_current_thread restore_list_thread;
	    for (auto &i : inferior_list)
	      {
		if (i->pid == 0 || i->process_target () == nullptr)
		  continue;
		if (inf != nullptr
		    && i->process_target () != inf->process_target ())
		  continue;
		switch_to_inferior_no_thread (i.get ());
		update_thread_list ();
	      }
	  }

	  for (thread_info *t : all_non_exited_threads ())
	    {
	      if (inf != nullptr && t->inf != inf)
		continue;

	      switch_to_thread_no_regs (t);

	      /* An all-stop target in a mixed set is left alone.  */
	      if (!target_is_non_stop_p ())
		continue;

	      if (t->executing ())
		{
		  if (!t->stop_requested)
		    {
		      infrun_debug_printf ("  %s executing, need stop",
					   ptid_text (t->ptid).c_str ());
		      target_stop (t->ptid);
		      t->stop_requested = 1;
		    }
		  else
		    infrun_debug_printf ("  %s executing, already stopping",
					 ptid_text (t->ptid).c_str ());

		  if (t->stop_requested)
		    waits_needed++;
		}
	      else
		{
		  infrun_debug_printf ("  %s not executing",
				       ptid_text (t->ptid).c_str ());

		  /* It may still hold a pending event.  */
		  t->set_resumed (false);
		}
	    }

	  if (waits_needed == 0)
	    break;

	  /* New threads were found after a clean pass: start counting
	     again.  */
	  if (pass > 0)
	    pass = -1;

	  for (int i = 0; i < waits_needed; i++)
	    {
	      wait_one_event event = wait_one ();
	      if (handle_one (event))
		break;
	    }
	}
    }
}

void
stop_all_threads_if_all_stop_mode ()
{
  if (!non_stop && exists_non_stop_target ())
    stop_all_threads ("presenting stop to user in all-stop");
}

void
infrun_thread_stop_requested (ptid_t ptid)
{
  process_stratum_target *curr_target
    = current_inferior ()->process_target ();

  for (thread_info *tp : all_threads (curr_target, ptid))
    {
      if (tp->state != THREAD_RUNNING)
	continue;
      if (tp->executing ())
	continue;

      /* Paused by run control: report a stop as if it had just
	 happened.  */
      if (thread_is_in_step_over_chain (tp))
	global_thread_step_over_chain_remove (tp);

      if (!tp->has_pending_waitstatus ())
	{
	  target_waitstatus ws;
	  ws.set_stopped (VORN_SIGNAL_0);
	  save_waitstatus (tp, ws);
	}

      clear_inline_frame_state (tp);

      /* During an in-line step-over the thread is restarted and its event
	 consumed when the step-over ends.  */
      if (!step_over_info_valid_p ())
	tp->set_resumed (true);
    }
}

void
prepare_for_detach ()
{
  inferior *inf = current_inferior ();
  ptid_t pid_ptid (inf->pid);

  scoped_restore_current_thread restore_thread;
  scoped_restore restore_detaching = make_scoped_restore (&inf->detaching,
							  true);

  for (auto it = global_thread_step_over_list.begin ();
       it != global_thread_step_over_list.end ();)
    {
      thread_info *tp = &*it;
      ++it;
      if (tp->inf == inf)
	{
	  infrun_debug_printf ("removing thread %s from global step over "
			       "chain", ptid_text (tp->ptid).c_str ());
	  global_thread_step_over_chain_remove (tp);
	}
    }

  if (step_over_info.thread != -1)
    {
      infrun_debug_printf ("inline step-over in-process while detaching");

      thread_info *thr = find_thread_global_id (step_over_info.thread);
      if (thr != nullptr && thr->inf == inf)
	{
	  clear_step_over_info ();

	  if (target_is_non_stop_p ())
	    {
	      /* No thread of INF can be picked any more.  */
	      start_step_over ();

	      if (!step_over_info_valid_p ())
		restart_threads (thr);
	    }
	}
    }

  if (inf->displaced_step_state.in_progress_count > 0)
    {
      infrun_debug_printf ("displaced-stepping in-process while detaching");

      for (thread_info *thr : inf->non_exited_threads ())
	{
	  if (!thr->displaced_step_state.in_progress ())
	    continue;

	  if (thr->executing ())
	    {
	      if (!thr->stop_requested)
		{
		  target_stop (thr->ptid);
		  thr->stop_requested = 1;
		}
	    }
	  else
	    thr->set_resumed (false);
	}

      while (inf->displaced_step_state.in_progress_count > 0)
	{
	  wait_one_event event;

	  event.target = inf->process_target ();
	  event.ptid = do_target_wait_1 (inf, pid_ptid, &event.ws, 0);

	  if (debug_infrun)
	    print_target_wait_results (pid_ptid, event.ptid, event.ws);

	  handle_one (event);
	}

      /* The threads of INF may stay stopped: they are detached next.  */
    }
}

void
restart_after_all_stop_detach (process_stratum_target *proc_target)
{
  for (thread_info *thr : all_non_exited_threads (proc_target))
    {
      if (thr->state != THREAD_RUNNING)
	continue;

      /* Already running, or with an event to report.  */
      if (thr->executing ()
	  || (thr->resumed () && thr->has_pending_waitstatus ()))
	return;
    }

  if (restart_stepped_thread (proc_target, minus_one_ptid))
    return;

  for (thread_info *thr : all_non_exited_threads (proc_target))
    {
      if (thr->state != THREAD_RUNNING)
	continue;

      execution_control_state ecs (thr);
      switch_to_thread (thr);
      keep_going (&ecs);
      return;
    }
}

/* The last target status.  */

void
set_last_target_status (process_stratum_target *target, ptid_t ptid,
			const target_waitstatus &status)
{
  target_last_proc_target = target;
  target_last_wait_ptid = ptid;
  target_last_waitstatus = status;
}

void
get_last_target_status (process_stratum_target **target, ptid_t *ptid,
			target_waitstatus *status)
{
  if (target != nullptr)
    *target = target_last_proc_target;
  if (ptid != nullptr)
    *ptid = target_last_wait_ptid;
  if (status != nullptr)
    *status = target_last_waitstatus;
}

void
nullify_last_target_wait_ptid ()
{
  target_last_proc_target = nullptr;
  target_last_wait_ptid = minus_one_ptid;
  target_last_waitstatus = {};
}

/* Inferior-call state.  */

struct infcall_suspend_state
{
  thread_suspend_state m_thread_suspend;
  std::unique_ptr<readonly_detached_regcache> m_registers;
  struct vornarch *m_siginfo_vornarch = nullptr;
  std::unique_ptr<vorn_byte[]> m_siginfo_data;
};

void
infcall_suspend_state_deleter::operator() (infcall_suspend_state *state) const
{
  try
    {
      restore_infcall_suspend_state (state);
    }
  catch (const vorn_exception_error &e)
    {
      /* A deleter cannot throw; the error is shown unless another one is
	 on its way already.  */
      if (std::uncaught_exceptions () == 0)
	warning (_("Failed to restore inferior state: %s"), e.what ());
    }
}

infcall_suspend_state_up
save_infcall_suspend_state ()
{
  thread_info *tp = inferior_thread ();
  regcache *regcache = get_current_regcache ();
  struct vornarch *arch = regcache->arch ();

  std::unique_ptr<infcall_suspend_state> state (new infcall_suspend_state);
  tp->save_suspend_to (state->m_thread_suspend);
  state->m_registers
    = std::make_unique<readonly_detached_regcache> (*regcache);

  if (vornarch_get_siginfo_type_p (arch))
    {
      struct type *type = vornarch_get_siginfo_type (arch);
      size_t len = type->length ();
      std::unique_ptr<vorn_byte[]> data (new vorn_byte[len]);

      if (target_read (current_inferior_top_target (),
		       TARGET_OBJECT_SIGNAL_INFO, nullptr, data.get (), 0,
		       len) == (LONGEST) len)
	{
	  state->m_siginfo_vornarch = arch;
	  state->m_siginfo_data = std::move (data);
	}
    }

  /* The call must not deliver the signal the thread stopped with.  */
  tp->set_stop_signal (VORN_SIGNAL_0);

  return infcall_suspend_state_up (state.release ());
}

void
restore_infcall_suspend_state (infcall_suspend_state *inf_state)
{
  thread_info *tp = inferior_thread ();
  regcache *regcache = get_current_regcache ();
  struct vornarch *arch = regcache->arch ();

  /* Freed on every exit.  */
  std::unique_ptr<infcall_suspend_state> owned (inf_state);

  tp->restore_suspend_from (inf_state->m_thread_suspend);

  if (inf_state->m_siginfo_vornarch == arch)
    {
      struct type *type = vornarch_get_siginfo_type (arch);
      try
	{
	  target_write (current_inferior_top_target (),
			TARGET_OBJECT_SIGNAL_INFO, nullptr,
			inf_state->m_siginfo_data.get (), 0, type->length ());
	}
      catch (const vorn_exception_error &)
	{
	  /* Lost signal information is not worth failing the restore.  */
	}
    }

  if (target_has_execution ())
    regcache->restore (inf_state->m_registers.get ());
}

void
discard_infcall_suspend_state (infcall_suspend_state *inf_state)
{
  delete inf_state;
}

readonly_detached_regcache *
get_infcall_suspend_state_regcache (infcall_suspend_state *inf_state)
{
  return inf_state->m_registers.get ();
}

struct infcall_control_state
{
  thread_control_state thread_control;
  inferior_control_state inferior_control;
  enum stop_stack_kind stop_stack_dummy = STOP_NONE;
  int stopped_by_random_signal = 0;
  frame_id selected_frame_id {};
  int selected_frame_level = -1;
};

infcall_control_state_up
save_infcall_control_state ()
{
  infcall_control_state_up inf_status (new infcall_control_state);
  thread_info *tp = inferior_thread ();
  inferior *inf = current_inferior ();

  inf_status->thread_control = tp->control;
  inf_status->inferior_control = inf->control;

  /* The saved copy owns them now.  */
  tp->control.step_resume_breakpoint = nullptr;
  tp->control.exception_resume_breakpoint = nullptr;

  /* The thread's own chain stays in the record: a caller may be walking
     it.  */
  tp->control.stop_bpstat = bpstat_copy (tp->control.stop_bpstat);

  inf_status->stop_stack_dummy = stop_stack_dummy;
  inf_status->stopped_by_random_signal = stopped_by_random_signal;

  save_selected_frame (&inf_status->selected_frame_id,
		       &inf_status->selected_frame_level);

  return inf_status;
}

void
restore_infcall_control_state (infcall_control_state *inf_status)
{
  std::unique_ptr<infcall_control_state> owned (inf_status);
  thread_info *tp = inferior_thread ();
  inferior *inf = current_inferior ();

  if (tp->control.step_resume_breakpoint != nullptr)
    tp->control.step_resume_breakpoint->disposition = disp_del_at_next_stop;

  if (tp->control.exception_resume_breakpoint != nullptr)
    tp->control.exception_resume_breakpoint->disposition
      = disp_del_at_next_stop;

  bpstat_clear (&tp->control.stop_bpstat);

  tp->control = inf_status->thread_control;
  inf->control = inf_status->inferior_control;

  stop_stack_dummy = inf_status->stop_stack_dummy;
  stopped_by_random_signal = inf_status->stopped_by_random_signal;

  if (target_has_stack ())
    restore_selected_frame (inf_status->selected_frame_id,
			    inf_status->selected_frame_level);
}

void
discard_infcall_control_state (infcall_control_state *inf_status)
{
  std::unique_ptr<infcall_control_state> owned (inf_status);

  if (inf_status->thread_control.step_resume_breakpoint != nullptr)
    inf_status->thread_control.step_resume_breakpoint->disposition
      = disp_del_at_next_stop;

  if (inf_status->thread_control.exception_resume_breakpoint != nullptr)
    inf_status->thread_control.exception_resume_breakpoint->disposition
      = disp_del_at_next_stop;

  bpstat_clear (&inf_status->thread_control.stop_bpstat);
}

/* Settings.  */

static void
show_debug_infrun (struct ui_file *file, int from_tty,
		   struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Inferior debugging is %s.\n"), value);
}

static void
set_non_stop (const char *args, int from_tty, struct cmd_list_element *c)
{
  if (target_has_execution ())
    {
      non_stop_1 = non_stop;
      error (_("Cannot change this setting while the inferior is running."));
    }

  non_stop = non_stop_1;
}

static void
show_non_stop (struct ui_file *file, int from_tty,
	       struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Controlling the inferior in non-stop mode is %s.\n"),
	       value);
}

static void
set_observer_mode (const char *args, int from_tty,
		   struct cmd_list_element *c)
{
  if (target_has_execution ())
    {
      observer_mode_1 = observer_mode;
      error (_("Cannot change this setting while the inferior is running."));
    }

  observer_mode = observer_mode_1;

  may_write_registers = !observer_mode;
  may_write_memory = !observer_mode;
  may_insert_breakpoints = !observer_mode;
  may_insert_tracepoints = !observer_mode;
  /* Fast tracepoints do not stop the program, so they may go in.  */
  if (observer_mode)
    may_insert_fast_tracepoints = true;
  may_stop = !observer_mode;
  update_target_permissions ();

  /* Observing needs every thread running by itself.  */
  if (observer_mode)
    {
      pagination_enabled = false;
      non_stop = non_stop_1 = true;
    }

  if (from_tty)
    vorn_printf (_("Observer mode is now %s.\n"),
		 (observer_mode ? "on" : "off"));
}

static void
show_observer_mode (struct ui_file *file, int from_tty,
		    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Observer mode is %s.\n"), value);
}

void
update_observer_mode ()
{
  bool newval = (!may_insert_breakpoints
		 && !may_insert_tracepoints
		 && may_insert_fast_tracepoints
		 && !may_stop
		 && non_stop);

  if (newval != observer_mode)
    vorn_printf (_("Observer mode is now %s.\n"),
		 (newval ? "on" : "off"));

  observer_mode = observer_mode_1 = newval;
}

static void
set_stop_on_solib_events (const char *args, int from_tty,
			  struct cmd_list_element *c)
{
  update_solib_breakpoints ();
}

static void
show_stop_on_solib_events (struct ui_file *file, int from_tty,
			   struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Stopping for shared library events is %s.\n"),
	       value);
}

static void
show_follow_fork_mode_string (struct ui_file *file, int from_tty,
			      struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Debugger response to a program "
		 "call of fork or vfork is \"%s\".\n"),
	       value);
}

static void
show_follow_exec_mode_string (struct ui_file *file, int from_tty,
			      struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Follow exec mode is \"%s\".\n"), value);
}

static void
show_scheduler_mode (struct ui_file *file, int from_tty,
		     struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Mode for locking scheduler "
		 "during execution is \"%s\".\n"),
	       value);
}

static void
set_schedlock_func (const char *args, int from_tty, struct cmd_list_element *c)
{
  if (!target_can_lock_scheduler ())
    {
      scheduler_mode = schedlock_off;
      error (_("Target '%s' cannot support this command."),
	     target_shortname ());
    }
}

static void
show_schedule_multiple (struct ui_file *file, int from_tty,
			struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Resuming the execution of threads "
		       "of all processes is %s.\n"), value);
}

static void
show_step_stop_if_no_debug (struct ui_file *file, int from_tty,
			    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Mode of the step operation is %s.\n"), value);
}

static void
show_can_use_displaced_stepping (struct ui_file *file, int from_tty,
				 struct cmd_list_element *c,
				 const char *value)
{
  if (can_use_displaced_stepping == AUTO_BOOLEAN_AUTO)
    vorn_printf (file,
		 _("Debugger's willingness to use displaced stepping "
		   "to step over breakpoints is %s (currently %s).\n"),
		 value, target_is_non_stop_p () ? "on" : "off");
  else
    vorn_printf (file,
		 _("Debugger's willingness to use displaced stepping "
		   "to step over breakpoints is %s.\n"), value);
}

static void
set_exec_direction_func (const char *args, int from_tty,
			 struct cmd_list_element *cmd)
{
  if (target_can_execute_reverse ())
    {
      if (!strcmp (exec_direction, exec_forward))
	execution_direction = EXEC_FORWARD;
      else if (!strcmp (exec_direction, exec_reverse))
	execution_direction = EXEC_REVERSE;
    }
  else
    {
      exec_direction = exec_forward;
      error (_("Target does not support this operation."));
    }
}

static void
show_exec_direction_func (struct ui_file *out, int from_tty,
			  struct cmd_list_element *cmd, const char *value)
{
  switch (execution_direction)
    {
    case EXEC_FORWARD:
      vorn_printf (out, _("Forward.\n"));
      break;
    case EXEC_REVERSE:
      vorn_printf (out, _("Reverse.\n"));
      break;
    default:
      internal_error (_("bogus execution_direction value: %d"),
		      (int) execution_direction);
    }
}

static void
set_disable_randomization (const char *args, int from_tty,
			   struct cmd_list_element *c)
{
  if (!target_supports_disable_randomization ())
    error (_("Disabling randomization of debuggee's "
	     "virtual address space is unsupported on\n"
	     "this platform."));
}

static void
show_disable_randomization (struct ui_file *file, int from_tty,
			    struct cmd_list_element *c, const char *value)
{
  if (target_supports_disable_randomization ())
    vorn_printf (file,
		 _("Disabling randomization of debuggee's "
		   "virtual address space is %s.\n"),
		 value);
  else
    vorn_puts (_("Disabling randomization of debuggee's "
		 "virtual address space is unsupported on\n"
		 "this platform.\n"), file);
}

static void
show_maint_lane_divergence_support (struct ui_file *file, int from_tty,
				    struct cmd_list_element *c,
				    const char *value)
{
  vorn_printf (file, _("Lane divergence debugging support is %s.\n"),
	       value);
}

/* Observers.  */

static void
infrun_thread_ptid_changed (process_stratum_target *target, ptid_t old_ptid,
			    ptid_t new_ptid)
{
  if (inferior_ptid == old_ptid
      && current_inferior ()->process_target () == target)
    inferior_ptid = new_ptid;
}

static void
infrun_thread_thread_exit (thread_info *tp, int silent)
{
  if (target_last_proc_target == tp->inf->process_target ()
      && target_last_wait_ptid == tp->ptid)
    nullify_last_target_wait_ptid ();
}

static void
infrun_inferior_exit (inferior *inf)
{
  inf->displaced_step_state.reset ();
  inf->thread_waiting_for_vfork_done = nullptr;
}

static void
infrun_inferior_execd (inferior *exec_inf, inferior *follow_inf)
{
  /* Scratch buffers and step-overs of the old program mean nothing in the
     new one.  */
  follow_inf->displaced_step_state.reset ();

  for (thread_info *thread : follow_inf->threads ())
    thread->displaced_step_state.reset ();

  clear_step_over_info ();

  follow_inf->thread_waiting_for_vfork_done = nullptr;
}

cmd_list_element *stop_command;

void _initialize_infrun ();
void
_initialize_infrun ()
{
  infrun_async_inferior_event_token
    = create_async_event_handler (infrun_async_inferior_event_handler,
				  nullptr, "infrun");

  infrun_signals_initialize ();

  stop_command = add_cmd ("stop", class_obscure,
			  not_just_help_class_command, _("\
There is no `stop' command, but you can set a hook on `stop'.\n\
This allows you to set a list of commands to be run each time execution\n\
of the program stops."), &cmdlist);

  add_setshow_boolean_cmd
    ("infrun", class_maintenance, &debug_infrun,
     _("Set inferior debugging."),
     _("Show inferior debugging."),
     _("When non-zero, inferior specific debugging is enabled."),
     nullptr, show_debug_infrun, &setdebuglist, &showdebuglist);

  add_setshow_boolean_cmd ("non-stop", no_class,
			   &non_stop_1, _("\
Set whether vorn controls the inferior in non-stop mode."), _("\
Show whether vorn controls the inferior in non-stop mode."), _("\
When debugging a multi-threaded program and this setting is\n\
off (the default, also called all-stop mode), when one thread stops\n\
(for a breakpoint, watchpoint, exception, or similar events), VORN stops\n\
all other threads in the program while you interact with the thread of\n\
interest.  When you continue or step a thread, you can allow the other\n\
threads to run, or have them remain stopped, but while you inspect any\n\
thread's state, all threads stop.\n\
\n\
In non-stop mode, when one thread stops, other threads can continue\n\
to run freely.  You'll be able to step each thread independently,\n\
leave it stopped or free to run as needed."),
			   set_non_stop,
			   show_non_stop,
			   &setlist,
			   &showlist);

  add_setshow_zinteger_cmd ("stop-on-solib-events", class_support,
			    &stop_on_solib_events, _("\
Set stopping for shared library events."), _("\
Show stopping for shared library events."), _("\
If nonzero, vorn will give control to the user when the dynamic linker\n\
notifies vorn of shared library events.  The most common event of interest\n\
to the user would be loading/unloading of a new library."),
			    set_stop_on_solib_events,
			    show_stop_on_solib_events,
			    &setlist, &showlist);

  add_setshow_enum_cmd ("follow-fork-mode", class_run,
			follow_fork_mode_kind_names,
			&follow_fork_mode_string, _("\
Set debugger response to a program call of fork or vfork."), _("\
Show debugger response to a program call of fork or vfork."), _("\
A fork or vfork creates a new process.  follow-fork-mode can be:\n\
  parent  - the original process is debugged after a fork\n\
  child   - the new process is debugged after a fork\n\
The unfollowed process will continue to run.\n\
By default, the debugger will follow the parent process."),
			nullptr,
			show_follow_fork_mode_string,
			&setlist, &showlist);

  add_setshow_enum_cmd ("follow-exec-mode", class_run,
			follow_exec_mode_names,
			&follow_exec_mode_string, _("\
Set debugger response to a program call of exec."), _("\
Show debugger response to a program call of exec."), _("\
An exec call replaces the program image of a process.\n\
\n\
follow-exec-mode can be:\n\
\n\
  new - the debugger creates a new inferior and rebinds the process\n\
to this new inferior.  The program the process was running before\n\
the exec call can be restarted afterwards by restarting the original\n\
inferior.\n\
\n\
  same - the debugger keeps the process bound to the same inferior.\n\
The new executable image replaces the previous executable loaded in\n\
the inferior.  Restarting the inferior after the exec call restarts\n\
the executable the process was running after the exec call.\n\
\n\
By default, the debugger will use the same inferior."),
			nullptr,
			show_follow_exec_mode_string,
			&setlist, &showlist);

  add_setshow_enum_cmd ("scheduler-locking", class_run,
			scheduler_enums, &scheduler_mode, _("\
Set mode for locking scheduler during execution."), _("\
Show mode for locking scheduler during execution."), _("\
off    == no locking (threads may preempt at any time)\n\
on     == full locking (no thread except the current thread may run)\n\
	  This applies to both normal execution and replay mode.\n\
step   == scheduler locked during stepping commands (step, next, stepi, nexti).\n\
	  In this mode, other threads may run during other commands.\n\
	  This applies to both normal execution and replay mode.\n\
replay == scheduler locked in replay mode and unlocked during normal execution."),
			set_schedlock_func,
			show_scheduler_mode,
			&setlist, &showlist);

  add_setshow_boolean_cmd ("schedule-multiple", class_run, &sched_multi, _("\
Set mode for resuming threads of all processes."), _("\
Show mode for resuming threads of all processes."), _("\
When on, execution commands (such as 'continue' or 'next') resume all\n\
threads of all processes.  When off (which is the default), execution\n\
commands only resume the threads of the current process.  The set of\n\
threads that are resumed is further refined by the scheduler-locking\n\
mode (see help set scheduler-locking)."),
			   nullptr,
			   show_schedule_multiple,
			   &setlist, &showlist);

  add_setshow_boolean_cmd ("step-mode", class_run, &step_stop_if_no_debug, _("\
Set mode of the step operation."), _("\
Show mode of the step operation."), _("\
When set, doing a step over a function without debug line information\n\
will stop at the first instruction of that function. Otherwise, the\n\
function is skipped and the step command stops at a different source line."),
			   nullptr,
			   show_step_stop_if_no_debug,
			   &setlist, &showlist);

  add_setshow_auto_boolean_cmd ("displaced-stepping", class_run,
				&can_use_displaced_stepping, _("\
Set debugger's willingness to use displaced stepping."), _("\
Show debugger's willingness to use displaced stepping."), _("\
If on, the debugger will use displaced stepping to step over breakpoints\n\
if it is supported by the target architecture.  If off, the debugger will\n\
not use displaced stepping to step over breakpoints, even if such is\n\
supported by the target architecture.  If auto (which is the default),\n\
the debugger will use displaced stepping to step over breakpoints if it is\n\
supported by the target architecture, and the target is in non-stop mode."),
				nullptr,
				show_can_use_displaced_stepping,
				&setlist, &showlist);

  add_setshow_enum_cmd ("exec-direction", class_run, exec_direction_names,
			&exec_direction,
			_("Set direction of execution.\n\
Options are 'forward' or 'reverse'."),
			_("Show direction of execution (forward/reverse)."),
			_("Tells vorn whether to execute forward or backward."),
			set_exec_direction_func, show_exec_direction_func,
			&setlist, &showlist);

  add_setshow_boolean_cmd ("detach-on-fork", class_run, &detach_fork, _("\
Set whether vorn will detach the child of a fork."), _("\
Show whether vorn will detach the child of a fork."), _("\
Tells vorn whether to detach the child of a fork."),
			   nullptr, nullptr, &setlist, &showlist);

  add_setshow_boolean_cmd ("disable-randomization", class_support,
			   &disable_randomization, _("\
Set disabling of debuggee's virtual address space randomization."), _("\
Show disabling of debuggee's virtual address space randomization."), _("\
When this mode is on (which is the default), randomization of the virtual\n\
address space is disabled.  Standalone programs run with the randomization\n\
enabled by default on some platforms."),
			   &set_disable_randomization,
			   &show_disable_randomization,
			   &setlist, &showlist);

  inferior_ptid = null_ptid;
  target_last_wait_ptid = minus_one_ptid;

  vorn::observers::thread_ptid_changed.attach (infrun_thread_ptid_changed,
					       "infrun");
  vorn::observers::thread_stop_requested.attach (infrun_thread_stop_requested,
						 "infrun");
  vorn::observers::thread_exit.attach (infrun_thread_thread_exit, "infrun");
  vorn::observers::inferior_exit.attach (infrun_inferior_exit, "infrun");
  vorn::observers::inferior_execd.attach (infrun_inferior_execd, "infrun");

  infrun_stop_initialize ();

  add_setshow_boolean_cmd ("observer", no_class,
			   &observer_mode_1, _("\
Set whether vorn controls the inferior in observer mode."), _("\
Show whether vorn controls the inferior in observer mode."), _("\
In observer mode, VORN can get data from the inferior, but not\n\
affect its execution.  Registers and memory may not be changed,\n\
breakpoints may not be set, and the program cannot be interrupted\n\
or signalled."),
			   set_observer_mode,
			   show_observer_mode,
			   &setlist,
			   &showlist);

  add_setshow_boolean_cmd ("lane-divergence-support", class_maintenance,
			   &maint_lane_divergence_support, _("\
Set lane divergence debugging support."), _("\
Show lane divergence debugging support."), _("\
When non-zero, lane divergence debugging is enabled."),
			   nullptr,
			   show_maint_lane_divergence_support,
			   &maintenance_set_cmdlist,
			   &maintenance_show_cmdlist);
}

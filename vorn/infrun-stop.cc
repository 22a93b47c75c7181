// Run control, stop side: fetching one event of the targets and sorting
// it by kind, the classification of signal stops, the stepping decisions,
// and normal_stop with the printers of every stop reason.

#include "vorn/defs.h"
#include "vorn/infrun.h"

#include "vorn/annotate.h"
#include "vorn/arch-utils.h"
#include "vorn/infcmd.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-script.h"
#include "vorn/event-top.h"
#include "vorn/exec.h"
#include "vorn/frame.h"
#include "vorn/inf-loop.h"
#include "vorn/inferior.h"
#include "vorn/infrun-internal.h"
#include "vorn/inline-frame.h"
#include "vorn/interps.h"
#include "vorn/language.h"
#include "vorn/observable.h"
#include "vorn/overlay.h"
#include "vorn/printcmd.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/record-full.h"
#include "vorn/regcache.h"
#include "vorn/solib.h"
#include "vorn/skip.h"
#include "vorn/source.h"
#include "vorn/stack.h"
#include "vorn/probe.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/tid-parse.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vorn-demangle.h"
#include "vorn/vornarch.h"
#include "vornsupport/async-event.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/scope-exit.h"

// Takes one event from the targets and decides whether the program runs on or the user is shown a
// stop. fetch_inferior_event polls for the event into an execution_control_state,
// handle_inferior_event sorts it by kind, and process_event_stop_test weighs breakpoint verdicts
// and stepping rules. Handlers answer through wait_some_more: keep_going and prepare_to_wait go
// on, stop_waiting ends the wait. The thread's command machine may still refuse a stop; otherwise
// normal_stop selects the frame, runs the stop hook and notifies the observers. Stepping state
// lives in the thread's control fields from one event to the next.
extern cmd_list_element *stop_command;

/* Incremented by every normal_stop.  */
static ULONGEST current_stop_id;

// Declared ahead of the event handlers that end in them: handle_stop_requested calls
// handle_signal_stop, and the syscall, fork, exec and library cases call process_event_stop_test.
static void handle_signal_stop (execution_control_state *ecs);
static void process_event_stop_test (execution_control_state *ecs);
static bool handle_stop_requested (execution_control_state *ecs);

// Returns the text by value. A caller that takes c_str () of it must use the pointer within the
// same full expression, as the debug prints here do, because the temporary dies at its end.
static std::string
ptid_text (ptid_t ptid)
{
  return ptid.to_string ();
}

// stop_context saves this number and compares it later. A different value means that another
// normal_stop ran in between, even if the same thread is selected and stopped again.
ULONGEST
get_stop_id ()
{
  return current_stop_id;
}

// Makes fetch_inferior_event end without reporting a stop. It resumes nothing itself: callers have
// either resumed the thread before, or drop or save the event and leave the threads as they are.
void
prepare_to_wait (execution_control_state *ecs)
{
  infrun_debug_printf ("prepare_to_wait");

  ecs->wait_some_more = 1;

  /* A target that cannot wake the event loop itself is polled at once.  */
  if (!target_is_async_p ())
    mark_infrun_async_event_handler ();
}

// Clears the flag and stops no thread. fetch_inferior_event then asks the thread's command
// machine, and once the stop is accepted it halts the others through
// stop_all_threads_if_all_stop_mode.
void
stop_waiting (execution_control_state *ecs)
{
  debug_prefixed_printf_cond (debug_infrun, "infrun", "%s", "stop_waiting");

  ecs->wait_some_more = 0;
}

/* The end of a stepping range: the command's machine decides whether it
   goes on.  */

static void
end_stepping_range (execution_control_state *ecs)
{
  // print_stop_location reads this flag to show just the source line when the step stayed in its
  // frame and function. handle_signal_stop clears it before it judges the next stop.
  ecs->event_thread->control.stop_step = 1;
  stop_waiting (ecs);
}

void
print_target_wait_results (ptid_t waiton_ptid, ptid_t result_ptid,
			   const target_waitstatus &ws)
{
  infrun_debug_printf ("target_wait (%s [%s], status) =",
		       waiton_ptid.to_string ().c_str (),
		       target_pid_to_str (waiton_ptid).c_str ());
  infrun_debug_printf ("  %s [%s],",
		       result_ptid.to_string ().c_str (),
		       target_pid_to_str (result_ptid).c_str ());
  infrun_debug_printf ("  %s", ws.to_string ().c_str ());
}

// Selects the event thread, which later calls such as get_current_frame and inferior_thread depend
// on. The event thread must be set, so an exit event, which has none, goes through
// handle_inferior_exit instead.
void
context_switch (execution_control_state *ecs)
{
  // The order of the tests matters: inferior_thread () is reached only when some thread is
  // selected.
  if (ecs->ptid != inferior_ptid
      && (inferior_ptid == null_ptid
	  || ecs->event_thread != inferior_thread ()))
    infrun_debug_printf ("Switching context from %s to %s",
			 ptid_text (inferior_ptid).c_str (),
			 ptid_text (ecs->ptid).c_str ());

  switch_to_thread (ecs->event_thread);
}

// The lookup takes the target as well as the ptid, because two targets may number their processes
// alike. The process must have an inferior, which the assertion checks.
static enum stop_kind
get_inferior_stop_soon (execution_control_state *ecs)
{
  inferior *inf = find_inferior_ptid (ecs->target, ecs->ptid);

  vorn_assert (inf != nullptr);
  return inf->control.stop_soon;
}

// Some architectures leave the PC behind the breakpoint instruction when it traps. With a
// decrement of 1 and a breakpoint at 0x1000 the thread reports 0x1001, and 0x1000 is written back
// so that later lookups by stop PC find the breakpoint. It has to run before stop_pc is read and
// before frames are computed from the PC.
void
adjust_pc_after_break (thread_info *thread, const target_waitstatus &ws)
{
  if (ws.kind () != TARGET_WAITKIND_STOPPED)
    return;

  // A fault that handle_inferior_event_1 turns into a SIGTRAP is still a fault when this runs, so
  // its PC stays as the target reported it.
  if (ws.sig () != VORN_SIGNAL_TRAP)
    return;

  /* In reverse the PC is where the breakpoint is already.  */
  if (execution_direction == EXEC_REVERSE)
    return;

  /* A target that says it hit a breakpoint has adjusted the PC itself.  */
  if (target_supports_stopped_by_sw_breakpoint ())
    return;

  regcache *regcache = get_thread_regcache (thread);
  struct vornarch *arch = regcache->arch ();

  int decr_pc = vornarch_decr_pc_after_break (arch);
  // Zero means that the trap leaves the PC on the breakpoint itself, so there is nothing to take
  // back.
  if (decr_pc == 0)
    return;

  const address_space *aspace = regcache->aspace ();

  // With a decrement of 1, a thread that hardware-steps a one-byte instruction at 0x1000 ends at
  // 0x1001, just like one that ran into a breakpoint there. The tests below tell them apart: the
  // trap is the breakpoint's if the thread uses single-step breakpoints, is not stepping, or was
  // stepping this very breakpoint when it was resumed.
  CORE_ADDR breakpoint_pc = regcache_read_pc (regcache) - decr_pc;

  // With a non-stop target a breakpoint can be removed while another thread's trap for it is still
  // on its way. The moribund list remembers such addresses, so that this late trap is rewound as
  // well.
  if (software_breakpoint_inserted_here_p (aspace, breakpoint_pc)
      || (target_is_non_stop_p ()
	  && moribund_breakpoint_here_p (aspace, breakpoint_pc)))
    {
      /* A hardware single-step that completed over a breakpoint is not
	 rewound: the trap is the step's.  */
      if (thread_has_single_step_breakpoints_set (thread)
	  || !currently_stepping (thread)
	  || (thread->stepped_breakpoint
	      && thread->prev_pc == breakpoint_pc))
	{
	  /* Not a change of the program's: full recording must not log
	     it.  */
	  vorn::optional<scoped_restore_tmpl<int>> restore_operation_disable;
	  if (record_full_is_used ())
	    restore_operation_disable.emplace
	      (record_full_vorn_operation_disable_set ());
	  regcache_write_pc (regcache, breakpoint_pc);
	}
    }
}

/* Fill in the function of the stop PC, once per event.  */

static void
fill_in_stop_func (struct vornarch *arch, execution_control_state *ecs)
{
  // The early return does more than save a lookup. process_event_stop_test may set stop_func_start
  // to the function behind a trampoline, and handle_step_into_function, which calls this again,
  // must find that value untouched.
  if (ecs->stop_func_filled_in)
    return;

  const block *block;
  const general_symbol_info *gsi;

  // When no function is found, stop_func_name stays null, which process_event_stop_test takes as a
  // sign of code without symbols. The flag at the end is set all the same, so the failed lookup is
  // not repeated for this event.
  if (find_pc_partial_function_sym (ecs->event_thread->stop_pc (), &gsi,
				    &ecs->stop_func_start,
				    &ecs->stop_func_end, &block))
    {
      ecs->stop_func_name = gsi->print_name ();

      // A function may be split into several address ranges. The start is adjusted only if the
      // range found holds the function's entry, since the start of another part is no entry point
      // and has no entry sequence to pass.
      if (block != nullptr
	  && block->entry_pc () >= ecs->stop_func_start
	  && block->entry_pc () < ecs->stop_func_end)
	{
	  ecs->stop_func_start
	    += vornarch_deprecated_function_start_offset (arch);

	  if (vornarch_skip_entrypoint_p (arch))
	    ecs->stop_func_start
	      = vornarch_skip_entrypoint (arch, ecs->stop_func_start);
	}
    }

  ecs->stop_func_filled_in = 1;
}

/* Fetching one event.  */

/* Poll the inferiors for one event, starting at a random one so that
   none starves.  */

static bool
do_target_wait (execution_control_state *ecs)
{
  int num_inferiors = 0;
  int random_selector;

  // The caller's selection comes back on return, even when an event was found. That is why
  // fetch_inferior_event selects the event's target itself afterwards.
  scoped_restore_current_thread restore_thread;

  auto inferior_matches = [] (inferior *inf)
    {
      return inf->process_target () != nullptr;
    };

  for (auto &inf : inferior_list)
    if (inferior_matches (inf.get ()))
      num_inferiors++;

  if (num_inferiors == 0)
    {
      // Without an inferior that has a process target there is nobody to ask. The false result
      // makes fetch_inferior_event return before it handles anything.
      ecs->ws.set_ignore ();
      return false;
    }

  // Scales rand () to the range from 0 to num_inferiors - 1. The divisor is one more than
  // RAND_MAX, so the quotient stays below 1: with 3 inferiors a value halfway up gives 1.5, cut to
  // 1, and the largest value gives 2.
  random_selector = (int) ((num_inferiors * (double) rand ())
			   / (RAND_MAX + 1.0));

  if (num_inferiors > 1)
    infrun_debug_printf ("Found %d inferiors, starting at #%d",
			 num_inferiors, random_selector);

  /* Find the inferior the poll starts at.  */
  size_t start = 0;
  // random_selector counts matching inferiors, not list positions. With matches at positions 0, 2
  // and 3 and a selector of 1, position 0 lowers it to 0 and the poll starts at position 2.
  for (size_t i = 0; i < inferior_list.size (); i++)
    if (inferior_matches (inferior_list[i].get ()))
      {
	if (random_selector == 0)
	  {
	    start = i;
	    break;
	  }
	random_selector--;
      }

  auto do_wait = [&] (inferior *inf)
    {
      // TARGET_WNOHANG keeps a target without an event from blocking the poll of the next one. The
      // target is stored along with the ptid, because later thread lookups need both.
      ecs->ptid = do_target_wait_1 (inf, minus_one_ptid, &ecs->ws,
				    TARGET_WNOHANG);
      ecs->target = inf->process_target ();
      return ecs->ws.kind () != TARGET_WAITKIND_IGNORE;
    };

  // The index wraps round, so each inferior is visited at most once: with four entries and a start
  // of 2 the order is 2, 3, 0, 1. The first event ends the poll, and the rest are not asked until
  // a later call.
  for (size_t n = 0; n < inferior_list.size (); n++)
    {
      inferior *inf
	= inferior_list[(start + n) % inferior_list.size ()].get ();
      if (!inferior_matches (inf))
	continue;
      if (do_wait (inf))
	return true;
    }

  ecs->ws.set_ignore ();
  return false;
}

/* Clean up the state machines of the threads that just stopped: the
   event thread's first.  */

static void
clean_up_just_stopped_threads_fsms (execution_control_state *ecs)
{
  // The event thread may be null, as after an exit. If it has a machine, the handlers must have
  // left that thread selected, because clean_up is called here without a switch.
  if (ecs->event_thread != nullptr
      && ecs->event_thread->thread_fsm () != nullptr)
    {
      vorn_assert (ecs->event_thread == inferior_thread ());
      ecs->event_thread->thread_fsm ()->clean_up (ecs->event_thread);
    }

  // In non-stop mode the other threads did not stop with this one. Their commands are still under
  // way, so their machines must stay as they are.
  if (!non_stop)
    {
      scoped_restore_current_thread restore_thread;

      for (thread_info *thr : all_non_exited_threads ())
	{
	  if (thr->thread_fsm () == nullptr)
	    continue;
	  if (thr == ecs->event_thread)
	    continue;

	  // Each thread is selected before its machine is cleaned up, which gives clean_up the same
	  // condition as the assertion above demands for the event thread.
	  switch_to_thread (thr);
	  thr->thread_fsm ()->clean_up (thr);
	}
    }
}

// Gives the current interface its line editor callback back after an event. An interface whose
// prompt is blocked is left without it, since a synchronous command still holds it.
static void
reinstall_readline_callback_handler_cleanup ()
{
  struct ui *ui = current_ui;

  if (!ui->async)
    return;

  if (ui->command_editing && ui->prompt_state != PROMPT_BLOCKED)
    vorn_rl_callback_handler_reinstall ();
}

// Handles at most one event. It ends in one of three ways: no event was there, the event was dealt
// with and the program runs on, or there is a stop, which the command machine may still turn into
// another resumption. Scoped objects bring back the interface, pagination, direction and selected
// thread, also when something throws.
void
fetch_inferior_event ()
{
  INFRUN_SCOPED_DEBUG_ENTER_EXIT;

  execution_control_state ecs;
  int cmd_done = 0;

  /* Events go to the main user interface, without paging.  */
  scoped_restore save_ui = make_scoped_restore (&current_ui, main_ui);
  scoped_restore save_pagination
    = make_scoped_restore (&pagination_enabled, false);

  {
    /* Restored at the end unless the command ended with a stop to show.  */
    vorn::optional<scoped_restore_current_thread> maybe_restore_thread;
    // Created before anything switches threads, so that it holds the user's selection. Whether to
    // restore it is known only after the stop was reported, hence restore_thread_p. An error or
    // the early return restores it through the destructor.
    maybe_restore_thread.emplace ();
    bool restore_thread_p = true;

    // The program may have run since the last event, so the cached overlay state and target memory
    // are dropped before anything reads them.
    overlay_cache_invalid = 1;
    target_dcache_invalidate ();

    // The handlers read the global execution_direction in many places. While the event is handled
    // it holds what the target reports, and the former value returns at the end of the block.
    scoped_restore save_exec_dir
      = make_scoped_restore (&execution_direction,
			     target_execution_direction ());

    // Resumptions made during the handling are held back and committed together by
    // reset_and_commit. Both the path without an event and the normal end call it explicitly.
    scoped_disable_commit_resumed disable_commit_resumed ("handling event");

    if (!do_target_wait (&ecs))
      {
	infrun_debug_printf ("do_target_wait returned no event");
	disable_commit_resumed.reset_and_commit ();
	return;
      }

    vorn_assert (ecs.ws.kind () != TARGET_WAITKIND_IGNORE);

    // The thread may not be in the list yet, so the target alone is selected here. The calls that
    // follow, such as target_is_non_stop_p, ask the selected target.
    switch_to_target_no_thread (ecs.target);

    if (debug_infrun)
      print_target_wait_results (minus_one_ptid, ecs.ptid, ecs.ws);

    /* The threads that just stopped keep no infrun breakpoints, and the
       user sees their real state, whatever the handling throws.  */
    ptid_t finish_ptid = !target_is_non_stop_p () ? minus_one_ptid : ecs.ptid;
    // These copies are made before the handling because handle_fork_event can move ecs.ptid to the
    // child, while the clean-up is meant for what reported the event.
    process_stratum_target *finish_target = ecs.target;
    bool error_path = true;
    SCOPE_EXIT
      {
	if (error_path)
	  {
	    // Reached when an exception leaves the block early. It stands in for the steps of the
	    // normal path that the exception skipped, among them the finish_thread_state that
	    // normal_stop would have done.
	    for_each_just_stopped_thread (delete_thread_infrun_breakpoints);
	    bpstat_clear_actions ();
	    finish_thread_state (finish_target, finish_ptid);
	  }
      };

    handle_inferior_event (&ecs);

    if (!ecs.wait_some_more)
      {
	// May be null when the event's ptid belongs to no inferior; the test of stop_soon further down
	// allows for it.
	inferior *inf = find_inferior_ptid (ecs.target, ecs.ptid);
	bool should_stop = true;
	thread_info *thr = ecs.event_thread;

	// Comes before should_stop is asked. A machine that decides to go on may set up its next step
	// there, and what it inserts must not be swept away with the leftovers of the step that ended.
	for_each_just_stopped_thread (delete_thread_infrun_breakpoints);

	// A thread without a machine stops. A machine can answer no, for instance because it has
	// further steps to make; then keep_going resumes the thread and the user is told nothing.
	if (thr != nullptr && thr->thread_fsm () != nullptr)
	  should_stop = thr->thread_fsm ()->should_stop (thr);

	if (!should_stop)
	  keep_going (&ecs);
	else
	  {
	    bool should_notify_stop = true;
	    bool proceeded = false;

	    // The other threads are halted first, so that in all-stop mode the machines' clean-up and
	    // normal_stop find the whole program at rest.
	    stop_all_threads_if_all_stop_mode ();

	    clean_up_just_stopped_threads_fsms (&ecs);

	    if (thr != nullptr && thr->thread_fsm () != nullptr)
	      should_notify_stop = thr->thread_fsm ()->should_notify_stop ();

	    if (should_notify_stop)
	      {
		/* A quiet stop during start-up or attach is reported by the
		   command that waits for it.  */
		if (inf == nullptr || inf->control.stop_soon == NO_STOP_QUIETLY)
		  proceeded = normal_stop ();
	      }

	    // normal_stop returns nonzero when the stop hook changed the context, for instance by
	    // resuming the program. The command has not ended then, so its completion is not
	    // announced. A stop that was not notified leaves proceeded false and still counts as
	    // completed.
	    if (!proceeded)
	      {
		inferior_event_handler (INF_EXEC_COMPLETE);
		cmd_done = 1;
	      }

	    /* The stop's thread stays selected.  */
	    if (!non_stop && cmd_done
		&& ecs.ws.kind () != TARGET_WAITKIND_NO_RESUMED)
	      restore_thread_p = false;
	  }
      }

    // Cleared once the handling got through. If the clean-up ran after a normal resumption, it
    // would delete the breakpoints that the resumed thread still needs to finish its step.
    error_path = false;

    disable_commit_resumed.reset_and_commit ();

    if (!restore_thread_p)
      maybe_restore_thread->dont_restore ();
    // Ended by hand so that the old selection is back before the line editor's callback is
    // reinstalled. A call to dont_restore has to come before this, because the destructor switches
    // threads.
    maybe_restore_thread.reset ();
    reinstall_readline_callback_handler_cleanup ();
  }

  // Stands after the block, so that the saved selection has been restored or dropped before
  // inferiors can be removed.
  prune_inferiors ();

  // Interfaces that need a prompt get it here, once the stop has been reported and the selection
  // is settled.
  all_uis_check_sync_execution_done ();

  if (cmd_done
      && exec_done_display_p
      && (inferior_ptid == null_ptid
	  || inferior_thread ()->state != THREAD_RUNNING))
    vorn_printf (_("completed.\n"));
}

/* Handling one event by kind.  */

static bool
handle_stop_requested (execution_control_state *ecs)
{
  // Called by handlers of other event kinds. If the user asked this thread to stop, the event is
  // rewritten as a stop with signal 0, which meets the assertion in handle_signal_stop, and
  // stop_requested makes it a stop to report there. On true the event is finished and the caller
  // has to return at once.
  if (ecs->event_thread->stop_requested)
    {
      ecs->ws.set_stopped (VORN_SIGNAL_0);
      handle_signal_stop (ecs);
      return true;
    }
  return false;
}

/* A NO_RESUMED event: true when it is to be ignored.  */

static bool
handle_no_resumed (execution_control_state *ecs)
{
  // An interface blocked on a synchronous command has to learn that nothing is left to wait for,
  // or its prompt would not come back. The event may therefore be dropped here only if no
  // interface is blocked.
  if (target_can_async_p ())
    {
      bool any_sync = false;

      for (ui *ui : all_uis ())
	if (ui->prompt_state == PROMPT_BLOCKED)
	  {
	    any_sync = true;
	    break;
	  }

      if (!any_sync)
	{
	  /* Nobody waits synchronously: a background command's threads
	     all exited.  */
	  infrun_debug_printf ("TARGET_WAITKIND_NO_RESUMED (ignoring: bg)");
	  prepare_to_wait (ecs);
	  return true;
	}
    }

  /* Another target may have resumed threads whose event is still to come:
     then this one is not the end.  */
  inferior *curr_inf = current_inferior ();

  scoped_restore_current_thread restore_thread;
  // Brings the list up to date first, so that threads which are gone already are not counted as
  // resumed below.
  update_thread_list ();

  bool ignore_event = false;
  bool swap_terminal = true;

  // One pass answers two questions: whether a thread is executing, so that its inferior should
  // have the terminal, and whether one is marked resumed, which makes this event premature. The
  // loop ends early once both are settled with yes.
  for (thread_info *thread : all_non_exited_threads ())
    {
      if (swap_terminal && thread->executing ())
	{
	  if (thread->inf != curr_inf)
	    {
	      // The terminal is taken back while the old inferior is still selected, and handed on
	      // only after the switch, because both calls act on the current inferior.
	      target_terminal::ours ();

	      switch_to_thread (thread);
	      target_terminal::inferior ();
	    }
	  swap_terminal = false;
	}

      // A resumed thread need not be executing: finish_step_over marks a thread resumed while its
      // saved event waits to be reported. Such an event is still to come, so it counts as well.
      if (!ignore_event && thread->resumed ())
	{
	  infrun_debug_printf ("TARGET_WAITKIND_NO_RESUMED (ignoring: "
			       "found resumed)");
	  ignore_event = true;
	}

      if (ignore_event && !swap_terminal)
	break;
    }

  if (ignore_event)
    {
      switch_to_inferior_no_thread (curr_inf);
      prepare_to_wait (ecs);
      return true;
    }

  return false;
}

/* The vfork parent's wait for its child is over.  */

static void
handle_vfork_done (thread_info *event_thread)
{
  INFRUN_SCOPED_DEBUG_ENTER_EXIT;

  // A thread is recorded here only while breakpoints are held back for its vfork child. Without
  // one there is nothing to undo.
  if (event_thread->inf->thread_waiting_for_vfork_done == nullptr)
    {
      infrun_debug_printf ("not waiting for a vfork-done event");
      return;
    }

  vorn_assert (event_thread->inf->thread_waiting_for_vfork_done
	       == event_thread);

  // A vfork child runs in its parent's memory, so a breakpoint in the parent's code would trap the
  // child too. That sharing is over, and both marks have to go before insert_breakpoints below.
  event_thread->inf->thread_waiting_for_vfork_done = nullptr;
  event_thread->inf->pspace->breakpoints_not_allowed = 0;

  // The parent's other threads were held back meanwhile. Waiting step-overs get their chance
  // first, and the threads are restarted only if no in-line step-over began, since such a step
  // needs the others to stay stopped. With an all-stop target the caller's keep_going does the
  // resuming.
  if (target_is_non_stop_p ())
    {
      scoped_restore_current_thread restore_thread;

      insert_breakpoints ();
      start_step_over ();

      if (!step_over_info_valid_p ())
	restart_threads (event_thread, event_thread->inf);
    }
}

// A syscall that a catchpoint covers is judged through a bpstat like a breakpoint hit. One that
// nobody catches, or whose catchpoint decides against stopping, lets the thread go on. A stop
// request of the user outweighs both, which is why it is tested on either path.
static void
handle_syscall_event (execution_control_state *ecs)
{
  context_switch (ecs);

  regcache *regcache = get_thread_regcache (ecs->event_thread);
  ecs->event_thread->set_stop_pc (regcache_read_pc (regcache));

  if (catch_syscall_enabled () > 0
      && catching_syscall_number (ecs->ws.syscall_number ()))
    {
      infrun_debug_printf ("syscall number=%d", ecs->ws.syscall_number ());

      ecs->event_thread->control.stop_bpstat
	= bpstat_stop_status_nowatch (regcache->aspace (),
				      ecs->event_thread->stop_pc (),
				      ecs->event_thread, ecs->ws);

      if (handle_stop_requested (ecs))
	return;

      if (bpstat_causes_stop (ecs->event_thread->control.stop_bpstat))
	{
	  process_event_stop_test (ecs);
	  return;
	}
    }

  if (handle_stop_requested (ecs))
    return;

  keep_going (ecs);
}

/* The program exited (EXITED) or died of a signal (SIGNALLED).  */

static void
handle_inferior_exit (execution_control_state *ecs)
{
  // The exited process need not have a thread left in the list. Its inferior is then selected
  // without one, because the code below works on current_inferior ().
  thread_info *thr = find_thread_ptid (ecs->target, ecs->ptid);
  if (thr != nullptr)
    switch_to_thread (thr);
  else
    {
      inferior *inf = find_inferior_ptid (ecs->target, ecs->ptid);
      switch_to_inferior_no_thread (inf);
    }

  // A vfork child that ends gives the shared memory back to its parent. The 0 tells this case from
  // an exec, for which handle_exec_event passes 1.
  handle_vfork_child_exec_or_exit (0);
  target_terminal::ours ();

  // Either $_exitcode or $_exitsignal is set below, not both. Clearing them first keeps the other
  // one from showing the value of an earlier run.
  clear_exit_convenience_vars ();

  if (ecs->ws.kind () == TARGET_WAITKIND_EXITED)
    {
      infrun_debug_printf ("exited, status = %d", ecs->ws.exit_status ());

      set_internalvar_integer (lookup_internalvar ("_exitcode"),
			       (LONGEST) ecs->ws.exit_status ());

      current_inferior ()->has_exit_code = true;
      current_inferior ()->exit_code = (LONGEST) ecs->ws.exit_status ();

      return_child_result_value = ecs->ws.exit_status ();

      vorn::observers::exited.notify (ecs->ws.exit_status ());
    }
  else
    {
      struct vornarch *arch = current_inferior ()->vornarch;

      // The signal number has to be converted to the target's own numbering. Without an
      // architecture that can do this, $_exitsignal stays cleared instead of holding a number of
      // another scheme.
      if (arch != nullptr && vornarch_vorn_signal_to_target_p (arch))
	set_internalvar_integer (lookup_internalvar ("_exitsignal"),
				 vornarch_vorn_signal_to_target
				   (arch, ecs->ws.sig ()));
      else
	infrun_debug_printf ("Cannot fill $_exitsignal with the correct "
			     "signal number.");

      vorn::observers::signal_exited.notify (ecs->ws.sig ());
    }

  vorn_flush (vorn_stdout);
  // Mourning comes after the exit status was stored and announced, because it gives up the
  // debugger's hold on the process. No frame is left to show afterwards.
  target_mourn_inferior (inferior_ptid);
  stop_print_frame = false;
  stop_waiting (ecs);
}

// The steps depend on their order: a displaced step is finished in both processes, breakpoints are
// taken out of a fork child, pending_follow is recorded, catchpoints are asked, and then
// follow_fork picks the branch. A stop for a catchpoint returns before follow_fork and leaves
// pending_follow set for a later resumption. A vfork child keeps the breakpoints, since removing
// them would change the parent's memory.
static void
handle_fork_event (execution_control_state *ecs)
{
  regcache *regcache = get_thread_regcache (ecs->event_thread);
  struct vornarch *arch = regcache->arch ();
  inferior *parent_inf = find_inferior_ptid (ecs->target, ecs->ptid);

  /* A fork child inherits the parent's scratch contents.  */
  if (ecs->ws.kind () == TARGET_WAITKIND_FORKED)
    {
      thread_info *thread = ecs->event_thread;
      if (parent_inf->top_target ()->supports_displaced_step (thread))
	vornarch_displaced_step_restore_all_in_ptid (arch, parent_inf,
						     ecs->ws.child_ptid ());
    }

  if (ecs->event_thread->displaced_step_state.in_progress ())
    {
      thread_info *thread = ecs->event_thread;
      vorn_assert (thread != nullptr);

      // The thread forked while it ran a copied instruction in the scratch area, so both processes
      // stand there. For a two-byte instruction at 0x1000 copied to 0x500 the parent is moved from
      // 0x502 to 0x1002. This call moves just the parent, so the child at 0x502 is given 0x1002
      // below.
      displaced_step_finish (thread, VORN_SIGNAL_TRAP);
      // The scratch space is free again, so another thread that waits for its step-over can have
      // its turn.
      start_step_over ();

      /* The child starts where the parent goes on.  */
      regcache = get_thread_regcache (thread);
      CORE_ADDR parent_pc = regcache_read_pc (regcache);

      struct regcache *child_regcache
	= get_thread_arch_regcache (parent_inf->process_target (),
				    ecs->ws.child_ptid (), arch);
      CORE_ADDR child_pc = regcache_read_pc (child_regcache);

      displaced_debug_printf ("write child pc from %s to %s",
			      paddress (arch, child_pc),
			      paddress (arch, parent_pc));

      regcache_write_pc (child_regcache, parent_pc);
    }

  context_switch (ecs);

  /* The child must not keep the parent's breakpoint instructions.  */
  if (ecs->ws.kind () == TARGET_WAITKIND_FORKED)
    detach_breakpoints (ecs->ws.child_ptid ());

  for_each_just_stopped_thread (delete_single_step_breakpoints);

  // Recorded before the catchpoints are asked: if one of them stops the program, the fork has yet
  // to be followed when it is resumed.
  ecs->event_thread->pending_follow = ecs->ws;

  ecs->event_thread->set_stop_pc
    (regcache_read_pc (get_thread_regcache (ecs->event_thread)));

  ecs->event_thread->control.stop_bpstat
    = bpstat_stop_status_nowatch (get_current_regcache ()->aspace (),
				  ecs->event_thread->stop_pc (),
				  ecs->event_thread, ecs->ws);

  if (handle_stop_requested (ecs))
    return;

  if (bpstat_causes_stop (ecs->event_thread->control.stop_bpstat))
    {
      process_event_stop_test (ecs);
      return;
    }

  bool follow_child = (follow_fork_mode_string == follow_fork_mode_child);

  // The fork is not a signal. Zero keeps the resumption from delivering one that the thread still
  // had from an earlier stop.
  ecs->event_thread->set_stop_signal (VORN_SIGNAL_0);

  // Taken before follow_fork, which may detach or switch inferiors, and used after it to find the
  // child.
  process_stratum_target *targ = ecs->event_thread->inf->process_target ();

  bool should_resume = follow_fork ();

  thread_info *parent = ecs->event_thread;
  // Null when the child is not among the debugger's threads, as after it was detached. The tests
  // below allow for that.
  thread_info *child = find_thread_ptid (targ, ecs->ws.child_ptid ());

  /* The branch not followed runs on by itself in non-stop, or with
     schedule-multiple; otherwise it waits.  */
  if (follow_child && !detach_fork && !non_stop && !sched_multi)
    parent->set_running (false);

  if (child != nullptr
      && (follow_child || (!detach_fork && (non_stop || sched_multi))))
    child->set_running (true);

  if (child != nullptr && !detach_fork
      && (non_stop || (sched_multi && target_is_non_stop_p ())))
    {
      // ecs describes one thread at a time. It is pointed at the branch that is not followed,
      // which is resumed, and then at the followed one below.
      if (follow_child)
	switch_to_thread (parent);
      else
	switch_to_thread (child);

      ecs->event_thread = inferior_thread ();
      ecs->ptid = inferior_ptid;
      // The flag this leaves in ecs is not the last word: if follow_fork said not to resume,
      // stop_waiting below clears it again for the followed branch.
      keep_going (ecs);
    }

  if (follow_child && child != nullptr)
    switch_to_thread (child);
  else
    switch_to_thread (parent);

  ecs->event_thread = inferior_thread ();
  ecs->ptid = inferior_ptid;

  if (should_resume)
    {
      // The parent of a detached vfork child has to run itself so that its vfork-done event can
      // arrive. For this case no switch back to another stepping thread is tried.
      if (!follow_child && detach_fork
	  && parent->inf->thread_waiting_for_vfork_done != nullptr)
	keep_going (ecs);
      else if (!switch_back_to_stepped_thread (ecs))
	keep_going (ecs);
    }
  else
    stop_waiting (ecs);
}

static void
handle_exec_event (execution_control_state *ecs)
{
  // No registers are read at this switch, because the exec replaced the program and the old
  // architecture and symbols may not fit it until follow_exec has run.
  switch_to_thread_no_regs (ecs->event_thread);

  // An exec ends the sharing of memory just as an exit does, so a waiting vfork parent is released
  // before follow_exec takes up the new program.
  handle_vfork_child_exec_or_exit (1);

  follow_exec (inferior_ptid, ecs->ws.execd_pathname ());

  /* The thread list may have changed: the exec'ing thread is the
     process's only one now.  */
  ecs->event_thread = inferior_thread ();

  ecs->event_thread->set_stop_pc
    (regcache_read_pc (get_thread_regcache (ecs->event_thread)));

  ecs->event_thread->control.stop_bpstat
    = bpstat_stop_status_nowatch (get_current_regcache ()->aspace (),
				  ecs->event_thread->stop_pc (),
				  ecs->event_thread, ecs->ws);

  if (handle_stop_requested (ecs))
    return;

  if (bpstat_causes_stop (ecs->event_thread->control.stop_bpstat))
    {
      process_event_stop_test (ecs);
      return;
    }

  ecs->event_thread->set_stop_signal (VORN_SIGNAL_0);
  keep_going (ecs);
}

// Works in three stages: events that call for no action are dropped, the rest is recorded and
// prepared, and then the kind chooses the handler. The preparation finds the thread, rewinds the
// PC, drops old frames and marks stopped threads. The handlers read registers and frames, so it
// has to come before the switch.
static void
handle_inferior_event_1 (execution_control_state *ecs)
{
  enum stop_kind stop_soon;

  infrun_debug_printf ("%s", ecs->ws.to_string ().c_str ());

  if (ecs->ws.kind () == TARGET_WAITKIND_IGNORE
      || ecs->ws.kind () == TARGET_WAITKIND_THREAD_EXITED)
    {
      prepare_to_wait (ecs);
      return;
    }

  if (ecs->ws.kind () == TARGET_WAITKIND_NO_RESUMED
      && handle_no_resumed (ecs))
    return;

  // normal_stop and print_stop_event later ask get_last_target_status for the event, so this must
  // run before a handler can lead to a stop. Ignored events return above and leave the former
  // record in place.
  set_last_target_status (ecs->target, ecs->ptid, ecs->ws);

  // process_event_stop_test sets this for a stop in a call dummy. A value left from an earlier
  // event would make normal_stop pop a frame that is no dummy and fail its assertion.
  stop_stack_dummy = STOP_NONE;

  if (ecs->ws.kind () == TARGET_WAITKIND_NO_RESUMED)
    {
      /* No thread is left to report anything.  */
      stop_print_frame = false;
      stop_waiting (ecs);
      return;
    }

  if (ecs->ws.kind () != TARGET_WAITKIND_EXITED
      && ecs->ws.kind () != TARGET_WAITKIND_SIGNALLED)
    {
      ecs->event_thread = find_thread_ptid (ecs->target, ecs->ptid);
      // A target may report a thread before the list knows it. Adding it here gives the later
      // stages a thread to work on.
      if (ecs->event_thread == nullptr)
	ecs->event_thread = add_thread (ecs->target, ecs->ptid);

      // Permission to step a whole range is withdrawn with the event. process_event_stop_test
      // grants it again if it finds the thread within the lines being stepped.
      ecs->event_thread->control.may_range_step = 0;
    }

  if (ecs->event_thread != nullptr)
    adjust_pc_after_break (ecs->event_thread, ecs->ws);

  // Has to follow adjust_pc_after_break: frames computed from the PC behind the breakpoint would
  // belong to the wrong place.
  reinit_frame_cache ();

  // Also after adjust_pc_after_break, which may still need an entry that retires with this event.
  breakpoint_retire_moribund ();

  /* A fault at an inserted breakpoint is the breakpoint's trap on some
     systems.  */
  if (ecs->ws.kind () == TARGET_WAITKIND_STOPPED
      && (ecs->ws.sig () == VORN_SIGNAL_ILL
	  || ecs->ws.sig () == VORN_SIGNAL_SEGV
	  || ecs->ws.sig () == VORN_SIGNAL_EMT))
    {
      regcache *regcache = get_thread_regcache (ecs->event_thread);

      if (breakpoint_inserted_here_p (regcache->aspace (),
				      regcache_read_pc (regcache)))
	{
	  infrun_debug_printf ("Treating signal as SIGTRAP");
	  // From here on the event is judged as a breakpoint hit, so the fault is not delivered to the
	  // program as a signal of its own.
	  ecs->ws.set_stopped (VORN_SIGNAL_TRAP);
	}
    }

  mark_non_executing_threads (ecs->target, ecs->ptid, ecs->ws);

  switch (ecs->ws.kind ())
    {
    case TARGET_WAITKIND_LOADED:
      {
	context_switch (ecs);

	stop_soon = get_inferior_stop_soon (ecs);
	if (stop_soon == NO_STOP_QUIETLY)
	  {
	    // Brings the library list up to date before the catchpoints are asked, and before
	    // insert_breakpoints below, which may have to place breakpoints in code that was just
	    // loaded.
	    handle_solib_event ();

	    ecs->event_thread->set_stop_pc
	      (regcache_read_pc (get_thread_regcache (ecs->event_thread)));
	    ecs->event_thread->control.stop_bpstat
	      = bpstat_stop_status_nowatch (get_current_regcache ()->aspace (),
					    ecs->event_thread->stop_pc (),
					    ecs->event_thread, ecs->ws);

	    if (handle_stop_requested (ecs))
	      return;

	    if (bpstat_causes_stop (ecs->event_thread->control.stop_bpstat))
	      {
		/* A catchpoint of library events.  */
		process_event_stop_test (ecs);
		return;
	      }

	    ecs->event_thread->set_stop_signal (VORN_SIGNAL_0);

	    if (stop_on_solib_events)
	      {
		stop_print_frame = true;
		stop_waiting (ecs);
		return;
	      }

	    insert_breakpoints ();
	    resume (VORN_SIGNAL_0);
	    prepare_to_wait (ecs);
	    return;
	  }
	else if (stop_soon == STOP_QUIETLY)
	  {
	    /* Starting up: breakpoints go in once the program is loaded.  */
	    resume (VORN_SIGNAL_0);
	    prepare_to_wait (ecs);
	    return;
	  }
	else if (stop_soon == STOP_QUIETLY_REMOTE
		 || stop_soon == STOP_QUIETLY_NO_SIGSTOP)
	  {
	    infrun_debug_printf ("quietly stopped");
	    // Leaves the program stopped for the command that waits for it, such as an attach, without
	    // judging breakpoints or reporting libraries.
	    stop_waiting (ecs);
	    return;
	  }
	else
	  internal_error (_("unhandled stop_soon: %d"), (int) stop_soon);
      }

    case TARGET_WAITKIND_SPURIOUS:
      if (handle_stop_requested (ecs))
	return;
      context_switch (ecs);
      resume (VORN_SIGNAL_0);
      prepare_to_wait (ecs);
      return;

    case TARGET_WAITKIND_THREAD_CREATED:
      if (handle_stop_requested (ecs))
	return;
      context_switch (ecs);
      // The event must not disturb a step under way in another thread.
      // switch_back_to_stepped_thread resumes that one and returns true if there is such a step;
      // otherwise the event thread simply goes on.
      if (!switch_back_to_stepped_thread (ecs))
	keep_going (ecs);
      return;

    case TARGET_WAITKIND_EXITED:
    case TARGET_WAITKIND_SIGNALLED:
      handle_inferior_exit (ecs);
      return;

    case TARGET_WAITKIND_FORKED:
    case TARGET_WAITKIND_VFORKED:
      handle_fork_event (ecs);
      return;

    case TARGET_WAITKIND_VFORK_DONE:
      context_switch (ecs);

      handle_vfork_done (ecs->event_thread);
      // handle_vfork_done may start step-overs and restart threads, which involves switching. It
      // has to leave the event thread selected, because the code below goes on with it.
      vorn_assert (inferior_thread () == ecs->event_thread);

      if (handle_stop_requested (ecs))
	return;

      if (!switch_back_to_stepped_thread (ecs))
	keep_going (ecs);
      return;

    case TARGET_WAITKIND_EXECD:
      handle_exec_event (ecs);
      return;

    case TARGET_WAITKIND_SYSCALL_ENTRY:
    case TARGET_WAITKIND_SYSCALL_RETURN:
      handle_syscall_event (ecs);
      return;

    case TARGET_WAITKIND_STOPPED:
      handle_signal_stop (ecs);
      return;

    case TARGET_WAITKIND_NO_HISTORY:
      context_switch (ecs);
      infrun_debug_printf ("stopped");

      for_each_just_stopped_thread (delete_single_step_breakpoints);
      ecs->event_thread->set_stop_pc
	(regcache_read_pc (get_thread_regcache (inferior_thread ())));

      if (handle_stop_requested (ecs))
	return;

      vorn::observers::no_history.notify ();
      stop_waiting (ecs);
      return;

    default:
      return;
    }
}

void
handle_inferior_event (execution_control_state *ecs)
{
  /* The values made while handling one event die with it.  */
  scoped_value_mark free_values;

  handle_inferior_event_1 (ecs);
}

/* Signal stops.  */

/* Finish the step-over the event thread did; true when the event was
   saved for later and handling ends.  */

static bool
finish_step_over (execution_control_state *ecs)
{
  // Two kinds of step-over end in this function: the displaced one by this call, and the in-line
  // one, recorded in the step-over info, by clear_step_over_info below.
  displaced_step_finish (ecs->event_thread, ecs->event_thread->stop_signal ());

  // Remembered before the record is cleared. Together with a second look at step_over_info_valid_p
  // it tells later that an in-line step-over ended and that start_step_over put no new one in its
  // place.
  bool had_step_over_info = step_over_info_valid_p ();

  if (had_step_over_info)
    {
      /* Only the thread that stepped over reports events meanwhile.  */
      vorn_assert (ecs->event_thread->control.trap_expected);
      clear_step_over_info ();
    }

  // With an all-stop target no thread was left running on its own, so nothing has to be restarted
  // here. What runs next is decided when the event thread is resumed.
  if (!target_is_non_stop_p ())
    return false;

  /* Start a new step-over in another thread if there's one that needs
     it.  */
  start_step_over ();

  if (had_step_over_info && !step_over_info_valid_p ())
    {
      /* The threads stopped for the step-over may run again.  */
      context_switch (ecs);
      // The breakpoint that was lifted for the step goes back in before the others run, or they
      // could pass its address unnoticed.
      insert_breakpoints ();
      restart_threads (ecs->event_thread);
    }

  /* A resumed thread with a saved event is reported first, at random,
     so that none starves: this event waits its turn.  Only an in-line
     step-over that just ended held the others back; any other event
     put back here would be picked again in turn with the saved ones,
     and the events of the threads still running never waited for.  */
  thread_info *pending = nullptr;
  if (had_step_over_info && !step_over_info_valid_p ()
      && !ecs->event_thread->stepping_over_watchpoint)
    for (thread_info *tp : all_non_exited_threads ())
      if (tp->resumed () && tp->has_pending_waitstatus ())
	{
	  pending = tp;
	  break;
	}

  if (pending != nullptr)
    {
      thread_info *tp = ecs->event_thread;

      // The event being handled is not saved yet, so its own thread cannot be one of those with a
      // saved event.
      vorn_assert (pending != tp);

      infrun_debug_printf ("found resumed threads with pending events, "
			   "saving status");

      save_waitstatus (tp, ecs->ws);
      // Resumed but not executing, with a saved status, is the very state that the search above
      // looks for, so this thread's event will be found in its turn.
      tp->set_resumed (true);

      vorn_assert (!tp->executing ());

      regcache *regcache = get_thread_regcache (tp);
      tp->set_stop_pc (regcache_read_pc (regcache));

      infrun_debug_printf ("saved stop_pc=%s for %s "
			   "(currently_stepping=%d)",
			   paddress (regcache->arch (), tp->stop_pc ()),
			   ptid_text (tp->ptid).c_str (),
			   currently_stepping (tp));

      /* Moved past the breakpoint already.  */
      tp->stepping_over_breakpoint = 0;

      // The saved events sit in the debugger and no target will announce them, so the event loop
      // has to be woken by hand.
      mark_infrun_async_event_handler ();
      prepare_to_wait (ecs);
      return true;
    }

  return false;
}

// Judges a signal stop in stages: end of a step-over, quiet stops of start-up and attach, an
// access to be stepped for a watchpoint, the bpstat, and then whether a breakpoint, step or
// watchpoint explains the signal. An explained stop goes to process_event_stop_test. An
// unexplained one, called random, is stopped at, printed or passed on as the signal tables say.
static void
handle_signal_stop (execution_control_state *ecs)
{
  frame_info_ptr frame;
  struct vornarch *arch;
  int stopped_by_watchpoint;
  enum stop_kind stop_soon;
  int random_signal;

  vorn_assert (ecs->ws.kind () == TARGET_WAITKIND_STOPPED);

  // Set before finish_step_over, which hands this signal to displaced_step_finish.
  ecs->event_thread->set_stop_signal (ecs->ws.sig ());

  if (finish_step_over (ecs))
    return;

  /* A stop the debugger asked for shows no trap.  */
  if (ecs->event_thread->stop_requested
      && ecs->event_thread->stop_signal () == VORN_SIGNAL_TRAP)
    ecs->event_thread->set_stop_signal (VORN_SIGNAL_0);

  ecs->event_thread->set_stop_pc
    (regcache_read_pc (get_thread_regcache (ecs->event_thread)));

  context_switch (ecs);

  if (deprecated_context_hook)
    deprecated_context_hook (ecs->event_thread->global_num);

  if (debug_infrun)
    {
      regcache *regcache = get_thread_regcache (ecs->event_thread);
      struct vornarch *reg_arch = regcache->arch ();

      infrun_debug_printf ("stop_pc=%s",
			   paddress (reg_arch,
				     ecs->event_thread->stop_pc ()));
      if (target_stopped_by_watchpoint ())
	{
	  CORE_ADDR addr;

	  infrun_debug_printf ("stopped by watchpoint");

	  if (target_stopped_data_address (current_inferior ()->top_target (),
					   &addr))
	    infrun_debug_printf ("stopped data address=%s",
				 paddress (reg_arch, addr));
	  else
	    infrun_debug_printf ("(no data address available)");
	}
    }

  stop_soon = get_inferior_stop_soon (ecs);
  // During start-up and remote connection the stop itself is what the command waits for, so
  // neither breakpoints nor stepping rules are consulted.
  if (stop_soon == STOP_QUIETLY || stop_soon == STOP_QUIETLY_REMOTE)
    {
      infrun_debug_printf ("quietly stopped");
      stop_print_frame = true;
      stop_waiting (ecs);
      return;
    }

  /* An attach's own stop is not a signal of the program.  */
  if (stop_soon == STOP_QUIETLY_NO_SIGSTOP
      && (ecs->event_thread->stop_signal () == VORN_SIGNAL_STOP
	  || ecs->event_thread->stop_signal () == VORN_SIGNAL_TRAP
	  || ecs->event_thread->stop_signal () == VORN_SIGNAL_0))
    {
      stop_print_frame = true;
      stop_waiting (ecs);
      // Cleared so that the next resumption does not deliver to the program a signal that the
      // attach itself caused.
      ecs->event_thread->set_stop_signal (VORN_SIGNAL_0);
      return;
    }

  frame = get_current_frame ();
  arch = get_frame_arch (frame);

  if (ecs->event_thread->stop_signal () == VORN_SIGNAL_TRAP)
    {
      regcache *regcache = get_thread_regcache (ecs->event_thread);
      const address_space *aspace = regcache->aspace ();
      // Whose single-step breakpoint was hit must be found out now, because these breakpoints are
      // deleted right after this block.
      CORE_ADDR pc = regcache_read_pc (regcache);

      if (thread_has_single_step_breakpoint_here (ecs->event_thread, aspace,
						  pc))
	infrun_debug_printf ("[%s] hit its single-step breakpoint",
			     ptid_text (ecs->ptid).c_str ());
      else if (single_step_breakpoint_inserted_here_p (aspace, pc))
	{
	  infrun_debug_printf ("[%s] hit another thread's single-step "
			       "breakpoint",
			       ptid_text (ecs->ptid).c_str ());
	  // Keeps the trap from being taken for a random signal further down, though this thread may
	  // have no step of its own that would explain it.
	  ecs->hit_singlestep_breakpoint = 1;
	}
    }

  for_each_just_stopped_thread (delete_single_step_breakpoints);

  if (ecs->event_thread->stop_signal () == VORN_SIGNAL_TRAP
      && ecs->event_thread->control.trap_expected
      && ecs->event_thread->stepping_over_watchpoint)
    stopped_by_watchpoint = 0;
  else
    stopped_by_watchpoint = watchpoints_triggered (ecs->ws);

  /* The access has not completed yet: step it, then read the value.  */
  if (stopped_by_watchpoint
      && (target_have_steppable_watchpoint ()
	  || vornarch_have_nonsteppable_watchpoint (arch)))
    {
      // The flag makes keep_going step this one instruction with the watchpoint out of the way. At
      // the trap that follows, the test above sees it together with trap_expected and sets
      // stopped_by_watchpoint to 0, so that the same access is not taken for a new hit.
      ecs->event_thread->stepping_over_watchpoint = 1;
      keep_going (ecs);
      return;
    }

  // The state of the last resumption is dropped for the new verdict. It could not happen sooner:
  // finish_step_over and the watchpoint test above still read stepping_over_watchpoint.
  ecs->event_thread->stepping_over_breakpoint = 0;
  ecs->event_thread->stepping_over_watchpoint = 0;
  bpstat_clear (&ecs->event_thread->control.stop_bpstat);
  ecs->event_thread->control.stop_step = 0;
  stop_print_frame = true;
  stopped_by_random_signal = 0;
  bpstat *stop_chain = nullptr;

  /* Hide the inline frames that start here, unless this stepi/nexti or
     the place holds no inlined code.  */
  if (ecs->event_thread->control.step_range_end != 1)
    {
      const address_space *aspace
	= get_thread_regcache (ecs->event_thread)->aspace ();

      // Two cases are left out: a stop PC that is known to hold no inlined code, and a step off a
      // breakpoint that began at such a place. Both spare each step the search for blocks.
      if (!pc_at_non_inline_function (aspace, ecs->event_thread->stop_pc (),
				      ecs->ws)
	  && !(ecs->event_thread->stop_signal () == VORN_SIGNAL_TRAP
	       && ecs->event_thread->control.trap_expected
	       && pc_at_non_inline_function (aspace,
					     ecs->event_thread->prev_pc,
					     ecs->ws)))
	{
	  // The chain of breakpoints at this address helps skip_inline_frames decide what to hide. It
	  // is handed to bpstat_stop_status as well, which need not build it again.
	  stop_chain = build_bpstat_chain (aspace,
					   ecs->event_thread->stop_pc (),
					   ecs->ws);
	  skip_inline_frames (ecs->event_thread, stop_chain);

	  // Hiding inline frames changes which frame is the current one, so both variables are fetched
	  // again.
	  frame = get_current_frame ();
	  arch = get_frame_arch (frame);
	}
    }

  if (ecs->event_thread->stop_signal () == VORN_SIGNAL_TRAP
      && ecs->event_thread->control.trap_expected
      && vornarch_single_step_through_delay_p (arch)
      && currently_stepping (ecs->event_thread))
    {
      int step_through_delay
	= vornarch_single_step_through_delay (arch, frame);

      if (step_through_delay)
	infrun_debug_printf ("step through delay");

      // On some architectures one step can end between a branch and the instruction that belongs
      // to it. A range end of 0 means that the user is not stepping, so one further step is made
      // without asking anyone. If the user is stepping, the thread is only marked and the stop is
      // judged as usual.
      if (ecs->event_thread->control.step_range_end == 0
	  && step_through_delay)
	{
	  ecs->event_thread->stepping_over_breakpoint = 1;
	  keep_going (ecs);
	  return;
	}
      else if (step_through_delay)
	ecs->event_thread->stepping_over_breakpoint = 1;
    }

  /* Conditions are evaluated here, and may call functions in the
     program.  */
  ecs->event_thread->control.stop_bpstat
    = bpstat_stop_status (get_current_regcache ()->aspace (),
			  ecs->event_thread->stop_pc (),
			  ecs->event_thread, ecs->ws, stop_chain);

  // Set a second time because a condition that called a function in the program may have caused an
  // inner stop, which changes this global.
  stop_print_frame = true;

  if (ecs->event_thread->stop_signal () == VORN_SIGNAL_TRAP
      && !bpstat_explains_signal (ecs->event_thread->control.stop_bpstat,
				  VORN_SIGNAL_TRAP)
      && stopped_by_watchpoint)
    infrun_debug_printf ("no user watchpoint explains watchpoint SIGTRAP, "
			 "ignoring");

  // Starts as "no breakpoint explains the signal". The tests that follow can only clear it, until
  // a requested stop sets it again. A SIGTRAP after a plain stepi is random here and is cleared
  // further down because the thread is stepping.
  random_signal
    = !bpstat_explains_signal (ecs->event_thread->control.stop_bpstat,
			       ecs->event_thread->stop_signal ());

  /* The program's own breakpoint instruction, or one of ours removed
     meanwhile.  */
  if (random_signal && target_stopped_by_sw_breakpoint ())
    {
      if (vornarch_program_breakpoint_here_p (arch,
					      ecs->event_thread->stop_pc ()))
	{
	  struct regcache *regcache = get_thread_regcache (ecs->event_thread);
	  // The target has put the PC back onto the instruction, as it does for a breakpoint of the
	  // debugger. For one of the program's own the PC is moved behind it again: a stop at 0x1000
	  // with a decrement of 1 becomes 0x1001, so that the program can go on from there.
	  int decr_pc = vornarch_decr_pc_after_break (arch);
	  vorn::optional<scoped_restore_tmpl<int>> restore_operation_disable;
	  if (record_full_is_used ())
	    restore_operation_disable.emplace
	      (record_full_vorn_operation_disable_set ());
	  if (decr_pc != 0)
	    regcache_write_pc (regcache,
			       ecs->event_thread->stop_pc () + decr_pc);
	}
      else
	{
	  infrun_debug_printf ("delayed software breakpoint trap, ignoring");
	  // The breakpoint went away while its trap was on its way. The PC already stands on the real
	  // instruction, so the thread can carry on from it.
	  random_signal = 0;
	}
    }

  if (random_signal && target_stopped_by_hw_breakpoint ())
    {
      infrun_debug_printf ("delayed hardware breakpoint/watchpoint "
			   "trap, ignoring");
      random_signal = 0;
    }

  /* A finished single-step, or the thread's own step over another
     thread's single-step breakpoint.  */
  if (random_signal)
    random_signal = !((ecs->event_thread->stop_signal () == VORN_SIGNAL_TRAP
		       && currently_stepping (ecs->event_thread))
		      || ecs->hit_singlestep_breakpoint);

  /* A watchpoint deleted since the trap was raised.  */
  if (random_signal)
    random_signal = !stopped_by_watchpoint;

  if (ecs->event_thread->stop_requested)
    {
      // Sends a requested stop to the branch that stops, even when a breakpoint or a finished step
      // would explain the event.
      random_signal = 1;
      infrun_debug_printf ("user-requested stop");
    }

  if (!random_signal)
    {
      process_event_stop_test (ecs);
      return;
    }

  infrun_debug_printf ("random signal (%s)",
		       vorn_signal_to_symbol_string
			 (ecs->event_thread->stop_signal ()));

  stopped_by_random_signal = 1;

  if (stop_soon != NO_STOP_QUIETLY
      || ecs->event_thread->stop_requested
      || signal_stop_state (ecs->event_thread->stop_signal ()))
    {
      // The thread keeps its stop signal, which normal_stop reads to announce it.
      stop_waiting (ecs);
      return;
    }

  if (signal_print[ecs->event_thread->stop_signal ()])
    {
      // The signal is announced without a stop, so the terminal is borrowed for the message and
      // given back before the program runs on.
      target_terminal::ours_for_output ();
      vorn::observers::signal_received.notify
	(ecs->event_thread->stop_signal ());
      target_terminal::inferior ();
    }

  // Tested after the printing, since a signal may be shown to the user and still be kept from the
  // program. Zero makes the coming resumption deliver nothing.
  if (signal_program[ecs->event_thread->stop_signal ()] == 0)
    ecs->event_thread->set_stop_signal (VORN_SIGNAL_0);

  // An unchanged PC while a trap was expected means that the stepped instruction did not run yet.
  // If a step-resume breakpoint exists, the thread is already on such a detour and its single slot
  // is taken.
  if (ecs->event_thread->prev_pc == ecs->event_thread->stop_pc ()
      && ecs->event_thread->control.trap_expected
      && ecs->event_thread->control.step_resume_breakpoint == nullptr)
    {
      /* The signal arrived while the thread was stepping off a
	 breakpoint: run the handler with breakpoints in, and step off
	 again when it returns.  */
      infrun_debug_printf ("signal arrived while stepping over breakpoint");

      insert_hp_step_resume_breakpoint_at_frame (frame);
      ecs->event_thread->step_after_step_resume_breakpoint = 1;
      // With no trap expected, breakpoints are inserted while the handler runs. When the handler
      // returns to the breakpoint set here, process_event_stop_test sees
      // step_after_step_resume_breakpoint and steps off the original breakpoint again.
      ecs->event_thread->control.trap_expected = 0;

      if (!switch_back_to_stepped_thread (ecs))
	keep_going (ecs);
      return;
    }

  // Applies only if a signal will be delivered and the thread still stands in the code it steps,
  // in the same stack frame. A range end of 1 stands for stepi and nexti, which have no line range
  // to compare with.
  if (ecs->event_thread->stop_signal () != VORN_SIGNAL_0
      && (pc_in_thread_step_range (ecs->event_thread->stop_pc (),
				   ecs->event_thread)
	  || ecs->event_thread->control.step_range_end == 1)
      && (get_stack_frame_id (frame)
	  == ecs->event_thread->control.step_stack_frame_id)
      && ecs->event_thread->control.step_resume_breakpoint == nullptr)
    {
      /* The handler would take the thread out of the range it steps:
	 stepping resumes where the signal interrupted it.  */
      infrun_debug_printf ("signal may take us out of single-step range");

      clear_step_over_info ();
      insert_hp_step_resume_breakpoint_at_frame (frame);
      ecs->event_thread->step_after_step_resume_breakpoint = 1;
      ecs->event_thread->control.trap_expected = 0;
      keep_going (ecs);
      return;
    }

  if (!switch_back_to_stepped_thread (ecs))
    {
      infrun_debug_printf ("random signal, keep going");
      keep_going (ecs);
    }
}

/* Stepping decisions.  */

/* Whether an inline frame between the current frame (its caller when
   PREV_FRAME) and the step frame is to be skipped.  */

static bool
inline_frame_is_marked_for_skip (bool prev_frame, thread_info *tp)
{
  frame_info_ptr frame = get_current_frame ();

  // With PREV_FRAME the current frame is a real function whose name process_event_stop_test has
  // checked itself, so the walk starts at its caller. Without it the current frame may be inline
  // and is tested too.
  if (prev_frame)
    frame = get_prev_frame (frame);

  for (; frame != nullptr; frame = get_prev_frame (frame))
    {
      const char *fn = nullptr;
      symtab_and_line sal;
      struct symbol *sym;

      // The walk goes outward and ends at the step frame or at the first frame that is not inline.
      // What lies beyond was there before the step began and has no say in it.
      if (get_frame_id (frame) == tp->control.step_frame_id)
	break;
      if (get_frame_type (frame) != INLINE_FRAME)
	break;

      sal = find_frame_sal (frame);
      sym = get_frame_function (frame);

      if (sym != nullptr)
	fn = sym->print_name ();

      if (sal.line != 0
	  && function_name_is_marked_for_skip (fn, sal))
	return true;
    }

  return false;
}

/* Whether FRAME is, through inline frames, called from STEP_FRAME_ID.  */

static bool
stepped_in_from (frame_info_ptr frame, struct frame_id step_frame_id)
{
  // Starts at the caller, so FRAME itself being the step frame does not count. If f has g inlined
  // and g has h inlined, a stop in h with f as step frame passes g, which is inline, and then
  // matches f.
  for (frame = get_prev_frame (frame);
       frame != nullptr;
       frame = get_prev_frame (frame))
    {
      if (get_frame_id (frame) == step_frame_id)
	return true;

      if (get_frame_type (frame) != INLINE_FRAME)
	break;
    }

  return false;
}

/* The step went into a function with line information: run to the end
   of its prologue.  */

static void
handle_step_into_function (struct vornarch *arch,
			   execution_control_state *ecs)
{
  fill_in_stop_func (arch, ecs);

  // Assembler code has no prologue laid out by a compiler, so for it the function's start is kept
  // as the place to stop.
  compunit_symtab *cust
    = find_pc_compunit_symtab (ecs->event_thread->stop_pc ());
  if (cust != nullptr && cust->language () != language_asm)
    ecs->stop_func_start
      = vornarch_skip_prologue_noexcept (arch, ecs->stop_func_start);

  // If the prologue ends at 0x1008 within an entry of 0x1004 to 0x1010, the target moves to
  // 0x1010, where a new entry begins. If an entry begins right at 0x1008, that address is kept.
  // The limit by stop_func_end keeps the target from leaving a very short function.
  symtab_and_line stop_func_sal = find_pc_line (ecs->stop_func_start, 0);

  /* The end of the line in which the prologue ends, when inside the
     function.  */
  if (stop_func_sal.end
      && stop_func_sal.pc != ecs->stop_func_start
      && stop_func_sal.end < ecs->stop_func_end)
    ecs->stop_func_start = stop_func_sal.end;

  if (vornarch_adjust_breakpoint_address_p (arch))
    ecs->stop_func_start
      = vornarch_adjust_breakpoint_address (arch, ecs->stop_func_start);

  // The thread may stand at the wanted address already, as in a function without a prologue. A
  // breakpoint there would not be hit by going on.
  if (ecs->stop_func_start == ecs->event_thread->stop_pc ())
    {
      end_stepping_range (ecs);
      return;
    }
  else
    {
      symtab_and_line sr_sal;
      sr_sal.pc = ecs->stop_func_start;
      sr_sal.section = find_pc_overlay (ecs->stop_func_start);
      sr_sal.pspace = get_frame_program_space (get_current_frame ());

      // No frame is named for the breakpoint, because the new function's frame is not fully set up
      // until the prologue has run.
      insert_step_resume_breakpoint_at_sal (arch, sr_sal, null_frame_id);

      /* Stepping stops once that address is reached.  */
      ecs->event_thread->control.step_range_end
	= ecs->event_thread->control.step_range_start;
    }
  keep_going (ecs);
}

// Going backward, a function is entered from its end, so there is no prologue to run through. A
// stop at the start of a line entry ends the step. Otherwise the entry becomes the new range: with
// 0x1010 to 0x1018 and a stop at 0x1016 the thread steps back towards 0x1010.
static void
handle_step_into_function_backward (struct vornarch *arch,
				    execution_control_state *ecs)
{
  fill_in_stop_func (arch, ecs);

  compunit_symtab *cust
    = find_pc_compunit_symtab (ecs->event_thread->stop_pc ());
  if (cust != nullptr && cust->language () != language_asm)
    ecs->stop_func_start
      = vornarch_skip_prologue_noexcept (arch, ecs->stop_func_start);

  symtab_and_line stop_func_sal
    = find_pc_line (ecs->event_thread->stop_pc (), 0);

  if (stop_func_sal.pc == ecs->event_thread->stop_pc ())
    end_stepping_range (ecs);
  else
    {
      /* Epilogues can have several line entries: step the whole one.  */
      ecs->event_thread->control.step_range_start = stop_func_sal.pc;
      ecs->event_thread->control.step_range_end = stop_func_sal.end;
      keep_going (ecs);
    }
}

static void
insert_longjmp_resume_breakpoint (struct vornarch *arch, CORE_ADDR pc)
{
  // One field serves longjmp and exceptions alike. It has to be empty here, or the pointer to the
  // earlier breakpoint would be overwritten and nobody could delete it.
  vorn_assert (inferior_thread ()->control.exception_resume_breakpoint
	       == nullptr);

  debug_prefixed_printf_cond (debug_infrun, "infrun",
			      "inserting longjmp-resume breakpoint at %s",
			      paddress (arch, pc));

  // release () gives up the scoped ownership, so the breakpoint outlives this function. It is
  // removed through the thread's control field when the landing place is reached.
  inferior_thread ()->control.exception_resume_breakpoint
    = set_momentary_breakpoint_at_pc (arch, pc, bp_longjmp_resume).release ();
}

/* A thread-specific exception-resume breakpoint at the handler an
   unwinder's stop announces: from its probe's argument 1, or from the
   hook function's second argument.  Errors leave no breakpoint.  */

static void
insert_exception_resume_at (struct vornarch *arch, CORE_ADDR handler,
			    const char *where)
{
  thread_info *tp = inferior_thread ();

  handler = vornarch_addr_bits_remove (arch, handler);
  debug_prefixed_printf_cond (debug_infrun, where, "exception resume at %s",
			      paddress (arch, handler));

  breakpoint *bp = set_momentary_breakpoint_at_pc (arch, handler,
						   bp_exception_resume)
		     .release ();
  // Other threads may run through the same handler address, but only this thread's arrival may end
  // its command.
  bp->thread = tp->global_num;
  inferior_thread ()->control.exception_resume_breakpoint = bp;
}

// Finds the place where a thrown exception will be caught. The unwinder's probe comes first, and
// without one the debug information of the hook function has to do. If the argument cannot be had
// either way, the thread runs on without a breakpoint at the handler.
static void
check_exception_resume (execution_control_state *ecs, frame_info_ptr frame)
{
  struct vornarch *arch = get_frame_arch (frame);

  try
    {
      struct bound_probe probe = find_probe_by_pc (get_frame_pc (frame));
      if (probe.prob != nullptr)
	{
	  struct value *arg_value = probe_safe_evaluate_at_pc (frame, 1);
	  if (arg_value != nullptr)
	    insert_exception_resume_at (arch, value_as_address (arg_value),
					"insert_exception_resume_from_probe");
	  // Returns even if the probe's argument could not be read: at a probe the arguments of the
	  // enclosing function are not tried as a substitute.
	  return;
	}

      struct symbol *func = get_frame_function (frame);
      if (func == nullptr)
	return;

      /* The hook's arguments: the frame address, then the handler.  */
      const struct block *b = func->value_block ();
      int argno = 0;
      struct block_iterator iter;
      struct symbol *sym;
      ALL_BLOCK_SYMBOLS (b, iter, sym)
	{
	  if (!sym->is_argument ())
	    continue;
	  if (argno == 0)
	    ++argno;
	  else
	    {
	      struct block_symbol vsym
		= lookup_symbol_search_name (sym->search_name (), b,
					     VAR_DOMAIN);
	      struct value *value = read_var_value (vsym.symbol, vsym.block,
						    frame);
	      if (!value_optimized_out (value))
		insert_exception_resume_at
		  (arch, value_as_address (value),
		   "insert_exception_resume_breakpoint");
	      break;
	    }
	}
    }
  catch (const vorn_exception_error &e)
    {
    }
}

/* A step-resume breakpoint at PC for any frame, in the current frame's
   program space.  */

static void
insert_step_resume_at_pc (struct vornarch *arch, CORE_ADDR pc,
			  bool with_section)
{
  symtab_and_line sr_sal;
  sr_sal.pc = pc;
  // The section matters for overlays, where several sections can share one address.
  if (with_section)
    sr_sal.section = find_pc_overlay (pc);
  sr_sal.pspace = get_frame_program_space (get_current_frame ());
  insert_step_resume_breakpoint_at_sal (arch, sr_sal, null_frame_id);
}

/* Where the run of line-table entries of SAL's line that ends with SAL
   begins.  A compiler may split one line into contiguous entries (the
   parts of a for line, by column), and going backward the line starts
   at the first of them, as it does going forward.  */

static CORE_ADDR
line_run_start (const symtab_and_line &sal, CORE_ADDR func_start)
{
  CORE_ADDR start = sal.pc;
  while (start > func_start)
    {
      symtab_and_line prev = find_pc_line (start - 1, 0);
      // prev.end must meet start, so a gap between the entries ends the run. The test of prev.pc
      // against start makes sure that each round moves downward, without which the loop might not
      // end.
      if (prev.line != sal.line || prev.symtab != sal.symtab
	  || prev.end != start || prev.pc >= start || prev.pc < func_start)
	break;
      start = prev.pc;
    }
  return start;
}

// Has two parts. The first acts on the breakpoints' verdict: it stops, resumes, or tidies up and
// falls through. The second compares the stop PC and frame with the range and frame of the step,
// from special code such as resolvers and trampolines down to plain line changes. A test that
// decides returns at once, so the later ones rely on the earlier ones having failed.
static void
process_event_stop_test (execution_control_state *ecs)
{
  struct symtab_and_line stop_pc_sal;
  frame_info_ptr frame;
  struct vornarch *arch;
  CORE_ADDR jmp_buf_pc;
  struct bpstat_what what;
  thread_info *tp = ecs->event_thread;

  frame = get_current_frame ();
  arch = get_frame_arch (frame);

  what = bpstat_what (tp->control.stop_bpstat);

  if (what.call_dummy)
    stop_stack_dummy = what.call_dummy;

  /* A library event may flush the frames.  */
  bpstat_run_callbacks (tp->control.stop_bpstat);

  frame = get_current_frame ();
  arch = get_frame_arch (frame);

  switch (what.main_action)
    {
    case BPSTAT_WHAT_SET_LONGJMP_RESUME:
      infrun_debug_printf ("BPSTAT_WHAT_SET_LONGJMP_RESUME");

      // The thread still stands on the internal breakpoint in longjmp or the unwinder, so the next
      // resumption has to step off it first.
      tp->stepping_over_breakpoint = 1;

      if (what.is_longjmp)
	{
	  /* The C library's probe gives the target as its argument 2.  */
	  struct value *arg_value = probe_safe_evaluate_at_pc (frame, 2);
	  if (arg_value != nullptr)
	    jmp_buf_pc = vornarch_addr_bits_remove
			   (arch, value_as_address (arg_value));
	  else if (!vornarch_get_longjmp_target_p (arch)
		   || !vornarch_get_longjmp_target (arch, frame, &jmp_buf_pc))
	    {
	      infrun_debug_printf ("BPSTAT_WHAT_SET_LONGJMP_RESUME "
				   "(!vornarch_get_longjmp_target)");
	      // Without the jump's target no breakpoint can be set where it lands. The thread runs on
	      // and whatever else was inserted for the command stays in force.
	      keep_going (ecs);
	      return;
	    }

	  insert_longjmp_resume_breakpoint (arch, jmp_buf_pc);
	}
      else
	check_exception_resume (ecs, frame);

      keep_going (ecs);
      return;

    case BPSTAT_WHAT_CLEAR_LONGJMP_RESUME:
      {
	infrun_debug_printf ("BPSTAT_WHAT_CLEAR_LONGJMP_RESUME");

	vorn_assert (tp->control.exception_resume_breakpoint != nullptr);
	delete_exception_resume_breakpoint (tp);

	if (what.is_longjmp)
	  {
	    check_longjmp_breakpoint_for_call_dummy (tp);

	    /* The breakpoint only guards dummy frames.  */
	    if (!frame_id_p (tp->initiating_frame))
	      {
		keep_going (ecs);
		return;
	      }
	  }

	frame_info_ptr init_frame = frame_find_by_id (tp->initiating_frame);

	// If the starting frame still exists and the thread landed in another one, the jump was caught
	// further in: a "next" over f in main goes on when f catches its own exception. If the frame
	// is gone or is the current one, the command ends here.
	if (init_frame != nullptr)
	  {
	    frame_id current_id = get_frame_id (get_current_frame ());
	    if (current_id != tp->initiating_frame)
	      {
		/* Caught below the frame the command started in.  */
		keep_going (ecs);
		return;
	      }
	  }

	// It waited for the normal return of a call that the jump has left behind, and the step that
	// needed it ends here.
	delete_step_resume_breakpoint (tp);
	end_stepping_range (ecs);
      }
      return;

    case BPSTAT_WHAT_SINGLE:
      infrun_debug_printf ("BPSTAT_WHAT_SINGLE");
      // The breakpoint asks for no stop, but has to be stepped off at the next resumption. The
      // stepping tests below still apply to this stop.
      tp->stepping_over_breakpoint = 1;
      break;

    case BPSTAT_WHAT_STOP_NOISY:
      infrun_debug_printf ("BPSTAT_WHAT_STOP_NOISY");
      stop_print_frame = true;

      /* Tested again at the next resume.  */
      tp->stepping_over_breakpoint = 1;

      stop_waiting (ecs);
      return;

    case BPSTAT_WHAT_STOP_SILENT:
      infrun_debug_printf ("BPSTAT_WHAT_STOP_SILENT");
      stop_print_frame = false;

      tp->stepping_over_breakpoint = 1;
      stop_waiting (ecs);
      return;

    case BPSTAT_WHAT_HP_STEP_RESUME:
      infrun_debug_printf ("BPSTAT_WHAT_HP_STEP_RESUME");

      delete_step_resume_breakpoint (tp);
      if (tp->step_after_step_resume_breakpoint)
	{
	  /* Back from the signal handler that interrupted the step off a
	     breakpoint: step off it again.  */
	  tp->step_after_step_resume_breakpoint = 0;
	  tp->stepping_over_breakpoint = 1;
	  keep_going (ecs);
	  return;
	}
      break;

    case BPSTAT_WHAT_STEP_RESUME:
      infrun_debug_printf ("BPSTAT_WHAT_STEP_RESUME");

      delete_step_resume_breakpoint (tp);
      if (tp->control.proceed_to_finish
	  && execution_direction == EXEC_REVERSE)
	{
	  /* A reverse-finish reached the function's start: one further
	     reverse single-step.  */
	  tp->control.step_range_start = tp->control.step_range_end = 1;
	  keep_going (ecs);
	  return;
	}
      fill_in_stop_func (arch, ecs);
      if (tp->stop_pc () == ecs->stop_func_start
	  && execution_direction == EXEC_REVERSE)
	{
	  // Running backward, the thread has passed through the whole called function and stands on
	  // its first instruction. One more step back leads into the caller, where the step can be
	  // judged.
	  tp->stepping_over_breakpoint = 1;
	  keep_going (ecs);
	  return;
	}
      break;

    case BPSTAT_WHAT_KEEP_CHECKING:
      break;
    }

  /* A permanent breakpoint was stepped and the thread is now in a signal
     handler.  */
  if (tp->stepped_breakpoint)
    {
      breakpoint *sr_bp = tp->control.step_resume_breakpoint;

      if (sr_bp != nullptr
	  && sr_bp->loc != nullptr
	  && sr_bp->loc->permanent
	  && sr_bp->type == bp_hp_step_resume
	  && sr_bp->loc->address == tp->prev_pc)
	{
	  infrun_debug_printf ("stepped permanent breakpoint, stopped in "
			       "handler");
	  // The breakpoint sits on the permanent one that was being stepped and waits for the
	  // handler's return. If it stayed, the test below for a step-resume breakpoint would run the
	  // thread on; without it, a stepi can end within the handler.
	  delete_step_resume_breakpoint (tp);
	  tp->step_after_step_resume_breakpoint = 0;
	}
    }

  // This event may have interrupted a step in another thread. That thread is resumed first, before
  // the rules below look at the event thread's own step.
  if (switch_back_to_stepped_thread (ecs))
    return;

  // The thread is on a detour, for instance through a called function that runs to its return.
  // Until that breakpoint is hit, places on the way mean nothing for the step.
  if (tp->control.step_resume_breakpoint)
    {
      infrun_debug_printf ("step-resume breakpoint is inserted");
      keep_going (ecs);
      return;
    }

  // step_range_end has three meanings: 0 when no step is under way, 1 for stepi and nexti, and
  // otherwise the end address of the range being stepped.
  if (tp->control.step_range_end == 0)
    {
      infrun_debug_printf ("no stepping, continue");
      keep_going (ecs);
      return;
    }

  /* A wave whose selected lane does not take part in execution is
     stepped on until it does.  */
  if (maint_lane_divergence_support
      && !tp->is_simd_lane_active (tp->current_simd_lane ()))
    {
      infrun_debug_printf ("stepping divergent lane %s",
			   target_lane_to_str (tp,
					       tp->current_simd_lane ()).c_str ());
      keep_going (ecs);
      return;
    }

  frame = get_current_frame ();
  arch = get_frame_arch (frame);
  fill_in_stop_func (arch, ecs);

  // Backward, the right addresses are not enough. The same range in another frame can be a
  // recursive call entered from its end, which the subroutine test further down has to see.
  if (pc_in_thread_step_range (tp->stop_pc (), tp)
      && (execution_direction != EXEC_REVERSE
	  || get_frame_id (frame) == tp->control.step_frame_id))
    {
      infrun_debug_printf
	("stepping inside range [%s-%s]",
	 paddress (arch, tp->control.step_range_start),
	 paddress (arch, tp->control.step_range_end));

      // Lets the target step on through the range by itself instead of reporting each instruction.
      tp->control.may_range_step = 1;

      // Backward, a line is finished at its first address. At the function's start the step goes
      // on, since the next instruction back lies in the caller.
      if (execution_direction == EXEC_REVERSE
	  && tp->stop_pc () == tp->control.step_range_start
	  && tp->stop_pc () != ecs->stop_func_start)
	end_stepping_range (ecs);
      else
	keep_going (ecs);

      return;
    }

  /* Stepped into the dynamic linker's resolver: run to where it goes.  */
  if (execution_direction != EXEC_REVERSE
      && tp->control.step_over_calls == STEP_OVER_UNDEBUGGABLE
      && in_solib_dynsym_resolve_code (tp->stop_pc ())
      && (tp->control.step_start_function == nullptr
	  || !in_solib_dynsym_resolve_code
		(tp->control.step_start_function->value_block ()->entry_pc ())))
    {
      // May be 0 when the end of the resolver cannot be told. Then no breakpoint is set and the
      // thread steps on until it has left the resolver.
      CORE_ADDR pc_after_resolver
	= vornarch_skip_solib_resolver (arch, tp->stop_pc ());

      infrun_debug_printf ("stepped into dynsym resolve code");

      if (pc_after_resolver)
	insert_step_resume_at_pc (arch, pc_after_resolver, false);

      keep_going (ecs);
      return;
    }

  // A thunk is a detour of an indirect jump or call and not a place the user would want to see, so
  // the step carries on to where it leads. A stepi, with STEP_OVER_NONE, may stop in it.
  if (tp->control.step_over_calls != STEP_OVER_NONE
      && vornarch_in_indirect_branch_thunk (arch, tp->stop_pc ()))
    {
      infrun_debug_printf ("stepped into indirect branch thunk");
      keep_going (ecs);
      return;
    }

  if (tp->control.step_range_end != 1
      && (tp->control.step_over_calls == STEP_OVER_UNDEBUGGABLE
	  || tp->control.step_over_calls == STEP_OVER_ALL)
      && get_frame_type (frame) == SIGTRAMP_FRAME)
    {
      infrun_debug_printf ("stepped into signal trampoline");
      keep_going (ecs);
      return;
    }

  if (vornarch_in_solib_return_trampoline (arch, tp->stop_pc (),
					   ecs->stop_func_name)
      && tp->control.step_over_calls != STEP_OVER_NONE)
    {
      CORE_ADDR real_stop_pc
	= vornarch_skip_trampoline_code (arch, frame, tp->stop_pc ());

      infrun_debug_printf ("stepped into solib return tramp");

      // With no known destination the code falls through, and the subroutine test below treats the
      // place like another call.
      if (real_stop_pc != 0)
	{
	  insert_step_resume_at_pc (arch, real_stop_pc, true);
	  keep_going (ecs);
	  return;
	}
    }

  /* Into a subroutine: the caller is the frame the step started in.  */
  frame_id frame_stack_id = get_stack_frame_id (frame);
  // A call shows in the frames: this stack frame is not the step's, but its caller is. Stack frame
  // ids look past inline frames. If the step began in the outermost frame, the id alone does not
  // tell enough, so the function must have changed too.
  if (frame_stack_id != tp->control.step_stack_frame_id
      && frame_unwind_caller_id (get_current_frame ())
	 == tp->control.step_stack_frame_id
      && (tp->control.step_stack_frame_id != outer_frame_id
	  || (tp->control.step_start_function
	      != find_pc_function (tp->stop_pc ()))))
    {
      CORE_ADDR stop_pc = tp->stop_pc ();
      CORE_ADDR real_stop_pc;

      infrun_debug_printf ("stepped into subroutine");

      if (tp->control.step_over_calls == STEP_OVER_NONE)
	{
	  /* "stepi" into a call stops at its first instruction.  */
	  end_stepping_range (ecs);
	  return;
	}

      if (execution_direction == EXEC_REVERSE
	  && tp->control.step_over_calls != STEP_OVER_NONE
	  && (vornarch_skip_trampoline_code (arch, frame, stop_pc)
	      || (ecs->stop_func_start == 0
		  && in_solib_dynsym_resolve_code (stop_pc))))
	{
	  keep_going (ecs);
	  return;
	}

      if (tp->control.step_over_calls == STEP_OVER_ALL)
	{
	  /* "next": run to the return into the caller.  */
	  if (execution_direction == EXEC_REVERSE)
	    {
	      // Backward, the call is passed by running to the function's first instruction, after
	      // which the step-resume case above steps once more into the caller. If the thread is
	      // there already, or the start is unknown, a single step has to do.
	      if (ecs->stop_func_start != stop_pc
		  && ecs->stop_func_start != 0)
		{
		  symtab_and_line sr_sal;
		  sr_sal.pc = ecs->stop_func_start;
		  sr_sal.pspace = get_frame_program_space (frame);
		  insert_step_resume_breakpoint_at_sal (arch, sr_sal,
							get_stack_frame_id
							  (frame));
		}
	    }
	  else
	    insert_step_resume_breakpoint_at_caller (frame);

	  keep_going (ecs);
	  return;
	}

      /* "step": through trampolines to the real function.  */
      real_stop_pc = skip_language_trampoline (frame, stop_pc);
      if (real_stop_pc == 0)
	real_stop_pc = vornarch_skip_trampoline_code (arch, frame, stop_pc);
      if (real_stop_pc != 0)
	ecs->stop_func_start = real_stop_pc;

      // The trampoline of a function that is not bound yet leads into the dynamic linker. The
      // thread runs there first, and the resolver test above takes over at that stop.
      if (real_stop_pc != 0 && in_solib_dynsym_resolve_code (real_stop_pc))
	{
	  insert_step_resume_at_pc (arch, ecs->stop_func_start, false);
	  keep_going (ecs);
	  return;
	}

      {
	// The step enters a function only if it has line information, is not on the user's skip list,
	// and was not called from an inlined function that is to be skipped. Otherwise the code below
	// passes over it.
	symtab_and_line tmp_sal = find_pc_line (ecs->stop_func_start, 0);
	if (tmp_sal.line != 0
	    && !function_name_is_marked_for_skip (ecs->stop_func_name,
						  tmp_sal)
	    && !inline_frame_is_marked_for_skip (true, tp))
	  {
	    if (execution_direction == EXEC_REVERSE)
	      handle_step_into_function_backward (arch, ecs);
	    else
	      handle_step_into_function (arch, ecs);
	    return;
	  }
      }

      if (tp->control.step_over_calls == STEP_OVER_UNDEBUGGABLE
	  && step_stop_if_no_debug)
	{
	  /* "set step-mode on": stop at the first instruction of a function
	     without line information.  */
	  end_stepping_range (ecs);
	  return;
	}

      if (execution_direction == EXEC_REVERSE)
	{
	  // Backward, a function to be passed over is left by its beginning. At the first instruction
	  // no breakpoint is set, since one more step leads out.
	  if (ecs->stop_func_start != stop_pc)
	    insert_step_resume_at_pc (arch, ecs->stop_func_start, false);
	}
      else
	insert_step_resume_breakpoint_at_caller (frame);

      keep_going (ecs);
      return;
    }

  if (execution_direction == EXEC_REVERSE
      && tp->control.step_over_calls != STEP_OVER_NONE)
    {
      CORE_ADDR stop_pc = tp->stop_pc ();

      if (vornarch_skip_trampoline_code (arch, frame, stop_pc)
	  || (ecs->stop_func_start == 0
	      && in_solib_dynsym_resolve_code (stop_pc)))
	{
	  keep_going (ecs);
	  return;
	}
      else if (in_solib_dynsym_resolve_code (stop_pc))
	{
	  insert_step_resume_at_pc (arch, ecs->stop_func_start, false);
	  keep_going (ecs);
	  return;
	}
    }

  /* After one instruction of "stepi" or "nexti" the line matters only to
     the undebuggable-function test: a stepping command's every step
     would look it up for nothing.  */
  bool undebuggable_test = (tp->control.step_over_calls
			    == STEP_OVER_UNDEBUGGABLE
			    && ecs->stop_func_name == nullptr);
  if (undebuggable_test || tp->control.step_range_end != 1)
    stop_pc_sal = find_pc_line (tp->stop_pc (), 0);

  if (undebuggable_test && stop_pc_sal.line == 0)
    {
      infrun_debug_printf ("stepped into undebuggable function");

      // Without a caller there is no return address to run to. The step ends here, because a
      // thread sent on would have nothing to stop it.
      if (step_stop_if_no_debug
	  || !frame_id_p (frame_unwind_caller_id (frame)))
	{
	  end_stepping_range (ecs);
	  return;
	}
      else
	{
	  insert_step_resume_breakpoint_at_caller (frame);
	  keep_going (ecs);
	  return;
	}
    }

  if (tp->control.step_range_end == 1)
    {
      infrun_debug_printf ("stepi/nexti");
      end_stepping_range (ecs);
      return;
    }

  // The step came by a return or a jump to code without line information. With no line to step to
  // the end of, stopping is better than going on blindly.
  if (stop_pc_sal.line == 0)
    {
      infrun_debug_printf ("line number info");
      end_stepping_range (ecs);
      return;
    }

  if (get_frame_id (get_current_frame ()) == tp->control.step_frame_id
      && inline_skipped_frames (tp))
    {
      infrun_debug_printf ("stepped into inlined function");

      // While inner inline frames are hidden, this is the line of the call site, which is also
      // what the user is shown.
      symtab_and_line call_sal = find_frame_sal (get_current_frame ());

      if (tp->control.step_over_calls != STEP_OVER_ALL)
	{
	  /* "step" enters a call site on the line it steps.  */
	  if (call_sal.line == tp->current_line
	      && call_sal.symtab == tp->current_symtab)
	    {
	      // Makes one hidden inline frame visible without running an instruction. If that function
	      // is to be skipped, the thread goes on; otherwise the step ends with the user inside it.
	      step_into_inline_frame (tp);
	      if (inline_frame_is_marked_for_skip (false, tp))
		{
		  keep_going (ecs);
		  return;
		}
	    }

	  end_stepping_range (ecs);
	  return;
	}
      else
	{
	  // For "next" an inlined call on the line being stepped is part of that line and is passed
	  // over. A call site on another line means that a new line was reached.
	  if (call_sal.line == tp->current_line
	      && call_sal.symtab == tp->current_symtab)
	    keep_going (ecs);
	  else
	    end_stepping_range (ecs);
	  return;
	}
    }

  if (get_frame_type (get_current_frame ()) == INLINE_FRAME
      && get_frame_id (get_current_frame ()) != tp->control.step_frame_id
      && stepped_in_from (get_current_frame (), tp->control.step_frame_id))
    {
      infrun_debug_printf ("stepping through inlined function");

      // The thread is already within the body of the inlined function, not at its call site.
      // "next" runs through it as through a real call, and "step" stops.
      if (tp->control.step_over_calls == STEP_OVER_ALL
	  || inline_frame_is_marked_for_skip (false, tp))
	keep_going (ecs);
      else
	end_stepping_range (ecs);
      return;
    }

  bool refresh_step_info = true;
  if (tp->stop_pc () == stop_pc_sal.pc
      && (tp->current_line != stop_pc_sal.line
	  || tp->current_symtab != stop_pc_sal.symtab))
    {
      if (stop_pc_sal.is_stmt)
	{
	  CORE_ADDR run_start = stop_pc_sal.pc;
	  if (execution_direction == EXEC_REVERSE)
	    run_start = line_run_start (stop_pc_sal, ecs->stop_func_start);
	  if (run_start == tp->stop_pc ())
	    {
	      infrun_debug_printf ("stepped to a different line");
	      end_stepping_range (ecs);
	      return;
	    }
	  /* Backward into the last part of a line: step to its first.  */
	  infrun_debug_printf ("stepped to a different line, whose start "
			       "is at %s", paddress (arch, run_start));
	  tp->control.step_range_start = run_start;
	  tp->control.step_range_end = stop_pc_sal.end;
	  tp->control.may_range_step = 1;
	  // The step now counts as begun on this line and in this frame. The range test near the top
	  // can then end it when the PC reaches run_start.
	  set_step_info (tp, frame, stop_pc_sal);
	  keep_going (ecs);
	  return;
	}
      else if (get_frame_id (get_current_frame ())
	       == tp->control.step_frame_id)
	{
	  /* Not the start of a statement: the step goes on, with the line
	     it started on.  */
	  refresh_step_info = false;
	  infrun_debug_printf ("stepped to a different line, but "
			       "it's not the start of a statement");
	}
      else
	{
	  stop_pc_sal.line = 0;
	  infrun_debug_printf ("stepped to a different frame, but "
			       "it's not the start of a statement");
	}
    }

  /* Within the line's range or past it into one without a statement
     start: step its whole range.  */
  tp->control.step_range_start = stop_pc_sal.pc;
  if (execution_direction == EXEC_REVERSE)
    tp->control.step_range_start
      = line_run_start (stop_pc_sal, ecs->stop_func_start);
  tp->control.step_range_end = stop_pc_sal.end;
  tp->control.may_range_step = 1;
  infrun_debug_printf
    ("updated step range, start = %s, end = %s, may_range_step = %d",
     paddress (arch, tp->control.step_range_start),
     paddress (arch, tp->control.step_range_end),
     tp->control.may_range_step);
  // Left out for an entry that starts no statement, so that the step keeps the line it began on
  // and coming back to that line is not taken for a new one.
  if (refresh_step_info)
    set_step_info (tp, frame, stop_pc_sal);

  infrun_debug_printf ("keep going");
  keep_going (ecs);
}

/* Stops.  */

stop_context::stop_context ()
{
  stop_id = get_stop_id ();
  ptid = inferior_ptid;
  inf_num = current_inferior ()->num;

  // The counted reference keeps the thread's record alive while the stop hook runs, even if the
  // thread exits meanwhile, so that changed () can still read its state.
  if (inferior_ptid != null_ptid)
    thread = thread_info_ref::new_reference (inferior_thread ());
}

// One difference is enough. A thread that is not stopped shows that the hook resumed it; the stop
// number also catches a hook that resumed the same thread and let it stop again.
bool
stop_context::changed () const
{
  if (ptid != inferior_ptid)
    return true;
  if (inf_num != current_inferior ()->num)
    return true;
  if (thread != nullptr && thread->state != THREAD_STOPPED)
    return true;
  if (get_stop_id () != stop_id)
    return true;
  return false;
}

void
maybe_remove_breakpoints ()
{
  if (!breakpoints_should_be_inserted_now () && target_has_execution ())
    {
      prevent_new_threads (true, nullptr, -1, "removing breakpoints");

      // A nonzero result reports a failure. It is told to the user and nothing more, so the rest
      // of the stop still takes place.
      if (remove_breakpoints ())
	{
	  target_terminal::ours_for_output ();
	  vorn_printf (_("Cannot remove breakpoints because "
			 "program is no longer writable.\nFurther "
			 "execution is probably impossible.\n"));
	}
    }
}

/* Make the stop's SIMD lane the selected one when the selected lane does
   not take part in it.  */

static void
switch_to_active_lane (const target_waitstatus &last)
{
  if (!target_has_execution ()
      || last.kind () == TARGET_WAITKIND_SIGNALLED
      || last.kind () == TARGET_WAITKIND_EXITED
      || last.kind () == TARGET_WAITKIND_NO_RESUMED
      || inferior_ptid == null_ptid)
    return;

  thread_info *tp = inferior_thread ();
  // The breakpoint's own mask is preferred, since it can name fewer lanes than are active. Without
  // a bpstat the active lanes count.
  simd_lanes_mask_t mask = (tp->control.stop_bpstat != nullptr
			    ? tp->control.stop_bpstat->simd_lane_mask
			    : tp->active_simd_lanes_mask ());

  // An empty mask leaves the selection alone. With lanes 1 and 2 in the mask and lane 0 selected,
  // lane 1 becomes the selected one.
  if (mask != 0 && !is_simd_lane_active (mask, tp->current_simd_lane ()))
    tp->set_current_simd_lane (find_first_active_simd_lane (mask));
}

// Presents a stop to the user. Thread states and input are settled and the frame is selected
// before the stop hook runs, so that its commands see the stopped place. Returns 1 if the hook
// changed the context; the observers are not told of the stop then, and the caller must not treat
// the command as done. Otherwise returns 0.
int
normal_stop ()
{
  target_waitstatus last;

  get_last_target_status (nullptr, nullptr, &last);

  // Raised before saved_context is made below, so that the context holds the number of this stop.
  current_stop_id++;

  /* The user sees the threads' real state when this ends, whatever
     throws before.  */
  ptid_t finish_ptid = null_ptid;
  if (!non_stop)
    finish_ptid = minus_one_ptid;
  else if (last.kind () == TARGET_WAITKIND_SIGNALLED
	   || last.kind () == TARGET_WAITKIND_EXITED)
    {
      // An exit concerns the whole process, so a ptid made of the pid alone stands for its
      // threads. In other non-stop cases just the thread that stopped is finished.
      if (inferior_ptid != null_ptid)
	finish_ptid = ptid_t (inferior_ptid.pid ());
    }
  else if (last.kind () != TARGET_WAITKIND_NO_RESUMED)
    finish_ptid = inferior_ptid;

  process_stratum_target *finish_target
    = (finish_ptid != null_ptid ? user_visible_resume_target (finish_ptid)
       : nullptr);
  bool finish_pending = finish_ptid != null_ptid;
  // Runs its work once: by hand before the hook, or through SCOPE_EXIT if something throws before
  // that. The flag suppresses the second run, which would otherwise come after the hook may have
  // resumed threads.
  auto finish_state = [&] ()
    {
      if (finish_pending)
	{
	  finish_pending = false;
	  finish_thread_state (finish_target, finish_ptid);
	}
    };
  SCOPE_EXIT { finish_state (); };

  /* New threads are announced before the stop.  */
  if (target_has_execution ())
    update_thread_list ();

  switch_to_active_lane (last);

  if (last.kind () == TARGET_WAITKIND_STOPPED && stopped_by_random_signal)
    vorn::observers::signal_received.notify (inferior_thread ()->stop_signal ());

  // In non-stop mode an event does not move the user's selection, so there is no switch to
  // announce. After an exit no thread is left to name.
  if (!non_stop
      && target_has_execution ()
      && last.kind () != TARGET_WAITKIND_SIGNALLED
      && last.kind () != TARGET_WAITKIND_EXITED
      && last.kind () != TARGET_WAITKIND_NO_RESUMED
      && inferior_ptid != null_ptid
      && (previous_inferior_ptid != inferior_ptid
	  || previous_lane != inferior_thread ()->current_simd_lane ()))
    {
      thread_info *tp = inferior_thread ();

      SWITCH_THRU_ALL_UIS ()
	{
	  target_terminal::ours_for_output ();
	  if (tp->has_simd_lanes ())
	    vorn_printf (_("[Switching to thread %s, lane %d (%s)]\n"),
			 print_thread_id (tp), tp->current_simd_lane (),
			 target_lane_to_str (tp, tp->current_simd_lane ())
			   .c_str ());
	  else
	    vorn_printf (_("[Switching to thread %s (%s)]\n"),
			 print_thread_id (tp),
			 target_pid_to_str (inferior_ptid).c_str ());

	  warn_if_current_lane_is_inactive ();
	  annotate_thread_changed ();
	}

      previous_inferior_ptid = inferior_ptid;
      previous_lane = tp->current_simd_lane ();
    }

  if (last.kind () == TARGET_WAITKIND_NO_RESUMED)
    {
      // Has to come before async_enable_stdin below: the blocked prompt is what tells which
      // interfaces were waiting for a command.
      SWITCH_THRU_ALL_UIS ()
	if (current_ui->prompt_state == PROMPT_BLOCKED)
	  {
	    target_terminal::ours_for_output ();
	    vorn_printf (_("No unwaited-for children left.\n"));
	  }
    }

  maybe_remove_breakpoints ();

  /* A display whose expression called a function that got the signal
     must not run again.  */
  if (stopped_by_random_signal)
    disable_current_display ();

  SWITCH_THRU_ALL_UIS ()
    {
      // Input is given back before the stop hook and the observers run, so that an error in them
      // cannot leave an interface without it.
      async_enable_stdin ();
    }

  finish_state ();

  if (has_stack_frames ())
    {
      if (stop_stack_dummy == STOP_STACK_DUMMY)
	{
	  /* A stopped inferior call: back to the caller's frame, with its
	     registers.  */
	  frame_info_ptr frame = get_current_frame ();

	  vorn_assert (get_frame_type (frame) == DUMMY_FRAME);
	  // Popping the dummy restores the caller's registers, and with them the current frame
	  // changes. It is therefore asked for anew right below.
	  frame_pop (frame);
	}

      select_frame (get_current_frame ());
      set_current_sal_from_frame (get_current_frame ());
    }

  /* A stop hook may resume the program: then this stop is not shown.  */
  stop_context saved_context;

  try
    {
      // An error in the hook is printed and dropped, so that the stop itself is still reported.
      execute_cmd_pre_hook (stop_command);
    }
  catch (const vorn_exception_error &ex)
    {
      exception_fprintf (vorn_stderr, ex,
			 "Error while running hook_stop:\n");
    }

  if (saved_context.changed ())
    return 1;

  vorn::observers::normal_stop.notify (inferior_ptid != null_ptid
				       ? inferior_thread ()->control.stop_bpstat
				       : nullptr,
				       stop_print_frame);
  annotate_stopped ();

  if (target_has_execution ())
    {
      // Temporary breakpoints are deleted after the observers were told of the stop, since their
      // reports may still refer to them. For the kinds left out here there is no stopped thread
      // whose bpstat could be read.
      if (last.kind () != TARGET_WAITKIND_SIGNALLED
	  && last.kind () != TARGET_WAITKIND_EXITED
	  && last.kind () != TARGET_WAITKIND_NO_RESUMED)
	breakpoint_auto_delete (inferior_thread ()->control.stop_bpstat);
    }

  return 0;
}

/* Printers of the stop reasons.  */

void
print_end_stepping_range_reason (ui_out *uiout)
{
  /* The console shows the location only.  */
  if (uiout->is_mi_like_p ())
    uiout->field_string ("reason",
			 async_reason_lookup (EXEC_ASYNC_END_STEPPING_RANGE));
}

void
print_signal_exited_reason (ui_out *uiout, enum vorn_signal siggnal)
{
  // The annotation calls mark for a front end where each part of the message begins and ends, so
  // each of them has to stay next to the field it belongs to.
  annotate_signalled ();
  if (uiout->is_mi_like_p ())
    uiout->field_string
      ("reason", async_reason_lookup (EXEC_ASYNC_EXITED_SIGNALLED));
  uiout->text ("\nProgram terminated with signal ");
  annotate_signal_name ();
  uiout->field_string ("signal-name", vorn_signal_to_name (siggnal));
  annotate_signal_name_end ();
  uiout->text (", ");
  annotate_signal_string ();
  uiout->field_string ("signal-meaning", vorn_signal_to_string (siggnal));
  annotate_signal_string_end ();
  uiout->text (".\n");
  uiout->text ("The program no longer exists.\n");
}

void
print_exited_reason (ui_out *uiout, int exitstatus)
{
  struct inferior *inf = current_inferior ();
  std::string pidstr = target_pid_to_str (ptid_t (inf->pid));

  annotate_exited (exitstatus);
  if (exitstatus)
    {
      if (uiout->is_mi_like_p ())
	uiout->field_string ("reason",
			     async_reason_lookup (EXEC_ASYNC_EXITED));
      // The code is shown in octal with a leading zero: a status of 10 appears as 012.
      std::string exit_code_str
	= string_printf ("0%o", (unsigned int) exitstatus);
      uiout->message ("[Inferior %s (%s) exited with code %pF]\n",
		      plongest (inf->num), pidstr.c_str (),
		      string_field ("exit-code", exit_code_str.c_str ()));
    }
  else
    {
      if (uiout->is_mi_like_p ())
	uiout->field_string
	  ("reason", async_reason_lookup (EXEC_ASYNC_EXITED_NORMALLY));
      uiout->message ("[Inferior %s (%s) exited normally]\n",
		      plongest (inf->num), pidstr.c_str ());
    }
}

void
print_signal_received_reason (ui_out *uiout, enum vorn_signal siggnal)
{
  // There may be no selected thread, so the pointer can be null; the message then names the
  // program instead of a thread.
  thread_info *thr = inferior_ptid != null_ptid ? inferior_thread () : nullptr;

  annotate_signal ();

  if (uiout->is_mi_like_p ())
    ;
  else if (thr != nullptr && show_thread_that_caused_stop ())
    {
      uiout->text ("\nThread ");
      uiout->field_string ("thread-id", print_thread_id (thr));

      const char *name = thread_name (thr);
      if (name != nullptr)
	{
	  uiout->text (" \"");
	  uiout->field_string ("name", name);
	  uiout->text ("\"");
	}
    }
  else
    uiout->text ("\nProgram");

  // Signal 0 marks a stop that the user asked for, and the console just says "stopped". A machine
  // interface takes the other branch even then, because it expects the reason and signal fields.
  if (siggnal == VORN_SIGNAL_0 && !uiout->is_mi_like_p ())
    uiout->text (" stopped");
  else
    {
      uiout->text (" received signal ");
      annotate_signal_name ();
      if (uiout->is_mi_like_p ())
	uiout->field_string
	  ("reason", async_reason_lookup (EXEC_ASYNC_SIGNAL_RECEIVED));
      uiout->field_string ("signal-name", vorn_signal_to_name (siggnal));
      annotate_signal_name_end ();
      uiout->text (", ");
      annotate_signal_string ();
      uiout->field_string ("signal-meaning", vorn_signal_to_string (siggnal));

      struct vornarch *arch = target_vornarch ();
      if (arch != nullptr && vornarch_report_signal_info_p (arch))
	vornarch_report_signal_info (arch, uiout, siggnal);

      annotate_signal_string_end ();
    }
  uiout->text (".\n");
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
  // An inferior may have no program space or no executable. Either case leads to the placeholder
  // below.
  const char *filename = inf->pspace != nullptr
			 ? inf->pspace->exec_filename.get () : nullptr;

  if (filename == nullptr)
    filename = "<noexec>";

  uiout->message ("[Switching to inferior %d [%s] (%s)]\n",
		  inf->num, inferior_pid_to_str (inf->pid).c_str (),
		  filename);
}

void
clear_exit_convenience_vars ()
{
  clear_internalvar (lookup_internalvar ("_exitsignal"));
  clear_internalvar (lookup_internalvar ("_exitcode"));
}

/* The source line or frame of the last stop, by the breakpoints'
   verdict.  */

static void
print_stop_location (const target_waitstatus &ws)
{
  int bpstat_ret;
  enum print_what source_flag;
  int do_frame_printing = 1;
  thread_info *tp = inferior_thread ();

  // The breakpoints may print their own text first, and the result says how much of the location
  // is still to be shown. It needs a selected thread, as inferior_thread () above does.
  bpstat_ret = bpstat_print (tp->control.stop_bpstat, ws.kind ());
  switch (bpstat_ret)
    {
    // No breakpoint had an opinion, so the step decides. A step from one line of main to the next
    // shows the source line alone, while one that entered another function shows the frame as
    // well.
    case PRINT_UNKNOWN:
      /* A step that stayed in the function and frame it started in shows
	 the line only.  */
      if (tp->control.stop_step
	  && (tp->control.step_frame_id
	      == get_frame_id (get_current_frame ()))
	  && (tp->control.step_start_function
	      == find_pc_function (tp->stop_pc ())))
	source_flag = SRC_LINE;
      else
	source_flag = SRC_AND_LOC;
      break;
    case PRINT_SRC_AND_LOC:
      source_flag = SRC_AND_LOC;
      break;
    case PRINT_SRC_ONLY:
      source_flag = SRC_LINE;
      break;
    case PRINT_NOTHING:
      source_flag = SRC_LINE;
      do_frame_printing = 0;
      break;
    default:
      internal_error (_("Unknown value."));
    }

  if (do_frame_printing)
    print_stack_frame (get_selected_frame (nullptr), 0, source_flag, 1);
}

void
print_stop_event (ui_out *uiout, bool displays)
{
  target_waitstatus last;
  thread_info *tp;

  get_last_target_status (nullptr, nullptr, &last);

  {
    // Output goes to UIOUT for the location and the displays only. The return value below is
    // printed after the old stream is back, and is therefore given UIOUT as an argument.
    scoped_restore save_uiout = make_scoped_restore (&current_uiout, uiout);

    print_stop_location (last);

    if (displays)
      do_displays ();
  }

  tp = inferior_thread ();
  // Only a machine that finished has a value to show. A command that was cut short, for instance
  // by a breakpoint, prints none.
  if (tp->thread_fsm () != nullptr
      && tp->thread_fsm ()->finished_p ())
    {
      struct return_value_info *rv = tp->thread_fsm ()->return_value ();
      if (rv != nullptr)
	print_return_value (uiout, rv);
    }
}

/* Synchronous commands and the user interfaces.  */

void
all_uis_on_sync_execution_starting ()
{
  SWITCH_THRU_ALL_UIS ()
    {
      if (current_ui->prompt_state == PROMPT_NEEDED)
	async_disable_stdin ();
    }
}

void
all_uis_check_sync_execution_done ()
{
  SWITCH_THRU_ALL_UIS ()
    {
      // An interface in the middle of a secondary prompt is passed over, because the reader of
      // that question still owns its input.
      if (current_ui->async
	  && current_ui->prompt_state == PROMPT_NEEDED
	  && !vorn_in_secondary_prompt_p (current_ui))
	{
	  // The terminal is taken back before the observers run, and input is accepted only after
	  // them, so that what they print comes before the next command is read.
	  target_terminal::ours ();
	  vorn::observers::sync_execution_done.notify ();
	  ui_register_input_event_handler (current_ui);
	}
    }
}

// Has nothing to do: current_stop_id, the one variable defined here, is static and starts at zero.
void
infrun_stop_initialize ()
{
}

// Threads: creating, renaming, marking and deleting the threads of each
// inferior, the current thread and its restore guard, the global step-over
// chain, the SIMD lanes of GPU waves, and the thread and lane commands.

extern "C" const char *xre_comp (const char *);
extern "C" int xre_exec (const char *);

#include "vorn/defs.h"
#include "vorn/thread.h"

#include <algorithm>

#include <array>
#include <cctype>

#include "vorn/annotate.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-option.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/inline-frame.h"
#include "vorn/language.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/tid-parse.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/completer.h"
#include "vorn/stack.h"
#include "vorn/target.h"
#include "vorn/utils.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/scope-exit.h"

/* The last global number handed out.  */
static int highest_thread_num;

/* The current thread, or null.  */
static thread_info *current_thread_;

thread_step_over_list global_thread_step_over_list;

bool debug_threads = false;
bool print_thread_events = true;

#define threads_debug_printf(fmt, ...)					\
  do									\
    {									\
      if (debug_threads)						\
	debug_prefixed_printf ("threads", __func__, fmt, ##__VA_ARGS__); \
    }									\
  while (0)

const char *
thread_state_string (enum thread_state state)
{
  switch (state)
    {
    case THREAD_STOPPED:
      return "STOPPED";
    case THREAD_RUNNING:
      return "RUNNING";
    case THREAD_EXITED:
      return "EXITED";
    }
  internal_error (_("%s: unknown thread state"), __func__);
}

private_thread_info::~private_thread_info ()
{
}

/* The thread object.  */

thread_info::thread_info (inferior *inf_, ptid_t ptid_)
  : ptid (ptid_), inf (inf_)
{
  vorn_assert (inf_ != NULL);

  this->global_num = ++highest_thread_num;
  this->per_inf_num = ++inf_->highest_thread_num;
  this->pending_follow.set_spurious ();
}

thread_info::~thread_info ()
{
  threads_debug_printf ("thread %s", this->ptid.to_string ().c_str ());
}

bool
thread_info::deletable () const
{
  return refcount () == 0 && this != current_thread_;
}

void
thread_info::set_executing (bool executing)
{
  m_executing = executing;
  if (executing)
    clear_stop_pc ();
}

/* The process target whose list of resumed threads with an event THREAD
   may be on, or null.  */

static process_stratum_target *
pending_list_target (const thread_info *thread)
{
  return thread->inf->process_target ();
}

void
thread_info::set_resumed (bool resumed)
{
  if (resumed == m_resumed)
    return;

  process_stratum_target *proc_target = pending_list_target (this);

  /* Leave the list while still resumed, join it once resumed.  */
  if (!resumed && proc_target != nullptr)
    proc_target->maybe_remove_resumed_with_pending_wait_status (this);

  m_resumed = resumed;

  if (resumed && proc_target != nullptr)
    proc_target->maybe_add_resumed_with_pending_wait_status (this);
}

/* Set TP's user-visible state; true when it started running.  */

static bool
set_running_thread (thread_info *tp, bool running)
{
  bool started = running && tp->state == THREAD_STOPPED;
  tp->state = running ? THREAD_RUNNING : THREAD_STOPPED;

  threads_debug_printf ("thread: %s, running? %d%s",
			tp->ptid.to_string ().c_str (), running,
			started ? " (started)" : "");

  if (!running && thread_is_in_step_over_chain (tp))
    global_thread_step_over_chain_remove (tp);
  return started;
}

bool
thread_info::set_running (bool running)
{
  bool started = set_running_thread (this, running);
  if (started)
    vorn::observers::target_resumed.notify (ptid);
  return started;
}

const target_waitstatus &
thread_info::pending_waitstatus () const
{
  vorn_assert (this->has_pending_waitstatus ());
  return m_suspend.waitstatus;
}

void
thread_info::set_pending_waitstatus (const target_waitstatus &ws)
{
  vorn_assert (!this->has_pending_waitstatus ());
  m_suspend.waitstatus = ws;
  m_suspend.waitstatus_pending_p = 1;

  if (process_stratum_target *proc_target = pending_list_target (this))
    proc_target->maybe_add_resumed_with_pending_wait_status (this);
}

void
thread_info::clear_pending_waitstatus ()
{
  vorn_assert (this->has_pending_waitstatus ());

  if (process_stratum_target *proc_target = pending_list_target (this))
    proc_target->maybe_remove_resumed_with_pending_wait_status (this);

  m_suspend.waitstatus_pending_p = 0;
}

void
thread_info::restore_suspend_from (const thread_suspend_state &suspend)
{
  /* The restored state may hold an event or not: the list follows.  */
  process_stratum_target *proc_target = pending_list_target (this);
  if (proc_target != nullptr)
    proc_target->maybe_remove_resumed_with_pending_wait_status (this);

  m_suspend = suspend;

  if (proc_target != nullptr)
    proc_target->maybe_add_resumed_with_pending_wait_status (this);
}

CORE_ADDR
thread_info::stop_pc () const
{
  vorn_assert (m_suspend.stop_pc.has_value ());
  return *m_suspend.stop_pc;
}

void
thread_info::set_thread_fsm (std::unique_ptr<struct thread_fsm> fsm)
{
  vorn_assert (m_thread_fsm == nullptr);
  m_thread_fsm = std::move (fsm);
}

void
thread_info::set_current_simd_lane (int lane)
{
  vorn_assert (lane >= 0);
  m_current_simd_lane = lane;
}

/* Lanes come from the thread's architecture, which the target answers
   for the thread's inferior.  */

simd_lanes_mask_t
thread_info::active_simd_lanes_mask ()
{
  vorn_assert (this->inf != nullptr);

  scoped_restore_current_thread restore_thread;
  switch_to_inferior_no_thread (this->inf);
  vornarch *arch = target_thread_architecture (this->ptid);
  if (vornarch_active_lanes_mask_p (arch))
    return vornarch_active_lanes_mask (arch, this);
  return 1;
}

bool
thread_info::has_simd_lanes ()
{
  scoped_restore_current_thread restore_thread;
  switch_to_thread (this);
  return vornarch_active_lanes_mask_p (target_thread_architecture (ptid));
}

bool
thread_info::is_simd_lane_active (int lane)
{
  return ::is_simd_lane_active (active_simd_lanes_mask (), lane);
}

/* Creation, exit and deletion.  */

thread_info *
add_thread_silent (process_stratum_target *targ, ptid_t ptid)
{
  vorn_assert (targ != nullptr);

  inferior *inf = find_inferior_ptid (targ, ptid);
  vorn_assert (inf != nullptr);

  threads_debug_printf ("add thread to inferior %d, ptid %s, target %s",
			inf->num, ptid.to_string ().c_str (),
			targ->shortname ());

  /* A new thread with the ptid of a live one replaces it.  */
  thread_info *old = find_thread_ptid (inf, ptid);
  if (old != nullptr)
    delete_thread (old);

  thread_info *tp = new thread_info (inf, ptid);
  if (debug_threads)
    debug_prefixed_printf ("threads", "new_thread",
			   "creating a new thread object, inferior %d, "
			   "ptid %s",
			   inf->num, ptid.to_string ().c_str ());
  inf->thread_list.push_back (*tp);
  vorn_assert (inf->ptid_thread_map.find (ptid)
	       == inf->ptid_thread_map.end ());
  inf->ptid_thread_map[ptid] = tp;

  vorn::observers::new_thread.notify (tp);
  return tp;
}

thread_info *
add_thread_with_info (process_stratum_target *targ, ptid_t ptid,
		      private_thread_info_up priv)
{
  thread_info *result = add_thread_silent (targ, ptid);
  result->priv = std::move (priv);

  if (print_thread_events)
    vorn_printf (_("[New %s]\n"), target_pid_to_str (ptid).c_str ());
  return result;
}

thread_info *
add_thread (process_stratum_target *targ, ptid_t ptid)
{
  return add_thread_with_info (targ, ptid, nullptr);
}

void
set_thread_exited (thread_info *tp, bool silent)
{
  if (thread_is_in_step_over_chain (tp))
    global_thread_step_over_chain_remove (tp);

  if (tp->state == THREAD_EXITED)
    return;

  vorn::observers::thread_exit.notify (tp, silent);

  /* The thread is gone: its trace cannot be read any more.  */
  btrace_teardown (tp);

  /* An exited thread has no event left to report.  */
  if (process_stratum_target *proc_target = pending_list_target (tp))
    proc_target->maybe_remove_resumed_with_pending_wait_status (tp);

  tp->state = THREAD_EXITED;

  /* What run control held for the thread goes with it: its momentary
     breakpoints at the next stop (deleting them now could pull one from
     under a walk of the breakpoints), its stop chain and its hidden
     inline frames now.  */
  for (breakpoint **bp : { &tp->control.step_resume_breakpoint,
			   &tp->control.exception_resume_breakpoint,
			   &tp->control.single_step_breakpoints })
    {
      if (*bp != nullptr)
	(*bp)->disposition = disp_del_at_next_stop;
      *bp = nullptr;
    }
  bpstat_clear (&tp->control.stop_bpstat);
  clear_inline_frame_state (tp);
  thread_cancel_execution_command (tp);

  size_t nr_deleted = tp->inf->ptid_thread_map.erase (tp->ptid);
  vorn_assert (nr_deleted == 1);
}

/* Mark THR exited and destroy it when nothing holds it.  */

static void
delete_thread_1 (thread_info *thr, bool silent)
{
  vorn_assert (thr != nullptr);

  threads_debug_printf ("deleting thread %s, silent = %d",
			thr->ptid.to_string ().c_str (), silent);

  set_thread_exited (thr, silent);

  if (!thr->deletable ())
    return;

  thr->inf->thread_list.erase (thr->inf->thread_list.iterator_to (*thr));
  delete thr;
}

void
delete_thread (thread_info *thread)
{
  delete_thread_1 (thread, false);
}

void
delete_thread_silent (thread_info *thread)
{
  delete_thread_1 (thread, true);
}

void
delete_exited_threads ()
{
  for (thread_info *tp : all_threads_safe ())
    if (tp->state == THREAD_EXITED)
      delete_thread (tp);
}

bool
thread_alive (thread_info *tp)
{
  if (tp->state == THREAD_EXITED)
    return false;

  vorn_assert (tp->inf == current_inferior ());
  return current_inferior_top_target ()->thread_alive (tp->ptid);
}

void
prune_threads ()
{
  scoped_restore_current_thread restore_thread;

  for (thread_info *tp : all_threads_safe ())
    {
      switch_to_inferior_no_thread (tp->inf);
      if (!thread_alive (tp))
	delete_thread (tp);
    }
}

void
inferior::clear_thread_list (bool silent)
{
  while (!thread_list.empty ())
    {
      thread_info *tp = &thread_list.front ();
      thread_list.erase (thread_list.iterator_to (*tp));
      threads_debug_printf ("deleting thread %s, silent = %d",
			    tp->ptid.to_string ().c_str (), silent);
      set_thread_exited (tp, silent);
      /* A referenced or current thread lives on outside any list.  */
      if (tp->deletable ())
	delete tp;
    }
  ptid_thread_map.clear ();
}

void
init_thread_list ()
{
  highest_thread_num = 0;
  for (auto &inf : inferior_list)
    inf->clear_thread_list (true);
}

void
thread_change_ptid (process_stratum_target *targ, ptid_t old_ptid,
		    ptid_t new_ptid)
{
  inferior *inf = find_inferior_ptid (targ, old_ptid);
  inf->pid = new_ptid.pid ();

  thread_info *tp = find_thread_ptid (inf, old_ptid);
  vorn_assert (tp != nullptr);

  size_t num_erased = inf->ptid_thread_map.erase (old_ptid);
  vorn_assert (num_erased == 1);

  tp->ptid = new_ptid;
  inf->ptid_thread_map[new_ptid] = tp;

  /* The current thread keeps being current under its new ptid.  */
  if (inferior_ptid == old_ptid && current_inferior () == inf)
    inferior_ptid = new_ptid;

  vorn::observers::thread_ptid_changed.notify (targ, old_ptid, new_ptid);
}

/* Run state.  */

void
set_running (process_stratum_target *targ, ptid_t ptid, bool running)
{
  /* Notified once for the filter, not once per thread.  */
  bool any_started = false;
  for (thread_info *tp : all_non_exited_threads (targ, ptid))
    any_started |= set_running_thread (tp, running);
  if (any_started)
    vorn::observers::target_resumed.notify (ptid);
}

void
set_executing (process_stratum_target *targ, ptid_t ptid, bool executing)
{
  for (thread_info *tp : all_non_exited_threads (targ, ptid))
    tp->set_executing (executing);

  /* Only a stop of every thread tells that none executes.  */
  if (executing)
    targ->threads_executing = true;
  else if (ptid == minus_one_ptid)
    targ->threads_executing = false;
}

void
set_resumed (process_stratum_target *targ, ptid_t ptid, bool resumed)
{
  for (thread_info *tp : all_non_exited_threads (targ, ptid))
    tp->set_resumed (resumed);
}

void
set_stop_requested (process_stratum_target *targ, ptid_t ptid, bool stop)
{
  for (thread_info *tp : all_non_exited_threads (targ, ptid))
    tp->stop_requested = stop;

  if (stop)
    vorn::observers::thread_stop_requested.notify (ptid);
}

void
finish_thread_state (process_stratum_target *targ, ptid_t ptid)
{
  bool any_started = false;
  for (thread_info *tp : all_non_exited_threads (targ, ptid))
    any_started |= set_running_thread (tp, tp->executing ());
  if (any_started)
    vorn::observers::target_resumed.notify (ptid);
}

bool
threads_are_executing (process_stratum_target *targ)
{
  return targ->threads_executing;
}

void
update_threads_executing ()
{
  process_stratum_target *targ = current_inferior ()->process_target ();
  if (targ == nullptr)
    return;

  targ->threads_executing = false;
  for (auto &inf : inferior_list)
    {
      if (inf->process_target () != targ || inf->pid == 0
	  || !target_has_execution (inf.get ()))
	continue;

      if (inf->thread_list.empty ())
	{
	  targ->threads_executing = true;
	  return;
	}
      for (thread_info &tp : inf->thread_list)
	if (tp.state != THREAD_EXITED && tp.executing ())
	  {
	    targ->threads_executing = true;
	    return;
	  }
    }
}

void
update_thread_list ()
{
  current_inferior_top_target ()->update_thread_list ();
  update_threads_executing ();
}

void
thread_cancel_execution_command (thread_info *thr)
{
  /* Detached first, so a clean-up that throws leaves nothing behind.  */
  std::unique_ptr<struct thread_fsm> fsm = thr->release_thread_fsm ();
  if (fsm != nullptr)
    fsm->clean_up (thr);
}

void
switch_to_target_no_thread (process_stratum_target *target)
{
  for (auto &inf : inferior_list)
    if (target == nullptr || inf->process_target () == target)
      {
	switch_to_inferior_no_thread (inf.get ());
	return;
      }
}

/* The run-control breakpoints of a thread.  */

static void
delete_thread_breakpoint (struct breakpoint **bp_p)
{
  if (*bp_p != nullptr)
    {
      breakpoint *b = *bp_p;
      *bp_p = nullptr;
      delete_breakpoint (b);
    }
}

void
delete_step_resume_breakpoint (thread_info *tp)
{
  if (tp != nullptr)
    delete_thread_breakpoint (&tp->control.step_resume_breakpoint);
}

void
delete_exception_resume_breakpoint (thread_info *tp)
{
  if (tp != nullptr)
    delete_thread_breakpoint (&tp->control.exception_resume_breakpoint);
}

void
delete_single_step_breakpoints (thread_info *tp)
{
  if (tp != nullptr)
    delete_thread_breakpoint (&tp->control.single_step_breakpoints);
}

bool
thread_has_single_step_breakpoints_set (thread_info *tp)
{
  return tp->control.single_step_breakpoints != nullptr;
}

bool
thread_has_single_step_breakpoint_here (thread_info *tp,
					const address_space *aspace,
					CORE_ADDR addr)
{
  breakpoint *ss_bps = tp->control.single_step_breakpoints;
  if (ss_bps == nullptr)
    return false;
  for (const bp_location *bl : ss_bps->locations ())
    if (bl->inserted
	&& breakpoint_address_match (bl->pspace != nullptr
				     ? bl->pspace->aspace : nullptr,
				     bl->address, aspace, addr))
      return true;
  return false;
}

/* Lookups.  */

thread_info *
find_thread_ptid (inferior *inf, ptid_t ptid)
{
  vorn_assert (inf != nullptr);
  auto it = inf->ptid_thread_map.find (ptid);
  return it != inf->ptid_thread_map.end () ? it->second : nullptr;
}

thread_info *
find_thread_by_handle (vorn::array_view<const vorn_byte> handle,
		       struct inferior *inf)
{
  return inf->top_target ()->thread_handle_to_thread_info (handle.data (),
							  handle.size (),
							  inf);
}

thread_info *
find_thread_ptid (process_stratum_target *targ, ptid_t ptid)
{
  inferior *inf = find_inferior_ptid (targ, ptid);
  if (inf == nullptr)
    return nullptr;
  return find_thread_ptid (inf, ptid);
}

bool
in_thread_list (process_stratum_target *targ, ptid_t ptid)
{
  return find_thread_ptid (targ, ptid) != nullptr;
}

thread_info *
find_thread_global_id (int global_id)
{
  for (auto &inf : inferior_list)
    for (thread_info &tp : inf->thread_list)
      if (tp.global_num == global_id)
	return &tp;
  return nullptr;
}

bool
valid_global_thread_id (int global_id)
{
  return find_thread_global_id (global_id) != nullptr;
}

thread_info *
first_thread_of_inferior (inferior *inf)
{
  if (inf->thread_list.empty ())
    return nullptr;
  return &inf->thread_list.front ();
}

thread_info *
any_thread_of_inferior (inferior *inf)
{
  vorn_assert (inf->pid != 0);

  if (inf == current_inferior () && inferior_ptid != null_ptid)
    return inferior_thread ();

  for (thread_info &tp : inf->thread_list)
    if (tp.state != THREAD_EXITED)
      return &tp;
  return nullptr;
}

thread_info *
any_live_thread_of_inferior (inferior *inf)
{
  vorn_assert (inf != NULL && inf->pid != 0);

  thread_info *curr_tp = nullptr;
  if (inf == current_inferior () && inferior_ptid != null_ptid)
    {
      curr_tp = inferior_thread ();
      if (curr_tp->state == THREAD_EXITED)
	curr_tp = nullptr;
      else if (!curr_tp->executing ())
	return curr_tp;
    }

  thread_info *tp_executing = nullptr;
  for (thread_info &tp : inf->thread_list)
    {
      if (tp.state == THREAD_EXITED)
	continue;
      if (!tp.executing ())
	return &tp;
      tp_executing = &tp;
    }

  /* Every thread executes: prefer the current one.  */
  if (curr_tp != nullptr)
    return curr_tp;
  return tp_executing;
}

bool
any_thread_p ()
{
  for (auto &inf : inferior_list)
    if (!inf->thread_list.empty ())
      return true;
  return false;
}

int
thread_count (process_stratum_target *targ)
{
  auto range = all_threads (targ);
  return std::distance (range.begin (), range.end ());
}

thread_info *
iterate_over_threads (int (*callback) (thread_info *, void *), void *data)
{
  for (thread_info *tp : all_threads_safe ())
    if ((*callback) (tp, data))
      return tp;
  return nullptr;
}

/* The current thread.  */

bool
is_current_thread (const thread_info *thr)
{
  return thr == current_thread_;
}

thread_info *
inferior_thread ()
{
  vorn_assert (current_thread_ != nullptr);
  return current_thread_;
}

void
switch_to_thread_no_regs (thread_info *thread)
{
  vorn_assert (thread != nullptr);
  threads_debug_printf ("thread = %s", thread->ptid.to_string ().c_str ());

  set_current_program_space (thread->inf->pspace);
  set_current_inferior (thread->inf);

  current_thread_ = thread;
  inferior_ptid = current_thread_->ptid;
}

void
switch_to_thread (thread_info *thr)
{
  vorn_assert (thr != NULL);

  if (thr == current_thread_)
    return;

  switch_to_thread_no_regs (thr);
  reinit_frame_cache ();
}

void
switch_to_thread (process_stratum_target *targ, ptid_t ptid)
{
  switch_to_thread (find_thread_ptid (targ, ptid));
}

void
switch_to_no_thread ()
{
  if (current_thread_ == nullptr)
    return;

  threads_debug_printf ("thread = NONE");

  current_thread_ = nullptr;
  inferior_ptid = null_ptid;
  reinit_frame_cache ();
}

void
switch_to_inferior_no_thread (inferior *inf)
{
  set_current_inferior (inf);
  switch_to_no_thread ();
  set_current_program_space (inf->pspace);
}

bool
switch_to_thread_if_alive (thread_info *thr)
{
  scoped_restore_current_thread restore_thread;

  switch_to_inferior_no_thread (thr->inf);
  if (thread_alive (thr))
    {
      switch_to_thread (thr);
      restore_thread.dont_restore ();
      return true;
    }
  return false;
}

void
validate_registers_access ()
{
  if (inferior_ptid == null_ptid)
    error (_("No thread selected."));

  thread_info *tp = inferior_thread ();
  if (tp->state == THREAD_EXITED)
    error (_("The current thread has terminated"));
  if (tp->executing ())
    error (_("Selected thread is running."));
}

bool
can_access_registers_thread (thread_info *thread)
{
  return (thread != nullptr && thread->state != THREAD_EXITED
	  && !thread->executing ());
}

/* The restore guard.  */

scoped_restore_current_thread::scoped_restore_current_thread ()
  : m_inf (current_inferior ()),
    m_lang (current_language->la_language)
{
  if (inferior_ptid != null_ptid)
    {
      m_thread = thread_info_ref::new_reference (inferior_thread ());
      m_was_stopped = m_thread->state == THREAD_STOPPED;
      save_selected_frame (&m_selected_frame_id, &m_selected_frame_level);
    }
}

void
scoped_restore_current_thread::restore ()
{
  /* The saved thread may have exited meanwhile; the reference kept it.  */
  if (m_thread != nullptr && m_inf->pid != 0)
    switch_to_thread (m_thread.get ());
  else
    switch_to_inferior_no_thread (m_inf);

  if (m_thread != nullptr
      && inferior_ptid != null_ptid
      && m_was_stopped
      && m_thread->state == THREAD_STOPPED
      && target_has_registers ()
      && target_has_stack ()
      && target_has_memory ())
    restore_selected_frame (m_selected_frame_id, m_selected_frame_level);

  set_language (m_lang);
}

scoped_restore_current_thread::~scoped_restore_current_thread ()
{
  if (!m_dont_restore)
    {
      try
	{
	  restore ();
	}
      catch (const vorn_exception &)
	{
	  /* Restoring raises nothing to the scope that ends.  */
	}
    }
}

/* The step-over chain.  */

void
global_thread_step_over_chain_enqueue (thread_info *tp)
{
  vorn_assert (!thread_is_in_step_over_chain (tp));
  global_thread_step_over_list.push_back (*tp);
}

void
global_thread_step_over_chain_enqueue_chain (thread_step_over_list &&list)
{
  global_thread_step_over_list.splice (std::move (list));
}

void
global_thread_step_over_chain_remove (thread_info *tp)
{
  vorn_assert (thread_is_in_step_over_chain (tp));
  global_thread_step_over_list.erase
    (global_thread_step_over_list.iterator_to (*tp));
}

bool
thread_is_in_step_over_chain (thread_info *tp)
{
  return tp->step_over_list_node.is_linked ();
}

int
thread_step_over_chain_length (const thread_step_over_list &l)
{
  int num = 0;
  for (const thread_info &tp ATTRIBUTE_UNUSED : l)
    ++num;
  return num;
}

/* Stack temporaries.  */

bool
thread_stack_temporaries_enabled_p (thread_info *tp)
{
  return tp != nullptr && tp->stack_temporaries_enabled;
}

void
push_thread_stack_temporary (thread_info *tp, struct value *v)
{
  vorn_assert (tp != NULL && tp->stack_temporaries_enabled);
  tp->stack_temporaries.push_back (v);
}

bool
value_in_thread_stack_temporaries (struct value *val, thread_info *tp)
{
  vorn_assert (tp != NULL && tp->stack_temporaries_enabled);
  return std::find (tp->stack_temporaries.begin (),
		    tp->stack_temporaries.end (), val)
	 != tp->stack_temporaries.end ();
}

struct value *
get_last_thread_stack_temporary (thread_info *tp)
{
  vorn_assert (tp != NULL);
  if (tp->stack_temporaries.empty ())
    return nullptr;
  return tp->stack_temporaries.back ();
}

bool
pc_in_thread_step_range (CORE_ADDR pc, thread_info *thread)
{
  return (pc >= thread->control.step_range_start
	  && pc < thread->control.step_range_end);
}

/* What describes a thread to the user.  */

bool
show_thread_that_caused_stop ()
{
  return highest_thread_num > 1;
}

const char *
thread_name (thread_info *thread)
{
  const char *name = thread->name ();
  if (name != nullptr)
    return name;

  /* The target names threads of the current inferior only.  */
  vorn::optional<scoped_restore_current_thread> restore;
  if (thread->inf != current_inferior ())
    {
      restore.emplace ();
      switch_to_inferior_no_thread (thread->inf);
    }
  return target_thread_name (thread);
}

std::string
thread_target_id_str (thread_info *tp)
{
  std::string target_id = target_pid_to_str (tp->ptid);
  const char *extra_info = target_extra_thread_info (tp);
  const char *name = thread_name (tp);

  if (extra_info != nullptr && name != nullptr)
    return string_printf ("%s \"%s\" (%s)", target_id.c_str (), name,
			  extra_info);
  else if (extra_info != nullptr)
    return string_printf ("%s (%s)", target_id.c_str (), extra_info);
  else if (name != nullptr)
    return string_printf ("%s \"%s\"", target_id.c_str (), name);
  else
    return target_id;
}

/* The runner of the apply commands: COMMAND in thread THR (the current
   one), for its lane LANE in lane mode, with its output after a header
   and its errors handled as FLAGS say.  */

void
thr_lane_try_catch_cmd (bool lane_mode, thread_info *thr, int lane,
			vorn::optional<int> ada_task, const char *cmd,
			int from_tty, const qcs_flags &flags)
{
  vorn_assert (is_current_thread (thr));

  /* The header names the thread the command starts in, whatever the
     command selects.  */
  std::string thr_header;
  if (lane_mode)
    thr_header = string_printf (_("\nLane %d (%s):\n"), lane,
				target_lane_to_str (thr, lane).c_str ());
  else if (ada_task.has_value ())
    thr_header = string_printf (_("\nTask ID %d:\n"), *ada_task);
  else
    thr_header = string_printf (_("\nThread %s (%s):\n"),
				print_thread_id (thr),
				thread_target_id_str (thr).c_str ());

  thr->set_current_simd_lane (lane);

  try
    {
      std::string cmd_result;
      execute_command_to_string
	(cmd_result, cmd, from_tty, vorn_stdout->term_out ());
      if (!flags.silent || cmd_result.length () > 0)
	{
	  if (!flags.quiet)
	    vorn_puts (thr_header.c_str ());
	  vorn_printf ("%s", cmd_result.c_str ());
	}
    }
  catch (const vorn_exception_error &ex)
    {
      if (!flags.silent)
	{
	  if (!flags.quiet)
	    vorn_puts (thr_header.c_str ());
	  if (flags.cont)
	    vorn_printf ("%s\n", ex.what ());
	  else
	    throw;
	}
    }
}

/* The options of the apply commands.  */

static const vorn::option::option_def thr_qcs_flags_option_defs[] = {
  vorn::option::flag_option_def<qcs_flags> {
    "q",
    [] (qcs_flags *opt) { return &opt->quiet; },
    N_("Disables printing the thread or lane information."),
  },
  vorn::option::flag_option_def<qcs_flags> {
    "c",
    [] (qcs_flags *opt) { return &opt->cont; },
    N_("Print any error raised by COMMAND and continue."),
  },
  vorn::option::flag_option_def<qcs_flags> {
    "s",
    [] (qcs_flags *opt) { return &opt->silent; },
    N_("Silently ignore any errors or empty output produced by COMMAND."),
  },
};

static vorn::option::option_def_group
make_thread_apply_options_def_group (qcs_flags *flags)
{
  return { { thr_qcs_flags_option_defs }, flags };
}

struct thread_apply_all_options
{
  bool ascending = false;
};

static const vorn::option::option_def thread_apply_all_option_defs[] = {
  vorn::option::flag_option_def<thread_apply_all_options> {
    "ascending",
    [] (thread_apply_all_options *opt) { return &opt->ascending; },
    N_("\
Call COMMAND for all threads in ascending order.\n\
The default is descending order."),
  },
};

static std::array<vorn::option::option_def_group, 2>
make_thread_apply_all_options_def_group (thread_apply_all_options *opts,
					 qcs_flags *flags)
{
  return {{
    { { thread_apply_all_option_defs }, opts },
    { { thr_qcs_flags_option_defs }, flags },
  }};
}

struct info_threads_opts
{
  bool show_global_ids = false;
};

static const vorn::option::option_def info_threads_option_defs[] = {
  vorn::option::flag_option_def<info_threads_opts> {
    "gid",
    [] (info_threads_opts *opts) { return &opts->show_global_ids; },
    N_("Show global thread IDs."),
  },
};

static vorn::option::option_def_group
make_info_threads_options_def_group (info_threads_opts *opts)
{
  return { { info_threads_option_defs }, opts };
}

/* Selecting a thread.  */

void
thread_select (const char *tidstr, thread_info *tp, int lane)
{
  if (!switch_to_thread_if_alive (tp))
    error (_("Thread ID %s has terminated."), tidstr);

  if (lane != -1)
    switch_to_lane (lane);

  annotate_thread_changed ();

  /* The previously current thread may be deletable now.  */
  delete_exited_threads ();
}

/* The innermost frame of the current thread with its source line, or its
   location only, as the frame printer shows it.  */

static void
print_current_frame (ui_out *uiout, bool with_source)
{
  frame_info_ptr frame = get_selected_frame (nullptr);
  if (with_source)
    print_stack_frame_to_uiout (uiout, frame, 1, SRC_AND_LOC, 1);
  else
    print_stack_frame_to_uiout (uiout, frame, 0, LOCATION, 0);
}

void
print_selected_thread_frame (struct ui_out *uiout,
			     user_selected_what selection)
{
  thread_info *tp = inferior_thread ();

  if (selection & USER_SELECTED_THREAD)
    {
      if (uiout->is_mi_like_p ())
	{
	  uiout->field_signed ("new-thread-id", tp->global_num);
	  if (tp->has_simd_lanes ())
	    uiout->field_signed ("lane-id", tp->current_simd_lane ());
	}
      else
	{
	  uiout->text ("[Switching to thread ");
	  uiout->field_string ("new-thread-id", print_thread_id (tp));
	  if (tp->has_simd_lanes ())
	    {
	      uiout->text (string_printf (", lane %d",
					  tp->current_simd_lane ()));
	      uiout->text (" (");
	      uiout->text (target_lane_to_str (tp, tp->current_simd_lane ()));
	    }
	  else
	    {
	      uiout->text (" (");
	      uiout->text (target_pid_to_str (inferior_ptid));
	    }
	  uiout->text (")]");
	}
    }

  if (tp->state == THREAD_RUNNING)
    {
      if (selection & USER_SELECTED_THREAD)
	uiout->text ("(running)\n");
    }
  else if (selection & USER_SELECTED_FRAME)
    {
      if (selection & USER_SELECTED_THREAD)
	{
	  uiout->text ("\n");
	  warn_if_current_lane_is_inactive ();
	}

      if (has_stack_frames ())
	print_current_frame (uiout, true);
    }
}

/* "thread".  */

static void
thread_command (const char *tidstr, int from_tty)
{
  if (tidstr == nullptr)
    {
      if (inferior_ptid == null_ptid)
	error (_("No thread selected"));

      if (target_has_stack ())
	{
	  thread_info *tp = inferior_thread ();

	  if (tp->state == THREAD_EXITED)
	    vorn_printf (_("[Current thread is %s (%s) (exited)]\n"),
			 print_thread_id (tp),
			 target_pid_to_str (inferior_ptid).c_str ());
	  else if (tp->has_simd_lanes ())
	    vorn_printf (_("[Current thread is %s, lane %d (%s)]\n"),
			 print_thread_id (tp), tp->current_simd_lane (),
			 target_lane_to_str (tp, tp->current_simd_lane ())
			   .c_str ());
	  else
	    vorn_printf (_("[Current thread is %s (%s)]\n"),
			 print_thread_id (tp),
			 target_pid_to_str (inferior_ptid).c_str ());
	}
      else
	error (_("No stack."));
    }
  else
    {
      ptid_t previous_ptid = inferior_ptid;

      thread_select (tidstr, parse_thread_id (tidstr, nullptr), -1);

      /* Selecting the thread that was current prints it here; any other
	 selection tells the interpreters, which print it.  */
      if (inferior_ptid == previous_ptid)
	print_selected_thread_frame (current_uiout,
				     USER_SELECTED_THREAD
				     | USER_SELECTED_FRAME);
      else
	vorn::observers::user_selected_context_changed.notify
	  (USER_SELECTED_THREAD | USER_SELECTED_FRAME);
    }
}

/* "thread apply".  */

static void
thread_apply_all_command (const char *cmd, int from_tty)
{
  thread_apply_all_options opts;
  qcs_flags flags;

  auto group = make_thread_apply_all_options_def_group (&opts, &flags);
  vorn::option::process_options
    (&cmd, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, group);

  validate_flags_qcs ("thread apply all", &flags);

  if (cmd == nullptr || *cmd == '\0')
    error (_("Please specify a command at the end of 'thread apply all'"));

  update_thread_list ();

  int tc = 0;
  for (thread_info *tp ATTRIBUTE_UNUSED : all_non_exited_threads ())
    tc++;
  if (tc == 0)
    return;

  /* References keep threads that exit while the commands run.  */
  std::vector<thread_info_ref> thr_list_cpy;
  thr_list_cpy.reserve (tc);
  for (thread_info *tp : all_non_exited_threads ())
    thr_list_cpy.push_back (thread_info_ref::new_reference (tp));
  vorn_assert (thr_list_cpy.size () == (size_t) tc);

  auto descending = [] (const thread_info_ref &a, const thread_info_ref &b)
    {
      if (a->inf->num != b->inf->num)
	return a->inf->num > b->inf->num;
      return a->per_inf_num > b->per_inf_num;
    };
  auto ascending = [&] (const thread_info_ref &a, const thread_info_ref &b)
    {
      return descending (b, a);
    };
  if (opts.ascending)
    std::sort (thr_list_cpy.begin (), thr_list_cpy.end (), ascending);
  else
    std::sort (thr_list_cpy.begin (), thr_list_cpy.end (), descending);

  scoped_restore_current_thread restore_thread;
  for (thread_info_ref &thr : thr_list_cpy)
    if (switch_to_thread_if_alive (thr.get ()))
      thr_lane_try_catch_cmd (false, thr.get (), 0, {}, cmd, from_tty,
			      flags);
}

static void
thread_apply_command (const char *tidlist, int from_tty)
{
  qcs_flags flags;
  const char *cmd = nullptr;

  if (tidlist == nullptr || *tidlist == '\0')
    error (_("Please specify a thread ID list"));

  tid_range_parser parser (tidlist, current_inferior ()->num);
  while (!parser.finished ())
    {
      int inf_num, thr_start, thr_end;

      if (!parser.get_tid_range (&inf_num, &thr_start, &thr_end))
	break;
    }

  cmd = parser.cur_tok ();

  auto group = make_thread_apply_options_def_group (&flags);
  vorn::option::process_options
    (&cmd, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, group);

  validate_flags_qcs ("thread apply", &flags);

  if (*cmd == '\0')
    error (_("Please specify a command following the thread ID list"));

  if (tidlist == cmd || isdigit ((unsigned char) cmd[0]))
    invalid_thread_id_error (cmd);

  scoped_restore_current_thread restore_thread;

  parser.init (tidlist, current_inferior ()->num);
  while (!parser.finished ())
    {
      struct thread_info *tp = nullptr;
      struct inferior *inf;
      int inf_num, thr_num;

      parser.get_tid (&inf_num, &thr_num);
      inf = find_inferior_id (inf_num);
      if (inf != nullptr)
	for (thread_info *it : inf->threads ())
	  if (it->per_inf_num == thr_num)
	    {
	      tp = it;
	      break;
	    }

      if (tp == nullptr)
	{
	  if (parser.in_star_range ())
	    {
	      if (inf == nullptr)
		{
		  warning (_("Unknown inferior %d"), inf_num);
		  parser.skip_range ();
		  continue;
		}

	      /* No thread has a higher number than the last one handed
		 out.  */
	      if (thr_num >= inf->highest_thread_num)
		parser.skip_range ();

	      /* Numbers without a thread are passed over silently.  */
	      continue;
	    }

	  if (show_inferior_qualified_tids () || parser.tid_is_qualified ())
	    warning (_("Unknown thread %d.%d"), inf_num, thr_num);
	  else
	    warning (_("Unknown thread %d"), thr_num);
	  continue;
	}

      if (parser.in_star_range () && thr_num >= inf->highest_thread_num)
	parser.skip_range ();

      if (!switch_to_thread_if_alive (tp))
	{
	  warning (_("Thread %s has terminated."), print_thread_id (tp));
	  continue;
	}

      thr_lane_try_catch_cmd (false, tp, 0, {}, cmd, from_tty, flags);
    }
}

static void
taas_command (const char *cmd, int from_tty)
{
  if (cmd == nullptr || *cmd == '\0')
    error (_("Please specify a command to apply on all threads"));
  std::string expanded = std::string ("thread apply all -s ") + cmd;
  execute_command (expanded.c_str (), from_tty);
}

static void
tfaas_command (const char *cmd, int from_tty)
{
  if (cmd == nullptr || *cmd == '\0')
    error (_("Please specify a command to apply on all frames of all "
	     "threads"));
  std::string expanded
    = std::string ("thread apply all -s -- frame apply all -s ") + cmd;
  execute_command (expanded.c_str (), from_tty);
}

/* "thread name" and "thread find".  */

static void
thread_name_command (const char *arg, int from_tty)
{
  if (inferior_ptid == null_ptid)
    error (_("No thread selected"));

  arg = skip_spaces (arg);

  thread_info *info = inferior_thread ();
  info->set_name (arg != nullptr && *arg != '\0'
		  ? make_unique_xstrdup (arg) : nullptr);
}

static void
thread_find_command (const char *arg, int from_tty)
{
  int match = 0;

  if (arg == nullptr || *arg == '\0')
    error (_("Command requires an argument."));

  const char *tmp = xre_comp (arg);
  if (tmp != nullptr)
    error (_("Invalid regexp (%s): %s"), tmp, arg);

  /* Text searched is never changed by the commands, so the selection
     only moves between inferiors for the target's names.  */
  scoped_restore_current_thread restore_thread;

  update_thread_list ();

  for (thread_info *tp : all_threads ())
    {
      switch_to_inferior_no_thread (tp->inf);

      if (tp->name () != nullptr && xre_exec (tp->name ()))
	{
	  vorn_printf (_("Thread %s has name '%s'\n"),
		       print_thread_id (tp), tp->name ());
	  match++;
	}

      tmp = target_thread_name (tp);
      if (tmp != nullptr && xre_exec (tmp))
	{
	  vorn_printf (_("Thread %s has target name '%s'\n"),
		       print_thread_id (tp), tmp);
	  match++;
	}

      if (tp->has_simd_lanes ())
	{
	  vornarch *arch = target_thread_architecture (tp->ptid);
	  int used = vornarch_used_lanes_count (arch, tp);
	  for (int lane = 0; lane < used; lane++)
	    {
	      std::string name = target_lane_to_str (tp, lane);
	      if (!name.empty () && xre_exec (name.c_str ()))
		{
		  vorn_printf (_("Thread %s, lane %d has target id '%s'\n"),
			       print_thread_id (tp), lane, name.c_str ());
		  match++;
		}
	    }
	}
      else
	{
	  std::string name = target_pid_to_str (tp->ptid);
	  if (!name.empty () && xre_exec (name.c_str ()))
	    {
	      vorn_printf (_("Thread %s has target id '%s'\n"),
			   print_thread_id (tp), name.c_str ());
	      match++;
	    }
	}

      tmp = target_extra_thread_info (tp);
      if (tmp != nullptr && xre_exec (tmp))
	{
	  vorn_printf (_("Thread %s has extra info '%s'\n"),
		       print_thread_id (tp), tmp);
	  match++;
	}
    }
  if (match == 0)
    vorn_printf (_("No threads match '%s'\n"), arg);
}

/* "info threads".  */

/* Whether THR is shown by a listing of REQUESTED_THREADS (global numbers
   when GLOBAL_IDS) of process PID (-1: any).  */

static bool
should_print_thread (const char *requested_threads, int default_inf_num,
		     int global_ids, int pid, struct thread_info *thr)
{
  if (requested_threads != nullptr && *requested_threads != '\0')
    {
      int in_list;
      if (global_ids)
	in_list = number_is_in_list (requested_threads, thr->global_num);
      else
	in_list = tid_is_in_list (requested_threads, default_inf_num,
				  thr->inf->num, thr->per_inf_num);
      if (!in_list)
	return false;
    }

  if (pid != -1 && thr->ptid.pid () != pid)
    {
      if (requested_threads != nullptr && *requested_threads != '\0')
	error (_("Requested thread not found in requested process"));
      return false;
    }

  return thr->state != THREAD_EXITED;
}

static void
print_thread_row (struct ui_out *uiout, thread_info *tp,
		  thread_info *current_thread, bool show_global_ids)
{
  ui_out_emit_tuple tuple_emitter (uiout, nullptr);

  if (!uiout->is_mi_like_p ())
    {
      if (tp == current_thread)
	uiout->field_string ("current", "*");
      else
	uiout->field_skip ("current");

      uiout->field_string ("id-in-tg", print_thread_id (tp));
    }

  if (show_global_ids || uiout->is_mi_like_p ())
    uiout->field_signed ("id", tp->global_num);

  /* The frame printer reads the thread's registers.  */
  switch_to_thread (tp);

  if (uiout->is_mi_like_p ())
    {
      uiout->field_string ("target-id", target_pid_to_str (tp->ptid));

      const char *extra_info = target_extra_thread_info (tp);
      if (extra_info != nullptr)
	uiout->field_string ("details", extra_info);

      const char *name = thread_name (tp);
      if (name != nullptr)
	uiout->field_string ("name", name);
    }
  else
    uiout->field_string ("target-id", thread_target_id_str (tp));

  if (tp->state == THREAD_RUNNING)
    uiout->text ("(running)\n");
  else
    print_current_frame (uiout, false);

  if (uiout->is_mi_like_p ())
    {
      const char *state = tp->state == THREAD_RUNNING ? "running"
						      : "stopped";
      uiout->field_string ("state", state);

      int core = target_core_of_thread (tp->ptid);
      if (core != -1)
	uiout->field_signed ("core", core);
    }
}

static void
print_thread_info_1 (struct ui_out *uiout, const char *requested_threads,
		     int global_ids, int pid, int show_global_ids)
{
  int default_inf_num = current_inferior ()->num;

  update_thread_list ();

  thread_info *current_thread = nullptr;
  if (inferior_ptid != null_ptid)
    current_thread = inferior_thread ();
  bool current_exited = false;

  {
    scoped_restore_current_thread restore_thread;

    vorn::optional<ui_out_emit_list> list_emitter;
    vorn::optional<ui_out_emit_table> table_emitter;

    if (uiout->is_mi_like_p ())
      list_emitter.emplace (uiout, "threads");
    else
      {
	int n_threads = 0;
	/* The width of the target-id column: the longest text shown.  */
	size_t target_id_col_width = 17;

	for (thread_info *tp : all_threads ())
	  {
	    switch_to_inferior_no_thread (tp->inf);
	    if (!should_print_thread (requested_threads, default_inf_num,
				      global_ids, pid, tp))
	      continue;

	    target_id_col_width
	      = std::max (target_id_col_width,
			  thread_target_id_str (tp).size ());
	    ++n_threads;
	  }

	if (n_threads == 0)
	  {
	    if (requested_threads == nullptr || *requested_threads == '\0')
	      uiout->message (_("No threads.\n"));
	    else
	      uiout->message (_("No threads match '%s'.\n"),
			      requested_threads);
	    return;
	  }

	table_emitter.emplace (uiout, show_global_ids ? 5 : 4,
			       n_threads, "threads");

	uiout->table_header (1, ui_left, "current", "");
	uiout->table_header (4, ui_left, "id-in-tg", "Id");
	if (show_global_ids)
	  uiout->table_header (4, ui_left, "id", "GId");
	uiout->table_header (target_id_col_width, ui_left, "target-id",
			     "Target Id");
	uiout->table_header (1, ui_left, "frame", "Frame");
	uiout->table_body ();
      }

    for (auto &inf : inferior_list)
      for (thread_info *tp : inf->threads ())
	{
	  if (tp == current_thread && tp->state == THREAD_EXITED)
	    current_exited = true;

	  if (!should_print_thread (requested_threads, default_inf_num,
				    global_ids, pid, tp))
	    continue;

	  print_thread_row (uiout, tp, current_thread, show_global_ids);
	}
  }

  if (pid == -1 && requested_threads == nullptr)
    {
      if (uiout->is_mi_like_p () && inferior_ptid != null_ptid)
	uiout->field_signed ("current-thread-id", current_thread->global_num);

      if (inferior_ptid != null_ptid && current_exited)
	uiout->message ("\n\
The current thread <Thread ID %s> has terminated.  See `help thread'.\n",
			print_thread_id (inferior_thread ()));
      else if (thread_count (nullptr) > 0 && inferior_ptid == null_ptid)
	uiout->message ("\n\
No selected thread.  See `help thread'.\n");
    }
}

void
print_thread_info (struct ui_out *uiout, const char *requested_threads,
		   int pid)
{
  print_thread_info_1 (uiout, requested_threads, 1, pid, 0);
}

static void
info_threads_command (const char *arg, int from_tty)
{
  info_threads_opts opts;

  auto grp = make_info_threads_options_def_group (&opts);
  vorn::option::process_options
    (&arg, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR, grp);

  print_thread_info_1 (current_uiout, arg, 0, -1, opts.show_global_ids);
}

/* SIMD lanes.  */

int
find_first_active_simd_lane (simd_lanes_mask_t mask)
{
  if (mask == 0)
    return -1;
  return __builtin_ctzll (mask);
}

bool
is_simd_lane_active (simd_lanes_mask_t mask, int lane)
{
  return (mask & ((simd_lanes_mask_t) 1 << (lane % 64))) != 0;
}

/* The supported and used lane counts of THR's architecture.  */

static int
supported_lanes_count (thread_info *thr)
{
  return vornarch_supported_lanes_count
    (target_thread_architecture (thr->ptid), thr);
}

static int
used_lanes_count (thread_info *thr)
{
  return vornarch_used_lanes_count
    (target_thread_architecture (thr->ptid), thr);
}

void
switch_to_lane (int lane)
{
  thread_info *tp = inferior_thread ();

  if (lane < 0 || lane >= supported_lanes_count (tp))
    error (_("Lane %d does not exist on this thread."), lane);

  tp->set_current_simd_lane (lane);
  select_frame (get_current_frame ());
}

void
warn_if_current_lane_is_inactive ()
{
  thread_info *tp = inferior_thread ();
  if (tp->executing ())
    return;
  if (!tp->is_simd_lane_active (tp->current_simd_lane ()))
    warning (_("Current lane is inactive."));
}

scoped_restore_current_simd_lane::scoped_restore_current_simd_lane
  (thread_info *thr)
  : m_thr (thread_info_ref::new_reference (thr)),
    m_current_simd_lane (thr->current_simd_lane ())
{
}

scoped_restore_current_simd_lane::~scoped_restore_current_simd_lane ()
{
  m_thr->set_current_simd_lane (m_current_simd_lane);
}

struct info_lanes_opts
{
  bool show_all = false;
  bool only_active = false;
  bool only_inactive = false;
};

static const vorn::option::option_def info_lanes_option_defs[] = {
  vorn::option::flag_option_def<info_lanes_opts> {
    "all",
    [] (info_lanes_opts *opts) { return &opts->show_all; },
    N_("All lanes (active, inactive and unused)."),
  },
  vorn::option::flag_option_def<info_lanes_opts> {
    "active",
    [] (info_lanes_opts *opts) { return &opts->only_active; },
    N_("Only active lanes."),
  },
  vorn::option::flag_option_def<info_lanes_opts> {
    "inactive",
    [] (info_lanes_opts *opts) { return &opts->only_inactive; },
    N_("Only inactive lanes."),
  },
};

static vorn::option::option_def_group
make_info_lanes_options_def_group (info_lanes_opts *opts)
{
  return { { info_lanes_option_defs }, opts };
}

static std::array<vorn::option::option_def_group, 2>
make_lane_apply_options_def_group (qcs_flags *flags, info_lanes_opts *opts)
{
  return {{
    { { thr_qcs_flags_option_defs }, flags },
    { { info_lanes_option_defs }, opts },
  }};
}

/* Whether LANE of THREAD passes OPTS and is named by REQUESTED_LANES (all
   lanes when null or empty).  */

static bool
should_print_lane (const char *requested_lanes, thread_info *thread,
		   int lane, const info_lanes_opts &opts, int used_count)
{
  if (!opts.show_all)
    {
      bool active = thread->is_simd_lane_active (lane);
      if (opts.only_active && !active)
	return false;
      if (opts.only_inactive && active)
	return false;
      if (lane >= used_count)
	return false;
    }
  return (requested_lanes == nullptr || *requested_lanes == '\0'
	  || number_is_in_list (requested_lanes, lane));
}

static void
print_lane_row (struct ui_out *uiout, thread_info *tp, int lane,
		bool is_current, int used_count)
{
  ui_out_emit_tuple tuple_emitter (uiout, nullptr);

  if (!uiout->is_mi_like_p ())
    {
      if (is_current)
	uiout->field_string ("current", "*");
      else
	uiout->field_skip ("current");
    }

  uiout->field_signed ("id", lane);

  bool unused = lane >= used_count;
  bool active = tp->is_simd_lane_active (lane);
  const char *state = (unused ? "U"
		       : tp->state == THREAD_RUNNING ? "R"
		       : active ? "A" : "I");
  uiout->field_string ("state", state);
  uiout->field_string ("target-id", target_lane_to_str (tp, lane));

  if (tp->state == THREAD_RUNNING)
    uiout->text ("(running)\n");
  else if (unused)
    uiout->text ("(unused)\n");
  else if (active)
    print_current_frame (uiout, false);
  else
    uiout->text ("(inactive)\n");
}

static void
print_lane_info_1 (struct ui_out *uiout, const char *requested_lanes,
		   const info_lanes_opts &opts)
{
  if (inferior_ptid == null_ptid)
    error (_("No thread selected."));

  thread_info *tp = inferior_thread ();
  scoped_restore_current_simd_lane restore_lane (tp);
  int current_lane = tp->current_simd_lane ();

  int supported = supported_lanes_count (tp);
  int used = used_lanes_count (tp);
  bool has_lanes = tp->has_simd_lanes ();

  /* A thread without lanes shows lane 0 as its only used lane.  */
  if (!has_lanes)
    {
      supported = std::min (supported, 1);
      used = 1;
    }

  int n_lanes = 0;
  size_t target_id_col_width = 17;
  for (int lane = 0; lane < supported; lane++)
    if (should_print_lane (requested_lanes, tp, lane, opts, used))
      {
	n_lanes++;
	if (!uiout->is_mi_like_p ())
	  target_id_col_width
	    = std::max (target_id_col_width,
			target_lane_to_str (tp, lane).size ());
      }

  if (supported == 0 || n_lanes == 0)
    {
      if (requested_lanes == nullptr || *requested_lanes == '\0')
	uiout->message (_("No lanes.\n"));
      else
	uiout->message (_("No lanes match '%s'.\n"), requested_lanes);
      return;
    }

  vorn::optional<ui_out_emit_list> list_emitter;
  vorn::optional<ui_out_emit_table> table_emitter;
  if (uiout->is_mi_like_p ())
    list_emitter.emplace (uiout, "lanes");
  else
    {
      table_emitter.emplace (uiout, 5, n_lanes, "lanes");
      uiout->table_header (1, ui_left, "current", "");
      uiout->table_header (4, ui_left, "id", "Id");
      uiout->table_header (5, ui_left, "state", "State");
      uiout->table_header (target_id_col_width, ui_left, "target-id",
			   "Target Id");
      uiout->table_header (1, ui_left, "frame", "Frame");
      uiout->table_body ();
    }

  for (int lane = 0; lane < supported; lane++)
    {
      if (!should_print_lane (requested_lanes, tp, lane, opts, used))
	continue;
      /* The frame line shows what this lane sees.  */
      tp->set_current_simd_lane (lane);
      print_lane_row (uiout, tp, lane, lane == current_lane, used);
    }
}

void
print_lane_info (struct ui_out *uiout, const char *requested_lanes)
{
  info_lanes_opts opts;
  opts.show_all = true;
  print_lane_info_1 (uiout, requested_lanes, opts);
}

static void
info_lanes_command (const char *arg, int from_tty)
{
  info_lanes_opts opts;
  auto grp = make_info_lanes_options_def_group (&opts);
  vorn::option::process_options
    (&arg, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR, grp);
  print_lane_info_1 (current_uiout, arg, opts);
}

static void
lane_command (const char *arg, int from_tty)
{
  if (inferior_ptid == null_ptid)
    error (_("No thread selected"));

  thread_info *tp = inferior_thread ();
  if (arg == nullptr)
    {
      if (!target_has_stack ())
	error (_("No stack."));

      int lane = tp->current_simd_lane ();
      if (tp->state == THREAD_EXITED)
	vorn_printf (_("[Current lane is %d, thread %s (%s) (exited)]\n"),
		     lane, print_thread_id (tp),
		     target_lane_to_str (tp, lane).c_str ());
      else
	vorn_printf (_("[Current lane is %d, thread %s (%s)]\n"),
		     lane, print_thread_id (tp),
		     target_lane_to_str (tp, lane).c_str ());
      return;
    }

  switch_to_lane (parse_and_eval_long (arg));
  vorn::observers::user_selected_context_changed.notify
    (USER_SELECTED_THREAD | USER_SELECTED_FRAME);
}

/* Run CMD for LANE of the current thread, when it passes OPTS.  */

static void
lane_apply_one (thread_info *tp, int lane, const char *cmd, int from_tty,
		const qcs_flags &flags)
{
  select_frame (get_current_frame ());
  thr_lane_try_catch_cmd (true, tp, lane, {}, cmd, from_tty, flags);
}

static void
lane_apply_all_command (const char *cmd, int from_tty)
{
  qcs_flags flags;
  info_lanes_opts opts;
  auto group = make_lane_apply_options_def_group (&flags, &opts);
  vorn::option::process_options
    (&cmd, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, group);

  validate_flags_qcs ("lane apply all", &flags);

  if (cmd == nullptr || *cmd == '\0')
    error (_("Please specify a command at the end of 'lane apply all'"));

  if (inferior_ptid == null_ptid)
    return;

  thread_info *tp = inferior_thread ();
  scoped_restore_current_simd_lane restore_lane (tp);
  frame_id saved_frame_id;
  int saved_frame_level;
  save_selected_frame (&saved_frame_id, &saved_frame_level);
  SCOPE_EXIT { restore_selected_frame (saved_frame_id, saved_frame_level); };
  int supported = supported_lanes_count (tp);
  int used = used_lanes_count (tp);

  for (int lane = 0; lane < supported; lane++)
    if (should_print_lane (nullptr, tp, lane, opts, used))
      lane_apply_one (tp, lane, cmd, from_tty, flags);
}

static void
lane_apply_command (const char *lane_list, int from_tty)
{
  if (lane_list == nullptr || *lane_list == '\0')
    error (_("Please specify a lane ID list"));

  number_or_range_parser parser (lane_list);
  while (!parser.finished ())
    parser.get_number ();

  const char *cmd = parser.cur_tok ();

  qcs_flags flags;
  info_lanes_opts opts;
  auto group = make_lane_apply_options_def_group (&flags, &opts);
  vorn::option::process_options
    (&cmd, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, group);

  validate_flags_qcs ("lane apply", &flags);

  if (*cmd == '\0')
    error (_("Please specify a command following the lane ID list"));

  if (lane_list == cmd || isdigit ((unsigned char) cmd[0]))
    invalid_thread_id_error (cmd);

  if (inferior_ptid == null_ptid)
    return;

  thread_info *tp = inferior_thread ();
  scoped_restore_current_simd_lane restore_lane (tp);
  frame_id saved_frame_id;
  int saved_frame_level;
  save_selected_frame (&saved_frame_id, &saved_frame_level);
  SCOPE_EXIT { restore_selected_frame (saved_frame_id, saved_frame_level); };
  int supported = supported_lanes_count (tp);
  int used = used_lanes_count (tp);

  parser.init (lane_list);
  while (!parser.finished ())
    {
      int lane = parser.get_number ();
      if (lane >= supported)
	{
	  warning (_("Lane %d does not exist on this thread."), lane);
	  continue;
	}
      if (!should_print_lane (nullptr, tp, lane, opts, used))
	continue;
      lane_apply_one (tp, lane, cmd, from_tty, flags);
    }
}

/* The convenience variables of the current thread and lane.  */

static struct value *
thread_num_make_value_helper (struct vornarch *arch, int global)
{
  int int_val = 0;
  if (inferior_ptid != null_ptid)
    {
      thread_info *tp = inferior_thread ();
      int_val = global ? tp->global_num : tp->per_inf_num;
    }
  return value_from_longest (builtin_type (arch)->builtin_int, int_val);
}

static struct value *
thread_make_value (struct vornarch *arch, struct internalvar *var,
		   void *ignore)
{
  return thread_num_make_value_helper (arch, 0);
}

static struct value *
global_thread_id_make_value (struct vornarch *arch, struct internalvar *var,
			     void *ignore)
{
  return thread_num_make_value_helper (arch, 1);
}

static struct value *
inferior_thread_count_make_value (struct vornarch *arch,
				  struct internalvar *var, void *ignore)
{
  int int_val = 0;
  if (inferior_ptid != null_ptid)
    for (thread_info *tp ATTRIBUTE_UNUSED
	   : current_inferior ()->non_exited_threads ())
      int_val++;
  return value_from_longest (builtin_type (arch)->builtin_int, int_val);
}

static struct value *
lane_make_value (struct vornarch *arch, struct internalvar *var,
		 void *ignore)
{
  int lane = 0;
  if (inferior_ptid != null_ptid)
    lane = inferior_thread ()->current_simd_lane ();
  return value_from_longest (builtin_type (arch)->builtin_int, lane);
}

static struct value *
lane_count_make_value (struct vornarch *arch, struct internalvar *var,
		       void *ignore)
{
  int count = 0;
  if (inferior_ptid != null_ptid)
    count = vornarch_used_lanes_count
      (get_frame_arch (get_selected_frame (nullptr)), inferior_thread ());
  return value_from_longest (builtin_type (arch)->builtin_int, count);
}

/* TEXT as a char array with its NUL, an internal variable's value.  */

static struct value *
string_make_value (struct vornarch *arch, const std::string &text)
{
  struct type *char_type = builtin_type (arch)->builtin_char;
  struct type *array_type
    = lookup_array_range_type (char_type, 0, text.size ());
  struct value *val = allocate_value (array_type);
  memcpy (value_contents_raw (val).data (), text.c_str (),
	  text.size () + 1);
  VALUE_LVAL (val) = lval_internalvar;
  return val;
}

static struct value *
dispatch_pos_make_value (struct vornarch *arch, struct internalvar *var,
			 void *ignore)
{
  std::string text;
  if (inferior_ptid != null_ptid)
    text = target_dispatch_pos_str (inferior_thread ());
  return string_make_value (arch, text);
}

static struct value *
thread_workgroup_pos_make_value (struct vornarch *arch,
				 struct internalvar *var, void *ignore)
{
  std::string text;
  if (inferior_ptid != null_ptid)
    text = target_thread_workgroup_pos_str (inferior_thread ());
  return string_make_value (arch, text);
}

static struct value *
lane_workgroup_pos_make_value (struct vornarch *arch,
			       struct internalvar *var, void *ignore)
{
  std::string text;
  if (inferior_ptid != null_ptid)
    {
      thread_info *tp = inferior_thread ();
      text = target_lane_workgroup_pos_str (tp, tp->current_simd_lane ());
    }
  return string_make_value (arch, text);
}

static const struct internalvar_funcs thread_funcs
  = { thread_make_value, nullptr };
static const struct internalvar_funcs gthread_funcs
  = { global_thread_id_make_value, nullptr };
static const struct internalvar_funcs inferior_thread_count_funcs
  = { inferior_thread_count_make_value, nullptr };
static const struct internalvar_funcs lane_funcs
  = { lane_make_value, nullptr };
static const struct internalvar_funcs lane_count_funcs
  = { lane_count_make_value, nullptr };
static const struct internalvar_funcs thread_workgroup_pos_funcs
  = { thread_workgroup_pos_make_value, nullptr };
static const struct internalvar_funcs lane_workgroup_pos_funcs
  = { lane_workgroup_pos_make_value, nullptr };
static const struct internalvar_funcs dispatch_pos_funcs
  = { dispatch_pos_make_value, nullptr };

/* Completion.  */

/* "info threads" and "info lanes": their options, then, before any
   argument, every option and the word "ID".  */

static void
complete_options_or_id (completion_tracker &tracker, const char *text,
			const vorn::option::option_def_group group)
{
  if (vorn::option::complete_options
	(tracker, &text, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND,
	 group))
    return;

  if (*text == '\0')
    {
      vorn::option::complete_on_all_options (tracker, group);
      /* What the command takes after its options.  */
      tracker.add_completion ("ID");
    }
}

static void
info_threads_command_completer (struct cmd_list_element *ignore,
				completion_tracker &tracker,
				const char *text, const char *word_ignored)
{
  complete_options_or_id (tracker, text,
			  make_info_threads_options_def_group (nullptr));
}

static void
info_lanes_command_completer (struct cmd_list_element *ignore,
			      completion_tracker &tracker,
			      const char *text, const char *word_ignored)
{
  complete_options_or_id (tracker, text,
			  make_info_lanes_options_def_group (nullptr));
}

static void
thread_apply_all_command_completer (cmd_list_element *ignore,
				    completion_tracker &tracker,
				    const char *text, const char *word)
{
  vorn::option::complete_options_and_command
    (tracker, text, make_thread_apply_all_options_def_group (nullptr,
							     nullptr));
}

static void
lane_apply_all_command_completer (cmd_list_element *ignore,
				  completion_tracker &tracker,
				  const char *text, const char *word)
{
  vorn::option::complete_options_and_command
    (tracker, text, make_lane_apply_options_def_group (nullptr, nullptr));
}

/* Move TEXT past the ID list at its start, which ends at CMD: false when
   there is nothing after a finished list yet (no blank), so that the list
   itself is still being typed.  */

static bool
skip_id_list (completion_tracker &tracker, const char *&text,
	      const char *cmd, bool finished)
{
  /* No list yet.  */
  if (cmd == text)
    return false;
  /* Still typing the last ID.  */
  if (finished && cmd > text && !isspace (cmd[-1]))
    return false;

  tracker.advance_custom_word_point_by (cmd - text);
  text = cmd;
  return true;
}

static void
thread_apply_command_completer (cmd_list_element *ignore,
				completion_tracker &tracker,
				const char *text, const char *word)
{
  /* The word point moves past the list, which complete_options does not
     see.  */
  tracker.set_use_custom_word_point (true);

  tid_range_parser parser (text, current_inferior ()->num);
  try
    {
      while (!parser.finished ())
	{
	  int inf_num, thr_start, thr_end;
	  if (!parser.get_tid_range (&inf_num, &thr_start, &thr_end))
	    break;
	  if (parser.in_star_range () || parser.in_thread_range ())
	    parser.skip_range ();
	}
    }
  catch (const vorn_exception_error &ex)
    {
      /* A seemingly negative number may start an option.  */
    }

  if (!skip_id_list (tracker, text, parser.cur_tok (), parser.finished ()))
    return;
  const auto group = make_thread_apply_options_def_group (nullptr);
  vorn::option::complete_options_and_command (tracker, text, group);
}

static void
lane_apply_command_completer (cmd_list_element *ignore,
			      completion_tracker &tracker,
			      const char *text, const char *word)
{
  tracker.set_use_custom_word_point (true);

  number_or_range_parser parser (text);
  try
    {
      while (!parser.finished ())
	parser.get_number ();
    }
  catch (const vorn_exception_error &ex)
    {
      /* A seemingly negative number may start an option.  */
    }

  if (!skip_id_list (tracker, text, parser.cur_tok (), parser.finished ()))
    return;
  vorn::option::complete_options_and_command
    (tracker, text, make_lane_apply_options_def_group (nullptr, nullptr));
}

static void
show_print_thread_events (struct ui_file *file, int from_tty,
			  struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Printing of thread events is %s.\n"), value);
}

static void
show_debug_threads (struct ui_file *file, int from_tty,
		    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Thread debugging is \"%s\".\n"), value);
}

static cmd_list_element *thread_cmd_list;
static cmd_list_element *thread_apply_list;
static cmd_list_element *lane_cmd_list;
static cmd_list_element *lane_apply_list;

void _initialize_thread ();
void
_initialize_thread ()
{
  cmd_list_element *c;

  const auto info_threads_opts = make_info_threads_options_def_group (nullptr);
  static std::string info_threads_help
    = vorn::option::build_help (_("\
Display currently known threads.\n\
Usage: info threads [OPTION]... [ID]...\n\
If ID is given, it is a space-separated list of IDs of threads to display.\n\
Otherwise, all threads are displayed.\n\
\n\
Options:\n\
%OPTIONS%"),
				info_threads_opts);
  c = add_info ("threads", info_threads_command, info_threads_help.c_str ());
  set_cmd_completer_handle_brkchars (c, info_threads_command_completer);

  const auto info_lanes_opts = make_info_lanes_options_def_group (nullptr);
  static std::string info_lanes_help
    = vorn::option::build_help (_("\
Display currently known lanes.\n\
Usage: info lanes [OPTION]... [ID]...\n\
\n\
Options:\n\
%OPTIONS%\n\
\n\
If ID is given, it is a space-separated list of IDs of lanes to display.\n\
Otherwise, all lanes are displayed."),
				info_lanes_opts);
  c = add_info ("lanes", info_lanes_command, info_lanes_help.c_str ());
  set_cmd_completer_handle_brkchars (c, info_lanes_command_completer);

  add_prefix_cmd ("lane", class_run, lane_command, _("\
Use this command to switch between lanes.\n\
The new lane ID must be currently known."),
		  &lane_cmd_list, 1, &cmdlist);

  c = add_prefix_cmd ("thread", class_run, thread_command, _("\
Use this command to switch between threads.\n\
The new thread ID must be currently known."),
		      &thread_cmd_list, 1, &cmdlist);
  add_com_alias ("t", c, class_run, 1);

  const auto thread_apply_opts = make_thread_apply_options_def_group (nullptr);
  static std::string thread_apply_help = vorn::option::build_help (_("\
Apply a command to a list of threads.\n\
Usage: thread apply ID... [OPTION]... COMMAND\n\
ID is a space-separated list of IDs of threads to apply COMMAND on.\n\
Prints per-inferior thread number and target system's thread id\n\
followed by COMMAND output.\n\
\n\
By default, an error raised during the execution of COMMAND\n\
aborts \"thread apply\".\n\
\n\
Options:\n\
%OPTIONS%"),
								  thread_apply_opts);
  c = add_prefix_cmd ("apply", class_run, thread_apply_command,
		      thread_apply_help.c_str (), &thread_apply_list, 1,
		      &thread_cmd_list);
  set_cmd_completer_handle_brkchars (c, thread_apply_command_completer);

  const auto thread_apply_all_opts
    = make_thread_apply_all_options_def_group (nullptr, nullptr);
  static std::string thread_apply_all_help = vorn::option::build_help (_("\
Apply a command to all threads.\n\
\n\
Usage: thread apply all [OPTION]... COMMAND\n\
Prints per-inferior thread number and target system's thread id\n\
followed by COMMAND output.\n\
\n\
By default, an error raised during the execution of COMMAND\n\
aborts \"thread apply all\".\n\
\n\
Options:\n\
%OPTIONS%"),
								      thread_apply_all_opts);
  c = add_cmd ("all", class_run, thread_apply_all_command,
	       thread_apply_all_help.c_str (), &thread_apply_list);
  set_cmd_completer_handle_brkchars (c, thread_apply_all_command_completer);

  const auto lane_apply_opts
    = make_lane_apply_options_def_group (nullptr, nullptr);
  static std::string lane_apply_help = vorn::option::build_help (_("\
Apply a command to a list of lanes.\n\
Usage: lane apply ID... [OPTION]... COMMAND\n\
ID is a space-separated list of IDs of lanes to apply COMMAND on.\n\
Prints lane number and target system's lane id\n\
followed by COMMAND output.\n\
\n\
By default, an error raised during the execution of COMMAND\n\
aborts \"lane apply\".\n\
\n\
Options:\n\
%OPTIONS%"),
								lane_apply_opts);
  c = add_prefix_cmd ("apply", class_run, lane_apply_command,
		      lane_apply_help.c_str (), &lane_apply_list, 1,
		      &lane_cmd_list);
  set_cmd_completer_handle_brkchars (c, lane_apply_command_completer);

  static std::string lane_apply_all_help = vorn::option::build_help (_("\
Apply a command to all lanes.\n\
\n\
Usage: lane apply all [OPTION]... COMMAND\n\
Prints lane number and target system's lane id\n\
followed by COMMAND output.\n\
\n\
By default, an error raised during the execution of COMMAND\n\
aborts \"lane apply all\".\n\
\n\
Options:\n\
%OPTIONS%"),
								    lane_apply_opts);
  c = add_cmd ("all", class_run, lane_apply_all_command,
	       lane_apply_all_help.c_str (), &lane_apply_list);
  set_cmd_completer_handle_brkchars (c, lane_apply_all_command_completer);

  c = add_com ("taas", class_run, taas_command, _("\
Apply a command to all threads (ignoring errors and empty output).\n\
Usage: taas [OPTION]... COMMAND\n\
shortcut for 'thread apply all -s [OPTION]... COMMAND'\n\
See \"help thread apply all\" for available options."));
  set_cmd_completer_handle_brkchars (c, thread_apply_all_command_completer);

  c = add_com ("tfaas", class_run, tfaas_command, _("\
Apply a command to all frames of all threads (ignoring errors and empty \
output).\n\
Usage: tfaas [OPTION]... COMMAND\n\
shortcut for 'thread apply all -s -- frame apply all -s [OPTION]... COMMAND'\n\
See \"help frame apply all\" for available options."));
  set_cmd_completer_handle_brkchars (c, frame_apply_all_cmd_completer);

  add_cmd ("name", class_run, thread_name_command, _("\
Set the current thread's name.\n\
Usage: thread name [NAME]\n\
If NAME is not given, then any existing name is removed."),
	   &thread_cmd_list);

  add_cmd ("find", class_run, thread_find_command, _("\
Find threads that match a regular expression.\n\
Usage: thread find REGEXP\n\
Will display thread ids whose name, target ID, or extra info matches REGEXP."),
	   &thread_cmd_list);

  add_setshow_boolean_cmd ("thread-events", no_class,
			   &print_thread_events, _("\
Set printing of thread events (such as thread start and exit)."), _("\
Show printing of thread events (such as thread start and exit)."), nullptr,
			   nullptr,
			   show_print_thread_events,
			   &setprintlist, &showprintlist);

  add_setshow_boolean_cmd ("threads", class_maintenance, &debug_threads, _("\
Set thread debugging."), _("\
Show thread debugging."), _("\
When on messages about thread creation and deletion are printed."),
			   nullptr,
			   show_debug_threads,
			   &setdebuglist, &showdebuglist);

  create_internalvar_type_lazy ("_thread", &thread_funcs, nullptr);
  create_internalvar_type_lazy ("_gthread", &gthread_funcs, nullptr);
  create_internalvar_type_lazy ("_inferior_thread_count",
				&inferior_thread_count_funcs, nullptr);
  create_internalvar_type_lazy ("_lane", &lane_funcs, nullptr);
  create_internalvar_type_lazy ("_lane_count", &lane_count_funcs, nullptr);
  create_internalvar_type_lazy ("_thread_workgroup_pos",
				&thread_workgroup_pos_funcs, nullptr);
  create_internalvar_type_lazy ("_lane_workgroup_pos",
				&lane_workgroup_pos_funcs, nullptr);
  create_internalvar_type_lazy ("_dispatch_pos", &dispatch_pos_funcs,
				nullptr);
}

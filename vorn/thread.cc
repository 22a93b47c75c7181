// Threads: creating, renaming, marking and deleting the threads of each
// inferior, the current thread and its restore guard, the iterators and the
// global step-over chain.

#include "vorn/defs.h"
#include "vorn/thread.h"

#include <algorithm>

#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/utils.h"
#include "vornsupport/common-debug.h"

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

void
thread_info::set_resumed (bool resumed)
{
  if (resumed == m_resumed)
    return;
  m_resumed = resumed;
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
}

void
thread_info::clear_pending_waitstatus ()
{
  vorn_assert (this->has_pending_waitstatus ());
  m_suspend.waitstatus_pending_p = 0;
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

  tp->state = THREAD_EXITED;

  /* What run control held for the thread goes with it.  */
  tp->control.step_resume_breakpoint = nullptr;
  tp->control.exception_resume_breakpoint = nullptr;
  tp->control.single_step_breakpoints = nullptr;
  tp->control.stop_bpstat = nullptr;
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

/* Lookups.  */

thread_info *
find_thread_ptid (inferior *inf, ptid_t ptid)
{
  vorn_assert (inf != nullptr);
  auto it = inf->ptid_thread_map.find (ptid);
  return it != inf->ptid_thread_map.end () ? it->second : nullptr;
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
  return all_threads (targ).size ();
}

thread_info *
iterate_over_threads (int (*callback) (thread_info *, void *), void *data)
{
  for (thread_info *tp : all_threads_safe ())
    if ((*callback) (tp, data))
      return tp;
  return nullptr;
}

std::vector<thread_info *>
all_matching_threads (process_stratum_target *filter_target,
		      ptid_t filter_ptid, bool non_exited)
{
  std::vector<thread_info *> result;
  auto take = [&] (thread_info *tp)
    {
      if (!non_exited || tp->state != THREAD_EXITED)
	result.push_back (tp);
    };

  if (filter_ptid == minus_one_ptid)
    {
      for (auto &inf : inferior_list)
	if (filter_target == nullptr
	    || inf->process_target () == filter_target)
	  for (thread_info &tp : inf->thread_list)
	    take (&tp);
      return result;
    }

  vorn_assert (filter_target != nullptr);
  if (filter_ptid.is_pid ())
    {
      inferior *inf = find_inferior_ptid (filter_target, filter_ptid);
      if (inf != nullptr)
	for (thread_info &tp : inf->thread_list)
	  take (&tp);
      return result;
    }

  thread_info *tp = find_thread_ptid (filter_target, filter_ptid);
  if (tp != nullptr)
    take (tp);
  return result;
}

/* The current thread.  */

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

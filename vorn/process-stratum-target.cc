// Process-level targets: their state queries, the architecture and address
// space of their threads, and following forks and execs.

#include "vorn/defs.h"
#include "vorn/process-stratum-target.h"

#include <stdlib.h>

#include "vorn/inferior.h"
#include "vorn/infrun.h"

// Supplies the default answers of process-level targets and keeps the list of resumed threads
// whose wait status is still pending. The state queries depend on the global inferior_ptid or on
// the pid of the inferior passed in, while the per-thread lookups go from a ptid to its inferior.
// Threads enter and leave the pending list through a pair of maybe_ calls made around state
// changes, and the random pick reads that list without altering it.
process_stratum_target::~process_stratum_target ()
{
  m_resumed_with_pending_wait_status.clear ();
}

bool
process_stratum_target::has_all_memory ()
{
  return inferior_ptid != null_ptid;
}

bool
process_stratum_target::has_memory ()
{
  return inferior_ptid != null_ptid;
}

bool
process_stratum_target::has_stack ()
{
  return inferior_ptid != null_ptid;
}

bool
process_stratum_target::has_registers ()
{
  return inferior_ptid != null_ptid;
}

bool
process_stratum_target::has_execution (inferior *inf)
{
  // A pid of 0 marks an inferior without a process; the current thread plays no part here, unlike
  // in the queries above.
  return inf->pid != 0;
}

struct vornarch *
process_stratum_target::thread_architecture (ptid_t ptid)
{
  inferior *inf = find_inferior_ptid (this, ptid);
  vorn_assert (inf != NULL);
  return inf->vornarch;
}

struct address_space *
process_stratum_target::thread_address_space (ptid_t ptid)
{
  inferior *inf = find_inferior_ptid (this, ptid);
  if (inf == nullptr || inf->aspace == nullptr)
    internal_error (_("Can't determine the current address space of thread "
		      "%s\n"),
		    target_pid_to_str (ptid).c_str ());
  return inf->aspace;
}

void
process_stratum_target::follow_fork (inferior *child_inf, ptid_t child_ptid,
				     enum target_waitkind fork_kind,
				     bool follow_child, bool detach_fork)
{
  // With a null CHILD_INF neither a target push nor a new thread entry takes place.
  if (child_inf != nullptr)
    {
      child_inf->push_target (this);
      add_thread_silent (this, child_ptid);
    }
}

void
process_stratum_target::follow_exec (inferior *follow_inf, ptid_t ptid,
				     const char *execd_pathname)
{
  inferior *orig_inf = current_inferior ();
  if (orig_inf != follow_inf)
    follow_inf->push_target (orig_inf->process_target ());
}

void
process_stratum_target::maybe_add_resumed_with_pending_wait_status
  (thread_info *thread)
{
  // The thread must not be linked yet, even when the test below then adds nothing.
  vorn_assert (!thread->resumed_with_pending_wait_status_node.is_linked ());

  if (thread->resumed () && thread->has_pending_waitstatus ())
    {
      infrun_debug_printf ("adding to resumed threads with event list: %s",
			   thread->ptid.to_string ().c_str ());
      m_resumed_with_pending_wait_status.push_back (*thread);
    }
}

void
process_stratum_target::maybe_remove_resumed_with_pending_wait_status
  (thread_info *thread)
{
  // Call this while both conditions still hold: once either has been cleared, a thread that is
  // still linked trips the assertion in the else branch.
  if (thread->resumed () && thread->has_pending_waitstatus ())
    {
      infrun_debug_printf ("removing from resumed threads with event list: %s",
			   thread->ptid.to_string ().c_str ());
      vorn_assert (thread->resumed_with_pending_wait_status_node.is_linked ());
      m_resumed_with_pending_wait_status.erase
	(m_resumed_with_pending_wait_status.iterator_to (*thread));
    }
  else
    vorn_assert (!thread->resumed_with_pending_wait_status_node.is_linked ());
}

thread_info *
process_stratum_target::random_resumed_with_pending_wait_status
  (inferior *inf, ptid_t filter_ptid)
{
  auto matches = [inf, filter_ptid] (const thread_info &thread)
    {
      return thread.inf == inf && thread.ptid.matches (filter_ptid);
    };

  thread_info_resumed_with_pending_wait_status_list &l
    = m_resumed_with_pending_wait_status;

  unsigned count = 0;
  for (const thread_info &thread : l)
    if (matches (thread))
      count++;
  if (count == 0)
    return nullptr;

  // The quotient stays below 1, so the selector lies in 0 to COUNT - 1. With 3 matches and a
  // quotient of 0.7, 2.1 truncates to 2, the third match.
  int selector = (int) (count * (rand () / (RAND_MAX + 1.0)));
  if (count > 1)
    infrun_debug_printf ("Found %u events, selecting #%d", count, selector);

  auto it = l.begin ();
  for (;; ++it)
    {
      // Cannot run off the end, as the selector is below the number of matches counted in the same
      // list.
      vorn_assert (it != l.end ());
      if (matches (*it))
	{
	  if (selector == 0)
	    break;
	  selector--;
	}
    }
  return &*it;
}

std::set<process_stratum_target *>
all_non_exited_process_targets ()
{
  std::set<process_stratum_target *> targets;
  for (const auto &inf : inferior_list)
    if (inf->pid != 0)
      {
	// Inferiors sharing a target collapse into one set entry.
	process_stratum_target *target = inf->process_target ();
	if (target != nullptr)
	  targets.insert (target);
      }
  return targets;
}

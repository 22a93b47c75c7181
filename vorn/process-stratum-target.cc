// Process-level targets: their state queries, the architecture and address
// space of their threads, and following forks and execs.

#include "vorn/defs.h"
#include "vorn/process-stratum-target.h"

#include "vorn/inferior.h"

process_stratum_target::~process_stratum_target ()
{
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

std::set<process_stratum_target *>
all_non_exited_process_targets ()
{
  std::set<process_stratum_target *> targets;
  for (const auto &inf : inferior_list)
    if (inf->pid != 0)
      {
	process_stratum_target *target = inf->process_target ();
	if (target != nullptr)
	  targets.insert (target);
      }
  return targets;
}

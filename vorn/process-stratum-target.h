// The base of process-level targets: a live process, a core file, a remote
// connection or a trace file.
#pragma once

#include <set>

#include "vorn/target.h"
#include "vorn/thread.h"
#include "vornsupport/intrusive_list.h"

class process_stratum_target : public target_ops
{
public:
  ~process_stratum_target () override = 0;

  enum strata stratum () const override { return process_stratum; }

  /* Memory, a stack and registers exist while a thread is current.  */
  bool has_all_memory () override;
  bool has_memory () override;
  bool has_stack () override;
  bool has_registers () override;
  bool has_execution (inferior *inf) override;

  bool can_async_p () override { return false; }
  bool supports_non_stop () override { return false; }
  bool supports_disable_randomization () override { return false; }

  struct vornarch *thread_architecture (ptid_t ptid) override;
  struct address_space *thread_address_space (ptid_t ptid) override;

  void follow_fork (inferior *child_inf, ptid_t child_ptid,
		    enum target_waitkind fork_kind, bool follow_child,
		    bool detach_fork) override;
  void follow_exec (inferior *follow_inf, ptid_t ptid,
		    const char *execd_pathname) override;

  /* What the target is connected to, or null.  */
  virtual const char *connection_string () { return nullptr; }

  /* Some thread of this target is executing.  */
  bool threads_executing = false;
  /* 0 while not in the connection list.  */
  int connection_number = 0;
  /* Whether resumptions may be committed now.  */
  bool commit_resumed_state = false;

  /* The resumed threads that hold an event not yet reported: THREAD joins
     the list when it is in that state and leaves it before it stops
     being so.  */
  void maybe_add_resumed_with_pending_wait_status (thread_info *thread);
  void maybe_remove_resumed_with_pending_wait_status (thread_info *thread);
  bool has_resumed_with_pending_wait_status () const
  {
    return !m_resumed_with_pending_wait_status.empty ();
  }
  /* One of those threads of INF matching FILTER_PTID, chosen at random
     so that a busy thread cannot starve the others' events; null when
     there is none.  */
  thread_info *random_resumed_with_pending_wait_status (inferior *inf,
							 ptid_t filter_ptid);

private:
  thread_info_resumed_with_pending_wait_status_list
    m_resumed_with_pending_wait_status;
};

/* The process targets that some live inferior uses, each once.  */
extern std::set<process_stratum_target *> all_non_exited_process_targets ();

/* TARGET as a process target; an internal error when it is not one.  */
static inline process_stratum_target *
as_process_stratum_target (target_ops *target)
{
  vorn_assert (target->stratum () == process_stratum);
  auto *result = dynamic_cast<process_stratum_target *> (target);
  vorn_assert (result != nullptr);
  return result;
}

// The native target of Linux processes and their threads (LWPs) through
// ptrace: the record of every traced thread, resuming and stopping them,
// collecting and filtering their wait statuses, attach, detach, kill,
// memory through /proc, and the hooks the architecture layer overrides.
#pragma once

#include <signal.h>

#include "vorn/inf-ptrace.h"
#include "vornsupport/intrusive_list.h"

struct arch_lwp_info;

/* What the core last asked of an LWP.  */
enum resume_kind
{
  resume_continue,
  resume_step,
  resume_stop,
};

/* One traced kernel thread.  */
struct lwp_info : intrusive_list_node<lwp_info>
{
  explicit lwp_info (ptid_t ptid_) : ptid (ptid_) {}
  ~lwp_info ();
  DISABLE_COPY_AND_ASSIGN (lwp_info);

  /* (process id, LWP id, 0); the LWP id is never 0.  */
  ptid_t ptid;
  /* The ptrace options must still be set at the next stop.  */
  int must_set_ptrace_flags = 0;
  /* A SIGSTOP was sent and has not been collected yet.  */
  int signalled = 0;
  /* The LWP is ptrace-stopped (its stop was collected).  */
  int stopped = 0;
  /* The core thinks it runs; stopped and resumed means it must be set
     running again unless it has something to report.  */
  int resumed = 0;
  enum resume_kind last_resume_kind = resume_continue;
  /* A pending host wait status, never an exit (see WAITSTATUS).  */
  int status = 0;
  /* The PC of the reported stop, or where a step started; 0 after a
     continue.  */
  CORE_ADDR stop_pc = 0;
  /* The last ptrace resume was a single-step.  */
  int step = 0;
  enum target_stop_reason stop_reason = TARGET_STOPPED_BY_NO_REASON;
  int stopped_data_address_p = 0;
  CORE_ADDR stopped_data_address = 0;
  /* A SIGINT arriving here is a copy of one reported for another LWP.  */
  int ignore_sigint = 0;
  /* A pending extended event or exit; ignore when none.  */
  struct target_waitstatus waitstatus;
  /* Inside a system call (entry), or not known to be (ignore).  */
  enum target_waitkind syscall_state = TARGET_WAITKIND_IGNORE;
  /* The processor it last ran on, -1 when unknown.  */
  int core = -1;
  /* The architecture hooks' own data.  */
  struct arch_lwp_info *arch_private = nullptr;
};

class linux_nat_target : public inf_ptrace_target
{
public:
  linux_nat_target ();
  ~linux_nat_target () override = 0;

  void attach (const char *args, int from_tty) override;
  void post_attach (int pid) override;
  void detach (inferior *inf, int from_tty) override;

  void resume (ptid_t scope_ptid, int step, enum vorn_signal signo)
    override;
  ptid_t wait (ptid_t ptid, struct target_waitstatus *ourstatus,
	       target_wait_flags options) override;

  bool stopped_by_sw_breakpoint () override;
  bool supports_stopped_by_sw_breakpoint () override { return true; }
  bool stopped_by_hw_breakpoint () override;
  bool supports_stopped_by_hw_breakpoint () override { return true; }
  bool stopped_by_watchpoint () override;
  bool stopped_data_address (CORE_ADDR *addr_p) override;

  void kill () override;

  void create_inferior (const char *exec_file, const std::string &allargs,
			char **env, int from_tty) override;

  int insert_fork_catchpoint (int pid) override { return 0; }
  int remove_fork_catchpoint (int pid) override { return 0; }
  int insert_vfork_catchpoint (int pid) override { return 0; }
  int remove_vfork_catchpoint (int pid) override { return 0; }
  void follow_fork (inferior *child_inf, ptid_t child_ptid,
		    enum target_waitkind fork_kind, bool follow_child,
		    bool detach_fork) override;
  int insert_exec_catchpoint (int pid) override { return 0; }
  int remove_exec_catchpoint (int pid) override { return 0; }
  int set_syscall_catchpoint (int pid, bool needed, int any_count,
			      vorn::array_view<const int> syscall_counts)
    override
  {
    return 0;
  }

  void mourn_inferior () override;

  void pass_signals (vorn::array_view<const unsigned char> pass_signals)
    override;

  bool thread_alive (ptid_t ptid) override;
  void update_thread_list () override;
  std::string pid_to_str (ptid_t ptid) override;
  const char *thread_name (thread_info *thr) override;

  void stop (ptid_t ptid) override;

  const char *pid_to_exec_file (int pid) override;

  enum thread_control_capabilities get_thread_control_capabilities ()
    override
  {
    return tc_schedlock;
  }

  bool can_async_p () override;
  void async (bool enable) override;
  void thread_events (int enable) override;
  bool supports_non_stop () override { return true; }
  bool always_non_stop_p () override { return true; }

  enum target_xfer_status xfer_partial (enum target_object object,
					const char *annex,
					vorn_byte *readbuf,
					const vorn_byte *writebuf,
					ULONGEST offset, ULONGEST len,
					ULONGEST *xfered_len) override;

  bool supports_multi_process () override { return true; }
  bool supports_disable_randomization () override { return true; }

  struct address_space *thread_address_space (ptid_t ptid) override;

  bool filesystem_is_local () override;
  int fileio_open (inferior *inf, const char *filename, int flags, int mode,
		   int warn_if_slow, fileio_error *target_errno) override;
  int fileio_unlink (inferior *inf, const char *filename,
		     fileio_error *target_errno) override;
  vorn::optional<std::string> fileio_readlink
    (inferior *inf, const char *filename,
     fileio_error *target_errno) override;

  int core_of_thread (ptid_t ptid) override;

  void post_startup_inferior (ptid_t ptid) override;

  /* The hooks of the architecture layer, with their defaults.  */

  /* Resume the LWP PTID with ptrace.  */
  virtual void low_resume (ptid_t ptid, int step, enum vorn_signal sig);
  /* The LWP that just stopped, current, stopped for a watchpoint; and
     its data address.  */
  virtual bool low_stopped_by_watchpoint () { return false; }
  virtual bool low_stopped_data_address (CORE_ADDR *addr_p)
  {
    return false;
  }
  /* A thread was created (not the first of a process) or deleted.  */
  virtual void low_new_thread (struct lwp_info *lp) {}
  virtual void low_delete_thread (struct arch_lwp_info *lp);
  /* PARENT forked CHILD_PID, or cloned the thread CHILD_LWPID.  */
  virtual void low_new_fork (struct lwp_info *parent, pid_t child_pid) {}
  virtual void low_new_clone (struct lwp_info *parent, pid_t child_lwpid)
  {
  }
  /* The process PID is gone.  */
  virtual void low_forget_process (pid_t pid) {}
  /* LP is about to be resumed.  */
  virtual void low_prepare_to_resume (struct lwp_info *lp) {}
  /* Convert between the kernel's siginfo NATIVE and the inferior's layout
     INF (DIRECTION 0: to the inferior); false when no conversion
     applies.  */
  virtual bool low_siginfo_fixup (siginfo_t *native, vorn_byte *inf,
				  int direction)
  {
    return false;
  }
  /* Whether STATUS may be an event of run control's (a trap).  */
  virtual bool low_status_is_event (int status);
};

/* The one concrete native target.  */
extern linux_nat_target *linux_target;

/* Call CALLBACK on every LWP matching FILTER, front to back; the first
   for which it returns non-zero, or null.  CALLBACK may delete the LWP it
   is given.  */
extern struct lwp_info *iterate_over_lwps
  (ptid_t filter, vorn::function_view<int (struct lwp_info *)> callback);

/* The LWP with PTID's LWP id (or process id without one), or null.  */
extern struct lwp_info *find_lwp_pid (ptid_t ptid);

/* The LWP records, for the architecture layer.  */
extern intrusive_list<lwp_info> &all_lwps ();

extern ptid_t ptid_of_lwp (struct lwp_info *lwp);
extern int lwp_is_stopped (struct lwp_info *lwp);
extern enum target_stop_reason lwp_stop_reason (struct lwp_info *lwp);
extern int lwp_is_stepping (struct lwp_info *lwp);
extern struct arch_lwp_info *lwp_arch_private_info (struct lwp_info *lwp);
extern void lwp_set_arch_private_info (struct lwp_info *lwp,
				       struct arch_lwp_info *info);

/* Stop one LWP, stop and wait for all, and set running again those the
   core believes running: the architecture layer changes debug registers
   between these.  */
extern void linux_stop_lwp (struct lwp_info *lwp);
extern void linux_stop_and_wait_all_lwps ();
extern void linux_unstop_all_lwps ();

/* inferior_ptid, which must have an LWP id.  */
extern ptid_t current_lwp_ptid ();

/* The signal information of PTID's LWP; false when it cannot be read.  */
extern bool linux_nat_get_siginfo (ptid_t ptid, siginfo_t *siginfo);

/* Checkpoints: make NEW_PTID the process of the current inferior.  */
extern void linux_nat_switch_fork (ptid_t new_ptid);

/* The signals the C library's threads reserve.  */
extern int lin_thread_get_thread_signal_num ();
extern int lin_thread_get_thread_signal (int i);

/* The number of LWPs of process PID.  */
extern int num_lwps (int pid);

/* "set debug linux-nat".  */
extern bool debug_linux_nat;

// The native target of Linux processes and their threads (LWPs) through
// ptrace.
//
// Every traced kernel thread has an lwp_info.  Wait statuses are always
// polled with waitpid (-1, __WALL | WNOHANG) and digested one by one into
// the LWPs (linux_nat_filter_event): uninteresting ones are consumed and
// the LWP resumed, interesting ones stay pending on their LWP until wait
// reports them.  The debugger sleeps only in sigsuspend, with SIGCHLD
// blocked from the last poll on, so no child event is lost; in
// asynchronous mode the SIGCHLD handler marks the event pipe that wakes
// the event loop, or the sleeping loop takes the signal itself, blocked,
// from a signal descriptor.

#include "vorn/defs.h"
#include "vorn/linux-nat.h"

#include "vorn/auxv.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <unordered_map>

#include "vorn/arch-utils.h"
#include "vorn/auxv.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/extension.h"
#include "vorn/inf-loop.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/linux-fork.h"
#include "vorn/linux-thread-db.h"
#include "vorn/nat/linux-namespaces.h"
#include "vorn/nat/linux-osdata.h"
#include "vorn/nat/linux-personality.h"
#include "vorn/nat/linux-procfs.h"
#include "vorn/nat/linux-ptrace.h"
#include "vorn/nat/linux-waitpid.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/thread.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/async-event.h"
#include "vornsupport/block-signals.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/event-loop.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/fileio.h"
#include "vornsupport/scoped_fd.h"

bool debug_linux_nat;

#define linux_nat_debug_printf(fmt, ...) \
  debug_prefixed_printf_cond (debug_linux_nat, "linux-nat", fmt, \
			      ##__VA_ARGS__)

linux_nat_target *linux_target;

/* The LWPs of every inferior, newest first; the list owns them.  */
static intrusive_list<lwp_info> lwp_list;

/* The same records by LWP id.  */
static std::unordered_map<long, lwp_info *> lwp_lwpid_htab;

/* Stops of children not in the LWP list yet, newest first: typically the
   first stop of a fork or clone child that comes before its parent's
   event.  */
struct simple_pid_list
{
  int pid;
  int status;
  struct simple_pid_list *next;
};
static struct simple_pid_list *stopped_pids;

/* The host signals the core wants passed to the program without a
   stop.  */
static sigset_t pass_mask;

/* Blocked around waitpid and sigsuspend; holds SIGCHLD once
   block_child_signals ran.  */
static sigset_t blocked_mask;

/* The mask of sigsuspend: the start-up mask without SIGCHLD.  */
static sigset_t suspend_mask;

/* Thread creation and exit are reported to the core.  */
static int report_thread_events;

/* The signals the C library's threads reserve.  */
static const int lin_thread_signals[] = { __SIGRTMIN, __SIGRTMIN + 1 };

/* One open /proc/PID/task/LWP/mem of a process.  */
class proc_mem_file
{
public:
  proc_mem_file (ptid_t ptid, int fd) : m_ptid (ptid), m_fd (fd)
  {
    vorn_assert (m_fd != -1);
  }

  ~proc_mem_file ()
  {
    linux_nat_debug_printf ("closing fd %d for /proc/%d/task/%ld/mem",
			    m_fd, m_ptid.pid (), m_ptid.lwp ());
    close (m_fd);
  }

  DISABLE_COPY_AND_ASSIGN (proc_mem_file);

  int fd () const { return m_fd; }

private:
  /* The LWP through whose task directory it was opened.  */
  ptid_t m_ptid;
  int m_fd;
};

/* The memory files by process id.  */
static std::unordered_map<int, std::unique_ptr<proc_mem_file>>
  proc_mem_file_map;

static void open_proc_mem_file (ptid_t ptid);
static void close_proc_mem_file (pid_t pid);
static bool proc_mem_file_is_writable ();
static enum target_xfer_status linux_proc_xfer_memory_partial_fd
  (int fd, int pid, vorn_byte *readbuf, const vorn_byte *writebuf,
   ULONGEST offset, LONGEST len, ULONGEST *xfered_len);

static int stop_callback (struct lwp_info *lp);
static int stop_wait_callback (struct lwp_info *lp);
static int resume_stopped_resumed_lwps (struct lwp_info *lp, ptid_t wait_ptid);
static int check_ptrace_stopped_lwp_gone (struct lwp_info *lp);
static void save_stop_reason (struct lwp_info *lp);
static void exit_lwp (struct lwp_info *lp);

/* The options a created (not ATTACHED) process gets also kill it with
   the debugger, so that a debugger killed while it traces the process
   never leaves it stopped for ever; an attached process lives on.  */

static int
linux_nat_ptrace_options (int attached)
{
  int options = 0;

  if (!attached)
    options |= VORN_PTRACE_O_EXITKILL;

  options |= (VORN_PTRACE_O_TRACESYSGOOD | VORN_PTRACE_O_TRACEVFORKDONE
	      | VORN_PTRACE_O_TRACEVFORK | VORN_PTRACE_O_TRACEFORK
	      | VORN_PTRACE_O_TRACEEXEC);

  return options;
}

/* Signal helpers.  */

static void
block_child_signals (sigset_t *prev_mask)
{
  if (!sigismember (&blocked_mask, SIGCHLD))
    sigaddset (&blocked_mask, SIGCHLD);

  sigprocmask (SIG_BLOCK, &blocked_mask, prev_mask);
}

static void
restore_child_signals_mask (sigset_t *prev_mask)
{
  sigprocmask (SIG_SETMASK, prev_mask, nullptr);
}

/* SIGTRAP | 0x80: a system-call stop under TRACESYSGOOD.  */
#define SYSCALL_SIGTRAP (SIGTRAP | 0x80)

static int
is_syscall_stop (int status)
{
  return WIFSTOPPED (status) && WSTOPSIG (status) == SYSCALL_SIGTRAP;
}

/* tkill: a signal to one thread.  */

static int
kill_lwp (int lwpid, int signo)
{
  int ret;

  errno = 0;
  ret = syscall (__NR_tkill, lwpid, signo);
  if (errno == ENOSYS)
    {
      /* tkill is there since Linux 2.5.4.  */
      perror_with_name (("tkill"));
    }
  return ret;
}

/* The pending-stop list.  */

static void
add_to_pid_list (struct simple_pid_list **listp, int pid, int status)
{
  struct simple_pid_list *new_pid = XNEW (struct simple_pid_list);

  new_pid->pid = pid;
  new_pid->status = status;
  new_pid->next = *listp;
  *listp = new_pid;
}

static int
pull_pid_from_list (struct simple_pid_list **listp, int pid, int *statusp)
{
  for (struct simple_pid_list **p = listp; *p != nullptr; p = &(*p)->next)
    if ((*p)->pid == pid)
      {
	struct simple_pid_list *next = (*p)->next;

	*statusp = (*p)->status;
	xfree (*p);
	*p = next;
	return 1;
      }
  return 0;
}

/* Records of LWPs.  */

lwp_info::~lwp_info ()
{
  /* The architecture's data goes with the record.  */
  linux_target->low_delete_thread (arch_private);
}

intrusive_list<lwp_info> &
all_lwps ()
{
  return lwp_list;
}

ptid_t
ptid_of_lwp (struct lwp_info *lwp)
{
  return lwp->ptid;
}

int
lwp_is_stopped (struct lwp_info *lwp)
{
  return lwp->stopped;
}

enum target_stop_reason
lwp_stop_reason (struct lwp_info *lwp)
{
  return lwp->stop_reason;
}

int
lwp_is_stepping (struct lwp_info *lwp)
{
  return lwp->step;
}

struct arch_lwp_info *
lwp_arch_private_info (struct lwp_info *lwp)
{
  return lwp->arch_private;
}

void
lwp_set_arch_private_info (struct lwp_info *lwp, struct arch_lwp_info *info)
{
  lwp->arch_private = info;
}

int
lin_thread_get_thread_signal_num ()
{
  return sizeof (lin_thread_signals) / sizeof (lin_thread_signals[0]);
}

int
lin_thread_get_thread_signal (int i)
{
  vorn_assert (i < lin_thread_get_thread_signal_num ());
  return lin_thread_signals[i];
}

/* Whether LP has an event not reported yet.  */

static int
lwp_status_pending_p (struct lwp_info *lp)
{
  return (lp->status != 0
	  || lp->waitstatus.kind () != TARGET_WAITKIND_IGNORE);
}

static struct lwp_info *
add_initial_lwp (ptid_t ptid)
{
  vorn_assert (ptid.lwp_p ());

  lwp_info *lp = new lwp_info (ptid);

  lwp_info **slot = &lwp_lwpid_htab[ptid.lwp ()];
  vorn_assert (slot != NULL && *slot == NULL);
  *slot = lp;
  lwp_list.push_front (*lp);

  return lp;
}

/* A new thread: the architecture layer hears of it.  The first thread of
   a created or attached process is made with add_initial_lwp instead, so
   that the layer is not asked before the process is set up.  */

static struct lwp_info *
add_lwp (ptid_t ptid)
{
  struct lwp_info *lp = add_initial_lwp (ptid);
  linux_target->low_new_thread (lp);
  return lp;
}

static void
lwp_list_remove (lwp_info *lp)
{
  lwp_lwpid_htab.erase (lp->ptid.lwp ());
  lwp_list.erase_element (*lp);
}

static void
delete_lwp (ptid_t ptid)
{
  auto it = lwp_lwpid_htab.find (ptid.lwp ());
  if (it == lwp_lwpid_htab.end ())
    return;

  lwp_info *lp = it->second;
  lwp_list_remove (lp);
  delete lp;
}

struct lwp_info *
find_lwp_pid (ptid_t ptid)
{
  long lwp = ptid.lwp_p () ? ptid.lwp () : ptid.pid ();

  auto it = lwp_lwpid_htab.find (lwp);
  return it != lwp_lwpid_htab.end () ? it->second : nullptr;
}

static void
purge_lwp_list (int pid)
{
  for (auto it = lwp_list.begin (); it != lwp_list.end (); )
    {
      lwp_info *lp = &*it;
      ++it;
      if (lp->ptid.pid () == pid)
	{
	  lwp_list_remove (lp);
	  delete lp;
	}
    }
}

int
num_lwps (int pid)
{
  int count = 0;

  for (const lwp_info &lp : lwp_list)
    if (lp.ptid.pid () == pid)
      count++;

  return count;
}

struct lwp_info *
iterate_over_lwps (ptid_t filter,
		   vorn::function_view<int (struct lwp_info *)> callback)
{
  for (auto it = lwp_list.begin (); it != lwp_list.end (); )
    {
      lwp_info *lp = &*it;
      /* The callback may delete LP.  */
      ++it;
      if (lp->ptid.matches (filter))
	{
	  if (callback (lp) != 0)
	    return lp;
	}
    }

  return nullptr;
}

/* LP's thread is gone: it leaves the core (announced when thread events
   are printed) and the list.  */

static void
exit_lwp (struct lwp_info *lp)
{
  struct thread_info *th = find_thread_ptid (linux_target, lp->ptid);

  if (th != nullptr)
    {
      if (print_thread_events)
	vorn_printf (_("[%s exited]\n"),
		     target_pid_to_str (lp->ptid).c_str ());

      delete_thread (th);
    }

  delete_lwp (lp->ptid);
}

ptid_t
current_lwp_ptid ()
{
  vorn_assert (inferior_ptid.lwp_p ());
  return inferior_ptid;
}

bool
linux_nat_get_siginfo (ptid_t ptid, siginfo_t *siginfo)
{
  int pid = get_ptrace_pid (ptid);

  errno = 0;
  ptrace (PTRACE_GETSIGINFO, pid, nullptr, siginfo);
  if (errno != 0)
    {
      memset (siginfo, 0, sizeof (*siginfo));
      return false;
    }
  return true;
}

void
linux_nat_switch_fork (ptid_t new_ptid)
{
  purge_lwp_list (inferior_ptid.pid ());

  struct lwp_info *lp = add_lwp (new_ptid);
  lp->stopped = 1;

  /* The core's thread keeps its number and takes the new ptid.  */
  thread_change_ptid (linux_target, inferior_ptid, new_ptid);

  registers_changed ();
}

/* Resuming one LWP.  */

/* LP's PC, read through its register cache.  */

static CORE_ADDR
lwp_read_pc (struct lwp_info *lp)
{
  struct regcache *regcache = get_thread_regcache (linux_target, lp->ptid);
  return regcache_read_pc (regcache);
}

static void
linux_resume_one_lwp_throw (struct lwp_info *lp, int step,
			    enum vorn_signal signo)
{
  lp->step = step;

  /* A stepped LWP remembers where it started, for the check of whether
     a breakpoint event is still valid.  */
  if (step)
    lp->stop_pc = lwp_read_pc (lp);
  else
    lp->stop_pc = 0;

  linux_target->low_prepare_to_resume (lp);
  linux_target->low_resume (lp->ptid, step, signo);

  /* Only now that the ptrace call succeeded: nothing may throw after
     these.  */
  lp->stopped = 0;
  lp->core = -1;
  lp->stop_reason = TARGET_STOPPED_BY_NO_REASON;
  registers_changed_ptid (linux_target, lp->ptid);
}

/* The resume of LP failed: true when that was because the LWP is dying,
   in which case its pending state is cleared so that the exit that will
   come is collected.  */

static int
check_ptrace_stopped_lwp_gone (struct lwp_info *lp)
{
  vorn_assert (lp->stopped);

  if (linux_proc_pid_is_trace_stopped_nowarn (lp->ptid.lwp ()))
    return 0;

  lp->stop_reason = TARGET_STOPPED_BY_NO_REASON;
  lp->status = 0;
  lp->waitstatus.set_ignore ();
  return 1;
}

static void
linux_resume_one_lwp (struct lwp_info *lp, int step, enum vorn_signal signo)
{
  try
    {
      linux_resume_one_lwp_throw (lp, step, signo);
    }
  catch (const vorn_exception_error &ex)
    {
      if (!check_ptrace_stopped_lwp_gone (lp))
	throw;
    }
}

/* Resume a sibling LP of the event thread, unless it has something to
   report or its process waits for a vfork child.  */

static void
resume_lwp (struct lwp_info *lp, int step, enum vorn_signal signo)
{
  if (lp->stopped)
    {
      struct inferior *inf = find_inferior_ptid (linux_target, lp->ptid);

      if (inf != nullptr && inf->vfork_child != nullptr)
	linux_nat_debug_printf ("Not resuming %s (vfork parent)",
				lp->ptid.to_string ().c_str ());
      else if (!lwp_status_pending_p (lp))
	{
	  linux_nat_debug_printf ("Resuming sibling %s, %s, %s",
				  lp->ptid.to_string ().c_str (),
				  (signo != VORN_SIGNAL_0
				   ? strsignal (vorn_signal_to_host (signo))
				   : "0"),
				  step ? "step" : "resume");

	  linux_resume_one_lwp (lp, step, signo);
	}
      else
	linux_nat_debug_printf ("Not resuming sibling %s (has pending)",
				lp->ptid.to_string ().c_str ());
    }
  else
    linux_nat_debug_printf ("Not resuming sibling %s (not stopped)",
			    lp->ptid.to_string ().c_str ());
}

/* Resume LP, a sibling of the event thread, with the signal its core
   thread last stopped with.  */

static int
linux_nat_resume_callback (struct lwp_info *lp, struct lwp_info *except)
{
  enum vorn_signal signo = VORN_SIGNAL_0;

  if (lp == except)
    return 0;

  if (lp->stopped)
    {
      struct thread_info *thread = find_thread_ptid (linux_target, lp->ptid);
      if (thread != nullptr)
	{
	  signo = thread->stop_signal ();
	  thread->set_stop_signal (VORN_SIGNAL_0);
	}
    }

  resume_lwp (lp, 0, signo);
  return 0;
}

static int
resume_clear_callback (struct lwp_info *lp)
{
  lp->resumed = 0;
  lp->last_resume_kind = resume_stop;
  return 0;
}

static int
resume_set_callback (struct lwp_info *lp)
{
  lp->resumed = 1;
  lp->last_resume_kind = resume_continue;
  return 0;
}

void
linux_nat_target::resume (ptid_t scope_ptid, int step,
			  enum vorn_signal signo)
{
  struct lwp_info *lp;

  linux_nat_debug_printf ("Preparing to %s %s, %s, inferior_ptid %s",
			  step ? "step" : "resume",
			  scope_ptid.to_string ().c_str (),
			  (signo != VORN_SIGNAL_0
			   ? strsignal (vorn_signal_to_host (signo)) : "0"),
			  inferior_ptid.to_string ().c_str ());

  /* Mark the LWPs we are going to resume.  */
  iterate_over_lwps (scope_ptid, resume_set_callback);

  lp = find_lwp_pid (inferior_ptid);
  vorn_assert (lp != NULL);

  lp->last_resume_kind = step ? resume_step : resume_continue;

  /* A signal the core passes that is still pending on the thread is
     delivered now rather than reported: the core has already decided to
     pass it.  */
  if (lp->status && WIFSTOPPED (lp->status))
    {
      if (!lp->step
	  && WSTOPSIG (lp->status)
	  && sigismember (&pass_mask, WSTOPSIG (lp->status)))
	{
	  linux_nat_debug_printf ("Not short circuiting for ignored "
				  "status 0x%x", lp->status);

	  vorn_assert (signo == VORN_SIGNAL_0);
	  signo = vorn_signal_from_host (WSTOPSIG (lp->status));
	  lp->status = 0;
	}
    }

  if (lwp_status_pending_p (lp))
    {
      /* The event is reported by the next wait; nothing runs.  */
      vorn_assert (signo == VORN_SIGNAL_0);

      linux_nat_debug_printf ("Short circuiting for status 0x%x",
			      lp->status);

      if (target_can_async_p ())
	{
	  target_async (true);
	  async_file_mark ();
	}
      return;
    }

  if (lp->ptid != scope_ptid)
    iterate_over_lwps (scope_ptid, [=] (struct lwp_info *info)
      {
	return linux_nat_resume_callback (info, lp);
      });

  linux_nat_debug_printf ("%s %s, %s (resume event thread)",
			  step ? "PTRACE_SINGLESTEP" : "PTRACE_CONT",
			  lp->ptid.to_string ().c_str (),
			  (signo != VORN_SIGNAL_0
			   ? strsignal (vorn_signal_to_host (signo)) : "0"));

  linux_resume_one_lwp (lp, step, signo);
}

void
linux_nat_target::low_resume (ptid_t ptid, int step, enum vorn_signal sig)
{
  inf_ptrace_target::resume (ptid, step, sig);
}

void
linux_nat_target::low_delete_thread (struct arch_lwp_info *lp)
{
  vorn_assert (lp == NULL);
}

bool
linux_nat_target::low_status_is_event (int status)
{
  return WIFSTOPPED (status) && WSTOPSIG (status) == SIGTRAP;
}

/* System-call stops.  */

/* LP stopped at a system-call entry or return.  STOPPING: the stop was
   collected while stopping every thread, so only the pending SIGSTOP
   matters.  True when the stop was consumed (LP runs again).  */

static int
linux_handle_syscall_trap (struct lwp_info *lp, int stopping)
{
  struct target_waitstatus *ourstatus = &lp->waitstatus;
  struct thread_info *thread = find_thread_ptid (linux_target, lp->ptid);
  int syscall_number = -1;

  if (thread != nullptr)
    {
      struct vornarch *vornarch = target_thread_architecture (lp->ptid);
      if (vornarch != nullptr && vornarch_get_syscall_number_p (vornarch))
	syscall_number = (int) vornarch_get_syscall_number (vornarch,
							     thread);
    }

  if (stopping)
    {
      linux_nat_debug_printf ("ignoring syscall %d for LWP %ld (stopping "
			      "threads), resuming with PTRACE_CONT for "
			      "SIGSTOP", syscall_number, lp->ptid.lwp ());

      lp->syscall_state = TARGET_WAITKIND_IGNORE;
      ptrace (PTRACE_CONT, lp->ptid.lwp (), 0, 0);
      lp->stopped = 0;
      /* The syscall number was read from the registers at this stop;
	 the thread runs on and stops elsewhere.  */
      registers_changed_ptid (linux_target, lp->ptid);
      return 1;
    }

  /* Entries and returns alternate.  */
  lp->syscall_state = (lp->syscall_state == TARGET_WAITKIND_SYSCALL_ENTRY
		       ? TARGET_WAITKIND_SYSCALL_RETURN
		       : TARGET_WAITKIND_SYSCALL_ENTRY);

  if (catch_syscall_enabled ())
    {
      if (catching_syscall_number (syscall_number))
	{
	  if (lp->syscall_state == TARGET_WAITKIND_SYSCALL_ENTRY)
	    ourstatus->set_syscall_entry (syscall_number);
	  else if (lp->syscall_state == TARGET_WAITKIND_SYSCALL_RETURN)
	    ourstatus->set_syscall_return (syscall_number);
	  else
	    internal_error (_("%s: unexpected syscall state"), __func__);

	  linux_nat_debug_printf ("stopping for %s of syscall %d for LWP %ld",
				  (lp->syscall_state
				   == TARGET_WAITKIND_SYSCALL_ENTRY
				   ? "entry" : "return"), syscall_number,
				  lp->ptid.lwp ());
	  return 0;
	}

      linux_nat_debug_printf ("ignoring %s of syscall %d for LWP %ld",
			      (lp->syscall_state
			       == TARGET_WAITKIND_SYSCALL_ENTRY
			       ? "entry" : "return"), syscall_number,
			      lp->ptid.lwp ());
    }
  else
    {
      /* PTRACE_SYSCALL was used while a catchpoint existed; it is gone
	 now.  */
      linux_nat_debug_printf ("caught syscall event with no syscall "
			      "catchpoints. %d for LWP %ld, ignoring",
			      syscall_number, lp->ptid.lwp ());
      lp->syscall_state = TARGET_WAITKIND_IGNORE;
    }

  linux_resume_one_lwp (lp, lp->step, VORN_SIGNAL_0);
  return 1;
}

/* Extended events.  */

/* LP stopped with the extended event in STATUS: non-zero when the event
   was consumed and nothing is to be reported for LP.  */

static int
linux_handle_extended_wait (struct lwp_info *lp, int status)
{
  int pid = lp->ptid.lwp ();
  struct target_waitstatus *ourstatus = &lp->waitstatus;
  int event = linux_ptrace_get_extended_event (status);

  /* The thread is in a system call (fork, vfork, clone, exec or
     vfork's return) when the event is reported.  */
  lp->syscall_state = TARGET_WAITKIND_SYSCALL_ENTRY;

  if (event == VORN_PTRACE_EVENT_FORK || event == VORN_PTRACE_EVENT_VFORK
      || event == VORN_PTRACE_EVENT_CLONE)
    {
      unsigned long new_pid;
      int ret;

      ptrace (PTRACE_GETEVENTMSG, pid, 0, &new_pid);

      /* The child's first stop may have been collected already.  */
      if (!pull_pid_from_list (&stopped_pids, new_pid, &status))
	{
	  ret = my_waitpid (new_pid, &status, __WALL);
	  if (ret == -1)
	    perror_with_name (_("waiting for new child"));
	  else if (ret != (int) new_pid)
	    internal_error (_("wait returned unexpected PID %d"), ret);
	  else if (!WIFSTOPPED (status))
	    internal_error (_("wait returned unexpected status 0x%x"),
			    status);
	}

      if (event == VORN_PTRACE_EVENT_FORK
	  || event == VORN_PTRACE_EVENT_VFORK)
	{
	  open_proc_mem_file (ptid_t (new_pid, new_pid));

	  /* The architecture copies its process state (debug
	     registers).  */
	  linux_target->low_new_fork (lp, new_pid);
	}

      if (event == VORN_PTRACE_EVENT_FORK
	  && linux_fork_checkpointing_p (lp->ptid.pid ()))
	{
	  /* A checkpoint: kept stopped without the breakpoints, never
	     reported.  */
	  detach_breakpoints (ptid_t (new_pid, new_pid));
	  if (find_fork_pid (new_pid) == nullptr)
	    add_fork (new_pid);

	  ourstatus->set_spurious ();
	  return 0;
	}

      if (event == VORN_PTRACE_EVENT_FORK)
	ourstatus->set_forked (ptid_t (new_pid, new_pid));
      else if (event == VORN_PTRACE_EVENT_VFORK)
	ourstatus->set_vforked (ptid_t (new_pid, new_pid));
      else
	{
	  struct lwp_info *new_lp;

	  linux_target->low_new_clone (lp, new_pid);
	  ourstatus->set_ignore ();

	  linux_nat_debug_printf ("Got clone event from LWP %d, new child "
				  "is LWP %ld", pid, new_pid);

	  new_lp = add_lwp (ptid_t (lp->ptid.pid (), new_pid));
	  new_lp->stopped = 1;
	  new_lp->resumed = 1;

	  if (!thread_db_notice_clone (lp->ptid, new_lp->ptid))
	    add_thread (linux_target, new_lp->ptid);

	  /* The core sees the new thread running until it reports.  */
	  set_running (linux_target, new_lp->ptid, true);
	  set_executing (linux_target, new_lp->ptid, true);

	  if (WSTOPSIG (status) != SIGSTOP)
	    {
	      /* Another signal came first: keep it; the SIGSTOP is still
		 to come and is swallowed then.  */
	      new_lp->signalled = 1;

	      vorn_assert (new_lp->status == 0);

	      linux_nat_debug_printf ("waitpid of new LWP %ld, saving "
				      "status %s", (long) new_lp->ptid.lwp (),
				      status_to_str (status).c_str ());
	      new_lp->status = status;
	    }
	  else if (report_thread_events)
	    {
	      new_lp->waitstatus.set_thread_created ();
	      new_lp->status = status;
	    }

	  return 1;
	}

      return 0;
    }

  if (event == VORN_PTRACE_EVENT_EXEC)
    {
      linux_nat_debug_printf ("Got exec event from LWP %ld",
			      lp->ptid.lwp ());

      /* The old image's memory file reads nothing of the new one.  */
      close_proc_mem_file (lp->ptid.pid ());
      open_proc_mem_file (lp->ptid);

      ourstatus->set_execd
	(make_unique_xstrdup (linux_proc_pid_to_exec_file (pid)));

      /* The core resumed this thread; it stays "resumed" until reported.  */
      lp->resumed = 1;

      return 0;
    }

  if (event == VORN_PTRACE_EVENT_VFORK_DONE)
    {
      linux_nat_debug_printf ("Got PTRACE_EVENT_VFORK_DONE from LWP %ld",
			      lp->ptid.lwp ());
      ourstatus->set_vfork_done ();
      return 0;
    }

  internal_error (_("unknown ptrace event %d"), event);
}

/* Stopping LWPs.  */

/* Send SIGSTOP to LP unless it is stopped or one is on its way.  */

static int
stop_callback (struct lwp_info *lp)
{
  if (!lp->stopped && !lp->signalled)
    {
      int ret;

      linux_nat_debug_printf ("kill %s **<SIGSTOP>**",
			      lp->ptid.to_string ().c_str ());

      errno = 0;
      ret = kill_lwp (lp->ptid.lwp (), SIGSTOP);
      linux_nat_debug_printf ("lwp kill %d %s", ret,
			      errno ? safe_strerror (errno) : "ERRNO-OK");

      lp->signalled = 1;
      vorn_assert (lp->status == 0);
    }

  return 0;
}

void
linux_stop_lwp (struct lwp_info *lwp)
{
  stop_callback (lwp);
}

/* Whether process PID has a SIGINT pending that it does not ignore.  */

static int
linux_nat_has_pending_sigint (int pid)
{
  sigset_t pending, blocked, ignored;

  linux_proc_pending_signals (pid, &pending, &blocked, &ignored);

  if (sigismember (&pending, SIGINT) && !sigismember (&ignored, SIGINT))
    return 1;

  return 0;
}

/* A SIGINT the core reported reaches every thread of the process: the
   copies are swallowed.  */

static int
set_ignore_sigint (struct lwp_info *lp)
{
  /* A copy already collected is dropped.  */
  if (lp->stopped && lp->status != 0 && WIFSTOPPED (lp->status)
      && WSTOPSIG (lp->status) == SIGINT)
    lp->status = 0;
  else
    lp->ignore_sigint = 1;

  return 0;
}

/* Clear LP's flag when no SIGINT is pending any more: it never got a
   copy.  */

static void
maybe_clear_ignore_sigint (struct lwp_info *lp)
{
  if (!lp->ignore_sigint)
    return;

  if (!linux_nat_has_pending_sigint (lp->ptid.lwp ()))
    {
      linux_nat_debug_printf ("Clearing bogus flag for %s",
			      lp->ptid.to_string ().c_str ());
      lp->ignore_sigint = 0;
    }
}

/* With the current thread LP, whether the architecture says it stopped
   for a watchpoint; the data address is recorded.  */

static int
check_stopped_by_watchpoint (struct lwp_info *lp)
{
  scoped_restore save_inferior_ptid = make_scoped_restore (&inferior_ptid);
  inferior_ptid = lp->ptid;

  if (linux_target->low_stopped_by_watchpoint ())
    {
      lp->stop_reason = TARGET_STOPPED_BY_WATCHPOINT;
      lp->stopped_data_address_p
	= linux_target->low_stopped_data_address (&lp->stopped_data_address);
    }

  return lp->stop_reason == TARGET_STOPPED_BY_WATCHPOINT;
}

/* Work out why LP stopped with its pending trap, moving the PC back over
   a software breakpoint instruction.  */

static void
save_stop_reason (struct lwp_info *lp)
{
  vorn_assert (lp->stop_reason == TARGET_STOPPED_BY_NO_REASON);
  vorn_assert (lp->status != 0);

  if (!linux_target->low_status_is_event (lp->status))
    return;

  inferior *inf = find_inferior_ptid (linux_target, lp->ptid);
  if (inf != nullptr && inf->starting_up)
    return;

  struct regcache *regcache = get_thread_regcache (linux_target, lp->ptid);
  struct vornarch *vornarch = regcache->arch ();

  CORE_ADDR pc = regcache_read_pc (regcache);
  CORE_ADDR sw_bp_pc = pc - vornarch_decr_pc_after_break (vornarch);

  siginfo_t siginfo;
  if (linux_nat_get_siginfo (lp->ptid, &siginfo))
    {
      if (siginfo.si_signo == SIGTRAP)
	{
	  /* The kernel's codes on x86: SI_KERNEL for an int3, TRAP_HWBKPT
	     for a debug register, TRAP_TRACE after a single-step.  */
	  if (siginfo.si_code == 0x80)
	    lp->stop_reason = TARGET_STOPPED_BY_SW_BREAKPOINT;
	  else if (siginfo.si_code == 4)
	    {
	      if (!check_stopped_by_watchpoint (lp))
		lp->stop_reason = TARGET_STOPPED_BY_HW_BREAKPOINT;
	    }
	  else if (siginfo.si_code == 2)
	    {
	      linux_nat_debug_printf ("%s stopped by trace",
				      lp->ptid.to_string ().c_str ());

	      /* A watchpoint may trigger on the stepped instruction.  */
	      check_stopped_by_watchpoint (lp);
	    }
	}
    }

  if (lp->stop_reason == TARGET_STOPPED_BY_SW_BREAKPOINT)
    {
      linux_nat_debug_printf ("%s stopped by software breakpoint",
			      lp->ptid.to_string ().c_str ());

      /* Back up the PC if necessary.  */
      if (pc != sw_bp_pc)
	regcache_write_pc (regcache, sw_bp_pc);

      pc = sw_bp_pc;
    }
  else if (lp->stop_reason == TARGET_STOPPED_BY_HW_BREAKPOINT)
    linux_nat_debug_printf ("%s stopped by hardware breakpoint",
			    lp->ptid.to_string ().c_str ());
  else if (lp->stop_reason == TARGET_STOPPED_BY_WATCHPOINT)
    linux_nat_debug_printf ("%s stopped by hardware watchpoint",
			    lp->ptid.to_string ().c_str ());

  lp->stop_pc = pc;
}

/* Wait for LP, which is running, to stop: its host status, or 0 when the
   event was absorbed or LP is gone.  */

static int
wait_lwp (struct lwp_info *lp)
{
  pid_t pid;
  int status = 0;
  int thread_dead = 0;
  sigset_t prev_mask;

  vorn_assert (!lp->stopped);
  vorn_assert (lp->status == 0);

  block_child_signals (&prev_mask);

  for (;;)
    {
      pid = my_waitpid (lp->ptid.lwp (), &status, __WALL | WNOHANG);
      if (pid == -1 && errno == ECHILD)
	{
	  /* The thread exited, and another thread of its process
	     collected the status.  */
	  thread_dead = 1;
	  linux_nat_debug_printf ("%s vanished.",
				  lp->ptid.to_string ().c_str ());
	}
      if (pid != 0)
	break;

      /* A leader whose other threads live does not report its exit
	 until they are gone: a zombie leader is dead.  */
      if (lp->ptid.pid () == lp->ptid.lwp ()
	  && linux_proc_pid_is_zombie (lp->ptid.lwp ()))
	{
	  thread_dead = 1;
	  linux_nat_debug_printf ("Thread group leader %s vanished.",
				  lp->ptid.to_string ().c_str ());
	  break;
	}

      /* SIGCHLD is blocked: sigsuspend takes the one that wakes us.  */
      sigsuspend (&suspend_mask);
    }

  restore_child_signals_mask (&prev_mask);

  if (!thread_dead)
    {
      vorn_assert (pid == lp->ptid.lwp ());

      linux_nat_debug_printf ("waitpid %s received %s",
			      lp->ptid.to_string ().c_str (),
			      status_to_str (status).c_str ());

      if (WIFEXITED (status) || WIFSIGNALED (status))
	{
	  if (report_thread_events || lp->ptid.pid () == lp->ptid.lwp ())
	    {
	      linux_nat_debug_printf ("LWP %d exited.", lp->ptid.pid ());

	      /* Kept until reported.  */
	      lp->waitstatus = host_status_to_waitstatus (status);
	      return 0;
	    }

	  thread_dead = 1;
	  linux_nat_debug_printf ("%s exited.",
				  lp->ptid.to_string ().c_str ());
	}
    }

  if (thread_dead)
    {
      exit_lwp (lp);
      return 0;
    }

  vorn_assert (WIFSTOPPED (status));
  lp->stopped = 1;

  if (lp->must_set_ptrace_flags)
    {
      inferior *inf = find_inferior_pid (linux_target, lp->ptid.pid ());
      int options = linux_nat_ptrace_options (inf->attach_flag);

      linux_enable_event_reporting (lp->ptid.lwp (), options);
      lp->must_set_ptrace_flags = 0;
    }

  if (is_syscall_stop (status))
    {
      /* A system-call stop while stopping the threads: the SIGSTOP sent
	 is still to come.  */
      status = W_STOPCODE (SIGTRAP);
      if (linux_handle_syscall_trap (lp, 1))
	return wait_lwp (lp);
    }
  else
    lp->syscall_state = TARGET_WAITKIND_IGNORE;

  if (WIFSTOPPED (status) && WSTOPSIG (status) == SIGTRAP
      && linux_is_extended_waitstatus (status))
    {
      linux_nat_debug_printf ("Handling extended status 0x%06x", status);
      linux_handle_extended_wait (lp, status);
      return 0;
    }

  return status;
}

/* Wait until LP, to which stop_callback sent SIGSTOP, has stopped; a
   different stop that comes first stays pending on it.  */

static int
stop_wait_callback (struct lwp_info *lp)
{
  inferior *inf = find_inferior_ptid (linux_target, lp->ptid);

  /* A vfork parent cannot stop until its child execs or exits.  */
  if (inf != nullptr && inf->vfork_child != nullptr)
    return 0;

  if (!lp->stopped)
    {
      int status;

      status = wait_lwp (lp);
      if (status == 0)
	return 0;

      if (lp->ignore_sigint && WIFSTOPPED (status)
	  && WSTOPSIG (status) == SIGINT)
	{
	  lp->ignore_sigint = 0;

	  errno = 0;
	  ptrace (PTRACE_CONT, lp->ptid.lwp (), 0, 0);
	  lp->stopped = 0;
	  registers_changed_ptid (linux_target, lp->ptid);
	  linux_nat_debug_printf ("PTRACE_CONT %s, 0, 0 (%s) "
				  "(discarding SIGINT)",
				  lp->ptid.to_string ().c_str (),
				  errno ? safe_strerror (errno) : "OK");

	  return stop_wait_callback (lp);
	}

      maybe_clear_ignore_sigint (lp);

      if (WSTOPSIG (status) != SIGSTOP)
	{
	  /* Another signal was first: report it later.  */
	  linux_nat_debug_printf ("Pending event %s in %s",
				  status_to_str ((int) status).c_str (),
				  lp->ptid.to_string ().c_str ());

	  /* Save the sigtrap event.  */
	  lp->status = status;
	  vorn_assert (lp->signalled);
	  save_stop_reason (lp);
	}
      else
	{
	  /* The SIGSTOP we sent.  */
	  linux_nat_debug_printf ("Expected SIGSTOP caught for %s.",
				  lp->ptid.to_string ().c_str ());

	  lp->signalled = 0;

	  /* The core asked for this stop: report it.  */
	  if (lp->last_resume_kind == resume_stop)
	    {
	      lp->status = status;
	      save_stop_reason (lp);
	    }
	}
    }

  return 0;
}

void
linux_stop_and_wait_all_lwps ()
{
  iterate_over_lwps (minus_one_ptid, stop_callback);
  iterate_over_lwps (minus_one_ptid, stop_wait_callback);
}

void
linux_unstop_all_lwps ()
{
  iterate_over_lwps (minus_one_ptid, [] (struct lwp_info *info)
    {
      return resume_stopped_resumed_lwps (info, minus_one_ptid);
    });
}

/* Whether LP has an event worth reporting.  A breakpoint event whose
   thread's PC was changed since is cancelled and the thread resumed.  */

static int
status_callback (struct lwp_info *lp)
{
  /* Only resumed LWPs have events for the core.  */
  if (!lp->resumed)
    return 0;

  if (!lwp_status_pending_p (lp))
    return 0;

  if (lp->stop_reason == TARGET_STOPPED_BY_SW_BREAKPOINT
      || lp->stop_reason == TARGET_STOPPED_BY_HW_BREAKPOINT)
    {
      CORE_ADDR pc = lwp_read_pc (lp);

      if (pc != lp->stop_pc)
	{
	  linux_nat_debug_printf ("PC of %s changed.  was=%s, now=%s",
				  lp->ptid.to_string ().c_str (),
				  paddress (target_vornarch (), lp->stop_pc),
				  paddress (target_vornarch (), pc));
	  linux_nat_debug_printf ("pending event of %s cancelled.",
				  lp->ptid.to_string ().c_str ());

	  lp->status = 0;
	  linux_resume_one_lwp (lp, lp->step, VORN_SIGNAL_0);
	  return 0;
	}
    }

  return 1;
}

/* Set LP running again when the core thinks it runs but it was left
   stopped without anything to report.  */

static int
resume_stopped_resumed_lwps (struct lwp_info *lp, const ptid_t wait_ptid)
{
  if (!lp->stopped)
    linux_nat_debug_printf ("NOT resuming LWP %s, not stopped",
			    lp->ptid.to_string ().c_str ());
  else if (!lp->resumed)
    linux_nat_debug_printf ("NOT resuming LWP %s, not resumed",
			    lp->ptid.to_string ().c_str ());
  else if (lwp_status_pending_p (lp))
    linux_nat_debug_printf ("NOT resuming LWP %s, has pending status",
			    lp->ptid.to_string ().c_str ());
  else
    {
      struct regcache *regcache = get_thread_regcache (linux_target,
						       lp->ptid);
      struct vornarch *vornarch = regcache->arch ();

      try
	{
	  CORE_ADDR pc = regcache_read_pc (regcache);
	  bool leave_stopped = false;

	  /* A thread we do not wait for that sits on a breakpoint would
	     hit it at once: leave it.  */
	  if (!lp->ptid.matches (wait_ptid))
	    {
	      inferior *inf = find_inferior_ptid (linux_target, lp->ptid);
	      if (inf != nullptr
		  && breakpoint_inserted_here_p (inf->aspace, pc))
		leave_stopped = true;
	    }

	  if (!leave_stopped)
	    {
	      linux_nat_debug_printf
		("resuming stopped-resumed LWP %s at %s: step=%d",
		 lp->ptid.to_string ().c_str (), paddress (vornarch, pc),
		 lp->step);

	      linux_resume_one_lwp_throw (lp, lp->step, VORN_SIGNAL_0);
	    }
	}
      catch (const vorn_exception_error &ex)
	{
	  if (!check_ptrace_stopped_lwp_gone (lp))
	    throw;
	}
    }

  return 0;
}

/* Digesting wait statuses.  */

/* One status LWPID reported: discard it, resume the LWP, or leave it
   pending on the LWP.  */

static void
linux_nat_filter_event (int lwpid, int status)
{
  struct lwp_info *lp = find_lwp_pid (ptid_t (lwpid));

  if (lp == nullptr)
    {
      if (WIFSTOPPED (status) && WSTOPSIG (status) == SIGTRAP
	  && linux_ptrace_get_extended_event (status)
	     == VORN_PTRACE_EVENT_EXEC)
	{
	  /* A thread other than the leader execd: the kernel reports the
	     exec with the leader's id, which we had deleted as a zombie.  */
	  linux_nat_debug_printf ("Re-adding thread group leader LWP %d "
				  "after exec.", lwpid);

	  lp = add_lwp (ptid_t (lwpid, lwpid));
	  lp->stopped = 1;
	  lp->resumed = 1;
	  add_thread (linux_target, lp->ptid);
	}
      else if (WIFSTOPPED (status))
	{
	  /* The first stop of a fork or clone child whose parent's event
	     has not been seen yet.  */
	  linux_nat_debug_printf ("Saving LWP %d status %s in stopped_pids "
				  "list", lwpid,
				  status_to_str (status).c_str ());
	  add_to_pid_list (&stopped_pids, lwpid, status);
	  return;
	}
      else
	{
	  /* The exit of a leader deleted as a zombie, or of a process we
	     no longer debug.  */
	  bool is_leader = false;
	  for (auto &inf_p : inferior_list)
	    if (inf_p->process_target () == linux_target
		&& inf_p->pid == lwpid)
	      is_leader = true;

	  if (!is_leader)
	    return;

	  linux_nat_debug_printf ("Re-adding thread group leader LWP %d "
				  "after exit.", lwpid);
	  lp = add_lwp (ptid_t (lwpid, lwpid));
	  lp->resumed = 1;
	  add_thread (linux_target, lp->ptid);
	}
    }

  /* The LWP is ptrace-stopped now, even if it is set running again
     below.  */
  lp->stopped = 1;

  if (WIFSTOPPED (status) && lp->must_set_ptrace_flags)
    {
      inferior *inf = find_inferior_pid (linux_target, lp->ptid.pid ());
      int options = linux_nat_ptrace_options (inf->attach_flag);

      linux_enable_event_reporting (lp->ptid.lwp (), options);
      lp->must_set_ptrace_flags = 0;
    }

  if (is_syscall_stop (status))
    {
      status = W_STOPCODE (SIGTRAP);
      if (linux_handle_syscall_trap (lp, 0))
	return;
    }
  else
    lp->syscall_state = TARGET_WAITKIND_IGNORE;

  if (WIFSTOPPED (status) && WSTOPSIG (status) == SIGTRAP
      && linux_is_extended_waitstatus (status))
    {
      linux_nat_debug_printf ("Handling extended status 0x%06x", status);

      if (linux_handle_extended_wait (lp, status))
	return;
    }

  if (WIFEXITED (status) || WIFSIGNALED (status))
    {
      if (!report_thread_events && lp->ptid.pid () != lp->ptid.lwp ())
	{
	  linux_nat_debug_printf ("%s exited.",
				  lp->ptid.to_string ().c_str ());

	  /* A non-leader thread's end is handled silently.  */
	  exit_lwp (lp);
	  return;
	}

      /* Kept until reported; RESUMED is not required here.  */
      linux_nat_debug_printf ("LWP %ld exited (resumed=%d)",
			      lp->ptid.lwp (), lp->resumed);

      /* A SIGSTOP sent to it will never come.  */
      lp->signalled = 0;
      lp->waitstatus = host_status_to_waitstatus (status);
      return;
    }

  /* A SIGSTOP sent to stop the thread arrives after another stop was
     collected: swallow it unless the core asked for the stop.  */
  if (lp->signalled
      && WIFSTOPPED (status) && WSTOPSIG (status) == SIGSTOP)
    {
      lp->signalled = 0;

      if (lp->last_resume_kind == resume_stop)
	{
	  linux_nat_debug_printf ("resume_stop SIGSTOP caught for %s.",
				  lp->ptid.to_string ().c_str ());
	}
      else
	{
	  linux_nat_debug_printf ("%s %s, 0, 0 (discard delayed SIGSTOP)",
				  (lp->step
				   ? "PTRACE_SINGLESTEP" : "PTRACE_CONT"),
				  lp->ptid.to_string ().c_str ());

	  linux_resume_one_lwp (lp, lp->step, VORN_SIGNAL_0);
	  vorn_assert (lp->resumed);
	  return;
	}
    }

  /* A copy of a SIGINT already reported.  */
  if (lp->ignore_sigint
      && WIFSTOPPED (status) && WSTOPSIG (status) == SIGINT)
    {
      linux_nat_debug_printf ("Delayed SIGINT caught for %s.",
			      lp->ptid.to_string ().c_str ());

      lp->ignore_sigint = 0;

      linux_resume_one_lwp (lp, lp->step, VORN_SIGNAL_0);
      linux_nat_debug_printf ("%s %s, 0, 0 (discard SIGINT)",
			      (lp->step
			       ? "PTRACE_SINGLESTEP" : "PTRACE_CONT"),
			      lp->ptid.to_string ().c_str ());
      vorn_assert (lp->resumed);
      return;
    }

  if (WIFSTOPPED (status))
    {
      enum vorn_signal signo = vorn_signal_from_host (WSTOPSIG (status));

      if (!target_is_non_stop_p ())
	{
	  /* Ctrl-C reaches every thread of the process: report it once
	     and swallow the copies.  */
	  if (signo == VORN_SIGNAL_INT && signal_pass_state (signo) == 0)
	    {
	      iterate_over_lwps (ptid_t (lp->ptid.pid ()), set_ignore_sigint);
	      lp->ignore_sigint = 0;
	    }
	  else
	    maybe_clear_ignore_sigint (lp);
	}

      /* A signal the core passes without a stop is delivered at once,
	 unless the thread is stepping (the step must end first), the
	 core asked for this SIGSTOP, or the stop may be a breakpoint
	 trap.  */
      thread_info *tp = find_thread_ptid (linux_target, lp->ptid);
      if (!lp->step
	  && WSTOPSIG (status) != 0
	  && sigismember (&pass_mask, WSTOPSIG (status))
	  && (WSTOPSIG (status) != SIGSTOP
	      || tp == nullptr || !tp->stop_requested)
	  && !linux_wstatus_maybe_breakpoint (status))
	{
	  linux_resume_one_lwp (lp, lp->step, signo);
	  linux_nat_debug_printf ("%s %s, %s (preempt 'handle')",
				  (lp->step
				   ? "PTRACE_SINGLESTEP" : "PTRACE_CONT"),
				  lp->ptid.to_string ().c_str (),
				  (signo != VORN_SIGNAL_0
				   ? strsignal (vorn_signal_to_host (signo))
				   : "0"));
	  return;
	}
    }

  /* An interesting event.  */
  vorn_assert (lp);
  lp->status = status;
  save_stop_reason (lp);
}

/* Delete the leader of every process whose other threads live while the
   leader is a zombie: it exited, or another thread execd.  Its exit is
   reported when the last thread goes.  */

static void
check_zombie_leaders ()
{
  for (auto &inf : inferior_list)
    {
      struct lwp_info *leader_lp;

      if (inf->process_target () != linux_target || inf->pid == 0)
	continue;

      leader_lp = find_lwp_pid (ptid_t (inf->pid));
      if (leader_lp == nullptr
	  /* Alone, it is simply exiting.  */
	  || num_lwps (inf->pid) == 1
	  || !linux_proc_pid_is_zombie (inf->pid))
	continue;

      /* With every other thread dead too, the whole group is exiting (a
	 thread can end after the leader that joined it went on to exit):
	 their exits come first, then the leader's as the process's.  */
      bool others_live = false;
      for (const lwp_info &lp : lwp_list)
	if (lp.ptid.pid () == inf->pid && lp.ptid.lwp () != inf->pid
	    && !linux_proc_pid_is_gone (lp.ptid.lwp ()))
	  others_live = true;
      if (others_live)
	{
	  linux_nat_debug_printf ("Thread group leader %d zombie "
				  "(it exited, or another thread execd), "
				  "deleting it.", inf->pid);
	  exit_lwp (leader_lp);
	}
    }
}

/* Turn an exit of a thread other than the leader into a thread-exit
   event, or nothing, and delete the thread.  */

static ptid_t
filter_exit_event (struct lwp_info *event_child,
		   struct target_waitstatus *ourstatus)
{
  ptid_t ptid = event_child->ptid;

  if (event_child->ptid.lwp () != event_child->ptid.pid ())
    {
      if (report_thread_events)
	ourstatus->set_thread_exited (0);
      else
	ourstatus->set_ignore ();

      exit_lwp (event_child);
    }

  return ptid;
}

/* Choose among the LWPs matching FILTER with pending events: a
   single-stepped one first (all-stop), else one at random, so that no
   thread starves.  */

static void
select_event_lwp (ptid_t filter, struct lwp_info **orig_lp, int *status)
{
  int num_events = 0;
  int random_selector;
  struct lwp_info *event_lp = nullptr;

  (*orig_lp)->status = *status;

  /* In all-stop, a thread that was single-stepping when the core asked
     wins: it must not appear to run to a breakpoint elsewhere.  */
  if (!target_is_non_stop_p ())
    {
      event_lp = iterate_over_lwps (filter, [] (struct lwp_info *lp)
	{
	  return (lp->last_resume_kind == resume_step && lp->status != 0);
	});
      if (event_lp != nullptr)
	linux_nat_debug_printf ("Select single-step %s",
				event_lp->ptid.to_string ().c_str ());
    }

  if (event_lp == nullptr)
    {
      iterate_over_lwps (filter, [&] (struct lwp_info *lp)
	{
	  if (lp->resumed && lwp_status_pending_p (lp))
	    num_events++;
	  return 0;
	});
      vorn_assert (num_events > 0);

      random_selector = (int) ((num_events * (double) rand ())
			       / (RAND_MAX + 1.0));

      if (num_events > 1)
	linux_nat_debug_printf ("Found %d events, selecting #%d",
				num_events, random_selector);

      event_lp = iterate_over_lwps (filter, [&] (struct lwp_info *lp)
	{
	  if (lp->resumed && lwp_status_pending_p (lp))
	    if (random_selector-- == 0)
	      return 1;
	  return 0;
	});
    }

  if (event_lp != nullptr)
    {
      *orig_lp = event_lp;
      *status = event_lp->status;
    }

  (*orig_lp)->status = 0;
}

/* Whether LP is resumed: there is something to wait for.  */

static int
resumed_callback (struct lwp_info *lp)
{
  return lp->resumed;
}

/* Sleep until a SIGCHLD (or another signal) arrives; a Ctrl-C typed at
   our terminal while the program runs on another goes to the program.  */

static void
wait_for_signal ()
{
  linux_nat_debug_printf ("about to sigsuspend");
  sigsuspend (&suspend_mask);

  if (!target_terminal::is_ours ())
    {
      if (check_quit_flag ())
	target_pass_ctrlc ();
    }
}

static ptid_t
linux_nat_wait_1 (ptid_t ptid, struct target_waitstatus *ourstatus,
		  target_wait_flags target_options)
{
  sigset_t prev_mask;
  enum resume_kind last_resume_kind;
  struct lwp_info *lp;
  int status;

  linux_nat_debug_printf ("enter");

  /* The first wait after create_inferior: the process's thread becomes
     its first LWP.  */
  if (ptid.is_pid () && find_lwp_pid (ptid) == nullptr)
    {
      ptid_t lwp_ptid (ptid.pid (), ptid.pid ());

      thread_change_ptid (linux_target, ptid, lwp_ptid);
      lp = add_initial_lwp (lwp_ptid);
      lp->resumed = 1;
    }

  /* SIGCHLD is blocked only before going to sleep, and the children are
     polled once more after that, so that no SIGCHLD comes unnoticed
     between the last poll and the sigsuspend.  A wait that does not
     sleep never pays for the mask.  */
  bool blocked = false;
  sigemptyset (&prev_mask);
  SCOPE_EXIT
    {
      if (blocked)
	restore_child_signals_mask (&prev_mask);
    };

  /* An event left pending by an earlier wait comes first.  */
  lp = iterate_over_lwps (ptid, status_callback);
  if (lp != nullptr)
    {
      linux_nat_debug_printf ("Using pending wait status %s for %s.",
			      status_to_str (lp->status).c_str (),
			      lp->ptid.to_string ().c_str ());
    }

  /* Wait for one event, polling every child, until one LWP matching PTID
     has something to report.  */
  while (lp == nullptr)
    {
      pid_t lwpid;

      /* Always pull all events out of the kernel: a single SIGCHLD may
	 stand for several children.  */
      errno = 0;
      lwpid = my_waitpid (-1, &status, __WALL | WNOHANG);

      linux_nat_debug_printf ("waitpid(-1, ...) returned %d, %s", lwpid,
			      errno ? safe_strerror (errno) : "ERRNO-OK");

      if (lwpid > 0)
	{
	  linux_nat_debug_printf ("waitpid %ld received %s",
				  (long) lwpid,
				  status_to_str (status).c_str ());

	  linux_nat_filter_event (lwpid, status);

	  /* Only an LWP that runs can have another event in the kernel:
	     when the event is a known LWP's and left it with a status to
	     report, and every LWP is stopped, the poll that would find
	     nothing is skipped.  */
	  struct lwp_info *event_lp = find_lwp_pid (ptid_t (lwpid));
	  if (event_lp == nullptr || !event_lp->stopped
	      || !lwp_status_pending_p (event_lp)
	      || iterate_over_lwps (minus_one_ptid, [] (struct lwp_info *info)
		   {
		     return !info->stopped;
		   }) != nullptr)
	    continue;
	}

      /* The kernel has nothing more: threads whose stops were consumed
	 run on.  */
      iterate_over_lwps (minus_one_ptid, [] (struct lwp_info *info)
	{
	  return resume_stopped_resumed_lwps (info, minus_one_ptid);
	});

      lp = iterate_over_lwps (ptid, status_callback);
      if (lp != nullptr)
	break;

      /* A zombie leader reports nothing until its last thread is gone.  */
      check_zombie_leaders ();

      /* Nothing runs that could ever wake us.  */
      if (iterate_over_lwps (ptid, resumed_callback) == nullptr)
	{
	  linux_nat_debug_printf ("exit (no resumed LWP)");

	  ourstatus->set_no_resumed ();
	  return minus_one_ptid;
	}


      if (target_options & TARGET_WNOHANG)
	{
	  linux_nat_debug_printf ("exit (ignore)");

	  ourstatus->set_ignore ();
	  return minus_one_ptid;
	}

      vorn_assert (lp == NULL);

      if (!blocked)
	{
	  block_child_signals (&prev_mask);
	  blocked = true;
	  continue;
	}

      wait_for_signal ();
    }

  vorn_assert (lp);

  status = lp->status;
  lp->status = 0;

  if (!target_is_non_stop_p ())
    {
      /* All-stop: the other threads stop before the event is reported;
	 their own events stay pending on them.  */
      iterate_over_lwps (minus_one_ptid, stop_callback);

      iterate_over_lwps (minus_one_ptid, stop_wait_callback);
    }

  /* Several threads may have events: a random choice keeps one busy
     thread from starving the others.  */
  if (ptid == minus_one_ptid || ptid.is_pid ())
    select_event_lwp (ptid, &lp, &status);

  vorn_assert (lp != NULL);

  /* Read before the resume flags are cleared below.  */
  last_resume_kind = lp->last_resume_kind;

  if (!target_is_non_stop_p ())
    {
      /* All-stop: every thread is stopped for the core now.  */
      iterate_over_lwps (minus_one_ptid, resume_clear_callback);
    }
  else
    resume_clear_callback (lp);

  if (linux_target->low_status_is_event (status))
    linux_nat_debug_printf ("trap ptid is %s.",
			    lp->ptid.to_string ().c_str ());

  if (lp->waitstatus.kind () != TARGET_WAITKIND_IGNORE)
    {
      *ourstatus = lp->waitstatus;
      lp->waitstatus.set_ignore ();
    }
  else
    *ourstatus = host_status_to_waitstatus (status);

  linux_nat_debug_printf ("exit");

  /* A stop the core asked for is a stop without a signal.  */
  if (last_resume_kind == resume_stop
      && ourstatus->kind () == TARGET_WAITKIND_STOPPED
      && WSTOPSIG (status) == SIGSTOP)
    ourstatus->set_stopped (VORN_SIGNAL_0);

  /* The processor is read from /proc when it is asked for
     (core_of_thread, update_thread_list): a file read at every stop
     would slow stepping down.  */
  lp->core = -1;

  if (ourstatus->kind () == TARGET_WAITKIND_EXITED)
    return filter_exit_event (lp, ourstatus);

  return lp->ptid;
}

ptid_t
linux_nat_target::wait (ptid_t ptid, struct target_waitstatus *ourstatus,
			target_wait_flags target_options)
{
  ptid_t event_ptid;

  linux_nat_debug_printf ("[%s], [%s]", ptid.to_string ().c_str (),
			  target_options_to_string (target_options).c_str ());

  /* Every event is polled below: the pipe's mark is spent.  */
  if (target_is_async_p ())
    async_file_flush ();

  /* In non-stop mode the core may have resumed threads we had left
     stopped: set them running.  */
  if (target_is_non_stop_p ())
    iterate_over_lwps (minus_one_ptid, [=] (struct lwp_info *info)
      {
	return resume_stopped_resumed_lwps (info, ptid);
      });

  event_ptid = linux_nat_wait_1 (ptid, ourstatus, target_options);

  /* One event was taken; more may wait, so the loop is to come back.
     Not when every LWP is stopped, has nothing to report and is not
     meant to run: no event can come before a resume, whose stop's
     SIGCHLD marks the pipe itself, and the wakeup that finds nothing
     would cost the next resume a round of polls.  */
  if (target_is_async_p ()
      && ((ourstatus->kind () != TARGET_WAITKIND_IGNORE
	   && ourstatus->kind () != TARGET_WAITKIND_NO_RESUMED)
	  || ptid != minus_one_ptid)
      && (ourstatus->kind () != TARGET_WAITKIND_STOPPED
	  || lwp_list.empty ()
	  || iterate_over_lwps (minus_one_ptid, [] (struct lwp_info *info)
	       {
		 return (!info->stopped || info->resumed
			 || lwp_status_pending_p (info));
	       }) != nullptr))
    async_file_mark ();

  return event_ptid;
}

void
linux_nat_target::stop (ptid_t ptid)
{
  scoped_debug_enter_exit (debug_linux_nat, "linux-nat");

  iterate_over_lwps (ptid, [] (struct lwp_info *lwp)
    {
      if (!lwp->stopped)
	{
	  linux_nat_debug_printf ("running -> suspending %s",
				  lwp->ptid.to_string ().c_str ());

	  if (lwp->last_resume_kind == resume_stop)
	    {
	      linux_nat_debug_printf ("already stopping LWP %ld at VORN's "
				      "request", lwp->ptid.lwp ());
	      return 0;
	    }

	  stop_callback (lwp);
	  lwp->last_resume_kind = resume_stop;
	}
      else
	{
	  thread_info *thread = find_thread_ptid (linux_target, lwp->ptid);
	  if (thread != nullptr && thread->stop_requested)
	    linux_nat_debug_printf ("already stopped/stop_requested %s",
				    lwp->ptid.to_string ().c_str ());
	  else
	    linux_nat_debug_printf ("already stopped/no stop_requested yet "
				    "%s", lwp->ptid.to_string ().c_str ());
	}
      return 0;
    });
}

/* Asynchronous mode.  */

/* SIGCHLD: only the event pipe is touched, and errno is kept.  */

static void
sigchld_handler (int signo)
{
  int old_errno = errno;

  if (debug_linux_nat && vorn_stdlog_write_async_safe_hook != nullptr)
    vorn_stdlog_write_async_safe_hook ("sigchld\n");

  if (signo == SIGCHLD)
    {
      linux_nat_target::async_file_mark_if_open ();
    }

  errno = old_errno;
}

/* What the SIGCHLD handler does besides marking the pipe, when the event
   loop takes the signal in its stead.  */

static void
sigchld_taken ()
{
  if (debug_linux_nat && vorn_stdlog_write_async_safe_hook != nullptr)
    vorn_stdlog_write_async_safe_hook ("sigchld\n");
}

/* The event loop's handler of the event pipe.  */

static void
handle_target_event (int error, vorn_client_data client_data)
{
  inferior_event_handler (INF_REG_EVENT);
}

bool
linux_nat_target::can_async_p ()
{
  /* The core asks only while asynchronous execution is permitted.  */
  vorn_assert (target_async_permitted);
  return true;
}

void
linux_nat_target::async (bool enable)
{
  if (enable == is_async_p ())
    return;

  /* No handler may see a half-open pipe.  */
  vorn::block_signals blocker;

  if (enable)
    {
      if (!async_file_open ())
	internal_error (_("creating event pipe failed."));

      add_file_handler (async_wait_fd (), handle_target_event, nullptr,
			"linux-nat");
      /* The SIGCHLD handler only marks the pipe: a sleeping event loop
	 may take the signal itself.  */
      set_file_handler_wake_signal (async_wait_fd (), SIGCHLD,
				    sigchld_taken);

      /* Events may be pending already.  */
      async_file_mark ();
    }
  else
    {
      delete_file_handler (async_wait_fd ());
      async_file_close ();
    }
}

void
linux_nat_target::thread_events (int enable)
{
  report_thread_events = enable;
}

void
linux_nat_target::pass_signals
  (vorn::array_view<const unsigned char> pass_signals)
{
  /* This runs at every resume: the host's signals are mapped once.  */
  static const std::array<int, NSIG> target_signos = [] ()
    {
      std::array<int, NSIG> map {};
      for (int signo = 1; signo < NSIG; signo++)
	map[signo] = vorn_signal_from_host (signo);
      return map;
    } ();

  /* A step over a breakpoint passes no signal, the resumes between pass
     the user's settings: the mask of the last non-empty settings is kept
     and rebuilt only when they change.  */
  if (pass_signals.empty ())
    {
      sigemptyset (&pass_mask);
      return;
    }

  static std::vector<unsigned char> last_pass_signals;
  static sigset_t last_pass_mask;
  if (last_pass_signals.size () != pass_signals.size ()
      || !std::equal (pass_signals.begin (), pass_signals.end (),
		      last_pass_signals.begin ()))
    {
      sigemptyset (&last_pass_mask);
      for (int signo = 1; signo < NSIG; signo++)
	{
	  int target_signo = target_signos[signo];
	  if ((size_t) target_signo < pass_signals.size ()
	      && pass_signals[target_signo])
	    sigaddset (&last_pass_mask, signo);
	}
      last_pass_signals.assign (pass_signals.begin (), pass_signals.end ());
    }
  pass_mask = last_pass_mask;
}

/* Creating and attaching.  */

linux_nat_target::linux_nat_target ()
{
  /* The concrete native target is the one object of this class.  */
  linux_target = this;
}

linux_nat_target::~linux_nat_target () = default;

/* After start-up or attach: the ptrace options, and the checks that run
   once.  */

static void
linux_init_ptrace_procfs (pid_t pid, int attached)
{
  int options = linux_nat_ptrace_options (attached);

  linux_enable_event_reporting (pid, options);
  linux_ptrace_init_warnings ();
  linux_proc_init_warnings ();
  proc_mem_file_is_writable ();
}

void
linux_nat_target::post_attach (int pid)
{
  linux_init_ptrace_procfs (pid, 1);
}

void
linux_nat_target::post_startup_inferior (ptid_t ptid)
{
  linux_init_ptrace_procfs (ptid.pid (), 0);
}

void
linux_nat_target::create_inferior (const char *exec_file,
				   const std::string &allargs,
				   char **env, int from_tty)
{
  maybe_disable_address_space_randomization restore_personality
    (disable_randomization);

  /* Every signal stops the process during start-up.  */
  pass_signals ({});

  inf_ptrace_target::create_inferior (exec_file, allargs, env, from_tty);

  open_proc_mem_file (inferior_ptid);
}

/* Attach to the thread PTID of a process being attached to, found in
   /proc: 1 when it was new.  */

static int
attach_proc_task_lwp_callback (ptid_t ptid)
{
  struct lwp_info *lp;

  lp = find_lwp_pid (ptid);
  if (lp != nullptr)
    return 0;

  int lwpid = ptid.lwp ();

  if (ptrace (PTRACE_ATTACH, lwpid, 0, 0) < 0)
    {
      int err = errno;

      /* The thread may have exited meanwhile.  */
      if (err == ESRCH
	  || (err == EPERM && linux_proc_pid_is_gone (lwpid)))
	{
	  linux_nat_debug_printf ("Cannot attach to lwp %d: thread is gone "
				  "(%d: %s)", lwpid, err,
				  safe_strerror (err));
	}
      else
	{
	  std::string reason
	    = linux_ptrace_attach_fail_reason_string (ptid, err);

	  warning (_("Cannot attach to lwp %d: %s"), lwpid, reason.c_str ());
	}
    }
  else
    {
      linux_nat_debug_printf ("PTRACE_ATTACH %s, 0, 0 (OK)",
			      ptid.to_string ().c_str ());

      lp = add_lwp (ptid);

      /* The attach SIGSTOP is collected by wait; no ptrace request may
	 be made before.  */
      lp->signalled = 1;
      lp->must_set_ptrace_flags = 1;

      /* The core sees the thread running until then.  */
      lp->resumed = 1;

      add_thread (linux_target, lp->ptid);
      set_running (linux_target, lp->ptid, true);
      set_executing (linux_target, lp->ptid, true);
    }

  return 1;
}

/* Collect the stop of the process PID just attached to, which may be in
   a job-control stop: its status.  */

static int
linux_nat_post_attach_wait (ptid_t ptid, int *signalled)
{
  pid_t new_pid, pid = ptid.lwp ();
  int status;

  if (linux_proc_pid_is_stopped (pid))
    {
      linux_nat_debug_printf ("Attaching to a stopped process");

      /* A job-control stop does not report the attach: a SIGSTOP queued
	 behind a continue turns it into a stop we collect.  */
      kill_lwp (pid, SIGSTOP);
      ptrace (PTRACE_CONT, pid, 0, 0);
    }

  new_pid = my_waitpid (pid, &status, __WALL);
  vorn_assert (pid == new_pid);

  if (!WIFSTOPPED (status))
    {
      /* It ended before it stopped.  */
      linux_nat_debug_printf ("Failed to stop %d: %s", pid,
			      status_to_str (status).c_str ());
      return status;
    }

  if (WSTOPSIG (status) != SIGSTOP)
    {
      *signalled = 1;
      linux_nat_debug_printf ("Received %s after attaching",
			      status_to_str (status).c_str ());
    }

  return status;
}

void
linux_nat_target::attach (const char *args, int from_tty)
{
  struct lwp_info *lp;
  int status;
  ptid_t ptid;

  /* Every signal stops the process while it is attached to.  */
  pass_signals ({});

  try
    {
      inf_ptrace_target::attach (args, from_tty);
    }
  catch (const vorn_exception_error &ex)
    {
      pid_t pid = parse_pid_to_attach (args);
      std::string reason = linux_ptrace_attach_fail_reason (pid);

      if (!reason.empty ())
	throw_error (ex.error, "warning: %s\n%s", reason.c_str (),
		     ex.what ());
      else
	throw_error (ex.error, "%s", ex.what ());
    }

  /* The base made the thread (pid, 0, 0); it is an LWP here.  */
  ptid = ptid_t (inferior_ptid.pid (), inferior_ptid.pid ());
  thread_change_ptid (linux_target, inferior_ptid, ptid);

  lp = add_initial_lwp (ptid);

  status = linux_nat_post_attach_wait (lp->ptid, &lp->signalled);
  if (!WIFSTOPPED (status))
    {
      if (WIFEXITED (status))
	{
	  int exit_code = WEXITSTATUS (status);

	  target_terminal::ours ();
	  target_mourn_inferior (inferior_ptid);
	  if (exit_code == 0)
	    error (_("Unable to attach: program exited normally."));
	  else
	    error (_("Unable to attach: program exited with code %d."),
		   exit_code);
	}
      else if (WIFSIGNALED (status))
	{
	  enum vorn_signal signo;

	  target_terminal::ours ();
	  target_mourn_inferior (inferior_ptid);

	  signo = vorn_signal_from_host (WTERMSIG (status));
	  error (_("Unable to attach: program terminated with signal "
		   "%s, %s."),
		 vorn_signal_to_name (signo),
		 vorn_signal_to_string (signo));
	}

      internal_error (_("unexpected status %d for PID %ld"),
		      status, (long) ptid.lwp ());
    }

  lp->stopped = 1;

  open_proc_mem_file (lp->ptid);

  /* The first wait reports the attach stop.  */
  lp->resumed = 1;
  linux_nat_debug_printf ("waitpid %ld, saving status %s",
			  (long) lp->ptid.pid (),
			  status_to_str (status).c_str ());

  lp->status = status;

  /* The other threads, found in /proc whatever made them.  */
  linux_proc_attach_tgid_threads (lp->ptid.pid (),
				  attach_proc_task_lwp_callback);
}

/* Detaching.  */

/* The host signal to deliver when detaching from LP: the one it stopped
   with, when the core passes it.  */

static int
get_detach_signal (struct lwp_info *lp)
{
  enum vorn_signal signo = VORN_SIGNAL_0;

  /* Events collected while stopping the threads, which the core has
     not seen, come first.  */
  if (lp->waitstatus.kind () != TARGET_WAITKIND_IGNORE)
    signo = VORN_SIGNAL_0;
  else if (lp->status)
    signo = vorn_signal_from_host (WSTOPSIG (lp->status));
  else
    {
      thread_info *tp = find_thread_ptid (linux_target, lp->ptid);

      if (target_is_non_stop_p () && tp != nullptr && !tp->executing ())
	{
	  if (tp->has_pending_waitstatus ())
	    {
	      if (tp->pending_waitstatus ().kind ()
		  == TARGET_WAITKIND_STOPPED)
		signo = tp->pending_waitstatus ().sig ();
	    }
	  else
	    signo = tp->stop_signal ();
	}
      else if (!target_is_non_stop_p () && tp != nullptr)
	{
	  ptid_t last_ptid;
	  process_stratum_target *last_target;

	  get_last_target_status (&last_target, &last_ptid, nullptr);

	  if (last_target == linux_target
	      && lp->ptid.lwp () == last_ptid.lwp ())
	    signo = tp->stop_signal ();
	}
    }

  if (signo == VORN_SIGNAL_0)
    {
      linux_nat_debug_printf ("lwp %s has no pending signal",
			      lp->ptid.to_string ().c_str ());
    }
  else if (!signal_pass_state (signo))
    {
      linux_nat_debug_printf ("lwp %s had signal %s but it is in no pass "
			      "state", lp->ptid.to_string ().c_str (),
			      vorn_signal_to_string (signo));
    }
  else
    {
      linux_nat_debug_printf ("lwp %s has pending signal %s",
			      lp->ptid.to_string ().c_str (),
			      vorn_signal_to_string (signo));

      return vorn_signal_to_host (signo);
    }

  return 0;
}

/* PTRACE_DETACH PID with SIGNO; a thread found gone is reaped.  */

static void
detach_one_pid (int pid, int signo)
{
  if (ptrace (PTRACE_DETACH, pid, 0, (void *) (uintptr_t) signo) < 0)
    {
      int save_errno = errno;

      /* The thread was known to exist: it became a zombie (a thread
	 detached before ended the whole group) and must be reaped.  */
      if (save_errno == ESRCH)
	{
	  int ret, status;

	  ret = my_waitpid (pid, &status, __WALL);
	  if (ret == -1)
	    {
	      warning (_("Couldn't reap LWP %d while detaching: %s"),
		       pid, safe_strerror (errno));
	    }
	  else if (!WIFEXITED (status) && !WIFSIGNALED (status))
	    {
	      warning (_("Reaping LWP %d while detaching "
			 "returned unexpected status 0x%x"),
		       pid, status);
	    }
	}
      else
	error (_("Can't detach %d: %s"),
	       pid, safe_strerror (save_errno));
    }
  else
    linux_nat_debug_printf ("PTRACE_DETACH (%d, %s, 0) (OK)",
			    pid, strsignal (signo));
}

/* Detach the fork child of the fork WS stands for, which the core never
   followed.  */

static void
detach_fork_child_of (const target_waitstatus &ws)
{
  if (ws.kind () == TARGET_WAITKIND_FORKED
      || ws.kind () == TARGET_WAITKIND_VFORKED)
    detach_one_pid (ws.child_ptid ().pid (), 0);
}

static void
detach_one_lwp (struct lwp_info *lp, int *signo_p)
{
  int lwpid = lp->ptid.lwp ();
  int signo;

  vorn_assert (lp->status == 0 || WIFSTOPPED (lp->status));

  /* A fork child the core never heard of would stay traced for ever.  */
  if (lp->status != 0 && linux_is_extended_waitstatus (lp->status))
    {
      int event = linux_ptrace_get_extended_event (lp->status);

      if (event == VORN_PTRACE_EVENT_FORK
	  || event == VORN_PTRACE_EVENT_VFORK)
	{
	  unsigned long child_pid;
	  int ret = ptrace (PTRACE_GETEVENTMSG, lp->ptid.lwp (), 0,
			    &child_pid);
	  if (ret == 0)
	    detach_one_pid (child_pid, 0);
	  else
	    perror_warning_with_name (_("Failed to detach fork child"));
	}
    }

  detach_fork_child_of (lp->waitstatus);

  thread_info *tp = find_thread_ptid (linux_target, lp->ptid);
  if (tp != nullptr)
    {
      if (tp->has_pending_waitstatus ())
	detach_fork_child_of (tp->pending_waitstatus ());

      detach_fork_child_of (tp->pending_follow);
    }

  if (lp->status != 0)
    linux_nat_debug_printf ("Pending %s for %s on detach.",
			    strsignal (WSTOPSIG (lp->status)),
			    lp->ptid.to_string ().c_str ());

  /* The SIGSTOP on its way would stop the released thread.  */
  if (lp->signalled)
    {
      linux_nat_debug_printf ("Sending SIGCONT to %s",
			      lp->ptid.to_string ().c_str ());

      kill_lwp (lwpid, SIGCONT);
      lp->signalled = 0;
    }

  if (signo_p == nullptr)
    {
      signo = get_detach_signal (lp);
    }
  else
    signo = *signo_p;

  /* A zombie thread refuses register writes; the detach below reaps
     it.  */
  try
    {
      linux_target->low_prepare_to_resume (lp);
    }
  catch (const vorn_exception_error &ex)
    {
      if (!check_ptrace_stopped_lwp_gone (lp))
	throw;
    }

  detach_one_pid (lwpid, signo);

  delete_lwp (lp->ptid);
}

static int
detach_callback (struct lwp_info *lp)
{
  /* The leader goes last: if the group exits meanwhile, the other
     threads must be reaped before it can be.  */
  if (lp->ptid.lwp () != lp->ptid.pid ())
    detach_one_lwp (lp, nullptr);
  return 0;
}

void
linux_nat_target::detach (inferior *inf, int from_tty)
{
  struct lwp_info *main_lwp;
  int pid = inf->pid;

  /* ptrace detaches only stopped threads.  */
  iterate_over_lwps (ptid_t (pid), stop_callback);
  iterate_over_lwps (ptid_t (pid), stop_wait_callback);

  /* With every thread stopped the breakpoints can be taken out.  */
  remove_breakpoints_inf (inf);

  iterate_over_lwps (ptid_t (pid), detach_callback);

  vorn_assert (num_lwps (pid) == 1);

  main_lwp = find_lwp_pid (ptid_t (pid));

  if (forks_exist_p ())
    {
      /* Checkpoints go on with another fork.  */
      linux_fork_detach (from_tty);
    }
  else
    {
      target_announce_detach (from_tty);

      int signo = get_detach_signal (main_lwp);

      detach_one_lwp (main_lwp, &signo);

      detach_success (inf);
    }

  close_proc_mem_file (pid);
}

/* Killing.  */

static void
kill_one_lwp (pid_t pid)
{
  /* SIGKILL first: PTRACE_KILL alone may only resume the thread.  */

  errno = 0;
  kill_lwp (pid, SIGKILL);

  if (debug_linux_nat)
    {
      int save_errno = errno;

      linux_nat_debug_printf ("kill (SIGKILL) %ld, 0, 0 (%s)", (long) pid,
			      save_errno != 0 ? safe_strerror (save_errno)
			      : "OK");
    }


  errno = 0;
  ptrace (PTRACE_KILL, pid, 0, 0);
  if (debug_linux_nat)
    {
      int save_errno = errno;

      linux_nat_debug_printf ("PTRACE_KILL %ld, 0, 0 (%s)", (long) pid,
			      save_errno ? safe_strerror (save_errno) : "OK");
    }
}

/* Wait for an LWP killed by kill_one_lwp; its pending events are
   flushed too.  */

static void
kill_wait_one_lwp (pid_t pid)
{
  pid_t res;

  /* Every status of the killed thread is collected, so that none is
     left for a later process.  */

  do
    {
      res = my_waitpid (pid, nullptr, __WALL);
      if (res == pid)
	{
	  linux_nat_debug_printf ("wait %ld received unknown.", (long) pid);
	  /* A thread that still stops was not killed yet.  */
	  kill_one_lwp (pid);
	}
    }
  while (res == pid);

  vorn_assert (res == -1 && errno == ECHILD);
}

static int
kill_callback (struct lwp_info *lp)
{
  kill_one_lwp (lp->ptid.lwp ());
  return 0;
}

static int
kill_wait_callback (struct lwp_info *lp)
{
  kill_wait_one_lwp (lp->ptid.lwp ());
  return 0;
}

/* Kill the fork children the core has not followed: with vfork the
   parent sleeps until the child is gone.  */

static void
kill_unfollowed_fork_children (struct inferior *inf)
{
  for (thread_info *thread : inf->non_exited_threads ())
    {
      const target_waitstatus &ws = thread->pending_follow;

      if (ws.kind () == TARGET_WAITKIND_FORKED
	  || ws.kind () == TARGET_WAITKIND_VFORKED)
	{
	  ptid_t child_ptid = ws.child_ptid ();
	  int child_pid = child_ptid.pid ();
	  int child_lwp = child_ptid.lwp ();

	  kill_one_lwp (child_lwp);
	  kill_wait_one_lwp (child_lwp);

	  linux_target->low_forget_process (child_pid);
	}
    }
}

void
linux_nat_target::kill ()
{
  /* First the fork children the core has not followed: a vfork parent
     sleeps until its child is gone.  */
  kill_unfollowed_fork_children (current_inferior ());

  if (forks_exist_p ())
    linux_fork_killall ();
  else
    {
      ptid_t ptid = ptid_t (inferior_ptid.pid ());

      /* PTRACE_KILL needs stopped threads.  */
      iterate_over_lwps (ptid, stop_callback);
      iterate_over_lwps (ptid, stop_wait_callback);

      iterate_over_lwps (ptid, kill_callback);

      iterate_over_lwps (ptid, kill_wait_callback);
    }

  target_mourn_inferior (inferior_ptid);
}

void
linux_nat_target::mourn_inferior ()
{
  int pid = inferior_ptid.pid ();

  purge_lwp_list (pid);

  close_proc_mem_file (pid);

  if (!forks_exist_p ())
    inf_ptrace_target::mourn_inferior ();
  else
    /* Checkpoints go on with another fork.  */
    linux_fork_mourn_inferior ();

  linux_target->low_forget_process (pid);
}

/* Forks.  */

void
linux_nat_target::follow_fork (inferior *child_inf, ptid_t child_ptid,
			       target_waitkind fork_kind, bool follow_child,
			       bool detach_fork)
{
  inf_ptrace_target::follow_fork (child_inf, child_ptid, fork_kind,
				  follow_child, detach_fork);

  if (!follow_child)
    {
      bool has_vforked = fork_kind == TARGET_WAITKIND_VFORKED;
      ptid_t parent_ptid = inferior_ptid;
      int parent_pid = parent_ptid.lwp ();
      int child_pid = child_ptid.lwp ();

      lwp_info *child_lp = add_lwp (child_ptid);
      child_lp->stopped = 1;
      child_lp->last_resume_kind = resume_stop;

      if (detach_fork)
	{
	  int child_stop_signal = 0;
	  bool detach_child = true;

	  /* The child's record goes at the end of the block, whatever
	     happens.  */
	  lwp_list_remove (child_lp);
	  std::unique_ptr<lwp_info> child_lp_ptr (child_lp);
	  child_lp = nullptr;

	  linux_target->low_prepare_to_resume (child_lp_ptr.get ());

	  /* A vfork child may inherit the parent's trace flag: one
	     single-step clears it before the child is let go.  */

	  /* The child has no inferior: the parent's architecture
	     answers.  */
	  if (!vornarch_software_single_step_p (target_thread_architecture
						(parent_ptid)))
	    {
	      int status;

	      linux_disable_event_reporting (child_pid);
	      if (ptrace (PTRACE_SINGLESTEP, child_pid, 0, 0) < 0)
		perror_with_name (_("Couldn't do single step"));
	      if (my_waitpid (child_pid, &status, 0) < 0)
		perror_with_name (_("Couldn't wait vfork process"));
	      else
		{
		  detach_child = WIFSTOPPED (status);
		  child_stop_signal = WSTOPSIG (status);
		}
	    }

	  if (detach_child)
	    {
	      int signo = child_stop_signal;

	      /* The trap of our own single-step is never the child's, even
		 when the user passes SIGTRAP: it would kill the child.  */
	      if (signo == SIGTRAP
		  || (signo != 0
		      && !signal_pass_state (vorn_signal_from_host (signo))))
		signo = 0;
	      ptrace (PTRACE_DETACH, child_pid, 0, (void *) (uintptr_t) signo);

	      close_proc_mem_file (child_pid);
	    }
	}

      if (has_vforked)
	{
	  lwp_info *parent_lp = find_lwp_pid (parent_ptid);
	  linux_nat_debug_printf ("waiting for VFORK_DONE on %d",
				  parent_pid);
	  parent_lp->stopped = 1;

	}
    }
  else
    {
      struct lwp_info *child_lp;

      child_lp = add_lwp (child_ptid);
      child_lp->stopped = 1;
      child_lp->last_resume_kind = resume_stop;
    }
}

/* Memory and other objects.  */

static void
open_proc_mem_file (ptid_t ptid)
{
  auto iter = proc_mem_file_map.find (ptid.pid ());
  vorn_assert (iter == proc_mem_file_map.end ());

  char filename[64];
  xsnprintf (filename, sizeof filename,
	     "/proc/%d/task/%ld/mem", ptid.pid (), ptid.lwp ());

  int fd = vorn_open_cloexec (filename, O_RDWR | O_LARGEFILE, 0).release ();

  if (fd == -1)
    {
      warning (_("opening /proc/PID/mem file for lwp %d.%ld failed: %s (%d)"),
	       ptid.pid (), ptid.lwp (),
	       safe_strerror (errno), errno);
      return;
    }

  proc_mem_file_map.emplace (ptid.pid (),
			     std::make_unique<proc_mem_file> (ptid, fd));

  linux_nat_debug_printf ("opened fd %d for lwp %d.%ld",
			  fd, ptid.pid (), ptid.lwp ());
}

static void
close_proc_mem_file (pid_t pid)
{
  proc_mem_file_map.erase (pid);
}

static enum target_xfer_status
linux_proc_xfer_memory_partial_fd (int fd, int pid,
				   vorn_byte *readbuf,
				   const vorn_byte *writebuf,
				   ULONGEST offset, LONGEST len,
				   ULONGEST *xfered_len)
{
  ssize_t ret;

  vorn_assert (fd != -1);

  /* One call with the 64-bit offset; no seek.  */
  ret = (readbuf != nullptr
	 ? pread64 (fd, readbuf, len, offset)
	 : pwrite64 (fd, writebuf, len, offset));

  if (ret == -1)
    {
      linux_nat_debug_printf ("accessing fd %d for pid %d failed: %s (%d)",
			      fd, pid, safe_strerror (errno), errno);
      return TARGET_XFER_E_IO;
    }
  else if (ret == 0)
    {
      /* The address space is gone: the process exited or execed.  */
      linux_nat_debug_printf ("accessing fd %d for pid %d got EOF",
			      fd, pid);
      return TARGET_XFER_EOF;
    }
  else
    {
      *xfered_len = ret;
      return TARGET_XFER_OK;
    }
}

/* Memory of process PID through its memory file: any length in one
   call, and it works while threads run.  */

static enum target_xfer_status
linux_proc_xfer_memory_partial (int pid, vorn_byte *readbuf,
				const vorn_byte *writebuf, ULONGEST offset,
				LONGEST len, ULONGEST *xfered_len)
{
  auto iter = proc_mem_file_map.find (pid);
  if (iter == proc_mem_file_map.end ())
    return TARGET_XFER_EOF;

  int fd = iter->second->fd ();

  return linux_proc_xfer_memory_partial_fd (fd, pid, readbuf, writebuf,
					    offset, len, xfered_len);
}

/* Whether writes through /proc/PID/mem work here (computed once): when
   they do, there is no fallback to ptrace.  */

static bool
proc_mem_file_is_writable ()
{
  static vorn::optional<bool> writable;

  if (writable.has_value ())
    return *writable;

  writable.emplace (false);

  /* Try a write into one of our own variables through our own memory
     file.  */

  int fd = vorn_open_cloexec ("/proc/self/mem", O_RDWR | O_LARGEFILE,
			      0).release ();

  if (fd == -1)
    {
      warning (_("opening /proc/self/mem file failed: %s (%d)"),
	       safe_strerror (errno), errno);
      return *writable;
    }

  SCOPE_EXIT { close (fd); };

  volatile vorn_byte test_var = 0;

  vorn_byte writebuf[] = {0x55};
  ULONGEST offset = (uintptr_t) &test_var;
  ULONGEST xfered_len;

  enum target_xfer_status res
    = linux_proc_xfer_memory_partial_fd (fd, getpid (), nullptr, writebuf,
					 offset, 1, &xfered_len);

  if (res == TARGET_XFER_OK)
    {
      vorn_assert (xfered_len == 1);
      vorn_assert (test_var == 0x55);
      *writable = true;
    }

  return *writable;
}

/* The size of a siginfo record.  */
#define SIGINFO_SIZE ((ULONGEST) sizeof (siginfo_t))

static enum target_xfer_status
linux_xfer_siginfo (ptid_t ptid, enum target_object object,
		    const char *annex, vorn_byte *readbuf,
		    const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
		    ULONGEST *xfered_len)
{
  siginfo_t siginfo;
  vorn_byte inf_siginfo[sizeof (siginfo_t)];

  vorn_assert (object == TARGET_OBJECT_SIGNAL_INFO);
  vorn_assert (readbuf || writebuf);

  if (offset > SIGINFO_SIZE)
    return TARGET_XFER_E_IO;

  if (!linux_nat_get_siginfo (ptid, &siginfo))
    return TARGET_XFER_E_IO;

  /* The kernel's record has the debugger's layout; the program sees
     its own.  */
  if (!linux_target->low_siginfo_fixup (&siginfo, inf_siginfo, 0))
    memcpy (inf_siginfo, &siginfo, sizeof (siginfo));

  if (offset + len > SIGINFO_SIZE)
    len = SIGINFO_SIZE - offset;

  if (readbuf != nullptr)
    memcpy (readbuf, inf_siginfo + offset, len);
  else
    {
      memcpy (inf_siginfo + offset, writebuf, len);

      if (!linux_target->low_siginfo_fixup (&siginfo, inf_siginfo, 1))
	memcpy (&siginfo, inf_siginfo, sizeof (siginfo));

      int pid = get_ptrace_pid (ptid);
      errno = 0;
      ptrace (PTRACE_SETSIGINFO, pid, 0, &siginfo);
      if (errno != 0)
	return TARGET_XFER_E_IO;
    }

  *xfered_len = len;
  return TARGET_XFER_OK;
}

enum target_xfer_status
linux_nat_target::xfer_partial (enum target_object object,
				const char *annex, vorn_byte *readbuf,
				const vorn_byte *writebuf,
				ULONGEST offset, ULONGEST len,
				ULONGEST *xfered_len)
{
  if (object == TARGET_OBJECT_SIGNAL_INFO)
    return linux_xfer_siginfo (inferior_ptid, object, annex, readbuf,
			       writebuf, offset, len, xfered_len);

  /* The kernel keeps the auxiliary vector, which tells where a
     position-independent program was loaded.  */
  if (object == TARGET_OBJECT_AUXV)
    return memory_xfer_auxv (this, object, annex, readbuf, writebuf,
			     offset, len, xfered_len);

  /* The host's OS data, whatever process there is.  */
  if (object == TARGET_OBJECT_OSDATA)
    {
      if (readbuf == nullptr)
	return TARGET_XFER_E_IO;
      LONGEST n = linux_common_xfer_osdata (annex, readbuf, offset, len);
      if (n == 0)
	return TARGET_XFER_EOF;
      *xfered_len = n;
      return TARGET_XFER_OK;
    }

  /* No live thread is selected: the strata below serve memory.  */
  if (object == TARGET_OBJECT_MEMORY && inferior_ptid == null_ptid)
    return TARGET_XFER_EOF;

  /* The host's processes, threads, files and the like, as documents;
     they need no process of ours.  */
  if (object == TARGET_OBJECT_OSDATA)
    {
      *xfered_len = linux_common_xfer_osdata (annex, readbuf, offset, len);
      return *xfered_len != 0 ? TARGET_XFER_OK : TARGET_XFER_EOF;
    }

  if (object == TARGET_OBJECT_MEMORY)
    {
      /* Addresses above the architecture's width are meaningless.  */
      int addr_bit = vornarch_addr_bit (target_vornarch ());

      if (addr_bit < (int) (sizeof (ULONGEST) * 8))
	offset &= ((ULONGEST) 1 << addr_bit) - 1;

      /* No fallback to ptrace: after an exec not yet reported, the
	 old file fails, whereas ptrace would write into the new image.  */
      if (proc_mem_file_is_writable ())
	return linux_proc_xfer_memory_partial (inferior_ptid.pid (), readbuf,
					       writebuf, offset, len,
					       xfered_len);
    }

  return inf_ptrace_target::xfer_partial (object, annex, readbuf, writebuf,
					  offset, len, xfered_len);
}

/* Threads and processes.  */

bool
linux_nat_target::thread_alive (ptid_t ptid)
{
  return find_lwp_pid (ptid) != nullptr;
}

void
linux_nat_target::update_thread_list ()
{
  /* Threads come and go with the clone and exit events already.  */
  delete_exited_threads ();

  for (lwp_info &lwp : lwp_list)
    {
      /* Only threads that ran since: /proc is slow with thousands of
	 threads.  */
      if (lwp.core == -1)
	lwp.core = linux_common_core_of_thread (lwp.ptid);
    }
}

std::string
linux_nat_target::pid_to_str (ptid_t ptid)
{
  if (ptid.lwp_p ()
      && (ptid.pid () != ptid.lwp ()
	  || num_lwps (ptid.pid ()) > 1))
    return string_printf ("LWP %ld", ptid.lwp ());

  return normal_pid_to_str (ptid);
}

const char *
linux_nat_target::thread_name (struct thread_info *thr)
{
  return linux_proc_tid_get_name (thr->ptid);
}

const char *
linux_nat_target::pid_to_exec_file (int pid)
{
  return linux_proc_pid_to_exec_file (pid);
}

int
linux_nat_target::core_of_thread (ptid_t ptid)
{
  struct lwp_info *info = find_lwp_pid (ptid);

  if (info == nullptr)
    return -1;

  /* Known once the thread stopped; running threads move between
     processors.  */
  if (info->core == -1 && info->stopped)
    info->core = linux_common_core_of_thread (info->ptid);
  return info->core;
}

struct address_space *
linux_nat_target::thread_address_space (ptid_t ptid)
{
  struct lwp_info *lwp;
  struct inferior *inf;
  int pid;

  if (ptid.lwp () == 0)
    {
      /* The pid field holds an LWP id.  */
      lwp = find_lwp_pid (ptid);
      pid = lwp != nullptr ? lwp->ptid.pid () : ptid.pid ();
    }
  else
    {
      pid = ptid.pid ();
    }

  inf = find_inferior_pid (this, pid);
  vorn_assert (inf != NULL);

  return inf->aspace;
}

bool
linux_nat_target::stopped_by_sw_breakpoint ()
{
  struct lwp_info *lp = find_lwp_pid (inferior_ptid);

  vorn_assert (lp != NULL);

  return lp->stop_reason == TARGET_STOPPED_BY_SW_BREAKPOINT;
}

bool
linux_nat_target::stopped_by_hw_breakpoint ()
{
  struct lwp_info *lp = find_lwp_pid (inferior_ptid);

  vorn_assert (lp != NULL);

  return lp->stop_reason == TARGET_STOPPED_BY_HW_BREAKPOINT;
}

bool
linux_nat_target::stopped_by_watchpoint ()
{
  struct lwp_info *lp = find_lwp_pid (inferior_ptid);

  vorn_assert (lp != NULL);

  return lp->stop_reason == TARGET_STOPPED_BY_WATCHPOINT;
}

bool
linux_nat_target::stopped_data_address (CORE_ADDR *addr_p)
{
  struct lwp_info *lp = find_lwp_pid (inferior_ptid);

  vorn_assert (lp != NULL);

  *addr_p = lp->stopped_data_address;

  return lp->stopped_data_address_p;
}

/* Files in the inferior's mount namespace.  */

/* The process whose mount namespace files of INF are looked up in.  */

static int
linux_nat_fileio_pid_of (struct inferior *inf)
{
  if (inf == nullptr || inf->fake_pid_p || inf->pid == 0)
    inf = current_inferior ();

  if (inf->fake_pid_p || inf->pid == 0)
    return getpid ();

  return inf->pid;
}

bool
linux_nat_target::filesystem_is_local ()
{
  struct inferior *inf = current_inferior ();

  if (inf->fake_pid_p || inf->pid == 0)
    return true;

  return linux_ns_same (inf->pid, LINUX_NS_MNT);
}

int
linux_nat_target::fileio_open (struct inferior *inf, const char *filename,
			       int flags, int mode, int warn_if_slow,
			       fileio_error *target_errno)
{
  int nat_flags;
  mode_t nat_mode;
  int fd;

  if (fileio_to_host_openflags (flags, &nat_flags) == -1
      || fileio_to_host_mode (mode, &nat_mode) == -1)
    {
      *target_errno = FILEIO_EINVAL;
      return -1;
    }

  fd = linux_mntns_open_cloexec (linux_nat_fileio_pid_of (inf),
				 filename, nat_flags, nat_mode);
  if (fd == -1)
    *target_errno = host_to_fileio_error (errno);

  return fd;
}

vorn::optional<std::string>
linux_nat_target::fileio_readlink (struct inferior *inf,
				   const char *filename,
				   fileio_error *target_errno)
{
  char buf[PATH_MAX];
  int len;

  len = linux_mntns_readlink (linux_nat_fileio_pid_of (inf),
			      filename, buf, sizeof (buf));
  if (len < 0)
    {
      *target_errno = host_to_fileio_error (errno);
      return {};
    }

  return std::string (buf, len);
}

int
linux_nat_target::fileio_unlink (struct inferior *inf, const char *filename,
				 fileio_error *target_errno)
{
  int ret;

  ret = linux_mntns_unlink (linux_nat_fileio_pid_of (inf),
			    filename);
  if (ret == -1)
    *target_errno = host_to_fileio_error (errno);

  return ret;
}

static void
show_debug_linux_nat (struct ui_file *file, int from_tty,
		      struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Debugging of GNU/Linux native targets is %s.\n"),
	       value);
}

void _initialize_linux_nat ();
void
_initialize_linux_nat ()
{
  add_setshow_boolean_cmd ("linux-nat", class_maintenance,
			   &debug_linux_nat, _("\
Set debugging of GNU/Linux native target."), _("\
\tShow debugging of GNU/Linux native target."), _("\
\tWhen on, print debug messages relating to the GNU/Linux native target."),
			   nullptr,
			   show_debug_linux_nat,
			   &setdebuglist, &showdebuglist);

  add_setshow_boolean_cmd ("linux-namespaces", class_maintenance,
			   &debug_linux_namespaces, _("\
Set debugging of GNU/Linux namespaces module."), _("\
Show debugging of GNU/Linux namespaces module."), _("\
Enables printf debugging output."),
			   nullptr,
			   nullptr,
			   &setdebuglist, &showdebuglist);

  struct sigaction sigchld_action;
  sigchld_action.sa_handler = sigchld_handler;
  sigemptyset (&sigchld_action.sa_mask);
  sigchld_action.sa_flags = SA_RESTART;
  sigaction (SIGCHLD, &sigchld_action, nullptr);

  sigprocmask (SIG_SETMASK, nullptr, &suspend_mask);
  sigdelset (&suspend_mask, SIGCHLD);

  sigemptyset (&blocked_mask);
}

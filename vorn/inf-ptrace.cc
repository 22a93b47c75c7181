// The plain ptrace native target: one process, word-wise memory, and the
// event pipe of the asynchronous native targets.

#include "vorn/defs.h"
#include "vorn/inf-ptrace.h"

#include <errno.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include "vorn/breakpoint.h"
#include "vorn/fork-child.h"
#include "vorn/inferior.h"
#include "vorn/inflow.h"
#include "vorn/nat/fork-inferior.h"
#include "vorn/thread.h"
#include "vorn/utils.h"

event_pipe inf_ptrace_target::m_event_pipe;

inf_ptrace_target::~inf_ptrace_target () = default;

pid_t
get_ptrace_pid (ptid_t ptid)
{
  pid_t pid = ptid.lwp ();
  if (pid == 0)
    pid = ptid.pid ();
  return pid;
}

void
inf_ptrace_me ()
{
  if (ptrace (PTRACE_TRACEME, 0, nullptr, nullptr) < 0)
    trace_start_error_with_name ("ptrace");
}

void
inf_ptrace_target::create_inferior (const char *exec_file,
				    const std::string &allargs, char **env,
				    int from_tty)
{
  inferior *inf = current_inferior ();

  /* Until the process exists, an error takes the target off the stack
     again; from then on it stays to mourn the process.  */
  target_unpush_up unpusher;
  if (!inf->target_is_pushed (this))
    {
      inf->push_target (this);
      unpusher.reset (this);
    }

  pid_t pid = fork_inferior (exec_file, allargs, env, inf_ptrace_me,
			     nullptr, nullptr, nullptr, nullptr);

  ptid_t ptid (pid);
  thread_info *thr = add_thread_silent (this, ptid);
  switch_to_thread (thr);

  unpusher.release ();

  vorn_startup_inferior (pid, START_INFERIOR_TRAPS_EXPECTED);

  post_startup_inferior (ptid);
}

void
inf_ptrace_target::attach (const char *args, int from_tty)
{
  inferior *inf = current_inferior ();

  pid_t pid = parse_pid_to_attach (args);
  if (pid == getpid ())
    error (_("I refuse to debug myself!"));

  target_unpush_up unpusher;
  if (!inf->target_is_pushed (this))
    {
      inf->push_target (this);
      unpusher.reset (this);
    }

  target_announce_attach (from_tty, pid);

  errno = 0;
  ptrace (PTRACE_ATTACH, pid, nullptr, nullptr);
  if (errno != 0)
    perror_with_name (("ptrace"));

  inferior_appeared (inf, pid);
  inf->attach_flag = true;

  /* The thread is not stopped until its attach SIGSTOP is collected.  */
  thread_info *thr = add_thread_silent (this, ptid_t (pid));
  switch_to_thread (thr);
  set_executing (this, thr->ptid, true);

  unpusher.release ();
}

void
inf_ptrace_target::detach (inferior *inf, int from_tty)
{
  pid_t pid = inferior_ptid.pid ();

  target_announce_detach (from_tty);

  errno = 0;
  ptrace (PTRACE_DETACH, pid, (void *) 1, nullptr);
  if (errno != 0)
    perror_with_name (("ptrace"));

  detach_success (inf);
}

void
inf_ptrace_target::detach_success (inferior *inf)
{
  switch_to_no_thread ();
  detach_inferior (inf);
  maybe_unpush_target ();
}

void
inf_ptrace_target::kill ()
{
  pid_t pid = inferior_ptid.pid ();
  int status;

  if (pid == 0)
    return;

  ptrace (PTRACE_KILL, pid, nullptr, nullptr);
  waitpid (pid, &status, 0);

  target_mourn_inferior (inferior_ptid);
}

void
inf_ptrace_target::mourn_inferior ()
{
  int status;

  /* The exit status may still wait to be collected; nothing is to be
     done with it.  */
  waitpid (inferior_ptid.pid (), &status, 0);

  inf_child_target::mourn_inferior ();
}

void
inf_ptrace_target::resume (ptid_t ptid, int step, enum vorn_signal signal)
{
  pid_t pid;
  int request;

  if (ptid == minus_one_ptid)
    pid = inferior_ptid.pid ();
  else
    pid = get_ptrace_pid (ptid);

  if (step)
    request = PTRACE_SINGLESTEP;
  else if (catch_syscall_enabled () > 0)
    request = PTRACE_SYSCALL;
  else
    request = PTRACE_CONT;

  /* Address 1 continues where the thread stopped.  */
  errno = 0;
  ptrace ((enum __ptrace_request) request, pid, (void *) 1,
	  (void *) (uintptr_t) vorn_signal_to_host (signal));
  if (errno != 0)
    perror_with_name (("ptrace"));
}

ptid_t
inf_ptrace_target::wait (ptid_t ptid, struct target_waitstatus *ourstatus,
			 target_wait_flags target_options)
{
  pid_t pid;
  int options, status, save_errno;

  options = 0;
  if (target_options & TARGET_WNOHANG)
    options |= WNOHANG;

  do
    {
      set_sigint_trap ();

      do
	{
	  pid = waitpid (ptid.pid (), &status, options);
	  save_errno = errno;
	}
      while (pid == -1 && errno == EINTR);

      clear_sigint_trap ();

      if (pid == 0)
	{
	  vorn_assert (target_options & TARGET_WNOHANG);
	  ourstatus->set_ignore ();
	  return minus_one_ptid;
	}

      if (pid == -1)
	{
	  if (ptid == minus_one_ptid && save_errno == ECHILD)
	    ourstatus->set_no_resumed ();
	  else
	    {
	      vorn_printf (vorn_stderr,
			   _("Child process unexpectedly missing: %s.\n"),
			   safe_strerror (save_errno));
	      ourstatus->set_ignore ();
	    }
	  return minus_one_ptid;
	}

      /* The end of a child we detached from earlier.  */
      if (!WIFSTOPPED (status)
	  && find_inferior_pid (this, pid) == nullptr)
	pid = -1;
    }
  while (pid == -1);

  *ourstatus = host_status_to_waitstatus (status);
  return ptid_t (pid);
}

/* The unit of PEEKTEXT and POKEDATA.  */
typedef long ptrace_word;

/* Move LEN bytes at OFFSET in and out of PID's memory in aligned words
   with PEEKTEXT and POKEDATA: the count moved, stopping at the first
   word that fails.  */

static ULONGEST
inf_ptrace_peek_poke (ptid_t ptid, vorn_byte *readbuf,
		      const vorn_byte *writebuf, ULONGEST addr, ULONGEST len)
{
  ULONGEST n;
  unsigned int chunk;
  pid_t pid = get_ptrace_pid (ptid);

  /* The first word may start before ADDR.  */
  unsigned int skip = addr % sizeof (ptrace_word);
  addr -= skip;

  for (n = 0; n < len; n += chunk, addr += sizeof (ptrace_word),
	 skip = 0)
    {
      union
      {
	ptrace_word word;
	vorn_byte byte[sizeof (ptrace_word)];
      } buf;

      chunk = std::min (sizeof (ptrace_word) - skip, len - n);

      /* A partial word to write is first read, so that the bytes around
	 the ones written keep their values.  */
      if (readbuf != nullptr || chunk < sizeof (ptrace_word))
	{
	  errno = 0;
	  buf.word = ptrace (PTRACE_PEEKTEXT, pid, (void *) (uintptr_t) addr,
			     nullptr);
	  if (errno != 0)
	    break;
	  if (readbuf != nullptr)
	    memcpy (readbuf + n, buf.byte + skip, chunk);
	}
      if (writebuf != nullptr)
	{
	  memcpy (buf.byte + skip, writebuf + n, chunk);
	  errno = 0;
	  ptrace (PTRACE_POKEDATA, pid, (void *) (uintptr_t) addr,
		  (void *) buf.word);
	  if (errno != 0)
	    {
	      errno = 0;
	      ptrace (PTRACE_POKETEXT, pid, (void *) (uintptr_t) addr,
		      (void *) buf.word);
	      if (errno != 0)
		break;
	    }
	}
    }

  return n;
}

enum target_xfer_status
inf_ptrace_target::xfer_partial (enum target_object object,
				 const char *annex, vorn_byte *readbuf,
				 const vorn_byte *writebuf, ULONGEST offset,
				 ULONGEST len, ULONGEST *xfered_len)
{
  ptid_t ptid = inferior_ptid;

  switch (object)
    {
    case TARGET_OBJECT_MEMORY:
      *xfered_len = inf_ptrace_peek_poke (ptid, readbuf, writebuf, offset,
					  len);
      return *xfered_len != 0 ? TARGET_XFER_OK : TARGET_XFER_EOF;

    default:
      return TARGET_XFER_E_IO;
    }
}

bool
inf_ptrace_target::thread_alive (ptid_t ptid)
{
  return ::kill (ptid.pid (), 0) != -1;
}

void
inf_ptrace_target::files_info ()
{
  inferior *inf = current_inferior ();

  vorn_printf (_("\tUsing the running image of %s %s.\n"),
	       inf->attach_flag ? "attached" : "child",
	       target_pid_to_str (inferior_ptid).c_str ());
}

std::string
inf_ptrace_target::pid_to_str (ptid_t ptid)
{
  return normal_pid_to_str (ptid);
}

void
inf_ptrace_target::close ()
{
  /* The asynchronous mode's pipe is closed by the derived target.  */
  if (m_event_pipe.is_open ())
    async (false);

  inf_child_target::close ();
}

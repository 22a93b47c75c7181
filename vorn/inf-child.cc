// The native target as a whole: "target native", terminal handling, host
// file I/O and leaving the stack when the last process is gone.

#include "vorn/defs.h"
#include "vorn/inf-child.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "vorn/inferior.h"
#include "vorn/inflow.h"
#include "vorn/thread.h"
#include "vorn/utils.h"
#include "vornsupport/agent.h"
#include "vornsupport/filestuff.h"

// Serves the debugger's requests for processes on the machine it runs on, mostly by passing them
// to the host's system calls or to the shared child terminal functions. add_inf_child_target
// registers the target and its open routine, which pushes the target on the current inferior's
// stack and sets inf_child_explicitly_opened. That one flag is shared by all inferiors: while it
// is set, neither mourning a process nor following an exec pops the target, and close clears it.
// File operations return the host's result and translate errno only on failure.
static const target_info inf_child_target_info = {
  "native",
  N_("Native process"),
  N_("Native process (started by the \"run\" command).")
};

/* The user opened the native target with "target native": it stays on
   the stack after the process is gone.  */
static bool inf_child_explicitly_opened;

// The destructor is pure virtual in the class, yet derived destructors still call it, so it needs
// this definition.
inf_child_target::~inf_child_target () = default;

const target_info &
inf_child_target::info () const
{
  return inf_child_target_info;
}

// On Linux, for example, 0x0300 is an exit with code 3, 0x0009 a death by signal 9 and 0x057f a
// stop by signal 5. Signal numbers are converted from the host's numbering to the debugger's own;
// exit codes pass unchanged.
target_waitstatus
host_status_to_waitstatus (int hoststatus)
{
  target_waitstatus ws;
  if (WIFEXITED (hoststatus))
    ws.set_exited (WEXITSTATUS (hoststatus));
  else if (!WIFSTOPPED (hoststatus))
    ws.set_signalled (vorn_signal_from_host (WTERMSIG (hoststatus)));
  else
    ws.set_stopped (vorn_signal_from_host (WSTOPSIG (hoststatus)));
  return ws;
}

void
inf_child_target::close ()
{
  inf_child_explicitly_opened = false;
}

void
inf_child_target::disconnect (const char *args, int from_tty)
{
  if (args != nullptr)
    error (_("Argument given to \"disconnect\"."));

  /* Offers to detach or kill, then pops the targets.  */
  target_preopen (from_tty);
}

void
inf_child_target::terminal_init ()
{
  child_terminal_init (this);
}

void
inf_child_target::terminal_inferior ()
{
  child_terminal_inferior (this);
}

void
inf_child_target::terminal_save_inferior ()
{
  child_terminal_save_inferior (this);
}

void
inf_child_target::terminal_ours_for_output ()
{
  child_terminal_ours_for_output (this);
}

void
inf_child_target::terminal_ours ()
{
  child_terminal_ours (this);
}

void
inf_child_target::terminal_info (const char *args, int from_tty)
{
  child_terminal_info (this, args, from_tty);
}

void
inf_child_target::interrupt ()
{
  child_interrupt (this);
}

void
inf_child_target::pass_ctrlc ()
{
  child_pass_ctrlc (this);
}

// Acts on the current inferior only, so a caller that means another one must switch to it first.
void
inf_child_target::maybe_unpush_target ()
{
  if (!inf_child_explicitly_opened)
    current_inferior ()->unpush_target (this);
}

void
inf_child_target::mourn_inferior ()
{
  // The generic cleanup runs while this target is still on the stack; only then may it be popped.
  generic_mourn_inferior ();
  maybe_unpush_target ();
}

void
inf_child_target::follow_exec (inferior *follow_inf, ptid_t ptid,
			       const char *execd_pathname)
{
  // Taken before the base class runs, so the comparison below still refers to the inferior that
  // did the exec even if the current one changes.
  inferior *orig_inf = current_inferior ();

  process_stratum_target::follow_exec (follow_inf, ptid, execd_pathname);

  if (orig_inf != follow_inf)
    {
      /* The exec went on in a new inferior: the old one was given this
	 target implicitly for its process, which is gone now.  */
      scoped_restore_current_thread restore_thread;
      switch_to_inferior_no_thread (orig_inf);
      maybe_unpush_target ();
    }
}

int
inf_child_target::fileio_open (inferior *inf, const char *filename,
			       int flags, int mode, int warn_if_slow,
			       fileio_error *target_errno)
{
  int nat_flags;
  mode_t nat_mode;

  // Both translations must succeed before the host is asked to open anything; an unknown flag or
  // mode bit gives FILEIO_EINVAL.
  if (fileio_to_host_openflags (flags, &nat_flags) == -1
      || fileio_to_host_mode (mode, &nat_mode) == -1)
    {
      *target_errno = FILEIO_EINVAL;
      return -1;
    }

  // Close-on-exec keeps the descriptor out of programs the debugger starts. release gives up the
  // automatic closing, so the caller owns the descriptor and ends it with fileio_close.
  int fd = vorn_open_cloexec (filename, nat_flags, nat_mode).release ();
  if (fd == -1)
    *target_errno = host_to_fileio_error (errno);
  return fd;
}

int
inf_child_target::fileio_pwrite (int fd, const vorn_byte *write_buf, int len,
				 ULONGEST offset, fileio_error *target_errno)
{
  int ret = pwrite (fd, write_buf, len, (off_t) offset);
  // When the positioned write fails, seek and write instead. This path moves the descriptor's file
  // offset, which pwrite leaves alone. A short count is returned as it is, so callers must be
  // ready to continue.
  if (ret == -1 && lseek (fd, offset, SEEK_SET) != -1)
    ret = write (fd, write_buf, len);
  if (ret == -1)
    *target_errno = host_to_fileio_error (errno);
  return ret;
}

int
inf_child_target::fileio_pread (int fd, vorn_byte *read_buf, int len,
				ULONGEST offset, fileio_error *target_errno)
{
  int ret = pread (fd, read_buf, len, (off_t) offset);
  // Same fallback as in fileio_pwrite; a result of 0 means end of file, not an error.
  if (ret == -1 && lseek (fd, offset, SEEK_SET) != -1)
    ret = read (fd, read_buf, len);
  if (ret == -1)
    *target_errno = host_to_fileio_error (errno);
  return ret;
}

int
inf_child_target::fileio_fstat (int fd, struct stat *sb,
				fileio_error *target_errno)
{
  int ret = fstat (fd, sb);
  if (ret == -1)
    *target_errno = host_to_fileio_error (errno);
  return ret;
}

int
inf_child_target::fileio_close (int fd, fileio_error *target_errno)
{
  // The qualifier picks the system call over this class's own close method.
  int ret = ::close (fd);
  if (ret == -1)
    *target_errno = host_to_fileio_error (errno);
  return ret;
}

int
inf_child_target::fileio_unlink (inferior *inf, const char *filename,
				 fileio_error *target_errno)
{
  int ret = unlink (filename);
  if (ret == -1)
    *target_errno = host_to_fileio_error (errno);
  return ret;
}

vorn::optional<std::string>
inf_child_target::fileio_readlink (inferior *inf, const char *filename,
				   fileio_error *target_errno)
{
  char buf[4096];
  ssize_t len = readlink (filename, buf, sizeof (buf));
  if (len < 0)
    {
      *target_errno = host_to_fileio_error (errno);
      return {};
    }
  // readlink adds no terminating null, so the length it returned bounds the string.
  return std::string (buf, len);
}

/* The agent can be used once its symbols were found in the program.  */

bool
inf_child_target::use_agent (bool use)
{
  // Without a loaded agent the global setting keeps its old value and the caller gets false.
  if (!agent_loaded_p ())
    return false;
  ::use_agent = use;
  return true;
}

bool
inf_child_target::can_use_agent ()
{
  return agent_loaded_p ();
}

static void
inf_child_open_target (const char *arg, int from_tty)
{
  target_ops *target = get_native_target ();

  /* There is only one native target.  */
  vorn_assert (dynamic_cast<inf_child_target *> (target) != NULL);

  target_preopen (from_tty);
  current_inferior ()->push_target (target);
  // Set only after target_preopen and the push, since closing a target of this class on the way
  // would clear the flag again.
  inf_child_explicitly_opened = true;
  if (from_tty)
    vorn_printf ("Done.  Use the \"run\" command to start a process.\n");
}

void
add_inf_child_target (inf_child_target *target)
{
  // inf_child_open_target takes its target from get_native_target, so this must be set before the
  // command can be used.
  set_native_target (target);
  add_target (inf_child_target_info, inf_child_open_target);
}

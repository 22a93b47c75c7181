// The inferior's terminal: saved modes per inferior, switching the real
// terminal between the debugger and the program, Ctrl-C forwarding, the
// started program's own terminal and "info terminal".

#include "vorn/defs.h"
#include "vorn/inflow.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <unordered_map>

#include "vorn/bt-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/event-top.h"
#include "vorn/extension.h"
#include "vorn/inferior.h"
#include "vorn/nat/fork-inferior.h"
#include "vorn/observable.h"
#include "vorn/serial.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/utils.h"

/* What is saved of the terminal for one inferior.  */
struct terminal_info
{
  terminal_info () = default;
  ~terminal_info () { serial_free_tty_state (ttystate); }
  DISABLE_COPY_AND_ASSIGN (terminal_info);

  /* The terminal the program was started on when it got its own.  */
  std::string run_terminal;
  /* The program's saved terminal modes.  */
  serial_ttystate ttystate = nullptr;
  /* The foreground process group while the program ran.  */
  pid_t process_group = 0;
  /* The file-status flags of descriptor 0 while the program ran.  */
  int tflags = 0;
};

/* The terminal records, created on first use and deleted when the
   inferior's process exits or the inferior goes.  */
static std::unordered_map<inferior *, std::unique_ptr<terminal_info>>
  inferior_terminal_info;

/* The debugger's input terminal.  */
static struct serial *stdin_serial;

/* The debugger's terminal modes at start-up; null when it has no
   terminal, and then no switching happens at all.  */
static serial_ttystate initial_vorn_ttystate;

/* The debugger's own settings.  */
static terminal_info our_terminal_info;

/* Which settings the real terminal has now.  */
static target_terminal_state vorn_tty_state
  = target_terminal_state::is_ours;

/* The debugger's SIGINT and SIGQUIT handlers while an inferior without
   job control has the terminal.  */
typedef void (*sighandler_ftype) (int);
static sighandler_ftype sigint_ours;
static sighandler_ftype sigquit_ours;
static bool sigint_ours_saved;
static bool sigquit_ours_saved;

/* The terminal chosen for the process being started.  */
static std::string inferior_thisrun_terminal;

/* The handler the SIGINT trap replaced.  */
static c_c_handler_ftype *osig;
static bool osig_set;

/* Blocks SIGTTOU while it lives, when job control is on, so that changing
   the terminal from the background does not stop the debugger.  A
   SIGTTOU raised meanwhile stays pending.  */
class scoped_block_sigttou
{
public:
  scoped_block_sigttou ()
  {
    if (job_control)
      {
	sigset_t set;
	sigemptyset (&set);
	sigaddset (&set, SIGTTOU);
	sigprocmask (SIG_BLOCK, &set, &m_old);
      }
  }

  ~scoped_block_sigttou ()
  {
    if (job_control && !sigismember (&m_old, SIGTTOU))
      {
	sigset_t set;
	sigemptyset (&set);
	sigaddset (&set, SIGTTOU);
	sigprocmask (SIG_UNBLOCK, &set, nullptr);
      }
  }

  DISABLE_COPY_AND_ASSIGN (scoped_block_sigttou);

private:
  sigset_t m_old;
};

static terminal_info *
get_inflow_inferior_data (inferior *inf)
{
  std::unique_ptr<terminal_info> &info = inferior_terminal_info[inf];
  if (info == nullptr)
    info.reset (new terminal_info);
  return info.get ();
}

static void
inflow_inferior_exit (inferior *inf)
{
  inf->terminal_state = target_terminal_state::is_ours;
  inferior_terminal_info.erase (inf);
}

void
initialize_stdin_serial ()
{
  if (stdin_serial == nullptr)
    stdin_serial = serial_fdopen (0);
}

void
set_initial_vorn_ttystate ()
{
  if (stdin_serial == nullptr)
    return;

  serial_free_tty_state (initial_vorn_ttystate);
  initial_vorn_ttystate = serial_get_tty_state (stdin_serial);
  if (initial_vorn_ttystate != nullptr)
    {
      serial_free_tty_state (our_terminal_info.ttystate);
      our_terminal_info.ttystate
	= serial_copy_tty_state (stdin_serial, initial_vorn_ttystate);
      our_terminal_info.tflags = fcntl (0, F_GETFL, 0);
      our_terminal_info.process_group = tcgetpgrp (0);
    }
}

void
vorn_save_tty_state ()
{
  if (initial_vorn_ttystate == nullptr)
    return;

  serial_free_tty_state (our_terminal_info.ttystate);
  our_terminal_info.ttystate = serial_get_tty_state (stdin_serial);
}

tribool
is_vorn_terminal (const char *tty)
{
  struct stat other_tty;
  struct stat vorn_tty;

  if (stat (tty, &other_tty) != 0)
    return tribool::UNKNOWN;
  if (fstat (0, &vorn_tty) != 0)
    return tribool::UNKNOWN;

  return (other_tty.st_dev == vorn_tty.st_dev
	  && other_tty.st_ino == vorn_tty.st_ino)
	   ? tribool::TRUE_VALUE : tribool::FALSE_VALUE;
}

bool
sharing_input_terminal (inferior *inf)
{
  tribool res = sharing_input_terminal (inf->pid);
  if (res == tribool::UNKNOWN)
    {
      terminal_info *tinfo = get_inflow_inferior_data (inf);
      if (tinfo->run_terminal.empty ())
	return true;
      res = is_vorn_terminal (tinfo->run_terminal.c_str ());
      return res != tribool::FALSE_VALUE;
    }
  return res == tribool::TRUE_VALUE;
}

void
child_terminal_init (target_ops *self)
{
  if (initial_vorn_ttystate == nullptr)
    return;

  inferior *inf = current_inferior ();
  terminal_info *tinfo = get_inflow_inferior_data (inf);

  /* A started child leads its own process group.  */
  tinfo->process_group = inf->pid;

  serial_free_tty_state (tinfo->ttystate);
  tinfo->ttystate = serial_copy_tty_state (stdin_serial,
					   initial_vorn_ttystate);
}

void
child_terminal_inferior (target_ops *self)
{
  /* With several inferiors resumed in the foreground the first one's
     settings win.  */
  if (vorn_tty_state == target_terminal_state::is_inferior)
    return;

  inferior *inf = current_inferior ();
  terminal_info *tinfo = get_inflow_inferior_data (inf);

  if (initial_vorn_ttystate == nullptr || tinfo->ttystate == nullptr
      || !sharing_input_terminal (inf))
    return;

  scoped_block_sigttou block_ttou;

  if (fcntl (0, F_SETFL, tinfo->tflags) == -1)
    vorn_printf (vorn_stderr, _("[%s failed in terminal_inferior: %s]\n"),
		 "fcntl F_SETFL", safe_strerror (errno));

  if (serial_set_tty_state (stdin_serial, tinfo->ttystate) == -1)
    vorn_printf (vorn_stderr, _("[%s failed in terminal_inferior: %s]\n"),
		 "setting tty state", safe_strerror (errno));

  if (!job_control)
    {
      sigint_ours = signal (SIGINT, SIG_IGN);
      sigint_ours_saved = true;
      sigquit_ours = signal (SIGQUIT, SIG_IGN);
      sigquit_ours_saved = true;
    }
  else if (tinfo->process_group > 0)
    tcsetpgrp (0, tinfo->process_group);

  vorn_tty_state = target_terminal_state::is_inferior;
}

void
child_terminal_save_inferior (target_ops *self)
{
  if (initial_vorn_ttystate == nullptr)
    return;

  inferior *inf = current_inferior ();
  terminal_info *tinfo = get_inflow_inferior_data (inf);

  if (!sharing_input_terminal (inf))
    return;

  serial_free_tty_state (tinfo->ttystate);
  tinfo->ttystate = serial_get_tty_state (stdin_serial);
  tinfo->process_group = tcgetpgrp (0);
  tinfo->tflags = fcntl (0, F_GETFL, 0);
}

/* Give the terminal back to the debugger: fully for IS_OURS, or only its
   modes for IS_OURS_FOR_OUTPUT, leaving the program's process group in
   the foreground so that Ctrl-C and Ctrl-Z still reach it.  */

static void
child_terminal_ours_1 (target_terminal_state desired_state)
{
  if (initial_vorn_ttystate == nullptr || vorn_tty_state == desired_state)
    return;

  scoped_block_sigttou block_ttou;

  serial_set_tty_state (stdin_serial, our_terminal_info.ttystate);

  if (desired_state == target_terminal_state::is_ours)
    {
      if (job_control)
	tcsetpgrp (0, our_terminal_info.process_group);
      else
	{
	  if (sigint_ours_saved)
	    signal (SIGINT, sigint_ours);
	  if (sigquit_ours_saved)
	    signal (SIGQUIT, sigquit_ours);
	  sigint_ours_saved = false;
	  sigquit_ours_saved = false;
	}
    }

  fcntl (0, F_SETFL, our_terminal_info.tflags);
  vorn_tty_state = desired_state;
}

void
child_terminal_ours (target_ops *self)
{
  child_terminal_ours_1 (target_terminal_state::is_ours);
}

void
child_terminal_ours_for_output (target_ops *self)
{
  child_terminal_ours_1 (target_terminal_state::is_ours_for_output);
}

void
child_interrupt (target_ops *self)
{
  thread_info *resumed = nullptr;

  for (thread_info *thr : all_non_exited_threads ())
    {
      if (thr->executing ())
	{
	  resumed = thr;
	  break;
	}
      if (thr->has_pending_waitstatus ())
	resumed = thr;
    }

  if (resumed != nullptr)
    {
      /* That one process only, not its group: the others may not have
	 been resumed.  */
      kill (resumed->inf->pid, SIGINT);
    }
}

void
child_pass_ctrlc (target_ops *self)
{
  vorn_assert (!target_terminal::is_ours ());

  if (job_control)
    {
      pid_t term_pgrp = tcgetpgrp (0);
      if (term_pgrp != -1 && term_pgrp != our_terminal_info.process_group)
	{
	  kill (-term_pgrp, SIGINT);
	  return;
	}
    }

  for (auto &inf : inferior_list)
    if (inf->terminal_state != target_terminal_state::is_ours)
      {
	vorn_assert (inf->pid != 0);
	kill (inf->pid, SIGINT);
	return;
      }

  internal_error (_("%s: no inferior resumed in the fg found"), __func__);
}

void
child_terminal_info (target_ops *self, const char *args, int from_tty)
{
  if (initial_vorn_ttystate == nullptr)
    {
      vorn_printf (_("This VORN does not control a terminal.\n"));
      return;
    }

  if (inferior_ptid == null_ptid)
    return;

  inferior *inf = current_inferior ();
  terminal_info *tinfo = get_inflow_inferior_data (inf);

  vorn_printf (_("Inferior's terminal status "
		 "(currently saved by VORN):\n"));

  int flags = tinfo->tflags;
  vorn_printf ("File descriptor flags = ");
  switch (flags & O_ACCMODE)
    {
    case O_RDONLY:
      vorn_printf ("O_RDONLY");
      break;
    case O_WRONLY:
      vorn_printf ("O_WRONLY");
      break;
    case O_RDWR:
      vorn_printf ("O_RDWR");
      break;
    }
  flags &= ~O_ACCMODE;
  if (flags & O_NONBLOCK)
    vorn_printf (" | O_NONBLOCK");
  flags &= ~O_NONBLOCK;
  if (flags & O_APPEND)
    vorn_printf (" | O_APPEND");
  flags &= ~O_APPEND;
  if (flags != 0)
    vorn_printf (" | 0x%x", flags);
  vorn_printf ("\n");

  vorn_printf ("Process group = %d\n", (int) tinfo->process_group);

  serial_print_tty_state (stdin_serial, tinfo->ttystate, vorn_stdout);
}

void
copy_terminal_info (inferior *to, inferior *from)
{
  terminal_info *tinfo_to = get_inflow_inferior_data (to);
  terminal_info *tinfo_from = get_inflow_inferior_data (from);

  serial_free_tty_state (tinfo_to->ttystate);
  tinfo_to->run_terminal = tinfo_from->run_terminal;
  tinfo_to->ttystate = serial_copy_tty_state (stdin_serial,
					      tinfo_from->ttystate);
  tinfo_to->process_group = tinfo_from->process_group;
  tinfo_to->tflags = tinfo_from->tflags;

  to->terminal_state = from->terminal_state;
}

void
swap_terminal_info (inferior *a, inferior *b)
{
  std::swap (inferior_terminal_info[a], inferior_terminal_info[b]);
  std::swap (a->terminal_state, b->terminal_state);
}

void
new_tty_prefork (const std::string &ttyname)
{
  inferior_thisrun_terminal = ttyname;
}

pid_t
create_tty_session ()
{
  if (!job_control || inferior_thisrun_terminal.empty ())
    return 0;

  pid_t ret = setsid ();
  if (ret == -1)
    child_warning (_("Failed to create new terminal session: setsid: %s"),
		   safe_strerror (errno));
  return ret;
}

/* In the forked child: report the system error of WHAT, as perror does,
   on descriptor 2 and end the child.  */

static void ATTRIBUTE_NORETURN
new_tty_fail (const char *what)
{
  char buf[512];
  int len = xsnprintf (buf, sizeof (buf), "%s: %s\n", what,
		       safe_strerror (errno));
  ssize_t ignored = write (2, buf, len);
  (void) ignored;
  _exit (1);
}

void
new_tty ()
{
  if (inferior_thisrun_terminal.empty ())
    return;

  /* Leave the debugger's controlling terminal.  */
  int tty = open ("/dev/tty", O_RDWR);
  if (tty >= 0)
    {
      scoped_block_sigttou block_ttou;
      ioctl (tty, TIOCNOTTY, 0);
      close (tty);
    }

  const char *name = inferior_thisrun_terminal.c_str ();
  tty = open (name, O_RDWR | O_NOCTTY);
  if (tty == -1)
    new_tty_fail (name);

  static const char *const dup_what[] = {
    "dup'ing tty into fd 0", "dup'ing tty into fd 1", "dup'ing tty into fd 2"
  };
  for (int fd = 0; fd <= 2; fd++)
    if (tty != fd)
      {
	close (fd);
	if (dup (tty) != fd)
	  new_tty_fail (dup_what[fd]);
      }

  if (ioctl (tty, TIOCSCTTY, 0) == -1)
    child_warning (_("VORN: Failed to set controlling terminal: %s"),
		   safe_strerror (errno));

  if (tty > 2)
    close (tty);
}

void
new_tty_postfork ()
{
  terminal_info *tinfo = get_inflow_inferior_data (current_inferior ());
  tinfo->run_terminal = std::move (inferior_thisrun_terminal);
  inferior_thisrun_terminal.clear ();
}

/* The SIGINT handler of a wait on a program that does not share our
   terminal: Ctrl-C typed at our terminal is meant for the program.  */

static void
pass_signal (int signo)
{
  kill (inferior_ptid.pid (), SIGINT);
}

void
set_sigint_trap ()
{
  inferior *inf = current_inferior ();
  terminal_info *tinfo = get_inflow_inferior_data (inf);

  if (inf->attach_flag || !tinfo->run_terminal.empty ())
    {
      osig = install_sigint_handler (pass_signal);
      osig_set = true;
    }
  else
    osig_set = false;
}

void
clear_sigint_trap ()
{
  if (osig_set)
    {
      install_sigint_handler (osig);
      osig_set = false;
    }
}

static void
info_terminal_command (const char *arg, int from_tty)
{
  target_terminal::info (arg, from_tty);
}

void _initialize_inflow ();
void
_initialize_inflow ()
{
  add_info ("terminal", info_terminal_command,
	    _("Print inferior's saved terminal status."));

  have_job_control ();

  vorn::observers::inferior_exit.attach (inflow_inferior_exit, "inflow");
  vorn::observers::inferior_removed.attach (inflow_inferior_exit,
					    "inflow");
}

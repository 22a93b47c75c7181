// Inferior 1 and the services around it that start-up and quitting use:
// arguments, terminal, attach and core files, and the debugger's own
// terminal state.

#include "vorn/defs.h"
#include "vorn/inferior.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "vorn/bt-utils.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/serial.h"
#include "vorn/target-descriptions.h"
#include "vorn/utils.h"

/* Never destroyed: an inferior's stack closes its targets as it goes,
   which walks this list, so it must outlive the exit.  */
std::vector<std::unique_ptr<inferior>> &inferior_list
  = *new std::vector<std::unique_ptr<inferior>> ();
static inferior *current_inferior_;

int return_child_result_value = -1;

void
initialize_inferiors ()
{
  inferior_list.clear ();
  inferior_list.emplace_back (new inferior (1));
  current_inferior_ = inferior_list.front ().get ();
  current_inferior_->pspace = current_program_space;
  current_inferior_->aspace = current_program_space->aspace;
}

inferior::~inferior ()
{
  clear_thread_list (true);
  target_desc_info_free (tdesc_info);
}

inferior *
current_inferior ()
{
  return current_inferior_;
}

void
set_current_inferior (inferior *inf)
{
  vorn_assert (inf != nullptr);
  current_inferior_ = inf;
}

void
inferior_appeared (inferior *inf, int pid)
{
  inf->pid = pid;
  vorn::observers::inferior_appeared.notify (inf);
}

void
exit_inferior_silent (inferior *inf)
{
  inf->clear_thread_list (true);
  vorn::observers::inferior_exit.notify (inf);
  inf->pid = 0;
  inf->fake_pid_p = false;
}

inferior *
find_inferior_id (int num)
{
  for (auto &inf : inferior_list)
    if (inf->num == num)
      return inf.get ();
  return nullptr;
}

inferior *
find_inferior_pid (process_stratum_target *targ, int pid)
{
  vorn_assert (pid != 0);
  for (auto &inf : inferior_list)
    if ((targ == nullptr || inf->process_target () == targ)
	&& inf->pid == pid)
      return inf.get ();
  return nullptr;
}

inferior *
find_inferior_ptid (process_stratum_target *targ, ptid_t ptid)
{
  return find_inferior_pid (targ, ptid.pid ());
}

process_stratum_target *
inferior::process_target () const
{
  return static_cast<process_stratum_target *>
    (m_target_stack.at (process_stratum));
}

bool
inferior::unpush_target (target_ops *t)
{
  return m_target_stack.unpush (t);
}

void
inferior::pop_all_targets_above (enum strata stratum)
{
  while ((int) top_target ()->stratum () > (int) stratum)
    {
      target_ops *t = top_target ();
      if (!unpush_target (t))
	internal_error (_("pop_all_targets couldn't find target %s\n"),
			t->shortname ());
    }
}

void
inferior::pop_all_targets_at_and_above (enum strata stratum)
{
  while ((int) top_target ()->stratum () >= (int) stratum)
    {
      target_ops *t = top_target ();
      if (!unpush_target (t))
	internal_error (_("pop_all_targets couldn't find target %s\n"),
			t->shortname ());
    }
}

bool
have_live_inferiors ()
{
  for (auto &inf : inferior_list)
    if (inf->pid != 0)
      return true;
  return false;
}

/* Quote ARG for the shell that starts the program, where needed.  */
static std::string
shell_quote (const char *arg)
{
  static const char special[] = "\"!#$&*()\\|[]{}<>?'`~^; \t\n";

  if (*arg == '\0')
    return "''";
  std::string result;
  for (const char *p = arg; *p != '\0'; ++p)
    {
      if (strchr (special, *p) != nullptr)
	{
	  if (*p == '\n')
	    {
	      result += "'\n'";
	      continue;
	    }
	  result += '\\';
	}
      result += *p;
    }
  return result;
}

void
set_inferior_args_vector (int argc, char **argv)
{
  std::string args;
  for (int i = 0; i < argc; i++)
    {
      if (i > 0)
	args += ' ';
      args += shell_quote (argv[i]);
    }
  current_inferior ()->set_args (std::move (args));
}

void
attach_command (const char *args, int from_tty)
{
  if (args == nullptr || *args == '\0')
    error (_("Argument required (process-id to attach)."));
  /* No process target is available to attach with.  */
  error (_("Don't know how to attach.  Try \"help target\"."));
}

/* The debugger's own terminal.  */

static struct termios initial_tty_state;
static bool have_initial_tty_state;

void
initialize_stdin_serial ()
{
}

void
set_initial_vorn_ttystate ()
{
  have_initial_tty_state = tcgetattr (0, &initial_tty_state) == 0;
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

void _initialize_inflow ();
void
_initialize_inflow ()
{
  /* OK, figure out whether we have job control.  */
  have_job_control ();
}

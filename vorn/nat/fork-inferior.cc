// The fork of a new inferior and its run through the exec traps.
//
// The child of a vfork runs on the debugger's memory until it execs: it
// only closes descriptors, changes directory, adjusts its terminal and
// process group, asks to be traced, restores signal dispositions, sets
// its environment and execs, and it reports failures on descriptor 2
// directly, never through the debugger's streams.

#include "vorn/defs.h"
#include "vorn/nat/fork-inferior.h"

#include <errno.h>
#include <stdarg.h>
#include <unistd.h>

#include "vorn/bt-utils.h"
#include "vorn/exec.h"
#include "vorn/infcmd.h"
#include "vorn/inferior.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vornsupport/event-loop.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/pathstuff.h"

bool startup_with_shell = true;

/* Break ALLARGS at blanks into words, each pointed to from M_ARGV; no
   quoting is interpreted.  */

void
execv_argv::init_for_no_shell (const char *exec_file,
			       const std::string &allargs)
{
  m_exec_file = exec_file;
  m_storage = allargs;
  m_argv.push_back (&m_exec_file[0]);

  static const char separators[] = " \t\n";
  size_t pos = 0;
  size_t len = m_storage.size ();
  while (pos < len)
    {
      pos = m_storage.find_first_not_of (separators, pos);
      if (pos == std::string::npos)
	break;
      size_t end = m_storage.find_first_of (separators, pos);
      if (end == std::string::npos)
	end = len;
      else
	m_storage[end] = '\0';
      m_argv.push_back (&m_storage[pos]);
      pos = end + 1;
    }
  m_argv.push_back (nullptr);
}

void
append_quoted_exec_file (std::string &result, const char *exec_file,
			 bool is_csh)
{
  /* Always quoted: a program name comes from the executable, from
     /proc at attach or from a core, and any character the shell treats
     specially in it would otherwise change what the shell runs.  */
  result += '\'';
  for (const char *p = exec_file; *p != '\0'; ++p)
    {
      if (*p == '\'')
	result += "'\\''";
      else if (*p == '!' && is_csh)
	result += "\\!";
      else
	result += *p;
    }
  result += '\'';
}

void
execv_argv::init_for_shell (const char *exec_file,
			    const std::string &allargs,
			    const char *shell_file)
{
  /* "exec" so that the shell is replaced by the program rather than
     forking it.  */
  m_storage = "exec ";

  const char *exec_wrapper = get_exec_wrapper ();
  if (exec_wrapper != nullptr)
    {
      m_storage += exec_wrapper;
      m_storage += ' ';
    }

  size_t shell_len = strlen (shell_file);
  bool is_csh = shell_len >= 3 && strcmp (shell_file + shell_len - 3,
					  "csh") == 0;
  append_quoted_exec_file (m_storage, exec_file, is_csh);

  m_storage += ' ';
  m_storage += allargs;

  m_exec_file = shell_file;
  m_argv.push_back (&m_exec_file[0]);
  m_argv.push_back (const_cast<char *> ("-c"));
  m_argv.push_back (&m_storage[0]);
  m_argv.push_back (nullptr);
}

execv_argv::execv_argv (const char *exec_file, const std::string &allargs,
			const char *shell_file)
{
  if (shell_file == nullptr)
    init_for_no_shell (exec_file, allargs);
  else
    init_for_shell (exec_file, allargs, shell_file);
}

std::vector<std::string>
execv_argv::words () const
{
  std::vector<std::string> result;
  for (char *word : m_argv)
    if (word != nullptr)
      result.emplace_back (word);
  return result;
}

void
child_warning (const char *fmt, ...)
{
  char buf[1024];
  va_list ap;

  int len = xsnprintf (buf, sizeof (buf), "warning: ");
  va_start (ap, fmt);
  int more = vsnprintf (buf + len, sizeof (buf) - len - 1, fmt, ap);
  va_end (ap);
  if (more < 0)
    more = 0;
  len += std::min<int> (more, sizeof (buf) - len - 2);
  buf[len++] = '\n';

  for (int done = 0; done < len; )
    {
      ssize_t n = write (2, buf + done, len - done);
      if (n <= 0)
	break;
      done += n;
    }
}

void
trace_start_error (const char *fmt, ...)
{
  char buf[1024];
  va_list ap;

  va_start (ap, fmt);
  vsnprintf (buf, sizeof (buf), fmt, ap);
  va_end (ap);

  child_warning ("%s", _("Could not trace the inferior process."));
  child_warning ("%s", buf);
  _exit (127);
}

void
trace_start_error_with_name (const char *string)
{
  trace_start_error ("%s: %s", string, safe_strerror (errno));
}

pid_t
fork_inferior (const char *exec_file_arg, const std::string &allargs,
	       char **env, traceme_ftype *traceme_fun,
	       init_trace_ftype *init_trace_fun, pre_trace_ftype *pre_trace_fun,
	       const char *shell_file_arg, exec_ftype *exec_fun)
{
  const char *exec_file = exec_file_arg;
  if (exec_file == nullptr)
    exec_file = get_exec_file (1);

  const char *shell_file = nullptr;
  if (startup_with_shell)
    {
      shell_file = shell_file_arg;
      if (shell_file == nullptr)
	shell_file = get_shell ();
      vorn_assert (shell_file != NULL);
    }

  execv_argv child_argv (exec_file, allargs, shell_file);

  /* The child sets environ on the memory it shares with us.  */
  char **save_our_env = environ;

  prefork_hook (allargs.c_str ());

  /* What the child prints must not be preceded by our buffered
     output.  */
  if (vorn_flush_out_err_hook != nullptr)
    vorn_flush_out_err_hook ();

  std::string inferior_cwd = get_inferior_cwd ();
  if (!inferior_cwd.empty ())
    inferior_cwd = vorn_tilde_expand (inferior_cwd.c_str ());

  pid_t pid;
  if (pre_trace_fun != nullptr)
    {
      pre_trace_fun ();
      pid = fork ();
    }
  else
    pid = vfork ();

  if (pid < 0)
    perror_with_name (("vfork"));

  if (pid == 0)
    {
      close_most_fds ();

      if (!inferior_cwd.empty () && chdir (inferior_cwd.c_str ()) < 0)
	trace_start_error_with_name (inferior_cwd.c_str ());

      postfork_child_hook ();

      traceme_fun ();

      /* The program gets the signal dispositions the debugger was started
	 with, not the debugger's own.  */
      restore_original_signals_state ();

      char **argv = child_argv.argv ();
      environ = env;
      if (exec_fun != nullptr)
	exec_fun (argv[0], argv, env);
      else
	execvp (argv[0], argv);

      int exec_errno = errno;
      child_warning (_("Cannot exec %s"), argv[0]);
      for (int i = 1; argv[i] != nullptr; i++)
	child_warning (" %s", argv[i]);
      child_warning (_("Error: %s"), safe_strerror (exec_errno));
      _exit (127);
    }

  environ = save_our_env;

  postfork_hook (pid);

  if (init_trace_fun != nullptr)
    init_trace_fun (pid);

  return pid;
}

ptid_t
startup_inferior (process_stratum_target *proc_target, pid_t pid, int ntraps,
		  struct target_waitstatus *last_waitstatus,
		  ptid_t *last_ptid)
{
  int pending_execs = ntraps;
  int terminal_initted = 0;
  ptid_t resume_ptid;

  if (startup_with_shell)
    pending_execs++;
  if (get_exec_wrapper () != nullptr)
    pending_execs++;

  if (target_supports_multi_process ())
    resume_ptid = ptid_t (pid);
  else
    resume_ptid = minus_one_ptid;

  while (1)
    {
      enum vorn_signal resume_signal = VORN_SIGNAL_0;
      ptid_t event_ptid;
      struct target_waitstatus ws;

      event_ptid = target_wait (resume_ptid, &ws, 0);

      if (last_waitstatus != nullptr)
	*last_waitstatus = ws;
      if (last_ptid != nullptr)
	*last_ptid = event_ptid;

      switch (ws.kind ())
	{
	case TARGET_WAITKIND_IGNORE:
	  /* Nothing happened for us: wait again.  */
	  continue;

	case TARGET_WAITKIND_SPURIOUS:
	case TARGET_WAITKIND_LOADED:
	case TARGET_WAITKIND_FORKED:
	case TARGET_WAITKIND_VFORKED:
	case TARGET_WAITKIND_SYSCALL_ENTRY:
	case TARGET_WAITKIND_SYSCALL_RETURN:
	  switch_to_thread (proc_target, event_ptid);
	  break;

	case TARGET_WAITKIND_SIGNALLED:
	  target_terminal::ours ();
	  target_mourn_inferior (event_ptid);
	  error (_("During startup program terminated with signal %s, %s."),
		 vorn_signal_to_name (ws.sig ()),
		 vorn_signal_to_string (ws.sig ()));

	case TARGET_WAITKIND_EXITED:
	  target_terminal::ours ();
	  target_mourn_inferior (event_ptid);
	  if (ws.exit_status () != 0)
	    error (_("During startup program exited with code %d."),
		   ws.exit_status ());
	  error (_("During startup program exited normally."));

	case TARGET_WAITKIND_EXECD:
	  /* Handled like a trap below.  */
	  switch_to_thread (proc_target, event_ptid);
	  resume_signal = VORN_SIGNAL_TRAP;
	  break;

	case TARGET_WAITKIND_STOPPED:
	  resume_signal = ws.sig ();
	  switch_to_thread (proc_target, event_ptid);
	  break;

	default:
	  break;
	}

      if (resume_signal != VORN_SIGNAL_TRAP)
	{
	  /* A signal the shell handles itself: let it have it.  */
	  target_continue (resume_ptid, resume_signal);
	  continue;
	}

      /* The first trap: the program runs under its own terminal modes
	 from now on.  */
      if (!terminal_initted)
	{
	  target_terminal::init ();
	  target_terminal::inferior ();
	  terminal_initted = 1;
	}

      if (--pending_execs == 0)
	break;

      /* An exec of the shell or the wrapper: go on to the next.  */
      target_continue_no_signal (resume_ptid);
    }

  return resume_ptid;
}

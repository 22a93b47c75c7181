// Readers of /proc for the native target; every file is opened
// close-on-exec, so a forked inferior inherits none of them.

#include "vorn/defs.h"
#include "vorn/nat/linux-procfs.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "vornsupport/filestuff.h"

/* The integer after "FIELD:" in /proc/LWPID/status, or -1.  */

static int
linux_proc_get_int (pid_t lwpid, const char *field, int warn)
{
  size_t field_len = strlen (field);
  char buf[100];

  snprintf (buf, sizeof (buf), "/proc/%d/status", (int) lwpid);
  vorn_file_up status_file = vorn_fopen_cloexec (buf, "r");
  if (status_file == nullptr)
    {
      if (warn)
	warning (_("unable to open /proc file '%s'"), buf);
      return -1;
    }

  int retval = -1;
  while (fgets (buf, sizeof (buf), status_file.get ()))
    if (strncmp (buf, field, field_len) == 0 && buf[field_len] == ':')
      {
	retval = strtol (&buf[field_len + 1], nullptr, 10);
	break;
      }

  return retval;
}

pid_t
linux_proc_get_tgid (pid_t lwpid)
{
  return linux_proc_get_int (lwpid, "Tgid", 1);
}

pid_t
linux_proc_get_tracerpid_nowarn (pid_t lwpid)
{
  return linux_proc_get_int (lwpid, "TracerPid", 0);
}

enum proc_state
linux_proc_parse_state (const char *text)
{
  switch (text[0])
    {
    case 'T':
      /* "T (stopped)" is a job-control stop; "T (tracing stop)" and any
	 other text after the T a ptrace stop.  */
      return strcmp (text, "T (stopped)\n") == 0
	       ? PROC_STATE_STOPPED : PROC_STATE_TRACING_STOP;
    case 't':
      return PROC_STATE_TRACING_STOP;
    case 'X':
      return PROC_STATE_DEAD;
    case 'Z':
      return PROC_STATE_ZOMBIE;
    default:
      return PROC_STATE_UNKNOWN;
    }
}

int
linux_proc_pid_get_state (pid_t pid, int warn, enum proc_state *state)
{
  char buffer[100];

  xsnprintf (buffer, sizeof (buffer), "/proc/%d/status", (int) pid);
  vorn_file_up procfile = vorn_fopen_cloexec (buffer, "r");
  if (procfile == nullptr)
    {
      if (warn)
	warning (_("unable to open /proc file '%s'"), buffer);
      return -1;
    }

  while (fgets (buffer, sizeof (buffer), procfile.get ()) != nullptr)
    if (strlen (buffer) > 5 && startswith (buffer, "State:"))
      {
	const char *p = buffer + 6;
	while (*p == ' ' || *p == '\t')
	  p++;
	*state = linux_proc_parse_state (p);
	return 1;
      }

  return 0;
}

/* Whether PID's state could be read and is WANTED.  */

static bool
linux_proc_pid_has_state (pid_t pid, enum proc_state wanted, int warn)
{
  enum proc_state state;
  return (linux_proc_pid_get_state (pid, warn, &state) == 1
	  && state == wanted);
}

bool
linux_proc_pid_is_stopped (pid_t pid)
{
  return linux_proc_pid_has_state (pid, PROC_STATE_STOPPED, 1);
}

bool
linux_proc_pid_is_trace_stopped_nowarn (pid_t pid)
{
  return linux_proc_pid_has_state (pid, PROC_STATE_TRACING_STOP, 1);
}

bool
linux_proc_pid_is_zombie (pid_t pid)
{
  return linux_proc_pid_has_state (pid, PROC_STATE_ZOMBIE, 1);
}

bool
linux_proc_pid_is_zombie_nowarn (pid_t pid)
{
  return linux_proc_pid_has_state (pid, PROC_STATE_ZOMBIE, 0);
}

bool
linux_proc_pid_is_gone (pid_t pid)
{
  enum proc_state state;
  int have_state = linux_proc_pid_get_state (pid, 0, &state);

  if (have_state < 0)
    return true;
  if (have_state == 0)
    return false;
  return state == PROC_STATE_DEAD || state == PROC_STATE_ZOMBIE;
}

const char *
linux_proc_tid_get_name (ptid_t ptid)
{
  static char comm_buf[16];
  char comm_path[100];
  long pid = ptid.pid ();
  long tid = ptid.lwp_p () ? ptid.lwp () : ptid.pid ();

  xsnprintf (comm_path, sizeof (comm_path), "/proc/%ld/task/%ld/comm",
	     pid, tid);
  vorn_file_up comm_file = vorn_fopen_cloexec (comm_path, "r");
  if (comm_file == nullptr)
    return nullptr;

  size_t len = fread (comm_buf, 1, sizeof (comm_buf) - 1, comm_file.get ());
  comm_buf[len] = '\0';
  if (len == 0)
    return nullptr;

  if (char *nl = strchr (comm_buf, '\n'))
    *nl = '\0';
  return comm_buf;
}

void
linux_proc_attach_tgid_threads
  (pid_t pid, vorn::function_view<int (ptid_t)> attach_lwp)
{
  char pathname[128];

  if (linux_proc_get_tgid (pid) != pid)
    return;

  xsnprintf (pathname, sizeof (pathname), "/proc/%ld/task", (long) pid);
  DIR *dir = opendir (pathname);
  if (dir == nullptr)
    {
      warning (_("Could not open /proc/%ld/task."), (long) pid);
      return;
    }
  SCOPE_EXIT { closedir (dir); };

  /* Threads may be created while we walk the directory: walk again until
     two passes in a row found nothing new.  */
  for (int iterations = 0; iterations < 2; iterations++)
    {
      bool new_threads_found = false;
      struct dirent *dp;

      while ((dp = readdir (dir)) != nullptr)
	{
	  char *end;
	  errno = 0;
	  unsigned long lwp = strtoul (dp->d_name, &end, 10);
	  if (errno != 0 || *end != '\0' || end == dp->d_name || lwp == 0)
	    continue;

	  if (attach_lwp (ptid_t (pid, lwp)))
	    new_threads_found = true;
	}

      if (new_threads_found)
	iterations = -1;
      rewinddir (dir);
    }
}

bool
linux_proc_task_list_dir_exists (pid_t pid)
{
  char pathname[128];
  struct stat buf;

  xsnprintf (pathname, sizeof (pathname), "/proc/%ld/task", (long) pid);
  return stat (pathname, &buf) == 0;
}

const char *
linux_proc_pid_to_exec_file (int pid)
{
  static char buf[4096];
  char name[64];

  xsnprintf (name, sizeof (name), "/proc/%d/exe", pid);
  ssize_t len = readlink (name, buf, sizeof (buf) - 1);
  if (len > 0)
    buf[len] = '\0';
  else
    strcpy (buf, name);
  return buf;
}

void
linux_proc_init_warnings ()
{
  static bool warned = false;

  if (!warned)
    {
      warned = true;
      struct stat st;
      if (stat ("/proc/self", &st) != 0)
	warning (_("/proc is not accessible."));
    }
}

void
add_line_to_sigset (const char *line, sigset_t *set)
{
  const char *p = strchr (line, '\t');
  if (p == nullptr)
    error (_("Could not parse signal set: %s"), line);
  p++;

  size_t len = strlen (p);
  if (len == 0 || p[len - 1] != '\n')
    error (_("Could not parse signal set: %s"), line);
  len--;

  /* The mask is written most significant digit first; digit I covers
     signals 4 (LEN - 1 - I) + 1 to 4 (LEN - 1 - I) + 4.  */
  for (size_t i = 0; i < len; i++)
    {
      int digit;
      if (p[i] >= '0' && p[i] <= '9')
	digit = p[i] - '0';
      else if (p[i] >= 'a' && p[i] <= 'f')
	digit = p[i] - 'a' + 10;
      else
	error (_("Could not parse signal set: %s"), line);

      int signum = 4 * (len - 1 - i) + 1;
      for (int bit = 0; bit < 4; bit++)
	if (digit & (1 << bit))
	  sigaddset (set, signum + bit);
    }
}

void
linux_proc_pending_signals (int pid, sigset_t *pending, sigset_t *blocked,
			    sigset_t *ignored)
{
  char buffer[4096];

  sigemptyset (pending);
  sigemptyset (blocked);
  sigemptyset (ignored);
  xsnprintf (buffer, sizeof (buffer), "/proc/%d/status", pid);
  vorn_file_up procfile = vorn_fopen_cloexec (buffer, "r");
  if (procfile == nullptr)
    error (_("Could not open %s"), buffer);

  while (fgets (buffer, sizeof (buffer), procfile.get ()) != nullptr)
    {
      if (startswith (buffer, "SigPnd:\t")
	  || startswith (buffer, "ShdPnd:\t"))
	add_line_to_sigset (buffer, pending);
      else if (startswith (buffer, "SigBlk:\t"))
	add_line_to_sigset (buffer, blocked);
      else if (startswith (buffer, "SigIgn:\t"))
	add_line_to_sigset (buffer, ignored);
    }
}

// waitpid retried across interruptions, and wait statuses as text.

#include "vorn/defs.h"
#include "vorn/nat/linux-waitpid.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>

// A caught signal only restarts the wait with the same arguments; other failures return -1 with
// errno set, and 0 under WNOHANG is returned at once.
pid_t
my_waitpid (pid_t pid, int *status, int flags)
{
  pid_t ret;

  do
    {
      errno = 0;
      ret = waitpid (pid, status, flags);
    }
  while (ret == -1 && errno == EINTR);

  return ret;
}

std::string
status_to_str (int status)
{
  if (WIFSTOPPED (status))
    {
      // With PTRACE_O_TRACESYSGOOD a syscall stop reports 5 | 0x80 = 0x85, not a signal number, so
      // plain SIGTRAP is named.
      if (WSTOPSIG (status) == (SIGTRAP | 0x80))
	return string_printf ("%s - %s (stopped at syscall)",
			      strsigno (SIGTRAP), strsignal (SIGTRAP));
      // WSTOPSIG drops bits 16 and up, so a clone event prints as an ordinary SIGTRAP stop.
      return string_printf ("%s - %s (stopped)",
			    strsigno (WSTOPSIG (status)),
			    strsignal (WSTOPSIG (status)));
    }
  if (WIFSIGNALED (status))
    return string_printf ("%s - %s (terminated)",
			  strsigno (WTERMSIG (status)),
			  strsignal (WTERMSIG (status)));
  return string_printf ("%d (exited)", WEXITSTATUS (status));
}

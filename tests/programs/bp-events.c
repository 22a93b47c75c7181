/* Events for the catchpoint tests: a fork, an exec of itself, a signal
   with a handler and a write, chosen by the first argument.  */

#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

static volatile sig_atomic_t got;

static void
on_signal (int sig)
{
  got = sig;
}

int
main (int argc, char **argv)
{
  const char *mode = argc > 1 ? argv[1] : "";

  if (strcmp (mode, "fork") == 0)
    {
      pid_t pid = fork ();
      if (pid == 0)
	_exit (0);
      int status;
      waitpid (pid, &status, 0);
    }
  else if (strcmp (mode, "exec") == 0)
    execl (argv[0], argv[0], (char *) 0);
  else if (strcmp (mode, "signal") == 0)
    {
      signal (SIGUSR1, on_signal);
      raise (SIGUSR1);
    }
  else if (strcmp (mode, "write") == 0)
    write (1, "hi\n", 3);
  return got == SIGUSR1 ? 3 : 0;
}

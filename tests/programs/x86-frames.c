/* Dies of SIGSEGV three calls deep, from main or (with an argument) from
   a signal handler, for backtraces through prologues, call-frame
   information and signal frames.  */

#include <signal.h>

volatile int sink;

__attribute__ ((noinline)) void
crash (int *p)
{
  sink = *p;
}

__attribute__ ((noinline)) void
level2 (int *p)
{
  crash (p);
  sink++;
}

__attribute__ ((noinline)) void
level1 (int *p)
{
  level2 (p);
  sink++;
}

static void
handler (int sig)
{
  level1 (0);
  sink++;
}

int
main (int argc, char **argv)
{
  if (argc > 1)
    {
      signal (SIGUSR1, handler);
      raise (SIGUSR1);
    }
  else
    level1 (0);
  return 0;
}

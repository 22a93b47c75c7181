/* The bare ptrace loop that a conditional breakpoint is measured against:
   run PROGRAM traced with a breakpoint instruction at ADDRESS (a
   link-time address; the program is started without address-space
   randomisation, so a PIE loads at the usual base), and at every hit read
   the registers as a condition would, step over the original instruction
   and plant the breakpoint again, until the program exits.  Prints the
   number of hits and the seconds taken.

     vorn-bp-bare-loop PROGRAM ADDRESS LOAD_BASE

   This is a measurement, not a test.  */

#include <errno.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/personality.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double
now (void)
{
  struct timespec ts;
  clock_gettime (CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

int
main (int argc, char **argv)
{
  if (argc != 4)
    {
      fprintf (stderr, "usage: %s PROGRAM ADDRESS LOAD_BASE\n", argv[0]);
      return 2;
    }
  uintptr_t addr = strtoull (argv[2], NULL, 0) + strtoull (argv[3], NULL, 0);

  double start = now ();
  pid_t pid = fork ();
  if (pid == 0)
    {
      setpgid (0, 0);
      personality (ADDR_NO_RANDOMIZE);
      ptrace (PTRACE_TRACEME, 0, NULL, NULL);
      execl (argv[1], argv[1], (char *) NULL);
      _exit (127);
    }

  int status;
  if (waitpid (pid, &status, 0) != pid || !WIFSTOPPED (status))
    return 1;

  errno = 0;
  long orig = ptrace (PTRACE_PEEKTEXT, pid, (void *) addr, NULL);
  if (errno != 0)
    {
      perror ("PTRACE_PEEKTEXT");
      kill (pid, SIGKILL);
      return 1;
    }
  long with_trap = (orig & ~0xffL) | 0xcc;
  ptrace (PTRACE_POKETEXT, pid, (void *) addr, (void *) with_trap);

  long hits = 0;
  while (1)
    {
      ptrace (PTRACE_CONT, pid, NULL, NULL);
      if (waitpid (pid, &status, 0) != pid || !WIFSTOPPED (status))
	break;
      if (WSTOPSIG (status) != SIGTRAP)
	continue;

      hits++;
      struct user_regs_struct regs;
      ptrace (PTRACE_GETREGS, pid, NULL, &regs);
      regs.rip = addr;
      ptrace (PTRACE_SETREGS, pid, NULL, &regs);
      ptrace (PTRACE_POKETEXT, pid, (void *) addr, (void *) orig);
      ptrace (PTRACE_SINGLESTEP, pid, NULL, NULL);
      if (waitpid (pid, &status, 0) != pid || !WIFSTOPPED (status))
	break;
      ptrace (PTRACE_POKETEXT, pid, (void *) addr, (void *) with_trap);
    }

  printf ("%ld %.6f\n", hits, now () - start);
  return 0;
}

// The native target's own costs, each next to the same work done with
// bare ptrace calls in the same run:
//   - single-steps per second through the target (resume and wait), by
//     one "stepi STEPS" command, and with PTRACE_SINGLESTEP and waitpid
//     (the goal for the command is at least half the bare rate);
//   - the time from fork to the exit of a program that exits at once,
//     through the target and with a bare traced fork and exec;
//   - the heap in use and the peak resident memory before, halfway
//     through and after many start and kill cycles (they should stay
//     flat).
//
//   build/tests/vorn/vorn_native_bench [STEPS [CYCLES]]
//
// This is a measurement, not a test: it never fails on numbers.

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/main.h"
#include "vorn/nat/fork-inferior.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"

namespace {

typedef std::chrono::steady_clock clock_type;

double
seconds_since (clock_type::time_point start)
{
  std::chrono::duration<double> took = clock_type::now () - start;
  return took.count ();
}

long
peak_kb ()
{
  struct rusage usage;
  getrusage (RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::string program;

/* A traced child of PROGRAM ARG, stopped at its exec.  */

pid_t
bare_start (const char *arg)
{
  pid_t pid = fork ();
  if (pid == 0)
    {
      ptrace (PTRACE_TRACEME, 0, nullptr, nullptr);
      execl (program.c_str (), program.c_str (), arg, (char *) nullptr);
      _exit (127);
    }
  int status;
  waitpid (pid, &status, 0);
  return pid;
}

double
bare_steps (long steps)
{
  pid_t pid = bare_start ("spin");
  auto start = clock_type::now ();
  for (long i = 0; i < steps; i++)
    {
      int status;
      ptrace (PTRACE_SINGLESTEP, pid, nullptr, nullptr);
      waitpid (pid, &status, 0);
    }
  double took = seconds_since (start);
  kill (pid, SIGKILL);
  waitpid (pid, nullptr, 0);
  return steps / took;
}

/* Start PROGRAM ARG through the native target.  */

int
target_start (const char *arg)
{
  startup_with_shell = false;
  get_native_target ()->create_inferior (program.c_str (), arg, environ, 0);
  return current_inferior ()->pid;
}

double
target_steps (long steps)
{
  int pid = target_start ("spin");
  process_stratum_target *target = current_inferior ()->process_target ();
  auto start = clock_type::now ();
  for (long i = 0; i < steps; i++)
    {
      target_resume (inferior_ptid, 1, VORN_SIGNAL_0);
      target_waitstatus ws;
      ptid_t event = target_wait (ptid_t (pid), &ws, 0);
      set_executing (target, event, false);
    }
  double took = seconds_since (start);
  target_kill ();
  return steps / took;
}

/* Steps per second of one "stepi STEPS" command over the spinning loop,
   the whole command (stops, frames, the final stop's report) included.  */

double
command_steps (long steps)
{
  startup_with_shell = false;
  execute_command (("file " + program).c_str (), 0);
  execute_command ("set args spin", 0);
  /* From main, so that nearly every timed step is in the program's own
     loop, with its symbols.  */
  execute_command ("break main", 0);
  execute_command ("run", 0);
  execute_command ("delete", 0);
  std::string command = "stepi " + std::to_string (steps);
  auto start = clock_type::now ();
  execute_command (command.c_str (), 0);
  double took = seconds_since (start);
  target_kill ();
  return steps / took;
}

double
bare_exit ()
{
  auto start = clock_type::now ();
  pid_t pid = bare_start ("exit");
  ptrace (PTRACE_CONT, pid, nullptr, nullptr);
  waitpid (pid, nullptr, 0);
  return seconds_since (start);
}

double
target_exit ()
{
  auto start = clock_type::now ();
  int pid = target_start ("exit");
  target_resume (ptid_t (pid), 0, VORN_SIGNAL_0);
  target_waitstatus ws;
  target_wait (ptid_t (pid), &ws, 0);
  target_mourn_inferior (ptid_t (pid));
  return seconds_since (start);
}

} // namespace

int
main (int argc, char **argv)
{
  long steps = argc > 1 ? atol (argv[1]) : 100000;
  int cycles = argc > 2 ? atoi (argv[2]) : 1000;
  const char *dir = getenv ("VORN_TEST_PROGRAMS");
  program = std::string (dir != nullptr ? dir : "tests/programs")
	    + "/nat-modes";

  main_ui = current_ui = new ui (tmpfile (), tmpfile (), tmpfile ());
  batch_flag = 1;
  vorn_init ();
  set_top_level_interpreter ("console");

  double bare = bare_steps (steps);
  double ours = target_steps (steps);
  double command = command_steps (steps);
  printf ("single-steps per second: target %.0f, bare ptrace %.0f "
	  "(%.0f%%)\n", ours, bare, 100.0 * ours / bare);
  printf ("\"stepi %ld\": %.0f steps per second (%.0f%% of bare; goal "
	  "50%%)\n", steps, command, 100.0 * command / bare);

  /* The best of a few runs: the first pays for the page cache.  */
  double bare_best = 1e9, ours_best = 1e9;
  for (int i = 0; i < 20; i++)
    {
      bare_best = std::min (bare_best, bare_exit ());
      ours_best = std::min (ours_best, target_exit ());
    }
  printf ("start to exit: target %.2f ms, bare %.2f ms\n",
	  ours_best * 1000, bare_best * 1000);

  long before = peak_kb ();
  size_t heap_before = mallinfo2 ().uordblks;
  long half = 0;
  size_t heap_half = 0;
  for (int i = 0; i < cycles; i++)
    {
      target_start ("sleep");
      target_kill ();
      if (i == cycles / 2)
	{
	  half = peak_kb ();
	  heap_half = mallinfo2 ().uordblks;
	}
    }
  printf ("peak resident memory over %d start and kill cycles: %ld kB "
	  "before, %ld kB halfway, %ld kB after\n", cycles, before, half,
	  peak_kb ());
  printf ("heap in use: %zu bytes before, %zu halfway, %zu after\n",
	  heap_before, heap_half, (size_t) mallinfo2 ().uordblks);
  return 0;
}

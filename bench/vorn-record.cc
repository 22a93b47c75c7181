// Full recording's own costs, next to bare ptrace single-steps in the same
// run:
//   - instructions recorded per second through the full-record target
//     (record, step, wait), and the bare PTRACE_SINGLESTEP rate;
//   - instructions replayed backward per second;
//   - heap bytes of log per recorded instruction.
// The program is a register-only loop.  Where the architecture has no
// recorder of its own yet, a stand-in logs what an x86 recorder logs for
// such an instruction: the destination, the flags and the PC.
//
//   build/tests/vorn/vorn_record_bench [INSTRUCTIONS]
//
// This is a measurement, not a test: it never fails on numbers.

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vorn/amd64-tdep.h"
#include "vorn/arch-utils.h"
#include "vorn/infrun.h"
#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/main.h"
#include "vorn/nat/fork-inferior.h"
#include "vorn/record-full.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/vornarch.h"

namespace {

typedef std::chrono::steady_clock clock_type;

double
seconds_since (clock_type::time_point start)
{
  std::chrono::duration<double> took = clock_type::now () - start;
  return took.count ();
}

std::string program;

int
register_only_recorder (struct vornarch *arch, struct regcache *regcache,
			CORE_ADDR addr)
{
  record_full_arch_list_add_reg (regcache, AMD64_RAX_REGNUM);
  record_full_arch_list_add_reg (regcache, AMD64_EFLAGS_REGNUM);
  record_full_arch_list_add_reg (regcache, AMD64_RIP_REGNUM);
  return record_full_arch_list_add_end ();
}

double
bare_steps (long steps)
{
  pid_t pid = fork ();
  if (pid == 0)
    {
      ptrace (PTRACE_TRACEME, 0, nullptr, nullptr);
      execl (program.c_str (), program.c_str (), "spin", (char *) nullptr);
      _exit (127);
    }
  int status;
  waitpid (pid, &status, 0);
  auto start = clock_type::now ();
  for (long i = 0; i < steps; i++)
    {
      ptrace (PTRACE_SINGLESTEP, pid, nullptr, nullptr);
      waitpid (pid, &status, 0);
    }
  double took = seconds_since (start);
  kill (pid, SIGKILL);
  waitpid (pid, nullptr, 0);
  return steps / took;
}

/* Step the program STEPS times through the target stack.  */
double
target_steps (long steps)
{
  process_stratum_target *target = current_inferior ()->process_target ();
  auto start = clock_type::now ();
  for (long i = 0; i < steps; i++)
    {
      target_resume (inferior_ptid, 1, VORN_SIGNAL_0);
      target_waitstatus ws;
      ptid_t event = target_wait (inferior_ptid, &ws, 0);
      set_executing (target, event, false);
      if (ws.kind () != TARGET_WAITKIND_STOPPED)
	{
	  fprintf (stderr, "stopped early after %ld steps\n", i);
	  return i / seconds_since (start);
	}
    }
  return steps / seconds_since (start);
}

} // namespace

int
main (int argc, char **argv)
{
  long steps = argc > 1 ? atol (argv[1]) : 1000000;
  const char *dir = getenv ("VORN_TEST_PROGRAMS");
  program = std::string (dir != nullptr ? dir : "tests/programs")
	    + "/nat-modes";

  main_ui = current_ui = new ui (tmpfile (), tmpfile (), tmpfile ());
  batch_flag = 1;
  vorn_init ();
  set_top_level_interpreter ("console");

  double bare = bare_steps (steps);

  startup_with_shell = false;
  get_native_target ()->create_inferior (program.c_str (), "spin", environ,
					 0);
  const char *recorder = "the architecture's";
  if (!vornarch_process_record_p (target_vornarch ()))
    {
      set_vornarch_process_record (target_vornarch (),
				   register_only_recorder);
      recorder = "a register-only stand-in";
    }
  execute_command ("set record full insn-number-max unlimited", 0);
  execute_command ("record", 0);

  malloc_trim (0);
  size_t heap_before = mallinfo2 ().uordblks;
  double recorded = target_steps (steps);
  size_t heap_after = mallinfo2 ().uordblks;

  double replayed;
  {
    scoped_restore dir_restore
      = make_scoped_restore (&execution_direction, EXEC_REVERSE);
    replayed = target_steps (steps - 1);
  }

  printf ("recorder: %s\n", recorder);
  printf ("instructions recorded per second: %.0f, bare ptrace "
	  "single-steps %.0f (%.0f%%)\n", recorded, bare,
	  100.0 * recorded / bare);
  printf ("instructions replayed backward per second: %.0f\n", replayed);
  printf ("log: %.1f bytes per instruction\n",
	  (double) (heap_after - heap_before) / steps);

  execute_command ("record stop", 0);
  target_kill ();
  return 0;
}

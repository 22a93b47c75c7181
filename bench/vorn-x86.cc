// The x86 register and frame costs on a real stopped program
// (tests/programs/x86-recurse, trapped at the bottom of its recursion):
//   - reading every raw register of the stopped thread through the
//     register cache, the cache flushed before each round, next to the
//     bare ptrace calls the same reads need (GETREGS and GETREGSET of the
//     extended state); the goal is at most 1.5 times the bare time; and
//     the same rounds with every pseudo-register computed as well;
//   - unwinding the whole stack of DEPTH frames: the time for each tenth
//     of the frames (it should not grow with the depth) and the heap in
//     use after each discarded walk (it should stay flat).
//
//   build/tests/vorn/vorn_x86_bench [ROUNDS [DEPTH [WALKS]]]
//
// This is a measurement, not a test: it never fails on numbers.

#include <elf.h>
#include <malloc.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/user.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vorn/frame.h"
#include "vorn/infcmd.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/interps.h"
#include "vorn/main.h"
#include "vorn/observable.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/x86-linux-nat.h"
#include "vornsupport/event-loop.h"

extern char **environ;

namespace {

typedef std::chrono::steady_clock clock_type;

double
seconds_since (clock_type::time_point start)
{
  std::chrono::duration<double> took = clock_type::now () - start;
  return took.count ();
}

int stops;

/* The registers the stopped thread has (those its description names):
   the raw ones, and with PSEUDO the ones computed from them too.  */
std::vector<int>
thread_registers (bool pseudo)
{
  vornarch *arch = get_current_regcache ()->arch ();
  int n = vornarch_num_regs (arch);
  if (pseudo)
    n += vornarch_num_pseudo_regs (arch);
  std::vector<int> regs;
  for (int r = 0; r < n; r++)
    if (*vornarch_register_name (arch, r) != '\0')
      regs.push_back (r);
  return regs;
}

/* Seconds for ROUNDS rounds of reading REGS through the cache, flushed
   before each round.  */
double
cache_reads (long rounds, const std::vector<int> &regs)
{
  std::vector<vorn_byte> buf (64);
  auto start = clock_type::now ();
  for (long i = 0; i < rounds; i++)
    {
      registers_changed ();
      regcache *cache = get_current_regcache ();
      for (int r : regs)
	cache->cooked_read (r, buf.data ());
    }
  return seconds_since (start);
}

/* Seconds for ROUNDS rounds of the ptrace calls a full fetch makes.  */
double
bare_reads (long rounds, int tid)
{
  std::vector<vorn_byte> xstate (x86_xsave_buffer_size ());
  auto start = clock_type::now ();
  for (long i = 0; i < rounds; i++)
    {
      struct user_regs_struct regs;
      ptrace (PTRACE_GETREGS, tid, nullptr, &regs);
      struct iovec iov = { xstate.data (), xstate.size () };
      ptrace (PTRACE_GETREGSET, tid, (void *) (uintptr_t) NT_X86_XSTATE,
	      &iov);
    }
  return seconds_since (start);
}

/* One walk of the whole stack from a fresh frame cache; the seconds at
   each tenth of DEPTH frames go to MARKS.  */
int
walk (int depth, std::vector<double> &marks)
{
  /* Values the unwinders make live until the end of a command.  */
  scoped_value_mark mark;
  reinit_frame_cache ();
  auto start = clock_type::now ();
  int frames = 0;
  for (frame_info_ptr f = get_current_frame (); f != nullptr;
       f = get_prev_frame (f))
    {
      frames++;
      if (frames % (depth / 10) == 0)
	marks.push_back (seconds_since (start));
    }
  return frames;
}

} // namespace

int
main (int argc, char **argv)
{
  long rounds = argc > 1 ? atol (argv[1]) : 100000;
  int depth = argc > 2 ? atoi (argv[2]) : 10000;
  int walks = argc > 3 ? atoi (argv[3]) : 10;
  if (depth < 10)
    depth = 10;
  const char *dir = getenv ("VORN_TEST_PROGRAMS");
  std::string prog = std::string (dir != nullptr ? dir : "tests/programs")
		     + "/x86-recurse";

  FILE *null_in = fopen ("/dev/null", "r");
  FILE *null_out = fopen ("/dev/null", "w");
  main_ui = current_ui = new ui (null_in, null_out, null_out);
  batch_flag = 1;
  vorn_init ();
  set_top_level_interpreter ("console");
  main_ui->unregister_file_handler ();
  vorn::observers::normal_stop.attach ([] (bpstat *, int) { stops++; },
				       "x86-bench");
  try
    {
      execute_command (("file " + prog).c_str (), 0);
      get_native_target ()->create_inferior
	(prog.c_str (), std::to_string (depth).c_str (), environ, 0);
      post_create_inferior (0);
      clear_proceed_status (0);
      proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
      for (int i = 0; i < 100000 && stops == 0; i++)
	vorn_do_one_event (10);
      if (stops == 0)
	{
	  fprintf (stderr, "the program did not stop\n");
	  return 1;
	}

      /* The best of five alternating batches of each, so that a busy
	 machine does not decide the comparison.  */
      int tid = inferior_ptid.lwp ();
      std::vector<int> raw = thread_registers (false);
      std::vector<int> all = thread_registers (true);
      double bare = 1e9, ours = 1e9, with_pseudo = 1e9;
      for (int batch = 0; batch < 5; batch++)
	{
	  bare = std::min (bare, bare_reads (rounds / 5, tid));
	  ours = std::min (ours, cache_reads (rounds / 5, raw));
	  with_pseudo = std::min (with_pseudo, cache_reads (rounds / 5, all));
	}
      printf ("%zu raw registers %ld times: cache %.3f s, bare ptrace "
	      "%.3f s (%.2f times)\n", raw.size (), rounds, ours * 5,
	      bare * 5, ours / bare);
      printf ("with the pseudo-registers, %zu: %.3f s (%.2f times)\n",
	      all.size (), with_pseudo * 5, with_pseudo / bare);

      size_t heap_before = mallinfo2 ().uordblks;
      for (int w = 0; w < walks; w++)
	{
	  std::vector<double> marks;
	  int frames = walk (depth, marks);
	  printf ("walk %d: %d frames;", w + 1, frames);
	  double prev = 0;
	  for (double m : marks)
	    {
	      printf (" %.1f", (m - prev) * 1000);
	      prev = m;
	    }
	  printf (" ms per tenth; heap %zu bytes over the start\n",
		  (size_t) mallinfo2 ().uordblks - heap_before);
	}
      reinit_frame_cache ();
      printf ("heap after the walks: %zu bytes over the start\n",
	      (size_t) mallinfo2 ().uordblks - heap_before);
    }
  catch (const vorn_exception &ex)
    {
      fprintf (stderr, "%s\n", ex.what ());
      return 1;
    }
  if (current_inferior ()->pid != 0)
    target_kill ();
  return 0;
}

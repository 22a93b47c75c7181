// Unwinding a synthetic 10,000-deep stack over the test fake target:
// frames per second for whole walks of 1,000- and 10,000-deep stacks
// (the cost per frame should not grow with the depth), and the peak
// resident memory after each discarded walk (it should stay flat).
//
//   build/tests/vorn/vorn_frames_bench [WALKS [SMALL LARGE]]
//
// This is a measurement, not a test: it never fails on numbers.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/vorn/frame_fixture.h"
#include "vorn/interps.h"
#include "vorn/main.h"
#include "vorn/top.h"

using namespace frame_fixture;

static long
peak_kb ()
{
  struct rusage usage;
  getrusage (RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

/* Seconds to walk the whole stack of DEPTH frames WALKS times, with the
   frame cache discarded before each walk.  */
static double
walk (stack_process &p, int depth, int walks)
{
  p.build_stack (depth);
  auto start = std::chrono::steady_clock::now ();
  for (int i = 0; i < walks; i++)
    {
      reinit_frame_cache ();
      if (p.depth () != depth)
	{
	  fprintf (stderr, "walk %d stopped early\n", i);
	  exit (1);
	}
    }
  std::chrono::duration<double> took = std::chrono::steady_clock::now ()
					 - start;
  return took.count ();
}

int
main (int argc, char **argv)
{
  int walks = argc > 1 ? atoi (argv[1]) : 10;
  int small = argc > 2 ? atoi (argv[2]) : 1000;
  int large = argc > 3 ? atoi (argv[3]) : 10000;
  main_ui = current_ui = new ui (stdin, stdout, stderr);
  batch_flag = 1;
  vorn_init ();
  set_top_level_interpreter ("console");

  stack_process p;
  p.set_up ();
  struct
  {
    int depth;
    int walks;
  } runs[] = { { small, walks * (large / small) }, { large, walks } };
  for (auto &r : runs)
    {
      double secs = walk (p, r.depth, r.walks);
      double frames = (double) r.depth * r.walks;
      printf ("depth %6d: %8.0f frames unwound in %.3f s, %.0f frames/s, "
	      "%.2f us/frame\n", r.depth, frames, secs, frames / secs,
	      secs * 1e6 / frames);
    }
  long before = peak_kb ();
  walk (p, large, walks);
  printf ("peak resident memory: %ld kB before, %ld kB after %d more "
	  "discarded walks\n", before, peak_kb (), walks);
  p.tear_down ();
  return 0;
}

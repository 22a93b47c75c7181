// Cached reads of target memory per second and the memory they take.
//
//   vorn-dcache [CALLS]
//
// Runs CALLS (default 1,000,000) target_read_memory calls of 8 bytes over
// a fake process target whose memory lies in a region with the cache
// attribute, striding through 64 KiB so that the reads hit cached lines
// after the first pass, and prints the calls per second (goal: a cached
// 8-byte read under 100 ns), the target reads they caused and the peak
// resident memory.  A measurement, not a test: it never fails on numbers.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/memattr.h"
#include "vorn/process-stratum-target.h"
#include "vorn/target-dcache.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "tests/vorn/test_arch.h"

void _initialize_mem ();
void _initialize_dcache ();
void _initialize_target_dcache ();
void _initialize_breakpoint ();
void _initialize_cli_cmds ();
void _initialize_cli_interp ();

namespace {

/* Memory whose every byte reads as its address's low byte.  */
class pattern_target final : public process_stratum_target
{
public:
  const target_info &info () const override
  {
    static const target_info i = { "pattern", "Pattern memory", "" };
    return i;
  }

  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override
  {
    if (object != TARGET_OBJECT_MEMORY || readbuf == nullptr)
      return TARGET_XFER_E_IO;
    for (ULONGEST i = 0; i < len; i++)
      readbuf[i] = (offset + i) & 0xff;
    reads++;
    *xfered_len = len;
    return TARGET_XFER_OK;
  }

  long reads = 0;
};

} // namespace

int
main (int argc, char **argv)
{
  long calls = argc > 1 ? atol (argv[1]) : 1000000;

  test_arch::init ();
  _initialize_cli_cmds ();
  _initialize_cli_interp ();
  main_ui = current_ui = new ui (stdin, stdout, stderr);
  set_top_level_interpreter ("console");
  _initialize_breakpoint ();
  _initialize_mem ();
  _initialize_dcache ();
  _initialize_target_dcache ();

  pattern_target target;
  inferior *inf = current_inferior ();
  inf->pid = 1;
  inf->push_target (&target);
  switch_to_thread (add_thread_silent (&target, ptid_t (1, 1, 0)));
  execute_command ("mem 0x100000 0x200000 cache", 0);

  vorn_byte buf[8];
  unsigned long sum = 0;
  auto start = std::chrono::steady_clock::now ();
  for (long i = 0; i < calls; i++)
    {
      CORE_ADDR addr = 0x100000 + ((i * 8) & 0xffff);
      if (target_read_memory (addr, buf, sizeof buf) != 0)
	{
	  fprintf (stderr, "read failed at %#lx\n", (unsigned long) addr);
	  return 1;
	}
      sum += buf[0];
    }
  auto end = std::chrono::steady_clock::now ();
  double seconds = std::chrono::duration<double> (end - start).count ();

  struct rusage usage;
  getrusage (RUSAGE_SELF, &usage);
  printf ("%ld cached 8-byte reads in %.3f s: %.0f calls/s, %.1f ns each\n",
	  calls, seconds, calls / seconds, seconds * 1e9 / calls);
  printf ("target reads: %ld; peak resident memory: %ld KiB (checksum %lu)\n",
	  target.reads, usage.ru_maxrss, sum);

  switch_to_no_thread ();
  inf->clear_thread_list (true);
  inf->pop_all_targets ();
  return 0;
}

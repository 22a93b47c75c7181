// Fuzzing the tfile reader: each input is a whole trace file, opened as
// the target and walked frame by frame through what the commands read
// from it: the frames, their registers, memory and variables.

#include "vorn/defs.h"

#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/main.h"
#include "vorn/target.h"
#include "vorn/top.h"

static void
run (const std::string &command)
{
  std::string out;
  try
    {
      execute_command_to_string (out, command.c_str (), 0, false);
    }
  catch (const vorn_exception_error &)
    {
    }
}

/* The inputs are written to a file in memory, opened by its name under
   /proc as the command opens any trace file: no disk is touched between
   runs.  */
static int trace_fd = -1;
static std::string trace_path;

static void
start_debugger ()
{
  FILE *null_in = fopen ("/dev/null", "r");
  FILE *null_out = fopen ("/dev/null", "w");
  if (null_in == nullptr || null_out == nullptr)
    abort ();
  main_ui = current_ui = new ui (null_in, null_out, null_out);
  batch_flag = 1;
  vorn_init ();
  set_top_level_interpreter ("console");

  trace_fd = memfd_create ("tfile-fuzz", MFD_CLOEXEC);
  if (trace_fd < 0)
    abort ();
  trace_path = "/proc/self/fd/" + std::to_string (trace_fd);
}

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  static const bool started = (start_debugger (), true);
  (void) started;

  if (ftruncate (trace_fd, 0) != 0)
    abort ();
  if (size > 0 && pwrite (trace_fd, data, size, 0) != (ssize_t) size)
    abort ();

  run ("target tfile " + trace_path);
  target_ops *t = find_target_at (process_stratum);
  if (t == nullptr || strcmp (t->shortname (), "tfile") != 0)
    return 0;

  run ("info tvariables");
  for (int i = 0; i < 4; i++)
    {
      run ("tfind");
      run ("info registers pc");
      run ("x/2xg 0x1000");
      run ("tdump");
      run ("info tvariables");
    }
  run ("tfind pc 0x1000");
  run ("tfind none");
  current_inferior ()->unpush_target (t);
  run ("delete");
  run ("delete tvariable");
  return 0;
}

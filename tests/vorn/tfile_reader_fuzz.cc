// Fuzzing the tfile reader: each input is a whole trace file, opened as
// the target and walked frame by frame through what the commands read
// from it: the frames, their registers, memory and variables.

#include "vorn/defs.h"

#include <stdlib.h>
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

/* The file the inputs are written to, removed at exit.  */
static std::string trace_path;

static void
remove_trace_file ()
{
  unlink (trace_path.c_str ());
}

static void
start_debugger ()
{
  main_ui = current_ui = new ui (tmpfile (), tmpfile (), tmpfile ());
  batch_flag = 1;
  vorn_init ();
  set_top_level_interpreter ("console");

  const char *tmp = getenv ("TMPDIR");
  std::string name = std::string (tmp != nullptr ? tmp : "/tmp")
		     + "/tfile-fuzz-XXXXXX";
  int fd = mkstemp (name.data ());
  if (fd < 0)
    abort ();
  close (fd);
  trace_path = name;
  atexit (remove_trace_file);
}

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  static const bool started = (start_debugger (), true);
  (void) started;

  FILE *f = fopen (trace_path.c_str (), "wb");
  if (f == nullptr)
    abort ();
  if (size > 0 && fwrite (data, size, 1, f) != 1)
    abort ();
  fclose (f);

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

// One run of a program to its main under the debugger, over the native
// target: the program is started, the dynamic linker's library events are
// followed (link-map walks, mapping and reading every library), and the
// run ends at the breakpoint on main.  bench/vorn-solib.py times this
// program as a whole against reading the same files without a process.
//
//   build/tests/vorn/vorn_solib_run_bench PROGRAM
//
// This is a measurement, not a test: it never fails on numbers.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "vorn/infcmd.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/interps.h"
#include "vorn/main.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/solist.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vornsupport/event-loop.h"

extern char **environ;

static int stops;

int
main (int argc, char **argv)
{
  if (argc != 2)
    {
      fprintf (stderr, "usage: %s PROGRAM\n", argv[0]);
      return 2;
    }
  std::string prog = argv[1];

  FILE *null_in = fopen ("/dev/null", "r");
  FILE *null_out = fopen ("/dev/null", "w");
  main_ui = current_ui = new ui (null_in, null_out, null_out);
  batch_flag = 1;
  vorn_init ();
  set_top_level_interpreter ("console");
  main_ui->unregister_file_handler ();
  vorn::observers::normal_stop.attach ([] (bpstat *, int) { stops++; },
				       "solib-run-bench");

  try
    {
      execute_command (("file " + prog).c_str (), 0);
      get_native_target ()->create_inferior (prog.c_str (), "", environ, 0);
      post_create_inferior (0);
      execute_command ("break main", 0);
      clear_proceed_status (0);
      proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
      for (int i = 0; i < 100000 && stops == 0; i++)
	vorn_do_one_event (10);
    }
  catch (const vorn_exception &ex)
    {
      fprintf (stderr, "%s\n", ex.what ());
      return 1;
    }

  int libraries = 0;
  for (so_list *so = current_program_space->so_list; so != nullptr;
       so = so->next)
    libraries++;
  printf ("%d libraries\n", libraries);

  if (current_inferior ()->pid != 0)
    target_kill ();
  return stops > 0 ? 0 : 1;
}

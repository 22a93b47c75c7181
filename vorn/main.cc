// The entry of the debugger program.

#include "vorn/defs.h"
#include "vorn/main.h"

int
main (int argc, char **argv)
{
  struct captured_main_args args;

  memset (&args, 0, sizeof args);
  args.argc = argc;
  args.argv = argv;
  args.interpreter_p = "console";
  return vorn_main (&args);
}

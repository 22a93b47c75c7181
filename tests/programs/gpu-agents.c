/* A host program of the fake GPU runtime whose waves on both agents stop
   by themselves: the faulting kernel of a wave64 and of a wave32 code
   object is dispatched, then the host calls dispatched (), raises SIGUSR1
   and exits without waiting for the dispatches, so that its own stops
   and its exit meet wave stops that are still queued.

   usage: gpu-agents WAVE64_CODE_OBJECT WAVE32_CODE_OBJECT  */
#define _DEFAULT_SOURCE
#include <limits.h>
#include <signal.h>
#include <stdlib.h>

#include "platform/dbgapi/rt.h"

void __attribute__ ((noinline))
dispatched (void)
{
  __asm__ volatile ("" ::: "memory");
}

static int
dispatch (const char *file, unsigned grid, unsigned wg)
{
  char path[PATH_MAX];
  if (realpath (file, path) == NULL)
    return -1;
  int code_object = rt_load_code_object_file (path, 0, 0);
  if (code_object < 0)
    return -1;
  rt_dim3 grid_size = { grid, 1, 1 }, group_size = { wg, 1, 1 };
  return rt_dispatch (code_object, "fault", grid_size, group_size, NULL);
}

int
main (int argc, char **argv)
{
  if (argc != 3 || rt_load () != 0)
    return 2;
  /* Two waves on the wave64 agent, one on the wave32 agent.  */
  if (dispatch (argv[1], 128, 64) < 0 || dispatch (argv[2], 32, 32) < 0)
    return 3;
  dispatched ();
  raise (SIGUSR1);
  return 0;
}

// The start-up of a forked inferior as the debugger runs it.
#pragma once

#include <sys/types.h>

#include "vorn/ptid.h"

/* Run the new process PID through its exec traps (NUM_TRAPS of the
   program itself) with the current inferior marked as starting up; the
   process is left stopped and not executing.  */
extern ptid_t vorn_startup_inferior (pid_t pid, int num_traps);

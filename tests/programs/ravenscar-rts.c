/* The symbols of a bare-board Ada run time: the chain of tasks, the table
   of the task each CPU runs and the routine whose presence marks the run
   time.  Never run: a test serves its memory.  */
#include "ravenscar-rts.h"

struct system__tasking__ada_task_control_block
  *system__tasking__debug__first_task;
void *__gnat_running_thread_table[2];

void
system__bb__threads__initialize (void)
{
}

int
main (void)
{
  system__bb__threads__initialize ();
  return system__tasking__debug__first_task != 0;
}

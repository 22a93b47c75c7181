// Checkpoints: forks of the program kept stopped, which the user can go
// back to.
#pragma once

#include <sys/types.h>

#include "vorn/ptid.h"

struct fork_info;

/* Whether checkpoints exist.  */
extern bool forks_exist_p ();

/* Whether the process PID is making a checkpoint now: its next fork is
   one.  */
extern bool linux_fork_checkpointing_p (int pid);

/* The checkpoint of process PID, or null; a new checkpoint for PID.  */
extern struct fork_info *find_fork_pid (pid_t pid);
extern struct fork_info *add_fork (pid_t pid);

/* The current process ended or is being killed or detached, with
   checkpoints around.  */
extern void linux_fork_mourn_inferior ();
extern void linux_fork_killall ();
extern void linux_fork_detach (int from_tty);

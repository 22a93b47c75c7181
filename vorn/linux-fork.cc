// Checkpoints of the native target.  No checkpoint is ever made yet, so
// the native target's checkpoint paths are never taken.

#include "vorn/defs.h"
#include "vorn/linux-fork.h"

bool
forks_exist_p ()
{
  return false;
}

bool
linux_fork_checkpointing_p (int pid)
{
  return false;
}

struct fork_info *
find_fork_pid (pid_t pid)
{
  return nullptr;
}

struct fork_info *
add_fork (pid_t pid)
{
  internal_error (_("%s: no checkpoint is being made"), __func__);
}

void
linux_fork_mourn_inferior ()
{
  internal_error (_("%s: no checkpoints exist"), __func__);
}

void
linux_fork_killall ()
{
  internal_error (_("%s: no checkpoints exist"), __func__);
}

void
linux_fork_detach (int from_tty)
{
  internal_error (_("%s: no checkpoints exist"), __func__);
}

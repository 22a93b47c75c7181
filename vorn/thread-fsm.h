// The state machine an execution command leaves on the thread it resumed:
// run control asks it at every stop of that thread whether the command is
// done, and the stop printers read its result and reason afterwards.
#pragma once

#include "vorn/defs.h"

struct interp;
struct return_value_info;
struct thread_info;

/* Why an execution command ended, as the machine interface's stop record
   names it ("reason").  */
enum async_reply_reason
{
  EXEC_ASYNC_BREAKPOINT_HIT = 0,
  EXEC_ASYNC_WATCHPOINT_TRIGGER,
  EXEC_ASYNC_READ_WATCHPOINT_TRIGGER,
  EXEC_ASYNC_ACCESS_WATCHPOINT_TRIGGER,
  EXEC_ASYNC_FUNCTION_FINISHED,
  EXEC_ASYNC_LOCATION_REACHED,
  EXEC_ASYNC_WATCHPOINT_SCOPE,
  EXEC_ASYNC_END_STEPPING_RANGE,
  EXEC_ASYNC_EXITED_SIGNALLED,
  EXEC_ASYNC_EXITED,
  EXEC_ASYNC_EXITED_NORMALLY,
  EXEC_ASYNC_SIGNAL_RECEIVED,
  EXEC_ASYNC_SOLIB_EVENT,
  EXEC_ASYNC_FORK,
  EXEC_ASYNC_VFORK,
  EXEC_ASYNC_SYSCALL_ENTRY,
  EXEC_ASYNC_SYSCALL_RETURN,
  EXEC_ASYNC_EXEC,
  /* Not a reason: the number of reasons.  */
  EXEC_ASYNC_LAST
};

/* The stop record's text of REASON ("end-stepping-range", ...).  */
extern const char *async_reason_lookup (enum async_reply_reason reason);

/* The base of the command state machines (step, until, finish, until a
   location, inferior calls).  A thread owns at most one; it lives from
   before the command's first resume until the thread's next execution
   command, so the stop printers can still read a finished machine.  */
struct thread_fsm
{
  explicit thread_fsm (struct interp *cmd_interp)
    : command_interp (cmd_interp)
  {
  }

  virtual ~thread_fsm () = default;

  DISABLE_COPY_AND_ASSIGN (thread_fsm);

  /* Undo what the command set up (its private breakpoints); called once
     at the final stop of the command, or when it is cancelled.  */
  virtual void clean_up (struct thread_info *thread)
  {
  }

  /* Whether the command is done at this stop of THREAD; when it is not,
     the machine has usually prepared the next step and run control lets
     the thread go on.  */
  virtual bool should_stop (struct thread_info *thread) = 0;

  /* The command's result (the value "finish" returns), or null.  */
  virtual struct return_value_info *return_value ()
  {
    return nullptr;
  }

  /* Whether the stop that ended the command is reported.  */
  virtual bool should_notify_stop ()
  {
    return true;
  }

  /* Why a finished command ended.  */
  enum async_reply_reason async_reply_reason ()
  {
    return do_async_reply_reason ();
  }

  void set_finished ()
  {
    finished = true;
  }

  bool finished_p () const
  {
    return finished;
  }

  /* The interpreter that ran the command; completion is reported to it.  */
  struct interp *command_interp = nullptr;

protected:
  /* Only meaningful for a machine that can finish.  */
  virtual enum async_reply_reason do_async_reply_reason ();

private:
  bool finished = false;
};

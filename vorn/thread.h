// Threads as seen by the command frame.  No target creates threads yet.
#pragma once

#include "vorn/defs.h"
#include "vorn/ptid.h"

struct bpstat;
struct inferior;
struct interp;

/* The state machine of the command a thread executes.  */
struct thread_fsm
{
  struct interp *command_interp = nullptr;
  bool finished = false;
  bool finished_p () const { return finished; }
};

struct thread_control_state
{
  bpstat *stop_bpstat = nullptr;
};

struct thread_info
{
  int global_num = 0;
  inferior *inf = nullptr;
  ptid_t ptid;
  thread_control_state control;

  struct thread_fsm *thread_fsm () const { return m_thread_fsm; }

private:
  struct thread_fsm *m_thread_fsm = nullptr;
};

/* What a change of the user's selection affected.  */
enum user_selected_what_flag
{
  USER_SELECTED_INFERIOR = 1 << 1,
  USER_SELECTED_THREAD = 1 << 2,
  USER_SELECTED_FRAME = 1 << 3,
};
typedef int user_selected_what;

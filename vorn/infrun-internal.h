// What the units of run control share and nobody else calls: the record
// of one event while it is handled, and the steps of the engine that pass
// an event from the stop side to the resume side and back.
#pragma once

#include "vorn/infrun.h"
#include "vorn/target/waitstatus.h"

struct async_event_handler;
struct inferior;

/* One stop event while it is handled.  */
struct execution_control_state
{
  explicit execution_control_state (thread_info *thr = nullptr)
    : ptid (thr != nullptr ? thr->ptid : null_ptid), event_thread (thr)
  {
  }

  process_stratum_target *target = nullptr;
  ptid_t ptid;
  /* Null for a process exit until a thread is switched to.  */
  thread_info *event_thread;
  target_waitstatus ws;
  int stop_func_filled_in = 0;
  CORE_ADDR stop_func_start = 0;
  CORE_ADDR stop_func_end = 0;
  const char *stop_func_name = nullptr;
  /* 1: the handler resumed or re-armed waiting; 0: stop and report.  */
  int wait_some_more = 0;
  /* The thread stopped at a single-step breakpoint of another thread.  */
  int hit_singlestep_breakpoint = 0;
};

/* What thread_still_needs_step_over reports.  */
enum step_over_what_flag
{
  STEP_OVER_BREAKPOINT = 1,
  STEP_OVER_WATCHPOINT = 2,
};
typedef int step_over_what;

/* Run control's event of the event loop.  */
extern async_event_handler *infrun_async_inferior_event_token;

/* Whether resumptions may be committed now.  */
extern bool enable_commit_resumed;

/* The resume side (infrun.cc).  */

extern void resume (enum vorn_signal sig);
extern void do_target_resume (ptid_t resume_ptid, bool step,
			      enum vorn_signal sig);
extern ptid_t internal_resume_ptid (int user_step);
extern bool maybe_software_singlestep (struct vornarch *vornarch);
extern void init_thread_stepping_state (thread_info *tp);

extern void keep_going (execution_control_state *ecs);
extern void keep_going_pass_signal (execution_control_state *ecs);
extern bool switch_back_to_stepped_thread (execution_control_state *ecs);
extern bool restart_stepped_thread (process_stratum_target *resume_target,
				    ptid_t resume_ptid);
extern bool keep_going_stepped_thread (thread_info *tp);
extern void insert_hp_step_resume_breakpoint_at_frame
  (frame_info_ptr return_frame);
extern void insert_step_resume_breakpoint_at_caller (frame_info_ptr next_frame);

/* The step-over queue and displaced stepping (infrun.cc).  */

extern void set_step_over_info (const struct address_space *aspace,
				CORE_ADDR address,
				int nonsteppable_watchpoint_p, int thread);
extern void clear_step_over_info ();
extern bool step_over_info_valid_p ();
extern step_over_what thread_still_needs_step_over (thread_info *tp);
extern bool start_step_over ();
extern bool use_displaced_stepping (thread_info *tp);
extern displaced_step_prepare_status displaced_step_prepare (thread_info *tp);
extern displaced_step_finish_status displaced_step_finish
  (thread_info *event_thread, enum vorn_signal signal);
extern void restart_threads (thread_info *event_thread,
			     inferior *inf = nullptr);

/* Waiting and stopping all threads (infrun.cc).  */

extern ptid_t do_target_wait_1 (inferior *inf, ptid_t ptid,
				target_waitstatus *status,
				target_wait_flags options);
extern void save_waitstatus (thread_info *tp, const target_waitstatus &ws);
extern void mark_non_executing_threads (process_stratum_target *target,
					ptid_t event_ptid,
					const target_waitstatus &ws);
extern void infrun_thread_stop_requested (ptid_t ptid);

/* The stop side (infrun-stop.cc).  */

extern void prepare_to_wait (execution_control_state *ecs);
extern void stop_waiting (execution_control_state *ecs);
extern void context_switch (execution_control_state *ecs);
extern void handle_inferior_event (execution_control_state *ecs);
extern void adjust_pc_after_break (thread_info *thread,
				   const target_waitstatus &ws);
extern void print_target_wait_results (ptid_t waiton_ptid, ptid_t result_ptid,
				       const target_waitstatus &ws);
extern void infrun_stop_initialize ();

/* Forks, vforks and execs (infrun-fork.cc).  */

extern void handle_vfork_child_exec_or_exit (int exec);
extern void follow_exec (ptid_t ptid, const char *exec_file_target);

/* Signal tables and their commands (infrun-signals.cc).  */

extern unsigned char signal_stop[];
extern unsigned char signal_print[];
extern unsigned char signal_program[];
extern unsigned char signal_pass[];
extern void infrun_signals_initialize ();

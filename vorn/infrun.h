// Run control: resuming threads after an execution command (proceed,
// resume, the step-over queue), waiting for their events, deciding at
// every event whether the command ends, and presenting the stop; with the
// signal tables, the run-control settings and the state saved around
// inferior function calls.
#pragma once

#include <memory>

#include "vorn/defs.h"
#include "vorn/breakpoint.h"
#include "vorn/command.h"
#include "vorn/displaced-stepping.h"
#include "vorn/frame.h"
#include "vorn/ptid.h"
#include "vorn/symtab.h"
#include "vorn/target/waitstatus.h"
#include "vorn/thread.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/signals.h"

struct address_space;
struct bpstat;
struct inferior;
struct program_space;
struct return_value_info;
struct vornarch;
class process_stratum_target;
class readonly_detached_regcache;
class regcache;
class ui_out;

/* Settings.  */

/* "set debug infrun".  */
extern bool debug_infrun;

#define infrun_debug_printf(fmt, ...)					\
  debug_prefixed_printf_cond (debug_infrun, "infrun", fmt, ##__VA_ARGS__)

#define INFRUN_SCOPED_DEBUG_START_END(fmt, ...)				\
  scoped_debug_start_end (debug_infrun, "infrun", fmt, ##__VA_ARGS__)

#define INFRUN_SCOPED_DEBUG_ENTER_EXIT					\
  scoped_debug_enter_exit (debug_infrun, "infrun")

/* With "set debug infrun" on, list the threads under TITLE.  */
extern void infrun_debug_show_threads (const char *title);

/* The direction the program executes in.  */
enum exec_direction_kind : int
{
  EXEC_FORWARD = 0,
  EXEC_REVERSE = 1,
};

/* In force for the event being handled; the target's direction then.  */
extern enum exec_direction_kind execution_direction;

/* "set non-stop": the value in force, and what the user set.  */
extern bool non_stop;
extern bool non_stop_1;

/* "set observer".  */
extern bool observer_mode;

/* "set schedule-multiple".  */
extern bool sched_multi;

/* "set step-mode": a step into a function without line information stops
   at its first instruction.  */
extern bool step_stop_if_no_debug;

/* "set detach-on-fork".  */
extern bool detach_fork;

/* "set disable-randomization".  */
extern bool disable_randomization;

/* "set stop-on-solib-events".  */
extern int stop_on_solib_events;

/* "set displaced-stepping".  */
extern enum auto_boolean can_use_displaced_stepping;

/* "maintenance set lane-divergence-support".  */
extern bool maint_lane_divergence_support;

/* The keywords of "set follow-fork-mode" and "set follow-exec-mode"; the
   setting's variable points at one of them.  */
extern const char follow_fork_mode_child[];
extern const char follow_fork_mode_parent[];
extern const char *follow_fork_mode_string;
extern const char follow_exec_mode_new[];
extern const char follow_exec_mode_same[];
extern const char *follow_exec_mode_string;

/* The keywords of "set scheduler-locking".  */
extern const char schedlock_off[];
extern const char schedlock_on[];
extern const char schedlock_step[];
extern const char schedlock_replay[];
extern const char *scheduler_mode;

/* Called when a target permission changes: observer mode is on exactly
   when the permissions say so.  */
extern void update_observer_mode ();

/* The signal tables, indexed by vorn_signal.  */

extern int signal_stop_state (int signo);
extern int signal_print_state (int signo);
extern int signal_pass_state (int signo);
extern int signal_stop_update (int signo, int state);
extern int signal_print_update (int signo, int state);
extern int signal_pass_update (int signo, int state);

/* What "catch signal" catchpoints want, one flag per signal.  */
extern void signal_catch_update (const unsigned int *info);

/* Send the program table to the target (a target was pushed).  */
extern void update_signals_program_target ();

/* NUM as a signal of "handle" and "info signals": only 1 to 15.  */
extern enum vorn_signal vorn_signal_from_command (int num);

/* Per-inferior stop state.  */

/* How a stop of an inferior that is starting up or being attached is
   handled.  */
enum stop_kind
{
  NO_STOP_QUIETLY = 0,
  STOP_QUIETLY = 1,
  STOP_QUIETLY_REMOTE = 2,
  STOP_QUIETLY_NO_SIGSTOP = 3,
};

extern enum stop_stack_kind stop_stack_dummy;

/* The last stop was a signal of the program's own.  */
extern int stopped_by_random_signal;

/* Whether normal_stop prints the frame.  */
extern bool stop_print_frame;

/* The thread and SIMD lane current when the last command started.  */
extern ptid_t previous_inferior_ptid;
extern int previous_lane;

/* Resuming.  */

/* Resume the program after an execution command: ADDR is (CORE_ADDR) -1
   to go on where the current thread stopped, else its new PC; SIGGNAL is
   the signal to deliver, or VORN_SIGNAL_DEFAULT for the thread's own stop
   signal.  The current thread must be set up before.  */
extern void proceed (CORE_ADDR addr, enum vorn_signal siggnal);

/* Reset the stepping state of the threads the next command resumes; STEP
   is non-zero for stepping commands.  */
extern void clear_proceed_status (int step);
extern void clear_proceed_status_thread (thread_info *tp);

/* The threads a command resumes, and their target (null: every target).  */
extern ptid_t user_visible_resume_ptid (int step);
extern process_stratum_target *user_visible_resume_target (ptid_t resume_ptid);

/* Whether scheduler locking keeps every other thread stopped while TP
   runs.  */
extern bool schedlock_applies (thread_info *tp);

/* Whether TP is being stepped (single instructions, not run freely).  */
extern bool currently_stepping (thread_info *tp);

/* Ask the targets to stop, or to go on, creating new threads (waves), for
   the inferiors of FILTER_TARGET (every target when null) whose pid is
   FILTER_PID (every pid when -1).  */
extern void prevent_new_threads (bool prevent,
				 process_stratum_target *filter_target,
				 int filter_pid, const char *reason);

/* Record in TP, the current thread, the frame and line a step starts in.  */
extern void set_step_info (thread_info *tp, frame_info_ptr frame,
			   struct symtab_and_line sal);

/* A momentary breakpoint at which the current thread goes on stepping.  */
extern void insert_step_resume_breakpoint_at_sal (struct vornarch *vornarch,
						  struct symtab_and_line sr_sal,
						  struct frame_id sr_id);

/* Delete TP's step-resume, exception-resume and single-step breakpoints.  */
extern void delete_thread_infrun_breakpoints (thread_info *tp);

/* Whether the thread moving past a breakpoint in line is THREAD (a global
   number), or steps past ADDRESS; whether it steps past a watchpoint that
   triggers before the access.  The breakpoint module leaves those
   locations out while they are stepped over.  */
extern int thread_is_stepping_over_breakpoint (int thread);
extern int stepping_past_instruction_at (struct address_space *aspace,
					 CORE_ADDR address);
extern int stepping_past_nonsteppable_watchpoint ();

/* Commit-resumed.  */

/* While one lives, targets hold back the resumptions run control asks
   for; the outermost one, when reset, lets them be committed.  */
class scoped_disable_commit_resumed
{
public:
  explicit scoped_disable_commit_resumed (const char *reason);
  ~scoped_disable_commit_resumed ();
  DISABLE_COPY_AND_ASSIGN (scoped_disable_commit_resumed);

  /* End the scope now.  */
  void reset ();

  /* End the scope now and have the targets commit.  */
  void reset_and_commit ();

private:
  const char *m_reason;
  bool m_reset = false;
  bool m_prev_enable_commit_resumed;
};

/* Lets resumptions be committed while it lives (a synchronous command
   waiting for its end).  */
class scoped_enable_commit_resumed
{
public:
  explicit scoped_enable_commit_resumed (const char *reason);
  ~scoped_enable_commit_resumed ();
  DISABLE_COPY_AND_ASSIGN (scoped_enable_commit_resumed);

private:
  const char *m_reason;
  bool m_prev_enable_commit_resumed;
};

extern void maybe_set_commit_resumed_all_targets ();
extern void maybe_call_commit_resumed_all_targets ();

/* Waiting.  */

/* The switch that the targets' asynchronous mode follows: run control's
   own event is marked while on.  -1 until first set.  */
extern int infrun_is_async;
extern void infrun_async (int enable);

/* Have the event loop fetch an event on its next turn.  */
extern void mark_infrun_async_event_handler ();

/* Handle at most one event of the targets; the event loop calls it
   through inferior_event_handler.  */
extern void fetch_inferior_event ();

/* Wait synchronously for the current inferior's stop after connecting,
   then present it.  */
extern void start_remote (int from_tty);

/* Before starting or attaching to a new program.  */
extern void init_wait_for_inferior ();

/* Wait for the current inferior until run control decides to stop.  */
extern void wait_for_inferior (inferior *inf);

/* Stopping all threads.  */

extern void stop_all_threads (const char *reason, inferior *inf = nullptr);

/* In all-stop mode over a non-stop target, stop every thread.  */
extern void stop_all_threads_if_all_stop_mode ();

/* Before the target detaches the current inferior: step-overs in
   progress in it are finished or abandoned.  */
extern void prepare_for_detach ();

/* After detaching one inferior in all-stop mode, resume what was running
   on PROC_TARGET.  */
extern void restart_after_all_stop_detach (process_stratum_target *proc_target);

/* Events and stops.  */

/* The last event reported by a target.  Each out-pointer may be null.  */
extern void set_last_target_status (process_stratum_target *target,
				    ptid_t ptid,
				    const target_waitstatus &status);
extern void get_last_target_status (process_stratum_target **target,
				    ptid_t *ptid, target_waitstatus *status);
extern void nullify_last_target_wait_ptid ();

/* The number of the current stop; anything cached for a stop is valid
   while it does not change.  */
extern ULONGEST get_stop_id ();

/* Present a stop; true when the stop hook resumed the program (the stop
   is then not reported).  */
extern int normal_stop ();

/* Remove the breakpoints from the program unless they should stay in.  */
extern void maybe_remove_breakpoints ();

/* The interpreters' printers of a stop.  */
extern void print_stop_event (ui_out *uiout, bool displays = true);
extern void print_end_stepping_range_reason (ui_out *uiout);
extern void print_signal_exited_reason (ui_out *uiout,
					enum vorn_signal siggnal);
extern void print_exited_reason (ui_out *uiout, int exitstatus);
extern void print_signal_received_reason (ui_out *uiout,
					  enum vorn_signal siggnal);
extern void print_no_history_reason (ui_out *uiout);
extern void print_selected_inferior (ui_out *uiout);

/* Forget $_exitcode and $_exitsignal of an earlier exit.  */
extern void clear_exit_convenience_vars ();

/* Whether a stop hook resumed or switched: a snapshot taken before it.  */
class stop_context
{
public:
  stop_context ();
  DISABLE_COPY_AND_ASSIGN (stop_context);

  bool changed () const;

private:
  ULONGEST stop_id;
  ptid_t ptid;
  thread_info_ref thread;
  int inf_num;
};

/* Run FUNC on every thread that just stopped.  */
extern void for_each_just_stopped_thread (void (*func) (thread_info *));

/* Before and after a synchronous command: the prompting user interfaces
   stop reading input, and get it back when the command is done.  */
extern void all_uis_on_sync_execution_starting ();
extern void all_uis_check_sync_execution_done ();

/* The last fork or vfork event of the current thread, followed: true when
   the command may resume the program.  */
extern bool follow_fork ();

/* Inferior calls.  */

/* What a thread's last stop left (its stop record, registers and signal
   information), saved before an inferior function call.  */
struct infcall_suspend_state;

/* The run-control bookkeeping of a thread and its inferior, and the
   selected frame, saved before an inferior function call.  */
struct infcall_control_state;

extern void restore_infcall_suspend_state (infcall_suspend_state *inf_state);
extern void discard_infcall_suspend_state (infcall_suspend_state *inf_state);
extern readonly_detached_regcache *get_infcall_suspend_state_regcache
  (infcall_suspend_state *inf_state);

struct infcall_suspend_state_deleter
{
  void operator() (infcall_suspend_state *state) const;
};

typedef std::unique_ptr<infcall_suspend_state, infcall_suspend_state_deleter>
  infcall_suspend_state_up;

/* Of the current thread; the thread's stop signal is cleared.  */
extern infcall_suspend_state_up save_infcall_suspend_state ();

extern void restore_infcall_control_state (infcall_control_state *inf_status);
extern void discard_infcall_control_state (infcall_control_state *inf_status);

/* Dropping one restores it.  */
struct infcall_control_state_deleter
{
  void operator() (infcall_control_state *state) const
  {
    restore_infcall_control_state (state);
  }
};

typedef std::unique_ptr<infcall_control_state, infcall_control_state_deleter>
  infcall_control_state_up;

extern infcall_control_state_up save_infcall_control_state ();

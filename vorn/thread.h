// Threads: host threads and GPU waves of each inferior, their run state,
// the current thread and the guard that restores it, the iterators over
// threads and the global step-over chain.
#pragma once

#include <memory>
#include <unordered_map>

#include "vorn/defs.h"
#include "vorn/btrace.h"
#include "vorn/frame.h"
#include "vorn/displaced-stepping.h"
#include "vorn/ptid.h"
#include "vorn/thread-fsm.h"
#include "vorn/thread-iter.h"
#include "vorn/target/waitstatus.h"
#include "vornsupport/intrusive_list.h"
#include "vornsupport/refcounted-object.h"
#include "vornsupport/vorn_optional.h"
#include "vornsupport/vorn_ref_ptr.h"

struct bpstat;
struct breakpoint;
struct inferior;
struct interp;
struct symbol;
struct symtab;
struct value;
class process_stratum_target;
struct address_space;

/* The state a user sees.  */
enum thread_state
{
  THREAD_STOPPED,
  THREAD_RUNNING,
  THREAD_EXITED,
};

/* "STOPPED", "RUNNING" or "EXITED".  */
extern const char *thread_state_string (enum thread_state state);

enum step_over_calls_kind
{
  STEP_OVER_NONE,
  STEP_OVER_ALL,
  STEP_OVER_UNDEBUGGABLE,
};

/* The stepping control block of run control.  */
struct thread_control_state
{
  struct breakpoint *step_resume_breakpoint = nullptr;
  struct breakpoint *exception_resume_breakpoint = nullptr;
  struct breakpoint *single_step_breakpoints = nullptr;
  CORE_ADDR step_range_start = 0;
  CORE_ADDR step_range_end = 0;
  struct symbol *step_start_function = nullptr;
  int may_range_step = 0;
  struct frame_id step_frame_id {};
  struct frame_id step_stack_frame_id {};
  int trap_expected = 0;
  int proceed_to_finish = 0;
  int in_infcall = 0;
  enum step_over_calls_kind step_over_calls = STEP_OVER_NONE;
  int stop_step = 0;
  bpstat *stop_bpstat = nullptr;
  int stepping_command = 0;
};

/* What is kept while a thread is suspended.  */
struct thread_suspend_state
{
  enum vorn_signal stop_signal = (enum vorn_signal) 0;
  enum target_stop_reason stop_reason = TARGET_STOPPED_BY_NO_REASON;
  struct target_waitstatus waitstatus;
  int waitstatus_pending_p = 0;
  vorn::optional<CORE_ADDR> stop_pc;
};

/* A target's own data of one thread.  */
struct private_thread_info
{
  virtual ~private_thread_info () = 0;
};
typedef std::unique_ptr<private_thread_info> private_thread_info_up;

struct thread_info : public refcounted_object,
		     public intrusive_list_node<thread_info>
{
  thread_info (inferior *inf, ptid_t ptid);
  ~thread_info ();

  /* Whether it may be destroyed now: unreferenced and not current.  */
  bool deletable () const;

  /* The user-given name, or null.  */
  const char *name () const { return m_name.get (); }
  void set_name (vorn::unique_xmalloc_ptr<char> name)
  {
    m_name = std::move (name);
  }

  bool executing () const { return m_executing; }
  void set_executing (bool executing);

  bool resumed () const { return m_resumed; }
  void set_resumed (bool resumed);

  /* Set the user-visible state; true when the thread started running.  */
  bool set_running (bool running);

  bool has_pending_waitstatus () const
  {
    return m_suspend.waitstatus_pending_p != 0;
  }
  const target_waitstatus &pending_waitstatus () const;
  void set_pending_waitstatus (const target_waitstatus &ws);
  void clear_pending_waitstatus ();

  CORE_ADDR stop_pc () const;
  void set_stop_pc (CORE_ADDR stop_pc) { m_suspend.stop_pc = stop_pc; }
  void clear_stop_pc () { m_suspend.stop_pc.reset (); }
  bool stop_pc_p () const { return m_suspend.stop_pc.has_value (); }

  enum vorn_signal stop_signal () const { return m_suspend.stop_signal; }
  void set_stop_signal (enum vorn_signal sig) { m_suspend.stop_signal = sig; }

  enum target_stop_reason stop_reason () const
  {
    return m_suspend.stop_reason;
  }
  void set_stop_reason (enum target_stop_reason reason)
  {
    m_suspend.stop_reason = reason;
  }

  void save_suspend_to (thread_suspend_state &suspend) const
  {
    suspend = m_suspend;
  }
  void restore_suspend_from (const thread_suspend_state &suspend);

  struct thread_fsm *thread_fsm () const { return m_thread_fsm.get (); }
  std::unique_ptr<struct thread_fsm> release_thread_fsm ()
  {
    return std::move (m_thread_fsm);
  }
  void set_thread_fsm (std::unique_ptr<struct thread_fsm> fsm);

  int current_simd_lane () const { return m_current_simd_lane; }
  void set_current_simd_lane (int lane);

  /* Whether the thread's architecture gives it SIMD lanes; the mask of
     the lanes that execute its current instruction (lane 0 only without
     lanes); whether LANE is among them.  */
  bool has_simd_lanes ();
  simd_lanes_mask_t active_simd_lanes_mask ();
  bool is_simd_lane_active (int lane);

  ptid_t ptid;
  int global_num;
  int per_inf_num;
  inferior *inf;
  enum thread_state state = THREAD_STOPPED;
  thread_control_state control;
  int current_line = 0;
  struct symtab *current_symtab = nullptr;
  CORE_ADDR prev_pc = 0;
  int stepped_breakpoint = 0;
  int stepping_over_breakpoint = 0;
  int stepping_over_watchpoint = 0;
  int step_after_step_resume_breakpoint = 0;
  struct target_waitstatus pending_follow;
  int stop_requested = 0;
  struct frame_id initiating_frame {};
  private_thread_info_up priv;
  bool stack_temporaries_enabled = false;
  std::vector<struct value *> stack_temporaries;
  intrusive_list_node<thread_info> step_over_list_node;
  intrusive_list_node<thread_info> resumed_with_pending_wait_status_node;
  displaced_step_thread_state displaced_step_state;
  /* Branch tracing of the thread, and its execution history.  */
  struct btrace_thread_info btrace;

private:
  bool m_resumed = false;
  bool m_executing = false;
  thread_suspend_state m_suspend;
  int m_current_simd_lane = 0;
  vorn::unique_xmalloc_ptr<char> m_name;
  std::unique_ptr<struct thread_fsm> m_thread_fsm;
};

typedef vorn::ref_ptr<thread_info, refcounted_object_ref_policy>
  thread_info_ref;

typedef intrusive_list<thread_info> thread_info_list;
typedef std::unordered_map<ptid_t, thread_info *, hash_ptid> ptid_thread_map_t;

typedef intrusive_member_node<thread_info, &thread_info::step_over_list_node>
  thread_step_over_list_node;
typedef intrusive_list<thread_info, thread_step_over_list_node>
  thread_step_over_list;

typedef intrusive_member_node<thread_info,
			      &thread_info::resumed_with_pending_wait_status_node>
  thread_resumed_with_pending_wait_status_node;
typedef intrusive_list<thread_info,
		       thread_resumed_with_pending_wait_status_node>
  thread_info_resumed_with_pending_wait_status_list;

/* The threads waiting to step over a breakpoint, in the order they asked.  */
extern thread_step_over_list global_thread_step_over_list;

/* "set debug threads" and "set print thread-events".  */
extern bool debug_threads;
extern bool print_thread_events;

/* Creation, exit and deletion.  */
extern thread_info *add_thread_silent (process_stratum_target *targ,
				       ptid_t ptid);
extern thread_info *add_thread_with_info (process_stratum_target *targ,
					  ptid_t ptid,
					  private_thread_info_up priv);
extern thread_info *add_thread (process_stratum_target *targ, ptid_t ptid);
extern void set_thread_exited (thread_info *tp, bool silent);
extern void delete_thread (thread_info *thread);
extern void delete_thread_silent (thread_info *thread);
extern void delete_exited_threads ();
extern void prune_threads ();
extern void init_thread_list ();
extern void thread_change_ptid (process_stratum_target *targ,
				ptid_t old_ptid, ptid_t new_ptid);

/* Run state of the threads of TARG that PTID selects.  */
extern void set_running (process_stratum_target *targ, ptid_t ptid,
			 bool running);
extern void set_executing (process_stratum_target *targ, ptid_t ptid,
			   bool executing);
extern void set_resumed (process_stratum_target *targ, ptid_t ptid,
			 bool resumed);
extern void set_stop_requested (process_stratum_target *targ, ptid_t ptid,
				bool stop);
extern void finish_thread_state (process_stratum_target *targ, ptid_t ptid);
extern bool threads_are_executing (process_stratum_target *targ);
extern void update_threads_executing ();
extern void update_thread_list ();
extern void thread_cancel_execution_command (thread_info *thr);

/* Lookups.  */
extern thread_info *find_thread_ptid (inferior *inf, ptid_t ptid);
extern thread_info *find_thread_ptid (process_stratum_target *targ,
				      ptid_t ptid);
extern bool in_thread_list (process_stratum_target *targ, ptid_t ptid);
extern thread_info *find_thread_global_id (int global_id);
/* The thread of INF whose thread-library handle is HANDLE, or null.  */
extern thread_info *find_thread_by_handle
  (vorn::array_view<const vorn_byte> handle, struct inferior *inf);
extern bool valid_global_thread_id (int global_id);
extern thread_info *first_thread_of_inferior (inferior *inf);
extern thread_info *any_thread_of_inferior (inferior *inf);
extern thread_info *any_live_thread_of_inferior (inferior *inf);
extern bool any_thread_p ();
extern int thread_count (process_stratum_target *targ);
extern thread_info *iterate_over_threads (int (*callback) (thread_info *,
							   void *),
					  void *data);
extern bool thread_alive (thread_info *tp);

/* Every thread object matching TARG (any when null) and PTID, exited
   ones included; the same without exited threads; and every thread, where
   the loop body may delete the thread it is given.  The ranges allocate
   nothing.  */
inline all_matching_threads_range
all_threads (process_stratum_target *targ = nullptr,
	     ptid_t ptid = minus_one_ptid)
{
  return all_matching_threads_range (targ, ptid);
}

inline all_non_exited_threads_range
all_non_exited_threads (process_stratum_target *targ = nullptr,
			ptid_t ptid = minus_one_ptid)
{
  return all_non_exited_threads_range (targ, ptid);
}

inline all_threads_safe_range
all_threads_safe ()
{
  return all_threads_safe_range (nullptr, minus_one_ptid);
}

/* The current thread.  */
extern thread_info *inferior_thread ();
extern void switch_to_thread (thread_info *thr);
extern void switch_to_thread (process_stratum_target *targ, ptid_t ptid);
extern void switch_to_thread_no_regs (thread_info *thread);
extern void switch_to_no_thread ();
/* Make the first inferior of TARGET current, with no thread.  */
extern void switch_to_target_no_thread (process_stratum_target *target);
extern bool switch_to_thread_if_alive (thread_info *thr);
extern void validate_registers_access ();
extern bool can_access_registers_thread (thread_info *thr);

/* Saves the current inferior, thread, selected frame and language, and
   restores them at the end of its scope.  */
class scoped_restore_current_thread
{
public:
  scoped_restore_current_thread ();
  ~scoped_restore_current_thread ();
  DISABLE_COPY_AND_ASSIGN (scoped_restore_current_thread);

  void dont_restore () { m_dont_restore = true; }
  void restore ();

private:
  bool m_dont_restore = false;
  thread_info_ref m_thread;
  inferior *m_inf;
  frame_id m_selected_frame_id {};
  int m_selected_frame_level = -1;
  bool m_was_stopped = false;
  enum language m_lang;
};

/* The step-over chain.  */
extern void global_thread_step_over_chain_enqueue (thread_info *tp);
extern void global_thread_step_over_chain_enqueue_chain
  (thread_step_over_list &&list);
extern void global_thread_step_over_chain_remove (thread_info *tp);
extern bool thread_is_in_step_over_chain (thread_info *tp);
extern int thread_step_over_chain_length (const thread_step_over_list &l);

/* Stack temporaries of inferior calls.  */
extern bool thread_stack_temporaries_enabled_p (thread_info *tp);
extern void push_thread_stack_temporary (thread_info *tp, struct value *v);
extern bool value_in_thread_stack_temporaries (struct value *v,
					       thread_info *tp);
extern struct value *get_last_thread_stack_temporary (thread_info *tp);

/* The run-control breakpoints a thread refers to: each deletes the
   breakpoint and drops the reference.  */
extern void delete_step_resume_breakpoint (thread_info *tp);
extern void delete_exception_resume_breakpoint (thread_info *tp);
extern void delete_single_step_breakpoints (thread_info *tp);
extern bool thread_has_single_step_breakpoints_set (thread_info *tp);
extern bool thread_has_single_step_breakpoint_here (thread_info *tp,
						    const address_space *aspace,
						    CORE_ADDR addr);

/* Whether PC lies in the range TP steps.  */
extern bool pc_in_thread_step_range (CORE_ADDR pc, thread_info *tp);

/* Whether THR is the current thread.  */
extern bool is_current_thread (const thread_info *thr);

/* SIMD lanes.  */

/* The lowest lane of MASK, or -1 for an empty mask.  */
extern int find_first_active_simd_lane (simd_lanes_mask_t mask);
extern bool is_simd_lane_active (simd_lanes_mask_t mask, int lane);

/* Select LANE of the current thread and its innermost frame.  */
extern void switch_to_lane (int lane);

/* Warn when the current thread is stopped with an inactive lane
   selected.  */
extern void warn_if_current_lane_is_inactive ();

/* Saves the selected lane of a thread and puts it back, also when the
   thread is no longer current.  */
class scoped_restore_current_simd_lane
{
public:
  explicit scoped_restore_current_simd_lane (thread_info *thr);
  ~scoped_restore_current_simd_lane ();
  DISABLE_COPY_AND_ASSIGN (scoped_restore_current_simd_lane);

private:
  thread_info_ref m_thr;
  int m_current_simd_lane;
};

/* Thread IDs and texts for the user.  */

/* Whether more than one thread object was made since numbering last
   started, so that stops name their thread.  */
extern bool show_thread_that_caused_stop ();

/* The user's name of THREAD, else the target's, or null.  */
extern const char *thread_name (thread_info *thread);

/* The target id text "info threads" shows for TP.  */
extern std::string thread_target_id_str (thread_info *tp);

struct qcs_flags;

/* Run CMD in the current thread THR (for its LANE in LANE_MODE), printing
   a header and the output, with errors handled as FLAGS say.  */
extern void thr_lane_try_catch_cmd (bool lane_mode, thread_info *thr,
				    int lane, vorn::optional<int> ada_task,
				    const char *cmd, int from_tty,
				    const qcs_flags &flags);

/* Select thread TP (named TIDSTR) and, unless -1, its lane LANE.  */
extern void thread_select (const char *tidstr, thread_info *tp, int lane);

/* Print what a change of the user's selection SELECTION selected.  */
extern void print_selected_thread_frame (struct ui_out *uiout,
					 int selection);

/* The thread listing for the machine interface: global IDs, and only
   threads of process PID unless -1.  */
extern void print_thread_info (struct ui_out *uiout,
			       const char *requested_threads, int pid);

/* The "info lanes -all" table of the current thread.  */
extern void print_lane_info (struct ui_out *uiout,
			     const char *requested_lanes);

/* What a change of the user's selection affected.  */
enum user_selected_what_flag
{
  USER_SELECTED_INFERIOR = 1 << 1,
  USER_SELECTED_THREAD = 1 << 2,
  USER_SELECTED_FRAME = 1 << 3,
};
typedef int user_selected_what;

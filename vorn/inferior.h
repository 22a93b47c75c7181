// Inferiors: the slots of debugged programs, their list, the current
// inferior and their lifecycle from empty slot to live process and back.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/displaced-stepping.h"
#include "vorn/infrun.h"
#include "vorn/ptid.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vornsupport/environ.h"
#include "vornsupport/refcounted-object.h"
#include "vornsupport/registry.h"

struct program_space;
class process_stratum_target;
struct target_desc_info;

struct inferior_control_state
{
  enum stop_kind stop_soon = NO_STOP_QUIETLY;
};

/* A target's own data of one inferior; the inferior owns it and deletes
   it when its process goes and when the inferior is destroyed.  */
struct private_inferior
{
  virtual ~private_inferior () = 0;
};

/* One slot for a debugged program: a live process, or an executable with
   its arguments and settings waiting for "run".  Counted references keep
   it from being deleted (the current inferior holds one).  */
struct inferior : public refcounted_object
{
  explicit inferior (int pid);
  ~inferior ();
  DISABLE_COPY_AND_ASSIGN (inferior);

  /* Nothing refers to it any more.  */
  bool deletable () const { return refcount () == 0; }

  /* The threads in creation order; exited ones stay until deleted.  */
  thread_info_list thread_list;
  /* The threads that have not exited, by ptid.  */
  ptid_thread_map_t ptid_thread_map;

  /* The user's number, never reused.  */
  int num;
  /* Process id, 0 when no process runs.  */
  int pid;
  /* PID is made up (a core file without a process id).  */
  bool fake_pid_p = false;
  /* The highest thread number given in this inferior.  */
  int highest_thread_num = 0;
  inferior_control_state control;
  /* May be deleted once it has no process (fork children).  */
  bool removable = false;
  struct address_space *aspace = nullptr;
  program_space *pspace = nullptr;
  /* Who owns the terminal as this inferior sees it.  */
  target_terminal_state terminal_state = target_terminal_state::is_ours;
  /* The environment the next process is started with.  */
  vorn_environ environment;
  /* The process was attached to rather than started.  */
  bool attach_flag = false;
  /* Vfork links: set in the child and in the parent.  */
  inferior *vfork_parent = nullptr;
  inferior *vfork_child = nullptr;
  /* Detach once the vfork child has exec'd or exited.  */
  bool pending_detach = false;
  /* The vfork parent's thread waiting for the vfork-done event.  */
  thread_info *thread_waiting_for_vfork_done = nullptr;
  bool detaching = false;
  /* The post-start set-up has not run yet.  */
  bool needs_setup = false;
  /* Still starting through the shell.  */
  bool starting_up = false;
  bool in_initial_library_scan = false;
  std::unique_ptr<private_inferior> priv;
  /* EXIT_CODE holds the last process's exit status.  */
  bool has_exit_code = false;
  LONGEST exit_code = 0;
  /* The symfile_add_flags symbol files are loaded with.  */
  unsigned symfile_flags = 0;
  /* Which target description this inferior uses, made on demand.  */
  struct target_desc_info *tdesc_info = nullptr;
  /* The inferior's current architecture.  */
  struct vornarch *vornarch = nullptr;
  displaced_step_inferior_state displaced_step_state;
  registry<inferior> registry_fields;

  /* The inferior's target stack.  */
  void push_target (target_ops *t) { m_target_stack.push (t); }
  void push_target (target_ops_ref &&t) { m_target_stack.push (t.get ()); }
  /* Remove T; false, changing nothing, when T is not on the stack.  */
  bool unpush_target (target_ops *t);
  /* The same for an inferior that is current and a T that is pushed;
     anything else is an internal error.  */
  void unpush_target_and_assert (target_ops *t);
  bool target_is_pushed (const target_ops *t) const
  {
    return m_target_stack.is_pushed (t);
  }
  target_ops *find_target_beneath (const target_ops *t) const
  {
    return m_target_stack.find_beneath (t);
  }
  target_ops *target_at (enum strata stratum) const
  {
    return m_target_stack.at (stratum);
  }
  /* The target that answers first.  */
  target_ops *top_target () const { return m_target_stack.top (); }
  process_stratum_target *process_target () const;

  /* Unpush every target; the dummy target stays.  */
  void pop_all_targets () { pop_all_targets_above (dummy_stratum); }
  /* Unpush every target above STRATUM, or at and above it.  */
  void pop_all_targets_above (enum strata stratum);
  void pop_all_targets_at_and_above (enum strata stratum);

  /* Some target of the stack has execution.  */
  bool has_execution ();

  /* The threads of this inferior; without exited ones; safe against the
     loop body deleting the thread it is given.  */
  inf_threads_range threads () { return inf_threads_range (this); }
  inf_non_exited_threads_range non_exited_threads ()
  {
    return inf_non_exited_threads_range (this);
  }
  safe_inf_threads_range threads_safe ()
  {
    return safe_inf_threads_range (this);
  }

  /* Take every thread off the lists, marking each exited; threads that
     nothing holds are destroyed.  */
  void clear_thread_list (bool silent);

  /* Work for when this inferior's next event has been handled; the last
     added runs first, and one added meanwhile runs in the same pass.  */
  void add_continuation (std::function<void ()> &&cont);
  void do_all_continuations ();

  void set_args (std::string args) { m_args = std::move (args); }
  const std::string &args () const { return m_args; }

  void set_cwd (std::string cwd) { m_cwd = std::move (cwd); }
  const std::string &cwd () const { return m_cwd; }

  void set_tty (std::string terminal_name) { m_terminal = std::move (terminal_name); }
  const std::string &tty () const { return m_terminal; }

  /* Targets must not let new threads run (while all are being
     stopped).  */
  void set_prevent_new_threads (bool prevent)
  {
    m_prevent_new_threads = prevent;
  }
  bool prevent_new_threads () const { return m_prevent_new_threads; }

private:
  target_stack m_target_stack;
  std::string m_terminal;
  std::list<std::function<void ()>> m_continuations;
  std::string m_args;
  std::string m_cwd;
  bool m_prevent_new_threads = false;
};

/* The inferiors, in creation order.  */
extern std::vector<std::unique_ptr<inferior>> &inferior_list;

/* The highest inferior number given so far.  */
extern int highest_inferior_num;

/* "set print inferior-events".  */
extern bool print_inferior_events;

/* Inferior 1 on the current program space, made current; the inferior
   commands and $_inferior.  */
extern void initialize_inferiors ();
extern inferior *current_inferior ();
extern void set_current_inferior (inferior *inf);

/* Make INF and its program space current, with no thread selected.  */
extern void switch_to_inferior_no_thread (inferior *inf);

/* A new inferior for process PID (0 for none) at the end of the list;
   the second form also announces it.  */
extern inferior *add_inferior_silent (int pid);
extern inferior *add_inferior (int pid);

/* A new inferior with its own program space, on a new or the shared
   address space, with the default architecture.  */
extern inferior *add_inferior_with_spaces ();

/* Make NEW_INF current and give it ORG_INF's process target unless
   NO_CONNECTION; says which.  */
extern void switch_to_inferior_and_push_target (inferior *new_inf,
						bool no_connection,
						inferior *org_inf);

/* INF has a process PID now; the inferior_appeared observers are told.  */
extern void inferior_appeared (inferior *inf, int pid);

/* INF's process is gone: its threads are deleted (without announcement
   for the silent form) and it has no process id.  */
extern void exit_inferior (inferior *inf);
extern void exit_inferior_silent (inferior *inf);

/* Like exit_inferior, then says that INF was detached.  */
extern void detach_inferior (inferior *inf);

/* Take INF out of the list and destroy it, with its program space when
   no other inferior uses that.  */
extern void delete_inferior (inferior *inf);

/* Delete every unreferenced, removable inferior without a process.  */
extern void prune_inferiors ();

/* The inferior with number NUM; the first whose process target is TARG
   (any when null) with process id PID; the same for PTID's process.  */
extern inferior *find_inferior_id (int num);
extern inferior *find_inferior_pid (process_stratum_target *targ, int pid);
extern inferior *find_inferior_ptid (process_stratum_target *targ,
				     ptid_t ptid);

/* The current inferior when it uses PSPACE, else the first that does.  */
extern inferior *find_inferior_for_program_space (program_space *pspace);

/* Some inferior has a process.  */
extern bool have_inferiors ();

/* Inferiors of TARG (all when null) with a process, execution and a
   thread that has not exited.  */
extern int number_of_live_inferiors (process_stratum_target *targ);
extern bool have_live_inferiors ();
extern int number_of_inferiors ();

/* "<null>" for 0, else the target's text of process PID.  */
extern std::string inferior_pid_to_str (int pid);

/* Restores the current inferior at the end of its scope.  */
class scoped_restore_current_inferior
{
public:
  scoped_restore_current_inferior () : m_saved_inf (current_inferior ()) {}
  ~scoped_restore_current_inferior () { set_current_inferior (m_saved_inf); }
  DISABLE_COPY_AND_ASSIGN (scoped_restore_current_inferior);

private:
  inferior *m_saved_inf;
};

extern void set_inferior_args_vector (int argc, char **argv);

/* The exit code of the debugged program, for "--return-child-result".  */
extern int return_child_result_value;

/* The debugger's own terminal.  */
extern void initialize_stdin_serial ();
extern void set_initial_vorn_ttystate ();
enum class tribool;
extern tribool is_vorn_terminal (const char *tty);

/* "core-file FILENAME": open the core file on the current inferior, or,
   without a name, drop the open one.  */
extern void core_file_command (const char *filename, int from_tty);

// Inferiors as seen by the command frame: the inferior list, the current
// inferior, its arguments and terminal.  Until process targets exist no
// inferior ever has a live process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/ptid.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vornsupport/environ.h"
#include "vornsupport/registry.h"

struct program_space;
class process_stratum_target;

struct inferior
{
  explicit inferior (int num_) : num (num_) {}
  ~inferior ();
  DISABLE_COPY_AND_ASSIGN (inferior);

  int num;
  /* Process id, 0 when no process runs.  */
  int pid = 0;
  /* The process was attached to rather than started.  */
  bool attach_flag = false;
  /* PID is made up (a core file without a process id).  */
  bool fake_pid_p = false;
  /* New threads of the inferior are not to be reported.  */
  bool prevent_new_threads = false;
  /* Who owns the terminal as this inferior sees it.  */
  target_terminal_state terminal_state = target_terminal_state::is_ours;
  program_space *pspace = nullptr;
  /* The inferior's current architecture.  */
  struct vornarch *vornarch = nullptr;

  void set_args (std::string args) { m_args = std::move (args); }
  const std::string &args () const { return m_args; }

  /* The environment the next process starts with.  */
  vorn_environ environment = vorn_environ::from_host_environ ();

  void set_tty (std::string terminal_name) { m_terminal = std::move (terminal_name); }
  const std::string &tty () const { return m_terminal; }

  struct address_space *aspace = nullptr;

  /* The inferior's target stack.  */
  void push_target (target_ops *t) { m_target_stack.push (t); }
  void push_target (target_ops_ref &&t) { m_target_stack.push (t.get ()); }
  /* Remove T; false, changing nothing, when T is not on the stack.  */
  bool unpush_target (target_ops *t);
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

  /* Per-inferior data of other modules.  */
  registry<inferior> registry_fields;

  /* Which target description this inferior uses.  */
  struct target_desc_info *tdesc_info = nullptr;

  /* The highest thread number given in this inferior.  */
  int highest_thread_num = 0;

  /* The threads in creation order; exited ones stay until deleted.  */
  thread_info_list thread_list;
  /* The threads that have not exited, by ptid.  */
  ptid_thread_map_t ptid_thread_map;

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

private:
  std::string m_args;
  std::string m_terminal;
  target_stack m_target_stack;
};

/* The inferiors, in number order.  */
extern std::vector<std::unique_ptr<inferior>> &inferior_list;

extern void initialize_inferiors ();
extern inferior *current_inferior ();
extern void set_current_inferior (inferior *inf);
extern bool have_live_inferiors ();

/* INF has a process PID now; the inferior_appeared observers are told.  */
extern void inferior_appeared (inferior *inf, int pid);

/* INF's process is gone: its threads are deleted without announcement
   and it has no process id.  */
extern void exit_inferior_silent (inferior *inf);

/* Make INF and its program space current, with no thread selected.  */
extern void switch_to_inferior_no_thread (inferior *inf);

/* The inferior with number NUM; the first whose process target is TARG
   (any when null) with process id PID; the same for PTID's process.  */
extern inferior *find_inferior_id (int num);
extern inferior *find_inferior_pid (process_stratum_target *targ, int pid);
extern inferior *find_inferior_ptid (process_stratum_target *targ,
				     ptid_t ptid);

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

extern void attach_command (const char *args, int from_tty);
extern void set_inferior_args_vector (int argc, char **argv);

/* The exit code of the debugged program, for "--return-child-result".  */
extern int return_child_result_value;

extern bool non_stop;

/* While one lives, resumptions are not committed to the targets; the
   outermost one, when it ends, lets them be committed again.  */
class scoped_disable_commit_resumed
{
public:
  explicit scoped_disable_commit_resumed (const char *reason);
  ~scoped_disable_commit_resumed ();
  DISABLE_COPY_AND_ASSIGN (scoped_disable_commit_resumed);

  /* End the guard now and commit what the targets hold back.  */
  void reset_and_commit ();

private:
  void reset ();

  const char *m_reason;
  bool m_reset = false;
  bool m_prev_enable_commit_resumed;
};

/* Lets resumed threads be committed while it lives.  */
class scoped_enable_commit_resumed
{
public:
  explicit scoped_enable_commit_resumed (const char *reason) {}
  DISABLE_COPY_AND_ASSIGN (scoped_enable_commit_resumed);
};

/* The debugger's own terminal.  */
extern void initialize_stdin_serial ();
extern void set_initial_vorn_ttystate ();
enum class tribool;
extern tribool is_vorn_terminal (const char *tty);

/* "core-file FILENAME": open the core file on the current inferior, or,
   without a name, drop the open one.  */
extern void core_file_command (const char *filename, int from_tty);

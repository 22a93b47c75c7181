// Inferiors as seen by the command frame: the inferior list, the current
// inferior, its arguments and terminal.  Until process targets exist no
// inferior ever has a live process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/ptid.h"

struct program_space;
class target_ops;
enum strata
{
  dummy_stratum,
  file_stratum,
  process_stratum,
  thread_stratum,
  record_stratum,
  arch_stratum,
  debug_stratum
};

struct inferior
{
  explicit inferior (int num_) : num (num_) {}
  DISABLE_COPY_AND_ASSIGN (inferior);

  int num;
  /* Process id, 0 when no process runs.  */
  int pid = 0;
  /* The process was attached to rather than started.  */
  bool attach_flag = false;
  program_space *pspace = nullptr;
  /* The inferior's current architecture.  */
  struct vornarch *vornarch = nullptr;

  void set_args (std::string args) { m_args = std::move (args); }
  const std::string &args () const { return m_args; }

  void set_tty (std::string terminal_name) { m_terminal = std::move (terminal_name); }
  const std::string &tty () const { return m_terminal; }

  /* Unpush and close every target above STRATUM.  */
  void pop_all_targets_above (enum strata stratum);

  /* The target that answers first: the last one pushed, or the dummy
     target.  */
  target_ops *top_target () const;

  /* Put TARGET on top of the stack; the caller keeps it alive until it is
     unpushed.  */
  void push_target (target_ops *target);
  void unpush_target (target_ops *target);

private:
  std::string m_args;
  std::string m_terminal;
  /* Bottom first; the dummy target is below them all.  */
  std::vector<target_ops *> m_target_stack;
};

/* The inferiors, in number order.  */
extern std::vector<std::unique_ptr<inferior>> inferior_list;

extern void initialize_inferiors ();
extern inferior *current_inferior ();
extern bool have_live_inferiors ();

extern void attach_command (const char *args, int from_tty);
extern void set_inferior_args_vector (int argc, char **argv);

/* The exit code of the debugged program, for "--return-child-result".  */
extern int return_child_result_value;

extern bool non_stop;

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

/* The core-file target.  */
extern void core_file_command (const char *filename, int from_tty);

// Creating the debugged process: the argument vector handed to exec
// (through the user's shell or directly), the fork with the child's
// preparation for tracing, and the run through the expected exec traps
// until the process stands at its program's first instruction.
#pragma once

#include <string>
#include <vector>

#include "vorn/ptid.h"
#include "vorn/target/waitstatus.h"

class process_stratum_target;

/* The number of traps the exec of the program itself gives; the shell
   and the exec wrapper add one each.  */
#define START_INFERIOR_TRAPS_EXPECTED 1

/* "set startup-with-shell".  */
extern bool startup_with_shell;

/* The exec wrapper, or null when none is set.  */
extern const char *get_exec_wrapper ();

/* The argument vector of exec for EXEC_FILE and ALLARGS: with SHELL_FILE,
   "SHELL -c 'exec [WRAPPER ]'FILE' ARGS'" where the exec file is always
   quoted for the shell; without, the program and the words of ALLARGS
   split at blanks, no quoting interpreted.  */
class execv_argv
{
public:
  execv_argv (const char *exec_file, const std::string &allargs,
	      const char *shell_file);

  DISABLE_COPY_AND_ASSIGN (execv_argv);

  /* The vector, ending in a null pointer.  */
  char **argv () { return m_argv.data (); }

  /* The words, for tests.  */
  std::vector<std::string> words () const;

private:
  void init_for_no_shell (const char *exec_file, const std::string &allargs);
  void init_for_shell (const char *exec_file, const std::string &allargs,
		       const char *shell_file);

  std::vector<char *> m_argv;
  /* The text the pointers point into.  */
  std::string m_storage;
  /* The program's name without a shell.  */
  std::string m_exec_file;
};

/* Append EXEC_FILE to RESULT quoted for a shell: in single quotes, with
   each single quote written as quote, backslash, quote, quote, and, for a
   csh-family shell (IS_CSH), each exclamation mark escaped.  */
extern void append_quoted_exec_file (std::string &result,
				     const char *exec_file, bool is_csh);

typedef void traceme_ftype ();
typedef void init_trace_ftype (int pid);
typedef void pre_trace_ftype ();
typedef void exec_ftype (const char *file, char *const *argv,
			 char *const *env);

/* Fork the program EXEC_FILE (the current executable when null) with
   ALLARGS in environment ENV: the child runs TRACEME_FUN, then execs;
   INIT_TRACE_FUN runs in the parent after the fork; PRE_TRACE_FUN, when
   given, runs before it and makes it a full fork instead of a vfork.
   SHELL_FILE null: the user's shell.  Returns the child's pid.  */
extern pid_t fork_inferior (const char *exec_file, const std::string &allargs,
			    char **env, traceme_ftype *traceme_fun,
			    init_trace_ftype *init_trace_fun,
			    pre_trace_ftype *pre_trace_fun,
			    const char *shell_file, exec_ftype *exec_fun);

/* Resume the new process PID until NTRAPS program exec traps (plus the
   shell's and the wrapper's) have been seen; the last status and ptid go
   to LAST_WAITSTATUS and LAST_PTID when given.  */
extern ptid_t startup_inferior (process_stratum_target *proc_target,
				pid_t pid, int ntraps,
				struct target_waitstatus *last_waitstatus,
				ptid_t *last_ptid);

/* In the forked child: report why tracing could not start, then end the
   child with status 127.  */
extern void trace_start_error (const char *fmt, ...)
  ATTRIBUTE_NORETURN ATTRIBUTE_PRINTF (1, 2);
extern void trace_start_error_with_name (const char *string)
  ATTRIBUTE_NORETURN;

/* In the forked child, before exec: print "warning: TEXT" on descriptor 2
   without touching the debugger's streams, whose buffers a vfork child
   shares with the debugger.  */
extern void child_warning (const char *fmt, ...) ATTRIBUTE_PRINTF (1, 2);

/* What the debugger supplies to the fork (fork-child.cc): the hooks around
   it.  */
extern void prefork_hook (const char *args);
extern void postfork_hook (pid_t pid);
extern void postfork_child_hook ();

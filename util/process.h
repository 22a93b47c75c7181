// Runs one command line as a child process (never through a shell),
// captures its standard output and error, and waits for it with a time-out
// on silence.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace util {

enum ProcessStatus {
  PROCESS_ERROR = -1,
  PROCESS_SUCCESS = 0,
  PROCESS_TIMEOUT = 1,
  PROCESS_RUNNING = 2,
};

// Where another tool's runner differs in what the child and its caller
// see; the default is this library's own.
struct ProcessStyle {
  // Argument 0 is the last name of the program's path, not the path.
  bool short_argv0 = false;
  // A program that cannot be executed writes "failed to execute: PROGRAM"
  // instead of "error: PROGRAM: REASON".
  bool terse_exec_failure = false;
  // Create refuses while any child of the process runs, also one that is
  // not this runner's (with none of its own).
  bool any_child_blocks = false;
};

class Process {
 public:
  Process() = default;
  explicit Process(const ProcessStyle &style) : style_(style) {}
  // Closes the pipe; neither kills nor reaps the child.
  ~Process();
  Process(const Process &) = delete;
  Process &operator=(const Process &) = delete;

  // Words split at blanks, executed with execvp: no quoting, expansion or
  // redirection.
  ProcessStatus Create(const std::string &cmd_with_args);
  // The program and its arguments as they are: no splitting, so paths with
  // blanks stay whole.
  ProcessStatus Create(const std::vector<std::string> &argv);
  // timeout: longest silence in ms, 0 for none.  PROCESS_SUCCESS only for
  // an exit status of 0; a silent child is killed (PROCESS_TIMEOUT).  A
  // child that dies of any signal this runner did not send is PROCESS_ERROR.
  ProcessStatus Wait(uint64_t timeout);
  ProcessStatus Execute(const std::string &cmd_with_args, uint64_t timeout);
  ProcessStatus Execute(const std::vector<std::string> &argv, uint64_t timeout);
  bool Kill();
  // Reaps an ended child, whose status a later Wait then cannot see.
  bool IsRunning();
  std::string &GetOutputString() { return output_string_; }

 private:
  ProcessStyle style_;
  int pid_ = -1;
  int pipe_id_ = -1;
  // Kill() was called for the current child.
  bool killed_ = false;
  std::string output_string_;
};

}  // namespace util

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

class Process {
 public:
  Process() = default;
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
  int pid_ = -1;
  int pipe_id_ = -1;
  // Kill() was called for the current child.
  bool killed_ = false;
  std::string output_string_;
};

}  // namespace util

// Runs one command line as a child process (never through a shell),
// captures its standard output and error, and waits for it with a time-out
// on silence.
#pragma once

#include <cstdint>
#include <string>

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
  // timeout: longest silence in ms, 0 for none.  PROCESS_SUCCESS only for
  // an exit status of 0; a silent child is killed (PROCESS_TIMEOUT).
  ProcessStatus Wait(uint64_t timeout);
  ProcessStatus Execute(const std::string &cmd_with_args, uint64_t timeout);
  bool Kill();
  // Reaps an ended child, whose status a later Wait then cannot see.
  bool IsRunning();
  std::string &GetOutputString() { return output_string_; }

 private:
  int pid_ = -1;
  int pipe_id_ = -1;
  std::string output_string_;
};

}  // namespace util

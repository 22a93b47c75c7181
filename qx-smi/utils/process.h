// A child process started from an argument vector (never through a shell),
// with its standard output and error captured through one pipe.
#pragma once

#include <string>

namespace utils {

enum ProcessStatus {
  PROCESS_ERROR = -1,
  PROCESS_SUCCESS = 0,
  PROCESS_TIMEOUT = 1,
  PROCESS_RUNNING = 2,
};

class Process {
 public:
  Process() = default;
  ~Process();
  Process(const Process &) = delete;
  Process &operator=(const Process &) = delete;

  // Starts cmd_with_args split at blanks; argv[0] is the last name of the
  // first word, which is looked up on PATH.
  ProcessStatus Create(const std::string &cmd_with_args);
  // Collects output until the child closes it, then reaps it.  timeout (ms,
  // 0 = none) bounds the silence between two pieces of output.
  ProcessStatus Wait(int timeout);
  ProcessStatus Execute(const std::string &cmd_with_args, int timeout);
  bool IsRunning();
  bool Kill();
  const std::string &GetOutputString() const { return output_string_; }

 private:
  int pid_ = -1;
  int pipe_id_ = -1;
  std::string output_string_;
};

}  // namespace utils

// A child process started from an argument vector (never through a shell),
// with its standard output and error captured through one pipe: the support
// library's runner, in the management tools' style.
#pragma once

#include <string>

#include "util/process.h"

namespace utils {

using ::util::ProcessStatus;
using ::util::PROCESS_ERROR;
using ::util::PROCESS_RUNNING;
using ::util::PROCESS_SUCCESS;
using ::util::PROCESS_TIMEOUT;

// Create starts cmd_with_args split at blanks; argv[0] is the last name of
// the first word, which is looked up on PATH, and a program that cannot be
// executed writes "failed to execute: PROGRAM".  While no child of its own
// runs, Create refuses when any child of the process runs.  Wait collects
// output until the child closes it, then reaps it; timeout (ms, 0 or less
// for none) bounds the silence between two pieces of output.
class Process : public ::util::Process {
 public:
  Process() : ::util::Process(kStyle) {}

  ProcessStatus Wait(int timeout) { return ::util::Process::Wait(timeout > 0 ? timeout : 0); }
  ProcessStatus Execute(const std::string &cmd_with_args, int timeout) {
    ProcessStatus status = Create(cmd_with_args);
    return status == PROCESS_SUCCESS ? Wait(timeout) : status;
  }

 private:
  static constexpr ::util::ProcessStyle kStyle{true, true, true};
};

}  // namespace utils

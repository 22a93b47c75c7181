// Child processes with captured output.
#include "qx-smi/utils/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "qx-smi/utils/path.h"
#include "qx-smi/utils/utils.h"

namespace utils {
namespace {

// True while some child of this process is running.  Asked with WNOWAIT so
// that a finished child of other code keeps its exit status for its owner.
bool AnyChildRunning() {
  // Cleared first because waitid with WNOHANG succeeds without filling it when children exist but
  // none has finished; si_pid then still reads 0.
  siginfo_t info{};
  if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    return false;  // no children at all
  return info.si_pid == 0;
}

}  // namespace

Process::~Process() {
  if (pipe_id_ > 0)
    ::close(pipe_id_);
}

ProcessStatus Process::Create(const std::string &cmd_with_args) {
  if (cmd_with_args.empty())
    return PROCESS_ERROR;
  // With a child of its own, this asks about that child only, and reaps it if it has finished.
  if (pid_ > 0 ? ::waitpid(pid_, nullptr, WNOHANG) == 0 : AnyChildRunning())
    return PROCESS_RUNNING;
  std::vector<std::string> words;
  SplitStr(cmd_with_args, " ", words, true);
  if (words.empty())
    return PROCESS_ERROR;
  output_string_.clear();
  // The argument vector is built before fork: the child only execs.
  std::vector<std::string> args = words;
  // words[0] keeps the full text for execvp while the program sees the short name: "/usr/bin/ls
  // -l" runs that file with "ls" as argv[0].
  args[0] = Path::GetLastName(words[0]).second;
  std::vector<char *> argv;
  // The pointers lead into the strings of args, so args must stay unchanged until the exec.
  for (std::string &a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string fail_text = "failed to execute: " + words[0] + "\n";

  int fds[2];
  // Close-on-exec leaves the started program just the two duplicates on its output descriptors. A
  // stray copy of the write end would hold back the end-of-file that Wait looks for.
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return PROCESS_ERROR;
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return PROCESS_ERROR;
  }
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::dup2(fds[1], STDERR_FILENO);
    ::execvp(words[0].c_str(), argv.data());
    // Saved before write can change it; it becomes the exit status, so Wait sees a non-zero
    // result.
    int err = errno;
    ssize_t ignored = ::write(STDOUT_FILENO, fail_text.data(), fail_text.size());
    (void)ignored;
    ::_exit(err);
  }
  ::close(fds[1]);
  // The old pipe is given up only once the new child exists, so a failed Create keeps the earlier
  // child's pid and pipe.
  if (pipe_id_ > 0)
    ::close(pipe_id_);
  pid_ = pid;
  pipe_id_ = fds[0];
  return PROCESS_SUCCESS;
}

ProcessStatus Process::Wait(int timeout) {
  if (pid_ <= 0 || pipe_id_ <= 0)
    return PROCESS_ERROR;
  ProcessStatus status = PROCESS_SUCCESS;
  for (;;) {
    pollfd p{pipe_id_, POLLIN, 0};
    int r = ::poll(&p, 1, timeout > 0 ? timeout : -1);
    if (r < 0 && errno == EINTR)
      continue;
    if (r > 0) {
      char buf[4097] = {};
      ssize_t n = ::read(pipe_id_, buf, 4096);
      if (n < 0 && errno == EINTR)
        continue;
      if (n > 0) {
        // Each piece is cut at its first null byte; the rest of that read is dropped.
        output_string_.append(buf, ::strnlen(buf, static_cast<size_t>(n)));
        continue;
      }
      ::close(pipe_id_);
      pipe_id_ = -1;
      // Zero bytes mean that every write end is closed. After a read error the child is killed, so
      // that the waitpid below cannot wait for a program that goes on running.
      status = n == 0 ? PROCESS_SUCCESS : PROCESS_ERROR;
      if (n < 0)
        ::kill(pid_, SIGKILL);
      break;
    }
    ::close(pipe_id_);
    pipe_id_ = -1;
    if (r == 0)
      status = ::kill(pid_, SIGKILL) == 0 ? PROCESS_TIMEOUT : PROCESS_ERROR;
    else {
      ::kill(pid_, SIGKILL);
      status = PROCESS_ERROR;
    }
    break;
  }
  int raw = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &raw, 0);
  } while (r < 0 && errno == EINTR);
  // A raw status equal to SIGKILL is death by that signal, which must not overwrite
  // PROCESS_TIMEOUT. An exit code of 1 arrives as 256 and becomes an error.
  if (r < 0 || (raw != 0 && raw != SIGKILL))
    status = PROCESS_ERROR;
  pid_ = -1;
  return status;
}

ProcessStatus Process::Execute(const std::string &cmd_with_args, int timeout) {
  ProcessStatus status = Create(cmd_with_args);
  return status == PROCESS_SUCCESS ? Wait(timeout) : status;
}

bool Process::IsRunning() { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

bool Process::Kill() {
  if (pid_ <= 0 || ::waitpid(pid_, nullptr, WNOHANG) != 0)
    return true;
  return ::kill(pid_, SIGKILL) == 0;
}

}  // namespace utils

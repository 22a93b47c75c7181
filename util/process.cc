// Child processes with captured output and a silence time-out.
#include "util/process.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "util/misc.h"

namespace util {

namespace {

// Only async-signal-safe calls run in the child of a possibly
// multi-threaded process.
void WriteAll(int fd, const char *text) {
  size_t length = strlen(text);
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

// TERSE_FAILURE, when not null, is the whole text written when PROGRAM
// cannot be executed.
[[noreturn]] void RunChild(int write_fd, const char *program, char *const argv[],
                           const char *terse_failure) {
  if (dup2(write_fd, STDOUT_FILENO) < 0 || dup2(write_fd, STDERR_FILENO) < 0) _exit(errno);
  if (write_fd != STDOUT_FILENO && write_fd != STDERR_FILENO) close(write_fd);
  execvp(program, argv);
  int error = errno;
  if (terse_failure != nullptr) {
    WriteAll(STDOUT_FILENO, terse_failure);
    _exit(error);
  }
  WriteAll(STDOUT_FILENO, "error: ");
  WriteAll(STDOUT_FILENO, program);
  WriteAll(STDOUT_FILENO, ": ");
  // Untranslated and lock-free, unlike strerror.
  const char *text = strerrordesc_np(error);
  WriteAll(STDOUT_FILENO, text != nullptr ? text : "Unknown error");
  WriteAll(STDOUT_FILENO, "\n");
  _exit(error);
}

// True while some child of this process runs.  Asked with WNOWAIT, so that
// a finished child of other code keeps its exit status for its owner.
bool AnyChildRunning() {
  siginfo_t info{};
  if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;  // no children
  return info.si_pid == 0;
}

}  // namespace

Process::~Process() {
  if (pipe_id_ >= 0) close(pipe_id_);
}

ProcessStatus Process::Create(const std::string &cmd_with_args) {
  std::vector<std::string> words;
  SplitString(cmd_with_args, " ", words);
  return Create(words);
}

ProcessStatus Process::Create(const std::vector<std::string> &arguments) {
  std::vector<std::string> words = arguments;
  if (words.empty() || words.front().empty()) {
    SetLastError("command is empty");
    return PROCESS_ERROR;
  }
  if (pid_ > 0 ? IsRunning() : style_.any_child_blocks && AnyChildRunning()) return PROCESS_RUNNING;
  output_string_.clear();
  killed_ = false;

  // Prepared before the fork: the child only redirects and executes.
  const std::string program = words.front();
  if (style_.short_argv0) {
    size_t slash = program.rfind('/');
    if (slash != std::string::npos && slash + 1 < program.size()) words.front() = program.substr(slash + 1);
  }
  const std::string terse_failure = "failed to execute: " + program + "\n";
  std::vector<char *> argv;
  for (std::string &word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int fds[2];
  // Close-on-exec, so children started concurrently by other threads do not
  // hold the write end open.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    SetLastError("create pipe: %s", strerror(errno));
    return PROCESS_ERROR;
  }
  pid_t pid = fork();
  if (pid < 0) {
    SetLastError("fork: %s", strerror(errno));
    close(fds[0]);
    close(fds[1]);
    pid_ = -1;
    return PROCESS_ERROR;
  }
  if (pid == 0) {
    close(fds[0]);
    RunChild(fds[1], program.c_str(), argv.data(),
             style_.terse_exec_failure ? terse_failure.c_str() : nullptr);
  }
  close(fds[1]);
  if (pipe_id_ >= 0) close(pipe_id_);
  pid_ = pid;
  pipe_id_ = fds[0];
  return PROCESS_SUCCESS;
}

ProcessStatus Process::Wait(uint64_t timeout) {
  if (pid_ <= 0 || pipe_id_ <= 0) {
    SetLastError("invalid pid or pipe id");
    return PROCESS_ERROR;
  }
  ProcessStatus status = PROCESS_SUCCESS;
  bool kill_child = false;
  for (;;) {
    struct pollfd pfd = {pipe_id_, POLLIN, 0};
    int wait_ms = timeout == 0 ? -1 : static_cast<int>(std::min<uint64_t>(timeout, INT_MAX));
    int ready = poll(&pfd, 1, wait_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;  // a signal is not the child's silence
      SetLastError("select: %s", strerror(errno));
      status = PROCESS_ERROR;
      kill_child = true;
      break;
    }
    if (ready == 0) {
      status = PROCESS_TIMEOUT;
      kill_child = true;
      break;
    }
    char buffer[4096];
    ssize_t n = read(pipe_id_, buffer, sizeof(buffer));
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      SetLastError("read: %s", strerror(errno));
      status = PROCESS_ERROR;
      kill_child = true;
      break;
    }
    if (n == 0) break;
    output_string_.append(buffer, strnlen(buffer, static_cast<size_t>(n)));
  }
  close(pipe_id_);
  pipe_id_ = -1;
  if (kill_child && kill(pid_, SIGKILL) != 0) {
    SetLastError("kill: %s", strerror(errno));
    status = PROCESS_ERROR;
  }

  int wait_status = 0;
  pid_t reaped;
  do {
    reaped = waitpid(pid_, &wait_status, 0);
  } while (reaped < 0 && errno == EINTR);
  pid_ = -1;
  if (reaped < 0) {
    SetLastError("waitpid: %s", strerror(errno));
    return PROCESS_ERROR;
  }
  bool exited_cleanly = WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
  // Only the kill of a timeout is expected; a child killed by anyone else
  // (the OOM killer, a user) did not finish its work.
  bool killed = (kill_child || killed_) && WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == SIGKILL;
  killed_ = false;
  if (!exited_cleanly && !killed) {
    SetLastError("The child process exits unexpectedly");
    return PROCESS_ERROR;
  }
  return status;
}

ProcessStatus Process::Execute(const std::string &cmd_with_args, uint64_t timeout) {
  ProcessStatus status = Create(cmd_with_args);
  if (status != PROCESS_SUCCESS) return status;
  return Wait(timeout);
}

ProcessStatus Process::Execute(const std::vector<std::string> &argv, uint64_t timeout) {
  ProcessStatus status = Create(argv);
  if (status != PROCESS_SUCCESS) return status;
  return Wait(timeout);
}

bool Process::Kill() {
  if (!IsRunning()) return true;
  if (kill(pid_, SIGKILL) != 0) {
    SetLastError("kill: %s", strerror(errno));
    return false;
  }
  killed_ = true;
  return true;
}

bool Process::IsRunning() {
  if (pid_ <= 0) return false;
  return waitpid(pid_, nullptr, WNOHANG) == 0;
}

}  // namespace util

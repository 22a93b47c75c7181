// Runs the dmi_probe program in a fresh process (the API initialises once
// per process) and returns its output lines.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qxtest {

using EnvList = std::vector<std::pair<std::string, std::optional<std::string>>>;

inline constexpr int kProbeTimeoutSeconds = 120;

struct ProbeRun {
  std::vector<std::string> lines;
  std::string err;
  int status = -1;  // exit status, -1 when killed by a signal
};

// A directory any user can enter, holding copies of the given files: the
// build tree may lie under a directory that only its owner can enter, and
// a probe run as another user must still be able to start.  Empty on
// failure.
inline std::string ReachableCopies(const std::vector<std::string> &files) {
  char dir[] = "/tmp/qxprobe.XXXXXX";
  if (mkdtemp(dir) == nullptr || chmod(dir, 0755) != 0)
    return "";
  std::error_code error;
  for (const std::string &file : files) {
    std::filesystem::path to = std::filesystem::path(dir) / std::filesystem::path(file).filename();
    if (!std::filesystem::copy_file(file, to, error) || chmod(to.c_str(), 0755) != 0)
      return "";
  }
  return dir;
}

// library: the shared library the probe links, copied beside it when the
// probe runs as another user.
inline ProbeRun RunProbe(const std::string &probe, const std::vector<std::string> &cmds, const EnvList &env = {},
                         uid_t uid = static_cast<uid_t>(-1), const std::string &library = "") {
  int out[2], err[2];
  ProbeRun run;
  std::string copies;
  std::string program = probe;
  if (uid != static_cast<uid_t>(-1)) {
    copies = ReachableCopies(library.empty() ? std::vector<std::string>{probe}
                                             : std::vector<std::string>{probe, library});
    if (copies.empty())
      return run;
    program = copies + "/" + std::filesystem::path(probe).filename().string();
  }
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
    return run;
  pid_t pid = fork();
  if (pid == 0) {
    // A group of its own, so that the probe and what it spawned die together.
    setpgid(0, 0);
    for (const auto &[name, value] : env) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    if (!copies.empty())
      setenv("LD_LIBRARY_PATH", copies.c_str(), 1);
    if (uid != static_cast<uid_t>(-1) && (setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0))
      _exit(126);
    dup2(out[1], 1);
    dup2(err[1], 2);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &c : cmds)
      argv.push_back(const_cast<char *>(c.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  if (pid > 0)
    setpgid(pid, pid);  // also set here: the kill below must not miss a child that has not yet run
  // Both pipes are drained together, so a probe filling one never blocks;
  // a probe still writing at the deadline is killed with its group.
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kProbeTimeoutSeconds);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string *sinks[2] = {&text, &run.err};
  while (pid > 0 && (fds[0].fd >= 0 || fds[1].fd >= 0)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.err += "\n(the probe was killed after " + std::to_string(kProbeTimeoutSeconds) + " s)\n";
      break;
    }
    if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR)
      break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0)
        continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
  }
  for (const pollfd &f : fds) {
    if (f.fd >= 0)
      close(f.fd);
  }
  int status = 0;
  if (pid > 0) {
    kill(-pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (!copies.empty()) {
    std::error_code error;
    std::filesystem::remove_all(copies, error);
  }
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    run.lines.push_back(line);
  return run;
}

}  // namespace qxtest

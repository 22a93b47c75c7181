// Runs the dmi_probe program in a fresh process (the API initialises once
// per process) and returns its output lines.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qxtest {

using EnvList = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct ProbeRun {
  std::vector<std::string> lines;
  std::string err;
  int status = -1;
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
  if (pipe(out) != 0 || pipe(err) != 0)
    return run;
  pid_t pid = fork();
  if (pid == 0) {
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
    close(out[0]);
    close(err[0]);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &c : cmds)
      argv.push_back(const_cast<char *>(c.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<size_t>(n));
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;)
    run.err.append(buf, static_cast<size_t>(n));
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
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

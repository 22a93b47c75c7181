// Runs the dmi_probe program in a fresh process (the API initialises once
// per process) and returns its output lines.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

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

inline ProbeRun RunProbe(const std::string &probe, const std::vector<std::string> &cmds, const EnvList &env = {},
                         uid_t uid = static_cast<uid_t>(-1)) {
  int out[2], err[2];
  ProbeRun run;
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
    if (uid != static_cast<uid_t>(-1) && (setresgid(uid, uid, uid) != 0 || setresuid(uid, uid, uid) != 0))
      _exit(126);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    std::vector<char *> argv{const_cast<char *>(probe.c_str())};
    for (const std::string &c : cmds)
      argv.push_back(const_cast<char *>(c.c_str()));
    argv.push_back(nullptr);
    execv(probe.c_str(), argv.data());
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
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    run.lines.push_back(line);
  return run;
}

}  // namespace qxtest

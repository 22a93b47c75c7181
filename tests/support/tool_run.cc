// Test helpers for the command-line tools.
#include "tests/support/tool_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char **environ;

namespace testsupport {

// An unset or empty TMPDIR falls back to /tmp. mkdtemp writes the chosen name over the six X's, so
// tmpl has to be a writable buffer and path_ is set only afterwards.
TempDir::TempDir() {
  const char *base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qxt.XXXXXX";
  if (mkdtemp(tmpl.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // The error_code overload keeps remove_all from reporting a failure by an exception, which would
  // end the test program if it left a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

namespace {

constexpr int kToolTimeoutSeconds = 120;

std::string Slurp(int fd) {
  std::string text;
  // The tool wrote through a duplicate of this descriptor, and duplicates share one file offset,
  // which now stands where the tool stopped writing.
  lseek(fd, 0, SEEK_SET);
  char chunk[65536];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) > 0)
    text.append(chunk, static_cast<size_t>(n));
  return text;
}

}  // namespace

ToolRun RunTool(const std::vector<std::string> &argv, const std::string &cwd,
                const std::vector<std::string> &extra_env, const std::string &input) {
  ToolRun run;
  // Output goes to unlinked temporary files, so a large output can't fill a pipe.
  char out_name[] = "/tmp/qxt-out.XXXXXX", err_name[] = "/tmp/qxt-err.XXXXXX";
  const int out = mkstemp(out_name), err = mkstemp(err_name);
  unlink(out_name);
  unlink(err_name);
  std::vector<std::string> args = argv;
  std::vector<char *> c_argv;
  for (std::string &a : args)
    c_argv.push_back(a.data());
  c_argv.push_back(nullptr);
  // Extra entries replace the inherited ones of the same name.
  std::vector<std::string> env;
  for (char **e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // The = is kept in the name, so an extra PATH=x replaces PATH but not an entry such as
    // PATHEXT.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string &x : extra_env)
      replaced = replaced || x.rfind(name, 0) == 0;
    if (!replaced)
      env.push_back(entry);
  }
  for (const std::string &e : extra_env)
    env.push_back(e);
  // Pointers are taken only once env is complete, since a later push_back could move the strings
  // they point into.
  std::vector<char *> c_env;
  for (std::string &e : env)
    c_env.push_back(e.data());
  c_env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  char in_name[] = "/tmp/qxt-in.XXXXXX";
  const int in = input.empty() ? -1 : mkstemp(in_name);
  if (in >= 0) {
    unlink(in_name);
    if (write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size()) ||
        lseek(in, 0, SEEK_SET) != 0)
      throw std::runtime_error("cannot write the standard input file");
    posix_spawn_file_actions_adddup2(&actions, in, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  if (!cwd.empty())
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  // The tool runs in a process group of its own, so that it and whatever it
  // starts can be killed together: after a hard time-out, and after it ends,
  // so that nothing it started outlives the test.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 stands for the child's own pid, which is what lets kill(-pid) below reach the tool and
  // the children that stay in its group.
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid;
  // If the spawn fails, status stays at -1 and both outputs are empty.
  if (posix_spawn(&pid, c_argv[0], &actions, &attr, c_argv.data(), c_env.data()) == 0) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kToolTimeoutSeconds);
    for (;;) {
      const pid_t done = waitpid(pid, &status, WNOHANG);
      // waitpid gives 0 while the tool is still running; an interrupted wait is tried again.
      if (done == pid || (done < 0 && errno != EINTR))
        break;
      if (std::chrono::steady_clock::now() > deadline) {
        kill(-pid, SIGKILL);
        // This wait blocks until the killed tool is reaped and fills in status, which for SIGKILL
        // then yields 128 + 9 = 137.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        break;
      }
      usleep(2000);
    }
    kill(-pid, SIGKILL);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  run.out = Slurp(out);
  run.err = Slurp(err);
  close(out);
  close(err);
  if (in >= 0)
    close(in);
  return run;
}

bool WriteFileText(const std::string &path, const std::string &text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  return static_cast<bool>(f);
}

// A file that can't be opened gives an empty string, just like an empty file; FileExists tells a
// missing one apart.
std::string FileText(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// stat follows symbolic links, so a directory counts as existing and a dangling link doesn't.
bool FileExists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace testsupport

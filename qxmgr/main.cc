// Entry of the device-manager service qxmgr: options, root check, logging,
// the single-instance lock, the container check, signal handlers, and then
// the command server in the foreground.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "platform/paths/paths.h"
#include "qxmgr/cmdserver.h"
#include "qxmgr/version.h"
#include "platform/service/service.h"
#include "util/directory.h"
#include "util/lwlogger.h"
#include "util/misc.h"
#include "util/options.h"
#include "util/path.h"
#include "util/process.h"

namespace {

constexpr const char *kLogDir = "/var/log/qxmgr";
constexpr const char *kRunDir = "/var/run/qxmgr";
constexpr const char *kLockFile = "/var/run/qxmgr/qxmgr.lock";
constexpr const char *kContainerProbe = "ps -aux";
constexpr uint64_t kProbeTimeoutMs = 600000;
const int kHandledSignals[] = {SIGINT, SIGQUIT, SIGILL, SIGABRT, SIGBUS,
                               SIGFPE, SIGSEGV, SIGPIPE, SIGTERM};

// Written once before the handlers are installed, only read afterwards.
std::map<int, struct sigaction> saved_sigact_map;

// The descriptor that holds the single-instance lock for the process's life.
int lock_fd = -1;

const char *SignalName(int signum) {
  switch (signum) {
    case SIGINT: return "SIGINT";
    case SIGQUIT: return "SIGQUIT";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGKILL: return "SIGKILL";
    case SIGSEGV: return "SIGSEGV";
    case SIGPIPE: return "SIGPIPE";
    case SIGTERM: return "SIGTERM";
    default: return "UnknownSignal";
  }
}

// The project root as the compiler saw this file, so that log lines show
// source paths relative to it.
std::string SourceRoot() {
  std::string file = __FILE__;
  const std::string suffix = "/qxmgr/main.cc";
  if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
    return file.substr(0, file.size() - suffix.size());
  return std::string();
}

// Creates the directory of the lock file: owned by a trusted user, not a
// symbolic link, and searchable by nobody else, so that no other user can
// open the lock file and hold its lock.
bool PrepareRunDirectory(const std::string &dir) {
  std::string parent = util::Path::GetParentPath(dir);
  if (!parent.empty() && !util::Directory::CreateDirectory(parent)) return false;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    util::SetLastError("mkdir: %s", strerror(errno));
    return false;
  }
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) {
    util::SetLastError("stat64: %s", strerror(errno));
    return false;
  }
  if (!S_ISDIR(st.st_mode) || !platform::IsTrustedUid(st.st_uid)) {
    util::SetLastError("not a directory of the administrator");
    return false;
  }
  if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) {
    util::SetLastError("chmod: %s", strerror(errno));
    return false;
  }
  return true;
}

// Takes the single-instance lock; false only when another instance holds it.
bool TakeInstanceLock(const std::string &path) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    LW_ERROR("Failed to open lock file: %s", strerror(errno));
    return true;
  }
  // Never write through a hard link to some other file either.
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    LW_ERROR("Failed to open lock file: %s", "not a plain file");
    close(fd);
    return true;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    close(fd);
    if (error == EAGAIN || error == EWOULDBLOCK || error == EACCES) {
      LW_FATAL("The qxmgr instance is running\n");
      return false;
    }
    LW_ERROR("Failed to lock file: %s", strerror(error));
    return true;
  }
  fchmod(fd, 0644);
  if (ftruncate(fd, 0) != 0) {
    LW_ERROR("Failed to ftruncate: %s", strerror(errno));
    close(fd);
    return true;
  }
  std::string pid = util::StrFormat("%ld", static_cast<long>(getpid()));
  if (write(fd, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size())) {
    LW_ERROR("Failed to write pid: %s", strerror(errno));
    close(fd);
    return true;
  }
  lock_fd = fd;
  return true;
}

bool IsInContainer() {
  const char *env = getenv("QXCONTAINER_ENV");
  if (env != nullptr) return strtol(env, nullptr, 10) == 1;
  util::Process process;
  util::ProcessStatus status = process.Execute(kContainerProbe, kProbeTimeoutMs);
  if (status == util::PROCESS_TIMEOUT) {
    LW_ERROR("'%s' failed due to timeout\n", kContainerProbe);
    return false;
  }
  if (status != util::PROCESS_SUCCESS) {
    LW_ERROR("'%s' failed due to %s\n", kContainerProbe, util::GetLastError());
    return false;
  }
  std::vector<std::string> lines;
  util::SplitString(process.GetOutputString(), "\n", lines);
  for (const std::string &line : lines) {
    if (line.find("[kworker/") == std::string::npos) continue;
    std::vector<std::string> words;
    util::SplitString(line, " ", words);
    for (const std::string &word : words)
      if (word.compare(0, 9, "[kworker/") == 0) return false;
  }
  // A process list without kernel worker threads is taken for a container.
  return true;
}

const char *ErrorText(int error) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
  const char *text = strerrordesc_np(error);
  return text != nullptr ? text : "Unknown error";
#else
  (void)error;
  return "Unknown error";
#endif
}

}  // namespace

std::string SignalToString(int signum) { return SignalName(signum); }

// Runs on whatever thread the signal hits, possibly inside the logger:
// it writes through the logger's lock-free path and allocates nothing.
void SignalHandler(int signum) {
  util::LwLogger &logger = util::LwLogger::GetLogger();
  logger.WriteSignalSafe(util::kLogInfo, "*** Catch signal : %s, value = %d ***\n",
                         SignalName(signum), signum);
  if (util::IsSupportCallStack()) {
    logger.WriteSignalSafe(util::kLogInfo, "Call Stack:\n");
    logger.WriteSignalSafe(util::kLogInfo, "%s", util::GetCallStack().c_str());
  }
  auto saved = saved_sigact_map.find(signum);
  if (saved == saved_sigact_map.end()) {
    logger.WriteSignalSafe(util::kLogError, "%s is not found in saved signals\n", SignalName(signum));
    return;
  }
  if (sigaction(signum, &saved->second, nullptr) != 0) {
    logger.WriteSignalSafe(util::kLogError, "Setup old signal %s failed: %s\n", SignalName(signum),
                           ErrorText(errno));
    return;
  }
  raise(signum);
}

bool DoMain(int argc, const char **argv) {
  util::Options options(argc, argv);
  options.SetDescription("Used to manage devices and compute.");
  options.SetGroupTitle("Options:");
  std::string level = "info";
  bool show_version = false;
  bool show_help = false;
  if (!options.Parse<std::string>("-l", "--log-level", "LEVEL", "Set the log level: info, debug, trace.",
                                  nullptr, nullptr, level, true) ||
      !options.Parse("-v", "--version", "Print version information and exit.", nullptr, show_version,
                     true) ||
      !options.Parse("-h", "--help", "Print available options and exit.", nullptr, show_help, true)) {
    LW_ERROR("%s\n", util::GetLastError());
    return false;
  }
  std::string errors = options.GetErrorOptions(true);
  if (!errors.empty()) {
    LW_FATAL("%s\n", errors);
    return false;
  }
  std::string version = QxmgrVersionText();
  if (show_version) {
    LW_INFO("Version %s\n", version);
    exit(0);
  }
  if (show_help) {
    LW_INFO(options.GetHelpInfo());
    exit(0);
  }
  if (getuid() != 0) {
    LW_FATAL("Application requires administrative privileges\n");
    return false;
  }

  std::string log_dir = platform::Resolve(kLogDir);
  if (!util::Directory::CreateDirectory(log_dir)) {
    LW_FATAL("Failed to create %s due to %s\n", log_dir, util::GetLastError());
    return false;
  }
  util::LwLogger &logger = util::LwLogger::GetLogger();
  logger.SetLogLevel(level);
  if (util::Path::IsPathExists(log_dir)) logger.SetLogDirectory(log_dir);
  logger.SetKeepFileCount(10);
  logger.SetLogToFile();
  logger.SetLogAssistInfo();
  logger.SetLogProjectPath(SourceRoot());
  LW_INFO("qxmgr version: %s\n", version);

  std::string run_dir = platform::Resolve(kRunDir);
  if (!PrepareRunDirectory(run_dir)) {
    LW_FATAL("Failed to create %s due to %s\n", run_dir, util::GetLastError());
    return false;
  }
  if (!TakeInstanceLock(platform::Resolve(kLockFile))) return false;

  if (IsInContainer()) {
    LW_FATAL("The qxmgr is not supported to run in docker\n");
    return false;
  }

  // The previous actions are all recorded before the first handler is in
  // place, so a handler never sees the map change.
  saved_sigact_map.clear();
  for (int signum : kHandledSignals) {
    struct sigaction previous {};
    if (sigaction(signum, nullptr, &previous) == 0) saved_sigact_map[signum] = previous;
  }
  for (int signum : kHandledSignals) {
    struct sigaction action {};
    action.sa_handler = SignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    if (sigaction(signum, &action, nullptr) != 0)
      LW_ERROR("Setup new signal %s failed: %s\n", SignalToString(signum), strerror(errno));
  }

  CmdServer server;
  return server.Run();
}

int main(int argc, char **argv) {
  try {
    return DoMain(argc, const_cast<const char **>(argv)) ? 0 : 1;
  } catch (const std::exception &e) {
    LW_FATAL("%s\n", e.what());
  } catch (...) {
    LW_FATAL("Unhandled exception\n");
  }
  return 1;
}

// The call-stack dump: backtrace symbols, load bases from /proc/<pid>/maps,
// and one llvm-addr2line run per frame, started without a shell.
#include "qxlog/call_stack.h"

#include <execinfo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

extern char **environ;

namespace QxLogInternal {
namespace {

constexpr int kMaxFrames = 128;
constexpr size_t kLineMax = 4096;

// The load base of the module at canonical path: the start of its first
// mapping at file offset 0.
bool LoadBase(const std::string &canonical, uint64_t *base) {
  std::string maps = strFormat("/proc/%d/maps", static_cast<int>(getpid()));
  FILE *f = std::fopen(maps.c_str(), "re");
  if (f == nullptr)
    return false;
  char line[kLineMax];
  bool found = false;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strstr(line, canonical.c_str()) == nullptr)
      continue;
    unsigned long long start = 0, offset = 0;
    char perms[8];
    if (std::sscanf(line, "%llx-%*[0-9a-f] %7s %llx", &start, perms, &offset) == 3 && offset == 0) {
      *base = start;
      found = true;
      break;
    }
  }
  std::fclose(f);
  return found;
}

// The first output line of llvm-addr2line for one address; false when the
// tool cannot be started.
bool Addr2Line(const std::string &module, uint64_t address, std::string *out) {
  int pipefd[2];
  if (pipe2(pipefd, O_CLOEXEC) != 0)
    return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDOUT_FILENO);
  std::string addr = strFormat("%llx", static_cast<unsigned long long>(address));
  char *argv[] = {const_cast<char *>("llvm-addr2line"), const_cast<char *>("-e"), const_cast<char *>(module.c_str()),
                  addr.data(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, "llvm-addr2line", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  if (rc != 0) {
    close(pipefd[0]);
    return false;
  }
  FILE *f = fdopen(pipefd[0], "r");
  out->clear();
  if (f != nullptr) {
    char line[kLineMax];
    if (std::fgets(line, sizeof line, f) != nullptr)
      *out = line;
    // The rest is drained so the tool never blocks on a full pipe.
    while (std::fgets(line, sizeof line, f) != nullptr) {
    }
    std::fclose(f);
  } else {
    close(pipefd[0]);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

// One frame's entry: resolved ("    text line\n") or the bare text.
std::string FrameEntry(const char *text) {
  std::string bare = std::string(text) + "\n";
  const char *open = std::strchr(text, '(');
  if (open == nullptr)
    return bare;
  std::string module(text, open);
  uint64_t base = 0;
  if (open[1] != ')') {
    char *canonical = realpath(module.c_str(), nullptr);
    if (canonical == nullptr)
      return bare;
    bool ok = LoadBase(canonical, &base);
    std::free(canonical);
    if (!ok)
      return bare;
  }
  const char *lb = std::strchr(text, '[');
  const char *rb = std::strchr(text, ']');
  if (lb == nullptr || rb == nullptr)
    return bare;
  uint64_t address = std::strtoull(lb + 1, nullptr, 16);
  std::string line;
  if (!Addr2Line(module, address - base - 1, &line))
    return bare;
  if (line.empty() || line.back() != '\n')
    line.push_back('\n');
  return "    " + std::string(text) + " " + line;
}

}  // namespace

std::string strFormat(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  if (n < 0) {
    va_end(copy);
    return {};
  }
  std::unique_ptr<char[]> buf(new char[static_cast<size_t>(n) + 1]);
  std::vsnprintf(buf.get(), static_cast<size_t>(n) + 1, format, copy);
  va_end(copy);
  return std::string(buf.get(), static_cast<size_t>(n));
}

// Inlined into its callers, so the innermost frame is the caller's own.
__attribute__((always_inline)) inline std::string CollectDump() {
  void *frames[kMaxFrames] = {};
  int n = backtrace(frames, kMaxFrames);
  char **texts = backtrace_symbols(frames, n);
  if (texts == nullptr)
    return {};
  std::string entries;
  for (int i = 0; i < n; ++i)
    entries += FrameEntry(texts[i]);
  std::free(texts);
  if (entries.empty())
    return {};
  return "Call Stack:\n" + entries + "\n";
}

std::string callStackText() { return CollectDump(); }

void writeCallStack(QxLogLevel level, const char *text) {
  static int logId = UNASSIGNED_LOGID;
  static constexpr std::array<ParamType, 1> types = {STRING_WITH_NO_PRECISION};
  log<1, 3, const char *>(logId, __FILE__, __LINE__, level, "%s", 0, types, text);
}

void genCallStack(QxLogLevel level, bool echo) {
  std::string dump = CollectDump();
  if (dump.empty())
    return;
  if (echo)
    std::fputs(dump.c_str(), stderr);
  else
    writeCallStack(level, dump.c_str());
}

}  // namespace QxLogInternal

// The error text log: every QxLog error as one text line in a file of the
// process's own under /var/log/qxlog/ (or /tmp/qxlog/), at most 10 MiB per
// file and at most 100 log files kept in the shared directory.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <regex>
#include <string>

#include "platform/paths/paths.h"
#include "qxlog/qxlog.h"

namespace {

constexpr int64_t kMaxFileBytes = 10 * 1024 * 1024;
constexpr size_t kKeptFiles = 99;  // with the file being started, 100
constexpr const char *kLogDir = "/var/log/qxlog/";
constexpr const char *kTmpDir = "/tmp/qxlog/";

pthread_mutex_t g_mutex = PTHREAD_MUTEX_INITIALIZER;
int g_fd = -1;
int g_parent_pid = -1;
int g_disable = -1;
int64_t g_size = 0;

// The child of a fork starts with the mutex free, whatever the parent's
// other threads held.
void ResetAfterFork() { pthread_mutex_init(&g_mutex, nullptr); }
const int g_atfork = pthread_atfork(nullptr, nullptr, ResetAfterFork);

// The file names this log writes: user_program_YYYYMMDD_HHMMSS.uuuuuu_pid.log.
bool IsLogFileName(const char *name) {
  static const std::regex pattern(R"(^.+_.+_[0-9]{8}_[0-9]{6}\.[0-9]{6}_[0-9]+\.log$)");
  return std::regex_match(name, pattern);
}

// Removes the oldest log files by status-change time so that at most 99
// stay.  Only regular files with the log's name pattern count; links are
// never followed.
void CleanUp(const std::string &dir) {
  DIR *d = opendir(dir.c_str());
  if (d == nullptr) {
    std::fprintf(stderr, "Could not open %s.\n", dir.c_str());
    return;
  }
  std::multimap<int64_t, std::string> by_age;  // files of one age are each counted
  while (struct dirent *e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
      continue;
    std::string path = dir + e->d_name;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT)
        continue;  // another process's clean-up removed it first
      closedir(d);
      std::fprintf(stderr, "Get file(%s) infomation fail.\n", path.c_str());
      return;
    }
    if (!S_ISREG(st.st_mode) || !IsLogFileName(e->d_name))
      continue;
    int64_t key = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000 + st.st_ctim.tv_nsec / 1000000;
    by_age.emplace(key, path);
  }
  closedir(d);
  if (by_age.size() < kKeptFiles + 1)
    return;
  size_t remove = by_age.size() - kKeptFiles;
  for (auto it = by_age.begin(); remove > 0; ++it, --remove)
    unlink(it->second.c_str());
}

std::string FileName() {
  char buf[1024];
  size_t used = 0;
  auto add = [&](const char *piece) {
    int n = std::snprintf(buf + used, sizeof buf - used, "%s", piece);
    if (n > 0)
      used = std::min(sizeof buf - 1, used + static_cast<size_t>(n));
  };
  struct passwd pw {}, *found = nullptr;
  char pwbuf[4096];
  if (getpwuid_r(getuid(), &pw, pwbuf, sizeof pwbuf, &found) == 0 && found != nullptr && pw.pw_name != nullptr &&
      pw.pw_name[0] != '\0')
    add(pw.pw_name);
  else
    add("unknow");
  add("_");
  char exe[1024];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = '\0';
    const char *slash = std::strrchr(exe, '/');
    add(slash != nullptr ? slash + 1 : exe);
  } else {
    std::fprintf(stderr, "Could not find executable file, use file name 'temp'.\n");
    add("temp");
  }
  struct timeval tv {};
  gettimeofday(&tv, nullptr);
  struct tm tm {};
  localtime_r(&tv.tv_sec, &tm);
  char piece[128];
  std::snprintf(piece, sizeof piece, "_%04d%02d%02d_%02d%02d%02d.%06ld", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<long>(tv.tv_usec));
  add(piece);
  std::snprintf(piece, sizeof piece, "_%d.log", static_cast<int>(getpid()));
  add(piece);
  return std::string(buf, used);
}

// Makes dir a usable shared directory: created sticky and world-writable
// under a cleared mask; an existing one is changed only when this process
// owns it, and a link in its place is refused.
bool PrepareDirectory(const std::string &dir_slash) {
  // Without the slash, so that a link in the directory's place is seen.
  std::string dir = dir_slash.substr(0, dir_slash.find_last_not_of('/') + 1);
  struct stat st {};
  if (lstat(dir.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode))
      return false;
    if (st.st_uid == geteuid() && (st.st_mode & 07777) != 01777)
      chmod(dir.c_str(), 01777);
    return true;
  }
  mode_t old = umask(0);
  int rc = mkdir(dir.c_str(), 01777);
  umask(old);
  return rc == 0 || errno == EEXIST;
}

int OpenIn(const std::string &dir, const std::string &name) {
  return open((dir + name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

int StartFile() {
  std::string log_dir = platform::Resolve(kLogDir);
  std::string tmp_dir = platform::Resolve(kTmpDir);
  CleanUp(log_dir);
  std::string name = FileName();
  int fd = -1;
  if (PrepareDirectory(log_dir))
    fd = OpenIn(log_dir, name);
  if (fd >= 0)
    return fd;
  if (!PrepareDirectory(tmp_dir)) {
    std::fprintf(stderr, "Could not create tmp dir.\n");
    return -1;
  }
  fd = OpenIn(tmp_dir, name);
  if (fd < 0)
    std::fprintf(stderr, "Could not open tmp file.\n");
  return fd;
}

bool WriteAll(const char *data, size_t n) {
  ssize_t w = write(g_fd, data, n);
  if (w < 0 || static_cast<size_t>(w) != n) {
    std::fprintf(stderr, "Error at write(): %s\n", std::strerror(errno));
    return false;
  }
  g_size += static_cast<int64_t>(n);
  return true;
}

}  // namespace

extern "C" void hsa_ext_log_write_error(const char *file, int line, const char *format, ...) {
  (void)g_atfork;
  pthread_mutex_lock(&g_mutex);
  if (g_disable == -1) {
    const char *v = std::getenv("QXLOG_DISABLE_ERROR_LOG");
    char *end = nullptr;
    g_disable = (v != nullptr && std::strtol(v, &end, 10) == 1 && end != v) ? 1 : 0;
  }
  if (g_disable == 1) {
    pthread_mutex_unlock(&g_mutex);
    return;
  }
  int pid = static_cast<int>(getpid());
  if (g_size >= kMaxFileBytes || g_parent_pid != pid) {
    g_parent_pid = pid;
    if (g_fd >= 0)
      close(g_fd);
    g_fd = -1;
    g_size = 0;
    g_fd = StartFile();
    if (g_fd < 0) {
      g_parent_pid = -1;
      pthread_mutex_unlock(&g_mutex);
      return;
    }
  }
  char prefix[512];
  int n = std::snprintf(prefix, sizeof prefix, "[%s:%u, ERROR] ", file, static_cast<unsigned>(line));
  if (n < 0 || !WriteAll(prefix, std::min(static_cast<size_t>(n), sizeof prefix - 1))) {
    pthread_mutex_unlock(&g_mutex);
    return;
  }
  va_list ap;
  va_start(ap, format);
  char *text = nullptr;
  int len = vasprintf(&text, format, ap);
  va_end(ap);
  if (len >= 0) {
    if (WriteAll(text, static_cast<size_t>(len)) && (len == 0 || text[len - 1] != '\n'))
      WriteAll("\n", 1);
    std::free(text);
  }
  pthread_mutex_unlock(&g_mutex);
}

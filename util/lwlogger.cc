// Process-wide logger: header, severity word and message are formatted in
// the calling thread; output, size counting and rolling run under the lock.
#include "util/lwlogger.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include "util/misc.h"
#include "util/path.h"

namespace util {

namespace {

constexpr size_t kHeaderBufferSize = 4096;

const char *SeverityWord(LogLevel level) {
  switch (level) {
    case kLogFatal:
      return "fatal: ";
    case kLogError:
      return "error: ";
    case kLogWarning:
      return "warning: ";
    default:
      return nullptr;
  }
}

std::string ProcessName() { return Path::GetLastName(Path::GetProcessPath()); }

// One log line, built in place: a line that fits the stack part costs no
// allocation and one formatting pass.  Holds no zero byte, like the C
// string it is written as.
class LineText {
 public:
  LineText() = default;
  LineText(const LineText &) = delete;
  LineText &operator=(const LineText &) = delete;

  const char *data() const { return heap_.empty() ? stack_ : heap_.data(); }
  size_t size() const { return size_; }

  void Append(const char *text) { Append(text, strlen(text)); }
  void Append(const char *text, size_t length) {
    char *room = Reserve(length);
    memcpy(room, text, length);
    size_ += length;
  }
  void AppendDecimal(long value) {
    char digits[24];
    size_t n = 0;
    unsigned long magnitude =
        value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
      digits[sizeof(digits) - 1 - n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[sizeof(digits) - 1 - n++] = '-';
    Append(digits + sizeof(digits) - n, n);
  }
  // printf-style text, cut at a zero byte it produces; an encoding error
  // adds nothing.
  void AppendFormat(const char *fmt, va_list args) {
    size_t room = Capacity() - size_;
    va_list first;
    va_copy(first, args);
    int length = vsnprintf(Mutable() + size_, room, fmt, first);
    va_end(first);
    if (length < 0) return;
    if (static_cast<size_t>(length) >= room) {
      char *more = Reserve(static_cast<size_t>(length));
      vsnprintf(more, static_cast<size_t>(length) + 1, fmt, args);
    }
    size_ += strnlen(data() + size_, static_cast<size_t>(length));
  }
  void Truncate(size_t length) {
    if (size_ > length) size_ = length;
  }

 private:
  size_t Capacity() const { return heap_.empty() ? sizeof(stack_) : heap_.size(); }
  char *Mutable() { return heap_.empty() ? stack_ : &heap_[0]; }
  // Room for length more bytes and a terminator.
  char *Reserve(size_t length) {
    size_t needed = size_ + length + 1;
    if (needed > Capacity()) {
      std::string grown(std::max(needed, 2 * Capacity()), '\0');
      memcpy(&grown[0], data(), size_);
      heap_.swap(grown);
    }
    return Mutable() + size_;
  }

  char stack_[1024];
  std::string heap_;
  size_t size_ = 0;
};

// The header's time, "%Y%m%d_%H%M%S" in local time and "." with the
// microseconds; the seconds part is formatted once per second and thread.
struct HeaderTimeCache {
  time_t second = -1;
  size_t length = 0;
  char text[64];
};
thread_local HeaderTimeCache header_time_cache;

void AppendHeaderTime(LineText &text) {
  struct timeval now = {};
  gettimeofday(&now, nullptr);
  HeaderTimeCache &cache = header_time_cache;
  if (cache.second != now.tv_sec) {
    struct tm local = {};
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    cache.length = strftime(cache.text, sizeof(cache.text), "%Y%m%d_%H%M%S", &local);
    cache.second = now.tv_sec;
  }
  text.Append(cache.text, cache.length);
  text.Append(".");
  text.AppendDecimal(static_cast<long>(now.tv_usec));
}

}  // namespace

const std::map<LogLevel, std::string> &LwLogger::log_level_map_ =
    *new std::map<LogLevel, std::string>{
        {kLogFatal, "fatal"}, {kLogError, "error"}, {kLogWarning, "warning"},
        {kLogInfo, "info"},   {kLogDebug, "debug"}, {kLogTrace, "trace"},
    };

thread_local int32_t LwLogger::thread_id_ = 0;

LwLogger::LwLogger() = default;

LwLogger::~LwLogger() {
  CloseLogFile();
  if (copy_file_fp_ != nullptr) fclose(copy_file_fp_);
}

LwLogger &LwLogger::GetLogger() {
  // Lines are flushed one by one, so nothing is lost by never closing the
  // file; a destroyed logger would crash threads that log during exit.
  static LwLogger *logger = new LwLogger();
  return *logger;
}

void LwLogger::SetLogLevel(const std::string &name) {
  for (const auto &[level, level_name] : log_level_map_) {
    if (level_name == name) {
      log_level_.store(level, std::memory_order_relaxed);
      return;
    }
  }
}

void LwLogger::SetLogToFile() {
  std::lock_guard<std::mutex> guard(access_lock_);
  is_log_to_file_ = true;
}

void LwLogger::SetLogAssistInfo() { is_log_assist_info_ = true; }

void LwLogger::SetLogProcessName() { is_log_process_name_ = true; }

void LwLogger::SetKeepFileCount(int count) { keep_file_count_ = count; }

void LwLogger::SetLogDirectory(const std::string &dir) {
  if (!Path::IsPathExists(dir)) return;
  std::lock_guard<std::mutex> guard(access_lock_);
  log_directory_ = dir;
}

void LwLogger::SetLogProjectPath(const std::string &path) { log_project_path_ = path; }

void LwLogger::SetLogFileNamePrefix(const std::string &prefix) {
  std::lock_guard<std::mutex> guard(access_lock_);
  log_file_name_prefix_ = prefix;
}

void LwLogger::WriteSync(LogLevel level, int line, const char *file, const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  VWriteSync(level, line, file, fmt, args);
  va_end(args);
}

void LwLogger::WriteUnchecked(LogLevel level, int line, const char *file, const char *fmt,
                              ...) {
  va_list args;
  va_start(args, fmt);
  VWriteSync(level, line, file, fmt, args);
  va_end(args);
}

void LwLogger::CloseLogFile() {
  if (log_file_fp_ == nullptr) return;
  signal_file_fd_.store(-1);
  fclose(log_file_fp_);
  log_file_fp_ = nullptr;
}

void LwLogger::VWriteSync(LogLevel level, int line, const char *file, const char *fmt,
                          va_list args) {
  if (level > GetLogLevel() || fmt == nullptr || fmt[0] == '\0') return;

  LineText text;
  if (is_log_assist_info_) {
    if (thread_id_ == 0) thread_id_ = static_cast<int32_t>(syscall(SYS_gettid));
    const char *source = file != nullptr ? file : "";
    if (!log_project_path_.empty() && strstr(source, log_project_path_.c_str()) != nullptr) {
      size_t cut = log_project_path_.size() + 1;
      source = strlen(source) >= cut ? source + cut : "";
    }
    auto name = log_level_map_.find(level);
    // "[%s %d %s %s:%d] " with the time, thread id, level name, source and
    // line, cut like a 4096-byte snprintf buffer.
    text.Append("[");
    AppendHeaderTime(text);
    text.Append(" ");
    text.AppendDecimal(thread_id_);
    text.Append(" ");
    text.Append(name == log_level_map_.end() ? "" : name->second.c_str());
    text.Append(" ");
    text.Append(source);
    text.Append(":");
    text.AppendDecimal(line);
    text.Append("] ");
    text.Truncate(kHeaderBufferSize - 1);
  }
  if (const char *word = SeverityWord(level)) {
    if (is_log_process_name_) {
      std::string process = ProcessName();
      if (!process.empty()) {
        text.Append(process.c_str());
        text.Append(" ");
      }
    }
    text.Append(word);
  }
  text.AppendFormat(fmt, args);
  // Nothing to write; an empty write must not read as a failing file.
  if (text.size() == 0) return;

  std::lock_guard<std::mutex> guard(access_lock_);
  if (is_log_to_file_) {
    if (log_to_file_size_ > roll_file_size_ && log_file_fp_ != nullptr) {
      log_to_file_size_ = 0;
      CloseLogFile();
    }
    if (log_file_fp_ == nullptr) {
      if (log_directory_.empty()) log_directory_ = Path::GetCurrentPath();
      if (log_directory_.empty()) log_directory_ = "./";
      RollLogFile(log_directory_, keep_file_count_);
      std::string path = log_directory_ + "/" + GetLogFileName();
      // A planted link is never followed, and children do not inherit the file.
      int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
      if (fd >= 0) {
        log_file_fp_ = fdopen(fd, "w");
        if (log_file_fp_ == nullptr) close(fd);
      }
      if (log_file_fp_ == nullptr) {
        TellFileFailure(path, errno);
        is_log_to_file_ = false;
      } else {
        log_file_path_ = path;
        signal_file_fd_.store(fileno(log_file_fp_));
      }
    }
    if (log_file_fp_ != nullptr) {
      // The line counts as written only once the file has it: a full file
      // system fails the flush, not the buffered write.
      if (fwrite(text.data(), 1, text.size(), log_file_fp_) == text.size() && fflush(log_file_fp_) == 0) {
        log_to_file_size_ += static_cast<int64_t>(text.size());
        return;
      }
      TellFileFailure(log_file_path_, errno);
      is_log_to_file_ = false;
    }
  }
  WriteConsole(level, text.data(), text.size());
}

void LwLogger::WriteConsole(LogLevel level, const char *data, size_t size) {
  const bool is_error = level == kLogFatal || level == kLogError;
  FILE *stream = is_error || console_ == LogConsole::kStderr ? stderr : stdout;
  if (console_ == LogConsole::kFirstLine) {
    if (log_std_fp_ == nullptr) {
      log_std_fp_ = stream;
      signal_console_fd_.store(fileno(log_std_fp_));
    }
    stream = log_std_fp_;
  }
  fwrite(data, 1, size, stream);
  fflush(stream);
}

void LwLogger::SetConsole(LogConsole console) {
  std::lock_guard<std::mutex> guard(access_lock_);
  console_ = console;
}

bool LwLogger::SetCopyFile(const std::string &path) {
  std::lock_guard<std::mutex> guard(access_lock_);
  if (copy_file_fp_ != nullptr) fclose(copy_file_fp_);
  // Children do not inherit the file.
  copy_file_fp_ = fopen(path.c_str(), "we");
  return copy_file_fp_ != nullptr;
}

bool LwLogger::HasCopyFile() {
  std::lock_guard<std::mutex> guard(access_lock_);
  return copy_file_fp_ != nullptr;
}

void LwLogger::WriteText(LogLevel level, const std::string &text, const std::string &copy) {
  if (level > GetLogLevel()) return;
  std::lock_guard<std::mutex> guard(access_lock_);
  if (copy_file_fp_ != nullptr && !copy.empty()) {
    fwrite(copy.data(), 1, copy.size(), copy_file_fp_);
    fflush(copy_file_fp_);
  }
  if (!text.empty()) WriteConsole(level, text.data(), text.size());
}

void LwLogger::TellFileFailure(const std::string &path, int error) {
  if (told_file_failure_) return;
  told_file_failure_ = true;
  fprintf(stderr, "The log file %s cannot be written (%s): log lines go to the console from now on\n",
          path.c_str(), strerror(error));
  fflush(stderr);
}

void LwLogger::WriteSignalSafe(LogLevel level, const char *fmt, ...) {
  if (level > GetLogLevel() || fmt == nullptr || fmt[0] == '\0') return;
  char buffer[1024];
  size_t used = 0;
  auto append = [&](const char *s, size_t n) {
    for (size_t i = 0; i < n && used + 1 < sizeof(buffer); ++i) buffer[used++] = s[i];
  };
  auto append_str = [&](const char *s) {
    if (s == nullptr) s = "(null)";
    append(s, strlen(s));
  };
  if (const char *word = SeverityWord(level)) append_str(word);

  va_list args;
  va_start(args, fmt);
  for (const char *p = fmt; *p != '\0'; ++p) {
    if (*p != '%' || p[1] == '\0') {
      append(p, 1);
      continue;
    }
    ++p;
    if (*p == 's') {
      append_str(va_arg(args, const char *));
    } else if (*p == 'd') {
      long value = va_arg(args, int);
      char digits[24];
      size_t n = 0;
      unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                          : static_cast<unsigned long>(value);
      do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
      } while (magnitude != 0);
      if (value < 0) append("-", 1);
      while (n > 0) append(&digits[--n], 1);
    } else {
      append(p, 1);  // "%%" and anything unknown stand for themselves.
    }
  }
  va_end(args);

  int fd = signal_file_fd_.load();
  if (fd < 0) fd = signal_console_fd_.load();
  if (fd < 0) fd = (level == kLogFatal || level == kLogError) ? STDERR_FILENO : STDOUT_FILENO;
  size_t done = 0;
  while (done < used) {
    ssize_t n = write(fd, buffer + done, used - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

std::string LwLogger::NamePart() const {
  if (!log_file_name_prefix_.empty()) return log_file_name_prefix_;
  std::string name = ProcessName();
  return name.empty() ? std::string("unknown-pname") : name;
}

std::string LwLogger::GetLogFileName() {
  char host[1024] = {};
  std::string host_part =
      gethostname(host, sizeof(host) - 1) == 0 ? std::string(host) : std::string("unknown-hname");
  return NamePart() + "." + GetSystemTime(true) + "." + host_part + "." +
         std::to_string(getpid()) + ".log";
}

void LwLogger::RollLogFile(const std::string &dir, int max_file_cnt) {
  DIR *dp = opendir(dir.c_str());
  if (dp == nullptr) return;
  std::string name_part = NamePart();
  // Oldest first; equal change times count once.
  std::map<int64_t, std::string> candidates;
  while (struct dirent *entry = readdir(dp)) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    std::string path = dir + "/" + entry->d_name;
    struct stat st = {};
    if (stat(path.c_str(), &st) != 0) {
      closedir(dp);
      return;
    }
    if (S_ISDIR(st.st_mode)) continue;
    std::string last = Path::GetLastName(path);
    if (last.compare(0, name_part.size(), name_part) != 0 || last.size() < name_part.size())
      continue;
    if (Path::GetExtension(path) != "log") continue;
    int64_t key = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000 + st.st_ctim.tv_nsec / 1000000;
    candidates.emplace(key, path);
  }
  closedir(dp);
  int64_t excess = static_cast<int64_t>(candidates.size()) + 1 - max_file_cnt;
  for (auto it = candidates.begin(); excess > 0 && it != candidates.end(); ++it, --excess)
    remove(it->second.c_str());
}

bool LogRateLimit::Admit(uint64_t *skipped) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const int64_t now_ns = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  std::lock_guard<std::mutex> guard(lock_);
  if (last_ns_ != 0) tokens_ = std::min(burst_, tokens_ + per_second_ * static_cast<double>(now_ns - last_ns_) / 1e9);
  last_ns_ = now_ns;
  if (tokens_ < 1.0) {
    ++skipped_;
    return false;
  }
  tokens_ -= 1.0;
  *skipped = skipped_;
  skipped_ = 0;
  return true;
}

}  // namespace util

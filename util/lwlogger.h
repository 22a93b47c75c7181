// Process-wide logger of the device tools: one formatted line per call,
// written synchronously to a rolled log file or to one console stream.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

#include "util/log_level.h"

namespace util {

// The console stream of a line.
enum class LogConsole {
  kFirstLine,  // that of the first line (standard error for an error), kept
  kByLevel,    // standard error for errors and fatal lines, else standard output
  kStderr,     // standard error for every line
};

// The one logger of the device tools.  The service and the tools that log
// like it share the process-wide instance; a tool with a level and line
// format of its own keeps an instance of its own, formats its lines itself
// and hands them over whole (WriteText).
class LwLogger {
 public:
  static LwLogger &GetLogger();

  LwLogger();

  virtual ~LwLogger();
  LwLogger(const LwLogger &) = delete;
  LwLogger &operator=(const LwLogger &) = delete;
  LwLogger(LwLogger &&) = delete;
  LwLogger &operator=(LwLogger &&) = delete;

  LogLevel GetLogLevel() const { return log_level_.load(std::memory_order_relaxed); }
  // Exact, case-sensitive level name; other names leave the level unchanged.
  void SetLogLevel(const std::string &name);
  void SetLogLevel(LogLevel level) { log_level_.store(level, std::memory_order_relaxed); }
  void SetConsole(LogConsole console);
  // A copy of every WriteText line in the file at path, created or emptied;
  // it replaces any earlier copy file.  False (errno set) when the file
  // cannot be opened, leaving none.
  bool SetCopyFile(const std::string &path);
  bool HasCopyFile();
  void SetLogToFile();
  void SetLogAssistInfo();
  void SetLogProcessName();
  void SetKeepFileCount(int count);
  // Ignored when dir does not exist.
  void SetLogDirectory(const std::string &dir);
  void SetLogProjectPath(const std::string &path);
  void SetLogFileNamePrefix(const std::string &prefix);

  // printf-style message; std::string arguments are passed as C strings.
  template <typename... Args>
  void Write(LogLevel level, int line, const char *file, const char *fmt, Args &&...args) {
    WriteUnchecked(level, line, file, fmt, CvtString(std::forward<Args>(args))...);
  }
  template <typename Arg, typename... Args>
  void Write(LogLevel level, int line, const char *file, const std::string &fmt, Arg &&arg,
             Args &&...args) {
    WriteUnchecked(level, line, file, fmt.c_str(), CvtString(std::forward<Arg>(arg)),
                   CvtString(std::forward<Args>(args))...);
  }
  // The text is written as it is, never interpreted as a format.
  void Write(LogLevel level, int line, const char *file, const std::string &text) {
    WriteSync(level, line, file, "%s", text.c_str());
  }

  void WriteSync(LogLevel level, int line, const char *file, const char *fmt, ...)
      __attribute__((format(printf, 5, 6)));
  // A line the caller formatted, when the level admits it: `text` to the
  // console and `copy` to the copy file, each as it is and whole.
  void WriteText(LogLevel level, const std::string &text, const std::string &copy = std::string());

  // For signal handlers: takes no lock and allocates nothing.  Understands
  // only %s, %d and %%; writes the severity word and the text, without the
  // header, straight to the descriptor that ordinary lines currently go to.
  void WriteSignalSafe(LogLevel level, const char *fmt, ...);

  // Level names.  Never destroyed, like the logger itself, so that detached
  // threads may still log while the program exits.
  static const std::map<LogLevel, std::string> &log_level_map_;

 protected:
  // <name>.<time>.<host>.<pid>.log
  std::string GetLogFileName();
  // Removes the oldest of this logger's files so that max_file_cnt remain
  // once the next file is opened.
  void RollLogFile(const std::string &dir, int max_file_cnt);
  // Size after which the next line opens a new file (tests use small ones).
  void SetRollFileSize(int64_t bytes) { roll_file_size_ = bytes; }

 private:
  template <typename T>
  static decltype(auto) CvtString(T &&value) {
    if constexpr (std::is_same_v<std::remove_cvref_t<T>, std::string>) {
      return value.c_str();
    } else {
      static_assert(std::is_trivially_copyable_v<std::remove_cvref_t<T>>,
                    "log arguments must be plain values or std::string");
      return std::forward<T>(value);
    }
  }

  void WriteUnchecked(LogLevel level, int line, const char *file, const char *fmt, ...);
  void VWriteSync(LogLevel level, int line, const char *file, const char *fmt, va_list args);
  std::string NamePart() const;
  void CloseLogFile();
  // Caller holds access_lock_.
  void WriteConsole(LogLevel level, const char *data, size_t size);
  // Says once on standard error that the log file failed, and why.
  void TellFileFailure(const std::string &path, int error);

  bool is_log_to_file_ = false;
  bool told_file_failure_ = false;
  std::string log_file_path_;
  bool is_log_assist_info_ = false;
  bool is_log_process_name_ = false;
  int32_t keep_file_count_ = 5;
  int64_t log_to_file_size_ = 0;
  FILE *log_std_fp_ = nullptr;
  FILE *log_file_fp_ = nullptr;
  FILE *copy_file_fp_ = nullptr;
  LogConsole console_ = LogConsole::kFirstLine;
  std::atomic<LogLevel> log_level_{kLogInfo};
  std::string log_directory_;
  std::string log_project_path_;
  std::string log_file_name_prefix_;
  std::mutex access_lock_;
  int64_t roll_file_size_ = 67108863;  // 64 MiB less one byte

  // Descriptors of the current file and console stream (-1: none), kept for
  // WriteSignalSafe, which must not touch the streams or the lock.
  std::atomic<int> signal_file_fd_{-1};
  std::atomic<int> signal_console_fd_{-1};

  static thread_local int32_t thread_id_;
};

// The rate of one logging statement that may run for every request: up to
// `burst` lines at once, then `per_second` lines a second; the lines refused
// meanwhile are counted and reported with the next line admitted.
class LogRateLimit {
 public:
  LogRateLimit(int per_second, int burst) : per_second_(per_second), burst_(burst), tokens_(burst) {}
  // True when a line may be written now; *skipped is the number refused
  // since the last line admitted.
  bool Admit(uint64_t *skipped);

 private:
  std::mutex lock_;
  const double per_second_;
  const double burst_;
  double tokens_;
  int64_t last_ns_ = 0;
  uint64_t skipped_ = 0;
};

}  // namespace util

// Logging statements: the level is compared before any argument is evaluated.
#define LW_LOG_TO(logger, level, ...)                                       \
  do {                                                                      \
    auto &lw_logger_ref_ = (logger);                                        \
    if ((level) <= lw_logger_ref_.GetLogLevel())                            \
      lw_logger_ref_.Write((level), __LINE__, __FILE__, __VA_ARGS__);       \
  } while (0)
#define LW_LOG(level, ...) LW_LOG_TO(::util::LwLogger::GetLogger(), level, __VA_ARGS__)
#define LW_FATAL(...) LW_LOG(::util::kLogFatal, __VA_ARGS__)
#define LW_ERROR(...) LW_LOG(::util::kLogError, __VA_ARGS__)
#define LW_WARNING(...) LW_LOG(::util::kLogWarning, __VA_ARGS__)
#define LW_INFO(...) LW_LOG(::util::kLogInfo, __VA_ARGS__)
#define LW_DEBUG(...) LW_LOG(::util::kLogDebug, __VA_ARGS__)
#define LW_TRACE(...) LW_LOG(::util::kLogTrace, __VA_ARGS__)

// A statement run for every request: its lines are limited to 200 a second
// (after a burst of 1000), so that a client flooding the service cannot
// flood its log.
#define LW_LOG_RATED(level, ...)                                                                   \
  do {                                                                                             \
    auto &lw_rated_logger_ = ::util::LwLogger::GetLogger();                                        \
    if ((level) <= lw_rated_logger_.GetLogLevel()) {                                               \
      static ::util::LogRateLimit lw_rate_(200, 1000);                                              \
      uint64_t lw_skipped_ = 0;                                                                    \
      if (lw_rate_.Admit(&lw_skipped_)) {                                                          \
        if (lw_skipped_ != 0)                                                                      \
          lw_rated_logger_.Write((level), __LINE__, __FILE__, "(%llu lines like the next were not logged)\n", \
                                 static_cast<unsigned long long>(lw_skipped_));                   \
        lw_rated_logger_.Write((level), __LINE__, __FILE__, __VA_ARGS__);                          \
      }                                                                                            \
    }                                                                                              \
  } while (0)

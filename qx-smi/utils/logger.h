// The process-wide logger of the management tools: a level filter, coloured
// warning and error prefixes, standard output or error, and an optional copy
// of every message in a log file behind a time stamp.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "util/log_level.h"

namespace utils {

using LogLevel = ::util::LogLevel;
using enum ::util::LogLevel;

// The level a number of the tools' environment variables (DMI_LOG_LEVEL,
// DMI_MIG_LOG_LEVEL) names: 0 none, 1 error, 2 warning, 3 info, 4 debug,
// 5 trace; any other number kLogEnd, which names no level.
LogLevel LogLevelFromNumber(long number);

class Logger {
 public:
  static Logger &GetInstance();

  LogLevel GetLogLevel() const { return log_level_; }
  void SetLogLevel(const std::string &level);
  void SetLogLevel(const LogLevel &level);
  void SetLogFile(const std::string &path);
  // Messages other than errors go to standard output unless this sends
  // them all to standard error, where they stay out of a document the
  // program writes to standard output.
  void SetMessagesToStderr(bool to_stderr) { messages_to_stderr_ = to_stderr; }
  void Write(LogLevel level, const char *format, ...) __attribute__((format(printf, 3, 4)));
  void Write(LogLevel level, const char *format, va_list args);
  // Local time as 2024-03-01_14-05-09.
  static std::string GetSystemTime();

  Logger(const Logger &) = delete;
  Logger &operator=(const Logger &) = delete;

 private:
  Logger() = default;
  ~Logger();

  FILE *log_file_fp_ = nullptr;
  LogLevel log_level_ = kLogInfo;
  bool messages_to_stderr_ = false;
  std::mutex access_lock_;
};

LogLevel GetLogLevel();
void SetLogLevel(const std::string &level);
void SetLogLevel(const LogLevel &level);
void SetLogFile(const std::string &path);
void SetMessagesToStderr(bool to_stderr);
void Print(LogLevel level, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Prints a ready text: each "%%" as one '%', every other character as it
// stands; no argument is ever read.
void Print(LogLevel level, const std::string &text);

}  // namespace utils

// Prints a message at a level when the current level admits it; at trace
// level every message starts with its source position "[file : line] ".
#define SMI_LOG(level, format, ...)                                                    \
  do {                                                                                 \
    ::utils::LogLevel smi_log_level_ = ::utils::GetLogLevel();                         \
    if (smi_log_level_ >= (level)) {                                                   \
      if (smi_log_level_ < ::utils::kLogTrace)                                         \
        ::utils::Print((level), format, ##__VA_ARGS__);                                \
      else                                                                             \
        ::utils::Print((level), "[%s : %d] " format, __FILE__, __LINE__, ##__VA_ARGS__); \
    }                                                                                  \
  } while (0)

#define SMI_ERROR(format, ...) SMI_LOG(::utils::kLogError, format, ##__VA_ARGS__)
#define SMI_WARNING(format, ...) SMI_LOG(::utils::kLogWarning, format, ##__VA_ARGS__)
#define SMI_INFO(format, ...) SMI_LOG(::utils::kLogInfo, format, ##__VA_ARGS__)
#define SMI_DEBUG(format, ...) SMI_LOG(::utils::kLogDebug, format, ##__VA_ARGS__)

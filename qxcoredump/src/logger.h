// The core-file reader's logger: one process-wide instance, lines prefixed
// with the local time and a level word, optionally copied to a log file.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "util/log_level.h"

namespace utils {

using LogLevel = ::util::LogLevel;
using enum ::util::LogLevel;

class Logger {
 public:
  static Logger &GetInstance();
  virtual ~Logger();
  Logger(const Logger &) = delete;
  Logger &operator=(const Logger &) = delete;

  LogLevel GetLogLevel() const { return log_level_; }
  void SetLogLevel(const std::string &name);
  void SetLogFile(const std::string &path);

  void Write(LogLevel level, const std::string &text);
  void Write(LogLevel level, const char *format, va_list args);
  void Write(LogLevel level, const char *format, ...) __attribute__((format(printf, 3, 4)));

 private:
  Logger() = default;
  void Emit(LogLevel level, const std::string &message);

  FILE *log_file_fp_ = nullptr;
  LogLevel log_level_ = kLogError;
  std::mutex access_lock_;
};

LogLevel GetLogLevel();
void SetLogLevel(const std::string &name);
void SetLogFile(const std::string &path);
void Print(LogLevel level, const std::string &text);
void Print(LogLevel level, const char *format, ...) __attribute__((format(printf, 2, 3)));
void Print(LogLevel level, const char *format, va_list args);

}  // namespace utils

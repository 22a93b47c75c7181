// The reader's logger.
#include "qxcoredump/src/logger.h"

#include <cerrno>
#include <cstring>

#include "qxcoredump/src/utils.h"

namespace utils {

Logger &Logger::GetInstance() {
  static Logger instance;
  return instance;
}

Logger::~Logger() {
  if (log_file_fp_ != nullptr)
    std::fclose(log_file_fp_);
}

void Logger::SetLogLevel(const std::string &name) {
  if (name == "error")
    log_level_ = kLogError;
  else if (name == "info")
    log_level_ = kLogInfo;
  else if (name == "debug")
    log_level_ = kLogDebug;
  else
    Write(kLogWarning, "Invalid log level, set to default\n");
}

void Logger::SetLogFile(const std::string &path) {
  if (path.empty())
    return;
  if (log_file_fp_ != nullptr) {
    Write(kLogWarning, "The Log file is already set, ignore\n");
    return;
  }
  FILE *fp = std::fopen(path.c_str(), "w");
  if (fp == nullptr) {
    Write(kLogWarning, "Failed to open '%s': %s\n", path.c_str(), std::strerror(errno));
    return;
  }
  log_file_fp_ = fp;
}

void Logger::Emit(LogLevel level, const std::string &message) {
  FILE *stream = stdout;
  const char *word = "";
  switch (level) {
    case kLogError:
      stream = stderr;
      word = "Error: ";
      break;
    case kLogWarning:
      word = "Warning: ";
      break;
    case kLogInfo:
      word = "Info: ";
      break;
    case kLogDebug:
      word = "Debug: ";
      break;
    default:
      break;
  }
  std::string prefix;
  if (*word != '\0')
    prefix = "[" + GetSystemTime(true) + "] " + word;
  std::lock_guard<std::mutex> hold(access_lock_);
  if (log_file_fp_ != nullptr) {
    std::string name;
    getAppFileName(name);
    std::fprintf(log_file_fp_, "[%s] %s%s", name.c_str(), prefix.c_str(), message.c_str());
    std::fflush(log_file_fp_);
  }
  std::fputs(prefix.c_str(), stream);
  std::fputs(message.c_str(), stream);
  std::fflush(stream);
}

void Logger::Write(LogLevel level, const std::string &text) {
  if (log_level_ < level)
    return;
  Emit(level, text);
}

void Logger::Write(LogLevel level, const char *format, va_list args) {
  if (log_level_ < level)
    return;
  Emit(level, StrFormatV(format, args));
}

void Logger::Write(LogLevel level, const char *format, ...) {
  va_list args;
  va_start(args, format);
  Write(level, format, args);
  va_end(args);
}

LogLevel GetLogLevel() { return Logger::GetInstance().GetLogLevel(); }
void SetLogLevel(const std::string &name) { Logger::GetInstance().SetLogLevel(name); }
void SetLogFile(const std::string &path) { Logger::GetInstance().SetLogFile(path); }
void Print(LogLevel level, const std::string &text) { Logger::GetInstance().Write(level, text); }
void Print(LogLevel level, const char *format, va_list args) {
  Logger::GetInstance().Write(level, format, args);
}
void Print(LogLevel level, const char *format, ...) {
  va_list args;
  va_start(args, format);
  Logger::GetInstance().Write(level, format, args);
  va_end(args);
}

}  // namespace utils

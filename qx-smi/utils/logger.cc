// The tools' logger.
#include "qx-smi/utils/logger.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace utils {
namespace {

// qx-virtual's build of the logger has plain prefixes.
#ifdef QX_LOGGER_PLAIN_PREFIXES
constexpr const char kWarningPrefix[] = "warning: ";
constexpr const char kErrorPrefix[] = "error: ";
#else
constexpr const char kWarningPrefix[] = "\033[31mWarning\033[0m: ";
constexpr const char kErrorPrefix[] = "\033[31mError\033[0m: ";
#endif

}  // namespace

Logger &Logger::GetInstance() {
  static Logger instance;
  return instance;
}

Logger::~Logger() {
  if (log_file_fp_ != nullptr)
    std::fclose(log_file_fp_);
}

void Logger::SetLogLevel(const std::string &level) {
  struct Word {
    const char *word;
    LogLevel level;
  };
  // "error" is deliberately absent: error can never be the current level.
  static const Word kWords[] = {
      {"none", kLogNone}, {"warning", kLogWarning}, {"info", kLogInfo},
      {"debug", kLogDebug}, {"trace", kLogTrace},
  };
  for (const Word &w : kWords) {
    if (level == w.word) {
      log_level_ = w.level;
      return;
    }
  }
  log_level_ = kLogInfo;
}

void Logger::SetLogLevel(const LogLevel &level) {
  switch (level) {
    case kLogNone:
    case kLogWarning:
    case kLogInfo:
    case kLogDebug:
    case kLogTrace:
      log_level_ = level;
      break;
    default:
      log_level_ = kLogInfo;
      break;
  }
}

void Logger::SetLogFile(const std::string &path) {
  if (path.empty())
    return;
  if (log_file_fp_ != nullptr) {
    std::fclose(log_file_fp_);
    log_file_fp_ = nullptr;
  }
  log_file_fp_ = std::fopen(path.c_str(), "w");
  if (log_file_fp_ == nullptr)
    Write(kLogWarning, "Open file: %s\n", std::strerror(errno));
}

void Logger::Write(LogLevel level, const char *format, ...) {
  va_list args;
  va_start(args, format);
  Write(level, format, args);
  va_end(args);
}

void Logger::Write(LogLevel level, const char *format, va_list args) {
  if (log_level_ < level)
    return;
  const char *prefix = "";
  FILE *stream = messages_to_stderr_ ? stderr : stdout;
  if (level == kLogWarning) {
    prefix = kWarningPrefix;
  } else if (level == kLogError) {
    prefix = kErrorPrefix;
    stream = stderr;
  }
  std::lock_guard<std::mutex> hold(access_lock_);
  if (log_file_fp_ != nullptr) {
    va_list copy;
    va_copy(copy, args);
    std::fprintf(log_file_fp_, "[%s] %s", GetSystemTime().c_str(), prefix);
    std::vfprintf(log_file_fp_, format, copy);
    va_end(copy);
    std::fflush(log_file_fp_);
  }
  std::fputs(prefix, stream);
  std::vfprintf(stream, format, args);
  std::fflush(stream);
}

std::string Logger::GetSystemTime() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d_%02d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

LogLevel LogLevelFromNumber(long number) {
  static const LogLevel kNumbered[] = {kLogNone, kLogError, kLogWarning, kLogInfo, kLogDebug, kLogTrace};
  if (number < 0 || number >= static_cast<long>(sizeof kNumbered / sizeof kNumbered[0]))
    return kLogEnd;
  return kNumbered[number];
}

LogLevel GetLogLevel() { return Logger::GetInstance().GetLogLevel(); }
void SetLogLevel(const std::string &level) { Logger::GetInstance().SetLogLevel(level); }
void SetLogLevel(const LogLevel &level) { Logger::GetInstance().SetLogLevel(level); }
void SetLogFile(const std::string &path) { Logger::GetInstance().SetLogFile(path); }
void SetMessagesToStderr(bool to_stderr) { Logger::GetInstance().SetMessagesToStderr(to_stderr); }

void Print(LogLevel level, const char *format, ...) {
  va_list args;
  va_start(args, format);
  Logger::GetInstance().Write(level, format, args);
  va_end(args);
}

void Print(LogLevel level, const std::string &text) {
  // Report texts write a literal percent sign as "%%"; nothing else in the
  // text is a conversion, so a lone "%" stays as it is.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%')
      ++i;
  }
  Logger::GetInstance().Write(level, "%s", out.c_str());
}

}  // namespace utils

// The reader's level names, level words and log-file lines.
#include "qxcoredump/src/logger.h"

#include <cerrno>
#include <cstring>

#include "qxcoredump/src/utils.h"
#include "util/lwlogger.h"

namespace utils {
namespace {

util::LwLogger &Log() {
  static util::LwLogger *logger = [] {
    auto *made = new util::LwLogger;
    made->SetLogLevel(kLogError);
    made->SetConsole(util::LogConsole::kByLevel);
    return made;
  }();
  return *logger;
}

const char *Word(LogLevel level) {
  switch (level) {
    case kLogError:
      return "Error: ";
    case kLogWarning:
      return "Warning: ";
    case kLogInfo:
      return "Info: ";
    case kLogDebug:
      return "Debug: ";
    default:
      return "";
  }
}

void Emit(LogLevel level, const std::string &message) {
  if (Log().GetLogLevel() < level)
    return;
  const char *word = Word(level);
  const std::string prefix = *word != '\0' ? "[" + GetSystemTime(true) + "] " + word : std::string();
  std::string copy;
  if (Log().HasCopyFile()) {
    std::string name;
    getAppFileName(name);
    copy = "[" + name + "] " + prefix + message;
  }
  Log().WriteText(level, prefix + message, copy);
}

}  // namespace

LogLevel GetLogLevel() { return Log().GetLogLevel(); }

void SetLogLevel(const std::string &name) {
  if (name == "error")
    Log().SetLogLevel(kLogError);
  else if (name == "info")
    Log().SetLogLevel(kLogInfo);
  else if (name == "debug")
    Log().SetLogLevel(kLogDebug);
  else
    Print(kLogWarning, "Invalid log level, set to default\n");
}

void SetLogFile(const std::string &path) {
  if (path.empty())
    return;
  if (Log().HasCopyFile()) {
    Print(kLogWarning, "The Log file is already set, ignore\n");
    return;
  }
  if (!Log().SetCopyFile(path))
    Print(kLogWarning, "Failed to open '%s': %s\n", path.c_str(), std::strerror(errno));
}

void Print(LogLevel level, const std::string &text) { Emit(level, text); }

void Print(LogLevel level, const char *format, va_list args) {
  if (Log().GetLogLevel() < level)
    return;
  Emit(level, StrFormatV(format, args));
}

void Print(LogLevel level, const char *format, ...) {
  va_list args;
  va_start(args, format);
  Print(level, format, args);
  va_end(args);
}

}  // namespace utils

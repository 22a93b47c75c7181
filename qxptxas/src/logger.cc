// The PTX assembler's line format: the source position when asked for, and
// the severity word.
#include "qxptxas/src/logger.h"

#include <cstdio>

#include "util/lwlogger.h"

namespace util {

Logger& Logger::GetLogger() {
  // Never destroyed, so that lines may still be written during exit.
  static Logger* logger = [] {
    auto* out = new LwLogger;
    out->SetConsole(LogConsole::kByLevel);
    return new Logger(*out);
  }();
  return *logger;
}

LogLevel Logger::GetLogLevel() const { return out_.GetLogLevel(); }

void Logger::SetLogLevel(const std::string& name) { out_.SetLogLevel(name); }

void Logger::Write(LogLevel level, int line, const char* file, const std::string& text) {
  if (GetLogLevel() < level || text.empty()) return;
  std::string buffer;
  buffer.reserve(1024);
  if (is_log_assist_.load(std::memory_order_relaxed)) {
    char assist[1024] = {};
    std::snprintf(assist, sizeof(assist), "[%s:%d] ", file, line);
    buffer += assist;
  }
  if (level == kLogFatal) buffer += "fatal: ";
  if (level == kLogError) buffer += "error: ";
  if (level == kLogWarning) buffer += "warning: ";
  buffer += text;
  out_.WriteText(level, buffer);
}

}  // namespace util

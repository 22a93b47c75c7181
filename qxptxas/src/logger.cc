// The PTX assembler's logger.
#include "qxptxas/src/logger.h"

#include <cstring>
#include <map>

namespace util {

Logger& Logger::GetLogger() {
  static constinit Logger logger;
  return logger;
}

void Logger::SetLogLevel(const std::string& name) {
  static const std::map<std::string, LogLevel> kLevels = {
      {"fatal", kLogFatal}, {"error", kLogError}, {"warning", kLogWarning},
      {"info", kLogInfo},   {"debug", kLogDebug}, {"trace", kLogTrace},
  };
  auto found = kLevels.find(name);
  if (found != kLevels.end()) log_level_.store(found->second, std::memory_order_relaxed);
}

void Logger::Write(LogLevel level, int line, const char* file, const std::string& text) {
  if (GetLogLevel() < level || text.empty()) return;
  std::string buffer;
  buffer.reserve(1024);
  if (is_log_assist_.load(std::memory_order_relaxed)) {
    char assist[1024];
    std::memset(assist, 0, sizeof(assist));
    std::snprintf(assist, sizeof(assist), "[%s:%d] ", file, line);
    buffer += assist;
  }
  if (level == kLogFatal) buffer += "fatal: ";
  if (level == kLogError) buffer += "error: ";
  if (level == kLogWarning) buffer += "warning: ";
  buffer += text;
  std::lock_guard<std::mutex> lock(access_lock_);
  std::FILE* stream = level <= kLogError ? stderr : stdout;
  std::fwrite(buffer.data(), 1, buffer.size(), stream);
  std::fflush(stream);
}

}  // namespace util

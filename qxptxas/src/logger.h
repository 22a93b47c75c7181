// The PTX assembler's lines on the device tools' logger: whole lines, errors
// to standard error, everything else to standard output.
#ifndef QXPTXAS_SRC_LOGGER_H_
#define QXPTXAS_SRC_LOGGER_H_

#include <atomic>
#include <sstream>
#include <string>

#include "util/log_level.h"

namespace util {

class LwLogger;

class Logger {
 public:
  Logger(const Logger&) = delete;
  Logger(Logger&&) = delete;
  Logger& operator=(const Logger&) = delete;
  Logger& operator=(Logger&&) = delete;

  static Logger& GetLogger();

  // Read by every translation while PtxSetLogLevel may change it; a change
  // takes effect on each thread's next line.
  LogLevel GetLogLevel() const;
  void SetLogAssistInfo() { is_log_assist_.store(true, std::memory_order_relaxed); }
  // Accepts "fatal", "error", "warning", "info", "debug", "trace"; any other
  // name (and an empty one) leaves the level unchanged.
  void SetLogLevel(const std::string& name);
  void Write(LogLevel level, int line, const char* file, const std::string& text);

 private:
  explicit Logger(LwLogger& out) : out_(out) {}

  LwLogger& out_;
  std::atomic<bool> is_log_assist_{false};
};

inline bool DebugEnabled() { return Logger::GetLogger().GetLogLevel() >= kLogDebug; }

}  // namespace util

// PTX_LOG_DEBUG(a << b): composes and writes one debug line (a newline is
// appended) only when the level lets debug lines through.
#define PTX_LOG_DEBUG(stream_expr)                                                 \
  do {                                                                             \
    if (::util::DebugEnabled()) {                                                  \
      std::ostringstream ptx_log_stream_;                                          \
      ptx_log_stream_ << stream_expr << "\n";                                      \
      ::util::Logger::GetLogger().Write(::util::kLogDebug, __LINE__, __FILE__,     \
                                        ptx_log_stream_.str());                    \
    }                                                                              \
  } while (0)

#endif  // QXPTXAS_SRC_LOGGER_H_

// The management tools' lines on the device tools' logger: their level
// words, coloured warning and error prefixes, standard output or error, and
// an optional copy of every message in a log file behind a time stamp.
#pragma once

#include <string>

#include "util/log_level.h"

namespace utils {

using LogLevel = ::util::LogLevel;
using enum ::util::LogLevel;

// The level a number of the tools' environment variables (DMI_LOG_LEVEL,
// DMI_MIG_LOG_LEVEL) names: 0 none, 1 error, 2 warning, 3 info, 4 debug,
// 5 trace; any other number kLogEnd, which names no level.
LogLevel LogLevelFromNumber(long number);

// Error can never be the current level: the setters take none, warning,
// info, debug and trace, and make anything else info.
LogLevel GetLogLevel();
void SetLogLevel(const std::string &level);
void SetLogLevel(const LogLevel &level);
void SetLogFile(const std::string &path);
// Messages other than errors go to standard output unless this sends them
// all to standard error, where they stay out of a document the program
// writes to standard output.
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

// The core-file reader's lines on the device tools' logger: the local time
// and a level word before each, optionally copied to a log file.
#pragma once

#include <cstdarg>
#include <string>

#include "util/log_level.h"

namespace utils {

using LogLevel = ::util::LogLevel;
using enum ::util::LogLevel;

// The level starts at error; the names are "error", "info" and "debug".
LogLevel GetLogLevel();
void SetLogLevel(const std::string &name);
// The first file given is kept; later ones are refused with a warning.
void SetLogFile(const std::string &path);
void Print(LogLevel level, const std::string &text);
void Print(LogLevel level, const char *format, ...) __attribute__((format(printf, 2, 3)));
void Print(LogLevel level, const char *format, va_list args);

}  // namespace utils

// The management tools' level words, prefixes and log-file lines.
#include "qx-smi/utils/logger.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "util/lwlogger.h"
#include "util/misc.h"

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

// Never destroyed: the virtual-device manager still logs from its static
// destructor.
util::LwLogger &Log() {
  // The language runs this initialiser once even when several threads log for the first time
  // together, and the console mode is set before the pointer is stored, so no caller sees a
  // half-prepared logger.
  static util::LwLogger *logger = [] {
    auto *made = new util::LwLogger;
    made->SetConsole(util::LogConsole::kByLevel);
    return made;
  }();
  return *logger;
}

// Local time as 2024-03-01_14-05-09.
std::string FileTime() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d_%02d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

void Write(LogLevel level, const std::string &message) {
  if (Log().GetLogLevel() < level)
    return;
  // Levels other than warning and error get no prefix, so their text starts with the message
  // itself.
  const char *prefix = level == kLogWarning ? kWarningPrefix : level == kLogError ? kErrorPrefix : "";
  // The stamped copy is built only while a log file is open; without one, neither the clock nor
  // the formatting is touched. It carries the same prefix as the console line, placed behind the
  // stamp.
  const std::string copy = Log().HasCopyFile() ? "[" + FileTime() + "] " + prefix + message : std::string();
  Log().WriteText(level, prefix + message, copy);
}

void WriteFormat(LogLevel level, const char *format, va_list args) {
  // Write tests the level again; this earlier test spares the formatting of a message that would
  // be dropped. The caller keeps ownership of args and ends it.
  if (Log().GetLogLevel() < level)
    return;
  Write(level, util::StrFormat(format, args));
}

}  // namespace

LogLevel LogLevelFromNumber(long number) {
  // The position in the table is the number, so reordering it changes what the environment
  // variables mean: 3 gives kLogInfo, while -1 and 6 fail the range test before the table is
  // indexed.
  static const LogLevel kNumbered[] = {kLogNone, kLogError, kLogWarning, kLogInfo, kLogDebug, kLogTrace};
  if (number < 0 || number >= static_cast<long>(sizeof kNumbered / sizeof kNumbered[0]))
    return kLogEnd;
  return kNumbered[number];
}

LogLevel GetLogLevel() { return Log().GetLogLevel(); }

void SetLogLevel(const std::string &level) {
  // The two tables are read with one index, so a word and its level must keep the same position.
  static const char *const kWords[] = {"none", "warning", "info", "debug", "trace"};
  static const LogLevel kLevels[] = {kLogNone, kLogWarning, kLogInfo, kLogDebug, kLogTrace};
  for (size_t i = 0; i < sizeof kWords / sizeof kWords[0]; ++i) {
    if (level == kWords[i]) {
      Log().SetLogLevel(kLevels[i]);
      return;
    }
  }
  Log().SetLogLevel(kLogInfo);
}

void SetLogLevel(const LogLevel &level) {
  const bool settable =
      level == kLogNone || level == kLogWarning || level == kLogInfo || level == kLogDebug || level == kLogTrace;
  Log().SetLogLevel(settable ? level : kLogInfo);
}

void SetLogFile(const std::string &path) {
  // An empty path leaves the current log file, if any, as it is.
  if (path.empty())
    return;
  if (!Log().SetCopyFile(path))
    Print(kLogWarning, "Open file: %s\n", std::strerror(errno));
}

void SetMessagesToStderr(bool to_stderr) {
  Log().SetConsole(to_stderr ? util::LogConsole::kStderr : util::LogConsole::kByLevel);
}

void Print(LogLevel level, const char *format, ...) {
  va_list args;
  va_start(args, format);
  WriteFormat(level, format, args);
  va_end(args);
}

void Print(LogLevel level, const std::string &text) {
  // Report texts write a literal percent sign as "%%"; nothing else in the
  // text is a conversion, so a lone "%" stays as it is.
  std::string out;
  out.reserve(text.size());
  // An example: "50%% of 8%" comes out as "50% of 8%", and "%%%" as "%%", because the second sign
  // of a pair is skipped and the third has no partner.
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%')
      ++i;
  }
  Write(level, out);
}

}  // namespace utils

// The severity levels of the device tools' loggers, one numbering for all.
#pragma once

namespace util {

// A lower value is more severe; a line is written when its level is at most
// the logger's level.
enum LogLevel : int {
  kLogNone = 0,
  kLogFatal = 1,
  kLogError = 2,
  kLogWarning = 3,
  kLogInfo = 4,
  kLogDebug = 5,
  kLogTrace = 6,
  kLogEnd = 7,
};

}  // namespace util

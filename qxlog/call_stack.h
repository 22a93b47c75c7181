// The call-stack dump of QxLog: the calling thread's frames, each resolved to
// a source line by llvm-addr2line, printed or recorded as one binary record.
#pragma once

#include <string>

#include "qxlog/qxlog.h"

namespace QxLogInternal {

void genCallStack(QxLogLevel level, bool echo);
void writeCallStack(QxLogLevel level, const char *text);
std::string strFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The dump text of the calling thread ("" when no frame could be had); the
// part of genCallStack that tests can look at.
std::string callStackText();

}  // namespace QxLogInternal

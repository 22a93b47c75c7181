// The logger that records the kernel driver's log entries into files of
// their own ("kernel..." in the service's log directory), without headers.
#pragma once

#include "util/lwlogger.h"

class DriverLogger : public util::LwLogger {
 public:
  static DriverLogger &GetDriverLogger() {
    static DriverLogger logger;
    return logger;
  }

 private:
  DriverLogger() = default;
};

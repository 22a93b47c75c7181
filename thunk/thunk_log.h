// Log statements of the thunk library's units: binary records under the
// thunk library's own switch and level, errors always into the error text
// log.
#pragma once

#include "qxlog/qxlog.h"
#include "thunk/thunk_topology.h"

#define THUNK_LOG(severity, format, ...)                                                                 \
  QXLOG_GUARDED(thunk_enable_qxlog && thunk_qxlog_level >= (severity), severity, format __VA_OPT__(, ) \
                    __VA_ARGS__)

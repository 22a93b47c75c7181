// Captures what the tools' logger writes to standard output and error.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace qxtest {

struct Captured {
  std::string out, err;
};

template <class Fn>
Captured Capture(Fn &&fn) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  fn();
  Captured c;
  c.out = ::testing::internal::GetCapturedStdout();
  c.err = ::testing::internal::GetCapturedStderr();
  return c;
}

}  // namespace qxtest

// The processor's time-stamp counter as QxLog's clock: one calibration of
// its rate against the wall clock, and conversions between cycles and time.
#pragma once

#include <cstdint>

#include <x86intrin.h>

namespace PerfUtils {

class Cycles {
 public:
  // The plain counter read, without a serialising fence.
  static inline uint64_t rdtsc() { return __rdtsc(); }

  static void init();
  static double toSeconds(int64_t cycles, double rate = 0);
  static uint64_t fromSeconds(double seconds, double rate = 0);
  static uint64_t toMicroseconds(uint64_t cycles, double rate = 0);
  static uint64_t toNanoseconds(uint64_t cycles, double rate = 0);
  static uint64_t fromNanoseconds(uint64_t ns, double rate = 0);
  static void sleep(uint64_t us);

  // Counter cycles per second; 0 until init has measured it.
  static double cyclesPerSec;
};

}  // namespace PerfUtils

// Calibration of the time-stamp counter and the conversions of its cycles.
#include "qxlog/cycles.h"

#include <sys/time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace PerfUtils {

double Cycles::cyclesPerSec = 0;

namespace {

double Rate(double rate) { return rate != 0 ? rate : Cycles::cyclesPerSec; }

// Doubles past 2^64 would make the conversion undefined; they saturate.
uint64_t ToU64(double v) {
  if (!(v > 0))
    return 0;
  if (v >= 18446744073709551615.0)
    return UINT64_MAX;
  return static_cast<uint64_t>(v);
}

[[noreturn]] void ClockFailed(int line) {
  std::fprintf(stderr, "Cycles::init couldn't read clock: %s", std::strerror(errno));
  std::fprintf(stderr, "%s:%d\n", __FILE__, line);
  std::abort();
}

}  // namespace

void Cycles::init() {
  if (cyclesPerSec != 0)
    return;
  double previous = 0;
  while (true) {
    struct timeval start {}, stop {};
    if (gettimeofday(&start, nullptr) != 0)
      ClockFailed(__LINE__);
    uint64_t startCycles = rdtsc();
    uint64_t stopCycles = 0;
    double micros = 0;
    while (true) {
      if (gettimeofday(&stop, nullptr) != 0)
        ClockFailed(__LINE__);
      stopCycles = rdtsc();
      micros = static_cast<double>(stop.tv_sec - start.tv_sec) * 1e6 +
               static_cast<double>(stop.tv_usec - start.tv_usec);
      if (micros > 10000.0)
        break;
    }
    double estimate = static_cast<double>(stopCycles - startCycles) * 1e6 / micros;
    cyclesPerSec = estimate;
    double delta = estimate / 100000.0;
    if (previous > estimate - delta && previous < estimate + delta)
      return;
    previous = estimate;
  }
}

double Cycles::toSeconds(int64_t cycles, double rate) { return static_cast<double>(cycles) / Rate(rate); }

uint64_t Cycles::fromSeconds(double seconds, double rate) { return ToU64(seconds * Rate(rate) + 0.5); }

uint64_t Cycles::toMicroseconds(uint64_t cycles, double rate) { return toNanoseconds(cycles, rate) / 1000; }

uint64_t Cycles::toNanoseconds(uint64_t cycles, double rate) {
  return ToU64(static_cast<double>(cycles) * 1e9 / Rate(rate) + 0.5);
}

uint64_t Cycles::fromNanoseconds(uint64_t ns, double rate) {
  return ToU64(static_cast<double>(ns) * Rate(rate) / 1e9 + 0.5);
}

void Cycles::sleep(uint64_t us) {
  uint64_t start = rdtsc();
  uint64_t wait = ToU64(static_cast<double>(us * 1000) * cyclesPerSec / 1e9 + 0.5);
  while (rdtsc() < start + wait) {
  }
}

}  // namespace PerfUtils

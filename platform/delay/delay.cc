// Real and simulated pauses.
#include "platform/delay/delay.h"

#include <cerrno>
#include <ctime>

#include "platform/paths/paths.h"

namespace platform {

namespace {
uint64_t simulated_us = 0;
}

void DelayUs(uint64_t us) {
  if (Simulated()) {
    simulated_us += us;
    return;
  }
  // 1500000 us becomes 1 s and 500000000 ns, so the nanosecond part stays below one second.
  timespec left{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
  // nanosleep leaves the unslept time in left, so a retry waits only for the rest.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

uint64_t SimulatedDelayUs() { return simulated_us; }

}  // namespace platform

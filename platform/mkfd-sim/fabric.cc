// A model of the data fabric's counters: values are functions of the time
// stamp, so the file needs no writer that advances them.
#include "platform/mkfd-sim/fabric.h"

#include <unistd.h>

#include <atomic>
#include <ctime>

namespace platform::sim {
namespace {

struct Monitor {
  uint64_t ctl_lo, ctr_lo, ctr_hi;
};

constexpr Monitor kMonitors[] = {
    {0x1D440, 0x1D448, 0x1D44C}, {0x1D450, 0x1D458, 0x1D45C}, {0x1D460, 0x1D468, 0x1D46C},
    {0x1D470, 0x1D478, 0x1D47C}, {0x1D880, 0x1D790, 0x1D794}, {0x1D888, 0x1D798, 0x1D79C},
    {0x1D890, 0x1D7A0, 0x1D7A4}, {0x1D898, 0x1D7A8, 0x1D7AC},
};
constexpr uint32_t kEnable = 0x400000;
constexpr uint32_t kReadMask = 0x10, kWriteMask = 0x08;

uint64_t TimeStamp() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec)) / 10;
}

// The time stamp last read through each register file descriptor (0: none
// yet).  The high word and the monitors answer from it, not from the clock:
// a reader preempted between two reads then still sees one instant, so the
// counts per tick are exact however loaded the machine is, and the two
// words of the stamp never tear.  Plain atomics, which static destruction
// leaves alone.
constexpr int kLatchedFds = 1024;
std::atomic<uint64_t> g_latched[kLatchedFds];

uint64_t Latched(int fd) {
  const uint64_t stamp = fd >= 0 && fd < kLatchedFds ? g_latched[fd].load() : 0;
  return stamp != 0 ? stamp : TimeStamp();
}

}  // namespace

bool FabricRegister(int fd, uint64_t offset, uint32_t &value) {
  if (offset == kFabricTimeStampLo) {
    const uint64_t stamp = TimeStamp();
    if (fd >= 0 && fd < kLatchedFds)
      g_latched[fd].store(stamp);
    value = static_cast<uint32_t>(stamp);
    return true;
  }
  if (offset == kFabricTimeStampHi) {
    value = static_cast<uint32_t>(Latched(fd) >> 32);
    return true;
  }
  for (const Monitor &m : kMonitors) {
    if (offset != m.ctr_lo && offset != m.ctr_hi)
      continue;
    uint32_t control = 0;
    if (::pread(fd, &control, sizeof control, static_cast<off_t>(m.ctl_lo)) != sizeof control ||
        (control & kEnable) == 0)
      return false;
    const uint32_t mask = (control >> 8) & 0xFF;
    const uint64_t stamp = Latched(fd);
    const uint64_t count = ((mask & kReadMask) != 0 ? stamp / 256 : 0) + ((mask & kWriteMask) != 0 ? stamp / 512 : 0);
    value = static_cast<uint32_t>(offset == m.ctr_lo ? count : count >> 32);
    return true;
  }
  return false;
}

}  // namespace platform::sim

// The data fabric's time stamp and performance monitors as the simulated
// device's debugfs register file shows them.
#pragma once

#include <cstdint>

namespace platform::sim {

// Register offsets of the fabric that the model answers.
inline constexpr uint64_t kFabricTimeStampLo = 0x1D5D0;
inline constexpr uint64_t kFabricTimeStampHi = 0x1D5D4;
inline constexpr uint64_t kFabricClock = 0x5C9C8;
// The fabric clock register of a simulated device: 1600 MHz, in tenths.
inline constexpr uint32_t kFabricClockValue = 16000;

// The value of a live fabric register read through `fd` (a register file)
// at `offset`: the time stamp counts at 100 MHz on the monotonic clock, and
// its high word and a monitor enabled by its control register follow the
// stamp last read through `fd` (a monitor counts a fixed share of it, reads
// twice the share of writes).  False for every other
// register, which holds what was last written.
bool FabricRegister(int fd, uint64_t offset, uint32_t &value);

}  // namespace platform::sim

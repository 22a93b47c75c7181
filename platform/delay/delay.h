// Pauses of the device tools' hardware sequences.  On a simulated machine
// nothing waits: the pause is added to a simulated clock instead, so a
// sequence of retries and polls runs at once and its bus time can be told.
#pragma once

#include <cstdint>

namespace platform {

// Pauses for `us` microseconds (restarted when a signal interrupts it).
void DelayUs(uint64_t us);

// Microseconds of pauses taken so far on a simulated machine.
uint64_t SimulatedDelayUs();

}  // namespace platform

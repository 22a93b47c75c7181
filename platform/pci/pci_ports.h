// The two buses behind platform::pci::System(): the real one and the one of
// a simulation root.  Only the unit that chooses between them includes both.
#pragma once

#include <memory>
#include <string>

#include "platform/pci/pci.h"

namespace platform::pci {

// A region of a function mapped read-write from its sysfs resource file.
std::unique_ptr<Mmio> MapResourceFile(const std::string &name, int region, uint64_t size, bool writable,
                                      std::string &error);

// libpciaccess on this machine.
Bus &HardwareBus();

// The functions and simulated boards of $QXSIM_ROOT.
Bus &SimulatedBus();

}  // namespace platform::pci

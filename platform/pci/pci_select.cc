// Chooses the PCI bus of this process: the simulated one under a simulation
// root, the real one otherwise.
#include "platform/paths/paths.h"
#include "platform/pci/pci_ports.h"

namespace platform::pci {

Bus &System() { return Simulated() ? SimulatedBus() : HardwareBus(); }

}  // namespace platform::pci

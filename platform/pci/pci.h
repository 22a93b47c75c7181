// The PCI bus as the device tools use it: find a function by its slot,
// probe its regions and map one of them as 32-bit registers.  On the real
// machine this is libpciaccess; on a simulated machine (QXSIM_ROOT) the
// functions are the root's sys/bus/pci/devices entries, and a region maps
// the simulated device kept in the root's sim/gpu/<name>/ directory (the
// register BAR, region 5) or else the function's resource<N> file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mmio/mmio.h"

namespace platform::pci {

// Map flags, as libpciaccess numbers them.
inline constexpr unsigned kMapWritable = 1, kMapWriteCombine = 2, kMapCacheable = 4;

struct Region {
  uint64_t base_addr = 0;
  uint64_t size = 0;
};

struct Device {
  uint32_t domain = 0, bus = 0, dev = 0, func = 0;
  uint16_t vendor_id = 0, device_id = 0;
  Region regions[6];
  std::string name;        // domain:bus:dev.func, as sysfs names it
  void *handle = nullptr;  // the libpciaccess device on the real bus
};

class Bus {
 public:
  virtual ~Bus() = default;
  // 0, or the library's error number.
  virtual int Init() = 0;
  // Null when no such function exists.
  virtual Device *FindBySlot(uint32_t domain, uint32_t bus, uint32_t dev, uint32_t func) = 0;
  // Every function on the bus, in the library's order (sysfs name order on
  // a simulated machine).
  virtual std::vector<Device *> Devices() = 0;
  // 0, or an error number; fills the regions.
  virtual int Probe(Device &device) = 0;
  // Switches the function's decoding on; 0 or an error number.
  virtual int Enable(Device &device) = 0;
  // Null with `error` set when the region cannot be mapped; the region is
  // unmapped when the result is destroyed.
  virtual std::unique_ptr<Mmio> Map(Device &device, int region, unsigned flags,
                                    std::string &error) = 0;
  // The first `size` bytes of region `region` of the function whose sysfs
  // name is `name`, mapped read-write from its resource<N> file (on a
  // simulated machine, the register BAR of its board when it has one).
  // Null with `error` set when it cannot be mapped.
  virtual std::unique_ptr<Mmio> MapResource(const std::string &name, int region, uint64_t size,
                                            std::string &error) = 0;
};

// The bus of this machine: the simulated one under a simulation root.
Bus &System();

// The address a device must be given for DMA into `virt` (a locked page of
// this process): from /proc/self/pagemap on the real machine; on a
// simulated machine the device runs in this process and takes the virtual
// address itself.
enum class PhysStatus { kOk, kOpenFailed, kSeekFailed, kReadFailed, kNotPresent };
PhysStatus PhysicalAddress(const void *virt, uint64_t &phys);
inline constexpr const char *kPagemapPath = "/proc/self/pagemap";

}  // namespace platform::pci

// RegSmn: PCI sysfs discovery, BAR 5 mapped through the PCI seam, the
// 0x30/0x34 window.
#include "qxcapture/src/register/reg_smn.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/abi/zmu_ids.h"
#include "platform/paths/paths.h"
#include "platform/pci/pci.h"
#include "util/file.h"
#include "util/lwlogger.h"

using util::kLogDebug;
using util::kLogError;
using util::kLogWarning;

namespace {

// Discovers supported devices from their PCI config space and accesses registers through a mapped
// BAR, with no kernel driver involved. Initialize clears old state, runs SearchDevices to fill
// device_array_, then has InitBarBase enable and map BAR 5 of each entry. Each entry owns its
// mapping, and device_ points at the current entry, so it is valid only while the array is left
// alone. Read and Write get the mapping from Window, which fails until Initialize has succeeded.
const char kPciDevices[] = "/sys/bus/pci/devices/";
constexpr uint64_t kSmnIndex = 0x30, kSmnData = 0x34;

}  // namespace

RegSmn::~RegSmn() { Destroy(); }

void RegSmn::Destroy() {
  for (Device &dev : device_array_)
    dev.bar.reset();
  // device_ points into the array, so it must not outlive the entries cleared next.
  device_ = nullptr;
  device_array_.clear();
}

bool RegSmn::SearchDevices() {
  device_array_.clear();
  const std::string root = platform::Resolve(kPciDevices);
  dirent **names = nullptr;
  // alphasort fixes the order of the names, so device numbers follow the PCI addresses and not the
  // order in which the directory happens to be read.
  const int count = scandir(root.c_str(), &names, nullptr, alphasort);
  if (count < 0) {
    LW_LOG(kLogError, "Scandir '%s' failed: %s\n", kPciDevices, std::strerror(errno));
    return false;
  }
  for (int i = 0; i < count; ++i) {
    const std::string name = names[i]->d_name;
    // scandir allocates each entry separately; freeing it right after the copy covers all the
    // continue paths below.
    free(names[i]);
    if (name.empty() || name[0] == '.')
      continue;
    const std::string config_path = std::string(kPciDevices) + name;
    util::FileHandler file;
    const int fd = file.Open(platform::Resolve(config_path + "/config"), O_RDONLY);
    uint32_t ids = 0;
    // A function whose config space can't be read is passed over, so it
    // can't hide the supported devices beside it.
    if (fd < 0) {
      LW_LOG(kLogWarning, "Open '%s' failed: %s\n", config_path + "/config", file.GetError());
      continue;
    }
    if (read(fd, &ids, 4) != 4) {
      LW_LOG(kLogWarning, "Read '%s' failed: %s\n", config_path + "/config", std::strerror(errno));
      continue;
    }
    // Config space begins with the 16-bit vendor id, followed by the device id. Read as one
    // little-endian word, 0x56781234 means vendor 0x1234 and device 0x5678.
    const int vendor = static_cast<int>(ids & 0xFFFF), device = static_cast<int>(ids >> 16);
    if (!IsSupported(vendor, device))
      continue;
    Device dev;
    dev.vendor_id = vendor;
    dev.device_id = device;
    const bool eight = IsTargetDevice(pl_device_array_, device) ||
                       IsTargetDevice(ns_device_array_, device);
    // These counts come from the device id, not from the hardware. They matter beyond display,
    // because RegManager checks bank indices against them.
    dev.se_count = eight ? 8 : 4;
    dev.sh_count_per_se = 1;
    dev.cu_count_per_sh = 16;
    dev.config_path = config_path;
    // The entry must be moved, as its unique_ptr member can't be copied.
    device_array_.push_back(std::move(dev));
    LW_LOG(kLogDebug, "Add zmu by smn, zmu num: %d, device id: 0x%x, pci bus id: %s\n",
           static_cast<int>(device_array_.size() - 1), device, name);
  }
  free(names);
  return true;
}

bool RegSmn::EnableIOMemorySpace(const std::string &config_path) {
  util::FileHandler file;
  const int fd = file.Open(platform::Resolve(config_path), O_RDWR);
  if (fd < 0) {
    LW_LOG(kLogError, "Open '%s' failed: %s\n", config_path, file.GetError());
    return false;
  }
  uint8_t command = 0;
  // Offset 4 is the low byte of the PCI command register, where bit 0 enables I/O space and bit 1
  // memory space. The other bits are kept: 0x04 becomes 0x07.
  if (pread(fd, &command, 1, 4) != 1) {
    LW_LOG(kLogError, "Read '%s' failed: %s\n", config_path, std::strerror(errno));
    return false;
  }
  if ((command & 0x3) != 0x3) {
    command |= 0x3;
    if (pwrite(fd, &command, 1, 4) != 1) {
      LW_LOG(kLogError, "Write '%s' failed: %s\n", config_path, std::strerror(errno));
      return false;
    }
  }
  return true;
}

bool RegSmn::InitBarBase(Device *device) {
  const std::string name = device->config_path.substr(device->config_path.rfind('/') + 1);
  unsigned domain = 0, bus = 0, slot = 0, func = 0;
  // "0000:43:01.0" yields domain 0, bus 0x43, slot 1 and function 0; all four parts are hex and
  // required.
  if (std::sscanf(name.c_str(), "%x:%x:%x.%x", &domain, &bus, &slot, &func) != 4) {
    LW_LOG(kLogError, "Invalid PCI function name '%s'\n", name);
    return false;
  }
  platform::pci::Bus &pci = platform::pci::System();
  if (const int rc = pci.Init(); rc != 0) {
    LW_LOG(kLogError, "PCI init failed: %s\n", std::strerror(rc));
    return false;
  }
  platform::pci::Device *pdev = pci.FindBySlot(domain, bus, slot, func);
  if (pdev == nullptr || pci.Probe(*pdev) != 0) {
    LW_LOG(kLogError, "Probe '%s' failed\n", name);
    return false;
  }
  device->mmreg_base = static_cast<int64_t>(pdev->regions[5].base_addr);
  device->mmreg_len = static_cast<int64_t>(pdev->regions[5].size);
  // Has to precede use of the mapping, since a PCI function does not answer accesses to its memory
  // BARs while memory space is disabled.
  if (!EnableIOMemorySpace(device->config_path + "/config"))
    return false;
  std::string error;
  device->bar = pci.Map(*pdev, 5, platform::pci::kMapWritable, error);
  if (!device->bar) {
    LW_LOG(kLogError, "Map register failed: %s\n", error);
    return false;
  }
  return true;
}

bool RegSmn::Initialize() {
  zmu_num_ = 0;
  Destroy();
  if (!SearchDevices())
    return false;
  if (device_array_.empty()) {
    LW_LOG(kLogError, "No device found, please check environment\n");
    return false;
  }
  for (Device &dev : device_array_)
    if (!InitBarBase(&dev))
      return false;
  // Taken only after the array is complete, because a later push_back could move the entries.
  device_ = &device_array_[0];
  return true;
}

platform::Mmio *RegSmn::Window() {
  if (device_ == nullptr || !device_->bar) {
    LW_LOG(kLogError, "Please initialize the environment first\n");
    return nullptr;
  }
  return device_->bar.get();
}

bool RegSmn::Read(int64_t addr, int &value) {
  platform::Mmio *bar = Window();
  if (bar == nullptr)
    return false;
  // The index and data accesses must stay together; another thread's index write in between would
  // make the data belong to a different register.
  std::lock_guard<std::mutex> hold(access_lock_);
  bar->write32(kSmnIndex, static_cast<uint32_t>(addr));
  value = static_cast<int>(bar->read32(kSmnData));
  return true;
}

bool RegSmn::Write(int64_t addr, int value) {
  platform::Mmio *bar = Window();
  if (bar == nullptr)
    return false;
  std::lock_guard<std::mutex> hold(access_lock_);
  // Every address takes this route, with no direct range as in RegDriver, and only its low 32 bits
  // are used.
  bar->write32(kSmnIndex, static_cast<uint32_t>(addr));
  bar->write32(kSmnData, static_cast<uint32_t>(value));
  return true;
}

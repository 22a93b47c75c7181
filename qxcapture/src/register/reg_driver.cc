// RegDriver: topology discovery and the debugfs register file.
#include "qxcapture/src/register/reg_driver.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/abi/zmu_ids.h"
#include "platform/paths/paths.h"
#include "util/file.h"
#include "util/lwlogger.h"
#include "util/misc.h"

using util::kLogDebug;
using util::kLogError;
using util::kLogWarning;

namespace {

// Finds GPUs through the compute driver's topology nodes and reaches their registers with 4-byte
// transfers on a debugfs file per device. Initialize drops earlier state, lets SearchDevices match
// each accepted node to its DRM instance by PCI bus id, then opens one descriptor per device. The
// descriptors belong to device_array_; reg_fd_ only repeats the current one, set by Initialize and
// OnSelect and put back to -1 by Destroy. Read and Write both go through Access, which refuses to
// run while reg_fd_ is negative.
const char kNodes[] = "/sys/devices/virtual/kfd/kfd/topology/nodes";
const char kDri[] = "/sys/kernel/debug/dri";
// Registers at or above this offset go through the PCIE index/data pair.
constexpr int64_t kDirectLimit = 0x80000;
constexpr off_t kPcieIndex = 0x30, kPcieData = 0x34;

// "%s %d" pairs of a topology properties file, by key.
void ParseProperties(const std::string &text, RegDriverDevice &dev, int &location, int &domain) {
  const char *p = text.c_str();
  char key[1024];
  int value = 0, used = 0;
  // The newline in the format skips any run of whitespace, and %n then stores how many characters
  // were consumed, so p lands on the next key. The loop ends at the end of the text or at the
  // first pair whose value is not a number. Keys that are not listed are skipped.
  while (std::sscanf(p, "%1023s %d\n%n", key, &value, &used) == 2) {
    const std::string k = key;
    if (k == "vendor_id")
      dev.vendor_id = value;
    else if (k == "device_id")
      dev.device_id = value;
    else if (k == "location_id")
      location = value & 0xFFFF;
    else if (k == "domain")
      domain = value;
    else if (k == "array_count")
      dev.se_count = value;
    else if (k == "simd_arrays_per_engine")
      dev.sh_count_per_se = value;
    else if (k == "cu_per_simd_array")
      dev.cu_count_per_sh = value;
    p += used;
  }
}

// The DRM debugfs instance whose name file names this PCI bus id, or -1.
int FindInstance(const std::string &bus_id, bool &dir_failed) {
  const std::string dri = platform::Resolve(kDri);
  DIR *dir = opendir(dri.c_str());
  dir_failed = dir == nullptr;
  if (dir == nullptr) {
    LW_LOG(kLogError, "Open dir '%s' failed: %s\n", kDri, std::strerror(errno));
    return -1;
  }
  int instance = -1;
  while (dirent *entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    std::string text;
    util::File file(dri + "/" + name + "/name");
    if (!file.ReadText(text))
      continue;
    std::vector<std::string> words, parts;
    util::SplitString(text, " ", words);
    if (words.size() < 2)
      continue;
    // The second word has the form key=busid: "dev=0000:03:00.0" splits into "dev" and
    // "0000:03:00.0". The match is an exact string comparison, so bus_id must use the same zero
    // padding and lower-case hex.
    util::SplitString(util::TrimString(words[1], "\n"), "=", parts);
    if (parts.size() >= 2 && util::TrimString(parts[1], "\n") == bus_id) {
      instance = static_cast<int>(std::strtol(name.c_str(), nullptr, 0));
      break;
    }
  }
  closedir(dir);
  return instance;
}

}  // namespace

RegDriver::~RegDriver() { Destroy(); }

void RegDriver::Destroy() {
  // Emptying the list as well makes a second call harmless, which matters because the destructor
  // calls this again after an explicit Destroy.
  for (Device &dev : device_array_)
    if (dev.reg_fd != -1)
      close(dev.reg_fd);
  reg_fd_ = -1;
  device_array_.clear();
}

bool RegDriver::SearchDevices() {
  device_array_.clear();
  const std::string nodes = platform::Resolve(kNodes);
  size_t count = 0;
  std::error_code ec;
  // Only the number of directories is used; the loop below rebuilds the names as 0 to count - 1.
  // If the directory can't be opened, ec takes the error, count stays 0 and Initialize reports
  // that no device was found.
  for (const auto &entry : std::filesystem::directory_iterator(nodes, ec))
    if (entry.is_directory())
      ++count;
  for (size_t i = 0; i < count; ++i) {
    const std::string node = std::string(kNodes) + "/" + std::to_string(i);
    const std::string gpu_id_path = node + "/gpu_id";
    if (access(platform::Resolve(gpu_id_path).c_str(), F_OK) != 0)
      continue;
    std::string text;
    if (!util::File(platform::Resolve(gpu_id_path)).ReadText(text)) {
      LW_LOG(kLogError, "Read '%s' failed: %s\n", gpu_id_path, util::GetLastError());
      return false;
    }
    // The topology also lists CPU nodes, whose gpu_id is 0.
    if (std::strtoll(text.c_str(), nullptr, 0) == 0)
      continue;
    const std::string props_path = node + "/properties";
    std::string props;
    if (!util::File(platform::Resolve(props_path)).ReadText(props)) {
      LW_LOG(kLogError, "Read '%s' failed: %s\n", props_path, util::GetLastError());
      return false;
    }
    Device dev;
    int location = 0, domain = 0;
    ParseProperties(props, dev, location, domain);
    // A GPU this tool does not know is passed over, so it can't hide the
    // supported devices beside it.
    if (dev.vendor_id != 0x1002 && dev.vendor_id != ZMU_VENDOR_ID) {
      LW_LOG(kLogWarning, "Unsupport vendor id: 0X%X\n", dev.vendor_id);
      continue;
    }
    if (!IsSupported(dev.vendor_id, dev.device_id)) {
      LW_LOG(kLogWarning, "Unsupport device: 0X%X\n", dev.device_id);
      continue;
    }
    char bus_id[32];
    // location holds the bus in bits 8 to 15 and the slot in bits 3 to 7; the function is fixed at
    // 0. With domain 0, 0x4308 gives bus 0x43 and slot 1, so "0000:43:01.0".
    std::snprintf(bus_id, sizeof bus_id, "%04x:%02x:%02x.0", domain & 0xFFFF, location >> 8,
                  (location >> 3) & 0x1F);
    bool dir_failed = false;
    dev.instance = FindInstance(bus_id, dir_failed);
    if (dir_failed)
      return false;
    if (dev.instance < 0) {
      LW_LOG(kLogError, "Get instance failed, there is no matching node\n");
      return false;
    }
    device_array_.push_back(dev);
    LW_LOG(kLogDebug,
           "Add zmu by driver, zmu num: %d, node id: %d, instance: %d, device id: 0x%x, pci bus "
           "id: %s\n",
           static_cast<int>(device_array_.size() - 1), static_cast<int>(i), dev.instance,
           dev.device_id, bus_id);
  }
  return true;
}

bool RegDriver::Initialize() {
  zmu_num_ = 0;
  // Must come before SearchDevices, which clears the list without closing the descriptors in it.
  Destroy();
  if (!SearchDevices())
    return false;
  if (device_array_.empty()) {
    LW_LOG(kLogError, "No device found, please check environment\n");
    return false;
  }
  for (Device &dev : device_array_) {
    const std::string path = std::string(kDri) + "/" + std::to_string(dev.instance) + "/amdgpu_regs";
    dev.reg_fd = open(platform::Resolve(path).c_str(), O_RDWR | O_CLOEXEC);
    // Descriptors opened so far stay in the list for the next Destroy to close, and reg_fd_ is
    // still -1, so Access keeps refusing.
    if (dev.reg_fd < 0) {
      LW_LOG(kLogError, "Open '%s' failed: %s\n", path, std::strerror(errno));
      return false;
    }
  }
  reg_fd_ = device_array_[0].reg_fd;
  return true;
}

int RegDriver::GetInstance(int n) {
  const Device *d = DeviceAt(n);
  return d != nullptr ? d->instance : -1;
}

bool RegDriver::Access(int64_t addr, bool write, int &value) {
  if (reg_fd_ < 0) {
    LW_LOG(kLogError, "Please initialize the environment first\n");
    return false;
  }
  // Held over both steps of an indexed access; otherwise another thread could change the index
  // before the data is transferred.
  std::lock_guard<std::mutex> hold(access_lock_);
  off_t offset = static_cast<off_t>(addr);
  // 0x30800 is used directly as the file offset, while 0x90000 is first written to the index at
  // 0x30 and its value then moves through 0x34. Error messages therefore show 0x34 for such
  // registers.
  if (addr >= kDirectLimit) {
    const uint32_t index = static_cast<uint32_t>(addr);
    if (pwrite(reg_fd_, &index, 4, kPcieIndex) != 4) {
      LW_LOG(kLogError, "Write 0X%lX failed: %s\n", static_cast<unsigned long>(kPcieIndex),
             std::strerror(errno));
      return false;
    }
    offset = kPcieData;
  }
  const ssize_t n = write ? pwrite(reg_fd_, &value, 4, offset) : pread(reg_fd_, &value, 4, offset);
  if (n != 4) {
    // A short transfer does not set errno, so it gets its own text.
    const char *why = n < 0 ? std::strerror(errno) : "short transfer";
    if (write)
      LW_LOG(kLogError, "Write 0X%lX failed: %s\n", static_cast<unsigned long>(offset), why);
    else
      LW_LOG(kLogError, "Read 0X%lX failed: %s\n", static_cast<unsigned long>(offset), why);
    return false;
  }
  return true;
}

bool RegDriver::Read(int64_t addr, int &value) { return Access(addr, false, value); }

bool RegDriver::Write(int64_t addr, int value) { return Access(addr, true, value); }

// Finding, checking and holding the compute devices of the host.
#include "qxmgr/device/device_manager.h"

#include <dirent.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/driver/driver_port.h"
#include "platform/abi/zmu_ids.h"
#include "platform/paths/paths.h"
#include "qxmgr/device/device_driver.h"
#include "qxmgr/device/device_smn.h"
#include "util/directory.h"
#include "util/file.h"
#include "util/lwlogger.h"
#include "util/misc.h"
#include "util/path.h"

namespace {

constexpr int kAmdVendorId = 0x1002;
const char *const kKfdNodesDir = "/sys/devices/virtual/kfd/kfd/topology/nodes";
const char *const kDriDebugDir = "/sys/kernel/debug/dri";
const char *const kPciDevicesDir = "/sys/bus/pci/devices/";

bool ReadText(const std::string &path, std::string &text) {
  text.clear();
  util::File file(platform::Resolve(path));
  if (file.ReadText(text))
    return true;
  LW_ERROR("Read '%s' failed: %s\n", path, util::GetLastError());
  return false;
}

// The register request unless QXRWREG_USE_IOCTL is set to something other
// than 1.
bool UseRegisterRequest() {
  const char *value = getenv("QXRWREG_USE_IOCTL");
  if (value == nullptr)
    return true;
  return strtol(value, nullptr, 10) == 1;
}

struct NodeIds {
  int vendor_id = 0;
  int device_id = 0;
  uint16_t location_id = 0;
  uint32_t domain = 0;
};

NodeIds ScanNodeIds(const std::string &text) {
  NodeIds ids;
  size_t offset = 0;
  while (offset < text.size()) {
    char name[256] = {};
    long long value = 0;
    int consumed = 0;
    if (sscanf(text.c_str() + offset, "%255s %lld\n%n", name, &value, &consumed) != 2 ||
        consumed <= 0)
      break;
    if (strcmp(name, "vendor_id") == 0)
      ids.vendor_id = static_cast<int>(value);
    else if (strcmp(name, "device_id") == 0)
      ids.device_id = static_cast<int>(value);
    else if (strcmp(name, "location_id") == 0)
      ids.location_id = static_cast<uint16_t>(value);
    else if (strcmp(name, "domain") == 0)
      ids.domain = static_cast<uint32_t>(value);
    offset += static_cast<size_t>(consumed);
  }
  return ids;
}

// The debugfs DRM instance whose name file names the PCI address; -1 when
// none does, -2 when the directory cannot be read.
int FindDriInstance(const std::string &pci_address) {
  DIR *dp = opendir(platform::Resolve(kDriDebugDir).c_str());
  if (dp == nullptr) {
    LW_ERROR("Open dir '%s' failed: %s\n", kDriDebugDir, strerror(errno));
    return -2;
  }
  int instance = -1;
  struct dirent *entry;
  while ((entry = readdir(dp)) != nullptr) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
      continue;
    std::string text;
    util::File file(platform::Resolve(std::string(kDriDebugDir) + "/" + entry->d_name + "/name"));
    if (!file.ReadText(text))
      continue;
    std::vector<std::string> words;
    util::SplitString(text, " ", words);
    if (words.size() < 2)
      continue;
    std::vector<std::string> parts;
    util::SplitString(words[1], "=", parts);
    if (parts.size() < 2)
      continue;
    if (util::TrimString(parts[1], "\n") == pci_address) {
      instance = static_cast<int>(strtoul(entry->d_name, nullptr, 0));
      break;
    }
  }
  closedir(dp);
  return instance;
}

}  // namespace

DeviceManager::~DeviceManager() {
  std::lock_guard<std::mutex> lock(access_lock_);
  DestroyDevices();
  std::lock_guard<std::mutex> mkfd_lock(mkfd_lock_);
  CloseMkfdLocked();
}

void DeviceManager::DestroyDevices() { device_array_.clear(); }

void DeviceManager::UnLoadDevices() {
  std::lock_guard<std::mutex> lock(access_lock_);
  DestroyDevices();
}

bool DeviceManager::OpenMkfdLocked() {
  CloseMkfdLocked();
  int fd = platform::Driver().Open(kMkfdPath, O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    LW_ERROR("Open mkfd failed: %s\n", strerror(errno));
    mkfd_fd_ = -1;
    return false;
  }
  mkfd_fd_ = fd;
  return true;
}

void DeviceManager::CloseMkfdLocked() {
  if (mkfd_fd_ >= 0)
    platform::Driver().Close(mkfd_fd_);
  mkfd_fd_ = -1;
}

bool DeviceManager::OpenMkfd() {
  std::lock_guard<std::mutex> lock(mkfd_lock_);
  return OpenMkfdLocked();
}

void DeviceManager::CloseMkfd() {
  std::lock_guard<std::mutex> lock(mkfd_lock_);
  CloseMkfdLocked();
}

bool DeviceManager::IsMkfdOpened() {
  std::lock_guard<std::mutex> lock(mkfd_lock_);
  return mkfd_fd_ >= 0;
}

bool DeviceManager::MkfdIoctl(uint64_t request, void *args) {
  std::lock_guard<std::mutex> lock(mkfd_lock_);
  if (mkfd_fd_ < 0) {
    LW_ERROR("Mkfd file descriptor not opened yet.\n");
    errno = EBADF;
    return false;
  }
  return platform::IoctlRetrying(mkfd_fd_, static_cast<unsigned long>(request), args) >= 0;
}

bool DeviceManager::LoadDevices(bool has_driver) {
  std::lock_guard<std::mutex> lock(access_lock_);
  DestroyDevices();
  bool found;
  if (has_driver) {
    {
      std::lock_guard<std::mutex> mkfd_lock(mkfd_lock_);
      if (mkfd_fd_ < 0 && !OpenMkfdLocked())
        return false;
    }
    found = SearchDevicesByDriver();
  } else {
    found = SearchDevicesBySmn();
  }
  if (!found) {
    DestroyDevices();
    return false;
  }
  if (device_array_.empty()) {
    LW_ERROR("No device found, please check environment\n");
    return false;
  }
  for (const std::unique_ptr<DeviceBase> &device : device_array_) {
    if (!device->Load()) {
      LW_ERROR("Load device failed\n");
      DestroyDevices();
      return false;
    }
  }
  LW_INFO("The device manager loaded %d device by %s\n", static_cast<int>(device_array_.size()),
          has_driver ? "driver" : "smn");
  return true;
}

bool DeviceManager::SearchDevicesByDriver() {
  device_array_.clear();
  std::vector<std::string> dirs;
  util::Directory::GetDirectories(platform::Resolve(kKfdNodesDir), false, "", dirs);
  size_t count = dirs.size();
  bool use_ioctl = UseRegisterRequest();

  for (size_t i = 0; i < count; ++i) {
    std::string node = std::string(kKfdNodesDir) + "/" + std::to_string(i);
    std::string gpu_id_path = node + "/gpu_id";
    if (!util::Path::IsPathExists(platform::Resolve(gpu_id_path)))
      continue;
    std::string text;
    if (!ReadText(gpu_id_path, text))
      return false;
    uint32_t gpu_id = static_cast<uint32_t>(strtoul(text.c_str(), nullptr, 0));
    if (gpu_id == 0)
      continue;
    if (!ReadText(node + "/properties", text))
      return false;
    NodeIds ids = ScanNodeIds(text);
    if (!IsVendorSupported(ids.vendor_id)) {
      LW_ERROR("Unsupported vendor id: 0X%X\n", ids.vendor_id);
      return false;
    }
    if (!IsDeviceSupported(ids.vendor_id, ids.device_id)) {
      LW_ERROR("Unsupported device: 0X%X\n", ids.device_id);
      return false;
    }
    int instance = 0;
    if (!use_ioctl) {
      char address[32];
      snprintf(address, sizeof(address), "%04x:%02x:%02x.0", ids.domain, ids.location_id >> 8,
               (ids.location_id >> 3) & 0x1F);
      instance = FindDriInstance(address);
      if (instance == -2)
        return false;
      if (instance < 0) {
        LW_ERROR("Get instance failed, there is no matching node\n");
        return false;
      }
    }
    device_array_.push_back(std::make_unique<DeviceDriver>(
        ids.vendor_id, ids.device_id, instance, gpu_id, use_ioctl,
        [this](uint64_t request, void *args) { return MkfdIoctl(request, args); }));
  }
  return true;
}

bool DeviceManager::SearchDevicesBySmn() {
  device_array_.clear();
  struct dirent **names = nullptr;
  int n = scandir(platform::Resolve(kPciDevicesDir).c_str(), &names, nullptr, alphasort);
  if (n < 0) {
    LW_ERROR("Scandir '%s' failed: %s\n", kPciDevicesDir, strerror(errno));
    return false;
  }
  bool ok = true;
  for (int i = 0; i < n; ++i) {
    std::string name = names[i]->d_name;
    if (!ok || name.empty() || name[0] == '.')
      continue;
    std::string dir = std::string(kPciDevicesDir) + name;
    std::string config = dir + "/config";
    util::FileHandler handler;
    FILE *fp = handler.Open(platform::Resolve(config), "rb");
    if (fp == nullptr) {
      LW_ERROR("Open '%s' failed: %s\n", config, handler.GetError());
      ok = false;
      continue;
    }
    uint8_t head[4] = {};
    if (fread(head, 1, 4, fp) != 4) {
      LW_ERROR("Read '%s' failed: %s\n", config, strerror(errno));
      ok = false;
      continue;
    }
    int vendor_id = head[0] | head[1] << 8;
    int device_id = head[2] | head[3] << 8;
    if (IsVendorSupported(vendor_id) && IsDeviceSupported(vendor_id, device_id))
      device_array_.push_back(std::make_unique<DeviceSmn>(vendor_id, device_id, dir));
  }
  for (int i = 0; i < n; ++i)
    free(names[i]);
  free(names);
  return ok;
}

bool DeviceManager::CheckDevicesCompatible() {
  std::lock_guard<std::mutex> lock(access_lock_);
  for (size_t k = 1; k < device_array_.size(); ++k) {
    DeviceFamily a = device_array_[k]->GetDeviceFamily();
    DeviceFamily b = device_array_[k - 1]->GetDeviceFamily();
    bool mixed_ok = (a == FAMILY_PELLAM && b == FAMILY_TORVAN) ||
                    (a == FAMILY_TORVAN && b == FAMILY_PELLAM);
    if (a != b && !mixed_ok) {
      LW_ERROR("Device %d:0x%x is incompatible with %d:0x%x\n", static_cast<int>(k),
               device_array_[k]->GetDeviceId(), static_cast<int>(k - 1),
               device_array_[k - 1]->GetDeviceId());
      return false;
    }
  }
  return true;
}

int DeviceManager::GetDeviceCount() {
  std::lock_guard<std::mutex> lock(access_lock_);
  return static_cast<int>(device_array_.size());
}

DeviceBase *DeviceManager::GetDevice(int index) {
  std::lock_guard<std::mutex> lock(access_lock_);
  if (index < 0 || index >= static_cast<int>(device_array_.size())) {
    LW_ERROR("Invalid zmu number, only %d zmu\n", static_cast<int>(device_array_.size()));
    return nullptr;
  }
  return device_array_[static_cast<size_t>(index)].get();
}

bool DeviceManager::IsVendorSupported(int vendor_id) {
  return vendor_id == kAmdVendorId || vendor_id == ZMU_VENDOR_ID;
}

bool DeviceManager::IsDeviceSupported(int vendor_id, int device_id) {
  if (vendor_id == kAmdVendorId)
    return (device_id & 0xFFF0) == 0x66A0;
  if (vendor_id == ZMU_VENDOR_ID)
    return DeviceBase::GetDeviceFamily(vendor_id, device_id) != FAMILY_INVALID;
  return true;
}

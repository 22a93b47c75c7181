// Register access through /sys/kernel/debug/dri/<instance>/amdgpu_regs.
#include "qx-smi/smi/smi_register.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/driver/driver_port.h"
#include "platform/paths/paths.h"
#include "qx-smi/smi/smi_optional.h"
#include "qx-smi/utils/logger.h"

namespace {

// Opens a device's register file and moves one 32-bit word at a time through it. Load must succeed
// before ReadRegister or WriteRegister, which both end in Transfer. The descriptor reg_fd_ is
// shared state guarded by access_lock_, and -1 means closed.
const std::string dri_path = "/dri";
constexpr long kIndexReg = 0x30;
constexpr long kDataReg = 0x34;
constexpr long kDirectLimit = 0x80000;

}  // namespace

RegisterDevice::RegisterDevice(int device_id, int instance) : device_id_(device_id), instance_(instance) {}

RegisterDevice::~RegisterDevice() {
  std::lock_guard<std::mutex> hold(access_lock_);
  if (reg_fd_ >= 0)
    platform::Driver().Close(reg_fd_);
  reg_fd_ = -1;
}

// A repeated Load closes the earlier descriptor first, so a failed open leaves the object unloaded
// instead of on the old file.
bool RegisterDevice::Load() {
  std::lock_guard<std::mutex> hold(access_lock_);
  if (reg_fd_ >= 0)
    platform::Driver().Close(reg_fd_);
  reg_fd_ = -1;
  std::string path = debugprefix + dri_path + "/" + std::to_string(instance_) + dri_register_path;
  int fd = platform::Driver().Open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    SMI_ERROR("Open '%s' failed: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  reg_fd_ = fd;
  return true;
}

void RegisterDevice::UnLoad() {
  std::lock_guard<std::mutex> hold(access_lock_);
  if (reg_fd_ >= 0)
    platform::Driver().Close(reg_fd_);
  reg_fd_ = -1;
}

int RegisterDevice::GetDeviceId() { return device_id_; }

bool RegisterDevice::Transfer(long addr, uint32_t *value, bool write) {
  // The lock spans both the index write and the data access; if it were released between them,
  // another thread could change the index and the word would belong to a different register.
  std::lock_guard<std::mutex> hold(access_lock_);
  if (reg_fd_ <= 0) {  // 0 is never the register file
    SMI_ERROR("The register device is not loaded\n");
    return false;
  }
  platform::DriverPort &port = platform::Driver();
  if (addr >= kDirectLimit) {
    // For address 0x80010, the value 0x80010 is written at offset 0x30 and the transfer then runs
    // at 0x34.
    uint32_t index = static_cast<uint32_t>(addr);
    if (port.Pwrite(reg_fd_, &index, 4, kIndexReg) != 4) {
      SMI_ERROR("Write 0X%lX failed: %s\n", kIndexReg, std::strerror(errno));
      return false;
    }
    addr = kDataReg;
  }
  uint32_t word = write ? *value : 0;
  ssize_t n = write ? port.Pwrite(reg_fd_, &word, 4, addr) : port.Pread(reg_fd_, &word, 4, addr);
  if (n != 4) {
    // A short count sets no errno, so it is reported as EIO.
    const char *reason = std::strerror(n < 0 ? errno : EIO);
    if (write)
      SMI_ERROR("Write 0X%lX failed: %s\n", addr, reason);
    else
      SMI_ERROR("Read 0X%lX failed: %s\n", addr, reason);
    return false;
  }
  if (!write)
    *value = word;
  return true;
}

bool RegisterDevice::ReadRegister(long addr, uint32_t &value) { return Transfer(addr, &value, false); }

bool RegisterDevice::WriteRegister(long addr, uint32_t value) { return Transfer(addr, &value, true); }

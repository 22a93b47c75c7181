// Register access of devices that the kernel driver owns.
#include "qxmgr/device/device_driver.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/abi/mkfd_ioctl.h"
#include "platform/paths/paths.h"
#include "util/lwlogger.h"

DeviceDriver::DeviceDriver(int vendor_id, int device_id, int instance, uint32_t gpu_id,
                           bool use_ioctl, const MkfdIoctlFn &mkfd_ioctl)
    : vendor_id_(vendor_id),
      device_id_(device_id),
      instance_(instance),
      gpu_id_(gpu_id),
      use_ioctl_(use_ioctl),
      mkfd_ioctl_(mkfd_ioctl) {}

DeviceDriver::~DeviceDriver() {
  UnLoad();
  mkfd_ioctl_ = nullptr;
}

DeviceFamily DeviceDriver::GetDeviceFamily() {
  return DeviceBase::GetDeviceFamily(vendor_id_, device_id_);
}

void DeviceDriver::CloseRegisterFile() {
  if (reg_fd_ >= 0)
    close(reg_fd_);
  reg_fd_ = -1;
}

bool DeviceDriver::Load() {
  std::lock_guard<std::mutex> lock(access_lock_);
  CloseRegisterFile();
  if (use_ioctl_)
    return true;
  std::string path = "/sys/kernel/debug/dri/" + std::to_string(instance_) + "/amdgpu_regs";
  int fd = open(platform::Resolve(path).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    LW_ERROR("Open '%s' failed: %s\n", path, strerror(errno));
    return false;
  }
  reg_fd_ = fd;
  return true;
}

void DeviceDriver::UnLoad() {
  std::lock_guard<std::mutex> lock(access_lock_);
  CloseRegisterFile();
}

void DeviceDriver::Destroy() { CloseRegisterFile(); }

bool DeviceDriver::ReadRegister(int64_t addr, uint32_t &value) {
  return AccessRegister(true, addr, value);
}

bool DeviceDriver::WriteRegister(int64_t addr, uint32_t value) {
  return AccessRegister(false, addr, value);
}

bool DeviceDriver::AccessRegister(bool is_read, int64_t addr, uint32_t &value) {
  std::lock_guard<std::mutex> lock(access_lock_);
  if (use_ioctl_)
    return AccessByIoctl(is_read, addr, value);
  // Descriptor 0 is a valid register file; only -1 means not loaded.
  if (reg_fd_ < 0) {
    LW_ERROR("The device is not loaded\n");
    return false;
  }
  return AccessByDebugfs(is_read, addr, value);
}

bool DeviceDriver::AccessByIoctl(bool is_read, int64_t addr, uint32_t &value) {
  if (!mkfd_ioctl_) {
    LW_ERROR("Invalid MkfdIoctl function.\n");
    return false;
  }
  mkfd_ioctl_regs_op_args args = {};
  args.gpu_id = gpu_id_;
  args.read = is_read;
  args.reg = static_cast<uint32_t>(addr);
  if (!is_read)
    args.value = value;
  if (!mkfd_ioctl_(MKFD_IOC_REGS_OP, &args)) {
    if (is_read)
      LW_ERROR("Read 0X%lX failed: %s\n", static_cast<unsigned long>(addr), strerror(errno));
    else
      LW_ERROR("Write 0X%lX failed: %s\n", static_cast<unsigned long>(addr), strerror(errno));
    return false;
  }
  if (is_read)
    value = args.value;
  return true;
}

bool DeviceDriver::AccessByDebugfs(bool is_read, int64_t addr, uint32_t &value) {
  int64_t offset = addr;
  if (addr >= kDirectLimit) {
    if (lseek(reg_fd_, kIndexOffset, SEEK_SET) < 0) {
      LW_ERROR("Seek 0X%lX failed: %s\n", static_cast<unsigned long>(kIndexOffset),
               strerror(errno));
      return false;
    }
    uint32_t index = static_cast<uint32_t>(addr);
    if (write(reg_fd_, &index, 4) != 4) {
      LW_ERROR("Write 0X%lX failed: %s\n", static_cast<unsigned long>(kIndexOffset),
               strerror(errno));
      return false;
    }
    offset = kDataOffset;
  }
  if (lseek(reg_fd_, offset, SEEK_SET) < 0) {
    LW_ERROR("Seek 0X%lX failed: %s\n", static_cast<unsigned long>(offset), strerror(errno));
    return false;
  }
  if (is_read) {
    uint32_t word = 0;
    if (read(reg_fd_, &word, 4) != 4) {
      LW_ERROR("Read 0X%lX failed: %s\n", static_cast<unsigned long>(offset), strerror(errno));
      return false;
    }
    value = word;
  } else if (write(reg_fd_, &value, 4) != 4) {
    LW_ERROR("Write 0X%lX failed: %s\n", static_cast<unsigned long>(offset), strerror(errno));
    return false;
  }
  return true;
}

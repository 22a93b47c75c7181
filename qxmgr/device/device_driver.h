// A device reached through the kernel driver: registers go through the
// /dev/mkfd register request or through the DRM debugfs register file.
#pragma once

#include <cstdint>
#include <functional>

#include "qxmgr/device/device_base.h"

// Issues one /dev/mkfd request (code, argument record); true on success.
using MkfdIoctlFn = std::function<bool(uint64_t, void *)>;

class DeviceDriver : public DeviceBase {
 public:
  // Addresses from here on go through the index/data pair of the file.
  static constexpr int64_t kDirectLimit = 0x80000;
  static constexpr int64_t kIndexOffset = 0x30;
  static constexpr int64_t kDataOffset = 0x34;

  DeviceDriver(int vendor_id, int device_id, int instance, uint32_t gpu_id, bool use_ioctl,
               const MkfdIoctlFn &mkfd_ioctl);
  ~DeviceDriver() override;

  bool Load() override;
  void UnLoad() override;
  int GetDeviceId() override { return device_id_; }
  DeviceFamily GetDeviceFamily() override;
  bool ReadRegister(int64_t addr, uint32_t &value) override;
  bool WriteRegister(int64_t addr, uint32_t value) override;
  void Destroy();

  int GetVendorId() const { return vendor_id_; }
  int GetInstance() const { return instance_; }
  uint32_t GetGpuId() const { return gpu_id_; }
  bool IsUseIoctl() const { return use_ioctl_; }

 private:
  bool AccessRegister(bool is_read, int64_t addr, uint32_t &value);
  bool AccessByIoctl(bool is_read, int64_t addr, uint32_t &value);
  bool AccessByDebugfs(bool is_read, int64_t addr, uint32_t &value);
  void CloseRegisterFile();

  int vendor_id_;
  int device_id_;
  int instance_;
  uint32_t gpu_id_;
  int reg_fd_ = -1;
  bool use_ioctl_;
  MkfdIoctlFn mkfd_ioctl_;
};

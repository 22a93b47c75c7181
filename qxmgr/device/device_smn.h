// A device reached without the kernel driver: 32-bit SMN registers through
// the index/data window of its mapped register BAR (BAR 5).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/mmio/mmio.h"

#include "qxmgr/device/device_base.h"

class DeviceSmn : public DeviceBase {
 public:
  static constexpr int64_t kSmnIndexOffset = 0x30;
  static constexpr int64_t kSmnDataOffset = 0x34;

  // config_path: the PCI function's sysfs directory.
  DeviceSmn(int vendor_id, int device_id, const std::string &config_path);
  ~DeviceSmn() override;

  bool Load() override;
  void UnLoad() override;
  int GetDeviceId() override { return device_id_; }
  DeviceFamily GetDeviceFamily() override;
  bool ReadRegister(int64_t addr, uint32_t &value) override;
  bool WriteRegister(int64_t addr, uint32_t value) override;
  void Destroy();

  const std::string &GetConfigPath() const { return config_path_; }
  int64_t GetBarBase() const { return mmreg_base_; }
  int64_t GetBarLength() const { return mmreg_len_; }
  bool IsLoaded() const { return bar_ != nullptr; }

 private:
  bool InitBarBase();
  bool EnableIOMemorySpace();
  // One 32-bit access through the index/data window.
  bool AccessRegister(bool is_read, int64_t addr, uint32_t &value);
  void Release();

  int vendor_id_;
  int device_id_;
  int64_t mmreg_base_ = 0;
  int64_t mmreg_len_ = 0;
  std::unique_ptr<platform::Mmio> bar_;
  std::string config_path_;
};

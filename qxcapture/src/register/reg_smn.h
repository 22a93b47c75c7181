// The driverless register back end: supported PCI functions found in sysfs,
// their register BAR mapped through the PCI seam, every register reached
// through the BAR's index/data window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/mmio/mmio.h"
#include "qxcapture/src/register/reg_base.h"

struct RegSmnDevice : DeviceFacts {
  int64_t mmreg_base = 0;
  int64_t mmreg_len = 0;
  std::string config_path;
  std::unique_ptr<platform::Mmio> bar;  // the mapped register BAR
};

class RegSmn : public DeviceListBackend<RegSmnDevice> {
 public:
  using Device = RegSmnDevice;

  RegSmn() = default;
  ~RegSmn() override;

  bool Initialize() override;
  void Destroy() override;
  int GetInstance(int) override { return -1; }
  bool Read(int64_t addr, int &value) override;
  bool Write(int64_t addr, int value) override;

  bool SearchDevices();
  bool InitBarBase(Device *device);
  static bool EnableIOMemorySpace(const std::string &config_path);

 private:
  void OnSelect(Device &device) override { device_ = &device; }
  // The window of the current device, or null with the message.
  platform::Mmio *Window();

  Device *device_ = nullptr;
};

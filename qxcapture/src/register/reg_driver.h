// The driver register back end: GPU nodes of the compute driver's topology,
// reached through the DRM debugfs register file of each.
#pragma once

#include <string>
#include <vector>

#include "qxcapture/src/register/reg_base.h"

struct RegDriverDevice : DeviceFacts {
  int instance = -1;
  int reg_fd = -1;
};

class RegDriver : public DeviceListBackend<RegDriverDevice> {
 public:
  using Device = RegDriverDevice;

  RegDriver() = default;
  ~RegDriver() override;

  bool Initialize() override;
  void Destroy() override;
  int GetInstance(int n) override;
  bool Read(int64_t addr, int &value) override;
  bool Write(int64_t addr, int value) override;

  bool SearchDevices();

 private:
  void OnSelect(Device &device) override { reg_fd_ = device.reg_fd; }
  bool Access(int64_t addr, bool write, int &value);

  int reg_fd_ = -1;
};

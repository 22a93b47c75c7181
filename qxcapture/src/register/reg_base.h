// The register back ends' common base: the supported devices and their chip
// families, the register catalogue's row types, and the abstract access.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

enum ChipFamily {
  CHIPF_INVALID = 0,
  CHIPF_VEGA20 = 1,
  CHIPF_ORVIK = 2,
  CHIPF_PELLAM = 3,
  CHIPF_NESTA = 4,
};

// One field of a catalogued register: bits [start, stop] and its default.
struct RegBitfield {
  const char *name;
  int32_t start;
  int32_t stop;
  int32_t value;
};

// One catalogued register; `bits` ends with a row whose name is null.
struct Register {
  int64_t addr;
  const char *name;
  const RegBitfield *bits;
};

// The catalogue, ended by a row whose addr is 0.
extern const Register s_registers[];

class RegBase {
 public:
  virtual ~RegBase() = default;

  virtual bool Initialize() = 0;
  virtual void Destroy() = 0;
  virtual bool SetDevice(int n) = 0;
  virtual int GetInstance(int n) = 0;
  virtual int GetDeviceId(int n) = 0;
  virtual int GetSECount(int n) = 0;
  virtual int GetSHCountPerSE(int n) = 0;
  virtual int GetCUCountPerSH(int n) = 0;
  virtual ChipFamily GetChipFamily(int device_id);
  virtual bool Read(int64_t addr, int &value) = 0;
  virtual bool Write(int64_t addr, int value) = 0;
  virtual int GetDeviceCount() = 0;

  static bool IsTargetDevice(const std::vector<int> &table, int device_id);
  // Whether a PCI function of this vendor and device id is supported.
  static bool IsSupported(int vendor_id, int device_id);

  static const std::vector<int> vg_device_array_;
  static const std::vector<int> ov_device_array_;
  static const std::vector<int> pl_device_array_;
  static const std::vector<int> ns_device_array_;

 protected:
  std::mutex access_lock_;
};

// Facts of one device that every back end keeps.
struct DeviceFacts {
  int device_id = 0, vendor_id = 0;
  int se_count = 0, sh_count_per_se = 0, cu_count_per_sh = 0;
};

// A back end over a list of devices, numbered from 0 in the order found,
// one of them current.  Device is derived from DeviceFacts.
template <typename Device>
class DeviceListBackend : public RegBase {
 public:
  bool SetDevice(int n) override;
  int GetDeviceId(int n) override { return Fact(n, &DeviceFacts::device_id, -1); }
  int GetSECount(int n) override { return Fact(n, &DeviceFacts::se_count, 0); }
  int GetSHCountPerSE(int n) override { return Fact(n, &DeviceFacts::sh_count_per_se, 0); }
  int GetCUCountPerSH(int n) override { return Fact(n, &DeviceFacts::cu_count_per_sh, 0); }
  int GetDeviceCount() override { return static_cast<int>(device_array_.size()); }

 protected:
  // Device n (below 0: the current one), or null with the message for an
  // index out of range.
  const Device *DeviceAt(int n);
  // Called when device n becomes current.
  virtual void OnSelect(Device &) {}

  int zmu_num_ = 0;
  std::vector<Device> device_array_;

 private:
  int Fact(int n, int DeviceFacts::*field, int missing) {
    const Device *d = DeviceAt(n);
    return d != nullptr ? d->*field : missing;
  }
};

void LogInvalidDevice(int count);

template <typename Device>
bool DeviceListBackend<Device>::SetDevice(int n) {
  if (n < 0 || n >= GetDeviceCount()) {
    LogInvalidDevice(GetDeviceCount());
    return false;
  }
  zmu_num_ = n;
  OnSelect(device_array_[n]);
  return true;
}

template <typename Device>
const Device *DeviceListBackend<Device>::DeviceAt(int n) {
  if (n < 0)
    n = zmu_num_;
  if (n >= GetDeviceCount()) {
    LogInvalidDevice(GetDeviceCount());
    return nullptr;
  }
  return &device_array_[n];
}

// The service's device interface: chip families, register access and the
// board-configuration flash object that every device carries.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "qxmgr/device/device_config.h"

enum DeviceFamily : int32_t {
  FAMILY_INVALID = -1,
  FAMILY_VEGA20 = 0,
  FAMILY_ORVIK = 1,
  FAMILY_PELLAM = 2,
  FAMILY_TORVAN = 3,
  FAMILY_NESTAA0 = 4,
  FAMILY_NESTAB0 = 5,
};

using UIntArray = std::vector<uint32_t>;

class DeviceBase {
 public:
  DeviceBase();
  virtual ~DeviceBase();
  DeviceBase(const DeviceBase &) = delete;
  DeviceBase &operator=(const DeviceBase &) = delete;

  virtual bool Load() = 0;
  virtual void UnLoad() = 0;
  virtual int GetDeviceId() = 0;
  virtual DeviceFamily GetDeviceFamily() = 0;
  virtual bool ReadRegister(int64_t addr, uint32_t &value) = 0;
  virtual bool WriteRegister(int64_t addr, uint32_t value) = 0;
  virtual DeviceConfig &GetDeviceConfig();
  // "r:<addr>" and "w:<addr>:<value>" items separated by ","; every item is
  // checked before the first access.  Read values are appended to vals.
  virtual bool RWRegisterList(const std::string &list, UIntArray &vals);

  static DeviceFamily GetDeviceFamily(int vendor_id, int device_id);

 protected:
  std::mutex access_lock_;
  DeviceConfig device_config_;
};

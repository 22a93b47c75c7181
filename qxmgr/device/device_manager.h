// The service's list of compute devices, found through the kernel driver's
// KFD topology or on the PCI bus, and its handle of /dev/mkfd.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "qxmgr/device/device_base.h"

class DeviceManager {
 public:
  static constexpr const char *kMkfdPath = "/dev/mkfd";

  DeviceManager() = default;
  ~DeviceManager();
  DeviceManager(const DeviceManager &) = delete;
  DeviceManager &operator=(const DeviceManager &) = delete;

  // Replaces the device list: through the driver when has_driver, else by
  // PCI configuration space; every device is loaded.
  bool LoadDevices(bool has_driver);
  void UnLoadDevices();
  bool OpenMkfd();
  void CloseMkfd();
  bool IsMkfdOpened();
  // One /dev/mkfd request, repeated while it is interrupted.  The handle is
  // held for the whole request, so it cannot be closed under it.
  bool MkfdIoctl(uint64_t request, void *args);
  bool CheckDevicesCompatible();
  int GetDeviceCount();
  // Valid until the next LoadDevices, UnLoadDevices or destruction.
  DeviceBase *GetDevice(int index);

  static bool IsVendorSupported(int vendor_id);
  static bool IsDeviceSupported(int vendor_id, int device_id);

 private:
  // These run with access_lock_ held.
  void DestroyDevices();
  bool SearchDevicesByDriver();
  bool SearchDevicesBySmn();
  // These run with mkfd_lock_ held.
  bool OpenMkfdLocked();
  void CloseMkfdLocked();

  // access_lock_ guards the list; mkfd_lock_ the handle, and is always
  // taken last (a device's register request takes it under the device's
  // own lock).
  std::mutex access_lock_;
  std::vector<std::unique_ptr<DeviceBase>> device_array_;
  std::mutex mkfd_lock_;
  int mkfd_fd_ = -1;
};

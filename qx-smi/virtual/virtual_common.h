// The operations that `qx-smi virtual` and the older qx-virtual tool run
// alike over the dmi* virtual-device API.  The two word some messages apart;
// a `VirtualWording` carries those differences.
#pragma once

#include <string>

#include "dmi_virtual.h"

namespace vdev {

struct VirtualWording {
  // Between a failure's text and the status text: ". " or ": ".
  const char *fail_separator;
  // Ends "Only %d devices": "." or "".
  const char *only_devices_end;
  // Checks that the user may change virtual devices (VERB "create",
  // "update" or "destroy") and says why not; null where the library alone
  // decides.
  bool (*may_change)(const char *verb);
  // The labels of a device report's physical-device and used-memory lines.
  const char *device_label;
  const char *usage_label;
  // Whether a virtual device that does not exist reads as
  // DMI_STATUS_NOT_FOUND rather than as the library's own status.
  bool missing_vdev_not_found;
};

// Prints WHAT, the separator and the status text of STATUS; false.
bool Fail(const VirtualWording &w, const char *what, dmiStatus status);
bool Conflict(const char *a, const char *b);
// "Only N devices" for a device index past the count; false.
bool OnlyDevices(const VirtualWording &w, int dev_cnt);

// One field of "<cu>,<memory>": "*" keeps it (-1), else a decimal int.
bool UpdateField(const std::string &piece, int *value);

// Appends the report of physical device DEVICE_ID; false on failure.
bool GetDeviceInfo(const VirtualWording &w, int device_id, std::string &str_info);
// Appends the report of virtual device VDEVICE_ID; DEVICE_ID -1 accepts a
// virtual device of any physical device, otherwise only one of that device.
dmiStatus GetVirtualDeviceInfo(const VirtualWording &w, int device_id, int vdevice_id, std::string &str_info);

// The first steps of every run: the library's log level, the number of
// devices and the largest number of virtual devices per device.
bool StartRun(const VirtualWording &w, const std::string &log_level, int *dev_cnt, int *max_vdev_count);

// Destroys the virtual device VDEV, those of device DEV, or (both -1) those
// of every device.
bool Destroy(const VirtualWording &w, int dev, int vdev, int dev_cnt);
// Prints the free resources of device DEV, or of every device when -1.
bool ShowRemaining(const VirtualWording &w, int dev, int dev_cnt);
// Switches the encrypted-VM flag on or off, or shows it.
bool Encryption(const VirtualWording &w, bool enable, bool disable, bool show);

}  // namespace vdev

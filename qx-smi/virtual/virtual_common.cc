// The operations that `qx-smi virtual` and qx-virtual share.
#include "qx-smi/virtual/virtual_common.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "qx-smi/common/env_check.h"
#include "qx-smi/utils/logger.h"

namespace vdev {

// Runs the device operations that two command-line tools share and turns the library's results
// into console text. Each operation takes the caller's `VirtualWording`, so one code path can
// print either tool's phrasing. `StartRun` comes first, since the device count it fetches bounds
// the device indexes checked by the later operations. The reports build up in a string and are
// printed once complete, so a failure midway prints an error and no partial report. The error
// helpers return false, which lets a caller report and leave in one statement.
bool Fail(const VirtualWording &w, const char *what, dmiStatus status) {
  // Starts as an empty string so the message below has something valid to print even if the call
  // leaves it unset.
  const char *text = "";
  dmiGetStatusString(status, &text);
  // The library refuses only a user who is not root with this status.
  SMI_ERROR("%s%s%s%s\n", what, w.fail_separator, text, status == DMI_STATUS_PERMISSION ? kRootAdvice : "");
  return false;
}

bool Conflict(const char *a, const char *b) {
  SMI_ERROR("The %s and %s options cannot be specified at the same time\n", a, b);
  return false;
}

bool OnlyDevices(const VirtualWording &w, int dev_cnt) {
  SMI_ERROR("Only %d devices%s\n", dev_cnt, w.only_devices_end);
  return false;
}

// Leaves `*value` untouched when it returns false. A typed "-1" gives the same result as "*", and
// "-5" also parses, so the callers check the lower bound themselves.
bool UpdateField(const std::string &piece, int *value) {
  if (piece == "*") {
    *value = -1;
    return true;
  }
  // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
  // otherwise reject a good number.
  errno = 0;
  char *end = nullptr;
  long v = std::strtol(piece.c_str(), &end, 10);
  // An `end` that has not moved means no digits, as for an empty piece. The int bounds matter
  // where long is 64 bits: 3000000000 parses without ERANGE but is above INT_MAX (2147483647), and
  // the cast would change it.
  if (end == piece.c_str() || errno == ERANGE || v < INT_MIN || v > INT_MAX)
    return false;
  *value = static_cast<int>(v);
  return true;
}

namespace {

// The lines that both device reports hold.
void AppendDeviceLines(const VirtualWording &w, const dmiDeviceInfo &info, std::string &str_info) {
  char line[160];
  std::snprintf(line, sizeof line, "\t%s: %d\n\tCompute units: %d\n\tGlobal memory: %ld bytes\n", w.device_label,
                info.device_id, info.compute_unit_count, static_cast<long>(info.global_mem_size));
  str_info += line;
  // The usage line appears only when some memory is in use. A total of 0 would make the division
  // meaningless, so the share is then printed as 0. For example, 512 MiB used of 2048 MiB prints
  // 25.00%.
  if (info.usage_mem_size != 0) {
    float share = info.global_mem_size == 0
                      ? 0.0f
                      : static_cast<float>(info.usage_mem_size) / static_cast<float>(info.global_mem_size) * 100.0f;
    std::snprintf(line, sizeof line, "\t%s: %zu bytes (%.2f%%)\n", w.usage_label, info.usage_mem_size,
                  static_cast<double>(share));
    str_info += line;
  }
}

// An idle device gets no busy line, so a reading of 0 looks the same in the report as no reading.
void AppendBusyLine(int percent, std::string &str_info) {
  if (percent != 0)
    str_info += "\tDev busy percent : " + std::to_string(percent) + " %\n";
}

}  // namespace

bool GetDeviceInfo(const VirtualWording &w, int device_id, std::string &str_info) {
  dmiDeviceInfo info{};
  if (dmiStatus s = dmiGetDeviceInfo(device_id, &info); s != DMI_STATUS_SUCCESS)
    return Fail(w, "Failed to get device info", s);
  str_info += "Device " + std::to_string(device_id) + ":\n";
  AppendDeviceLines(w, info, str_info);
  int busy = 0;
  // A failed busy reading fails the whole report here. The device lines are already in `str_info`
  // by then, so callers must drop the text on false.
  if (dmiStatus s = dmiGetDevBusyPercent(device_id, &busy); s != DMI_STATUS_SUCCESS)
    return Fail(w, "Failed to get device busy percent", s);
  AppendBusyLine(busy, str_info);
  return true;
}

dmiStatus GetVirtualDeviceInfo(const VirtualWording &w, int device_id, int vdevice_id, std::string &str_info) {
  dmiDeviceInfo info{};
  dmiStatus s = dmiGetVDeviceInfo(vdevice_id, &info);
  // Must come before the general failure test, which would return the library's own status. With
  // the flag set, a caller that scans ids has a single status to skip, both for absent ids and for
  // those of another device.
  if (s == DMI_STATUS_VDEV_NOT_EXIST && w.missing_vdev_not_found)
    return DMI_STATUS_NOT_FOUND;
  if (s != DMI_STATUS_SUCCESS)
    return s;
  // Nothing has been appended yet, so an id filtered out here leaves the caller's text as it was.
  if (device_id != -1 && device_id != info.device_id)
    return DMI_STATUS_NOT_FOUND;
  str_info += "Virtual Device " + std::to_string(vdevice_id) + ":\n";
  AppendDeviceLines(w, info, str_info);
  if (info.container_id != 0) {
    char line[64];
    std::snprintf(line, sizeof line, "\tContainer id: 0x%lx\n", static_cast<unsigned long>(info.container_id));
    str_info += line;
  }
  int busy = 0;
  // Unlike the physical report, a failed busy reading only drops its line, and the report still
  // succeeds.
  if (dmiGetVDevBusyPercent(vdevice_id, &busy) == DMI_STATUS_SUCCESS)
    AppendBusyLine(busy, str_info);
  return DMI_STATUS_SUCCESS;
}

bool StartRun(const VirtualWording &w, const std::string &log_level, int *dev_cnt, int *max_vdev_count) {
  if (dmiStatus s = dmiSetLogLevel(log_level.c_str()); s != DMI_STATUS_SUCCESS)
    return Fail(w, "Failed to set log level", s);
  if (dmiStatus s = dmiGetDeviceCount(dev_cnt); s != DMI_STATUS_SUCCESS)
    return Fail(w, "Failed to get device count", s);
  if (dmiStatus s = dmiGetMaxVDeviceCount(max_vdev_count); s != DMI_STATUS_SUCCESS)
    return Fail(w, "Failed to get max virtual device count", s);
  return true;
}

bool Destroy(const VirtualWording &w, int dev, int vdev, int dev_cnt) {
  // Indexes below 0 count as not given, so this rejects only a line that names both targets.
  if (dev >= 0 && vdev >= 0)
    return Conflict("-d/--device", "-v/--vdevice");
  // Asked before any library call, so a refused user changes nothing. With a null hook the
  // library's status is the only refusal.
  if (w.may_change != nullptr && !w.may_change("destroy"))
    return false;
  dmiStatus s = DMI_STATUS_SUCCESS;
  if (vdev >= 0) {
    s = dmiDestroySingleVDevice(vdev);
  } else if (dev >= 0) {
    if (dev >= dev_cnt)
      return OnlyDevices(w, dev_cnt);
    s = dmiDestroyVDevices(dev);
  } else {
    // Stops at the first failure without undoing earlier work: if device 1 of three fails, device
    // 0 has already lost its virtual devices and device 2 is untouched.
    for (int d = 0; d < dev_cnt && s == DMI_STATUS_SUCCESS; ++d)
      s = dmiDestroyVDevices(d);
  }
  if (s != DMI_STATUS_SUCCESS)
    return Fail(w, "Failed to destroy virtual devices", s);
  SMI_INFO("The virtual device is destroyed successfully!\n");
  return true;
}

namespace {

bool GetDeviceRemainingInfo(const VirtualWording &w, int device_id, std::string &str_info) {
  size_t cus = 0, memories = 0;
  if (dmiStatus s = dmiGetDeviceRemainingInfo(device_id, &cus, &memories); s != DMI_STATUS_SUCCESS)
    return Fail(w, "Failed to get device remaining info", s);
  char text[160];
  std::snprintf(text, sizeof text, "Device %d:\n\tRemaining compute units: %u\n\tRemaining memories: %lu bytes\n",
                device_id, static_cast<unsigned>(cus), static_cast<unsigned long>(memories));
  str_info += text;
  return true;
}

}  // namespace

bool ShowRemaining(const VirtualWording &w, int dev, int dev_cnt) {
  std::string str_info;
  if (dev >= 0) {
    if (dev >= dev_cnt)
      return OnlyDevices(w, dev_cnt);
    if (!GetDeviceRemainingInfo(w, dev, str_info))
      return false;
  } else {
    // Every device must answer before anything is printed, and one failure discards the text
    // gathered so far.
    for (int d = 0; d < dev_cnt; ++d) {
      if (!GetDeviceRemainingInfo(w, d, str_info))
        return false;
      str_info += "\n";
    }
  }
  utils::Print(utils::kLogInfo, str_info);
  return true;
}

// Pairs of flags are rejected before the library is called, so a contradictory line never switches
// the setting. With neither `enable` nor `disable` set, the status is read and shown, whatever
// `show` holds.
bool Encryption(const VirtualWording &w, bool enable, bool disable, bool show) {
  if (enable) {
    if (disable)
      return Conflict("-enable-encrypted/--enable-encrypted", "-disable-encrypted/--disable-encrypted");
    if (show)
      return Conflict("-enable-encrypted/--enable-encrypted", "-show-encrypted-status/--show-encrypted-status");
    if (dmiStatus s = dmiSetEncryptionVMStatus(true); s != DMI_STATUS_SUCCESS)
      return Fail(w, "Failed to enable encryption VM", s);
    SMI_INFO("Enable successfully!\n");
    return true;
  }
  if (disable) {
    if (show)
      return Conflict("-disable-encrypted/--disable-encrypted", "-show-encrypted-status/--show-encrypted-status");
    if (dmiStatus s = dmiSetEncryptionVMStatus(false); s != DMI_STATUS_SUCCESS)
      return Fail(w, "Failed to disable encryption VM", s);
    SMI_INFO("Disable successfully!\n");
    return true;
  }
  bool status = false;
  if (dmiStatus s = dmiGetEncryptionVMStatus(&status); s != DMI_STATUS_SUCCESS)
    return Fail(w, "Failed to get encryption VM status", s);
  SMI_INFO("Encrypted status: %s!\n", status ? "Enable" : "Disable");
  return true;
}

}  // namespace vdev

// The `qx-smi virtual` sub-command: chooses the one operation of a command
// line, checks the option combinations, converts the values and reports
// through the dmi* virtual-device API.
#include "qx-smi/virtual/virtual_functions.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "dmi_virtual.h"
#include "qx-smi/smi_functions.h"
#include "qx-smi/utils/logger.h"
#include "qx-smi/utils/utils.h"
#include "qx-smi/virtual/virtual_common.h"

namespace {

// Create, update and destroy need root here, before the library is asked.
bool MayChange(const char *verb) {
  if (SmiEffectiveUid() == 0)
    return true;
  SMI_ERROR("Failed to %s virtual devices. Root privilege required.\n", verb);
  return false;
}

// `may_change` serves the shared `Destroy`, while `Create` and `Update` below call `MayChange`
// directly. `ShowVirtualDevices` depends on `missing_vdev_not_found` being true, because its scan
// passes over DMI_STATUS_NOT_FOUND and treats other failures as errors.
const vdev::VirtualWording kWording{.fail_separator = ". ",
                                   .only_devices_end = ".",
                                   .may_change = MayChange,
                                   .device_label = "Physical Device",
                                   .usage_label = "Usage memory",
                                   .missing_vdev_not_found = true};

// These two wrappers bind this tool's wording, so the code below passes only what differs.
bool Fail(const char *what, dmiStatus status) { return vdev::Fail(kWording, what, status); }

bool OnlyDevices(int dev_cnt) { return vdev::OnlyDevices(kWording, dev_cnt); }

using vdev::Conflict;
using vdev::UpdateField;

// A comma list of the create options: one number per virtual device, read
// like strtoul with base 0 and kept as int.
bool CreateList(const std::string &text, int vdev_cnt, const char *what, std::vector<int> &out) {
  // An option that was not given leaves `out` empty, which `Create` later turns into a null
  // pointer for the library.
  if (text.empty())
    return true;
  std::vector<std::string> pieces;
  SplitStr(text, ",", pieces, true);
  // There must be one entry per virtual device: "4,8" suits a count of 2 and is refused for a
  // count of 3.
  if (static_cast<int>(pieces.size()) != vdev_cnt) {
    SMI_ERROR("Specified vdevice %s string(%s) inconsistent with virtual device count(%d).\n", what, text.c_str(),
              vdev_cnt);
    return false;
  }
  // Base 0 lets the prefix choose the radix: "16" and "0x10" both give 16, while "010" is octal
  // and gives 8.
  for (const std::string &p : pieces)
    out.push_back(static_cast<int>(std::strtoul(p.c_str(), nullptr, 0)));
  return true;
}

// Every check on the command line comes before the first `dmiCreateVDevices`, so a line refused
// here has changed no device.
bool Create(const VirtualOptions &o, int dev_cnt, int max_vdev_count) {
  if (!MayChange("create"))
    return false;
  if (o.vdev_cnt < 1 || o.vdev_cnt > max_vdev_count) {
    // With a maximum below 1 the range message would read "1 to 0", so that case has its own text.
    if (max_vdev_count < 1)
      SMI_ERROR("Create %d vdevices failed, not supported.\n", o.vdev_cnt);
    else
      SMI_ERROR("Create %d vdevices failed, the supported range is 1 to %d.\n", o.vdev_cnt, max_vdev_count);
    return false;
  }
  if (o.destroy_vdev)
    return Conflict("-create-vdevices/--create-vdevices", "-destroy-vdevices/--destroy-vdevices");
  if (!o.update_vdev.empty())
    return Conflict("-create-vdevices/--create-vdevices", "-update-vdevice/--update-vdevice");
  std::vector<int> cu_map;
  std::vector<int> mem_map;
  if (!CreateList(o.vdev_cus, o.vdev_cnt, "compute units", cu_map) ||
      !CreateList(o.vdev_mem_size, o.vdev_cnt, "memory size", mem_map))
    return false;
  // Null tells the library that no list was given. The pointers refer into the local vectors,
  // which outlive the calls below.
  int *cus = cu_map.empty() ? nullptr : cu_map.data();
  int *mems = mem_map.empty() ? nullptr : mem_map.data();
  // Turns the device choice into an inclusive range: index 2 gives 2 to 2, and -1 with three
  // devices gives 0 to 2.
  int first = o.dev_idx >= 0 ? o.dev_idx : 0;
  int last = o.dev_idx >= 0 ? o.dev_idx : dev_cnt - 1;
  if (o.dev_idx >= dev_cnt)
    return OnlyDevices(dev_cnt);
  // The same lists are applied to each device in turn. A failure ends the loop and leaves the
  // virtual devices made on earlier devices in place.
  for (int d = first; d <= last; ++d) {
    dmiStatus s = dmiCreateVDevices(d, o.vdev_cnt, cus, mems);
    if (s != DMI_STATUS_SUCCESS)
      return Fail("Failed to create virtual devices", s);
  }
  SMI_INFO("The virtual device is created successfully!\n");
  return true;
}

bool Update(const VirtualOptions &o) {
  if (o.destroy_vdev)
    return Conflict("-update-vdevice/--update-vdevice", "-destroy-vdevices/--destroy-vdevices");
  // The virtual device id alone names the target, so a physical device beside it is refused rather
  // than ignored.
  if (o.dev_idx >= 0 && o.vdev_idx >= 0)
    return Conflict("-d/--device", "-v/--vdevice");
  if (o.vdev_idx < 0) {
    SMI_ERROR("Virtual device id must specified with '-v/--vdevice' to update it.\n");
    return false;
  }
  if (!MayChange("update"))
    return false;
  std::vector<std::string> pieces;
  SplitStr(o.update_vdev, ",", pieces, true);
  int cu = 0;
  int memory = 0;
  // The size test comes first because the && chain then guards `pieces[0]` and `pieces[1]`.
  // "*,4096" gives -1 and 4096, which keeps the units and sets the memory. Zero compute units are
  // allowed, but a memory of 0 is not.
  bool valid = pieces.size() == 2 && UpdateField(pieces[0], &cu) && UpdateField(pieces[1], &memory) && cu >= -1 &&
               memory >= -1 && memory != 0;
  if (!valid) {
    SMI_ERROR("Invalid parameter with -update-vdevice/--update-vdevice(%s).\n", o.update_vdev.c_str());
    return false;
  }
  dmiStatus s = dmiUpdateSingleVDevice(o.vdev_idx, cu, memory);
  if (s != DMI_STATUS_SUCCESS)
    return Fail("Failed to update virtual device", s);
  SMI_INFO("The virtual device is updated successfully!\n");
  return true;
}

bool ShowDevices(const VirtualOptions &o, int dev_cnt) {
  std::string str_info;
  // Only -1 selects every device; another negative index falls through to the range message.
  if (o.dev_idx == -1) {
    for (int d = 0; d < dev_cnt; ++d) {
      if (!vdev::GetDeviceInfo(kWording, d, str_info))
        return false;
      str_info += "\n";
    }
  } else if (o.dev_idx >= 0 && o.dev_idx < dev_cnt) {
    if (!vdev::GetDeviceInfo(kWording, o.dev_idx, str_info))
      return false;
  } else {
    return OnlyDevices(dev_cnt);
  }
  utils::Print(utils::kLogInfo, str_info);
  return true;
}

bool ShowVirtualDevices(const VirtualOptions &o, int max_vdev_count) {
  std::string str_info;
  if (o.vdev_idx >= 0) {
    // When one id is named, a missing virtual device is an error, and so is one that belongs to a
    // device other than `dev_idx`.
    dmiStatus s = vdev::GetVirtualDeviceInfo(kWording, o.dev_idx, o.vdev_idx, str_info);
    if (s != DMI_STATUS_SUCCESS)
      return Fail("Failed to get virtual device's info", s);
  } else {
    // Ids are not grouped by physical device, so the whole id range is tried and `dev_idx` only
    // filters. A maximum of 4 gives ids 0 to 31, the range of `vdev_id` in dmvirtual.h.
    for (int v = 0; v < 8 * max_vdev_count; ++v) {
      dmiStatus s = vdev::GetVirtualDeviceInfo(kWording, o.dev_idx, v, str_info);
      if (s != DMI_STATUS_SUCCESS && s != DMI_STATUS_NOT_FOUND)
        return Fail("Failed to get virtual device's info", s);
    }
  }
  str_info += "\n";
  utils::Print(utils::kLogInfo, str_info);
  return true;
}

}  // namespace

// The order of the tests decides which operation runs when several are asked for. Create and
// update come before destroy because they are the ones that report a conflict with it; the show
// options have no such check, and the first one set wins.
bool DoVirtualFunction(const VirtualOptions &o) {
  int dev_cnt = 0;
  int max_vdev_count = 0;
  if (!vdev::StartRun(kWording, o.log_level, &dev_cnt, &max_vdev_count))
    return false;
  // Tests that the option was present, not its value, so that a count of 0 reaches the range
  // message in `Create`.
  if (o.vdev_cnt_found)
    return Create(o, dev_cnt, max_vdev_count);
  // Both lists are read only by `Create`, so from here on they have no effect.
  if (!o.vdev_cus.empty() || !o.vdev_mem_size.empty())
    SMI_WARNING("Ignore the virtual device compute units option or virtual device memory size option.\n");
  if (!o.update_vdev.empty())
    return Update(o);
  if (o.destroy_vdev)
    return vdev::Destroy(kWording, o.dev_idx, o.vdev_idx, dev_cnt);
  if (o.show_device_info)
    return ShowDevices(o, dev_cnt);
  if (o.show_virtual_device)
    return ShowVirtualDevices(o, max_vdev_count);
  if (o.show_remaining_info)
    return vdev::ShowRemaining(kWording, o.dev_idx, dev_cnt);
  if (o.enable_encryption || o.disable_encryption || o.show_encryption)
    return vdev::Encryption(kWording, o.enable_encryption, o.disable_encryption, o.show_encryption);
  return true;
}

// qx-virtual: the older command-line tool for the virtual devices of the
// Zmu devices, over the virtual-device library libqxdmi.  It does what
// `qx-smi virtual` does, with its own option table and messages.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "qx-smi/utils/arguments.h"
#include "qx-smi/utils/logger.h"
#include "qx-smi/virtual/include/dmi_virtual.h"
#include "qx-smi/virtual/virtual_common.h"

namespace {

// Implements a command-line tool that carries out one virtual-device operation per run. `main` has
// `DoVirtualOptions` fill a `virtual_options` from the arguments, deals with version, errors and
// help itself, and then hands the options to `DoVirtualFunction`. That function prepares the
// library through `vdev::StartRun` and picks the operation by a fixed order of tests. Create,
// update and the device listings are written here, while destroy, remaining resources and
// encryption go straight to the shared `vdev` code. Success travels back as a bool, which `main`
// turns into the exit code.
struct virtual_options {
  // For both indexes -1 means not given. Most operations then act on every device, but an update
  // insists on a virtual device id.
  int dev_num = -1;
  int vdev_num = -1;
  std::string log_level = "none";
  bool print_help = false;
  bool print_version = false;
  // The count alone cannot tell a typed 0 from an absent option, so `vdev_cnt_found` records
  // whether it was given.
  int vdev_cnt = 0;
  bool vdev_cnt_found = false;
  bool destroy_vdev = false;
  // For this and the two lists below, an empty string stands for an option that was not given.
  std::string update_vdev;
  std::string vdev_cus;
  std::string vdev_mem_size;
  bool show_device_info = false;
  bool show_virtual_device = false;
  bool show_remaining_info = false;
  bool enable_encryption = false;
  bool disable_encryption = false;
  bool show_encryption = false;
};

// With `may_change` null, a user without the needed rights is turned away by the library's status,
// to which the shared `Fail` adds its root advice. With `missing_vdev_not_found` false, a missing
// virtual device keeps the library's own status text.
const vdev::VirtualWording kWording{.fail_separator = ": ",
                                   .only_devices_end = "",
                                   .may_change = nullptr,
                                   .device_label = "Actual Device",
                                   .usage_label = "Usage  memory",
                                   .missing_vdev_not_found = false};

bool Fail(const char *what, dmiStatus status) { return vdev::Fail(kWording, what, status); }

bool OnlyDevices(int dev_cnt) { return vdev::OnlyDevices(kWording, dev_cnt); }

using vdev::Conflict;
using vdev::UpdateField;

// Splits at "," keeping empty entries; each entry loses its surrounding
// spaces.
std::vector<std::string> SplitKeepingEmpty(const std::string &text) {
  // The result has one more entry than the text has commas: "8,,4" gives "8", "" and "4", a
  // trailing comma adds a last empty entry, and an empty text gives one empty entry. The callers
  // compare this count with the number they expect.
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    // The last piece has no comma after it, so its length is npos, which substr reads as "to the
    // end".
    std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    size_t b = piece.find_first_not_of(' ');
    size_t e = piece.find_last_not_of(' ');
    // A piece that is empty or all spaces has no first character to keep, and substr would throw
    // if started at npos. For " 12 ", b is 1 and e is 2, so two characters from index 1 give "12".
    out.push_back(b == std::string::npos ? std::string() : piece.substr(b, e - b + 1));
    // Tested after the push so that the text behind the last comma is kept too.
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  return out;
}

// Like strtoul with base 0: decimal, 0x hexadecimal or 0 octal, stopping at
// the first byte that does not fit; no digits give 0.
int ListNumber(const std::string &piece) { return static_cast<int>(std::strtoul(piece.c_str(), nullptr, 0)); }

// `DoVirtualFunction` calls this only with a count from 1 to the maximum, so the range is not
// tested again and `max_vdev_count` goes unused.
bool Create(const virtual_options &opts, int dev_cnt, int max_vdev_count) {
  if (opts.destroy_vdev)
    return Conflict("-create-vdevices/--create-vdevices", "-destroy-vdevices/--destroy-vdevices");
  if (!opts.update_vdev.empty())
    return Conflict("-create-vdevices/--create-vdevices", "-update-vdevice/--update-vdevice");
  std::vector<int> cu_map, mem_map;
  if (!opts.vdev_cus.empty()) {
    std::vector<std::string> pieces = SplitKeepingEmpty(opts.vdev_cus);
    // Empty entries count as entries, so "8,,4" passes for three virtual devices, and `ListNumber`
    // reads the middle one as 0.
    if (static_cast<int>(pieces.size()) != opts.vdev_cnt) {
      SMI_ERROR("Invalid -vdevice-compute-units: %s\n", opts.vdev_cus.c_str());
      return false;
    }
    for (const std::string &p : pieces)
      cu_map.push_back(ListNumber(p));
  }
  // The memory list is checked independently of the compute-unit list, so either may be given
  // without the other.
  if (!opts.vdev_mem_size.empty()) {
    std::vector<std::string> pieces = SplitKeepingEmpty(opts.vdev_mem_size);
    if (static_cast<int>(pieces.size()) != opts.vdev_cnt) {
      SMI_ERROR("Invalid -vdevice-memory-size: %s\n", opts.vdev_mem_size.c_str());
      return false;
    }
    for (const std::string &p : pieces)
      mem_map.push_back(ListNumber(p));
  }
  // An absent list is passed as null, which the API accepts in place of `vdev_count` entries.
  int *cus = cu_map.empty() ? nullptr : cu_map.data();
  int *mems = mem_map.empty() ? nullptr : mem_map.data();
  // A named device is checked against the count first, so a wrong index gets the "Only N devices"
  // message instead of a library status.
  if (opts.dev_num >= 0) {
    if (opts.dev_num >= dev_cnt)
      return OnlyDevices(dev_cnt);
    if (dmiStatus s = dmiCreateVDevices(opts.dev_num, opts.vdev_cnt, cus, mems); s != DMI_STATUS_SUCCESS)
      return Fail("Failed to create virtual devices", s);
  } else {
    // Each device gets the same count and lists. The first failure returns at once, and what was
    // created on lower-numbered devices stays.
    for (int d = 0; d < dev_cnt; ++d)
      if (dmiStatus s = dmiCreateVDevices(d, opts.vdev_cnt, cus, mems); s != DMI_STATUS_SUCCESS)
        return Fail("Failed to create virtual devices", s);
  }
  (void)max_vdev_count;
  SMI_INFO("The virtual device is created successfully!\n");
  return true;
}

bool Update(const virtual_options &opts) {
  if (opts.destroy_vdev)
    return Conflict("-update-vdevice/--update-vdevice", "-destroy-vdevices/--destroy-vdevices");
  if (opts.dev_num >= 0 && opts.vdev_num >= 0)
    return Conflict("-d/--device", "-v/--vdevice");
  // An update always targets one virtual device; there is no form that updates all of them.
  if (opts.vdev_num < 0) {
    SMI_ERROR("Virtual device id must specified with '-v/--vdevice' to update it.\n");
    return false;
  }
  // The splitter trims spaces, so a quoted "*, 4096" still yields "*" and "4096".
  std::vector<std::string> pieces = SplitKeepingEmpty(opts.update_vdev);
  int update_cu = 0, update_memory = 0;
  // The piece count is tested first, since the later terms index the vector. -1 keeps a value and
  // anything lower is refused. "8,*" gives 8 and -1 and passes; "8,0" fails because a memory of 0
  // is not accepted.
  bool valid = pieces.size() == 2 && UpdateField(pieces[0], &update_cu) && UpdateField(pieces[1], &update_memory) &&
               update_cu >= -1 && update_memory >= -1 && update_memory != 0;
  if (!valid) {
    SMI_ERROR("Invalid parameter with -update-vdevice/--update-vdevice: %s\n", opts.update_vdev.c_str());
    return false;
  }
  if (dmiStatus s = dmiUpdateSingleVDevice(opts.vdev_num, update_cu, update_memory); s != DMI_STATUS_SUCCESS)
    return Fail("Failed to update virtual device", s);
  SMI_INFO("The virtual device is updated successfully!\n");
  return true;
}

bool ShowDevices(const virtual_options &opts, int dev_cnt) {
  std::string str_info;
  // Reports for all devices are joined with a blank line after each, and nothing is printed if one
  // of them fails.
  if (opts.dev_num == -1) {
    for (int d = 0; d < dev_cnt; ++d) {
      if (!vdev::GetDeviceInfo(kWording, d, str_info))
        return false;
      str_info += "\n";
    }
  } else if (opts.dev_num < dev_cnt) {
    if (!vdev::GetDeviceInfo(kWording, opts.dev_num, str_info))
      return false;
  } else {
    return OnlyDevices(dev_cnt);
  }
  utils::Print(utils::kLogInfo, str_info);
  return true;
}

bool ShowVirtualDevices(const virtual_options &opts, int dev_cnt, int max_vdev_count) {
  std::string str_info;
  // A named id must exist, and must belong to `dev_num` when that is given too; otherwise the
  // status is reported as a failure.
  if (opts.vdev_num >= 0) {
    dmiStatus s = vdev::GetVirtualDeviceInfo(kWording, opts.dev_num, opts.vdev_num, str_info);
    if (s != DMI_STATUS_SUCCESS)
      return Fail("Failed to get virtual device's info", s);
  } else {
    // Every id of every device is tried; ids without a virtual device are
    // passed over.
    for (int v = 0; v < max_vdev_count * dev_cnt; ++v)
      vdev::GetVirtualDeviceInfo(kWording, opts.dev_num, v, str_info);
  }
  // Reached even when the scan found nothing, in which case the output is a single blank line.
  str_info += "\n";
  utils::Print(utils::kLogInfo, str_info);
  return true;
}

}  // namespace

// Ties each option's two spellings, its target field and its help text together in one call, so a
// new option needs a field in `virtual_options` and a call here. `main` asks `args` for errors and
// help only after this has returned, when every option has been declared.
void DoVirtualOptions(utils::Arguments &args, virtual_options &opts) {
  args.SetDescription("The virtual is maravel zmu software virtualization.");
  args.SetGroupTitle("Options:");
  args.Parse<int>("-d", "--device", opts.dev_num, "<number>", "Execute command on specified device.", true);
  args.Parse<int>("-v", "--vdevice", opts.vdev_num, "<number>", "Execute command on specified virtual device.", true);
  args.Parse("-version", "--version", opts.print_version, "Print version information and exit.", true);
  args.Parse("-h", "--help", opts.print_help, "Print available options and exit.", true);
  args.Parse<std::string>("-log-level", "--log-level", opts.log_level, "<level>",
                          "Set the log level: none(default), info, debug, trace.", true);
  args.SetGroupTitle("Virtualization options:");
  // The only call whose result is kept, because `DoVirtualFunction` must report a count that was
  // given but lies out of range, including 0.
  opts.vdev_cnt_found = args.Parse<int>("-create-vdevices", "--create-vdevices", opts.vdev_cnt, "<number>",
                                        "Create a specified number of virtual devices.", true);
  args.Parse("-destroy-vdevices", "--destroy-vdevices", opts.destroy_vdev, "Destroy the created virtual devices.",
             true);
  args.Parse<std::string>("-update-vdevice", "--update-vdevice", opts.update_vdev, "<cu>,<memory>",
                          "Update virtual device's configuration with comma-seperated compute units and memory "
                          "size(MiB), * means do not update corresponding field, must specify the target virtual "
                          "device by '-v/--vdevice' parameter.",
                          true);
  args.Parse<std::string>("-vdevice-compute-units", "--vdevice-compute-units", opts.vdev_cus, "<string>",
                          "When creating virtual devices, specify the number of comma-separated compute units for "
                          "the virtual device.",
                          true);
  args.Parse<std::string>("-vdevice-memory-size", "--vdevice-memory-size", opts.vdev_mem_size, "<string>",
                          "When creating virtual devices, specify the comma-split memory size(MiB) for the virtual "
                          "device.",
                          true);
  args.Parse("-show-device-info", "--show-device-info", opts.show_device_info,
             "Show the memory size(Bytes) and compute units of a specified physical device.", true);
  args.Parse("-show-vdevice-info", "--show-vdevice-info", opts.show_virtual_device,
             "Show the memory size(Bytes) and compute units of a specified virtual device.", true);
  args.Parse("-show-remaining-info", "--show-remaining-info", opts.show_remaining_info,
             "Show the remaining memory size(Bytes) and compute units of a specified device for virtual device's "
             "further use.",
             true);
  args.SetGroupTitle("Enctypted VM options:");
  args.Parse("-enable-encrypted", "--enable-encrypted", opts.enable_encryption, "Enable encryption virtual machine.",
             true);
  args.Parse("-disable-encrypted", "--disable-encrypted", opts.disable_encryption,
             "Disable encryption virtual machine.", true);
  args.Parse("-show-encrypted-status", "--show-encrypted-status", opts.show_encryption,
             "Show encryption virtual machine status.", true);
}

// Returns false once an error has been printed, and true on success or when no operation was asked
// for. The notice below goes out before any library call, so it appears even when the run then
// fails; version and help requests end in `main` and do not show it.
bool DoVirtualFunction(const virtual_options &opts) {
  SMI_WARNING(
      "The qx-virtual clis has been porting into qx-smi tool, with the usage of <qx-smi virtual> instead, and this "
      "tool is going to deprecate.\n");
  int dev_cnt = 0;
  int max_vdev_count = 0;
  if (!vdev::StartRun(kWording, opts.log_level, &dev_cnt, &max_vdev_count))
    return false;

  // An absent option leaves the count at 0, which fails this test and passes on to the other
  // operations. With a maximum of 4, counts 1 to 4 are created here, while a typed 0 or 5 is
  // caught by the next test.
  if (opts.vdev_cnt >= 1 && opts.vdev_cnt <= max_vdev_count)
    return Create(opts, dev_cnt, max_vdev_count);
  if (opts.vdev_cnt_found) {
    SMI_ERROR("Create vdevice: %d, the max support vdevice: %d.\n", opts.vdev_cnt, max_vdev_count);
    return false;
  }
  // Only a create reads these lists, and no create can follow at this point, so the user is told
  // and the run goes on.
  if (!opts.vdev_cus.empty() || !opts.vdev_mem_size.empty())
    SMI_WARNING("Ignore the virtual device compute units option or virtual device memory size option\n");
  // Comes before destroy so that a line with both reaches the conflict message in `Update`.
  if (!opts.update_vdev.empty())
    return Update(opts);
  if (opts.destroy_vdev)
    return vdev::Destroy(kWording, opts.dev_num, opts.vdev_num, dev_cnt);
  if (opts.show_device_info)
    return ShowDevices(opts, dev_cnt);
  if (opts.show_virtual_device)
    return ShowVirtualDevices(opts, dev_cnt, max_vdev_count);
  if (opts.show_remaining_info)
    return vdev::ShowRemaining(kWording, opts.dev_num, dev_cnt);
  // All three flags are passed on together because the shared function reports the conflicts
  // between them.
  if (opts.enable_encryption || opts.disable_encryption || opts.show_encryption)
    return vdev::Encryption(kWording, opts.enable_encryption, opts.disable_encryption, opts.show_encryption);
  return true;
}

// Exits with 0 for success, version and help, and with 1 for a bad command line, a failed
// operation or an exception.
int main(int argc, char **argv) {
  try {
    utils::Arguments args(argc, argv);
    virtual_options opts;
    DoVirtualOptions(args, opts);
    // Handled before the error check, so the version is printed even when another option on the
    // line is wrong.
    if (opts.print_version) {
      SMI_INFO("Version %d.%d.%d (%s %s)\n", 1, 4, 0, __DATE__, __TIME__);
      return 0;
    }
    // Comes before help, so a faulty line that also asks for help gets the error and exit code 1.
    std::string error = args.GetErrorMessage(true);
    if (!error.empty()) {
      SMI_ERROR("%s\n", error.c_str());
      return 1;
    }
    if (opts.print_help) {
      utils::Print(utils::kLogInfo, args.GetHelpInfo(""));
      return 0;
    }
    return DoVirtualFunction(opts) ? 0 : 1;
  } catch (const std::exception &e) {
    // Exceptions end here as a message and exit code 1 instead of terminating the process, for
    // instance when a string cannot be allocated.
    SMI_ERROR("%s\n", e.what());
    return 1;
  } catch (...) {
    // Catches thrown values not derived from std::exception, which carry no text to print.
    SMI_ERROR("Unhandled exception\n");
    return 1;
  }
}

// Getters of the query layer.  Every platform path goes through
// platform::Resolve (inside the file helpers or here at each open).
#include "qx-smi/smi/smi_get.h"

#include <dirent.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <memory>
#include <set>
#include <sstream>

#include <json/json.h>

#include "platform/abi/zmu_ids.h"
#include "platform/paths/paths.h"
#include "qx-smi/common/env_check.h"
#include "qx-smi/common/qxmgr_client.h"
#include "qx-smi/mkfd/dmkfd.h"
#include "qx-smi/smi/smi_optional.h"
#include "qx-smi/smi/smi_sqcommand.h"
#include "qx-smi/utils/logger.h"

namespace {

// A text result of the library through a zero-filled buffer; the buffer's
// text is kept whether or not the call succeeded.
template <size_t N, typename Fn>
smiStatus TextCall(Fn &&call, std::string *out, const char *des, bool prt_err) {
  // The zero fill means a call that writes nothing yields empty text instead of stack bytes.
  char buf[N] = {};
  rsmi_status_t ret = call(buf, N);
  // The last byte is forced to zero because the library may fill the buffer without a terminator,
  // and the assignment to *out would then read past the end. With N = 36 a caller therefore gets
  // at most 35 characters.
  buf[N - 1] = '\0';
  *out = buf;
  return CheckReturn(ret, des, prt_err);
}

// The vendor ids of the devices as the KFD topology writes them.
bool IsMakerVendor(uint64_t vendor) { return ZmuIsMakerVendor(vendor); }

// Callers append paths such as node_properties_path straight to this result, so nothing here
// supplies a slash after the node; the appended piece has to bring its own.
std::string NodeDir(const std::string &node) { return kfdprefix + node_path + "/" + node; }

// Reads the "name value" property file and keeps the value of the last
// line whose first word is name.
bool ReadProperty(const std::string &path, const std::string &name, std::string *value, bool first_only = false) {
  // Resolve is applied at the open and not by the callers, so path must be handed in unresolved.
  std::ifstream in(platform::Resolve(path));
  if (!in.is_open())
    return false;
  bool found = false;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> w = Split(line, ' ');
    // A line that carries the name but no second word does not count as a match, so *value keeps
    // what an earlier line gave it, or what the caller put there.
    if (w.size() >= 2 && w[0] == name) {
      *value = w[1];
      found = true;
      // Without first_only the loop runs to the end of the file, which is what makes a later
      // duplicate override an earlier one. GetDeviceByNode is the caller that asks for the first
      // match.
      if (first_only)
        break;
    }
  }
  return found;
}

// Reads one decimal property. The two failures share a status but differ in their effect: a file
// that does not open leaves *out alone, while a file without the property sets *out to 0, because
// text stays empty and strtoll turns empty text into 0.
smiStatus PropertyOf(const std::string &file, const std::string &name, uint64_t *out) {
  // ReadProperty answers false both for a missing file and for a missing name, so the file is
  // opened once here just to tell the two cases apart before *out is touched.
  std::ifstream probe(platform::Resolve(file));
  if (!probe.is_open())
    return SMI_STATUS_FILE_ERROR;
  std::string text;
  bool found = ReadProperty(file, name, &text);
  *out = static_cast<uint64_t>(std::strtoll(text.c_str(), nullptr, 10));
  return found ? SMI_STATUS_SUCCESS : SMI_STATUS_FILE_ERROR;
}

// The numeric entries of a directory in directory order; false when the
// directory cannot be opened.
bool NumericEntries(const std::string &dir, std::vector<std::string> &names) {
  // Names are appended to the caller's vector without clearing it. The order is whatever readdir
  // delivers, so a caller that needs the highest number or a stable order must compute it, as
  // GetMaxNode does.
  DIR *d = ::opendir(platform::Resolve(dir).c_str());
  if (d == nullptr)
    return false;
  while (dirent *e = ::readdir(d))
    if (IsNumber(e->d_name))
      names.push_back(e->d_name);
  ::closedir(d);
  return true;
}

// The /dev/mkfd layer initialised and opened for one call, and closed and
// shut down when the call ends.
class MkfdSession {
 public:
  // The constructor ends in one of three stages. Callers test init_failed() first and open()
  // second, because several of them log a message only for the failed open; status() carries the
  // code of the step that failed.
  MkfdSession() {
    status_ = dmkfdInit();
    if (status_ != DMI_STATUS_SUCCESS) {
      stage_ = kInitFailed;
      return;
    }
    status_ = dmkfdOpenMkfd();
    if (status_ == DMI_STATUS_SUCCESS) {
      stage_ = kOpen;
      return;
    }
    // An "already opened" answer means there is an open handle to drop before the shutdown. The
    // session still counts as failed, so the caller never works through a handle that this object
    // did not open itself.
    if (status_ == DMI_STATUS_MKFD_ALREADY_OPENED)
      dmkfdCloseMkfd();
    dmkfdShutDown();
    stage_ = kOpenFailed;
  }
  // Only the kOpen stage has anything left to undo: after a failed init nothing was opened, and a
  // failed open was already rolled back in the constructor. Acting in those stages would shut the
  // layer down a second time.
  ~MkfdSession() {
    if (stage_ == kOpen) {
      dmkfdCloseMkfd();
      dmkfdShutDown();
    }
  }
  // A copy would run the destructor twice for one open, closing and shutting down the layer while
  // the other object still uses it.
  MkfdSession(const MkfdSession &) = delete;
  MkfdSession &operator=(const MkfdSession &) = delete;
  bool init_failed() const { return stage_ == kInitFailed; }
  bool open() const { return stage_ == kOpen; }
  int status() const { return status_; }

 private:
  // The stage starts as kInitFailed, so open() cannot answer true until the constructor has passed
  // both steps.
  enum { kInitFailed, kOpenFailed, kOpen } stage_ = kInitFailed;
  int status_ = 0;
};

}  // namespace

// ----------------------------------------------------------------------------
// Identity

smiStatus GetSubsystemId(uint32_t dv_ind, uint16_t *sub_id) {
  return CheckReturn(rsmi_dev_subsystem_id_get(dv_ind, sub_id), "Get subsystem id failed", true);
}

smiStatus GetDeviceId(uint32_t dv_ind, uint16_t *id) {
  return CheckReturn(rsmi_dev_id_get(dv_ind, id), "Get device id failed", true);
}

// The lambda adapts the library's argument order and its 32-bit length to the (buffer, size) shape
// TextCall expects. Since TextCall passes its own N, the length told to the library cannot drift
// from the real buffer size.
smiStatus GetVbiosVersion(uint32_t dv_ind, std::string *vbios) {
  return TextCall<36>([&](char *b, size_t n) { return rsmi_dev_vbios_version_get(dv_ind, b, static_cast<uint32_t>(n)); },
                      vbios, "Get VBIOS version failed", true);
}

smiStatus GetVersion(rsmi_sw_component_t component, std::string &version) {
  return TextCall<36>([&](char *b, size_t n) { return rsmi_version_str_get(component, b, static_cast<uint32_t>(n)); },
                      &version, "Get version failed", true);
}

smiStatus GetDevName(uint32_t dv_ind, std::string *name) {
  return TextCall<36>([&](char *b, size_t n) { return rsmi_dev_name_get(dv_ind, b, n); }, name,
                      "Get device name failed", true);
}

smiStatus GetDeviceVendor(uint32_t dv_ind, std::string *dev_vendor) {
  return TextCall<128>([&](char *b, size_t n) { return rsmi_dev_vendor_name_get(dv_ind, b, n); }, dev_vendor,
                       "Get device vendor failed", true);
}

// Unlike the name and vendor getters, this one passes false for prt_err, as do the unique id and
// most sensor getters below.
smiStatus GetSerialNum(uint32_t dv_ind, std::string *serial_num) {
  return TextCall<128>([&](char *b, size_t n) { return rsmi_dev_serial_number_get(dv_ind, b, static_cast<uint32_t>(n)); },
                       serial_num, "Get serial number failed", false);
}

smiStatus GetUniqueId(uint32_t dv_ind, uint64_t *unique_id) {
  return CheckReturn(rsmi_dev_unique_id_get(dv_ind, unique_id), "Get unique id failed", false);
}

smiStatus GetBusId(uint32_t dv_ind, uint64_t *bus) {
  return CheckReturn(rsmi_dev_pci_id_get(dv_ind, bus), "Get bus id failed", true);
}

// Formats an id as domain:bus:device.function in hex: the domain is everything above bit 31, the
// bus bits 8 to 15, the device bits 3 to 7 and the function bits 0 to 2. For example 0x100004309
// becomes "0001:43:01.1". Device bus ids and KFD node locations both pass through here, which is
// what lets other methods match them by plain string comparison.
std::string BusIdText(uint64_t id) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04" PRIx64 ":%02" PRIx64 ":%02" PRIx64 ".%" PRIx64, id >> 32, (id >> 8) & 0xff,
                (id >> 3) & 0x1f, id & 0x7);
  return buf;
}

smiStatus GetCardPath(uint32_t dv_ind, std::string *card_path) {
  // The card is the maker's card whose device link ends in the device's
  // bus id; counting cards would pick another device whenever the library
  // orders devices differently from the card names.
  uint64_t id = 0;
  // Without a bus id there is nothing to match against, so the search is not started and
  // *card_path stays as it was.
  if (rsmi_dev_pci_id_get(dv_ind, &id) != RSMI_STATUS_SUCCESS)
    return SMI_STATUS_ERROR;
  std::string bus = BusIdText(id);
  std::vector<std::string> folders;
  GetDeviceFolders(drmprefix, folders);
  // The folder list comes back in directory order; sorting makes the search order the same on each
  // run.
  std::sort(folders.begin(), folders.end());
  for (const std::string &f : folders) {
    if (!IsMaravelDevice(f))
      continue;
    char target[4096];
    // readlink does not terminate its result and reports the number of bytes written. Passing one
    // byte less than the array leaves room for the terminator set below, even when the link fills
    // the buffer.
    ssize_t n = ::readlink(platform::Resolve(drmprefix + "/" + f + "/device").c_str(), target, sizeof target - 1);
    if (n <= 0)
      continue;
    target[n] = '\0';
    std::string link = target;
    // Keeps the last path component, so "../../../0000:43:00.0" gives "0000:43:00.0". A link
    // without a slash also works: npos + 1 wraps to 0 and the whole text is taken.
    std::string last = link.substr(link.rfind('/') + 1);
    if (last == bus) {
      *card_path = f;
      return SMI_STATUS_SUCCESS;
    }
  }
  return SMI_STATUS_ERROR;
}

// The version file of the loaded module is preferred; a file that cannot be opened or holds no
// line falls back to the library's answer for the driver component. GetZmuUse parses this text to
// choose its measuring method, so its dotted form matters beyond display.
smiStatus GetDriverVersion(std::string &version) {
  std::string path = moduleprefix + version_path;
  std::ifstream in(platform::Resolve(path));
  if (!in.is_open()) {
    SMI_DEBUG("DEBUG: %s is not available! \n", path.c_str());
    return GetVersion(RSMI_SW_COMP_DRIVER, version);
  }
  std::string line;
  if (!std::getline(in, line)) {
    SMI_DEBUG("DEBUG: %s cannot access! \n", path.c_str());
    return GetVersion(RSMI_SW_COMP_DRIVER, version);
  }
  version = line;
  return SMI_STATUS_SUCCESS;
}

// Finds the device's card through GetCardPath, then takes the first line of its vendor file.
// *mem_vendor is written only after that line has been read, so each failure leaves the caller's
// text alone.
smiStatus GetMemVendor(uint32_t dv_ind, std::string *mem_vendor) {
  std::string card;
  if (GetCardPath(dv_ind, &card) != SMI_STATUS_SUCCESS)
    return SMI_STATUS_ERROR;
  std::string path = drmprefix + "/" + card + mem_vendor_path;
  std::ifstream in(platform::Resolve(path));
  if (!in.is_open()) {
    SMI_WARNING("%s is not available! \n", path.c_str());
    return SMI_STATUS_FILE_ERROR;
  }
  std::string line;
  if (!std::getline(in, line)) {
    SMI_ERROR("%s cannot access!\n", path.c_str());
    return SMI_STATUS_FILE_ERROR;
  }
  *mem_vendor = line;
  return SMI_STATUS_SUCCESS;
}

// Takes the marketing name from the mkfd node properties. The two setup failures are treated
// differently: a failed init is returned to the caller as a status, while a failed open falls back
// to the library's device name.
smiStatus GetDeviceName(uint32_t dv_ind, std::string *dev_name) {
  dmiStatus s = dmkfdInit();
  if (s != DMI_STATUS_SUCCESS)
    return static_cast<smiStatus>(s);
  s = dmkfdOpenMkfd();
  if (s != DMI_STATUS_SUCCESS) {
    SMI_DEBUG("DEBUG: Open mkfd failed\n");
    if (s == DMI_STATUS_MKFD_ALREADY_OPENED)
      dmkfdCloseMkfd();
    dmkfdShutDown();
    return GetDevName(dv_ind, dev_name);
  }
  dmkfdNodeProperties props{};
  s = dmkfdGetNodeProperties(dv_ind, &props);
  // The properties are already copied into props, so the layer is closed and shut down before s is
  // examined. That way the error return below needs no cleanup of its own.
  dmkfdCloseMkfd();
  dmkfdShutDown();
  if (s != DMI_STATUS_SUCCESS) {
    SMI_ERROR("Get device name failed\n");
    return static_cast<smiStatus>(s);
  }
  // The name is a fixed-size array that may be filled to its last byte, so it is terminated before
  // being read as a C string.
  props.MarketingName[sizeof props.MarketingName - 1] = '\0';
  *dev_name = props.MarketingName;
  return SMI_STATUS_SUCCESS;
}

smiStatus GetBusIdString(uint32_t dv_ind, std::string *bus) {
  uint64_t id = 0;
  smiStatus s = GetBusId(dv_ind, &id);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Unable to get the bus of device!\n");
    return s;
  }
  *bus = BusIdText(id);
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// Sensors and performance level

smiStatus GetFanLevel(uint32_t dv_ind, int64_t *fl) {
  return CheckReturn(rsmi_dev_fan_speed_get(dv_ind, 0, fl), "Get fan level failed", false);
}

smiStatus GetFanSpeed(uint32_t dv_ind, uint64_t *fs) {
  return CheckReturn(rsmi_dev_fan_speed_max_get(dv_ind, 0, fs), "Get fan speed failed", false);
}

// The library reports microwatts: 35000000 becomes 35.0 W. uw starts at 0 and is converted before
// the status is checked, so a failed call that writes nothing leaves 0 in *pwr instead of the
// caller's old value.
smiStatus GetPower(uint32_t dv_ind, float *pwr) {
  uint64_t uw = 0;
  rsmi_status_t ret = rsmi_dev_power_ave_get(dv_ind, 0, &uw);
  *pwr = static_cast<float>(uw) / 1000000.0f;
  return CheckReturn(ret, "Get power failed", false);
}

smiStatus GetMaxPower(uint32_t dv_ind, float *pwr_cap) {
  uint64_t uw = 0;
  rsmi_status_t ret = rsmi_dev_power_cap_get(dv_ind, 0, &uw);
  *pwr_cap = static_cast<float>(uw) / 1000000.0f;
  return CheckReturn(ret, "Get the maximum power cap failed", false);
}

smiStatus GetPowerRange(uint32_t dv_ind, uint64_t *max, uint64_t *min) {
  return CheckReturn(rsmi_dev_power_cap_range_get(dv_ind, 0, max, min),
                     "Get the range of valid values for the power cap failed", false);
}

// Converts millidegrees to degrees, so 45500 becomes 45.5. The signed 64-bit value lets readings
// below zero through. As with power, *temp is written even when the call fails, so the status has
// to be checked before the number is used.
smiStatus GetTemp(uint32_t dv_ind, int sensor, rsmi_temperature_metric_t metric, float *temp) {
  int64_t milli = 0;
  rsmi_status_t ret = rsmi_dev_temp_metric_get(dv_ind, static_cast<uint32_t>(sensor), metric, &milli);
  *temp = static_cast<float>(milli) / 1000.0f;
  return CheckReturn(ret, "Get temperature failed", false);
}

smiStatus GetPerf(uint32_t dv_ind, rsmi_dev_perf_level_t *perf) {
  return CheckReturn(rsmi_dev_perf_level_get(dv_ind, perf), "Get the performance level failed", false);
}

// Despite the names, fl receives the raw level and fm the percentage of the maximum. Failing to
// read the level ends the call, but failing to read the maximum still returns success, so the
// caller should preset *fm to tell the cases apart.
smiStatus GetFan(uint32_t dv_ind, int64_t *fl, uint64_t *fm) {
  smiStatus s = GetFanLevel(dv_ind, fl);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  uint64_t max = 0;
  // A maximum of 0 gives no percentage; fm then stays as it was.
  if (GetFanSpeed(dv_ind, &max) == SMI_STATUS_SUCCESS && max != 0) {
    // Rounded to the nearest percent: a percentage set is stored as a
    // truncated raw level (50% of 255 is 127), which reads back as the
    // percentage that was set.
    double pct = static_cast<double>(*fl) / static_cast<double>(max) * 100;
    *fm = pct > 0 ? static_cast<uint64_t>(pct + 0.5) : 0;
  }
  return SMI_STATUS_SUCCESS;
}

// Sets 1 for "suspended" and 0 for "active". Any other text returns a file error and leaves
// *pwr_mode unchanged.
smiStatus GetLowPower(uint32_t dv_ind, int *pwr_mode) {
  std::string card;
  if (GetCardPath(dv_ind, &card) != SMI_STATUS_SUCCESS)
    return SMI_STATUS_ERROR;
  std::string path = drmprefix + "/" + card + power_status_path;
  SMI_DEBUG("DEBUG: path: %s\n", path.c_str());
  if (!IsFileAvailable(path))
    return SMI_STATUS_FILE_ERROR;
  std::ifstream in(platform::Resolve(path));
  if (!in.is_open()) {
    SMI_DEBUG("DEBUG: failed to read %s\n", path.c_str());
    return SMI_STATUS_FILE_ERROR;
  }
  std::string line;
  // The result of getline is not tested because an empty file leaves line empty, which matches
  // neither state and falls through to the error at the end.
  std::getline(in, line);
  SMI_DEBUG("DEBUG: runtime_status: %s\n", line.c_str());
  if (line == "suspended") {
    *pwr_mode = 1;
    return SMI_STATUS_SUCCESS;
  }
  if (line == "active") {
    *pwr_mode = 0;
    return SMI_STATUS_SUCCESS;
  }
  return SMI_STATUS_FILE_ERROR;
}

const char *GetPerfLevelString(rsmi_dev_perf_level_t perf_lvl) {
  // perf_map is keyed by name, so the reverse lookup is a linear scan. The binding must stay a
  // reference: the returned pointer refers to the string stored inside the map, and a copied entry
  // would be gone when the method returns.
  for (const auto &[name, level] : perf_map)
    if (level == perf_lvl)
      return name.c_str();
  return "unknown";
}

std::string PrintPerfHelp() {
  std::string help = "Supported Blocks: ";
  for (const auto &entry : perf_map)
    help += entry.first + "  ";
  return help + "\n";
}

// The lookup is exact, with no case folding as in GetClockType. An unknown name appends the list
// of accepted names to *show_str, so show_str must point to a string even when the caller expects
// success.
rsmi_dev_perf_level_t GetPerfLevelByString(std::string perf_str, std::string *show_str) {
  auto it = perf_map.find(perf_str);
  if (it != perf_map.end())
    return it->second;
  SMI_ERROR("Invalid Performance level: %s\n", perf_str.c_str());
  *show_str += PrintPerfHelp();
  return RSMI_DEV_PERF_LEVEL_UNKNOWN;
}

// ----------------------------------------------------------------------------
// Memory

smiStatus GetMemUsage(uint32_t dv_ind, rsmi_memory_type_t mem_type, uint64_t *mem_use) {
  return CheckReturn(rsmi_dev_memory_usage_get(dv_ind, mem_type, mem_use), "Get the memory usage failed", false);
}

smiStatus GetMemTotal(uint32_t dv_ind, rsmi_memory_type_t mem_type, uint64_t *mem_tot) {
  return CheckReturn(rsmi_dev_memory_total_get(dv_ind, mem_type, mem_tot), "Get the total amount of memory failed",
                     false);
}

smiStatus GetZmuUseByRsmi(uint32_t dv_ind, uint32_t *busy_percent) {
  return CheckReturn(rsmi_dev_busy_percent_get(dv_ind, busy_percent), "Get zmu use failed", false);
}

smiStatus GetProcessGpus(int pid, uint32_t *dv_indices, uint32_t *num_devices) {
  return CheckReturn(rsmi_compute_process_gpus_get(static_cast<uint32_t>(pid), dv_indices, num_devices),
                     "Get process gpus failed", true);
}

// The total is read only after the usage succeeded, so on a usage error *mem_tot still holds the
// caller's value.
smiStatus GetMemInfo(uint32_t dv_ind, rsmi_memory_type_t mem_type, uint64_t *mem_use, uint64_t *mem_tot) {
  smiStatus s = GetMemUsage(dv_ind, mem_type, mem_use);
  return s != SMI_STATUS_SUCCESS ? s : GetMemTotal(dv_ind, mem_type, mem_tot);
}

// Gives the VRAM share as a percentage: 4 GiB used of 16 GiB gives 25.0. Both operands are
// converted to float before the division, since an integer division would yield 0 for any share
// below 100%.
smiStatus GetMemUse(uint32_t dv_ind, float *mem_percent) {
  uint64_t used = 0, total = 0;
  smiStatus s = GetMemUsage(dv_ind, RSMI_MEM_TYPE_VRAM, &used);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  s = GetMemTotal(dv_ind, RSMI_MEM_TYPE_VRAM, &total);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  // A device that reports no VRAM has no share in use.
  *mem_percent = total == 0 ? 0.0f : static_cast<float>(used) / static_cast<float>(total) * 100;
  SMI_DEBUG("DEBUG: mem use: %ld\tmem total: %ld\tperc: %f\n", static_cast<long>(used), static_cast<long>(total),
            static_cast<double>(*mem_percent));
  return SMI_STATUS_SUCCESS;
}

// Asks the mkfd layer for the free VRAM. If the layer starts but cannot be opened, the figure is
// derived from the library as total minus used; a failed init is returned without this fallback.
smiStatus GetAvailableMemSize(uint32_t dv_ind, uint64_t *mem_size) {
  dmiStatus s = dmkfdInit();
  if (s != DMI_STATUS_SUCCESS)
    return static_cast<smiStatus>(s);
  s = dmkfdOpenMkfd();
  if (s != DMI_STATUS_SUCCESS) {
    SMI_DEBUG("DEBUG: Open mkfd failed\n");
    if (s == DMI_STATUS_MKFD_ALREADY_OPENED)
      dmkfdCloseMkfd();
    dmkfdShutDown();
    // total and used come from two separate calls and the values are unsigned, so used may exceed
    // total for a moment. The result is then held at 0, where a plain subtraction would wrap to a
    // huge number.
    uint64_t total = 0, used = 0;
    smiStatus t = GetMemTotal(dv_ind, RSMI_MEM_TYPE_VRAM, &total);
    if (t != SMI_STATUS_SUCCESS)
      return t;
    t = GetMemUsage(dv_ind, RSMI_MEM_TYPE_VRAM, &used);
    if (t != SMI_STATUS_SUCCESS)
      return t;
    *mem_size = total > used ? total - used : 0;
    return SMI_STATUS_SUCCESS;
  }
  s = dmkfdGetAvailableMem(dv_ind, mem_size);
  // Both calls run before s is tested so that the error path and the success path leave the layer
  // in the same closed state.
  dmkfdCloseMkfd();
  dmkfdShutDown();
  if (s != DMI_STATUS_SUCCESS) {
    SMI_ERROR("Get available memory size failed\n");
    return static_cast<smiStatus>(s);
  }
  SMI_DEBUG("DEBUG: mem_size: %ld\n", static_cast<long>(*mem_size));
  return SMI_STATUS_SUCCESS;
}

// The keys of proc_usage are used as device indices, matching the inner maps that GetProcUsageList
// builds. Sums the VRAM capacity of those devices; with devices 0 and 1 of 16 GiB each the result
// is 32 GiB. A device whose total cannot be read adds 0, and the call still reports success.
smiStatus GetMemTotalByProc(const std::map<int, process_info_t> &proc_usage, uint64_t &total_mem) {
  total_mem = 0;
  for (const auto &entry : proc_usage) {
    uint64_t local = 0;
    if (GetMemTotal(static_cast<uint32_t>(entry.first), RSMI_MEM_TYPE_VRAM, &local) != SMI_STATUS_SUCCESS)
      local = 0;
    total_mem += local;
  }
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// Clocks

rsmi_clk_type_t GetClockType(std::string clock_type_str) {
  // The name is brought to one case first, so the user's capitalisation does not matter for the
  // map lookup.
  std::string name = GetUpperOrLower(clock_type_str, false);
  auto it = clk_type_map.find(name);
  if (it != clk_type_map.end())
    return static_cast<rsmi_clk_type_t>(it->second);
  // "all" is a legitimate request that has no single clock type. It returns the same
  // RSMI_CLK_INVALID as an unknown name and merely skips the debug message, so a caller must
  // compare the text itself to tell the two apart.
  if (name != "all")
    SMI_DEBUG("DEBUG: The given type %s is invalid!\n", name.c_str());
  return RSMI_CLK_INVALID;
}

smiStatus GetClockStr(int type, std::string *clk_str) {
  // The bounds protect the index into clock_type_lst below, whose entries 0 to 5 are the ones used
  // here. Adding a clock type means changing both.
  if (type < 0 || type > 5) {
    SMI_ERROR("Invalid clock type!\n");
    return SMI_STATUS_INVALID_ARGUMENTS;
  }
  *clk_str = clock_type_lst[type];
  return SMI_STATUS_SUCCESS;
}

smiStatus GetClockList(uint32_t dv_ind, int type, rsmi_frequencies_t *freq) {
  std::string name = "NONE";
  // The status is ignored on purpose of the fallback: for a type outside the table, name keeps
  // "NONE" and serves in the error text, while the library still gets to judge the type itself.
  GetClockStr(type, &name);
  rsmi_status_t ret = rsmi_dev_gpu_clk_freq_get(dv_ind, static_cast<rsmi_clk_type_t>(type), freq);
  return CheckReturn(ret, "Get the list of " + name + " clock speeds failed", false);
}

smiStatus GetClock(uint32_t dv_ind, int type, uint32_t *levl, int *fr) {
  std::string name = "None";
  GetClockStr(type, &name);
  // A probe for support. With a null result pointer the library answers RSMI_STATUS_INVALID_ARGS
  // when the query exists for this device and clock, so that "error" is the good case and any
  // other answer means the clock is unsupported.
  if (rsmi_dev_gpu_clk_freq_get(dv_ind, static_cast<rsmi_clk_type_t>(type), nullptr) != RSMI_STATUS_INVALID_ARGS) {
    SMI_ERROR("ZMU[%d]\t\t: %s", dv_ind, (name + " clock is unsupported!\n").c_str());
    return SMI_STATUS_INVALID_ARGUMENTS;
  }
  rsmi_frequencies_t list{};
  smiStatus s = GetClockList(dv_ind, type, &list);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("ZMU[%d]\t\t: %s", dv_ind, ("Current " + name + " clock frequency not found!\n").c_str());
    return s;
  }
  *levl = list.current;
  // The current index is checked against both the reported count and the array size, since either
  // alone could let a bad index through. *levl has already been set by then, even if the check
  // fails. Frequencies arrive in Hz and are returned in MHz: 1500000000 gives 1500.
  if (list.current < list.num_supported && list.current < RSMI_MAX_NUM_FREQUENCIES) {
    *fr = static_cast<int>(list.frequency[list.current] / 1000000);
    return SMI_STATUS_SUCCESS;
  }
  SMI_ERROR("ZMU[%d]\t\t: %s", dv_ind, ("Current " + name + " clock frequency not found!\n").c_str());
  return SMI_STATUS_UNEXPECTED_SIZE;
}

// Parses lines of the form "level: rate, lane ..." into fr and lane, indexed by level. Both arrays
// must have 32 entries. *current is written only when a line is marked as current, so otherwise it
// keeps the value the caller passed in.
smiStatus GetPcieClockList(uint32_t dv_ind, std::string *fr, std::string *lane, uint32_t *current, uint32_t *num) {
  std::string card;
  if (GetCardPath(dv_ind, &card) != SMI_STATUS_SUCCESS)
    return SMI_STATUS_ERROR;
  std::string path = drmprefix + "/" + card + pcieclk_path;
  std::ifstream in(platform::Resolve(path));
  if (!in.is_open()) {
    SMI_WARNING("%s is not available! \n", path.c_str());
    SMI_ERROR("%s cannot access!\n", path.c_str());
    return SMI_STATUS_FILE_ERROR;
  }
  *num = 0;
  for (std::string line; std::getline(in, line);) {
    // Every line is counted, including the ones skipped below, so *num is the number of lines in
    // the file and not the number of filled entries.
    ++*num;
    // Lines without a level, a rate or a lane, and levels outside the 32
    // entries of the arrays, are passed over.
    std::vector<std::string> colon = Split(line, ':');
    if (colon.size() < 2)
      continue;
    long idx = std::strtol(colon[0].c_str(), nullptr, 10);
    if (idx < 0 || idx > 31)
      continue;
    std::vector<std::string> comma = Split(colon[1], ',');
    if (comma.size() < 2)
      continue;
    std::vector<std::string> words = Split(comma[1], ' ');
    if (words.size() < 2)
      continue;
    // Drops the single character between the colon and the rate, so " 8.0GT/s" is stored as
    // "8.0GT/s".
    fr[idx] = comma[0].substr(1);
    lane[idx] = words[0] + " " + words[1];
    // The level in use carries a marker as a third word after the two lane words; the other lines
    // have just two.
    if (words.size() == 3)
      *current = static_cast<uint32_t>(idx);
  }
  return SMI_STATUS_SUCCESS;
}

smiStatus GetPcieClock(uint32_t dv_ind, uint32_t *current_f, std::string *fr, std::string *lane) {
  std::string rates[32], lanes[32];
  uint32_t count = 0;
  smiStatus s = GetPcieClockList(dv_ind, rates, lanes, current_f, &count);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_DEBUG("DEBUG: Get pcie clock failed!\n");
    return s;
  }
  // The count may exceed 32, as it includes lines that filled no entry, so the array size is
  // checked separately before indexing.
  if (*current_f < count && *current_f < 32) {
    *fr = rates[*current_f];
    *lane = lanes[*current_f];
    return SMI_STATUS_SUCCESS;
  }
  SMI_DEBUG("DEBUG: Current pcie clock frequency not found!\n");
  return SMI_STATUS_UNEXPECTED_SIZE;
}

// Reports failure as the text "UNKNOWN" instead of a status, so the result can be printed
// directly.
std::string GetCurrentSclkTrace(uint32_t dv_ind) {
  std::string card;
  if (GetCardPath(dv_ind, &card) != SMI_STATUS_SUCCESS)
    return "UNKNOWN";
  std::ifstream in(platform::Resolve(drmprefix + "/" + card + sclk_trace_path));
  if (!in.is_open()) {
    SMI_ERROR("The file cannot access!\n");
    return "UNKNOWN";
  }
  std::string line;
  std::getline(in, line);
  int32_t v = static_cast<int32_t>(std::strtol(line.c_str(), nullptr, 10));
  char buf[16];
  // Integer division drops the remainder: a reading of 1500999 prints as 1500. An empty file
  // parses as 0 and prints "0".
  std::snprintf(buf, sizeof buf, "%d", v / 1000);
  return buf;
}

// ----------------------------------------------------------------------------
// RAS, ECC, retired pages, presence

smiStatus GetReplayCount(uint32_t dv_ind, uint64_t *counter) {
  return CheckReturn(rsmi_dev_pci_replay_counter_get(dv_ind, counter), "Get PCIe replay counter failed", false);
}

smiStatus GetEccCount(uint32_t dv_ind, rsmi_gpu_block_t ras_type, rsmi_error_count_t *ec) {
  return CheckReturn(rsmi_dev_ecc_count_get(dv_ind, ras_type, ec), "Get ecc count failed", false);
}

smiStatus GetXgmiEcc(uint32_t dv_ind, rsmi_xgmi_status_t *xe) {
  return CheckReturn(rsmi_dev_xgmi_error_status(dv_ind, xe), "Get xgmi error count failed", false);
}

smiStatus GetPages(uint32_t dv_ind, uint32_t *num_pages, rsmi_retired_page_record_t *records) {
  return CheckReturn(rsmi_dev_memory_reserved_pages_get(dv_ind, num_pages, records),
                     "Unable to retrieve reserved page info", false);
}

// name is used only in the error text; block selects what is queried. *ras is written only on
// success.
smiStatus GetRasStatus(uint32_t dv_ind, rsmi_gpu_block_t block, std::string name, std::string *ras) {
  rsmi_ras_err_state_t state = RSMI_RAS_ERR_STATE_NONE;
  rsmi_status_t ret = rsmi_dev_ecc_status_get(dv_ind, block, &state);
  smiStatus s = CheckReturn(ret, "Get " + name + " RAS status failed", false);
  // The state is examined as raw unsigned bits because the library could store a number outside
  // the enum. One comparison against the last known state then covers values that are too large as
  // well as negative ones, before the number is used as an array index.
  uint32_t raw = StoredEnumBits(state);
  if (s == SMI_STATUS_SUCCESS)
    *ras = raw <= RSMI_RAS_ERR_STATE_LAST ? kras_err_state_strings[raw] : "UNKNOWN";
  return s;
}

std::map<std::string, rsmi_gpu_block_t> GetRasMap() { return ras_type_map; }

smiStatus GetEccInfo(uint32_t dv_ind, uint64_t *ecc) {
  // The device's node is the one whose location id gives its bus id.
  std::string bus;
  smiStatus s = GetBusIdString(dv_ind, &bus);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  uint16_t max_node = 0;
  s = GetMaxNode(&max_node);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  // The counter is wider than max_node on purpose: with a 16-bit counter and max_node at 65535 the
  // condition could never become false.
  for (uint32_t i = 0; i <= max_node; ++i) {
    std::string node = std::to_string(i);
    uint64_t vendor = 0;
    // A vendor id that cannot be read ends the whole search with that error, even if a later node
    // would have matched. Gaps in the node numbering therefore matter here.
    s = GetVendorByNode(node, &vendor);
    if (s != SMI_STATUS_SUCCESS)
      return s;
    if (IsMakerVendor(vendor) && GetBusByNode(node) == bus)
      return GetEccByNode(node, ecc);
  }
  return SMI_STATUS_UNKNOWN_ERROR;
}

// Takes no device: it answers for the highest-numbered node alone. GetEccInfo is the method to use
// for a particular device.
smiStatus GetEccEnabled(uint64_t *ecc) {
  uint16_t max_node = 0;
  smiStatus s = GetMaxNode(&max_node);
  return s != SMI_STATUS_SUCCESS ? s : GetEccByNode(std::to_string(max_node), ecc);
}

smiStatus GetDevByMaxNode(uint64_t *dev_id) {
  uint16_t max_node = 0;
  smiStatus s = GetMaxNode(&max_node);
  return s != SMI_STATUS_SUCCESS ? s : GetDevByNode(std::to_string(max_node), dev_id);
}

// Reads the module parameter as decimal text; *ctrl_mem_type changes only when the file could be
// read.
smiStatus GetCtrlMemType(uint16_t *ctrl_mem_type) {
  std::string line;
  smiStatus s = ReadFromFile(moduleprefix + ctrl_mem_type_path, &line);
  if (s == SMI_STATUS_SUCCESS)
    *ctrl_mem_type = static_cast<uint16_t>(std::strtol(line.c_str(), nullptr, 10));
  return s;
}

namespace {

// The first bytes of a function's configuration space; false when the
// function is gone.
bool ReadConfigSpace(const std::string &bus, unsigned char head[4]) {
  // bus becomes one component of a path, so an empty name, a slash or a dot entry is refused; each
  // of these would lead to something other than a device's own directory. Empty text does occur,
  // as GetBusByNode returns it for a node without a location.
  if (bus.empty() || bus.find('/') != std::string::npos || bus == "." || bus == "..")
    return false;
  std::ifstream in(platform::Resolve(pci_devices_path + "/" + bus + "/config"), std::ios::binary);
  // The read sets the fail state when fewer than 4 bytes arrive, so a short file counts as
  // unreadable and head is not used by the callers.
  return in.read(reinterpret_cast<char *>(head), 4) && in.gcount() == 4;
}

bool AllOnes(const unsigned char head[4]) { return head[0] == 0xff && head[1] == 0xff && head[2] == 0xff && head[3] == 0xff; }

}  // namespace

// A lost device is not an error here: the call returns success with *pci_info empty. Callers must
// test the text as well as the status; an error status means the bus id itself could not be found.
smiStatus GetDeviceStatus(uint32_t dv_ind, std::string *pci_info) {
  std::string bus;
  smiStatus s = GetBusIdString(dv_ind, &bus);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  // A function that is gone, or whose link is down, answers no
  // configuration read: the device is lost.
  unsigned char head[4] = {};
  if (!ReadConfigSpace(bus, head) || AllOnes(head)) {
    SMI_DEBUG("DEBUG: No device answers at %s\n", bus.c_str());
    pci_info->clear();
    return SMI_STATUS_SUCCESS;
  }
  char line[128];
  // PCI configuration space is little-endian, with the vendor id in the first two bytes and the
  // device id in the next two, so each pair is printed in swapped order. Bytes 34 12 78 56 print
  // as "1234:5678".
  std::snprintf(line, sizeof line, "%s %02x%02x:%02x%02x\n", bus.c_str(), head[1], head[0], head[3], head[2]);
  *pci_info = line;
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// KFD topology

smiStatus GetNodeMap(std::map<std::string, std::string> &node_map) {
  // Builds a map from gpu id text to node name. Entries are added to the caller's map without
  // clearing it, and nodes sharing an id overwrite each other, so the last one in directory order
  // stays. CPU nodes share the id "0", which is why callers that walk the map skip that key.
  std::vector<std::string> nodes;
  if (!NumericEntries(kfdprefix + node_path, nodes)) {
    SMI_DEBUG("DEBUG: Unable to open node directory\n");
    return SMI_STATUS_FILE_ERROR;
  }
  for (const std::string &n : nodes) {
    std::string gpu_id;
    ReadFromFile(NodeDir(n) + node_zmuid_path, &gpu_id);
    node_map[gpu_id] = n;
  }
  return SMI_STATUS_SUCCESS;
}

// The counterpart of GetNodeMap with numeric keys and bus ids as values. An id file that cannot be
// read parses as 0 and so lands on the same key as the CPU nodes.
smiStatus GetGpuIdBusMap(std::map<int, std::string> &gpuid_bus_map) {
  std::vector<std::string> nodes;
  if (!NumericEntries(kfdprefix + node_path, nodes)) {
    SMI_DEBUG("Unable to open node directory\n");
    return SMI_STATUS_FILE_ERROR;
  }
  for (const std::string &n : nodes) {
    std::string gpu_id;
    ReadFromFile(NodeDir(n) + node_zmuid_path, &gpu_id);
    gpuid_bus_map[static_cast<int>(std::strtol(gpu_id.c_str(), nullptr, 10))] = GetBusByNode(n);
  }
  return SMI_STATUS_SUCCESS;
}

smiStatus GetMaxNode(uint16_t *max_node) {
  std::vector<std::string> nodes;
  if (!NumericEntries(kfdprefix + node_path, nodes)) {
    SMI_WARNING("Unable to open node directory\n");
    return SMI_STATUS_FILE_ERROR;
  }
  *max_node = 0;
  // The names are compared as numbers, since as text "9" would beat "10" and directory order gives
  // no guarantee at all. A directory without numeric entries yields 0 with a success status.
  for (const std::string &n : nodes)
    *max_node = std::max<uint16_t>(*max_node, static_cast<uint16_t>(std::strtol(n.c_str(), nullptr, 10)));
  return SMI_STATUS_SUCCESS;
}

smiStatus GetDevByNode(std::string node, uint64_t *id) {
  return PropertyOf(NodeDir(node) + node_properties_path, "device_id", id);
}

smiStatus GetVendorByNode(std::string node, uint64_t *id) {
  return PropertyOf(NodeDir(node) + node_properties_path, "vendor_id", id);
}

// Looks at memory bank 0 of the node only; further banks are not consulted.
smiStatus GetEccByNode(std::string node, uint64_t *ecc) {
  return PropertyOf(NodeDir(node) + node_mem_bank_path + "/0" + node_properties_path, "ecc_status", ecc);
}

// Returns 0 both when the file is missing and when the property is, so 0 has to be read as
// "unknown". GetPcieExceptionMsg relies on this, as 0 fails its family test.
uint32_t GetDeviceByNode(std::string node) {
  std::string text;
  if (!ReadProperty(NodeDir(node) + node_properties_path, "device_id", &text, true))
    return 0;
  return static_cast<uint32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// Distinguishes its failures by text: "None" when the node's file cannot be opened, empty when it
// has no location_id. The property is decimal, so 17152 (0x4300) becomes "0000:43:00.0", in the
// same form that GetBusIdString produces for a device.
std::string GetBusByNode(std::string node) {
  std::string path = NodeDir(node) + node_properties_path;
  std::ifstream probe(platform::Resolve(path));
  if (!probe.is_open())
    return "None";
  std::string text;
  if (!ReadProperty(path, "location_id", &text))
    return "";
  uint64_t l = static_cast<uint64_t>(std::strtoll(text.c_str(), nullptr, 10));
  return BusIdText(l);
}

// Stops at the first device whose bus id fails; entries stored before that remain in bus_map, so
// the map is complete only on success.
smiStatus GetZmuIndBusMap(uint32_t dev_cnt, std::map<unsigned int, std::string> &bus_map) {
  for (uint32_t i = 0; i < dev_cnt; ++i) {
    std::string bus;
    if (GetBusIdString(i, &bus) != SMI_STATUS_SUCCESS)
      return SMI_STATUS_ERROR;
    bus_map[i] = bus;
  }
  return SMI_STATUS_SUCCESS;
}

// Translates in three steps: gpu id to KFD node, node to bus id, bus id to device index. The bus
// id is the link because the KFD and the library number devices independently. zmu_id is written
// only on a match.
smiStatus GetZmuIdByGpuId(uint32_t gpu_id, std::map<unsigned int, std::string> &bus_map, uint32_t &zmu_id,
                          uint32_t dev_cnt) {
  std::map<std::string, std::string> node_map;
  smiStatus s = GetNodeMap(node_map);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Failed to get node map!\n");
    return s;
  }
  // Keys are the text read from the id files, so the number is formatted as plain decimal to match
  // them.
  auto it = node_map.find(std::to_string(gpu_id));
  if (it == node_map.end()) {
    SMI_ERROR("Failed to find gpu id!\n");
    return SMI_STATUS_ERROR;
  }
  std::string bus = GetBusByNode(it->second);
  SMI_DEBUG("DEBUG: gpu bus id: %s\n", bus.c_str());
  for (uint32_t i = 0; i < dev_cnt; ++i) {
    // operator[] adds an empty entry for an index missing from bus_map, which is why the map is
    // taken as a non-const reference.
    const std::string &zmu_bus = bus_map[i];
    SMI_DEBUG("DEBUG: zmu bus id: %s\n", zmu_bus.c_str());
    if (zmu_bus == bus) {
      zmu_id = i;
      return SMI_STATUS_SUCCESS;
    }
  }
  SMI_ERROR("Failed to find match zmu id for gpu %d!\n", static_cast<int>(gpu_id));
  return SMI_STATUS_ERROR;
}

// The reverse of GetZmuIdByGpuId, working purely on maps the caller has already built, so it
// touches no files. The search by value is linear; if two gpu ids share a bus, the smaller id is
// returned because the map is ordered.
smiStatus GetGpuIdByZmuId(const std::map<int, std::string> &gpuid_bus_map,
                          const std::map<unsigned int, std::string> &bus_map, uint32_t dv_ind, int32_t &gpu_id) {
  auto it = bus_map.find(dv_ind);
  if (it == bus_map.end()) {
    SMI_DEBUG("DEBUG: Failed to find zmu id!\n");
    return SMI_STATUS_ERROR;
  }
  for (const auto &[id, bus] : gpuid_bus_map) {
    if (bus == it->second) {
      gpu_id = id;
      return SMI_STATUS_SUCCESS;
    }
  }
  SMI_DEBUG("DEBUG: Failed to find match gpu id for zmu %d!\n", static_cast<int>(dv_ind));
  return SMI_STATUS_ERROR;
}

// ----------------------------------------------------------------------------
// Processes and containers

smiStatus GetPidList(uint32_t *num_items, rsmi_process_info_t *proc_list) {
  // Works as a pair of calls: with a null proc_list it returns the number of processes, and with
  // an array it fills at most *num_items records. The caller must set *num_items to the array's
  // capacity before the second call.
  std::vector<std::string> pids;
  if (!NumericEntries(kfdprefix + proc_path, pids)) {
    SMI_WARNING("Unable to open process directory\n");
    return SMI_STATUS_FILE_ERROR;
  }
  if (proc_list == nullptr) {
    *num_items = static_cast<uint32_t>(pids.size());
    return SMI_STATUS_SUCCESS;
  }
  // The array holds what the counting call saw; processes that appeared
  // since are left out, and *num_items tells how many records were written.
  uint32_t room = *num_items;
  uint32_t n = 0;
  for (const std::string &name : pids) {
    if (n == room)
      break;
    rsmi_process_info_t &p = proc_list[n++];
    SMI_DEBUG("DEBUG: d_name: %s\n", name.c_str());
    p.process_id = static_cast<uint32_t>(std::strtol(name.c_str(), nullptr, 10));
    std::string pasid;
    ReadFromFile(kfdprefix + proc_path + "/" + name + "/pasid", &pasid);
    p.pasid = static_cast<uint32_t>(std::strtol(pasid.c_str(), nullptr, 10));
    // v is reset before each query because GetUsageByPid leaves its output alone when the process
    // directory is gone. A process that exits during the listing thus yields zeros, not the
    // previous figure, and its record is still kept.
    uint64_t v = 0;
    GetUsageByPid("vram", name, &v);
    p.vram_usage = v;
    SMI_DEBUG("DEBUG: vram: %ld\n", static_cast<long>(v));
    v = 0;
    GetUsageByPid("sdma", name, &v);
    p.sdma_usage = v;
    SMI_DEBUG("DEBUG: sdma: %ld\n", static_cast<long>(v));
    v = 0;
    GetUsageByPid("stats", name, &v);
    p.cu_occupancy = static_cast<uint32_t>(v);
    SMI_DEBUG("DEBUG: cu_occupancy: %d\n", static_cast<int>(p.cu_occupancy));
  }
  *num_items = n;
  return SMI_STATUS_SUCCESS;
}

// Sums every entry of the process directory whose name starts with type. If vram_1 holds 4096 and
// vram_2 holds 8192, type "vram" gives 12288. *info is zeroed only after the directory opened.
smiStatus GetUsageByPid(std::string type, std::string pid, uint64_t *info) {
  std::string dir = kfdprefix + proc_path + "/" + pid;
  DIR *d = ::opendir(platform::Resolve(dir).c_str());
  if (d == nullptr) {
    SMI_WARNING("Unable to open process directory\n");
    return SMI_STATUS_FILE_ERROR;
  }
  *info = 0;
  while (dirent *e = ::readdir(d)) {
    std::string name = e->d_name;
    // The comparison accepts the prefix, so entries that add a suffix after the type are included
    // while unrelated files such as pasid are passed over.
    if (name.compare(0, type.size(), type) != 0 || name.size() < type.size())
      continue;
    // The stats entries are directories, unlike the vram and sdma files, so the number has to be
    // fetched from a file inside.
    if (type == "stats")
      name += "/cu_occupancy";
    std::string text;
    ReadFromFile(dir + "/" + name, &text);
    *info += static_cast<uint64_t>(std::strtol(text.c_str(), nullptr, 10));
  }
  ::closedir(d);
  return SMI_STATUS_SUCCESS;
}

// Follows each queue of the process to its gpu id, then to the KFD node and its bus id. The
// results are appended to the caller's strings as items like "['3'] ", the form GetMemTotalByPid
// takes apart again.
smiStatus GetZmuByPid(std::string pid, std::string &zmus, std::string &gpuid, std::string &pcibus) {
  std::string dir = kfdprefix + proc_path + "/" + pid;
  if (!IsFileAvailable(dir)) {
    SMI_WARNING("Unable to find process directory of process %s\n", pid.c_str());
    return SMI_STATUS_FILE_ERROR;
  }
  std::vector<std::string> queues;
  if (!NumericEntries(dir + queue_path, queues)) {
    SMI_WARNING("Unable to open queue directory\n");
    return SMI_STATUS_FILE_ERROR;
  }
  std::map<std::string, std::string> node_map;
  smiStatus s = GetNodeMap(node_map);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_DEBUG("DEBUG: Failed to get node map!\n");
    return s;
  }
  std::set<std::string> seen;
  for (const std::string &q : queues) {
    std::string id;
    ReadFromFile(dir + queue_path + "/" + q + queue_zmuid_path, &id);
    auto it = node_map.find(id);
    std::string node = it != node_map.end() ? it->second : "";
    // Several queues usually sit on one device, so an id is appended only when its node is seen
    // for the first time. An id missing from the node map counts as the empty node name.
    if (seen.insert(node).second)
      gpuid += "['" + id + "'] ";
  }
  // The set is ordered as text, so node "10" comes before "2". gpuid was filled in queue order
  // instead, and its items therefore need not line up with these two lists.
  for (const std::string &node : seen) {
    pcibus += "['" + GetBusByNode(node) + "'] ";
    zmus += "['" + node + "'] ";
  }
  return SMI_STATUS_SUCCESS;
}

smiStatus ReadMemFileForPid(std::string path, std::string *mem_info) {
  std::ifstream probe(platform::Resolve(path));
  if (!probe.is_open())
    return SMI_STATUS_FILE_ERROR;
  std::string text;
  // A file without the size property still returns success and leaves *mem_info unchanged; the
  // error status is reserved for a file that cannot be opened.
  if (ReadProperty(path, "size_in_bytes", &text))
    *mem_info = text;
  return SMI_STATUS_SUCCESS;
}

smiStatus GetMemTotalByPid(std::string nodes, uint64_t *total_mem) {
  *total_mem = 0;
  for (const std::string &item : Split(nodes, ' ')) {
    // Splitting "['1']" at the quotes puts the node number at index 1, between the two brackets.
    // An item without quotes gives an empty node and ends the call below.
    std::vector<std::string> quoted = Split(item, '\'');
    std::string node = quoted.size() >= 2 ? quoted[1] : "";
    SMI_DEBUG("DEBUG: node: %s\n", node.c_str());
    if (!IsNumber(node)) {
      SMI_WARNING("Unable to open node mem_bank directory\n");
      return SMI_STATUS_FILE_ERROR;
    }
    std::vector<std::string> banks;
    std::string bank_dir = NodeDir(node) + node_mem_bank_path;
    if (!NumericEntries(bank_dir, banks)) {
      SMI_WARNING("Unable to open node mem_bank directory\n");
      return SMI_STATUS_FILE_ERROR;
    }
    for (const std::string &b : banks) {
      std::string size;
      smiStatus s = ReadMemFileForPid(bank_dir + "/" + b + node_properties_path, &size);
      if (s != SMI_STATUS_SUCCESS) {
        SMI_WARNING("Unable to read node mem_bank file\n");
        return s;
      }
      *total_mem += static_cast<uint64_t>(std::strtol(size.c_str(), nullptr, 10));
    }
  }
  return SMI_STATUS_SUCCESS;
}

namespace {

// The container pid after "<key>, " in a proc_info line, up to the first ")".
bool PidAfterKey(const std::string &line, const std::string &key, long *out) {
  // Including the comma and the blank in the search keeps pid 12 from matching an entry for pid
  // 123.
  size_t pos = line.find(key + ", ");
  if (pos == std::string::npos)
    return false;
  // The 2 skips the comma and the blank that were part of the search text.
  size_t start = pos + key.size() + 2;
  size_t close = line.find(')');
  std::string text = line.substr(start, close == std::string::npos ? std::string::npos : close);
  *out = std::strtol(text.c_str(), nullptr, 0);
  return true;
}

const std::string kDebugProcDir = "/kfd/process";

}  // namespace

// pid is both input and output: the host pid goes in and the container's pid comes out. On each
// failure it keeps the host pid, so a caller can go on using it.
smiStatus GetPidInDocker(int32_t &pid) {
  std::string path = debugprefix + kDebugProcDir + "/" + std::to_string(pid) + "/proc_info";
  std::string line;
  if (ReadFromFile(path, &line) != SMI_STATUS_SUCCESS) {
    SMI_DEBUG("DEBUG: Read file %s failed\n", path.c_str());
    return SMI_STATUS_ERROR;
  }
  long value = 0;
  if (!PidAfterKey(line, std::to_string(pid), &value)) {
    SMI_DEBUG("DEBUG: Pid %d is not found\n", pid);
    return SMI_STATUS_ERROR;
  }
  pid = static_cast<int32_t>(value);
  return SMI_STATUS_SUCCESS;
}

// Maps container pid to host pid, the opposite direction of GetPidInDocker. One unreadable entry
// fails the whole call, with the entries gathered so far left in the map.
smiStatus GetDockerPidMap(std::map<int, int> &docker_pid_map) {
  std::vector<std::string> pids;
  if (!NumericEntries(debugprefix + kDebugProcDir, pids)) {
    SMI_ERROR("Unable to open process directory\n");
    return SMI_STATUS_ERROR;
  }
  for (const std::string &p : pids) {
    std::string path = debugprefix + kDebugProcDir + "/" + p + "/proc_info";
    std::string line;
    if (ReadFromFile(path, &line) != SMI_STATUS_SUCCESS) {
      SMI_ERROR("Read file %s failed\n", path.c_str());
      return SMI_STATUS_ERROR;
    }
    long value = 0;
    if (!PidAfterKey(line, p, &value)) {
      SMI_ERROR("Pid %s is not found in docker\n", p.c_str());
      return SMI_STATUS_ERROR;
    }
    // Container pids are unique only within their container; if two processes share one, the entry
    // read later replaces the earlier.
    docker_pid_map[static_cast<int>(value)] = static_cast<int>(std::strtol(p.c_str(), nullptr, 10));
  }
  return SMI_STATUS_SUCCESS;
}

std::string GetProcessName(uint32_t pid) {
  if (pid == 0) {
    SMI_DEBUG("DEBUG: PID must be greater than 0\n");
    return "UNKNOWN";
  }
  std::ifstream in(platform::Resolve("/proc/" + std::to_string(static_cast<int>(pid)) + "/status"));
  std::string line;
  if (!in.is_open() || !std::getline(in, line))
    return "UNKNOWN";
  // The first line of a status file has the form "Name:", a tab and the name. Reading two words
  // skips the label, and a name containing a blank is cut there, so "my app" comes back as "my".
  std::istringstream words(line.substr(0, 127));
  std::string label, name;
  if (!(words >> label >> name))
    return "UNKNOWN";
  return name.substr(0, 127);
}

// ----------------------------------------------------------------------------
// PCIe link health

std::string GetLspciPath() {
  for (const char *dir : posible_lspci_path) {
    // The directories must end in a slash, as the program name is appended directly.
    std::string path = std::string(dir) + "lspci";
    if (IsFileAvailable(path))
      return path;
  }
  SMI_DEBUG("DEBUG: 'lspci' is not found in the expected directory\n");
  // The bare name is returned instead of an empty string, leaving the search to whatever runs the
  // command.
  return "lspci";
}

bool CheckPcieLinkByBus(std::string bus) {
  // The configuration space is read from sysfs, where a dead link answers
  // all ones; a function that cannot be read is not reported as down.
  unsigned char head[4] = {};
  // This is the opposite choice from GetDeviceStatus, which treats an unreadable function as lost.
  // Here a wrong "down" would be reported as a fault, so the answer is true without evidence,
  // including for an empty or "None" bus id.
  if (!ReadConfigSpace(bus, head)) {
    SMI_DEBUG("DEBUG: Unable to read the configuration space of %s\n", bus.c_str());
    return true;
  }
  SMI_DEBUG("DEBUG: config of %s: %02x %02x %02x %02x\n", bus.c_str(), head[0], head[1], head[2], head[3]);
  return !AllOnes(head);
}

// msg_id is the number given to the first line appended, letting the list continue one the caller
// has already started. It is passed by value, so the caller does not learn how many lines were
// added.
smiStatus GetPcieExceptionMsg(std::string *msgs, int32_t msg_id) {
  std::map<std::string, std::string> node_map;
  smiStatus s = GetNodeMap(node_map);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_DEBUG("DEBUG: Failed to get node map!\n");
    return s;
  }
  for (const auto &[gpu_id, node] : node_map) {
    if (gpu_id == "0")
      continue;
    SMI_DEBUG("DEBUG: node %s %s\n", gpu_id.c_str(), node.c_str());
    uint32_t device_id = GetDeviceByNode(node);
    SMI_DEBUG("DEBUG: device_id %x\n", device_id);
    // The mask ignores bits 4 to 7 of the device id: 0x6210 passes as 0x6200, while 0x6201 does
    // not. A node whose id could not be read has 0 and is skipped too.
    if ((device_id & 0xFF0F) != 0x6200)
      continue;
    std::string bus = GetBusByNode(node);
    SMI_DEBUG("DEBUG: bus id: %s\n", bus.c_str());
    // An empty bus id is only noted; CheckPcieLinkByBus then answers true for it, so no message
    // results.
    if (bus.empty())
      SMI_DEBUG("DEBUG: Invalid bus id\n");
    if (!CheckPcieLinkByBus(bus)) {
      *msgs += std::to_string(msg_id) + ": gpu_id " + gpu_id + ", xid 1001, pcie link down\n";
      ++msg_id;
    }
  }
  return SMI_STATUS_SUCCESS;
}

// Adds -1 for each gpu whose link is down and writes nothing for the others, so absence from the
// map means no link fault was found. In contrast to GetPcieExceptionMsg, it does not filter by
// device id.
smiStatus GetPcieHealthStatus(std::map<uint32_t, int32_t> &gpu_map) {
  std::map<std::string, std::string> node_map;
  smiStatus s = GetNodeMap(node_map);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Failed to get node map!\n");
    return s;
  }
  for (const auto &[gpu_id, node] : node_map) {
    if (gpu_id == "0")
      continue;
    SMI_DEBUG("DEBUG: node %s %s\n", gpu_id.c_str(), node.c_str());
    uint32_t id = static_cast<uint32_t>(std::strtol(gpu_id.c_str(), nullptr, 10));
    // An entry the caller already made for this gpu is kept, so a state recorded earlier is not
    // overwritten by the link check.
    if (gpu_map.count(id) != 0)
      continue;
    std::string bus = GetBusByNode(node);
    SMI_DEBUG("DEBUG: bus id: %s\n", bus.c_str());
    if (bus.empty())
      SMI_DEBUG("DEBUG: Invalid bus id\n");
    if (!CheckPcieLinkByBus(bus))
      gpu_map[id] = -1;
  }
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// Service-backed values

namespace {

// One request and one reply on the caller's connection; the reply is
// released by the holder.
struct Reply {
  Command *cmd = nullptr;
  // free(nullptr) does nothing, so a Reply that never received an answer can be destroyed
  // normally. Because of this release, text and values must be copied out before the Reply leaves
  // scope.
  ~Reply() { std::free(cmd); }
  // A missing reply or a non-positive data_size counts as an empty payload, which makes each Word
  // call fail instead of reading beyond the header.
  int32_t size() const { return cmd != nullptr && cmd->data_size > 0 ? cmd->data_size : 0; }
  const char *data() const { return reinterpret_cast<const char *>(cmd) + sizeof(Command); }
  // The n-th 32-bit word of the payload; false when the reply is too short.
  bool Word(int n, int32_t *out) const {
    // The end of the word is compared with the payload size: with 8 bytes, word 1 ends at 8 and is
    // accepted, word 2 would end at 12 and is refused. Multiplying in 64 bits keeps a large n from
    // overflowing past the check.
    if (static_cast<int64_t>(n + 1) * 4 > size())
      return false;
    // Copied with memcpy because the payload follows a header and need not be aligned for a 32-bit
    // read.
    std::memcpy(out, data() + 4 * n, 4);
    return true;
  }
};

enum class Exchange { kOk, kSendFailed, kRecvFailed };

// Sends the request and waits for its answer on the same connection. Send and receive failures are
// kept apart since some callers map them to different statuses. On failure the reply is empty.
Exchange Ask(CommandType type, const void *payload, int size, int socket_fd, Reply &reply) {
  if (SendCommand(type, const_cast<char *>(static_cast<const char *>(payload)), size, socket_fd) < 0)
    return Exchange::kSendFailed;
  if (RecvCommand(&reply.cmd, socket_fd) < 0) {
    // Clears whatever the failed receive may have left in the pointer, so the destructor does not
    // free it.
    reply.cmd = nullptr;
    return Exchange::kRecvFailed;
  }
  return Exchange::kOk;
}

}  // namespace

// Valid modes are 0 to 3. The connection belongs to the caller and is neither opened nor closed
// here; a negative descriptor stands for a failed connect.
smiStatus GetEccMode(int *ecc_mode, int socket_fd) {
  SMI_DEBUG("DEBUG: Get the ecc mode\n");
  if (socket_fd < 0) {
    SMI_ERROR("Failed to connect service!\n");
    return SMI_STATUS_ERROR;
  }
  Reply reply;
  Exchange e = Ask(CTYPE_GET_ECC_MODE, nullptr, 0, socket_fd, reply);
  if (e == Exchange::kSendFailed)
    return SMI_STATUS_QXMGR_SEND_ERROR;
  int32_t mode = 0;
  if (e == Exchange::kRecvFailed)
    return SMI_STATUS_QXMGR_RECV_ERROR;
  if (!reply.Word(0, &mode)) {
    SMI_ERROR("The reply of the service is too short\n");
    return SMI_STATUS_QXMGR_RECV_ERROR;
  }
  *ecc_mode = mode;
  SMI_DEBUG("Ecc mode: %d\n", mode);
  // The cast turns negative numbers into large ones, so a single comparison rejects both ends of
  // the range. *ecc_mode already holds the rejected number at this point, so the status decides
  // whether it may be used.
  if (static_cast<uint32_t>(mode) >= 4) {
    SMI_ERROR("Invalid ecc mode %d\n", mode);
    return SMI_STATUS_QXMGR_RECV_ERROR;
  }
  return SMI_STATUS_SUCCESS;
}

smiStatus GetEccStatus(int *ecc_status, int socket_fd) {
  SMI_DEBUG("DEBUG: Get the enablement status of ecc\n");
  if (socket_fd < 0) {
    SMI_ERROR("Failed to connect service!\n");
    return SMI_STATUS_ERROR;
  }
  Reply reply;
  int32_t v = 0;
  if (Ask(CTYPE_GET_ECC_STATUS, nullptr, 0, socket_fd, reply) != Exchange::kOk)
    return SMI_STATUS_ERROR;
  // The word is read only once the reply is known to be long enough; a short one leaves
  // *ecc_status untouched, whereas an out-of-range value is stored and then reported as an error.
  if (!reply.Word(0, &v)) {
    SMI_ERROR("The reply of the service is too short\n");
    return SMI_STATUS_ERROR;
  }
  *ecc_status = v;
  if (v != 0 && v != 1) {
    SMI_ERROR("Invalid ecc status: %d\n", v);
    return SMI_STATUS_ERROR;
  }
  return SMI_STATUS_SUCCESS;
}

// Collects the service's messages and then the PCIe link faults under one continuous numbering,
// and appends them to *show_str with a title. Without any message nothing is appended, not even
// the title.
smiStatus GetExceptionInfoFromQxmgr(int socket_fd, std::string *show_str) {
  SMI_DEBUG("DEBUG: Getting exception info from qxmgr\n");
  if (socket_fd < 0) {
    SMI_DEBUG("Failed to connect service!\n");
    return SMI_STATUS_ERROR;
  }
  std::string exception_str;
  int count = 0;
  {
    Reply reply;
    Exchange e = Ask(CTYPE_GET_EXCEPTION_INFO, nullptr, 0, socket_fd, reply);
    if (e == Exchange::kSendFailed)
      return SMI_STATUS_QXMGR_SEND_ERROR;
    if (e == Exchange::kRecvFailed)
      return SMI_STATUS_QXMGR_RECV_ERROR;
    // The integer division ignores an incomplete record at the end of the payload.
    count = reply.size() / static_cast<int>(sizeof(ExceptionMsg));
    for (int i = 0; i < count; ++i) {
      ExceptionMsg m;
      std::memcpy(&m, reply.data() + i * sizeof(ExceptionMsg), sizeof m);
      // The message may fill its field without a terminator, so its length is bounded by the field
      // size.
      std::string text(m.msg, strnlen(m.msg, sizeof m.msg));
      exception_str += std::to_string(i) + ": gpu_id " + std::to_string(m.gpu_id) + ", xid " +
                       std::to_string(m.xid) + ", " + DoublePercent(text) + "\n";
    }
  }
  // count is the next free number: after three service messages, numbered 0 to 2, the first link
  // fault gets 3. A failure of this scan is only logged, so the messages already received are
  // still shown.
  if (GetPcieExceptionMsg(&exception_str, count) != SMI_STATUS_SUCCESS)
    SMI_DEBUG("DEBUG: Failed to get pcie exception\n");
  if (!exception_str.empty())
    *show_str += std::string(35, '=') + " Exception Info " + std::string(35, '=') + "\n" + exception_str + "\n";
  return SMI_STATUS_SUCCESS;
}

smiStatus GetProcessInfo(int pid, ProcessInfo &proc_info, int socket_fd) {
  SMI_DEBUG("DEBUG: Get the process info\n");
  if (socket_fd < 0) {
    SMI_DEBUG("DEBUG: Failed to connect service when get process info!\n");
    return SMI_STATUS_ERROR;
  }
  Reply reply;
  int32_t payload = pid;
  if (Ask(CTYPE_GET_PROCESS_INFO, &payload, 4, socket_fd, reply) != Exchange::kOk)
    return SMI_STATUS_ERROR;
  ProcessInfo info{};
  // The answer is assembled in a local copy, so a reply that lacks one of the three ids leaves
  // proc_info as the caller had it.
  if (!reply.Word(0, &info.gpu_id) || !reply.Word(1, &info.gi_id) || !reply.Word(2, &info.ci_id)) {
    SMI_DEBUG("DEBUG: The process info reply is too short\n");
    return SMI_STATUS_ERROR;
  }
  proc_info = info;
  // A gpu_id of -1 is a regular answer and still returns success; the caller has to check for it.
  if (info.gpu_id == -1)
    SMI_DEBUG("DEBUG: Got gpu_id -1, this process may not running on VGPU!\n");
  else
    SMI_DEBUG("DEBUG: Process %d, gpu_id: %d, gi_id: %d, ci_id: %d\n", pid, info.gpu_id, info.gi_id, info.ci_id);
  return SMI_STATUS_SUCCESS;
}

smiStatus GetMemioVol(int device, int socket_fd, std::map<int, int> &vol) {
  if (socket_fd < 0) {
    SMI_ERROR("Failed to connect service!\n");
    return SMI_STATUS_ERROR;
  }
  Reply reply;
  int32_t payload = device;
  if (Ask(CTYPE_GET_MEMIO_VOLTAGE, &payload, 4, socket_fd, reply) != Exchange::kOk)
    return SMI_STATUS_ERROR;
  int32_t dev_num = 0;
  // The status is not needed: an empty reply leaves dev_num at 0, the loop does not run, and the
  // call succeeds without adding entries.
  reply.Word(0, &dev_num);
  SMI_DEBUG("DEBUG: dev_num: %d\n", dev_num);
  // Pairs the reply does not hold are not read.
  for (int32_t k = 1; k <= dev_num; ++k) {
    int32_t index = 0, code = 0;
    // Word 0 is the count and the pairs follow it, so pair k occupies words 2k - 1 and 2k: the
    // first pair is words 1 and 2, the second words 3 and 4.
    if (!reply.Word(2 * k - 1, &index) || !reply.Word(2 * k, &code))
      break;
    // Known codes become millivolts, the default setting is reported as 255, and an unknown code
    // as -1. emplace then keeps an entry already present for the same index.
    int value = code == MEMIO_1250MV ? 1250 : code == MEMIO_1350MV ? 1350 : code == MEMIO_DEFAULT ? 255 : -1;
    vol.emplace(index, value);
  }
  return SMI_STATUS_SUCCESS;
}

bool ParseConfigText(const std::string &text, Json::Value &cfg) {
  Json::Reader reader;
  try {
    return reader.parse(text, cfg, true);
  } catch (const Json::Exception &) {  // nesting past the reader's limit
    return false;
  }
}

bool GetDriverCfg(const std::string cfg_title, std::string *params_rt) {
  std::string path = platform::Resolve(qxmgr_cfg_path);
  std::ifstream in(path);
  if (!in.is_open()) {
    SMI_ERROR("Unable to open file: %s\n", qxmgr_cfg_path.c_str());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  Json::Value cfg_root;
  // The object test has to come before isMember, which jsoncpp allows only on objects and null; a
  // file holding just a number or an array parses correctly but would raise an exception there.
  if (!ParseConfigText(text.str(), cfg_root) || !cfg_root.isObject()) {
    SMI_ERROR("Parse config file '%s' filed\n", qxmgr_cfg_path.c_str());
    return false;
  }
  // On this and each other false return *params_rt is left alone. The callers depend on that: they
  // store their default first and ignore the result.
  if (!cfg_root.isMember(cfg_title)) {
    SMI_DEBUG("Can not find %s in configuration file, use default value\n", cfg_title.c_str());
    return false;
  }
  const Json::Value &v = cfg_root[cfg_title];
  // A value of another type than the service writes is treated as absent.
  if (cfg_title == "AutoLoadDriver") {
    if (!v.isInt()) {
      SMI_ERROR("Invalid value of %s in configuration file\n", cfg_title.c_str());
      return false;
    }
    *params_rt = std::to_string(v.asInt());
    return true;
  }
  if (cfg_title == "DriverParams") {
    if (!v.isString()) {
      SMI_ERROR("Invalid value of %s in configuration file\n", cfg_title.c_str());
      return false;
    }
    *params_rt = v.asString();
    return true;
  }
  SMI_ERROR("Invalid config type: %s\n", cfg_title.c_str());
  return false;
}

// Returns -1 when the caller should go on, and otherwise the status it should return at once.
// Inside a container that status is success, with the caller's output left unset and an
// information message in its place.
int DriverActionsInContainer() {
  bool is_docker = true;
  if (!CheckContainerEnv(is_docker, nullptr)) {
    SMI_ERROR("Failed to check docker container\n");
    return SMI_STATUS_ERROR;
  }
  if (is_docker) {
    SMI_INFO("Driver actions are not supported in docker\n");
    return SMI_STATUS_SUCCESS;
  }
  return -1;
}

smiStatus GetDriverAutoLoad(std::string *auto_load, int socket_fd) {
  SMI_DEBUG("DEBUG: Get the auto-load mode of driver\n");
  int c = DriverActionsInContainer();
  if (c >= 0)
    return static_cast<smiStatus>(c);
  // "1" is the default that survives when the configuration file lacks the entry or holds an
  // unusable one, so auto-load counts as on unless something says otherwise.
  std::string auto_load_get = "1";
  if (socket_fd < 0) {
    SMI_DEBUG("DEBUG: Connect service failed. Get through the configuration file\n");
    if (!IsFileAvailable(qxmgr_cfg_path)) {
      *auto_load = "on";
      return SMI_STATUS_SUCCESS;
    }
    GetDriverCfg("AutoLoadDriver", &auto_load_get);
  } else {
    Reply reply;
    int32_t v = 0;
    if (Ask(CTYPE_GET_AUTO_LOAD_DRIVER, nullptr, 0, socket_fd, reply) != Exchange::kOk)
      return SMI_STATUS_ERROR;
    if (!reply.Word(0, &v)) {
      SMI_ERROR("The reply of the service is too short\n");
      return SMI_STATUS_ERROR;
    }
    // The service's number is turned into text so that both sources pass through the same parsing
    // and range check below.
    auto_load_get = std::to_string(v);
  }
  SMI_DEBUG("DEBUG: Get auto_load mode: %s\n", auto_load_get.c_str());
  int mode = static_cast<int>(std::strtol(auto_load_get.c_str(), nullptr, 10));
  // Anything but 0 and 1 is refused here, whichever source it came from, and *auto_load is then
  // not written.
  if (mode != 0 && mode != 1) {
    SMI_ERROR("Invalid auto-load mode\n");
    return SMI_STATUS_ERROR;
  }
  *auto_load = mode == 1 ? "on" : "off";
  return SMI_STATUS_SUCCESS;
}

smiStatus GetDriverParams(std::string *params_rt, int socket_fd) {
  SMI_DEBUG("DEBUG: Get the parameters of driver loading\n");
  int c = DriverActionsInContainer();
  if (c >= 0)
    return static_cast<smiStatus>(c);
  if (socket_fd < 0) {
    SMI_DEBUG("DEBUG: Connect service failed. Get through the configuration file\n");
    // Cleared before the file is consulted, because GetDriverCfg writes nothing when it fails; no
    // parameters is then reported as empty text with a success status.
    params_rt->clear();
    if (IsFileAvailable(qxmgr_cfg_path))
      GetDriverCfg("DriverParams", params_rt);
    return SMI_STATUS_SUCCESS;
  }
  Reply reply;
  if (Ask(CTYPE_GET_DRIVER_PARAMS, nullptr, 0, socket_fd, reply) != Exchange::kOk)
    return SMI_STATUS_ERROR;
  // The length comes from the reply and not from a terminator, so an empty payload gives an empty
  // string and the bytes need not end in zero.
  params_rt->assign(reply.data(), static_cast<size_t>(reply.size()));
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// DRM debugfs instances, links, NUMA

bool GetInstance(uint32_t dv_ind, std::string &instance) {
  std::string bus;
  if (GetBusIdString(dv_ind, &bus) != SMI_STATUS_SUCCESS)
    return false;
  return GetInstanceByBus(bus, instance) == SMI_STATUS_SUCCESS;
}

// Looks for the DRM debugfs directory whose name file refers to the given bus id and which also
// has a register file. The text must match exactly, so bus has to be in the form BusIdText
// produces.
smiStatus GetInstanceByBus(std::string bus, std::string &instance) {
  std::string dri_dbg_path = debugprefix + "/dri";
  DIR *d = ::opendir(platform::Resolve(dri_dbg_path).c_str());
  if (d == nullptr) {
    SMI_ERROR("Unable to open dri debug directory\n");
    return SMI_STATUS_FILE_ERROR;
  }
  while (dirent *e = ::readdir(d)) {
    std::string n = e->d_name;
    if (!IsNumber(n))
      continue;
    std::string line;
    smiStatus s = ReadFromFile(dri_dbg_path + "/" + n + dri_name_path, &line);
    SMI_DEBUG("DEBUG: Name contents %s\n", s == SMI_STATUS_SUCCESS ? line.c_str() : "");
    if (s != SMI_STATUS_SUCCESS) {
      SMI_WARNING("Unable to read dri name file\n");
      continue;
    }
    std::vector<std::string> words = Split(line, ' ');
    if (words.size() < 2)
      continue;
    // The second word of the name line holds the device as key=value: "drv dev=0000:43:00.0" gives
    // "0000:43:00.0" to compare.
    std::vector<std::string> kv = Split(words[1], '=');
    if (kv.size() < 2 || kv[1] != bus)
      continue;
    // One device can own several DRM instances with the same bus id, so a match without a register
    // file does not end the search.
    if (IsFileAvailable(dri_dbg_path + "/" + n + dri_register_path)) {
      instance = n;
      ::closedir(d);
      return SMI_STATUS_SUCCESS;
    }
    SMI_DEBUG("DEBUG: No register file in instance %s\n", n.c_str());
  }
  ::closedir(d);
  SMI_ERROR("Failed to match the dri instance\n");
  return SMI_STATUS_ERROR;
}

smiStatus GetLinkWeight(uint32_t srcdevice, uint32_t destdevice, uint64_t *weight) {
  return CheckReturn(rsmi_topo_get_link_weight(srcdevice, destdevice, weight),
                     "Get the weight for the connection failed", false);
}

smiStatus GetLinkHopsAndType(uint32_t srcdevice, uint32_t destdevice, uint64_t *hops, uint64_t *type) {
  // The library writes its own enum type, so a local receives it and *type is set only on success,
  // after widening. hops is passed through directly.
  RSMI_IO_LINK_TYPE t = RSMI_IOLINK_TYPE_UNDEFINED;
  rsmi_status_t ret = rsmi_topo_get_link_type(srcdevice, destdevice, hops, &t);
  if (ret == RSMI_STATUS_SUCCESS)
    *type = static_cast<uint64_t>(t);
  return CheckReturn(ret, "Get the hops and the connection type failed", false);
}

smiStatus GetNumaNum(uint32_t dv_ind, uint32_t *numa_node) {
  return CheckReturn(rsmi_topo_get_numa_node_number(dv_ind, numa_node), "Get the NUMA CPU node number failed", true);
}

// Reads the node number from the card's file in contrast to GetNumaNum, which asks the library.
// The output is signed, so a -1 in the file is passed on as it is.
smiStatus GetNumaAffinity(uint32_t dv_ind, int *numa_node) {
  std::string card;
  if (GetCardPath(dv_ind, &card) != SMI_STATUS_SUCCESS)
    return SMI_STATUS_ERROR;
  std::string line;
  smiStatus s = ReadFromFile(drmprefix + "/" + card + noma_node_path, &line);
  if (s == SMI_STATUS_SUCCESS)
    *numa_node = static_cast<int>(std::strtol(line.c_str(), nullptr, 10));
  return s;
}

// ----------------------------------------------------------------------------
// Log scanners

std::string GetUName() {
  // Uses the effective user, so under elevated rights the name is that of the elevated account.
  // getpwuid returns static storage that a later call may overwrite, hence the copy into the
  // returned string.
  passwd *pw = ::getpwuid(::geteuid());
  if (pw == nullptr || pw->pw_name == nullptr) {
    SMI_ERROR("Failed to get user name\n");
    return "";
  }
  return pw->pw_name;
}

tm StringToTm(std::string s, std::string format) {
  // All fields start at zero, so text that does not fit the format gives a partly or wholly zero
  // time instead of random values; the parse failure itself is not reported.
  tm t{};
  std::istringstream in(s);
  in >> std::get_time(&t, format.c_str());
  return t;
}

std::string TmToString(tm tm) {
  std::ostringstream out;
  out << std::put_time(&tm, "%Y-%m-%d %H:%M:%S");
  SMI_DEBUG("DEBUG: timestamp string: %s \n", out.str().c_str());
  return out.str();
}

// Appends (time text, full path) pairs for log names that start with user_name; an empty user_name
// accepts every name. log_path must end in a slash, as names are appended directly. The vector is
// not cleared, so several directories can be gathered into one list.
smiStatus GetLogFile(std::string log_path, std::string user_name,
                     std::vector<std::pair<std::string, std::string>> *log_vec) {
  DIR *d = ::opendir(platform::Resolve(log_path).c_str());
  if (d == nullptr) {
    SMI_DEBUG("DEBUG: Unable to open log directory %s\n", log_path.c_str());
    return SMI_STATUS_FILE_ERROR;
  }
  while (dirent *e = ::readdir(d)) {
    std::string name = e->d_name;
    if (!user_name.empty() && name.compare(0, user_name.size(), user_name) != 0)
      continue;
    SMI_DEBUG("DEBUG: File name: %s\n", name.c_str());
    std::vector<std::string> pieces = Split(name, '_');
    if (pieces.size() < 5) {
      SMI_DEBUG("DEBUG: %s is not qxlog file\n", name.c_str());
      continue;
    }
    // The time pieces are counted from the end of the name, so underscores in the user name or
    // program name do not shift them: both "a_b_c_d_e" and "x_a_b_c_d_e" give "cd".
    log_vec->emplace_back(pieces[pieces.size() - 3] + pieces[pieces.size() - 2], log_path + name);
  }
  ::closedir(d);
  return SMI_STATUS_SUCCESS;
}

namespace {

bool NewerLog(const std::pair<std::string, std::string> &a, const std::pair<std::string, std::string> &b) {
  // The first 14 characters form a year-to-second stamp whose number exceeds 32 bits, hence the
  // 64-bit parse. The larger number is the later time, and returning true for it sorts the newest
  // log first.
  uint64_t a_date = static_cast<uint64_t>(std::strtoll(a.first.substr(0, 14).c_str(), nullptr, 10));
  uint64_t b_date = static_cast<uint64_t>(std::strtoll(b.first.substr(0, 14).c_str(), nullptr, 10));
  if (a_date != b_date)
    return a_date > b_date;
  // Guards the offset of 15 below: with exactly 15 characters it points at the terminator and
  // parses as 0, with fewer it would lie outside the text. The character at index 14 is skipped as
  // a separator.
  if (a.first.size() < 15 || b.first.size() < 15)
    return false;
  uint64_t a_time = static_cast<uint64_t>(std::strtol(a.first.c_str() + 15, nullptr, 10));
  uint64_t b_time = static_cast<uint64_t>(std::strtol(b.first.c_str() + 15, nullptr, 10));
  return a_time > b_time;
}

}  // namespace

smiStatus GetCurrentQxlog(std::string *show_str) {
  std::string user_name = GetUName();
  if (user_name.empty())
    return SMI_STATUS_ERROR;
  std::vector<std::pair<std::string, std::string>> logs;
  // The results of both scans are ignored, because either directory may be absent; an empty list
  // is handled next and is not an error.
  GetLogFile(qxlog_path, user_name, &logs);
  GetLogFile(qxlog_tmp_path, user_name, &logs);
  if (logs.empty()) {
    SMI_DEBUG("DEBUG: No Qxlog file\n");
    return SMI_STATUS_SUCCESS;
  }
  std::sort(logs.begin(), logs.end(), NewerLog);
  *show_str += std::string(31, '=') + " Application Error Log " + std::string(32, '=') + "\n";
  for (size_t i = 0; i < logs.size(); ++i) {
    // At most five logs are listed. With seven, the loop prints five, then the note naming both
    // directories, and stops.
    if (i == 5) {
      *show_str += "--- More log files in " + qxlog_path + " or " + qxlog_tmp_path + " ---\n";
      break;
    }
    *show_str += TmToString(StringToTm(logs[i].first.substr(0, 14), "%Y%m%d%H%M%S")) + " " +
                 DoublePercent(logs[i].second) + "\n";
  }
  *show_str += "\n";
  return SMI_STATUS_SUCCESS;
}

std::string GetLatestQxmgrLog() {
  DIR *d = ::opendir(platform::Resolve(qxmgr_log_path).c_str());
  if (d == nullptr) {
    SMI_DEBUG("DEBUG: Unable to open qxmgr log directory %s\n", qxmgr_log_path.c_str());
    return "";
  }
  std::string last_log_name;
  tm last_tm{};
  while (dirent *e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name.compare(0, 5, "qxmgr") != 0)
      continue;
    SMI_DEBUG("DEBUG: File name: %s\n", name.c_str());
    std::vector<std::string> pieces = Split(name, '.');
    // Names must have six dot-separated pieces, of which the second is the time stamp; checking
    // the count first keeps pieces[1] valid.
    if (pieces.size() != 6) {
      SMI_DEBUG("DEBUG: %s is not qxmgr log file\n", name.c_str());
      continue;
    }
    tm t = StringToTm(pieces[1], "%Y%m%d_%H%M%S");
    // mktime normalises the structure it is given, so it works on copies and last_tm keeps the
    // parsed fields. Comparing the resulting times lets a plain less-than decide which file is
    // newer.
    tm a = last_tm, b = t;
    if (last_log_name.empty() || std::mktime(&a) < std::mktime(&b)) {
      last_log_name = name;
      last_tm = t;
    }
  }
  SMI_DEBUG("DEBUG: Latest file name: %s\n", last_log_name.c_str());
  ::closedir(d);
  // If no name matched, this is the log directory's path and not empty text; empty text is
  // returned only when the directory could not be opened.
  return qxmgr_log_path + last_log_name;
}

smiStatus GetQxmgrLogErr(std::string *err_str) {
  std::string path = GetLatestQxmgrLog();
  if (path.empty() || !IsFileAvailable(path))
    return SMI_STATUS_FILE_ERROR;
  std::ifstream in(platform::Resolve(path));
  if (!in.is_open())
    return SMI_STATUS_FILE_ERROR;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> pieces = Split(line, ']');
    // Only the part before the first ']' is searched, so a line is judged by its leading tag: "[x
    // error] text" is kept, while "[x info] an error" is not.
    if (!pieces.empty() && pieces[0].find("error") != std::string::npos)
      *err_str += line + "\n";
  }
  return SMI_STATUS_SUCCESS;
}

smiStatus GetQxmgrErr(std::string *show_str) {
  std::string title = std::string(33, '=') + " Service Error Info " + std::string(33, '=') + "\n";
  // The log is consulted only while the service runs, so old errors of a stopped service are not
  // shown; the title then appears with the "not started" note. With the service running and no
  // errors, nothing is appended.
  if (IsProcessRunning("qxmgr")) {
    std::string text;
    GetQxmgrLogErr(&text);
    if (!text.empty())
      *show_str += title + DoublePercent(text) + "\n";
  } else {
    *show_str += title + "Qxmgr service not started\n\n";
  }
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// Device use and per-process usage

int GetWaveInfo(uint32_t dv_ind, mkfd_wave_info_t *wave_infos) {
  SMI_DEBUG("DEBUG: Get ZMU wave info\n");
  MkfdSession mkfd;
  if (mkfd.init_failed())
    return mkfd.status();
  if (!mkfd.open()) {
    SMI_ERROR("Open mkfd failed\n");
    return mkfd.status();
  }
  // The buffer is cleared because the number of waves in count is not passed on: readers scan all
  // records and take a status of 0 as unused. Leftover bytes in the tail would be counted as
  // active waves.
  std::memset(static_cast<void *>(wave_infos), 0, kWaveBufferBytes);
  uint32_t count = 0;
  dmiStatus s = dmkfdGetDevWaveInfo(dv_ind, wave_infos, kWaveBufferBytes, &count, false);
  if (s != DMI_STATUS_SUCCESS) {
    SMI_ERROR("Get wave info failed\n");
    return s;
  }
  return 0;
}

int GetZMUTotalInfo(uint32_t dv_ind, int &vgpr_grain, int &total_sgpr, int &total_waves, int &total_lds,
                    int &total_vgpr, int &cu_cnt) {
  dmkfdNodeProperties props{};
  {
    MkfdSession mkfd;
    if (mkfd.init_failed())
      return mkfd.status();
    if (!mkfd.open()) {
      SMI_ERROR("Open mkfd failed\n");
      return mkfd.status();
    }
    dmiStatus s = dmkfdGetNodeProperties(dv_ind, &props);
    if (s != DMI_STATUS_SUCCESS) {
      SMI_ERROR("Get node properties failed\n");
      return s;
    }
  }
  // A node without SIMDs per CU has no CUs.
  cu_cnt = props.SimdPerCu == 0 ? 0 : static_cast<int>(props.SimdCount / props.SimdPerCu);
  vgpr_grain = props.Dp4xStatus != 0 ? 8 : 4;
  // The capacities scale with the CU count. With 240 SIMDs at 4 per CU there are 60 CUs, giving
  // 192000 SGPRs, 2400 waves, 3932160 bytes of LDS and, in the last case below, 3932160 VGPRs.
  total_sgpr = cu_cnt * 3200;
  total_waves = cu_cnt * 40;
  total_lds = cu_cnt * 65536;
  uint32_t masked = props.DeviceId & 0xFF0F;
  // The grain is tested before the device id, so a node with Dp4xStatus set takes the first size
  // whatever its id. The masked comparison ignores bits 4 to 7, so 0x6410 counts as 0x6400.
  if (vgpr_grain == 8)
    total_vgpr = cu_cnt * 131072;
  else if (masked == 0x6400 || masked == 0x6300)
    total_vgpr = cu_cnt * 196608;
  else
    total_vgpr = cu_cnt * 65536;
  return 0;
}

namespace {

struct WaveBuffer {
  // The nothrow form gives a null pointer when memory runs out, which TakeSnapshot turns into a
  // status instead of an exception. The records are not initialised here; GetWaveInfo clears them.
  std::unique_ptr<mkfd_wave_info_t[]> waves{new (std::nothrow) mkfd_wave_info_t[kWaveRecords]};
};

// A device's wave snapshot with its capacities and its PASID -> VMID map.
struct Snapshot {
  WaveBuffer buf;
  int vgpr_grain = 4, total_sgpr = 0, total_waves = 0, total_lds = 0, total_vgpr = 0, cu_cnt = 0;
  std::map<int, int> pasid_vmid_map;
};

// Fills snap; -1 to go on, else what the caller returns (0 when no process
// of the device has a PASID).
int TakeSnapshot(uint32_t dv_ind, Snapshot &snap) {
  // The steps run one after another, each with its own access to the driver, so the waves,
  // capacities and process map describe slightly different moments. A process that starts or ends
  // in between can appear in one and not in another.
  if (!snap.buf.waves)
    return SMI_STATUS_NO_MEMORY;
  if (GetWaveInfo(dv_ind, snap.buf.waves.get()) != 0)
    return SMI_STATUS_ERROR;
  int s = GetZMUTotalInfo(dv_ind, snap.vgpr_grain, snap.total_sgpr, snap.total_waves, snap.total_lds,
                          snap.total_vgpr, snap.cu_cnt);
  if (s != 0)
    return s;
  if (!GetVmidMap(static_cast<int>(dv_ind), snap.pasid_vmid_map))
    return SMI_STATUS_ERROR;
  // An empty map means no compute process, so the caller returns 0 without usage data. This is why
  // 0 cannot also mean "continue" and -1 is used for that.
  if (snap.pasid_vmid_map.empty()) {
    SMI_DEBUG("DEBUG: No pasid_vmid_map information found\n");
    return 0;
  }
  return -1;
}

// Returns a percentage capped at 100, as counts taken from a live device may exceed the computed
// capacity. With no capacity the division is avoided: some use counts as 100, none as 0.
float Share(int used, int total) {
  if (total <= 0)
    return used > 0 ? 100.0f : 0.0f;
  return used <= total ? static_cast<float>(used) / static_cast<float>(total) * 100 : 100.0f;
}

}  // namespace

// Adds this device's records to proc_usage, keyed by pid and then by device index. Calling it once
// per device with the same map builds the full table, so the map is not cleared here.
int GetProcUsageList(uint32_t dv_ind, std::map<int, std::map<int, process_info_t>> &proc_usage) {
  Snapshot snap;
  int s = TakeSnapshot(dv_ind, snap);
  if (s >= 0)
    return s;
  const std::map<int, int> &pasid_vmid_map = snap.pasid_vmid_map;
  WaveBuffer &buf = snap.buf;
  int vgpr_grain = snap.vgpr_grain;
  std::map<int, ClientInfo> clients_map;
  GetClientMap(pasid_vmid_map, clients_map);
  if (clients_map.empty()) {
    SMI_DEBUG("DEBUG: No kfd process found\n");
    return 0;
  }
  std::map<int, ProcUsed> proc_used;
  int used_lds = 0;
  // Fills proc_used from the waves, keyed by VMID as clients_map is. used_lds is required by the
  // call but plays no part in the per-process records.
  GetProcMap(buf.waves.get(), kWaveRecords, vgpr_grain, proc_used, used_lds);
  if (proc_used.empty())
    SMI_DEBUG("DEBUG: No active waves found in process\n");
  // Every client gets a record, including those without active waves; rec starts zeroed, so their
  // wave, register and LDS figures are 0 while memory use is still filled in.
  for (const auto &[vmid, client] : clients_map) {
    process_info_t rec{};
    uint64_t vram = 0, sdma = 0;
    if (GetUsageByPid("vram", std::to_string(client.pid), &vram) != SMI_STATUS_SUCCESS)
      SMI_DEBUG("DEBUG: Failed to get vram by pid\n");
    GetUsageByPid("sdma", std::to_string(client.pid), &sdma);
    rec.vram_usage = static_cast<int64_t>(vram);
    rec.sdma_usage = static_cast<int>(sdma);
    auto used = proc_used.find(vmid);
    if (used != proc_used.end()) {
      rec.wave_usage = used->second.active_saves;
      rec.vgpr_usage = used->second.used_vgprs;
      rec.sgpr_usage = used->second.used_sgprs;
      rec.lds_usage = used->second.used_lds;
    } else {
      SMI_DEBUG("DEBUG: The process may have no active waves\n");
    }
    rec.pid = client.pid;
    rec.pasid = client.pasid;
    rec.docker_pid = client.docker_pid;
    // emplace leaves an existing record for the same pid and device in place, so the first one in
    // VMID order is kept.
    proc_usage[client.pid].emplace(static_cast<int>(dv_ind), rec);
  }
  return 0;
}

int GetZmuUseFineGrain(uint32_t dv_ind, float &percent) {
  SMI_DEBUG("DEBUG: Get ZMU use\n");
  // Set before the snapshot so that the early return with 0, when no process has a PASID, reports
  // an idle device.
  percent = 0;
  Snapshot snap;
  int s = TakeSnapshot(dv_ind, snap);
  if (s >= 0)
    return s;
  const WaveBuffer &buf = snap.buf;
  int vgpr_grain = snap.vgpr_grain;
  int active_waves = 0, used_sgpr = 0, used_vgpr = 0;
  // Registers and waves are totalled over all active records, whether or not a process is known
  // for them. GetProcMap is called afterwards for the LDS total.
  for (int i = 0; i < kWaveRecords; ++i) {
    const mkfd_wave_info_t &w = buf.waves[i];
    if (w.status == 0)
      continue;
    ++active_waves;
    used_sgpr += WaveSgprs(w);
    used_vgpr += WaveVgprs(w, vgpr_grain);
  }
  int used_lds = 0;
  std::map<int, ProcUsed> proc_used;
  GetProcMap(buf.waves.get(), kWaveRecords, vgpr_grain, proc_used, used_lds);
  if (proc_used.empty())
    SMI_DEBUG("DEBUG: No active waves found in process\n");
  float percent_sgpr = Share(used_sgpr, snap.total_sgpr);
  float percent_vgpr = Share(used_vgpr, snap.total_vgpr);
  float percent_lds = Share(used_lds, snap.total_lds);
  float percent_waves = Share(active_waves, snap.total_waves);
  SMI_DEBUG("DEBUG: active_waves: %d, used_sgpr:%d, used_vgpr:%d, used_lds:%d\n", active_waves, used_sgpr, used_vgpr,
            used_lds);
  SMI_DEBUG("DEBUG: percent_waves: %f, percent_sgpr:%f, percent_vgpr:%f, percent_lds:%f\n",
            static_cast<double>(percent_waves), static_cast<double>(percent_sgpr), static_cast<double>(percent_vgpr),
            static_cast<double>(percent_lds));
  auto m = [](float a, float b) { return a > b ? a : b; };
  // The device is considered as busy as its scarcest resource: shares of 10, 25, 5 and 40 percent
  // give 40, not their average.
  percent = m(m(m(percent_sgpr, percent_vgpr), percent_lds), percent_waves);
  SMI_DEBUG("DEBUG: percent_zmu: %f\n", static_cast<double>(percent));
  return 0;
}

int GetZmuUseCoarseGrain(uint32_t dv_ind, float &percent) {
  dmkfdNodeProperties props{};
  dmkfdCUInfo active{};
  dmiStatus busy = DMI_STATUS_ERROR;
  {
    MkfdSession mkfd;
    if (mkfd.init_failed())
      return mkfd.status();
    if (!mkfd.open()) {
      SMI_ERROR("Open mkfd failed\n");
      return mkfd.status();
    }
    dmiStatus s = dmkfdGetNodeProperties(dv_ind, &props);
    if (s != DMI_STATUS_SUCCESS) {
      SMI_ERROR("Get node properties failed\n");
      return s;
    }
    // The result is kept in busy instead of causing a return, because a failure here has a
    // fallback, while a failure to open the layer or read the properties does not.
    busy = dmkfdGetBusyCUInfo(dv_ind, &active, 8);
  }
  int cu_num = props.SimdPerCu == 0 ? 0 : static_cast<int>(props.SimdCount / props.SimdPerCu);
  if (busy == DMI_STATUS_SUCCESS) {
    int busy_cu = 0;
    for (int se = 0; se < 8; ++se) {
      uint32_t dev_mask = 0xFFFF;
      SMI_DEBUG("DEBUG: se:%d dev mask: 0x%x\tactive mask:0x%x\n", se, dev_mask, active.se_mask[se]);
      // Counts the set bits in the low 16 bits of each of the 8 masks, one bit per busy CU. Masks
      // of 0x000F and 0x0003 give 6 busy CUs, which is 10% of 60.
      busy_cu += __builtin_popcount(dev_mask & active.se_mask[se]);
    }
    percent = cu_num == 0 ? 0.0f : static_cast<float>(busy_cu) / static_cast<float>(cu_num) * 100;
    SMI_DEBUG("DEBUG: cu count: %d\tbusy cu: %d\tbusy percent: %f\n", cu_num, busy_cu, static_cast<double>(percent));
    return 0;
  }
  SMI_DEBUG("Get busy cu info by mkfd failed\n");
  uint32_t value = 0;
  // The session has been closed by the end of the block above, so the library is asked only after
  // the mkfd layer is released. percent changes only if this succeeds.
  smiStatus s = GetZmuUseByRsmi(dv_ind, &value);
  if (s == SMI_STATUS_SUCCESS)
    percent = static_cast<float>(value);
  return s;
}

// Picks the measuring method by driver version. Fine grain compares registers, LDS and waves with
// their capacities and has no fallback on older drivers; otherwise newer drivers count busy CUs
// and older ones use the library's busy percentage.
int GetZmuUse(uint32_t dv_ind, bool finegrain, float &percent) {
  std::string text = "None";
  smiStatus s = GetDriverVersion(text);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Get Driver Version failed\n");
    return s;
  }
  std::vector<std::string> parts = Split(text, '.');
  long v[3] = {0, 0, 0};
  // Pieces are kept in 0..99999 so that the combined number cannot overflow.
  for (size_t i = 0; i < 3 && i < parts.size(); ++i)
    v[i] = std::clamp(std::strtol(parts[i].c_str(), nullptr, 10), 0L, 99999L);
  // Makes versions comparable as one number: "6.2.22" becomes 60222, the first to pass the 60221
  // limit, and "5.16.0" becomes 51600, the first above 51599. Missing pieces count as 0, and
  // strtol stops at a suffix, so "22-1" reads as 22. The largest possible sum, 1010089899, fits a
  // 32-bit long.
  long driver_version = v[0] * 10000 + v[1] * 100 + v[2];
  SMI_DEBUG("DEBUG: driver version: %ld\n", driver_version);
  if (finegrain) {
    if (driver_version > 60221)
      return GetZmuUseFineGrain(dv_ind, percent);
    SMI_ERROR("Fine grain usage is supported from driver version 6.2.22\n");
    return SMI_STATUS_NOT_SUPPORTED;
  }
  if (driver_version > 51599)
    return GetZmuUseCoarseGrain(dv_ind, percent);
  uint32_t value = 0;
  s = GetZmuUseByRsmi(dv_ind, &value);
  // value starts at 0 and is stored even if the query failed, so percent is overwritten in either
  // case and the returned status tells whether it is meaningful.
  percent = static_cast<float>(value);
  SMI_DEBUG("DEBUG: zmu usage: %f\n", static_cast<double>(percent));
  return s;
}

// Setters of qx-smi.  Values are checked before anything is written to a
// device, a file or the service; success shows only as appended lines.
#include "qx-smi/smi/smi_set.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <json/json.h>

#include "platform/paths/paths.h"
#include "qx-smi/common/env_check.h"
#include "qx-smi/common/qxmgr_client.h"
#include "qx-smi/smi/smi_get.h"
#include "qx-smi/smi/smi_optional.h"
#include "qx-smi/smi/smi_show.h"
#include "qx-smi/utils/file.h"
#include "qx-smi/utils/logger.h"

// Changes device settings through the rsmi library, through sysfs and debugfs attribute files, or
// by a request to the service over a socket. The Smi* functions check and translate the user's
// text, call a thin setter or write the attribute, and append the outcome to show_str, while
// errors go to the logger. Socket requests mostly pass through Exchange, which sends one command
// and waits for its reply. Auto-load and driver parameters fall back to WriteConfig when there is
// no connection, so those two settings have two routes. A memio voltage change is followed by a
// device reset, which needs the rsmi library initialised around it.
const std::string table_index_path = "/device/pp_table_index";
const std::string power_ctrl_path = "/device/power/control";
const std::string power_delay_path = "/device/power/autosuspend_delay_ms";
const std::string ras_ctrl_path = "/ras/ras_ctrl";

// Entries must stay lower case, because SmiSetRasStatus lower-cases the user's word before
// comparing it with them.
const std::vector<std::string> ras_actions = {"disable", "enable", "inject"};

namespace {

// The lock that serialises rewrites of the configuration file between
// qx-smi processes.
const std::string kCfgLockPath = "/etc/qxmgr/.qxmgr.cfg.lock";

// Writes text and a line end into an existing attribute file.
smiStatus WriteAttribute(const std::string &path, const std::string &text) {
  // Opening for output would create a missing file, so the check comes first and an absent
  // attribute is reported as an error.
  if (!IsFileAvailable(path))
    return SMI_STATUS_FILE_ERROR;
  std::ofstream out(platform::Resolve(path), std::ios::out | std::ios::trunc);
  if (!out.is_open()) {
    SMI_ERROR("Open file %s error!\n", path.c_str());
    return SMI_STATUS_FILE_ERROR;
  }
  out << text << "\n";
  // The text sits in the stream's buffer until here. Flushing before the state is tested lets a
  // write refused by the driver show up as a failure instead of being lost in the destructor.
  out.flush();
  if (out.bad() || out.fail()) {
    SMI_WARNING("Write file %s error!\n", path.c_str());
    return SMI_STATUS_FILE_ERROR;
  }
  return SMI_STATUS_SUCCESS;
}

// One request and its reply; the reply's payload is not read.
bool Exchange(CommandType type, const void *payload, int size, int socket_fd) {
  // SendCommand takes a non-const pointer, hence the cast. A null payload with size 0 is used for
  // commands that carry no data.
  if (SendCommand(type, const_cast<char *>(static_cast<const char *>(payload)), size, socket_fd) < 0)
    return false;
  Command *reply = nullptr;
  if (RecvCommand(&reply, socket_fd) < 0)
    return false;
  // The reply is handed over to this function, which has to free it. A true result therefore means
  // only that some reply arrived, not that its contents reported success.
  std::free(reply);
  return true;
}

// Returns true when there is no connection, so callers leave on true. Descriptor 0 counts as
// connected.
bool NoSocket(int socket_fd) {
  if (socket_fd >= 0)
    return false;
  SMI_ERROR("Failed to connect service!\n");
  return true;
}

// The steps of a driver load or unload: a connection, no container, the
// exchange.  -1 when the service took the request, else the result.
int DriverRequest(CommandType type, int socket_fd) {
  if (NoSocket(socket_fd))
    return SMI_STATUS_ERROR;
  // A result of 0 or more from the container check is a final status and ends the request before
  // anything is sent; a negative one means carry on. The same convention is used by the auto-load
  // and parameter setters.
  int c = DriverActionsInContainer();
  if (c >= 0)
    return c;
  // The value -1 lies outside the range callers treat as a status: they return any r >= 0 as it is
  // and go on only when r is negative.
  return Exchange(type, nullptr, 0, socket_fd) ? -1 : SMI_STATUS_ERROR;
}

}  // namespace

// Zero passes; only negative numbers are refused. SmiSetPowerOverdrive also calls this with -1
// just to get the error message printed.
bool CheckInput(int input) {
  if (input < 0) {
    SMI_ERROR("Your input number must > 0!\n");
    return false;
  }
  return true;
}

// Sets one key of the JSON configuration and keeps the others. The file is read, changed in
// memory, written to a temporary file and renamed over the old one. False means the configuration
// was not replaced.
bool WriteConfig(const cfg_t cfg_flag, const std::string new_cfg) {
  if (cfg_flag != CFG_DRIVER_PARAMS && cfg_flag != CFG_DRIVER_AUTO_LOAD) {
    SMI_ERROR("Invalid config type: %d\n", static_cast<int>(cfg_flag));
    return false;
  }
  std::string path = platform::Resolve(qxmgr_cfg_path);
  // Everything before the last slash. The temporary file is created in this same directory because
  // rename works only within one file system.
  std::string dir = path.substr(0, path.rfind('/'));
  Json::Value cfg(Json::nullValue);
  if (!IsFileAvailable(qxmgr_cfg_path)) {
    SMI_DEBUG("No configuration file found at %s, create one\n", qxmgr_cfg_path.c_str());
    if (!CreateDirectory(dir))
      return false;
  }
  // The lock is a separate file because rename puts a new inode in place of the configuration; a
  // lock held on the old inode would not stop a process that opens the new one. O_NOFOLLOW makes
  // the open fail if the lock path is a symbolic link.
  int lock = ::open(platform::Resolve(kCfgLockPath).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock < 0) {
    SMI_ERROR("Unable to lock file: %s\n", qxmgr_cfg_path.c_str());
    return false;
  }
  // A signal can interrupt the wait for the lock, in which case the wait is started again.
  while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  // Read, change and replace under the lock, so two writers never lose each
  // other's key and a crash never leaves half a file.
  bool ok = false;
  // The loop body runs once. It exists so that a failing step can break out to the single close of
  // the lock descriptor below instead of returning with it open.
  do {
    std::ifstream in(path);
    if (in.is_open()) {
      std::stringstream text;
      text << in.rdbuf();
      // A null value is accepted as an empty configuration and becomes an object when the first
      // key is assigned. Arrays and plain values are refused because they cannot be indexed by
      // key.
      if (!ParseConfigText(text.str(), cfg) || !(cfg.isObject() || cfg.isNull())) {
        SMI_ERROR("Parse config file '%s' filed\n", qxmgr_cfg_path.c_str());
        break;
      }
    } else if (IsFileAvailable(qxmgr_cfg_path)) {
      // The file exists but cannot be read. Going on would replace it with one holding just the
      // new key, so the old settings would be lost.
      SMI_ERROR("Unable to open file: %s\n", qxmgr_cfg_path.c_str());
      break;
    }
    // The parameters are stored as a string and the auto-load flag as an integer, so "1" is saved
    // as the number 1.
    if (cfg_flag == CFG_DRIVER_PARAMS)
      cfg["DriverParams"] = new_cfg;
    else
      cfg["AutoLoadDriver"] = static_cast<int>(std::strtol(new_cfg.c_str(), nullptr, 10));
    std::string tmp = dir + "/.qxmgr.cfg.XXXXXX";
    // mkstemp overwrites the X characters in place, so it needs a writable, null-terminated copy
    // of the template.
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    // mkstemp creates the file readable by its owner alone; the mode is widened to 0644 afterwards
    // so that other users can read the configuration once it is renamed.
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
      SMI_ERROR("Unable to open file for writing: %s\n", qxmgr_cfg_path.c_str());
      break;
    }
    ::fchmod(fd, 0644);
    std::string body = cfg.toStyledString();
    bool written = true;
    // write may accept only part of the data, so the loop continues from the count done so far. An
    // interrupted call is repeated; an error or a zero count ends the attempt.
    for (size_t done = 0; done < body.size();) {
      ssize_t n = ::write(fd, body.data() + done, body.size() - done);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0) {
        written = false;
        break;
      }
      done += static_cast<size_t>(n);
    }
    // The data is forced to disk before the rename. In the other order, a crash could leave the
    // final name pointing at a file whose contents were never stored.
    written = written && ::fsync(fd) == 0;
    ::close(fd);
    // When the write was incomplete the rename is not attempted. In either failure the temporary
    // file is removed and the old configuration stays as it was.
    if (!written || ::rename(name.data(), path.c_str()) != 0) {
      ::unlink(name.data());
      SMI_ERROR("Unable to open file for writing: %s\n", qxmgr_cfg_path.c_str());
      break;
    }
    ok = true;
  } while (false);
  ::close(lock);
  // The lock is already released at this point, since closing its descriptor drops it.
  return ok;
}

// The level must already be in the range 0 to 255, as SmiSetFan ensures. A negative one would turn
// into a huge number in the unsigned cast.
smiStatus SetFan(uint32_t dv_ind, int level) {
  return CheckReturn(rsmi_dev_fan_speed_set(dv_ind, 0, static_cast<uint64_t>(level)), "Set fan speed failed", false);
}

smiStatus SetPerf(uint32_t dv_ind, rsmi_dev_perf_level_t perf_level) {
  return CheckReturn(rsmi_dev_perf_level_set_v1(dv_ind, perf_level), "Set performance level failed", false);
}

// Despite the parameter's name, the value is in microwatts: for a cap of 250 W,
// SmiSetPowerOverdrive passes 250000000.
smiStatus SetPowerOverdrive(uint32_t dv_ind, long watt) {
  return CheckReturn(rsmi_dev_power_cap_set(dv_ind, 0, static_cast<uint64_t>(watt)), "Unable to set power", false);
}

smiStatus ResetXgmiErr(uint32_t dv_ind) {
  return CheckReturn(rsmi_dev_xgmi_error_reset(dv_ind), "Unable to reset XGMI error count", true);
}

// ----------------------------------------------------------------------------
// Clocks

namespace {

// RSMI_STATUS_INVALID_ARGS from a null result asks says the clock exists.
bool ClockSupported(uint32_t dv_ind, rsmi_clk_type_t type) {
  // The null pointer means no frequencies can be returned, so the status alone carries the answer.
  // Any status other than RSMI_STATUS_INVALID_ARGS, even success, counts as unsupported.
  return rsmi_dev_gpu_clk_freq_get(dv_ind, type, nullptr) == RSMI_STATUS_INVALID_ARGS;
}

}  // namespace

// Limits a clock to the chosen levels. The type and every requested level are checked first, then
// the performance level is switched to manual, and only then is the mask written. The array level
// must hold at least len entries.
smiStatus SmiSetClocks(uint32_t dv_ind, std::string clock_type_str, uint32_t *level, int len, std::string *show_str) {
  SMI_DEBUG("DEBUG: Set clock frequency level\n");
  rsmi_clk_type_t clk_type = GetClockType(clock_type_str);
  if (clk_type == RSMI_CLK_INVALID) {
    SMI_ERROR("The given type %s is invalid\n", clock_type_str.c_str());
    return SMI_STATUS_INVALID_ARGUMENTS;
  }
  std::string clk_str = "None";
  GetClockStr(clk_type, &clk_str);
  uint32_t max = 0;
  // PCIe levels come from the link rate and lane list, not from the frequency table, so they are
  // counted separately. The ClockSupported test is not applied to them.
  if (clk_type == RSMI_CLK_TYPE_PCIE) {
    std::string rates[32], lanes[32];
    uint32_t current = 0, num = 0;
    smiStatus s = GetPcieClockList(dv_ind, rates, lanes, &current, &num);
    if (s != SMI_STATUS_SUCCESS) {
      SMI_ERROR("ZMU[%d]\t\t: pcie clock is unsupported\n", dv_ind);
      return s;
    }
    max = num;
  } else if (ClockSupported(dv_ind, clk_type)) {
    rsmi_frequencies_t freq{};
    smiStatus s = GetClockList(dv_ind, clk_type, &freq);
    if (s != SMI_STATUS_SUCCESS) {
      SMI_WARNING("ZMU[%d]\t\t: %s\n", dv_ind, ("Unable to get max level for " + clk_str).c_str());
      return s;
    }
    max = freq.num_supported;
  } else {
    SMI_ERROR("ZMU[%d]\t\t: %s", dv_ind, (clk_str + " clock is unsupported\n").c_str());
    return SMI_STATUS_DEVICE_NOT_SUPPORT;
  }
  // Levels index bits of a 64-bit mask, and no more than 32 levels exist.
  if (max > 32)
    max = 32;
  // All levels are checked before anything is changed, so one bad entry refuses the whole request.
  // With max 8, levels 0 to 7 pass and 8 is refused.
  for (int i = 0; i < len; ++i) {
    if (level[i] >= max) {
      SMI_ERROR("ZMU[%d]\t\t: Unable to set clock level\n", dv_ind);
      // The cast comes before the subtraction so that a clock with no levels prints -1 instead of
      // a wrapped unsigned number.
      SMI_ERROR("ZMU[%d]\t\t: Max clock level is %d\n", dv_ind, static_cast<int>(max) - 1);
      return SMI_STATUS_INPUT_OUT_OF_BOUNDS;
    }
  }
  std::string level_str;
  uint64_t freq_bitmask = 0;
  // Each level sets the bit of the same number. Levels 0 and 2 give the text "0 2 " and the mask 1
  // | 4 = 5; a duplicate level appears twice in the text but leaves the mask unchanged.
  for (int i = 0; i < len; ++i) {
    level_str += std::to_string(level[i]) + " ";
    freq_bitmask |= 1ull << level[i];
  }
  rsmi_dev_perf_level_t perf = RSMI_DEV_PERF_LEVEL_UNKNOWN;
  smiStatus s = GetPerf(dv_ind, &perf);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("ZMU[%d]\t\t: Performance Level Unsupported\n", dv_ind);
    return s;
  }
  // The driver takes a clock mask only under the manual level, so the switch must come before the
  // write. It is not undone here: if the write below fails, the device stays in manual.
  if (std::string(GetPerfLevelString(perf)) != "manual") {
    s = CheckReturn(rsmi_dev_perf_level_set_v1(dv_ind, RSMI_DEV_PERF_LEVEL_MANUAL), "Set performance level failed",
                    false);
    if (s != SMI_STATUS_SUCCESS) {
      SMI_ERROR("Unable to set performance level to manual\n");
      return s;
    }
    SMI_DEBUG("DEBUG: Performance level was set to manual\n");
  }
  // PCIe has its own library call for the mask; the other types name the clock as an argument.
  // Both receive the same bit layout.
  if (clk_type == RSMI_CLK_TYPE_PCIE) {
    s = CheckReturn(rsmi_dev_pci_bandwidth_set(dv_ind, freq_bitmask), "Set pcie bandwidth failed", false);
    if (s != SMI_STATUS_SUCCESS) {
      SMI_ERROR("Unable to set %s to: %s\n", clk_str.c_str(), level_str.c_str());
      return s;
    }
  } else {
    s = CheckReturn(rsmi_dev_gpu_clk_freq_set(dv_ind, clk_type, freq_bitmask), "Set clock frequency failed", false);
    if (s != SMI_STATUS_SUCCESS) {
      SMI_ERROR("Unable to set %s frequency mask to: %s\n", clk_str.c_str(), level_str.c_str());
      return s;
    }
  }
  *show_str += PrintShow(dv_ind, "Successfully set " + clk_str + " frequency mask to Level", level_str, "", false);
  // The status of this display is not used, so a failure to show the clocks does not turn a
  // completed change into an error.
  SmiShowClocks(dv_ind, clock_type_str, PRINT_NORMAL, show_str);
  return SMI_STATUS_SUCCESS;
}

// Reports the lowest or highest frequency of a clock in MHz. The text arguments are checked before
// the device is asked, and nothing is changed on the device.
smiStatus SmiGetClockRange(uint32_t dv_ind, std::string clock_type_str, std::string side, print_format_t print_format,
                           std::string *show_str) {
  SMI_DEBUG("DEBUG: Get maximum or minimum frequency of clock\n");
  rsmi_clk_type_t clk_type = GetClockType(clock_type_str);
  if (clk_type == RSMI_CLK_INVALID) {
    SMI_ERROR("The given type %s is invalid\n", clock_type_str.c_str());
    return SMI_STATUS_INVALID_ARGUMENTS;
  }
  std::string clk_str = "None";
  GetClockStr(clk_type, &clk_str);
  if (side != "max" && side != "min") {
    SMI_ERROR("Can not get %s %s!\n", side.c_str(), clk_str.c_str());
    return SMI_STATUS_INVALID_ARGUMENTS;
  }
  // This relies on the order of the enum: types with a value above the memory clock, PCIe among
  // them, are refused here.
  if (clk_type > RSMI_CLK_TYPE_MEM) {
    SMI_ERROR("Invalid clock type!\n");
    return SMI_STATUS_INVALID_ARGUMENTS;
  }
  if (!ClockSupported(dv_ind, clk_type)) {
    SMI_DEBUG("DEBUG: ZMU[%d]\t\t: %s", dv_ind, (clk_str + " clock is unsupported!\n").c_str());
    return SMI_STATUS_DEVICE_NOT_SUPPORT;
  }
  rsmi_frequencies_t freq{};
  smiStatus s = GetClockList(dv_ind, clk_type, &freq);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Get %s %s failed!\n", side.c_str(), clk_str.c_str());
    return s;
  }
  // The reported count is limited to the size of the frequency array, so the index below cannot
  // run past its end.
  uint32_t levels = freq.num_supported < RSMI_MAX_NUM_FREQUENCIES ? freq.num_supported : RSMI_MAX_NUM_FREQUENCIES;
  // An empty list has to stop here, because levels - 1 would wrap around to the largest unsigned
  // value and be used as an index.
  if (levels == 0) {
    SMI_ERROR("Get %s %s failed!\n", side.c_str(), clk_str.c_str());
    return SMI_STATUS_NO_DATA;
  }
  // The first entry is taken as the minimum and the last as the maximum, so the list has to be in
  // ascending order. Frequencies are in Hz and the division drops the remainder: 1500000000
  // becomes 1500.
  unsigned long value = static_cast<unsigned long>(freq.frequency[side == "max" ? levels - 1 : 0] / 1000000);
  std::string label = side + " " + clk_str;
  switch (print_format) {
    case PRINT_NORMAL: *show_str += PrintShow(dv_ind, label + " is", value, "", false); break;
    case PRINT_JSON: *show_str += PrintJson(dv_ind, &label, &value, false, 1); break;
    case PRINT_CSV: *show_str += PrintCsv(dv_ind, &label, &value, false, 1); break;
    default: SMI_ERROR("Invalid print format!\n"); break;
  }
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiResetClocks(uint32_t dv_ind, std::string *show_str) {
  SMI_DEBUG("DEBUG: Reset Clock frequency\n");
  uint32_t od = 0;
  // Failing to read the overdrive level does not end the reset; it is only logged, and the
  // performance level is still returned to auto. A level that is already 0 is not written again.
  if (rsmi_dev_overdrive_level_get(dv_ind, &od) == RSMI_STATUS_SUCCESS) {
    if (od != 0) {
      smiStatus s = CheckReturn(rsmi_dev_overdrive_level_set_v1(dv_ind, 0), "Unable to reset overdrive to 0", true);
      if (s != SMI_STATUS_SUCCESS)
        return s;
      *show_str += PrintShow(dv_ind, "OverDrive reset to 0", "", "", false);
    } else {
      *show_str += PrintShow(dv_ind, "OverDrive set to 0", "", "", false);
    }
  } else {
    SMI_DEBUG("DEBUG: Unable to get overdrive\n");
  }
  // Returning to the auto level is what hands the clocks back to the driver after SmiSetClocks has
  // forced the manual level.
  smiStatus s = CheckReturn(rsmi_dev_perf_level_set_v1(dv_ind, RSMI_DEV_PERF_LEVEL_AUTO), "Unable to reset clocks", true);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  *show_str += PrintShow(dv_ind, "Successfully reset clocks", "", "", false);
  s = CheckReturn(rsmi_dev_perf_level_set_v1(dv_ind, RSMI_DEV_PERF_LEVEL_AUTO),
                  "Unable to reset performance level to auto", true);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  SMI_DEBUG("Performance level reset to auto\n");
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// Fan, performance level, power

smiStatus SmiSetFan(uint32_t dv_ind, std::string fan_level, std::string *show_str) {
  SMI_DEBUG("DEBUG: Set fan speed\n");
  int value = 0;
  if (!fan_level.empty() && fan_level.back() == '%') {
    // A percentage of full speed (255): a number from 0 to 100.
    std::string number = fan_level.substr(0, fan_level.size() - 1);
    char *end = nullptr;
    errno = 0;
    // An empty number, from the input "%", becomes NAN without calling strtod. The condition below
    // tests for emptiness first, so end is not read while it is still null.
    double pct = number.empty() ? NAN : std::strtod(number.c_str(), &end);
    // The end pointer shows whether the whole text was used, so "50x%" is refused. The finite test
    // is needed because strtod also accepts words such as "nan" and "inf", and comparisons with
    // NaN are false.
    if (number.empty() || end == number.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(pct) ||
        pct < 0 || pct > 100) {
      SMI_ERROR("Invalid fan speed value\n");
      return SMI_STATUS_INVALID_ARGUMENTS;
    }
    // The cast drops the fraction: 50% gives 127.5 and so level 127, while 100% gives 255.
    value = static_cast<int>(pct / 100 * 255);
  } else {
    // A level of the fan's 0 to 255 range.
    if (!IsNumber(fan_level) || fan_level.size() > 9 || std::strtol(fan_level.c_str(), nullptr, 10) > 255) {
      SMI_ERROR("Invalid fan speed value\n");
      return SMI_STATUS_INVALID_ARGUMENTS;
    }
    value = static_cast<int>(std::strtol(fan_level.c_str(), nullptr, 10));
  }
  smiStatus s = SetFan(dv_ind, value);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Set fan speed to Level %s failed!\n", fan_level.c_str());
    return s;
  }
  *show_str += PrintShow(dv_ind, "Successfully set fan speed to Level", DoublePercent(fan_level), "", false);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiResetFans(uint32_t dv_ind, std::string *show_str) {
  SMI_DEBUG("DEBUG: Reset fan speed\n");
  smiStatus s = CheckReturn(rsmi_dev_fan_reset(dv_ind, 0), "Unable to reset fans", true);
  if (s == SMI_STATUS_SUCCESS)
    *show_str += PrintShow(dv_ind, "Successfully reset fan speed to driver control", "", "", false);
  return s;
}

smiStatus SmiSetPerf(uint32_t dv_ind, std::string perf_level_str, std::string *show_str) {
  SMI_DEBUG("DEBUG: Set performance level\n");
  // The name is compared in lower case, so "HIGH" and "high" select the same level. A name that is
  // not recognised comes back as the unknown level and is refused below.
  std::string name = GetUpperOrLower(perf_level_str, false);
  rsmi_dev_perf_level_t level = GetPerfLevelByString(name, show_str);
  if (level == RSMI_DEV_PERF_LEVEL_UNKNOWN) {
    SMI_ERROR("ZMU[%d]\t\t: Unable to set current Performance Level to %s\n", dv_ind, name.c_str());
    return SMI_STATUS_INVALID_ARGUMENTS;
  }
  smiStatus s = SetPerf(dv_ind, level);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Set performance level to %s failed!\n", name.c_str());
    return s;
  }
  *show_str += PrintShow(dv_ind, "Successfully set current Performance Level to", name, "", false);
  return SMI_STATUS_SUCCESS;
}

// Sets the power cap in watts, with the range read from the device first and the result read back
// afterwards. Success is reported only when the value read back equals the request.
smiStatus SmiSetPowerOverdrive(uint32_t dv_ind, long watt, std::string *show_str) {
  SMI_DEBUG("DEBUG: Set the maximum power available\n");
  // Whole watts that fit the library's microwatts.
  if (watt < 0 || watt > 0x7fffffff) {
    CheckInput(-1);
    return SMI_STATUS_INVALID_ARGUMENTS;
  }
  uint64_t max = 0, min = 0;
  smiStatus s = GetPowerRange(dv_ind, &max, &min);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  // Limits and cap are compared in microwatts: 250 W becomes 250000000. The largest accepted watt
  // value multiplied by a million still fits easily in 64 bits.
  uint64_t cap = static_cast<uint64_t>(watt) * 1000000;
  if (cap < min) {
    SMI_ERROR("ZMU[%d]\t\t: power cap cannot be less than: %dW\n", dv_ind, static_cast<int>(min / 1000000));
    return SMI_STATUS_INPUT_OUT_OF_BOUNDS;
  }
  if (cap > max) {
    SMI_ERROR("ZMU[%d]\t\t: power cap cannot be greater than: %dW\n", dv_ind, static_cast<int>(max / 1000000));
    return SMI_STATUS_INPUT_OUT_OF_BOUNDS;
  }
  float current = 0;
  // This first value is not used; the read shows that the cap can be read at all. If it cannot,
  // the function leaves before changing anything, as the check after the write would be
  // impossible.
  s = GetMaxPower(dv_ind, &current);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Unable to retireive current power cap!\n");
    return s;
  }
  s = SetPowerOverdrive(dv_ind, static_cast<long>(cap));
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Unable to set power overdrive to %dW\n", static_cast<int>(watt));
    return s;
  }
  s = GetMaxPower(dv_ind, &current);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Unable to retireive current power cap after set!\n");
    return s;
  }
  // The set call may succeed without the requested cap taking effect, so the value read back
  // decides. By this point the write has been issued, and a mismatch does not restore the former
  // cap.
  if (current != static_cast<float>(watt)) {
    SMI_ERROR("Set power to: %dW failed!\n", static_cast<int>(watt));
    return SMI_STATUS_UNKNOWN_ERROR;
  }
  *show_str += PrintShow(dv_ind, "Successfully set Power Overdrive to", watt, "W", false);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiResetPowerOverdrive(uint32_t dv_ind, std::string *show_str) {
  SMI_DEBUG("DEBUG: Reset the maximum power available\n");
  uint64_t cap = 0;
  // If the default cannot be read, 0 is sent in its place and the reset still goes ahead. The
  // failure is visible only in the debug log.
  if (rsmi_dev_power_cap_default_get(dv_ind, &cap) != RSMI_STATUS_SUCCESS) {
    SMI_DEBUG("DEBUG: Unable to get default power overdrive\n");
    cap = 0;
  }
  smiStatus s = SetPowerOverdrive(dv_ind, static_cast<long>(cap));
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Unable to set power overdrive to default\n");
    return s;
  }
  *show_str += PrintShow(dv_ind, "Successfully reset Power OverDrive", "", "", false);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiEnableLowPower(uint32_t dv_ind, int low_pwr_enable, std::string *show_str) {
  SMI_DEBUG("DEBUG: Enable the low power mode available\n");
  if (low_pwr_enable != 0 && low_pwr_enable != 1) {
    SMI_ERROR("Your input number must be 0 or 1!\n");
    return SMI_STATUS_INVALID_ARGUMENTS;
  }
  std::string card;
  smiStatus s = GetCardPath(dv_ind, &card);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  // These are the kernel's runtime power management words: "auto" lets an idle device be
  // suspended, while "on" keeps it powered.
  if (WriteAttribute(drmprefix + "/" + card + power_ctrl_path, low_pwr_enable == 1 ? "auto" : "on") !=
      SMI_STATUS_SUCCESS)
    return SMI_STATUS_FILE_ERROR;
  *show_str += PrintShow(dv_ind, "Successfully",
                         low_pwr_enable == 1 ? "enable the auto low power mode" : "disable the auto low power mode", "",
                         false);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiSetLowPowerDelay(uint32_t dv_ind, int low_pwr_time, std::string *show_str) {
  SMI_DEBUG("DEBUG: Set the low power mode delay time available\n");
  if (low_pwr_time < 0) {
    SMI_ERROR("Your input number must be greater than or equal to 0!\n");
    return SMI_STATUS_INVALID_ARGUMENTS;
  }
  std::string card;
  smiStatus s = GetCardPath(dv_ind, &card);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  // The delay is written in milliseconds as decimal text; 0 is allowed and negative values were
  // refused above. It has an effect only while runtime power management is on auto.
  if (WriteAttribute(drmprefix + "/" + card + power_delay_path, std::to_string(low_pwr_time)) != SMI_STATUS_SUCCESS)
    return SMI_STATUS_FILE_ERROR;
  *show_str += PrintShow(dv_ind, "Successfully Set", "the delay time of low power mode", "", false);
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// Customer table

smiStatus SmiCustomerSet(uint32_t dv_ind, std::string customer, std::string *show_str) {
  SMI_DEBUG("DEBUG: Set customer type\n");
  std::string dev_name = "None";
  // If the device name cannot be read, dev_name stays "None" and the function carries on. On Vega
  // 20 it returns success without looking at the customer word or writing anything.
  if (GetDeviceName(dv_ind, &dev_name) == SMI_STATUS_SUCCESS && dev_name == "Vega 20") {
    *show_str += "Set customer type is not surpported on Vega 20\n";
    return SMI_STATUS_SUCCESS;
  }
  std::string name = GetUpperOrLower(customer, false);
  // The chosen number is what gets written to the table index file: 1 for normal, 2 for customer.
  // Zero marks an unknown word and is not written.
  int index = name == "normal" ? 1 : name == "customer" ? 2 : 0;
  if (index == 0) {
    SMI_ERROR("Unable to set customer function!\n");
    SMI_ERROR("Invalid customer: %s!\n", name.c_str());
    SMI_INFO("Note: customer must be NORMAL or CUSTOMER.\n");
    return SMI_STATUS_INVALID_ARGUMENTS;
  }
  std::string card;
  smiStatus s = GetCardPath(dv_ind, &card);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  std::string path = drmprefix + "/" + card + table_index_path;
  if (!IsFileAvailable(path)) {
    SMI_ERROR("Unable to set customer function!\n");
    return SMI_STATUS_FILE_ERROR;
  }
  // A plain descriptor is used instead of WriteAttribute because the error number is needed below
  // to tell a refused value from other failures.
  int fd = ::open(platform::Resolve(path).c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    SMI_ERROR("Open file %s error!\n", path.c_str());
    return SMI_STATUS_FILE_ERROR;
  }
  // For customer the buffer holds the character '2' followed by three zero bytes, and all four
  // bytes are written.
  char buf[4] = {static_cast<char>('0' + index), 0, 0, 0};
  errno = 0;
  ssize_t n = ::write(fd, buf, sizeof buf);
  // The error number is saved at once, because the logging and the close that follow may change
  // it. With errno cleared beforehand, a successful write logs 0.
  int err = errno;
  SMI_DEBUG("DEBUG: write error code: %d\n", err);
  ::close(fd);
  if (n == static_cast<ssize_t>(sizeof buf)) {
    *show_str += PrintShow(dv_ind, "Successfully Set", "", "", false);
    return SMI_STATUS_SUCCESS;
  }
  if (n < 0 && err == EINVAL) {
    // The driver refused the value: nothing was set.
    SMI_WARNING("Does not support to set customer on current device!\n");
    return SMI_STATUS_NOT_SUPPORTED;
  }
  SMI_ERROR("Write file %s error!\n", path.c_str());
  return SMI_STATUS_FILE_ERROR;
}

// ----------------------------------------------------------------------------
// RAS

smiStatus SetRasStatus(int index, std::string action, std::string block, std::string type) {
  std::string card;
  smiStatus s = GetCardPath(static_cast<uint32_t>(index), &card);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  // The first four characters of the card name are dropped, so "card0" selects /dri/0. A name
  // shorter than four characters would make substr throw.
  std::string path = debugprefix + "/dri/" + card.substr(4) + ras_ctrl_path;
  std::string line = action + " " + block + " " + type;
  // Only an injection carries the three extra numbers; enable and disable end after the error
  // type.
  if (action == "inject") {
    if (block == "PCIE_BIF")
      line += type == "UE" ? " 0x7 0x00001800 0x00020006" : " 0x0 0x00001800 0x00020006";
    else
      line += " 0x0 0x0 0x0";
  }
  // The complete line is lower-cased before writing, so inject, UMC and UE give "inject umc ue 0x0
  // 0x0 0x0".
  return WriteAttribute(path, GetUpperOrLower(line, false));
}

smiStatus SmiSetRasStatus(uint32_t dv_ind, std::string action, std::string block, std::string errtype,
                          std::string *show_str) {
  SMI_DEBUG("DEBUG: Perform a RAS action on the specified device\n");
  // Block and error type are put in upper case because the comparisons below and the lookup in the
  // RAS map use upper-case names.
  block = GetUpperOrLower(block, true);
  errtype = GetUpperOrLower(errtype, true);
  // Only known actions reach the driver's control file: a blank or a line
  // end in the word would add commands of its own.
  std::string lower = GetUpperOrLower(action, false);
  bool known = false;
  for (const std::string &a : ras_actions)
    known = known || a == lower;
  if (!known) {
    std::string msg = "The given action " + action + " is invalid!\nSupported Actions:\n   ";
    for (const std::string &a : ras_actions)
      msg += " " + a;
    SMI_ERROR("%s\n", msg.c_str());
    return SMI_STATUS_INVALID_ARGUMENTS;
  }
  std::map<std::string, rsmi_gpu_block_t> ras_map = GetRasMap();
  // Enable and disable accept every block in the RAS map, while injection is limited to three
  // named blocks.
  if (action != "inject") {
    if (ras_map.find(block) == ras_map.end()) {
      std::string msg = "The given block " + block + " is invalid!\nSupported Blocks:\n    ";
      for (const auto &entry : ras_map)
        msg += entry.first + " ";
      SMI_ERROR("%s\n", msg.c_str());
      return SMI_STATUS_INVALID_ARGUMENTS;
    }
  } else {
    if (block != "GFX" && block != "PCIE_BIF" && block != "UMC") {
      SMI_ERROR("The given block %s is invalid!\nSupported Blocks:\n    UMC(ORVIK ONLY)  GFX  PCIE_BIF\n",
                block.c_str());
      return SMI_STATUS_INVALID_ARGUMENTS;
    }
    if (block == "UMC") {
      uint16_t id = 0;
      if (GetDeviceId(dv_ind, &id) != SMI_STATUS_SUCCESS)
        return SMI_STATUS_ERROR;
      // The mask leaves out bits 8 to 11 of the device id, so 0x50B7 and 0x51B7 both match while
      // 0x50B8 does not.
      if ((id & 0xF0FF) != 0x50B7) {
        SMI_ERROR("The given block %s only support ORVIK!\n", block.c_str());
        return SMI_STATUS_ERROR;
      }
    }
  }
  if (errtype != "UE" && errtype != "CE") {
    SMI_ERROR("The given errtype %s is invalid!\nSupported Blocks:\n    UE  CE\n", errtype.c_str());
    return SMI_STATUS_INVALID_ARGUMENTS;
  }
  smiStatus s = SetRasStatus(static_cast<int>(dv_ind), action, block, errtype);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Set ras failed!\n");
    if (action == "inject")
      SMI_INFO("Note: Inject poison only works on unsecure boards!\n");
    return s;
  }
  *show_str += PrintShow(dv_ind, "Successfully set ras " + block + " " + errtype + ": ", action, "", false);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiResetXgmiErr(uint32_t dv_ind, std::string *show_str) {
  SMI_DEBUG("DEBUG: Reset the XGMI error value\n");
  // The counts are shown before they are cleared, since the reset destroys them. If they cannot be
  // shown, the reset is not carried out.
  smiStatus s = SmiShowXgmiErr(dv_ind, PRINT_NORMAL, show_str);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  s = ResetXgmiErr(dv_ind);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  *show_str += PrintShow(dv_ind, "Successfully reset XGMI error count!", "", "", false);
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// Driver control

smiStatus SmiUnloadDriver(int socket_fd, std::string *show_str) {
  SMI_DEBUG("DEBUG: Unload driver by manual\n");
  // The message below means that the service answered the request; the driver's state is not
  // checked afterwards.
  int r = DriverRequest(CTYPE_UNLOAD_DRIVER, socket_fd);
  if (r >= 0)
    return static_cast<smiStatus>(r);
  *show_str += "Successfully unload driver\n";
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiLoadDriver(int socket_fd, std::string *show_str) {
  SMI_DEBUG("DEBUG: Load driver by manual\n");
  int r = DriverRequest(CTYPE_LOAD_DRIVER, socket_fd);
  if (r >= 0)
    return static_cast<smiStatus>(r);
  // The service's reply is not inspected, so a check for a usable device decides whether the load
  // worked.
  smiStatus s = SmiCheckDrm(false);
  if (s != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Failed to load driver, no device found or initialization failed, exiting.\n");
    return s;
  }
  *show_str += "Successfully load driver\n";
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiSetDriverAutoLoad(int auto_load, int socket_fd, std::string *show_str) {
  SMI_DEBUG("DEBUG: Set driver auto-load upon startup\n");
  // The container check comes first, so inside a container its result is returned even for an
  // invalid mode.
  int c = DriverActionsInContainer();
  if (c >= 0)
    return static_cast<smiStatus>(c);
  if (auto_load != 0 && auto_load != 1) {
    SMI_ERROR("Invalid driver auto-load mode: %d\n", auto_load);
    return SMI_STATUS_ERROR;
  }
  // Without a connection the setting is written straight to the configuration file. With one, the
  // service gets the request and the file is not touched from here.
  if (socket_fd < 0) {
    SMI_DEBUG("DEBUG: Connect service failed. Set through the configuration file\n");
    if (!WriteConfig(CFG_DRIVER_AUTO_LOAD, std::to_string(auto_load)))
      return SMI_STATUS_ERROR;
  } else {
    int32_t payload = auto_load;
    if (!Exchange(CTYPE_SET_AUTO_LOAD_DRIVER, &payload, 4, socket_fd))
      return SMI_STATUS_ERROR;
  }
  *show_str += std::string("Successfully set driver auto-load: \t") + (auto_load == 1 ? "on" : "off") + "\n";
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiSetDriverParams(std::string params, int socket_fd, std::string *show_str) {
  SMI_DEBUG("DEBUG: Set parameters of driver loading\n");
  int c = DriverActionsInContainer();
  if (c >= 0)
    return static_cast<smiStatus>(c);
  if (socket_fd < 0) {
    SMI_DEBUG("DEBUG: Connect service failed. Set through the configuration file\n");
    if (!WriteConfig(CFG_DRIVER_PARAMS, params))
      return SMI_STATUS_ERROR;
  } else {
    char payload[128] = {};
    // At most 127 bytes are copied, so the last byte of the zeroed buffer stays as the terminator.
    // A text of 200 bytes is sent as its first 127.
    std::memcpy(payload, params.data(), params.size() < 127 ? params.size() : 127);
    // Empty parameters are sent as a command without payload, which is the request to clear them.
    // Otherwise the full 128 bytes go out, whatever the length of the text.
    if (!Exchange(CTYPE_SET_DRIVER_PARAMS, params.empty() ? nullptr : payload, params.empty() ? 0 : 128, socket_fd))
      return SMI_STATUS_ERROR;
  }
  *show_str += params.empty() ? std::string("Successfully clear parameters\n")
                              : "Successfully set parameters: \t" + DoublePercent(params) + "\n";
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiSetMaxProcNum(int max_proc, int socket_fd, std::string *show_str) {
  SMI_DEBUG("DEBUG: Set the maximum number of processes\n");
  if (NoSocket(socket_fd))
    return SMI_STATUS_ERROR;
  // Unlike the checks that allow zero, this one requires at least one process.
  if (max_proc <= 0) {
    SMI_ERROR("Invalid number of processes: %d\n", max_proc);
    return SMI_STATUS_ERROR;
  }
  int32_t payload = max_proc;
  if (!Exchange(CTYPE_SET_MAX_PROCESS_COUNT, &payload, 4, socket_fd))
    return SMI_STATUS_ERROR;
  *show_str += "Successfully set the maximum number of processes to " + std::to_string(max_proc) + "\n";
  return SMI_STATUS_SUCCESS;
}

// ----------------------------------------------------------------------------
// Service-backed settings

smiStatus SmiSetEccMode(std::string ecc_mode, int socket_fd, std::string *show_str) {
  SMI_DEBUG("DEBUG: Set the ecc mode\n");
  if (NoSocket(socket_fd))
    return SMI_STATUS_ERROR;
  std::string name = GetUpperOrLower(ecc_mode, true);
  int32_t mode = -1;
  std::string text;
  if (name == "ON") {
    mode = ECC_ON;
    text = "ecc on";
  } else if (name == "OFF") {
    mode = ECC_OFF;
    text = "ecc off";
  } else if (name == "STABLE") {
    mode = ECC_OFF_STABLE;
    text = "ecc off and stable";
  } else {
    SMI_ERROR("Invalid ecc mode %s\n", ecc_mode.c_str());
    return SMI_STATUS_ERROR;
  }
  // The two steps are written out here instead of calling Exchange so that a failed send and a
  // failed receive return different statuses.
  if (SendCommand(CTYPE_SET_ECC_MODE, reinterpret_cast<char *>(&mode), 4, socket_fd) < 0)
    return SMI_STATUS_QXMGR_SEND_ERROR;
  Command *reply = nullptr;
  if (RecvCommand(&reply, socket_fd) < 0)
    return SMI_STATUS_QXMGR_RECV_ERROR;
  std::free(reply);
  uint32_t count = 0;
  // The status is ignored because the mode is already set. If the count fails it normally stays 0,
  // and one general line replaces the line for each device.
  SmiGetDeviceCount(&count);
  if (count == 0)
    *show_str += "ZMU ecc mode: Successfully set to " + text + "\n";
  for (uint32_t i = 0; i < count; ++i)
    *show_str += PrintShow(i, "Successfully set to ", text, "", false);
  *show_str += "Please restart the system.\n";
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiSetEccStatus(int ecc_status, int socket_fd, std::string *show_str) {
  SMI_DEBUG("DEBUG: Set the ecc status\n");
  if (NoSocket(socket_fd))
    return SMI_STATUS_ERROR;
  if (ecc_status != 0 && ecc_status != 1) {
    SMI_ERROR("Invalid ecc status: %d\n", ecc_status);
    return SMI_STATUS_ERROR;
  }
  int32_t payload = ecc_status;
  if (!Exchange(CTYPE_SET_ECC_STATUS, &payload, 4, socket_fd))
    return SMI_STATUS_ERROR;
  *show_str += std::string("Successfully set ecc status to: \t") + (ecc_status == 1 ? "Enable" : "Disable") + "\n";
  return SMI_STATUS_SUCCESS;
}

// A dev of -1 addresses all cards. The vol argument is one of the MEMIO_ level constants, not a
// number of millivolts.
smiStatus SetMemioVol(int dev, int vol, int socket_fd) {
  if (NoSocket(socket_fd))
    return SMI_STATUS_ERROR;
  int32_t payload[2] = {dev, vol};
  return Exchange(CTYPE_SET_MEMIO_VOLTAGE, payload, 8, socket_fd) ? SMI_STATUS_SUCCESS : SMI_STATUS_ERROR;
}

// Sends the voltage change first and then resets the affected devices. An empty device list stands
// for all cards; a device listed twice is both set and reset twice.
smiStatus SmiSetMemioVol(int vol, const std::vector<std::string> &devices, int socket_fd, std::string *show_str) {
  SMI_DEBUG("DEBUG: Set the voltage of memio\n");
  if (vol != 1250 && vol != 1350) {
    SMI_ERROR("Invalid voltage %d, only surpport 1250 and 1350\n", vol);
    return SMI_STATUS_ERROR;
  }
  // Device texts are decimal indexes; anything else is refused before any
  // request goes out.
  for (const std::string &d : devices) {
    // Nine digits at most keep the value below one billion, so the later conversion to int cannot
    // overflow.
    if (!IsNumber(d) || d.size() > 9) {
      SMI_ERROR("Invalid device id %s\n", d.c_str());
      return SMI_STATUS_ERROR;
    }
  }
  int vol_level = vol == 1250 ? MEMIO_1250MV : MEMIO_1350MV;
  smiStatus result = SMI_STATUS_SUCCESS;
  // Holds just the devices whose voltage was changed, so the reset stage leaves the others alone.
  std::vector<int> devices_reset;
  if (devices.empty()) {
    if (SetMemioVol(-1, vol_level, socket_fd) != SMI_STATUS_SUCCESS)
      return SMI_STATUS_ERROR;
    *show_str += "Successfully set memio voltage to " + std::to_string(vol) + " mV for all cards\n";
  } else {
    for (const std::string &d : devices) {
      int dev = static_cast<int>(std::strtol(d.c_str(), nullptr, 10));
      if (SetMemioVol(dev, vol_level, socket_fd) != SMI_STATUS_SUCCESS) {
        result = SMI_STATUS_ERROR;
        SMI_ERROR("Failed to set memio voltage to %d for card %s\n", vol, d.c_str());
        // The first failure ends the requests but not the function: cards already changed still
        // have to be reset, and result carries the error to the end.
        break;
      }
      devices_reset.push_back(dev);
      *show_str += PrintShow(static_cast<unsigned int>(dev), "Successfully set memio voltage to", vol, " mV", false);
    }
  }
  // With no driver or no usable device a reset cannot be done from here, so the user is asked to
  // reboot. The status of the voltage requests is returned.
  if (!CheckDriverExist() || SmiCheckDrm(false) != SMI_STATUS_SUCCESS) {
    *show_str += "Please reboot the system!\n";
    return result;
  }
  // From here on the library is initialised, and each way out has to call RsmiShutDown.
  if (RsmiInit() != SMI_STATUS_SUCCESS) {
    SMI_ERROR("Reset ZMU failed, because rsmi init failed\n");
    return SMI_STATUS_ERROR;
  }
  // The request for all cards named no device, so the list to reset is built from the device
  // count: a count of 3 gives 0, 1 and 2.
  if (devices.empty()) {
    uint32_t count = 0;
    if (SmiGetDeviceCount(&count) != SMI_STATUS_SUCCESS) {
      SMI_ERROR("Reset ZMU failed, because get device count failed\n");
      RsmiShutDown();
      return SMI_STATUS_ERROR;
    }
    for (uint32_t i = 0; i < count; ++i)
      devices_reset.push_back(static_cast<int>(i));
  }
  // One failed reset does not stop the rest; it is remembered in result, and the remaining devices
  // are still reset.
  for (int dev : devices_reset)
    if (SmiResetZmuById(static_cast<uint32_t>(dev), show_str) != SMI_STATUS_SUCCESS)
      result = SMI_STATUS_ERROR;
  if (RsmiShutDown() != SMI_STATUS_SUCCESS)
    return SMI_STATUS_ERROR;
  return result;
}

// The stand-in of the system-management library over a simulated machine.
// Devices are the entries of <root>/sim/rsmi.json, read afresh on every call
// so a test may change them between calls; a missing value is "not
// supported".  Setters change the fixture (written through a temporary file
// and a rename) and append one line per call to <root>/sim/rsmi.calls.  A
// "status" object at the top or in a device forces the status of a call.
#include "platform/rsmi/rsmi.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <json/json.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <type_traits>
#include <string>

#include "platform/paths/paths.h"
#include "platform/rsmi/rsmi_fixture.h"

namespace {

// Held by rsmi_init and rsmi_shut_down from start to end, so the count and the flag below change
// together.
std::mutex g_lock;
// Like the library, initialisation is counted: every successful rsmi_init
// needs its own rsmi_shut_down, so one user's shutdown leaves another's
// session working.
int g_init_count = 0;
// True exactly while g_init_count is above zero. Call reads it to refuse work outside a session.
bool g_initialized = false;

// Indexed directly by rsmi_clk_type_t, so the order has to follow that enum. Callers check against
// RSMI_CLK_TYPE_LAST first. The names are keys under a device's "clocks" and also appear in the
// call log.
constexpr const char *kClockNames[] = {"sclk", "fclk", "dcefclk", "socclk", "mclk", "pcie"};
// Indexed directly by rsmi_memory_type_t after a check against RSMI_MEM_TYPE_LAST; the names are
// keys under a device's "memory".
constexpr const char *kMemNames[] = {"vram", "vis_vram", "gtt"};

// Gives the key under a device's "ras" object. A value that is no single known block gives
// nullptr, which the callers turn into RSMI_STATUS_INVALID_ARGS.
const char *BlockName(rsmi_gpu_block_t block) {
  switch (block) {
    case RSMI_GPU_BLOCK_UMC: return "UMC";
    case RSMI_GPU_BLOCK_SDMA: return "SDMA";
    case RSMI_GPU_BLOCK_GFX: return "GFX";
    case RSMI_GPU_BLOCK_MMHUB: return "MMHUB";
    case RSMI_GPU_BLOCK_ATHUB: return "ATHUB";
    case RSMI_GPU_BLOCK_PCIE_BIF: return "PCIE_BIF";
    case RSMI_GPU_BLOCK_HDP: return "HDP";
    case RSMI_GPU_BLOCK_XGMI_WAFL: return "XGMI_WAFL";
    case RSMI_GPU_BLOCK_DF: return "DF";
    case RSMI_GPU_BLOCK_SMN: return "SMN";
    case RSMI_GPU_BLOCK_SEM: return "SEM";
    case RSMI_GPU_BLOCK_MP0: return "MP0";
    case RSMI_GPU_BLOCK_MP1: return "MP1";
    case RSMI_GPU_BLOCK_FUSE: return "FUSE";
    case RSMI_GPU_BLOCK_MCA: return "MCA";
    default: return nullptr;
  }
}

// The order of kNames has to follow rsmi_fw_block_t. The cast to unsigned makes a negative value
// huge, so one comparison covers both ends of the range.
const char *FwName(rsmi_fw_block_t block) {
  static const char *const kNames[] = {"ASD", "CE", "DMCU", "MC", "ME", "MEC", "MEC2",
                                       "PFP", "RLC", "RLC_SRLC", "RLC_SRLG", "RLC_SRLS", "SDMA", "SDMA2",
                                       "SMC", "SOS", "TA_RAS", "TA_XGMI", "UVD", "VCE", "VCN"};
  return static_cast<unsigned>(block) <= RSMI_FW_BLOCK_LAST ? kNames[block] : nullptr;
}

// The fixture parsed, kept while the file is the same one: every writer
// replaces it through a rename (a new inode) or rewrites it (a new time), so
// one stat tells whether the parsed document is still the file's content.
struct ParsedFixture {
  // Device and inode together identify the file, so a rename over the fixture shows here even when
  // size and time happen to be equal.
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  // Compared down to the nanosecond, which is what tells apart two in-place rewrites of equal size
  // within one second.
  timespec mtime{};
  // Part of the comparison because the path is resolved again on each call and can change with the
  // simulation root.
  std::string path;
  // Shared and const: a call still using this document keeps it alive and unchanged after the
  // cache has moved on to a newer one.
  std::shared_ptr<const Json::Value> root;
};

// Returns nullptr when the file does not open, does not parse or is not a JSON object at the top;
// Call reports all three as RSMI_STATUS_FILE_ERROR.
std::shared_ptr<const Json::Value> ReadFixture() {
  // A lock of its own, because most calls reach this point without holding g_lock.
  static std::mutex cache_lock;
  static ParsedFixture cache;
  std::lock_guard<std::mutex> hold(cache_lock);
  std::string path = platform::sim::SmiFixturePath();
  struct stat st {};
  // The stat comes before the read on purpose. If the file is replaced in between, new content is
  // stored under the old stamp and the next call parses again; the other order could keep old
  // content under the new stamp.
  bool stated = ::stat(path.c_str(), &st) == 0;
  if (stated && cache.root && cache.path == path && cache.dev == st.st_dev && cache.ino == st.st_ino &&
      cache.size == st.st_size && cache.mtime.tv_sec == st.st_mtim.tv_sec &&
      cache.mtime.tv_nsec == st.st_mtim.tv_nsec)
    return cache.root;
  // Dropped before parsing, so a failure below leaves no older document to be served later.
  cache.root.reset();
  std::ifstream in(path);
  if (!in)
    return nullptr;
  auto root = std::make_shared<Json::Value>();
  Json::CharReaderBuilder builder;
  std::string errors;
  try {
    // The top has to be an object because callers index it by name, which jsoncpp refuses on
    // arrays and scalars.
    if (!Json::parseFromStream(builder, in, root.get(), &errors) || !root->isObject())
      return nullptr;
  } catch (const Json::Exception &) {  // nesting past the reader's limit
    return nullptr;
  }
  // Without a stat there is nothing to compare next time, so the document is returned but not
  // cached.
  if (stated)
    cache = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, path, root};
  return root;
}

// One call: the fixture as it is now, the forced status if any, and the
// device the call names.
class Call {
 public:
  // name is both the key in the "status" tables and the first word of a log line. The default
  // dv_ind of -1 means the call names no device. A uint32_t index widens to int64_t without
  // turning negative, so 0xffffffff is checked as a large index and refused.
  Call(const char *name, int64_t dv_ind = -1) : name_(name) {
    // rsmi_init is exempt because it is the call that sets the flag. This check precedes the
    // fixture, so a forced status has no effect on other calls outside a session.
    if (!g_initialized && std::strcmp(name, "rsmi_init") != 0) {
      status_ = RSMI_STATUS_INIT_ERROR;
      return;
    }
    shared_ = ReadFixture();
    if (!shared_) {
      status_ = RSMI_STATUS_FILE_ERROR;
      return;
    }
    const Json::Value &root = *shared_;
    // The top-level table is read first and wins over the device's own table.
    Forced(root["status"]);
    if (dv_ind >= 0) {
      const Json::Value &devices = root["devices"];
      if (!devices.isArray() || static_cast<Json::ArrayIndex>(dv_ind) >= devices.size() ||
          !devices[static_cast<Json::ArrayIndex>(dv_ind)].isObject()) {
        // A status forced at the top stands even when the device index is bad; otherwise the bad
        // index is an invalid argument.
        if (!forced_)
          status_ = RSMI_STATUS_INVALID_ARGS;
        return;
      }
      dv_ind_ = static_cast<Json::ArrayIndex>(dv_ind);
      dev_ = &devices[dv_ind_];
      // Reached with a valid device. Its own table counts when the top level forced nothing.
      if (!forced_)
        Forced((*dev_)["status"]);
    }
  }

  // rsmi_init and rsmi_shut_down test this rather than ok(), so a forced success still opens or
  // closes a session there.
  rsmi_status_t status() const { return status_; }
  // True when the call goes on: no failure and no forced status.
  bool ok() const { return status_ == RSMI_STATUS_SUCCESS && !forced_; }
  // Usable after ok() has returned true, which guarantees that shared_ is set. After a change it
  // gives the changed copy, so Commit writes what dev() altered.
  const Json::Value &root() const { return written_ ? own_ : *shared_; }
  // The device to change: the first change takes a copy of the fixture,
  // which Commit writes back.
  Json::Value &dev() {
    // The parsed document may be in use by the cache and by other calls, so changes go to a
    // private copy. Later calls of dev() reuse that copy and keep earlier changes.
    if (!written_) {
      own_ = *shared_;
      written_ = true;
    }
    // dev_ moves to the copy, so At and Number see the new values from here on. References taken
    // earlier from At still point into shared_, which lives as long as the call.
    Json::Value &d = own_["devices"][dv_ind_];
    dev_ = &d;
    return d;
  }

  // A member of the device (a dotted path); null when absent.
  const Json::Value &At(const std::string &path) const {
    // At returns a reference, so the "absent" answer needs an object that outlives the call.
    static const Json::Value kNull;
    const Json::Value *v = dev_;
    std::istringstream parts(path);
    // Goes down one object per part: "memory.vram.used" passes memory, then vram, and ends at
    // used. A missing part or a non-object on the way gives null, as does a call without a device.
    for (std::string part; std::getline(parts, part, '.');) {
      if (v == nullptr || !v->isObject() || !v->isMember(part))
        return kNull;
      v = &(*v)[part];
    }
    return v != nullptr ? *v : kNull;
  }

  // The numeric member at path, or the status that tells why there is none.
  template <typename T>
  rsmi_status_t Number(const std::string &path, T *out) const {
    const Json::Value &v = At(path);
    // Each failure returns before *out is written, so a caller may preset a default and ignore the
    // status, as rsmi_dev_fan_speed_set does.
    if (v.isNull())
      return RSMI_STATUS_NOT_SUPPORTED;
    // Booleans are ruled out by name, so true is not read as 1.
    if (!v.isNumeric() || v.isBool())
      return RSMI_STATUS_UNEXPECTED_DATA;
    // The value is read at full width and then narrowed to T, so a uint16_t target keeps the low
    // 16 bits: 0x16210 comes out as 0x6210. On the unsigned side, values above the signed 64-bit
    // range take the unsigned reader and negative ones the signed reader, wrapping in the cast.
    if constexpr (std::is_signed_v<T>)
      *out = static_cast<T>(v.asLargestInt());
    else
      *out = static_cast<T>(v.isUInt64() ? v.asLargestUInt() : static_cast<uint64_t>(v.asLargestInt()));
    return RSMI_STATUS_SUCCESS;
  }

  rsmi_status_t Text(const std::string &path, char *buf, size_t len) const {
    const Json::Value &v = At(path);
    // Absence is tested before the buffer, so a missing member reports "not supported" even when
    // buf is null.
    if (v.isNull())
      return RSMI_STATUS_NOT_SUPPORTED;
    if (!v.isString())
      return RSMI_STATUS_UNEXPECTED_DATA;
    if (buf == nullptr || len == 0)
      return RSMI_STATUS_INVALID_ARGS;
    std::string s = v.asString();
    // snprintf cuts the text to len - 1 characters and ends it with a zero. "Zmu" fits a buffer of
    // 4; with a buffer of 3 the caller gets "Zm" and RSMI_STATUS_INSUFFICIENT_SIZE.
    std::snprintf(buf, len, "%s", s.c_str());
    return s.size() < len ? RSMI_STATUS_SUCCESS : RSMI_STATUS_INSUFFICIENT_SIZE;
  }

  // Records a setter and writes the changed fixture back.
  rsmi_status_t Commit(const std::string &args) {
    // The fixture is written first, so a failed write leaves no log line. Setters that changed
    // nothing come through here too and rewrite the document as it was read.
    if (!platform::sim::WriteSmiFixtureValue(root()))
      return RSMI_STATUS_FILE_ERROR;
    std::ofstream log(platform::sim::SmiCallLogPath(), std::ios::app);
    // The line is the call's name and its arguments, such as "rsmi_dev_fan_speed_set 0 0 128".
    // With no arguments the separating space is left out.
    log << name_ << (args.empty() ? "" : " ") << args << "\n";
    return log ? RSMI_STATUS_SUCCESS : RSMI_STATUS_FILE_ERROR;
  }

 private:
  // Ignores a table that is not an object and an entry that is not a number, so such data leaves
  // the call running normally.
  void Forced(const Json::Value &table) {
    if (table.isObject() && table.isMember(name_) && table[name_].isNumeric()) {
      status_ = static_cast<rsmi_status_t>(static_cast<uint32_t>(table[name_].asLargestInt()));
      forced_ = true;
    }
  }

  std::string name_;
  // Keeps the parsed document alive for the whole call; dev_ and the references from At point into
  // it.
  std::shared_ptr<const Json::Value> shared_;
  // Holds the changed copy and has meaning once written_ is true.
  Json::Value own_;
  bool written_ = false;
  Json::ArrayIndex dv_ind_ = 0;
  // Points into shared_ at first and into own_ after dev(). It stays null for calls that name no
  // device or a bad one.
  const Json::Value *dev_ = nullptr;
  rsmi_status_t status_ = RSMI_STATUS_SUCCESS;
  // Kept apart from status_ because a forced success also has to stop the call, and status_ alone
  // could not show that.
  bool forced_ = false;
};

// The simulated driver takes RAS commands ("enable|disable <block> <type>")
// through the control file of the card's debugfs folder, which holds the
// last one written; the block it names then reads as enabled or disabled.
// The card is the one whose debugfs name holds the device's bus id.
bool RasCommandState(uint64_t pci_id, const char *block, uint32_t *state) {
  // Unpacks the id into the form the name file uses: 0x4300 gives "dev=0000:43:00.0 ". The space
  // at the end makes the match cover a whole word.
  char bus[40];
  std::snprintf(bus, sizeof bus, "dev=%04llx:%02llx:%02llx.%llx ", static_cast<unsigned long long>(pci_id >> 32),
                static_cast<unsigned long long>((pci_id >> 8) & 0xff),
                static_cast<unsigned long long>((pci_id >> 3) & 0x1f), static_cast<unsigned long long>(pci_id & 0x7));
  const std::string dri = platform::Resolve("/sys/kernel/debug/dri");
  DIR *dir = ::opendir(dri.c_str());
  if (dir == nullptr)
    return false;
  std::string command;
  while (dirent *e = ::readdir(dir)) {
    // Skips "." and ".." along with hidden entries.
    if (e->d_name[0] == '.')
      continue;
    std::ifstream name(dri + "/" + e->d_name + "/name");
    std::string line;
    // The added space lets the bus id match when it is the last word on the line.
    if (std::getline(name, line) && (line + " ").find(bus) != std::string::npos) {
      std::ifstream ctrl(dri + "/" + e->d_name + "/ras/ras_ctrl");
      std::getline(ctrl, command);
      // The first matching card ends the search. If its control file cannot be read, command stays
      // empty and the block comparison below fails.
      break;
    }
  }
  ::closedir(dir);
  std::istringstream words(command);
  std::string action, named;
  words >> action >> named;
  // The comparison ignores case, so a command naming "umc" matches the fixture's "UMC". Any return
  // of false leaves *state as the caller set it.
  if (strcasecmp(named.c_str(), block) != 0)
    return false;
  if (action == "enable")
    *state = RSMI_RAS_ERR_STATE_ENABLED;
  else if (action == "disable")
    *state = RSMI_RAS_ERR_STATE_DISABLED;
  else
    return false;
  return true;
}

// Two characters of prefix, at most sixteen digits and the closing zero make 19, which fits the
// buffer.
std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

extern "C" {

rsmi_status_t rsmi_init(uint64_t) {
  std::lock_guard<std::mutex> hold(g_lock);
  Call c("rsmi_init");
  // An unreadable fixture means there is no machine to open, so it is reported as a failed
  // initialisation.
  if (c.status() == RSMI_STATUS_FILE_ERROR)
    return RSMI_STATUS_INIT_ERROR;
  // A forced failure opens no session and so needs no matching rsmi_shut_down.
  if (c.status() == RSMI_STATUS_SUCCESS) {
    ++g_init_count;
    g_initialized = true;
  }
  return c.status();
}

rsmi_status_t rsmi_shut_down(void) {
  std::lock_guard<std::mutex> hold(g_lock);
  Call c("rsmi_shut_down");
  // With two sessions open the first shutdown leaves a count of 1 and the flag true; the second
  // clears it. A forced failure or an unreadable fixture leaves the count alone.
  if (c.status() == RSMI_STATUS_SUCCESS && g_init_count > 0)
    g_initialized = --g_init_count > 0;
  return c.status();
}

rsmi_status_t rsmi_num_monitor_devices(uint32_t *num_devices) {
  Call c("rsmi_num_monitor_devices");
  if (!c.ok())
    return c.status();
  if (num_devices == nullptr)
    return RSMI_STATUS_INVALID_ARGS;
  // A fixture without a "devices" array is a machine with no devices, not an error.
  const Json::Value &d = c.root()["devices"];
  *num_devices = d.isArray() ? d.size() : 0;
  return RSMI_STATUS_SUCCESS;
}

rsmi_status_t rsmi_status_string(rsmi_status_t status, const char **status_string) {
  // Builds no Call, so it works before rsmi_init and cannot be forced. The texts are string
  // literals that the caller must not free.
  if (status_string == nullptr)
    return RSMI_STATUS_INVALID_ARGS;
  switch (status) {
    case RSMI_STATUS_SUCCESS: *status_string = "RSMI_STATUS_SUCCESS: The function has been executed successfully."; break;
    case RSMI_STATUS_INVALID_ARGS: *status_string = "RSMI_STATUS_INVALID_ARGS: The provided arguments do not meet the preconditions required for input by the called function."; break;
    case RSMI_STATUS_NOT_SUPPORTED: *status_string = "RSMI_STATUS_NOT_SUPPORTED: This function is not supported in the current environment."; break;
    case RSMI_STATUS_FILE_ERROR: *status_string = "RSMI_STATUS_FILE_ERROR: There was an error in finding or opening a file or directory."; break;
    case RSMI_STATUS_PERMISSION: *status_string = "RSMI_STATUS_PERMISSION: The user does not have the permission to perform the operation."; break;
    case RSMI_STATUS_OUT_OF_RESOURCES: *status_string = "RSMI_STATUS_OUT_OF_RESOURCES: Unable to acquire memory or other resource."; break;
    case RSMI_STATUS_INTERNAL_EXCEPTION: *status_string = "RSMI_STATUS_INTERNAL_EXCEPTION: An internal exception was caught."; break;
    case RSMI_STATUS_INPUT_OUT_OF_BOUNDS: *status_string = "RSMI_STATUS_INPUT_OUT_OF_BOUNDS: The provided input is out of allowable or safe range."; break;
    case RSMI_STATUS_INIT_ERROR: *status_string = "RSMI_STATUS_INIT_ERROR: An error occurred during initialization."; break;
    case RSMI_STATUS_NOT_YET_IMPLEMENTED: *status_string = "RSMI_STATUS_NOT_YET_IMPLEMENTED: The called function has not been implemented in this system for this device type."; break;
    case RSMI_STATUS_NOT_FOUND: *status_string = "RSMI_STATUS_NOT_FOUND: An item required to complete the call was not found."; break;
    case RSMI_STATUS_INSUFFICIENT_SIZE: *status_string = "RSMI_STATUS_INSUFFICIENT_SIZE: Not enough resources were available to fully execute the call."; break;
    case RSMI_STATUS_INTERRUPT: *status_string = "RSMI_STATUS_INTERRUPT: An interrupt occurred during execution."; break;
    case RSMI_STATUS_UNEXPECTED_SIZE: *status_string = "RSMI_STATUS_UNEXPECTED_SIZE: An unexpected amount of data was read."; break;
    case RSMI_STATUS_NO_DATA: *status_string = "RSMI_STATUS_NO_DATA: No data was found for the given input."; break;
    case RSMI_STATUS_UNEXPECTED_DATA: *status_string = "RSMI_STATUS_UNEXPECTED_DATA: The data read or provided was not what was expected."; break;
    case RSMI_STATUS_BUSY: *status_string = "RSMI_STATUS_BUSY: The system is busy."; break;
    case RSMI_STATUS_REFCOUNT_OVERFLOW: *status_string = "RSMI_STATUS_REFCOUNT_OVERFLOW: An internal reference counter exceeded INT32_MAX."; break;
    case RSMI_STATUS_SETTING_UNAVAILABLE: *status_string = "RSMI_STATUS_SETTING_UNAVAILABLE: The setting is not available."; break;
    case RSMI_STATUS_AMDGPU_RESTART_ERR: *status_string = "RSMI_STATUS_AMDGPU_RESTART_ERR: The driver could not be restarted."; break;
    // An unknown code gets a general text, and the function still returns success.
    default: *status_string = "RSMI_STATUS_UNKNOWN_ERROR: An unknown error occurred."; break;
  }
  return RSMI_STATUS_SUCCESS;
}

rsmi_status_t rsmi_version_str_get(rsmi_sw_component_t component, char *ver_str, uint32_t len) {
  Call c("rsmi_version_str_get");
  if (!c.ok())
    return c.status();
  // The driver is the one component with a version here; any other is an invalid argument.
  if (component != RSMI_SW_COMP_DRIVER || ver_str == nullptr || len == 0)
    return RSMI_STATUS_INVALID_ARGS;
  const Json::Value &v = c.root()["driver_version"];
  if (!v.isString())
    return v.isNull() ? RSMI_STATUS_NOT_SUPPORTED : RSMI_STATUS_UNEXPECTED_DATA;
  // Unlike Call::Text, a version that does not fit is cut short and still reported as success.
  std::snprintf(ver_str, len, "%s", v.asCString());
  return RSMI_STATUS_SUCCESS;
}

// Declares c in the calling function and returns from that function, so it has to come first in a
// body and cannot be wrapped in a block. The use supplies the last semicolon.
#define RSMI_DEVICE_CALL(name, dv_ind) \
  Call c(name, dv_ind);                \
  if (!c.ok())                         \
    return c.status()

// #fn turns the function's own name into the call name, so the key for a forced status always
// matches the exported symbol. A forced status is returned before the null check on out.
#define RSMI_NUMBER_GETTER(fn, key, type)       \
  rsmi_status_t fn(uint32_t dv_ind, type *out) { \
    RSMI_DEVICE_CALL(#fn, dv_ind);               \
    if (out == nullptr)                          \
      return RSMI_STATUS_INVALID_ARGS;           \
    return c.Number(key, out);                   \
  }

// len_type is a parameter because some of these functions take the length as uint32_t and others
// as size_t. Call::Text checks the buffer.
#define RSMI_TEXT_GETTER(fn, key, len_type)                     \
  rsmi_status_t fn(uint32_t dv_ind, char *buf, len_type len) { \
    RSMI_DEVICE_CALL(#fn, dv_ind);                              \
    return c.Text(key, buf, len);                               \
  }

// The plain getters differ in key and type alone. Removing a key from a device makes its getter
// report "not supported", which is how a test models a device without that feature.
RSMI_NUMBER_GETTER(rsmi_dev_id_get, "id", uint16_t)
RSMI_NUMBER_GETTER(rsmi_dev_subsystem_id_get, "subsystem_id", uint16_t)
RSMI_NUMBER_GETTER(rsmi_dev_unique_id_get, "unique_id", uint64_t)
RSMI_NUMBER_GETTER(rsmi_dev_pci_id_get, "pci_id", uint64_t)
RSMI_NUMBER_GETTER(rsmi_dev_power_cap_default_get, "power_cap_default", uint64_t)
RSMI_NUMBER_GETTER(rsmi_dev_busy_percent_get, "busy_percent", uint32_t)
RSMI_NUMBER_GETTER(rsmi_dev_pci_replay_counter_get, "replay_count", uint64_t)
RSMI_NUMBER_GETTER(rsmi_dev_overdrive_level_get, "overdrive", uint32_t)
RSMI_NUMBER_GETTER(rsmi_topo_get_numa_node_number, "numa_node", uint32_t)
RSMI_TEXT_GETTER(rsmi_dev_vbios_version_get, "vbios", uint32_t)
RSMI_TEXT_GETTER(rsmi_dev_name_get, "name", size_t)
RSMI_TEXT_GETTER(rsmi_dev_vendor_name_get, "vendor", size_t)
RSMI_TEXT_GETTER(rsmi_dev_serial_number_get, "serial", uint32_t)

rsmi_status_t rsmi_dev_firmware_version_get(uint32_t dv_ind, rsmi_fw_block_t block, uint64_t *fw_version) {
  RSMI_DEVICE_CALL("rsmi_dev_firmware_version_get", dv_ind);
  const char *name = FwName(block);
  if (name == nullptr || fw_version == nullptr)
    return RSMI_STATUS_INVALID_ARGS;
  // The path is built from the block's name, as in "firmware.MEC"; a block the device does not
  // list is "not supported".
  return c.Number(std::string("firmware.") + name, fw_version);
}

rsmi_status_t rsmi_dev_fan_speed_get(uint32_t dv_ind, uint32_t sensor_ind, int64_t *speed) {
  RSMI_DEVICE_CALL("rsmi_dev_fan_speed_get", dv_ind);
  // The fixture holds one fan per device, so sensor 0 is the one accepted.
  if (speed == nullptr || sensor_ind != 0)
    return RSMI_STATUS_INVALID_ARGS;
  return c.Number("fan_speed", speed);
}

rsmi_status_t rsmi_dev_fan_speed_max_get(uint32_t dv_ind, uint32_t sensor_ind, uint64_t *max_speed) {
  RSMI_DEVICE_CALL("rsmi_dev_fan_speed_max_get", dv_ind);
  if (max_speed == nullptr || sensor_ind != 0)
    return RSMI_STATUS_INVALID_ARGS;
  return c.Number("fan_max", max_speed);
}

rsmi_status_t rsmi_dev_fan_speed_set(uint32_t dv_ind, uint32_t sensor_ind, uint64_t speed) {
  RSMI_DEVICE_CALL("rsmi_dev_fan_speed_set", dv_ind);
  if (sensor_ind != 0)
    return RSMI_STATUS_INVALID_ARGS;
  // Number leaves max alone on failure, so a device without a usable "fan_max" is held to 255. The
  // limit itself is allowed: with 255, a speed of 255 passes and 256 is out of bounds.
  uint64_t max = 255;
  c.Number("fan_max", &max);
  if (speed > max)
    return RSMI_STATUS_INPUT_OUT_OF_BOUNDS;
  // The copy is made after the checks, so a refused speed changes nothing and is not logged.
  c.dev()["fan_speed"] = Json::Value::UInt64(speed);
  return c.Commit(std::to_string(dv_ind) + " " + std::to_string(sensor_ind) + " " + std::to_string(speed));
}

rsmi_status_t rsmi_dev_fan_reset(uint32_t dv_ind, uint32_t sensor_ind) {
  RSMI_DEVICE_CALL("rsmi_dev_fan_reset", dv_ind);
  // The reset is recorded, but "fan_speed" keeps its value in the fixture.
  return c.Commit(std::to_string(dv_ind) + " " + std::to_string(sensor_ind));
}

rsmi_status_t rsmi_dev_power_ave_get(uint32_t dv_ind, uint32_t sensor_ind, uint64_t *power) {
  RSMI_DEVICE_CALL("rsmi_dev_power_ave_get", dv_ind);
  if (power == nullptr || sensor_ind != 0)
    return RSMI_STATUS_INVALID_ARGS;
  return c.Number("power_ave", power);
}

rsmi_status_t rsmi_dev_power_cap_get(uint32_t dv_ind, uint32_t sensor_ind, uint64_t *cap) {
  RSMI_DEVICE_CALL("rsmi_dev_power_cap_get", dv_ind);
  if (cap == nullptr || sensor_ind != 0)
    return RSMI_STATUS_INVALID_ARGS;
  return c.Number("power_cap", cap);
}

rsmi_status_t rsmi_dev_power_cap_range_get(uint32_t dv_ind, uint32_t sensor_ind, uint64_t *max, uint64_t *min) {
  RSMI_DEVICE_CALL("rsmi_dev_power_cap_range_get", dv_ind);
  if (max == nullptr || min == nullptr || sensor_ind != 0)
    return RSMI_STATUS_INVALID_ARGS;
  // The upper limit is read first; if it fails, *min is not touched. If the lower one fails, *max
  // has already been written.
  rsmi_status_t s = c.Number("power_cap_max", max);
  return s != RSMI_STATUS_SUCCESS ? s : c.Number("power_cap_min", min);
}

rsmi_status_t rsmi_dev_power_cap_set(uint32_t dv_ind, uint32_t sensor_ind, uint64_t cap) {
  RSMI_DEVICE_CALL("rsmi_dev_power_cap_set", dv_ind);
  if (sensor_ind != 0)
    return RSMI_STATUS_INVALID_ARGS;
  // "power_cap_fixed" models a device that accepts a cap and keeps its own.
  if (!c.At("power_cap_fixed").asBool())
    c.dev()["power_cap"] = Json::Value::UInt64(cap);
  // The request is logged whether or not the cap was taken, so a test can see the call even when
  // "power_cap" did not move.
  return c.Commit(std::to_string(dv_ind) + " " + std::to_string(sensor_ind) + " " + std::to_string(cap));
}

rsmi_status_t rsmi_dev_temp_metric_get(uint32_t dv_ind, uint32_t sensor_type, rsmi_temperature_metric_t metric,
                                       int64_t *temperature) {
  RSMI_DEVICE_CALL("rsmi_dev_temp_metric_get", dv_ind);
  if (temperature == nullptr || sensor_type > RSMI_TEMP_TYPE_LAST)
    return RSMI_STATUS_INVALID_ARGS;
  // The fixture keeps current readings, with no limits or history, so other metrics are "not
  // supported".
  if (metric != RSMI_TEMP_CURRENT)
    return RSMI_STATUS_NOT_SUPPORTED;
  // The sensor type is the key itself: type 1 reads "temp.1".
  return c.Number("temp." + std::to_string(sensor_type), temperature);
}

rsmi_status_t rsmi_dev_volt_metric_get(uint32_t dv_ind, rsmi_voltage_type_t sensor_type, rsmi_voltage_metric_t metric,
                                       int64_t *voltage) {
  RSMI_DEVICE_CALL("rsmi_dev_volt_metric_get", dv_ind);
  if (voltage == nullptr || sensor_type > RSMI_VOLT_TYPE_LAST)
    return RSMI_STATUS_INVALID_ARGS;
  if (metric != RSMI_VOLT_CURRENT)
    return RSMI_STATUS_NOT_SUPPORTED;
  // The sensor type is checked but does not enter the path, because a device has one voltage.
  return c.Number("voltage", voltage);
}

rsmi_status_t rsmi_dev_perf_level_get(uint32_t dv_ind, rsmi_dev_perf_level_t *perf) {
  RSMI_DEVICE_CALL("rsmi_dev_perf_level_get", dv_ind);
  if (perf == nullptr)
    return RSMI_STATUS_INVALID_ARGS;
  // Read as a plain integer and cast afterwards, so *perf changes on success alone.
  uint32_t v = 0;
  rsmi_status_t s = c.Number("perf_level", &v);
  if (s == RSMI_STATUS_SUCCESS)
    *perf = static_cast<rsmi_dev_perf_level_t>(v);
  return s;
}

rsmi_status_t rsmi_dev_perf_level_set_v1(uint32_t dv_ind, rsmi_dev_perf_level_t perf_lvl) {
  RSMI_DEVICE_CALL("rsmi_dev_perf_level_set_v1", dv_ind);
  if (perf_lvl > RSMI_DEV_PERF_LEVEL_DETERMINISM)
    return RSMI_STATUS_INVALID_ARGS;
  // Stored as a plain integer, the form rsmi_dev_perf_level_get reads back.
  c.dev()["perf_level"] = static_cast<int>(perf_lvl);
  return c.Commit(std::to_string(dv_ind) + " " + std::to_string(perf_lvl));
}

rsmi_status_t rsmi_dev_overdrive_level_set_v1(uint32_t dv_ind, uint32_t od) {
  RSMI_DEVICE_CALL("rsmi_dev_overdrive_level_set_v1", dv_ind);
  // 20 is the highest level taken; 21 is refused before anything is changed or logged.
  if (od > 20)
    return RSMI_STATUS_INVALID_ARGS;
  c.dev()["overdrive"] = od;
  return c.Commit(std::to_string(dv_ind) + " " + std::to_string(od));
}

rsmi_status_t rsmi_dev_memory_usage_get(uint32_t dv_ind, rsmi_memory_type_t mem_type, uint64_t *used) {
  RSMI_DEVICE_CALL("rsmi_dev_memory_usage_get", dv_ind);
  // The cast to unsigned also refuses negative values, so kMemNames is not indexed outside its
  // range.
  if (used == nullptr || static_cast<unsigned>(mem_type) > RSMI_MEM_TYPE_LAST)
    return RSMI_STATUS_INVALID_ARGS;
  // Index 1 in kMemNames gives "memory.vis_vram.used".
  return c.Number(std::string("memory.") + kMemNames[mem_type] + ".used", used);
}

rsmi_status_t rsmi_dev_memory_total_get(uint32_t dv_ind, rsmi_memory_type_t mem_type, uint64_t *total) {
  RSMI_DEVICE_CALL("rsmi_dev_memory_total_get", dv_ind);
  if (total == nullptr || static_cast<unsigned>(mem_type) > RSMI_MEM_TYPE_LAST)
    return RSMI_STATUS_INVALID_ARGS;
  return c.Number(std::string("memory.") + kMemNames[mem_type] + ".total", total);
}

rsmi_status_t rsmi_compute_process_gpus_get(uint32_t pid, uint32_t *dv_indices, uint32_t *num_devices) {
  Call c("rsmi_compute_process_gpus_get");
  if (!c.ok())
    return c.status();
  if (num_devices == nullptr)
    return RSMI_STATUS_INVALID_ARGS;
  // "processes" is a top-level object keyed by the process id in decimal. A missing object or id
  // gives null here and so "not found", while an empty array is a known process using no device.
  const Json::Value &list = c.root()["processes"][std::to_string(pid)];
  if (!list.isArray())
    return RSMI_STATUS_NOT_FOUND;
  // *num_devices is the room on entry and the count on return. A null dv_indices makes the call a
  // pure count query.
  uint32_t room = dv_indices != nullptr ? *num_devices : 0;
  uint32_t n = 0;
  for (const Json::Value &v : list) {
    if (n < room && v.isUInt())
      dv_indices[n] = v.asUInt();
    ++n;
  }
  *num_devices = n;
  // With three entries and room for two, two are stored, *num_devices becomes 3 and the status
  // says the array was too small, so the caller can try again with enough room.
  return dv_indices != nullptr && n > room ? RSMI_STATUS_INSUFFICIENT_SIZE : RSMI_STATUS_SUCCESS;
}

rsmi_status_t rsmi_dev_gpu_clk_freq_get(uint32_t dv_ind, rsmi_clk_type_t clk_type, rsmi_frequencies_t *f) {
  RSMI_DEVICE_CALL("rsmi_dev_gpu_clk_freq_get", dv_ind);
  if (static_cast<unsigned>(clk_type) > RSMI_CLK_TYPE_LAST)
    return RSMI_STATUS_INVALID_ARGS;
  const Json::Value &clk = c.At(std::string("clocks.") + kClockNames[clk_type]);
  // Tested before the null check on f, so passing null tells a missing clock ("not supported")
  // from a present one ("invalid argument").
  if (clk.isNull())
    return RSMI_STATUS_NOT_SUPPORTED;
  if (f == nullptr)
    return RSMI_STATUS_INVALID_ARGS;
  const Json::Value &freqs = clk["freqs"];
  if (!freqs.isArray() || !clk["current"].isUInt())
    return RSMI_STATUS_UNEXPECTED_DATA;
  // Zeroed first because num_supported serves as the write position in the loop and unused slots
  // should read as zero.
  std::memset(f, 0, sizeof *f);
  for (const Json::Value &v : freqs) {
    // The limit is tested before the write, so a list longer than the array ends in an error
    // instead of running past it.
    if (f->num_supported == RSMI_MAX_NUM_FREQUENCIES || !v.isNumeric())
      return RSMI_STATUS_UNEXPECTED_DATA;
    f->frequency[f->num_supported++] = v.asLargestUInt();
  }
  f->current = clk["current"].asUInt();
  return RSMI_STATUS_SUCCESS;
}

rsmi_status_t rsmi_dev_pci_bandwidth_get(uint32_t dv_ind, rsmi_pcie_bandwidth_t *bandwidth) {
  RSMI_DEVICE_CALL("rsmi_dev_pci_bandwidth_get", dv_ind);
  const Json::Value &link = c.At("pci_bandwidth");
  // As with the clocks, a missing link is reported before a null pointer.
  if (link.isNull())
    return RSMI_STATUS_NOT_SUPPORTED;
  if (bandwidth == nullptr)
    return RSMI_STATUS_INVALID_ARGS;
  const Json::Value &rates = link["rates"];
  const Json::Value &lanes = link["lanes"];
  // Equal lengths let one index serve both arrays below, and the upper limit keeps that index
  // inside the caller's fixed arrays. All of this is checked before *bandwidth is touched.
  if (!rates.isArray() || !lanes.isArray() || rates.size() != lanes.size() || !link["current"].isUInt() ||
      rates.size() > RSMI_MAX_NUM_FREQUENCIES)
    return RSMI_STATUS_UNEXPECTED_DATA;
  std::memset(bandwidth, 0, sizeof *bandwidth);
  for (Json::ArrayIndex i = 0; i < rates.size(); ++i) {
    if (!rates[i].isNumeric() || !lanes[i].isUInt())
      return RSMI_STATUS_UNEXPECTED_DATA;
    bandwidth->transfer_rate.frequency[i] = rates[i].asLargestUInt();
    bandwidth->lanes[i] = lanes[i].asUInt();
  }
  bandwidth->transfer_rate.num_supported = rates.size();
  bandwidth->transfer_rate.current = link["current"].asUInt();
  return RSMI_STATUS_SUCCESS;
}

rsmi_status_t rsmi_dev_gpu_clk_freq_set(uint32_t dv_ind, rsmi_clk_type_t clk_type, uint64_t freq_bitmask) {
  RSMI_DEVICE_CALL("rsmi_dev_gpu_clk_freq_set", dv_ind);
  if (static_cast<unsigned>(clk_type) > RSMI_CLK_TYPE_LAST)
    return RSMI_STATUS_INVALID_ARGS;
  const char *name = kClockNames[clk_type];
  // Checked before dev(), whose [] would otherwise add an empty clock the device does not have.
  if (c.At(std::string("clocks.") + name).isNull())
    return RSMI_STATUS_NOT_SUPPORTED;
  Json::Value &clock = c.dev()["clocks"][name];
  clock["mask"] = Json::Value::UInt64(freq_bitmask);
  // An idle device runs at the lowest level the mask allows.
  const Json::ArrayIndex levels = clock["freqs"].isArray() ? clock["freqs"].size() : 0;
  // For sclk a mask of 0x6 has bit 1 as its lowest set bit, so current becomes 1. A mask with no
  // bit inside the list leaves current as it was. Stopping at 64 keeps the shift within the width
  // of the mask.
  for (Json::ArrayIndex level = 0; level < levels && level < 64; ++level) {
    if ((freq_bitmask >> level) & 1) {
      clock["current"] = level;
      break;
    }
  }
  // The log holds the clock's name and the mask in hex, as in "rsmi_dev_gpu_clk_freq_set 0 sclk
  // 0x6".
  return c.Commit(std::to_string(dv_ind) + " " + name + " " + Hex(freq_bitmask));
}

rsmi_status_t rsmi_dev_pci_bandwidth_set(uint32_t dv_ind, uint64_t bw_bitmask) {
  RSMI_DEVICE_CALL("rsmi_dev_pci_bandwidth_set", dv_ind);
  if (bw_bitmask == 0)
    return RSMI_STATUS_INVALID_ARGS;
  // Only the mask is kept; the "current" that rsmi_dev_pci_bandwidth_get reports does not follow
  // it.
  c.dev()["pcie_mask"] = Json::Value::UInt64(bw_bitmask);
  return c.Commit(std::to_string(dv_ind) + " " + Hex(bw_bitmask));
}

rsmi_status_t rsmi_dev_ecc_count_get(uint32_t dv_ind, rsmi_gpu_block_t block, rsmi_error_count_t *ec) {
  RSMI_DEVICE_CALL("rsmi_dev_ecc_count_get", dv_ind);
  const char *name = BlockName(block);
  if (name == nullptr || ec == nullptr)
    return RSMI_STATUS_INVALID_ARGS;
  // The correctable count is read first, and if it is missing the uncorrectable one is not looked
  // up.
  rsmi_status_t s = c.Number(std::string("ras.") + name + ".ce", &ec->correctable_err);
  return s != RSMI_STATUS_SUCCESS ? s : c.Number(std::string("ras.") + name + ".ue", &ec->uncorrectable_err);
}

rsmi_status_t rsmi_dev_ecc_status_get(uint32_t dv_ind, rsmi_gpu_block_t block, rsmi_ras_err_state_t *state) {
  RSMI_DEVICE_CALL("rsmi_dev_ecc_status_get", dv_ind);
  const char *name = BlockName(block);
  if (name == nullptr || state == nullptr)
    return RSMI_STATUS_INVALID_ARGS;
  uint32_t v = 0;
  // The fixture decides whether the block is supported and gives its starting state.
  rsmi_status_t s = c.Number(std::string("ras.") + name + ".state", &v);
  uint64_t pci_id = 0;
  // A RAS command that names this block replaces the fixture's state. The result can be ignored
  // because v is unchanged when no command applies.
  if (s == RSMI_STATUS_SUCCESS && c.Number("pci_id", &pci_id) == RSMI_STATUS_SUCCESS)
    RasCommandState(pci_id, name, &v);
  if (s == RSMI_STATUS_SUCCESS)
    *state = static_cast<rsmi_ras_err_state_t>(v);
  return s;
}

rsmi_status_t rsmi_dev_xgmi_error_status(uint32_t dv_ind, rsmi_xgmi_status_t *status) {
  RSMI_DEVICE_CALL("rsmi_dev_xgmi_error_status", dv_ind);
  if (status == nullptr)
    return RSMI_STATUS_INVALID_ARGS;
  uint32_t v = 0;
  rsmi_status_t s = c.Number("xgmi_status", &v);
  // The caller's status is written on success alone.
  if (s == RSMI_STATUS_SUCCESS)
    *status = static_cast<rsmi_xgmi_status_t>(v);
  return s;
}

rsmi_status_t rsmi_dev_xgmi_error_reset(uint32_t dv_ind) {
  RSMI_DEVICE_CALL("rsmi_dev_xgmi_error_reset", dv_ind);
  // A device without the member has no such link to reset, and writing 0 would make it appear to
  // have one.
  if (c.At("xgmi_status").isNull())
    return RSMI_STATUS_NOT_SUPPORTED;
  c.dev()["xgmi_status"] = 0;
  return c.Commit(std::to_string(dv_ind));
}

rsmi_status_t rsmi_dev_memory_reserved_pages_get(uint32_t dv_ind, uint32_t *num_pages,
                                                 rsmi_retired_page_record_t *records) {
  RSMI_DEVICE_CALL("rsmi_dev_memory_reserved_pages_get", dv_ind);
  if (num_pages == nullptr)
    return RSMI_STATUS_INVALID_ARGS;
  const Json::Value &pages = c.At("retired_pages");
  if (pages.isNull())
    return RSMI_STATUS_NOT_SUPPORTED;
  if (!pages.isArray())
    return RSMI_STATUS_UNEXPECTED_DATA;
  uint32_t n = pages.size();
  // Without records the call is a count query, and the value passed in *num_pages is not used.
  if (records == nullptr) {
    *num_pages = n;
    return RSMI_STATUS_SUCCESS;
  }
  // On entry *num_pages is the number of records the caller has room for.
  uint32_t room = *num_pages;
  for (uint32_t i = 0; i < n && i < room; ++i) {
    const Json::Value &p = pages[i];
    // A page entry may leave fields out; what is missing or of the wrong kind reads as 0.
    records[i].page_address = p["address"].isNumeric() ? p["address"].asLargestUInt() : 0;
    records[i].page_size = p["size"].isNumeric() ? p["size"].asLargestUInt() : 0;
    records[i].status = static_cast<rsmi_memory_page_status_t>(p["status"].isUInt() ? p["status"].asUInt() : 0);
  }
  *num_pages = n < room ? n : room;
  // Five pages with room for three store three, set *num_pages to 3 and report the shortage. This
  // differs from rsmi_compute_process_gpus_get, which returns the full count.
  return n > room ? RSMI_STATUS_INSUFFICIENT_SIZE : RSMI_STATUS_SUCCESS;
}

rsmi_status_t rsmi_dev_pci_throughput_get(uint32_t dv_ind, uint64_t *sent, uint64_t *received, uint64_t *max_pkt_sz) {
  RSMI_DEVICE_CALL("rsmi_dev_pci_throughput_get", dv_ind);
  if (sent == nullptr || received == nullptr || max_pkt_sz == nullptr)
    return RSMI_STATUS_INVALID_ARGS;
  // Collected locally first, so a missing value leaves all three outputs untouched.
  uint64_t values[3] = {0, 0, 0};
  const char *keys[3] = {"pci_throughput.sent", "pci_throughput.received", "pci_throughput.max_pkt"};
  for (int i = 0; i < 3; ++i) {
    rsmi_status_t s = c.Number(keys[i], &values[i]);
    if (s != RSMI_STATUS_SUCCESS)
      return s;
  }
  *sent = values[0];
  *received = values[1];
  *max_pkt_sz = values[2];
  return RSMI_STATUS_SUCCESS;
}

rsmi_status_t rsmi_dev_gpu_reset(uint32_t dv_ind) {
  RSMI_DEVICE_CALL("rsmi_dev_gpu_reset", dv_ind);
  // The reset shows in the call log alone; the device's values are written back as they were.
  return c.Commit(std::to_string(dv_ind));
}

namespace {

// Links are keyed "<src>-<dst>" in the fixture's top-level "links".
rsmi_status_t Link(Call &c, uint32_t src, uint32_t dst, const char *key, uint64_t *out) {
  // The indices are checked here because the topology calls give Call no device. This check also
  // covers a null out.
  const Json::Value &devices = c.root()["devices"];
  if (!devices.isArray() || src >= devices.size() || dst >= devices.size() || out == nullptr)
    return RSMI_STATUS_INVALID_ARGS;
  // The order of the ends matters: "0-1" and "1-0" are separate entries and may differ. A missing
  // "links", pair or key gives null.
  const Json::Value &v = c.root()["links"][std::to_string(src) + "-" + std::to_string(dst)][key];
  if (v.isNull())
    return RSMI_STATUS_NOT_SUPPORTED;
  if (!v.isUInt64())
    return RSMI_STATUS_UNEXPECTED_DATA;
  *out = v.asUInt64();
  return RSMI_STATUS_SUCCESS;
}

}  // namespace

rsmi_status_t rsmi_topo_get_link_weight(uint32_t dv_ind_src, uint32_t dv_ind_dst, uint64_t *weight) {
  // Names no device to Call, so a status for this function takes effect from the top-level table
  // and not from a device's own.
  Call c("rsmi_topo_get_link_weight");
  if (!c.ok())
    return c.status();
  return Link(c, dv_ind_src, dv_ind_dst, "weight", weight);
}

rsmi_status_t rsmi_topo_get_link_type(uint32_t dv_ind_src, uint32_t dv_ind_dst, uint64_t *hops,
                                      RSMI_IO_LINK_TYPE *type) {
  Call c("rsmi_topo_get_link_type");
  if (!c.ok())
    return c.status();
  uint64_t t = 0;
  // hops is required, since Link refuses a null pointer. The type is read after it, so a missing
  // type returns an error with *hops already written.
  rsmi_status_t s = Link(c, dv_ind_src, dv_ind_dst, "hops", hops);
  if (s == RSMI_STATUS_SUCCESS)
    s = Link(c, dv_ind_src, dv_ind_dst, "type", &t);
  // type is optional: a null pointer skips the store, though the fixture still has to hold a valid
  // type for the call to succeed.
  if (s == RSMI_STATUS_SUCCESS && type != nullptr)
    *type = static_cast<RSMI_IO_LINK_TYPE>(t);
  return s;
}

}  // extern "C"

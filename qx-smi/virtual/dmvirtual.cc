// The virtual-device manager behind the dmi* API.
#include "qx-smi/virtual/dmvirtual.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>

#include "qx-smi/common/env_check.h"
#include "qx-smi/mkfd/dmkfd.h"
#include "platform/paths/paths.h"
#include "qx-smi/utils/file.h"
#include "qx-smi/utils/logger.h"
#include "qx-smi/utils/utils.h"

namespace {

const char *const kErr = "\033[31mError\033[0m";
const char *const kWarn = "\033[31mWarning\033[0m";

constexpr const char *kVdevPath = "/etc/vdev";
constexpr const char *kVdevDockerPath = "/etc/vdev/docker";
constexpr const char *kGroupPath = "/sys/devices/virtual/kfd/kfd/group";
constexpr const char *kVgpuPath = "/sys/devices/virtual/kfd/kfd/vgpu";
// Also the exclusive upper bound of the ids: scans of the record files run from 0 to 31, and each
// id needs its own bit in a 32-bit word.
constexpr int kMaxVdevs = 32;      // width of vdev_bitmap
// Pipe ids run from 0 to 3 and each virtual device occupies one, so a physical device carries at
// most four virtual ones.
constexpr int kPipesPerDevice = 4;
// Not a cap on results: it is the least room iGetDeviceSummary provides and the count above which
// iMergeVirtualDevice logs a warning.
constexpr int kMaxSummaries = 8;

#define VLOG(format, ...) SMI_DEBUG(format, ##__VA_ARGS__)

using VLock = std::unique_lock<std::shared_mutex>;

std::string VdevDir() { return platform::Resolve(kVdevPath); }
std::string DockerDir() { return platform::Resolve(kVdevDockerPath); }
std::string LockFile() { return platform::Resolve(kDmiVirtualLockFile); }
// The id is part of the name, so id 3 lives in "vdev3.conf"; iInitVirtualDevice holds the file's
// own vdev_id against it.
std::string VdevName(int id) { return "vdev" + std::to_string(id) + ".conf"; }

// The ids of a create under way, one a line: written before its first record
// and removed after its last, so a create cut short is undone by the next
// change, and until then its records count as absent.
constexpr char kPendingCreate[] = ".create-pending";

std::vector<int> PendingCreate() {
  // When there is no list, the stream fails to open, the loop does not run and the result is
  // empty, which callers read as no create under way.
  std::ifstream in(VdevDir() + "/" + kPendingCreate);
  std::vector<int> ids;
  for (std::string line; std::getline(in, line);) {
    char *end = nullptr;
    const long id = std::strtol(line.c_str(), &end, 10);
    // The whole line must be a number in range: "5" is taken, while "5x", "40" and an empty line
    // are skipped, so a damaged list cannot lead to an unlink outside the 32 record names.
    if (end != line.c_str() && *end == '\0' && id >= 0 && id < kMaxVdevs)
      ids.push_back(static_cast<int>(id));
  }
  return ids;
}

// Removes the records of a create cut short, the temporaries of writes cut
// short, and then the list of the create.
bool UndoInterruptedCreate() {
  // Must run under the exclusive file lock, as it does in iLockForWriting and in the failure path
  // of iCreateVirtualDevices. Otherwise it could remove the records of a create that another
  // process is still carrying out.
  const std::string dir = VdevDir();
  const std::string list = dir + "/" + kPendingCreate;
  bool ok = RemoveStrayTemporaries(dir);
  if (!IsFileExist(list))
    return ok;
  for (int id : PendingCreate()) {
    // A record that is already absent is fine: the create may have stopped before writing it, or
    // an earlier undo may have removed it.
    if (::unlink((dir + "/" + VdevName(id)).c_str()) != 0 && errno != ENOENT)
      ok = false;
  }
  // The list goes last, and only when all its records are gone. If it went earlier, records left
  // behind would start to count as finished virtual devices.
  return ok && ::unlink(list.c_str()) == 0;
}

// The upper bits are masked off first because to_ulong throws when a set bit does not fit its
// result.
unsigned long Low64(const cu_mask_t &m) { return (m & cu_mask_t(~0ULL)).to_ulong(); }
unsigned long High64(const cu_mask_t &m) { return (m >> 64).to_ulong(); }
// The inverse of Low64 and High64; the reader uses the three together to replace one half of a
// mask and keep the other.
cu_mask_t MaskOf(uint64_t lo, uint64_t hi) { return (cu_mask_t(hi) << 64) | cu_mask_t(lo); }

// Bit i of the mask is bit i % 32 of word i / 32.
void MaskWords(const cu_mask_t &m, uint32_t words[4]) {
  // Unit 70, for example, is bit 6 of word 2, since 70 = 2 * 32 + 6. The driver calls take the
  // mask in this form.
  for (int w = 0; w < 4; ++w)
    words[w] = static_cast<uint32_t>(((m >> (32 * w)) & cu_mask_t(0xFFFFFFFFULL)).to_ulong());
}

// The lowest `count` compute units of `from` below unit `limit`; fewer when
// it holds fewer.
cu_mask_t LowestUnits(const cu_mask_t &from, int count, uint32_t limit) {
  // From units 0, 2, 3 and 5, a count of 2 gives units 0 and 2. A count of 3 with limit 3 gives
  // just units 0 and 2, so callers compare the number of bits with what they asked for.
  cu_mask_t out;
  int found = 0;
  for (uint32_t c = 0; c < limit && c < 128 && found < count; ++c) {
    if (from[c]) {
      out.set(c);
      ++found;
    }
  }
  return out;
}

std::vector<std::string> Fields(const std::string &line) {
  std::vector<std::string> out;
  // Tabs and line-end characters become blanks, so "cu_count:\t16\r" splits into "cu_count:" and
  // "16" and a file with Windows line ends reads the same.
  std::string cleaned = line;
  std::replace_if(cleaned.begin(), cleaned.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
  SplitStr(cleaned, " ", out, true);
  return out;
}

// Numbers of the files are read with automatic base (0x: hex, 0: octal).
uint64_t FieldValue(const std::vector<std::string> &fields, size_t index) {
  // Throws when the field is absent or is not a number, so callers need a handler around it:
  // iWithRecordsLocked has one for the records, iInitSysGroup one for the group entries. With the
  // automatic base, "010" reads as 8.
  return std::stoull(fields.at(index), nullptr, 0);
}

bool IsRoot() { return ::geteuid() == 0; }

// Busy compute units as a percentage of cus, in single precision, truncated.
// A device that owns no compute units has nothing busy.
int BusyPercent(int busy, int cus) {
  // Three busy units of eight are 37.5 percent and give 37. The test for zero units also keeps the
  // division from running on a device without any.
  return cus > 0 ? static_cast<int>(static_cast<float>(busy) / static_cast<float>(cus) * 100.0f) : 0;
}

// Whether a driver instance runs on the pipe of the node; inst gets its record.
bool InstanceExists(uint32_t node, uint32_t pipe, dmkfdVdevInfo *inst) {
  // Both conditions are needed: the query may succeed for a pipe and still report that no instance
  // exists there.
  return dmkfdQueryVdevInfo(node, pipe, inst) == DMI_STATUS_SUCCESS && inst->isExist;
}

// Looks up the real user in the password database, not in the HOME variable. The entry's strings
// lie in buf, so the directory is copied into the result before buf is released.
std::string HomeDir() {
  struct passwd pw {};
  struct passwd *result = nullptr;
  std::vector<char> buf(16384);
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) != 0 || result == nullptr ||
      pw.pw_dir == nullptr || *pw.pw_dir == '\0')
    return {};
  return pw.pw_dir;
}

// The directory of the encrypted-VM flag file in the real user's home
// directory; empty when the user has none.
std::string EncryptionDir() {
  std::string home = HomeDir();
  // Without this test an absent home would turn into a path directly under the root directory.
  return home.empty() ? std::string() : platform::Resolve(home + "/.qxzmu");
}

}  // namespace

// Produces the text that ReadVirtualDeviceFile reads back, so keys and order must stay in step
// with it: the lower half of the mask comes before the upper one. Plain decimal numbers carry no
// leading zero, which the reader's automatic base would take for octal.
std::string FormatVirtualDeviceFile(const virtual_device_info &r, const device_info &d) {
  std::string text;
  text += StrFormat("PciBusId: %04x:%02x:%02x.%x\n", d.pciDomainID, d.pciBus, d.pciDevice, d.pciFunction);
  text += StrFormat("cu_mask: 0x%016lx\n", Low64(r.cuMask));
  text += StrFormat("cu_mask: 0x%016lx\n", High64(r.cuMask));
  text += StrFormat("cu_count: %d\n", r.cuCount);
  text += StrFormat("mem: %d MiB\n", r.memLimit);
  text += StrFormat("device_id: %d\n", r.device_id);
  text += StrFormat("vdev_id: %d\n", r.vdev_id);
  text += StrFormat("pipe_id: %d\n", r.pipe_id);
  // Written as 1 in each record, because the reader refuses a record whose enable value is 0 or
  // absent.
  text += StrFormat("enable: %d\n", 1);
  return text;
}

// Reads one record file. A key the file lacks keeps the value the caller had in *out, except for
// the mask, which starts empty. *out changes only on success, and a known key without a number
// after it throws through FieldValue.
dmiStatus ReadVirtualDeviceFile(const std::string &dir, const std::string &name, virtual_device_info *out) {
  static const char *const op = "iGetVirtualDevice";
  std::string path = dir + "/" + name;
  if (!IsDirectoryExist(dir) || !IsFileExist(path))
    return DMI_STATUS_VDEV_NOT_EXIST;
  std::ifstream in(path);
  if (!in) {
    VLOG("[%s] %s: failed to open file '%s' - %s.\n", op, kErr, path.c_str(), std::strerror(errno));
    return DMI_STATUS_ERROR;
  }
  virtual_device_info r = *out;
  r.cuMask.reset();
  bool enabled = false;
  int mask_lines = 0;
  static const char *const kKeys[] = {"cu_mask:", "cu_count:", "mem:", "device_id:", "enable:", "vdev_id:", "pipe_id:"};
  for (std::string line; std::getline(in, line);) {
    const char *key = nullptr;
    // The first key of the table found anywhere in the line decides; lines without a known key,
    // such as the PciBusId line, are passed over.
    for (const char *k : kKeys) {
      if (line.find(k) != std::string::npos) {
        key = k;
        break;
      }
    }
    if (key == nullptr)
      continue;
    std::vector<std::string> fields = Fields(line);
    uint64_t value = FieldValue(fields, 1);
    std::string k = key;
    if (k == "cu_mask:") {
      // Position tells the halves apart: the first cu_mask line is units 0 to 63, the second 64 to
      // 127. Lines of 0xff and 0x1 therefore give units 0 to 7 and unit 64. A third line cannot
      // belong to a whole record.
      if (mask_lines == 0) {
        r.cuMask = MaskOf(value, High64(r.cuMask));
      } else if (mask_lines == 1) {
        r.cuMask = MaskOf(Low64(r.cuMask), value);
      } else {
        VLOG("[%s] %s: file '%s' has been damaged.\n", op, kErr, path.c_str());
        return DMI_STATUS_ERROR;
      }
      ++mask_lines;
    } else if (k == "cu_count:") {
      r.cuCount = static_cast<int>(value);
    } else if (k == "mem:") {
      r.memLimit = static_cast<int>(value);
    } else if (k == "device_id:") {
      r.device_id = static_cast<int>(value);
    } else if (k == "enable:") {
      enabled = value != 0;
    } else if (k == "vdev_id:") {
      r.vdev_id = static_cast<int>(value);
    } else if (k == "pipe_id:") {
      r.pipe_id = static_cast<int>(value);
    }
  }
  if (!enabled)
    return DMI_STATUS_ERROR;
  // The file's time is kept with the record so that iRefreshVirtualDeviceInfo can later tell
  // whether the file has been rewritten.
  if (!GetTimestamp(path, nullptr, &r.mtime, nullptr)) {
    VLOG("[%s] %s: failed to get the timestamp of file %s.\n", op, kErr, path.c_str());
    return DMI_STATUS_ERROR;
  }
  VLOG("[%s] Get virtual device(%d)'s cuMask(0x%016lx%016lx).\n", op, r.vdev_id, High64(r.cuMask), Low64(r.cuMask));
  *out = r;
  return DMI_STATUS_SUCCESS;
}

Dmvirtual &Dmvirtual::Instance() {
  // Built on first use and destroyed at normal process exit; that destruction is what releases
  // driver instances still running, so the manager must stay a static object.
  static Dmvirtual instance;
  return instance;
}

Dmvirtual::Dmvirtual() = default;

Dmvirtual::~Dmvirtual() {
  static const char *const op = "~Dmvirtual";
  // A forked child inherits this object and runs its destructor on a normal exit. Without the test
  // it would destroy the virtual devices its parent is still using.
  if (dmvirtual_pid != ::getpid()) {
    VLOG("[%s] %s: the DMGR(%d) is not initialized by the current process(%d).\n", op, kWarn,
         static_cast<int>(dmvirtual_pid), static_cast<int>(::getpid()));
    return;
  }
  if (!created_vdcus.empty()) {
    VLOG("[%s] Destroy virtual devices marked as created, created count(%llu).\n", op,
         static_cast<unsigned long long>(created_vdcus.size()));
    // The list holds the device and pipe of each instance started through iCreateVdev and not yet
    // stopped. They are destroyed before the driver is closed below, and one failure does not keep
    // the others from being tried.
    for (const auto &[device, pipe] : created_vdcus) {
      if (dmkfdDestroyVdev(static_cast<uint32_t>(device), static_cast<uint32_t>(pipe)) != DMI_STATUS_SUCCESS)
        VLOG("[%s] %s: destroy virtual device failed, device(%d), pipe(%d).\n", op, kErr, device, pipe);
    }
  }
  device_lists.clear();
  dmkfdCloseMkfd();
  dmkfdShutDown();
}

template <typename Work>
dmiStatus Dmvirtual::iWithRecordsLocked(const char *op, bool with_bind_lock, const std::string &doing, Work work) {
  // The common frame of the operations on the record files. Locks are taken in a fixed order,
  // virtual_device_lock, then bind_vdev_lock if wanted, then the file lock; InitDevice follows the
  // same order, and keeping to it rules out a deadlock between threads. Exceptions, including
  // those of damaged numbers, end as DMI_STATUS_ERROR.
  try {
    VLock vlock(virtual_device_lock);
    // Declared in either case, so that it is released after the file lock whether or not it was
    // taken.
    VLock block(bind_vdev_lock, std::defer_lock);
    if (with_bind_lock)
      block.lock();
    // Shared, so that several processes can read together. Work that wants to write gets the
    // locker and exchanges it for the exclusive kind through iLockForWriting.
    FileLocker flock(LockFile(), LOCK_SH, false);
    return work(flock);
  } catch (const std::exception &e) {
    VLOG("[%s] %s: failed to %s. Due to %s\n", op, kErr, doing.c_str(), e.what());
    return DMI_STATUS_ERROR;
  }
}

dmiStatus Dmvirtual::iCheckRecords(const char *op, const char *failure) {
  // Compares times under whatever lock the caller holds and reloads if needed; this is enough for
  // reading, while writers go through iCheckRecordsForWriting.
  if (iCheckAndReinitVirtualDevice() != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: %s.\n", op, kErr, failure);
    return DMI_STATUS_ERROR;
  }
  return DMI_STATUS_SUCCESS;
}

dmiStatus Dmvirtual::SetLogLevel(std::string level) {
  static const char *const kNames[] = {"none", "error", "warning", "info", "debug", "trace"};
  // Narrower than the table above: "error" and "trace" are refused as arguments, and the six names
  // serve to describe the variable's number in the log.
  if (level != "none" && level != "warning" && level != "info" && level != "debug") {
    VLOG("[%s] %s: invalid parameter specified for log level(%s).\n", "SetLogLevel", kErr, level.c_str());
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  // The variable wins over the argument, but the argument must still be valid to get here. With
  // DMI_LOG_LEVEL=2 a call with "debug" leaves the level at warning. A number that names no level
  // ends as info, through kLogEnd and the setter.
  if (const char *env = std::getenv("DMI_LOG_LEVEL")) {
    int value = static_cast<int>(std::strtol(env, nullptr, 10));
    utils::SetLogLevel(utils::LogLevelFromNumber(value));
    VLOG("[%s] %s: log level has been overrided by envvar(%d-%s).\n", "SetLogLevel", kWarn, value,
         value >= 0 && value <= 5 ? kNames[value] : "unknown");
  } else {
    utils::SetLogLevel(level);
  }
  return DMI_STATUS_SUCCESS;
}

// Gives the number under which the driver knows this process's container; 0 when there is none or
// it cannot be determined. Init stores it in docker_id, which later identifies both virtual device
// instances and process groups.
uint64_t Dmvirtual::GetContainerId() {
  static const char *const op = "GetContainerId";
  const char *env = std::getenv("DMI_CONTAINER_ID");
  // Claiming another container's identity is reserved to root.
  if (env != nullptr && ::getuid() == 0) {
    uint64_t id = std::strtoull(env, nullptr, 16);
    VLOG("[%s] Get container id form env(0x%lx).\n", op, static_cast<unsigned long>(id));
    return id;
  }
  if (env != nullptr)
    VLOG("[%s] %s: DMI_CONTAINER_ID is honoured for root only, ignored.\n", op, kWarn);
  bool in_container = false;
  std::string id_text;
  uint64_t id = 0;
  if (!CheckContainerEnv(in_container, &id_text)) {
    VLOG("[%s] %s: check container environment failed.\n", op, kWarn);
  } else if (in_container && !id_text.empty()) {
    VLOG("[%s] Get docker container id string(0x%s).\n", op, id_text.c_str());
    // Sixteen hexadecimal digits are 64 bits, just what the result holds; the rest of a longer id
    // string is left out.
    std::string head = id_text.substr(0, 16);
    char *end = nullptr;
    // Cleared because strtoull sets errno on failure but does not reset it on success. A head that
    // is not wholly hexadecimal leaves id at 0.
    errno = 0;
    uint64_t value = std::strtoull(head.c_str(), &end, 16);
    if (errno != 0 || end == head.c_str() || *end != '\0')
      VLOG("[%s] %s: docker container id string is not hexadecimal.\n", op, kWarn);
    else
      id = value;
  } else if (in_container) {
    VLOG("[%s] %s: container environment detected, but docker container id string not found.\n", op, kWarn);
  }
  VLOG("[%s] Process is running in %s.\n", op, in_container ? "docker container" : "bare metal");
  return id;
}

// Brings the manager up in dependent steps: log level, process and container identity, system
// mode, driver, device list, groups and finally the records. Other methods index device_lists and
// use docker_id without testing whether this has run, so it must succeed first.
dmiStatus Dmvirtual::Init() {
  static const char *const op = "Init";
  // Comes first so that the steps below log at a defined level; DMI_LOG_LEVEL still overrides it.
  SetLogLevel("info");
  // Remembered for the destructor, which releases driver instances only in the process that ran
  // Init.
  dmvirtual_pid = ::getpid();
  docker_id = GetContainerId();
  VLOG("[%s] Get docker ID(0x%lx).\n", op, static_cast<unsigned long>(docker_id));
  if (!CheckSystemModeViaQxmgr(system_mode, true, true, -1)) {
    VLOG("[%s] %s: get system mode via qxmgr failed.\n", op, kErr);
    // The service is reached through the driver; a driver that refuses
    // this user is a matter of privileges, not of a missing runtime.
    if (dmkfdInit() == DMI_STATUS_SUCCESS) {
      // Opened merely to learn why the mode query failed. Whatever was opened is closed again,
      // since Init fails either way, and only a refusal for lack of rights changes the status
      // returned.
      const dmiStatus opened = dmkfdOpenMkfd();
      if (opened == DMI_STATUS_SUCCESS)
        dmkfdCloseMkfd();
      dmkfdShutDown();
      if (opened == DMI_STATUS_PERMISSION)
        return DMI_STATUS_PERMISSION;
    }
    return DMI_STATUS_ERROR_NOT_INITIALIZED;
  }
  if (dmiStatus s = dmkfdInit(); s != DMI_STATUS_SUCCESS)
    return s;
  if (dmiStatus s = dmkfdOpenMkfd(); s != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: open mkfd failed.\n", op, kErr);
    return s;
  }
  VLOG("[%s] Dmvirtual init for pid(%d).\n", op, static_cast<int>(dmvirtual_pid));
  // Starts at 0, so a count query that fails without writing a value ends in the error below.
  int count = 0;
  dmkfdGetNodeCount(&count);
  if (count == 0) {
    VLOG("[%s] %s: get invalid node count(%d).\n", op, kErr, count);
    return DMI_STATUS_SYS_NODE_NOT_EXIST;
  }
  for (int node = 0; node < count; ++node) {
    dmkfdNodeProperties p{};
    if (dmkfdGetNodeProperties(static_cast<uint32_t>(node), &p) != DMI_STATUS_SUCCESS)
      continue;
    device_info d{};
    d.pciDomainID = p.Domain;
    // The location packs the bus in bits 8 to 15, the device in bits 3 to 7 and the function in
    // bits 0 to 2. A value of 0x4308 is bus 0x43, device 1, function 0.
    d.pciBus = (p.LocationId >> 8) & 0xff;
    d.pciDevice = (p.LocationId >> 3) & 0x1f;
    d.pciFunction = p.LocationId & 0x7;
    d.simdCount = p.SimdCount;
    d.simdPerCu = p.SimdPerCu;
    d.vendorId = p.VendorId;
    d.deviceId = p.DeviceId;
    // With 240 SIMDs and 4 per unit this gives 60 compute units; a node reporting 0 per unit gets
    // 0 units instead of a division by zero.
    d.cuNum = p.SimdPerCu != 0 ? p.SimdCount / p.SimdPerCu : 0;
    d.wavePerSimd = p.MaxWavePerSimd;
    d.globalMemSize = p.GlobalMemSize;
    std::memcpy(d.name, p.MarketingName, sizeof d.name);
    // The copy takes a fixed number of bytes, so the end of the string is forced in case the
    // driver's name fills the field.
    d.name[sizeof d.name - 1] = '\0';
    device_lists.push_back(std::make_unique<Device>(d));
  }
  // Its status is not used: a system without the group directory starts with an empty group list,
  // which the other methods take to mean that no process group exists.
  iInitSysGroup();
  // The bind lock is taken too because iGetRunVirtualDevice rewrites the bound list and the mode.
  // The records come first, the binding after them.
  dmiStatus loaded = iWithRecordsLocked(op, true, "initialize virtual singleton", [&](FileLocker &) {
    if (iInitVirtualDevice() != DMI_STATUS_SUCCESS) {
      VLOG("[%s] %s: initialize virtual devices from file system failed.\n", op, kErr);
      return DMI_STATUS_ERROR;
    }
    if (iGetRunVirtualDevice() != DMI_STATUS_SUCCESS) {
      VLOG("[%s] %s: initialize bind virtual devices from file system failed.\n", op, kErr);
      return DMI_STATUS_ERROR;
    }
    return DMI_STATUS_SUCCESS;
  });
  if (loaded != DMI_STATUS_SUCCESS)
    return loaded;
  VLOG("[%s] Process run mode(%d), system mode(%d), docker virtual env(%d).\n", op, static_cast<int>(mode),
       static_cast<int>(system_mode), is_docker_virtual_env ? 1 : 0);
  return DMI_STATUS_SUCCESS;
}

dmiStatus Dmvirtual::iInitSysGroup() {
  static const char *const op = "iInitSysGroup";
  std::string dir = platform::Resolve(kGroupPath);
  // The groups are read from the driver's directory while Init runs, and the later checks for a
  // container using a virtual device work on that snapshot.
  DIR *d = ::opendir(dir.c_str());
  if (d == nullptr) {
    VLOG("[%s] %s: failed to open directory '%s' - %s.\n", op, kErr, dir.c_str(), std::strerror(errno));
    return DMI_STATUS_ERROR;
  }
  // The names are collected first so that the directory can be closed before the entry files are
  // opened and parsed, which may throw.
  std::vector<std::string> names;
  while (dirent *e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.emplace_back(e->d_name);
  }
  ::closedir(d);
  for (const std::string &name : names) {
    std::string file = dir + "/" + name + "/entry";
    VLOG("[%s] Group file(%s).\n", op, file.c_str());
    sys_group_info info{};
    try {
      if (iSysGetGroupInfo(file, &info) != DMI_STATUS_SUCCESS)
        continue;
    } catch (const std::exception &e) {  // an entry without its values is skipped
      VLOG("[%s] %s: group file(%s) is damaged. Due to %s\n", op, kErr, file.c_str(), e.what());
      continue;
    }
    VLOG("[%s] Container id(0x%lx).\n", op, static_cast<unsigned long>(info.container_id));
    VLOG("[%s] Group id(%ld).\n", op, static_cast<long>(info.group_id));
    group_lists.push_back(info);
  }
  return DMI_STATUS_SUCCESS;
}

dmiStatus Dmvirtual::iSysGetGroupInfo(const std::string &file, sys_group_info *out) {
  // The labels are two words, so in "Group Id: 6" the value is field 2, after "Group" and "Id:".
  // The spelling of the first label has to match the driver's text and must not be corrected here.
  std::ifstream in(file);
  if (!in) {
    VLOG("[%s] %s: failed to open file '%s' - %s.\n", "iSysGetGroupInfo", kErr, file.c_str(), std::strerror(errno));
    return DMI_STATUS_ERROR;
  }
  for (std::string line; std::getline(in, line);) {
    if (line.find("Group Indentifier:") != std::string::npos)
      out->container_id = FieldValue(Fields(line), 2);
    else if (line.find("Group Id:") != std::string::npos)
      out->group_id = FieldValue(Fields(line), 2);
  }
  return DMI_STATUS_SUCCESS;
}

dmiStatus Dmvirtual::iGetVirtualDevice(const std::string &dir, const std::string &name, virtual_device_info *out) {
  return ReadVirtualDeviceFile(dir, name, out);
}

// Rebuilds the in-memory records and the id bitmap from the files. Called by Init, by the
// directory check when the directory is newer, and by iLockForWriting before each change.
// Iterators into the old list are void afterwards.
dmiStatus Dmvirtual::iInitVirtualDevice() {
  static const char *const op = "iInitVirtualDevice";
  virtual_device_lists.clear();
  damaged_records.clear();
  // A set bit means a free id. All 32 start free, and the scan below clears the bits of those
  // found in use.
  vdev_bitmap = 0xFFFFFFFFu;
  std::string dir = VdevDir();
  if (!IsDirectoryExist(dir))
    return DMI_STATUS_SUCCESS;
  // Taken before the files are read: a change that arrives during the scan gives the directory a
  // later time, so the next check reads them again. Taken afterwards, it could hide that change.
  if (!GetTimestamp(dir, nullptr, &virtual_mtime, nullptr)) {
    VLOG("[%s] %s: failed to get the timestamp of file %s.\n", op, kErr, dir.c_str());
    return DMI_STATUS_ERROR;
  }
  const std::vector<int> pending = PendingCreate();
  for (int i = 0; i < kMaxVdevs; ++i) {
    if (std::find(pending.begin(), pending.end(), i) != pending.end()) {
      // The id counts as taken without having a record, so it is neither shown in listings nor
      // handed out while its create is unfinished.
      vdev_bitmap &= ~(1u << i);
      continue;
    }
    virtual_device_info r{};
    // Three outcomes: no file leaves the id free, a good record is listed, and anything else is
    // damaged.
    const dmiStatus s = iGetVirtualDevice(dir, VdevName(i), &r);
    if (s == DMI_STATUS_VDEV_NOT_EXIST)
      continue;
    // A file whose own id differs from its name counts as damaged too, for instance a vdev3.conf
    // that says vdev_id 5. Its bit is cleared so that a create does not reuse the id and overwrite
    // the file.
    if (s != DMI_STATUS_SUCCESS || r.vdev_id != i) {
      damaged_records.push_back(i);
      vdev_bitmap &= ~(1u << i);
      continue;
    }
    iAddVirtualDevice(r);
  }
  return DMI_STATUS_SUCCESS;
}

// Creation stops while any record is damaged, because iGetDevResources cannot count what that
// record occupies, and new devices could be given the same units, memory or pipe.
dmiStatus Dmvirtual::iRefuseDamagedRecords() const {
  if (damaged_records.empty())
    return DMI_STATUS_SUCCESS;
  for (int id : damaged_records)
    SMI_ERROR("The virtual device record %s/%s is damaged and was left as it is; remove it once its virtual "
              "device is gone from the driver\n",
              VdevDir().c_str(), VdevName(id).c_str());
  return DMI_STATUS_FILE_ERROR;
}

// Finds out which virtual device this process is bound to and sets the mode from it. A record in
// the docker directory takes precedence over DMI_VDEV_MASK. With neither, the mode stays
// DM_PROCESS_NONE_MODE, which is not an error.
dmiStatus Dmvirtual::iGetRunVirtualDevice() {
  mode = DM_PROCESS_NONE_MODE;
  is_docker_virtual_env = false;
  bind_vdev_lists.clear();
  for (int i = 0; i < kMaxVdevs; ++i) {
    virtual_device_info r{};
    // The scan stops at the first readable record, so at most one virtual device is bound, the one
    // with the lowest id.
    if (iGetVirtualDevice(DockerDir(), VdevName(i), &r) == DMI_STATUS_SUCCESS) {
      bind_vdev_lists.push_back(r);
      break;
    }
  }
  if (!bind_vdev_lists.empty()) {
    is_docker_virtual_env = true;
    // A record with no units of its own stands for shared compute units, which the driver handles
    // as a process group.
    mode = bind_vdev_lists.front().cuCount == 0 ? DM_PROCESS_GROUP_MODE : DM_PROCESS_VDEV_MODE;
    return DMI_STATUS_SUCCESS;
  }
  const char *mask_env = std::getenv("DMI_VDEV_MASK");
  // Decimal, as iSetRunVirtualDevice writes it. A value of 5 names ids 0 and 2; id 0 is bound, and
  // id 2 is tried only if the record of id 0 cannot be read.
  uint32_t mask = mask_env != nullptr ? static_cast<uint32_t>(std::strtoul(mask_env, nullptr, 10)) : 0;
  for (int j = 0; mask != 0 && j < kMaxVdevs; ++j) {
    if ((mask >> j & 1u) == 0)
      continue;
    virtual_device_info r{};
    if (iGetVirtualDevice(VdevDir(), VdevName(j), &r) == DMI_STATUS_SUCCESS) {
      bind_vdev_lists.push_back(r);
      mode = DM_PROCESS_VDEV_MODE;
      break;
    }
  }
  return DMI_STATUS_SUCCESS;
}

// Reloads the records only when the directory is newer than the last load. Adding, replacing or
// removing a file changes the directory's time, and iUpdateVirtualDevice sets it explicitly as
// well.
dmiStatus Dmvirtual::iCheckAndReinitVirtualDevice() {
  static const char *const op = "iCheckAndReinitVirtualDevice";
  std::string dir = VdevDir();
  // No directory is a normal state, with no virtual devices and every id free, not an error.
  if (!IsDirectoryExist(dir)) {
    virtual_device_lists.clear();
    vdev_bitmap = 0xFFFFFFFFu;
    return DMI_STATUS_SUCCESS;
  }
  time_t mtime = 0;
  if (!GetTimestamp(dir, nullptr, &mtime, nullptr)) {
    VLOG("[%s] %s: failed to get the timestamp of file %s.\n", op, kErr, dir.c_str());
    return DMI_STATUS_ERROR;
  }
  // Equal times count as up to date. Writers do not rely on this comparison; iLockForWriting
  // reloads whatever the times say.
  if (mtime <= virtual_mtime) {
    VLOG("[%s] The virtual configuration path is updated.\n", op);
    return DMI_STATUS_SUCCESS;
  }
  VLOG("[%s] The virtual configuration path is out-of-date, re-initialize virtual devices.\n", op);
  if (iInitVirtualDevice() != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: failed to re-initialize virtual devices from file system.\n", op, kErr);
    return DMI_STATUS_ERROR;
  }
  return DMI_STATUS_SUCCESS;
}

// Brings one listed record up to date by its own file's time, not the directory's. Used when the
// id is already marked as taken.
dmiStatus Dmvirtual::iRefreshVirtualDeviceInfo(int id) {
  static const char *const op = "iRefreshVirtualDeviceInfo";
  std::string path = VdevDir() + "/" + VdevName(id);
  time_t mtime = 0;
  if (!GetTimestamp(path, nullptr, &mtime, nullptr)) {
    VLOG("[%s] %s: failed to get the timestamp of file %s.\n", op, kErr, path.c_str());
    return DMI_STATUS_ERROR;
  }
  auto it = iFindVirtualDevice(id);
  if (it == virtual_device_lists.end()) {
    VLOG("[%s] %s: the virtual device(%d) not exist in memory space.\n", op, kErr, id);
    return DMI_STATUS_VDEV_NOT_EXIST;
  }
  if (mtime > it->mtime) {
    // Works on a copy, so a failed read leaves the listed record as it was.
    virtual_device_info r = *it;
    if (dmiStatus s = iGetVirtualDevice(VdevDir(), VdevName(id), &r); s != DMI_STATUS_SUCCESS) {
      VLOG("[%s] %s: failed to get configuration of virtual device(%d).\n", op, kErr, id);
      return s;
    }
    *it = r;
    VLOG("[%s] The configuration of virtual device(%d) has been refreshed.\n", op, id);
  } else {
    VLOG("[%s] The configuration of virtual device(%d) is up-to-date.\n", op, id);
  }
  return DMI_STATUS_SUCCESS;
}

// Used for an id that memory holds as free although its file exists, that is, a record written
// since the last load. Adding it also clears the id's bit.
dmiStatus Dmvirtual::iLoadVirtualDeviceInfo(int id) {
  static const char *const op = "iLoadVirtualDeviceInfo";
  VLOG("[%s] Loading configuration of virtual device(%d) from file system.\n", op, id);
  virtual_device_info r{};
  dmiStatus s = iGetVirtualDevice(VdevDir(), VdevName(id), &r);
  if (s != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: failed to load configuration of virtual device(%d) from file system.\n", op, kErr, id);
    return s;
  }
  iAddVirtualDevice(r);
  return DMI_STATUS_SUCCESS;
}

// Answers for a single id without reading the whole directory: the file's existence decides, then
// its record is refreshed or loaded, and last it is copied from the list. The id must be within 0
// to 31, since it is used as a shift below.
dmiStatus Dmvirtual::iCheckAndGetVirtualDeviceInfo(int id, virtual_device_info *out) {
  static const char *const op = "iCheckAndGetVirtualDeviceInfo";
  if (!IsFileExist(VdevDir() + "/" + VdevName(id))) {
    VLOG("[%s] The configuration file of virtual device(%d) not exist.\n", op, id);
    // The file is gone, so the stale record and the taken bit are dropped from memory as well.
    iReleaseVirtualDevice(id);
    return DMI_STATUS_VDEV_NOT_EXIST;
  }
  // A cleared bit means that the id is already known, which calls for a refresh; loading it again
  // would list the record twice.
  if ((vdev_bitmap >> id & 1u) == 0) {
    if (iRefreshVirtualDeviceInfo(id) != DMI_STATUS_SUCCESS) {
      VLOG("[%s] %s: failed to refresh the configuration of virtual device(%d).\n", op, kErr, id);
      return DMI_STATUS_ERROR;
    }
  } else if (iLoadVirtualDeviceInfo(id) != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: failed to load the configuration of virtual device(%d).\n", op, kErr, id);
    return DMI_STATUS_ERROR;
  }
  if (out == nullptr || iGetVirtualDeviceById(id, out) != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: failed to get the configuration of virtual device(%d).\n", op, kErr, id);
    return DMI_STATUS_ERROR;
  }
  return DMI_STATUS_SUCCESS;
}

dmiStatus Dmvirtual::iGetVirtualDeviceById(int id, virtual_device_info *out) {
  if (out == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  auto it = iFindVirtualDevice(id);
  if (it == virtual_device_lists.end())
    return DMI_STATUS_ERROR;
  *out = *it;
  return DMI_STATUS_SUCCESS;
}

std::vector<virtual_device_info>::iterator Dmvirtual::iFindVirtualDevice(int id) {
  // Returns end() when the id is not listed. The iterator holds only until the list next grows,
  // shrinks or is reloaded.
  return std::find_if(virtual_device_lists.begin(), virtual_device_lists.end(),
                      [&](const virtual_device_info &r) { return r.vdev_id == id; });
}

// Keeps the list and the bitmap in step. It does not look for an existing entry, so callers must
// know that the id is not listed yet. An id outside 0 to 31 has no bit and is only listed.
void Dmvirtual::iAddVirtualDevice(const virtual_device_info &r) {
  virtual_device_lists.push_back(r);
  if (r.vdev_id >= 0 && r.vdev_id < kMaxVdevs)
    vdev_bitmap &= ~(1u << r.vdev_id);
}

// The device id comes from a file that may name a device this machine does not have, so it has to
// pass here before device_lists is indexed with it.
bool Dmvirtual::iCheckPhysicalDevice(const char *op, const virtual_device_info &r) {
  unsigned n = static_cast<unsigned>(device_lists.size());
  if (r.device_id >= 0 && static_cast<unsigned>(r.device_id) < n)
    return true;
  VLOG("[%s] %s: the device id(%d) of virtual device(%d) exceed the max physical device count(%u), virtual "
       "device configuration file may damaged.\n",
       op, kErr, r.device_id, r.vdev_id, n);
  return false;
}

const sys_group_info *Dmvirtual::iGroupOfVirtualDevice(int id) const {
  if (id < 0 || id >= 64)  // a damaged file's id has no bit in a group id
    return nullptr;
  for (const sys_group_info &g : group_lists) {
    // The group id is a set of virtual device ids, one bit each: group id 6 holds devices 1 and 2.
    // The first group containing the id is returned as a pointer into group_lists.
    if (g.group_id >> id & 1u)
      return &g;
  }
  return nullptr;
}

// Drops an id from both the bitmap and the list. An id that is not listed still gives success, so
// it can be called for a record that memory has not seen.
dmiStatus Dmvirtual::iReleaseVirtualDevice(int id) {
  if (id >= 0 && id < kMaxVdevs)
    vdev_bitmap |= 1u << id;
  auto it = iFindVirtualDevice(id);
  if (it != virtual_device_lists.end())
    virtual_device_lists.erase(it);
  return DMI_STATUS_SUCCESS;
}

dmiStatus Dmvirtual::iReleaseRunVirtualDevice() {
  bind_vdev_lists.clear();
  return DMI_STATUS_SUCCESS;
}

// ---- Queries ---------------------------------------------------------------

dmiStatus Dmvirtual::iMergeVirtualDevice(virtual_device_info *device_info, int device_count, int *real_device_count) {
  // Adds up the bound records per physical device, leaving out devices that are hidden or carry
  // none. In the results cuCount and memLimit are sums, while vdev_id and pipe_id are bit sets,
  // not ids. The caller must hold bind_vdev_lock.
  static const char *const op = "iMergeVirtualDevice";
  int n = static_cast<int>(device_lists.size());
  std::vector<bool> visible(static_cast<size_t>(n), true);
  const char *ignore = std::getenv("DMI_IGNORE_VISIBLE_DEVICES");
  // The visibility variables count only when DMI_IGNORE_VISIBLE_DEVICES is set and its value reads
  // as 0; when it is unset, all devices are visible.
  if (ignore != nullptr && std::strtol(ignore, nullptr, 10) == 0) {
    const char *var = "HIP_VISIBLE_DEVICES";
    const char *value = std::getenv(var);
    // The second variable is looked at only when the first is unset, so the two lists are not
    // mixed.
    if (value == nullptr) {
      var = "CUDA_VISIBLE_DEVICES";
      value = std::getenv(var);
    }
    if (value != nullptr) {
      VLOG("[%s] Get environment variable %s(%s).\n", op, var, value);
      std::vector<std::string> items;
      SplitStr(value, ",", items, true);
      std::vector<bool> taken(static_cast<size_t>(n), false);
      bool any = false;
      for (const std::string &item : items) {
        long v = std::strtol(item.c_str(), nullptr, 10);
        // The first number out of range ends the list: with 4 devices, "0,2,9,1" selects 0 and 2,
        // and the 1 is not reached.
        if (v < 0 || v >= n)
          break;
        taken[static_cast<size_t>(v)] = true;
        any = true;
      }
      // A list that selects nothing is set aside and leaves every device visible.
      if (any)
        visible = taken;
    }
  }
  uint32_t user_mask = 0;
  for (int i = 0; i < n && i < 32; ++i)
    user_mask |= visible[static_cast<size_t>(i)] ? 1u << i : 0u;
  VLOG("[%s] User device mask(0x%x).\n", op, user_mask);
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (!visible[static_cast<size_t>(i)])
      continue;
    virtual_device_info sum{};
    sum.device_id = i;
    bool carries = false;
    for (const virtual_device_info &r : bind_vdev_lists) {
      if (r.device_id != i)
        continue;
      carries = true;
      sum.cuCount += r.cuCount;
      sum.memLimit += r.memLimit;
      // A bound record with virtual device 1 on pipe 2 gives vdev_id 2 and pipe_id 4. Readers of a
      // summary therefore test bits with a shift instead of comparing ids.
      if (r.vdev_id >= 0 && r.vdev_id < kMaxVdevs)
        sum.vdev_id |= static_cast<int>(1u << r.vdev_id);
      if (r.pipe_id >= 0 && r.pipe_id < kPipesPerDevice)
        sum.pipe_id |= 1 << r.pipe_id;
    }
    if (!carries)
      continue;
    // Counting goes on past the end of the array, so the caller learns the full number.
    // iVisibleDeviceCount passes no array at all and uses just the count.
    if (device_info != nullptr && k < device_count)
      device_info[k] = sum;
    ++k;
  }
  *real_device_count = k;
  if (k > kMaxSummaries)
    VLOG("[%s] %s: device count(%d), max support physical device(%d).\n", op, kWarn, k, kMaxSummaries);
  return DMI_STATUS_SUCCESS;
}

// Here node is a position among the visible summaries, not a physical device; the physical number
// is in sum->device_id. With devices 0 and 2 carrying virtual devices, node 1 is device 2. Expects
// bind_vdev_lock to be held.
bool Dmvirtual::iGetDeviceSummary(int node, int count, virtual_device_info *sum) {
  // Room for every summary, so any node below the count has one.
  std::vector<virtual_device_info> sums(static_cast<size_t>(std::max(count, kMaxSummaries)));
  int real = 0;
  iMergeVirtualDevice(sums.data(), static_cast<int>(sums.size()), &real);
  // The caller's count came from an earlier hold of the lock, and the bound list may have changed
  // since; this test catches a node that has no summary any more.
  if (node >= real)
    return false;
  *sum = sums[static_cast<size_t>(node)];
  return true;
}

// Outside a container's virtual environment these are the physical devices, inside it only those
// carrying a bound virtual device. It takes bind_vdev_lock itself, so a caller must not already
// hold it: the lock is not recursive.
int Dmvirtual::iVisibleDeviceCount() {
  if (!is_docker_virtual_env)
    return static_cast<int>(device_lists.size());
  VLock block(bind_vdev_lock);
  int count = 0;
  iMergeVirtualDevice(nullptr, 0, &count);
  return count;
}

dmiStatus Dmvirtual::GetDeviceCount(int *count) {
  if (count == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  *count = iVisibleDeviceCount();
  return DMI_STATUS_SUCCESS;
}

// Outside a container's virtual environment node is the physical device; inside it is a position
// among the visible ones and the figures are the virtual share. Sizes are in bytes either way.
dmiStatus Dmvirtual::GetDeviceInfo(int node, dmiDeviceInfo *info) {
  int count = iVisibleDeviceCount();
  if (node < 0 || node >= count || info == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  // Cleared up front, so a figure the driver does not supply reads as 0 and the sums below start
  // from 0.
  std::memset(info, 0, sizeof *info);
  if (!is_docker_virtual_env) {
    const device_info &d = device_lists[static_cast<size_t>(node)]->Info();
    std::memcpy(info->name, d.name, sizeof info->name);
    info->compute_unit_count = static_cast<int>(d.cuNum);
    info->global_mem_size = d.globalMemSize;
    uint64_t available = 0;
    // The second condition keeps the unsigned subtraction from wrapping to a huge number if the
    // driver reports more available than total memory; usage then stays 0.
    if (dmkfdGetAvailableMem(static_cast<uint32_t>(node), &available) == DMI_STATUS_SUCCESS &&
        available <= d.globalMemSize)
      info->usage_mem_size = d.globalMemSize - available;
    info->device_id = node;
    return DMI_STATUS_SUCCESS;
  }
  VLock block(bind_vdev_lock);
  virtual_device_info sum{};
  if (!iGetDeviceSummary(node, count, &sum))
    return DMI_STATUS_INVALID_ARGUMENTS;
  int p = sum.device_id;
  const device_info &d = device_lists[static_cast<size_t>(p)]->Info();
  std::memcpy(info->name, d.name, sizeof info->name);
  info->compute_unit_count = sum.cuCount;
  // The limit is in MiB. The cast comes before the shift because 2048 MiB is 2147483648 bytes, one
  // more than a 32-bit int can hold.
  info->global_mem_size = static_cast<size_t>(sum.memLimit) << 20;
  // The driver keeps usage per container in group mode, so one query answers. In virtual device
  // mode it is kept per pipe and added up over the pipes set in the summary.
  if (mode == DM_PROCESS_GROUP_MODE) {
    dmkfdVdevInfo g{};
    if (dmkfdQueryGroupInfo(static_cast<uint32_t>(p), docker_id, &g) == DMI_STATUS_SUCCESS && g.isExist)
      info->usage_mem_size = g.vram_usage;
  } else if (mode == DM_PROCESS_VDEV_MODE) {
    for (int pipe = 0; pipe < kPipesPerDevice; ++pipe) {
      if ((sum.pipe_id >> pipe & 1) == 0)
        continue;
      dmkfdVdevInfo v{};
      if (InstanceExists(static_cast<uint32_t>(p), static_cast<uint32_t>(pipe), &v))
        info->usage_mem_size += v.vram_usage;
    }
  }
  info->device_id = p;
  return DMI_STATUS_SUCCESS;
}

// The limit is per physical device, one for each pipe. Inside a container's virtual environment it
// is 0, matching the refusal of CreateVirtualDevices there.
dmiStatus Dmvirtual::GetMaxVirtualDeviceCountSupport(int *count) {
  if (count == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  *count = is_docker_virtual_env ? 0 : kPipesPerDevice;
  return DMI_STATUS_SUCCESS;
}

dmiStatus Dmvirtual::GetVirualDeviceCount(int *count) {
  static const char *const op = "GetVirualDeviceCount";
  if (count == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  *count = 0;
  // Reported as a successful 0, not as unsupported. If reading the records fails further down,
  // *count has also been set to 0.
  if (is_docker_virtual_env)
    return DMI_STATUS_SUCCESS;
  return iWithRecordsLocked(op, false, "get virtual device count", [&](FileLocker &) {
    if (dmiStatus s = iCheckRecords(op); s != DMI_STATUS_SUCCESS)
      return s;
    *count = static_cast<int>(virtual_device_lists.size());
    return DMI_STATUS_SUCCESS;
  });
}

// Reads the record under the locks and then asks the driver without them, working on the copy r,
// so a slow driver call does not hold up other users of the records.
dmiStatus Dmvirtual::GetVirtualDeviceInfo(int vdevice_id, dmiDeviceInfo *vdevice_info) {
  static const char *const op = "GetVirtualDeviceInfo";
  if (vdevice_id < 0 || vdevice_id >= kMaxVdevs || vdevice_info == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  virtual_device_info r{};
  const std::string doing = StrFormat("get the configuration of virtual device(%d)", vdevice_id);
  // Checks just this id's file, so a rewritten record is noticed even when the directory's time
  // has not moved.
  dmiStatus read = iWithRecordsLocked(op, false, doing, [&](FileLocker &) {
    dmiStatus s = iCheckAndGetVirtualDeviceInfo(vdevice_id, &r);
    if (s == DMI_STATUS_VDEV_NOT_EXIST) {
      VLOG("[%s] Virtual device(%d) not exist.\n", op, vdevice_id);
      return DMI_STATUS_VDEV_NOT_EXIST;
    }
    if (s != DMI_STATUS_SUCCESS)
      VLOG("[%s] %s: failed to %s.\n", op, kErr, doing.c_str());
    return s;
  });
  if (read != DMI_STATUS_SUCCESS)
    return read;
  if (!iCheckPhysicalDevice(op, r))
    return DMI_STATUS_ERROR;
  const device_info &d = device_lists[static_cast<size_t>(r.device_id)]->Info();
  std::memcpy(vdevice_info->name, d.name, sizeof vdevice_info->name);
  vdevice_info->compute_unit_count = r.cuCount;
  vdevice_info->global_mem_size = static_cast<size_t>(r.memLimit) << 20;
  vdevice_info->usage_mem_size = 0;
  vdevice_info->container_id = 0;
  vdevice_info->device_id = r.device_id;
  // Existing groups mean that units are shared, so the unit count shown is that of the whole
  // physical device and the usage is a share of the group's.
  if (!group_lists.empty()) {
    const sys_group_info *owner = iGroupOfVirtualDevice(vdevice_id);
    uint64_t container = owner != nullptr ? owner->container_id : 0;
    vdevice_info->container_id = container;
    VLOG("[%s] The virtual device(%d) is belongs to docker(0x%lx).\n", op, vdevice_id,
         static_cast<unsigned long>(container));
    vdevice_info->compute_unit_count = static_cast<int>(d.cuNum);
    dmkfdVdevInfo g{};
    // A group without a memory limit gives no share to scale its usage by.
    if (dmkfdQueryGroupInfo(static_cast<uint32_t>(r.device_id), container, &g) == DMI_STATUS_SUCCESS &&
        g.isExist && g.vram_limit != 0) {
      // The group's usage is split by memory share: a 4 GiB device in a group limited to 16 GiB
      // has the ratio 0.25, so a group usage of 8 GiB shows as 2 GiB. Single precision makes this
      // an estimate.
      float ratio = static_cast<float>(vdevice_info->global_mem_size) / static_cast<float>(g.vram_limit);
      VLOG("[%s] The virtual device(%d) in container percent(%0.2f).\n", op, vdevice_id, ratio);
      vdevice_info->usage_mem_size = static_cast<size_t>(ratio * static_cast<float>(g.vram_usage));
    }
  } else {
    // Without groups the instance on the record's pipe is asked directly; if none is running,
    // usage and container stay 0.
    dmkfdVdevInfo v{};
    if (InstanceExists(static_cast<uint32_t>(r.device_id), static_cast<uint32_t>(r.pipe_id), &v)) {
      vdevice_info->usage_mem_size = v.vram_usage;
      vdevice_info->container_id = v.indentifier;
    }
  }
  return DMI_STATUS_SUCCESS;
}

dmiStatus Dmvirtual::GetDeviceRemainingInfo(int device_id, size_t *cus, size_t *memories) {
  static const char *const op = "GetDeviceRemainingInfo";
  // Inside the container the process knows its bound share and not what other virtual devices
  // occupy, so there is no remainder to report.
  if (is_docker_virtual_env) {
    VLOG("[%s] %s: process is running in docker virtual environment, not support.\n", op, kErr);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  if (device_id < 0 || device_id >= static_cast<int>(device_lists.size()) || cus == nullptr || memories == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  // Results go to locals first, and the caller's values are written only after success. Units are
  // a count, memory is turned from MiB into bytes.
  int cu = 0, mem = 0;
  dmiStatus read = iWithRecordsLocked(
      op, false, StrFormat("get the remaining cus and memory size of device(%d)", device_id), [&](FileLocker &) {
        dmiStatus s = iGetDevResources(device_id, &cu, &mem, nullptr, nullptr);
        if (s != DMI_STATUS_SUCCESS)
          VLOG("[%s] %s: get the remaining cus and memory size of device(%d) failed.\n", op, kErr, device_id);
        return s;
      });
  if (read != DMI_STATUS_SUCCESS)
    return read;
  *cus = static_cast<size_t>(cu);
  *memories = static_cast<size_t>(mem) << 20;
  return DMI_STATUS_SUCCESS;
}

// Works out what is left of a physical device by adding up the records placed on it. Memory is in
// MiB, and the free units and pipes come back as bit masks. The last two outputs may be null.
dmiStatus Dmvirtual::iGetDevResources(int device_id, int *cu, int *mem, cu_mask_t *cu_mask, uint32_t *pipe_mask) {
  static const char *const op = "iGetDevResources";
  if (device_id < 0 || device_id >= static_cast<int>(device_lists.size()) || cu == nullptr || mem == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  // Every caller gets figures from records checked against the directory, which may reload the
  // list.
  if (dmiStatus s = iCheckRecords(op); s != DMI_STATUS_SUCCESS)
    return s;
  // A set, so that looking up a pipe below is a simple membership test, whatever the order of the
  // records.
  std::set<int> pipes;
  int64_t used_mib = 0, used_count = 0;
  cu_mask_t used;
  for (const virtual_device_info &r : virtual_device_lists) {
    if (r.device_id != device_id)
      continue;
    pipes.insert(r.pipe_id);
    used_mib += r.memLimit;
    used |= r.cuMask;
    // Counted separately from the mask: a record with shared units has a count of 0 and an empty
    // mask, yet still uses memory and a pipe.
    used_count += r.cuCount;
  }
  const device_info &d = device_lists[static_cast<size_t>(device_id)]->Info();
  int64_t total_cu = d.cuNum;
  int64_t total_mib = static_cast<int64_t>(d.globalMemSize >> 20);
  bool over = used_mib > total_mib || used_count > total_cu;
  for (int p : pipes)
    over |= p < 0 || p >= kPipesPerDevice;
  // Units the device does not have are marked as used, so that inverting the mask yields real
  // units only: with 60 units, bits 60 to 127 are set and the free mask stays within 0 to 59. A
  // record that already claims such a unit exceeds the device.
  for (uint32_t c = d.cuNum; c < 128; ++c) {
    over |= used[c];
    used.set(c);
  }
  // Records that together exceed the device give no usable remainder, so this fails instead of
  // reporting negative amounts.
  if (over) {
    VLOG("[%s] %s: used resources is exceeding the limit of deveice(%d).\n", op, kErr, device_id);
    return DMI_STATUS_OUT_OF_RESOURCES;
  }
  *cu = static_cast<int>(total_cu - used_count);
  *mem = static_cast<int>(total_mib - used_mib);
  cu_mask_t free_mask = ~used;
  uint32_t free_pipes = 0;
  // With pipes 0 and 2 in use, bits 1 and 3 remain and the mask is 0xa.
  for (int p = 0; p < kPipesPerDevice; ++p)
    free_pipes |= pipes.count(p) ? 0u : 1u << p;
  if (cu_mask != nullptr)
    *cu_mask = free_mask;
  if (pipe_mask != nullptr)
    *pipe_mask = free_pipes;
  VLOG("[%s] device_id(%d), cu(%d), memory(%d), cu_mask(0x%016lx%016lx), pipe_mask(0x%x).\n", op, device_id, *cu,
       *mem, High64(free_mask), Low64(free_mask), free_pipes);
  return DMI_STATUS_SUCCESS;
}

dmiStatus Dmvirtual::iGetActiveVdevCountFromSys(int *count) {
  static const char *const op = "iGetActiveVdevCountFromSys";
  if (count == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  std::string dir = platform::Resolve(kVgpuPath);
  std::vector<std::string> names;
  // Each entry of the directory stands for one active virtual device, so the number of names is
  // the answer.
  if (!GetFileNamesInDirectory(dir, names)) {
    VLOG("[%s] %s: failed to open directory '%s' - %s.\n", op, kErr, dir.c_str(), std::strerror(errno));
    return DMI_STATUS_ERROR;
  }
  *count = static_cast<int>(names.size());
  VLOG("[%s] Get active virtual device count(%d) from sysfs.\n", op, *count);
  return DMI_STATUS_SUCCESS;
}

// ---- Creating, updating and destroying -------------------------------------

dmiStatus Dmvirtual::iAllocateVdevId(int *id) {
  // Hands out the lowest free id and marks it as taken in memory only. The caller has to put the
  // bitmap back if the create does not go through.
  for (int i = 0; i < kMaxVdevs; ++i) {
    if (vdev_bitmap >> i & 1u) {
      vdev_bitmap &= ~(1u << i);
      *id = i;
      VLOG("[%s] Allocated virtual device id(%d).\n", "iAllocateVdevId", i);
      return DMI_STATUS_SUCCESS;
    }
  }
  return DMI_STATUS_OUT_OF_RESOURCES;
}

// Decides the units and memory of each new device and returns the free masks to allocate from; it
// changes no record. vdev_cnt must be at least 1, which CreateVirtualDevices checks, because the
// even split divides by it. Null arrays ask for that even split.
dmiStatus Dmvirtual::iGenerateVirtualDevicesConfig(int device_id, int vdev_cnt, int *vdev_cus, int *vdev_memories,
                                                   std::vector<int> &cu_config, std::vector<int> &mem_config,
                                                   cu_mask_t &idle_cu_mask, uint32_t &idle_pipe_mask) {
  static const char *const op = "iGenerateVirtualDevicesConfig";
  int free_cu = 0, free_mib = 0;
  cu_mask_t free_mask;
  uint32_t free_pipes = 0;
  if (dmiStatus s = iGetDevResources(device_id, &free_cu, &free_mib, &free_mask, &free_pipes);
      s != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: get the available cu, memory and other resources failed.\n", op, kErr);
    return s;
  }
  // Each of the four is indispensable: without units, memory, a unit bit or a pipe no further
  // device can be placed.
  if (free_cu == 0 || free_mib == 0 || free_mask.none() || free_pipes == 0) {
    VLOG("[%s] %s: the remaining resources are not enough.\n", op, kErr);
    return DMI_STATUS_OUT_OF_RESOURCES;
  }
  if (free_cu > 128) {
    VLOG("[%s] %s: the maximum supported compute unit count is %d, now is %d.\n", op, kErr, 128, free_cu);
    return DMI_STATUS_OUT_OF_RESOURCES;
  }
  // Each new device needs a pipe of its own: a free mask of 0xa allows two.
  int pipes = __builtin_popcount(free_pipes);
  if (pipes < vdev_cnt) {
    VLOG("[%s] %s: only %d virtual devices can be created on device %d.\n", op, kErr, pipes, device_id);
    return DMI_STATUS_OUT_OF_RESOURCES;
  }
  // An even split, with the remainder going to the last device: 10 units over 3 devices give 3, 3
  // and 4.
  cu_config.assign(static_cast<size_t>(vdev_cnt), free_cu / vdev_cnt);
  mem_config.assign(static_cast<size_t>(vdev_cnt), free_mib / vdev_cnt);
  cu_config.back() += free_cu % vdev_cnt;
  mem_config.back() += free_mib % vdev_cnt;
  VLOG("[%s] Remain cus(%d), memories(%d MiB).\n", op, free_cu % vdev_cnt, free_mib % vdev_cnt);
  idle_cu_mask = free_mask;
  idle_pipe_mask = free_pipes;
  // The caller's array replaces the even split and must hold vdev_cnt entries.
  if (vdev_cus != nullptr) {
    cu_config.assign(vdev_cus, vdev_cus + vdev_cnt);
    // Shared units are chosen by asking for 0 on each device. A mix would put shared and exclusive
    // devices side by side in one request, and is refused.
    bool zero = false, nonzero = false;
    // Summed in 64 bits, since large requests could overflow an int and then pass the comparison.
    // Negative entries are caught later, by the first loop of iCreateVirtualDevices.
    int64_t sum = 0;
    for (int c : cu_config) {
      (c == 0 ? zero : nonzero) = true;
      sum += c;
    }
    if (zero && nonzero) {
      VLOG("[%s] %s: cu sharing requires that the cu of each virtual device be 0!\n", op, kErr);
      return DMI_STATUS_NOT_SUPPORTED;
    }
    if (sum > free_cu) {
      VLOG("[%s] %s: config cu num(%d) beyond real cu num(%d).\n", op, kErr, static_cast<int>(sum), free_cu);
      return DMI_STATUS_OUT_OF_RESOURCES;
    }
  }
  if (vdev_memories != nullptr) {
    // Handled like the units, but with no meaning for 0: iCreateVirtualDevices demands at least 1
    // MiB for each device.
    mem_config.assign(vdev_memories, vdev_memories + vdev_cnt);
    int64_t sum = 0;
    for (int m : mem_config)
      sum += m;
    if (sum > free_mib) {
      VLOG("[%s] %s: config mem(%d) is larger than the mem of the physical device(%d).\n", op, kErr,
           static_cast<int>(sum), free_mib);
      return DMI_STATUS_OUT_OF_RESOURCES;
    }
  }
  return DMI_STATUS_SUCCESS;
}

// Turns the plan into records, in memory first and then on disk. It must run under the exclusive
// file lock with freshly loaded records; idle_cu_mask and idle_pipe_mask are private copies that
// shrink as devices are placed.
dmiStatus Dmvirtual::iCreateVirtualDevices(int device_id, int vdev_cnt, const std::vector<int> &cu_config,
                                           const std::vector<int> &mem_config, cu_mask_t idle_cu_mask,
                                           uint32_t idle_pipe_mask) {
  static const char *const op = "iCreateVirtualDevices";
  // All entries are checked before an id is taken or a file written, so a bad one leaves nothing
  // to undo.
  for (int i = 0; i < vdev_cnt; ++i) {
    if (cu_config[static_cast<size_t>(i)] < 0 || mem_config[static_cast<size_t>(i)] < 1) {
      VLOG("[%s] %s: invalid cu_config[%d](%d) or mem_config[%d](%d).\n", op, kErr, i,
           cu_config[static_cast<size_t>(i)], i, mem_config[static_cast<size_t>(i)]);
      return DMI_STATUS_ERROR;
    }
  }
  std::string dir = VdevDir();
  if (!CreateDirectory(dir)) {
    VLOG("[%s] %s: create directory %s failed.\n", op, kErr, dir.c_str());
    return DMI_STATUS_ERROR;
  }
  const device_info &d = device_lists[static_cast<size_t>(device_id)]->Info();
  // Kept so that each failure exit can give back the ids allocated so far in one assignment.
  const uint32_t free_ids = vdev_bitmap;
  std::vector<virtual_device_info> made;
  std::string ids;
  for (int i = 0; i < vdev_cnt; ++i) {
    int id = 0;
    if (iAllocateVdevId(&id) != DMI_STATUS_SUCCESS) {
      VLOG("[%s] %s: allocate vdev id failed.\n", op, kErr);
      vdev_bitmap = free_ids;
      return DMI_STATUS_OUT_OF_RESOURCES;
    }
    // Counting trailing zeros of 0 is undefined, so this test has to come before the pipe is
    // picked.
    if (idle_pipe_mask == 0) {
      VLOG("[%s] %s: allocate pipe id failed.\n", op, kErr);
      vdev_bitmap = free_ids;
      return DMI_STATUS_OUT_OF_RESOURCES;
    }
    // Takes the lowest free pipe: from 0xa it is pipe 1, leaving 0x8 for the next device.
    int pipe = __builtin_ctz(idle_pipe_mask);
    idle_pipe_mask &= ~(1u << pipe);
    int want = cu_config[static_cast<size_t>(i)];
    // Units are taken from the bottom and struck off, so devices get disjoint sets. With units 0
    // to 9 free, requests for 3 and 4 get units 0 to 2 and 3 to 6. A request for 0 gets an empty
    // mask, which passes the count test.
    cu_mask_t mask = LowestUnits(idle_cu_mask, want, 128);
    idle_cu_mask &= ~mask;
    // The free count comes from the records' cuCount and the free bits from their masks. Where the
    // two disagree, the bits may run out although the count allowed the request.
    if (static_cast<int>(mask.count()) != want) {
      VLOG("[%s] %s: cu config(%d) not equal to bit counts of mask(0x%lx).\n", op, kErr, want, Low64(mask));
      vdev_bitmap = free_ids;
      return DMI_STATUS_OUT_OF_RESOURCES;
    }
    virtual_device_info r{};
    r.cuMask = mask;
    r.cuCount = want;
    r.memLimit = mem_config[static_cast<size_t>(i)];
    r.device_id = device_id;
    r.vdev_id = id;
    r.pipe_id = pipe;
    // Only collected here. No file is touched until all devices have an id, a pipe and units, so
    // the failures above need nothing but the bitmap restored.
    made.push_back(r);
    ids += std::to_string(id) + "\n";
  }
  // All or nothing: the list of the new ids goes first, the records follow,
  // and only the list's removal makes them count.  A failure removes what
  // was written; a crash leaves the list, and the next change removes the
  // records it names.
  auto undo = [&](const char *what, const std::string &name) {
    // Read at once, because logging and the clean-up may change errno before it is reported.
    const int err = errno;
    VLOG("[%s] %s: %s %s failed, %s.\n", op, kErr, what, name.c_str(), std::strerror(err));
    UndoInterruptedCreate();
    vdev_bitmap = free_ids;
    return DMI_STATUS_ERROR;
  };
  if (!WriteFileAtomically(dir, kPendingCreate, ids))
    return undo("write the list of the virtual devices to create", kPendingCreate);
  for (virtual_device_info &r : made) {
    const std::string name = VdevName(r.vdev_id);
    if (!WriteFileAtomically(dir, name, FormatVirtualDeviceFile(r, d)))
      return undo("write text file", name);
    // The stored time is that of the file just written, so a later refresh of this id does not
    // take it for a change.
    if (!GetTimestamp(dir + "/" + name, nullptr, &r.mtime, nullptr))
      return undo("get the timestamp of written text file", name);
  }
  if (::unlink((dir + "/" + kPendingCreate).c_str()) != 0)
    return undo("remove the list of the created virtual devices", kPendingCreate);
  // Memory follows the disk: the new records are listed only after the create has become final
  // there.
  virtual_device_lists.insert(virtual_device_lists.end(), made.begin(), made.end());
  return DMI_STATUS_SUCCESS;
}

dmiStatus Dmvirtual::iLockForWriting(FileLocker &flock) {
  // The step from reading to changing: exclusive lock, clean-up of an interrupted create, fresh
  // load. The order matters, since the clean-up must not meet another process's create and the
  // load must see the cleaned directory.
  flock.ChangeLockType(LOCK_EX, false);
  // If the clean-up fails, no change may follow: a new create would replace the pending list and
  // lose track of the records the old one names.
  if (!UndoInterruptedCreate()) {
    VLOG("[%s] %s: undo the virtual devices of an interrupted create in %s failed, %s.\n", "iLockForWriting", kErr,
         VdevDir().c_str(), std::strerror(errno));
    return DMI_STATUS_ERROR;
  }
  // The shared lock was given up on the way to the exclusive one, so another
  // process may have written meanwhile (within the same second, unseen by the
  // directory check): the records are read again from the files.
  return iInitVirtualDevice();
}

dmiStatus Dmvirtual::iCheckRecordsForWriting(const char *op, FileLocker &flock, const char *failure) {
  // The entry for update and destroy. The first check runs under the shared lock and spares the
  // exclusive one if the directory cannot even be examined.
  if (iCheckAndReinitVirtualDevice() != DMI_STATUS_SUCCESS || iLockForWriting(flock) != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: %s.\n", op, kErr, failure);
    return DMI_STATUS_ERROR;
  }
  return DMI_STATUS_SUCCESS;
}

// Creates vdev_cnt virtual devices on one physical device, all or none. Each of the two arrays is
// either null, for an even split of what is left, or holds vdev_cnt entries, with memory in MiB.
dmiStatus Dmvirtual::CreateVirtualDevices(int device_id, int vdev_cnt, int *vdev_cus, int *vdev_memories) {
  static const char *const op = "CreateVirtualDevices";
  if (!IsRoot()) {
    VLOG("[%s] %s: create virtual devices failed, root privilege required.\n", op, kErr);
    return DMI_STATUS_PERMISSION;
  }
  if (is_docker_virtual_env) {
    VLOG("[%s] %s: current is docker env, not support.\n", op, kErr);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  // The count is limited to the pipes of one device; being at least 1 also matters to the division
  // in the plan.
  if (vdev_cnt < 1 || vdev_cnt > kPipesPerDevice || device_id < 0 ||
      device_id >= static_cast<int>(device_lists.size()))
    return DMI_STATUS_INVALID_ARGUMENTS;
  VLOG("[%s] Request to create %d virtual device on physical device(%d).\n", op, vdev_cnt, device_id);
  return iWithRecordsLocked(op, false, "create requested virtual devices", [&](FileLocker &flock) {
    if (dmiStatus s = iCheckRecords(op); s != DMI_STATUS_SUCCESS)
      return s;
    if (dmiStatus s = iRefuseDamagedRecords(); s != DMI_STATUS_SUCCESS)
      return s;
    std::vector<int> cu_config, mem_config;
    cu_mask_t idle_cu_mask;
    uint32_t idle_pipe_mask = 0;
    // Run twice. The first run refuses an impossible request while other processes can still read;
    // the second counts, since it uses the records reloaded under the exclusive lock. Each run
    // assigns its outputs afresh, so nothing of the first is left.
    auto plan = [&]() {
      dmiStatus s = iGenerateVirtualDevicesConfig(device_id, vdev_cnt, vdev_cus, vdev_memories, cu_config,
                                                  mem_config, idle_cu_mask, idle_pipe_mask);
      if (s != DMI_STATUS_SUCCESS)
        VLOG("[%s] %s: calculate and generate virtual devices' configuration failed.\n", op, kErr);
      return s;
    };
    if (dmiStatus s = plan(); s != DMI_STATUS_SUCCESS)
      return s;
    if (iLockForWriting(flock) != DMI_STATUS_SUCCESS) {
      VLOG("[%s] %s: check and re-initialize virtual device failed.\n", op, kErr);
      return DMI_STATUS_ERROR;
    }
    // Repeated because the reload may have turned up a damaged record that the first look did not.
    if (dmiStatus s = iRefuseDamagedRecords(); s != DMI_STATUS_SUCCESS)
      return s;
    if (dmiStatus s = plan(); s != DMI_STATUS_SUCCESS)  // again, from the reloaded records
      return s;
    if (dmiStatus s = iCreateVirtualDevices(device_id, vdev_cnt, cu_config, mem_config, idle_cu_mask, idle_pipe_mask);
        s != DMI_STATUS_SUCCESS) {
      VLOG("[%s] %s: create requested virtual devices failed.\n", op, kErr);
      return s;
    }
    return DMI_STATUS_SUCCESS;
  });
}

// Changes the units, the memory or both of a device that is not in use; -1 keeps a value. The new
// record is written to disk before the one in memory is replaced, so a failed write leaves both as
// they were.
dmiStatus Dmvirtual::iUpdateVirtualDevice(int vdevice_id, int vdev_cus, int vdev_memories) {
  static const char *const op = "iUpdateVirtualDevice";
  std::string dir = VdevDir();
  if (!IsDirectoryExist(dir))
    return DMI_STATUS_VDEV_NOT_EXIST;
  auto it = iFindVirtualDevice(vdevice_id);
  if (it == virtual_device_lists.end()) {
    VLOG("[%s] %s: The virtual device not exist(%d)\n", op, kErr, vdevice_id);
    return DMI_STATUS_VDEV_NOT_EXIST;
  }
  virtual_device_info r = *it;
  if (!iCheckPhysicalDevice(op, r))
    return DMI_STATUS_ERROR;
  // A container's group that includes this id is using its share, so the record must not change
  // underneath it.
  if (const sys_group_info *g = iGroupOfVirtualDevice(vdevice_id)) {
    VLOG("[%s] %s: the vdev %d is used by container(0x%lx) with group mode.\n", op, kErr, vdevice_id,
         static_cast<unsigned long>(g->container_id));
    return DMI_STATUS_DEVICE_BUSY;
  }
  dmkfdVdevInfo inst{};
  // The same in virtual device mode: a running instance was started with the old limits and would
  // no longer agree with its record.
  if (InstanceExists(static_cast<uint32_t>(r.device_id), static_cast<uint32_t>(r.pipe_id), &inst)) {
    VLOG("[%s] %s: the vdev %d is used by container/pelk(0x%lx) with vdev mode.\n", op, kErr, vdevice_id,
         static_cast<unsigned long>(inst.indentifier));
    return DMI_STATUS_DEVICE_BUSY;
  }
  int free_cu = 0, free_mib = 0;
  cu_mask_t free_mask;
  if (dmiStatus s = iGetDevResources(r.device_id, &free_cu, &free_mib, &free_mask, nullptr); s != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: get the available cu or mem failed.\n", op, kErr);
    return s;
  }
  // The device's own share counts as available to it: with 8 units of its own and 4 free, up to 12
  // can be asked for. The sums are in 64 bits so that they cannot overflow.
  if ((vdev_cus != -1 && static_cast<int64_t>(vdev_cus) > static_cast<int64_t>(r.cuCount) + free_cu) ||
      (vdev_memories != -1 && static_cast<int64_t>(vdev_memories) > static_cast<int64_t>(r.memLimit) + free_mib)) {
    VLOG("[%s] %s: compute units and memory size to be updated exceed available bound, cu(%d), mem(%dMib).\n", op,
         kErr, vdev_cus, vdev_memories);
    return DMI_STATUS_OUT_OF_RESOURCES;
  }
  if (vdev_cus != -1) {
    uint32_t cu_num = device_lists[static_cast<size_t>(r.device_id)]->Info().cuNum;
    // Chosen afresh from the free units and its own, lowest first, so the set may move: with units
    // 4 to 7 owned and 0 and 1 free, a request for 5 gives 0, 1, 4, 5 and 6.
    cu_mask_t mask = LowestUnits(free_mask | r.cuMask, vdev_cus, cu_num);
    // The check above compared counts; this one makes sure that there are enough actual bits, too.
    if (static_cast<int>(mask.count()) < vdev_cus) {
      VLOG("[%s] %s: cu mask to be updated exceed available bound, cu(%d), cu_mask(0x%016lx%016lx)\n", op, kErr,
           vdev_cus, High64(mask), Low64(mask));
      return DMI_STATUS_OUT_OF_RESOURCES;
    }
    r.cuCount = vdev_cus;
    r.cuMask = mask;
  }
  if (vdev_memories != -1)
    r.memLimit = vdev_memories;
  std::string name = VdevName(vdevice_id);
  const device_info &d = device_lists[static_cast<size_t>(r.device_id)]->Info();
  if (!WriteFileAtomically(dir, name, FormatVirtualDeviceFile(r, d))) {
    VLOG("[%s] %s: write text file %s failed.\n", op, kErr, name.c_str());
    return DMI_STATUS_ERROR;
  }
  // Other processes notice the change by the directory's time.
  if (::utimensat(AT_FDCWD, dir.c_str(), nullptr, 0) != 0) {
    VLOG("[%s] %s: set the timestamp of directory %s failed, %s.\n", op, kErr, dir.c_str(), std::strerror(errno));
    return DMI_STATUS_ERROR;
  }
  if (!GetTimestamp(dir + "/" + name, nullptr, &r.mtime, nullptr)) {
    VLOG("[%s] %s: get the timestamp of written text file %s failed.\n", op, kErr, name.c_str());
    return DMI_STATUS_ERROR;
  }
  *it = r;
  return DMI_STATUS_SUCCESS;
}

// Takes the new values for one device, with memory in MiB and -1 for a value to keep. Root is
// required, and the call is refused inside a container's virtual environment.
dmiStatus Dmvirtual::UpdateVirtualDevice(int vdevice_id, int vdev_cus, int vdev_memories) {
  static const char *const op = "UpdateVirtualDevice";
  if (!IsRoot()) {
    VLOG("[%s] %s: update virtual device failed, root privilege required.\n", op, kErr);
    return DMI_STATUS_PERMISSION;
  }
  if (is_docker_virtual_env) {
    VLOG("[%s] %s: current is docker virtual env, not support.\n", op, kErr);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  if (vdevice_id >= kMaxVdevs) {
    VLOG("[%s] %s: The virtual device id exceeds the upper limit.\n", op, kErr);
    return DMI_STATUS_ERROR;
  }
  // Zero units are allowed, as the mark of shared units, but zero memory is not. Below -1 nothing
  // has a meaning.
  if (vdevice_id < 0 || vdev_memories == 0 || vdev_cus < -1 || vdev_memories < -1)
    return DMI_STATUS_INVALID_ARGUMENTS;
  // Nothing to change: success without taking a lock or asking whether the device exists.
  if (vdev_cus == -1 && vdev_memories == -1)
    return DMI_STATUS_SUCCESS;
  const std::string doing = StrFormat("update virtual device(%d)", vdevice_id);
  return iWithRecordsLocked(op, false, doing, [&](FileLocker &flock) {
    if (dmiStatus s = iCheckRecordsForWriting(op, flock, "check and re-initialize virtual devices failed");
        s != DMI_STATUS_SUCCESS)
      return s;
    dmiStatus s = iUpdateVirtualDevice(vdevice_id, vdev_cus, vdev_memories);
    if (s != DMI_STATUS_SUCCESS)
      VLOG("[%s] %s: failed to %s.\n", op, kErr, doing.c_str());
    return s;
  });
}

// Removes the record of a device that nothing uses. It deals with the file and the list; a running
// driver instance makes it refuse, so the device has to be stopped first.
dmiStatus Dmvirtual::iDestroyVirtualDevice(int vdevice_id) {
  static const char *const op = "iDestroyVirtualDevice";
  std::string dir = VdevDir();
  if (!IsDirectoryExist(dir))
    return DMI_STATUS_SUCCESS;
  virtual_device_info r{};
  if (iGetVirtualDeviceById(vdevice_id, &r) != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: the virtual device(%d) not exist.\n", op, kErr, vdevice_id);
    return DMI_STATUS_VDEV_NOT_EXIST;
  }
  if (!iCheckPhysicalDevice(op, r))
    return DMI_STATUS_ERROR;
  // The record must outlive its use: once it is gone, its units and pipe count as free and could
  // be given to a new device while the container still works on them.
  if (const sys_group_info *g = iGroupOfVirtualDevice(vdevice_id)) {
    VLOG("[%s] %s: the virtual device(%d) was used by container(0x%lx) with group mode.\n", op, kErr, vdevice_id,
         static_cast<unsigned long>(g->container_id));
    return DMI_STATUS_DEVICE_BUSY;
  }
  dmkfdVdevInfo inst{};
  if (InstanceExists(static_cast<uint32_t>(r.device_id), static_cast<uint32_t>(r.pipe_id), &inst)) {
    VLOG("[%s] %s: the virtual device %d is used by container/pelk(0x%lx) with vdev mode.\n", op, kErr, vdevice_id,
         static_cast<unsigned long>(inst.indentifier));
    return DMI_STATUS_DEVICE_BUSY;
  }
  ::unlink((dir + "/" + VdevName(vdevice_id)).c_str());
  iReleaseVirtualDevice(vdevice_id);
  return DMI_STATUS_SUCCESS;
}

dmiStatus Dmvirtual::DestroyVirtualDevices(int device_id) {
  static const char *const op = "DestroyVirtualDevices";
  if (!IsRoot()) {
    VLOG("[%s] %s: destroy virtual devices failed, root privilege required.\n", op, kErr);
    return DMI_STATUS_PERMISSION;
  }
  if (is_docker_virtual_env) {
    VLOG("[%s] %s: current process is running in docker virtual env, not support.\n", op, kErr);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  const std::string doing = StrFormat("destroy virtual devices of physical device(%d)", device_id);
  return iWithRecordsLocked(op, false, doing, [&](FileLocker &flock) {
    if (dmiStatus s = iCheckRecordsForWriting(op, flock); s != DMI_STATUS_SUCCESS)
      return s;
    // The ids are collected before anything is destroyed, because iDestroyVirtualDevice erases
    // from the list this loop walks through.
    std::vector<int> ids;
    for (const virtual_device_info &r : virtual_device_lists) {
      if (r.device_id != device_id)
        continue;
      // A fifth record on one device cannot come from a proper set of records, as there are four
      // pipes. It is refused before the first one is destroyed.
      if (ids.size() == static_cast<size_t>(kPipesPerDevice)) {
        VLOG("[%s] %s: The number of virtual devices contained in the current physical device exceeds the upper "
             "limit.\n",
             op, kErr);
        return DMI_STATUS_ERROR;
      }
      ids.push_back(r.vdev_id);
    }
    // Stops at the first failure, for example a device in use. Those destroyed before it stay
    // destroyed, and the later ones are not tried.
    for (int id : ids) {
      if (dmiStatus s = iDestroyVirtualDevice(id); s != DMI_STATUS_SUCCESS) {
        VLOG("[%s] %s: failed to destroy virtual device(%d) belones to physical device(%d), the followings are "
             "ignored!\n",
             op, kErr, id, device_id);
        return s;
      }
    }
    return DMI_STATUS_SUCCESS;
  });
}

dmiStatus Dmvirtual::DestroyVirtualDevice(int vdevice_id) {
  static const char *const op = "DestroyVirtualDevice";
  if (!IsRoot()) {
    VLOG("[%s] %s: destroy virtual device failed, root privilege required.\n", op, kErr);
    return DMI_STATUS_PERMISSION;
  }
  if (is_docker_virtual_env) {
    VLOG("[%s] %s: current process is running in docker virtual env, not support.\n", op, kErr);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  // The two bounds answer differently: an id of 32 or more gives DMI_STATUS_ERROR, a negative one
  // DMI_STATUS_INVALID_ARGUMENTS.
  if (vdevice_id >= kMaxVdevs) {
    VLOG("[%s] %s: The virtual device id exceeds the upper limit.\n", op, kErr);
    return DMI_STATUS_ERROR;
  }
  if (vdevice_id < 0)
    return DMI_STATUS_INVALID_ARGUMENTS;
  const std::string doing = StrFormat("destroy virtual device(%d)", vdevice_id);
  return iWithRecordsLocked(op, false, doing, [&](FileLocker &flock) {
    if (dmiStatus s = iCheckRecordsForWriting(op, flock); s != DMI_STATUS_SUCCESS)
      return s;
    dmiStatus s = iDestroyVirtualDevice(vdevice_id);
    if (s != DMI_STATUS_SUCCESS)
      VLOG("[%s] %s: failed to %s.\n", op, kErr, doing.c_str());
    return s;
  });
}

// ---- Starting, stopping and compute initialisation -------------------------

dmiStatus Dmvirtual::iCheckStartStopMode(const char *op) {
  // Tests values that Init has set, before any lock is taken, so a call that cannot work does not
  // wait for other processes.
  if (is_docker_virtual_env) {
    VLOG("[%s] %s: current process is running in docker virtual env, not support.\n", op, kErr);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  if (system_mode == SYSTEM_MODE_MIG) {
    VLOG("[%s] %s: mig mode has been enabled, which is not compatible with virtual.\n", op, kErr);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  return DMI_STATUS_SUCCESS;
}

// Checks a request to start or stop and returns its ids in ascending order. It refreshes the
// records first, since the counts and the bitmap it tests come from them.
dmiStatus Dmvirtual::iCheckStartStop(const char *op, int *vdevs, int cnt, std::vector<int> &ids) {
  if (dmiStatus s = iCheckRecords(op); s != DMI_STATUS_SUCCESS)
    return s;
  if (vdevs == nullptr || cnt <= 0)
    return DMI_STATUS_INVALID_ARGUMENTS;
  if (static_cast<size_t>(cnt) > virtual_device_lists.size()) {
    VLOG("[%s] %s: input virtual device count(%d) exceeds the actual(%u).\n", op, kErr, cnt,
         static_cast<unsigned>(virtual_device_lists.size()));
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  // Groups share units between devices, while a started virtual device owns its units; so any
  // group found by Init rules this out.
  if (!group_lists.empty()) {
    VLOG("[%s] %s: the virtual group mode and virtual device mode cannot exist at the same time.\n", op, kErr);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  // The set removes repeats: 3, 1, 3 becomes 1, 3, so no device is started or stopped twice in one
  // call.
  std::set<int> set;
  for (int i = 0; i < cnt; ++i) {
    int id = vdevs[i];
    // The range is tested before the shift, which would be undefined for a negative or too large
    // id.
    if (id < 0 || id >= kMaxVdevs || (vdev_bitmap >> id & 1u) != 0) {
      VLOG("[%s] Virtual device(%d) not exist.\n", op, id);
      return DMI_STATUS_VDEV_NOT_EXIST;
    }
    set.insert(id);
  }
  ids.assign(set.begin(), set.end());
  return DMI_STATUS_SUCCESS;
}

// Starts the driver instance for a listed record, owned by the container in docker_id.
dmiStatus Dmvirtual::iCreateVdev(int vdev_id) {
  static const char *const op = "iCreateVdev";
  virtual_device_info r{};
  if (iGetVirtualDeviceById(vdev_id, &r) != DMI_STATUS_SUCCESS)
    return DMI_STATUS_VDEV_NOT_EXIST;
  uint32_t words[4];
  MaskWords(r.cuMask, words);
  // Memory goes from MiB to bytes, widened before the shift. The 128 is the number of mask bits,
  // matching the four 32-bit words.
  if (dmkfdCreateVdev(static_cast<uint32_t>(r.device_id), static_cast<uint32_t>(vdev_id),
                      static_cast<uint32_t>(r.pipe_id), docker_id, static_cast<uint64_t>(r.memLimit) << 20, 128,
                      words) != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: create virtual device(%d) on physical device(%d) via dmkfd failed.\n", op, kErr, vdev_id,
         r.device_id);
    return DMI_STATUS_ERROR;
  }
  // Noted only after the driver has agreed; the destructor destroys what is still on this list at
  // exit.
  created_vdcus.emplace_back(r.device_id, r.pipe_id);
  VLOG("[%s] Created virtual device(%d) on physical device(%d), pipe(%d), created virtual devices(%llu).\n", op,
       vdev_id, r.device_id, r.pipe_id, static_cast<unsigned long long>(created_vdcus.size()));
  return DMI_STATUS_SUCCESS;
}

dmiStatus Dmvirtual::iDestroyVdev(int vdev_id) {
  static const char *const op = "iDestroyVdev";
  virtual_device_info r{};
  if (iGetVirtualDeviceById(vdev_id, &r) != DMI_STATUS_SUCCESS)
    return DMI_STATUS_VDEV_NOT_EXIST;
  if (dmkfdDestroyVdev(static_cast<uint32_t>(r.device_id), static_cast<uint32_t>(r.pipe_id)) != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: destroy virtual device(%d) on physical device(%d) via dmkfd failed.\n", op, kErr, vdev_id,
         r.device_id);
    return DMI_STATUS_ERROR;
  }
  // Taken off the list so that the destructor does not destroy it again, when the pipe may already
  // serve another instance.
  created_vdcus.remove(std::make_pair(r.device_id, r.pipe_id));
  VLOG("[%s] Destroyed virtual device(%d) on physical device(%d), pipe(%d), created virtual devices(%llu).\n", op,
       vdev_id, r.device_id, r.pipe_id, static_cast<unsigned long long>(created_vdcus.size()));
  return DMI_STATUS_SUCCESS;
}

dmiStatus Dmvirtual::iSetRunVirtualDevice(uint32_t vdev_mask) {
  VLOG("[%s] Set virtual device mask to 0x%x.\n", "iSetRunVirtualDevice", vdev_mask);
  // The mask goes through the environment, where iGetRunVirtualDevice reads it, as do programs
  // this process starts later. An existing value is replaced.
  setenv("DMI_VDEV_MASK", std::to_string(vdev_mask).c_str(), 1);
  return DMI_STATUS_SUCCESS;
}

// Starting and stopping share the mode check, the locks, the id checks and
// the failure reports; each id is created (start) or destroyed (stop), then
// the run mask is set or released.
dmiStatus Dmvirtual::iStartStopVirtualDevices(const char *op, int *vdevs, int cnt, bool start) {
  if (dmiStatus s = iCheckStartStopMode(op); s != DMI_STATUS_SUCCESS)
    return s;
  const char *doing = start ? "start virtual devices" : "stop virtual devices";
  // The bind lock is taken as well, because both directions end by changing the list of bound
  // devices.
  return iWithRecordsLocked(op, true, doing, [&](FileLocker &) {
    std::vector<int> ids;
    if (dmiStatus s = iCheckStartStop(op, vdevs, cnt, ids); s != DMI_STATUS_SUCCESS)
      return s;
    uint32_t mask = 0;
    for (int id : ids) {
      // A failure ends the call without taking back the ids already handled. Those already started
      // remain in created_vdcus and can still be stopped.
      if ((start ? iCreateVdev(id) : iDestroyVdev(id)) != DMI_STATUS_SUCCESS) {
        VLOG("[%s] %s: %s virtual device(%d) failed via dmkfd.\n", op, kErr, start ? "create" : "destroy", id);
        return DMI_STATUS_ERROR;
      }
      mask |= 1u << id;
    }
    if (start) {
      // The mask has to be set before the next call, which reads it from the environment to fill
      // the bound list and the mode.
      iSetRunVirtualDevice(mask);
      iGetRunVirtualDevice();
    } else {
      iReleaseRunVirtualDevice();
    }
    return DMI_STATUS_SUCCESS;
  });
}

dmiStatus Dmvirtual::StartVirtualDevice(int *vdevs, int cnt) {
  return iStartStopVirtualDevices("StartVirtualDevice", vdevs, cnt, true);
}

dmiStatus Dmvirtual::StopVirtualDevice(int *vdevs, int cnt) {
  return iStartStopVirtualDevices("StopVirtualDevice", vdevs, cnt, false);
}

// Makes the driver match the bound records and then switches the process to their pipes. An
// instance that does not exist is created, one that belongs to this container or to nobody is
// adjusted, and one of another container is an error.
dmiStatus Dmvirtual::iRunProcessVdevMode() {
  static const char *const op = "iRunProcessVdevMode";
  std::vector<uint32_t> pipes_of(device_lists.size(), 0);
  for (const virtual_device_info &r : bind_vdev_lists) {
    uint64_t limit = static_cast<uint64_t>(r.memLimit) << 20;
    uint32_t words[4];
    MaskWords(r.cuMask, words);
    uint32_t node = static_cast<uint32_t>(r.device_id), pipe = static_cast<uint32_t>(r.pipe_id);
    dmkfdVdevInfo inst{};
    if (dmkfdQueryVdevInfo(node, pipe, &inst) != DMI_STATUS_SUCCESS) {
      // Not entered in created_vdcus, so the destructor leaves such an instance running when the
      // process ends.
      if (dmkfdCreateVdev(node, static_cast<uint32_t>(r.vdev_id), pipe, docker_id, limit, 128, words) !=
          DMI_STATUS_SUCCESS) {
        VLOG("[%s] %s: create virtual device(%d) on physical device(%d) via dmkfd failed.\n", op, kErr, r.vdev_id,
             r.device_id);
        return DMI_STATUS_ERROR;
      }
    } else if (inst.indentifier == 0 || inst.indentifier == docker_id) {
      // Each property is compared first, so an instance that already matches gets no update call.
      if (inst.vram_limit != limit &&
          dmkfdUpdateVdev(node, DM_UPDATE_VDEV_VRAM_LIMIT, pipe, limit, 128, words) != DMI_STATUS_SUCCESS) {
        VLOG("[%s] %s: update vram limit failed, device id(%d), pipe(%d), limit(%ld).\n", op, kErr, r.device_id,
             r.pipe_id, static_cast<long>(limit));
        return DMI_STATUS_ERROR;
      }
      if (std::memcmp(inst.cu_mask, words, sizeof words) != 0 &&
          dmkfdUpdateVdev(node, DM_UPDATE_VDEV_CU_MASK, pipe, limit, 128, words) != DMI_STATUS_SUCCESS) {
        VLOG("[%s] %s: update compute unit mask failed, device id(%d), pipe(%d), limit(%ld).\n", op, kErr,
             r.device_id, r.pipe_id, static_cast<long>(limit));
        return DMI_STATUS_ERROR;
      }
    } else {
      VLOG("[%s] %s: the instance of virtual device(%d) has already created in docker container(0x%lx).\n", op, kErr,
           r.vdev_id, static_cast<unsigned long>(inst.indentifier));
      return DMI_STATUS_ERROR;
    }
    // The ids come from a file, so both are tested before they serve as an index and as a shift.
    if (r.device_id >= 0 && static_cast<size_t>(r.device_id) < pipes_of.size() && r.pipe_id >= 0 &&
        r.pipe_id < kPipesPerDevice)
      pipes_of[static_cast<size_t>(r.device_id)] |= 1u << r.pipe_id;
  }
  // Done after all instances exist, and once per device, since the driver takes the pipes of a
  // device as one mask: pipes 0 and 1 give 0x3.
  for (size_t i = 0; i < pipes_of.size(); ++i) {
    if (pipes_of[i] == 0)
      continue;
    if (dmkfdSetRunMode(DM_PROCESS_VDEV_MODE, static_cast<uint32_t>(i), pipes_of[i]) != DMI_STATUS_SUCCESS) {
      VLOG("[%s] %s: set virtual device mode failed, node(%d), mask(0x%lx).\n", op, kErr, static_cast<int>(i),
           static_cast<unsigned long>(pipes_of[i]));
      return DMI_STATUS_ERROR;
    }
  }
  return DMI_STATUS_SUCCESS;
}

// Creates the driver's group for this container and limits its memory on each summarised device.
// The caller must hold bind_vdev_lock, because the bound list is read here.
dmiStatus Dmvirtual::iCreateProcessGroup(virtual_device_info *device_info, int count) {
  static const char *const op = "CreateProcessGroup";
  if (device_info == nullptr || count < 1)
    return DMI_STATUS_INVALID_ARGUMENTS;
  if (!is_docker_virtual_env) {
    VLOG("[%s] %s: current environment is not virtual in docker, it is not support to create process group.\n", op,
         kErr);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  for (int k = 0; k < count; ++k) {
    for (uint32_t pipe = 0; pipe < kPipesPerDevice; ++pipe) {
      dmkfdVdevInfo inst{};
      // Virtual device instances and a group exclude each other, so a single pipe in use on any of
      // the devices refuses the group.
      if (dmkfdQueryVdevInfo(static_cast<uint32_t>(device_info[k].device_id), pipe, &inst) == DMI_STATUS_SUCCESS) {
        VLOG("[%s] %s: virtual device instance already exists, not supported to create process group.\n", op, kErr);
        return DMI_STATUS_NOT_SUPPORTED;
      }
    }
  }
  // One bit per bound virtual device: a bound device 3 gives 0x8.
  uint32_t bitmask = 0;
  for (const virtual_device_info &r : bind_vdev_lists) {
    if (r.vdev_id >= 0 && r.vdev_id < kMaxVdevs)
      bitmask |= 1u << r.vdev_id;
  }
  // Created with the largest possible limit; the loop below then sets the real one device by
  // device.
  if (dmkfdCreateGroup(bitmask, docker_id, ~0ULL) != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: create process group(%u) failed.\n", op, kErr, bitmask);
    return DMI_STATUS_ERROR;
  }
  for (int k = 0; k < count; ++k) {
    int p = device_info[k].device_id;
    uint64_t limit = static_cast<uint64_t>(device_info[k].memLimit) << 20;
    uint64_t total = p >= 0 && static_cast<size_t>(p) < device_lists.size()
                         ? device_lists[static_cast<size_t>(p)]->Info().globalMemSize
                         : 0;
    // A device id outside the list has a total of 0, so any memory limit on it ends here.
    if (limit > total) {
      VLOG("[%s] %s: the limited memory size(0x%lx) exceeding total memory size(0x%lx).\n", op, kErr,
           static_cast<unsigned long>(limit), static_cast<unsigned long>(total));
      // The group exists already but lacks a proper limit on this device; left in place, it would
      // be taken for a finished one by the next iRunProcessGroupMode.
      dmkfdDestroyGroup(docker_id);
      return DMI_STATUS_OUT_OF_RESOURCES;
    }
    if (dmkfdUpdateGroup(static_cast<uint32_t>(p), docker_id, limit) != DMI_STATUS_SUCCESS) {
      VLOG("[%s] %s: update process group failed, node(%d), indentifier(0x%lx), limited memory size(%ld).\n", op,
           kErr, p, static_cast<unsigned long>(docker_id), static_cast<long>(limit));
      dmkfdDestroyGroup(docker_id);
      return DMI_STATUS_ERROR;
    }
  }
  return DMI_STATUS_SUCCESS;
}

dmiStatus Dmvirtual::CreateProcessGroup(virtual_device_info *device_info, int count) {
  // The locked form for outside callers. iRunProcessGroupMode uses the inner method directly,
  // because InitDevice already holds this lock and taking it twice would block.
  VLock block(bind_vdev_lock);
  return iCreateProcessGroup(device_info, count);
}

dmiStatus Dmvirtual::DestroyProcessGroup() {
  if (!is_docker_virtual_env) {
    VLOG("[%s] %s: current environment is not virtual in docker, it is not support to destroy process group.\n",
         "DestroyProcessGroup", kErr);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  return dmkfdDestroyGroup(docker_id) == DMI_STATUS_SUCCESS ? DMI_STATUS_SUCCESS : DMI_STATUS_ERROR;
}

dmiStatus Dmvirtual::iRunProcessGroupMode(virtual_device_info *device_info, int count) {
  static const char *const op = "iRunProcessGroupMode";
  if (device_info == nullptr || count <= 0)
    return DMI_STATUS_INVALID_ARGUMENTS;
  dmkfdVdevInfo group{};
  // The group is looked up by container on node 0, so a later process of the same container finds
  // the one made by the first and joins it.
  if (dmkfdQueryGroupInfo(0, docker_id, &group) != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: check process group info failed.\n", op, kErr);
    return DMI_STATUS_ERROR;
  }
  if (!group.isExist && iCreateProcessGroup(device_info, count) != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: create process group via dmkfd failed.\n", op, kErr);
    return DMI_STATUS_ERROR;
  }
  // Comes last, because the run mode refers to the group by its id and the group has to exist by
  // then.
  if (dmkfdSetRunMode(DM_PROCESS_GROUP_MODE, 0, docker_id) != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: set process group mode failed.\n", op, kErr);
    return DMI_STATUS_ERROR;
  }
  return DMI_STATUS_SUCCESS;
}

dmiStatus Dmvirtual::iSetVisiableDevice(virtual_device_info *info, int count) {
  // Lists the physical numbers from the summaries: carrying devices 0 and 2 give "0,2". Both
  // variables are replaced, so the runtimes see just the devices with a bound virtual share.
  std::string text;
  for (int k = 0; k < count; ++k) {
    if (k > 0)
      text += ",";
    text += std::to_string(info[k].device_id);
  }
  setenv("HIP_VISIBLE_DEVICES", text.c_str(), 1);
  setenv("CUDA_VISIBLE_DEVICES", text.c_str(), 1);
  VLOG("[%s] HIP_VISIBLE_DEVICES(%s), CUDA_VISIBLE_DEVICES(%s).\n", "iSetVisiableDevice", text.c_str(), text.c_str());
  return DMI_STATUS_SUCCESS;
}

// Prepares the calling process for compute work: loads the records, finds the bound virtual
// device, puts the driver in the matching mode and narrows the visible devices. *real_device_count
// gets the number found, even if it is more than the array has room for.
dmiStatus Dmvirtual::InitDevice(dmiDeviceInfo *device_info, int device_count, int *real_device_count) {
  static const char *const op = "InitDevice";
  if (device_count < 1 || device_info == nullptr || real_device_count == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  // Stays false if the flag cannot be determined, which gives the ordinary setting below.
  bool encrypted = false;
  GetEncryptedVMStatus(&encrypted);
  setenv("HSA_USERPTR_FOR_PAGED_MEM", encrypted ? "0" : "1", 1);
  // Both locks are held to the end, since the steps after the file access still read the bound
  // list and the mode.
  VLock vlock(virtual_device_lock);
  VLock block(bind_vdev_lock);
  try {
    // Held just for this block; the driver calls further down work on what has been read and do
    // not keep other processes from the records.
    FileLocker flock(LockFile(), LOCK_SH, false);
    if (dmiStatus s = iCheckRecords(op); s != DMI_STATUS_SUCCESS)
      return s;
    if (iGetRunVirtualDevice() != DMI_STATUS_SUCCESS) {
      VLOG("[%s] %s: initialize bind virtual devices from file system failed.\n", op, kErr);
      return DMI_STATUS_ERROR;
    }
  } catch (const std::exception &e) {
    VLOG("[%s] %s: failed to initialize physical and virtual devices for compute. Due to %s\n", op, kErr, e.what());
    return DMI_STATUS_ERROR;
  }
  // At least one element, so that the pointer handed on is not null even without any device.
  std::vector<virtual_device_info> sums(std::max<size_t>(device_lists.size(), 1));
  int real = 0;
  iMergeVirtualDevice(sums.data(), static_cast<int>(sums.size()), &real);
  *real_device_count = real;
  std::memset(device_info, 0, sizeof(dmiDeviceInfo) * static_cast<size_t>(device_count));
  // Nothing is bound, so the process goes on with the physical devices as they are: success, a
  // count of 0 and cleared entries.
  if (mode == DM_PROCESS_NONE_MODE)
    return DMI_STATUS_SUCCESS;
  if (system_mode == SYSTEM_MODE_MIG) {
    std::fprintf(stderr, "[%s:%d, %s]: mig mode has been enabled, which is not compatible with virtual.\n", __FILE__,
                 __LINE__, "Error");
    return DMI_STATUS_INIT_DEVICE_FAILED;
  }
  dmiStatus s = mode == DM_PROCESS_VDEV_MODE ? iRunProcessVdevMode() : iRunProcessGroupMode(sums.data(), real);
  if (s != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: failed to initialize physical and virtual devices for compute.\n", op, kErr);
    return DMI_STATUS_INIT_DEVICE_FAILED;
  }
  // Bounded on both sides: by the summaries that exist and by the room the caller gave.
  for (int k = 0; k < real && k < device_count; ++k) {
    device_info[k].compute_unit_count = sums[static_cast<size_t>(k)].cuCount;
    device_info[k].global_mem_size = static_cast<size_t>(sums[static_cast<size_t>(k)].memLimit) << 20;
  }
  iSetVisiableDevice(sums.data(), real);
  return DMI_STATUS_SUCCESS;
}

// ---- Busy percentage and the encrypted-VM flag -----------------------------

dmiStatus Dmvirtual::GetDevBusyPercent(int device_id, int *percent) {
  // Compares the busy units the driver reports with those that belong to the device as this
  // process sees it, in eight groups of mask bits.
  static const char *const op = "GetDevBusyPercent";
  int count = iVisibleDeviceCount();
  if (percent == nullptr || device_id < 0 || device_id >= count)
    return DMI_STATUS_INVALID_ARGUMENTS;
  uint32_t node = static_cast<uint32_t>(device_id);
  int cus = 0;
  uint32_t owned[8];
  if (is_docker_virtual_env) {
    VLock block(bind_vdev_lock);
    virtual_device_info sum{};
    if (!iGetDeviceSummary(device_id, count, &sum))
      return DMI_STATUS_INVALID_ARGUMENTS;
    // In the container, device_id was a position among the visible devices; from here on the
    // driver needs the physical number.
    node = static_cast<uint32_t>(sum.device_id);
    cus = sum.cuCount;
    std::fill(owned, owned + 8, 0u);
    for (uint32_t pipe = 0; pipe < kPipesPerDevice; ++pipe) {
      // Pipes of other virtual devices are passed over, so their work does not count as this
      // process's.
      if ((sum.pipe_id >> pipe & 1) == 0)
        continue;
      dmkfdVdevInfo inst{};
      if (InstanceExists(node, pipe, &inst)) {
        for (int s = 0; s < 8; ++s)
          owned[s] |= inst.se_mask[s];
      }
    }
  } else {
    cus = static_cast<int>(device_lists[static_cast<size_t>(device_id)]->Info().cuNum);
    // The whole device is meant, so the low 16 bits of each group are kept.
    std::fill(owned, owned + 8, 0xFFFFu);
  }
  dmkfdCUInfo info{};
  if (dmiStatus s = dmkfdGetBusyCUInfo(node, &info, 8); s != DMI_STATUS_SUCCESS) {
    VLOG("[%s] %s: get compute unit busy info on node(%d) failed.\n", op, kErr, static_cast<int>(node));
    return s;
  }
  int busy = 0;
  for (int s = 0; s < 8; ++s) {
    VLOG("[%s] SE busy info: se(%d), dev se mask(0x%x), se busy mask(0x%x).\n", op, s, owned[s], info.se_mask[s]);
    // For owned 0x00ff and busy 0x0f0f the common bits are 0x000f, which adds 4 units.
    busy += __builtin_popcount(owned[s] & info.se_mask[s]);
  }
  *percent = BusyPercent(busy, cus);
  VLOG("[%s] Dev busy info: dev(%d), cu count(%d), busy cu(%d), busy percent(%d).\n", op, device_id, cus, busy,
       *percent);
  return DMI_STATUS_SUCCESS;
}

// Like GetDevBusyPercent, but for one running instance and measured against the units in its
// record.
dmiStatus Dmvirtual::GetVDevBusyPercent(int vdevice_id, int *percent) {
  static const char *const op = "GetVDevBusyPercent";
  if (vdevice_id < 0 || percent == nullptr)
    return DMI_STATUS_INVALID_ARGUMENTS;
  if (is_docker_virtual_env) {
    VLOG("[%s] %s: current process is running in docker virtual env, not support.\n", op, kErr);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  // Shared units belong to no single virtual device, so a busy share cannot be attributed to one.
  if (!group_lists.empty()) {
    VLOG("[%s] %s: the current virtualization mode is cu sharing, query a single virtual device is not supported.\n",
         op, kErr);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  try {
    VLock vlock(virtual_device_lock);
    {
      // The inner block releases the file lock before the driver is asked, while the in-process
      // lock keeps the list unchanged for the lookup below.
      FileLocker flock(LockFile(), LOCK_SH, false);
      if (dmiStatus s = iCheckRecords(op); s != DMI_STATUS_SUCCESS)
        return s;
    }
    virtual_device_info r{};
    if (iGetVirtualDeviceById(vdevice_id, &r) != DMI_STATUS_SUCCESS) {
      VLOG("[%s] %s: the virtual device(%d) not exist.\n", op, kErr, vdevice_id);
      return DMI_STATUS_VDEV_NOT_EXIST;
    }
    dmkfdVdevInfo inst{};
    uint32_t node = static_cast<uint32_t>(r.device_id);
    // A device that has a record but is not started has no instance to measure; the driver's own
    // status is handed on.
    if (dmiStatus s = dmkfdQueryVdevInfo(node, static_cast<uint32_t>(r.pipe_id), &inst); s != DMI_STATUS_SUCCESS) {
      VLOG("[%s] %s: get created virtual device(%d) instance failed.\n", op, kErr, vdevice_id);
      return s;
    }
    dmkfdCUInfo info{};
    if (dmiStatus s = dmkfdGetBusyCUInfo(node, &info, 8); s != DMI_STATUS_SUCCESS) {
      VLOG("[%s] %s: get compute unit busy info on node(%d) failed.\n", op, kErr, r.device_id);
      return s;
    }
    // Bits outside the instance's own mask are work of other virtual devices on the same physical
    // one and are left out.
    int busy = 0;
    for (int s = 0; s < 8; ++s)
      busy += __builtin_popcount(inst.se_mask[s] & info.se_mask[s]);
    *percent = BusyPercent(busy, r.cuCount);
    VLOG("[%s] VDev busy info: vdev(%d), cu count(%d), busy cu(%d), busy percent(%d).\n", op, vdevice_id, r.cuCount,
         busy, *percent);
  } catch (const std::exception &e) {
    VLOG("[%s] %s: failed to get virtual device busy percent. Due to %s\n", op, kErr, e.what());
    return DMI_STATUS_ERROR;
  }
  return DMI_STATUS_SUCCESS;
}

// Stores the flag as "encryption: 1" or "encryption: 0" in a file of the real user, so it lasts
// beyond this process and applies to that user's later runs.
dmiStatus Dmvirtual::SetEncryptedVMStatus(bool status) {
  static const char *const op = "SetEncryptedVMStatus";
  std::string dir = EncryptionDir();
  if (dir.empty()) {
    VLOG("[%s] %s: get home dir failed.\n", op, kErr);
    return DMI_STATUS_ERROR;
  }
  if (!WriteTextFile(dir, "encryp.conf", StrFormat("encryption: %d\n", status ? 1 : 0), false)) {
    VLOG("[%s] %s: write text file %s to dir %s failed.\n", op, kErr, "encryp.conf", dir.c_str());
    return DMI_STATUS_ERROR;
  }
  return DMI_STATUS_SUCCESS;
}

dmiStatus Dmvirtual::GetEncryptedVMStatus(bool *status) {
  static const char *const op = "GetEncryptedVMStatus";
  std::string dir = EncryptionDir();
  if (dir.empty()) {
    VLOG("[%s] %s: get home dir failed.\n", op, kErr);
    return DMI_STATUS_ERROR;
  }
  // No directory, and likewise no file, means that the flag has not been set, which is reported as
  // a successful false.
  if (!IsDirectoryExist(dir)) {
    *status = false;
    VLOG("[%s] The directory %s is not exist.\n", op, dir.c_str());
    return DMI_STATUS_SUCCESS;
  }
  std::string file = dir + "/encryp.conf";
  if (!IsFileExist(file)) {
    *status = false;
    VLOG("[%s] The file %s is not exist.\n", op, file.c_str());
    return DMI_STATUS_SUCCESS;
  }
  std::ifstream in(file);
  if (!in) {
    VLOG("[%s] %s: failed to open file '%s' - %s.\n", op, kErr, file.c_str(), std::strerror(errno));
    *status = false;
    return DMI_STATUS_SUCCESS;
  }
  // Reads to the end of the file, so if several lines carry a value the last one counts. Any
  // number other than 0 means true.
  for (std::string line; std::getline(in, line);) {
    if (line.find("encryption:") == std::string::npos)
      continue;
    std::vector<std::string> fields = Fields(line);
    if (fields.size() >= 2)  // a line without its value says nothing
      *status = std::strtoll(fields[1].c_str(), nullptr, 0) != 0;
  }
  return DMI_STATUS_SUCCESS;
}

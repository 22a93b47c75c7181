// The partition modes of the system and of each device: read at start-up
// from the configuration directory and the device mode files, changed under
// the exclusive locks.
#include <regex.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/paths/paths.h"
#include "qx-smi/mig/mig_manager.h"
#include "qx-smi/utils/file.h"
#include "qx-smi/utils/logger.h"

namespace {

// Keeps the partition mode of the system and of each GPU device in step with the disk: the system
// mode is the existence of the configuration directory, and a device's mode is a small file in it
// holding the device's PCI address. Start-up reads the system mode first, because reading the
// device files depends on it. The getters take instance_lock_ shared. The setters check the
// caller, take instance_lock_ exclusively and then a file lock, and hand the change to an internal
// method that updates both disk and memory.
const char *const kDamaged = "\033[31mdamaged\033[0m";
// The escape sequences switch the terminal to red and back, so such a word keeps its colour
// wherever a log line puts it in through %s.
const char *const kNothing = "\033[31mNothing\033[0m";
const char *const kNotPermitted = "\033[31mnot permitted\033[0m";
const char *const kDisabled = "\033[31mdisabled\033[0m";

// The processes that have the compute driver open; -1 when they cannot be
// listed.
long GetActivePidCount() {
  // One directory entry counts as one process. A failed listing has to stay distinct from an empty
  // one: SetSystemMigMode goes on at 0 but refuses at -1.
  std::vector<std::string> names;
  if (!GetFileNamesInDirectory(platform::Resolve(kKfdProcDir), names)) {
    SMI_DEBUG("[%s] Get file names in '%s' %s.\n", "GetActivePidCount", kKfdProcDir, kMigFailed);
    return -1;
  }
  return static_cast<long>(names.size());
}

// The contents of a device mode file: the device's PCI address and a line end.
std::string DeviceModeFileContents(const dmiGpuDevice_struct &d) {
  char buf[32];
  // Domain 0, bus 0x3b, device 0 and function 1 give "0000:3b:00.1". iInitGpuDeviceMigMode reads
  // the four hexadecimal numbers back with "%x:%x:%x.%x", so the two formats must change together.
  std::snprintf(buf, sizeof buf, "%.4x:%.2x:%.2x.%.1x\n", d.pci_domain, d.pci_bus, d.pci_device, d.pci_function);
  return buf;
}

// DMI_MIG_MODE_NONE is refused: it can stand as a pending mode but cannot be asked for.
bool ValidMode(dmiMigMode mode) { return mode == DMI_MIG_MODE_DISABLE || mode == DMI_MIG_MODE_ENABLE; }

}  // namespace

// ---- Start-up

void MigManager::iInitSystemMigMode() {
  // The directory itself is the stored mode. iSetSystemMigMode creates and removes it, which is
  // how the mode outlives the process.
  mig_mode_ = IsDirectoryExist(iPath(kMigConfigDir)) ? DMI_MIG_MODE_ENABLE : DMI_MIG_MODE_DISABLE;
  // System changes take effect at once in iSetSystemMigMode, so nothing is pending.
  mig_pending_mode_ = DMI_MIG_MODE_NONE;
  SMI_DEBUG("\033[34m  [%s] Checkout -> %s %s\033[0m\n", "iInitSystemMigMode", "system level mig mode:",
            mig_mode_ == DMI_MIG_MODE_ENABLE ? "enable" : "disable");
}

// Needs mig_mode_ from iInitSystemMigMode. A bad mode file costs one device its mode, while a
// failure to list the directory, compile the pattern or allocate a record ends the whole step with
// an error.
dmiStatus MigManager::iInitGpuDeviceMigMode() {
  static const char *const fn = "iInitGpuDeviceMigMode";
  if (mig_mode_ != DMI_MIG_MODE_ENABLE) {
    for (dmiGpuDevice_struct &d : gpu_devices_)
      d.mig_mode = DMI_MIG_MODE_DISABLE;
    return DMI_STATUS_SUCCESS;
  }
  const std::string dir = iPath(kMigConfigDir);
  std::vector<std::string> names;
  if (!GetFileNamesInDirectory(dir, names)) {
    SMI_DEBUG("[%s] Get gpu device info file %s.\n", fn, kMigFailed);
    return DMI_STATUS_UNKNOWN_ERROR;
  }
  // A directory without entries is no failure: enabling the system mode creates it without any
  // mode file.
  if (names.empty()) {
    SMI_DEBUG("[%s] %s gpu device info files in system.\n", fn, "\033[31mNo\033[0m");
    return DMI_STATUS_SUCCESS;
  }
  regex_t pattern;
  // The anchors make the whole name count: "dev0" and "dev12" match, while "dev" and "dev1.bak"
  // are passed over.
  if (::regcomp(&pattern, "^dev[0-9]+$", REG_EXTENDED | REG_NOSUB) != 0) {
    SMI_DEBUG("[%s] Generate gpu device info file regex pattern %s.\n", fn, kMigFailed);
    return DMI_STATUS_UNKNOWN_ERROR;
  }
  // Frees the compiled pattern on whichever return leaves the method. It is set up after regcomp
  // has succeeded, since a pattern that failed to compile must not be freed.
  struct Pattern {
    regex_t &r;
    ~Pattern() { ::regfree(&r); }
  } free_pattern{pattern};

  for (const std::string &name : names) {
    if (::regexec(&pattern, name.c_str(), 0, nullptr, 0) != 0)
      continue;
    // A mode file that cannot be used leaves its device out of partition
    // mode; the other devices are read on.
    const std::string path = dir + name;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      SMI_DEBUG("[%s] Get gpu device info file status %s.\n", fn, kMigFailed);
      iMarkDamaged(path, std::strerror(errno));
      continue;
    }
    // stat follows symbolic links, so a link to a regular file passes. A pipe named like a mode
    // file is stopped here, before opening it could block.
    if (!S_ISREG(st.st_mode)) {
      iMarkDamaged(path, "it is no regular file");
      continue;
    }
    std::ifstream in(path);
    if (!in) {
      SMI_DEBUG("[%s] Open gpu device info file %s.\n", fn, kMigFailed);
      iMarkDamaged(path, "it cannot be opened");
      continue;
    }
    // A number too large for the type is past every device as well.
    errno = 0;
    // The number starts after the three letters of "dev". With two devices the valid numbers are 0
    // and 1, so "dev2" is logged and passed over without being marked damaged.
    unsigned long long n = std::strtoull(name.c_str() + 3, nullptr, 10);
    if (errno == ERANGE || n >= gpu_devices_.size()) {
      SMI_DEBUG("[%s] %s for gpu device info file %s, non-existent node.\n", fn, "\033[33mIgnore\033[0m",
                name.c_str());
      continue;
    }
    // The checks below run from syntax to meaning, and the first that fails gives the reason: four
    // hexadecimal numbers, an address of a known device, that device's index equal to the number
    // in the file name, and no second line. A "dev1" holding the address of device 0 thus fails at
    // the index. The line end written by DeviceModeFileContents starts no second line, as getline
    // finds nothing after it.
    std::string line, reason;
    unsigned domain = 0, bus = 0, device = 0, function = 0;
    dmiGpuDevice gpu = nullptr;
    // An empty file has no address: it is damaged like a malformed one.
    if (!std::getline(in, line) ||
        std::sscanf(line.c_str(), "%x:%x:%x.%x", &domain, &bus, &device, &function) != 4)
      reason = std::string(kMigInvalid) + "pci bus id format";
    else if ((gpu = iGetGpuDeviceHandleByPci(domain, bus, device, function)) == nullptr)
      reason = std::string("gpu device with specify pci bus is ") + kMigNot + " exist";
    else if (gpu->index != n)
      reason = std::string("gpu device index with specify pci bus is ") + kMigNot + " consistent with driver";
    else if (std::string extra; std::getline(in, extra))
      reason = "more than one line exist";
    if (!reason.empty()) {
      SMI_DEBUG("[%s] Gpu device info file has been %s. Due to %s.\n", fn, kDamaged, reason.c_str());
      iMarkDamaged(path, reason);
      continue;
    }
    // The container is made before the mode is set: an enabled device has a mig_info and a
    // disabled one has none, and iSetGpuDeviceMigMode relies on that.
    gpu->mig_info = iNewMigInfo(*gpu);
    if (!gpu->mig_info) {
      SMI_DEBUG("[%s] The system memory is %s enough for allocate.\n", fn, kMigNot);
      return DMI_STATUS_UNKNOWN_ERROR;
    }
    gpu->mig_mode = DMI_MIG_MODE_ENABLE;
  }
  return DMI_STATUS_SUCCESS;
}

// ---- System mode

dmiStatus MigManager::GetSystemMigMode(dmiMigMode *current_mode, dmiMigMode *pending_mode) {
  if (!initialized_)
    return DMI_STATUS_ERROR_NOT_INITIALIZED;
  // Readers do not hold each other up, while a setter's exclusive lock keeps them from seeing a
  // change halfway.
  std::shared_lock<std::shared_mutex> hold(instance_lock_);
  if (current_mode == nullptr || pending_mode == nullptr) {
    SMI_DEBUG("[%s] The input argument is %s a valid pointer or handle.\n", "GetSystemMigMode", kMigNot);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  *current_mode = mig_mode_;
  *pending_mode = mig_pending_mode_;
  return DMI_STATUS_SUCCESS;
}

// The change holds instance_lock_ exclusively from its first check, so what
// it checks is what it changes.
dmiStatus MigManager::SetSystemMigMode(dmiMigMode mode, dmiStatus *activation_status) {
  static const char *const fn = "SetSystemMigMode";
  // Returns a status and copies it to activation_status where there is one. The pointer may still
  // be null here, because its own check comes after those for privilege, container and running
  // processes.
  auto answer = [&](dmiStatus s) {
    if (activation_status != nullptr)
      *activation_status = s;
    return s;
  };
  if (!initialized_)
    return answer(DMI_STATUS_ERROR_NOT_INITIALIZED);
  if (iEffectiveUid() != 0) {
    SMI_DEBUG("[%s] Could %s set system level mig mode. Root privilege is required.\n", fn, kMigNot);
    return DMI_STATUS_PERMISSION;
  }
  std::unique_lock<std::shared_mutex> hold(instance_lock_);
  // Another thread may have shut the manager down during the wait for the lock, so the check is
  // repeated under it.
  if (!initialized_)
    return answer(DMI_STATUS_ERROR_NOT_INITIALIZED);
  if (iInContainer()) {
    SMI_DEBUG("[%s] It's %s to invoke this function in container environment.\n", fn, kNotPermitted);
    return answer(DMI_STATUS_PERMISSION);
  }
  long pids = GetActivePidCount();
  if (pids < 0) {
    SMI_DEBUG("[%s] Get active pid count %s.\n", fn, kMigFailed);
    return DMI_STATUS_UNKNOWN_ERROR;
  }
  if (pids > 0) {
    SMI_DEBUG("[%s] Set system level mig mode %s. Gpu devices are in use currently.\n", fn, kMigFailed);
    return DMI_STATUS_DEVICE_BUSY;
  }
  if (activation_status == nullptr) {
    SMI_DEBUG("[%s] The input argument is %s a valid pointer or handle.\n", fn, kMigNot);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  if (!ValidMode(mode)) {
    SMI_DEBUG("[%s] The input argument 'mode' is %s.\n", fn, kMigInvalid);
    return answer(DMI_STATUS_INVALID_ARGUMENTS);
  }
  dmiStatus s;
  try {
    // instance_lock_ holds off the threads of this process, the file lock other processes that
    // change the same files. Both setters take them in this order. An exception from either step
    // becomes a status below.
    FileLocker flock(iLockFile(), LOCK_EX, false);
    s = iSetSystemMigMode(mode, activation_status);
  } catch (const std::exception &e) {
    SMI_DEBUG("[%s] Set system level mig mode %s. Due to %s\n", fn, kMigFailed, e.what());
    return DMI_STATUS_UNKNOWN_ERROR;
  }
  if (s != DMI_STATUS_SUCCESS)
    SMI_DEBUG("[%s] Set system level mig mode %s.\n", fn, kMigFailed);
  return s;
}

// Runs with both locks held and a non-null activation_status, which SetSystemMigMode has seen to.
// A request for the mode already in force falls through to a plain success.
dmiStatus MigManager::iSetSystemMigMode(dmiMigMode mode, dmiStatus *activation_status) {
  static const char *const fn = "iSetSystemMigMode";
  auto answer = [&](dmiStatus s) {
    *activation_status = s;
    return s;
  };
  if (mode == DMI_MIG_MODE_ENABLE && mig_mode_ != DMI_MIG_MODE_ENABLE) {
    const std::string dir = iPath(kMigConfigDir);
    // Noted before CreateDirectory, after which an old and a new directory look alike. One that
    // was already there keeps its permissions.
    bool existed = IsDirectoryExist(dir);
    // Only root may add configuration, whatever the umask.
    if (!CreateDirectory(dir) || (!existed && ::chmod(dir.c_str(), 0755) != 0)) {
      SMI_DEBUG("[%s] Enable system level mig mode %s.\n", fn, kMigFailed);
      return answer(DMI_STATUS_UNKNOWN_ERROR);
    }
    mig_mode_ = DMI_MIG_MODE_ENABLE;
    SMI_DEBUG("[%s] Enable system level mig mode %s.\n", fn, kMigSuccessful);
    return answer(DMI_STATUS_SUCCESS);
  }
  if (mode == DMI_MIG_MODE_DISABLE && mig_mode_ == DMI_MIG_MODE_ENABLE) {
    // An enabled device still has its mode file in the directory, so the devices must be disabled
    // first. The refusal comes before anything is removed.
    for (const dmiGpuDevice_struct &d : gpu_devices_) {
      if (d.mig_mode == DMI_MIG_MODE_ENABLE) {
        SMI_DEBUG("[%s] Disable system level mig mode %s. Gpu device %d has mig mode enabled.\n", fn, kMigFailed,
                  static_cast<int>(d.index));
        return answer(DMI_STATUS_DEVICE_BUSY);
      }
    }
    // The lock file stays: removing a held lock file would let the next
    // process lock a new file while this one still holds the old.  The
    // temporaries of writes cut short go with the directories.
    for (const char *fixed : {kMigGpuInstanceDir, kMigComputeInstanceDir, kMigConfigDir}) {
      // The configuration directory goes last because iInitSystemMigMode takes its existence for
      // the mode: a disable cut short before that point still reads as enabled at the next start.
      RemoveStrayTemporaries(iPath(fixed));
      // rmdir refuses a directory that has entries, so a leftover file stops the change and
      // mig_mode_ stays enabled. ENOENT passes, which lets a repeated disable get past directories
      // that an earlier try removed.
      if (::rmdir(iPath(fixed).c_str()) != 0 && errno != ENOENT) {
        SMI_DEBUG("[%s] Disable system level mig mode %s. %s remove DMI MIG configuration file paths.\n", fn,
                  kMigFailed, "\033[31mCannot\033[0m");
        return answer(DMI_STATUS_UNKNOWN_ERROR);
      }
    }
    mig_mode_ = DMI_MIG_MODE_DISABLE;
    SMI_DEBUG("[%s] Disable system level mig mode %s.\n", fn, kMigSuccessful);
    return answer(DMI_STATUS_SUCCESS);
  }
  SMI_DEBUG("[%s] %s to be done.\n", fn, kNothing);
  return answer(DMI_STATUS_SUCCESS);
}

// ---- Device mode

dmiStatus MigManager::GetGpuDeviceMigMode(dmiDevice gpu_device, dmiMigMode *current_mode, dmiMigMode *pending_mode) {
  static const char *const fn = "GetGpuDeviceMigMode";
  if (!initialized_)
    return DMI_STATUS_ERROR_NOT_INITIALIZED;
  std::shared_lock<std::shared_mutex> hold(instance_lock_);
  if (gpu_device == nullptr || current_mode == nullptr || pending_mode == nullptr) {
    SMI_DEBUG("[%s] The input argument is %s a valid pointer or handle.\n", fn, kMigNot);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  // The handle is looked up in the manager's own records, and the record found is what the code
  // uses from here on.
  dmiGpuDevice gpu = iFindByAddress(gpu_devices_, gpu_device);
  // The handle of a partition device passes this check and is refused further down, so while the
  // system mode is off both kinds of handle get the same "not supported".
  if (gpu == nullptr && iFindByAddress(mig_devices_, gpu_device) == nullptr) {
    SMI_DEBUG("[%s] The input DMI device handle is %s.\n", fn, kMigInvalid);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  if (mig_mode_ != DMI_MIG_MODE_ENABLE) {
    SMI_DEBUG("[%s] Could %s set gpu device's mig mode while system level mig mode is %s.\n", fn, kMigNot,
              kDisabled);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  if (gpu == nullptr) {
    SMI_DEBUG("[%s] The input DMI device handle is %s a gpu device handle.", fn, kMigNot);
    return DMI_STATUS_INVALID_ARGUMENTS;
  }
  if (!gpu->mig_capability) {
    SMI_DEBUG("[%s] The current DMI device does %s support MIG mode.\n", fn, kMigNot);
    return DMI_STATUS_NOT_SUPPORTED;
  }
  *current_mode = gpu->mig_mode;
  *pending_mode = gpu->mig_pending_mode;
  return DMI_STATUS_SUCCESS;
}

dmiStatus MigManager::SetGpuDeviceMigMode(dmiDevice gpu_device, dmiMigMode mode, dmiStatus *activation_status) {
  static const char *const fn = "SetGpuDeviceMigMode";
  // Takes two statuses because the returned and the written one can differ: the handle of a
  // partition device returns invalid arguments but writes not supported. The other calls pass the
  // same status twice.
  auto answer = [&](dmiStatus returned, dmiStatus written) {
    if (activation_status != nullptr)
      *activation_status = written;
    return returned;
  };
  if (!initialized_)
    return answer(DMI_STATUS_ERROR_NOT_INITIALIZED, DMI_STATUS_ERROR_NOT_INITIALIZED);
  if (iEffectiveUid() != 0) {
    SMI_DEBUG("[%s] Could %s set gpu device's mig mode. Root privilege is required.\n", fn, kMigNot);
    return DMI_STATUS_PERMISSION;
  }
  std::unique_lock<std::shared_mutex> hold(instance_lock_);
  if (!initialized_)
    return answer(DMI_STATUS_ERROR_NOT_INITIALIZED, DMI_STATUS_ERROR_NOT_INITIALIZED);
  if (iInContainer()) {
    SMI_DEBUG("[%s] It's %s to invoke this function in container environment.\n", fn, kNotPermitted);
    return answer(DMI_STATUS_PERMISSION, DMI_STATUS_PERMISSION);
  }
  if (gpu_device == nullptr || activation_status == nullptr) {
    SMI_DEBUG("[%s] The input argument is %s a valid pointer or handle.\n", fn, kMigNot);
    return answer(DMI_STATUS_INVALID_ARGUMENTS, DMI_STATUS_INVALID_ARGUMENTS);
  }
  dmiGpuDevice gpu = iFindByAddress(gpu_devices_, gpu_device);
  if (gpu == nullptr && iFindByAddress(mig_devices_, gpu_device) == nullptr) {
    SMI_DEBUG("[%s] The input DMI device handle is %s.\n", fn, kMigInvalid);
    return answer(DMI_STATUS_INVALID_ARGUMENTS, DMI_STATUS_INVALID_ARGUMENTS);
  }
  if (!ValidMode(mode)) {
    SMI_DEBUG("[%s] The input argument 'mode' is %s.\n", fn, kMigInvalid);
    return answer(DMI_STATUS_INVALID_ARGUMENTS, DMI_STATUS_INVALID_ARGUMENTS);
  }
  if (mig_mode_ != DMI_MIG_MODE_ENABLE) {
    SMI_DEBUG("[%s] Could %s set gpu device's mig mode while system level mig mode is %s.\n", fn, kMigNot,
              kDisabled);
    return answer(DMI_STATUS_NOT_SUPPORTED, DMI_STATUS_NOT_SUPPORTED);
  }
  if (gpu == nullptr) {
    SMI_DEBUG("[%s] The input DMI device handle is %s a gpu device handle.", fn, kMigNot);
    return answer(DMI_STATUS_INVALID_ARGUMENTS, DMI_STATUS_NOT_SUPPORTED);
  }
  if (!gpu->mig_capability) {
    SMI_DEBUG("[%s] The current DMI device does %s support MIG mode.\n", fn, kMigNot);
    return answer(DMI_STATUS_NOT_SUPPORTED, DMI_STATUS_NOT_SUPPORTED);
  }
  // Enabling writes the mode file and disabling removes it: neither may
  // replace a damaged mode file or leave damaged instance files behind.
  // Enabling a device whose instance files lack their mode file is how it
  // gets them back, and is let through.
  const std::string damaged = gpu->damaged_file.substr(gpu->damaged_file.find_last_of('/') + 1);
  // The letters "gi" tell an instance file from a mode file such as "dev1". A damaged mode file
  // therefore still goes to iRefuseDamaged, and so does a request to disable.
  const bool lacks_mode_file = !damaged.empty() && damaged.find("gi") != std::string::npos &&
                               mode == DMI_MIG_MODE_ENABLE && gpu->mig_mode != DMI_MIG_MODE_ENABLE;
  if (!lacks_mode_file) {
    // Success is 0, so any other status from iRefuseDamaged counts as a refusal.
    if (dmiStatus s = iRefuseDamaged(fn, *gpu))
      return answer(s, s);
  }
  dmiStatus s;
  try {
    FileLocker flock(iLockFile(), LOCK_EX, false);
    s = iSetGpuDeviceMigMode(gpu, mode, activation_status);
  } catch (const std::exception &e) {
    SMI_DEBUG("[%s] Set device level mig mode %s. Due to %s\n", fn, kMigFailed, e.what());
    return DMI_STATUS_UNKNOWN_ERROR;
  }
  if (s != DMI_STATUS_SUCCESS)
    SMI_DEBUG("[%s] Set device level mig mode %s.\n", fn, kMigFailed);
  return s;
}

// Runs with both locks held. Both directions change the disk before the memory, so a failed write
// or unlink leaves the device's record as it was.
dmiStatus MigManager::iSetGpuDeviceMigMode(dmiGpuDevice gpu_device, dmiMigMode mode, dmiStatus *activation_status) {
  static const char *const fn = "iSetGpuDeviceMigMode";
  dmiGpuDevice_struct &d = *gpu_device;
  // Device 3 gets "dev3", the form that the pattern and the index check in iInitGpuDeviceMigMode
  // expect.
  const std::string name = "dev" + std::to_string(d.index);
  if (mode == DMI_MIG_MODE_ENABLE && d.mig_mode != DMI_MIG_MODE_ENABLE) {
    // A container without the mode breaks the record's invariant; nothing
    // is written for it.
    if (d.mig_info) {
      SMI_DEBUG("[%s] The 'mig_mode' does %s consistent with the life cycle of heap memory pointed by "
                "MigInfoContainer's pointer 'mig_info'.\n",
                fn, kMigNot);
      *activation_status = DMI_STATUS_UNKNOWN_ERROR;
      return DMI_STATUS_UNKNOWN_ERROR;
    }
    if (!iWriteFileAtomically(iPath(kMigConfigDir), name, DeviceModeFileContents(d))) {
      SMI_DEBUG("[%s] Write gpu device info to file '%s%s' %s.\n", fn, kMigConfigDir, name.c_str(), kMigFailed);
      return DMI_STATUS_UNKNOWN_ERROR;
    }
    d.mig_info = iNewMigInfo(d);
    if (!d.mig_info) {
      SMI_DEBUG("[%s] The system memory is %s enough for allocate.\n", fn, kMigNot);
      return DMI_STATUS_UNKNOWN_ERROR;
    }
    d.mig_mode = DMI_MIG_MODE_ENABLE;
    SMI_DEBUG("[%s] Enable mig mode for gpu %d %s.\n", fn, static_cast<int>(d.index), kMigSuccessful);
    *activation_status = DMI_STATUS_RESET_REQUIRED;
    // The call succeeds because the new mode is recorded; the need for a device reset is told
    // separately through activation_status.
    return DMI_STATUS_SUCCESS;
  }
  if (mode == DMI_MIG_MODE_DISABLE && d.mig_mode == DMI_MIG_MODE_ENABLE) {
    // Disabling drops the container that holds these lists, so all three must be empty first.
    if (d.mig_info && (!d.mig_info->gpu_instances.empty() || !d.mig_info->compute_instances.empty() ||
                       !d.mig_info->mig_devices.empty())) {
      SMI_DEBUG("[%s] Could %s set gpu device's mig mode while there's subinstaces exist.\n", fn, kMigNot);
      *activation_status = DMI_STATUS_DEVICE_BUSY;
      return DMI_STATUS_DEVICE_BUSY;
    }
    if (::unlink((iPath(kMigConfigDir) + name).c_str()) != 0) {
      int err = errno;
      SMI_DEBUG("[%s] Set device level mig mode %s. Due to %s.\n", fn, kMigFailed, std::strerror(err));
      return DMI_STATUS_UNKNOWN_ERROR;
    }
    d.mig_info.reset();
    d.mig_mode = DMI_MIG_MODE_DISABLE;
    SMI_DEBUG("[%s] Disable mig mode for gpu %d %s.\n", fn, static_cast<int>(d.index), kMigSuccessful);
    *activation_status = DMI_STATUS_RESET_REQUIRED;
    return DMI_STATUS_SUCCESS;
  }
  // Asking for the mode already in force touches no file and calls for no reset.
  SMI_DEBUG("[%s] %s to be done.\n", fn, kNothing);
  *activation_status = DMI_STATUS_SUCCESS;
  return DMI_STATUS_SUCCESS;
}

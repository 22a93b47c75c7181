// The partition manager's records, its process-wide instance and its
// start-up: devices from the driver, modes and instances from the files.
#include "qx-smi/mig/mig_manager.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <uuid/uuid.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "platform/abi/zmu_ids.h"
#include "platform/paths/paths.h"
#include "platform/rsmi/rsmi.h"
#include "qx-smi/common/env_check.h"
#include "qx-smi/mkfd/dmkfd.h"
#include "qx-smi/utils/file.h"
#include "qx-smi/utils/logger.h"

// ---- Records

dmiDevice_struct::~dmiDevice_struct() = default;

// The 256 bytes match the fixed-size copy of the marketing name in iInitGpuDevices, so the two
// sizes must change together. The array starts zeroed, and a second call replaces the buffer.
void dmiDevice_struct::AllocateName() { name = std::make_unique<char[]>(256); }

// The device is compared by address, so instances on two separate device records differ even when
// the numbers agree. The list of compute instances takes no part in the comparison.
bool dmiGpuInstance_struct::operator==(const dmiGpuInstance_struct &o) const {
  return gpu_device == o.gpu_device && id == o.id && pipe_mask == o.pipe_mask && gpu_slice_mask == o.gpu_slice_mask &&
         cu_mask == o.cu_mask && profile_id == o.profile_id && gi_count_max == o.gi_count_max &&
         cu_count == o.cu_count && gpu_slice_count == o.gpu_slice_count && memory_size_MB == o.memory_size_MB &&
         placement_start == o.placement_start && placement_size == o.placement_size;
}

// The lowest set bit wins: a mask with bits 1 and 3 set gives 1. An empty mask gives -1, which a
// caller must test before using the result as an index.
int dmiGpuInstance_struct::GetPipeId() const {
  for (int p = 0; p < 4; ++p)
    if (pipe_mask.test(static_cast<size_t>(p)))
      return p;
  return -1;
}

// Orders by device index, then GPU instance id, then compute instance id. Init sorts by this
// before numbering the partition devices, so the order decides their indexes. All three pointers
// must be set before a record is sorted.
bool dmiMigDevice_struct::operator<(const dmiMigDevice_struct &o) const {
  if (gpu_device->index != o.gpu_device->index)
    return gpu_device->index < o.gpu_device->index;
  if (gpu_instance->id != o.gpu_instance->id)
    return gpu_instance->id < o.gpu_instance->id;
  return compute_instance->id < o.compute_instance->id;
}

MigManager *MigManager::Instance() {
  // The language makes the first call construct the object exactly once, even when several threads
  // arrive together.
  static MigManager manager;
  return &manager;
}

MigManager::~MigManager() {
  // A failed Init has already gone through iResetAllInfo and left initialized_ false, so the
  // driver is closed here only after a successful one.
  if (initialized_) {
    dmkfdCloseMkfd();
    dmkfdShutDown();
  }
}

void pthread_atfork_child_handler() { MigManager::Instance()->iResetAllInfo(); }

// ---- Start-up

dmiStatus MigManager::Init() {
  if (initialized_)
    return DMI_STATUS_SUCCESS;
  std::unique_lock<std::shared_mutex> hold(instance_lock_);
  // Tested again because another thread may have finished Init while this one waited for the lock.
  // Without it the devices would be listed twice.
  if (initialized_)
    return DMI_STATUS_SUCCESS;

  utils::LogLevel level = utils::GetLogLevel();
  // A level outside the known range falls back to info. The environment variable is read
  // afterwards and so overrides either; text that is no number reaches the conversion as 0.
  if (level < utils::kLogError || level > utils::kLogDebug)
    level = utils::kLogInfo;
  if (const char *env = std::getenv("DMI_MIG_LOG_LEVEL"))
    level = utils::LogLevelFromNumber(std::strtol(env, nullptr, 10));
  utils::SetLogLevel(level);

  if (!iCheckContainerEnv()) {
    SMI_DEBUG("[%s] Check container environment %s.\n", "Init", kMigFailed);
    return DMI_STATUS_ERROR_NOT_INITIALIZED;
  }
  // In a container the system mode is asked for over the qxmgr socket instead of being read from
  // files, and an answer other than MIG counts as disabled.
  if (iInContainer()) {
    SystemMode mode = SYSTEM_MODE_NONE;
    if (!CheckSystemModeViaQxmgr(mode, true, true, qxmgr_socket_fd_)) {
      SMI_DEBUG("[%s] Get system mode via qxmgr %s.\n", "Init", kMigFailed);
      return DMI_STATUS_ERROR_NOT_INITIALIZED;
    }
    mig_mode_ = mode == SYSTEM_MODE_MIG ? DMI_MIG_MODE_ENABLE : DMI_MIG_MODE_DISABLE;
    mig_pending_mode_ = DMI_MIG_MODE_NONE;
    SMI_DEBUG("\033[34m  [%s] Checkout -> %s %s\033[0m\n", "Init", "system level mig mode:",
              mig_mode_ == DMI_MIG_MODE_ENABLE ? "enable" : "disable");
  }

  // Whatever way Init is left before it succeeds, the manager is as new.
  struct ScopedCleaner {
    MigManager &m;
    // Locals are destroyed in reverse order, so this reset runs while the instance lock is still
    // held, and after the lock file inside the try block has been let go.
    ~ScopedCleaner() {
      if (!m.initialized_)
        m.iResetAllInfo();
    }
  } cleaner{*this};

  if (dmiStatus s = iStartDMKFD(); s != DMI_STATUS_SUCCESS) {
    SMI_DEBUG("[%s] Start device management kfd %s.\n", "Init", kMigFailed);
    return s;
  }
  if (dmiStatus s = iInitGpuDevices(); s != DMI_STATUS_SUCCESS) {
    SMI_DEBUG("[%s] Initialize gpu device nodes %s.\n\n", "Init", kMigFailed);
    return s;
  }
  try {
    // Only root on the host puts right what a process left part-way; a
    // change cut short is finished or undone under the exclusive lock.
    const bool repairs = !iInContainer() && iEffectiveUid() == 0;
    // Looked up before the lock file is taken, because the answer decides the kind of lock: starts
    // with nothing to finish share it and can read the files side by side.
    const bool finishes = repairs && iRecordsExist();
    FileLocker flock(iLockFile(), finishes ? LOCK_EX : LOCK_SH, false);
    if (!iInContainer()) {
      // The order matters: the system mode, then each device's mode, then GPU instances, then the
      // compute instances that live inside them. A container skips straight to the compute
      // instances.
      iInitSystemMigMode();
      if (dmiStatus s = iInitGpuDeviceMigMode(); s != DMI_STATUS_SUCCESS) {
        SMI_DEBUG("[%s] Initialize gpu device mig mode %s.\n", "Init", kMigFailed);
        return s;
      }
      if (dmiStatus s = iInitInstances(kMigGpuInstanceDir); s != DMI_STATUS_SUCCESS) {
        SMI_DEBUG("[%s] Initialize gpu instances %s.\n", "Init", kMigFailed);
        return s;
      }
    }
    if (dmiStatus s = iInitInstances(kMigComputeInstanceDir); s != DMI_STATUS_SUCCESS) {
      SMI_DEBUG("[%s] Initialize compute instances %s.\n", "Init", kMigFailed);
      return s;
    }
    // Needs both kinds of instance loaded: a GPU instance is destroyed here only when its list of
    // compute instances is empty, so running this earlier would take complete ones for abandoned.
    if (finishes)
      iFinishInterruptedChanges();
    if (repairs && mig_mode_ == DMI_MIG_MODE_ENABLE)
      iRepairAfterInterruption();
  } catch (const std::exception &e) {
    SMI_DEBUG("[%s] Initialize MigManager %s. Due to %s\n", "Init", kMigFailed, e.what());
    return DMI_STATUS_UNKNOWN_ERROR;
  }

  // Sorted and numbered only after the repairs, which can still remove instances. Three partition
  // devices get 0, 1 and 2 without gaps, by device, GPU instance and compute instance.
  mig_devices_.sort();
  uint32_t next = 0;
  for (dmiMigDevice_struct &d : mig_devices_)
    d.index = next++;
  // Registered once per process: the handler resets whichever state the
  // manager has when a child is forked.
  static const int registered = ::pthread_atfork(nullptr, nullptr, pthread_atfork_child_handler);
  // The static keeps the result of the one registration, so a failure is reported again by each
  // later Init in this process.
  if (registered != 0) {
    SMI_DEBUG("[%s] Register child process's fork handler %s.\n", "Init", kMigFailed);
    return DMI_STATUS_NO_MEMORY;
  }
  // Set last, because the cleaner above resets everything as long as this is false.
  initialized_ = true;
  return DMI_STATUS_SUCCESS;
}

// Init reads this descriptor in its container branch, so it has to be set before Init is called
// there.
void MigManager::SetQxmgrSocket(int fd) { qxmgr_socket_fd_ = fd; }
dmiStatus MigManager::StartDMKFD() { return iStartDMKFD(); }
dmiStatus MigManager::StopDMKFD() { return iStopDMKFD(); }
dmiStatus MigManager::ResetAllInfo() { return iResetAllInfo(); }

bool MigManager::iCheckContainerEnv() {
  bool in_container = false;
  if (!CheckContainerEnv(in_container, &container_id_)) {
    SMI_DEBUG("[%s] Check container environment %s.\n", "iCheckContainerEnv", kMigFailed);
    return false;
  }
  // On success the id is empty on the bare host and never empty in a container, where "Unknown"
  // stands in for an id that was not found.
  if (!in_container)
    container_id_.clear();
  else if (container_id_.empty()) {
    SMI_DEBUG("[%s] Container environment detected, but docker container id string %s found.\n",
              "iCheckContainerEnv", kMigNot);
    container_id_ = "Unknown";
  }
  SMI_DEBUG("[%s] The process is running in %s environment.\n", "iCheckContainerEnv",
            in_container ? "\033[34mcontainer\033[0m" : "\033[34mbare-metal\033[0m");
  return true;
}

dmiStatus MigManager::iStartDMKFD() {
  if (dmiStatus s = dmkfdInit(); s != DMI_STATUS_SUCCESS) {
    SMI_DEBUG("[%s] Init device management kfd %s.\n", "iStartDMKFD", kMigFailed);
    return s;
  }
  // Each flag is set right after its step, so when opening fails iStopDMKFD shuts the library down
  // without closing what was never opened.
  dmkfd_initialized_ = true;
  if (dmiStatus s = dmkfdOpenMkfd(); s != DMI_STATUS_SUCCESS) {
    SMI_DEBUG("[%s] Open device management kfd %s.\n", "iStartDMKFD", kMigFailed);
    return s;
  }
  dmkfd_opened_ = true;
  return DMI_STATUS_SUCCESS;
}

// Undoes iStartDMKFD in reverse order. A flag is cleared only after its step succeeds, so a
// repeated call does nothing more, and a call after a failure resumes at the step that failed.
dmiStatus MigManager::iStopDMKFD() {
  if (dmkfd_opened_) {
    if (dmiStatus s = dmkfdCloseMkfd(); s != DMI_STATUS_SUCCESS) {
      SMI_DEBUG("[%s] Close device management kfd %s.\n", "iStopDMKFD", kMigFailed);
      return s;
    }
    dmkfd_opened_ = false;
  }
  if (dmkfd_initialized_) {
    if (dmiStatus s = dmkfdShutDown(); s != DMI_STATUS_SUCCESS) {
      SMI_DEBUG("[%s] Shutdown device management kfd %s.\n", "iStopDMKFD", kMigFailed);
      return s;
    }
    dmkfd_initialized_ = false;
  }
  return DMI_STATUS_SUCCESS;
}

dmiStatus MigManager::iInitGpuDevices() {
  // The status of the count call is not looked at: a count still at 0 ends in the "no node"
  // refusal below.
  int n = 0;
  dmkfdGetNodeCount(&n);
  if (n <= 0) {
    SMI_DEBUG("[%s] %s gpu node in system.\n", "iInitGpuDevices", "\033[31mNo\033[0m");
    return DMI_STATUS_SYS_NODE_NOT_EXIST;
  }
  for (int i = 0; i < n; ++i) {
    dmiGpuDevice_struct d;
    d.AllocateName();
    d.serial = std::make_unique<char[]>(32);
    dmkfdNodeProperties p{};
    if (dmkfdGetNodeProperties(static_cast<uint32_t>(i), &p) != DMI_STATUS_SUCCESS)
      continue;  // a gap in the numbering
    // Copies a fixed 256 bytes whatever the length of the name; the last byte is then overwritten
    // so that the text is terminated even when the name fills the field.
    std::memcpy(d.name.get(), p.MarketingName, 256);
    d.name[255] = '\0';
    // One device of another vendor ends the whole start-up, not just its own entry; the cleaner in
    // Init then drops the devices already listed.
    if (!ZmuIsMakerVendor(p.VendorId)) {
      SMI_DEBUG("[%s] MIG is %s supported on device %s.\n", "iInitGpuDevices", kMigNot, d.name.get());
      return DMI_STATUS_NOT_SUPPORTED;
    }
    // The index is the driver's node number, not the position in the list: with nodes 0 and 2
    // present and 1 a gap, the two entries carry 0 and 2.
    d.index = static_cast<uint32_t>(i);
    d.wave_per_simd = p.MaxWavePerSimd;
    d.simd_num = p.SimdCount;
    // Divides the SIMD count into compute units below: 240 SIMDs at 2 per unit give 120 units.
    d.simd_per_cu = p.SimdPerCu;
    // A node that reports no SIMD per unit or no arrays per engine counts
    // no units or engines, which no partition fits.
    d.cu_num = p.SimdPerCu == 0 ? 0 : p.SimdCount / p.SimdPerCu;
    // Bytes to MB: 17179869184 becomes 16384.
    d.global_mem_size_MB = p.GlobalMemSize >> 20;
    d.is_mig_device = false;
    d.pci_domain = p.Domain;
    // The location packs the bus in bits 8-15, the device in bits 3-7 and the function in bits
    // 0-2: 0x4108 is bus 0x41, device 1, function 0.
    d.pci_bus = (p.LocationId >> 8) & 0xff;
    d.pci_device = (p.LocationId >> 3) & 0x1f;
    d.pci_function = p.LocationId & 0x7;
    d.id = p.DeviceId;
    d.vendor_id = p.VendorId;
    if (dmiStatus s = iGetDeviceSerial(static_cast<uint32_t>(i), d.serial.get()); s != DMI_STATUS_SUCCESS) {
      SMI_DEBUG("[%s] Get device's serial number \033[31mfailed\033[0m.\n", "iInitGpuDevices");
      return s;
    }
    d.se_count = p.SimdArraysPerEngine == 0 ? 0 : p.ArrayCount / p.SimdArraysPerEngine;
    // Starting values only: on the host, Init calls iInitGpuDeviceMigMode once all devices are
    // listed.
    d.mig_capability = true;
    d.mig_mode = DMI_MIG_MODE_DISABLE;
    d.mig_pending_mode = DMI_MIG_MODE_NONE;
    // The record owns its name and serial buffers, so it is moved into the list, and d must not be
    // read afterwards.
    gpu_devices_.push_back(std::move(d));
    SMI_DEBUG("\033[34m  [%s] Checkout -> %s %d\033[0m\n", "iInitGpuDevices", "'gpu_devices_' list size:",
              static_cast<int>(gpu_devices_.size()));
  }
  return DMI_STATUS_SUCCESS;
}

// Opens and closes the SMI library around each single query. The buffer must hold 32 bytes, and a
// failed shutdown fails the call even though the serial has been written.
dmiStatus MigManager::iGetDeviceSerial(uint32_t index, char *serial) {
  if (rsmi_init(0) != RSMI_STATUS_SUCCESS) {
    SMI_DEBUG("[%s] Init vede smi \033[31mfailed\033[0m.\n", "iGetDeviceSerial");
    return DMI_STATUS_UNKNOWN_ERROR;
  }
  if (rsmi_dev_serial_number_get(index, serial, 32) != RSMI_STATUS_SUCCESS) {
    SMI_DEBUG("[%s] Get device's serial number \033[31mfailed\033[0m.\n", "iGetDeviceSerial");
    // Balances the rsmi_init above on the failure path; its own status no longer matters, since
    // the call fails anyway.
    rsmi_shut_down();
    return DMI_STATUS_UNKNOWN_ERROR;
  }
  if (rsmi_shut_down() != RSMI_STATUS_SUCCESS) {
    SMI_DEBUG("[%s] Shutdown vede smi \033[31mfailed\033[0m.\n", "iGetDeviceSerial");
    return DMI_STATUS_UNKNOWN_ERROR;
  }
  return DMI_STATUS_SUCCESS;
}

// Serves a failed Init, a forked child and the public ResetAllInfo. The qxmgr socket is left as it
// is, so a following Init can use it again.
dmiStatus MigManager::iResetAllInfo() {
  mig_mode_ = mig_pending_mode_ = DMI_MIG_MODE_NONE;
  // Partition devices and instances point at the devices: they go first.
  mig_devices_.clear();
  compute_instances_.clear();
  gpu_instances_.clear();
  gpu_devices_.clear();
  container_id_.clear();
  // A forked child lets go of its copies of the records; their lock stays
  // with the process that wrote them.
  for (auto &[gi, record] : awaiting_compute_instance_)
    ::close(record.fd);
  // Unlike iEndRecord, the descriptors are closed without removing the files. When no other
  // process shares them the lock goes too, and a later start can take the record and put the
  // change right.
  awaiting_compute_instance_.clear();
  compute_instance_follows_ = false;
  if (mode_switch_.fd >= 0)
    ::close(mode_switch_.fd);
  // BeginMigModeSwitch reads a descriptor of 0 or more as a switch under way, so the closed number
  // must not stay behind.
  mode_switch_ = IntentRecord{};
  initialized_ = false;
  if (dmiStatus s = iStopDMKFD(); s != DMI_STATUS_SUCCESS) {
    SMI_DEBUG("[%s] Stop device management kfd %s.\n", "iResetAllInfo", kMigFailed);
    return s;
  }
  return DMI_STATUS_SUCCESS;
}

// ---- Helpers

uid_t MigManager::iEffectiveUid() { return EffectiveUid(); }

std::string MigManager::iPath(const std::string &fixed_path) { return platform::Resolve(fixed_path); }

std::string MigManager::iLockFile() { return platform::Resolve(kDmiMigLockFile); }

bool MigManager::iWriteFileAtomically(const std::string &dir, const std::string &name, const std::string &contents) {
  return WriteFileAtomically(dir, name, contents);
}

// Gives null when the container cannot be allocated, so the caller has to test the result. A slice
// is a quarter of the device, rounded down: 122 units give 30 per slice, and 16384 MB give 4096.
std::unique_ptr<dmiGpuDevice_struct::MigInfoContainer> MigManager::iNewMigInfo(const dmiGpuDevice_struct &device) {
  std::unique_ptr<dmiGpuDevice_struct::MigInfoContainer> info(new (std::nothrow) dmiGpuDevice_struct::MigInfoContainer);
  if (info) {
    info->gpu_slice_info.cu_count = device.cu_num / 4;
    info->gpu_slice_info.memory_size_MB = static_cast<uint32_t>(device.global_mem_size_MB / 4);
  }
  return info;
}

// Slice 0 is bit 3 and therefore the leftmost character: slices 0 and 1 in use read "1100". The
// searches below use positions in this string as slice numbers.
std::string MigManager::SliceString(std::bitset<4> slice_mask) { return slice_mask.to_string(); }

// Finds runs from the left without overlap: "0000" with k = 2 gives 0 and 2, but "1000" gives only
// 1. A start can thus be unaligned and hide an aligned one, which AutomaticStart makes up for.
std::vector<unsigned> MigManager::FreeRunStarts(const std::string &slices, unsigned k) {
  std::vector<unsigned> starts;
  // An empty run would be found at the same position again and again, and the loop would never
  // end.
  if (k == 0)
    return starts;
  const std::string run(k, '0');
  for (size_t p = slices.find(run); p != std::string::npos; p = slices.find(run, p + k))
    starts.push_back(static_cast<unsigned>(p));
  return starts;
}

int MigManager::AutomaticStart(const std::string &slices, unsigned k) {
  std::vector<unsigned> runs = FreeRunStarts(slices, k);
  if (runs.empty())
    return -1;
  // The bounds come first, because the caller may pass a negative start and compare would throw on
  // a position past the end.
  auto free_at = [&](int start) {
    return start >= 0 && start + static_cast<int>(k) <= static_cast<int>(slices.size()) &&
           slices.compare(static_cast<size_t>(start), k, std::string(k, '0')) == 0;
  };
  int p = static_cast<int>(runs.back());
  // Starts from the highest run and moves down to the lower half of its 2k block when that half is
  // free. With k = 1, "0000" gives 2 rather than 3, "0010" gives 3, and "0011" gives 0.
  int start = (p % static_cast<int>(2 * k) != 0 && free_at(p - static_cast<int>(k))) ? p - static_cast<int>(k) : p;
  if (start % static_cast<int>(k) == 0)
    return start;
  // An unaligned run is no placement: the highest aligned free one is.
  for (int a = static_cast<int>(slices.size()) - static_cast<int>(k); a >= 0; a -= static_cast<int>(k))
    if (a % static_cast<int>(k) == 0 && free_at(a))
      return a;
  // Reached when the free slices straddle a boundary: "1001" with k = 2 has a run at 1, but
  // neither 0 nor 2 is free for two slices.
  return -1;
}

// Slices count down from the highest unit: with 120 units and 30 per slice, slice 0 owns 90 to 119
// and slice 3 owns 0 to 29.
std::bitset<128> MigManager::CuMaskOfSlices(std::bitset<4> slice_mask, unsigned cus, unsigned per_slice) {
  std::bitset<128> mask;
  for (unsigned s = 0; s < 4; ++s) {
    if (!slice_mask.test(3 - s))
      continue;
    // Slice s owns units cus - 1 - s * per_slice down to cus - (s + 1) * per_slice.
    for (unsigned i = 0; i < per_slice; ++i) {
      // Computed signed so that a slice reaching below unit 0 is cut off instead of wrapping
      // round: with 100 units and 30 per slice, slice 3 spans -20 to 9 and keeps 0 to 9.
      long unit = static_cast<long>(cus) - static_cast<long>((s + 1) * per_slice) + static_cast<long>(i);
      if (unit >= 0 && unit < 128)
        mask.set(static_cast<size_t>(unit));
    }
  }
  return mask;
}

// ---- Configuration files

namespace {

// Pads the key to 20 columns, so "id:" is followed by 17 spaces. The value is appended outside the
// buffer and may have any length; a key of 20 characters or more would run into it.
void Line(std::string &text, const char *key, const std::string &value) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%-*s", 20, key);
  text += buf + value + "\n";
}

// Domain 0, bus 0x41, device 1 and function 0 read "0000:41:01.0", in hexadecimal with leading
// zeros.
std::string PciBusId(const dmiGpuDevice_struct &d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4x:%.2x:%.2x.%.1x", d.pci_domain, d.pci_bus, d.pci_device, d.pci_function);
  return buf;
}

// The two "cu_mask:" values: bits 0-63, then bits 64-127.
void CuMaskLines(std::string &text, const std::bitset<128> &mask) {
  // Both lines carry the same key, so only their order tells the halves apart. Unit 90 is bit 26
  // of the second value.
  for (int half = 0; half < 2; ++half) {
    unsigned long long v = 0;
    for (int b = 0; b < 64; ++b)
      if (mask.test(static_cast<size_t>(64 * half + b)))
        v |= 1ull << b;
    char buf[32];
    // Always 16 digits: units 90 to 119 give 0x0000000000000000 and then 0x00fffffffc000000.
    std::snprintf(buf, sizeof buf, "0x%.*llx", 16, v);
    Line(text, "cu_mask:", buf);
  }
}

}  // namespace

// The handle must be that of a physical device, since the cast is not checked. With truncate false
// the lines are added to what text already holds.
void MigManager::iGenerateGpuInstanceConfigInfo(dmiDevice gpu_device_handle, dmiGpuInstance gi, std::string &text,
                                                bool truncate) {
  const auto &d = static_cast<const dmiGpuDevice_struct &>(*gpu_device_handle);
  if (truncate)
    text.clear();
  Line(text, "pci:", PciBusId(d));
  Line(text, "id:", std::to_string(gi->id));
  // Masks are written highest bit first, so in the slice mask below the leftmost digit is slice 0.
  Line(text, "pipe_mask:", gi->pipe_mask.to_string());
  Line(text, "gpu_slice_mask:", gi->gpu_slice_mask.to_string());
  CuMaskLines(text, gi->cu_mask);
  Line(text, "profile_id:", std::to_string(gi->profile_id));
  Line(text, "gi_count_max:", std::to_string(gi->gi_count_max));
  Line(text, "cu_count:", std::to_string(gi->cu_count));
  Line(text, "gpu_slice_count:", std::to_string(gi->gpu_slice_count));
  Line(text, "memory_size_MB:", std::to_string(gi->memory_size_MB));
  Line(text, "placement_start:", std::to_string(gi->placement_start));
  Line(text, "placement_size:", std::to_string(gi->placement_size));
}

void MigManager::iGenerateComputeInstanceConfigInfo(dmiDevice gpu_device_handle, dmiGpuInstance gi,
                                                    dmiComputeInstance ci, dmiDevice mig_device_handle,
                                                    std::string &text, bool truncate) {
  const auto &d = static_cast<const dmiGpuDevice_struct &>(*gpu_device_handle);
  if (truncate)
    text.clear();
  Line(text, "pci:", PciBusId(d));
  // Instance ids alone do not name a compute instance, so the file also records the GPU instance
  // it belongs to.
  Line(text, "gi_id:", std::to_string(gi->id));
  Line(text, "id:", std::to_string(ci->id));
  Line(text, "pipe_mask:", ci->pipe_mask.to_string());
  Line(text, "gpu_slice_mask:", ci->gpu_slice_mask.to_string());
  CuMaskLines(text, ci->cu_mask);
  Line(text, "profile_id:", std::to_string(ci->profile_id));
  Line(text, "ci_count_max:", std::to_string(ci->ci_count_max));
  Line(text, "cu_count:", std::to_string(ci->cu_count));
  Line(text, "gpu_slice_count:", std::to_string(ci->gpu_slice_count));
  Line(text, "placement_start:", std::to_string(ci->placement_start));
  Line(text, "placement_size:", std::to_string(ci->placement_size));
  // 36 characters and the terminating zero, the size uuid_unparse_lower needs. The uuid comes from
  // the partition device, which must have it before the text is made.
  char uuid[37];
  uuid_unparse_lower(mig_device_handle->uuid, uuid);
  Line(text, "mig_uuid:", uuid);
}

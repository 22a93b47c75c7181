// The partition manager of qx-smi: the physical devices of the node, the
// partition modes of the system and of each device, the GPU and compute
// instances that divide the devices and the partition devices that stand for
// the compute instances.  What outlives a process lives in files under the
// partition configuration directory and is read back by the next Init.
#pragma once

#include <sys/types.h>

#include <bitset>
#include <cstdint>
#include <list>
#include <memory>
#include <shared_mutex>
#include <sstream>
#include <string>
#include <vector>

#include "qx-smi/mkfd/include/dmi_error.h"

typedef enum {
  DMI_MIG_MODE_DISABLE = 0,
  DMI_MIG_MODE_ENABLE = 1,
  DMI_MIG_MODE_NONE = 2,
} dmiMigMode_enum;
typedef dmiMigMode_enum dmiMigMode;

typedef enum {
  DMI_GPU_INSTANCE_PROFILE_1_SLICE = 0,
  DMI_GPU_INSTANCE_PROFILE_2_SLICE = 1,
  DMI_GPU_INSTANCE_PROFILE_3_SLICE = 2,
  DMI_GPU_INSTANCE_PROFILE_4_SLICE = 3,
  DMI_GPU_INSTANCE_PROFILE_COUNT = 4,
} dmiGpuInstanceProfile_enum;

typedef enum {
  DMI_COMPUTE_INSTANCE_PROFILE_1_SLICE = 0,
  DMI_COMPUTE_INSTANCE_PROFILE_2_SLICE = 1,
  DMI_COMPUTE_INSTANCE_PROFILE_3_SLICE = 2,
  DMI_COMPUTE_INSTANCE_PROFILE_4_SLICE = 3,
  DMI_COMPUTE_INSTANCE_PROFILE_COUNT = 4,
} dmiComputeInstanceProfile_enum;

typedef enum {
  DMI_COMPUTE_INSTANCE_ENGINE_PROFILE_SHARED = 0,
  DMI_COMPUTE_INSTANCE_ENGINE_PROFILE_COUNT = 1,
} dmiComputeInstanceEngineProfile_enum;

struct dmiDevice_struct;
struct dmiGpuDevice_struct;
struct dmiMigDevice_struct;
struct dmiGpuInstance_struct;
struct dmiComputeInstance_struct;
typedef dmiDevice_struct *dmiDevice;
typedef dmiGpuDevice_struct *dmiGpuDevice;
typedef dmiMigDevice_struct *dmiMigDevice;
typedef dmiGpuInstance_struct *dmiGpuInstance;
typedef dmiComputeInstance_struct *dmiComputeInstance;

// The compute units and memory (MiB) of one of a device's four slices.
struct dmiGpuSliceInfo {
  uint32_t cu_count = 0;
  uint32_t memory_size_MB = 0;
};

// A physical or a partition device.  Records are moved, never copied: the
// name buffer (256 bytes) goes with a move.
struct dmiDevice_struct {
  uint32_t index = 0;  // node number, or position among the partition devices
  uint32_t wave_per_simd = 0;
  uint32_t simd_num = 0;
  uint32_t simd_per_cu = 0;
  uint32_t cu_num = 0;
  uint64_t global_mem_size_MB = 0;
  unsigned char uuid[16] = {};  // all zero for a physical device
  std::unique_ptr<char[]> name;
  bool is_mig_device = false;

  dmiDevice_struct() = default;
  dmiDevice_struct(dmiDevice_struct &&) = default;
  dmiDevice_struct &operator=(dmiDevice_struct &&) = default;
  virtual ~dmiDevice_struct() = 0;
  // A zero-filled 256-byte name buffer.
  void AllocateName();
};

// One physical device.
struct dmiGpuDevice_struct : dmiDevice_struct {
  // The partition state of a device in partition mode.
  struct MigInfoContainer {
    dmiGpuSliceInfo gpu_slice_info;
    std::bitset<4> pipe_mask;
    std::bitset<4> gpu_slice_mask;
    std::bitset<128> cu_mask;
    std::list<dmiGpuInstance_struct *> gpu_instances;
    std::list<dmiComputeInstance_struct *> compute_instances;
    std::list<dmiDevice_struct *> mig_devices;
  };

  uint32_t pci_domain = 0;
  uint32_t pci_bus = 0;
  uint32_t pci_device = 0;
  uint32_t pci_function = 0;
  uint32_t id = 0;
  uint32_t vendor_id = 0;
  std::unique_ptr<char[]> serial;  // 32 bytes
  uint32_t se_count = 0;
  bool mig_capability = false;
  dmiMigMode_enum mig_mode = DMI_MIG_MODE_NONE;
  dmiMigMode_enum mig_pending_mode = DMI_MIG_MODE_NONE;
  std::unique_ptr<MigInfoContainer> mig_info;  // present exactly while mig_mode is enabled
  // The first of the device's partition files that start-up could not use
  // (empty when all were sound): its partitioning cannot change until the
  // file is repaired or removed, as its resources are unknown.
  std::string damaged_file;

  dmiGpuDevice_struct() = default;
  dmiGpuDevice_struct(dmiGpuDevice_struct &&) = default;
  dmiGpuDevice_struct &operator=(dmiGpuDevice_struct &&) = default;
  ~dmiGpuDevice_struct() override = default;
};

// One GPU instance.
struct dmiGpuInstance_struct {
  dmiDevice gpu_device = nullptr;
  uint32_t id = 0;
  std::bitset<4> pipe_mask;
  std::bitset<4> gpu_slice_mask;
  std::bitset<128> cu_mask;
  uint32_t profile_id = 0;
  uint32_t gi_count_max = 0;
  uint32_t cu_count = 0;
  uint32_t gpu_slice_count = 0;
  uint32_t memory_size_MB = 0;
  uint32_t placement_start = 0;
  uint32_t placement_size = 0;
  std::list<dmiComputeInstance_struct *> compute_instances;

  // Every field but the compute-instance list.
  bool operator==(const dmiGpuInstance_struct &o) const;
  // The lowest set pipe bit, the number of the backing virtual device;
  // -1 without one.
  int GetPipeId() const;
};

// One compute instance.
struct dmiComputeInstance_struct {
  dmiDevice gpu_device = nullptr;
  dmiGpuInstance gpu_instance = nullptr;
  uint32_t id = 0;
  std::bitset<4> pipe_mask;
  std::bitset<4> gpu_slice_mask;
  std::bitset<128> cu_mask;
  uint32_t profile_id = 0;
  uint32_t ci_count_max = 0;
  uint32_t cu_count = 0;
  uint32_t gpu_slice_count = 0;
  uint32_t placement_start = 0;
  uint32_t placement_size = 0;
  dmiDevice mig_devie = nullptr;  // the partition device that stands for it
};

// The partition device of one compute instance.
struct dmiMigDevice_struct : dmiDevice_struct {
  dmiDevice gpu_device = nullptr;
  dmiGpuInstance gpu_instance = nullptr;
  dmiComputeInstance compute_instance = nullptr;

  ~dmiMigDevice_struct() override = default;
  // By device index, GPU instance id, compute instance id.
  bool operator<(const dmiMigDevice_struct &o) const;
};

// ---- Records the queries fill (the partition API names them too)

struct dmiPciInfo {
  uint32_t pci_domain;
  uint32_t pci_bus;
  uint32_t pci_device;
  uint32_t pci_function;
  char bus_id[32];
};

struct dmiDeviceAttributes {
  uint32_t index;
  uint32_t cu_count;
  uint64_t memory_size_MB;
  char uuid[256];
  char name[256];
  uint32_t gpu_instance_slice_count;
  uint32_t compute_instance_slice_count;
};

struct dmiDeviceMemoryInfo {  // bytes
  uint64_t total;
  uint64_t free;
  uint64_t used;
};

struct dmiGpuInstanceProfileInfo {
  uint32_t id;
  uint32_t gi_count_max;
  uint32_t cu_count;
  uint32_t gpu_slice_count;
  uint64_t memory_size_MB;
  char name[256];
};

struct dmiGpuInstancePlacement {  // slices
  uint32_t start;
  uint32_t size;
};

struct dmiGpuInstanceInfo {
  dmiDevice device;
  uint32_t id;
  uint32_t profile_id;
  dmiGpuInstancePlacement placement;
};

struct dmiComputeInstanceProfileInfo {
  uint32_t id;
  uint32_t ci_count_max;
  uint32_t cu_count;
  uint32_t gpu_slice_count;
  char name[256];
};

struct dmiComputeInstancePlacement {  // slices
  uint32_t start;
  uint32_t size;
};

struct dmiComputeInstanceInfo {
  dmiDevice device;
  dmiGpuInstance gpu_instance;
  uint32_t id;
  uint32_t profile_id;
  dmiComputeInstancePlacement placement;
};

// ---- Fixed paths (resolved under the simulation root when one is set)

inline constexpr const char *kMigConfigDir = "/etc/dmi_mig_config/";
inline constexpr const char *kMigGpuInstanceDir = "/etc/dmi_mig_config/gi/";
inline constexpr const char *kMigComputeInstanceDir = "/etc/dmi_mig_config/ci/";
// The record of a switch of the partition modes under way; it lies beside
// the configuration directory, which switching off removes.
inline constexpr const char *kMigSwitchRecord = "/etc/dmi_mig_config.switch";
// One entry per process that has the compute driver open.
inline constexpr const char *kKfdProcDir = "/sys/class/kfd/kfd/proc/";

// Highlighted words of the manager's messages.
inline constexpr const char *kMigFailed = "\033[31mfailed\033[0m";
inline constexpr const char *kMigSuccessful = "\033[32msuccessful\033[0m";
inline constexpr const char *kMigNot = "\033[31mnot\033[0m";
inline constexpr const char *kMigInvalid = "\033[31minvalid\033[0m";

// The child handler registered by Init: a forked child starts with a new,
// uninitialised manager.
void pthread_atfork_child_handler();

class MigManager {
 public:
  static MigManager *Instance();

  MigManager(const MigManager &) = delete;
  MigManager &operator=(const MigManager &) = delete;

  // The sorted partition devices; no lock.
  const std::list<dmiMigDevice_struct> &GetMigDevicesList() const { return mig_devices_; }

  // ---- Start-up (mig_manager.cc)

  // 0 at once after a success; on failure the manager is as new.
  dmiStatus Init();
  // A connection to the device-manager service that Init asks in a
  // container; no lock.
  void SetQxmgrSocket(int fd);
  dmiStatus StartDMKFD();
  dmiStatus StopDMKFD();
  dmiStatus ResetAllInfo();

  // ---- Partition modes (mig_modes.cc)

  // Pending modes always read DMI_MIG_MODE_NONE: a change takes effect at once.
  dmiStatus GetSystemMigMode(dmiMigMode *current_mode, dmiMigMode *pending_mode);
  dmiStatus SetSystemMigMode(dmiMigMode mode, dmiStatus *activation_status);
  dmiStatus GetGpuDeviceMigMode(dmiDevice gpu_device, dmiMigMode *current_mode, dmiMigMode *pending_mode);
  // A successful change writes DMI_STATUS_RESET_REQUIRED: the device must
  // be reset.
  dmiStatus SetGpuDeviceMigMode(dmiDevice gpu_device, dmiMigMode mode, dmiStatus *activation_status);

  // ---- Device handles and queries (mig_devices.cc)

  dmiStatus GetGpuDeviceCount(uint32_t *count);
  dmiStatus GetGpuDeviceHandleByIndex(uint32_t index, dmiDevice *gpu_device);
  dmiStatus GetGpuDeviceHandleBySerial(const char *serial, dmiDevice *gpu_device);
  dmiStatus GetGpuDeviceHandleByUuid(const char *uuid, dmiDevice *gpu_device);
  dmiStatus GetGpuDeviceHandleByPciBusId(const char *pci_bus_id, dmiDevice *gpu_device);
  dmiStatus GetGpuDeviceSerial(dmiDevice gpu_device, char *serial, unsigned int length);
  dmiStatus GetGpuDevicePciInfo(dmiDevice gpu_device, dmiPciInfo *pci);
  dmiStatus GetDeviceName(dmiDevice device, char *name, unsigned int length);
  dmiStatus GetDeviceIndex(dmiDevice device, unsigned int *index);
  dmiStatus GetDeviceAttributes(dmiDevice device, dmiDeviceAttributes *attributes);
  dmiStatus GetDeviceMemoryInfo(dmiDevice device, dmiDeviceMemoryInfo *memory);
  dmiStatus IsMigDeviceHandle(dmiDevice device, unsigned int *is_mig_device);
  dmiStatus GetGpuInstanceId(dmiDevice mig_device, unsigned int *id);
  dmiStatus GetComputeInstanceId(dmiDevice mig_device, unsigned int *id);
  dmiStatus GetMaxMigDeviceCount(dmiDevice gpu_device, unsigned int *count);
  dmiStatus GetMigDeviceHandleByIndex(dmiDevice gpu_device, unsigned int index, dmiDevice *mig_device);
  dmiStatus GetDeviceHandleFromMigDeviceHandle(dmiDevice mig_device, dmiDevice *gpu_device);

  // ---- Slice rules and configuration file contents

  // The slice rules of the instance operations.  Slice s is bit 3 - s of a
  // slice mask; its slice string lists slice 0 first ("1" in use).
  static std::string SliceString(std::bitset<4> slice_mask);
  // Starts of the runs of k free slices, found left to right without
  // overlap and whatever their alignment; their number is the capacity.
  static std::vector<unsigned> FreeRunStarts(const std::string &slices, unsigned k);
  // The start the automatic choice takes for k slices, -1 when none fits:
  // the last free run, moved down by k when the k slices below it are free
  // and it is not aligned to 2k; a run that is not aligned to k gives way
  // to the highest aligned free place.
  static int AutomaticStart(const std::string &slices, unsigned k);
  // The compute units of a slice mask on a device of `cus` units with
  // `per_slice` per slice; slice 0 holds the highest-numbered units.
  static std::bitset<128> CuMaskOfSlices(std::bitset<4> slice_mask, unsigned cus, unsigned per_slice);

  // ---- GPU and compute instances (mig_gpu_instance.cc, mig_compute_instance.cc)
  // The records filled are those of the partition functions.

  // GPU-instance profile ids 0, 1 and 3 stand for 4, 2 and 1 slices; the
  // profile of GetGpuInstanceProfileInfo is slices - 1.
  dmiStatus GetGpuInstanceProfileInfo(dmiDevice gpu_device, unsigned int profile,
                                      struct dmiGpuInstanceProfileInfo *info);
  dmiStatus GetGpuInstancePossiblePlacements(dmiDevice gpu_device, unsigned int profile_id,
                                             struct dmiGpuInstancePlacement *placements, unsigned int *count);
  dmiStatus GetGpuInstanceRemainingCapacity(dmiDevice gpu_device, unsigned int profile_id, unsigned int *count);
  // placement: the start slice, or -1 to let the manager choose.
  dmiStatus CreateGpuInstance(dmiDevice gpu_device, unsigned int profile_id, dmiGpuInstance *gpu_instance,
                              int placement);
  dmiStatus DestroyGpuInstance(dmiGpuInstance gpu_instance);
  dmiStatus GetGpuInstances(dmiDevice gpu_device, unsigned int profile_id, dmiGpuInstance *gpu_instances,
                            unsigned int *count);
  dmiStatus GetGpuInstanceById(dmiDevice gpu_device, unsigned int gpu_instance_id, dmiGpuInstance *gpu_instance);
  dmiStatus GetGpuInstanceInfo(dmiGpuInstance gpu_instance, struct dmiGpuInstanceInfo *info);

  // A compute-instance profile and its id are one number: slices - 1.
  dmiStatus GetComputeInstanceProfileInfo(dmiGpuInstance gpu_instance, unsigned int profile, unsigned int eng_profile,
                                          struct dmiComputeInstanceProfileInfo *info);
  dmiStatus GetComputeInstancePossiblePlacements(dmiGpuInstance gpu_instance, unsigned int profile_id,
                                                 struct dmiComputeInstancePlacement *placements, unsigned int *count);
  dmiStatus GetComputeInstanceRemainingCapacity(dmiGpuInstance gpu_instance, unsigned int profile_id,
                                                unsigned int *count);
  // placement: the start counted from the GPU instance's first slice, or -1.
  dmiStatus CreateComputeInstance(dmiGpuInstance gpu_instance, unsigned int profile_id,
                                  dmiComputeInstance *compute_instance, int placement);
  dmiStatus DestroyComputeInstance(dmiComputeInstance compute_instance);
  dmiStatus GetComputeInstances(dmiGpuInstance gpu_instance, unsigned int profile_id,
                                dmiComputeInstance *compute_instances, unsigned int *count);
  dmiStatus GetComputeInstanceById(dmiGpuInstance gpu_instance, unsigned int compute_instance_id,
                                   dmiComputeInstance *compute_instance);
  dmiStatus GetComputeInstanceInfo(dmiComputeInstance compute_instance, struct dmiComputeInstanceInfo *info);

  // ---- Changes of several calls (mig_intent.cc)
  // Each call above takes its locks for itself, so a change of several
  // calls is recorded before its first step.  The record stays locked while
  // its process lives; the next start as root finds a record whose process
  // died and puts the change right, so that it has happened whole or not
  // at all.

  // While on, every GPU instance this process makes is to get its compute
  // instance next: one whose process dies before is destroyed by the next
  // start.  Turning it off keeps the GPU instances made (a compute instance
  // refused leaves its GPU instance, as the command says).
  void SetComputeInstanceFollows(bool on);
  // Records a switch of the partition modes to `mode` before its first
  // step: a switch cut short is undone when switching off (the devices in
  // partition mode now keep it) and finished when switching on.  17 while
  // another process switches, 19 without root.
  dmiStatus BeginMigModeSwitch(dmiMigMode mode);
  // The switch is whole (or was put back): its record goes.
  void EndMigModeSwitch();

 private:
  // The changing workers run with instance_lock_ and the lock file held
  // exclusively; null or false leaves every list and mask as it was.
  dmiGpuInstance iCreateGpuInstance(dmiDevice gpu_device_handle, unsigned int profile_id, unsigned int gpu_slices,
                                    unsigned int placement);
  bool iDestroyGpuInstance(dmiGpuInstance gpu_instance);
  // Makes the driver's virtual device of gi's pipe what gi says: created, or
  // its limit and mask updated; after a refusal the driver is as it was.
  bool iApplyVirtualDevice(const char *op, dmiGpuDevice_struct &d, const dmiGpuInstance_struct &gi);
  // Run at the start by root, with the instances read: gives every GPU
  // instance its virtual device (a change cut short leaves an instance
  // without one) and removes the temporaries of writes cut short.
  void iRepairAfterInterruption();
  dmiStatus iCheckGpuInstanceExist(dmiGpuInstance gpu_instance);
  dmiComputeInstance iCreateComputeInstance(dmiGpuInstance gpu_instance_handle, unsigned int profile_id,
                                            unsigned int gpu_slices, unsigned int placement);
  // Idle when the GPU instance's virtual device is absent or has no memory in use.
  bool iCheckComputeInstanceIdle(dmiComputeInstance compute_instance);
  bool iDestroyComputeInstance(dmiComputeInstance compute_instance);
  dmiStatus iCheckComputeInstanceExist(dmiComputeInstance compute_instance);
  // The entry checks of the instance operations: 13 before Init; 19
  // without root for a change (a unique lock); then, with `lock` taken on
  // instance_lock_, 19 in a container, 6 while the system mode is disabled
  // and 10 when a needed pointer is missing.  `doing` is the operation's
  // text in those messages.
  template <class Lock>
  dmiStatus iEnterInstanceOperation(Lock &lock, const char *op, const char *doing, bool pointers_given);
  // A physical-device handle in partition mode; the partition-device text
  // of some callers ends with a line feed.
  dmiStatus iCheckPartitionedDevice(const char *op, dmiDevice gpu_device, bool line_feed);
  // Slices taken by the instances that the partition files name, whoever
  // wrote them (read with the lock file held, so what another process made
  // since this one read the files counts too).
  std::bitset<4> iGpuSlicesInFiles(const dmiGpuDevice_struct &device) const;
  std::bitset<4> iComputeSlicesInFiles(const dmiGpuInstance_struct &gpu_instance) const;

 public:
  // ---- end of GPU and compute instances

  // The file contents of a GPU instance (13 lines) and of a compute
  // instance (its GPU instance's lines, then 14 of its own); `truncate`
  // empties the text first.
  static void iGenerateGpuInstanceConfigInfo(dmiDevice gpu_device_handle, dmiGpuInstance gpu_instance_handle,
                                             std::string &file_info, bool truncate);
  static void iGenerateComputeInstanceConfigInfo(dmiDevice gpu_device_handle, dmiGpuInstance gpu_instance_handle,
                                                 dmiComputeInstance compute_instance_handle,
                                                 dmiDevice mig_device_handle, std::string &file_info, bool truncate);

  // The partition devices; the display layer's tests fill it directly.
  std::list<dmiMigDevice_struct> mig_devices_;

 private:
  friend void pthread_atfork_child_handler();
  friend class MigManagerTestPeer;

  MigManager() = default;
  ~MigManager();

  // ---- Helpers shared by every operation that checks or changes state

  // The effective user; under a simulation root QXSMI_SIM_EUID poses as it.
  static uid_t iEffectiveUid();
  bool iInContainer() const { return !container_id_.empty(); }
  // The file that stands for a fixed path (platform::Resolve).
  static std::string iPath(const std::string &fixed_path);
  // The lock file that serialises the processes, resolved.
  static std::string iLockFile();
  // Writes a whole file through a temporary in the same directory renamed
  // over it, so a reader sees the old or the new contents; creates the
  // directory as needed.  False with errno set on failure.
  static bool iWriteFileAtomically(const std::string &dir, const std::string &name, const std::string &contents);
  // The element of `list` at the address `handle`, or null; the handle's
  // memory is never read.
  template <typename T, typename H>
  static T *iFindByAddress(std::list<T> &list, H handle) {
    for (T &e : list)
      if (static_cast<H>(&e) == handle)
        return &e;
    return nullptr;
  }
  // A new container sized for `device`: a quarter of its units and memory
  // per slice; null when memory runs out.
  static std::unique_ptr<dmiGpuDevice_struct::MigInfoContainer> iNewMigInfo(const dmiGpuDevice_struct &device);

  // ---- Partition modes

  void iInitSystemMigMode();
  dmiStatus iInitGpuDeviceMigMode();
  // The caller holds instance_lock_ and the lock file exclusively.
  dmiStatus iSetSystemMigMode(dmiMigMode mode, dmiStatus *activation_status);
  dmiStatus iSetGpuDeviceMigMode(dmiGpuDevice gpu_device, dmiMigMode mode, dmiStatus *activation_status);

  // ---- Device handles

  // 0 when the handle is an element of either device list, 23 otherwise.
  dmiStatus iCheckDeviceExist(dmiDevice device);
  dmiGpuDevice iGetGpuDeviceHandleByPci(uint32_t pci_domain, uint32_t pci_bus, uint32_t pci_device,
                                        uint32_t pci_function);
  // A handle found in the physical-device list or, failing that, in the
  // partition-device list.
  struct QueryHandle;
  QueryHandle iLookup(dmiDevice device);
  dmiMigDevice iCheckedMigDevice(const char *fn, dmiDevice device, const void *out, dmiStatus &status);

  // ---- Start-up

  bool iCheckContainerEnv();
  dmiStatus iStartDMKFD();
  dmiStatus iStopDMKFD();
  dmiStatus iInitGpuDevices();
  dmiStatus iGetDeviceSerial(uint32_t index, char *serial);
  dmiStatus iResetAllInfo();

  // ---- Configuration file reader (mig_config_reader.cc)

  dmiStatus iInitInstances(const std::string &config_file_path);
  // A partition file start-up cannot use: named at error level with the
  // reason and the way out, and left out; the device its name gives
  // ("dev<N>...") is marked damaged, the other devices are not affected.
  void iMarkDamaged(const std::string &path, const std::string &reason);
  // Why an instance file of a device out of partition mode cannot be used,
  // with the mode file that would make it usable.
  std::string iMissingModeFile(const dmiGpuDevice_struct &device) const;
  // Refuses a change of a damaged device's partitioning, naming the file.
  dmiStatus iRefuseDamaged(const char *op, const dmiDevice_struct &device) const;
  bool iGetGpuInstanceConfiguration(const std::string &file);
  bool iGetComputeInstanceConfiguration(const std::string &file);
  bool iGetInstanceConfiguration(const std::string &file, bool is_gpu_instance);
  bool iParseGpuInstanceConfigurationField(const std::vector<std::string> &field, dmiGpuInstance_struct &gi_info,
                                           std::stringstream &error_info);
  bool iParseComputeInstanceConfigurationField(const std::vector<std::string> &field,
                                               const dmiGpuInstance_struct &gi_info,
                                               dmiComputeInstance_struct &ci_info, unsigned char (&mig_uuid)[16],
                                               std::stringstream &error_info);
  dmiGpuDevice iConfigDevice(const std::string &value, std::stringstream &error_info);
  bool iCheckGpuInstanceBlock(const dmiGpuInstance_struct &gi, std::stringstream &error_info);
  // "cu_mask:" lines of the block being read.
  unsigned cu_mask_lines_ = 0;

  // ---- Shared by the reader and the instance operations

  // The compute units of a slice mask on `device`; a unit outside the
  // 128-bit mask raises std::out_of_range.
  static std::bitset<128> iSliceCuMask(const dmiGpuDevice_struct &device, std::bitset<4> slice_mask);
  // Fills the partition device of compute instance `ci` (index 0 until the
  // list is renumbered).
  static void iBuildMigDevice(dmiMigDevice_struct &mig, dmiGpuDevice_struct &device, dmiGpuInstance gi,
                              dmiComputeInstance ci, const unsigned char (&uuid)[16]);
  // The profile name of a compute instance of `ci_slices` slices in a GPU
  // instance `gi` of `device`: "MIG <g>g.<mem>gb" when it fills the GPU
  // instance, else with the compute share first ("MIG <c>c.<g>g.<mem>gb").
  static void iComputeInstanceName(const dmiGpuDevice_struct &device, const dmiGpuInstance_struct &gi,
                                   uint32_t ci_slices, char *out, size_t size);

  // ---- Records of changes of several calls (mig_intent.cc)

  // A record and the descriptor that holds its lock; fd -1 when none.
  struct IntentRecord {
    std::string path;
    int fd = -1;
  };
  // Writes a record by a name no other record has, locked before it holds
  // anything; false with errno set (EBUSY when one by that name exists).
  static bool iBeginRecord(const std::string &path, const std::string &contents, IntentRecord &record);
  // Removes the record and lets its lock go.
  static void iEndRecord(IntentRecord &record);
  // Whether a record of a change may be left by a process that died: read
  // before the lock file is taken, to take it exclusively then.
  static bool iRecordsExist();
  // Run by Init as root with the files read and the lock file held
  // exclusively: puts right each change whose process died part-way.
  void iFinishInterruptedChanges();
  // The records of GPU instances that wait for their compute instance.
  bool compute_instance_follows_ = false;
  std::list<std::pair<const dmiGpuInstance_struct *, IntentRecord>> awaiting_compute_instance_;
  IntentRecord mode_switch_;

  // ---- State (guarded by instance_lock_)

  dmiMigMode mig_mode_ = DMI_MIG_MODE_NONE;
  dmiMigMode mig_pending_mode_ = DMI_MIG_MODE_NONE;
  std::list<dmiGpuDevice_struct> gpu_devices_;
  std::list<dmiGpuInstance_struct> gpu_instances_;
  std::list<dmiComputeInstance_struct> compute_instances_;
  std::string container_id_;  // empty on bare metal; "Unknown" in a container without an id
  bool initialized_ = false;
  bool dmkfd_initialized_ = false;
  bool dmkfd_opened_ = false;
  int qxmgr_socket_fd_ = -1;
  std::shared_mutex instance_lock_;
};

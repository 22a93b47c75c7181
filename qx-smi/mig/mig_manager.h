// The partition manager of qx-smi: the process-wide list of partition
// devices.  Only what the reports of the query layer and the partition mode
// switch use exists so far: the instance, its service connection, Init,
// iStopDMKFD, the device list, the device handles and the system mode.
#pragma once

#include <bitset>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "qx-smi/mkfd/include/dmi_error.h"

typedef enum {
  DMI_MIG_MODE_DISABLE = 0,
  DMI_MIG_MODE_ENABLE = 1,
  DMI_MIG_MODE_NONE = 2,
} dmiMigMode_enum;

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

struct dmiDevice_struct;
struct dmiGpuInstance_struct;
struct dmiComputeInstance_struct;
typedef dmiDevice_struct *dmiDevice;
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

class MigManager {
 public:
  static MigManager *Instance();

  // 0 at once when already initialised; numbers the devices in list order.
  int Init();
  // Releases the manager's hold on /dev/mkfd; it holds none yet.
  int iStopDMKFD();

  // 13 before Init, 10 for a null pointer.
  dmiStatus GetGpuDeviceCount(unsigned int *count);
  // 13 before Init, 10 for an index past the count.
  dmiStatus GetGpuDeviceHandleByIndex(unsigned int index, dmiDevice_struct **handle);
  dmiStatus GetSystemMigMode(dmiMigMode_enum *current, dmiMigMode_enum *pending);
  // 19 without root. No partition configuration can be written yet.
  dmiStatus SetSystemMigMode(dmiMigMode_enum mode, dmiStatus *activation_status);
  dmiStatus SetGpuDeviceMigMode(dmiDevice_struct *handle, dmiMigMode_enum mode, dmiStatus *activation_status);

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

 private:
  // The changing workers run with instance_lock_ and the lock file held
  // exclusively; null or false leaves every list and mask as it was.
  dmiGpuInstance iCreateGpuInstance(dmiDevice gpu_device_handle, unsigned int profile_id, unsigned int gpu_slices,
                                    unsigned int placement);
  bool iDestroyGpuInstance(dmiGpuInstance gpu_instance);
  dmiStatus iCheckGpuInstanceExist(dmiGpuInstance gpu_instance);
  dmiComputeInstance iCreateComputeInstance(dmiGpuInstance gpu_instance_handle, unsigned int profile_id,
                                            unsigned int gpu_slices, unsigned int placement);
  // Idle when the GPU instance's virtual device is absent or has no memory in use.
  bool iCheckComputeInstanceIdle(dmiComputeInstance compute_instance);
  bool iDestroyComputeInstance(dmiComputeInstance compute_instance);
  dmiStatus iCheckComputeInstanceExist(dmiComputeInstance compute_instance);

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

  int qxmgr_socket_fd_ = -1;
  std::list<dmiMigDevice_struct> mig_devices_;

 private:
  MigManager() = default;
  bool initialized_ = false;
  // The partitionable devices; none is known without a partition
  // configuration.
  std::list<dmiGpuDevice_struct> gpu_devices_;
  dmiMigMode_enum system_mode_ = DMI_MIG_MODE_DISABLE;
};

// The partition manager of qx-smi: the process-wide list of partition
// devices.  Only what the reports of the query layer and the partition mode
// switch use exists so far: the instance, its service connection, Init,
// iStopDMKFD, the device list, the device handles and the system mode.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "qx-smi/mkfd/include/dmi_error.h"

typedef enum {
  DMI_MIG_MODE_DISABLE = 0,
  DMI_MIG_MODE_ENABLE = 1,
  DMI_MIG_MODE_NONE = 2,
} dmiMigMode_enum;

struct dmiDevice_struct {
  int index = 0;
  uint64_t global_mem_size_MB = 0;
};

struct dmiGpuDevice_struct {
  int index = 0;
  int pci_domain = 0;
  int pci_bus = 0;
  int pci_device = 0;
  int pci_function = 0;
};

struct dmiGpuInstance_struct {
  int id = 0;
};

struct dmiComputeInstance_struct {
  int id = 0;
  int cu_count = 0;
};

struct dmiMigDevice_struct : dmiDevice_struct {
  dmiGpuDevice_struct gpu_device;
  dmiGpuInstance_struct gpu_instance;
  dmiComputeInstance_struct compute_instance;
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

  int qxmgr_socket_fd_ = -1;
  std::vector<dmiMigDevice_struct> mig_devices_;

 private:
  MigManager() = default;
  bool initialized_ = false;
  // The partitionable devices; none is known without a partition
  // configuration.
  std::vector<dmiDevice_struct> gpu_devices_;
  dmiMigMode_enum system_mode_ = DMI_MIG_MODE_DISABLE;
};

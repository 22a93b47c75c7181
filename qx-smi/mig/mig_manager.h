// The partition manager of qx-smi: the process-wide list of partition
// devices.  Only what the reports of the query layer use exists so far:
// the instance, its service connection, Init, iStopDMKFD and the device list.
#pragma once

#include <cstdint>
#include <vector>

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

  int qxmgr_socket_fd_ = -1;
  std::vector<dmiMigDevice_struct> mig_devices_;

 private:
  MigManager() = default;
  bool initialized_ = false;
};

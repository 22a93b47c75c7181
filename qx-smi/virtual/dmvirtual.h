// The virtual-device manager: divides each physical device into at most four
// virtual devices (compute units and a memory limit), kept as text files
// under /etc/vdev, and ties compute processes to them through the driver.
#pragma once

#include <sys/types.h>

#include <bitset>
#include <cstdint>
#include <ctime>
#include <list>
#include <memory>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "qx-smi/mkfd/include/dmi_error.h"
#include "platform/abi/mkfd_ioctl.h"
#include "platform/abi/qxmgr_protocol.h"
#include "qx-smi/virtual/include/dmi_virtual.h"

typedef std::bitset<128> cu_mask_t;

class FileLocker;

struct device_info {
  uint32_t pciDomainID;
  uint32_t pciBus;
  uint32_t pciDevice;
  uint32_t pciFunction;
  uint32_t simdCount;
  uint32_t simdPerCu;
  uint32_t vendorId;
  uint32_t deviceId;
  uint32_t cuNum;
  uint32_t wavePerSimd;
  uint64_t globalMemSize;  // bytes
  char name[256];
};

class Device {
 public:
  explicit Device(const device_info &info) : _info(info) {}
  const device_info &Info() const { return _info; }

 private:
  device_info _info;
};

typedef struct _virtual_device_info {
  cu_mask_t cuMask;  // bit i: compute unit i of the physical device
  int cuCount;       // 0: shares the device's compute units
  int memLimit;      // MiB
  int device_id;
  int vdev_id;       // 0..31
  int pipe_id;       // 0..3
  time_t mtime;      // of the record's file when last read or written
} virtual_device_info;

typedef struct _sys_group_info {
  uint64_t container_id;
  uint64_t group_id;  // bit i: virtual device i
} sys_group_info;

// The text of a virtual-device file, and its reader (shared by every caller).
std::string FormatVirtualDeviceFile(const virtual_device_info &record, const device_info &device);
// Reads dir/name; throws std::out_of_range or std::invalid_argument on a
// line whose value is missing or not a number.
dmiStatus ReadVirtualDeviceFile(const std::string &dir, const std::string &name, virtual_device_info *out);

class Dmvirtual {
 public:
  static Dmvirtual &Instance();
  ~Dmvirtual();

  dmiStatus SetLogLevel(std::string level);
  dmiStatus Init();
  bool IsDockerVirtualEnv() const { return is_docker_virtual_env; }

  dmiStatus GetDeviceCount(int *count);
  dmiStatus GetDeviceInfo(int node, dmiDeviceInfo *info);
  dmiStatus GetMaxVirtualDeviceCountSupport(int *count);
  dmiStatus GetVirualDeviceCount(int *count);
  dmiStatus GetVirtualDeviceInfo(int vdevice_id, dmiDeviceInfo *vdevice_info);
  dmiStatus GetDeviceRemainingInfo(int device_id, size_t *cus, size_t *memories);

  dmiStatus CreateVirtualDevices(int device_id, int vdev_cnt, int *vdev_cus, int *vdev_memories);
  dmiStatus UpdateVirtualDevice(int vdevice_id, int vdev_cus, int vdev_memories);
  dmiStatus DestroyVirtualDevices(int device_id);
  dmiStatus DestroyVirtualDevice(int vdevice_id);

  dmiStatus StartVirtualDevice(int *vdevs, int cnt);
  dmiStatus StopVirtualDevice(int *vdevs, int cnt);
  dmiStatus InitDevice(dmiDeviceInfo *device_info, int device_count, int *real_device_count);
  dmiStatus CreateProcessGroup(virtual_device_info *device_info, int count);
  dmiStatus DestroyProcessGroup();

  dmiStatus GetDevBusyPercent(int device_id, int *percent);
  dmiStatus GetVDevBusyPercent(int vdevice_id, int *percent);
  dmiStatus SetEncryptedVMStatus(bool status);
  dmiStatus GetEncryptedVMStatus(bool *status);

  Dmvirtual(const Dmvirtual &) = delete;
  Dmvirtual &operator=(const Dmvirtual &) = delete;

 private:
  Dmvirtual();

  uint64_t GetContainerId();
  dmiStatus iInitVirtualDevice();
  // Names every damaged record on standard error; FILE_ERROR when any.
  dmiStatus iRefuseDamagedRecords() const;
  dmiStatus iGetVirtualDevice(const std::string &dir, const std::string &name, virtual_device_info *out);
  dmiStatus iGetRunVirtualDevice();
  dmiStatus iCheckAndReinitVirtualDevice();
  dmiStatus iCheckAndGetVirtualDeviceInfo(int id, virtual_device_info *out);
  dmiStatus iLoadVirtualDeviceInfo(int id);
  dmiStatus iRefreshVirtualDeviceInfo(int id);
  dmiStatus iInitSysGroup();
  dmiStatus iSysGetGroupInfo(const std::string &file, sys_group_info *out);
  dmiStatus iGetVirtualDeviceById(int id, virtual_device_info *out);
  // The record of virtual device id in virtual_device_lists, or its end.
  std::vector<virtual_device_info>::iterator iFindVirtualDevice(int id);
  // Keeps a record read from its file and marks its id used.
  void iAddVirtualDevice(const virtual_device_info &r);
  // A record's physical device must be one of device_lists (a damaged file
  // may name another); false after the message naming op.
  bool iCheckPhysicalDevice(const char *op, const virtual_device_info &r);
  // The first process group of group_lists that holds virtual device id.
  const sys_group_info *iGroupOfVirtualDevice(int id) const;
  dmiStatus iReleaseVirtualDevice(int id);
  dmiStatus iReleaseRunVirtualDevice();

  dmiStatus iMergeVirtualDevice(virtual_device_info *device_info, int device_count, int *real_device_count);
  dmiStatus iGetDevResources(int device_id, int *cu, int *mem, cu_mask_t *cu_mask, uint32_t *pipe_mask);
  dmiStatus iGetActiveVdevCountFromSys(int *count);

  dmiStatus iGenerateVirtualDevicesConfig(int device_id, int vdev_cnt, int *vdev_cus, int *vdev_memories,
                                          std::vector<int> &cu_config, std::vector<int> &mem_config,
                                          cu_mask_t &idle_cu_mask, uint32_t &idle_pipe_mask);
  dmiStatus iCreateVirtualDevices(int device_id, int vdev_cnt, const std::vector<int> &cu_config,
                                  const std::vector<int> &mem_config, cu_mask_t idle_cu_mask,
                                  uint32_t idle_pipe_mask);
  dmiStatus iUpdateVirtualDevice(int vdevice_id, int vdev_cus, int vdev_memories);
  dmiStatus iDestroyVirtualDevice(int vdevice_id);
  dmiStatus iAllocateVdevId(int *id);
  // Upgrades the file lock to exclusive and reloads the records under it.
  dmiStatus iLockForWriting(FileLocker &flock);
  // Runs work(file lock) under virtual_device_lock (and bind_vdev_lock when
  // with_bind_lock) and the records file locked shared.  An exception while
  // locking or working is logged as a failure to `doing` and gives
  // DMI_STATUS_ERROR.
  template <typename Work>
  dmiStatus iWithRecordsLocked(const char *op, bool with_bind_lock, const std::string &doing, Work work);
  // The directory check of the records (with the file lock held); its
  // failure is logged with op and `failure`.
  dmiStatus iCheckRecords(const char *op, const char *failure = "check and re-initialize virtual device failed");
  // The directory check, then the file lock upgraded for writing.
  dmiStatus iCheckRecordsForWriting(const char *op, FileLocker &flock,
                                    const char *failure = "check and re-initialize virtual device failed");

  dmiStatus iCreateVdev(int vdev_id);
  dmiStatus iDestroyVdev(int vdev_id);
  dmiStatus iSetRunVirtualDevice(uint32_t vdev_mask);
  dmiStatus iRunProcessGroupMode(virtual_device_info *device_info, int count);
  dmiStatus iRunProcessVdevMode();
  dmiStatus iSetVisiableDevice(virtual_device_info *info, int count);
  // Group creation with bind_vdev_lock already held.
  dmiStatus iCreateProcessGroup(virtual_device_info *device_info, int count);
  // The number of devices the process sees; bind_vdev_lock taken here.
  int iVisibleDeviceCount();
  // Summary number node of the merge, with bind_vdev_lock held; false when
  // the merge gives fewer. count: the number of devices the process sees.
  bool iGetDeviceSummary(int node, int count, virtual_device_info *sum);
  // Shared steps of starting and stopping: the environment checks made
  // before any lock, then the checks and the sorted id set under the locks.
  dmiStatus iCheckStartStopMode(const char *op);
  dmiStatus iCheckStartStop(const char *op, int *vdevs, int cnt, std::vector<int> &ids);
  dmiStatus iStartStopVirtualDevices(const char *op, int *vdevs, int cnt, bool start);

  std::vector<std::unique_ptr<Device>> device_lists;
  static const int cu_mask_field_size = 64;
  uint64_t docker_id = 0;
  std::vector<sys_group_info> group_lists;
  std::vector<virtual_device_info> virtual_device_lists;
  std::shared_mutex virtual_device_lock;
  uint32_t vdev_bitmap = 0;
  // Records that exist but cannot be read (or name another id): their ids
  // are never given out, and no device is created while one is there, since
  // what it holds of a device's units is unknown.
  std::vector<int> damaged_records;
  std::vector<virtual_device_info> bind_vdev_lists;
  std::shared_mutex bind_vdev_lock;
  std::list<std::pair<int, int>> created_vdcus;  // (physical device, pipe)
  dmRunMode mode = DM_PROCESS_NONE_MODE;
  SystemMode system_mode = SYSTEM_MODE_NONE;
  bool is_docker_virtual_env = false;
  pid_t dmvirtual_pid = -1;
  time_t virtual_mtime = 0;
};

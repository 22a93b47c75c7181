// The tools' interface to /dev/mkfd: one reference-counted object per
// process that maps user node numbers to driver gpu ids from the KFD
// topology, with one method per request, and the C functions dmkfd* that
// wrap it.
#pragma once

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "qx-smi/mkfd/include/dmi_error.h"
#include "platform/abi/mkfd_ioctl.h"

struct dmkfdNodeProperties {
  uint32_t LocationId;
  uint32_t Domain;
  uint32_t SimdCount;
  uint32_t SimdPerCu;
  uint32_t CuPerSimdArray;
  uint32_t SimdArraysPerEngine;
  uint32_t ArrayCount;
  uint32_t VendorId;
  uint32_t DeviceId;
  uint32_t SubSystemId;
  uint32_t MaxWavePerSimd;
  uint32_t Dp4xStatus;
  uint64_t GlobalMemSize;  // bytes
  char MarketingName[256];
};
// Twelve 32-bit fields take 48 bytes, GlobalMemSize follows at offset 48 without a gap, and the
// 256-byte name brings the total to 312. A field added here stops the build, but a swap of two
// fields of equal size does not, so the order has to be kept by hand.
static_assert(sizeof(dmkfdNodeProperties) == 312);

struct dmkfdMemoryProperties {
  DMKFD_HEAPTYPE HeapType;
  uint64_t SizeInBytes;
  uint32_t Width;
  uint32_t MemoryClockMax;
};

struct dmkfdVdevInfo {
  uint64_t vram_limit;
  uint64_t vram_usage;
  uint64_t indentifier;
  uint32_t cu_mask[8];
  uint32_t se_mask[8];
  bool isExist;
};
// Three 64-bit values make 24 bytes, the two masks 64 and the bool 1; 8-byte alignment then rounds
// 89 up to 96. The seven bytes after isExist are padding, so a second bool placed there would pass
// this check unnoticed.
static_assert(sizeof(dmkfdVdevInfo) == 96);

struct dmkfdCUInfo {
  uint32_t se_mask[8];
};

// Holding the object and having the device open are separate states: Acquire and Release deal with
// the object, OpenMkfd and CloseMkfd with the descriptor, and each pair has its own counter. The
// private constructor and the mutex member, which cannot be copied, keep callers from making a
// second object.
class MkfdInterface {
 public:
  // Static because it has to work while there is no object to call it on.
  static dmiStatus Acquire();
  static dmiStatus Release();
  static bool IsAcquire();
  // The object while one exists (between Acquire and the last Release).
  static MkfdInterface *Get();

  dmiStatus OpenMkfd();
  dmiStatus CloseMkfd();

  dmiStatus SetRunMode(dmRunMode mode, uint32_t Node, uint64_t indentifier);
  // CUMask is a bare pointer, so CUMaskCount has to carry its length.
  dmiStatus CreateVdev(uint32_t Node, uint32_t vdevId, uint32_t pipeId, uint64_t indentifier, uint64_t vram,
                       uint32_t CUMaskCount, uint32_t *CUMask);
  dmiStatus DestroyVdev(uint32_t Node, uint32_t pipeId);
  dmiStatus UpdateVdev(uint32_t Node, dmUpdateVdevType update_type, uint32_t pipeId, uint64_t vram,
                       uint32_t CUMaskCount, uint32_t *CUMask);
  dmiStatus CreateGroup(uint32_t vdev_id, uint64_t indentifier, uint64_t vram_limit);
  dmiStatus DestroyGroup(uint64_t indentifier);
  dmiStatus UpdateGroup(uint32_t Node, uint64_t indentifier, uint64_t vram_limit);
  dmiStatus QueryGroupInfo(uint32_t Node, uint64_t indentifier, dmkfdVdevInfo *group);
  dmiStatus QueryGroupInfoById(uint32_t Node, uint32_t vdevId, dmkfdVdevInfo *group);
  dmiStatus QueryVdevInfo(uint32_t Node, uint32_t pipeId, dmkfdVdevInfo *vdev);
  dmiStatus GetDevWaveInfo(uint32_t Node, void *Buff, uint64_t Size, uint32_t *WaveEntries, bool GetGpr);
  dmiStatus GetVmidPasid(uint32_t Node, uint32_t Vmid, uint32_t *Pasid);
  dmiStatus GetBusyCU(uint32_t Node, dmkfdCUInfo *CU, int seNum);
  dmiStatus GetAvailableMem(uint32_t Node, uint64_t *Size);
  dmiStatus ConnectQxuds(int *socket_fd);
  dmiStatus GetNodeProperties(uint32_t Node, dmkfdNodeProperties *props);

  // Reads the count without taking mkfd_mutex; a new object starts at 0.
  int NodeCount() const { return num_zmu_nodes; }

 private:
  MkfdInterface() = default;

  dmiStatus GetSysNodeCount();
  dmiStatus SysfsGetGpuId(uint32_t sysfs_node_id, uint32_t *gpu_id);
  dmiStatus UserNodeToGpuId(uint32_t node, uint32_t *gpu_id);
  dmiStatus UserNodeMapSysNode(uint32_t node, uint32_t *sys);
  // One untyped signature serves different argument structs, so the compiler cannot check that
  // request and arg belong together; the caller must pair them.
  int DmIoctl(int fd, unsigned long request, void *arg);
  dmiStatus GetMemProperties(uint32_t sysNode, uint32_t mem_id, dmkfdMemoryProperties *props);
  // The open check and the node check shared by the requests.
  dmiStatus CheckNode(uint32_t Node, uint32_t *gpu_id);
  // Shared steps of QueryGroupInfo and QueryGroupInfoById.
  template <typename Args>
  dmiStatus QueryGroup(uint32_t Node, unsigned long request, Args &args, dmkfdVdevInfo *group);

  static MkfdInterface *mkfd_singleton_;

  // -1 means no descriptor, since 0 is a valid one.
  int mkfd_fd = -1;
  int mkfd_count = 0;
  int ref_count_ = 0;
  std::mutex mkfd_mutex;
  int num_zmu_nodes = 0;
  int num_sysfs_nodes = 0;
  // User nodes and sysfs nodes are numbered separately, so a number of one kind must be converted
  // before it is used as the other.
  std::vector<std::pair<uint32_t, uint32_t>> node_map_gpuId;  // (sysfs node, gpu id)
};

extern "C" {
// C linkage rules out overloads, so each function needs a name of its own. The header still needs
// a C++ compiler because of its standard includes.
dmiStatus dmkfdInit();
dmiStatus dmkfdShutDown();
dmiStatus dmkfdOpenMkfd();
dmiStatus dmkfdCloseMkfd();
dmiStatus dmkfdGetNodeCount(int *count);
dmiStatus dmkfdGetNodeProperties(uint32_t Node, dmkfdNodeProperties *prop);
dmiStatus dmkfdSetRunMode(dmRunMode mode, uint32_t Node, uint64_t identif);
dmiStatus dmkfdCreateVdev(uint32_t Node, uint32_t vdevId, uint32_t pipeId, uint64_t indentifier, uint64_t vram,
                          uint32_t CUMaskCount, uint32_t *CUMask);
dmiStatus dmkfdDestroyVdev(uint32_t Node, uint32_t pipeId);
dmiStatus dmkfdUpdateVdev(uint32_t Node, dmUpdateVdevType update_type, uint32_t pipeId, uint64_t vram,
                          uint32_t CUMaskCount, uint32_t *CUMask);
dmiStatus dmkfdCreateGroup(uint32_t vdev_id, uint64_t indentifier, uint64_t vram_limit);
dmiStatus dmkfdDestroyGroup(uint64_t indentifier);
dmiStatus dmkfdUpdateGroup(uint32_t Node, uint64_t indentifier, uint64_t vram_limit);
dmiStatus dmkfdQueryGroupInfo(uint32_t Node, uint64_t indentifier, dmkfdVdevInfo *group);
dmiStatus dmkfdQueryGroupInfoById(uint32_t Node, uint32_t vdevId, dmkfdVdevInfo *group);
dmiStatus dmkfdQueryVdevInfo(uint32_t Node, uint32_t pipeId, dmkfdVdevInfo *vdev);
dmiStatus dmkfdGetBusyCUInfo(uint32_t Node, dmkfdCUInfo *CU, int seNum);
dmiStatus dmkfdGetDevWaveInfo(uint32_t Node, void *Buff, uint64_t Size, uint32_t *WaveEntries, bool GetGpr);
dmiStatus dmkfdGetVmidPasid(uint32_t Node, uint32_t Vmid, uint32_t *Pasid);
dmiStatus dmkfdGetAvailableMem(uint32_t Node, uint64_t *Size);
dmiStatus dmkfdConnectQxuds(int *socket_fd);
}

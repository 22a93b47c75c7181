// The part of the kernel-driver thunk library that its partition and
// device-manager units use: the /dev/kfd descriptor and request wrapper, the
// binary-logging switch and level, and the topology records that partition
// selection rewrites.
#pragma once

#include <cstdint>

typedef uint32_t HSAuint32;
typedef uint64_t HSAuint64;

enum HSA_HEAPTYPE : uint32_t {
  HSA_HEAPTYPE_SYSTEM = 0,
  HSA_HEAPTYPE_FRAME_BUFFER_PUBLIC = 1,
  HSA_HEAPTYPE_FRAME_BUFFER_PRIVATE = 2,
};

struct HsaSystemProperties {
  HSAuint32 NumNodes;
  HSAuint32 PlatformOem;
  HSAuint32 PlatformId;
  HSAuint32 PlatformRev;
};

struct HsaNodeProperties {
  HSAuint32 NumCPUCores;
  HSAuint32 NumFComputeCores;  // SIMDs of a GPU node
  HSAuint32 NumMemoryBanks;
  HSAuint32 NumCaches;
  HSAuint32 NumIOLinks;
  HSAuint32 NumSIMDPerCU;
  HSAuint32 NumXcc;
  HSAuint32 KFDGpuID;  // 0 for a CPU node
  HSAuint32 LocationId;  // (bus << 8) | (device << 3) | function
  HSAuint32 Domain;
  HSAuint32 VendorId;
  HSAuint32 DeviceId;
};

struct HsaMemoryProperties {
  HSA_HEAPTYPE HeapType;
  HSAuint64 SizeInBytes;
  HSAuint32 Flags;
  HSAuint32 Width;
};

struct HsaCacheProperties {
  HSAuint32 ProcessorIdLow;
  HSAuint32 CacheLevel;
  HSAuint32 CacheSize;
  HSAuint32 CacheType;
};

struct HsaIoLinkProperties {
  HSAuint32 IoLinkType;
  HSAuint32 NodeFrom;
  HSAuint32 NodeTo;
  HSAuint32 Weight;
};

// One node of the thunk library's topology; the arrays belong to the node
// and come from the C allocator.
struct node_props_t {
  HsaNodeProperties node;
  HsaMemoryProperties *mem;
  HsaCacheProperties *cache;
  HsaIoLinkProperties *link;
};

extern "C" {
// The thunk library's open /dev/kfd and its request wrapper (0 or -1).
extern int kfd_fd;
int kmtIoctl(int fd, unsigned long request, void *arg);
// The switch and level of the thunk library's binary logging.
extern bool thunk_enable_qxlog;
extern int thunk_qxlog_level;
}

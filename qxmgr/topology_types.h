// Byte layouts of the KFD topology records as they appear in the topology
// snapshot.  The records are packed: the snapshot lays them out back to back
// at arbitrary byte offsets, so readers copy them out with memcpy.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct HsaSystemProperties {
  uint32_t NumNodes;
  uint32_t PlatformOem;
  uint32_t PlatformId;
  uint32_t PlatformRev;
};

union HSA_CAPABILITY {
  uint32_t Value;
  struct {
    uint32_t HotPluggable : 1;
    uint32_t HSAMMUPresent : 1;
    uint32_t SharedWithGraphics : 1;
    uint32_t QueueSizePowerOfTwo : 1;
    uint32_t QueueSize32bit : 1;
    uint32_t QueueIdleEvent : 1;
    uint32_t VALimit : 1;
    uint32_t WatchPointsSupported : 1;
    uint32_t WatchPointsTotalBits : 4;
    uint32_t DoorbellType : 2;
    uint32_t AQLQueueDoubleMap : 1;
    uint32_t DebugTrapSupported : 1;
    uint32_t WaveLaunchTrapOverrideSupported : 1;
    uint32_t WaveLaunchModeSupported : 1;
    uint32_t PreciseMemoryOperationsSupported : 1;
    uint32_t DEPRECATED_SRAM_EDCSupport : 1;
    uint32_t Mem_EDCSupport : 1;
    uint32_t RASEventNotify : 1;
    uint32_t ASICRevision : 4;
    uint32_t SRAM_EDCSupport : 1;
    uint32_t SVMAPISupported : 1;
    uint32_t CoherentHostAccess : 1;
    uint32_t DebugSupportedFirmware : 1;
    uint32_t Reserved : 2;
  } ui32;
};

union HSA_ENGINE_ID {
  uint32_t Value;
  struct {
    uint32_t uCode : 10;
    uint32_t Major : 6;
    uint32_t Minor : 8;
    uint32_t Stepping : 8;
  } ui32;
};

union HSA_ENGINE_VERSION {
  uint32_t Value;
  struct {
    uint32_t uCodeSDMA : 10;
    uint32_t uCodeRes : 10;
    uint32_t Reserved : 12;
  };
};

union HSA_DEBUG_PROPERTIES {
  uint64_t Value;
  struct {
    uint64_t WatchAddrMaskLoBit : 4;
    uint64_t WatchAddrMaskHiBit : 6;
    uint64_t DispatchInfoAlwaysValid : 1;
    uint64_t AddressWatchpointShareKind : 1;
    uint64_t Reserved : 52;
  };
};

struct HsaNodeProperties {
  uint32_t NumCPUCores;
  uint32_t NumFComputeCores;
  uint32_t NumMemoryBanks;
  uint32_t NumCaches;
  uint32_t NumIOLinks;
  uint32_t CComputeIdLo;
  uint32_t FComputeIdLo;
  HSA_CAPABILITY Capability;
  uint32_t MaxWavesPerSIMD;
  uint32_t LDSSizeInKB;
  uint32_t GDSSizeInKB;
  uint32_t WaveFrontSize;
  uint32_t NumShaderBanks;
  uint32_t NumArrays;
  uint32_t NumCUPerArray;
  uint32_t NumSIMDPerCU;
  uint32_t MaxSlotsScratchCU;
  HSA_ENGINE_ID EngineId;
  uint16_t VendorId;
  uint16_t DeviceId;
  uint32_t LocationId;
  uint64_t LocalMemSize;
  uint32_t MaxEngineClockMhzFCompute;
  uint32_t MaxEngineClockMhzCCompute;
  int32_t DrmRenderMinor;
  uint16_t MarketingName[64];
  uint8_t AMDName[64];
  HSA_ENGINE_VERSION uCodeEngineVersions;
  HSA_DEBUG_PROPERTIES DebugProperties;
  uint64_t HiveID;
  uint32_t NumSdmaEngines;
  uint32_t NumSdmaXgmiEngines;
  uint8_t NumSdmaQueuesPerEngine;
  uint8_t NumCpQueues;
  uint8_t NumGws;
  uint8_t Dp4xStatus;
  uint32_t Domain;
  uint64_t UniqueID;
  uint32_t VGPRSizePerCU;
  uint32_t SGPRSizePerCU;
  uint32_t KFDGpuID;
  uint32_t FamilyID;
  uint32_t NumXcc;
  uint16_t SubSystemId;
  uint8_t CtrlInfInSysMem;
  uint8_t EcoInfo;
  uint8_t Reserved[4];
};

enum HSA_HEAPTYPE : uint32_t {
  HSA_HEAPTYPE_SYSTEM = 0,
  HSA_HEAPTYPE_FRAME_BUFFER_PUBLIC = 1,
  HSA_HEAPTYPE_FRAME_BUFFER_PRIVATE = 2,
  HSA_HEAPTYPE_GPU_GDS = 3,
  HSA_HEAPTYPE_GPU_LDS = 4,
  HSA_HEAPTYPE_GPU_SCRATCH = 5,
  HSA_HEAPTYPE_DEVICE_SVM = 6,
  HSA_HEAPTYPE_MMIO_REMAP = 7,
};

struct HsaMemoryProperties {
  uint32_t HeapType;
  union {
    uint64_t SizeInBytes;
    struct {
      uint32_t SizeInBytesLow;
      uint32_t SizeInBytesHigh;
    };
  };
  uint32_t Flags;  // bit 0 HotPluggable, bit 1 NonVolatile
  uint32_t Width;
  uint32_t MemoryClockMax;
  uint64_t VirtualBaseAddress;
};

// CacheType bits.
inline constexpr uint32_t kHsaCacheTypeData = 1u << 0;
inline constexpr uint32_t kHsaCacheTypeInstruction = 1u << 1;
inline constexpr uint32_t kHsaCacheTypeCpu = 1u << 2;
inline constexpr uint32_t kHsaCacheTypeHsacu = 1u << 3;

inline constexpr int kHsaSiblingMapSize = 256;

struct HsaCacheProperties {
  uint32_t ProcessorIdLow;
  uint32_t CacheLevel;
  uint32_t CacheSize;
  uint32_t CacheLineSize;
  uint32_t CacheLinesPerTag;
  uint32_t CacheAssociativity;
  uint32_t CacheLatency;
  uint32_t CacheType;
  uint32_t SiblingMap[kHsaSiblingMapSize];
};

enum HSA_IOLINKTYPE : uint32_t {
  HSA_IOLINKTYPE_UNDEFINED = 0,
  HSA_IOLINKTYPE_HYPERTRANSPORT = 1,
  HSA_IOLINKTYPE_PCIEXPRESS = 2,
  HSA_IOLINKTYPE_AMBA = 3,
  HSA_IOLINKTYPE_MIPI = 4,
  HSA_IOLINK_TYPE_QPI_1_1 = 5,
  HSA_IOLINK_TYPE_RESERVED1 = 6,
  HSA_IOLINK_TYPE_RESERVED2 = 7,
  HSA_IOLINK_TYPE_RAPID_IO = 8,
  HSA_IOLINK_TYPE_INFINIBAND = 9,
  HSA_IOLINK_TYPE_RESERVED3 = 10,
  HSA_IOLINK_TYPE_XGMI = 11,
  HSA_IOLINK_TYPE_XGOP = 12,
  HSA_IOLINK_TYPE_GZ = 13,
  HSA_IOLINK_TYPE_ETHERNET_RDMA = 14,
  HSA_IOLINK_TYPE_RDMA_OTHER = 15,
  HSA_IOLINK_TYPE_OTHER = 16,
};

struct HsaIoLinkProperties {
  uint32_t IoLinkType;
  uint32_t VersionMajor;
  uint32_t VersionMinor;
  uint32_t NodeFrom;
  uint32_t NodeTo;
  uint32_t Weight;
  uint32_t MinimumLatency;
  uint32_t MaximumLatency;
  uint32_t MinimumBandwidth;
  uint32_t MaximumBandwidth;
  uint32_t RecTransferSize;
  uint32_t Flags;
};

#pragma pack(pop)

static_assert(sizeof(HsaSystemProperties) == 16);
static_assert(sizeof(HsaNodeProperties) == 364);
static_assert(offsetof(HsaNodeProperties, EngineId) == 68);
static_assert(offsetof(HsaNodeProperties, VendorId) == 72);
static_assert(offsetof(HsaNodeProperties, LocationId) == 76);
static_assert(offsetof(HsaNodeProperties, LocalMemSize) == 80);
static_assert(offsetof(HsaNodeProperties, DrmRenderMinor) == 96);
static_assert(offsetof(HsaNodeProperties, MarketingName) == 100);
static_assert(offsetof(HsaNodeProperties, AMDName) == 228);
static_assert(offsetof(HsaNodeProperties, uCodeEngineVersions) == 292);
static_assert(offsetof(HsaNodeProperties, DebugProperties) == 296);
static_assert(offsetof(HsaNodeProperties, HiveID) == 304);
static_assert(offsetof(HsaNodeProperties, NumSdmaQueuesPerEngine) == 320);
static_assert(offsetof(HsaNodeProperties, Domain) == 324);
static_assert(offsetof(HsaNodeProperties, UniqueID) == 328);
static_assert(offsetof(HsaNodeProperties, KFDGpuID) == 344);
static_assert(offsetof(HsaNodeProperties, NumXcc) == 352);
static_assert(offsetof(HsaNodeProperties, SubSystemId) == 356);
static_assert(offsetof(HsaNodeProperties, CtrlInfInSysMem) == 358);
static_assert(offsetof(HsaNodeProperties, EcoInfo) == 359);
static_assert(sizeof(HsaMemoryProperties) == 32);
static_assert(offsetof(HsaMemoryProperties, SizeInBytes) == 4);
static_assert(offsetof(HsaMemoryProperties, VirtualBaseAddress) == 24);
static_assert(sizeof(HsaCacheProperties) == 1056);
static_assert(sizeof(HsaIoLinkProperties) == 48);

// KFD sysfs property files: the system record with the map from user node
// ids to sysfs node numbers, node, memory-bank, cache and I/O-link records.
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "qxmgr/topology.h"
#include "qxmgr/topology_internal.h"
#include "util/directory.h"
#include "util/lwlogger.h"
#include "util/misc.h"

using topology_internal::ReadPlatformText;
using topology_internal::ScanProperties;

bool Topology::GetSystemProperties(HsaSystemProperties *props) {
  std::string text;
  if (!ReadPlatformText(kSystemPropertiesFile, text)) {
    LW_ERROR("Failed to read system properties due to %s\n", util::GetLastError());
    return false;
  }
  ScanProperties(text, [&](const char *name, uint64_t value) {
    if (strcmp(name, "platform_oem") == 0)
      props->PlatformOem = static_cast<uint32_t>(value);
    else if (strcmp(name, "platform_id") == 0)
      props->PlatformId = static_cast<uint32_t>(value);
    else if (strcmp(name, "platform_rev") == 0)
      props->PlatformRev = static_cast<uint32_t>(value);
    return true;
  });

  int count = util::Directory::GetDirectoryCount(platform::Resolve(kNodesDir), "");
  if (count <= 0) {
    LW_ERROR("Failed to get node dir count due to %s\n", util::GetLastError());
    return false;
  }
  if (map_user_to_sysfs_node_id_.size() < static_cast<size_t>(count))
    map_user_to_sysfs_node_id_.assign(static_cast<size_t>(count), 0);

  uint32_t supported = 0;
  for (int s = 0; s < count; ++s) {
    bool is_supported = false;
    if (!CheckNodeSupported(static_cast<uint32_t>(s), &is_supported))
      return false;
    if (is_supported)
      map_user_to_sysfs_node_id_[supported++] = s;
  }
  props->NumNodes = supported;
  return true;
}

bool Topology::GetGpuId(uint32_t sys_node_id, uint32_t *gpu_id) {
  std::string text;
  if (!ReadPlatformText(NodeDir(sys_node_id) + "/gpu_id", text)) {
    LW_ERROR("Failed to read gpu id due to %s\n", util::GetLastError());
    return false;
  }
  *gpu_id = static_cast<uint32_t>(strtol(text.c_str(), nullptr, 0));
  return true;
}

bool Topology::CheckNodeSupported(uint32_t sys_node_id, bool *is_supported) {
  *is_supported = false;
  uint32_t gpu_id = 0;
  if (!GetGpuId(sys_node_id, &gpu_id))
    return false;
  if (gpu_id == 0) {
    *is_supported = true;
    return true;
  }
  std::string text;
  if (!ReadPlatformText(NodeDir(sys_node_id) + "/properties", text)) {
    LW_ERROR("Failed to read properties due to %s\n", util::GetLastError());
    return false;
  }
  uint64_t minor = 0;
  ScanProperties(text, [&](const char *name, uint64_t value) {
    if (strcmp(name, "drm_render_minor") != 0)
      return true;
    minor = value;
    return false;
  });
  if (minor == 0) {
    LW_ERROR("The drm render minor is 0\n");
    return false;
  }
  int ret = OpenDrmRenderDevice(static_cast<int>(minor));
  if (ret > 0) {
    *is_supported = true;
    return true;
  }
  if (ret == -1 || ret == -2)
    return true;
  LW_ERROR("Failed to open drm render device: %d\n", static_cast<int>(minor));
  return false;
}

namespace {

// Node keys that store straight into a field of the node record.
struct NodeKey {
  const char *name;
  size_t offset;
  size_t width;
  uint64_t mask;
};

#define NODE_KEY(key, field) \
  {key, offsetof(HsaNodeProperties, field), sizeof(HsaNodeProperties::field), ~0ull}

const NodeKey kNodeKeys[] = {
    NODE_KEY("cpu_cores_count", NumCPUCores),
    NODE_KEY("simd_count", NumFComputeCores),
    NODE_KEY("mem_banks_count", NumMemoryBanks),
    NODE_KEY("caches_count", NumCaches),
    NODE_KEY("io_links_count", NumIOLinks),
    NODE_KEY("cpu_core_id_base", CComputeIdLo),
    NODE_KEY("simd_id_base", FComputeIdLo),
    NODE_KEY("capability", Capability),
    NODE_KEY("debug_prop", DebugProperties),
    NODE_KEY("max_waves_per_simd", MaxWavesPerSIMD),
    NODE_KEY("lds_size_in_kb", LDSSizeInKB),
    NODE_KEY("gds_size_in_kb", GDSSizeInKB),
    NODE_KEY("wave_front_size", WaveFrontSize),
    NODE_KEY("simd_arrays_per_engine", NumArrays),
    NODE_KEY("cu_per_simd_array", NumCUPerArray),
    NODE_KEY("simd_per_cu", NumSIMDPerCU),
    NODE_KEY("max_slots_scratch_cu", MaxSlotsScratchCU),
    {"fw_version", offsetof(HsaNodeProperties, EngineId), 4, 0x3FF},
    NODE_KEY("vendor_id", VendorId),
    NODE_KEY("device_id", DeviceId),
    NODE_KEY("subsystem_device", SubSystemId),
    NODE_KEY("location_id", LocationId),
    NODE_KEY("domain", Domain),
    NODE_KEY("max_engine_clk_fcompute", MaxEngineClockMhzFCompute),
    NODE_KEY("max_engine_clk_ccompute", MaxEngineClockMhzCCompute),
    NODE_KEY("local_mem_size", LocalMemSize),
    NODE_KEY("drm_render_minor", DrmRenderMinor),
    {"sdma_fw_version", offsetof(HsaNodeProperties, uCodeEngineVersions), 4, 0x3FF},
    NODE_KEY("hive_id", HiveID),
    NODE_KEY("unique_id", UniqueID),
    NODE_KEY("num_sdma_engines", NumSdmaEngines),
    NODE_KEY("num_sdma_xgmi_engines", NumSdmaXgmiEngines),
    NODE_KEY("num_gws", NumGws),
    NODE_KEY("num_sdma_queues_per_engine", NumSdmaQueuesPerEngine),
    NODE_KEY("num_cp_queues", NumCpQueues),
    NODE_KEY("num_xcc", NumXcc),
    NODE_KEY("dp4x_status", Dp4xStatus),
    NODE_KEY("vgpr_size_per_cu", VGPRSizePerCU),
    NODE_KEY("sgpr_size_per_cu", SGPRSizePerCU),
    NODE_KEY("eco_info", EcoInfo),
};

#undef NODE_KEY

// Stores the low `width` bytes of value (little-endian) at base + offset.
void StoreField(void *base, size_t offset, size_t width, uint64_t value) {
  memcpy(static_cast<char *>(base) + offset, &value, width);
}

}  // namespace

bool Topology::GetNodeProperties(uint32_t node_id, HsaNodeProperties *props, uint32_t *gpu_id,
                                 bool *p2p_links, int *num_p2p_links) {
  uint32_t sys_node_id = 0;
  if (!GetMapNodeId(node_id, &sys_node_id))
    return false;
  if (!GetGpuId(sys_node_id, gpu_id))
    return false;
  std::string text;
  if (!ReadPlatformText(NodeDir(sys_node_id) + "/properties", text)) {
    LW_ERROR("Failed to read node properties due to %s\n", util::GetLastError());
    return false;
  }

  props->EcoInfo = 0;
  uint64_t array_count = 0;
  uint32_t gfx_target_version = 0;
  ScanProperties(text, [&](const char *name, uint64_t value) {
    if (strcmp(name, "p2p_links_count") == 0) {
      props->NumIOLinks += static_cast<uint32_t>(value);
      *num_p2p_links = static_cast<int>(value);
      *p2p_links = true;
    } else if (strcmp(name, "array_count") == 0) {
      array_count = value;
    } else if (strcmp(name, "gfx_target_version") == 0) {
      gfx_target_version = static_cast<uint32_t>(value);
    } else {
      for (const NodeKey &key : kNodeKeys) {
        if (strcmp(name, key.name) == 0) {
          StoreField(props, key.offset, key.width, value & key.mask);
          break;
        }
      }
    }
    return true;
  });

  if (props->NumXcc == 0)
    props->NumXcc = 1;
  if (props->NumArrays != 0)
    props->NumShaderBanks = static_cast<uint32_t>(array_count) / props->NumArrays;
  return IdentifyGpu(props, gfx_target_version, sys_node_id);
}

bool Topology::GetMemProps(uint32_t node_id, uint32_t mem_id, HsaMemoryProperties *props) {
  uint32_t sys_node_id = 0;
  if (!GetMapNodeId(node_id, &sys_node_id))
    return false;
  std::string text;
  if (!ReadPlatformText(NodeDir(sys_node_id) + "/mem_banks/" + std::to_string(mem_id) +
                            "/properties",
                        text)) {
    LW_ERROR("Failed to read mem_banks properties due to %s\n", util::GetLastError());
    return false;
  }
  ScanProperties(text, [&](const char *name, uint64_t value) {
    if (strcmp(name, "heap_type") == 0)
      props->HeapType = static_cast<uint32_t>(value);
    else if (strcmp(name, "size_in_bytes") == 0)
      props->SizeInBytes = value;
    else if (strcmp(name, "flags") == 0)
      props->Flags = static_cast<uint32_t>(value);
    else if (strcmp(name, "width") == 0)
      props->Width = static_cast<uint32_t>(value);
    else if (strcmp(name, "mem_clk_max") == 0)
      props->MemoryClockMax = static_cast<uint32_t>(value);
    return true;
  });
  return true;
}

bool Topology::GetCacheProps(uint32_t node_id, uint32_t cache_id, HsaCacheProperties *props) {
  uint32_t sys_node_id = 0;
  if (!GetMapNodeId(node_id, &sys_node_id))
    return false;
  std::string text;
  if (!ReadPlatformText(NodeDir(sys_node_id) + "/caches/" + std::to_string(cache_id) +
                            "/properties",
                        text)) {
    LW_ERROR("Failed to read cache properties due to %s\n", util::GetLastError());
    return false;
  }
  size_t end = ScanProperties(text, [&](const char *name, uint64_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    if (strcmp(name, "sibling_map") == 0)
      return false;
    if (strcmp(name, "processor_id_low") == 0)
      props->ProcessorIdLow = v;
    else if (strcmp(name, "level") == 0)
      props->CacheLevel = v;
    else if (strcmp(name, "size") == 0)
      props->CacheSize = v;
    else if (strcmp(name, "cache_line_size") == 0)
      props->CacheLineSize = v;
    else if (strcmp(name, "cache_lines_per_tag") == 0)
      props->CacheLinesPerTag = v;
    else if (strcmp(name, "association") == 0)
      props->CacheAssociativity = v;
    else if (strcmp(name, "latency") == 0)
      props->CacheLatency = v;
    else if (strcmp(name, "type") == 0)
      props->CacheType = v;
    return true;
  });

  const char *p = text.c_str() + end;
  int consumed = 0;
  sscanf(p, "sibling_map %n", &consumed);
  if (consumed > 0) {
    p += consumed;
    for (int i = 0; i < kHsaSiblingMapSize; ++i) {
      unsigned int value = 0;
      consumed = 0;
      if (sscanf(p, "%u%*[,\n]%n", &value, &consumed) < 1)
        break;
      props->SiblingMap[i] = value;
      if (consumed <= 0)
        break;
      p += consumed;
    }
  }
  return true;
}

int Topology::GetIolinkProps(uint32_t node_id, uint32_t iolink_id, HsaIoLinkProperties *props,
                             bool p2p_link) {
  uint32_t sys_node_id = 0;
  if (!GetMapNodeId(node_id, &sys_node_id))
    return -1;
  char path[512];
  snprintf(path, sizeof(path), "%s/%d/%s/%d/properties", kNodesDir, static_cast<int>(sys_node_id),
           p2p_link ? "p2p_links" : "io_links", static_cast<int>(iolink_id));
  std::string text;
  if (!ReadPlatformText(path, text)) {
    LW_ERROR("Failed to read io_links properties due to %s\n", util::GetLastError());
    return -1;
  }
  int result = 0;
  ScanProperties(text, [&](const char *name, uint64_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    if (strcmp(name, "type") == 0) {
      props->IoLinkType = v;
    } else if (strcmp(name, "version_major") == 0) {
      props->VersionMajor = v;
    } else if (strcmp(name, "version_minor") == 0) {
      props->VersionMinor = v;
    } else if (strcmp(name, "node_from") == 0) {
      if (v != sys_node_id) {
        result = -1;
        return false;
      }
      props->NodeFrom = node_id;
    } else if (strcmp(name, "node_to") == 0) {
      bool is_supported = false;
      if (!CheckNodeSupported(v, &is_supported)) {
        result = -1;
        return false;
      }
      if (!is_supported) {
        memset(props, 0, sizeof(*props));
        result = -2;
        return false;
      }
      uint32_t user_node = 0;
      if (!MapSysfsToUserNodeId(v, &user_node)) {
        result = -1;
        return false;
      }
      props->NodeTo = user_node;
    } else if (strcmp(name, "weight") == 0) {
      props->Weight = v;
    } else if (strcmp(name, "min_latency") == 0) {
      props->MinimumLatency = v;
    } else if (strcmp(name, "max_latency") == 0) {
      props->MaximumLatency = v;
    } else if (strcmp(name, "min_bandwidth") == 0) {
      props->MinimumBandwidth = v;
    } else if (strcmp(name, "max_bandwidth") == 0) {
      props->MaximumBandwidth = v;
    } else if (strcmp(name, "recommended_transfer_size") == 0) {
      props->RecTransferSize = v;
    } else if (strcmp(name, "flags") == 0) {
      props->Flags = v;
    }
    return true;
  });
  return result;
}

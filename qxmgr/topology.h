// The reader of the kernel driver's compute topology: KFD sysfs nodes and the
// host's processors, as records in the layout of the topology snapshot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qxmgr/topology_types.h"

struct NodeProperties {
  HsaNodeProperties node;
  std::vector<HsaMemoryProperties> mem;
  std::vector<HsaCacheProperties> cache;
  // NumNodes - 1 slots, of which the first node.NumIOLinks are used, so
  // that links added through CPU nodes never reallocate.
  std::vector<HsaIoLinkProperties> link;
};

enum SUPPORTED_PROCESSOR_VENDORS {
  GENUINE_INTEL = 0,
  AUTHENTIC_AMD = 1,
  GENUINE_MARAVEL = 2,
  IBM_POWER = 3,
};

struct CpuInfo {
  uint32_t proc_num;
  uint32_t apicid;
  char model_name[64];
};

// The caches of one processor, as read from its sysfs cache directory.
struct CpuCacheInfo {
  int32_t proc_num = 0;
  int32_t num_caches = 0;  // the entries of cache_prop in use
  std::vector<HsaCacheProperties> cache_prop;
};

struct GfxipTable {
  uint16_t device_id;
  uint8_t major;
  uint8_t minor;
  uint8_t stepping;
  const char *amd_name;
};

enum full_gfx_versions : uint32_t {
  GFX_VERSION_ARCTURUS = 0x90008,
  GFX_VERSION_ALDEBARAN = 0x9000a,
  GFX_VERSION_ORVIK = 0x90106,
  GFX_VERSION_PELLAM = 0x90206,
  GFX_VERSION_TORVAN = 0x90208,
};

class Topology {
 public:
  static constexpr const char *kTopologyDir = "/sys/devices/virtual/kfd/kfd/topology";
  static constexpr const char *kNodesDir = "/sys/devices/virtual/kfd/kfd/topology/nodes";
  static constexpr const char *kGenerationIdFile =
      "/sys/devices/virtual/kfd/kfd/topology/generation_id";
  static constexpr const char *kSystemPropertiesFile =
      "/sys/devices/virtual/kfd/kfd/topology/system_properties";
  static constexpr int kDrmFirstRenderMinor = 128;
  static constexpr int kDrmLastRenderMinor = 255;
  static constexpr int kDrmRenderMinorCount = 128;
  // Passes of one read whose generation ids differ before the read gives up.
  static constexpr int kMaxReadPasses = 16;

  Topology();
  virtual ~Topology();
  Topology(const Topology &) = delete;
  Topology &operator=(const Topology &) = delete;

  bool IsTopologyExist();
  bool GetGenerationId(int *generation_id);
  bool IsTopologyChanged() {
    int id = -1;
    return IsTopologyExist() && GetGenerationId(&id) && id != generation_id_;
  }
  bool TakeTopologySnapshot();
  bool BuildTopology() {
    nodes_.clear();
    if (TakeTopologySnapshot())
      return true;
    nodes_.clear();
    return false;
  }
  void SetReloadTopology() {
    nodes_.clear();
    generation_id_ = -1;
  }
  size_t GetNodeCount() const { return nodes_.size(); }
  // Callers pass ids below GetNodeCount; a larger id is logged and answered
  // with a shared zero record that callers must not keep.
  NodeProperties &GetNode(uint32_t node_id);
  const NodeProperties &GetNode(uint32_t node_id) const {
    return const_cast<Topology *>(this)->GetNode(node_id);
  }
  const HsaSystemProperties &GetSystemProperties() const { return sys_props_; }
  const int *GetMapUserToSysfsNodeId() const { return map_user_to_sysfs_node_id_.data(); }
  int GetMapUserToSysfsNodeIdSize() const {
    return static_cast<int>(map_user_to_sysfs_node_id_.size());
  }
  int GetGenerationIdOfLastRead() const { return generation_id_; }
  bool GetMapNodeId(uint32_t node_id, uint32_t *sys_node_id);
  bool MapSysfsToUserNodeId(uint32_t sys_node_id, uint32_t *user_node_id);

  // KFD sysfs property files.
  bool GetSystemProperties(HsaSystemProperties *props);
  bool CheckNodeSupported(uint32_t sys_node_id, bool *is_supported);
  bool GetGpuId(uint32_t sys_node_id, uint32_t *gpu_id);
  bool GetNodeProperties(uint32_t node_id, HsaNodeProperties *props, uint32_t *gpu_id,
                         bool *p2p_links, int *num_p2p_links);
  bool GetMemProps(uint32_t node_id, uint32_t mem_id, HsaMemoryProperties *props);
  bool GetCacheProps(uint32_t node_id, uint32_t cache_id, HsaCacheProperties *props);
  int GetIolinkProps(uint32_t node_id, uint32_t iolink_id, HsaIoLinkProperties *props,
                     bool p2p_link);

  // Host processors and CPU caches.
  bool ParseCpuInfo(int num_procs, std::vector<CpuInfo> &cpuinfo);
  bool GetCpuModelName(HsaNodeProperties *props, const std::vector<CpuInfo> &cpuinfo);
  bool GetCpuCacheProps(uint32_t node_id, const std::vector<CpuInfo> &cpuinfo,
                        NodeProperties *node);
  // Fills temp_cpu_ci_list with the node's processors; returns the number
  // of caches found.
  int CreateTempCpuCacheList(uint32_t node, const std::vector<CpuInfo> &cpuinfo,
                             std::vector<CpuCacheInfo> &temp_cpu_ci_list);
  int GetCpuCacheInfo(const std::string &cache_dir, const std::vector<CpuInfo> &cpuinfo,
                      CpuCacheInfo *cpu_ci);
  void CpuMapToCpuCi(char *shared_cpu_map, const std::vector<CpuInfo> &cpuinfo,
                     HsaCacheProperties *cache);
  static bool FscanfDec(const std::string &file, uint32_t *num);
  static bool FscanfStr(const std::string &file, char *str);
  static bool FscanfSize(const std::string &file, uint32_t *bytes);
  int GetProcessorVendor() const { return processor_vendor_; }

  // Links through CPU nodes.
  static int GpuGetDirectLinkCpu(uint32_t gpu_node, const std::vector<NodeProperties> &nodes);
  static bool GetDirectIolinkInfo(uint32_t node1, uint32_t node2,
                                  const std::vector<NodeProperties> &nodes, uint32_t *weight,
                                  uint32_t *type);
  static bool GetIndirectIolinkInfo(uint32_t node1, uint32_t node2,
                                    const std::vector<NodeProperties> &nodes, uint32_t *weight,
                                    uint32_t *type);
  static HsaIoLinkProperties *GetFreeIoLinkSlotForNode(uint32_t node,
                                                       const HsaSystemProperties &sys_props,
                                                       std::vector<NodeProperties> &nodes);
  static bool AddIoLinkForNode(uint32_t node_from, const HsaSystemProperties &sys_props,
                               std::vector<NodeProperties> &nodes, uint32_t type,
                               uint32_t node_to, uint32_t weight);
  static void CreateIndirectGpuLinks(const HsaSystemProperties &sys_props,
                                     std::vector<NodeProperties> &nodes);

  // Render devices, device names and GPU families.
  int OpenDrmRenderDevice(int minor);
  void CloseDrmRenderDevices();
  static const GfxipTable *FindGfxipDevice(uint16_t device_id);
  static bool MatchZmuID(const char **name, const HsaNodeProperties *props);
  int GetMarketingName(int minor, uint16_t *marketing_name);
  int GetFamilyId(int minor, uint32_t *family_id);

 protected:
  // get_nprocs(); tests describe a machine of their own.
  virtual int GetAvailableProcessors() const;

 private:
  bool IdentifyGpu(HsaNodeProperties *props, uint32_t gfx_target_version, uint32_t sys_node_id);
  std::string NodeDir(uint32_t sys_node_id) const;

  int processor_vendor_ = -1;
  // User node id to sysfs node id; sized to the node directories when read.
  std::vector<int> map_user_to_sysfs_node_id_;
  int drm_render_fds_[kDrmRenderMinorCount] = {};
  int generation_id_ = -1;
  HsaSystemProperties sys_props_ = {};
  std::vector<NodeProperties> nodes_;
};

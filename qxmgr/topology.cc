// The topology reader: one consistent read of the KFD topology and the
// host's processors into node records, repeated while the generation changes.
#include "qxmgr/topology.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qxmgr/topology_internal.h"
#include "util/directory.h"
#include "util/lwlogger.h"
#include "util/misc.h"
#include "util/path.h"

namespace topology_internal {

size_t ScanProperties(const std::string &text,
                      const std::function<bool(const char *name, uint64_t value)> &fn) {
  size_t offset = 0;
  while (offset < text.size()) {
    char name[1024] = {};
    unsigned long long value = 0;
    int consumed = 0;
    if (sscanf(text.c_str() + offset, "%1023s %llu\n%n", name, &value, &consumed) != 2)
      break;
    if (!fn(name, value))
      break;
    if (consumed <= 0)
      break;
    offset += static_cast<size_t>(consumed);
  }
  return offset;
}

void CopyToMarketingName(uint16_t *dst, const char *src) {
  int i = 0;
  for (; i < 63 && src[i] != '\0'; ++i)
    dst[i] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(src[i])));
  dst[i] = 0;
}

}  // namespace topology_internal

using topology_internal::ReadPlatformText;

Topology::Topology() = default;

Topology::~Topology() { CloseDrmRenderDevices(); }

int Topology::GetAvailableProcessors() const { return get_nprocs(); }

std::string Topology::NodeDir(uint32_t sys_node_id) const {
  return std::string(kNodesDir) + "/" + std::to_string(sys_node_id);
}

bool Topology::IsTopologyExist() {
  return util::Path::IsPathExists(platform::Resolve(kGenerationIdFile));
}

bool Topology::GetGenerationId(int *generation_id) {
  std::string text;
  if (!ReadPlatformText(kGenerationIdFile, text)) {
    LW_ERROR("Failed to read generation id due to %s\n", util::GetLastError());
    return false;
  }
  *generation_id = static_cast<int>(strtol(text.c_str(), nullptr, 0));
  return true;
}

NodeProperties &Topology::GetNode(uint32_t node_id) {
  if (node_id < nodes_.size())
    return nodes_[node_id];
  LW_ERROR("The id of node exceeds the limit\n");
  static NodeProperties empty;
  empty = NodeProperties{};
  return empty;
}

bool Topology::GetMapNodeId(uint32_t node_id, uint32_t *sys_node_id) {
  if (node_id < map_user_to_sysfs_node_id_.size()) {
    *sys_node_id = static_cast<uint32_t>(map_user_to_sysfs_node_id_[node_id]);
    return true;
  }
  LW_ERROR("Failed to get map node id\n");
  return false;
}

bool Topology::MapSysfsToUserNodeId(uint32_t sys_node_id, uint32_t *user_node_id) {
  for (size_t i = 0; i < map_user_to_sysfs_node_id_.size(); ++i) {
    if (static_cast<uint32_t>(map_user_to_sysfs_node_id_[i]) == sys_node_id) {
      *user_node_id = static_cast<uint32_t>(i);
      return true;
    }
  }
  return false;
}

bool Topology::TakeTopologySnapshot() {
  std::vector<CpuInfo> cpuinfo;
  int num_procs = GetAvailableProcessors();
  if (!ParseCpuInfo(num_procs, cpuinfo))
    return false;

  int gen_start = 0;
  int gen_end = 0;
  bool p2p_links = false;
  int num_p2p_links = 0;
  int passes = 0;
  do {
    if (++passes > kMaxReadPasses) {
      LW_ERROR("The topology changed during %d reads in a row, try again later\n",
               kMaxReadPasses);
      return false;
    }
    if (!GetGenerationId(&gen_start))
      return false;
    LW_INFO("Start generation id: %d\n", gen_start);
    LW_INFO("Start sysfs path nodes number: %d\n",
            util::Directory::GetDirectoryCount(platform::Resolve(kNodesDir), ""));

    if (!GetSystemProperties(&sys_props_))
      return false;
    LW_INFO("Nodes number: %d\n", sys_props_.NumNodes);

    uint32_t num_nodes = sys_props_.NumNodes;
    if (num_nodes != 0) {
      nodes_.resize(num_nodes);
      for (uint32_t i = 0; i < num_nodes; ++i) {
        NodeProperties &node = nodes_[i];
        HsaNodeProperties &props = node.node;
        uint32_t gpu_id = 0;
        bool ok = GetNodeProperties(i, &props, &gpu_id, &p2p_links, &num_p2p_links);
        props.KFDGpuID = gpu_id;
        if (!ok)
          return false;
        LW_INFO("Node %d gpu id: 0x%x\n", i, props.KFDGpuID);
        LW_INFO("Node %d dev id: 0x%x\n", i, props.DeviceId);

        if (props.NumCPUCores != 0)
          GetCpuModelName(&props, cpuinfo);

        if (props.NumMemoryBanks != 0) {
          node.mem.resize(props.NumMemoryBanks);
          for (uint32_t m = 0; m < props.NumMemoryBanks; ++m)
            if (!GetMemProps(i, m, &node.mem[m]))
              return false;
        }

        if (props.NumCaches != 0) {
          node.cache.resize(props.NumCaches);
          for (uint32_t c = 0; c < props.NumCaches; ++c)
            if (!GetCacheProps(i, c, &node.cache[c]))
              return false;
        } else if (props.KFDGpuID == 0) {
          if (!GetCpuCacheProps(i, cpuinfo, &node))
            return false;
        }

        size_t slots = num_nodes - 1;
        node.link.resize(slots);
        size_t used = 0;
        // Reads `count` links of one kind into the free slots; a link that is
        // not there (-2) is skipped, any other failure fails the read.
        auto read_links = [&](int count, bool p2p) {
          for (int l = 0; l < count && used < slots; ++l) {
            int ret = GetIolinkProps(i, static_cast<uint32_t>(l), &node.link[used], p2p);
            if (ret == 0)
              ++used;
            else if (ret != -2)
              return false;
          }
          props.NumIOLinks = static_cast<uint32_t>(used);
          return true;
        };
        if (!read_links(static_cast<int>(props.NumIOLinks) - num_p2p_links, false))
          return false;
        if (num_p2p_links != 0 && !read_links(num_p2p_links, true))
          return false;
      }
    }

    if (!p2p_links)
      CreateIndirectGpuLinks(sys_props_, nodes_);

    if (!GetGenerationId(&gen_end))
      return false;
    LW_INFO("End generation id: %d\n", gen_end);
    LW_INFO("End sysfs path nodes number: %d\n",
            util::Directory::GetDirectoryCount(platform::Resolve(kNodesDir), ""));
  } while (gen_end != gen_start);

  CloseDrmRenderDevices();
  generation_id_ = gen_end;
  return true;
}

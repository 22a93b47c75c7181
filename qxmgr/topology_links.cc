// Links that pass through CPU nodes, added when the driver reports no peer
// links: GPU-CPU-GPU, GPU-CPU-CPU-GPU, GPU-CPU-CPU and CPU-CPU-GPU.
#include "qxmgr/topology.h"
#include "util/lwlogger.h"

namespace {

// A direct GPU-CPU link is PCI Express of at most this weight; a heavier
// CPU-CPU link joins two sockets.
constexpr uint32_t kMaxDirectCpuWeight = 20;

// A GPU id of 0 marks a node without a GPU, and the link code treats such a node as a CPU.
bool IsGpu(const NodeProperties &node) { return node.node.KFDGpuID != 0; }

}  // namespace

// Takes the first PCI Express link that is light enough and returns its far node, or -1 if there
// is none. Links of other types, and heavier ones, are passed over.
int Topology::GpuGetDirectLinkCpu(uint32_t gpu_node, const std::vector<NodeProperties> &nodes) {
  if (gpu_node >= nodes.size())
    return -1;
  const NodeProperties &node = nodes[gpu_node];
  if (!IsGpu(node) || node.link.empty() || node.node.NumIOLinks == 0)
    return -1;
  // The link array has more slots than links, so NumIOLinks sets the end of the valid ones; the
  // size test guards against a count larger than the array.
  for (uint32_t i = 0; i < node.node.NumIOLinks && i < node.link.size(); ++i) {
    const HsaIoLinkProperties &link = node.link[i];
    if (link.IoLinkType == HSA_IOLINKTYPE_PCIEXPRESS && link.Weight <= kMaxDirectCpuWeight)
      return static_cast<int>(link.NodeTo);
  }
  return -1;
}

// Links are directed: just node1's own list is searched, so a link recorded at node2 does not
// count. Weight and type may be null, and neither is written when no link is found.
bool Topology::GetDirectIolinkInfo(uint32_t node1, uint32_t node2,
                                   const std::vector<NodeProperties> &nodes, uint32_t *weight,
                                   uint32_t *type) {
  if (node1 >= nodes.size())
    return false;
  const NodeProperties &node = nodes[node1];
  for (uint32_t i = 0; i < node.node.NumIOLinks && i < node.link.size(); ++i) {
    const HsaIoLinkProperties &link = node.link[i];
    if (link.NodeTo != node2)
      continue;
    if (weight != nullptr)
      *weight = link.Weight;
    if (type != nullptr)
      *type = link.IoLinkType;
    return true;
  }
  return false;
}

// Finds a path from node1 to node2 through the CPUs their GPUs hang on, and adds up the weights of
// its hops. Each false return leaves weight at 0, which CreateIndirectGpuLinks takes as "no path".
bool Topology::GetIndirectIolinkInfo(uint32_t node1, uint32_t node2,
                                     const std::vector<NodeProperties> &nodes, uint32_t *weight,
                                     uint32_t *type) {
  *weight = 0;
  *type = 0;
  if (node1 == node2 || node1 >= nodes.size() || node2 >= nodes.size())
    return false;
  const NodeProperties &n1 = nodes[node1];
  const NodeProperties &n2 = nodes[node2];
  if (!IsGpu(n1) && !IsGpu(n2))
    return false;
  // GPUs that share a nonzero hive are peers already, so they get no path through a CPU.
  if (n1.node.HiveID != 0 && n2.node.HiveID != 0 && n1.node.HiveID == n2.node.HiveID)
    return false;

  // A CPU node has no direct CPU of its own and stays at -1; the branches below use that to tell
  // the kinds of path apart.
  int dir_cpu1 = IsGpu(n1) ? GpuGetDirectLinkCpu(node1, nodes) : -1;
  int dir_cpu2 = IsGpu(n2) ? GpuGetDirectLinkCpu(node2, nodes) : -1;
  if (dir_cpu1 < 0 && dir_cpu2 < 0)
    return false;

  // A GPU can be a target only if it has a public frame buffer bank. Only node2 is tested, so a
  // path may exist in one direction and not in the other.
  if (IsGpu(n2)) {
    bool public_fb = false;
    for (uint32_t m = 0; m < n2.node.NumMemoryBanks && m < n2.mem.size(); ++m)
      if (n2.mem[m].HeapType == HSA_HEAPTYPE_FRAME_BUFFER_PUBLIC)
        public_fb = true;
    if (!public_fb)
      return false;
  }

  uint32_t w1 = 0, w2 = 0, w3 = 0, t = 0;
  // A -1 turns into a huge id here, so cpu1 and cpu2 may be used only in branches that have ruled
  // out the negative value.
  uint32_t cpu1 = static_cast<uint32_t>(dir_cpu1);
  uint32_t cpu2 = static_cast<uint32_t>(dir_cpu2);
  if (dir_cpu1 >= 0 && dir_cpu2 == dir_cpu1) {
    if (!GetDirectIolinkInfo(node1, cpu1, nodes, &w1, nullptr) ||
        !GetDirectIolinkInfo(cpu1, node2, nodes, &w2, &t))
      return false;
    *weight = w1 + w2;
  } else if (dir_cpu1 >= 0 && dir_cpu2 >= 0) {
    // Both GPUs sit on different CPUs, so there are three hops: weights 20, 20 and 20 give 60. The
    // type reported is that of the CPU-CPU link, and a QPI link of weight 21 or more rules the
    // path out.
    if (!GetDirectIolinkInfo(node1, cpu1, nodes, &w1, nullptr) ||
        !GetDirectIolinkInfo(cpu1, cpu2, nodes, &w2, &t))
      return false;
    if (t == HSA_IOLINK_TYPE_QPI_1_1 && w2 > kMaxDirectCpuWeight)
      return false;
    if (!GetDirectIolinkInfo(cpu2, node2, nodes, &w3, nullptr))
      return false;
    *weight = w1 + w2 + w3;
  } else if (dir_cpu1 >= 0) {
    // If node2 is cpu1 itself, the second lookup asks for a link from that CPU to itself, so the
    // existing direct link is not added again unless the CPU lists such a link.
    if (!GetDirectIolinkInfo(node1, cpu1, nodes, &w1, nullptr) ||
        !GetDirectIolinkInfo(cpu1, node2, nodes, &w2, &t))
      return false;
    *weight = w1 + w2;
  } else {
    // From a CPU to a GPU, the type comes from the first hop, between the CPUs, not from the last.
    if (!GetDirectIolinkInfo(node1, cpu2, nodes, &w2, &t) ||
        !GetDirectIolinkInfo(cpu2, node2, nodes, &w3, nullptr))
      return false;
    *weight = w2 + w3;
  }
  *type = t;
  return true;
}

// Returns the first unused slot but does not claim it; the slot is taken when AddIoLinkForNode
// raises NumIOLinks. The node test also rejects NumNodes = 0, so NumNodes - 1 below cannot wrap.
HsaIoLinkProperties *Topology::GetFreeIoLinkSlotForNode(uint32_t node,
                                                        const HsaSystemProperties &sys_props,
                                                        std::vector<NodeProperties> &nodes) {
  if (node >= sys_props.NumNodes || node >= nodes.size()) {
    LW_ERROR("Invalid node [%d]\n", node);
    return nullptr;
  }
  NodeProperties &n = nodes[node];
  if (n.link.empty()) {
    LW_ERROR("No io_link reported for Node [%d]\n", node);
    return nullptr;
  }
  if (n.node.NumIOLinks >= sys_props.NumNodes - 1 || n.node.NumIOLinks >= n.link.size()) {
    LW_ERROR("No more space for io_link for Node [%d]\n", node);
    return nullptr;
  }
  return &n.link[n.node.NumIOLinks];
}

bool Topology::AddIoLinkForNode(uint32_t node_from, const HsaSystemProperties &sys_props,
                                std::vector<NodeProperties> &nodes, uint32_t type,
                                uint32_t node_to, uint32_t weight) {
  HsaIoLinkProperties *slot = GetFreeIoLinkSlotForNode(node_from, sys_props, nodes);
  if (slot == nullptr)
    return false;
  slot->IoLinkType = type;
  slot->NodeFrom = node_from;
  slot->NodeTo = node_to;
  slot->Weight = weight;
  // Raising the count last makes the filled slot visible to the link searches.
  nodes[node_from].node.NumIOLinks++;
  return true;
}

// Visits each pair of nodes once and tries both directions separately, as weight, type and even
// the existence of a path can differ. A link that finds no slot is logged and the loop goes on.
void Topology::CreateIndirectGpuLinks(const HsaSystemProperties &sys_props,
                                      std::vector<NodeProperties> &nodes) {
  uint32_t count = sys_props.NumNodes;
  if (count > nodes.size())
    count = static_cast<uint32_t>(nodes.size());
  for (uint32_t i = 0; i < count; ++i) {
    for (uint32_t j = i + 1; j < count; ++j) {
      uint32_t weight = 0;
      uint32_t type = 0;
      // The return value is not needed, because the weight stays 0 when there is no path.
      GetIndirectIolinkInfo(i, j, nodes, &weight, &type);
      if (weight != 0 && !AddIoLinkForNode(i, sys_props, nodes, type, j, weight))
        LW_ERROR("Fail to add IO link %d->%d\n", i, j);
      weight = 0;
      type = 0;
      GetIndirectIolinkInfo(j, i, nodes, &weight, &type);
      if (weight != 0 && !AddIoLinkForNode(j, sys_props, nodes, type, i, weight))
        LW_ERROR("Fail to add IO link %d->%d\n", j, i);
    }
  }
}

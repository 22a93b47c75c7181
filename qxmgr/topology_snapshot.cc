// Encoding, clearing and decoding of the topology snapshot.
#include "qxmgr/topology_snapshot.h"

#include <cstring>

#include "util/lwlogger.h"
#include "util/misc.h"

namespace {

constexpr size_t kPageSize = 4096;

size_t NodeLength(const NodeProperties &node) {
  return sizeof(HsaNodeProperties) + sizeof(HsaMemoryProperties) * node.node.NumMemoryBanks +
         sizeof(HsaCacheProperties) * node.node.NumCaches +
         sizeof(HsaIoLinkProperties) * node.node.NumIOLinks;
}

// Records beyond what a node's vectors hold are never copied: a count that
// exceeds its vector marks a broken reader state.
bool NodeConsistent(const NodeProperties &node) {
  return node.node.NumMemoryBanks <= node.mem.size() && node.node.NumCaches <= node.cache.size() &&
         node.node.NumIOLinks <= node.link.size();
}

void StoreMagic(uint8_t *dst, uint32_t magic) {
  __atomic_store_n(reinterpret_cast<uint32_t *>(dst), magic, __ATOMIC_RELEASE);
}

}  // namespace

uint64_t TopologySnapshotTotalSize(const Topology &topology) {
  uint64_t total = kTopologySnapshotHeaderSize +
                   4ull * static_cast<uint64_t>(topology.GetMapUserToSysfsNodeIdSize());
  for (size_t i = 0; i < topology.GetNodeCount(); ++i) {
    const NodeProperties &node = topology.GetNode(static_cast<uint32_t>(i));
    total += sizeof(HsaNodeProperties) + sizeof(HsaMemoryProperties) * node.mem.size() +
             sizeof(HsaCacheProperties) * node.cache.size() +
             sizeof(HsaIoLinkProperties) * node.link.size();
  }
  return total;
}

uint64_t TopologySnapshotLength(const Topology &topology) {
  uint64_t total = kTopologySnapshotHeaderSize +
                   4ull * static_cast<uint64_t>(topology.GetMapUserToSysfsNodeIdSize());
  for (size_t i = 0; i < topology.GetNodeCount(); ++i)
    total += NodeLength(topology.GetNode(static_cast<uint32_t>(i)));
  return total;
}

size_t TopologySegmentSize(uint64_t total_size) {
  if (total_size < kTopologySnapshotMinSize)
    return kTopologySnapshotMinSize;
  return static_cast<size_t>((total_size + kPageSize - 1) / kPageSize * kPageSize);
}

bool WriteTopologySnapshot(Topology &topology, EccMode ecc_mode, uint8_t *dst, size_t capacity) {
  size_t count = topology.GetNodeCount();
  for (size_t i = 0; i < count; ++i) {
    if (!NodeConsistent(topology.GetNode(static_cast<uint32_t>(i)))) {
      LW_ERROR("Topology node %d holds fewer records than it counts\n", static_cast<int>(i));
      return false;
    }
  }
  uint64_t total_size = TopologySnapshotTotalSize(topology);
  uint64_t length = TopologySnapshotLength(topology);
  if (dst == nullptr || length > capacity || total_size > UINT32_MAX) {
    LW_ERROR("The topology snapshot of %lu bytes exceeds its share memory of %lu bytes\n",
             static_cast<unsigned long>(length), static_cast<unsigned long>(capacity));
    return false;
  }

  uint32_t map_count = static_cast<uint32_t>(topology.GetMapUserToSysfsNodeIdSize());
  StoreMagic(dst, 0);
  memcpy(dst + 8, &map_count, 4);
  memcpy(dst + 12, &topology.GetSystemProperties(), sizeof(HsaSystemProperties));
  uint8_t *p = dst + kTopologySnapshotHeaderSize;
  if (map_count != 0) {
    memcpy(p, topology.GetMapUserToSysfsNodeId(), 4ull * map_count);
    p += 4ull * map_count;
  }
  for (size_t i = 0; i < count; ++i) {
    NodeProperties &node = topology.GetNode(static_cast<uint32_t>(i));
    if (node.node.KFDGpuID != 0)
      node.node.CtrlInfInSysMem = ecc_mode == ECC_OFF_STABLE ? 1 : 0;
    memcpy(p, &node.node, sizeof(HsaNodeProperties));
    p += sizeof(HsaNodeProperties);
    size_t n = sizeof(HsaMemoryProperties) * node.node.NumMemoryBanks;
    if (n != 0)
      memcpy(p, node.mem.data(), n);
    p += n;
    n = sizeof(HsaCacheProperties) * node.node.NumCaches;
    if (n != 0)
      memcpy(p, node.cache.data(), n);
    p += n;
    n = sizeof(HsaIoLinkProperties) * node.node.NumIOLinks;
    if (n != 0)
      memcpy(p, node.link.data(), n);
    p += n;
  }
  // total_size goes first so that a reader that sees the magic also sees it.
  uint32_t total32 = static_cast<uint32_t>(total_size);
  memcpy(dst + 4, &total32, 4);
  StoreMagic(dst, kTopologySnapshotMagic);
  return true;
}

TopologyEncodeResult EncodeTopologySnapshot(Topology &topology, EccMode ecc_mode,
                                            util::ShareMemory &topo_mem,
                                            util::ShareMemory &lock_mem,
                                            const TopologySnapshotNames &names) {
  if (!topology.IsTopologyChanged())
    return TOPO_ENCODE_UNCHANGED;
  LW_INFO("Start device topology encode...\n");
  if (!topology.BuildTopology())
    return TOPO_ENCODE_FAILED;

  uint64_t total_size = TopologySnapshotTotalSize(topology);
  if (topo_mem.GetShareMemory() == nullptr) {
    size_t size = TopologySegmentSize(total_size);
    if (size > static_cast<size_t>(INT32_MAX) ||
        topo_mem.Create(names.segment, static_cast<int>(size)) == nullptr) {
      LW_ERROR("Create topology share memory failed: %s\n", util::GetLastError());
      return TOPO_ENCODE_FAILED;
    }
  }
  if (lock_mem.GetShareMemory() == nullptr && lock_mem.Create(names.lock, 4) == nullptr) {
    LW_ERROR("Create topology lock share memory failed: %s\n", util::GetLastError());
    return TOPO_ENCODE_FAILED;
  }

  util::MemSpinLock lock(static_cast<int32_t *>(lock_mem.GetShareMemory()));
  if (!lock.Lock()) {
    LW_ERROR("Lock topology share memory failed: %s\n", util::GetLastError());
    // Read again at the next tick rather than keep a snapshot never written.
    topology.SetReloadTopology();
    return TOPO_ENCODE_FAILED;
  }
  bool written = WriteTopologySnapshot(topology, ecc_mode,
                                       static_cast<uint8_t *>(topo_mem.GetShareMemory()),
                                       static_cast<size_t>(topo_mem.GetShareMemorySize()));
  lock.UnLock();
  if (!written)
    return TOPO_ENCODE_FAILED;
  LW_INFO("The device topology encode is complete\n");
  return TOPO_ENCODE_WRITTEN;
}

bool ClearTopologySnapshot(util::ShareMemory &topo_mem, util::ShareMemory &lock_mem) {
  if (topo_mem.GetShareMemory() == nullptr || lock_mem.GetShareMemory() == nullptr)
    return true;
  util::MemSpinLock lock(static_cast<int32_t *>(lock_mem.GetShareMemory()));
  if (!lock.Lock()) {
    LW_ERROR("Lock topology share memory failed: %s\n", util::GetLastError());
    return false;
  }
  memset(topo_mem.GetShareMemory(), 0, static_cast<size_t>(topo_mem.GetShareMemorySize()));
  lock.UnLock();
  return true;
}

namespace {

// Copies `count` records of T from the cursor, advancing it; false when
// they do not fit.
template <typename T>
bool TakeRecords(const uint8_t *&p, const uint8_t *end, uint64_t count, std::vector<T> &out) {
  uint64_t bytes = count * sizeof(T);
  if (count > static_cast<uint64_t>(end - p) / sizeof(T))
    return false;
  out.resize(static_cast<size_t>(count));
  if (bytes != 0)
    memcpy(out.data(), p, static_cast<size_t>(bytes));
  p += bytes;
  return true;
}

}  // namespace

bool ParseTopologySnapshot(const uint8_t *data, size_t size, TopologySnapshotImage &image) {
  image = TopologySnapshotImage{};
  if (data == nullptr || size < kTopologySnapshotHeaderSize)
    return false;
  uint32_t magic = __atomic_load_n(reinterpret_cast<const uint32_t *>(data), __ATOMIC_ACQUIRE);
  if (magic != kTopologySnapshotMagic)
    return false;
  uint32_t map_count = 0;
  memcpy(&image.total_size, data + 4, 4);
  memcpy(&map_count, data + 8, 4);
  memcpy(&image.sys_props, data + 12, sizeof(HsaSystemProperties));
  const uint8_t *p = data + kTopologySnapshotHeaderSize;
  const uint8_t *end = data + size;
  if (!TakeRecords(p, end, map_count, image.node_map))
    return false;
  if (image.sys_props.NumNodes > map_count)
    return false;
  image.nodes.resize(image.sys_props.NumNodes);
  for (TopologySnapshotNode &node : image.nodes) {
    if (static_cast<size_t>(end - p) < sizeof(HsaNodeProperties))
      return false;
    memcpy(&node.node, p, sizeof(HsaNodeProperties));
    p += sizeof(HsaNodeProperties);
    if (!TakeRecords(p, end, node.node.NumMemoryBanks, node.mem) ||
        !TakeRecords(p, end, node.node.NumCaches, node.cache) ||
        !TakeRecords(p, end, node.node.NumIOLinks, node.link))
      return false;
  }
  return true;
}
